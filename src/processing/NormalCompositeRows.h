#pragma once
// The compositing rows of the normal blend (and of the operator tests' model
// mode on BlendFrame<BlendMode>, processing/BlendOperator.h): the inputs
// staged into float rows at the edges (base/LaneEdges.h), the term run on
// float lanes once per level, the destination written with the path's
// rounding; lanes whose result alpha is 0 keep x1, converted directly from
// its type (the kept store, processing/BlendPaths.h), by the staged loop the
// blend modes' rows (processing/CombinerRows.h) run too
// (processing/StagedRows.h).
//
// A mode of this frame supplies co, the colour numerator of source-over with
// its blend, from the backdrop alpha b, the backdrop colour x1, the layer
// weight a and the layer colour x2, written once over the values of a lane
// level:
//
//   struct NormalMode {
//       template <class V> static V co(const V& b, const V& x1, const V& a, const V& x2, const V& one);
//   };
//
// and the rows divide by r = (b + a) - b * a: c / r as it comes on the loop
// path, c / r capped at 1 (quotientBelowOne) on the kernel path.

#include "processing/BlendPaths.h"
#include "processing/StagedRows.h"

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/LaneEdges.h"
#include "base/Lanes.h"
#include "base/Rounding.h"
#include "processing/RowKernelBlocks.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// The layer weight a of a compositing call.
enum class Weight { LayerAlpha, LayerAlphaTimesOpacity, Const };

// One compositing call: size {width, height}, the codes, the buffers (rows
// 64 elements apart), the weight and its value (the opacity or the one a).
struct CompositeCall {
    const int* size;
    int d, x1, x2, a2;
    void* dst;
    const void* px1;
    const void* pa1;
    const void* px2;
    const void* pa2;
    Weight weight;
    float value;
};

// The slots of the staged compositing rows.
enum CompositeSlot { kSlotX1 = 0, kSlotA1 = 1, kSlotX2 = 2, kSlotA2 = 3, kSlotValue = 4, kSlotAlpha = 5 };

