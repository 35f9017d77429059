#pragma once
// The kernel kit: the edges where sample types meet a term's lanes.
//
// A family's term runs on the values of one working type W (float, or the
// 8- and 16-bit types where integer arithmetic is the family's rule), so it
// is compiled once per level and W, not once per combination of sample
// types. Around it the edges stage the rows of a tile area:
//
//   rowLoader<L, W>(code)    converts one row of samples of the type code
//                            into W at the level L (L's rounding of floats
//                            into integers), into a staging row
//   rowStorer<L, W>(code)    converts a staging row of W into the samples of
//                            the code and writes them
//
// Each edge is one small function per level and pair of types, reached
// through a table; walkStagedRows runs the rows of an area (rows of every
// buffer kTileSide elements apart) in runs of a tile row, stages every input row before the
// destination row is written, so the destination may be the very buffer of
// an input of the same type. The vector levels take widths that are
// multiples of 16, the scalar levels any width.

#include "base/ChannelTraits.h"
#include "base/Lanes.h"
#include "base/SampleGroup.h"
#include "base/TileGrid.h"

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

template <class W>
using RowLoad = void (*)(W* out, const void* src, int width);
template <class W>
using RowStore = void (*)(void* dst, const W* in, int width);

// Staging rows of one area: one tile row of W per slot.
template <class W, int N>
struct alignas(64) StagingRows {
    W row[N][kTileSide];
};

namespace EdgeDetail {

template <class L, class W, class T>
inline void loadRowBody(W* out, const void* src, int width) {
    using IO = typename L::template IO<Access::Unaligned>;
    const T* p = static_cast<const T*>(src);
    for (int i = 0; i < width; i += L::kStep)
        IO::store(out + i, IO::template load<W>(p + i));
}

template <class L, class D, class W>
inline void storeRowBody(void* dst, const W* in, int width) {
    using IO = typename L::template IO<Access::Unaligned>;
    D* p = static_cast<D*>(dst);
    for (int i = 0; i < width; i += L::kStep)
        IO::store(p + i, IO::template load<W>(in + i));
}

} // namespace EdgeDetail

// The edges of one level: plain functions for the scalar and SSE2 levels,
// AVX2 entries for the AVX2 level.
template <class L>
struct Edges {
    template <class W, class T>
    static void load(W* out, const void* src, int width) {
        EdgeDetail::loadRowBody<L, W, T>(out, src, width);
    }
    template <class D, class W>
    static void store(void* dst, const W* in, int width) {
        EdgeDetail::storeRowBody<L, D, W>(dst, in, width);
    }
};
template <>
struct Edges<Avx2Lanes> {
    template <class W, class T>
    ZELVO_AVX2_ENTRY static void load(W* out, const void* src, int width) {
        EdgeDetail::loadRowBody<Avx2Lanes, W, T>(out, src, width);
    }
    template <class D, class W>
    ZELVO_AVX2_ENTRY static void store(void* dst, const W* in, int width) {
        EdgeDetail::storeRowBody<Avx2Lanes, D, W>(dst, in, width);
    }
};

// Index 0, 1, 2 of the codes -1, -2, -3; 3 for any other code.
constexpr int edgeIndex(int code) {
    return code <= -1 && code >= -3 ? -code - 1 : 3;
}

template <class L, class W>
RowLoad<W> rowLoader(int code) {
    using E = Edges<L>;
    static constexpr RowLoad<W> kTable[] = {&E::template load<W, std::uint8_t>, &E::template load<W, std::uint16_t>,
                                            &E::template load<W, float>, nullptr};
    return kTable[edgeIndex(code)];
}

template <class L, class W>
RowStore<W> rowStorer(int code) {
    using E = Edges<L>;
    static constexpr RowStore<W> kTable[] = {&E::template store<std::uint8_t, W>,
                                             &E::template store<std::uint16_t, W>, &E::template store<float, W>,
                                             nullptr};
    return kTable[edgeIndex(code)];
}

// One input of a staged area: its first row, its element size and its
// loader (null: the slot is not staged).
template <class W>
struct StagedInput {
    const void* src = nullptr;
    std::size_t elementSize = 0;
    RowLoad<W> load = nullptr;
};

// The address of the element in row r, column c of a buffer of elements of
// the size given.
inline const void* elementAt(const void* p, std::size_t elementSize, int r, int c) {
    return static_cast<const unsigned char*>(p) + (std::size_t(r) * kTileSide + std::size_t(c)) * elementSize;
}
inline void* elementAt(void* p, std::size_t elementSize, int r, int c) {
    return static_cast<unsigned char*>(p) + (std::size_t(r) * kTileSide + std::size_t(c)) * elementSize;
}

