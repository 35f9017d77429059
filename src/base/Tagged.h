#pragma once
// Process-wide unique object ids drawn from one atomic counter; carried by
// planes, channels and document objects.

#include <cstdint>

namespace Zelvo {

class Tagged {
public:
    Tagged() noexcept : m_tag(nextTag()) {}
    // A copy is a new object and gets a new id; assignment keeps each object's id.
    Tagged(const Tagged&) noexcept : m_tag(nextTag()) {}
    Tagged& operator=(const Tagged&) noexcept { return *this; }

    std::uint32_t tag() const noexcept { return m_tag; }

    // Increments the process-wide counter and returns the new value (the first is 1).
    static std::uint32_t nextTag() noexcept;

protected:
    // For objects that must take a fresh id later in their life.
    void retag() noexcept { m_tag = nextTag(); }

private:
    std::uint32_t m_tag;
};

} // namespace Zelvo
