// Runs of taps gathered for a lane group: lane i of out[c] is the float at
// offset i plus c, bit for bit (signed zeros, infinities, NaN payloads and
// subnormals included), at every level, for runs of two and four, with
// offsets that repeat, run backwards, overlap and end on the buffer's last
// float (a read past a run's end is caught by the sanitizer build), read
// apart and through a group's form (one load for a group within a window). The
// whole parts of tap positions: truncated toward zero as int() truncates,
// as floats and as stored integers, at every level.

#include "base/CpuFeatures.h"
#include "base/TapGather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kit = Zelvo::DataStorage::Kit;

namespace {

// The runs of every group into out, then those read through the group's
// form (group, then runs over it) after them.
template <class L, int N>
void gatherAt(const float* base, const std::int32_t* offsets, int groups, float* out) {
    for (int g = 0; g < groups; ++g) {
        typename L::V v[N];
        Kit::TapGather<L>::template runs<N>(base, offsets + g * L::kLanes, v);
        for (int c = 0; c < N; ++c)
            L::store(out + (g * N + c) * L::kLanes, v[c]);
    }
    float* grouped = out + groups * N * L::kLanes;
    for (int g = 0; g < groups; ++g) {
        typename L::V v[N];
        const auto group = Kit::TapGather<L>::template group<N>(offsets + g * L::kLanes);
        Kit::TapGather<L>::template runs<N>(base, group, v);
        for (int c = 0; c < N; ++c)
            L::store(grouped + (g * N + c) * L::kLanes, v[c]);
    }
}

template <int N>
ZELVO_AVX2_ENTRY void gatherAvx2(const float* base, const std::int32_t* offsets, int groups, float* out) {
    gatherAt<Kit::Avx2FloatLanes, N>(base, offsets, groups, out);
}

struct Level {
    const char* name;
    int lanes;
    std::uint32_t needs;
    void (*two)(const float*, const std::int32_t*, int, float*);
    void (*four)(const float*, const std::int32_t*, int, float*);
};

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float fromBits(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// The whole parts of groups of values at one level: truncated as floats
// and stored as integers.
template <class L>
void wholeParts(const float* values, int groups, float* truncated, std::int32_t* stored) {
    for (int g = 0; g < groups; ++g) {
        const auto v = L::load(values + g * L::kLanes);
        L::store(truncated + g * L::kLanes, Kit::TapIndex<L>::truncated(v));
        Kit::TapIndex<L>::store(stored + g * L::kLanes, v);
    }
}

ZELVO_AVX2_ENTRY void wholePartsAvx2(const float* values, int groups, float* truncated, std::int32_t* stored) {
    wholeParts<Kit::Avx2FloatLanes>(values, groups, truncated, stored);
}

} // namespace

TEST(TapGather, WholePartsTruncateTowardZeroAtEveryLevel) {
    struct WholeLevel {
        const char* name;
        int lanes;
        std::uint32_t needs;
        void (*parts)(const float*, int, float*, std::int32_t*);
    };
    const WholeLevel levels[] = {
        {"scalar", 1, 0, wholeParts<Kit::ScalarFloatLanes>},
        {"sse2", 4, Kit::kSse2, wholeParts<Kit::Sse2FloatLanes>},
        {"avx2", 8, Kit::kAvx2, wholePartsAvx2},
    };
    // Zeros of both signs, halves and near-integers on both sides of 0, the
    // ends of the exact float integers and the largest floats within the
    // int range: 24 values, three groups of eight.
    const std::vector<float> values = {0.0f,         -0.0f,        0.5f,         -0.5f,       0.99999994f,
                                       -0.99999994f, 1.0f,         -1.0f,        1.5f,        -1.5f,
                                       2.75f,        -2.75f,       63.999996f,   -64.25f,     1e-30f,
                                       -1e-30f,      8388607.5f,   -8388607.5f,  16777216.0f, -16777216.0f,
                                       2147483520.0f, -2147483648.0f, 123456.78f, -98765.43f};
    const int count = int(values.size());
    for (const WholeLevel& level : levels) {
        if ((Kit::detectedFeatures() & level.needs) != level.needs)
            continue;
        SCOPED_TRACE(level.name);
        std::vector<float> truncated(std::size_t(count), -7.0f);
        std::vector<std::int32_t> stored(std::size_t(count), -7);
        level.parts(values.data(), count / level.lanes, truncated.data(), stored.data());
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE("value " + std::to_string(values[std::size_t(i)]));
            const std::int32_t whole = static_cast<std::int32_t>(values[std::size_t(i)]);
            EXPECT_EQ(bitsOf(truncated[std::size_t(i)]), bitsOf(float(whole)));
            EXPECT_EQ(stored[std::size_t(i)], whole);
        }
    }
}

