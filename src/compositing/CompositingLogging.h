#pragma once
// The logging category of layer compositing ("lib.compositing").

#include <QLoggingCategory>

namespace Zelvo {
namespace Document {

const QLoggingCategory& lcCompositing();

} // namespace Document
} // namespace Zelvo
