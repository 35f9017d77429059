#pragma once
// The one staged loop of the blend families' rows: the normal blend's
// compositing rows (processing/BlendFrame.h, CompositeStaged) and the blend
// modes' rows (processing/CombinerRowsImpl.h, ModeStaged) are each a group
// of stagedRows. Beside it runStagedRows, the staged rows of a term without
// runs (the alpha blend's).
//
// Per run of a tile row (Kit::walkStagedRows, base/LaneEdges.h), the group
//   - has its staged inputs loaded into float rows,
//   - computes the result alpha of every group of the run (alpha),
//   - stages the backdrop as it keeps it (backdrop, which answers what its
//     store keeps),
//   - for each run of groups that blend (anyBlended, processing/BlendPaths.h)
//     stages what the colour reads (stageRun) and computes the colour
//     (colour): a group whose results all keep x1 reads no layer colour,
//   - and writes the run (store), by the kept store where it keeps x1.
//
// A group G gives:
//   kSlots, kStaged, kFirst, kAlpha  the staging rows it uses, how many of
//                   them walkStagedRows stages (from s[kFirst]), and the row
//                   of the result alphas;
//   staged()        its staged inputs, const Kit::StagedInput<float>(&)[kStaged];
//   alpha<IO>(s, i), colour<IO>(s, i)  the terms at the group at column i;
//   backdrop(s, row, column, n), stageRun(s, row, column, i, end),
//   store(s, row, column, n, kept)    its edges.

#include "processing/BlendPaths.h"

#include "base/LaneEdges.h"

#include <cstddef>
#include <utility>

namespace Zelvo {
namespace DataStorage {
namespace Blend {

// The staging rows of a run, as the groups see them.
using StagedSlots = float (*)[Kit::kTileSide];

template <class L, class G>
inline void stagedRows(G& g, const int* size) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    Kit::StagingRows<float, G::kSlots> staging;
    StagedSlots s = staging.row;
    Kit::walkStagedRows<float, G::kStaged>(size, g.staged(), s + G::kFirst, [&](int row, int column, int n) {
        for (int i = 0; i < n; i += L::kStep)
            g.template alpha<IO>(s, i);
        const auto kept = g.backdrop(s, row, column, n);
        // The runs of groups that blend: what the colour reads staged, the
        // colour computed.
        for (int i = 0; i < n;) {
            if (!anyBlended<IO>(s[G::kAlpha] + i)) {
                i += L::kStep;
                continue;
            }
            int end = i + L::kStep;
            while (end < n && anyBlended<IO>(s[G::kAlpha] + end))
                end += L::kStep;
            g.stageRun(s, row, column, i, end);
            for (; i < end; i += L::kStep)
                g.template colour<IO>(s, i);
        }
        g.store(s, row, column, n, kept);
    });
}

template <class IO, class Term, class W, std::size_t... K>
inline void groupAt(const Term& term, W (*s)[Kit::kTileSide], int i, std::index_sequence<K...>) {
    term.template group<IO>(s[sizeof...(K)] + i, (s[K] + i)...);
}

// The rows of a term without runs of blending groups (the alpha blend's),
// on staged rows of W at the level L: the inputs staged by their loaders (a
// null loader leaves its row unread), the term's group<IO>(out, in...) run
// over the staged rows, the result written into code d by L's rounding.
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

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
