#pragma once
// A JPEG decoded by libjpeg straight into the host's planes, a few rows at a
// time: no decoded QImage of four bytes a pixel, no conversion of it to
// packed RGB and no third pass that splits that into planes. The samples are
// those Qt's reader gives for the same file (the same library, the same
// decoder settings: the accurate integer transform, smooth upsampling).
//
// Only the plain case is taken: a grey or a three-component (YCbCr or RGB)
// image of 8-bit samples that decodes without a single warning. Anything
// else (a warning, an error, another kind) answers false, and the caller
// reads the file through Qt as before, which then says what is wrong in its
// own words.

#include "host/ImageFiles.h"

#include <QString>

namespace Zelvo {
namespace VexlorHost {

// Decodes the regular file at `path` into `picture` (its planes at `depth`:
// 8 or 16, 0 for the file's own 8; kind, resolution as Qt reads it). The
// colour information is left to the caller. False, with `picture` left
// empty, when the file is not taken here (also for want of memory for the
// planes: Qt's reader then finds the same and says so).
bool readJpegPlanes(const QString& path, int depth, HostPicture& picture);

} // namespace VexlorHost
} // namespace Zelvo
