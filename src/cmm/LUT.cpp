/*
 * Holds a 16-bit colour table made of optional stages, picks the routine that evaluates it, and
 * lets callers walk or patch its grid. AllocGrid, SetCurves and SetMatrix each change the stored
 * stages and end in SelectEval, which asks problem() whether the result can be evaluated and then
 * stores two member pointers: kernel for the grid lookup and eval for a whole pixel. The
 * evaluation routines repeat none of those checks, so code that writes the public fields directly
 * must call SelectEval before it uses eval. AllocGrid has to come before SetCurves, which takes
 * its number of curves from the channel counts. Sample and PatchLUT change grid values in place
 * and leave both pointers as they are.
 */
#include "cmm/LUT.h"

#include "cmm/CMMLogging.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
using u64 = std::uint64_t;

// The largest value count accepted, 2^32 - 1; the count plus one still fits in 64 bits and serves
// as the "too large" result of gridValueCount.
constexpr u64 kMaxGridValues = 0xFFFFFFFFull;

// Rescales 0..65535 to 0..65536 so that full scale becomes exactly 1.0 in 16.16 fixed point. The
// added term is 0 up to 32767 and 1 from 32768 on: 32767 stays 32767, 32768 becomes 32769 and
// 65535 becomes 65536.
inline i32 toFixed(u32 x) {
    return static_cast<i32>(x + (x + 0x7FFFu) / 0xFFFFu);
}

// Inverse of toFixed, with clamping to 0..65535. 65536 gives 65536 - 1 = 65535 and 32769 gives
// 32768, so a value that passes through an exact identity matrix comes back unchanged. Negative
// results end at 0 and results above full scale at 65535.
inline u16 fromFixed(i64 v) {
    const i64 r = v - ((v + 0x7FFF) >> 16);
    return static_cast<u16>(r < 0 ? 0 : (r > 65535 ? 65535 : r));
}

// Matrix (and offset) on values 0 to 2, in place.
inline void applyMatrix(u16* v, const i32 (&m)[3][3], const i32* offset) {
    // All three inputs are taken before v is written, since each result depends on all of them.
    // The offset uses the scale of the fixed-point result (65536 is full scale) and is added in 64
    // bits, so the sum cannot overflow before fromFixed clamps it.
    const i32 x[3] = {toFixed(v[0]), toFixed(v[1]), toFixed(v[2])};
    i32 r[3];
    evalFixedMatrix(r, &m[0][0], x);
    for (int k = 0; k < 3; ++k)
        v[k] = fromFixed(i64(r[k]) + (offset ? offset[k] : 0));
}

// One domain serves all n curves, so their tables must have the same length; curveSetUsable
// establishes that before a routine is chosen.
inline void applyCurves(u16* v, u32 n, const sCurveDomain& domain, const sToneCurve* curves) {
    for (u32 k = 0; k < n; ++k)
        v[k] = linearInterp16(domain, v[k], curves[k].table.data());
}

// gridPoints^inputs x outputs, or kMaxGridValues + 1 once it is beyond 32 bits.
u64 gridValueCount(u32 points, u32 inputs, u32 outputs) {
    // The loop stops as soon as n passes the limit. Before each multiplication n is below 2^32, as
    // is points, so the product fits in 64 bits. 33 points, 3 inputs and 4 outputs give 4 x 33 x
    // 33 x 33 = 143748; with no inputs the result is just the number of outputs.
    u64 n = outputs;
    for (u32 k = 0; k < inputs && n <= kMaxGridValues; ++k)
        n *= points;
    return n > kMaxGridValues ? kMaxGridValues + 1 : n;
}

// Tells whether the first count curves all match the shared domain, whose last index must be
// nEntries - 1. It reads curves[0..count-1], so callers have to bound count by kMaxChannels first.
// An empty domain fails even when count is 0.
bool curveSetUsable(const sCurveDomain& domain, const sToneCurve* curves, u32 count) {
    if (domain.nEntries == 0 || domain.domain != domain.nEntries - 1)
        return false;
    for (u32 k = 0; k < count; ++k)
        if (curves[k].entries() != domain.nEntries)
            return false;
    return true;
}