// The compositing group of a mode at a path, on staged float rows: the
// result alpha r, then the colour v where a group does not keep x1
// throughout.
template <class BlendMode, Path P, Weight A>
struct CompositeGroup {
    float value;
    template <class IO>
    void alpha(float* r, const float* a1, const float* a2) const {
        const auto b = IO::template load<float>(a1);
        const auto a = layerWeight<IO>(a2);
        IO::store(r, (b + a) - b * a);
    }
    template <class IO>
    void colour(float* v, const float* r, const float* x1, const float* a1, const float* x2, const float* a2) const {
        const auto b = IO::template load<float>(a1);
        const auto a = layerWeight<IO>(a2);
        const auto rr = IO::template load<float>(r);
        const auto c = BlendMode::co(b, IO::template load<float>(x1), a, IO::template load<float>(x2),
                                     IO::splat(1.0f));
        if constexpr (P == Path::Loop)
            IO::store(v, c / rr);
        else
            IO::store(v, Kit::quotientBelowOne(c, rr));
    }
    // One group straight from the samples of one type T into T (the members
    // whose colour codes are all one), the layer alpha of T or staged as
    // floats: the staged path's values, without staging the rest.
    template <class IO, class T, class A2>
    void fused(T* dst, const T* x1, const T* a1, const T* x2, const A2* a2) const {
        const auto b = IO::template load<float>(a1);
        const auto a = layerWeight<IO>(a2);
        const auto rr = (b + a) - b * a;
        if constexpr (std::is_same<std::decay_t<decltype(rr)>, float>::value) {
            const T kept = IO::template load<T>(x1);
            const auto c = BlendMode::co(b, IO::template load<float>(x1), a, IO::template load<float>(x2), 1.0f);
            T blended;
            IO::store(&blended, c / rr);
            *dst = rr == 0.0f ? kept : blended;
        } else {
            const auto transparent = Kit::equal(rr, IO::splat(0.0f));
            const std::uint32_t z = Kit::laneBits(transparent);
            const auto kept = IO::template load<T>(x1);
            if (z == Kit::kAllLanes) {
                IO::store(dst, kept);
                return;
            }
            const auto c = BlendMode::co(b, IO::template load<float>(x1), a, IO::template load<float>(x2),
                                         IO::splat(1.0f));
            const auto q = quotient<T, A2>(c, rr);
            if (z == 0)
                IO::store(dst, q);
            else
                IO::store(dst, Kit::selectLanes(transparent, kept, Kit::lanesAs<T>(q)));
        }
    }
    // The same groups for several colour channels that share one backdrop
    // alpha and one layer alpha (the channels of one plane): the weights,
    // the result alpha and its zero lanes once, then each channel's colour
    // by the same steps as fused. The buffers of every channel lie at the
    // same element offset off from their first elements.
    template <class IO, class T, class Count>
    void fusedChannels(Count count, T* const* dst, const T* const* x1, const T* a1, const T* const* x2, const T* a2,
                       T* alpha, std::ptrdiff_t off) const {
        const auto b = IO::template load<float>(a1);
        const auto a = layerWeight<IO>(a2);
        const auto rr = (b + a) - b * a;
        const auto transparent = Kit::equal(rr, IO::splat(0.0f));
        const std::uint32_t z = Kit::laneBits(transparent);
        if (z == Kit::kAllLanes) {
            for (int k = 0; k < count; ++k)
                IO::store(dst[k] + off, IO::template load<T>(x1[k] + off));
            if (alpha)
                IO::store(alpha + off, rr);
            return;
        }
        const auto one = IO::splat(1.0f);
        for (int k = 0; k < count; ++k) {
            const auto c = BlendMode::co(b, IO::template load<float>(x1[k] + off), a,
                                         IO::template load<float>(x2[k] + off), one);
            const auto q = quotient<T, T>(c, rr);
            if (z == 0)
                IO::store(dst[k] + off, q);
            else
                IO::store(dst[k] + off, Kit::selectLanes(transparent, IO::template load<T>(x1[k] + off),
                                                          Kit::lanesAs<T>(q)));
        }
        if (alpha)
            IO::store(alpha + off, rr);
    }
    // The capped quotient of a group whose colours are of T and layer alpha
    // of A2. Integer samples and an integer layer alpha give weights and
    // colours of 0..1, where the quotient up to one has its bits without its
    // test (the one alpha of Const may come from a float sample).
    template <class T, class A2, class V>
    static V quotient(const V& c, const V& rr) {
        constexpr bool kUnsigned =
            !Kit::ChannelTraits<T>::kIsFloat && !Kit::ChannelTraits<A2>::kIsFloat && A != Weight::Const;
        if constexpr (kUnsigned)
            return Kit::quotientUpToOne(c, rr);
        else
            return Kit::quotientBelowOne(c, rr);
    }
    template <class IO, class T>
    auto layerWeight(const T* a2) const {
        if constexpr (A == Weight::LayerAlpha)
            return IO::template load<float>(a2);
        else if constexpr (A == Weight::LayerAlphaTimesOpacity)
            return IO::template load<float>(a2) * IO::splat(value);
        else
            return IO::splat(value);
    }
};

