#include "pixel/ImageBridge.h"

#include "cmm/CMMInterface.h"
#include "pixel/ColorTransfer.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PlaneCopy.h"
#include "pixel/Rescale.h"
#include "base/ChannelTraits.h"
#include "base/Logging.h"

#include <QPixmap>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kImageTransformFlags = 64;
constexpr ChannelSet kIdsOneTo16 = ChannelSet(kStandardChannelsMask);
constexpr ChannelSet kIdsOneTo30 = ChannelSet(PixelPlane::kAllChannels & ~1u);

// The plane side of an image converter: the colour channels and Alpha; the
// colour transfers refuse layouts with more extra channels.
PixelFormat converterSide(const PixelFormat& f) {
    return f.withoutChannels(~ChannelSet(kColorChannelsMask | (1u << kChannelAlpha))).compacted();
}

PixelFormat singleEntry(ChannelId id) {
    PixelFormat f;
    f.append(id, kTypeU8);
    return f;
}

bool isBgra32(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

QImage as32Bit(const QImage& image) {
    if (isBgra32(image))
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// R(x): half away from zero, in double precision.
int roundAway(double x) { return int(x < 0 ? x - 0.5 : x + 0.5); }

} // namespace

bool fromQImage(PixelPlane& plane, const QImage& image, bool intoExisting, bool addAlpha) {
    QImage source = image;
    PixelFormat layout;
    // allGray: Qt 5's isGrayscale() holds for the identity ramp only, which
    // would leave the remap below unreachable.
    if (image.format() == QImage::Format_Indexed8 && image.allGray()) {
        layout = singleEntry(kChannelGray);
        const QVector<QRgb> table = image.colorTable();
        bool identity = true;
        for (int i = 0; i < table.size() && identity; ++i)
            identity = qRed(table[i]) == i;
        if (!identity) {
            // Gray values instead of indices; an index past the table reads
            // as 0, as QImage::pixel answers it.
            std::uint8_t gray[256] = {};
            for (int i = 0; i < std::min(table.size(), 256); ++i)
                gray[i] = std::uint8_t(qRed(table[i]));
            source = image.copy();
            for (int y = 0; y < source.height(); ++y) {
                std::uint8_t* row = source.scanLine(y);
                for (int x = 0; x < source.width(); ++x)
                    row[x] = gray[row[x]];
            }
        }
    } else {
        source = as32Bit(image);
        layout = bgraPixelFormat();
    }
    const IRect area(0, 0, source.width(), source.height());

    if (!intoExisting) {
        PixelFormat format = layout;
        const bool appendAlpha = addAlpha && layout.indexOf(kChannelAlpha) < 0;
        if (appendAlpha)
            format.append(kChannelAlpha, layout.pixelType(0));
        PixelPlane fresh(format, source.size());
        tSetData(fresh, area, source.constBits(), unsigned(source.bytesPerLine()), layout);
        if (appendAlpha) {
            const std::uint8_t opaque = 255;
            fillData(fresh, area, &opaque, singleEntry(kChannelAlpha));
        }
        plane.swap(fresh);
        return true;
    }

    plane.resize(source.size(), true);
    CMM::cProfile::ptr_t imageProfile;
    CMM::cProfile::ptr_t planeProfile = plane.profile();
    const CMM::cProcessing::ptr_t converter =
        createCMMProcessing(layout, imageProfile, converterSide(plane.pixelFormat(kIdsOneTo16)), planeProfile, -1, -1,
                            kImageTransformFlags);
    if (converter)
        tSetConvertedData(plane, plane.rect(), source.constBits(), unsigned(source.bytesPerLine()), *converter);
    else
        tSetData(plane, plane.rect(), source.constBits(), unsigned(source.bytesPerLine()), layout);
    return true;
}

bool toQImage(QImage& image, const PixelPlane& plane, bool forceColour) {
    if (plane.width() < 1 || plane.height() < 1) {
        image = QImage();
        return true;
    }
    PixelFormat f = plane.pixelFormat(kIdsOneTo16);
    const bool hasAlpha = f.indexOf(kChannelAlpha) >= 0;
    QImage::Format format;
    if (plane.hasChannel(kChannelIndexed) && !forceColour) {
        format = QImage::Format_Indexed8;
    } else if (!plane.hasChannel(kChannelGray) || forceColour) {
        if (f.count() == 1 && !forceColour)
            format = QImage::Format_Indexed8;
        else
            format = hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    } else if (!hasAlpha) {
        format = QImage::Format_Indexed8;
    } else if (plane.channel(kChannelAlpha)->isUniform(nullptr)) {
        f.remove(kChannelAlpha);
        f = f.compacted();
        format = QImage::Format_Indexed8;
    } else {
        format = QImage::Format_ARGB32;
    }

    QImage out(plane.width(), plane.height(), format);
    // Pixels that no transfer writes read as 0.
    out.fill(0);
    PixelFormat layout;
    if (format == QImage::Format_Indexed8) {
        layout = singleEntry(f.channelId(0));
        QVector<QRgb> table;
        if (plane.hasChannel(kChannelIndexed) && plane.palette()) {
            const DataPalette& palette = *plane.palette();
            for (unsigned i = 0; i < palette.count(); ++i)
                table.push_back(palette.color(std::uint8_t(i)));
        } else {
            for (int i = 0; i < 256; ++i)
                table.push_back(qRgb(i, i, i));
        }
        out.setColorTable(table);
    } else {
        layout = bgraPixelFormat();
    }

    CMM::cProfile::ptr_t planeProfile = plane.profile();
    CMM::cProfile::ptr_t imageProfile;
    const CMM::cProcessing::ptr_t converter =
        createCMMProcessing(converterSide(f), planeProfile, layout, imageProfile, -1, -1, kImageTransformFlags);
    if (converter)
        tGetConvertedData(plane, plane.rect(), out.bits(), unsigned(out.bytesPerLine()), *converter);
    else
        tGetData(plane, plane.rect(), out.bits(), unsigned(out.bytesPerLine()), layout);
    image = out;
    return true;
}

// ---------------------------------------------------------------------------
// Thumbnails

namespace {

// The size of a thumbnail of a w x h source: its longer side maxSide.
QSize thumbnailSize(int w, int h, int maxSide) {
    const double a = double(w) / double(h);
    int tw, th;
    if (a >= 1.0) {
        tw = maxSide;
        th = roundAway(maxSide / a);
    } else {
        tw = roundAway(a * maxSide);
        th = maxSide;
    }
    return QSize(std::max(tw, 1), std::max(th, 1));
}

QRgb rampEntry(const QColor& low, const QColor& high, int i) {
    const auto component = [i](int l, int h) { return (l * 255 + 127 + i * (h - l)) / 255; };
    return qRgba(component(low.red(), high.red()), component(low.green(), high.green()),
                 component(low.blue(), high.blue()), 255);
}

// The ramp index of a sample: u16 by truncating division, floats scaled by
// 255 and rounded half away from zero; limited to 0..255 (NaN gives 0).
template <class T>
int rampIndex(T v) {
    if constexpr (std::is_same<T, std::uint8_t>::value) {
        return v;
    } else if constexpr (std::is_same<T, std::uint16_t>::value) {
        return v / 257;
    } else {
        const T p = v * T(255);
        const T r = p < T(0) ? p - T(0.5) : p + T(0.5);
        if (!(r > T(0)))
            return 0;
        return r >= T(255) ? 255 : int(r);
    }
}

} // namespace

void channelToImage(QImage& out, const DataChannel& channel, const QColor& low, const QColor& high) {
    if (channel.width() < 1 || channel.height() < 1) {
        out = QImage();
        return;
    }
    QRgb ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = rampEntry(low, high, i);
    QImage image(channel.width(), channel.height(), QImage::Format_RGB32);
    const bool known = Kit::withType<Kit::TypeSet::Samples>(channel.type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        DataChannel::TileReadOnly reader(&channel);
        channel.grid().forEachPiece(channel.rect(), [&](const Kit::TilePiece& piece) {
            reader.switchTo(piece.number);
            const T* data = reader.pixels<T>();
            const IRect& p = piece.rect;
            for (int y = p.top; y < p.bottom; ++y) {
                const T* row = data + Kit::elementIndex(p.left, y);
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + p.left;
                for (int x = 0; x < p.width(); ++x)
                    line[x] = ramp[rampIndex<T>(row[x])];
            }
        });
    });
    if (known)
        out = image;
}

