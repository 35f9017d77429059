#include "host/ImageFiles.h"
#include "host/ImageHeaders.h"
#include "host/JpegPlanes.h"
#include "host/PngBands.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPixelFormat>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include <zlib.h>

namespace Zelvo {
namespace VexlorHost {

const char* kindName(ImageKind kind) {
    switch (kind) {
    case ImageKind::Grey:
        return "grey";
    case ImageKind::Rgb:
        return "RGB";
    case ImageKind::Rgba:
        return "RGBA";
    }
    return "?";
}

std::int16_t HostPicture::hostMode() const {
    if (kind == ImageKind::Grey)
        return depth == 16 ? 10 : 1;
    return depth == 16 ? 11 : 3;
}

namespace {

QImage::Format qtFormat(ImageKind kind, int depth) {
    switch (kind) {
    case ImageKind::Grey:
        return depth == 16 ? QImage::Format_Grayscale16 : QImage::Format_Grayscale8;
    case ImageKind::Rgb:
        return depth == 16 ? QImage::Format_RGBX64 : QImage::Format_RGB888;
    case ImageKind::Rgba:
        return depth == 16 ? QImage::Format_RGBA64 : QImage::Format_RGBA8888;
    }
    return QImage::Format_Invalid;
}

// Samples per pixel of the QImage format above (RGBX64 carries a filler).
int qtSamples(ImageKind kind, int depth) {
    switch (kind) {
    case ImageKind::Grey:
        return 1;
    case ImageKind::Rgb:
        return depth == 16 ? 4 : 3;
    case ImageKind::Rgba:
        return 4;
    }
    return 0;
}

bool isSixteenBit(QImage::Format f) {
    switch (f) {
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
        return true;
    default:
        return false;
    }
}

ImageKind kindOf(const QImage& image) {
    switch (image.format()) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
        return ImageKind::Grey;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        if (image.hasAlphaChannel())
            return ImageKind::Rgba;
        return image.allGray() ? ImageKind::Grey : ImageKind::Rgb;
    default:
        return image.hasAlphaChannel() ? ImageKind::Rgba : ImageKind::Rgb;
    }
}

} // namespace

QImage convertedByLines(const QImage& image, QImage::Format format) {
    if (image.isNull() || image.format() == format)
        return image;
    QImage out(image.size(), format);
    if (out.isNull())
        return out;
    const QVector<QRgb> colours = image.colorTable();
    for (int y = 0; y < image.height(); ++y) {
        QImage line(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
        if (!colours.isEmpty())
            line.setColorTable(colours);
        const QImage converted = line.convertToFormat(format);
        if (converted.isNull())
            return QImage();
        std::memcpy(out.scanLine(y), converted.constScanLine(0),
                    std::size_t(std::min(out.bytesPerLine(), converted.bytesPerLine())));
    }
    return out;
}

HostPicture pictureFromImage(const QImage& source, int depth) {
    HostPicture p;
    p.kind = kindOf(source);
    p.depth = depth != 0 ? depth : (isSixteenBit(source.format()) ? 16 : 8);
    p.dotsPerMeterX = source.dotsPerMeterX();
    p.dotsPerMeterY = source.dotsPerMeterY();
    if (source.colorSpace().isValid()) {
        const QByteArray profile = source.colorSpace().iccProfile();
        if (profileFits(profile, p.kind == ImageKind::Grey)) {
            p.iccProfile = profile;
            p.colorSpace = source.colorSpace();
        }
    }

    const QImage image = convertedByLines(source, qtFormat(p.kind, p.depth));
    if (image.isNull())
        return p;  // no memory for the conversion: no planes
    const int w = image.width();
    const int h = image.height();
    const int planes = p.colourPlanes() + (p.hasAlpha() ? 1 : 0);
    const int samples = qtSamples(p.kind, p.depth);
    p.image = TestHost::HostImage(w, h, planes, p.depth / 8);
    // A plane row at a time: each plane's samples of a scan line go to one
    // row of the host image.
    for (int y = 0; y < h; ++y) {
        for (int c = 0; c < planes; ++c) {
            unsigned char* out = p.image.sample(c, 0, y);
            if (p.depth == 16) {
                const auto* row = reinterpret_cast<const std::uint16_t*>(image.constScanLine(y)) + c;
                for (int x = 0; x < w; ++x) {
                    const std::uint16_t v = toHostScale(row[std::size_t(x) * samples]);
                    std::memcpy(out + 2 * std::size_t(x), &v, 2);
                }
            } else {
                const uchar* row = image.constScanLine(y) + c;
                for (int x = 0; x < w; ++x)
                    out[x] = row[std::size_t(x) * samples];
            }
        }
    }
    return p;
}

QImage imageFromPicture(const HostPicture& p) {
    const TestHost::HostImage& in = p.image;
    QImage image(in.width, in.height, qtFormat(p.kind, p.depth));
    if (image.isNull())
        return image;
    const int planes = in.planes;
    const int samples = qtSamples(p.kind, p.depth);
    for (int y = 0; y < in.height; ++y) {
        for (int c = 0; c < planes; ++c) {
            const unsigned char* from = in.sample(c, 0, y);
            if (p.depth == 16) {
                auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y)) + c;
                for (int x = 0; x < in.width; ++x) {
                    std::uint16_t v;
                    std::memcpy(&v, from + 2 * std::size_t(x), 2);
                    row[std::size_t(x) * samples] = fromHostScale(v);
                }
            } else {
                uchar* row = image.scanLine(y) + c;
                for (int x = 0; x < in.width; ++x)
                    row[std::size_t(x) * samples] = from[x];
            }
        }
        if (p.depth == 16 && samples > planes) {
            auto* row = reinterpret_cast<std::uint16_t*>(image.scanLine(y));
            for (int x = 0; x < in.width; ++x)
                row[std::size_t(x) * samples + planes] = 0xFFFF;
        }
    }
    if (p.dotsPerMeterX > 0)
        image.setDotsPerMeterX(p.dotsPerMeterX);
    if (p.dotsPerMeterY > 0)
        image.setDotsPerMeterY(p.dotsPerMeterY);
    if (p.colorSpace.isValid())
        image.setColorSpace(p.colorSpace);
    return image;
}

