// Reading an ICC profile: header, tag directory and the reader of every tag
// kind. The bytes of the whole profile are in memory (a file is read into
// memory first), and every tag is read through a reader bounded to the tag's
// own bytes, so that no read, seek or allocation can reach beyond them.

#include "cmm/CMMLogging.h"
#include "cmm/ColorFormat.h"
#include "cmm/Profile.h"
#include "cmm/Rounding.h"
#include "cmm/ShaperMatrix.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace CMM {

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using u64 = std::uint64_t;

constexpr u64 kHeaderSize = 128;
constexpr u64 kTagEntrySize = 12;
constexpr u64 kTagBaseSize = 8;
constexpr u32 kSigAcsp = iccSignature("acsp");
// Text of a multi-localised tag is read up to this many bytes.
constexpr u64 kMaxLocalizedBytes = 20480;
// Tables with more channels than this are refused.
constexpr u32 kMaxTableChannels = 15;
constexpr u32 kMaxLegacyGridPoints = 100;
constexpr u32 kLegacyTableEntries = 256;
constexpr u32 kCurveTypeOld = 0x9478EE00u;
constexpr u32 kXYZTypeOld = 0x07C3B10Cu;

// ReadPastEnd: the bytes ran out or a size broke a bound (nothing logged
// yet); ReadCorruptData: the reader has logged what was wrong.
enum class Status { Ok, ReadPastEnd, ReadCorruptData };

// Big-endian reads from a block; a read past the end sets ReadPastEnd and
// yields zeros.
class BlockReader {
public:
    BlockReader(const unsigned char* data, u64 size) : m_data(data), m_size(size) {}

    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Ok; }
    void setStatus(Status s) {
        if (m_status == Status::Ok)
            m_status = s;
    }
    // Marks a bound broken; always false, for returning.
    bool breach() {
        setStatus(Status::ReadPastEnd);
        return false;
    }
    u64 position() const { return m_pos; }
    u64 size() const { return m_size; }
    u64 remaining() const { return m_size - m_pos; }
    // Positions beyond the end are refused.
    bool seek(u64 pos) {
        if (pos > m_size)
            return false;
        m_pos = pos;
        return true;
    }

    u32 u32v() { return u32(number(4)); }
    u16 u16v() { return u16(number(2)); }
    u8 u8v() { return u8(number(1)); }
    i32 s15() { return i32(u32v()); }
    // Up to n bytes (fewer at the end of the block, which sets ReadPastEnd).
    QByteArray bytes(u64 n) {
        const u64 take = std::min(n, remaining());
        QByteArray out(reinterpret_cast<const char*>(m_data + m_pos), static_cast<int>(take));
        m_pos += take;
        if (take < n)
            setStatus(Status::ReadPastEnd);
        return out;
    }
    const unsigned char* here() const { return m_data + m_pos; }
    void skip(u64 n) {
        if (n > remaining()) {
            m_pos = m_size;
            setStatus(Status::ReadPastEnd);
        } else {
            m_pos += n;
        }
    }

private:
    u64 number(int width) {
        if (m_status != Status::Ok || remaining() < u64(width)) {
            setStatus(Status::ReadPastEnd);
            m_pos = m_size;
            return 0;
        }
        u64 v = 0;
        for (int i = 0; i < width; ++i)
            v = (v << 8) | m_data[m_pos + i];
        m_pos += width;
        return v;
    }

    const unsigned char* m_data;
    u64 m_size;
    u64 m_pos = 0;
    Status m_status = Status::Ok;
};

// What a tag reader gets: the profile so far, a reader over the tag's bytes
// (positioned at its start), the tag's signature and its absolute offset.
struct TagContext {
    const cProfile& profile;
    BlockReader& in;
    u32 signature;
    u64 offset;
};

float fromS15(i32 v) {
    return float(v) * 1.5258789e-5f;
}

// Triples written on a 0..100 scale become 0..1.
sCIEXYZ normalisedXYZ(i32 x, i32 y, i32 z) {
    sCIEXYZ v{fromS15(x), fromS15(y), fromS15(z)};
    while (v.X > 2.0f && v.Y > 2.0f && v.Z > 2.0f) {
        v.X *= 0.1f;
        v.Y *= 0.1f;
        v.Z *= 0.1f;
    }
    return v;
}

