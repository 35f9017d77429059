// The readers of the typed tags: what each builds from the bytes ICC.1
// describes, and what each refuses.

#include "cmm/CmmTestSupport.h"
#include "cmm/IccTestBlocks.h"
#include "cmm/Profile.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZelvoTest;
using Zelvo::CMM::cLUT;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::sCIEXYZ;

namespace {

bool load(cProfile& p, const QByteArray& block) {
    return p.LoadFromMemory(block.constData(), std::uint64_t(block.size()));
}

// A profile of one tag (plus a description), read; null on refusal.
std::unique_ptr<cProfile> readOne(std::uint32_t signature, const QByteArray& data, IccHeader h = IccHeader()) {
    auto p = std::make_unique<cProfile>();
    if (!load(*p, iccProfile(h, {{sig("desc"), descTag("x")}, {signature, data}})))
        return nullptr;
    return p;
}

std::vector<std::string> refusalMessages(std::uint32_t signature, const QByteArray& data, IccHeader h = IccHeader()) {
    CmmCriticals log;
    EXPECT_EQ(readOne(signature, data, h), nullptr);
    return log.messages();
}

std::uint16_t evalFirst(const cLUT& lut, std::vector<std::uint16_t> in, std::uint16_t* out) {
    in.resize(16);
    (lut.*lut.eval)(in.data(), out);
    return out[0];
}

} // namespace

TEST(IccTagReaders, XYZAndNormalisation) {
    struct Case {
        double x, y, z;
        sCIEXYZ wanted;
    };
    const Case cases[] = {
        {96.42, 100, 82.49, {0.9642f, 1.0f, 0.8249f}},
        {0.5, 3.0, 3.0, {0.5f, 3.0f, 3.0f}},  // one component at or below 2: left alone
        {0.9505, 1.0, 1.089, {0.9505f, 1.0f, 1.089f}},
    };
    for (const Case& c : cases) {
        auto p = readOne(sig("rXYZ"), xyzTag(c.x, c.y, c.z));
        ASSERT_NE(p, nullptr);
        const sCIEXYZ* v = p->XYZTag(sig("rXYZ"));
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->X, c.wanted.X, 2e-5);
        EXPECT_NEAR(v->Y, c.wanted.Y, 2e-5);
        EXPECT_NEAR(v->Z, c.wanted.Z, 2e-5);
    }
    // The header's illuminant follows the same rule.
    IccHeader h;
    h.illuminant[0] = s15(96.42);
    h.illuminant[1] = s15(100.0);
    h.illuminant[2] = s15(82.49);
    auto p = readOne(sig("zzzz"), QByteArray("raw"), h);
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->Illuminant().X, 0.9642f, 2e-5);
    EXPECT_NEAR(p->Illuminant().Y, 1.0f, 2e-5);
    EXPECT_NEAR(p->Illuminant().Z, 0.8249f, 2e-5);

    EXPECT_EQ(refusalMessages(sig("wtpt"), curvTag({})), std::vector<std::string>{"Bad tag signature 63757276 found\n"});
}

TEST(IccTagReaders, Curves) {
    // No entries: the two-entry identity.
    auto identity = readOne(sig("kTRC"), curvTag({}));
    ASSERT_NE(identity, nullptr);
    EXPECT_EQ(identity->CurveTag(sig("kTRC"))->table, (std::vector<std::uint16_t>{0, 65535}));

    // One entry: a u8Fixed8 gamma, 0x0233 = 563/256.
    auto gamma = readOne(sig("kTRC"), curvTag({0x0233}));
    ASSERT_NE(gamma, nullptr);
    const auto* g = gamma->CurveTag(sig("kTRC"));
    EXPECT_EQ(g->type, 1);
    EXPECT_EQ(g->params[0], 2.19921875f);
    ASSERT_EQ(g->entries(), 4096u);
    EXPECT_NEAR(g->table[2048], 65535.0 * std::pow(2048.0 / 4095.0, 563.0 / 256.0), 1.0);

    // A table is kept as stored.
    auto table = readOne(sig("rTRC"), curvTag({0, 1000, 30000, 65535}));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->CurveTag(sig("rTRC"))->table, (std::vector<std::uint16_t>{0, 1000, 30000, 65535}));

    // Parametric type 3 (the sRGB function): sampled at 4096 entries.
    auto para = readOne(sig("gTRC"), paraTag(3, {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045}));
    ASSERT_NE(para, nullptr);
    const auto* s = para->CurveTag(sig("gTRC"));
    EXPECT_EQ(s->type, 4);
    ASSERT_EQ(s->entries(), 4096u);
    const double x = 3000.0 / 4095.0;
    EXPECT_NEAR(s->table[3000], 65535.0 * std::pow((x + 0.055) / 1.055, 2.4), 2.0);

    // Refusals.
    QByteArray tooLong = tagBase(sig("curv"));
    putU32(tooLong, 65536);
    struct Case {
        const char* name;
        QByteArray data;
        std::string message;
    };
    const Case cases[] = {
        {"para type 5", paraTag(5, {1, 1, 1, 1, 1, 1, 1}), "Unknown parametric curve type '5' found.\n"},
        {"65536 entries", tooLong, "Too large curve table: 65536 items.\n"},
        {"entries past the tag", curvTag({1, 2, 3}).left(16), "Corrupted 'MemoryBlock' profile structure\n"},
        {"para parameters past the tag", paraTag(4, {1, 1, 1, 1, 1, 1, 1}).left(30),
         "Corrupted 'MemoryBlock' profile structure\n"},
        {"zero type", QByteArray(12, '\0'), "Bad icTagBase\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalMessages(sig("kTRC"), c.data), std::vector<std::string>{c.message});
    }
}

