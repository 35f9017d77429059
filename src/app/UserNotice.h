#pragma once
// Notices for the user: a file of theirs that was not read or not kept, a
// bound that left part of it out, a setting refused. The built-in log rules
// (*=critical, qt*=info) keep only critical lines outside Qt's own
// categories, so a notice is one critical line of the category "user.notice"
// (which a rule such as "user.notice=off" can still silence), and it is handed
// to the sink the window installs, which shows it on its status line.
//
// Notices sent before a sink exists wait for it (the last kMaxPending of
// them): the settings are read before any window is shown.

#include <QLoggingCategory>
#include <QString>

#include <functional>

namespace Zelvo {

const QLoggingCategory& lcUserNotice();  // "user.notice"

// Logs one notice line and hands the text to the sink (on the calling
// thread: a sink that touches widgets queues to its own thread).
void userNotice(const QString& text);

using UserNoticeSink = std::function<void(const QString& text)>;

// Installs the sink (an empty one removes it) and hands it the notices that
// waited; returns the sink it replaces.
UserNoticeSink setUserNoticeSink(UserNoticeSink sink);

namespace UserNoticeDetail {
constexpr int kMaxPending = 8;
// Drops the notices waiting for a sink (for the tests).
void clearPending();
} // namespace UserNoticeDetail

} // namespace Zelvo
