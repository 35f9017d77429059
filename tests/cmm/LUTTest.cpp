// The lookup table: its stages, the choice of its evaluation routine, the
// refusal of dimensions it cannot evaluate, and walking and patching its grid.

#include "cmm/LUT.h"

#include "cmm/CmmTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Zelvo::CMM;
using ZelvoTest::CmmCriticals;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

const i32 kIdentity[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
const i32 kZero[3] = {0, 0, 0};

std::vector<u16> evaluate(const cLUT& t, std::vector<u16> in, u16 fill = 0xABCD) {
    in.resize(16, 0);
    std::vector<u16> out(16, fill);
    (t.*t.eval)(in.data(), out.data());
    return out;
}

sToneCurve randomCurve(std::mt19937& rng, u32 entries) {
    std::uniform_int_distribution<int> v(0, 65535);
    sToneCurve c;
    c.table.resize(entries);
    for (u16& e : c.table)
        e = static_cast<u16>(v(rng));
    return c;
}

sToneCurve curveOf(std::vector<u16> values) {
    sToneCurve c;
    c.table = std::move(values);
    return c;
}

void randomMatrix(std::mt19937& rng, i32 m[9], i32 o[3]) {
    std::uniform_int_distribution<int> e(-90000, 90000), off(-40000, 40000);
    for (int i = 0; i < 9; ++i)
        m[i] = e(rng);
    for (int k = 0; k < 3; ++k)
        o[k] = off(rng);
}

// Sampler that records the inputs it sees and writes a marker into the node.
struct Visit {
    std::vector<std::vector<u16>> inputs;
    std::vector<std::vector<u16>> outputs;
    int stopAt = -1;
    u16 marker = 0;
};
int recordNode(const u16 in[16], u16 out[16], void* cargo) {
    auto* v = static_cast<Visit*>(cargo);
    if (int(v->inputs.size()) == v->stopAt)
        return 0;
    v->inputs.emplace_back(in, in + 16);
    v->outputs.emplace_back(out, out + 16);
    for (int k = 0; k < 16; ++k)
        out[k] = v->marker;
    return 1;
}

} // namespace

TEST(LUT, DefaultTableIsNotValid) {
    CmmCriticals log;
    cLUT t;
    EXPECT_FALSE(t.isValid());
    EXPECT_TRUE(t.eval == nullptr);
    EXPECT_TRUE(t.kernel == nullptr);
    EXPECT_EQ(t.flags, 0u);
    EXPECT_EQ(t.tagType, 0x6D667432u);
    EXPECT_EQ(t.gridPrecision, 2u);
    EXPECT_EQ(t.matrix[0][0], 65536);
    EXPECT_EQ(t.matrix[0][1], 0);
    t.SelectEval();
    EXPECT_FALSE(t.isValid());
    EXPECT_TRUE(log.messages().empty());
}

