#pragma once
// The process-wide objects of the pixel storage, created together on first use
// and torn down together at process exit in one fixed order:
//   created:   logging categories, constant-tile store, (later, on demand) worker pool
//   destroyed: worker pool (stopped and joined), constant-tile store, logging categories
// so no worker can run a job against a destroyed store, and nothing logs into
// a destroyed category, whatever order other static objects come and go in.

#include "pixel/Tile.h"

#include <QLoggingCategory>

namespace Zelvo {
namespace Detail {

class ProcessServices {
public:
    static ProcessServices& instance();

    const QLoggingCategory& kernelCategory() const { return m_kernel; }
    const QLoggingCategory& dataStorageCategory() const { return m_dataStorage; }
    DataStorage::ConstantTileStore& tileStore() { return m_tileStore; }

    ProcessServices(const ProcessServices&) = delete;
    ProcessServices& operator=(const ProcessServices&) = delete;

private:
    ProcessServices();
    ~ProcessServices();

    // Declaration order is construction order; destruction runs backwards,
    // after the destructor body has shut the worker pool down.
    QLoggingCategory m_kernel;
    QLoggingCategory m_dataStorage;
    DataStorage::ConstantTileStore m_tileStore;
};

} // namespace Detail
} // namespace Zelvo
