#pragma once
// A colour transform between an input and an output colour-format word in the
// colour spaces of two profiles, for one rendering intent, optionally rendered
// through a proofing profile. Creation does all the work: it checks the
// profiles against the words, chooses for each side a table of the profile or
// its matrix-shaper, builds the PCS stages and, unless told not to, samples
// the whole chain into one grid table. What remains is one evaluation entry,
// read-only afterwards, so any number of threads may evaluate one transform.
//
// A transform whose creation failed has no entry (isUsable() is false) and
// converts nothing; the reason went to "lib.cmm".

#include "cmm/Colorimetry.h"
#include "cmm/LUT.h"
#include "cmm/ShaperMatrix.h"
#include "cmm/ShaperRows.h"
#include "base/RefCounted.h"

#include <QMetaType>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace CMM {

class cProfile;

// Rendering intents (ICC numbering).
enum Intent : std::uint32_t {
    Perceptual = 0,
    RelativeColorimetric = 1,
    Saturation = 2,
    AbsoluteColorimetric = 3,
};

// How a profile is used.
enum Direction : std::uint32_t {
    Input = 0,   // device to PCS
    Output = 1,  // PCS to device
    Proof = 2,   // preview
};

// PCS code of a side that has none (device link) or is not yet known.
constexpr std::int32_t kNoPcs = -1;

// The alarm colour of the gamut check: three working values and a fourth 0.
extern const std::uint16_t gamutAlarmColor[4];

class cXForm : public SharedObject {
public:
    using ptr_t = CountedPtr<cXForm>;
    using PixelEvalFn = void (cXForm::*)(const std::uint16_t* in, std::uint16_t* out) const;

    // Creation flags.
    enum Flags : std::uint32_t {
        GamutCheck = 0x1,
        SoftProofing = 0x2,
        BlackPointCompensation = 0x4,
        PreserveBlack = 0x8,
        InputMatrixShaper = 0x10,
        OutputMatrixShaper = 0x20,
        NoPrecalc = 0x40,
        HighResPrecalc = 0x80,
        LowResPrecalc = 0x100,
        NoWhiteFix = 0x200,
        NoPrelinearization = 0x400,
    };

    // The empty transform: flags and formats 0, intents and colour spaces unset.
    cXForm();
    // Creates the transform. The profiles are borrowed for the call; `out` is
    // required unless `in` is a device link; `proof` may be null. An intent of
    // 4 or more and a missing profile are programming errors and end the
    // process.
    cXForm(const cProfile* in, std::uint32_t inFormat, const cProfile* out, std::uint32_t outFormat, std::uint32_t intent,
           std::uint32_t flags, const cProfile* proof = nullptr, std::uint32_t proofIntent = AbsoluteColorimetric);
    ~cXForm() override;

    cXForm(const cXForm&) = delete;
    cXForm& operator=(const cXForm&) = delete;

    void swap(cXForm& other);

    // Maps one input working pixel (16 values) to one output working pixel.
    // A transform without an entry writes nothing.
    virtual void pixelEval(const std::uint16_t in[16], std::uint16_t out[16]) const {
        if (m_pixelEval)
            (this->*m_pixelEval)(in, out);
    }
    // Maps `count` working pixels, 16 values apart in both arrays, to what
    // pixelEval gives each. The precalculated three-input tetrahedral grids
    // (bare, after their curves, or with edge cells) take the row kernel of
    // the active kernel set, the joined matrix-shaper its own routine
    // directly, a precalculated grey input the table of what pixelEval gives
    // the 256 values of 8-bit samples; every other entry goes pixel by pixel.
    virtual void evalRow(const std::uint16_t* in, std::uint16_t* out, std::uint32_t count) const;
    // Rows of working inputs as three planes, pixel i at planes[k][i], for
    // transforms whose evalRow goes through a three-input grid of up to four
    // outputs: pixel i's outputs go to out + 4 * i (what pixelEval gives
    // it; after them, up to four, whatever the grid or the stages left). False, and
    // nothing written, for any other transform.
    // Pixel i's inputs lie step values apart in each plane (planes[k][i *
    // step]), so interleaved samples are three planes with a step.
    bool evalPlanes(const std::uint16_t* const planes[3], std::uint32_t count, std::uint16_t* out,
                    std::uint32_t step = 1) const;
    // The same for planes of 8-bit samples, whose working values are s * 257;
    // a precalculated joined matrix-shaper takes them too, through its
    // tables (cShaperRows), with the values of its own routine, where the
    // kit has a vector level.
    bool evalPlanes(const std::uint8_t* const planes[3], std::uint32_t count, std::uint16_t* out,
                    std::uint32_t step = 1) const;
    bool isUsable() const { return m_pixelEval != nullptr; }
    // The evaluation entry chosen at creation; null when unusable.
    PixelEvalFn entry() const { return m_pixelEval; }

