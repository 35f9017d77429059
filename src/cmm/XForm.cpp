#include "cmm/XForm.h"

#include "cmm/BuiltinProfiles.h"
#include "cmm/CMMLogging.h"
#include "cmm/ColorFormat.h"
#include "cmm/InterpolationCore.h"
#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/ProfileShapers.h"
#include "cmm/Rounding.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;

constexpr u32 kSigNamedColorClass = iccSignature("nmcl");
constexpr u32 kSigCmyData = iccSignature("CMY ");
constexpr u32 kNoTag = 0;
// How far the stages' white may lie from the nominal white of the output
// space and still count as its rounding: half an 8-bit step.
constexpr int kWhiteRounding = 128;
// How far the grid may miss the stages inside a cell before the cell takes
// the stages: a quarter of an 8-bit step.
constexpr int kCellTolerance = 64;

// Colour-format words of the engine's own sampling transforms.
constexpr u32 kLab16Word = 262170;   // Lab, 3 channels, 16-bit
constexpr u32 kLabFloatWord = 0x40018;  // Lab, 3 channels, float
constexpr u32 kCmyk16Word = 524322;  // CMYK, 4 channels, 16-bit

// Table tags by direction (Input, Output, Proof) and intent.
constexpr u32 kIntentTags[3][4] = {
    {kSigAToB0Tag, kSigAToB1Tag, kSigAToB2Tag, kSigAToB1Tag},
    {kSigBToA0Tag, kSigBToA1Tag, kSigBToA2Tag, kSigBToA1Tag},
    {kSigPreview0Tag, iccSignature("pre1"), iccSignature("pre2"), iccSignature("pre1")},
};

bool isV4(const cProfile& p) {
    return p.Version() >= 0x04000000u;
}

bool usableTag(const cProfile& p, u32 tag) {
    const cLUT* lut = p.LutTag(tag);
    return lut && lut->isValid();
}

// A bare word of n 16-bit channels without a colour model.
u32 bare16Word(u32 channels) {
    return cColorFormat::make(0, channels % 16, 0, cColorFormat::UInt16);
}

// Copies a table into a slot.
void copyTable(cLUT& slot, const cLUT& source) {
    cLUT copy(source);
    slot.swap(copy);
}

sCIEXYZ times(const sMatrix3& m, const sCIEXYZ& v) {
    return {m.m[0] * v.X + m.m[1] * v.Y + m.m[2] * v.Z, m.m[3] * v.X + m.m[4] * v.Y + m.m[5] * v.Z,
            m.m[6] * v.X + m.m[7] * v.Y + m.m[8] * v.Z};
}

// The D50 white as the Lab profile of a transform wants it.
cProfile::ptr_t makeLabProfile() {
    sCIExyY d50;
    xyzToxyY(kD50, d50);
    return CreateLabIdentity(&d50);
}

// XYZ adapted from D50 to the profile's media white.
sCIEXYZ toMediaWhite(const cProfile& profile, const sCIEXYZ& xyz) {
    sMatrix3 m;
    if (!WhiteAdaptationMatrix(m, kD50, profile.MediaWhitePoint()))
        return xyz;
    return times(m, xyz);
}

// Lab limited to a neutral of L* 50 at most, in XYZ (D50).
sCIEXYZ neutralBlack(float lightness) {
    sCIELab lab{lightness > 50.0f ? 50.0f : lightness, 0.0f, 0.0f};
    sCIEXYZ xyz;
    labToXYZ(lab, xyz);
    return xyz;
}

bool differs(const sCIEXYZ& a, const sCIEXYZ& b) {
    return a.X != b.X || a.Y != b.Y || a.Z != b.Z;
}

// The black point of a side: detected for black point compensation, else the
// stored media black.
sCIEXYZ blackOf(const cProfile& p, bool detect, u32 intent, const cProfile& lab) {
    if (!detect)
        return p.MediaBlackPoint();
    sCIEXYZ black;
    FindBlackPoint(black, p, intent, lab);
    return black;
}

struct sPcsSide {
    sCIEXYZ black, white, illuminant;
    sMatrix3 adaptation;
    sPcsSide(const cProfile& p, const sCIEXYZ& blackPoint)
        : black(blackPoint), white(p.MediaWhitePoint()), illuminant(p.Illuminant()) {
        p.GetChromaticAdaptation(adaptation);
    }
};

void buildStage(sPcsStage& stage, bool absolute, i32 inPcs, const sPcsSide& in, i32 outPcs, const sPcsSide& out,
                bool bpc) {
    choosePcsConversion(stage, absolute, u32(inPcs), in.black, in.white, in.illuminant, in.adaptation, u32(outPcs),
                        out.black, out.white, out.illuminant, out.adaptation, bpc, 0.0f);
}

int processingSampler(const u16 in[16], u16 out[16], void* cargo) {
    static_cast<cProcessing*>(cargo)->process(in, out, 1);
    return 1;
}

struct sBlackPreservingCargo {
    cProcessing* cmyk;
    const std::vector<u16>* curve;
    sCurveDomain domain;
};

int pureBlackSampler(const u16 in[16], u16 out[16], void* cargo) {
    const auto* c = static_cast<const sBlackPreservingCargo*>(cargo);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = linearInterp16(c->domain, in[3], c->curve->data());
        return 1;
    }
    c->cmyk->process(in, out, 1);
    return 1;
}

// Whether the grid position lies inside a cell marked in `edgeCells`, for
// `inputs` grid inputs (the row path passes a constant 3).
inline bool inEdgeCell(const cLUT& grid, const std::vector<std::uint8_t>& edgeCells, const u16* position,
                       u32 inputs) {
    const sInterpParams& p = grid.gridParams;
    const u32 cells = p.gridPoints - 1;
    u32 index = 0;
    bool onNode = true;
    for (u32 k = 0; k < inputs; ++k) {
        // The kernels' cell of a position; 65535 lies on the last node, the
        // upper corner of the last cell.
        const Detail::Position at = Detail::position(position[k], p.domain);
        u32 cell = at.cell;
        if (cell >= cells)
            cell = cells - 1;
        else
            onNode = onNode && at.rest == 0;
        index = index * cells + cell;
    }
    // Without curves a node holds the stages' value of that very input (or
    // the white it was fixed to); through curves it holds the value of the
    // input the curves reach it from, which a flat stretch of the curves
    // makes one of many.
    if (onNode && !(grid.flags & cLUT::HasPrelinearization))
        return false;
    return (edgeCells[index >> 3] >> (index & 7)) & 1;
}

} // namespace

const std::uint16_t gamutAlarmColor[4] = {36863, 36863, 36863, 0};

// --- Vocabulary -------------------------------------------------------------

bool profileServesIntent(const cProfile& profile, u32 intent, u32 direction) {
    if (profile.DeviceClass() == kSigLinkClass)
        return profile.RenderingIntent() == intent;
    if (direction >= 3) {
        qCCritical(lcCMM()) << "Unexpected direction " << direction;
        return false;
    }
    if (profile.FindTag(kIntentTags[direction][intent & 3]))
        return true;
    return profile.HasMatrixShaperTags();
}