// Compares in 16.16 units, where 65536 is 1.0; i % 4 == 0 picks the diagonal entries 0, 4 and 8.
// The tolerance of 0.0001 is about 6.55 units, so 65542 still counts as 1.0 and 65543 does not.
// The difference is formed in 64 bits because extreme entries would overflow 32.
bool isIdentity(const i32 m[9]) {
    for (int i = 0; i < 9; ++i) {
        const i64 id = (i % 4 == 0) ? 65536 : 0;
        if (std::fabs(float(i64(m[i]) - id) / 65536.0f) > 0.0001f)
            return false;
    }
    return true;
}

void setIdentity(i32 (&m)[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = r == c ? 65536 : 0;
}

// The source is row by row: entry 5 goes to row 1, column 2.
void copyMatrix(i32 (&dst)[3][3], const i32 src[9]) {
    for (int i = 0; i < 9; ++i)
        dst[i / 3][i % 3] = src[i];
}

// Index 0..2 of the channel counts 1, 3 and 4 that have specialised routines.
int countIndex(u32 n) {
    // -1 stands for a count without specialised routines and sends SelectEval to the variants that
    // read the counts at run time.
    return n == 1 ? 0 : (n == 3 ? 1 : (n == 4 ? 2 : -1));
}

} // namespace

cLUT::cLUT(u32 gridPoints, u32 inputs, u32 outputs, bool tetrahedral) {
    AllocGrid(gridPoints, inputs, outputs, tetrahedral);
}

cLUT::cLUT() = default;
cLUT::~cLUT() = default;

// Copies the curves in use and leaves the rest default-constructed. kernel and eval are pointers
// to members, not bound to an object, so they hold for the copy without another SelectEval. A new
// field has to be added here as well as in swap, or assignment will lose it.
cLUT::cLUT(const cLUT& other)
    : flags(other.flags),
      labInputOffset(other.labInputOffset),
      inputChannels(other.inputChannels),
      preCurveDomain(other.preCurveDomain),
      gridParams(other.gridParams),
      table(other.table),
      kernel(other.kernel),
      outputChannels(other.outputChannels),
      postCurveDomain(other.postCurveDomain),
      inputCurveDomain(other.inputCurveDomain),
      outputCurveDomain(other.outputCurveDomain),
      tagType(other.tagType),
      gridPrecision(other.gridPrecision),
      eval(other.eval) {
    std::copy(&other.matrix[0][0], &other.matrix[0][0] + 9, &matrix[0][0]);
    std::copy(&other.inputMatrix[0][0], &other.inputMatrix[0][0] + 9, &inputMatrix[0][0]);
    std::copy(&other.outputMatrix[0][0], &other.outputMatrix[0][0] + 9, &outputMatrix[0][0]);
    std::copy(other.inputOffset, other.inputOffset + 3, inputOffset);
    std::copy(other.outputOffset, other.outputOffset + 3, outputOffset);
    // AllocGrid stores channel counts before they are judged, so even a refused table can be
    // copied; the limit keeps the loops inside the 16-entry arrays.
    const u32 in = std::min(inputChannels, kMaxChannels);
    const u32 out = std::min(outputChannels, kMaxChannels);
    for (u32 k = 0; k < in; ++k) {
        preCurves[k] = other.preCurves[k];
        inputCurves[k] = other.inputCurves[k];
    }
    for (u32 k = 0; k < out; ++k) {
        postCurves[k] = other.postCurves[k];
        outputCurves[k] = other.outputCurves[k];
    }
}

cLUT& cLUT::operator=(const cLUT& other) {
    if (this != &other) {
        // The copy is finished before this table changes, so an allocation failure while copying
        // leaves the old contents in place.
        cLUT copy(other);
        swap(copy);
    }
    return *this;
}

