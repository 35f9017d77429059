#include "cmm/Processing.h"

#include "cmm/ColorFormat.h"
#include "cmm/Profile.h"
#include "cmm/Rounding.h"

#include <cmath>
#include <cstdlib>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 kLab16Word = 262170;  // Lab, 3 channels, 16-bit
constexpr u32 kCurveEntries = 4096;
// A curve closer than this to the straight ramp everywhere needs no prelinearisation.
constexpr int kLinearTolerance = 769;
// How far the sampled ends of a curve may miss 0 and 65535 through the
// rounding of the stages (a fixed-point matrix row just below one puts white
// at 65534): a quarter of an 8-bit step.
constexpr int kEndTolerance = 64;

// The ends of a sampled curve that its stages' rounding left short of black
// and white are put on them, so that the curve spans the range it stands for.
// An end further away is the transform's own (a space whose white or black
// is not at the ends of its encoding) and stays.
void pinRoundedEnds(sToneCurve& curve) {
    u16& first = curve.table.front();
    u16& last = curve.table.back();
    if (first <= kEndTolerance)
        first = 0;
    if (last >= 65535 - kEndTolerance)
        last = 65535;
}

bool mostlyLinear(const sToneCurve& curve) {
    for (u32 i = 5; i < kCurveEntries; ++i) {
        const int ramp = Detail::roundToU16(float(i) * 65535.0f / float(kCurveEntries - 1));
        if (std::abs(int(curve.table[i]) - ramp) >= kLinearTolerance)
            return false;
    }
    return true;
}

struct sPreviewCargo {
    cProcessing* forward;
    cProcessing* reverse;
};

struct sGamutCargo {
    cProcessing* input;
    cProcessing* forward;
    cProcessing* reverse;
    float threshold;
};

void samplerFlagsOf(const cLUT& table, u32& flags) {
    flags = table.flags & (cLUT::HasPrelinearization | cLUT::HasPostlinearization);
}

} // namespace

cProcessing::~cProcessing() {
    transformRef.reset();
}

void computePrelinearization(cLUT& table, cProcessing* const chain[], int count) {
    if (count < 1)
        return;
    const u32 inSpace = chain[0]->xform()->inputSpace;
    const u32 outSpace = chain[count - 1]->xform()->outputSpace;
    if (inSpace == kSigLabData && outSpace != kSigLabData) {
        sToneCurve curves[3];
        labPrelinearizationCurves(curves);
        table.SetCurves(cLUT::PreCurves, curves);
        return;
    }
    if ((inSpace != kSigGrayData && inSpace != kSigRgbData) || (outSpace != kSigRgbData && outSpace != kSigGrayData))
        return;

    const u32 n = table.inputChannels;
    sToneCurve curves[cLUT::kMaxChannels];
    for (u32 t = 0; t < n; ++t)
        curves[t].table.resize(kCurveEntries);
    for (u32 i = 0; i < kCurveEntries; ++i) {
        const u16 v = Detail::roundToU16(float(i) * 65535.0f / float(kCurveEntries - 1));
        u16 row[16], result[16] = {};
        for (u32 t = 0; t < 16; ++t)
            row[t] = v;
        chain[0]->process(row, result, 1);
        for (int k = 1; k < count; ++k)
            chain[k]->process(result, result, 1);
        for (u32 t = 0; t < n; ++t)
            curves[t].table[i] = result[t];
    }
    for (u32 t = 0; t < n; ++t) {
        pinRoundedEnds(curves[t]);
        if (mostlyLinear(curves[t]) || !isMonotonic(curves[t]) || !spansFullRange(curves[t]))
            return;
    }
    for (u32 t = 0; t < n; ++t)
        limitStartSlope(curves[t]);
    table.SetCurves(cLUT::PreCurves, curves);
}

int softProofSampler(const u16 in[16], u16 out[16], void* cargo) {
    const auto* c = static_cast<const sPreviewCargo*>(cargo);
    u16 device[16] = {};
    c->forward->process(in, device, 1);
    c->reverse->process(device, out, 1);
    return 1;
}

