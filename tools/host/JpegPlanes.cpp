#include "host/JpegPlanes.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace Zelvo {
namespace VexlorHost {

namespace {

// libjpeg's error manager with the way out of a failed decode: an error
// jumps back to the decode's start, a warning is only counted (by the
// library) and printed nowhere.
struct ErrorTrap {
    jpeg_error_mgr manager;  // first: the library hands back this pointer
    std::jmp_buf jump;
};

[[noreturn]] void leaveOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

void printNothing(j_common_ptr) {}

// Rows decoded at once before they are split into the planes.
constexpr int kRows = 4;

// What the decode writes into; lives in the caller, outside the frame the
// error jumps back to.
struct Target {
    int depth = 8;  // of the planes
    HostPicture* picture = nullptr;
    unsigned char* rows = nullptr;  // kRows packed RGB rows
    std::size_t rowBytes = 0;
    // The planes and the row buffer for the decoded size; false when there
    // is no memory for them.
    bool prepare(int width, int height, int components) noexcept {
        try {
            HostPicture& p = *picture;
            p.kind = components == 1 ? ImageKind::Grey : ImageKind::Rgb;
            p.depth = depth;
            p.image = TestHost::HostImage(width, height, components, depth / 8);
            rowBytes = std::size_t(width) * std::size_t(components);
            // Grey at 8 bits is decoded into its plane itself.
            if (components != 1 || depth != 8)
                rows = new unsigned char[rowBytes * kRows];
            return true;
        } catch (const std::bad_alloc&) {
            *picture = HostPicture();
            return false;
        }
    }

    JSAMPROW row(int y, int i) {
        if (!rows)
            return picture->image.sample(0, 0, y + i);
        return rows + std::size_t(i) * rowBytes;
    }

    // Rows y.. y + count - 1 from the row buffer into the planes.
    void store(int y, int count, const std::uint16_t* wide) {
        if (!rows)
            return;
        TestHost::HostImage& image = picture->image;
        const int planes = image.planes;
        const int width = image.width;
        for (int i = 0; i < count; ++i) {
            const unsigned char* from = rows + std::size_t(i) * rowBytes;
            for (int c = 0; c < planes; ++c) {
                unsigned char* out = image.sample(c, 0, y + i);
                const unsigned char* in = from + c;
                if (depth == 8) {
                    for (int x = 0; x < width; ++x)
                        out[x] = in[std::size_t(x) * std::size_t(planes)];
                } else {
                    for (int x = 0; x < width; ++x) {
                        const std::uint16_t v = wide[in[std::size_t(x) * std::size_t(planes)]];
                        std::memcpy(out + 2 * std::size_t(x), &v, 2);
                    }
                }
            }
        }
    }
};

// Qt's reading of a JFIF density: dots per inch (unit 1) or per centimetre
// (unit 2) in whole dots per metre, cut towards zero; 0 leaves the image's
// default, as does unit 0 (only an aspect ratio).
int dotsPerMeter(int unit, unsigned density) {
    if (unit == 1)
        return static_cast<int>(100.0 * density / 2.54);
    if (unit == 2)
        return static_cast<int>(100.0 * density);
    return 0;
}

// The decode itself. Only objects without destructors live in this frame,
// so that the error's jump back to it skips nothing.
bool decode(std::FILE* file, Target& target, const std::uint16_t* wide) {
    jpeg_decompress_struct info;
    ErrorTrap trap;
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = leaveOnError;
    trap.manager.output_message = printNothing;
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    if (ok && info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE)
        info.out_color_space = JCS_GRAYSCALE;
    else if (ok && info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB))
        info.out_color_space = JCS_RGB;
    else
        ok = false;
    // The size is weighed before the decoder allocates for it.
    ok = ok && info.image_width > 0 && info.image_height > 0 && info.image_width <= JDIMENSION(kMaxSide) &&
         info.image_height <= JDIMENSION(kMaxSide);
    if (ok) {
        info.dct_method = JDCT_ISLOW;
        info.do_fancy_upsampling = TRUE;
        jpeg_start_decompress(&info);
        const int width = static_cast<int>(info.output_width);
        const int height = static_cast<int>(info.output_height);
        ok = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
             info.output_components == info.num_components &&
             target.prepare(width, height, info.output_components);
        while (ok && info.output_scanline < info.output_height) {
            const int y = static_cast<int>(info.output_scanline);
            const int want = height - y < kRows ? height - y : kRows;
            JSAMPROW rows[kRows];
            for (int i = 0; i < want; ++i)
                rows[i] = target.row(y, i);
            const int got = static_cast<int>(jpeg_read_scanlines(&info, rows, JDIMENSION(want)));
            if (got <= 0) {
                ok = false;
                break;
            }
            target.store(y, got, wide);
        }
        if (ok) {
            jpeg_finish_decompress(&info);
            HostPicture& p = *target.picture;
            const QImage plain(1, 1, QImage::Format_RGB32);
            const int dx = dotsPerMeter(info.density_unit, info.X_density);
            const int dy = dotsPerMeter(info.density_unit, info.Y_density);
            p.dotsPerMeterX = dx > 0 ? dx : plain.dotsPerMeterX();
            p.dotsPerMeterY = dy > 0 ? dy : plain.dotsPerMeterY();
        }
    }
    // Any warning (data that ends early, a corrupt segment) leaves the file
    // to Qt's reader, which reports it.
    ok = ok && trap.manager.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return ok;
}

} // namespace

bool readJpegPlanes(const QString& path, int depth, HostPicture& picture) {
    picture = HostPicture();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return false;
    }
    // 8-bit samples on the host's 16-bit scale, as Qt widens them (v * 257).
    std::uint16_t wide[256];
    for (int v = 0; v < 256; ++v)
        wide[v] = toHostScale(static_cast<std::uint16_t>(v * 257));
    Target target;
    target.depth = depth == 16 ? 16 : 8;
    target.picture = &picture;
    const bool ok = decode(file, target, wide);
    std::fclose(file);
    delete[] target.rows;
    if (!ok)
        picture = HostPicture();
    return ok;
}

} // namespace VexlorHost
} // namespace Zelvo
