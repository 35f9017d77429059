#pragma once
// One pixel of a blend as stored: backdrop colour and alpha, layer colour
// and alpha, each in the stored type's own scale (0..255, 0..65535 or
// 0..1), and the opaque pixels of the three types.

namespace ZelvoTest {

struct StoredPixel {
    double x1, a1, x2, a2;
};

inline StoredPixel opaqueU8(double x1, double x2) {
    return {x1, 255, x2, 255};
}
inline StoredPixel opaqueU16(double x1, double x2) {
    return {x1, 65535, x2, 65535};
}
inline StoredPixel opaqueF32(double x1, double x2) {
    return {x1, 1.0, x2, 1.0};
}

} // namespace ZelvoTest