TEST(LUT, TablesWithoutStagesCopy) {
    struct Row {
        u32 in, out;
        std::vector<u16> input;
        std::vector<u16> expected;
    };
    const std::vector<Row> rows = {
        {3, 3, {1, 2, 3}, {1, 2, 3}},
        {1, 3, {7, 8, 9}, {7, 0, 0}},
        {4, 3, {1, 2, 3, 4}, {1, 2, 3}},
        {3, 4, {1, 2, 3}, {1, 2, 3, 0}},
        {4, 1, {5, 6, 7, 8}, {5}},
        {6, 2, {1, 2, 3, 4, 5, 6}, {1, 2}},
        {2, 5, {1, 2}, {1, 2, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        cLUT t(0, row.in, row.out, false);
        ASSERT_TRUE(t.isValid()) << row.in << "->" << row.out;
        EXPECT_EQ(t.flags, 0u);
        EXPECT_TRUE(t.table.empty());
        const std::vector<u16> out = evaluate(t, row.input);
        EXPECT_EQ(std::vector<u16>(out.begin(), out.begin() + row.out), row.expected) << row.in << "->" << row.out;
        EXPECT_EQ(out[row.out], 0xABCD) << "wrote past its outputs";
    }
    // The Lab encoding bits alone do not make a stage: still a plain copy.
    for (u32 lab : {u32(cLUT::LabInputV2ToV4), u32(cLUT::LabOutputV4ToV2)}) {
        cLUT t(0, 3, 3, false);
        t.flags = lab;
        t.SelectEval();
        EXPECT_EQ(evaluate(t, {0xFF00, 65535, 100})[0], 0xFF00) << lab;
        EXPECT_EQ(evaluate(t, {0xFF00, 65535, 100})[1], 65535) << lab;
    }
}

TEST(LUT, LabEncodingStages) {
    // An identity matrix stage forces the full evaluation; alone it changes nothing.
    cLUT t(0, 3, 3, false);
    t.flags = cLUT::HasMatrix;
    t.SelectEval();
    for (u32 v = 0; v < 65536; ++v)
        ASSERT_EQ(evaluate(t, {u16(v), u16(65535 - v), u16(v)})[0], v) << v;
    EXPECT_EQ(evaluate(t, {65535, 0, 0})[0], 65535);
    EXPECT_EQ(evaluate(t, {65535, 0, 0})[1], 0);

    t.flags = cLUT::HasMatrix | cLUT::LabInputV2ToV4;
    t.SelectEval();
    for (u32 v = 0; v < 65536; v += 3) {
        const u32 x = std::min<u32>(v, 0xFF00);
        ASSERT_EQ(evaluate(t, {u16(v), 0, 0})[0], (x * 257 + 128) >> 8) << v;
    }
    EXPECT_EQ(evaluate(t, {0xFF00, 0, 0xFFFF})[0], 65535);
    EXPECT_EQ(evaluate(t, {0xFF00, 0, 0xFFFF})[1], 0);
    EXPECT_EQ(evaluate(t, {0xFF00, 0, 0xFFFF})[2], 65535);

    t.flags = cLUT::HasMatrix | cLUT::LabOutputV4ToV2;
    t.SelectEval();
    for (u32 v = 0; v < 65536; v += 3)
        ASSERT_EQ(evaluate(t, {u16(v), 0, 0})[0], ((v << 8) | 128) / 257) << v;
    EXPECT_EQ(evaluate(t, {65535, 0, 0})[0], 65280);
    EXPECT_EQ(evaluate(t, {0, 0, 0})[0], 0);

    // On a single-output table the encoding still writes three outputs.
    cLUT narrow(0, 3, 1, false);
    narrow.flags = cLUT::HasMatrix | cLUT::LabOutputV4ToV2;
    narrow.SelectEval();
    const std::vector<u16> out = evaluate(narrow, {65535, 0, 0});
    EXPECT_EQ(out[0], 65280);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[3], 0xABCD);
}

TEST(LUT, MatrixStageClampsAndLowersLabInputs) {
    cLUT t(0, 3, 3, false);
    const i32 m[9] = {2 * 65536, 0, 0, 0, -65536, 0, 0, 0, 65536};
    t.SetMatrix(cLUT::HasMatrix, m, nullptr);
    ASSERT_TRUE(t.flags & cLUT::HasMatrix);
    std::vector<u16> out = evaluate(t, {40000, 500, 1000});
    EXPECT_EQ(out[0], 65535);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1000);
    out = evaluate(t, {1000, 500, 1000});
    EXPECT_EQ(out[0], 2000);

    // Inputs 1 and 2, not 0, are lowered by 128 first, and kept at 0 or above.
    t.SetMatrix(cLUT::HasMatrix, kIdentity, nullptr);
    t.flags |= cLUT::HasMatrix;
    t.labInputOffset = true;
    t.SelectEval();
    out = evaluate(t, {100, 100, 300});
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 172);

    // Input and output matrices carry an offset in s15.16 of full scale.
    cLUT offset(0, 3, 3, false);
    const i32 plus[3] = {100, -100, 0};
    offset.SetMatrix(cLUT::HasInputMatrix, kIdentity, plus);
    out = evaluate(offset, {1000, 1000, 65535});
    EXPECT_EQ(out[0], 1100);
    EXPECT_EQ(out[1], 900);
    EXPECT_EQ(out[2], 65535);
}

