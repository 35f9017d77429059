#include "host/PngBands.h"

#include <QByteArray>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

namespace {

void putU32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// A chunk: length, type, data, CRC of type and data.
void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, std::size_t size) {
    putU32(out, static_cast<std::uint32_t>(size));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0)
        out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + size));
    putU32(out, static_cast<std::uint32_t>(crc));
}

// The samples of row y as the file holds them: each pixel's planes in
// order, 16-bit samples on the full 16-bit scale, high byte first.
void packRow(const HostPicture& p, int y, unsigned char* out) {
    const TestHost::HostImage& in = p.image;
    const std::size_t planes = std::size_t(in.planes);
    for (int c = 0; c < in.planes; ++c) {
        const unsigned char* from = in.sample(c, 0, y);
        if (p.depth == 16) {
            unsigned char* to = out + 2 * std::size_t(c);
            for (int x = 0; x < in.width; ++x) {
                std::uint16_t v;
                std::memcpy(&v, from + 2 * std::size_t(x), 2);
                const std::uint16_t w = fromHostScale(v);
                to[2 * planes * std::size_t(x)] = static_cast<unsigned char>(w >> 8);
                to[2 * planes * std::size_t(x) + 1] = static_cast<unsigned char>(w);
            }
        } else {
            unsigned char* to = out + c;
            for (int x = 0; x < in.width; ++x)
                to[planes * std::size_t(x)] = from[x];
        }
    }
}

// Paeth's predictor without branches, so that its loop vectorises.
inline int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    const int bc = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bc;
}

// The filtered byte i of a row under filter `type` (1 Sub, 2 Up, 3 Average,
// 4 Paeth, else None); a and c are 0 in the first pixel.
template <int Type>
inline unsigned char filtered(const unsigned char* row, const unsigned char* prior, std::size_t i, std::size_t bpp) {
    const int x = row[i];
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = prior[i];
    const int c = i >= bpp ? prior[i - bpp] : 0;
    switch (Type) {
    case 1: return static_cast<unsigned char>(x - a);
    case 2: return static_cast<unsigned char>(x - b);
    case 3: return static_cast<unsigned char>(x - ((a + b) >> 1));
    case 4: return static_cast<unsigned char>(x - paeth(a, b, c));
    default: return static_cast<unsigned char>(x);
    }
}

// The sum of a row's filtered bytes read as signed numbers, in magnitude.
template <int Type>
std::uint64_t filteredSum(const unsigned char* row, const unsigned char* prior, std::size_t bytes, std::size_t bpp) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
        const int v = static_cast<signed char>(filtered<Type>(row, prior, i, bpp));
        sum += std::uint64_t(v < 0 ? -v : v);
    }
    return sum;
}

template <int Type>
void filterInto(const unsigned char* row, const unsigned char* prior, std::size_t bytes, std::size_t bpp,
                unsigned char* out) {
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = filtered<Type>(row, prior, i, bpp);
}

// Filters `row` (after `prior`, zeros for the first row) with the filter
// whose bytes, read as signed, sum smallest in magnitude (the choice most
// encoders make; the first of equal ones). out[0] is the filter type.
void filterRow(const unsigned char* row, const unsigned char* prior, std::size_t bytes, std::size_t bpp,
               unsigned char* out) {
    const std::uint64_t sums[5] = {filteredSum<0>(row, prior, bytes, bpp), filteredSum<1>(row, prior, bytes, bpp),
                                   filteredSum<2>(row, prior, bytes, bpp), filteredSum<3>(row, prior, bytes, bpp),
                                   filteredSum<4>(row, prior, bytes, bpp)};
    const int type = int(std::min_element(sums, sums + 5) - sums);
    out[0] = static_cast<unsigned char>(type);
    switch (type) {
    case 1: filterInto<1>(row, prior, bytes, bpp, out + 1); break;
    case 2: filterInto<2>(row, prior, bytes, bpp, out + 1); break;
    case 3: filterInto<3>(row, prior, bytes, bpp, out + 1); break;
    case 4: filterInto<4>(row, prior, bytes, bpp, out + 1); break;
    default: filterInto<0>(row, prior, bytes, bpp, out + 1); break;
    }
}

struct Band {
    int first = 0;
    int rows = 0;
    std::vector<unsigned char> packed;  // raw deflate, ends on a byte boundary
    uLong packedCrc = 0;                // CRC-32 of `packed`, taken on the band's thread
    uLong adler = 1;
    std::size_t filteredBytes = 0;
    bool ok = false;
};