void buildSoftProofTable(cLUT& table, const cProfile& proof, u32 intent, const cProfile& lab) {
    if (intent == AbsoluteColorimetric)
        intent = RelativeColorimetric;
    const u32 proofWord = 34;  // four 16-bit channels, no model
    cXForm forward(&lab, kLab16Word, &proof, proofWord, intent, cXForm::NoPrecalc);
    cXForm reverse(&proof, proofWord, &lab, kLab16Word, RelativeColorimetric, cXForm::NoPrecalc);
    if (!forward.isUsable() || !reverse.isUsable()) {
        cLUT empty;
        table.swap(empty);
        return;
    }
    cLUT fresh(33, 3, 3, false);
    sToneCurve curves[3];
    labPrelinearizationCurves(curves);
    fresh.SetCurves(cLUT::PreCurves, curves);
    cInternalProcessing f(forward, forward.inputFormat, forward.outputFormat);
    cInternalProcessing r(reverse, reverse.inputFormat, reverse.outputFormat);
    sPreviewCargo cargo{&f, &r};
    u32 sampleFlags;
    samplerFlagsOf(fresh, sampleFlags);
    fresh.Sample(softProofSampler, &cargo, sampleFlags);
    table.swap(fresh);
}

int gamutSampler(const u16 in[16], u16 out[16], void* cargo) {
    const auto* c = static_cast<const sGamutCargo*>(cargo);
    u16 lab[16] = {};
    if (c->input)
        c->input->process(in, lab, 1);
    else
        for (int k = 0; k < 3; ++k)
            lab[k] = in[k];
    u16 p1[16] = {}, c1[16] = {}, p2[16] = {}, c2[16] = {};
    c->forward->process(lab, p1, 1);
    c->reverse->process(p1, c1, 1);
    c->forward->process(c1, p2, 1);
    c->reverse->process(p2, c2, 1);
    if (c1[0] == 65535 && c1[1] == 65535 && c1[2] == 65535) {
        out[0] = 0xFF00;
        return 1;
    }
    sCIELab l0, l1, l2;
    labFromEncoded(lab, l0);
    labFromEncoded(c1, l1);
    labFromEncoded(c2, l2);
    const float dE1 = deltaE(l0, l1), dE2 = deltaE(l1, l2);
    const float t = c->threshold;
    if (dE1 < t && dE2 < t) {
        out[0] = 0;
    } else if (dE1 < t && dE2 > t) {
        out[0] = 0;
    } else if (dE1 > t && dE2 < t) {
        out[0] = u16(int(dE1 - t + 0.5f));
    } else {
        const float r = std::fabs(dE2) <= 1e-6f ? dE1 : dE1 / dE2;
        out[0] = r > t ? u16(int(r - t + 0.5f)) : u16(0);
    }
    return 1;
}

void buildGamutTable(cLUT& table, const cProfile* input, const cProfile& proof, u32 intent, const cProfile& lab) {
    const u32 p = channelsOfSpace(proof.ColorSpace());
    const u32 proofWord = p * 8 + 2;
    u32 points = 53, inputs = 3;
    cXForm toLab;
    if (input) {
        inputs = channelsOfSpace(input->ColorSpace());
        points = gridPointsForSpace(input->ColorSpace(), cXForm::HighResPrecalc);
        cXForm made(input, inputs * 8 + 2, &lab, kLab16Word, intent, cXForm::NoPrecalc);
        toLab.swap(made);
    }
    cXForm forward(&lab, kLab16Word, &proof, proofWord, RelativeColorimetric, cXForm::NoPrecalc);
    cXForm reverse(&proof, proofWord, &lab, kLab16Word, RelativeColorimetric, cXForm::NoPrecalc);
    if (!forward.isUsable() || !reverse.isUsable() || !hasRestoration(inputs)) {
        cLUT empty;
        table.swap(empty);
        return;
    }
    cLUT fresh(points, inputs, 1, false);
    if (!input) {
        sToneCurve curves[3];
        labPrelinearizationCurves(curves);
        fresh.SetCurves(cLUT::PreCurves, curves);
    }
    const float threshold =
        (profileServesIntent(proof, intent, Input) || profileServesIntent(proof, intent, Output)) ? 5.0f : 1.0f;
    cInternalProcessing in(toLab, toLab.inputFormat, toLab.outputFormat);
    cInternalProcessing f(forward, forward.inputFormat, forward.outputFormat);
    cInternalProcessing r(reverse, reverse.inputFormat, reverse.outputFormat);
    // Without a usable input transform the nodes are taken as Lab.
    sGamutCargo cargo{toLab.isUsable() ? &in : nullptr, &f, &r, threshold};
    u32 sampleFlags;
    samplerFlagsOf(fresh, sampleFlags);
    fresh.Sample(gamutSampler, &cargo, sampleFlags);
    table.swap(fresh);
}

} // namespace CMM
} // namespace Zelvo
