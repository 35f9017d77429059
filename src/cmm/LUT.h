#pragma once
// The engine's general 16-bit transform table: up to 16 inputs to up to 16
// outputs through a fixed sequence of optional stages (Lab encoding, matrix,
// curves, input matrix with offset, curves, grid, curves, output matrix with
// offset, curves, Lab encoding), recorded in a flag word.
//
// After every change the table chooses once, from its flags and channel
// counts, the routine that evaluates one pixel; evaluation tests nothing. A
// table whose dimensions cannot be evaluated (channel counts outside 1..16, a
// grid without a kernel, of fewer than 2 points or of more than 2^32 values,
// curve sets of unequal lengths) gets no routine and is not valid; nothing
// here throws.

#include "cmm/Interpolation.h"
#include "cmm/ToneCurve.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace CMM {

class cLUT {
public:
    enum Flags : std::uint32_t {
        HasMatrix = 0x0001,
        HasPrelinearization = 0x0002,
        HasCLUT = 0x0004,
        HasPostlinearization = 0x0008,
        HasInputMatrix = 0x0400,
        HasInputCurves = 0x0800,
        HasOutputMatrix = 0x1000,
        HasOutputCurves = 0x2000,
        LabOutputV4ToV2 = 0x4000,
        LabInputV2ToV4 = 0x8000,
    };
    // Flags of `Sample` beside HasPrelinearization and HasPostlinearization.
    enum SampleFlags : std::uint32_t { SampleInspect = 0x40000000 };
    // Curve sets of `SetCurves`.
    enum CurveStage : int { PreCurves = 1, PostCurves = 2, InputSideCurves = 3, OutputSideCurves = 4 };

    static constexpr std::uint32_t kMaxChannels = 16;
    static constexpr std::uint32_t kTagMft2 = 0x6D667432;  // 'mft2'

    using EvalFn = void (cLUT::*)(const std::uint16_t* in, std::uint16_t* out) const;
    // Called for every node with its input colour and its current values; may
    // change the values; returns 0 to stop the walk.
    using Sampler = int (*)(const std::uint16_t in[16], std::uint16_t out[16], void* cargo);

    std::uint32_t flags = 0;
    bool labInputOffset = false;
    std::int32_t matrix[3][3] = {{65536, 0, 0}, {0, 65536, 0}, {0, 0, 65536}};
    std::uint32_t inputChannels = 0;
    sCurveDomain preCurveDomain;
    sToneCurve preCurves[kMaxChannels];
    sInterpParams gridParams;
    std::vector<std::uint16_t> table;
    sInterpParams::KernelFn kernel = nullptr;
    std::uint32_t outputChannels = 0;
    sCurveDomain postCurveDomain;
    sToneCurve postCurves[kMaxChannels];
    std::int32_t inputMatrix[3][3] = {{65536, 0, 0}, {0, 65536, 0}, {0, 0, 65536}};
    std::int32_t inputOffset[3] = {0, 0, 0};
    sCurveDomain inputCurveDomain;
    sToneCurve inputCurves[kMaxChannels];
    std::int32_t outputMatrix[3][3] = {{65536, 0, 0}, {0, 65536, 0}, {0, 0, 65536}};
    std::int32_t outputOffset[3] = {0, 0, 0};
    sCurveDomain outputCurveDomain;
    sToneCurve outputCurves[kMaxChannels];
    std::uint32_t tagType = kTagMft2;
    std::uint32_t gridPrecision = 2;
    EvalFn eval = nullptr;

    // Empty: not valid until dimensioned. Out of line, as the destructor:
    // every owner would repeat the setting up of its 64 curves.
    cLUT();
    // A grid of zero values (HasCLUT when gridPoints is not 0), or a copy
    // table without one.
    cLUT(std::uint32_t gridPoints, std::uint32_t inputChannels, std::uint32_t outputChannels, bool tetrahedral);
    // Copies the first inputChannels input-side and outputChannels
    // output-side curves of each set.
    cLUT(const cLUT& other);
    cLUT& operator=(const cLUT& other);
    // Out of line: a table holds 64 curves, and every owner's clean-up would
    // repeat their destruction.
    ~cLUT();

    void swap(cLUT& other);

    // Resizes the grid in place (values kept, new ones 0); 0 points removes it.
    cLUT& AllocGrid(std::uint32_t gridPoints, std::uint32_t inputChannels, std::uint32_t outputChannels,
                    bool tetrahedral);
    // stage: PreCurves, PostCurves, InputSideCurves or OutputSideCurves.
    cLUT& SetCurves(int stage, const sToneCurve curves[]);
    // which: HasMatrix, HasInputMatrix or HasOutputMatrix. A matrix within
    // 0.0001 of the identity (with a zero offset) removes the stage.
    cLUT& SetMatrix(std::uint32_t which, const std::int32_t matrix[9], const std::int32_t offset[3]);
    void SetTetrahedral(bool tetrahedral);
    void SelectEval();

    bool isValid() const { return eval != nullptr && inputChannels != 0 && outputChannels != 0; }
    // The table is a bare grid: its routine only calls the grid kernel.
    bool isGridOnly() const { return eval == &cLUT::evalGrid; }
    // The table has no stage: its routine copies the inputs (zeros after
    // them).
    bool isCopy() const { return isValid() && (flags & ~std::uint32_t(LabOutputV4ToV2 | LabInputV2ToV4)) == 0; }
    // The table is the grid after its input curves and nothing else.
    bool isPreGrid() const { return flags == (HasPrelinearization | HasCLUT) && kernel != nullptr; }

    // Every stage, by run-time channel counts; the routine the specialised
    // ones must equal.
    void EvalFull(const std::uint16_t* in, std::uint16_t* out) const;

    // Visits every node in order; false when the sampler stopped the walk or
    // the grid cannot be walked.
    bool Sample(Sampler sampler, void* cargo, std::uint32_t flags);
    // Overwrites the node that `color` falls on exactly.
    void PatchLUT(const std::uint16_t color[], const std::uint16_t values[], std::uint32_t count,
                  std::uint32_t nChannels);

private:
    template <std::uint32_t In, std::uint32_t Out>
    void evalFullT(const std::uint16_t* in, std::uint16_t* out) const;
    template <std::uint32_t In, std::uint32_t Out>
    void evalPreGridT(const std::uint16_t* in, std::uint16_t* out) const;
    template <std::uint32_t In, std::uint32_t Out>
    void evalCopyT(const std::uint16_t* in, std::uint16_t* out) const;
    void evalGrid(const std::uint16_t* in, std::uint16_t* out) const;

    // Why the table cannot be evaluated, or null.
    const char* problem() const;
};

} // namespace CMM
} // namespace Zelvo
