#pragma once
// Pen data for mouse events. Qt sends a tablet event first and then, when
// nobody takes it, the mouse event it synthesises from it; the image window
// records the last tablet move, press and release here and hands the pen
// record to the tool with the mouse event that follows within a short time.
//
// The window's input clock (milliseconds since the epoch) is also here, so
// that tests can play events at chosen times without sleeping.

#include "view/tools/ToolInterfaces.h"

#include <QtGlobal>

#include <functional>

class QMouseEvent;
class QTabletEvent;

namespace Zelvo {
namespace DataView {

class TabletTracker {
public:
    // A mouse press or release within this time of the tablet's press or
    // release belongs to it.
    static constexpr qint64 kMatchWindowMs = 150;
    // A double click within this time of the matched press carries its pen data.
    static constexpr qint64 kDoubleClickWindowMs = 60;

    enum Slot { kMove = 0, kPress = 1, kRelease = 2, kSlotCount };
    enum State { kEmpty = 0, kRecorded = 1, kTaken = 2 };

    struct Entry {
        qint64 time = 0;
        int state = kEmpty;
        TabletInfo info;
    };

    // Keeps the event's pen data in the slot of its type.
    void Record(const QTabletEvent& event, qint64 time);
    // The pen data of the tablet event a mouse event came from; null when none.
    const TabletInfo* Lookup(const QMouseEvent& event, qint64 time);
    // The lookup, with the window's proximity record: when updatePointerType,
    // the proximity record takes the answer's pointer type (the pen's without
    // an answer); without an answer, the proximity record while a pen is in
    // proximity (its device not 0), else null.
    const TabletInfo* Answer(const QMouseEvent& event, qint64 time, bool updatePointerType, TabletInfo& proximity);

    const Entry& GetEntry(Slot slot) const { return m_entries[slot]; }
    Qt::MouseButtons MatchedButtons() const { return m_matched; }

    // The pen record of a tablet event.
    static TabletInfo InfoOf(const QTabletEvent& event);

    // Milliseconds since the epoch, the time stamp the window gives its input.
    static qint64 Now();
    // Tests replace the clock; an empty function restores the system's.
    static void SetClock(std::function<qint64()> clock);

private:
    Entry m_entries[kSlotCount];
    Qt::MouseButtons m_matched;
};

} // namespace DataView
} // namespace Zelvo