void cLUT::swap(cLUT& other) {
    using std::swap;
    swap(flags, other.flags);
    swap(labInputOffset, other.labInputOffset);
    swap(matrix, other.matrix);
    swap(inputChannels, other.inputChannels);
    swap(preCurveDomain, other.preCurveDomain);
    swap(preCurves, other.preCurves);
    gridParams.swap(other.gridParams);
    table.swap(other.table);
    swap(kernel, other.kernel);
    swap(outputChannels, other.outputChannels);
    swap(postCurveDomain, other.postCurveDomain);
    swap(postCurves, other.postCurves);
    swap(inputMatrix, other.inputMatrix);
    swap(inputOffset, other.inputOffset);
    swap(inputCurveDomain, other.inputCurveDomain);
    swap(inputCurves, other.inputCurves);
    swap(outputMatrix, other.outputMatrix);
    swap(outputOffset, other.outputOffset);
    swap(outputCurveDomain, other.outputCurveDomain);
    swap(outputCurves, other.outputCurves);
    swap(tagType, other.tagType);
    swap(gridPrecision, other.gridPrecision);
    swap(eval, other.eval);
}

// Stores the dimensions even when they are unusable, so that SelectEval can name the reason.
// Existing values are kept by their position in the flat array, not by grid node: after a change
// of points or channels they belong to other nodes, and the caller has to refill the grid.
cLUT& cLUT::AllocGrid(u32 gridPoints, u32 inputs, u32 outputs, bool tetrahedral) {
    inputChannels = inputs;
    outputChannels = outputs;
    gridParams.set(gridPoints, inputs, outputs, tetrahedral);
    if (gridPoints == 0) {
        flags &= ~u32(HasCLUT);
        table.clear();
        table.shrink_to_fit();
    } else {
        flags |= HasCLUT;
        const u64 count = gridValueCount(gridPoints, inputs, outputs);
        // A grid that cannot be evaluated is not allocated; SelectEval reports it.
        const bool usable = count <= kMaxGridValues && hasRestoration(inputs) && gridPoints >= 2 &&
                            outputs >= 1 && outputs <= kMaxChannels;
        if (usable) {
            // A failed allocation is turned into an empty table. Its size then differs from the
            // expected count, problem() reports the mismatch, and eval stays null.
            try {
                table.resize(static_cast<std::size_t>(count), 0);
            } catch (const std::bad_alloc&) {
                table.clear();
            } catch (const std::length_error&) {
                table.clear();
            }
        } else {
            table.clear();
        }
    }
    SelectEval();
    return *this;
}

// Replaces one curve set and switches its stage on. curves must hold as many entries as the stage
// has channels, up to 16. An unknown stage returns without changing anything.
cLUT& cLUT::SetCurves(int stage, const sToneCurve curves[]) {
    sCurveDomain* domain = nullptr;
    sToneCurve* target = nullptr;
    u32 count = 0;
    u32 bit = 0;
    switch (stage) {
    case PreCurves: domain = &preCurveDomain; target = preCurves; count = inputChannels; bit = HasPrelinearization; break;
    case PostCurves: domain = &postCurveDomain; target = postCurves; count = outputChannels; bit = HasPostlinearization; break;
    case InputSideCurves: domain = &inputCurveDomain; target = inputCurves; count = inputChannels; bit = HasInputCurves; break;
    case OutputSideCurves: domain = &outputCurveDomain; target = outputCurves; count = outputChannels; bit = HasOutputCurves; break;
    default: return *this;
    }
    // The first curve sets the domain for the whole set. A later curve of another length is still
    // stored here, but curveSetUsable then fails in SelectEval and the table gets no routine.
    count = std::min(count, kMaxChannels);
    flags |= bit;
    for (u32 k = 0; k < count; ++k)
        target[k] = curves[k];
    *domain = count ? sCurveDomain(curves[0].entries()) : sCurveDomain();
    SelectEval();
    return *this;
}