std::int32_t pcsOfProfile(const cProfile& profile) {
    if (profile.PCS() == kSigXYZData)
        return PcsXYZ;
    if (profile.PCS() == kSigLabData)
        return PcsLab;
    qCCritical(lcCMM(), "Invalid PCS\n");
    return PcsXYZ;
}

u32 gridPointsForSpace(u32 space, u32 flags) {
    const u32 channels = channelsOfSpace(space);
    // Rows: 1, 2 or 3, 4, 5 and more channels; columns: default, high, low.
    static const u32 kPoints[4][3] = {{33, 49, 33}, {33, 49, 17}, {17, 23, 17}, {7, 7, 6}};
    const int row = channels <= 1 ? 0 : channels <= 3 ? 1 : channels == 4 ? 2 : 3;
    const int column = (flags & cXForm::HighResPrecalc) ? 1 : (flags & cXForm::LowResPrecalc) ? 2 : 0;
    return kPoints[row][column];
}

// --- Creation ---------------------------------------------------------------

cXForm::cXForm() {
    registerCMMMetaTypes();
}

cXForm::~cXForm() {
    m_pixelEval = nullptr;
}

cXForm::cXForm(const cProfile* in, u32 inFormat, const cProfile* out, u32 outFormat, u32 intentIn, u32 flagsIn,
               const cProfile* proof, u32 proofIntentIn)
    : flags(flagsIn), inputFormat(inFormat), outputFormat(outFormat), intent(intentIn), proofIntent(proofIntentIn) {
    registerCMMMetaTypes();
    if (intent >= 4 || proofIntent >= 4)
        qFatal("CreateTransform: intent mismatch\n");
    if (!in)
        qFatal("Input profile cannot be nullptr!\n");
    if (in->DeviceClass() == kSigLinkClass) {
        SetupDeviceLink(*in, out, proof);
        return;
    }
    if (in->DeviceClass() == kSigNamedColorClass) {
        qCCritical(lcCMM(), "Named color not supported\n");
        return;
    }
    const cColorFormat inWord(inFormat), outWord(outFormat);
    if (inWord.colorModel() != 0 && inWord.colorModel() != colorModelOfSpace(in->ColorSpace())) {
        qCCritical(lcCMM(), "Input profile is operating on wrong colorspace\n");
        return;
    }
    inputSpace = in->ColorSpace();
    if (!out)
        qFatal("Output profile cannot be null!\n");
    if (out->DeviceClass() == kSigNamedColorClass) {
        qCCritical(lcCMM(), "Named color profiles are not supported as output\n");
        return;
    }
    if (outWord.colorModel() != 0 && outWord.colorModel() != colorModelOfSpace(out->ColorSpace())) {
        qCCritical(lcCMM(), "Output profile is operating on wrong colorspace\n");
        return;
    }

    outputSpace = out->ColorSpace();
    const u16* white = nullptr;
    const u32 whiteCount = endPointsOfSpace(outputSpace, &white, nullptr);
    for (u32 k = 0; k < 4; ++k)
        outputWhite[k] = k < whiteCount ? white[k] : 0;
    inputIsV4 = isV4(*in);
    outputIsV4 = isV4(*out);
    inputPcs = pcsOfProfile(*in);
    outputPcs = pcsOfProfile(*out);

    u32 inputTag = kNoTag;
    if (in->FindTag(kIntentTags[Input][intent]))
        inputTag = kIntentTags[Input][intent];
    else if (intent != Perceptual && in->FindTag(kSigAToB0Tag))
        inputTag = kSigAToB0Tag;
    u32 outputTag = kIntentTags[Output][intent];

    const cProfile::ptr_t lab = makeLabProfile();
    if (proof)
        SetupProofing(proof, outputTag, *lab);
    if (flags & InputMatrixShaper)
        inputTag = kNoTag;
    if (flags & OutputMatrixShaper) {
        outputTag = kNoTag;
    } else if (!out->FindTag(outputTag)) {
        const u32 fallback = (out->DeviceClass() == kSigAbstractClass && !out->FindTag(kSigBToA0Tag))
                                 ? kSigAToB0Tag
                                 : kSigBToA0Tag;
        outputTag = out->FindTag(fallback) ? fallback : kNoTag;
    }

    m_pixelEval = &cXForm::EvalPipeline;
    if (!SelectStages(*in, inputTag, *out, outputTag, proof)) {
        m_pixelEval = nullptr;
        return;
    }
    SetupPcsStages(*in, *out, proof, *lab, (flags & BlackPointCompensation) != 0);

    if (flags & NoPrecalc)
        return;
    // The joined matrix-shaper costs a pixel no more than a grid would, and
    // a grid of it loses the gamut edges, where its output clips between
    // nodes: it stays as it is.
    if (m_pixelEval == &cXForm::EvalMatrixShaper) {
        m_shaperRows.build(joinedShaper);
        return;
    }

    m_stagesEval = m_pixelEval;
    cLUT grid;
    bool blackPreserving = false;
    if (inputSpace == kSigCmykData && outputSpace == kSigCmykData && (flags & PreserveBlack)) {
        PrecalcBlackPreserving(grid, in, out, lab.get(), flags);
        blackPreserving = grid.isValid();
    }
    if (!grid.isValid())
        Precalculate(grid, flags);
    if (proof && (flags & GamutCheck))
        buildGamutTable(precalcGamutTable, in, *proof, intent, *lab);
    if (!grid.isValid()) {
        m_pixelEval = nullptr;
        qCCritical(lcCMM(), "Cannot precalculate %d->%d channels transform!\n", int(inWord.colorChannels()),
                   int(outWord.colorChannels()));
        return;
    }
    if (inputSpace == kSigRgbData || inputSpace == kSigCmyData)
        grid.SetTetrahedral(true);
    copyTable(deviceLink, grid);
    if (intent != AbsoluteColorimetric && !(flags & NoWhiteFix))
        FixWhite(proof);
    // The black-preserving grid is not the stages' sampling: it has no stages
    // to fall back on.
    if (!blackPreserving)
        MarkEdgeCells();
    SelectPrecalcEval();
    LayOutNodes();
    TabulateGreyBytes();
    // The pixels in edge cells go through the matrix-shaper input together
    // (EvalStagesBatch), which then reads its curves without blending.
    if (!m_edgeCells.empty() && fromInput == &cXForm::FromInputMatrixShaper)
        inputShaper.fillCurves();
}

void cXForm::TabulateGreyBytes() {
    m_greyBytes.clear();
    if (channelsOfSpace(inputSpace) != 1 || channelsOfSpace(outputSpace) > 4 || !m_pixelEval)
        return;
    m_greyBytes.assign(8 * 256, 0);
    for (u32 s = 0; s < 256; ++s) {
        const u16 w = u16(s * 257u);
        const u16 in[16] = {w, w, w};
        // A slot is written when it comes out the same over zeros and over
        // ones.
        u16 low[16] = {}, high[16];
        std::fill(high, high + 16, u16(65535));
        pixelEval(in, low);
        pixelEval(in, high);
        u16* entry = &m_greyBytes[8 * s];
        for (u32 k = 0; k < 4 && low[k] == high[k]; ++k) {
            entry[k] = low[k];
            entry[4 + k] = 0xFFFF;
        }
    }
}

