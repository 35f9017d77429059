#include "workspace/ThreadFilterUI.h"

#include "document/DocumentData.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <QThread>

#include <algorithm>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

// Starts are handed back to the event loop through a timer of this delay.
constexpr int kHandBackDelayMs = 1;

// Alpha, mask, selection and the extra channel.
constexpr std::uint32_t kSingleExtraChannels = 0x1E000;

void dropParentless(QWidget* widget) {
    if (widget && !widget->parent()) {
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace

ThreadFilterUI::ThreadFilterUI(std::uint32_t requiredKind) : m_requiredKind(requiredKind) {
    // The application object tells of language changes; a plain core
    // application (tests, the window-less run) has no such signal.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
}

ThreadFilterUI::~ThreadFilterUI() {
    // The run loop calls this object's HasWork and DoWork: it must end before
    // anything of the filter goes.
    Stop();
    dropParentless(m_optionsWidget);
    dropParentless(m_paletteWidget);
    for (QWidget* widget : m_extraWidgets)
        dropParentless(widget);
}

bool ThreadFilterUI::WorksOnSingleExtraChannel(std::uint32_t channels) {
    return channels != 0 && (channels & (channels - 1)) == 0 && (channels & kSingleExtraChannels) == channels;
}

QString ThreadFilterUI::GetUnavailableReason(WorkSpace* workSpace) const {
    const QString base = WorkSpaceFilter::GetUnavailableReason(workSpace);
    if (!base.isEmpty())
        return base;
    const std::vector<std::uint32_t>& ids = workSpace->selection().ids;
    if (ids.size() != 1 || ids[0] == 0)
        return QCoreApplication::translate("DocumentFilters",
                                           ids.empty() ? "No layer selected" : "More than one layer selected");
    const std::uint32_t id = ids[0];
    const DocumentData::ptr_t& document = workSpace->document();
    const Layer::ptr_t& layer = document ? document->FindLayer(id) : Layer::nullLayer();
    if (!layer)
        return QCoreApplication::translate("DocumentFilters", "Layer inaccessible");
    if (m_requiredKind != kAnyKind && std::uint32_t(layer->GetKind()) != m_requiredKind &&
        !WorksOnSingleExtraChannel(workSpace->GetWorkingChannels()))
        return QCoreApplication::translate("DocumentFilters", "Layer data has non-raster type");
    if (!document->GetTotalVisible(id))
        return QCoreApplication::translate("DocumentFilters", "Layer inaccessible");
    if (document->GetTotalLocks(id) & Layer::kLockAllData)
        return QCoreApplication::translate("DocumentFilters", "All layer data locked");
    return QString();
}

void ThreadFilterUI::OnConnectWorkSpace() {
    Start(this, SLOT(SignalFromWorkThread(int, const void*)), false, QThread::LowPriority);
}

void ThreadFilterUI::OnDisconnectWorkSpace() { Stop(); }

void ThreadFilterUI::OnAttachImageWindow() {
    m_progressBar = new EvalProgressBar(&progress, GetImageWindow());
    connect(m_progressBar, &EvalProgressBar::Canceled, this, &ThreadFilterUI::CancelEval);
}

void ThreadFilterUI::OnDetachImageWindow() {
    if (DataView::ImageWindow* window = GetImageWindow())
        window->SetProgressWidget(nullptr, 1000);
    if (m_progressBar)
        m_progressBar->deleteLater();
    m_progressBar = nullptr;
}

void ThreadFilterUI::SetActive(bool active) { SetEvalActive(active); }

void ThreadFilterUI::SetEvalActive(bool active) {
    if (IsActive() == active)
        return;
    if (!active && m_evalTimerId != -1 && thread() == QThread::currentThread()) {
        killTimer(m_evalTimerId);
        m_evalTimerId = -1;
    }
    // A job that sees the cancel flag finds itself off: switching off
    // stores the state before the flag goes up, switching on clears the flag
    // before the job may run again.
    if (active) {
        progress.setCancelFlag(0);
        WorkJobContext::SetActive(true);
    } else {
        switchActive(false, [this] { progress.setCancelFlag(1); });
    }
}

void ThreadFilterUI::Retranslate() {
    if (m_progressBar)
        m_progressBar->retranslateUi();
}

void ThreadFilterUI::CancelEval() {
    ++m_cancelDepth;
    SetEvalActive(false);
    --m_cancelDepth;
    if (m_cancelDepth == 0 && !m_heldStarts.empty())
        releaseHeldStarts();
}

void ThreadFilterUI::queueStart(const char* slot) {
    ++m_queuedStarts;
    const QByteArray name(slot);
    QTimer::singleShot(kHandBackDelayMs, this, [this, name] {
        --m_queuedStarts;
        callStart(name);
    });
}

bool ThreadFilterUI::holdStartWhileCancelling(const char* slot) {
    if (m_cancelDepth == 0)
        return false;
    const QByteArray name(slot);
    if (std::find(m_heldStarts.begin(), m_heldStarts.end(), name) == m_heldStarts.end())
        m_heldStarts.push_back(name);
    return true;
}

void ThreadFilterUI::dropHeldStart(const char* slot) {
    m_heldStarts.erase(std::remove(m_heldStarts.begin(), m_heldStarts.end(), QByteArray(slot)), m_heldStarts.end());
}

void ThreadFilterUI::releaseHeldStarts() {
    ++m_queuedStarts;
    QTimer::singleShot(kHandBackDelayMs, this, [this] {
        --m_queuedStarts;
        // A cancel that began since holds them on; a start that ran since
        // dropped its own.
        if (m_cancelDepth > 0)
            return;
        const std::vector<QByteArray> held = std::move(m_heldStarts);
        m_heldStarts.clear();
        for (const QByteArray& slot : held)
            callStart(slot);
    });
}

void ThreadFilterUI::cancelIfSwitchedOff() {
    if (!IsActive())
        progress.cancel();
}

void ThreadFilterUI::callStart(const QByteArray& slot) {
    // "1name()": the SLOT() text of a slot without arguments.
    const QByteArray name = slot.mid(1, slot.indexOf('(') - 1);
    if (!QMetaObject::invokeMethod(this, name.constData(), Qt::DirectConnection))
        qWarning("ThreadFilterUI: no start slot %s", slot.constData());
}

void ThreadFilterUI::SignalFromWorkThread(int, const void*) {}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
