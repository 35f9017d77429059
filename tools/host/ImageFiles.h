#pragma once
// Images of vexlor-host: read through Qt into the host's planes and written
// back from them.
//
// Kinds: grey, RGB and RGBA at 8 or 16 bits per sample; palette and 1-bit
// images are read as 8-bit (grey when every entry is grey). The host holds
// 8-bit samples as they are and 16-bit samples on its own scale 0..32768,
// converted with toHostScale and fromHostScale.

#include "host/InputLimits.h"
#include "testhost/HostPeer.h"

#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace Zelvo {
namespace VexlorHost {

enum class ImageKind { Grey, Rgb, Rgba };

const char* kindName(ImageKind kind);

// The largest width or height the host hands to the worker.
constexpr int kMaxSide = 30000;

// 16-bit samples to and from the host's scale, rounding to nearest; host
// values above 32768 read as full scale.
inline std::uint16_t toHostScale(std::uint16_t w) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(w) * 32768u + 32767u) / 65535u);
}
inline std::uint16_t fromHostScale(std::uint32_t v) {
    const std::uint32_t c = v < 32768u ? v : 32768u;
    return static_cast<std::uint16_t>((c * 65535u + 16384u) >> 15);
}

struct HostPicture {
    TestHost::HostImage image;  // planes at the host's scale
    ImageKind kind = ImageKind::Rgb;
    int depth = 8;              // 8 or 16
    int dotsPerMeterX = 0;      // 0: none in the file
    int dotsPerMeterY = 0;
    // The file's own colour information, written again with the picture:
    // its ICC profile byte for byte, when it has one of the picture's kind
    // (grey or RGB), else a PNG's gAMA, cHRM and sRGB chunks as they came
    // (whole, as PngColour holds them). colorSpace is the profile as Qt
    // reads it (RGB profiles), for Qt's writers; invalid without one.
    QByteArray iccProfile;
    QByteArray iccName;         // the profile's name in a PNG's iCCP chunk, when valid
    QByteArray pngColour;
    QColorSpace colorSpace;

    int colourPlanes() const { return kind == ImageKind::Grey ? 1 : 3; }
    bool hasAlpha() const { return kind == ImageKind::Rgba; }
    // The host's image mode: 1 grey, 3 RGB, 10 grey 16, 11 RGB 16.
    std::int16_t hostMode() const;
};

enum class ReadStatus { Ok, Unreadable, Unsupported };

struct ReadResult {
    ReadStatus status = ReadStatus::Unreadable;
    std::string error;  // one line
    HostPicture picture;
};

// What an input image may take; 0 for no limit of that kind.
struct PixelBudget {
    std::uint64_t maxPixels = 0;  // width x height (--max-pixels)
    MemoryLimit memory;           // for the whole run (runBytes)
    // The worker's mode, for weighing its need too (workerBytes): 1, 2 or 3,
    // 0 when not known (the largest need); -1 leaves the worker out.
    int workerMode = -1;
    SystemMemory system;          // what the worker's need is weighed against
};

// Reads PNG, TIFF or JPEG. `depth` 8 or 16 converts to that depth, 0 keeps
// the file's. Refused before decoding, from the file's header: more than
// kMaxSide on a side, more pixels than the budget allows or a run that would
// need more memory than it has, and a TIFF or JPEG of a kind the host does
// not take (CMYK, also a JPEG's YCCK; Lab). Refused after decoding: a JPEG
// whose data ends before the image does (the decoder fills the rest with
// grey and only warns). The picture is upright: an orientation the file
// gives (a camera's EXIF tag) is applied as it is read. A plain JPEG (grey or colour,
// upright, decoding without a warning) is decoded by libjpeg straight into
// the planes, to the samples Qt's reader gives.
ReadResult readPicture(const QString& path, int depth, const PixelBudget& budget = PixelBudget());

// The picture from a QImage of any format (what readPicture does after
// decoding, before it takes the file's own colour information): the
// image's colour space when its profile is of the picture's kind; a picture
// without planes (an empty image) when memory runs out.
HostPicture pictureFromImage(const QImage& image, int depth);

// The image in another format, converted a scan line at a time on the
// calling thread. Qt converts a large image on its global thread pool and
// waits for every thread it asked for; a thread that cannot start (under an
// address-space limit) never comes, and the wait would last for ever, while a
// single line is always converted where it is asked. A null image when
// memory runs out.
QImage convertedByLines(const QImage& image, QImage::Format format);

// The QImage of a picture's planes: Grayscale8/16, RGB888/RGBX64 or
// RGBA8888/RGBA64, with the picture's resolution and colour space.
QImage imageFromPicture(const HostPicture& picture);

// "png" or "tiff" by the path's extension (any letter case), empty else.
QByteArray outputFormat(const QString& path);

// Whether Qt writes this kind and depth in the format and reads every
// sample back unchanged; found once per process by writing a test pattern.
bool writesExactly(ImageKind kind, int depth, const QByteArray& format);

// How hard the output is packed: Fast writes PNG with zlib's fastest level
// and TIFF unpacked; Small writes PNG at zlib's default level (Qt's own
// default) and TIFF with LZW (the slower, smaller files). PNG is packed by
// bands either way. The samples are the same either way.
enum class Compression { Fast, Small };

// What may end a write early. `stop` is asked before each block the
// encoder hands on, before each band the banded PNG packs (on its packing
// threads: it must be safe to ask from any thread) and while the file is
// read back; once it answers true nothing more is written, the encoder's
// next block fails at once, the write fails and `stopped` is set. `failAfterBytes` >= 0 lets every byte beyond that
// many fail as on a full disk (for the tests).
struct WriteControl {
    std::function<bool()> stop;
    qint64 failAfterBytes = -1;
    bool stopped = false;
};

// Writes the picture to `path` in `format`; false with a line in `error`.
// Every write and the close are checked, and the file is read back and
// compared with the picture before true is returned: Qt's encoders do not
// all report a failed write (its TIFF writer loses one at its last strip).
bool writePicture(const HostPicture& picture, const QString& path, const QByteArray& format, std::string& error,
                  Compression compression = Compression::Fast, WriteControl* control = nullptr);

} // namespace VexlorHost
} // namespace Zelvo
