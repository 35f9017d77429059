#pragma once
// The row converter: converts runs of interleaved pixels from the input layout
// of its transform to the output layout. Every converter handed out by colour
// management derives from it.

#include "cmm/XForm.h"
#include "pixel/base/RefCounted.h"

#include <cstdint>

namespace Zelvo {
namespace CMM {

class cProcessing : public SharedObject {
public:
    using ptr_t = CountedPtr<cProcessing>;

    ~cProcessing() override;

    // Converts `count` packed pixels from `src` into `dst`. The two may be the
    // same buffer when both layouts have the same pixel size.
    virtual void process(const void* src, void* dst, std::uint32_t count) = 0;

    // The transform applied: the borrowed one when set, else the held one.
    cXForm* xform() const { return transform ? transform : transformRef.get(); }
    // Its input and output colour-format words; 0 without a transform.
    std::uint32_t inputFormat() const { return xform() ? xform()->inputFormat : 0u; }
    std::uint32_t outputFormat() const { return xform() ? xform()->outputFormat : 0u; }

protected:
    cProcessing() = default;
    // For converters that live beside their transform (not owned).
    explicit cProcessing(cXForm& borrowed) : transform(&borrowed) {}
    // For converters handed out to other code (holds one reference).
    explicit cProcessing(const cXForm::ptr_t& held) : transformRef(held) {}

    cXForm* transform = nullptr;
    cXForm::ptr_t transformRef;
};

} // namespace CMM
} // namespace Zelvo
