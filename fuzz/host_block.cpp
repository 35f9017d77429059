// The host's parameter block as the host leaves it in its handle: the input's
// first 136 bytes over a default block (a shorter input keeps the default's
// remaining bytes). Whatever the floats and integers, the records the cores
// get are tame, and the scripting items of every mode stay within their
// ranges and survive the INFO text unchanged.

#include "BlockChecks.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Zelvo::Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Zelvo::HostParams block;
    std::memcpy(&block, data, std::min(size, sizeof block));
    Zelvo::Fuzz::checkBlock(block);
    return 0;
}
