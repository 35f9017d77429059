#include "plugin/EntryPoint.h"

#include "plugin/CompileProgressDialog.h"
#include "plugin/PluginUI.h"
#include "plugin/mainwindow/GpuStartup.h"
#include "ui/style/Style.h"
#include "ui/widgets/ZelvoProgressWindow.h"

#include "GPGPU/OCLlayout.h"
#include "RPC/GlueAPI.h"
#include "RPC/GlueEntryPoint2.h"
#include "RPC/HostImage.h"
#include "RPC/HostServices.h"
#include "RPC/RpcSlaveBroker.h"

#include "application/ZelvoApplication.h"
#include "filters/CalcThread.h"
#include "pixel/TileBufferPool.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>

#include <cmath>
#include <cstring>
#include <new>
#include <system_error>

namespace Zelvo {

namespace {

using Document::Filters::CalcThread;
using Glue::FilterResultBadParameters;
using Glue::FilterResultDone;
using Glue::FilterResultUserCanceled;

constexpr std::int32_t kPrepareMaxSpace = 20971520;
constexpr int kProgressSteps = 10000;
constexpr unsigned long kPollMs = 25;
// How often the open window looks whether its host still runs.
constexpr int kHostWatchMs = 250;

// Whether the host of the open channel has ended (killed, crashed): nothing
// will answer this worker again, and nobody will close its window.
bool hostGone() {
    return RPC::RpcSlaveBroker::isOpen() && !RPC::RpcSlaveBroker::is_host_alive();
}

// The glue's record is the one the host callbacks reach while the entry
// runs; between calls there is none.
class CurrentRecord {
public:
    explicit CurrentRecord(PI::FilterRecord* record) { Glue::setCurrentFilterRecord(record); }
    ~CurrentRecord() { Glue::setCurrentFilterRecord(nullptr); }
    CurrentRecord(const CurrentRecord&) = delete;
    CurrentRecord& operator=(const CurrentRecord&) = delete;
};

// The block in the host's parameters handle, copied out while the handle is
// locked and copied back before it is unlocked. A handle that cannot be
// locked or holds less than a block is never read or written.
class LockedBlock {
public:
    explicit LockedBlock(PI::FilterRecord* record) : m_record(record) {}
    ~LockedBlock() { unlock(); }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    // False when the handle is missing, cannot be locked or is too small.
    bool lock() {
        if (!m_record || !m_record->parameters || !Glue::parametersHandleHolds())
            return false;
        m_bytes = hostLockHandle(m_record->parameters, false);
        if (!m_bytes)
            return false;
        if (!Glue::parametersHandleHolds()) {
            hostUnlockHandle(m_record->parameters);
            m_bytes = nullptr;
            return false;
        }
        std::memcpy(static_cast<void*>(&block), m_bytes, sizeof block);
        return true;
    }
    bool locked() const { return m_bytes != nullptr; }

    // Writes the block back and unlocks.
    void unlock() {
        if (!m_bytes)
            return;
        std::memcpy(m_bytes, &block, sizeof block);
        m_bytes = nullptr;
        hostUnlockHandle(m_record->parameters);
    }