bool channelToThumbnail(QImage& out, const DataChannel& channel, const QColor& colour, int maxSide) {
    const int w = channel.width(), h = channel.height();
    const int m = std::max(w, h);
    const QColor black(0, 0, 0);
    if (m <= maxSide) {
        channelToImage(out, channel, black, colour);
        return true;
    }
    QImage temporary;
    if (m <= 2 * maxSide) {
        channelToImage(temporary, channel, black, colour);
    } else {
        const QSize t = thumbnailSize(w, h, maxSide) * 2;
        DataChannel reduced(t, channel.type());
        rescaleMethod2(reduced, channel, IRect(0, 0, t.width(), t.height()), IRect(0, 0, w, h), nullptr);
        channelToImage(temporary, reduced, black, colour);
    }
    out = scaledThumbnail(temporary, maxSide);
    return true;
}

bool planeToThumbnail(QImage& out, const PixelPlane& plane, int maxSide) {
    const ChannelSet ids = plane.channelMask(kIdsOneTo30);
    if (ids.count() == 1)
        return channelToThumbnail(out, *plane.channel(*ids.begin()), QColor(255, 255, 255), maxSide);
    const int w = plane.width(), h = plane.height();
    const int m = std::max(w, h);
    if (m <= maxSide)
        return toQImage(out, plane, true);
    QImage temporary;
    bool rendered;
    if (m <= 2 * maxSide) {
        rendered = toQImage(temporary, plane, true);
    } else {
        const QSize t = thumbnailSize(w, h, maxSide) * 2;
        // Each channel keeps its own type: the plane's common type may be 0.
        PixelPlane reduced(plane.pixelFormat(ids), t, plane.profile());
        for (ChannelId id : ids)
            if (id <= kChannelExtra && reduced.hasChannel(id))
                rescaleMethod2(*reduced.channelForWrite(id), *plane.channel(id), IRect(0, 0, t.width(), t.height()),
                               IRect(0, 0, w, h), nullptr);
        rendered = toQImage(temporary, reduced, true);
    }
    if (!rendered)
        return false;
    out = scaledThumbnail(temporary, maxSide);
    return true;
}