void cXForm::swap(cXForm& o) {
    std::swap(flags, o.flags);
    std::swap(inputFormat, o.inputFormat);
    std::swap(outputFormat, o.outputFormat);
    std::swap(inputIsV4, o.inputIsV4);
    std::swap(outputIsV4, o.outputIsV4);
    std::swap(intent, o.intent);
    std::swap(proofIntent, o.proofIntent);
    std::swap(outputWhite, o.outputWhite);
    std::swap(inputSpace, o.inputSpace);
    std::swap(outputSpace, o.outputSpace);
    std::swap(m_pixelEval, o.m_pixelEval);
    std::swap(m_stagesEval, o.m_stagesEval);
    m_edgeCells.swap(o.m_edgeCells);
    m_nodeGrid.swap(o.m_nodeGrid);
    m_nodeEdges.swap(o.m_nodeEdges);
    m_bytePositions.swap(o.m_bytePositions);
    m_shaperRows.swap(o.m_shaperRows);
    m_greyBytes.swap(o.m_greyBytes);
    std::swap(fromInput, o.fromInput);
    pcsStage1.swap(o.pcsStage1);
    pcsStage2.swap(o.pcsStage2);
    std::swap(toOutput, o.toOutput);
    inputTable.swap(o.inputTable);
    outputTable.swap(o.outputTable);
    gamutTable.swap(o.gamutTable);
    previewTable.swap(o.previewTable);
    deviceLink.swap(o.deviceLink);
    precalcGamutTable.swap(o.precalcGamutTable);
    inputShaper.swap(o.inputShaper);
    outputShaper.swap(o.outputShaper);
    joinedShaper.swap(o.joinedShaper);
    std::swap(inputPcs, o.inputPcs);
    std::swap(proofPcs, o.proofPcs);
    std::swap(outputPcs, o.outputPcs);
}

bool cXForm::SelectStages(const cProfile& in, u32 inputTag, const cProfile& out, u32 outputTag,
                          const cProfile* proof) {
    if (in.DeviceClass() == kSigNamedColorClass) {
        fromInput = nullptr;
        return false;
    }
    if (inputTag == kNoTag && outputTag == kNoTag && !proof && intent != AbsoluteColorimetric &&
        inputSpace == kSigRgbData && outputSpace == kSigRgbData && !(flags & BlackPointCompensation)) {
        m_pixelEval = &cXForm::EvalMatrixShaper;
        cShaperMatrix joined = buildLinkShaperMatrix(in, out);
        if (!joined.isValid()) {
            qCCritical(lcCMM()) << "Unable to smelt shaper-matrix, required tags missing";
            return false;
        }
        joinedShaper.swap(joined);
        inputPcs = outputPcs = PcsXYZ;
        return true;
    }

    if (inputTag != kNoTag) {
        fromInput = &cXForm::FromInputTable;
        if (usableTag(in, inputTag))
            copyTable(inputTable, *in.LutTag(inputTag));
        else
            fromInput = nullptr;
    } else {
        fromInput = &cXForm::FromInputMatrixShaper;
        cShaperMatrix shaper = buildInputShaperMatrix(in);
        if (shaper.isValid())
            inputShaper.swap(shaper);
        else
            fromInput = nullptr;
        inputPcs = PcsXYZ;
    }
    if (!fromInput) {
        qCCritical(lcCMM()) << "Profile is unsuitable for input";
        return false;
    }

    if (outputTag == kNoTag) {
        toOutput = &cXForm::ToOutputMatrixShaper;
        cShaperMatrix shaper = buildOutputShaperMatrix(out);
        if (shaper.isValid())
            outputShaper.swap(shaper);
        else
            toOutput = nullptr;
        outputPcs = PcsXYZ;
    } else {
        toOutput = &cXForm::ToOutputTable;
        if (usableTag(out, outputTag))
            copyTable(outputTable, *out.LutTag(outputTag));
        else
            toOutput = nullptr;
    }
    if (!toOutput) {
        qCCritical(lcCMM()) << "Profile is unsuitable for output";
        return false;
    }
    return true;
}

void cXForm::SetupPcsStages(const cProfile& in, const cProfile& out, const cProfile* proof, const cProfile& lab,
                            bool bpc) {
    if (m_pixelEval == &cXForm::EvalMatrixShaper)
        return;
    if (proof && (previewTable.isValid() || gamutTable.isValid())) {
        bool compensate = bpc;
        sCIEXYZ inBlack = in.MediaBlackPoint(), proofBlack = proof->MediaBlackPoint();
        if (bpc) {
            FindBlackPoint(proofBlack, *proof, intent, lab);
            FindBlackPoint(inBlack, in, intent, lab);
            sCIEXYZ outBlack;
            FindBlackPoint(outBlack, out, intent, lab);
            compensate = differs(inBlack, proofBlack);
        }
        const sPcsSide inSide(in, inBlack), proofSide(*proof, proofBlack), outSide(out, out.MediaBlackPoint());
        buildStage(pcsStage1, intent == AbsoluteColorimetric, inputPcs, inSide, proofPcs, proofSide, compensate);
        buildStage(pcsStage2, proofIntent == AbsoluteColorimetric, proofPcs, proofSide, outputPcs, outSide, false);
        return;
    }

    if (intent == AbsoluteColorimetric)
        bpc = false;
    else if ((intent == Perceptual || intent == Saturation) && (inputIsV4 || outputIsV4))
        bpc = true;
    if (in.DeviceClass() == kSigLinkClass || out.DeviceClass() == kSigLinkClass)
        bpc = false;
    sCIEXYZ inBlack = blackOf(in, bpc, intent, lab), outBlack = blackOf(out, bpc, intent, lab);
    if (bpc)
        bpc = differs(inBlack, outBlack);
    buildStage(pcsStage1, intent == AbsoluteColorimetric, inputPcs, sPcsSide(in, inBlack), outputPcs,
               sPcsSide(out, outBlack), bpc);
}

void cXForm::SetupProofing(const cProfile*& proof, u32& outputTag, const cProfile& lab) {
    if (flags & SoftProofing) {
        outputTag = kIntentTags[Output][proofIntent];
        proofPcs = PcsLab;
        buildSoftProofTable(previewTable, *proof, intent, lab);
        if (!previewTable.isValid()) {
            u32 tag = kIntentTags[Proof][intent];
            if (!usableTag(*proof, tag) && intent != Perceptual)
                tag = kSigPreview0Tag;
            if (usableTag(*proof, tag)) {
                copyTable(previewTable, *proof->LutTag(tag));
                proofPcs = pcsOfProfile(*proof);
            } else {
                proof = nullptr;
                proofPcs = kNoPcs;
                qCCritical(lcCMM(), "Sorry, the proof profile has not previewing capabilities\n");
            }
        }
    }
    if ((flags & GamutCheck) && (flags & NoPrecalc) && proof) {
        proofPcs = PcsLab;
        buildGamutTable(gamutTable, nullptr, *proof, intent, lab);
        if (!gamutTable.isValid()) {
            if (usableTag(*proof, kSigGamutTag))
                copyTable(gamutTable, *proof->LutTag(kSigGamutTag));
            else
                qCCritical(lcCMM(), "Sorry, the proof profile has not gamut checking capabilities\n");
        }
    }
}

