#pragma once
// What an input file says of itself besides its samples, read from its own
// bytes before it is decoded: a PNG's colour chunks and ICC profile, a
// JPEG's frame (its components and the Adobe transform) and ICC profile.
// Outside input: every length is weighed against the file and a bound
// before anything is read or allocated; what cannot be read this way is
// answered as "nothing known" (the decoder then decides). Nothing here
// throws.

#include <QByteArray>
#include <QString>

#include <string>

namespace Zelvo {
namespace VexlorHost {

// The largest ICC profile taken from a file (packed or not).
constexpr int kMaxProfileBytes = 16 << 20;

// A PNG's own colour information.
struct PngColour {
    QByteArray iccProfile;  // the iCCP chunk's profile, unpacked; empty: none (or not readable)
    QByteArray iccName;     // the iCCP chunk's profile name, when it is a valid one
    // The gAMA, cHRM and sRGB chunks whole (length, type, data, CRC), the
    // first valid one of each type, in the file's order.
    QByteArray chunks;
};

// The colour chunks before the first IDAT of the PNG at `path`.
PngColour pngColourOf(const QString& path);

// A JPEG's frame as its markers before the first scan announce it.
struct JpegFrame {
    int components = 0;       // of the first frame header; 0: none found
    int adobeTransform = -1;  // of the Adobe APP14 marker; -1: no such marker
    QByteArray iccProfile;    // the APP2 ICC_PROFILE pieces joined; empty: none, or pieces missing
};

JpegFrame jpegFrameOf(const QString& path);

// The kind of a JPEG the host does not take, empty for the kinds it takes:
// four components are CMYK (also as YCCK, Adobe transform 2).
std::string refusedJpegKind(const JpegFrame& frame);

// Whether the bytes are an ICC profile whose header declares its own size
// and whose colour space is that of a grey (`grey`) or an RGB picture.
bool profileFits(const QByteArray& profile, bool grey);

} // namespace VexlorHost
} // namespace Zelvo
