#pragma once
// What the library zelvo_filters (src/filters) holds: the headless calculation
// thread over the three mode cores (what a run without the window calls); no
// widgets, no view, no workspace.
//
// The thread that runs one enhancement mode over a whole image without a
// window: the host bridge loads the host's image into a plane, hands the
// plane and the mode's parameter record to a CalcThread, starts it, polls
// its progress and writes the plane back when the thread reports success.
// The plane is processed in place by the core of the mode; every run of
// modes 2 and 3 starts from a fresh working state.
//
// The caller owns the thread, the plane and the record; all of them must
// outlive the run. The caller resets the progress record before each start
// and reads the results only after the thread has finished; the destructor
// does not wait for the thread.
//
// Errors in the filters: a core answers what it cannot work on with false
// and one warning line of its own and, where it has one, fills its error
// text; this thread does not log a false answer again. Data a core cannot
// handle may still throw a std::exception from deep inside (an unexpected
// colour space or channel type); a GPU route catches the OpenCL layer's
// std::runtime_error itself, asks for the CPU retry and answers false. This
// thread catches whatever else leaves a core (std::exception, a C string,
// anything), fails the run with the text ("Unknown error" when there is
// none) and logs one warning "CalcThread: <text>" ("CalcThread: unknown
// error" for the catch-all). The filters' lines go to Qt's default
// category; nothing here ends the process.

#include "filters/records/ModeRecords.h"

#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <QString>
#include <QThread>

namespace Zelvo {
namespace Document {
namespace Filters {

class CalcThread : public QThread {
    Q_OBJECT

public:
    explicit CalcThread(QObject* parent = nullptr);
    ~CalcThread() override;

    // Each selects its mode with the plane and the mode's record and clears
    // the result flag.
    void setVexlorFL(DataStorage::PixelPlane& source, LaplaceParams* params);
    void setFastVexlor(DataStorage::PixelPlane& source, FastVxlParams* params);
    void setShadow(DataStorage::PixelPlane& source, ShadowOptions* params);

    int mode() const { return m_mode; }
    bool succeeded() const { return m_succeeded; }
    const QString& errorText() const { return m_errorText; }
    DataStorage::ProgressData& progress() { return m_progress; }

public slots:
    // Asks the running core to stop at its next check; the thread goes on.
    void setCancel();

protected:
    void run() override;

protected:
    // Protected so that tests can reach a mode no setter selects.
    int m_mode = 0;
    DataStorage::PixelPlane* m_source = nullptr;
    LaplaceParams* m_laplaceParams = nullptr;
    ShadowOptions* m_shadowParams = nullptr;
    FastVxlParams* m_fastParams = nullptr;
    bool m_succeeded = false;
    DataStorage::ProgressData m_progress{0, 1};
    QString m_errorText;

    // Runs the selected core; virtual so that tests can put a failing core
    // in its place.
    virtual bool runMode();
};

// Gives back what the mode cores keep for a next run on an image of the same
// size (modes 1 and 2 keep their working planes): called once a run without
// the window has ended and once the window is gone, so that nothing of a
// finished job stays for the process's life.
void releaseKeptModeBuffers();

} // namespace Filters
} // namespace Document
} // namespace Zelvo