void cXForm::SetupDeviceLink(const cProfile& link, const cProfile* out, const cProfile* proof) {
    const cColorFormat inWord(inputFormat), outWord(outputFormat);
    if (inWord.colorModel() != 0 && inWord.colorModel() != colorModelOfSpace(link.ColorSpace())) {
        qCCritical(lcCMM(), "Device link is operating on wrong colorspace on input\n");
        return;
    }
    if (outWord.colorModel() != 0 && outWord.colorModel() != colorModelOfSpace(link.PCS())) {
        qCCritical(lcCMM(), "Device link is operating on wrong colorspace on output\n");
        return;
    }
    if (proof)
        qCCritical(lcCMM(), "Proofing not supported on device link transforms\n");
    if (out)
        qCCritical(lcCMM(), "Output Profile profile should be nullptr, since this is a device-link transform\n");
    if (!usableTag(link, kSigAToB0Tag)) {
        qCCritical(lcCMM(), "Noncompliant device-link profile\n");
        return;
    }
    copyTable(deviceLink, *link.LutTag(kSigAToB0Tag));
    inputPcs = proofPcs = outputPcs = kNoPcs;
    SelectPrecalcEval();
    inputSpace = link.ColorSpace();
    outputSpace = link.PCS();
    if (inputSpace == kSigRgbData || inputSpace == kSigCmyData)
        deviceLink.SetTetrahedral(true);
    LayOutNodes();
}

void cXForm::LayOutNodes() {
    const sInterpParams& p = deviceLink.gridParams;
    m_nodeEdges.clear();
    if ((deviceLink.flags & cLUT::HasCLUT) && p.inputCount == 3 && p.tetrahedral)
        m_nodeGrid.layOut(p, deviceLink.table.data(), deviceLink.table.size());
    else
        m_nodeGrid.clear();
    m_bytePositions.clear();
    if (!m_nodeGrid.isValid())
        return;
    // Positions of the working values of 8-bit samples, s * 257: through
    // the curves, then as they are.
    m_bytePositions.resize(6 * 256);
    const bool curves = (deviceLink.flags & cLUT::HasPrelinearization) != 0;
    for (u32 k = 0; k < 3; ++k)
        for (u32 v = 0; v < 256; ++v) {
            const u16 w = u16(v * 257u);
            m_bytePositions[256 * k + v] =
                curves ? Detail::curveAt(deviceLink.preCurveDomain.domain, w, deviceLink.preCurves[k].table.data())
                       : w;
            m_bytePositions[256 * (3 + k) + v] = w;
        }
    if (m_edgeCells.empty())
        return;
    // The edge bit of each node's cell; the last node of an axis belongs to
    // the last cell, as in inEdgeCell.
    const u32 points = p.gridPoints, cells = points - 1;
    m_nodeEdges.assign(std::size_t(points) * points * points, 0);
    for (u32 x = 0, node = 0; x < points; ++x)
        for (u32 y = 0; y < points; ++y)
            for (u32 z = 0; z < points; ++z, ++node) {
                const u32 cell = (std::min(x, cells - 1) * cells + std::min(y, cells - 1)) * cells + std::min(z, cells - 1);
                if ((m_edgeCells[cell >> 3] >> (cell & 7)) & 1)
                    m_nodeEdges[node] = 1;
            }
}

void cXForm::SelectPrecalcEval() {
    if ((flags & GamutCheck) && precalcGamutTable.isValid()) {
        m_pixelEval = &cXForm::EvalPrecalcGamut;
    } else if (!m_edgeCells.empty()) {
        m_pixelEval = &cXForm::EvalPrecalcEdges;
    } else if (deviceLink.isGridOnly()) {
        const sInterpKernels& kernels = activeInterpKernels();
        if (deviceLink.kernel == kernels.trilinear)
            m_pixelEval = &cXForm::EvalPrecalcTrilinear;
        else if (deviceLink.kernel == kernels.tetrahedral)
            m_pixelEval = &cXForm::EvalPrecalcTetrahedral;
        else
            m_pixelEval = &cXForm::EvalPrecalc;
    } else {
        m_pixelEval = &cXForm::EvalPrecalc;
    }
}

// --- Evaluation -------------------------------------------------------------

void cXForm::FromInputTable(const u16* in, u16* pcs) const {
    (inputTable.*inputTable.eval)(in, pcs);
}
void cXForm::FromInputMatrixShaper(const u16* in, u16* pcs) const {
    (inputShaper.*inputShaper.eval)(in, pcs);
}
void cXForm::ToOutputTable(const u16* pcs, u16* out) const {
    (outputTable.*outputTable.eval)(pcs, out);
}
void cXForm::ToOutputMatrixShaper(const u16* pcs, u16* out) const {
    (outputShaper.*outputShaper.eval)(pcs, out);
}

void cXForm::EvalMatrixShaper(const u16* in, u16* out) const {
    (joinedShaper.*joinedShaper.eval)(in, out);
}

void cXForm::EvalPipeline(const u16* in, u16* out) const {
    // Tables write as many values as they have outputs; keep room for them.
    u16 a[cLUT::kMaxChannels] = {}, b[cLUT::kMaxChannels] = {}, c[cLUT::kMaxChannels] = {};
    (this->*fromInput)(in, a);
    const u16* stage = a;
    if (pcsStage1.routine) {
        pcsStage1.routine(pcsStage1, a, b);
        if (b[0] == 65535 && b[1] == 65535 && b[2] == 65535) {
            for (int k = 0; k < 4; ++k)
                out[k] = outputWhite[k];
            return;
        }
        stage = b;
    }
    if (gamutTable.isValid()) {
        u16 g[cLUT::kMaxChannels] = {};
        (gamutTable.*gamutTable.eval)(stage, g);
        if (g[0] != 0) {
            for (int k = 0; k < 4; ++k)
                out[k] = gamutAlarmColor[k];
            return;
        }
    }
    if (previewTable.isValid()) {
        u16 p[cLUT::kMaxChannels] = {};
        (previewTable.*previewTable.eval)(stage, p);
        for (int k = 0; k < 3; ++k)
            b[k] = p[k];
        stage = b;
    }
    if (pcsStage2.routine) {
        pcsStage2.routine(pcsStage2, stage, c);
        if (c[0] == 65535 && c[1] == 65535 && c[2] == 65535) {
            for (int k = 0; k < 4; ++k)
                out[k] = outputWhite[k];
            return;
        }
        stage = c;
    }
    (this->*toOutput)(stage, out);
}

void cXForm::EvalPrecalc(const u16* in, u16* out) const {
    (deviceLink.*deviceLink.eval)(in, out);
}

void cXForm::EvalPrecalcTrilinear(const u16* in, u16* out) const {
    (deviceLink.gridParams.*deviceLink.kernel)(in, out, deviceLink.table.data());
}

void cXForm::EvalPrecalcTetrahedral(const u16* in, u16* out) const {
    (deviceLink.gridParams.*deviceLink.kernel)(in, out, deviceLink.table.data());
}

void cXForm::EvalPrecalcGamut(const u16* in, u16* out) const {
    u16 g[cLUT::kMaxChannels] = {};
    (precalcGamutTable.*precalcGamutTable.eval)(in, g);
    if (g[0] != 0) {
        for (int k = 0; k < 4; ++k)
            out[k] = gamutAlarmColor[k];
        return;
    }
    if (m_edgeCells.empty())
        (deviceLink.*deviceLink.eval)(in, out);
    else
        EvalGridOrStages(in, out);
}

