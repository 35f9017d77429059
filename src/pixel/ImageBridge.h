#pragma once
// Planes and channels as Qt images: loading a QImage into a plane, rendering a
// plane into an 8-bit QImage through the display conversion, thumbnails,
// rescaling of 32-bit images, the in-place conversion of an image into a
// colour profile, and mouse cursors from the embedded resources.
//
// Conversions ask colour management with transform flags 64; an image side
// has no profile and stands for its model's default profile. The plane side of
// such a converter is the plane's colour channels plus Alpha.
//
// Everything but loadCursor uses QImage only and runs on any thread;
// loadCursor builds a QPixmap and needs the interface thread.

#include "cmm/Profile.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"

#include <QColor>
#include <QCursor>
#include <QImage>

namespace Zelvo {
namespace DataStorage {

// Loads the image into plane. Without intoExisting the plane becomes a new
// one of the image's layout (Blue, Green, Red, Alpha, or Gray for a grayscale
// Indexed8 image), with an opaque Alpha added when addAlpha and the layout has
// none. With intoExisting the plane takes the image's size (keeping content)
// and its channels are written, converted into the plane's profile. True.
bool fromQImage(PixelPlane& plane, const QImage& image, bool intoExisting, bool addAlpha);
// Renders the plane (ids 1 to 16) into an Indexed8, RGB32 or ARGB32 image in
// the default profile of its colour model; forceColour asks for 32 bits. A
// plane without pixels gives the null image. True.
bool toQImage(QImage& image, const PixelPlane& plane, bool forceColour);

// The plane as a 32-bit image whose longer side is at most maxSide; a single
// channel shows as gray. False (out unchanged) when the rendering fails.
bool planeToThumbnail(QImage& out, const PixelPlane& plane, int maxSide);
// One channel through the ramp from black to colour, longer side at most maxSide.
bool channelToThumbnail(QImage& out, const DataChannel& channel, const QColor& colour, int maxSide);
// One channel at full size as RGB32 through the ramp from low to high. An
// empty channel gives the null image; a type outside -1 to -4 leaves out.
void channelToImage(QImage& out, const DataChannel& channel, const QColor& low, const QColor& high);
// The image rescaled so that its longer side is maxSide (itself when it is).
QImage scaledThumbnail(const QImage& image, int maxSide);
// The image as RGB32 or ARGB32 of width x height (at least 1 x 1) by a box
// filter of four samples per pixel.
QImage scaleImage(const QImage& image, int width, int height);

// Converts the image's pixels in place from the default RGB profile into
// profile (made RGB32 or ARGB32 first). No converter: no change.
void convertImageToProfile(QImage& image, const CMM::cProfile::ptr_t& profile);
inline void imageToPlane(QImage& image, const CMM::cProfile::ptr_t& profile) { convertImageToProfile(image, profile); }

// The cursor of an image under ":/cursors/" or ":/cursors/Resources/" with the
// hot spot (hotX, hotY); -1 centres it on that axis. A name found in neither
// folder gives the arrow cursor and one critical log line.
QCursor loadCursor(const char* name, int hotX, int hotY);
inline void loadCursor(QCursor& out, const char* name, int hotX, int hotY) { out = loadCursor(name, hotX, hotY); }

} // namespace DataStorage
} // namespace Zelvo
