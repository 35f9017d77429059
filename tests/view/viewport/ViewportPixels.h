#pragma once
// Pixel sources of the viewport tests: planes and pyramids of a format filled
// by a function of the position, the SwappedRedAndGreen monitor profile, and
// a converter wrapper that counts the pixels it converts.

#include "cmm/Managers.h"
#include "cmm/Processing.h"
#include "pixel/DataPyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/PixelFormat.h"

#include <QSize>
#include <QtGlobal>
#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

// The embedded CMYK profile the colour engine's default "*CMYK" reads.
inline void viewportTestResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(zelvolib);
        return true;
    }();
    (void)done;
}

namespace ViewportTest {

using Zelvo::DataStorage::ChannelId;
using Zelvo::DataStorage::ChannelType;
using Zelvo::DataStorage::PixelFormat;

inline PixelFormat formatOf(std::initializer_list<ChannelId> ids, ChannelType type) {
    std::vector<ChannelId> list(ids);
    return PixelFormat(list.data(), list.size(), type);
}

// A plane of the format whose pixel (x, y) is written by fill(x, y, pixel).
inline Zelvo::DataStorage::PixelPlane planeOf(const PixelFormat& format, const QSize& size,
                                              const std::function<void(int, int, unsigned char*)>& fill) {
    Zelvo::DataStorage::PixelPlane plane(format, size);
    const std::size_t bytes = format.pixelSize();
    std::vector<unsigned char> buffer(bytes * std::size_t(size.width()) * std::size_t(size.height()));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            fill(x, y, buffer.data() + (std::size_t(y) * std::size_t(size.width()) + std::size_t(x)) * bytes);
    Zelvo::DataStorage::tSetData(plane, plane.rect(), buffer.data(), 0, format);
    return plane;
}

inline std::unique_ptr<Zelvo::DataStorage::DataPyramid> pyramidOf(const Zelvo::DataStorage::PixelPlane& plane,
                                                                  const QString& profile) {
    viewportTestResources();
    auto pyramid = std::make_unique<Zelvo::DataStorage::DataPyramid>(plane);
    pyramid->setProfile(profile.isEmpty() ? Zelvo::CMM::cProfile::ptr_t()
                                          : Zelvo::DataStorage::cManagerCMM_Profile::Instance()->GetProfile(profile));
    return pyramid;
}

inline const char* swappedProfilePath() { return "/usr/share/color/icc/colord/SwappedRedAndGreen.icc"; }

// Makes SwappedRedAndGreen the profile of "*SCREEN0" while alive.
class SwappedScreen {
public:
    SwappedScreen() {
        auto* profiles = Zelvo::DataStorage::cManagerCMM_Profile::Instance();
        m_old = profiles->GetProfile("*SCREEN0");
        m_swapped = profiles->GetProfile(swappedProfilePath());
        if (m_swapped)
            profiles->SetProfile("*SCREEN0", m_swapped);
    }
    ~SwappedScreen() { Zelvo::DataStorage::cManagerCMM_Profile::Instance()->SetProfile("*SCREEN0", m_old); }
    bool ok() const { return bool(m_swapped); }
    const Zelvo::CMM::cProfile::ptr_t& profile() const { return m_swapped; }

private:
    Zelvo::CMM::cProfile::ptr_t m_old;
    Zelvo::CMM::cProfile::ptr_t m_swapped;
};

inline Zelvo::CMM::cProfile::ptr_t screen0() {
    viewportTestResources();
    return Zelvo::DataStorage::cManagerCMM_Profile::Instance()->GetProfile("*SCREEN0");
}

// Forwards to another converter and counts calls and pixels.
class CountingProcessing : public Zelvo::CMM::cProcessing {
public:
    explicit CountingProcessing(const Zelvo::CMM::cProcessing::ptr_t& inner) : m_inner(inner) {}
    void process(const void* src, void* dst, std::uint32_t count) override {
        ++calls;
        pixels += count;
        m_inner->process(src, dst, count);
    }
    std::uint64_t calls = 0;
    std::uint64_t pixels = 0;

private:
    Zelvo::CMM::cProcessing::ptr_t m_inner;
};

} // namespace ViewportTest