TEST(LUT, SetMatrixRecognisesTheIdentity) {
    struct Row {
        u32 which;
        int delta;  // s15.16 units added to one entry
        int entry;
        bool stageSet;
    };
    const Row rows[] = {
        {cLUT::HasMatrix, 6, 0, false},        {cLUT::HasMatrix, -6, 5, false},
        {cLUT::HasMatrix, 7, 0, true},         {cLUT::HasMatrix, -7, 1, true},
        {cLUT::HasInputMatrix, 6, 4, false},   {cLUT::HasInputMatrix, 7, 4, true},
        {cLUT::HasOutputMatrix, -6, 8, false}, {cLUT::HasOutputMatrix, -7, 3, true},
    };
    for (const Row& row : rows) {
        cLUT t(0, 3, 3, false);
        i32 m[9];
        std::copy(kIdentity, kIdentity + 9, m);
        m[row.entry] += row.delta;
        t.SetMatrix(row.which, m, kZero);
        EXPECT_EQ((t.flags & row.which) != 0, row.stageSet) << row.which << " " << row.delta << " @" << row.entry;
        EXPECT_TRUE(t.isValid());
    }

    cLUT t(0, 3, 3, false);
    const i32 scale[9] = {70000, 0, 0, 0, 65536, 0, 0, 0, 65536};
    t.SetMatrix(cLUT::HasOutputMatrix, scale, kZero);
    ASSERT_TRUE(t.flags & cLUT::HasOutputMatrix);
    EXPECT_EQ(t.outputMatrix[0][0], 70000);
    // Back to the identity: the stage goes and its matrix is reset.
    t.SetMatrix(cLUT::HasOutputMatrix, kIdentity, kZero);
    EXPECT_FALSE(t.flags & cLUT::HasOutputMatrix);
    EXPECT_EQ(t.outputMatrix[0][0], 65536);
    // The identity with an offset is a stage.
    const i32 offset[3] = {5, 6, 7};
    t.SetMatrix(cLUT::HasOutputMatrix, kIdentity, offset);
    EXPECT_TRUE(t.flags & cLUT::HasOutputMatrix);
    EXPECT_EQ(t.outputOffset[2], 7);
    EXPECT_EQ(t.outputMatrix[1][1], 65536);
    EXPECT_EQ(t.inputOffset[2], 0);
    // The matrix stage keeps no offset; an unknown stage stores nothing.
    t.SetMatrix(cLUT::HasMatrix, scale, offset);
    EXPECT_EQ(t.matrix[0][0], 70000);
    const u32 before = t.flags;
    t.SetMatrix(cLUT::HasCLUT, scale, offset);
    EXPECT_EQ(t.flags, before);
}

TEST(LUT, AllocGridKeepsLeadingValues) {
    cLUT t(17, 3, 3, true);
    ASSERT_TRUE(t.isValid());
    ASSERT_EQ(t.table.size(), 17u * 17 * 17 * 3);
    for (std::size_t i = 0; i < t.table.size(); ++i)
        t.table[i] = static_cast<u16>(i * 7 + 1);
    t.AllocGrid(33, 3, 3, true);
    ASSERT_TRUE(t.isValid());
    ASSERT_EQ(t.table.size(), 33u * 33 * 33 * 3);
    for (std::size_t i = 0; i < 17u * 17 * 17 * 3; ++i)
        ASSERT_EQ(t.table[i], static_cast<u16>(i * 7 + 1)) << i;
    for (std::size_t i = 17u * 17 * 17 * 3; i < t.table.size(); ++i)
        ASSERT_EQ(t.table[i], 0) << i;
    EXPECT_EQ(t.gridParams.domain, 32u);

    t.AllocGrid(0, 3, 3, true);
    EXPECT_FALSE(t.flags & cLUT::HasCLUT);
    EXPECT_TRUE(t.table.empty());
    EXPECT_TRUE(t.kernel == nullptr);
    EXPECT_TRUE(t.isValid());
}

TEST(LUT, TetrahedralChoice) {
    cLUT t(9, 3, 3, false);
    EXPECT_TRUE(t.kernel == activeInterpKernels().trilinear);
    t.SetTetrahedral(true);
    EXPECT_TRUE(t.gridParams.tetrahedral);
    EXPECT_TRUE(t.kernel == activeInterpKernels().tetrahedral);
    t.kernel = nullptr;  // a repeated value changes nothing
    t.SetTetrahedral(true);
    EXPECT_TRUE(t.kernel == nullptr);
}

