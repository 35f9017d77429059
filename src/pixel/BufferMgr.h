#pragma once
// The render context of layer operations and the scratch-plane pool of the
// combine functions: named values, named raw buffers, named counted caches
// and named scratch planes, each kept in an ordered map from a QString name.
//
// Everything the context holds lives until the context is destroyed; buffers
// and planes only grow (a plane shrinks only on an exact-size request). The
// context takes no lock: it serves one thread at a time, and a thread that
// needs one of its own takes its own context. Reference counts are atomic.

#include "pixel/PixelPlane.h"
#include "base/ChannelTypes.h"
#include "base/RefCounted.h"

#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <map>

namespace Zelvo {
namespace DataStorage {

template <class Plane>
class tBufferMgr {
public:
    // A raw block of bytes from malloc/realloc, counted in units of 8 bytes
    // by GetBuffer.
    class sBuffer : public RefCounted<MultiThreadedLocks> {
    public:
        sBuffer() = default;
        ~sBuffer() override;
        sBuffer(const sBuffer&) = delete;
        sBuffer& operator=(const sBuffer&) = delete;

        std::uint64_t capacity() const { return m_capacity; }
        void* data() const { return m_data; }
        // Grows the block to bytes, keeping its contents; false (and the
        // block as it was) when the system refuses.
        bool grow(std::uint64_t bytes);

    private:
        std::uint64_t m_capacity = 0;
        void* m_data = nullptr;
    };

    // The base of every cache kept by name.
    using Cache = RefCounted<MultiThreadedLocks>;

    tBufferMgr() = default;
    tBufferMgr(const tBufferMgr&) = delete;
    tBufferMgr& operator=(const tBufferMgr&) = delete;

    // Named values: the stored value, or defaultValue when there is none.
    QVariant GetValue(const QString& name, const QVariant& defaultValue = QVariant()) const;
    void SetValue(const QString& name, const QVariant& value);

    // The named buffer, at least count x 8 bytes long, contents kept when it
    // grows. A missing name gives null unless create is set, which inserts an
    // empty buffer first. A size that does not fit in 64 bits, or a block the
    // system refuses, gives null with one log line and keeps the buffer as it
    // was (nothing is inserted for it).
    void* GetBuffer(const QString& name, std::size_t count, bool create);

    // The cache of type C kept under name; when there is none and create is
    // set, a new default-constructed C is stored and returned. Null when it
    // is missing without create, or (with one log line) when the name holds a
    // cache of another type. The context keeps the cache alive.
    template <class C>
    C* GetCache(const QString& name, bool create) {
        Cache* found = findCache(name);
        if (!found) {
            if (!create)
                return nullptr;
            C* made = new C();
            storeCache(name, made);
            return made;
        }
        C* typed = dynamic_cast<C*>(found);
        if (!typed)
            reportCacheType(name);
        return typed;
    }

    // The scratch plane kept under name plus the suffix of pixelType ("_8bit",
    // "_16bit", "_Float"; other types add nothing). Created with the channels
    // at size when missing. With exactSize a plane of another size is resized
    // to size; without, it only grows, to the larger width and the larger
    // height. Resizing does not keep content. Channels of the set the plane
    // lacks are added zero-filled with pixelType; the others stay as they
    // are. A plane found again at its size holds what its last user left.
    Plane& GetPlane(const QString& name, ChannelType pixelType, const QSize& size, ChannelSet channels, bool exactSize);
    // The same plane by pointer; it stays owned by the context and valid
    // until a later request for the same key resizes it.
    Plane* Get(const QString& name, ChannelType pixelType, const QSize& size, ChannelSet channels, bool exactSize) {
        return &GetPlane(name, pixelType, size, channels, exactSize);
    }

    // The key of a plane: name plus the suffix of pixelType.
    static QString PlaneKey(const QString& name, ChannelType pixelType);

    // What the context holds, by map.
    std::size_t bufferCount() const { return m_buffers.size(); }
    std::size_t cacheCount() const { return m_caches.size(); }
    std::size_t planeCount() const { return m_planes.size(); }

private:
    Cache* findCache(const QString& name) const;
    void storeCache(const QString& name, Cache* cache);
    static void reportCacheType(const QString& name);

    std::map<QString, QVariant> m_values;
    std::map<QString, CountedPtr<sBuffer>> m_buffers;
    std::map<QString, CountedPtr<Cache>> m_caches;
    std::map<QString, typename Plane::ptr_t> m_planes;
};

extern template class tBufferMgr<PixelPlane>;

} // namespace DataStorage
} // namespace Zelvo
