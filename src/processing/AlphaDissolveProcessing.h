#pragma once
// The alpha dissolve operator: an alpha channel into a dissolve mask. Every
// destination element is 0 or full scale, chosen by comparing the element's
// alpha, scaled by the opacity, with a pseudo-random threshold that depends
// only on the element's position in its piece, the destination tile number
// and the seed. Equal inputs, opacity, seed and tiling give the same mask on
// every run. One input, run by the one-input apply engine; nine instances
// DataProcessing_alpha_dissolve<D,S> over the codes -1, -2, -3.

#include "processing/BaseDataProcessing.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// A new operator for the codes (dst, src) with opacity 0 (level 0) and the
// seed given; a seed of 0 keeps the default seed 1. Unsupported codes log
// "( %d, %d ) unsupported parameters type\n" and give a null pointer.
BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolve(int dst, int src, unsigned seed);
// The same with seed 1.
BaseDataProcessing::ptr_t createDataProcessing_alpha_dissolveImpl(int dst, int src);

// What the nine instances share: the seed of the threshold, set by the
// factory after creation.
class AlphaDissolveSeed : public BaseDataProcessing {
public:
    std::uint32_t seed() const { return m_seed; }
    void setSeed(std::uint32_t seed) { m_seed = seed; }

protected:
    std::uint32_t m_seed = 1;
};

namespace OperatorDetail {
// The threshold of element (row r, column c) of a piece of height h in the
// destination tile: the low 16 bits of a mix of the position and the seed.
std::uint16_t dissolveThreshold(int h, int r, int c, std::uint32_t seed, std::uint32_t tile);
} // namespace OperatorDetail

template <int D, int S>
class DataProcessing_alpha_dissolve;

} // namespace DataStorage
} // namespace Zelvo