TEST(LUT, CopiesAndSwaps) {
    std::mt19937 rng(4);
    cLUT t(5, 3, 4, true);
    sToneCurve pre[16], post[16];
    for (int k = 0; k < 16; ++k) {
        pre[k] = randomCurve(rng, 33);
        post[k] = randomCurve(rng, 65);
    }
    t.SetCurves(cLUT::PreCurves, pre);
    t.SetCurves(cLUT::PostCurves, post);
    // More curves than channels, as a reader may leave them.
    t.preCurves[5] = pre[5];
    t.postCurves[9] = post[9];
    for (std::size_t i = 0; i < t.table.size(); ++i)
        t.table[i] = static_cast<u16>(i);

    const cLUT copy(t);
    EXPECT_EQ(copy.preCurves[2].table, pre[2].table);
    EXPECT_TRUE(copy.preCurves[3].table.empty());
    EXPECT_TRUE(copy.preCurves[5].table.empty());
    EXPECT_EQ(copy.postCurves[3].table, post[3].table);
    EXPECT_TRUE(copy.postCurves[9].table.empty());
    EXPECT_EQ(copy.table, t.table);
    EXPECT_EQ(copy.preCurveDomain.nEntries, 33u);
    ASSERT_TRUE(copy.isValid());
    const std::vector<u16> in = {1000, 30000, 60000};
    EXPECT_EQ(evaluate(copy, in), evaluate(t, in));

    cLUT other(0, 1, 1, false);
    other.swap(t);
    EXPECT_EQ(other.preCurves[5].table, pre[5].table);
    EXPECT_EQ(other.inputChannels, 3u);
    EXPECT_EQ(t.inputChannels, 1u);
    EXPECT_EQ(evaluate(other, in), evaluate(copy, in));
    EXPECT_EQ(evaluate(t, {42})[0], 42);

    cLUT assigned;
    assigned = copy;
    EXPECT_EQ(evaluate(assigned, in), evaluate(copy, in));
}

TEST(LUT, DimensionsWithoutEvaluationLeaveTheTableNotValid) {
    struct Row {
        const char* name;
        u32 points, in, out;
    };
    const Row rows[] = {
        {"two inputs", 17, 2, 3},
        {"nine inputs", 3, 9, 3},
        {"sixteen inputs", 2, 16, 1},
        {"one grid point", 1, 3, 3},
        {"more than 2^32 values", 65535, 3, 3},
        {"2^32 values exactly", 65536, 2, 1},
        {"eight inputs of 256 points", 256, 8, 3},
        {"seventeen outputs", 2, 3, 17},
        {"no inputs", 17, 0, 3},
        {"no outputs", 17, 3, 0},
        {"seventeen channels without a grid", 0, 17, 3},
    };
    for (const Row& row : rows) {
        CmmCriticals log;
        cLUT t(row.points, row.in, row.out, true);
        EXPECT_FALSE(t.isValid()) << row.name;
        EXPECT_TRUE(t.eval == nullptr) << row.name;
        EXPECT_TRUE(t.kernel == nullptr) << row.name;
        EXPECT_TRUE(t.table.empty()) << row.name;
        EXPECT_EQ(log.messages().size(), 1u) << row.name;
        // Nothing reaches the kernel chooser later either.
        t.SetTetrahedral(false);
        EXPECT_TRUE(t.kernel == nullptr) << row.name;
    }
    // Members filled directly, as a reader does, are checked the same way.
    {
        CmmCriticals log;
        cLUT direct;
        direct.flags = cLUT::HasCLUT;
        direct.inputChannels = 2;
        direct.outputChannels = 3;
        direct.gridParams.set(3, 2, 3, true);
        direct.table.assign(27, 0);
        direct.SelectEval();
        EXPECT_FALSE(direct.isValid());
        direct.inputChannels = 3;
        direct.gridParams.set(3, 3, 3, true);
        direct.SelectEval();  // 27 values for a grid of 81
        EXPECT_FALSE(direct.isValid());
        direct.table.assign(81, 0);
        direct.SelectEval();
        EXPECT_TRUE(direct.isValid());
        EXPECT_EQ(log.messages().size(), 2u);
    }
    // The same table dimensioned properly becomes valid.
    cLUT t(17, 2, 3, true);
    t.AllocGrid(17, 3, 3, true);
    EXPECT_TRUE(t.isValid());

    // Curve sets of different lengths cannot share one domain.
    CmmCriticals log;
    sToneCurve curves[3] = {curveOf({0, 65535}), curveOf({0, 30000, 65535}), curveOf({0, 65535})};
    t.SetCurves(cLUT::PreCurves, curves);
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(log.messages().size(), 1u);
    curves[1] = curveOf({0, 65535});
    t.SetCurves(cLUT::PreCurves, curves);
    EXPECT_TRUE(t.isValid());
}