    HostParams block;

private:
    PI::FilterRecord* m_record;
    PI::Ptr m_bytes = nullptr;
};

void clearRects(PI::FilterRecord* fr) {
    fr->inRect = PI::Rect16{0, 0, 0, 0};
    fr->outRect = PI::Rect16{0, 0, 0, 0};
    fr->maskRect = PI::Rect16{0, 0, 0, 0};
    if (PI::BigDocumentStruct* big = fr->bigDocumentData) {
        big->inRect32 = PI::VRect{0, 0, 0, 0};
        big->outRect32 = PI::VRect{0, 0, 0, 0};
        big->maskRect32 = PI::VRect{0, 0, 0, 0};
    }
}

// A new handle holding the default block; failures are logged and the
// selector goes on without one.
void createParametersHandle(PI::FilterRecord* fr) {
    const PI::Handle handle = hostNewHandle(sizeof(HostParams));
    if (!handle) {
        qCCritical(lcAdobePlugin(), "PUI: myNewPIHandle() failed\n");
        return;
    }
    fr->parameters = handle;
    LockedBlock locked(fr);
    if (!locked.lock()) {
        qCCritical(lcAdobePlugin(), "PUI: myLockPIHandle() failed\n");
        return;
    }
    locked.block = HostParams();
}

void showCritical(const QString& title, const QString& text) {
    if (ZelvoApplication* application = ZelvoApplication::instance())
        application->show_dialog(title, text, QMessageBox::Ok, QMessageBox::Critical);
}

QString modeText(std::int32_t mode) {
    switch (mode) {
    case FilterModeToneCorrection:
        return QCoreApplication::translate("Vexlor", "Correction image...");
    case FilterModePrepress:
        return QCoreApplication::translate("Vexlor", "Fast enhance image...");
    default:
        return QCoreApplication::translate("Vexlor", "Enhance image...");
    }
}

// The style the user chose, when it is not the one installed.
void applySavedStyle() {
    ZelvoApplication* application = ZelvoApplication::instance();
    if (!application)
        return;
    const QString name = application->settingsGroup(QString()).value(QStringLiteral("Style")).toString();
    if (!name.isEmpty() && name != QApplication::style()->objectName())
        Style::applySavedUIScale(Style::createStyle(name));
}

// The step of the run going on, named in the reason of a run that ran out
// of memory there (read by the start's handler, after the step's frames
// are gone).
const char* g_runStep = "the run";

// The reason of a step that could not go on for want of memory: an
// allocation that failed, or a thread the system would not start (under an
// address-space limit its stack finds no room); empty for anything else.
QString memoryReason(const std::exception& e, const char* step) {
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    const bool noThread = system && (system->code() == std::errc::resource_unavailable_try_again ||
                                     system->code() == std::errc::not_enough_memory);
    if (!noThread && !dynamic_cast<const std::bad_alloc*>(&e))
        return QString();
    return QStringLiteral("not enough memory for %1%2")
        .arg(QLatin1String(step), noThread ? QStringLiteral(" (a thread could not be started)") : QString());
}

// The reason of a failed run, in the record's error string (length byte,
// then at most 255 characters); the record keeps it until the host has had
// the selector's answer.
void setErrorString(const QString& text) {
    static unsigned char reason[256];
    PI::FilterRecord* fr = Glue::currentFilterRecord();
    if (!fr)
        return;
    const QByteArray bytes = text.toUtf8().left(255);
    reason[0] = static_cast<unsigned char>(bytes.size());
    std::memcpy(reason + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    fr->errorString = reason;
}

// A step's want of memory, in the log and to the host.
void tellMemoryReason(const QString& reason) {
    qCCritical(lcAdobePlugin(), "%s\n", qPrintable(reason));
    setErrorString(reason);
}

void runWithoutWindow(HostParams& block, std::int16_t* result, const QString& title) {
    DataStorage::PixelPlane image;
    g_runStep = "the host's image";
    if (!loadImageFromHost(image, hostImageRect(), false)) {
        qCCritical(lcAdobePlugin(), "Error loading image data from host application");
        showCritical(title, QCoreApplication::translate("QObject", "Error loading image data from host application"));
        *result = FilterResultUserCanceled;
        throw InterfaceError("getFromHost");
    }
    applySavedStyle();

    if (block.mode < FilterModeDetail || block.mode > FilterModeToneCorrection)
        block.mode = FilterModeDetail;

    g_runStep = "the calculation";
    ZelvoProgressWindow progressWindow(modeText(block.mode), title, 0, kProgressSteps, nullptr);
    progressWindow.show();
    progressWindow.setValue(0);

    // Mode 1 computes on the CPU only and never asks the OpenCL layer, so
    // it starts the GPU once its calculation has ended and given its planes
    // back: what the start keeps resident (about 60 MiB with PoCL, its
    // compiler's code and its device's threads) then no longer adds to the
    // calculation's peak. The modes with a GPU route start it first, since
    // their cores choose the route as they begin.
    const bool gpuFirst = block.mode != FilterModeDetail;
    if (gpuFirst)
        initOpenCL();

    bool written = false;
    {
        CalcThread thread;
        DataStorage::ProgressData& progress = thread.progress();
        progress.setDisplay(0, kProgressSteps);
        QObject::connect(&progressWindow, &QDialog::finished, &thread, &CalcThread::setCancel);
        switch (block.mode) {
        case FilterModePrepress:
            thread.setFastVexlor(image, &block.fastOptions);
            break;
        case FilterModeToneCorrection:
            thread.setShadow(image, &block.shadowOptions);
            break;
        default:
            thread.setVexlorFL(image, &block.laplace);
            break;
        }

        bool retry = false;
        bool hostLost = false;
        bool noThread = false;
        int starts = 0;
        do {
            if (!progress.isFlat())
                progress.reset();
            thread.start(QThread::InheritPriority);
            // Qt tells a thread it could not create in a log line only: the
            // thread neither runs nor has ended.
            if (!thread.isRunning() && !thread.isFinished()) {
                noThread = true;
                break;
            }
            ++starts;
            qCWarning(lcAdobePlugin(), "Launch thread\n");
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            while (thread.isRunning()) {
                if (!hostLost && hostGone()) {
                    qCWarning(lcAdobePlugin(), "The host is gone: the calculation is cancelled\n");
                    hostLost = true;
                    thread.setCancel();
                }
                progressWindow.setValue(static_cast<int>(std::lround(kProgressSteps * progress.value())) +
                                        progress.displayOffset());
                QCoreApplication::processEvents();
                // Back at once when the thread ends, not a whole poll later.
                thread.wait(kPollMs);
            }
            thread.wait();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            retry = GPGPU::OpenCLlayout::instance().TakeRetryFlag();
        } while (retry && starts < kMaxCalculationStarts);
        // No other run follows: the cores' kept planes go before the
        // result is written back.
        Document::Filters::releaseKeptModeBuffers();
        // Every run starts the GPU once, also one whose thread never ran.
        // Before a start after the calculation, the pool's spare tile
        // buffers (the calculation's planes, some 200 MB in mode 1 on a
        // 16-megapixel photograph) go back to the system, or they would
        // stay resident beside what the start maps; giving them back takes
        // about 20 ms.
        if (!gpuFirst) {
            DataStorage::TileBufferPool::trim();
            initOpenCL();
        }

        if (noThread)
            tellMemoryReason(QStringLiteral("not enough memory for the calculation (its thread could not be started)"));
        // A run that still asked for the CPU after the last start failed.
        if (!noThread && !retry && thread.succeeded() && !progress.isCancelled()) {
            // The finished run shows a full bar before the result goes back.
            progressWindow.setValue(kProgressSteps);
            g_runStep = "the result";
            written = saveImageToHost(image, hostImageRect());
            if (!written) {
                qCCritical(lcAdobePlugin(), "Error saving image data back to host application");
                showCritical(title,
                             QCoreApplication::translate("QObject", "Error saving image data back to host application"));
            }
        }
        // A run that failed for a reason of its own (mode 1 on an image of
        // one value) says why, in the log and to the host; a cancel needs
        // no words, and the host still gets the cancel code.
        if (!retry && !thread.succeeded() && !progress.isCancelled() && !thread.errorText().isEmpty()) {
            qCCritical(lcAdobePlugin(), "The calculation failed: %s\n", qPrintable(thread.errorText()));
            setErrorString(thread.errorText());
        }
        GPGPU::OpenCLlayout::instance().ReleaseContext();
        *result = written ? FilterResultDone : FilterResultUserCanceled;
        progressWindow.hide();
    }
}

void runWithWindow(HostParams& block, PI::FilterRecord* fr, std::int16_t* result) {
    g_runStep = "the window";
    PluginUI window(nullptr, fr, result);
    if (block.setUIFromBlock) {
        switch (block.mode) {
        case FilterModeDetail:
            window.setVexlorFLHostParams(&block);
            break;
        case FilterModePrepress:
            window.setFastVexlorHostParams(&block.fastOptions);
            break;
        case FilterModeToneCorrection:
            window.setShadowHostParams(&block.shadowOptions);
            break;
        default:
            break;
        }
    }
    window.show();
    // A window whose host has gone ends as after a cancel: the user's
    // settings are kept, nothing goes back.
    QTimer hostWatch;
    QObject::connect(&hostWatch, &QTimer::timeout, &window, [&window, &hostWatch] {
        if (!hostGone())
            return;
        hostWatch.stop();
        qCWarning(lcAdobePlugin(), "The host is gone: the window closes as after a cancel\n");
        window.cancel();
    });
    hostWatch.start(kHostWatchMs);
    QApplication::exec();
    hostWatch.stop();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (*result == FilterResultDone) {
        block.mode = window.currentMode();
        switch (block.mode) {
        case FilterModePrepress:
            window.getFastVexlorHostParams(&block.fastOptions);
            break;
        case FilterModeToneCorrection:
            window.getShadowHostParams(&block.shadowOptions);
            break;
        default:
            window.getVexlorFLHostParams(&block);
            break;
        }
        Glue::storeParametersToHost(block);
    }
}

void start(PI::FilterRecord* fr, std::int16_t* result) {
    g_runStep = "the run";
    qCWarning(lcAdobePlugin(), "Start: %dx%d\n", fr->imageSize.h, fr->imageSize.v);
    QString title;
    try {
        createApplication();
        Style::applySavedUIScale(Style::createStyle(Style::defaultStyleName()));
        qCWarning(lcAdobePlugin(), "UI1\n");
        title = runWindowTitle();
        qCWarning(lcAdobePlugin(), "UI2\n");
        *result = FilterResultUserCanceled;
    } catch (const std::exception& e) {
        qCCritical(lcAdobePlugin(), "Exception: %s\n", e.what());
        const QString reason = memoryReason(e, "the worker's start");
        if (!reason.isEmpty())
            tellMemoryReason(reason);
        *result = FilterResultBadParameters;
        destroyApplication();
        clearRects(fr);
        return;
    } catch (...) {
        qCCritical(lcAdobePlugin(), "Exception: Unknown\n");
        *result = FilterResultBadParameters;
        destroyApplication();
        clearRects(fr);
        return;
    }

    {
        LockedBlock locked(fr);
        try {
            qCWarning(lcAdobePlugin(), "UI8\n");
            if (!locked.lock()) {
                qCCritical(lcAdobePlugin(), "PUI: no parameter block in the parameters handle\n");
                *result = FilterResultBadParameters;
            } else {
                Glue::loadParametersFromHost(locked.block);
                if (locked.block.showUI == 0)
                    runWithoutWindow(locked.block, result, title);
                else {
                    runWithWindow(locked.block, fr, result);
                    // The window's settings are on the disk before the bridge
                    // talks to the host again: a host found gone then ends the
                    // process at once.
                    if (ZelvoApplication* application = ZelvoApplication::instance())
                        application->settings()->sync();
                }
                locked.block.showUI = 0;
                locked.unlock();
                qCWarning(lcAdobePlugin(), "UI9\n");
                qCWarning(lcAdobePlugin(), "UI10\n");
            }
        } catch (const std::exception& e) {
            qCCritical(lcAdobePlugin(), "Exception: %s\n", e.what());
            const QString reason = memoryReason(e, g_runStep);
            if (!reason.isEmpty())
                tellMemoryReason(reason);
            *result = FilterResultUserCanceled;
        } catch (...) {
            qCWarning(lcAdobePlugin(), "UI12, Exception: Unknown\n");
            *result = FilterResultUserCanceled;
        }
        // After an exception the block goes back with the window closed.
        if (locked.locked()) {
            locked.block.showUI = 0;
            locked.unlock();
        }
    }
    // The window and its jobs are gone (or never came): so are the planes
    // the cores kept for their next preview.
    Document::Filters::releaseKeptModeBuffers();

    destroyApplication();
    clearRects(fr);
}

void dispatch(std::int32_t selector, PI::FilterRecord* fr, std::int16_t* result) {
    switch (selector) {
    case Glue::FilterSelectorAbout:
        try {
            createApplication();
            destroyApplication();
            *result = FilterResultDone;
        } catch (const std::exception& e) {
            qCCritical(lcAdobePlugin(), "Exception: %s\n", e.what());
            *result = FilterResultBadParameters;
        } catch (...) {
            qCCritical(lcAdobePlugin(), "Exception: Unknown\n");
            *result = FilterResultBadParameters;
        }
        break;
    case Glue::FilterSelectorParameters: {
        qCWarning(lcAdobePlugin(), "Prepare: %dx%d\n", fr->imageSize.h, fr->imageSize.v);
        LockedBlock locked(fr);
        if (!locked.lock()) {
            qCCritical(lcAdobePlugin(), "PUI: no parameter block in the parameters handle\n");
            *result = FilterResultBadParameters;
            break;
        }
        locked.block.showUI = 1;
        locked.unlock();
        *result = FilterResultDone;
        break;
    }
    case Glue::FilterSelectorPrepare:
        fr->maxSpace = kPrepareMaxSpace;
        fr->bufferSpace = 0;
        *result = FilterResultDone;
        break;
    case Glue::FilterSelectorStart:
        start(fr, result);
        break;
    case Glue::FilterSelectorContinue:
        qCWarning(lcAdobePlugin(), "EP C\n");
        clearRects(fr);
        break;
    case Glue::FilterSelectorFinish:
        qCWarning(lcAdobePlugin(), "EP F\n");
        break;
    default:
        break;
    }
}

} // namespace

void slave_ENTRYPOINT(std::int32_t selector, void* record, std::uint64_t* data, std::int16_t* result) {
    (void)data;
    qCWarning(lcAdobePlugin(), "selector = %d\n", selector);
    // The OpenCL layer shows its compilation behind this layer's dialog.
    GPGPU::InstallCompileProgressDialog();
    const bool about = (static_cast<std::uint32_t>(selector) & 0xFFFFu) == 0;
    // The about call passes the about record, which is no filter record.
    PI::FilterRecord* fr = about ? nullptr : static_cast<PI::FilterRecord*>(record);
    CurrentRecord current(fr);

    if (fr && !fr->parameters)
        createParametersHandle(fr);

    if (static_cast<std::uint32_t>(selector) > static_cast<std::uint32_t>(Glue::FilterSelectorFinish)) {
        qCCritical(lcAdobePlugin(), "EP: selector = %d\n", selector);
        *result = FilterResultBadParameters;
        return;
    }
    dispatch(selector, fr, result);
}

namespace Glue {

void loadParametersFromHost(HostParams& block) {
    qCWarning(lcAdobePlugin(), "RSP.1\n");
    boost::property_tree::ptree tree;
    if (!read_parameters_from_host(tree) || tree.empty())
        return;
    qCWarning(lcAdobePlugin(), "RSP.2\n");
    blockFromTree(block, tree);
    qCWarning(lcAdobePlugin(), "RSP.3\n");
    const PI::FilterRecord* fr = currentFilterRecord();
    if (fr && fr->descriptorParameters) {
        block.showUI = fr->descriptorParameters->playInfo == 1 ? 1 : 0;
        block.setUIFromBlock = block.showUI;
    }
}

void storeParametersToHost(const HostParams& block) {
    qCWarning(lcAdobePlugin(), "WSP.1\n");
    boost::property_tree::ptree tree;
    qCWarning(lcAdobePlugin(), "WSP.2\n");
    blockToTree(block, tree);
    qCWarning(lcAdobePlugin(), "WSP.3\n");
    try {
        write_parameters_to_host(tree);
    } catch (const boost::property_tree::ptree_error& e) {
        qCCritical(lcAdobePlugin(), "ptree_error caught in write_parameters_to_host, %s\n", e.what());
    } catch (const std::exception& e) {
        qCCritical(lcAdobePlugin(), "std::exception caught in write_parameters_to_host, %s\n", e.what());
    }
    qCWarning(lcAdobePlugin(), "WSP.+\n");
}

} // namespace Glue
} // namespace Zelvo
