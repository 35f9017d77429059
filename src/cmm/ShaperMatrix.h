#pragma once
// The matrix-shaper stage: three tone curves and a 3x3 matrix in 16-bit fixed
// point on exactly three channels, from device values to PCS XYZ (1.15), from
// PCS XYZ to device values, or from device values to device values (input
// curves, one matrix and output curves folded together). The routine is
// chosen once from the flags; curves that are straight ramps are dropped when
// the stage is built.

#include "cmm/ToneCurve.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace CMM {

class cShaperMatrix {
public:
    enum Flags : std::uint32_t {
        HasMatrix = 0x01,       // the matrix is not the identity (the cLUT bit of that name)
        HasCurves = 0x02,       // curves: after the matrix for device output, before it otherwise
        HasInputCurves = 0x04,  // input curves before the matrix (device to device only)
        InputIsDevice = 0x08,   // else the input is PCS XYZ
        OutputIsDevice = 0x10,  // with InputIsDevice: device output; XYZ input always gives device output
    };

    using EvalFn = void (cShaperMatrix::*)(const std::uint16_t in[3], std::uint16_t out[3]) const;

    std::uint32_t flags = 0;
    std::int32_t matrix[3][3] = {{65536, 0, 0}, {0, 65536, 0}, {0, 0, 65536}};
    sCurveDomain curveDomain;
    std::vector<std::uint16_t> curves[3];
    sCurveDomain inputCurveDomain;
    std::vector<std::uint16_t> inputCurves[3];
    EvalFn eval = nullptr;

    // Not valid: stands for the absence of a matrix-shaper.
    cShaperMatrix() = default;
    // Keeps InputIsDevice and OutputIsDevice of flags; curves may be null.
    cShaperMatrix(const float matrix[9], const sToneCurve* curves, std::uint32_t flags);
    cShaperMatrix(const float matrix[9], const sToneCurve* inputCurves, const sToneCurve* curves,
                  std::uint32_t flags);
    cShaperMatrix(const cShaperMatrix& other) = default;
    cShaperMatrix& operator=(const cShaperMatrix& other);
    ~cShaperMatrix() = default;

    void swap(cShaperMatrix& other);
    // Chooses the routine. A flag combination without one (input curves
    // without both device bits) is a programming error and ends the process.
    void SelectEval();

    bool isValid() const { return eval != nullptr; }

    // count device colours, a plane per channel, into PCS XYZ in place: the
    // values of eval, in one pass over the colours when the curves are
    // filled (or absent), else through eval colour by colour. False (planes
    // untouched) unless the stage goes from device values to XYZ.
    bool evalToXYZPlanes(std::uint16_t* const planes[3], std::uint32_t count) const;
    // Fills each curve to an entry for every 16-bit value, the value it
    // gives there now, so that its entries are read without blending. The
    // results of eval stay as they are: a curve of 65536 entries gives its
    // entry at every value.
    void fillCurves();

private:
    // Kind: 0 device to device, 1 device to XYZ, 2 XYZ to device.
    template <int Kind, std::uint32_t Bits>
    void evalT(const std::uint16_t in[3], std::uint16_t out[3]) const;

    void setMatrix(const float m[9]);
    // False when a set that is kept has tables of unequal or zero length.
    bool importCurves(const sToneCurve* source, std::vector<std::uint16_t> (&target)[3], sCurveDomain& domain,
                      std::uint32_t bit);
};

// True when the table is a straight ramp from 0 to 65535 within 3 units.
bool isLinearCurve(const std::vector<std::uint16_t>& table);

} // namespace CMM
} // namespace Zelvo