TEST(LUT, SpecialisedRoutinesEqualTheGeneralOne) {
    std::mt19937 rng(110);
    const u32 stageBits[] = {cLUT::HasMatrix,       cLUT::HasPrelinearization, cLUT::HasCLUT,
                             cLUT::HasPostlinearization, cLUT::HasInputMatrix, cLUT::HasInputCurves,
                             cLUT::HasOutputMatrix, cLUT::HasOutputCurves,     cLUT::LabOutputV4ToV2,
                             cLUT::LabInputV2ToV4};
    const u32 counts[] = {1, 3, 4, 5};
    std::uniform_int_distribution<int> coin(0, 1), value(0, 65535), pick(0, 3);
    int compared = 0;
    for (int trial = 0; trial < 600; ++trial) {
        const u32 nIn = counts[pick(rng)], nOut = counts[pick(rng)];
        u32 flags = 0;
        if (trial % 3 == 0)
            flags = cLUT::HasPrelinearization | cLUT::HasCLUT;
        else if (trial % 3 == 1)
            flags = cLUT::HasCLUT;
        for (u32 bit : stageBits)
            if (coin(rng) && coin(rng))
                flags ^= bit;
        if ((flags & ~u32(cLUT::LabOutputV4ToV2 | cLUT::LabInputV2ToV4)) == 0)
            continue;  // a copy does not apply the Lab bits; tested above
        cLUT t((flags & cLUT::HasCLUT) ? (nIn >= 4 ? 5 : 9) : 0, nIn, nOut, coin(rng) != 0);
        for (u16& v : t.table)
            v = static_cast<u16>(value(rng));
        sToneCurve a[16], b[16], c[16], d[16];
        const u32 lengths[] = {2, 256, 1025};
        const u32 la = lengths[pick(rng) % 3], lb = lengths[pick(rng) % 3];
        for (int k = 0; k < 16; ++k) {
            a[k] = randomCurve(rng, la);
            b[k] = randomCurve(rng, lb);
            c[k] = randomCurve(rng, la);
            d[k] = randomCurve(rng, lb);
        }
        i32 m[9], o[3];
        if (flags & cLUT::HasPrelinearization) t.SetCurves(cLUT::PreCurves, a);
        if (flags & cLUT::HasPostlinearization) t.SetCurves(cLUT::PostCurves, b);
        if (flags & cLUT::HasInputCurves) t.SetCurves(cLUT::InputSideCurves, c);
        if (flags & cLUT::HasOutputCurves) t.SetCurves(cLUT::OutputSideCurves, d);
        if (flags & cLUT::HasMatrix) { randomMatrix(rng, m, o); t.SetMatrix(cLUT::HasMatrix, m, o); }
        if (flags & cLUT::HasInputMatrix) { randomMatrix(rng, m, o); t.SetMatrix(cLUT::HasInputMatrix, m, o); }
        if (flags & cLUT::HasOutputMatrix) { randomMatrix(rng, m, o); t.SetMatrix(cLUT::HasOutputMatrix, m, o); }
        t.flags = flags;
        t.labInputOffset = coin(rng) != 0;
        t.SelectEval();
        ASSERT_TRUE(t.isValid()) << std::hex << flags;
        for (int i = 0; i < 40; ++i) {
            std::vector<u16> in(16);
            for (u16& v : in)
                v = static_cast<u16>(value(rng));
            std::vector<u16> general(16, 0x5A5A);
            t.EvalFull(in.data(), general.data());
            ASSERT_EQ(evaluate(t, in, 0x5A5A), general) << std::hex << flags << std::dec << " " << nIn << "->" << nOut;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10000);
}

TEST(LUT, GridStagesAgainstTheKernel) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> value(0, 65535);
    cLUT t(9, 3, 3, true);
    for (u16& v : t.table)
        v = static_cast<u16>(value(rng));
    t.SelectEval();
    const sToneCurve curves[3] = {curveOf({65535, 0}), curveOf({0, 65535}), curveOf({0, 65535})};
    for (int i = 0; i < 200; ++i) {
        const std::vector<u16> in = {u16(value(rng)), u16(value(rng)), u16(value(rng))};
        std::vector<u16> direct(3);
        (t.gridParams.*t.kernel)(in.data(), direct.data(), t.table.data());
        const std::vector<u16> plain = evaluate(t, in);
        ASSERT_EQ(std::vector<u16>(plain.begin(), plain.begin() + 3), direct);

        // Prelinearization: the first curve inverts input 0.
        cLUT pre(t);
        pre.SetCurves(cLUT::PreCurves, curves);
        ASSERT_TRUE(pre.isValid());
        const std::vector<u16> inverted = {u16(65535 - in[0]), in[1], in[2]};
        (t.gridParams.*t.kernel)(inverted.data(), direct.data(), t.table.data());
        const std::vector<u16> out = evaluate(pre, in);
        EXPECT_EQ(std::vector<u16>(out.begin(), out.begin() + 3), direct);
    }
}