void cXForm::EvalPrecalcEdges(const u16* in, u16* out) const {
    EvalGridOrStages(in, out);
}

cXForm::sGridRoute cXForm::GridRoute() const {
    const sInterpParams& p = deviceLink.gridParams;
    const bool edges = m_pixelEval == &cXForm::EvalPrecalcEdges;
    const bool plain = m_pixelEval == &cXForm::EvalPrecalc;
    const bool preGrid = plain && deviceLink.isPreGrid();
    const bool grid = edges || preGrid || m_pixelEval == &cXForm::EvalPrecalcTetrahedral ||
                      (plain && deviceLink.isGridOnly());
    // A grid whose kernel is another set's tetrahedral one gives the same
    // values too, but only these two are known here as tetrahedral.
    const sInterpKernels& active = activeInterpKernels();
    const bool tetrahedral = p.inputCount == 3 && p.tetrahedral &&
                             (deviceLink.kernel == active.tetrahedral ||
                              deviceLink.kernel == scalarInterpKernels().tetrahedral);
    sGridRoute route;
    route.grid = grid && tetrahedral;
    route.curves = route.grid && (preGrid || (edges && (deviceLink.flags & cLUT::HasPrelinearization)));
    route.edges = route.grid && edges;
    return route;
}

void cXForm::evalRow(const u16* in, u16* out, u32 count) const {
    constexpr u32 kStride = 16;
    if (m_pixelEval == &cXForm::EvalMatrixShaper) {
        // The joined matrix-shaper's own routine, without the two hops per
        // pixel of pixelEval.
        const cShaperMatrix::EvalFn shaper = joinedShaper.eval;
        for (u32 i = 0; i < count; ++i)
            (joinedShaper.*shaper)(in + std::size_t(i) * kStride, out + std::size_t(i) * kStride);
        return;
    }
    if (!m_greyBytes.empty()) {
        // Grey working values of 8-bit samples, the same in slots 0 to 2,
        // take their entry; any other pixel its own evaluation.
        for (u32 i = 0; i < count; ++i) {
            const u16* p = in + std::size_t(i) * kStride;
            u16* q = out + std::size_t(i) * kStride;
            const u32 w = p[0], byte = w / 257u;
            if (byte * 257u == w && p[1] == w && p[2] == w) {
                // The written slots from the entry, the others as they are.
                const u16* entry = &m_greyBytes[8 * byte];
                std::uint64_t values, mask, kept;
                std::memcpy(&values, entry, 8);
                std::memcpy(&mask, entry + 4, 8);
                std::memcpy(&kept, q, 8);
                kept = (kept & ~mask) | (values & mask);
                std::memcpy(q, &kept, 8);
            } else {
                pixelEval(p, q);
            }
        }
        return;
    }
    const sGridRoute route = GridRoute();
    if (!route.grid) {
        for (u32 i = 0; i < count; ++i)
            pixelEval(in + std::size_t(i) * kStride, out + std::size_t(i) * kStride);
        return;
    }
    // The steps of EvalGridOrStages (and of the table's own routine for a
    // grid after curves) for a block of pixels at a time: the positions
    // through the curves, the grid for all, the stages over the grid's
    // values in the edge cells.
    constexpr u32 kBlock = kNodeBlock;
    if (m_nodeGrid.isValid()) {
        u16 planes[3][kBlock];
        u16 values[4 * kBlock];
        u32 edgePixels[kBlock];
        const u32 outputs = m_nodeGrid.outputCount;
        for (u32 first = 0; first < count; first += kBlock) {
            const u32 n = std::min(kBlock, count - first);
            const u16* src = in + std::size_t(first) * kStride;
            u16* dst = out + std::size_t(first) * kStride;
            for (u32 i = 0; i < n; ++i)
                for (u32 k = 0; k < 3; ++k)
                    planes[k][i] = src[std::size_t(i) * kStride + k];
            const u32 edgeCount = EvalNodeBlock(planes, n, route, values, edgePixels);
            for (u32 i = 0; i < n; ++i)
                for (u32 o = 0; o < outputs; ++o)
                    dst[std::size_t(i) * kStride + o] = values[4 * i + o];
            for (u32 e = 0; e < edgeCount; ++e) {
                const u32 i = edgePixels[e];
                (this->*m_stagesEval)(src + std::size_t(i) * kStride, dst + std::size_t(i) * kStride);
            }
        }
        return;
    }
    const sInterpParams& p = deviceLink.gridParams;
    const TetraRowsFn rows = activeInterpKernels().tetrahedralRows;
    u16 positions[3 * kBlock];
    for (u32 first = 0; first < count; first += kBlock) {
        const u32 n = std::min(kBlock, count - first);
        const u16* src = in + std::size_t(first) * kStride;
        u16* dst = out + std::size_t(first) * kStride;
        for (u32 i = 0; i < n; ++i)
            for (u32 k = 0; k < 3; ++k) {
                const u16 v = src[std::size_t(i) * kStride + k];
                positions[3 * i + k] = route.curves ? linearInterp16(deviceLink.preCurveDomain, v,
                                                                     deviceLink.preCurves[k].table.data())
                                                    : v;
            }
        rows(p, positions, n, dst, kStride, deviceLink.table.data());
        if (route.edges)
            for (u32 i = 0; i < n; ++i)
                if (inEdgeCell(deviceLink, m_edgeCells, positions + 3 * i, 3))
                    (this->*m_stagesEval)(src + std::size_t(i) * kStride, dst + std::size_t(i) * kStride);
    }
}

u32 cXForm::EvalNodeBlock(u16 (*planes)[kNodeBlock], u32 n, const sGridRoute& route, u16* values,
                          u32* edgePixels) const {
    if (route.curves) {
        const u32 domain = deviceLink.preCurveDomain.domain;
        for (u32 k = 0; k < 3; ++k) {
            const u16* curve = deviceLink.preCurves[k].table.data();
            for (u32 i = 0; i < n; ++i)
                planes[k][i] = Detail::curveAt(domain, planes[k][i], curve);
        }
    }
    const u16* const rows[3] = {planes[0], planes[1], planes[2]};
    return EvalNodePositions(rows, n, route, values, edgePixels);
}

