#include "pixel/BufferMgr.h"

#include "base/Logging.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Zelvo {
namespace DataStorage {

template <class Plane>
tBufferMgr<Plane>::sBuffer::~sBuffer() {
    std::free(m_data);
}

template <class Plane>
bool tBufferMgr<Plane>::sBuffer::grow(std::uint64_t bytes) {
    if (bytes <= m_capacity)
        return true;
    if (bytes > std::numeric_limits<std::size_t>::max())
        return false;
    void* grown = std::realloc(m_data, std::size_t(bytes));
    if (!grown)
        return false;
    m_data = grown;
    m_capacity = bytes;
    return true;
}

template <class Plane>
QVariant tBufferMgr<Plane>::GetValue(const QString& name, const QVariant& defaultValue) const {
    const auto it = m_values.find(name);
    return it == m_values.end() ? defaultValue : it->second;
}

template <class Plane>
void tBufferMgr<Plane>::SetValue(const QString& name, const QVariant& value) {
    m_values[name] = value;
}

template <class Plane>
void* tBufferMgr<Plane>::GetBuffer(const QString& name, std::size_t count, bool create) {
    constexpr std::uint64_t kUnit = 8;
    auto it = m_buffers.find(name);
    if (it == m_buffers.end() && !create)
        return nullptr;
    if (std::uint64_t(count) > std::numeric_limits<std::uint64_t>::max() / kUnit) {
        qCWarning(lcDataStorage, "tBufferMgr::GetBuffer(\"%s\"): %llu elements of 8 bytes do not fit",
                  qUtf8Printable(name), static_cast<unsigned long long>(count));
        return nullptr;
    }
    const std::uint64_t bytes = std::uint64_t(count) * kUnit;
    if (it == m_buffers.end()) {
        CountedPtr<sBuffer> made(new sBuffer());
        if (!made->grow(bytes)) {
            qCWarning(lcDataStorage, "tBufferMgr::GetBuffer(\"%s\"): no memory for %llu bytes", qUtf8Printable(name),
                      static_cast<unsigned long long>(bytes));
            return nullptr;
        }
        it = m_buffers.emplace(name, made).first;
        return it->second->data();
    }
    if (!it->second->grow(bytes)) {
        qCWarning(lcDataStorage, "tBufferMgr::GetBuffer(\"%s\"): no memory to grow to %llu bytes", qUtf8Printable(name),
                  static_cast<unsigned long long>(bytes));
        return nullptr;
    }
    return it->second->data();
}

template <class Plane>
typename tBufferMgr<Plane>::Cache* tBufferMgr<Plane>::findCache(const QString& name) const {
    const auto it = m_caches.find(name);
    return it == m_caches.end() ? nullptr : it->second.get();
}

template <class Plane>
void tBufferMgr<Plane>::storeCache(const QString& name, Cache* cache) {
    m_caches[name] = CountedPtr<Cache>(cache);
}

template <class Plane>
void tBufferMgr<Plane>::reportCacheType(const QString& name) {
    qCWarning(lcDataStorage, "tBufferMgr::GetCache(\"%s\"): the name holds a cache of another type",
              qUtf8Printable(name));
}

template <class Plane>
QString tBufferMgr<Plane>::PlaneKey(const QString& name, ChannelType pixelType) {
    switch (pixelType) {
    case kTypeU8:
        return name + QStringLiteral("_8bit");
    case kTypeU16:
        return name + QStringLiteral("_16bit");
    case kTypeF32:
        return name + QStringLiteral("_Float");
    default:
        return name;
    }
}

template <class Plane>
Plane& tBufferMgr<Plane>::GetPlane(const QString& name, ChannelType pixelType, const QSize& size, ChannelSet channels,
                                   bool exactSize) {
    const QString key = PlaneKey(name, pixelType);
    auto it = m_planes.find(key);
    if (it == m_planes.end())
        it = m_planes.emplace(key, typename Plane::ptr_t(new Plane(channels, pixelType, size))).first;
    Plane& plane = *it->second;
    if (exactSize) {
        if (plane.size() != size)
            plane.resize(size, false);
    } else if (size.width() > plane.width() || size.height() > plane.height()) {
        plane.resize(QSize(std::max(size.width(), plane.width()), std::max(size.height(), plane.height())), false);
    }
    for (ChannelId id : channels)
        if (!plane.hasChannel(id))
            plane.setChannelType(id, pixelType);
    return plane;
}

template class tBufferMgr<PixelPlane>;

} // namespace DataStorage
} // namespace Zelvo