// Sets or removes one matrix stage. For HasMatrix the offset argument is ignored, as that stage
// has none. A near-identity matrix is stored as the exact identity, so the fields agree with the
// cleared flag.
cLUT& cLUT::SetMatrix(u32 which, const i32 m[9], const i32 offset[3]) {
    const bool identity = isIdentity(m);
    if (which == HasMatrix) {
        if (!identity) {
            flags |= HasMatrix;
            copyMatrix(matrix, m);
        } else {
            flags &= ~u32(HasMatrix);
            setIdentity(matrix);
        }
    } else if (which == HasInputMatrix || which == HasOutputMatrix) {
        i32(&target)[3][3] = which == HasInputMatrix ? inputMatrix : outputMatrix;
        i32* targetOffset = which == HasInputMatrix ? inputOffset : outputOffset;
        // A null offset means zero. An identity matrix with a real offset still changes values, so
        // such a stage has to stay.
        const bool zeroOffset = !offset || (offset[0] == 0 && offset[1] == 0 && offset[2] == 0);
        if (identity && zeroOffset) {
            flags &= ~which;
            setIdentity(target);
            std::fill(targetOffset, targetOffset + 3, 0);
        } else {
            flags |= which;
            copyMatrix(target, m);
            for (int k = 0; k < 3; ++k)
                targetOffset[k] = offset ? offset[k] : 0;
        }
    }
    SelectEval();
    return *this;
}

// Replaces the grid kernel alone: the evaluation routines call through kernel, so eval remains
// right whichever interpolation is chosen.
void cLUT::SetTetrahedral(bool tetrahedral) {
    if (gridParams.tetrahedral == tetrahedral)
        return;
    gridParams.tetrahedral = tetrahedral;
    // Only a usable grid has a kernel to replace.
    if ((flags & HasCLUT) && kernel)
        kernel = chooseRestoration(gridParams);
}

// Returns the first reason against evaluation. The order matters: the channel counts are bounded
// first because the curve checks further down index 16-entry arrays by them.
const char* cLUT::problem() const {
    if (inputChannels < 1 || inputChannels > kMaxChannels || outputChannels < 1 || outputChannels > kMaxChannels)
        return "channel counts outside 1 to 16";
    if (flags & HasCLUT) {
        if (!hasRestoration(gridParams.inputCount))
            return "no interpolation for this number of grid inputs";
        if (gridParams.gridPoints < 2)
            return "a grid needs 2 points or more";
        const u64 count = gridValueCount(gridParams.gridPoints, gridParams.inputCount, gridParams.outputCount);
        if (count > kMaxGridValues)
            return "grid of more than 2^32 values";
        // The channel counts are stored both here and in gridParams, and the fields are public, so
        // they can drift apart. The size test also catches a grid whose allocation failed.
        if (gridParams.inputCount != inputChannels || gridParams.outputCount != outputChannels || table.size() != count)
            return "grid does not match the channel counts";
    }
    if (((flags & HasPrelinearization) && !curveSetUsable(preCurveDomain, preCurves, inputChannels)) ||
        ((flags & HasInputCurves) && !curveSetUsable(inputCurveDomain, inputCurves, inputChannels)) ||
        ((flags & HasOutputCurves) && !curveSetUsable(outputCurveDomain, outputCurves, outputChannels)) ||
        ((flags & HasPostlinearization) && !curveSetUsable(postCurveDomain, postCurves, outputChannels)))
        return "curves of a set differ in length or are empty";
    return nullptr;
}

