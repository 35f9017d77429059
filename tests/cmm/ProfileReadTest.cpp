// Reading ICC profiles from memory: header, directory and text tags, and
// every way a block is refused.

#include "cmm/CMMInterface.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/Profile.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace ZelvoTest;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::sUnknownTag;

namespace {

// Collects critical messages while alive.
class CriticalLog {
public:
    CriticalLog() { s_lines.clear(); m_previous = qInstallMessageHandler(&handler); }
    ~CriticalLog() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtCriticalMsg) s_lines << msg;
    }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList CriticalLog::s_lines;

bool load(cProfile& p, const QByteArray& block) {
    return p.LoadFromMemory(block.constData(), std::uint64_t(block.size()));
}

} // namespace

TEST(ProfileRead, HeaderAndTextTags) {
    QByteArray raw("abcdefgh-raw-bytes");
    const QByteArray block = iccBlock(sig("GRAY"), {{sig("desc"), descTag("Dot Gain 20%")},
                                                    {sig("cprt"), textTag("No copyright")},
                                                    {sig("ncl2"), raw}},
                                      sig("prtr"));
    cProfile p;
    ASSERT_TRUE(load(p, block));
    EXPECT_EQ(p.ColorSpace(), sig("GRAY"));
    EXPECT_EQ(p.DeviceClass(), sig("prtr"));
    EXPECT_EQ(p.PCS(), sig("XYZ "));
    EXPECT_EQ(p.Version(), 0x02100000u);
    EXPECT_EQ(p.RenderingIntent(), 1u);
    EXPECT_EQ(Zelvo::DataStorage::colorModelFromSignature(p.ColorSpace()), Zelvo::DataStorage::CMMModelGray);
    ASSERT_NE(p.TextTag(sig("desc")), nullptr);
    EXPECT_EQ(*p.TextTag(sig("desc")), QStringLiteral("Dot Gain 20%"));
    EXPECT_EQ(*p.TextTag(sig("cprt")), QStringLiteral("No copyright"));
    EXPECT_EQ(p.TextTag(sig("wtpt")), nullptr);
    // Other tags are kept as their bytes.
    EXPECT_EQ(p.TextTag(sig("ncl2")), nullptr);
    const auto* unknown = std::get_if<sUnknownTag>(p.FindTag(sig("ncl2")));
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->magic, sUnknownTag::kMagic);
    EXPECT_EQ(unknown->size, std::uint64_t(raw.size()));
    EXPECT_EQ(unknown->bytes, raw);
}

TEST(ProfileRead, LocalisedDescriptions) {
    struct Case {
        std::vector<std::pair<const char*, QString>> records;
        QString wanted;
    };
    const Case cases[] = {
        {{{"frFR", QStringLiteral("Profil")}, {"enGB", QStringLiteral("Colour")}, {"enUS", QStringLiteral("Color")}},
         QStringLiteral("Color")},
        {{{"deDE", QStringLiteral("Grau")}, {"frFR", QStringLiteral("Gris")}}, QStringLiteral("Grau")},
        {{{"frFR", QStringLiteral("Gris")}, {"enGB", QStringLiteral("Grey")}}, QStringLiteral("Grey")},
        {{{"jaJP", QString::fromUtf8("グレー")}}, QString::fromUtf8("グレー")},
    };
    for (const Case& c : cases) {
        cProfile p;
        ASSERT_TRUE(load(p, iccBlock(sig("GRAY"), {{sig("desc"), mlucTag(c.records)}})));
        ASSERT_NE(p.TextTag(sig("desc")), nullptr);
        EXPECT_EQ(*p.TextTag(sig("desc")), c.wanted);
    }
    // A record size other than 12 reads as the empty text.
    QByteArray odd = mlucTag({{"enUS", QStringLiteral("x")}});
    setU32(odd, 12, 16);
    cProfile p;
    ASSERT_TRUE(load(p, iccBlock(sig("GRAY"), {{sig("desc"), odd}})));
    EXPECT_EQ(*p.TextTag(sig("desc")), QString());
}