// Runs ahead of the one being staged that the staging walks below ask the
// caches for: a run is one tile row of samples or less, a few cache lines,
// and its loader has too little work for the memory's latency to hide
// behind (the inputs read where they are stream along with their work).
constexpr int kRunsAhead = 4;

// The samples of the run kRunsAhead runs after row r, column c of an area
// of size {width, height} (the next rows, or further along one long row),
// asked for ahead of their loads; nothing beyond the area.
inline void prefetchRun(const void* p, std::size_t elementSize, const int* size, int r, int c) {
    const unsigned char* at;
    if (r + kRunsAhead < size[1])
        at = static_cast<const unsigned char*>(elementAt(p, elementSize, r + kRunsAhead, c));
    else if (c + kRunsAhead * kTileSide < size[0])
        at = static_cast<const unsigned char*>(elementAt(p, elementSize, r, c + kRunsAhead * kTileSide));
    else
        return;
    for (std::size_t b = 0; b < std::size_t(kTileSide) * elementSize; b += 64)
        __builtin_prefetch(at + b);
}

// The rows of an area of size {width, height}, in runs of at most kTileSide
// elements (an area of whole tile rows may come as one long row): every
// input k of a run staged into staging[k], then finish(r, c, n) computes and
// writes the n destination elements from row r, column c (staging may hold
// more rows than inputs, for results).
template <class W, int N, class Finish>
inline void walkStagedRows(const int* size, const StagedInput<W> (&in)[N], W (*staging)[kTileSide],
                           Finish&& finish) {
    const int width = size[0], height = size[1];
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; c += kTileSide) {
            const int n = width - c < kTileSide ? width - c : kTileSide;
            for (int k = 0; k < N; ++k)
                if (in[k].load) {
                    prefetchRun(in[k].src, in[k].elementSize, size, r, c);
                    in[k].load(staging[k], elementAt(in[k].src, in[k].elementSize, r, c), n);
                }
            finish(r, c, n);
        }
    }
}

namespace EdgeDetail {

// One run of n elements of a fused walk: at(out, i) computes the L::kStep
// elements from element i at out. At the scalar level each kGroupSize
// elements are computed into a local block and then copied out, so that the
// compiler may vectorise them: the destination may be an input's very
// buffer, a local block never is.
template <class L, bool Blocks, class T, class At>
inline void fusedRun(T* dst, int n, At&& at) {
    int i = 0;
    if constexpr (L::kStep == 1 && Blocks) {
        for (; i + kGroupSize <= n; i += kGroupSize) {
            T block[kGroupSize];
            for (int k = 0; k < kGroupSize; ++k)
                at(block + k, i + k);
            for (int k = 0; k < kGroupSize; ++k)
                dst[i + k] = block[k];
        }
    }
    for (; i < n; i += L::kStep)
        at(dst + i, i);
}

} // namespace EdgeDetail

// The rows of an area whose destination and inputs are all of one type T,
// straight on the samples: group(out, in...) computes the L::kStep elements
// at out from those at in... (an area of whole tile rows as one long row
// runs through at once). Blocks: the scalar level's local blocks, for terms
// the compiler vectorises (their code is several times that of the plain
// loop).
template <class L, bool Blocks = true, class T, class Group, class... S>
inline void walkFusedRows(const int* size, T* dst, Group&& group, const S*... src) {
    for (int r = 0; r < size[1]; ++r) {
        const std::size_t o = std::size_t(r) * kTileSide;
        EdgeDetail::fusedRun<L, Blocks>(dst + o, size[0], [&](T* out, int i) { group(out, (src + o + i)...); });
    }
}

// The same with one more input, of another type, staged into a row of W by
// its loader in runs of at most kTileSide elements (each run staged before
// the destination's elements are written):
// group(out, in..., staged) with staged the run's elements in W.
template <class L, class T, class W, class Group, class... S>
inline void walkFusedRowsStaging(const int* size, T* dst, const StagedInput<W>& last, W* row, Group&& group,
                                 const S*... src) {
    const int width = size[0], height = size[1];
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; c += kTileSide) {
            const int n = width - c < kTileSide ? width - c : kTileSide;
            prefetchRun(last.src, last.elementSize, size, r, c);
            last.load(row, elementAt(last.src, last.elementSize, r, c), n);
            const std::size_t o = std::size_t(r) * kTileSide + std::size_t(c);
            EdgeDetail::fusedRun<L, true>(dst + o, n, [&](T* out, int i) { group(out, (src + o + i)..., row + i); });
        }
    }
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