// The rows of a call whose destination and colour codes are all T's, at the
// level L: the layer alpha read as it is where it is of T too (or not read,
// for one alpha), else staged as floats.
template <class L, class T, class Group>
inline void runFusedCompositeRows(const Group& group, const CompositeCall& call) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    T* d = static_cast<T*>(call.dst);
    const T* x1 = static_cast<const T*>(call.px1);
    const T* a1 = static_cast<const T*>(call.pa1);
    const T* x2 = static_cast<const T*>(call.px2);
    auto run = [&group](auto* out, const T* p1, const T* q1, const T* p2, const auto* q2) {
        group.template fused<IO>(out, p1, q1, p2, q2);
    };
    // The one-alpha family does not read a2 (it may be a single sample).
    // The scalar loops keep their plain form: the compiler's vectorised
    // blocks of this term are many times its code and no faster.
    constexpr bool kBlocks = L::kStep != 1;
    if (call.weight == Weight::Const)
        return Kit::walkFusedRows<L, kBlocks>(call.size, d, run, x1, a1, x2, x2);
    if (L::kStep == 1 || call.a2 == call.d)
        return Kit::walkFusedRows<L, kBlocks>(call.size, d, run, x1, a1, x2, static_cast<const T*>(call.pa2));
    // At the vector levels a layer alpha of another type is loaded into
    // float lanes in the loop itself, by the loader's own group load (the
    // values of a staged row): its memory is read along with the colours'.
    if constexpr (L::kStep != 1) {
        switch (call.a2) {
        case kTypeU8:
            return Kit::walkFusedRows<L, true>(call.size, d, run, x1, a1, x2,
                                               static_cast<const std::uint8_t*>(call.pa2));
        case kTypeU16:
            return Kit::walkFusedRows<L, true>(call.size, d, run, x1, a1, x2,
                                               static_cast<const std::uint16_t*>(call.pa2));
        default:
            return Kit::walkFusedRows<L, true>(call.size, d, run, x1, a1, x2, static_cast<const float*>(call.pa2));
        }
    }
}

// The group of the staged loop (processing/StagedRows.h) of a compositing
// call: x1, a1 and a2 staged (a2 not for one alpha), x2 only for the lane
// groups that blend, the run written by the kept store.
template <class Group>
struct CompositeStaged {
    static constexpr int kSlots = 6, kStaged = 4, kFirst = 0, kAlpha = kSlotAlpha;
    const Group& group;
    const CompositeCall& call;
    KeptRowStore keep;
    Kit::RowLoad<float> loadX2;
    Kit::StagedInput<float> in[4];
    std::size_t dSize, x1Size, x2Size;

    const Kit::StagedInput<float> (&staged() const)[4] { return in; }
    template <class L>
    void alphas(StagedSlots s, int n) const {
        using IO = typename L::template IO<Kit::Access::Unaligned>;
        for (int i = 0; i < n; i += L::kStep)
            group.template alpha<IO>(s[kSlotAlpha] + i, s[kSlotA1] + i, s[kSlotA2] + i);
    }
    const void* backdrop(StagedSlots, int row, int column, int) const {
        return Kit::elementAt(call.px1, x1Size, row, column);
    }
    template <class L>
    void blend(StagedSlots s, int row, int column, int i, int end) const {
        using IO = typename L::template IO<Kit::Access::Unaligned>;
        loadX2(s[kSlotX2] + i, Kit::elementAt(call.px2, x2Size, row, column + i), end - i);
        for (; i < end; i += L::kStep)
            group.template colour<IO>(s[kSlotValue] + i, s[kSlotAlpha] + i, s[kSlotX1] + i, s[kSlotA1] + i,
                                      s[kSlotX2] + i, s[kSlotA2] + i);
    }
    void store(StagedSlots s, int row, int column, int n, const void* kept) const {
        keep(Kit::elementAt(call.dst, dSize, row, column), s[kSlotValue], s[kSlotAlpha], kept, n);
    }
};

// The rows of one compositing call at the level L with the group given: the
// fused rows where every colour code is the destination's, else the staged
// loop, where x2 is staged only for the lane groups that blend.
template <class L, class Group>
inline void runCompositeRows(const Group& group, const CompositeCall& call, KeptRowStore keep) {
    // The scalar loops stage a layer alpha of another type with the rest.
    if (call.d == call.x1 && call.x1 == call.x2 && Kit::edgeIndex(call.a2) < 3 &&
        (L::kStep != 1 || call.weight == Weight::Const || call.a2 == call.d)) {
        switch (call.d) {
        case kTypeU8: return runFusedCompositeRows<L, std::uint8_t>(group, call);
        case kTypeU16: return runFusedCompositeRows<L, std::uint16_t>(group, call);
        default: return runFusedCompositeRows<L, float>(group, call);
        }
    }
    CompositeStaged<Group> staged{
        group,
        call,
        keep,
        Kit::rowLoader<L, float>(call.x2),
        {{call.px1, sizeOfCode(call.x1), Kit::rowLoader<L, float>(call.x1)},
         {call.pa1, sizeOfCode(call.x1), Kit::rowLoader<L, float>(call.x1)},
         {nullptr, 0, nullptr},
         {call.pa2, sizeOfCode(call.a2), call.weight == Weight::Const ? nullptr : Kit::rowLoader<L, float>(call.a2)}},
        sizeOfCode(call.d),
        sizeOfCode(call.x1),
        sizeOfCode(call.x2)};
    stagedRows<L>(staged, call.size);
}

