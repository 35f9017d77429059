// The interleaved transfers' row movers that read the channels into the buffer
// (pixel/InterleavedRows.h).

#include "pixel/InterleavedRows.h"

namespace Zelvo {
namespace DataStorage {
namespace InterleavedRows {

namespace {

// Buffer samples of B, channel samples of T. With Access::Streaming the
// groups' destinations are 16-byte aligned and written past the cache.
template <int N, class B, class T, Kit::Access A>
void getRows(unsigned char* buffer, std::ptrdiff_t stride, const unsigned char* const* tiles, int width,
             int height) {
    for (int y = 0; y < height; ++y, buffer += stride) {
        // Tile rows lie kSide elements apart however narrow the piece is, while buffer rows lie
        // stride bytes apart, so the channel pointers are rebuilt from y and buffer is stepped.
        const T* in[N];
        for (int c = 0; c < N; ++c)
            in[c] = reinterpret_cast<const T*>(tiles[c]) + std::size_t(y) * kSide;
        int x = 0;
        // Takes whole groups only: a width of 37 gives groups at x = 0 and 16 and leaves pixels 32
        // to 36 to the loop below, so no group store runs past the piece into neighbouring buffer
        // pixels.
        for (; x + Kit::kGroupSize <= width; x += Kit::kGroupSize) {
            Kit::Group16<B> g[N];
            for (int c = 0; c < N; ++c) {
                Kit::Group16<T> t;
                Kit::load(t, in[c] + x);
                g[c] = Kit::convert<B, Kit::RoundHalfUp>(t);
            }
            // A group fills 16 * N * sizeof(B) bytes, a multiple of 16, so a row that starts
            // 16-byte aligned keeps every group aligned, as streaming stores need.
            Kit::storeComponents<N, A>(reinterpret_cast<B*>(buffer + std::size_t(x) * N * sizeof(B)), g);
        }
        for (; x < width; ++x)
            for (int c = 0; c < N; ++c)
                convertOne<B, T>(buffer + (std::size_t(x) * N + std::size_t(c)) * sizeof(B), in[c] + x);
    }
}

// bi and ti must keep the order of the index that groupLayout and commonChannelType compute (u8 0,
// u16 1, f32 2); another order would read samples as the wrong type.
template <int N, class B, class T>
constexpr void fillEntry(GetRowTable& t, int bi, int ti) {
    t.rows[0][N - kMinGroupComponents][bi][ti] = getRows<N, B, T, Kit::Access::Unaligned>;
    t.rows[1][N - kMinGroupComponents][bi][ti] = getRows<N, B, T, Kit::Access::Streaming>;
}

template <int N, class B>
constexpr void fillBuffer(GetRowTable& t, int bi) {
    fillEntry<N, B, std::uint8_t>(t, bi, 0);
    fillEntry<N, B, std::uint16_t>(t, bi, 1);
    fillEntry<N, B, float>(t, bi, 2);
}

template <int N>
constexpr void fillComponents(GetRowTable& t) {
    fillBuffer<N, std::uint8_t>(t, 0);
    fillBuffer<N, std::uint16_t>(t, 1);
    fillBuffer<N, float>(t, 2);
}

constexpr GetRowTable makeTable() {
    GetRowTable t{};
    fillComponents<2>(t);
    fillComponents<3>(t);
    fillComponents<4>(t);
    fillComponents<5>(t);
    return t;
}

} // namespace

// The extern declaration in the header gives this constant external linkage; constexpr alone would
// keep it local to this unit.
constexpr GetRowTable kSse2GetRows = makeTable();

} // namespace InterleavedRows
} // namespace DataStorage
} // namespace Zelvo
