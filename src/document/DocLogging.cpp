#include "document/DocLogging.h"

namespace Zelvo {
namespace Document {

const QLoggingCategory& lcDocument() {
    static const QLoggingCategory category("lib.doc");
    return category;
}

} // namespace Document
} // namespace Zelvo