// Filters and deflates one band. Every band but the last ends with a sync
// flush (an empty stored block: byte aligned, not final); the last one
// finishes the stream. A fresh deflate state per band keeps the bands
// independent of each other.
void packBand(const HostPicture& p, std::size_t rowBytes, std::size_t bpp, int level, bool last, Band& band) {
    try {
        std::vector<unsigned char> prior(rowBytes, 0), row(rowBytes), scan((rowBytes + 1) * band.rows);
        if (band.first > 0)
            packRow(p, band.first - 1, prior.data());
        for (int r = 0; r < band.rows; ++r) {
            packRow(p, band.first + r, row.data());
            filterRow(row.data(), prior.data(), rowBytes, bpp, scan.data() + (rowBytes + 1) * r);
            prior.swap(row);
        }
        band.filteredBytes = scan.size();
        band.adler = adler32(1L, scan.data(), static_cast<uInt>(scan.size()));

        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return;
        band.packed.resize(deflateBound(&z, uLong(scan.size())) + 16);
        z.next_in = scan.data();
        z.avail_in = static_cast<uInt>(scan.size());
        z.next_out = band.packed.data();
        z.avail_out = static_cast<uInt>(band.packed.size());
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        const bool done = last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0 && z.avail_out > 0);
        band.packed.resize(z.total_out);
        deflateEnd(&z);
        band.packedCrc = crc32(0L, band.packed.data(), static_cast<uInt>(band.packed.size()));
        band.ok = done;
    } catch (const std::bad_alloc&) {
        band.ok = false;
    }
}

int threadCount(int threads) {
    if (threads > 0)
        return threads;
    const unsigned hw = std::thread::hardware_concurrency();
    return int(std::min(8u, std::max(1u, hw)));
}

} // namespace

QByteArray pngColourChunks(const HostPicture& p, std::string& error) {
    if (p.iccProfile.isEmpty())
        return p.pngColour;
    // Name, a zero, the method (deflate) and the packed profile.
    std::vector<unsigned char> iccp;
    const QByteArray name = p.iccName.isEmpty() ? QByteArray("ICC profile") : p.iccName;
    iccp.insert(iccp.end(), name.constData(), name.constData() + name.size());
    iccp.push_back(0);
    iccp.push_back(0);
    uLongf size = compressBound(uLong(p.iccProfile.size()));
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(p.iccProfile.constData()),
                  uLong(p.iccProfile.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        error = "the ICC profile does not pack";
        return QByteArray();
    }
    iccp.insert(iccp.end(), packed.data(), packed.data() + size);
    std::vector<unsigned char> chunk;
    putChunk(chunk, "iCCP", iccp.data(), iccp.size());
    return QByteArray(reinterpret_cast<const char*>(chunk.data()), int(chunk.size()));
}