u32 cXForm::EvalNodePositions(const u16* const planes[3], u32 n, const sGridRoute& route, u16* values,
                              u32* edgePixels) const {
    u32 lower[kNodeBlock];
    activeInterpKernels().tetrahedralNodeRows(m_nodeGrid, planes, n, values, route.edges ? lower : nullptr);
    if (!route.edges)
        return 0;
    // A position on a node is the node's own value unless curves lead there.
    // Edge pixels are rare and scattered, so the list grows without a
    // branch: every pixel is written, only those in edge cells are kept.
    const std::uint8_t* nodeEdges = m_nodeEdges.data();
    // Most pixels lie in no edge cell: one look at each pixel's cell, four
    // at a time, up to the first that does; the list starts there.
    u32 start = 0;
    while (start + 4 <= n && (nodeEdges[lower[start] & ~kOnNode] | nodeEdges[lower[start + 1] & ~kOnNode] |
                              nodeEdges[lower[start + 2] & ~kOnNode] | nodeEdges[lower[start + 3] & ~kOnNode]) == 0)
        start += 4;
    while (start < n && nodeEdges[lower[start] & ~kOnNode] == 0)
        ++start;
    if (start == n)
        return 0;
    const u32 exactMask = (deviceLink.flags & cLUT::HasPrelinearization) ? 0u : kOnNode;
    u32 edgeCount = 0;
    for (u32 i = start; i < n; ++i) {
        const u32 node = lower[i] & ~kOnNode;
        const u32 inEdge = nodeEdges[node];
        const u32 exactNode = (lower[i] & exactMask) != 0;
        edgePixels[edgeCount] = i;
        edgeCount += inEdge & (exactNode ^ 1u);
    }
    return edgeCount;
}

bool cXForm::evalPlanes(const u16* const planes[3], u32 count, u16* out, u32 step) const {
    const sGridRoute route = GridRoute();
    if (!route.grid || !m_nodeGrid.isValid() || m_pixelEval == &cXForm::EvalMatrixShaper)
        return false;
    u16 positions[3][kNodeBlock];
    u32 edgePixels[kNodeBlock];
    sEdgeBatch batch;
    for (u32 first = 0; first < count; first += kNodeBlock) {
        const u32 n = std::min(kNodeBlock, count - first);
        const u16* const x = planes[0] + std::size_t(first) * step;
        const u16* const y = planes[1] + std::size_t(first) * step;
        const u16* const z = planes[2] + std::size_t(first) * step;
        u16* values = out + 4 * std::size_t(first);
        u32 edgeCount;
        if (step == 1 && !route.curves) {
            // Planes without a step are the grid's positions as they are.
            const u16* const rows[3] = {x, y, z};
            edgeCount = EvalNodePositions(rows, n, route, values, edgePixels);
        } else {
            for (u32 i = 0; i < n; ++i) {
                const std::size_t at = std::size_t(i) * step;
                positions[0][i] = x[at];
                positions[1][i] = y[at];
                positions[2][i] = z[at];
            }
            edgeCount = EvalNodeBlock(positions, n, route, values, edgePixels);
        }
        for (u32 e = 0; e < edgeCount; ++e) {
            const std::size_t at = std::size_t(first + edgePixels[e]) * step;
            const u32 b = batch.count++;
            for (u32 k = 0; k < 3; ++k)
                batch.inputs[k][b] = planes[k][at];
            batch.targets[b] = values + 4 * std::size_t(edgePixels[e]);
            if (batch.count == kEdgeBatch)
                EvalStagesBatch(batch);
        }
    }
    EvalStagesBatch(batch);
    return true;
}

bool cXForm::evalPlanes(const std::uint8_t* const planes[3], u32 count, u16* out, u32 step) const {
    if (m_pixelEval == &cXForm::EvalMatrixShaper) {
        return m_shaperRows.isValid() && m_shaperRows.run(planes, count, out, step);
    }
    const sGridRoute route = GridRoute();
    if (!route.grid || !m_nodeGrid.isValid() || m_pixelEval == &cXForm::EvalMatrixShaper ||
        m_bytePositions.empty())
        return false;
    const u16* bytePositions = m_bytePositions.data() + (route.curves ? 0 : 3 * 256);
    u16 positions[3][kNodeBlock];
    u32 edgePixels[kNodeBlock];
    sEdgeBatch batch;
    for (u32 first = 0; first < count; first += kNodeBlock) {
        const u32 n = std::min(kNodeBlock, count - first);
        // All three inputs of a pixel at once: one pass over the
        // interleaved samples.
        const std::uint8_t* const x = planes[0] + std::size_t(first) * step;
        const std::uint8_t* const y = planes[1] + std::size_t(first) * step;
        const std::uint8_t* const z = planes[2] + std::size_t(first) * step;
        for (u32 i = 0; i < n; ++i) {
            const std::size_t at = std::size_t(i) * step;
            positions[0][i] = bytePositions[x[at]];
            positions[1][i] = bytePositions[256 + y[at]];
            positions[2][i] = bytePositions[512 + z[at]];
        }
        u16* values = out + 4 * std::size_t(first);
        const u16* const rows[3] = {positions[0], positions[1], positions[2]};
        const u32 edgeCount = EvalNodePositions(rows, n, route, values, edgePixels);
        for (u32 e = 0; e < edgeCount; ++e) {
            const std::size_t at = std::size_t(first + edgePixels[e]) * step;
            const u32 b = batch.count++;
            for (u32 k = 0; k < 3; ++k)
                batch.inputs[k][b] = u16(planes[k][at] * 257u);
            batch.targets[b] = values + 4 * std::size_t(edgePixels[e]);
            if (batch.count == kEdgeBatch)
                EvalStagesBatch(batch);
        }
    }
    EvalStagesBatch(batch);
    return true;
}

void cXForm::EvalStagesBatch(sEdgeBatch& batch) const {
    const u32 n = batch.count;
    batch.count = 0;
    // The matrix-shaper input, the XYZ to Lab stage and the output side
    // alone: each stage of EvalPipeline over the whole batch, Lab on lanes.
    const bool labPlanes = m_stagesEval == &cXForm::EvalPipeline && fromInput == &cXForm::FromInputMatrixShaper &&
                           pcsStage1.routine == &convertXYZToLab && !gamutTable.isValid() &&
                           !previewTable.isValid() && !pcsStage2.routine;
    u16(&inputs)[3][kEdgeBatch] = batch.inputs;
    if (!labPlanes) {
        for (u32 e = 0; e < n; ++e) {
            const u16 pixel[16] = {inputs[0][e], inputs[1][e], inputs[2][e]};
            EvalStagesInto(pixel, batch.targets[e]);
        }
        return;
    }
    u16* const planes[3] = {inputs[0], inputs[1], inputs[2]};
    if (!inputShaper.evalToXYZPlanes(planes, n))
        for (u32 e = 0; e < n; ++e) {
            const u16 pixel[3] = {inputs[0][e], inputs[1][e], inputs[2][e]};
            u16 xyz[3];
            FromInputMatrixShaper(pixel, xyz);
            for (u32 k = 0; k < 3; ++k)
                inputs[k][e] = xyz[k];
        }
    // The Lab stage takes the colours in whole lane groups: the batch is
    // filled with black up to a multiple of eight (the widest lanes').
    const u32 filled = std::min(kEdgeBatch, (n + 7) & ~7u);
    for (u32 k = 0; k < 3; ++k)
        std::fill(inputs[k] + n, inputs[k] + filled, u16(0));
    convertXYZToLabPlanes(pcsStage1, planes, filled);
    // An output table that copies its inputs (the Lab identity's) is not
    // called: the Lab values are the outputs, zeros after them.
    const bool copied = toOutput == &cXForm::ToOutputTable && outputTable.isCopy();
    const u32 copiedCount = std::min(outputTable.inputChannels, outputTable.outputChannels);
    for (u32 e = 0; e < n; ++e) {
        u16* values = batch.targets[e];
        const u16 lab[cLUT::kMaxChannels] = {inputs[0][e], inputs[1][e], inputs[2][e]};
        if (lab[0] == 65535 && lab[1] == 65535 && lab[2] == 65535) {
            for (u32 o = 0; o < 4; ++o)
                values[o] = outputWhite[o];
            continue;
        }
        if (copied) {
            // The first of the Lab values, zeros after them.
            for (u32 o = 0; o < 4; ++o)
                values[o] = o < copiedCount ? lab[o] : u16(0);
            continue;
        }
        u16 result[16] = {};
        (this->*toOutput)(lab, result);
        for (u32 o = 0; o < 4; ++o)
            values[o] = result[o];
    }
}

