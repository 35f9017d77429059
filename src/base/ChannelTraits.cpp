/*
 * Logs the type codes that CreatorTable::create could not match, then returns normally so that
 * create can hand back its empty result.
 */
#include "base/ChannelTraits.h"

#include "base/Logging.h"

namespace Zelvo {
namespace DataStorage {
namespace Kit {

void reportUnsupportedTypes(int a, int b) {
    qCCritical(lcDataStorage(), "( %d, %d ) unsupported parameters type\n", a, b);
}

void reportUnsupportedTypes(int a, int b, int c) {
    qCCritical(lcDataStorage(), "( %d, %d, %d ) unsupported parameters type\n", a, b, c);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
