#pragma once
// The base of the filters whose computation runs on a work thread: a
// workspace filter and a work job at once. Its thread runs while the filter
// is connected to a workspace; while it is attached to an image window it
// owns an evaluation progress bar whose cancel deactivates the job. The job
// operations (Apply, HasWork, DoWork) belong to the concrete filters.

#include "workspace/EvalProgressBar.h"
#include "workspace/WorkSpaceFilter.h"
#include "processing/WorkThread.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

class ThreadFilterUI : public WorkSpaceFilter, public WorkJobContext {
    Q_OBJECT

public:
    // The layer kind the filter works on; kAnyKind: any.
    enum : std::uint32_t { kAnyKind = 8 };

    explicit ThreadFilterUI(std::uint32_t requiredKind);
    // Stops the work thread first, then lets go of the parentless widgets.
    ~ThreadFilterUI() override;

    // Whether the working channels let a filter work on a layer of another
    // kind: one of alpha, mask, selection and the extra channel, alone.
    static bool WorksOnSingleExtraChannel(std::uint32_t workingChannels);

    QString GetUnavailableReason(WorkSpace* workSpace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnAttachImageWindow() override;
    void OnDetachImageWindow() override;

    // The job's own switch; reaches SetEvalActive.
    void SetActive(bool active) override;
    // No effect when the job already is in that state. Deactivating kills
    // the evaluation timer, raises the record's cancel flag and waits until
    // the thread is idle; activating clears the flag and wakes the thread.
    virtual void SetEvalActive(bool active);

    std::uint32_t requiredKind() const { return m_requiredKind; }
    EvalProgressBar* progressBar() const { return m_progressBar; }

public slots:
    virtual void Retranslate();
    virtual void CancelEval();
    // Results of the job's DoWork, on the interface thread while the work
    // thread waits. Nothing in the base.
    virtual void SignalFromWorkThread(int code, const void* data);

protected:
    std::uint32_t m_requiredKind;
    QPointer<QWidget> m_optionsWidget;
    QPointer<QWidget> m_auxWidget;
    QPointer<QWidget> m_paletteWidget;
    std::vector<QWidget*> m_extraWidgets;
    EvalProgressBar* m_progressBar = nullptr;
    // The concrete filter's 200 ms evaluation timer; -1 when none runs.
    int m_evalTimerId = -1;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
