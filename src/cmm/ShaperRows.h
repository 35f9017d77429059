#pragma once
// The joined matrix-shaper of a transform (device to device) for rows of
// 8-bit samples: the input curve of each channel as a table of its 256
// fixed-point values, the s15.16 matrix in double lanes of the kit (every
// product and sum exact, so the stage's 64-bit fixed-point rounding comes
// out bit for bit), the saturation to 16 bits, and the output curve as a
// table of all 65536 values. Each pixel gets exactly what the stage's own
// routine gives the working values s * 257.

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace CMM {

class cShaperMatrix;

class cShaperRows {
public:
    // Fills the tables from a device-to-device stage; leaves them empty (not
    // valid) for any other stage and for a matrix whose sums could leave the
    // 32 bits the stage keeps.
    void build(const cShaperMatrix& stage);
    void swap(cShaperRows& other);
    bool isValid() const { return !m_input.empty(); }

    // Pixels of 8-bit samples in three planes (pixel i at planes[k][i *
    // step]) to the stage's three outputs, pixel i's at out + 4 * i (the
    // fourth value is left as it is); false, and nothing written, where the
    // kit offers no vector level.
    bool run(const std::uint8_t* const planes[3], std::uint32_t count, std::uint16_t* out, std::uint32_t step) const;

private:
    // 3 x 256 fixed-point inputs, the input curve's (or the plain fixed
    // value) of s * 257, then the matrix divided by 65536, row-major.
    std::vector<double> m_input;
    // The output curves (or the values themselves) at every 16-bit value,
    // one table per distinct curve, and where each channel's starts.
    std::vector<std::uint16_t> m_output;
    std::uint32_t m_outputAt[3] = {};
};

} // namespace CMM
} // namespace Zelvo