TEST(IccTagReaders, AdaptationChromaticityAndDate) {
    const std::vector<double> bradford = {1.0479, 0.0229, -0.0502, 0.0296, 0.9904, -0.0171, -0.0092, 0.0151, 0.7519};
    auto p = readOne(sig("chad"), sf32Tag(bradford));
    ASSERT_NE(p, nullptr);
    const auto* m = p->MatrixTag(sig("chad"));
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m->m[i], bradford[std::size_t(i)], 2e-5);

    std::vector<double> twelve(bradford);
    twelve.insert(twelve.end(), {0, 0, 0});  // 56 bytes
    EXPECT_EQ(refusalMessages(sig("chad"), sf32Tag(twelve)), std::vector<std::string>{"Bad array size of 4 entries.\n"});

    auto c = readOne(sig("chrm"), chrmTag(3, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}}));
    ASSERT_NE(c, nullptr);
    const auto* chrm = c->ChrmTag(sig("chrm"));
    ASSERT_NE(chrm, nullptr);
    EXPECT_NEAR(chrm->green.x, 0.30f, 2e-5);
    EXPECT_NEAR(chrm->blue.y, 0.06f, 2e-5);
    EXPECT_EQ(chrm->red.Y, 1.0f);
    EXPECT_EQ(refusalMessages(sig("chrm"), chrmTag(2, {{0.64, 0.33}, {0.30, 0.60}})),
              std::vector<std::string>{"Bad channels count 2.\n"});

    auto d = readOne(sig("calt"), dtimTag({2024, 3, 9, 14, 5, 59}));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*d->DateTag(sig("calt")), QDateTime(QDate(2024, 3, 9), QTime(14, 5, 59), Qt::LocalTime));
}

TEST(IccTagReaders, LegacyTables) {
    // mft2: ramps are dropped, the grid is read as stored.
    LegacyLut l;
    l.inputs = 1;
    l.outputs = 1;
    l.points = 3;
    l.inputTables = {rampTable(4, 65535)};
    l.outputTables = {{0, 10000, 20000}};
    l.grid = {100, 200, 60000};
    auto p = readOne(sig("A2B0"), legacyLutTag(l, false));
    ASSERT_NE(p, nullptr);
    const cLUT* lut = p->LutTag(sig("A2B0"));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->tagType, sig("mft2"));
    EXPECT_EQ(lut->flags, std::uint32_t(cLUT::HasCLUT | cLUT::HasPostlinearization));
    EXPECT_EQ(lut->table, (std::vector<std::uint16_t>{100, 200, 60000}));
    std::uint16_t out[16];
    // Grid node 1 gives 200; the output table of three entries rises by 10000 per 65535 / 2.
    EXPECT_NEAR(evalFirst(*lut, {32768}, out), 200.0 * 2.0 * 10000.0 / 65535.0, 1.0);

    // mft1 of 200 grid points is read with 100.
    LegacyLut big;
    big.inputs = 1;
    big.outputs = 1;
    big.points = 200;
    big.inputTables = {rampTable(256, 255)};
    big.outputTables = {rampTable(256, 255)};
    big.grid = rampTable(100, 255);
    auto q = readOne(sig("A2B0"), legacyLutTag(big, true));
    ASSERT_NE(q, nullptr);
    const cLUT* b = q->LutTag(sig("A2B0"));
    EXPECT_EQ(b->gridParams.gridPoints, 100u);
    EXPECT_EQ(b->table.size(), 100u);
    EXPECT_EQ(b->table[99], 65535);
    EXPECT_EQ(b->flags, std::uint32_t(cLUT::HasCLUT));

    // Refusals: channel counts, grids without a kernel, curves of 1 entry,
    // grid bytes past the tag.
    auto variant = [](auto change) {
        LegacyLut v;
        v.inputTables = {rampTable(2, 65535), rampTable(2, 65535), rampTable(2, 65535)};
        v.outputTables = v.inputTables;
        v.grid.assign(24, 0);
        change(v);
        return v;
    };
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"no inputs", legacyLutTag(variant([](LegacyLut& v) { v.inputs = 0; }), false)},
        {"16 outputs", legacyLutTag(variant([](LegacyLut& v) { v.outputs = 16; }), false)},
        {"two inputs", legacyLutTag(variant([](LegacyLut& v) { v.inputs = 2; }), false)},
        {"nine inputs", legacyLutTag(variant([](LegacyLut& v) { v.inputs = 9; }), false)},
        {"one grid point", legacyLutTag(variant([](LegacyLut& v) { v.points = 1; }), false)},
        {"curves of one entry", legacyLutTag(variant([](LegacyLut& v) {
             v.inputTables = {{0}, {0}, {0}};
         }), false)},
        {"grid past the tag", legacyLutTag(variant([](LegacyLut& v) { v.points = 40; }), false)},
        {"mft1 grid past the tag", legacyLutTag(variant([](LegacyLut& v) { v.points = 100; }), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messages = refusalMessages(sig("A2B0"), c.data);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Corrupted 'MemoryBlock' profile structure\n");
    }
    EXPECT_EQ(refusalMessages(sig("A2B0"), xyzTag(1, 1, 1)), std::vector<std::string>{"Bad tag signature 58595a20 found\n"});
}

