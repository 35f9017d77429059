#pragma once
// The fast local Laplacian filter of mode 1, on one float channel of
// luminance values between 0 and 1.
//
// The input's Gaussian pyramid G and Laplacian pyramid Lout are built once;
// then for N reference intensities gamma the remapped detail image
// d * exp(-d^2 / 2 sigma^2), d = input - gamma, gets its own Laplacian
// pyramid T, which is added into Lout where G lies within one gamma step of
// gamma, weighted by closeness and by the level's gain. Collapsing Lout gives
// the input plus the gained detail.
//
// Level i has level i - 1's size halved and rounded up. Both blurs drop the
// kernel weights that fall outside the image and renormalise the rest. The
// expansion uses two three-tap phase kernels cut from the five-tap kernel:
// even {k0 + k1, k2 + k3, k4} and odd {k0, k1 + k2, k3 + k4}; the
// asymmetry is intended.
//
// Every stage runs over the worker pool: blurs by destination tiles (both
// passes of a tile fused, on lanes; the levels of a pyramid that do not
// depend on each other in one schedule),
// per-pixel stages by tiles, subtraction
// and addition by bands of tile rows through the apply engine, one operator
// per band. Each tile is computed exactly as it would be alone, so results do
// not depend on the thread count; progress counts one step per tile and the
// cancel flag is tested after each.

#include "pixel/DataChannel.h"
#include "pixel/ProgressData.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

struct BlurKernel {
    float k[5];
};

// {0.05, 0.25, 0.4, 0.25, 0.05}.
extern const BlurKernel kLaplaceKernel;

// Entries of the remapping table: index = trunc(value * 1000), 0 to 1000.
constexpr int kRemapEntries = 1001;

// trunc(ceil(ln(min(width, height) * 0.5)) + 2) in single precision; both
// sides must be at least 1.
int laplaceLevelCount(int width, int height);

// The size of the level below: ((w + 1) / 2, (h + 1) / 2).
QSize halvedSize(const QSize& size);

// Blur and decimation by 2. destination is replaced by a new float channel
// of the halved size unless it has that size already. False when cancelled
// (the tiles not yet written keep their content).
bool BlurAndShrink(const DataStorage::DataChannel& source, DataStorage::DataChannel& destination,
                   const BlurKernel& kernel, DataStorage::ProgressData* progress);

// Interpolation by 2 of the coarser source into destination, whose size is
// already set (at most twice the source's each way). False when cancelled.
bool BlurAndExpand(DataStorage::DataChannel& destination, const DataStorage::DataChannel& source,
                   const BlurKernel& kernel, DataStorage::ProgressData* progress);

// The level sizes of one filter run.
class LaplaceWorkspace {
public:
    // Float channels of the level sizes of a width x height input, levels levels.
    LaplaceWorkspace(const QSize& size, int levels);

    int levels() const { return int(m_sizes.size()); }
    const QSize& levelSize(int i) const { return m_sizes[std::size_t(i)]; }

private:
    std::vector<QSize> m_sizes;
};

// pyramid[0] holds the image; fills levels 1 to L - 1 with BlurAndShrink,
// then makes every level below L - 1 the difference to the expansion of the
// next one (in place); the last level keeps the Gaussian residual. pyramid
// holds L float channels of the workspace's level sizes. False when cancelled.
bool buildLaplacianPyramid(int levels, std::vector<DataStorage::DataChannel>& pyramid, LaplaceWorkspace& workspace,
                           const BlurKernel& kernel, DataStorage::ProgressData* progress);

// The reverse of buildLaplacianPyramid: from the last level up, each level
// plus the expansion of the collapsed level below it, into result (float
// channels of the level sizes); result[0] is the image. result may be the
// pyramid itself, which is then collapsed in place. False when cancelled.
bool collapseLaplacianPyramid(int levels, const std::vector<DataStorage::DataChannel>& pyramid,
                              std::vector<DataStorage::DataChannel>& result, LaplaceWorkspace& workspace,
                              const BlurKernel& kernel, DataStorage::ProgressData* progress);

// index = trunc(input * 1000) limited to 0..1000 (NaN gives 0); index is an
// unsigned 16-bit channel of the input's size.
bool MakeIndices(const DataStorage::DataChannel& input, DataStorage::DataChannel& index,
                 DataStorage::ProgressData* progress);

