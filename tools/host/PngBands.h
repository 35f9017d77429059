#pragma once
// A PNG encoder that packs bands of rows on several threads at once: each
// band's rows are filtered and deflated on their own (a raw deflate stream
// that ends on a byte boundary without a final block), and the bands are
// joined in order into one zlib stream, with the Adler-32 sums of the bands
// combined into the stream's. A decoder sees one ordinary image; the bytes
// do not depend on the number of threads.

#include "host/ImageFiles.h"

#include <QIODevice>

#include <cstdint>
#include <functional>
#include <string>

namespace Zelvo {
namespace VexlorHost {

// Rows of a band: as many as make about this many bytes of samples.
constexpr std::size_t kPngBandBytes = std::size_t(1) << 20;

// The chunks that carry the picture's colour information: an iCCP chunk
// of its ICC profile (named as it came, else "ICC profile"), or else its
// PNG colour chunks as they came. Empty when it has none, or when the
// profile does not pack (then `error` says so).
QByteArray pngColourChunks(const HostPicture& picture, std::string& error);

// Writes the picture (its kind, depth, resolution and colour chunks) to the
// device at zlib `level`, packing on up to `threads` threads (0: one per
// processor, at most 8). Every block goes to the device in order: the
// signature with the header chunks, each band's IDAT chunk, the end chunk.
// False with a line in `error` when the picture is empty, zlib fails, memory
// runs out or the device takes a block short. `written` (may be null) gets
// the CRC-32 of every byte handed to the device, for comparing the file.
// `stop` (may be null) is asked before each band is packed: once it answers
// true no more bands are packed and the write fails.
bool writePngBands(const HostPicture& picture, QIODevice* device, int level, int threads, std::string& error,
                   std::uint32_t* written = nullptr, const std::function<bool()>* stop = nullptr);

} // namespace VexlorHost
} // namespace Zelvo