// Both pointers are cleared first, so a table that has become unusable cannot go on using a
// routine chosen for its earlier state.
void cLUT::SelectEval() {
    kernel = nullptr;
    eval = nullptr;
    if (const char* why = problem()) {
        // An empty table is the normal state before it is dimensioned.
        if (inputChannels != 0 || outputChannels != 0)
            qCCritical(lcCMM(), "Lookup table not usable (%u inputs, %u outputs, %u grid points): %s\n",
                       inputChannels, outputChannels, gridParams.gridPoints, why);
        return;
    }
    if (flags & HasCLUT)
        kernel = chooseRestoration(gridParams);

    const int i = countIndex(inputChannels);
    const int o = countIndex(outputChannels);
    const u32 stages = flags & ~u32(LabOutputV4ToV2 | LabInputV2ToV4);
    if (stages == 0) {
        static const EvalFn copies[3][3] = {
            {&cLUT::evalCopyT<1, 1>, &cLUT::evalCopyT<1, 3>, &cLUT::evalCopyT<1, 4>},
            {&cLUT::evalCopyT<3, 1>, &cLUT::evalCopyT<3, 3>, &cLUT::evalCopyT<3, 4>},
            {&cLUT::evalCopyT<4, 1>, &cLUT::evalCopyT<4, 3>, &cLUT::evalCopyT<4, 4>},
        };
        eval = (i >= 0 && o >= 0) ? copies[i][o] : &cLUT::evalCopyT<0, 0>;
    } else if (flags == (HasPrelinearization | HasCLUT)) {
        // This case and the next compare the whole flag word, so one further bit, a Lab conversion
        // included, leads to the full routine instead.
        static const EvalFn preGrids[3][3] = {
            {&cLUT::evalPreGridT<1, 1>, &cLUT::evalPreGridT<1, 3>, &cLUT::evalPreGridT<1, 4>},
            {&cLUT::evalPreGridT<3, 1>, &cLUT::evalPreGridT<3, 3>, &cLUT::evalPreGridT<3, 4>},
            {&cLUT::evalPreGridT<4, 1>, &cLUT::evalPreGridT<4, 3>, &cLUT::evalPreGridT<4, 4>},
        };
        eval = (i >= 0 && o >= 0) ? preGrids[i][o] : &cLUT::evalPreGridT<0, 0>;
    } else if (flags == HasCLUT) {
        eval = &cLUT::evalGrid;
    } else {
        // Specialised for 3 and 4 channels; a count of 1 takes the run-time variant. With 4 inputs
        // and 3 outputs, i is 2 and o is 1, which selects fulls[1][0], evalFullT<4, 3>.
        static const EvalFn fulls[2][2] = {
            {&cLUT::evalFullT<3, 3>, &cLUT::evalFullT<3, 4>},
            {&cLUT::evalFullT<4, 3>, &cLUT::evalFullT<4, 4>},
        };
        eval = (i >= 1 && o >= 1) ? fulls[i - 1][o - 1] : &cLUT::evalFullT<0, 0>;
    }
}

void cLUT::EvalFull(const u16* in, u16* out) const {
    evalFullT<0, 0>(in, out);
}

