#pragma once
// The taps of a normalised, symmetric Gaussian kernel of odd length.

#include <vector>

namespace Zelvo {
namespace DataStorage {

// Resizes out to the kernel size and writes every tap: about 6 sigma + 1
// taps (at least 3), at most maxSize (made odd, so an even maxSize gives
// maxSize + 1; 0 or 1 give the single tap 1), the largest in the middle,
// adding up to 1 within rounding. A negative sigma acts as its absolute
// value with 3 taps; sigma 0 gives 0, 1, 0. maxSize must be 0 or more.
void gaussianWeights(std::vector<float>& out, int maxSize, float sigma);

} // namespace DataStorage
} // namespace Zelvo
