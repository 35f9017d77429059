#pragma once
// The thread that compiles the OpenCL programs without a valid cached binary.
// Its progress is shown by the interface layer through the hook the layout
// declares (OpenCLlayout::SetCompileProgressUI); cancelling there is a
// request on the thread's progress record: the program being compiled
// finishes, the rest are dropped, and GPU compute stays off.

#include "GPGPU/OCLlayout.h"
#include "pixel/ProgressData.h"

#include <QThread>

#include <vector>

namespace Zelvo {
namespace GPGPU {

class CompileThread : public QThread {
    Q_OBJECT

public:
    CompileThread();

    // Builds the program from its cache at once, or queues it.
    void enqueue(const ProgramDesc& desc);
    int count() const { return m_count; }
    const std::vector<ProgramDesc>& queued() const { return m_queue; }
    DataStorage::ProgressData& progress() { return m_progress; }
    // Drops what is queued (the thread is not running).
    void clearQueue() {
        m_queue.clear();
        m_count = 0;
    }

signals:
    void updateProgress();

protected:
    void run() override;

private:
    std::vector<ProgramDesc> m_queue;
    int m_count = 0;
    DataStorage::ProgressData m_progress;
};

} // namespace GPGPU
} // namespace Zelvo