// table[i] = d * exp(-d * d * k), d = i / 1000 - gamma, k = 1 / ((sigma + sigma) * sigma).
void buildRemapTable(float gamma, float sigma, float* table);

// destination = table[index] for every pixel.
bool Remap(const DataStorage::DataChannel& index, const float* table, DataStorage::DataChannel& destination,
           DataStorage::ProgressData* progress);

// Where a = |gaussian - gamma| < delta: accumulated += (1 - a / delta) * gain * detail.
bool CycleFunction(DataStorage::DataChannel& accumulated, const DataStorage::DataChannel& gaussian,
                   const DataStorage::DataChannel& detail, float gamma, float delta, float gain,
                   DataStorage::ProgressData* progress);

// The channels of one filter run, kept from one call to the next: a run on an
// image of the same size writes into the previous run's tiles instead of
// fresh pages. The pyramid uses gauss, lout, t (levels 1 on: the reference
// levels' level 0 is the table read through the indices) and index; the
// core keeps its luminance beside them (the run turns it into the enhanced
// luminance in place). Between runs the set holds no reference to an input or
// an output.
struct LaplaceBuffers {
    std::vector<DataStorage::DataChannel> gauss, lout, t;
    DataStorage::DataChannel index;
    DataStorage::DataChannel luminance;
};

// The input's samples made again, tile by tile, from what the input was made
// of: for a run that writes its result into the input's own tiles.
class LaplaceInputTiles {
public:
    virtual ~LaplaceInputTiles() = default;
    // Writes the samples of piece p where its tile holds them (from p.index,
    // rows 64 floats apart), the same values the input held there.
    virtual void samples(const DataStorage::Kit::TilePiece& p, float* tile) const = 0;
};

// The process's kept set for the lifetime of the object, or a set of its own
// when another run holds it (then dropped at the end).
class KeptLaplaceBuffers {
public:
    KeptLaplaceBuffers();
    ~KeptLaplaceBuffers();
    KeptLaplaceBuffers(const KeptLaplaceBuffers&) = delete;
    KeptLaplaceBuffers& operator=(const KeptLaplaceBuffers&) = delete;

    LaplaceBuffers& get() { return *m_buffers; }

private:
    std::unique_ptr<LaplaceBuffers> m_buffers;
    bool m_kept = false;
};

// Gives the process's kept set back (its tiles go to the tile pool): when the
// window closes and when a run without it ends, so that nothing of a finished
// job stays for the process's life. A set a run holds now is left to it.
void releaseKeptLaplaceBuffers();

namespace Testing {
// The bytes the kept set's channels cover (0 once released).
std::uint64_t keptLaplaceBytes();
} // namespace Testing

// The filter with intensities reference levels gamma = j / (intensities - 1).
// On success output shares the collapsed result's tiles (float, the input's
// size) and true is returned; after a cancel output keeps what it held and
// false is returned. intensities below 2 count as 2; an empty input gives
// false and a log line.
bool FastLaplacePyramid(const DataStorage::DataChannel& input, DataStorage::DataChannel& output,
                        std::int32_t intensities,
                        DataStorage::ProgressData* progress, float sigma, float fineGain, float coarseGain);

// The same filter on the channels of buffers; the result is written into
// output itself when it is a float channel of the input's size (its tiles
// are reused), and after a cancel output's content is undefined.
bool FastLaplacePyramid(const DataStorage::DataChannel& input, DataStorage::DataChannel& output,
                        std::int32_t intensities, DataStorage::ProgressData* progress, float sigma, float fineGain,
                        float coarseGain, LaplaceBuffers& buffers);

// The same filter with the result written into image's own tiles: image
// holds the input on entry and the result on return (after a cancel its
// content is undefined). The output pyramid's finest level is made in the
// input's tiles, so no plane holds both; once it is, the input's samples are
// read through again, which must give image's values exactly.
bool FastLaplacePyramidInPlace(DataStorage::DataChannel& image, std::int32_t intensities,
                               DataStorage::ProgressData* progress, float sigma, float fineGain, float coarseGain,
                               LaplaceBuffers& buffers, const LaplaceInputTiles& again);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
