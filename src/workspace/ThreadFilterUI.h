#pragma once
// The base of the filters whose computation runs on a work thread: a
// workspace filter and a work job at once. Its thread runs while the filter
// is connected to a workspace; while it is attached to an image window it
// owns an evaluation progress bar whose cancel deactivates the job. The job
// operations (Apply, HasWork, DoWork) belong to the concrete filters.

#include "workspace/EvalProgressBar.h"
#include "workspace/WorkSpaceFilter.h"
#include "processing/WorkThread.h"

#include <QByteArray>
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
    // the evaluation timer, switches the job off, then raises the record's
    // cancel flag and waits until the thread is idle; activating clears the
    // flag, then wakes the thread.
    virtual void SetEvalActive(bool active);

    std::uint32_t requiredKind() const { return m_requiredKind; }
    // Starts handed back to the event loop and not run yet, held ones too:
    // work that is about to come.
    bool HasQueuedStart() const { return m_queuedStarts > 0 || !m_heldStarts.empty(); }
    EvalProgressBar* progressBar() const { return m_progressBar; }

public slots:
    virtual void Retranslate();
    // Deactivates the job and waits for it (SetEvalActive(false)); the
    // starts held meanwhile are queued again once the outermost cancel is
    // over.
    virtual void CancelEval();
    // Results of the job's DoWork, on the interface thread while the work
    // thread waits. Nothing in the base.
    virtual void SignalFromWorkThread(int code, const void* data);

protected:
    // Hands a start back to the event loop: `slot` (a SLOT() text of a slot
    // without arguments) is called from a 1 ms timer. A timer, not a posted
    // call: the start cancels a running job and waits in event rounds for
    // the job's report, itself a posted call, which the loop does not
    // deliver while it is inside the delivery of another posted call.
    void queueStart(const char* slot);
    // The wait of a cancel runs event rounds, in which the timers of queued
    // starts fire; a job started there would be the one the cancel goes on
    // waiting for, and it is not cancelled. A start slot asks this first: it
    // returns true while a cancel waits, and the slot is queued again once
    // the cancel is over.
    bool holdStartWhileCancelling(const char* slot);
    // A start that runs makes its held repeat needless.
    void dropHeldStart(const char* slot);
    // For the job's start report, on the interface thread while the job
    // waits: a job that starts while it is switched off is cancelled. The
    // cancel flag goes up before the switch does, and the work loop clears
    // the record before it looks at the switch: a job that took its work in
    // between saw the switch still on and the flag already cleared.
    void cancelIfSwitchedOff();

    std::uint32_t m_requiredKind;
    QPointer<QWidget> m_optionsWidget;
    QPointer<QWidget> m_auxWidget;
    QPointer<QWidget> m_paletteWidget;
    std::vector<QWidget*> m_extraWidgets;
    EvalProgressBar* m_progressBar = nullptr;
    // The concrete filter's 200 ms evaluation timer; -1 when none runs.
    int m_evalTimerId = -1;

private:
    void releaseHeldStarts();
    void callStart(const QByteArray& slot);

    int m_cancelDepth = 0;
    int m_queuedStarts = 0;
    std::vector<QByteArray> m_heldStarts;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
