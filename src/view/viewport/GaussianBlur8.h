#pragma once
// Gaussian blur of an 8-bit single-channel buffer (the caption's glow): the
// recursive filter of Young and van Vliet run separably over rows and then
// columns, or, for tiny buffers and small sigmas, the direct convolution with
// the normalised kernel renormalised at the borders. Source and destination
// may be the same buffer.

namespace Zelvo {
namespace DataStorage {
class ProgressData;
}
namespace GPU {

struct sBlurOptions {
    // False copies the source instead of blurring it.
    bool blur = true;
};

// scratch holds width x height floats (allocated when null); progress may be
// null. False when the progress object cancelled the blur (the destination
// is then incomplete) or the sizes are unusable (one log line).
bool GaussianBlur8(int width, int height, const unsigned char* source, int sourceStride, unsigned char* destination,
                   int destinationStride, float sigma, sBlurOptions options, float* scratch,
                   DataStorage::ProgressData* progress);

// The direct convolution alone, with the same contract.
bool ConvolveGaussian8(int width, int height, const unsigned char* source, int sourceStride, unsigned char* destination,
                       int destinationStride, float sigma, sBlurOptions options, float* scratch,
                       DataStorage::ProgressData* progress);

} // namespace GPU
} // namespace Zelvo