namespace {

// The warnings a decoder prints through Qt while it runs, caught for one
// read at a time; libjpeg reports data that ends before the image does only
// this way ("Corrupt JPEG data: premature end of data segment", "Premature
// end of JPEG file"). Other messages go on to the handler before.
class DecoderWarnings {
public:
    DecoderWarnings() : m_lock(s_mutex) {
        s_current = this;
        m_previous = qInstallMessageHandler(&DecoderWarnings::handle);
    }
    ~DecoderWarnings() {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    DecoderWarnings(const DecoderWarnings&) = delete;
    DecoderWarnings& operator=(const DecoderWarnings&) = delete;

    // The decoder's own words when the data ended early, empty else.
    const std::string& truncation() const { return m_truncation; }
    // Whether QImage could not allocate the decoded image.
    bool outOfMemory() const { return m_outOfMemory; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        DecoderWarnings* self = s_current;
        if (self && type == QtWarningMsg && text.contains(QLatin1String("premature end"), Qt::CaseInsensitive)) {
            if (self->m_truncation.empty())
                self->m_truncation = text.trimmed().toStdString();
            return;
        }
        if (self && text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive))
            self->m_outOfMemory = true;
        if (self && self->m_previous)
            self->m_previous(type, context, text);
    }

    static std::mutex s_mutex;
    static DecoderWarnings* s_current;
    std::lock_guard<std::mutex> m_lock;
    QtMessageHandler m_previous = nullptr;
    std::string m_truncation;
    bool m_outOfMemory = false;
};

std::mutex DecoderWarnings::s_mutex;
DecoderWarnings* DecoderWarnings::s_current = nullptr;

// The host's planes and sample size of an image Qt will decode in `format`,
// before it is decoded: the most it can turn out to be (a palette may hold
// alpha; an unknown format is taken as 16-bit RGBA).
void hostSamplesOf(QImage::Format format, int depth, int& planes, int& bytesPerSample) {
    switch (format) {
    case QImage::Format_Grayscale8:
        planes = 1;
        bytesPerSample = 1;
        break;
    case QImage::Format_Grayscale16:
        planes = 1;
        bytesPerSample = 2;
        break;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        planes = 4;
        bytesPerSample = 1;
        break;
    case QImage::Format_Invalid:
        planes = 4;
        bytesPerSample = 2;
        break;
    default:
        planes = QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha ? 4 : 3;
        bytesPerSample = isSixteenBit(format) ? 2 : 1;
        break;
    }
    if (depth != 0)
        bytesPerSample = depth / 8;
}

int decodedBytesPerPixel(QImage::Format format) {
    if (format == QImage::Format_Invalid)
        return 8;
    return std::max(1, static_cast<int>((QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8));
}

std::string sizeText(const QSize& size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The refusal of an image of this size, empty when the host takes it.
std::string sizeRefusal(const std::string& name, const QSize& size, QImage::Format format, int depth,
                        const PixelBudget& budget) {
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        return name + ": " + sizeText(size) + " pixels; the host takes at most " + std::to_string(kMaxSide) +
               " on a side";
    const std::uint64_t pixels = std::uint64_t(size.width()) * std::uint64_t(size.height());
    if (budget.maxPixels != 0 && pixels > budget.maxPixels)
        return name + ": " + sizeText(size) + " pixels (" + std::to_string(pixels) + ") are more than --max-pixels " +
               std::to_string(budget.maxPixels);
    int planes = 0;
    int bytesPerSample = 0;
    hostSamplesOf(format, depth, planes, bytesPerSample);
    const std::uint64_t need = runBytes(pixels, decodedBytesPerPixel(format), planes, bytesPerSample);
    if (budget.memory.bytes != 0 && need > budget.memory.bytes) {
        const auto [needText, limitText] = byteTexts(need, budget.memory.bytes);
        return name + ": " + sizeText(size) + " pixels need about " + needText + " for the run, more than the " +
               limitText + " the host may use (" + budget.memory.source + ")";
    }
    // The worker: what it holds against the physical memory and the cgroup,
    // its mapped size against the address-space limit.
    for (const bool addressSpace : {false, true}) {
        if (budget.workerMode < 0)
            break;
        SystemMemory system = budget.system;
        if (addressSpace)
            system = SystemMemory{0, budget.system.addressSpace, 0};
        else
            system.addressSpace = 0;
        const MemoryLimit limit = workerMemoryLimit(system, need);
        const std::uint64_t worker = workerBytes(pixels, budget.workerMode, bytesPerSample, addressSpace);
        if (limit.bytes != 0 && worker > limit.bytes) {
            const auto [workerText, limitText] = byteTexts(worker, limit.bytes);
            const std::string mode =
                budget.workerMode == 0 ? std::string("its largest mode") : "mode " + std::to_string(budget.workerMode);
            return name + ": " + sizeText(size) + " pixels need about " + workerText + " for the worker in " + mode +
                   " (and " + byteText(need) + " for the host), more than the " + limitText +
                   " the worker may use (" + limit.source + ")";
        }
    }
    return std::string();
}

// The file's own colour information in place of what Qt made of it: Qt
// takes a PNG's gAMA (and sRGB) for an RGB colour space, also in a grey
// image, and reads no grey profile. A TIFF's profile is Qt's reading of it.
void takeFileColour(HostPicture& p, const QByteArray& format, const QString& path, const JpegFrame& jpeg) {
    const bool grey = p.kind == ImageKind::Grey;
    const auto takeProfile = [&p, grey](const QByteArray& profile) {
        p.iccProfile.clear();
        p.colorSpace = QColorSpace();
        if (!profileFits(profile, grey))
            return;
        p.iccProfile = profile;
        if (!grey)
            p.colorSpace = QColorSpace::fromIccProfile(profile);
    };
    if (format == "png") {
        const PngColour colour = pngColourOf(path);
        takeProfile(colour.iccProfile);
        if (p.iccProfile.isEmpty())
            p.pngColour = colour.chunks;
        else
            p.iccName = colour.iccName;
    } else if (format == "jpeg") {
        takeProfile(jpeg.iccProfile);
    }
}

} // namespace

ReadResult readPicture(const QString& path, int depth, const PixelBudget& budget) {
    ReadResult r;
    const std::string name = path.toStdString();
    const QFileInfo info(path);
    if (!info.exists()) {
        r.error = "cannot read " + name + ": no such file";
        return r;
    }
    if (!info.isFile()) {
        r.error = "cannot read " + name + ": not a file";
        return r;
    }
    // The reader below says only that it cannot read what it cannot open:
    // the file's own error comes first.
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            r.error = "cannot read " + name + ": " + file.errorString().toLower().toStdString();
            return r;
        }
    }
    QImageReader reader(path);
    // A photograph is seen the way its file says (a camera's EXIF
    // orientation): the host takes it upright.
    reader.setAutoTransform(true);
    const QByteArray format = reader.format();
    if (!reader.canRead()) {
        r.error = "cannot read " + name + ": not an image Qt can read";
        return r;
    }
    if (format != "png" && format != "tiff" && format != "jpeg") {
        r.status = ReadStatus::Unsupported;
        r.error = name + ": " + format.toStdString() + " images are not taken (PNG, TIFF or JPEG)";
        return r;
    }
    // Refuse what the host cannot take before decoding it.
    const QSize announced = reader.size();
    const QImage::Format announcedFormat = reader.imageFormat();
    if (announced.isValid()) {
        r.error = sizeRefusal(name, announced, announcedFormat, depth, budget);
        if (!r.error.empty()) {
            r.status = ReadStatus::Unsupported;
            return r;
        }
    }
    if (format == "tiff") {
        const std::string kind = refusedTiffKind(path);
        if (!kind.empty()) {
            r.status = ReadStatus::Unsupported;
            r.error = name + ": " + kind + " images are not taken (grey, RGB or RGBA)";
            return r;
        }
    }
    // The decoder would turn CMYK into RGB by a formula that ignores its
    // profile.
    JpegFrame jpeg;
    if (format == "jpeg") {
        jpeg = jpegFrameOf(path);
        const std::string kind = refusedJpegKind(jpeg);
        if (!kind.empty()) {
            r.status = ReadStatus::Unsupported;
            r.error = name + ": " + kind + " images are not taken (grey, RGB or RGBA)";
            return r;
        }
    }
    // A plain JPEG stored upright goes from the decoder straight into the
    // planes; every other one (and one that decodes with a complaint) is
    // read through Qt, which says what is wrong.
    if (format == "jpeg" && announced.isValid() && reader.transformation() == QImageIOHandler::TransformationNone &&
        readJpegPlanes(path, depth, r.picture)) {
        if (r.picture.image.width == announced.width() && r.picture.image.height == announced.height()) {
            takeFileColour(r.picture, format, path, jpeg);
            r.status = ReadStatus::Ok;
            return r;
        }
        r.picture = HostPicture();
    }
    QImage image;
    std::string truncation;
    bool outOfMemory = false;
    {
        DecoderWarnings warnings;
        image = reader.read();
        truncation = warnings.truncation();
        outOfMemory = warnings.outOfMemory();
    }
    if (image.isNull() && outOfMemory) {
        r.error = "not enough memory to decode " + name + " (" +
                  (announced.isValid() ? sizeText(announced) + " pixels" : std::string("of unknown size")) + ")";
        return r;
    }
    if (image.isNull()) {
        r.error = "cannot read " + name + ": " + reader.errorString().toStdString();
        return r;
    }
    if (!truncation.empty()) {
        r.error = "cannot read " + name + ": the image data ends early (" + truncation + ")";
        return r;
    }
    r.error = sizeRefusal(name, image.size(), image.format(), depth, announced.isValid() ? PixelBudget() : budget);
    if (!r.error.empty()) {
        r.status = ReadStatus::Unsupported;
        return r;
    }
    try {
        r.picture = pictureFromImage(image, depth);
    } catch (const std::bad_alloc&) {
        r.picture = HostPicture();
    }
    if (r.picture.image.bytes.empty()) {
        r.error = "not enough memory for the planes of " + name + " (" + sizeText(image.size()) + " pixels)";
        return r;
    }
    takeFileColour(r.picture, format, path, jpeg);
    r.status = ReadStatus::Ok;
    return r;
}

