#include "base/Tagged.h"

#include <atomic>

namespace Zelvo {

namespace {
std::atomic<std::uint32_t> g_tagCounter{0};
}

std::uint32_t Tagged::nextTag() noexcept {
    return g_tagCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace Zelvo
