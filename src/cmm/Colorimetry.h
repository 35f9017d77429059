#pragma once
// Colorimetry of the colour engine in single precision: XYZ, Lab and xyY with
// their 16-bit encodings, the CIE 1976 colour difference, daylight white
// points, 3x3 matrices and chromatic adaptation, and the PCS stage that a
// transform places between its input and output sides.
//
// 16-bit XYZ is the 1.15 encoding (32768 = 1.0); 16-bit Lab is the working
// encoding (L* x 652.8, (a* + 128) x 256, (b* + 128) x 256).

#include <cstdint>

namespace Zelvo {
namespace CMM {

struct sCIEXYZ {
    float X = 0, Y = 0, Z = 0;
};
struct sCIExyY {
    float x = 0, y = 0, Y = 0;
};
struct sCIELab {
    float L = 0, a = 0, b = 0;
};
// Row-major: result_i = sum_j m[3i+j] * v_j.
struct sMatrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The PCS white.
constexpr sCIEXYZ kD50 = {0.9642f, 1.0f, 0.8249f};

// PCS codes.
enum PcsCode : std::uint32_t { PcsXYZ = 0, PcsLab = 1 };

void labToXYZ(const sCIELab& lab, sCIEXYZ& xyz);
void xyzToLab(const sCIEXYZ& xyz, sCIELab& lab);
// y = 0 gives (0, 0, 0).
void xyYToXYZ(const sCIExyY& xyY, sCIEXYZ& xyz);
// X + Y + Z = 0 gives x = y = 0.
void xyzToxyY(const sCIEXYZ& xyz, sCIExyY& xyY);
void xyzFromEncoded(const std::uint16_t in[3], sCIEXYZ& xyz);
void xyzToEncoded(const sCIEXYZ& xyz, std::uint16_t out[3]);
void labFromEncoded(const std::uint16_t in[3], sCIELab& lab);
void labToEncoded(const sCIELab& lab, std::uint16_t out[3]);

// 65536 for colours outside L* >= 0, -200 <= a*, b* <= 200.
float deltaE(const sCIELab& lab1, const sCIELab& lab2);

// The CIE daylight white of 4000 to 25000 K; false (output untouched) and a
// critical message for any other temperature.
bool WhitePointFromTemp(sCIExyY& white, int temperature);

// Gauss-Jordan with partial pivoting; false for a pivot of magnitude 1e-6 or
// less (the result then holds the partial work).
bool invertMatrix3(const sMatrix3& matrix, sMatrix3& result);

// Von Kries adaptation from the source to the destination white in the cone
// space (Bradford without one). False when the cone matrix cannot be inverted
// or a cone response of the source white is zero or not finite.
bool WhiteAdaptationMatrix(sMatrix3& result, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite,
                           const sMatrix3* cone = nullptr);
// One colour adapted with the Bradford matrix; out untouched when there is none.
void AdaptXYZ(sCIEXYZ& out, const sCIEXYZ& sourceWhite, const sCIEXYZ& destinationWhite, const sCIEXYZ& colour);

// The PCS stage: 16-bit XYZ or Lab in, 16-bit XYZ or Lab out, through an
// s15.16 matrix and offset. Without a routine colours pass unchanged.
struct sPcsStage {
    using Routine = void (*)(const sPcsStage& stage, const std::uint16_t in[3], std::uint16_t out[3]);

    Routine routine = nullptr;
    std::int32_t matrix[9] = {65536, 0, 0, 0, 65536, 0, 0, 0, 65536};
    std::int32_t offset[3] = {0, 0, 0};

    void clear() { *this = sPcsStage(); }
    void swap(sPcsStage& other);
};

void convertXYZToXYZ(const sPcsStage& stage, const std::uint16_t in[3], std::uint16_t out[3]);
void convertXYZToLab(const sPcsStage& stage, const std::uint16_t in[3], std::uint16_t out[3]);
// count colours of 16-bit XYZ, a plane per component, through the stage into
// 16-bit Lab in place: the values of convertXYZToLab, several colours at a
// time on the kit's float lanes.
void convertXYZToLabPlanes(const sPcsStage& stage, std::uint16_t* const planes[3], std::uint32_t count);
void convertLabToXYZ(const sPcsStage& stage, const std::uint16_t in[3], std::uint16_t out[3]);
void convertLabToXYZToLab(const sPcsStage& stage, const std::uint16_t in[3], std::uint16_t out[3]);

// Builds the stage between an input and an output PCS. `absolute` selects the
// absolute colorimetric scaling, else black point compensation when asked.
// An input PCS other than XYZ or Lab is a programming error and ends the
// process.
void choosePcsConversion(sPcsStage& stage, bool absolute, std::uint32_t inputPcs, const sCIEXYZ& inputBlack,
                         const sCIEXYZ& inputWhite, const sCIEXYZ& inputIlluminant, const sMatrix3& inputAdaptation,
                         std::uint32_t outputPcs, const sCIEXYZ& outputBlack, const sCIEXYZ& outputWhite,
                         const sCIEXYZ& outputIlluminant, const sMatrix3& outputAdaptation,
                         bool blackPointCompensation, float adaptationState);

} // namespace CMM
} // namespace Zelvo