QImage scaledThumbnail(const QImage& image, int maxSide) {
    const int m = std::max(image.width(), image.height());
    if (m == maxSide)
        return image;
    const double s = double(maxSide) / double(m);
    return scaleImage(image, roundAway(image.width() * s), roundAway(image.height() * s));
}

QImage scaleImage(const QImage& image, int width, int height) {
    const QImage src = as32Bit(image);
    const int w = std::max(1, width), h = std::max(1, height);
    QImage out(w, h, src.format() == QImage::Format_ARGB32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    out.fill(0);
    const int stepX = src.width() * 256 / w;
    const int stepY = src.height() * 256 / h;
    // The mean of each 8-bit component of two pixels, rounded down.
    const auto avg = [](QRgb p, QRgb q) { return (p & q) + (((p ^ q) >> 1) & 0x7F7F7F7Fu); };
    for (int y = 0; y < h; ++y) {
        const int fy = stepY / 4 + y * stepY;
        const int r0 = fy >> 8, r1 = (fy + stepY / 2) >> 8;
        if (src.isNull() || r0 >= src.height() || r1 >= src.height())
            break;
        const auto* row0 = reinterpret_cast<const QRgb*>(src.constScanLine(r0));
        const auto* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(r1));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int c0 = (stepX / 4 + x * stepX) >> 8;
            const int c1 = ((3 * stepX) / 4 + x * stepX) >> 8;
            o[x] = avg(avg(row0[c0], row0[c1]), avg(row1[c0], row1[c1]));
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Profile conversion and cursors

void convertImageToProfile(QImage& image, const CMM::cProfile::ptr_t& profile) {
    if (image.isNull())
        return;
    if (!isBgra32(image))
        image = as32Bit(image);
    CMM::cProfile::ptr_t from;
    CMM::cProfile::ptr_t to = profile;
    const CMM::cProcessing::ptr_t converter =
        createCMMProcessing(bgraPixelFormat(), from, bgraPixelFormat(), to, -1, -1, kImageTransformFlags);
    if (!converter)
        return;
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        converter->process(row, row, std::uint32_t(image.width()));
    }
}

QCursor loadCursor(const char* name, int hotX, int hotY) {
    const QString file = QString::fromUtf8(name);
    QPixmap pixmap(QStringLiteral(":/cursors/") + file);
    if (pixmap.isNull())
        pixmap = QPixmap(QStringLiteral(":/cursors/Resources/") + file);
    if (pixmap.isNull()) {
        qCritical("Resource '%s' not found (searched: :/cursors and :/cursors/Resources)\n", name);
        return QCursor(Qt::ArrowCursor);
    }
    return QCursor(pixmap, hotX, hotY);
}

} // namespace DataStorage
} // namespace Zelvo