template <class IO, class Term, class W, std::size_t... K>
inline void groupAt(const Term& term, W (*s)[Kit::kTileSide], int i, std::index_sequence<K...>) {
    term.template group<IO>(s[sizeof...(K)] + i, (s[K] + i)...);
}

// The rows of a term on staged rows of W at the level L: the inputs staged
// by their loaders (a null loader leaves its row unread), the term's
// group<IO>(out, in...) run over the staged rows, the result written into
// code d by L's rounding.
template <class L, class W, int N, class Term>
inline void runStagedRows(const Term& term, const int* size, void* dst, int d, const Kit::StagedInput<W> (&in)[N]) {
    Kit::StagingRows<W, N + 1> staging;
    W(*s)[Kit::kTileSide] = staging.row;
    const Kit::RowStore<W> store = Kit::rowStorer<L, W>(d);
    const std::size_t dSize = sizeOfCode(d);
    Kit::walkStagedRows<W, N>(size, in, s, [&](int row, int column, int n) {
        using IO = typename L::template IO<Kit::Access::Unaligned>;
        for (int i = 0; i < n; i += L::kStep)
            groupAt<IO>(term, s, i, std::make_index_sequence<N>());
        store(Kit::elementAt(dst, dSize, row, column), s[N], n);
    });
}

// Several colour channels of one plane composited at once over one backdrop
// alpha and one layer alpha: size {width, height}, the one type code of every
// buffer, count channels (at most kMaxChannels) with their destination,
// backdrop colour and layer colour buffers (rows 64 elements apart), the
// weight (LayerAlpha or LayerAlphaTimesOpacity) and its value. Each
// channel's bytes are those of a call of its own.
struct ChannelsCall : ChannelRowsCall {
    Weight weight;
    float value;
    // Where not null, the result alpha of each element (of the call's code,
    // rows 64 elements apart) is written here too, after the element's a1
    // was read: the alpha blend's value over a1 and a2 at the weight.
    void* alpha = nullptr;
};

// The compositing rows of a mode: the entry of each level, compiled once per
// mode in the mode's file (processing/BlendRowsImpl.h).
template <class BlendMode>
struct CompositeRows {
    static void loop(const CompositeCall& call);
    static void sse2(const CompositeCall& call);
    static void avx2(const CompositeCall& call);
    // AVX2 where the active features have it, else SSE2.
    static void kernel(const CompositeCall& call);
    // The channels at once on the kernel path: false, with nothing written,
    // where the area is not the kernels' (Kit::rowKernelTakes(width)), the code
    // is none of -1..-3, or the weight is Const; the caller then runs the
    // channels one by one.
    static bool channels(const ChannelsCall& call);
    // Whether channels() takes calls of this code, weight and count on the
    // kernel path (it then writes every element of such a call).
    static bool channelsTake(int code, Weight weight, int count) {
        return Kit::edgeIndex(code) <= 2 && weight != Weight::Const && count <= ChannelsCall::kMaxChannels;
    }
    // The kernel where Kit::rowKernelTakes(width), else the loop.
    static void run(const CompositeCall& call) {
        if (call.size[0] <= 0 || call.size[1] <= 0)
            return;
        if (pathOf(call.size) == Path::Kernel)
            kernel(call);
        else
            loop(call);
    }
};

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