TEST(TapGather, LanesHoldEachSamplesRunAtEveryLevel) {
    const Level levels[] = {
        {"scalar", 1, 0, gatherAt<Kit::ScalarFloatLanes, 2>, gatherAt<Kit::ScalarFloatLanes, 4>},
        {"sse2", 4, Kit::kSse2, gatherAt<Kit::Sse2FloatLanes, 2>, gatherAt<Kit::Sse2FloatLanes, 4>},
        {"avx2", 8, Kit::kAvx2, gatherAvx2<2>, gatherAvx2<4>},
    };
    // The floats of the buffer: distinct bit patterns, unusual values among
    // them.
    constexpr int kSize = 203;
    const std::uint32_t unusual[] = {0x00000000u, 0x80000000u, 0x7f800000u, 0xff800000u, 0x7fc00001u,
                                     0xffa00003u, 0x00000001u, 0x807fffffu, 0x3f800000u, 0x4b7fffffu};
    std::unique_ptr<float[]> base(new float[kSize]);
    for (int k = 0; k < kSize; ++k)
        base[k] = k < 10 ? fromBits(unusual[k]) : fromBits(0x3f000000u + std::uint32_t(k) * 0x1357u);
    for (const Level& level : levels) {
        if ((Kit::detectedFeatures() & level.needs) != level.needs)
            continue;
        for (const int n : {2, 4}) {
            SCOPED_TRACE(std::string(level.name) + ", runs of " + std::to_string(n));
            const int last = kSize - n;
            // Groups: ascending, descending, one offset repeated, overlapping
            // runs, the buffer's two ends.
            std::vector<std::int32_t> offsets;
            for (int i = 0; i < 8; ++i)
                offsets.push_back(i);
            for (int i = 0; i < 8; ++i)
                offsets.push_back(last - 3 * i);
            for (int i = 0; i < 8; ++i)
                offsets.push_back(57);
            for (int i = 0; i < 8; ++i)
                offsets.push_back(100 + (i % 3));
            for (int i = 0; i < 8; ++i)
                offsets.push_back(i % 2 ? last : 0);
            // A scale by 2 up, its runs within eight floats: at the buffer's
            // start (the window would begin before it), inside, and ending
            // on the buffer's last float.
            for (const int k : {0, 10, last - 3})
                for (int i = 0; i < 8; ++i)
                    offsets.push_back(k + i / 2);
            const int groups = int(offsets.size()) / level.lanes;
            std::vector<float> out(std::size_t(groups) * n * level.lanes * 2);
            (n == 2 ? level.two : level.four)(base.get(), offsets.data(), groups, out.data());
            int bad = 0;
            for (int form = 0; form < 2; ++form)
                for (int g = 0; g < groups; ++g)
                    for (int c = 0; c < n; ++c)
                        for (int i = 0; i < level.lanes; ++i) {
                            const float got =
                                out[std::size_t(((form * groups + g) * n + c) * level.lanes + i)];
                            const float want = base[offsets[std::size_t(g * level.lanes + i)] + c];
                            bad += bitsOf(got) != bitsOf(want);
                        }
            EXPECT_EQ(bad, 0);
        }
    }
}