void cXForm::EvalStagesInto(const u16* pixel, u16* values) const {
    u16 result[16] = {};
    (this->*m_stagesEval)(pixel, result);
    for (u32 o = 0; o < 4; ++o)
        values[o] = result[o];
}

void cXForm::EvalGridOrStages(const u16* in, u16* out) const {
    u16 position[cLUT::kMaxChannels];
    const u32 n = deviceLink.inputChannels;
    if (deviceLink.flags & cLUT::HasPrelinearization) {
        for (u32 k = 0; k < n; ++k)
            position[k] = linearInterp16(deviceLink.preCurveDomain, in[k], deviceLink.preCurves[k].table.data());
    } else {
        for (u32 k = 0; k < n; ++k)
            position[k] = in[k];
    }
    if (InEdgeCell(position))
        (this->*m_stagesEval)(in, out);
    else
        (deviceLink.gridParams.*deviceLink.kernel)(position, out, deviceLink.table.data());
}

bool cXForm::CellMissesStages(const u32* corner, u32 probe, bool prelinearized) const {
    const sInterpParams& p = deviceLink.gridParams;
    const u32 n = deviceLink.inputChannels, nOut = deviceLink.outputChannels;
    const u32 cells = p.gridPoints - 1;
    u16 input[16] = {}, position[cLUT::kMaxChannels] = {};
    bool lastLayer = false;
    for (u32 k = 0; k < n; ++k) {
        // Probe 0 is the centre; probe 1 + c is a quarter in from corner c.
        const float offset = probe == 0 ? 0.5f : (((probe - 1) >> k) & 1) ? 0.75f : 0.25f;
        const u16 at = Detail::roundToU16((float(corner[k]) + offset) * 65535.0f / float(cells));
        input[k] = prelinearized
                       ? reverseLinearInterp16(deviceLink.preCurveDomain, at, deviceLink.preCurves[k].table.data())
                       : at;
        lastLayer = lastLayer || corner[k] + 1 == cells;
    }
    // In the last layer of an axis the centre stands in for the top of the
    // input range too.
    for (int pass = 0; pass < (probe == 0 && lastLayer ? 2 : 1); ++pass) {
        if (pass == 1)
            for (u32 k = 0; k < n; ++k)
                if (corner[k] + 1 == cells)
                    input[k] = 65535;
        for (u32 k = 0; k < n; ++k)
            position[k] = prelinearized
                              ? linearInterp16(deviceLink.preCurveDomain, input[k], deviceLink.preCurves[k].table.data())
                              : input[k];
        u16 gridValue[cLUT::kMaxChannels] = {}, stages[cLUT::kMaxChannels] = {};
        (p.*deviceLink.kernel)(position, gridValue, deviceLink.table.data());
        (this->*m_stagesEval)(input, stages);
        for (u32 o = 0; o < nOut; ++o)
            if (std::abs(int(gridValue[o]) - int(stages[o])) > kCellTolerance)
                return true;
    }
    return false;
}

bool cXForm::InEdgeCell(const u16* position) const {
    return inEdgeCell(deviceLink, m_edgeCells, position, deviceLink.inputChannels);
}

// --- Precalculation ---------------------------------------------------------

void cXForm::Precalculate(cLUT& grid, u32 precalcFlags) {
    // Sampling runs without the per-pixel gamut check.
    cLUT gamut;
    gamut.swap(gamutTable);
    const u32 nIn = channelsOfSpace(inputSpace), nOut = channelsOfSpace(outputSpace);
    {
        cLUT empty;
        grid.swap(empty);
    }
    // A grid without an interpolation kernel is refused by the caller.
    if (hasRestoration(nIn)) {
        cLUT fresh(gridPointsForSpace(inputSpace, precalcFlags), nIn, nOut, false);
        grid.swap(fresh);
    }
    if (grid.isValid()) {
        const u32 savedIn = inputFormat, savedOut = outputFormat;
        inputFormat = bare16Word(nIn);
        outputFormat = bare16Word(nOut);
        {
            cInternalProcessing processing(*this, inputFormat, outputFormat);
            if (!(precalcFlags & NoPrelinearization)) {
                cProcessing* chain[1] = {&processing};
                computePrelinearization(grid, chain, 1);
            }
            if (!grid.Sample(processingSampler, &processing,
                             grid.flags & (cLUT::HasPrelinearization | cLUT::HasPostlinearization))) {
                cLUT empty;
                grid.swap(empty);
            }
        }
        inputFormat = savedIn;
        outputFormat = savedOut;
    }
    gamut.swap(gamutTable);
}

void cXForm::PrecalcBlackPreserving(cLUT& grid, const cProfile* in, const cProfile* out, const cProfile* lab,
                                    u32 precalcFlags) {
    if (!usableTag(*out, kIntentTags[Input][intent]))
        return;
    sToneCurve black;
    BuildBlackToneCurve(black, in, out, lab, 256);
    if (black.table.empty())
        return;
    cXForm cmyk(in, kCmyk16Word, out, kCmyk16Word, intent, NoPrecalc | (flags & BlackPointCompensation), nullptr,
                AbsoluteColorimetric);
    if (!cmyk.isUsable())
        return;
    cInternalProcessing processing(cmyk, kCmyk16Word, kCmyk16Word);
    cLUT fresh(gridPointsForSpace(inputSpace, precalcFlags), 4, 4, false);
    grid.swap(fresh);
    sBlackPreservingCargo cargo{&processing, &black.table, black.domain()};
    if (!grid.Sample(pureBlackSampler, &cargo, 0)) {
        cLUT empty;
        grid.swap(empty);
    }
}

void cXForm::BuildBlackToneCurve(sToneCurve& result, const cProfile* in, const cProfile* out, const cProfile* lab,
                                 u32 points) {
    result = sToneCurve();
    if (inputSpace != kSigCmykData || outputSpace != kSigCmykData)
        return;
    sToneCurve rampIn, rampOut;
    blackRampOfProfile(rampIn, in, points, intent, flags, lab);
    blackRampOfProfile(rampOut, out, points, intent, flags, lab);
    if (rampIn.table.empty() || rampOut.table.empty())
        return;
    joinCurves(result, rampIn, rampOut);
    if (!isMonotonic(result))
        result = sToneCurve();
}

