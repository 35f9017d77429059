#include "workspace/ThreadFilterUI.h"

#include "document/DocumentData.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QThread>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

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
    progress.setCancelFlag(active ? 0 : 1);
    WorkJobContext::SetActive(active);
}

void ThreadFilterUI::Retranslate() {
    if (m_progressBar)
        m_progressBar->retranslateUi();
}

void ThreadFilterUI::CancelEval() { SetEvalActive(false); }

void ThreadFilterUI::SignalFromWorkThread(int, const void*) {}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