namespace {

bool writeBands(const HostPicture& p, QIODevice* device, int level, int threads, std::string& error,
                std::uint32_t* written, const std::function<bool()>* stop) {
    // Every block goes through here, its bytes into the running sum; a block
    // whose CRC-32 is known already joins the sum without being read again.
    uLong sum = crc32(0L, Z_NULL, 0);
    const auto putKnown = [&](const unsigned char* data, std::size_t size, uLong crc) {
        sum = crc32_combine(sum, crc, z_off_t(size));
        if (written)
            *written = static_cast<std::uint32_t>(sum);
        return device->write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
    };
    const auto put = [&](const std::vector<unsigned char>& block) {
        return putKnown(block.data(), block.size(), crc32(0L, block.data(), static_cast<uInt>(block.size())));
    };
    const TestHost::HostImage& in = p.image;
    if (in.width <= 0 || in.height <= 0 || in.planes <= 0 || (p.depth != 8 && p.depth != 16)) {
        error = "no image to write";
        return false;
    }
    const std::size_t bpp = std::size_t(in.planes) * std::size_t(p.depth / 8);
    const std::size_t rowBytes = bpp * std::size_t(in.width);
    // Rows in a band: about kPngBandBytes of samples (a row is at most a
    // quarter of that, so zlib's 32-bit counts always hold a band).
    const int rowsPerBand = int(std::max<std::size_t>(1, kPngBandBytes / rowBytes));
    std::vector<Band> bands;
    try {
        bands.resize(std::size_t((in.height + rowsPerBand - 1) / rowsPerBand));
    } catch (const std::bad_alloc&) {
        error = "out of memory for the PNG bands";
        return false;
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        bands[i].first = int(i) * rowsPerBand;
        bands[i].rows = std::min(rowsPerBand, in.height - bands[i].first);
    }

    std::vector<unsigned char> head;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    head.insert(head.end(), kSignature, kSignature + 8);
    std::vector<unsigned char> ihdr;
    putU32(ihdr, std::uint32_t(in.width));
    putU32(ihdr, std::uint32_t(in.height));
    ihdr.push_back(static_cast<unsigned char>(p.depth));
    ihdr.push_back(p.kind == ImageKind::Grey ? 0 : p.kind == ImageKind::Rgb ? 2 : 6);
    ihdr.push_back(0);  // deflate
    ihdr.push_back(0);  // adaptive filtering
    ihdr.push_back(0);  // no interlace
    putChunk(head, "IHDR", ihdr.data(), ihdr.size());
    if (p.dotsPerMeterX > 0 || p.dotsPerMeterY > 0) {
        std::vector<unsigned char> phys;
        putU32(phys, std::uint32_t(std::max(p.dotsPerMeterX, 0)));
        putU32(phys, std::uint32_t(std::max(p.dotsPerMeterY, 0)));
        phys.push_back(1);  // per metre
        putChunk(head, "pHYs", phys.data(), phys.size());
    }
    {
        std::string colourError;
        const QByteArray colour = pngColourChunks(p, colourError);
        if (!colourError.empty()) {
            error = colourError;
            return false;
        }
        head.insert(head.end(), colour.constData(), colour.constData() + colour.size());
    }
    if (!put(head)) {
        error = "the PNG header was not written";
        return false;
    }

    // The zlib stream: its header (deflate, 32K window, the level's flag as
    // zlib sets it), the bands, the sum. Bands are packed a round at a time,
    // eight per thread, taken in order by the threads and handed to the
    // device in order once the round is done: the memory held is a round's.
    const int n = threadCount(threads);
    const std::size_t round = std::size_t(n) * 8;
    uLong adler = 1;
    for (std::size_t start = 0; start < bands.size(); start += round) {
        const std::size_t end = std::min(bands.size(), start + round);
        std::atomic<std::size_t> next{start};
        std::atomic<bool> stopped{false};
        const auto work = [&] {
            for (std::size_t i; !stopped.load() && (i = next.fetch_add(1)) < end;) {
                if (stop && *stop && (*stop)()) {
                    stopped = true;
                    break;
                }
                packBand(p, rowBytes, bpp, level, i + 1 == bands.size(), bands[i]);
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t t = 1; t < std::min<std::size_t>(std::size_t(n), end - start); ++t) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // fewer helpers: the calling thread does their share
            }
        }
        work();
        for (std::thread& t : helpers)
            t.join();
        if (stopped) {
            error = "the write was stopped";
            return false;
        }

        for (std::size_t i = start; i < end; ++i) {
            Band& band = bands[i];
            if (!band.ok) {
                error = "zlib could not pack a band of the image";
                return false;
            }
            adler = i == 0 ? band.adler : adler32_combine(adler, band.adler, z_off_t(band.filteredBytes));
            // One IDAT chunk per band: the zlib header before the first band's
            // data, the sum after the last one's. The band's bytes go out as
            // they are, their CRC taken on the band's thread.
            std::vector<unsigned char> before;
            std::vector<unsigned char> after;
            if (i == 0) {
                const unsigned char flags = level < 2 ? 0x01 : level < 6 ? 0x5e : level == 6 ? 0x9c : 0xda;
                before.push_back(0x78);
                before.push_back(flags);
            }
            if (i + 1 == bands.size())
                putU32(after, std::uint32_t(adler));
            const std::size_t dataSize = before.size() + band.packed.size() + after.size();
            std::vector<unsigned char> head;
            putU32(head, static_cast<std::uint32_t>(dataSize));
            static const unsigned char kIdat[4] = {'I', 'D', 'A', 'T'};
            head.insert(head.end(), kIdat, kIdat + 4);
            head.insert(head.end(), before.begin(), before.end());
            // The chunk's CRC: type, data.
            uLong chunkCrc = crc32(0L, head.data() + 4, static_cast<uInt>(head.size() - 4));
            chunkCrc = crc32_combine(chunkCrc, band.packedCrc, z_off_t(band.packed.size()));
            if (!after.empty())  // (zlib answers 0 for no buffer)
                chunkCrc = crc32(chunkCrc, after.data(), static_cast<uInt>(after.size()));
            putU32(after, static_cast<std::uint32_t>(chunkCrc));
            if (!put(head) || !putKnown(band.packed.data(), band.packed.size(), band.packedCrc) || !put(after)) {
                error = "a PNG band was not written";
                return false;
            }
            std::vector<unsigned char>().swap(band.packed);
        }
    }
    std::vector<unsigned char> tail;
    putChunk(tail, "IEND", nullptr, 0);
    if (!put(tail)) {
        error = "the PNG end was not written";
        return false;
    }
    return true;
}

} // namespace

bool writePngBands(const HostPicture& p, QIODevice* device, int level, int threads, std::string& error,
                   std::uint32_t* written, const std::function<bool()>* stop) {
    try {
        return writeBands(p, device, level, threads, error, written, stop);
    } catch (const std::bad_alloc&) {
        error = "out of memory for the PNG";
        return false;
    }
}

} // namespace VexlorHost
} // namespace Zelvo