// The type signature of the tag's 8-byte base; 0 (status set, message
// logged) when it is missing or zero.
u32 readTagBase(BlockReader& in) {
    const u32 type = in.u32v();
    in.u32v();  // reserved
    if (!in.ok())
        return 0;
    if (type == 0) {
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "Bad icTagBase\n");
    }
    return type;
}

bool badType(BlockReader& in, u32 type) {
    in.setStatus(Status::ReadCorruptData);
    qCCritical(lcCMM(), "Bad tag signature %x found\n", type);
    return false;
}

bool corruptData(BlockReader& in) {
    in.setStatus(Status::ReadCorruptData);
    return false;
}

QString utf8UpToNul(const QByteArray& bytes) {
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
}

// --- Text ---------------------------------------------------------------

// A multi-localised text: the en-US record, else the first English one,
// else the first one. The records and the text must lie inside the tag.
bool readLocalized(BlockReader& in, QString& out) {
    const u32 count = in.u32v();
    const u32 recordSize = in.u32v();
    if (!in.ok())
        return false;
    out.clear();
    if (recordSize != 12)
        return true;
    if (u64(count) * 12 > in.remaining())
        return in.breach();
    u32 offset = 0, length = 0;
    for (u32 i = 0; i < count; ++i) {
        const u16 language = in.u16v();
        const u16 country = in.u16v();
        const u32 recordLength = in.u32v();
        const u32 recordOffset = in.u32v();
        if (language == 0x656E || offset == 0) {  // 'en'
            offset = recordOffset;
            length = recordLength;
            if (offset != 0 && country == 0x5553)  // 'US'
                break;
        }
    }
    if (offset == 0 || length == 0)
        return true;
    if (u64(offset) + length > in.size())
        return in.breach();
    in.seek(offset);
    const QByteArray raw = in.bytes(std::min<u64>(length, kMaxLocalizedBytes));
    out.reserve(raw.size() / 2);
    for (int i = 0; i + 1 < raw.size(); i += 2)
        out.append(QChar(static_cast<char16_t>((u8(raw[i]) << 8) | u8(raw[i + 1]))));
    return true;
}

bool readText(TagContext& c, cTagPayload& payload) {
    BlockReader& in = c.in;
    const u64 tagSize = in.size();
    const u32 type = readTagBase(in);
    if (type == 0)
        return false;
    QString text;
    switch (type) {
    case iccSignature("text"):
    case iccSignature("cprt"):
        if (tagSize > kTagBaseSize) {
            const QByteArray bytes = in.bytes(tagSize - kTagBaseSize);
            if (!in.ok()) {
                qCCritical(lcCMM(), "Invalid plane text structure\n");
                return corruptData(in);
            }
            text = utf8UpToNul(bytes);
        }
        break;
    case iccSignature("desc"): {
        const u32 n = in.u32v();
        if (!in.ok() || tagSize < kTagBaseSize + 4 || tagSize - 12 < n) {
            qCCritical(lcCMM(), "Invalid TextDescriptionType structure\n");
            return corruptData(in);
        }
        text = utf8UpToNul(in.bytes(n));
        break;
    }
    case iccSignature("mluc"):
        if (!readLocalized(in, text))
            return false;
        break;
    default:
        return badType(in, type);
    }
    payload = std::move(text);
    return true;
}

// --- XYZ, adaptation, chromaticity, date ----------------------------------

bool readXYZ(TagContext& c, cTagPayload& payload) {
    const u32 type = readTagBase(c.in);
    if (type == 0)
        return false;
    if (type != iccSignature("XYZ ") && type != kXYZTypeOld)
        return badType(c.in, type);
    const i32 x = c.in.s15(), y = c.in.s15(), z = c.in.s15();
    if (!c.in.ok())
        return false;
    payload = normalisedXYZ(x, y, z);
    return true;
}

bool readAdaptation(TagContext& c, cTagPayload& payload) {
    const u32 type = readTagBase(c.in);
    if (type == 0)
        return false;
    if (type != iccSignature("sf32"))
        return badType(c.in, type);
    const u64 size = c.in.size();
    if (size < 44 || size > 55) {
        qCCritical(lcCMM(), "Bad array size of %lu entries.\n", static_cast<unsigned long>(size / 12));
        return corruptData(c.in);
    }
    sMatrix3 m;
    for (float& v : m.m)
        v = fromS15(c.in.s15());
    if (!c.in.ok())
        return false;
    payload = m;
    return true;
}

