#pragma once
// What the library zelvo_filters_fastvexlor (src/filters/fastVexlor) holds:
// the prepress core (mode 2) and its OpenCL route.
//
// The prepress core (mode 2): a band-pass between a light and a wide blur,
// blended over the image like hard light, then the two-sided tone curve.
// FastVxlCore prepares the destination and runs CMYK images through a Lab
// working copy kept in the caller's state; FastVxlCoreCpu is the pipeline.
//
// Errors in the prepress core: a null set of options is no error, the source
// is copied with one warning "FastVxlCore(): options is a null set\n"; a
// colour set the core has no channels for throws
// std::runtime_error("Unexpected Color Space"), which the calculation thread
// or the filter's job catches and logs; a cancel answers false without a line.
// The OpenCL route (FastVxlGPUFilter) catches every std::runtime_error of its
// run in GPGPU::GPUTileRun, logs "Error at %s.\n", asks for the CPU retry and
// answers false. The lines go to Qt's default category. Nothing here catches
// anything else or ends the process.

#include "filters/records/ModeRecords.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Filters {

// The working state a caller keeps for one source image between runs.
struct FastVxlState {
    bool ready = false;
    // The CMYK source as 32-bit float Lab, full size, built by the first
    // CMYK run after a reset.
    DataStorage::PixelPlane labSource;
    // Over labSource's channels, copied on first write: the working
    // destination of CMYK runs.
    DataStorage::PixelPlane labWork;

    void reset();
};

// The channels the core processes for the colour channels (ids 1 to 12) of
// an image: Gray alone, R G B, or L alone of L a b. False for anything else.
bool prepressChannels(std::uint32_t colourMask, DataStorage::ChannelSet& channels);

// Gives the process's kept working channels back (their tiles go to the
// tile pool): when the window closes and when a run without it ends. A set a
// run holds now is left to it.
void releaseKeptPrepressBuffers();

namespace Testing {
// The bytes the kept working channels cover (0 once released).
std::uint64_t keptPrepressBytes();
} // namespace Testing

// The pipeline over the given colour channels of destination inside rect.
// False when cancelled (the rect then untouched). destination may be the
// source itself: each channel is then written as soon as it is done, so a
// cancelled run may have written some of them.
bool FastVxlCoreCpu(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                    DataStorage::ChannelSet channels, const IRect& rect, const FastVxlParams& params,
                    DataStorage::ProgressData* progress);

// The whole run of mode 2 over rect (source coordinates), with the record
// normalised on entry (RecordNormalise.h). destination is a
// full-size plane; it keeps its content outside rect while its format and
// size match the source, else it is reset to the source first. The OpenCL
// route runs when the layer allows the GPU and forceCpu is false; a failure
// there answers false with the layer's retry flag raised. destination may be
// source itself (the run then works in place; a cancelled CPU run may have
// written some colour channels). The CPU pipeline
// throws std::runtime_error "Unexpected Color Space" for colour channels
// other than Gray, RGB, Lab or CMYK.
bool FastVxlCore(const IRect& rect, const DataStorage::PixelPlane& source, const FastVxlParams& params,
                 DataStorage::PixelPlane& destination, FastVxlState& state, DataStorage::ProgressData* progress,
                 bool forceCpu);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
