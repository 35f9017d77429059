#pragma once
// Collects the critical messages logged while alive, each as
// "<category>:<message>".

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace ZelvoTest {

class CriticalLog {
public:
    CriticalLog() {
        store().clear();
        m_previous = qInstallMessageHandler(&handler);
    }
    ~CriticalLog() { qInstallMessageHandler(m_previous); }
    CriticalLog(const CriticalLog&) = delete;
    CriticalLog& operator=(const CriticalLog&) = delete;

    const QStringList& lines() const { return store(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
        if (type == QtCriticalMsg) store() << QString::fromLatin1(ctx.category) + QLatin1Char(':') + msg;
    }
    static QStringList& store() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler m_previous;
};

} // namespace ZelvoTest