// In and Out of 0 read the channel counts at run time.
template <u32 In, u32 Out>
void cLUT::evalFullT(const u16* in, u16* out) const {
    // A non-zero template argument makes the count a compile-time constant, which lets the
    // compiler unroll the channel loops. The table must have passed SelectEval, because kernel is
    // called below without a null check.
    const u32 nIn = In ? In : inputChannels;
    const u32 nOut = Out ? Out : outputChannels;
    const u32 f = flags;

    // Stages on inputs 0 to 2 read three values whatever the channel count.
    u16 v[kMaxChannels] = {};
    // in must therefore hold at least three values, even for a one-channel table.
    const u32 nRead = std::max<u32>(nIn, 3);
    if (f & LabInputV2ToV4) {
        for (u32 k = 0; k < 3; ++k) {
            // Multiplies by 257/256, rounded, which maps 0xFF00 to 0xFFFF and 0x8000 to 0x8080.
            // Without the limit, 0xFF01 would give 65536 and wrap to 0 in 16 bits.
            const u32 x = std::min<u32>(in[k], 0xFF00u);
            v[k] = static_cast<u16>((x * 257u + 128u) >> 8);
        }
        for (u32 k = 3; k < nRead; ++k)
            v[k] = in[k];
    } else {
        for (u32 k = 0; k < nRead; ++k)
            v[k] = in[k];
    }

    if (f & HasMatrix) {
        // Moves values 1 and 2 down by 128, stopping at 0, before the matrix: 0x8080 becomes
        // 0x8000. Value 0 is left alone.
        if (labInputOffset)
            for (u32 k = 1; k < 3; ++k)
                v[k] = static_cast<u16>(v[k] >= 128 ? v[k] - 128 : 0);
        applyMatrix(v, matrix, nullptr);
    }
    if (f & HasPrelinearization)
        applyCurves(v, nIn, preCurveDomain, preCurves);
    if (f & HasInputMatrix)
        applyMatrix(v, inputMatrix, inputOffset);
    if (f & HasInputCurves)
        applyCurves(v, nIn, inputCurveDomain, inputCurves);

    // The zeros matter when there is no grid: outputs beyond the number of inputs enter the output
    // stages as 0, and the output matrix can read three values even with fewer outputs.
    u16 o[kMaxChannels] = {};
    if (f & HasCLUT) {
        (gridParams.*kernel)(v, o, table.data());
    } else {
        const u32 n = std::min(nIn, nOut);
        for (u32 k = 0; k < n; ++k)
            o[k] = v[k];
    }

    if (f & HasOutputCurves)
        applyCurves(o, nOut, outputCurveDomain, outputCurves);
    if (f & HasOutputMatrix)
        applyMatrix(o, outputMatrix, outputOffset);
    if (f & HasPostlinearization)
        applyCurves(o, nOut, postCurveDomain, postCurves);

    if (f & LabOutputV4ToV2) {
        // The reverse scaling, 256/257 with rounding: 0xFFFF becomes 0xFF00 and 0x8080 becomes
        // 0x8000. The shift leaves the low eight bits clear, so the OR adds 128. Three values are
        // written whatever nOut is, so out needs room for them.
        for (u32 k = 0; k < 3; ++k)
            out[k] = static_cast<u16>(((u32(o[k]) << 8) | 128u) / 257u);
        for (u32 k = 3; k < nOut; ++k)
            out[k] = o[k];
    } else {
        for (u32 k = 0; k < nOut; ++k)
            out[k] = o[k];
    }
}

template <u32 In, u32 Out>
void cLUT::evalPreGridT(const u16* in, u16* out) const {
    const u32 nIn = In ? In : inputChannels;
    u16 v[kMaxChannels];
    for (u32 k = 0; k < nIn; ++k)
        v[k] = linearInterp16(preCurveDomain, in[k], preCurves[k].table.data());
    (gridParams.*kernel)(v, out, table.data());
}

template <u32 In, u32 Out>
void cLUT::evalCopyT(const u16* in, u16* out) const {
    const u32 nIn = In ? In : inputChannels;
    const u32 nOut = Out ? Out : outputChannels;
    // With 1 input and 3 outputs the result is the input followed by two zeros.
    const u32 n = std::min(nIn, nOut);
    for (u32 k = 0; k < n; ++k)
        out[k] = in[k];
    for (u32 k = n; k < nOut; ++k)
        out[k] = 0;
}

void cLUT::evalGrid(const u16* in, u16* out) const {
    (gridParams.*kernel)(in, out, table.data());
}