TEST(LUT, SampleVisitsEveryNodeInOrder) {
    cLUT t(2, 3, 3, false);
    Visit visit;
    visit.marker = 77;
    ASSERT_TRUE(t.Sample(recordNode, &visit, 0));
    ASSERT_EQ(visit.inputs.size(), 8u);
    for (u32 node = 0; node < 8; ++node) {
        const std::vector<u16> expected = {u16(node & 4 ? 65535 : 0), u16(node & 2 ? 65535 : 0),
                                           u16(node & 1 ? 65535 : 0)};
        EXPECT_EQ(std::vector<u16>(visit.inputs[node].begin(), visit.inputs[node].begin() + 3), expected) << node;
    }
    EXPECT_EQ(t.table, std::vector<u16>(24, 77));

    // 17 points: c x 65535 / 16 rounded half up.
    cLUT g(17, 1, 1, false);
    Visit line;
    ASSERT_TRUE(g.Sample(recordNode, &line, cLUT::SampleInspect));
    const u16 coordinates[17] = {0,     4096,  8192,  12288, 16384, 20480, 24576, 28672, 32768,
                                 36863, 40959, 45055, 49151, 53247, 57343, 61439, 65535};
    ASSERT_EQ(line.inputs.size(), 17u);
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(line.inputs[i][0], coordinates[i]) << i;
}