TEST(ProfileRead, RefusedBlocks) {
    const QByteArray good = iccBlock(sig("RGB "), {{sig("desc"), descTag("ok")}});
    QByteArray badCount = good;
    setU32(badCount, 0, 0xFFFFFFF0);
    setU32(badCount, 128, 0x10000000);  // within the claimed size, far beyond the block
    QByteArray negativeCount = good;
    setU32(negativeCount, 128, 0xFFFFFFFF);
    QByteArray longDesc = descTag("long text");
    setU32(longDesc, 8, 1000);  // ASCII count beyond the tag
    QByteArray zeroType = descTag("x");
    setU32(zeroType, 0, 0);
    QByteArray xyzType = descTag("x");
    setU32(xyzType, 0, sig("XYZ "));

    struct Case {
        const char* name;
        QByteArray block;
        QStringList messages;
    };
    const Case cases[] = {
        {"empty", QByteArray(), {"Corrupted profile header\n", "Invalid 'MemoryBlock' profile header\n"}},
        {"short header", good.left(100), {"Corrupted profile header\n", "Invalid 'MemoryBlock' profile header\n"}},
        {"no tags", iccBlock(sig("RGB "), {}), {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"size 127", iccBlock(sig("RGB "), {{sig("desc"), descTag("a")}}, sig("mntr"), 127),
         {"Invalid 'MemoryBlock' profile header\n"}},
        {"signature", iccBlock(sig("RGB "), {{sig("desc"), descTag("a")}}, sig("mntr"), 0, sig("acsq")),
         {"Corrupted profile header\n", "Invalid 'MemoryBlock' profile header\n"}},
        {"directory beyond profile size", iccBlock(sig("RGB "), {{sig("desc"), descTag("a")}}, sig("mntr"), 139),
         {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"directory beyond block", badCount, {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"negative count", negativeCount, {"Corrupted 'MemoryBlock' profile structure\n"}},
        {"desc count", iccBlock(sig("GRAY"), {{sig("desc"), longDesc}}),
         {"Invalid TextDescriptionType structure\n"}},
        {"tag base", iccBlock(sig("GRAY"), {{sig("desc"), zeroType}}), {"Bad icTagBase\n"}},
        {"tag type", iccBlock(sig("GRAY"), {{sig("desc"), xyzType}}), {"Bad tag signature 58595a20 found\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CriticalLog log;
        cProfile p;
        EXPECT_FALSE(load(p, c.block));
        EXPECT_EQ(log.lines(), c.messages);
    }
    cProfile p;
    EXPECT_FALSE(p.LoadFromMemory(nullptr, 500));
}

TEST(ProfileRead, DirectoryEntriesAreChecked) {
    for (std::uint32_t offset : {0u, 127u}) {
        CriticalLog log;
        cProfile p;
        EXPECT_FALSE(load(p, iccBlock(sig("GRAY"), {{sig("desc"), descTag("a"), offset, 0}})));
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Invalid icTags1[")));
        EXPECT_TRUE(log.lines()[0].endsWith(QStringLiteral("], offset: %1, size: 0\n").arg(offset)));
        EXPECT_EQ(log.lines()[1], QStringLiteral("Corrupted 'MemoryBlock' profile structure\n"));
    }
    CriticalLog log;
    cProfile p;
    EXPECT_FALSE(load(p, iccBlock(sig("GRAY"), {{sig("kTRC"), QByteArray("abcd"), -1, 0}, {sig("desc"), descTag("a")}})));
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Invalid icTags1[")));
}

TEST(ProfileRead, TagsBeyondTheBlock) {
    // A tag starting past the block refuses the profile, the tags before it
    // included.
    struct Case {
        const char* name;
        QByteArray block;
    };
    const Case refused[] = {
        {"starts past the end",
         iccBlock(sig("GRAY"), {{sig("desc"), descTag("kept")}, {sig("cprt"), textTag("c"), 100000, 10}})},
        {"raw tag longer than the block",
         iccBlock(sig("GRAY"), {{sig("desc"), descTag("a")}, {sig("ncl2"), QByteArray("12345678"), -1, 5000}})},
        {"size near 2^32", iccBlock(sig("GRAY"), {{sig("desc"), descTag("a"), -1, 0xFFFFFFFF}})},
        {"offset near 2^32", iccBlock(sig("GRAY"), {{sig("desc"), descTag("a"), 0xFFFFFFF0, 0x20}})},
        {"into the directory", iccBlock(sig("GRAY"), {{sig("zzzz"), QByteArray("abcd")}, {sig("desc"), descTag("a"), 136, 8}})},
        {"typed tag of 4 bytes", iccBlock(sig("GRAY"), {{sig("wtpt"), QByteArray("abcd")}})},
        {"text past the end", iccBlock(sig("GRAY"), {{sig("cprt"), textTag("abc"), -1, 4000}})},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        CriticalLog log;
        cProfile p;
        EXPECT_FALSE(load(p, c.block));
        ASSERT_EQ(log.lines().size(), 2);
        EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Invalid icTags")));
        EXPECT_EQ(log.lines()[1], QStringLiteral("Corrupted 'MemoryBlock' profile structure\n"));
    }

    // Tags past the header's size but inside the block are refused as well.
    const QByteArray shortSize = iccBlock(sig("GRAY"), {{sig("desc"), descTag("b")}}, sig("mntr"), 160);
    cProfile q;
    EXPECT_FALSE(load(q, shortSize));

    // A header that claims more bytes than the block holds: the tags that
    // are there are read.
    const QByteArray longer = iccBlock(sig("GRAY"), {{sig("desc"), descTag("b")}}, sig("mntr"), 1u << 30);
    cProfile r;
    ASSERT_TRUE(load(r, longer));
    EXPECT_EQ(*r.TextTag(sig("desc")), QStringLiteral("b"));

    // Two entries may share their bytes.
    QByteArray shared = iccBlock(sig("GRAY"), {{sig("desc"), descTag("same")}, {sig("dmdd"), QByteArray()}});
    setU32(shared, 128 + 4 + 12 + 4, 128 + 4 + 24);
    setU32(shared, 128 + 4 + 12 + 8, std::uint32_t(descTag("same").size()));
    cProfile s;
    ASSERT_TRUE(load(s, shared));
    EXPECT_EQ(*s.TextTag(sig("dmdd")), QStringLiteral("same"));
}
