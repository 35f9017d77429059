#pragma once
// A case whose subject a process fixes once and for good (the system locale
// Qt reads on first use, the vendors the ICD loader reads, the settings PoCL
// reads when it loads) runs in a process of its own, also when the whole
// test program runs in one process or shuffled:
//
//     TEST_F(Suite, Case) {
//         if (ZelvoTest::ranInAProcessOfItsOwn()) return;
//         ... the case ...
//     }
//
// In the test program's own run this starts the program again on this case
// alone, reports the child's result as the case's (its output on a failure)
// and answers true; in that child it answers false and the case runs.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

namespace ZelvoTest {

// The variable that names the case a child process was started for.
inline const char* ownProcessMarker() { return "ZELVO_TEST_OWN_PROCESS"; }

// The full name of the running case ("Suite.Case").
inline QString currentCaseName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
}

// Whether this process was started for the running case alone.
inline bool isTheCasesOwnProcess() { return qgetenv(ownProcessMarker()) == currentCaseName().toUtf8(); }

// Runs the running case alone in a new process of the test program and
// reports its result as this case's.
inline void runTheCaseAlone() {
    const QString name = currentCaseName();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ownProcessMarker()), name);
    // The child runs this case alone and writes no report over this run's.
    for (const char* gtest : {"GTEST_OUTPUT", "GTEST_FILTER", "GTEST_SHUFFLE", "GTEST_REPEAT"})
        env.remove(QString::fromLatin1(gtest));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")), {QStringLiteral("--gtest_filter=") + name});
    const bool finished = child.waitForFinished(600000);
    if (!finished) child.kill();
    child.waitForFinished(10000);
    const QString out = QString::fromLocal8Bit(child.readAll());
    if (!finished) {
        ADD_FAILURE() << "the case's own process did not end within 10 minutes:\n" << out.toStdString();
    } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << "the case failed in its own process (status " << child.exitCode() << "):\n"
                      << out.toStdString();
    } else if (out.contains(QStringLiteral("[  SKIPPED ] 1 test"))) {
        GTEST_SKIP() << "skipped in its own process:\n" << out.toStdString();
    } else if (!out.contains(QStringLiteral("[  PASSED  ] 1 test."))) {
        ADD_FAILURE() << "the case did not run in its own process:\n" << out.toStdString();
    }
}

inline bool ranInAProcessOfItsOwn() {
    if (isTheCasesOwnProcess()) return false;
    runTheCaseAlone();
    return true;
}

} // namespace ZelvoTest