bool readChromaticity(TagContext& c, cTagPayload& payload) {
    const u32 type = readTagBase(c.in);
    if (type == 0)
        return false;
    if (type != iccSignature("chrm"))
        return badType(c.in, type);
    const u16 channels = c.in.u16v();
    c.in.u16v();  // colorant type
    if (!c.in.ok())
        return false;
    if (channels != 3) {
        qCCritical(lcCMM(), "Bad channels count %d.\n", int(channels));
        return corruptData(c.in);
    }
    sChromaticities chrm;
    for (sCIExyY* p : {&chrm.red, &chrm.green, &chrm.blue}) {
        p->x = fromS15(c.in.s15());
        p->y = fromS15(c.in.s15());
        p->Y = 1.0f;
    }
    if (!c.in.ok())
        return false;
    payload = chrm;
    return true;
}

QDateTime readDateTime(BlockReader& in) {
    int v[6];
    for (int& x : v)
        x = in.u16v();
    return QDateTime(QDate(v[0], v[1], v[2]), QTime(v[3], v[4], v[5]), Qt::LocalTime);
}

bool readDate(TagContext& c, cTagPayload& payload) {
    const u32 type = readTagBase(c.in);
    if (type == 0)
        return false;
    if (type != iccSignature("dtim"))
        return badType(c.in, type);
    const QDateTime time = readDateTime(c.in);
    if (!c.in.ok())
        return false;
    payload = time;
    return true;
}

// --- Curves ---------------------------------------------------------------

// One 'curv' or 'para' curve from the reader's position.
bool readCurve(BlockReader& in, sToneCurve& curve) {
    const u32 type = readTagBase(in);
    if (type == 0)
        return false;
    curve = sToneCurve();
    if (type == iccSignature("curv") || type == kCurveTypeOld) {
        const u32 n = in.u32v();
        if (!in.ok())
            return false;
        if (n >= 65536) {
            qCCritical(lcCMM(), "Too large curve table: %d items.\n", int(n));
            return corruptData(in);
        }
        if (n == 1) {
            const float gamma = float(in.u16v()) / 256.0f;
            if (!in.ok())
                return false;
            buildParametricCurve(curve, 4096, 1, &gamma);
        } else if (n == 0) {
            curve.table = {0, 65535};
        } else {
            if (u64(n) * 2 > in.remaining())
                return in.breach();
            curve.table.resize(n);
            for (u16& v : curve.table)
                v = in.u16v();
        }
        curve.crc = curveCrc(curve);
        return in.ok();
    }
    if (type == iccSignature("para")) {
        const u16 function = in.u16v();
        in.u16v();  // reserved
        if (!in.ok())
            return false;
        if (function > 4) {
            qCCritical(lcCMM(), "Unknown parametric curve type '%d' found.\n", int(function));
            return corruptData(in);
        }
        static const int kParameterCount[5] = {1, 3, 4, 5, 7};
        float params[10] = {};
        for (int i = 0; i < kParameterCount[function]; ++i)
            params[i] = fromS15(in.s15());
        if (!in.ok())
            return false;
        buildParametricCurve(curve, 4096, std::int32_t(function) + 1, params);
        return in.ok();
    }
    return badType(in, type);
}

bool readCurveTag(TagContext& c, cTagPayload& payload) {
    sToneCurve curve;
    if (!readCurve(c.in, curve))
        return false;
    payload = std::move(curve);
    return true;
}

// --- Lookup tables ----------------------------------------------------------

bool channelsUsable(u32 inputs, u32 outputs) {
    return inputs >= 1 && inputs <= kMaxTableChannels && outputs >= 1 && outputs <= kMaxTableChannels;
}

// A grid that has an interpolation kernel.
bool gridUsable(u32 points, u32 inputs) {
    return points >= 2 && hasRestoration(inputs);
}

// points^inputs x outputs x bytesPerValue, saturated far above any size a
// profile can have.
u64 gridBytes(u32 points, u32 inputs, u32 outputs, u32 bytesPerValue) {
    constexpr u64 kLimit = u64(1) << 40;
    u64 n = u64(outputs) * bytesPerValue;
    for (u32 k = 0; k < inputs && n <= kLimit; ++k)
        n *= points;
    return std::min(n, kLimit + 1);
}

