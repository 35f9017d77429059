#pragma once
// The row converter: converts runs of interleaved pixels from the input layout
// of its transform to the output layout. Every converter handed out by colour
// management derives from it.

#include "cmm/Formatters.h"
#include "cmm/XForm.h"
#include "base/RefCounted.h"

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

// The engine's own converter: lives on the stack beside the transform it
// borrows while engine code pushes pixels through it to sample tables.
class cInternalProcessing : public cProcessing, public cDynamicProcessor {
public:
    cInternalProcessing(cXForm& xform, std::uint32_t inputWord, std::uint32_t outputWord)
        : cProcessing(xform), cDynamicProcessor(inputWord, outputWord) {}

    void process(const void* src, void* dst, std::uint32_t count) override {
        cDynamicProcessor::process(src, dst, count, *transform);
    }
};

class cProfile;

// Prelinearisation curves of a grid table through a chain of processings
// with 16-bit words: the Lab curves for Lab input, sampled curves for gray and
// RGB between gray and RGB when they are not mostly linear, monotonic and
// span the range; otherwise the table is left alone.
void computePrelinearization(cLUT& table, cProcessing* const chain[], int count);
// Lab to the Lab the proofing device can show; an empty table when the
// transforms through the proofing profile cannot be made.
void buildSoftProofTable(cLUT& table, const cProfile& proof, std::uint32_t intent, const cProfile& lab);
// Input colours (Lab without an input profile) to a non-zero value where the
// proofing device cannot reproduce them; empty when the transforms cannot be
// made.
void buildGamutTable(cLUT& table, const cProfile* input, const cProfile& proof, std::uint32_t intent,
                     const cProfile& lab);

// Samplers of the builders (cargo: their records).
int softProofSampler(const std::uint16_t in[16], std::uint16_t out[16], void* cargo);
int gamutSampler(const std::uint16_t in[16], std::uint16_t out[16], void* cargo);

} // namespace CMM
} // namespace Zelvo
