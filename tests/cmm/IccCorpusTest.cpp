// The kept seeds of the ICC fuzz target are the writer's profiles, and the
// whole kept corpus goes through the fuzz target's work without a fault.

#include "../../fuzz/IccProfileBody.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccSeeds.h"
#include "cmm/Profile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace ZelvoTest;

namespace {
const QString kCorpus = QStringLiteral(ZELVO_SOURCE_DIR "/fuzz/corpus/icc");
}

TEST(IccCorpus, SeedsAreKept) {
    const bool write = qEnvironmentVariableIsSet("ZELVO_WRITE_ICC_CORPUS");
    for (const auto& seed : iccSeeds()) {
        SCOPED_TRACE(seed.first.toStdString());
        QFile file(kCorpus + QLatin1Char('/') + seed.first + QStringLiteral(".icc"));
        if (write) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(seed.second);
            file.close();
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == seed.second);
        // The sound seeds reach the tables and stages; the damaged ones are refused.
        CmmCriticals log;
        Zelvo::CMM::cProfile p;
        EXPECT_EQ(p.LoadFromMemory(seed.second.constData(), std::uint64_t(seed.second.size())),
                  !iccDamagedSeed(seed.first));
    }
}

TEST(IccCorpus, ReplaysTheKeptCorpus) {
    const QFileInfoList files = QDir(kCorpus).entryInfoList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& info : files) {
        SCOPED_TRACE(info.fileName().toStdString());
        QFile file(info.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        CmmCriticals quiet;
        ZelvoFuzz::exerciseIccProfile(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    }
}