TEST(IccTagReaders, EightBitTablesOfLabProfiles) {
    // A CMYK output profile with Lab PCS: its B2A0 takes Lab in, its A2B0
    // gives Lab out.
    IccHeader h;
    h.colorSpace = sig("CMYK");
    h.pcs = sig("Lab ");
    h.deviceClass = sig("prtr");
    LegacyLut toDevice;
    toDevice.inputs = 3;
    toDevice.outputs = 4;
    toDevice.inputTables = {rampTable(256, 255), rampTable(256, 255), rampTable(256, 255)};
    toDevice.outputTables = {rampTable(256, 255), rampTable(256, 255), rampTable(256, 255), rampTable(256, 255)};
    for (int i = 0; i < 8 * 4; ++i) toDevice.grid.push_back(std::uint16_t((i * 37) % 256));
    LegacyLut toPcs;
    toPcs.inputs = 4;
    toPcs.outputs = 3;
    toPcs.inputTables = toDevice.outputTables;
    toPcs.outputTables = toDevice.inputTables;
    for (int i = 0; i < 16 * 3; ++i) toPcs.grid.push_back(std::uint16_t((i * 53) % 256));

    cProfile p;
    ASSERT_TRUE(load(p, iccProfile(h, {{sig("B2A0"), legacyLutTag(toDevice, true)}, {sig("A2B0"), legacyLutTag(toPcs, true)}})));
    const cLUT* b2a = p.LutTag(sig("B2A0"));
    ASSERT_NE(b2a, nullptr);
    EXPECT_TRUE(b2a->flags & cLUT::HasMatrix);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(b2a->matrix[r][c], r == c ? 65792 : 0);
    for (std::size_t i = 0; i < b2a->table.size(); ++i) EXPECT_EQ(b2a->table[i], toDevice.grid[i] * 257);

    const cLUT* a2b = p.LutTag(sig("A2B0"));
    ASSERT_NE(a2b, nullptr);
    EXPECT_FALSE(a2b->flags & cLUT::HasMatrix);
    for (std::size_t i = 0; i < a2b->table.size(); ++i) EXPECT_EQ(a2b->table[i], toPcs.grid[i] * 256);

    // The Lab white lands on a* = 128.5 / 255 of the grid without the offset of
    // 128 and on 128 / 255 with it: cyan that is 0 at a* = 0 and rises on both
    // sides makes the offset nearer to the CMYK white; cyan falling with a*
    // makes it farther.
    struct Case {
        std::uint16_t cyanAlongA[3];
        bool offset;
    };
    const Case cases[] = {{{255, 0, 255}, true}, {{255, 128, 0}, false}};
    for (const Case& c : cases) {
        LegacyLut probe = toDevice;
        probe.points = 3;
        probe.grid.assign(27 * 4, 0);
        for (int l = 0; l < 3; ++l)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) probe.grid[std::size_t(((l * 3 + a) * 3 + b) * 4)] = c.cyanAlongA[a];
        cProfile q;
        ASSERT_TRUE(load(q, iccProfile(h, {{sig("B2A1"), legacyLutTag(probe, true)}})));
        EXPECT_EQ(q.LutTag(sig("B2A1"))->labInputOffset, c.offset);
    }
}

