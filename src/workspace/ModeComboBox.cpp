/*
 * Builds and updates the blend-mode list of a combo box the caller owns. The layout is remembered
 * on the box itself, so FillModeComboBox keeps no state between calls and can choose the smallest
 * step: select only, add or drop the Pass Through pair at the top, or build the list anew.
 */
#include "workspace/ModeComboBox.h"

#include "document/LayerCombiner.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QVariant>

#include <cstdint>

namespace Zelvo {
namespace Document {

namespace {

constexpr const char* kTypeTag = "typeTag";
constexpr int kTagPlain = 1;
constexpr int kTagWithPassThrough = 3;
constexpr int kHintRole = Qt::UserRole + 1;
// The families in menu order, 0 closing each one; Vivid Light comes before
// Linear Light.
constexpr std::uint32_t kMenuOrder[] = {
    kModeNormal,      kModeDissolve,     0,
    kModeDarken,      kModeMultiply,     kModeColorBurn,    kModeLinearBurn,  kModeDarkerColor, 0,
    kModeLighten,     kModeScreen,       kModeColorDodge,   kModeLinearDodge, kModeLighterColor, 0,
    kModeOverlay,     kModeSoftLight,    kModeHardLight,    kModeVividLight,  kModeLinearLight, kModePinLight,
    kModeHardMix,     0,
    kModeDifference,  kModeExclusion,    kModeSubtract,     kModeDivide,      0,
    kModeHue,         kModeSaturation,   kModeColor,        kModeLuminosity,
};

void insertMode(QComboBox* box, int index, int id) {
    box->insertItem(index, LayerCombiner::ModeName(id), id);
    box->setItemData(index, LayerCombiner::ModeHint(id), kHintRole);
}

void appendMode(QComboBox* box, int id) { insertMode(box, box->count(), id); }

void selectId(QComboBox* box, int id) {
    const int index = box->findData(id, Qt::UserRole);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

void FillModeComboBox(QComboBox* box, bool withPassThrough, int currentId) {
    if (!box)
        return;
    const int wanted = withPassThrough ? kTagWithPassThrough : kTagPlain;
    // A box without the property reads as 0, which is neither tag, so it takes the full build
    // below.
    const int tag = box->property(kTypeTag).toInt();
    if (tag == wanted && box->count() > 0) {
        if (box->currentData(Qt::UserRole).toInt() != currentId)
            selectId(box, currentId);
        return;
    }
    {
        // Inserting and removing items can move the current index; the blocker hides those steps,
        // and its scope ends before the final selection, which may signal.
        const QSignalBlocker blocker(box);
        if (tag != 0 && box->count() > 0) {
            if (tag == kTagWithPassThrough && !withPassThrough) {
                // Once Pass Through is gone its separator has moved up to index 0, so the same
                // call removes both.
                box->removeItem(0);
                box->removeItem(0);
            } else if (tag == kTagPlain && withPassThrough) {
                insertMode(box, 0, kModePassThrough);
                box->insertSeparator(1);
            }
        } else {
            box->clear();
            if (withPassThrough) {
                appendMode(box, kModePassThrough);
                box->insertSeparator(box->count());
            }
            for (std::uint32_t id : kMenuOrder) {
                if (id == 0)
                    box->insertSeparator(box->count());
                else
                    appendMode(box, int(id));
            }
        }
        box->setProperty(kTypeTag, wanted);
        // Separators count as items: the plain list has 27 modes and 5 separators, so 32 rows, and
        // 34 with Pass Through.
        box->setMaxVisibleItems(box->count());
    }
    selectId(box, currentId);
}

} // namespace Document
} // namespace Zelvo
