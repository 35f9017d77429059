/*
 * Programs that cannot be built from their cache at once are collected on a queue, and a worker
 * thread builds them one after another. CompileWithProgress has the queue worked off, through the
 * progress hook or without it, and returns only when the thread has ended. The queue is filled
 * while the thread is idle, and run empties it at its end.
 */
#include "GPGPU/CompileThread.h"

#include "app/ApplicationContext.h"

#include <QCoreApplication>

#include <mutex>

namespace Zelvo {
namespace GPGPU {

// ------------------------------------------------------------ CompileThread

CompileThread::CompileThread() = default;

void CompileThread::enqueue(const ProgramDesc& desc) {
    if (ProgramDesc::build(desc, true)) return;
    m_queue.push_back(desc);
    ++m_count;
}

void CompileThread::run() {
    if (!m_progress.isFlat()) m_progress.reset();
    {
        std::lock_guard<std::recursive_mutex> lock(m_progress.mutex());
        m_progress.setTotal(m_count);
        if (m_progress.done() != 0) m_progress.step(-m_progress.done());  // a flat record is not reset
    }
    for (const ProgramDesc& desc : m_queue) {
        // The first failed build ends the loop, since BuildProgram releases the context on an
        // error. A cancel during a build keeps that program but leaves its step uncounted.
        if (!ProgramDesc::build(desc, false) || m_progress.isCancelled()) break;
        m_progress.step();
        emit updateProgress();
    }
    m_queue.clear();
    m_count = 0;
}

// ------------------------------------------------------------ the layout's hook

namespace {

OpenCLlayout::CompileProgressUI& compileProgressUI() {
    static OpenCLlayout::CompileProgressUI ui;
    return ui;
}

} // namespace

void OpenCLlayout::SetCompileProgressUI(CompileProgressUI ui) { compileProgressUI() = std::move(ui); }

void OpenCLlayout::CompileWithProgress(QObject* parent) {
    CompileThread& thread = *m_compileThread;
    if (thread.count() <= 0 || !deviceReady()) return;

    QCoreApplication* app = QCoreApplication::instance();
    const CompileProgressUI& ui = compileProgressUI();
    const bool withUI = ui && app && QThread::currentThread() == app->thread() && !ApplicationContext::nonInteractive();
    if (withUI) m_initFailed.store(false, std::memory_order_release);
    const eCompileUIResult result = withUI ? ui(thread, parent) : kCompileUINone;
    if (result == kCompileUINone) {
        thread.start(QThread::InheritPriority);
        // wait(20) answers false on a timeout, so this loops until run has returned.
        while (!thread.wait(20)) {
        }
        return;
    }
    // Building uses the context, so the thread must have ended before a rejection releases it.
    thread.wait();
    if (result == kCompileUIRejected) {
        qWarning("Error: opencl compillation rejected\n");
        m_initFailed.store(true, std::memory_order_release);
        ReleaseContext();
    }
}

} // namespace GPGPU
} // namespace Zelvo
