#pragma once
// Capture of Qt log messages in tests: one category (or all) at or above a
// level, collected while the capture lives.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <mutex>
#include <string>

namespace ZelvoTest {

// Collects the messages of one category (all categories when empty) at or
// above a level while alive; the previous handler is restored afterwards.
// One capture at a time.
class MessageCapture {
public:
    explicit MessageCapture(const char* category = "", QtMsgType minimum = QtDebugMsg)
        : m_category(category), m_minimum(minimum) {
        std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture() {
        qInstallMessageHandler(m_previous);
        std::lock_guard<std::mutex> lock(mutex());
        current() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const {
        std::lock_guard<std::mutex> lock(mutex());
        return m_messages;
    }
    int count() const { return messages().size(); }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex());
        m_messages.clear();
    }

private:
    static int rank(QtMsgType t) {
        switch (t) {
        case QtDebugMsg: return 0;
        case QtInfoMsg: return 1;
        case QtWarningMsg: return 2;
        case QtCriticalMsg: return 3;
        default: return 4;
        }
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        std::lock_guard<std::mutex> lock(mutex());
        MessageCapture* self = current();
        if (!self || rank(type) < rank(self->m_minimum))
            return;
        if (!self->m_category.empty() && (!context.category || self->m_category != context.category))
            return;
        self->m_messages << message;
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static MessageCapture*& current() {
        static MessageCapture* c = nullptr;
        return c;
    }

    std::string m_category;
    QtMsgType m_minimum;
    QStringList m_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace ZelvoTest
