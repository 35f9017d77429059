/*
 * Folds a change record's rectangle lists into one region, starting from a copy so the record
 * stays untouched.
 */
#include "compositing/ChangeRegions.h"

namespace Zelvo {
namespace Document {

Zelvo::Detail::RectRegion UniteChangeRegions(const DataStorage::ChannelRegion& changes) {
    Zelvo::Detail::RectRegion united = changes.group(0);
    for (int g = 1; g < DataStorage::ChannelRegion::kGroups; ++g) {
        const Zelvo::Detail::RectRegion& list = changes.group(g);
        if (list.isEmpty())
            continue;
        // Still empty means no earlier group held anything: with groups 0 and 1 empty, group 2 is
        // copied whole.
        if (united.isEmpty()) {
            united = list;
            continue;
        }
        for (const IRect& r : list)
            united.add(r);
    }
    return united;
}

} // namespace Document
} // namespace Zelvo
