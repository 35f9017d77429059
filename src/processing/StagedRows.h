#pragma once
// The one staged loop of the blend frames' rows: the normal blend's
// compositing rows (processing/NormalCompositeRows.h, CompositeStaged) and
// the blend modes' rows (processing/CombinerRowsImpl.h, ModeStaged, one body
// per level for every mode) are each a group of stagedRows.
//
// Per run of a tile row (Kit::walkStagedRows, base/LaneEdges.h) the group
//   - has its staged inputs loaded into float rows,
//   - computes the result alphas of the run (alphas),
//   - stages the backdrop as its store keeps it (backdrop, which answers
//     where the kept samples are),
//   - for each stretch of lane groups that blend (anyBlended,
//     processing/BlendPaths.h) stages what the colour reads and computes
//     the colour (blend): a group whose results all keep x1 reads no layer
//     colour,
//   - and writes the run (store), by the kept store where it keeps x1.
//
// A group G gives:
//   kSlots, kStaged, kFirst, kAlpha   the staging rows it uses, how many of
//                   them the walk stages (from s[kFirst]) and the row of the
//                   result alphas;
//   staged()        its staged inputs, const Kit::StagedInput<float>(&)[kStaged];
//   alphas<L>(s, n)                   the result alphas of the n elements
//                   at the level L;
//   backdrop(s, row, column, n), blend<L>(s, row, column, i, end),
//   store(s, row, column, n, kept)    the steps above.

#include "processing/BlendPaths.h"

#include "base/LaneEdges.h"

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
        g.template alphas<L>(s, n);
        const void* kept = g.backdrop(s, row, column, n);
        for (int i = 0; i < n;) {
            if (!anyBlended<IO>(s[G::kAlpha] + i)) {
                i += L::kStep;
                continue;
            }
            int end = i + L::kStep;
            while (end < n && anyBlended<IO>(s[G::kAlpha] + end))
                end += L::kStep;
            g.template blend<L>(s, row, column, i, end);
            i = end;
        }
        g.store(s, row, column, n, kept);
    });
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