bool isBToATag(u32 signature) {
    switch (signature) {
    case kSigBToA0Tag:
    case kSigBToA1Tag:
    case kSigBToA2Tag:
    case kSigPreview0Tag:
    case iccSignature("pre1"):
    case iccSignature("pre2"):
    case kSigGamutTag:
        return true;
    default:
        return false;
    }
}

bool isAToBOrPreviewTag(u32 signature) {
    switch (signature) {
    case kSigAToB0Tag:
    case kSigAToB1Tag:
    case kSigAToB2Tag:
    case kSigPreview0Tag:
    case iccSignature("pre1"):
    case iccSignature("pre2"):
    case kSigGamutTag:
        return true;
    default:
        return false;
    }
}

// Reads `count` legacy tables of `entries` values (bytes scaled by 257, or
// u16) into curves; true when all of them are straight ramps.
bool readLegacyTables(BlockReader& in, sToneCurve* curves, u32 count, u32 entries, bool bytes) {
    bool allLinear = true;
    for (u32 k = 0; k < count; ++k) {
        sToneCurve& curve = curves[k];
        curve = sToneCurve();
        curve.table.resize(entries);
        for (u16& v : curve.table)
            v = bytes ? u16(in.u8v() * 257u) : in.u16v();
        curve.crc = curveCrc(curve);
        allLinear = allLinear && isLinearCurve(curve.table);
    }
    return allLinear;
}

void readMatrix9(BlockReader& in, i32 m[9]) {
    for (int i = 0; i < 9; ++i)
        m[i] = in.s15();
}

// The Lab white through the table, with and without the offset of 128 on
// a* and b* before the matrix: the offset stays only when it brings the
// result strictly nearer the white of the profile's colour space.
void probeLabInputOffset(cLUT& lut, u32 colorSpace) {
    const u16* labWhite = nullptr;
    const u16* spaceWhite = nullptr;
    const u32 channels = endPointsOfSpace(colorSpace, &spaceWhite, nullptr);
    if (!channels || !endPointsOfSpace(kSigLabData, &labWhite, nullptr))
        return;
    const u32 n = std::min(channels, lut.outputChannels);
    double distance[2];
    for (int withOffset = 0; withOffset < 2; ++withOffset) {
        lut.labInputOffset = withOffset != 0;
        lut.SelectEval();
        u16 in[cLUT::kMaxChannels] = {labWhite[0], labWhite[1], labWhite[2]};
        u16 out[cLUT::kMaxChannels] = {};
        if (lut.eval)
            (lut.*lut.eval)(in, out);
        double sum = 0;
        for (u32 k = 0; k < n; ++k) {
            const double d = double(out[k]) - double(spaceWhite[k]);
            sum += d * d;
        }
        distance[withOffset] = std::sqrt(sum);
    }
    lut.labInputOffset = distance[1] < distance[0];
    lut.SelectEval();
}

// 8-bit tables of a profile with Lab PCS hold Lab in the legacy 8-bit
// encoding; the matrix and the grid are brought to the 16-bit one.
void adjustLegacyLab(cLUT& lut, const cProfile& profile, u32 signature) {
    if (profile.PCS() != kSigLabData)
        return;
    const bool labSpace = profile.ColorSpace() == kSigLabData;
    const bool labInput = labSpace || isBToATag(signature);
    const bool labOutput = labSpace || !isBToATag(signature);
    if (labInput) {
        i32 m[9];
        for (int i = 0; i < 9; ++i) {
            const i32 v = (lut.flags & cLUT::HasMatrix) ? lut.matrix[i / 3][i % 3] : (i % 4 == 0 ? 65536 : 0);
            m[i] = Detail::roundToInt(double(v) * 1.00390625, INT32_MIN, INT32_MAX);
        }
        lut.SetMatrix(cLUT::HasMatrix, m, nullptr);
    }
    if (labOutput)
        for (u16& v : lut.table)
            v = u16(v & 0xFF00u);
    if (lut.flags & cLUT::HasMatrix)
        probeLabInputOffset(lut, profile.ColorSpace());
}

