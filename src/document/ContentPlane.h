#pragma once
// What the content layer kinds (shapes, text, text on a path) do alike with
// the holder their copies share and with the plane they draw into.

#include "pixel/PixelPlane.h"
#include "base/ChannelTypes.h"

namespace Zelvo {
namespace Document {

class DocumentData;

namespace Private {

// The holder made private: a new one when there is none, a copy when it is
// shared.
template <class Holder>
Holder& DetachHolder(CountedPtr<Holder>& holder) {
    if (!holder)
        holder = CountedPtr<Holder>(new Holder());
    else if (holder->refCount() >= 2)
        holder = CountedPtr<Holder>(new Holder(*holder));
    return *holder;
}

// A drawn plane brought to the document's format: the document's channels
// with alpha, its pixel type and its profile.
struct DocumentPlane {
    // False when the plane has the format already (nothing to do), or when
    // the document's type is not arithmetic (one log line; the layer keeps
    // its plane).
    bool made = false;
    // The old plane had the document's channels.
    bool sameChannels = false;
    // The plane in the document's format, the old one's size; its pixels
    // converted from the old plane when that has pixels and either the
    // conversion is asked for whatever the channels are or the channels
    // agree.
    DataStorage::PixelPlane fresh;
};

enum class ConvertPixels { kAlways, kSameChannelsOnly };

// `type` is the plane's pixel type as the layer kind compares it; `kind`
// names the layer in the log line (e.g. "ShapesLayer").
DocumentPlane PlaneForDocument(const DataStorage::PixelPlane& pixels, DataStorage::ChannelType type,
                               const DocumentData& document, const char* kind, ConvertPixels convert);

} // namespace Private
} // namespace Document
} // namespace Zelvo