void blackRampOfProfile(sToneCurve& result, const cProfile* profile, u32 points, u32 intent, u32 flags,
                        const cProfile* lab) {
    result = sToneCurve();
    cXForm toLab(profile, kCmyk16Word, lab, kLab16Word, intent, flags | cXForm::NoPrecalc, nullptr,
                 AbsoluteColorimetric);
    if (!toLab.isUsable() || points < 2)
        return;
    cInternalProcessing processing(toLab, kCmyk16Word, kLab16Word);
    result.table.resize(points);
    for (u32 i = 0; i < points; ++i) {
        const u16 cmyk[4] = {0, 0, 0, Detail::roundToU16(float(i) * 65535.0f / float(points - 1))};
        u16 labValue[3] = {};
        processing.process(cmyk, labValue, 1);
        result.table[i] = u16(65535 - labValue[0]);
    }
}

bool cXForm::FixWhite(const cProfile* proof) {
    if (!deviceLink.isValid() || intent == AbsoluteColorimetric)
        return false;
    if (proof && proofIntent == AbsoluteColorimetric)
        return false;
    const u16 *inWhite = nullptr, *outWhite = nullptr;
    const u32 nIn = endPointsOfSpace(inputSpace, &inWhite, nullptr);
    const u32 nOut = endPointsOfSpace(outputSpace, &outWhite, nullptr);
    if (nIn == 0 || nOut == 0)
        return false;
    // Only the stages' rounding near white is mended: where their white lies
    // elsewhere (an encoding whose white is not the nominal one), the grid
    // keeps what the stages give.
    u16 input[16] = {}, stages[cLUT::kMaxChannels] = {};
    for (u32 k = 0; k < nIn && k < 16; ++k)
        input[k] = inWhite[k];
    (this->*m_stagesEval)(input, stages);
    for (u32 k = 0; k < nOut; ++k)
        if (std::abs(int(stages[k]) - int(outWhite[k])) > kWhiteRounding)
            return false;
    deviceLink.PatchLUT(inWhite, outWhite, nOut, nIn);
    return true;
}

void cXForm::MarkEdgeCells() {
    m_edgeCells.clear();
    const u32 n = deviceLink.inputChannels, nOut = deviceLink.outputChannels;
    const sInterpParams& p = deviceLink.gridParams;
    // The grid of the sampled stages, with or without prelinearisation, of
    // up to four inputs.
    const u32 stagesOnly = deviceLink.flags & ~u32(cLUT::HasPrelinearization);
    if (!m_stagesEval || stagesOnly != cLUT::HasCLUT || n < 1 || n > 4 || p.gridPoints < 2 || !deviceLink.kernel)
        return;
    const u32 cells = p.gridPoints - 1;
    const bool prelinearized = (deviceLink.flags & cLUT::HasPrelinearization) != 0;
    // The centre and, with up to three inputs, the points a quarter of the
    // way in from each corner.
    const u32 probes = n <= 3 ? 1 + (1u << n) : 1;
    u32 cellCount = 1;
    for (u32 k = 0; k < n; ++k)
        cellCount *= cells;
    std::vector<std::uint8_t> marks((cellCount + 7) / 8, 0);
    bool any = false;
    for (u32 index = 0; index < cellCount; ++index) {
        // The cell's lower corner, input 0 slowest.
        u32 corner[4] = {};
        for (u32 k = 0, rest = index; k < n; ++k) {
            corner[n - 1 - k] = rest % cells;
            rest /= cells;
        }
        u32 low[cLUT::kMaxChannels] = {}, high[cLUT::kMaxChannels] = {};
        for (u32 c = 0; c < (1u << n); ++c) {
            std::size_t offset = 0;
            for (u32 k = 0; k < n; ++k)
                offset += std::size_t(corner[k] + ((c >> k) & 1)) * p.strides[n - 1 - k];
            for (u32 o = 0; o < nOut; ++o) {
                const u16 v = deviceLink.table[offset + o];
                low[o] += v == 0;
                high[o] += v == 65535;
            }
        }
        const u32 corners = 1u << n;
        bool edge = false;
        for (u32 o = 0; o < nOut && !edge; ++o)
            edge = (low[o] != 0 && low[o] != corners) || (high[o] != 0 && high[o] != corners);
        // A cell whose outputs bend more than the grid can follow (the steep
        // start of an encoding curve reached off the grey axis, the inputs
        // that flat ends of the grid's curves put on one node): points
        // inside it are compared with the stages.
        for (u32 probe = 0; probe < probes && !edge; ++probe)
            edge = CellMissesStages(corner, probe, prelinearized);
        if (edge) {
            marks[index >> 3] = std::uint8_t(marks[index >> 3] | (1u << (index & 7)));
            any = true;
        }
    }
    if (any)
        m_edgeCells.swap(marks);
}

// --- Black points -----------------------------------------------------------

bool FindBlackPointFromDeviceBlack(sCIEXYZ& out, const cProfile& profile, u32 intent, const cProfile& lab) {
    out = sCIEXYZ{0, 0, 0};
    if (!profileServesIntent(profile, intent, Input))
        return false;
    const u16* black = nullptr;
    const u32 n = endPointsOfSpace(profile.ColorSpace(), nullptr, &black);
    if (n == 0)
        return false;
    cXForm toLab(&profile, (n << 3) | cColorFormat::UInt16, &lab, kLabFloatWord, intent, cXForm::NoPrecalc);
    if (!toLab.isUsable())
        return false;
    cInternalProcessing processing(toLab, toLab.inputFormat, toLab.outputFormat);
    float lab3[3] = {};
    processing.process(black, lab3, 1);
    const sCIEXYZ xyz = neutralBlack(lab3[0]);
    out = intent == AbsoluteColorimetric ? xyz : toMediaWhite(profile, xyz);
    return true;
}

bool FindBlackPoint(sCIEXYZ& out, const cProfile& profile, u32 intent, const cProfile& lab) {
    if ((intent == Perceptual || intent == Saturation) && isV4(profile)) {
        if (profile.HasMatrixShaperTags())
            return FindBlackPointFromDeviceBlack(out, profile, RelativeColorimetric, lab);
        // The perceptual reference black of version 4.
        out = toMediaWhite(profile, sCIEXYZ{0.00336f, 0.0034731f, 0.00287f});
        return true;
    }
    if (intent == RelativeColorimetric && profile.DeviceClass() == kSigOutputClass &&
        profile.ColorSpace() == kSigCmykData) {
        out = sCIEXYZ{0, 0, 0};
        if (!profileServesIntent(profile, Perceptual, Input))
            return false;
        // Round trip: the perceptual ink of Lab black, back to Lab colorimetrically.
        cXForm toInk(&lab, kLabFloatWord, &profile, kCmyk16Word, Perceptual, cXForm::NoPrecalc);
        cXForm toLab(&profile, kCmyk16Word, &lab, kLabFloatWord, RelativeColorimetric, cXForm::NoPrecalc);
        if (!toInk.isUsable() || !toLab.isUsable())
            return false;
        cInternalProcessing forward(toInk, kLabFloatWord, kCmyk16Word);
        cInternalProcessing back(toLab, kCmyk16Word, kLabFloatWord);
        const float zero[3] = {0, 0, 0};
        u16 cmyk[4] = {};
        float lab3[3] = {};
        forward.process(zero, cmyk, 1);
        back.process(cmyk, lab3, 1);
        out = toMediaWhite(profile, neutralBlack(lab3[0]));
        return true;
    }
    return FindBlackPointFromDeviceBlack(out, profile, intent, lab);
}

} // namespace CMM
} // namespace Zelvo
