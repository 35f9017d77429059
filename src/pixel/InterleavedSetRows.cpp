// The interleaved transfers' row movers that write the buffer into the channels
// (pixel/InterleavedRows.h).

#include "pixel/InterleavedRows.h"

namespace Zelvo {
namespace DataStorage {
namespace InterleavedRows {

namespace {

template <int N, class B, class T, Kit::Access A>
void setRows(unsigned char* const* tiles, const unsigned char* buffer, std::ptrdiff_t stride, int width,
             int height) {
    for (int y = 0; y < height; ++y, buffer += stride) {
        // The row length passed is that of the packed pixels, not the stride: 64 pixels of four u8
        // components make 256 bytes, whatever gap follows them.
        Kit::prefetchBufferRead(buffer, stride, std::size_t(width) * N * sizeof(B), y, height);
        T* out[N];
        for (int c = 0; c < N; ++c)
            out[c] = reinterpret_cast<T*>(tiles[c]) + std::size_t(y) * kSide;
        int x = 0;
        for (; x + Kit::kGroupSize <= width; x += Kit::kGroupSize) {
            Kit::Group16<B> g[N];
            // Splits 16 interleaved pixels into one group per component first, since each
            // component then goes to a tile of its own.
            Kit::loadComponents<N>(g, reinterpret_cast<const B*>(buffer + std::size_t(x) * N * sizeof(B)));
            for (int c = 0; c < N; ++c)
                Kit::store<A>(out[c] + x, Kit::convert<T, Kit::RoundHalfUp>(g[c]));
        }
        // The rest goes one element at a time because tile elements right of the piece must keep
        // their content: at width 20, a second group store would cover columns 16 to 31 and
        // overwrite 12 of them.
        for (; x < width; ++x)
            for (int c = 0; c < N; ++c)
                convertOne<T, B>(out[c] + x, buffer + (std::size_t(x) * N + std::size_t(c)) * sizeof(B));
    }
}

// The indices mean the same as in the reading table, buffer type before channel type, though here
// B is the source and T the destination.
template <int N, class B, class T>
constexpr void fillEntry(SetRowTable& t, int bi, int ti) {
    t.rows[0][N - kMinGroupComponents][bi][ti] = setRows<N, B, T, Kit::Access::Unaligned>;
    t.rows[1][N - kMinGroupComponents][bi][ti] = setRows<N, B, T, Kit::Access::Streaming>;
}

template <int N, class B>
constexpr void fillBuffer(SetRowTable& t, int bi) {
    fillEntry<N, B, std::uint8_t>(t, bi, 0);
    fillEntry<N, B, std::uint16_t>(t, bi, 1);
    fillEntry<N, B, float>(t, bi, 2);
}

template <int N>
constexpr void fillComponents(SetRowTable& t) {
    fillBuffer<N, std::uint8_t>(t, 0);
    fillBuffer<N, std::uint16_t>(t, 1);
    fillBuffer<N, float>(t, 2);
}

constexpr SetRowTable makeTable() {
    // Every slot is filled below: 2 store kinds, 4 component counts and 3 x 3 type pairs make 72
    // movers, so callers need no null check on an entry.
    SetRowTable t{};
    fillComponents<2>(t);
    fillComponents<3>(t);
    fillComponents<4>(t);
    fillComponents<5>(t);
    return t;
}

} // namespace

constexpr SetRowTable kSse2SetRows = makeTable();

} // namespace InterleavedRows
} // namespace DataStorage
} // namespace Zelvo