TEST(IccTagReaders, ModernTables) {
    // 'mAB ' with a CLUT of counts 9, 17, 17: every dimension takes 9.
    ModernLut m;
    m.gridCounts = {9, 17, 17};
    m.grid.assign(9 * 9 * 9 * 3, 0);
    for (std::size_t i = 0; i < m.grid.size(); ++i) m.grid[i] = std::uint16_t(i * 7);
    m.aCurves = {curvTag({}), curvTag({}), curvTag({})};
    m.bCurves = {curvTag({}), curvTag({0x0100}), curvTag({0, 65535, 65535})};  // unequal lengths
    m.matrix = {1, 0, 0, 0, 0.5, 0, 0, 0, 1, 0, 0, 0.25};
    m.mCurves = {curvTag({}), curvTag({}), curvTag({})};
    auto p = readOne(sig("A2B0"), modernLutTag(m, true));
    ASSERT_NE(p, nullptr);
    const cLUT* lut = p->LutTag(sig("A2B0"));
    EXPECT_EQ(lut->tagType, sig("mAB "));
    EXPECT_EQ(lut->gridParams.gridPoints, 9u);
    EXPECT_EQ(lut->table.size(), std::size_t(9 * 9 * 9 * 3));
    EXPECT_EQ(lut->table[100], 700);
    EXPECT_TRUE(lut->flags & cLUT::HasOutputMatrix);
    EXPECT_EQ(lut->outputMatrix[1][1], 32768);
    EXPECT_EQ(lut->outputOffset[2], 16384);
    // The B set is resampled to its longest curve, 4096 entries of the gamma 1.
    ASSERT_TRUE(lut->flags & cLUT::HasPostlinearization);
    EXPECT_EQ(lut->postCurves[0].entries(), 4096u);
    EXPECT_EQ(lut->postCurves[2].entries(), 4096u);
    EXPECT_EQ(lut->postCurveDomain.nEntries, 4096u);

    // 'mBA ' of a version 4 Lab profile: both Lab encodings marked.
    IccHeader v4;
    v4.pcs = sig("Lab ");
    v4.version = 0x04200000;
    ModernLut n;
    n.bCurves = {curvTag({}), curvTag({}), curvTag({})};
    auto q = readOne(sig("B2A1"), modernLutTag(n, false), v4);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->LutTag(sig("B2A1"))->flags & (cLUT::LabOutputV4ToV2 | cLUT::LabInputV2ToV4),
              std::uint32_t(cLUT::LabOutputV4ToV2 | cLUT::LabInputV2ToV4));
    auto r = readOne(sig("A2B1"), modernLutTag(n, true), v4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->LutTag(sig("A2B1"))->flags & (cLUT::LabOutputV4ToV2 | cLUT::LabInputV2ToV4),
              std::uint32_t(cLUT::LabOutputV4ToV2));

    // Refusals.
    ModernLut precision3 = m;
    precision3.precision = 3;
    ModernLut twoInputs;
    twoInputs.inputs = 2;
    twoInputs.gridCounts = {5, 5};
    twoInputs.grid.assign(75, 0);
    ModernLut onePoint;
    onePoint.gridCounts = {1, 1, 1};
    onePoint.grid.assign(3, 0);
    ModernLut offsetOutside = n;
    offsetOutside.offsetOverrides = {5000};
    ModernLut gridShort = m;
    gridShort.grid.resize(100);
    ModernLut cut = m;
    cut.aCurves.clear();
    QByteArray cutTag = modernLutTag(cut, true);
    const int clutAt = (std::uint8_t(cutTag[26]) << 8) | std::uint8_t(cutTag[27]);  // the CLUT's offset
    cutTag = cutTag.left(clutAt + 10);
    ModernLut noOutputs = n;
    noOutputs.outputs = 0;
    struct Case {
        const char* name;
        QByteArray data;
        std::string last;
    };
    const Case cases[] = {
        {"precision 3", modernLutTag(precision3, true), "Unknow CLUT precission of 3"},
        {"two grid inputs", modernLutTag(twoInputs, true), "Corrupted 'MemoryBlock' profile structure\n"},
        {"one grid point", modernLutTag(onePoint, true), "Corrupted 'MemoryBlock' profile structure\n"},
        {"offset outside the tag", modernLutTag(offsetOutside, false), "Corrupted 'MemoryBlock' profile structure\n"},
        {"grid past the tag", modernLutTag(gridShort, true), "Corrupted 'MemoryBlock' profile structure\n"},
        {"no outputs", modernLutTag(noOutputs, false), "Corrupted 'MemoryBlock' profile structure\n"},
        {"CLUT header cut", cutTag, "Invalid CLUT structure\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto messages = refusalMessages(sig("A2B0"), c.data);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), c.last);
    }
}