TEST(LUT, SampleInspectsStopsAndMapsThroughCurves) {
    cLUT t(3, 3, 2, true);
    for (std::size_t i = 0; i < t.table.size(); ++i)
        t.table[i] = static_cast<u16>(1000 * i);
    const std::vector<u16> original = t.table;

    Visit inspect;
    inspect.marker = 5;
    EXPECT_TRUE(t.Sample(recordNode, &inspect, cLUT::SampleInspect));
    EXPECT_EQ(t.table, original);
    EXPECT_EQ(inspect.outputs[4][1], 9000);

    Visit stopFirst;
    stopFirst.stopAt = 0;
    EXPECT_FALSE(t.Sample(recordNode, &stopFirst, 0));
    EXPECT_EQ(t.table, original);

    Visit stopLater;
    stopLater.stopAt = 4;
    stopLater.marker = 1;
    EXPECT_FALSE(t.Sample(recordNode, &stopLater, 0));
    for (std::size_t i = 0; i < t.table.size(); ++i)
        EXPECT_EQ(t.table[i], i < 8 ? 1 : original[i]) << i;

    // Through the curves: the sampler sees inputs mapped back through the
    // prelinearization and values through the postlinearization; values it
    // leaves alone are stored back where they were.
    cLUT c(3, 1, 1, false);
    c.table = {0, 32768, 65535};
    const sToneCurve pre[1] = {curveOf({0, 16384, 65535})};
    const sToneCurve post[1] = {curveOf({0, 49152, 65535})};
    c.SetCurves(cLUT::PreCurves, pre);
    c.SetCurves(cLUT::PostCurves, post);
    struct Keep {
        static int sampler(const u16 in[16], u16 out[16], void* cargo) {
            auto* seen = static_cast<std::vector<std::pair<u16, u16>>*>(cargo);
            seen->emplace_back(in[0], out[0]);
            return 1;
        }
    };
    std::vector<std::pair<u16, u16>> seen;
    ASSERT_TRUE(c.Sample(Keep::sampler, &seen, cLUT::HasPrelinearization | cLUT::HasPostlinearization));
    ASSERT_EQ(seen.size(), 3u);
    // Node 1 is the input 32768: the prelinearization reaches it at 43690.
    EXPECT_NEAR(seen[1].first, 43690, 2);
    EXPECT_EQ(seen[1].second, 49152);
    // The reverse search stops one short of the top: 65535 comes back as 65534.
    EXPECT_EQ(c.table[0], 0);
    EXPECT_EQ(c.table[1], 32768);
    EXPECT_NEAR(c.table[2], 65535, 1);
}

TEST(LUT, SampleRefusesGridsItCannotWalk) {
    CmmCriticals log;
    cLUT t(17, 3, 3, false);
    t.gridParams.gridPoints = 1;  // as a reader could leave it
    Visit visit;
    EXPECT_FALSE(t.Sample(recordNode, &visit, 0));
    EXPECT_TRUE(visit.inputs.empty());
    EXPECT_EQ(log.messages().size(), 1u);

    cLUT short_(5, 3, 3, false);
    short_.table.resize(10);
    EXPECT_FALSE(short_.Sample(recordNode, &visit, 0));

    cLUT noCurves(5, 3, 3, false);
    EXPECT_FALSE(noCurves.Sample(recordNode, &visit, cLUT::HasPrelinearization));
    EXPECT_TRUE(visit.inputs.empty());

    // No grid: no nodes, nothing to do.
    cLUT none(0, 3, 3, false);
    EXPECT_TRUE(none.Sample(recordNode, &visit, 0));
}

TEST(LUT, PatchWritesTheNodeAColourFallsOn) {
    cLUT t(33, 3, 3, true);
    const u16 values[3] = {11, 22, 33};
    const u16 white[3] = {65535, 65535, 65535};
    t.PatchLUT(white, values, 3, 3);
    const std::size_t last = t.table.size() - 3;
    EXPECT_EQ(t.table[last], 11);
    EXPECT_EQ(t.table[last + 2], 33);
    EXPECT_EQ(std::count(t.table.begin(), t.table.end(), 0), std::ptrdiff_t(t.table.size() - 3));

    cLUT u(33, 3, 3, true);
    const u16 between[3] = {1, 0, 0};
    u.PatchLUT(between, values, 3, 3);
    EXPECT_EQ(std::count(u.table.begin(), u.table.end(), 0), std::ptrdiff_t(u.table.size()));
    u.PatchLUT(white, values, 0, 3);
    EXPECT_EQ(std::count(u.table.begin(), u.table.end(), 0), std::ptrdiff_t(u.table.size()));
    {
        CmmCriticals log;
        u.PatchLUT(white, values, 3, 2);
        EXPECT_EQ(log.messages().size(), 1u);
    }
    // More values than the node holds would run past the grid's end.
    {
        CmmCriticals log;
        const u16 many[16] = {};
        u.PatchLUT(white, many, 16, 3);
        EXPECT_EQ(log.messages().size(), 1u);
    }
    const sToneCurve curves[3] = {curveOf({0, 65535}), curveOf({0, 65535}), curveOf({0, 65535})};
    u.SetCurves(cLUT::PreCurves, curves);
    u.PatchLUT(white, values, 3, 3);
    EXPECT_EQ(std::count(u.table.begin(), u.table.end(), 0), std::ptrdiff_t(u.table.size()));
}
