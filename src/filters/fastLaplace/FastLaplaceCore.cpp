#include "filters/fastLaplace/FastLaplaceCore.h"

#include "filters/records/RecordNormalise.h"

#include <QtGlobal>

namespace Zelvo {
namespace Document {
namespace Filters {

bool FastLaplaceCore(const DataStorage::PixelPlane& source, const LaplaceParams& params,
                     DataStorage::PixelPlane& destination, DataStorage::ProgressData* progress, QString* errorText) {
    Q_UNUSED(source);
    Q_UNUSED(destination);
    Q_UNUSED(errorText);
    const LaplaceParams p = normalised(params);
    Q_UNUSED(p);
    if (progress && progress->isCancelled())
        return false;
    qWarning("FastLaplaceCore(): pass-through\n");
    if (progress) {
        progress->setSteps(1);
        progress->step();
    }
    return !(progress && progress->isCancelled());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