QByteArray outputFormat(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png")
        return "png";
    if (suffix == "tif" || suffix == "tiff")
        return "tiff";
    return QByteArray();
}

namespace {

// Qt's PNG writer takes a quality q and packs at zlib's level
// (100 - q) * 9 / 91 (85 is level 1); without one it packs at its own
// default, which on the demo photograph takes five times as long as level 1
// for a file 11% smaller (level 9 takes three times longer again and saves
// 3% more). Its TIFF writer takes the compression 0 (none) or 1 (LZW).
constexpr int kPngFastQuality = 85;
constexpr int kPngFastLevel = (100 - kPngFastQuality) * 9 / 91;
// Qt's own default is libpng's: zlib's default level, 6.
constexpr int kPngSmallLevel = 6;
constexpr int kTiffNone = 0;
constexpr int kTiffLzw = 1;

bool writeImage(const QImage& image, QIODevice* device, const QByteArray& format, std::string& error,
                Compression compression) {
    QImageWriter writer(device, format);
    const bool small = compression == Compression::Small;
    if (format == "tiff")
        writer.setCompression(small ? kTiffLzw : kTiffNone);
    else if (!small)
        writer.setQuality(kPngFastQuality);
    if (!writer.write(image)) {
        error = writer.errorString().toStdString();
        return false;
    }
    return true;
}

bool probeExact(ImageKind kind, int depth, const QByteArray& format) {
    // Every sample of a small pattern differs, alphas included, so that any
    // loss (premultiplying, narrowing) shows.
    HostPicture p;
    p.kind = kind;
    p.depth = depth;
    const int planes = p.colourPlanes() + (p.hasAlpha() ? 1 : 0);
    p.image = TestHost::HostImage(13, 7, planes, depth / 8);
    for (int c = 0; c < planes; ++c)
        for (int y = 0; y < p.image.height; ++y)
            for (int x = 0; x < p.image.width; ++x) {
                const std::uint32_t v = TestHost::HostImage::patternValue(7, c, x, y);
                p.image.setValue(c, x, y, depth == 16 ? (v % 32769u) : (v & 0xFFu));
            }
    const QImage image = imageFromPicture(p);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::string error;
    if (!writeImage(image, &buffer, format, error, Compression::Fast))
        return false;
    buffer.close();
    QBuffer in(&buffer.buffer());
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in, format);
    const QImage back = reader.read();
    if (back.isNull())
        return false;
    const HostPicture q = pictureFromImage(back, 0);
    return q.kind == kind && q.depth == depth && q.image.bytes == p.image.bytes;
}

} // namespace

