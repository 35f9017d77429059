#pragma once
// Helpers shared by the colour engine tests: a collector of the critical
// messages of "lib.cmm" while it lives.

#include <QLoggingCategory>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

namespace ZelvoTest {

class CmmCriticals {
public:
    CmmCriticals() {
        std::lock_guard<std::mutex> lock(mutex());
        current() = this;
        m_previous = qInstallMessageHandler(&CmmCriticals::handler);
    }
    ~CmmCriticals() {
        qInstallMessageHandler(m_previous);
        std::lock_guard<std::mutex> lock(mutex());
        current() = nullptr;
    }
    CmmCriticals(const CmmCriticals&) = delete;
    CmmCriticals& operator=(const CmmCriticals&) = delete;

    std::vector<std::string> messages() const {
        std::lock_guard<std::mutex> lock(mutex());
        return m_messages;
    }
    bool contains(const std::string& text) const {
        for (const std::string& m : messages())
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        std::lock_guard<std::mutex> lock(mutex());
        if (current() && type == QtCriticalMsg && context.category && std::string(context.category) == "lib.cmm")
            current()->m_messages.push_back(message.toStdString());
    }
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static CmmCriticals*& current() {
        static CmmCriticals* c = nullptr;
        return c;
    }

    QtMessageHandler m_previous;
    std::vector<std::string> m_messages;
};

} // namespace ZelvoTest
