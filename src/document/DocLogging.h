#pragma once
// The logging category of the document model ("lib.doc").

#include <QLoggingCategory>

namespace Zelvo {
namespace Document {

const QLoggingCategory& lcDocument();

} // namespace Document
} // namespace Zelvo