bool readMft1(TagContext& c, cLUT& lut) {
    BlockReader& in = c.in;
    u32 inputs = in.u8v();
    u32 outputs = in.u8v();
    u32 points = in.u8v();
    in.u8v();
    i32 m[9];
    readMatrix9(in, m);
    if (!in.ok())
        return false;
    points = std::min(points, kMaxLegacyGridPoints);
    inputs = std::min(inputs, cLUT::kMaxChannels);
    outputs = std::min(outputs, cLUT::kMaxChannels);
    if (!channelsUsable(inputs, outputs) || !gridUsable(points, inputs))
        return in.breach();
    const u64 needed = u64(inputs) * kLegacyTableEntries + gridBytes(points, inputs, outputs, 1) +
                       u64(outputs) * kLegacyTableEntries;
    if (needed > in.remaining())
        return in.breach();

    lut.AllocGrid(points, inputs, outputs, false);
    sToneCurve curves[cLUT::kMaxChannels];
    if (!readLegacyTables(in, curves, inputs, kLegacyTableEntries, true))
        lut.SetCurves(cLUT::PreCurves, curves);
    for (u16& v : lut.table)
        v = u16(in.u8v() * 257u);
    if (!readLegacyTables(in, curves, outputs, kLegacyTableEntries, true))
        lut.SetCurves(cLUT::PostCurves, curves);
    if (inputs == 3)
        lut.SetMatrix(cLUT::HasMatrix, m, nullptr);
    if (!in.ok())
        return false;
    adjustLegacyLab(lut, c.profile, c.signature);
    return true;
}

bool readMft2(TagContext& c, cLUT& lut) {
    BlockReader& in = c.in;
    const u32 inputs = in.u8v();
    const u32 outputs = in.u8v();
    const u32 points = in.u8v();
    in.u8v();
    i32 m[9];
    readMatrix9(in, m);
    const u32 inputEntries = in.u16v();
    const u32 outputEntries = in.u16v();
    if (!in.ok())
        return false;
    if (!channelsUsable(inputs, outputs) || !gridUsable(points, inputs) || inputEntries == 1 || outputEntries == 1)
        return in.breach();
    const u64 needed = u64(inputs) * inputEntries * 2 + gridBytes(points, inputs, outputs, 2) +
                       u64(outputs) * outputEntries * 2;
    if (needed > in.remaining())
        return in.breach();

    lut.AllocGrid(points, inputs, outputs, false);
    sToneCurve curves[cLUT::kMaxChannels];
    if (inputEntries && !readLegacyTables(in, curves, inputs, inputEntries, false))
        lut.SetCurves(cLUT::PreCurves, curves);
    for (u16& v : lut.table)
        v = in.u16v();
    if (outputEntries && !readLegacyTables(in, curves, outputs, outputEntries, false))
        lut.SetCurves(cLUT::PostCurves, curves);
    if (inputs == 3)
        lut.SetMatrix(cLUT::HasMatrix, m, nullptr);
    return in.ok();
}

// A set of `count` curves at `offset` of the tag, each padded to 4 bytes.
bool readCurveSet(TagContext& c, u32 offset, u32 count, int stage, cLUT& lut) {
    BlockReader& in = c.in;
    if (!in.seek(offset))
        return in.breach();
    sToneCurve curves[cLUT::kMaxChannels];
    u32 longest = 0;
    for (u32 k = 0; k < count; ++k) {
        if (!readCurve(in, curves[k]))
            return false;
        longest = std::max(longest, curves[k].entries());
        // Padding is to multiples of 4 of the profile's positions; a last
        // curve may end the tag without it.
        const u64 absolute = c.offset + in.position();
        const u64 padded = (absolute + 3) & ~u64(3);
        in.seek(std::min(padded - c.offset, in.size()));
    }
    for (u32 k = 0; k < count; ++k)
        if (curves[k].entries() != longest)
            resampleCurve(curves[k], longest);
    lut.SetCurves(stage, curves);
    return true;
}

bool readMatrixElement(BlockReader& in, u32 offset, u32 which, cLUT& lut) {
    if (!in.seek(offset))
        return in.breach();
    i32 m[9], o[3];
    readMatrix9(in, m);
    for (i32& v : o)
        v = in.s15();
    if (!in.ok())
        return false;
    lut.SetMatrix(which, m, o);
    return true;
}

