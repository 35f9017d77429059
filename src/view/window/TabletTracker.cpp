/*
 * Pairs mouse events with pen data recorded shortly before them. Record overwrites the slot for a
 * move, press or release; Lookup takes the slot matching the mouse event and marks it kTaken,
 * which keeps a repeat of the same event from matching it again. Answer adds the proximity record
 * as a fallback. Record has to run before the lookup, with times from the same clock.
 */
#include "view/window/TabletTracker.h"

#include <QMouseEvent>
#include <QTabletEvent>

#include <sys/time.h>

namespace Zelvo {
namespace DataView {

namespace {

std::function<qint64()>& clockOverride() {
    static std::function<qint64()> clock;
    return clock;
}

} // namespace

qint64 TabletTracker::Now() {
    if (clockOverride())
        return clockOverride()();
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return qint64(tv.tv_sec) * 1000 + qint64(tv.tv_usec) / 1000;
}

void TabletTracker::SetClock(std::function<qint64()> clock) { clockOverride() = std::move(clock); }

TabletInfo TabletTracker::InfoOf(const QTabletEvent& event) {
    TabletInfo info;
    info.z = event.z();
    info.pressure = static_cast<float>(event.pressure());
    info.tangentialPressure = static_cast<float>(event.tangentialPressure());
    info.xTilt = event.xTilt();
    info.yTilt = event.yTilt();
    info.rotation = static_cast<float>(event.rotation());
    info.device = event.deviceType();
    info.pointerType = event.pointerType();
    return info;
}

void TabletTracker::Record(const QTabletEvent& event, qint64 time) {
    Slot slot = kMove;
    if (event.type() == QEvent::TabletPress)
        slot = kPress;
    else if (event.type() == QEvent::TabletRelease)
        slot = kRelease;
    Entry& entry = m_entries[slot];
    entry.time = time;
    entry.state = kRecorded;
    entry.info = InfoOf(event);
}

const TabletInfo* TabletTracker::Lookup(const QMouseEvent& event, qint64 time) {
    if (event.type() == QEvent::MouseButtonDblClick) {
        const Entry& press = m_entries[kPress];
        // Needs a press already handed to a mouse press: one recorded at 1000 answers up to 1059
        // and stays in its slot.
        return press.state == kTaken && press.time + kDoubleClickWindowMs > time ? &press.info : nullptr;
    }
    Slot slot = kMove;
    if (event.type() == QEvent::MouseButtonPress)
        slot = kPress;
    else if (event.type() == QEvent::MouseButtonRelease)
        slot = kRelease;
    Entry& entry = m_entries[slot];
    // The limit is exclusive: a record made at 1000 matches at 1149 but not at 1150.
    if (entry.state == kRecorded && entry.time + kMatchWindowMs > time) {
        entry.state = kTaken;
        if (slot == kPress)
            m_matched = event.buttons();
        else if (slot == kRelease)
            m_matched &= ~Qt::MouseButtons(event.button());
        return &entry.info;
    }
    // No release record fits, but the button went down with the pen: the later of the press and
    // move records answers, the move on a tie. Clearing the button lets this happen once per
    // matched press.
    if (slot == kRelease && (m_matched & event.button())) {
        m_matched &= ~Qt::MouseButtons(event.button());
        const Entry& press = m_entries[kPress];
        const Entry& move = m_entries[kMove];
        return press.time > move.time ? &press.info : &move.info;
    }
    return nullptr;
}

const TabletInfo* TabletTracker::Answer(const QMouseEvent& event, qint64 time, bool updatePointerType,
                                        TabletInfo& proximity) {
    const TabletInfo* answer = Lookup(event, time);
    if (updatePointerType)
        proximity.pointerType = answer ? answer->pointerType : int(QTabletEvent::Pen);
    if (answer)
        return answer;
    return proximity.device != 0 ? &proximity : nullptr;
}

} // namespace DataView
} // namespace Zelvo
