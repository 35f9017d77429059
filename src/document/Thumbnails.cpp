/*
 * Stores preview images in several sizes, and channel records whose bounds are computed on demand.
 * A request for a size searches the stored images first; on a miss the master is scaled without
 * the lock and the result is added under it. The first image is the source for new sizes. In the
 * records, setters raise flag bits, and reading the bounds recomputes them and clears the bits.
 */
#include "document/Thumbnails.h"

#include "pixel/ImageBridge.h"

#include <algorithm>

namespace Zelvo {
namespace Document {

namespace {

const QString kThumbnailKey = QStringLiteral("Thumbnail");

int longerSide(const QImage& image) { return std::max(image.width(), image.height()); }

} // namespace

ThumbnailVector::ThumbnailVector(const ThumbnailVector& other) {
    std::lock_guard<std::mutex> lock(other.m_mutex);
    m_images = other.m_images;
}

ThumbnailVector& ThumbnailVector::operator=(const ThumbnailVector& other) {
    if (this == &other)
        return *this;
    // The two mutexes are held one after the other, never together, so a = b on one thread and b =
    // a on another cannot deadlock. The replaced images end up in the local vector and are freed
    // after the lock is released.
    std::vector<QImage> images;
    {
        std::lock_guard<std::mutex> lock(other.m_mutex);
        images = other.m_images;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.swap(images);
    return *this;
}

void ThumbnailVector::SetThumbnail(const QImage& image, const QString& key) {
    std::vector<QImage> images;
    if (!image.isNull() || !key.isEmpty()) {
        // An image of 1024 by 512 goes through the scaler; one of 256 by 100 keeps its size.
        // setText detaches the copy, so the caller's image keeps its own texts.
        QImage master = longerSide(image) > kMasterSide ? DataStorage::scaledThumbnail(image, kMasterSide) : image;
        master.setText(kThumbnailKey, key);
        images.push_back(master);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.swap(images);
}

bool ThumbnailVector::GetThumbnail(QImage& out, int size) const {
    QImage master;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_images.empty()) {
            out = QImage();
            return false;
        }
        if (size <= 0) {
            out = m_images.front();
            return true;
        }
        // A null master ends the search at once and is handed out as it is, with true, because
        // there is nothing to scale.
        for (const QImage& image : m_images)
            if (image.isNull() || longerSide(image) == size) {
                out = image;
                return true;
            }
        master = m_images.front();
    }
    // Scaling allocates and takes time: done without the lock; a copy that
    // another reader kept meanwhile is answered instead of a second one.
    QImage scaled = DataStorage::scaledThumbnail(master, size);
    if (scaled.isNull()) {
        out = scaled;
        return true;
    }
    scaled.setText(kThumbnailKey, master.text(kThumbnailKey));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const QImage& image : m_images)
        if (!image.isNull() && longerSide(image) == size) {
            out = image;
            return true;
        }
    m_images.push_back(scaled);
    out = scaled;
    return true;
}

QString ThumbnailVector::GetKey() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_images.empty() ? QString() : m_images.front().text(kThumbnailKey);
}

void ThumbnailVector::SetKey(const QString& key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (QImage& image : m_images)
        image.setText(kThumbnailKey, key);
}

bool ThumbnailVector::isEmpty() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_images.empty();
}

std::size_t ThumbnailVector::count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_images.size();
}

void ThumbnailVector::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_images.clear();
}

ChannelRecord::ChannelRecord(const ChannelRecord& other)
    : RefCounted<MultiThreadedLocks>(other), Tagged(other), id(other.id), m_position(other.m_position),
      m_data(other.m_data), m_thumbnails(other.m_thumbnails) {
    // GetBounds changes flags and bounds together under this lock, so holding it copies a matching
    // pair.
    std::lock_guard<std::mutex> lock(other.m_lazyLock);
    m_flags.store(other.flags(), std::memory_order_relaxed);
    m_bounds = other.m_bounds;
}

void ChannelRecord::SetPosition(const IPoint& position) {
    m_position = position;
    m_flags.fetch_or(kBoundsStale | kUnvalidated, std::memory_order_acq_rel);
}

const IRect& ChannelRecord::GetBounds() const {
    std::lock_guard<std::mutex> lock(m_lazyLock);
    const std::uint8_t f = flags();
    // With content, flags 0x0C become 0x08. Without it they pass through 0x0E to 0x0A: the empty
    // bit goes in before the stale bit comes out, so a reader of flags() never sees both clear in
    // between.
    if (f & (kBoundsEmpty | kBoundsStale)) {
        if (m_data && m_data->width() > 0 && m_data->height() > 0) {
            m_bounds = m_data->contentBounds(m_data->rect());
            m_flags.fetch_and(static_cast<std::uint8_t>(~(kBoundsEmpty | kBoundsStale)), std::memory_order_acq_rel);
        } else if (!(f & kBoundsEmpty)) {
            m_bounds = IRect();
            m_flags.fetch_or(kBoundsEmpty, std::memory_order_acq_rel);
            m_flags.fetch_and(static_cast<std::uint8_t>(~kBoundsStale), std::memory_order_acq_rel);
        }
    }
    return m_bounds;
}

void ChannelRecord::SetBounds(const IRect& bounds, bool valid) {
    m_bounds = bounds;
    // Without valid the flags stay as they are, so if the stale bit is set and the channel has
    // content, the next GetBounds replaces this value.
    if (valid)
        m_flags.fetch_and(static_cast<std::uint8_t>(~(kBoundsEmpty | kBoundsStale)), std::memory_order_acq_rel);
}

void ChannelRecord::SetData(const DataStorage::DataChannel::ptr_t& data) {
    m_flags.fetch_or(kBoundsStale | kUnvalidated, std::memory_order_acq_rel);
    m_data = (data && data->width() > 0 && data->height() > 0) ? data : DataStorage::DataChannel::ptr_t();
}

} // namespace Document
} // namespace Zelvo