bool readCLUT(BlockReader& in, u32 offset, cLUT& lut) {
    if (!in.seek(offset))
        return in.breach();
    if (in.remaining() < 20) {
        qCCritical(lcCMM(), "Invalid CLUT structure\n");
        return corruptData(in);
    }
    u8 counts[16];
    for (u8& v : counts)
        v = in.u8v();
    const u32 precision = in.u8v();
    in.skip(3);
    const u32 inputs = lut.inputChannels, outputs = lut.outputChannels;
    // Every dimension takes the first one's count.
    const u32 points = counts[0];
    if (!gridUsable(points, inputs))
        return in.breach();
    if (precision != 1 && precision != 2) {
        qCCritical(lcCMM(), "Unknow CLUT precission of %u", precision);
        return corruptData(in);
    }
    if (gridBytes(points, inputs, outputs, precision) > in.remaining())
        return in.breach();
    lut.AllocGrid(points, inputs, outputs, false);
    lut.gridPrecision = precision;
    for (u16& v : lut.table)
        v = precision == 2 ? in.u16v() : u16(in.u8v() * 257u);
    return in.ok();
}

bool readMAB(TagContext& c, cLUT& lut, bool aToB) {
    BlockReader& in = c.in;
    const u32 inputs = in.u8v();
    const u32 outputs = in.u8v();
    in.u16v();
    u32 offsets[5];  // B curves, matrix, M curves, CLUT, A curves
    for (u32& o : offsets)
        o = in.u32v();
    if (!in.ok())
        return false;
    if (!channelsUsable(inputs, outputs))
        return in.breach();
    for (u32 o : offsets)
        if (o > in.size())
            return in.breach();
    lut.inputChannels = inputs;
    lut.outputChannels = outputs;

    const u32 bCount = aToB ? outputs : inputs;
    const u32 aCount = aToB ? inputs : outputs;
    if (offsets[0] && !readCurveSet(c, offsets[0], bCount, aToB ? cLUT::PostCurves : cLUT::PreCurves, lut))
        return false;
    if (offsets[1] && !readMatrixElement(in, offsets[1], aToB ? cLUT::HasOutputMatrix : cLUT::HasInputMatrix, lut))
        return false;
    if (offsets[2] &&
        !readCurveSet(c, offsets[2], bCount, aToB ? cLUT::OutputSideCurves : cLUT::InputSideCurves, lut))
        return false;
    if (offsets[3] && !readCLUT(in, offsets[3], lut))
        return false;
    if (offsets[4] && !readCurveSet(c, offsets[4], aCount, aToB ? cLUT::PreCurves : cLUT::PostCurves, lut))
        return false;

    // Version 4 Lab is encoded with 65535 at L* 100; the engine's 16-bit Lab
    // has 65280 there.
    const cProfile& p = c.profile;
    if (p.PCS() == kSigLabData && p.Version() >= 0x04000000u) {
        if (aToB && isAToBOrPreviewTag(c.signature))
            lut.flags |= cLUT::LabOutputV4ToV2;
        if (!aToB && isBToATag(c.signature))
            lut.flags |= cLUT::LabOutputV4ToV2 | cLUT::LabInputV2ToV4;
    }
    return true;
}

bool readLut(TagContext& c, cTagPayload& payload) {
    const u32 type = readTagBase(c.in);
    if (type == 0)
        return false;
    auto lut = std::make_unique<cLUT>();
    lut->tagType = type;
    bool ok;
    switch (type) {
    case iccSignature("mft1"): ok = readMft1(c, *lut); break;
    case iccSignature("mft2"): ok = readMft2(c, *lut); break;
    case iccSignature("mAB "): ok = readMAB(c, *lut, true); break;
    case iccSignature("mBA "): ok = readMAB(c, *lut, false); break;
    default: return badType(c.in, type);
    }
    if (!ok)
        return false;
    lut->SelectEval();
    if (!lut->isValid())
        return c.in.breach();
    payload = std::move(lut);
    return true;
}

// --- Unknown ----------------------------------------------------------------

bool readUnknown(TagContext& c, cTagPayload& payload) {
    sUnknownTag raw;
    raw.size = c.in.size();
    raw.bytes = c.in.bytes(c.in.size());
    if (raw.bytes.isEmpty())
        return c.in.breach();
    payload = std::move(raw);
    return true;
}

using TagReader = bool (*)(TagContext&, cTagPayload&);

