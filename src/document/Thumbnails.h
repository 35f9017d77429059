#pragma once
// Thumbnail vectors and the document's channel records.
//
// A thumbnail vector holds a master image (at most 256 pixels on its longer
// side, carrying its generation key as the text "Thumbnail") and copies of it
// scaled to other sizes, kept to serve repeated requests. The vector belongs
// to objects that are read on several threads at once, so the size cache is
// extended under the vector's own mutex; the scaling itself runs outside it.

#include "pixel/DataChannel.h"
#include "base/Rect.h"
#include "base/RefCounted.h"
#include "base/Tagged.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace Document {

class ThumbnailVector {
public:
    static constexpr int kMasterSide = 256;

    ThumbnailVector() = default;
    ThumbnailVector(const ThumbnailVector& other);
    ThumbnailVector& operator=(const ThumbnailVector& other);

    // Replaces the vector: a null image with an empty key leaves it empty.
    void SetThumbnail(const QImage& image, const QString& key);
    // The master for a size of 0 or less, else the copy whose longer side is
    // size (made and kept on first request). False, with a null image, when
    // the vector is empty.
    bool GetThumbnail(QImage& out, int size) const;
    // The master's "Thumbnail" text; empty for an empty vector.
    QString GetKey() const;
    // Writes the key as the "Thumbnail" text of every image.
    void SetKey(const QString& key);
    bool isEmpty() const;
    std::size_t count() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    mutable std::vector<QImage> m_images;
};

// An extra channel of the document (for example a saved selection), placed in
// the document like a layer mask.
class ChannelRecord : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    using ptr_t = CountedPtr<ChannelRecord>;

    enum Flags : std::uint8_t {
        kBoundsEmpty = 0x02,   // bounds known empty for want of content
        kBoundsStale = 0x04,   // bounds must be recomputed
        kUnvalidated = 0x08,   // changed since conformed to the document
    };

    ChannelRecord() = default;
    ChannelRecord(const ChannelRecord& other);

    std::uint32_t id = 0;

    std::uint8_t flags() const { return m_flags.load(std::memory_order_acquire); }
    void setFlags(std::uint8_t flags) { m_flags.store(flags, std::memory_order_release); }
    const IPoint& position() const { return m_position; }

    void SetPosition(const IPoint& position);
    // Brings the bounds up to date first; records shared between threads
    // do that under the record's lock.
    const IRect& GetBounds() const;
    void SetBounds(const IRect& bounds, bool valid);
    const DataStorage::DataChannel::ptr_t& Data() const { return m_data; }
    // A channel of width or height 0 is dropped.
    void SetData(const DataStorage::DataChannel::ptr_t& data);

    void SetThumbnail(const QImage& image, const QString& key) { m_thumbnails.SetThumbnail(image, key); }
    bool GetThumbnail(QImage& out, int size) const { return m_thumbnails.GetThumbnail(out, size); }
    ThumbnailVector& thumbnails() { return m_thumbnails; }

private:
    mutable std::atomic<std::uint8_t> m_flags{0};
    IPoint m_position;
    mutable IRect m_bounds;
    mutable std::mutex m_lazyLock;
    DataStorage::DataChannel::ptr_t m_data;
    ThumbnailVector m_thumbnails;
};

// The union of two rects; an empty one yields the other.
inline IRect UniteRects(const IRect& a, const IRect& b) { return a.united(b); }

} // namespace Document
} // namespace Zelvo
