#pragma once
// The column pass of the box blur: one box pass over the rows r0 to r1 - 1
// of a strip, every column on its own. Rows of the input are 64 elements
// apart; indices beyond the strip repeat its first or last row. acc holds one
// running sum per column: with init it is first set to the sum of the row
// above r0, else it continues from the previous call. The output is written
// row by row (64 apart) or transposed, the tile's rows alone (element (row,
// column) at column * outStride + row - r0).
//
// One term over the kit's float lanes, run at the best level the active
// features allow; every level does the same float operations in the same
// order per column, so their results are identical.

#include "filters/fastVexlor/BoxBlur.h"

namespace Zelvo {
namespace Document {
namespace Filters {
namespace Detail {

struct BoxColumnJob {
    const float* in;
    float* out;
    float* acc;
    int r0, r1;      // rows of the tile
    int length;      // rows of the strip
    int width;       // columns of the strip
    std::uint32_t outStride;
    bool transposed;
    bool init;
    // Row r of the input (and of a row-by-row output) lies at row r & rowMask
    // of its buffer: the buffers hold a window of the strip's rows, a power
    // of two of them, over and over.
    std::uint32_t rowMask;
};

void boxColumns(const BoxColumnJob& job, const BoxBlurAxis& axis);

} // namespace Detail
} // namespace Filters
} // namespace Document
} // namespace Zelvo
