#pragma once

#include <QString>

namespace Zelvo {

// The full name of the current user from the account database (the first
// comma-separated part of its comment field), decoded as UTF-8; empty when
// there is none.
QString userFullName();

} // namespace Zelvo