// By TagKind.
constexpr TagReader kTagReaders[] = {readText, readXYZ, readAdaptation, readCurveTag,
                                     readLut, readChromaticity, readDate, readUnknown};

} // namespace

bool cProfile::Read(const unsigned char* data, u64 size, const QString& source) {
    BlockReader in(data, size);

    // Header.
    const u32 profileSize = in.u32v();
    const u32 cmmType = in.u32v();
    const u32 version = in.u32v();
    const u32 deviceClass = in.u32v();
    const u32 colorSpace = in.u32v();
    const u32 pcs = in.u32v();
    const QDateTime created = readDateTime(in);
    const u32 signature = in.u32v();
    const u32 platform = in.u32v();
    const u32 flags = in.u32v();
    const u32 manufacturer = in.u32v();
    const u32 model = in.u32v();
    const u32 attributes = in.u32v();
    in.u32v();  // the device attributes' second word
    const u32 intent = in.u32v();
    const i32 ix = in.s15(), iy = in.s15(), iz = in.s15();
    const u32 creator = in.u32v();
    std::array<u8, 16> id{};
    for (u8& b : id)
        b = in.u8v();
    in.skip(28);  // reserved
    if (!in.ok() || signature != kSigAcsp) {
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "Corrupted profile header\n");
    }
    if (!in.ok() || profileSize < kHeaderSize) {
        in.setStatus(Status::ReadCorruptData);
        qCCritical(lcCMM(), "%s", qPrintable(QStringLiteral("Invalid '") + source + QStringLiteral("' profile header\n")));
        return false;
    }
    m_cmmType = cmmType;
    m_version = version;
    m_deviceClass = deviceClass;
    m_colorSpace = colorSpace;
    m_pcs = pcs;
    m_creationTime = created;
    m_platform = platform;
    m_flags = flags;
    m_manufacturer = manufacturer;
    m_model = model;
    m_attributes = attributes;
    m_renderingIntent = intent;
    m_illuminant = normalisedXYZ(ix, iy, iz);
    m_creator = creator;
    m_profileID = id;

    // A reader that has logged its reason is not repeated; every other
    // refusal names the source.
    auto corrupt = [&](Status status) {
        if (status == Status::ReadCorruptData)
            return false;
        qCCritical(lcCMM(), "%s",
                   qPrintable(QStringLiteral("Corrupted '") + source + QStringLiteral("' profile structure\n")));
        return false;
    };

    // Tag directory: within the header's size and within the bytes present,
    // all in 64 bits.
    const i32 count = i32(in.u32v());
    if (!in.ok() || count <= 0)
        return corrupt(Status::ReadPastEnd);
    const u64 directoryEnd = kHeaderSize + 4 + u64(count) * kTagEntrySize;
    const u64 limit = std::min<u64>(profileSize, size);
    if (directoryEnd > limit)
        return corrupt(Status::ReadPastEnd);
    struct Entry {
        u32 signature;
        u32 offset;
        u32 size;
    };
    std::vector<Entry> entries(static_cast<std::size_t>(count));
    for (i32 i = 0; i < count; ++i) {
        Entry& e = entries[std::size_t(i)];
        e.signature = in.u32v();
        e.offset = in.u32v();
        e.size = in.u32v();
        // Tags lie past the directory and inside the profile; typed tags
        // have at least their 8-byte base. Tags may share their bytes.
        const bool typed = tagKindOf(e.signature) != TagKind::Unknown;
        if (e.offset < kHeaderSize || e.size == 0 || e.offset < directoryEnd ||
            u64(e.offset) + e.size > limit || (typed && e.size < kTagBaseSize)) {
            qCCritical(lcCMM(), "Invalid icTags%d[%p], offset: %d, size: %d\n", i + 1, static_cast<void*>(&e),
                       static_cast<int>(e.offset), static_cast<int>(e.size));
            return corrupt(Status::ReadPastEnd);
        }
    }

    for (const Entry& e : entries) {
        BlockReader tag(data + e.offset, e.size);
        TagContext context{*this, tag, e.signature, e.offset};
        cTagPayload payload;
        if (!kTagReaders[int(tagKindOf(e.signature))](context, payload))
            return corrupt(tag.status());
        SetTag(e.signature, std::move(payload), true);
    }
    UpdateMediaPoints(0xFFFFFFFFu);
    return true;
}

} // namespace CMM
} // namespace Zelvo
