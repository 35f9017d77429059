// Damaged and hostile profiles: every one is refused with a message, the
// same from a file as from memory, and nothing is read or allocated past
// the bytes present.

#include "../../fuzz/IccProfileBody.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccFixtures.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/Profile.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace ZelvoTest;
using Zelvo::CMM::cProfile;

namespace {

std::uint32_t be32(const QByteArray& b, int at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

struct Outcome {
    bool loaded;
    std::vector<std::string> messages;
};

// The source's name and the entry addresses taken out of the messages.
std::vector<std::string> normalised(std::vector<std::string> messages, const QString& source) {
    static const QRegularExpression address(QStringLiteral("\\[0x[0-9a-f]+\\]"));
    for (std::string& m : messages) {
        QString s = QString::fromStdString(m);
        s.replace(source, QStringLiteral("<source>"));
        s.replace(address, QStringLiteral("[]"));
        m = s.toStdString();
    }
    return messages;
}

class FileAndMemory {
public:
    FileAndMemory() : m_path(m_dir.filePath(QStringLiteral("damaged.icc"))) {}

    // Reads the bytes both ways; the outcomes must agree.
    Outcome check(const QByteArray& bytes) {
        Outcome memory, file;
        {
            CmmCriticals log;
            cProfile p;
            memory.loaded = p.LoadFromMemory(bytes.constData(), std::uint64_t(bytes.size()));
            memory.messages = normalised(log.messages(), QStringLiteral("MemoryBlock"));
        }
        QFile f(m_path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        {
            CmmCriticals log;
            cProfile p;
            file.loaded = p.LoadFromFile(m_path);
            file.messages = normalised(log.messages(), m_path);
        }
        EXPECT_EQ(memory.loaded, file.loaded);
        EXPECT_EQ(memory.messages, file.messages);
        return memory;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void expectRefused(const Outcome& o) {
    EXPECT_FALSE(o.loaded);
    EXPECT_FALSE(o.messages.empty());
}

} // namespace

TEST(IccRobustness, CutFixtures) {
    FileAndMemory both;
    for (const IccFixture& f : iccFixtures()) {
        SCOPED_TRACE(f.path);
        const QByteArray bytes = readIccFixture(f.path);
        ASSERT_GE(bytes.size(), 132);
        // Every cut before the end of the last tag loses bytes that a tag needs.
        std::uint64_t end = 0;
        const std::uint32_t count = be32(bytes, 128);
        for (std::uint32_t i = 0; i < count; ++i)
            end = std::max<std::uint64_t>(end, std::uint64_t(be32(bytes, int(136 + 12 * i))) + be32(bytes, int(140 + 12 * i)));
        ASSERT_LE(end, std::uint64_t(bytes.size()));
        for (int k = 0; k < 64; ++k) {
            const int length = int(end * std::uint64_t(k) / 64);
            SCOPED_TRACE(length);
            expectRefused(both.check(bytes.left(length)));
        }
        EXPECT_TRUE(both.check(bytes).loaded);
    }
}

TEST(IccRobustness, HostileDirectories) {
    FileAndMemory both;
    const std::vector<IccTag> tags = {{sig("desc"), descTag("d")}, {sig("wtpt"), xyzTag(0.9642, 1, 0.8249)}};
    struct Case {
        const char* name;
        std::int64_t count;
        std::uint32_t sizeField;
        std::vector<IccTag> tags;
    };
    const Case cases[] = {
        {"count 0", 0, 0, tags},
        {"count -1", 0xFFFFFFFF, 0, tags},
        {"count 2^31", 0x80000000, 0, tags},
        {"count 2^31 - 1", 0x7FFFFFFF, 0xFFFFFFFF, tags},
        {"count beyond the bytes", 3, 0, tags},
        {"profile size near 2^32, tag size near 2^32", -1, 0xFFFFFFFF,
         {{sig("desc"), descTag("d"), -1, 0xFFFFFFF0}}},
        {"offset near 2^32", -1, 0xFFFFFFFF, {{sig("wtpt"), xyzTag(1, 1, 1), 0xFFFFFFF8, 20}}},
        {"offset + size wraps in 32 bits", -1, 0xFFFFFFFF, {{sig("wtpt"), xyzTag(1, 1, 1), 0x200, 0xFFFFFF00}}},
        {"entry inside the header", -1, 0, {{sig("wtpt"), xyzTag(1, 1, 1), 100, 20}}},
        {"entry inside the directory", -1, 0, {{sig("wtpt"), xyzTag(1, 1, 1), 132, 20}}},
        {"entry past the end", -1, 0, {{sig("desc"), descTag("d")}, {sig("wtpt"), xyzTag(1, 1, 1), 4000, 20}}},
        {"typed tag shorter than its base", -1, 0, {{sig("rTRC"), curvTag({}), -1, 6}}},
        {"text count past the tag", -1, 0, {{sig("desc"), descTag("d"), -1, 13}}},
        {"localised text past the tag", -1, 0, {{sig("desc"), mlucTag({{"enUS", QStringLiteral("Colour")}}), -1, 30}}},
        {"curve entries past the tag", -1, 0, {{sig("kTRC"), curvTag(rampTable(1000, 65535)), -1, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IccHeader h;
        h.count = c.count;
        h.sizeField = c.sizeField;
        expectRefused(both.check(iccProfile(h, c.tags)));
    }
}

TEST(IccRobustness, HostileTables) {
    FileAndMemory both;
    ModernLut base;
    base.gridCounts = {3, 3, 3};
    base.grid.assign(27 * 3, 1000);
    base.aCurves = {curvTag({}), curvTag({}), curvTag({})};
    base.bCurves = base.aCurves;
    auto modern = [&](auto change, bool aToB = true) {
        ModernLut m = base;
        change(m);
        return modernLutTag(m, aToB);
    };
    LegacyLut legacy;
    legacy.inputTables = {rampTable(2, 65535), rampTable(2, 65535), rampTable(2, 65535)};
    legacy.outputTables = legacy.inputTables;
    legacy.grid.assign(24, 500);
    auto old = [&](auto change, bool eightBit) {
        LegacyLut l = legacy;
        change(l);
        return legacyLutTag(l, eightBit);
    };
    struct Case {
        const char* name;
        QByteArray tag;
    };
    const Case cases[] = {
        {"grid offset past the tag", modern([](ModernLut& m) { m.offsetOverrides = {-1, -1, -1, 100000}; })},
        {"curve offset at the tag's end", modern([](ModernLut& m) { m.offsetOverrides = {-1, -1, -1, -1, 1000000}; })},
        {"curve offset into the grid", modern([](ModernLut& m) { m.offsetOverrides = {-1, -1, -1, -1, 60}; })},
        {"16 inputs", modern([](ModernLut& m) { m.inputs = 16; })},
        {"255 outputs", modern([](ModernLut& m) { m.outputs = 255; })},
        {"grid of 255 points on 8 inputs", modern([](ModernLut& m) {
             m.inputs = 8;
             m.gridCounts = {255, 255, 255, 255, 255, 255, 255, 255};
         })},
        {"grid of one point", modern([](ModernLut& m) { m.gridCounts = {1, 1, 1}; })},
        {"grid precision 0", modern([](ModernLut& m) { m.precision = 0; })},
        {"curve set of a bad curve", modern([](ModernLut& m) { m.aCurves[1] = paraTag(7, {}); })},
        {"mft2 of 255 grid points", old([](LegacyLut& l) { l.points = 255; }, false)},
        {"mft2 of 15 inputs", old([](LegacyLut& l) { l.inputs = 15; }, false)},
        {"mft2 curves of one entry", old([](LegacyLut& l) { l.outputTables = {{1}, {1}, {1}}; }, false)},
        {"mft2 curves of 65535 entries", old([](LegacyLut& l) { l.inputTables = {rampTable(65535, 65535)}; }, false)},
        {"mft1 of 16 outputs", old([](LegacyLut& l) { l.outputs = 200; }, true)},
        {"mft1 of zero grid points", old([](LegacyLut& l) { l.points = 0; }, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectRefused(both.check(iccProfile(IccHeader(), {{sig("desc"), descTag("d")}, {sig("A2B0"), c.tag}})));
    }
}

TEST(IccRobustness, DegenerateParametricCurves) {
    // Zero, negative and extreme parameters: the curve is built without a
    // fault (read or refused alike), and the stage built from it evaluates.
    static const int kParameters[5] = {1, 3, 4, 5, 7};
    const std::vector<std::vector<double>> sets = {
        {0, 0, 0, 0, 0, 0, 0},
        {-3, 0, 0, 0, 0, 0, 0},
        {32767, -32768, 32767, -32768, 32767, -32768, 32767},
        {1e-5, 1e-5, -1e-5, 1e-5, 1, 0, 0},
        {2.2, 0, 1, 0, -1, 1, -1},
    };
    for (std::uint16_t function = 0; function <= 4; ++function)
        for (const auto& set : sets) {
            const std::vector<double> p(set.begin(), set.begin() + kParameters[function]);
            IccHeader gray;
            gray.colorSpace = sig("GRAY");
            const QByteArray block = iccProfile(gray, {{sig("kTRC"), paraTag(function, p)}});
            CmmCriticals quiet;
            ZelvoFuzz::exerciseIccProfile(reinterpret_cast<const std::uint8_t*>(block.constData()),
                                          std::size_t(block.size()));
        }
}