bool writesExactly(ImageKind kind, int depth, const QByteArray& format) {
    static std::mutex mutex;
    static std::map<std::tuple<int, int, QByteArray>, bool> known;
    std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_tuple(static_cast<int>(kind), depth, format);
    const auto it = known.find(key);
    if (it != known.end())
        return it->second;
    const bool exact = probeExact(kind, depth, format);
    known[key] = exact;
    return exact;
}

namespace {

// The file under an encoder: every block goes straight to the file
// descriptor (no buffer that could lose an error at its flush), and the
// first failure, stop or full-disk seam is kept; after it nothing more
// reaches the file. The encoder is not told: it runs to its end with its
// blocks dropped, and the caller reports the failure. (Qt's PNG writer leaks
// its row buffer when libpng jumps out of a failed write, and libtiff writes
// its own lines to standard error.)
class CheckedFile : public QIODevice {
public:
    CheckedFile(int fd, WriteControl* control) : m_fd(fd), m_control(control) {}

    bool isSequential() const override { return false; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // The size of the file as written (the encoders seek back to patch
    // their headers).
    qint64 end() const { return m_end; }

    bool seek(qint64 pos) override {
        if (!failed() && ::lseek(m_fd, pos, SEEK_SET) != pos)
            fail(std::strerror(errno));
        return QIODevice::seek(pos);
    }
    qint64 size() const override { return m_end; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (!failed() && m_control && m_control->stop && m_control->stop()) {
            m_control->stopped = true;
            fail("interrupted");
        }
        // A stopped write fails at once, so that the encoder ends at its
        // next block instead of running through the image.
        if (m_control && m_control->stopped)
            return -1;
        if (failed())
            return len;
        // The seam's disk holds `failAfterBytes`; what the file already
        // covers is rewritten in place.
        qint64 allowed = len;
        if (m_control && m_control->failAfterBytes >= 0)
            allowed = std::min(len, std::max<qint64>(0, std::max(m_control->failAfterBytes, m_end) - pos()));
        qint64 done = 0;
        while (done < allowed) {
            const ssize_t n = ::write(m_fd, data + done, static_cast<std::size_t>(allowed - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(std::strerror(n < 0 ? errno : ENOSPC));
                break;
            }
            done += n;
        }
        if (!failed() && done < len)
            fail(std::strerror(ENOSPC));
        m_end = std::max(m_end, pos() + done);
        return len;
    }

private:
    void fail(const std::string& why) {
        if (m_error.empty())
            m_error = why;
    }

    int m_fd;
    WriteControl* m_control;
    qint64 m_end = 0;
    std::string m_error;
};

// Standard error held aside while Qt's encoders and decoders run: once a
// stopped write fails their next block, libpng and libtiff print their own
// lines about it, which a stop drops; anything printed otherwise is passed
// on at the end (at most 64 KiB of it).
class HeldStandardError {
public:
    HeldStandardError() {
        std::fflush(stderr);
        m_held = ::memfd_create("vexlor-host-stderr", MFD_CLOEXEC);
        m_saved = m_held >= 0 ? ::fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
        if (m_saved >= 0)
            ::dup2(m_held, 2);
    }
    ~HeldStandardError() { release(false); }
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;

    void release(bool drop) {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            if (!drop) {
                char text[65536];
                const ssize_t n = ::pread(m_held, text, sizeof text, 0);
                for (ssize_t done = 0; n > 0 && done < n;) {
                    const ssize_t w = ::write(2, text + done, std::size_t(n - done));
                    if (w <= 0)
                        break;
                    done += w;
                }
            }
        }
        if (m_held >= 0)
            ::close(m_held);
        m_held = -1;
    }

private:
    int m_held = -1;
    int m_saved = -1;
};

// Whether the write was stopped; sets `stopped` when it is now.
bool stopNow(WriteControl* control) {
    if (control && !control->stopped && control->stop && control->stop())
        control->stopped = true;
    return control && control->stopped;
}

// The written file for reading it back: a read fails at once once the
// write is stopped, so that the decoder ends at its next block.
class StoppableFile : public QFile {
public:
    StoppableFile(const QString& path, WriteControl* control) : QFile(path), m_control(control) {}

protected:
    qint64 readData(char* data, qint64 len) override {
        if (stopNow(m_control))
            return -1;
        return QFile::readData(data, len);
    }

private:
    WriteControl* m_control;
};

// Whether the file holds the image: it decodes to the same size and, in
// the image's own format, the same samples.
bool readsBack(const QString& path, const QByteArray& format, const QImage& image, std::string& error,
               WriteControl* control) {
    StoppableFile file(path, control);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = "the written file does not open: " + file.errorString().toStdString();
        return false;
    }
    QImageReader reader(&file, format);
    reader.setAutoTransform(false);
    QImage back = reader.read();
    if (stopNow(control)) {
        error = "interrupted";
        return false;
    }
    if (back.isNull()) {
        error = "the written file does not read back: " + reader.errorString().toStdString();
        return false;
    }
    if (back.size() != image.size()) {
        error = "the written file reads back at another size";
        return false;
    }
    back = convertedByLines(back, image.format());
    if (back.isNull()) {
        error = "not enough memory to compare the written file";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.depth() / 8);
    for (int y = 0; y < image.height(); ++y)
        if (std::memcmp(back.constScanLine(y), image.constScanLine(y), rowBytes) != 0) {
            error = "the written file reads back with other samples from row " + std::to_string(y);
            return false;
        }
    return true;
}

// Whether the file holds `size` bytes whose CRC-32 is `sum`.
bool holdsBytes(const QString& path, qint64 size, std::uint32_t sum, std::string& error, WriteControl* control) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("the written file does not open: ") + std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> block(std::size_t(4) << 20);
    uLong crc = crc32(0L, Z_NULL, 0);
    qint64 total = 0;
    for (;;) {
        if (stopNow(control)) {
            error = "interrupted";
            ::close(fd);
            return false;
        }
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("the written file does not read back: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        crc = crc32(crc, block.data(), static_cast<uInt>(n));
        total += n;
    }
    ::close(fd);
    if (total != size || std::uint32_t(crc) != sum) {
        error = "the written file does not hold what was written";
        return false;
    }
    return true;
}

} // namespace