// Walks the grid and hands each node's input colour and output values to the sampler. sampleFlags,
// not the table's own flags, decides whether the curves are taken into account. No inputs means a
// single node, and a grid of 0 points has no nodes and succeeds at once.
bool cLUT::Sample(Sampler sampler, void* cargo, u32 sampleFlags) {
    const u64 nodes = inputChannels ? gridValueCount(gridParams.gridPoints, inputChannels, 1) : 1;
    if (nodes == 0)
        return true;
    // The tests build on each other: bounded channel counts keep the curve checks inside their
    // arrays, and the node limit keeps nodes * outputChannels within 64 bits.
    const char* why = nullptr;
    if (inputChannels > kMaxChannels || outputChannels > kMaxChannels)
        why = "channel counts above 16";
    else if (inputChannels && gridParams.gridPoints < 2)
        why = "a grid needs 2 points or more";
    else if (nodes > kMaxGridValues || nodes * outputChannels > table.size())
        why = "the grid is smaller than its dimensions";
    else if ((sampleFlags & HasPrelinearization) && !curveSetUsable(preCurveDomain, preCurves, inputChannels))
        why = "no prelinearization curves";
    else if ((sampleFlags & HasPostlinearization) && !curveSetUsable(postCurveDomain, postCurves, outputChannels))
        why = "no postlinearization curves";
    if (why) {
        qCCritical(lcCMM(), "Lookup table cannot be sampled: %s\n", why);
        return false;
    }

    const u32 points = gridParams.gridPoints;
    const float spacing = inputChannels ? float(points - 1) : 1.0f;
    for (u64 node = 0; node < nodes; ++node) {
        u16 in[kMaxChannels] = {};
        u16 out[kMaxChannels] = {};
        u64 rest = node;
        // The last input varies fastest.
        for (u32 t = inputChannels; t-- > 0;) {
            // Splits the node number into one grid coordinate per input, from the last input to
            // the first. With 3 inputs and 33 points, node 34 gives 34 % 33 = 1, then 1, then 0,
            // which is coordinate (0, 1, 1).
            const u32 c = static_cast<u32>(rest % points);
            rest /= points;
            // Spreads the coordinates evenly over 0..65535 and rounds: with 33 points, coordinate
            // 16 gives 32767.5 and so 32768.
            const float p = float(c) * 65535.0f / spacing;
            u16 value = static_cast<u16>(static_cast<u32>(p + 0.5f));
            // The grid is indexed by values that have been through the curves, so the node
            // position is taken back through them to give the sampler the colour before the
            // curves.
            if (sampleFlags & HasPrelinearization)
                value = reverseLinearInterp16(preCurveDomain, value, preCurves[t].table.data());
            in[t] = value;
        }
        // Nodes lie one after another, outputChannels values each. With the post curves requested,
        // the sampler sees values after those curves, and its results are taken back through them
        // before they are stored.
        u16* values = table.data() + node * outputChannels;
        for (u32 k = 0; k < outputChannels; ++k)
            out[k] = (sampleFlags & HasPostlinearization)
                         ? linearInterp16(postCurveDomain, values[k], postCurves[k].table.data())
                         : values[k];
        // Stopping discards the sampler's changes to the current node, while nodes already visited
        // keep theirs.
        if (!sampler(in, out, cargo))
            return false;
        if (sampleFlags & SampleInspect)
            continue;
        for (u32 k = 0; k < outputChannels; ++k)
            values[k] = (sampleFlags & HasPostlinearization)
                            ? reverseLinearInterp16(postCurveDomain, out[k], postCurves[k].table.data())
                            : out[k];
    }
    return true;
}

void cLUT::PatchLUT(const u16 color[], const u16 values[], u32 count, u32 nChannels) {
    // The colour is matched directly against grid positions, which does not hold when curves
    // reshape the inputs first, so such a table is left unchanged.
    if (flags & HasPrelinearization)
        return;
    // The result is an offset into the value array, not a node number. A negative one means there
    // is nothing to overwrite, and the call ends without a message.
    const i32 position = gridNodeIndex(gridParams, color, nChannels);
    if (position < 0 || count < 1)
        return;
    // The sum is formed in 64 bits, so a large count cannot wrap around and pass the test.
    if (u64(position) + count > table.size()) {
        qCCritical(lcCMM(), "PatchLUT: node %d with %u values lies outside the grid\n", position, count);
        return;
    }
    for (u32 k = 0; k < count; ++k)
        table[std::size_t(position) + k] = values[k];
}

} // namespace CMM
} // namespace Zelvo
