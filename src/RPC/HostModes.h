#pragma once
// The host image modes the product supports; not for use outside src/RPC.

#include "cmm/CMMInterface.h"
#include "base/ChannelTypes.h"

#include <cstdint>

namespace Zelvo {
namespace Detail {

struct HostMode {
    std::int16_t mode;
    std::uint32_t channels;             // the mode's channel ids as a mask
    DataStorage::ChannelType type;      // -1, -2 (host range 0..32768) or -3
    std::int32_t colorPlanes;
    std::int32_t bits;                  // only for messages
    int colorModel;                     // CMMColorModel; none for the 32-bit modes
};

// The record of a supported mode, null for every other.
const HostMode* findHostMode(std::int16_t mode);

} // namespace Detail
} // namespace Zelvo
