/*
 * Logs each notice, then passes it to the installed sink or queues it until there is one. One
 * mutex guards both sink and queue, but sinks run after it is released, on a copy, so a sink may
 * call back in here.
 */
#include "app/UserNotice.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <utility>

namespace Zelvo {

namespace {

struct NoticeState {
    QMutex lock;
    UserNoticeSink sink;
    QStringList pending;
};

NoticeState& noticeState() {
    static NoticeState state;
    return state;
}

} // namespace

const QLoggingCategory& lcUserNotice() {
    static const QLoggingCategory category("user.notice");
    return category;
}

void userNotice(const QString& text) {
    qCCritical(lcUserNotice).noquote() << text;
    NoticeState& state = noticeState();
    UserNoticeSink sink;
    {
        QMutexLocker locker(&state.lock);
        if (!state.sink) {
            // When the queue is full, the oldest notice is dropped.
            state.pending.append(text);
            while (state.pending.size() > UserNoticeDetail::kMaxPending) state.pending.removeFirst();
            return;
        }
        sink = state.sink;
    }
    // Outside the lock: the sink may send a notice of its own.
    sink(text);
}

UserNoticeSink setUserNoticeSink(UserNoticeSink sink) {
    NoticeState& state = noticeState();
    QStringList waiting;
    UserNoticeSink previous;
    {
        QMutexLocker locker(&state.lock);
        previous = std::exchange(state.sink, sink);
        // Removing the sink leaves the queue alone; only a real sink takes it, and each waiting
        // notice is delivered once.
        if (sink) waiting = std::exchange(state.pending, QStringList());
    }
    for (const QString& text : waiting) sink(text);
    return previous;
}

namespace UserNoticeDetail {
void clearPending() {
    NoticeState& state = noticeState();
    QMutexLocker locker(&state.lock);
    state.pending.clear();
}
} // namespace UserNoticeDetail

} // namespace Zelvo