    // The evaluation entries.
    void EvalPipeline(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalMatrixShaper(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalPrecalc(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalPrecalcTrilinear(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalPrecalcTetrahedral(const std::uint16_t* in, std::uint16_t* out) const;
    void EvalPrecalcGamut(const std::uint16_t* in, std::uint16_t* out) const;
    // The grid, except in the cells where an output channel clips or the
    // outputs bend more than the grid follows (see MarkEdgeCells), which take
    // the stages the grid was sampled from.
    void EvalPrecalcEdges(const std::uint16_t* in, std::uint16_t* out) const;

    std::uint32_t flags = 0;
    // Colour-format words of the two sides.
    std::uint32_t inputFormat = 0;
    std::uint32_t outputFormat = 0;
    bool inputIsV4 = false;
    bool outputIsV4 = false;
    std::uint32_t intent = 0xFFFFFFFFu;
    std::uint32_t proofIntent = 0xFFFFFFFFu;
    // White in the output colour space, zeros for a space without end points.
    std::uint16_t outputWhite[4] = {0, 0, 0, 0};
    // ICC colour-space signatures of the two sides.
    std::uint32_t inputSpace = 0xFFFFFFFFu;
    std::uint32_t outputSpace = 0xFFFFFFFFu;

    using InputStageFn = void (cXForm::*)(const std::uint16_t* in, std::uint16_t* pcs) const;
    using OutputStageFn = void (cXForm::*)(const std::uint16_t* pcs, std::uint16_t* out) const;
    InputStageFn fromInput = nullptr;
    sPcsStage pcsStage1;
    sPcsStage pcsStage2;
    OutputStageFn toOutput = nullptr;

    cLUT inputTable;         // device to PCS
    cLUT outputTable;        // PCS to device
    cLUT gamutTable;         // PCS to one gamut value (per-pixel path)
    cLUT previewTable;       // PCS to PCS through the proofing profile
    cLUT deviceLink;         // the device link or the precalculated grid
    cLUT precalcGamutTable;  // input device values to one gamut value
    cShaperMatrix inputShaper;
    cShaperMatrix outputShaper;
    cShaperMatrix joinedShaper;

    std::int32_t inputPcs = kNoPcs;
    std::int32_t proofPcs = kNoPcs;
    std::int32_t outputPcs = kNoPcs;

private:
    void FromInputTable(const std::uint16_t* in, std::uint16_t* pcs) const;
    void FromInputMatrixShaper(const std::uint16_t* in, std::uint16_t* pcs) const;
    void ToOutputTable(const std::uint16_t* pcs, std::uint16_t* out) const;
    void ToOutputMatrixShaper(const std::uint16_t* pcs, std::uint16_t* out) const;

    // Tag signatures; 0 stands for "none" (the matrix-shaper).
    bool SelectStages(const cProfile& in, std::uint32_t inputTag, const cProfile& out, std::uint32_t outputTag,
                      const cProfile* proof);
    void SetupPcsStages(const cProfile& in, const cProfile& out, const cProfile* proof, const cProfile& lab, bool bpc);
    void SetupProofing(const cProfile*& proof, std::uint32_t& outputTag, const cProfile& lab);
    void SetupDeviceLink(const cProfile& link, const cProfile* out, const cProfile* proof);
    void SelectPrecalcEval();

    void Precalculate(cLUT& grid, std::uint32_t flags);
    void PrecalcBlackPreserving(cLUT& grid, const cProfile* in, const cProfile* out, const cProfile* lab, std::uint32_t flags);
    void BuildBlackToneCurve(sToneCurve& result, const cProfile* in, const cProfile* out, const cProfile* lab, std::uint32_t points);
    bool FixWhite(const cProfile* proof);
    void MarkEdgeCells();
    // The node grid of a three-input tetrahedral grid, or none.
    void LayOutNodes();
    // Whether the grid misses the stages by more than the tolerance at one
    // probe point of the cell with this lower corner.
    bool CellMissesStages(const std::uint32_t* corner, std::uint32_t probe, bool prelinearized) const;
    // Whether the grid position (the input after the grid's curves) lies
    // inside an edge cell; a position on a node is the node's own value.
    bool InEdgeCell(const std::uint16_t* position) const;
    // How evalRow takes the rows of a transform that is a three-input
    // tetrahedral grid: with the grid's curves, with its edge cells.
    struct sGridRoute {
        bool grid = false;
        bool curves = false;
        bool edges = false;
    };
    sGridRoute GridRoute() const;
    static constexpr std::uint32_t kNodeBlock = 64;
    // Up to kNodeBlock pixels of working inputs (planes, overwritten by
    // their positions) through the curves and the node grid, four values
    // per pixel; the pixels in edge cells listed, their count returned.
    std::uint32_t EvalNodeBlock(std::uint16_t (*planes)[kNodeBlock], std::uint32_t n, const sGridRoute& route,
                                std::uint16_t* values, std::uint32_t* edgePixels) const;
    // The same from positions (after the curves), up to kNodeBlock in each
    // of three planes.
    std::uint32_t EvalNodePositions(const std::uint16_t* const planes[3], std::uint32_t n, const sGridRoute& route,
                                    std::uint16_t* values, std::uint32_t* edgePixels) const;
    // The stages' first four outputs of one working pixel.
    void EvalStagesInto(const std::uint16_t* pixel, std::uint16_t* values) const;
    // Pixels in edge cells of one call of evalPlanes, gathered so that the
    // stages take them together: the three working inputs and where the
    // four values go.
    static constexpr std::uint32_t kEdgeBatch = 256;
    struct sEdgeBatch {
        std::uint16_t inputs[3][kEdgeBatch];
        std::uint16_t* targets[kEdgeBatch];
        std::uint32_t count = 0;
    };
    // EvalStagesInto for each pixel of the batch, which is emptied.
    void EvalStagesBatch(sEdgeBatch& batch) const;
    // The grid's value, or the stages' in an edge cell.
    void EvalGridOrStages(const std::uint16_t* in, std::uint16_t* out) const;

    PixelEvalFn m_pixelEval = nullptr;
    // The entry of the stages, kept beside the precalculated grid.
    PixelEvalFn m_stagesEval = nullptr;
    // One bit per grid cell (input 0 varies slowest), set where the cell's
    // corners are saturated on some output channel and not on all, or where
    // the grid misses the stages inside the cell; empty when no cell is.
    std::vector<std::uint8_t> m_edgeCells;
    // The grid of deviceLink laid out four values per node, for evalRow;
    // made once the grid is final (after its white fix), empty when the
    // grid is not a three-input tetrahedral one of up to four outputs.
    sNodeGrid m_nodeGrid;
    // One byte per node of the node grid, 1 where the cell it is the lower
    // corner of (the last cell for the last node of an axis) is an edge
    // cell, else 0; empty when no cell is.
    std::vector<std::uint8_t> m_nodeEdges;
    // The grid positions of the working values s * 257 of 8-bit samples,
    // 256 per input: through the grid's curves (inputs 0 to 2), then
    // without them (3 to 5); empty without a node grid.
    std::vector<std::uint16_t> m_bytePositions;
    // The joined matrix-shaper as tables for 8-bit planes, made unless
    // NoPrecalc is set; empty for every other transform.
    cShaperRows m_shaperRows;
    // For a precalculated transform from a grey input: what pixelEval writes
    // for the working values s * 257 in slots 0 to 2, eight values per s
    // (slots 0 to 3, then 0xFFFF for each slot it writes and 0 for the
    // others); empty for every other transform.
    std::vector<std::uint16_t> m_greyBytes;
    void TabulateGreyBytes();
};

// Whether the profile has what the direction and intent need: a device link
// compares its header intent; otherwise the table tag of (direction, intent)
// or the matrix-shaper tags.
bool profileServesIntent(const cProfile& profile, std::uint32_t intent, std::uint32_t direction);
// 0 for an XYZ PCS, 1 for Lab; anything else is reported and taken as XYZ.
std::int32_t pcsOfProfile(const cProfile& profile);
// Grid points per dimension of a precalculated table for an input colour space.
std::uint32_t gridPointsForSpace(std::uint32_t space, std::uint32_t flags);
// The lightness a CMYK profile gives to black ink alone, reversed (65535 - L),
// at `points` evenly spaced amounts of K; empty when no transform to Lab can
// be made.
void blackRampOfProfile(sToneCurve& result, const cProfile* profile, std::uint32_t points, std::uint32_t intent,
                        std::uint32_t flags, const cProfile* lab);

// The black point of a profile for an intent, relative to its media white;
// false (and 0, 0, 0) when the profile cannot serve the intent.
bool FindBlackPoint(sCIEXYZ& out, const cProfile& profile, std::uint32_t intent, const cProfile& lab);
// The device black of the profile's colour space through a transform to Lab.
bool FindBlackPointFromDeviceBlack(sCIEXYZ& out, const cProfile& profile, std::uint32_t intent, const cProfile& lab);

} // namespace CMM
} // namespace Zelvo

Q_DECLARE_METATYPE(Zelvo::CMM::cXForm::ptr_t)