bool writePicture(const HostPicture& picture, const QString& path, const QByteArray& format, std::string& error,
                  Compression compression, WriteControl* control) {
    // PNG is packed by bands on several threads, at the level Qt's writer
    // would take, straight from the planes. (Qt's writer cannot be stopped
    // in the middle: when a block fails, libpng jumps out of it, and it
    // leaks its row pointers.)
    const bool banded = format == "png";
    const int level = compression == Compression::Fast ? kPngFastLevel : kPngSmallLevel;
    QImage image;
    if (!banded) {
        image = imageFromPicture(picture);
        if (image.isNull()) {
            error = "out of memory for the output image";
            return false;
        }
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    CheckedFile file(fd, control);
    file.open(QIODevice::WriteOnly);
    std::optional<HeldStandardError> held;
    if (!banded)
        held.emplace();
    struct Release {
        std::optional<HeldStandardError>& held;
        WriteControl* control;
        ~Release() {
            if (held)
                held->release(control && control->stopped);
        }
    } release{held, control};
    std::string writerError;
    std::uint32_t sum = 0;
    // Asked on the packing threads: it only looks.
    const std::function<bool()> stop = [control] { return control && control->stop && control->stop(); };
    const bool encoded = banded ? writePngBands(picture, &file, level, 0, writerError, &sum, &stop)
                                : writeImage(image, &file, format, writerError, compression);
    file.close();
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    const int closeErrno = ::close(fd) == 0 ? 0 : errno;
    if (file.failed()) {
        error = file.error();
        return false;
    }
    if (stopNow(control)) {
        error = "interrupted";
        return false;
    }
    if (!encoded) {
        error = writerError;
        return false;
    }
    if (closeErrno != 0) {
        error = std::strerror(closeErrno);
        return false;
    }
    if (!statted || st.st_size != file.end()) {
        error = "the written file has " + std::to_string(statted ? st.st_size : -1) + " bytes, not " +
                std::to_string(file.end());
        return false;
    }
    // Our own encoder's bytes are known: the file has to hold exactly them
    // (its decoding is the encoder's tests' matter). Qt's encoders do not
    // say what they wrote, so their files are decoded and compared.
    return banded ? holdsBytes(path, file.end(), sum, error, control)
                  : readsBack(path, format, image, error, control);
}

} // namespace VexlorHost
} // namespace Zelvo
