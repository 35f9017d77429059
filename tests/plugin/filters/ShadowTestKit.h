#pragma once
// What the tests of the tone filter share: Shadow with the hook around its
// core that records the calls, can hold a call, fail it (plainly, raising
// the GPU retry flag, or throwing) and raise the stop flag as a call ends;
// records written as option strings; drops of colours between the panel's
// sets as a drag brings them (the colour leaves its set when the drag
// starts); on the harness of the filters in the image window.

#include "plugin/filters/FastVexlorTestKit.h"

#include "plugin/filters/Shadow.h"

#include "ui_Shadow.h"

#include "filters/records/ShadowCodec.h"
#include "filters/shadowVexlor/ShadowImage.h"

#include "ui/widgets/ColorBasket.h"
#include "ui/widgets/ZelvoParam.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <stdexcept>
#include <string>
#include <vector>

namespace ShadowTest {

using namespace VexlorTest;
using Zelvo::IRect;
using Zelvo::Document::Filters::Shadow;
using Zelvo::Document::Filters::ShadowCodec;
using Zelvo::Document::Filters::ShadowOptions;
using Zelvo::Document::Filters::ShadowState;
using Zelvo::GUI::ColorBasket;

class HookedShadow : public ZelvoTest::HookedPreviewArea<Shadow, ShadowOptions, ShadowState> {
public:
    // The next successful calls end with the stop flag raised.
    std::atomic<int> cancelAfter{0};

    // The runners on the caller's thread as the work thread runs them: the
    // job copy of the options first, the changed region cleared, a fresh
    // progress record.
    bool visible(const IRect& rect) {
        takeJobOptions();
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            m_changedRegion.clear();
        }
        progress.reset();
        return calcVisibleArea(rect);
    }
    bool full() {
        takeJobOptions();
        progress.reset();
        return calcFullResult();
    }

protected:
    void throwFailure() override { throw std::logic_error("Unexpected color space in calc_stat"); }
    bool runHookedCore(const IRect& rect, const PixelPlane& source, const ShadowOptions& options,
                       PixelPlane& destination, ShadowState& state,
                       Zelvo::DataStorage::ProgressData* progress) override {
        const bool ok = HookedPreviewArea::runHookedCore(rect, source, options, destination, state, progress);
        if (ok && cancelAfter.load() > 0) {
            --cancelAfter;
            progress->cancel();
        }
        return ok;
    }
};

using ShadowHarness = FilterHarness<HookedShadow>;

inline ShadowOptions record(const char* text) {
    ShadowOptions o;
    EXPECT_TRUE(ShadowCodec::parseOptionsString(o, QString::fromLatin1(text))) << text;
    return o;
}

inline std::string text(const ShadowOptions& o) { return ShadowCodec::optionsString(o).toStdString(); }

// The colours a set holds, in order.
inline std::vector<int> colours(const ColorBasket* set) {
    std::vector<int> out;
    for (int k = 0; k < set->count(); ++k)
        out.push_back(set->item(k));
    return out;
}

// Colour c leaves `from` as a drag's start takes it (the selection stays),
// then is dropped on `to` as a drag from elsewhere arrives; true when `to`
// took it.
inline bool dropColour(ColorBasket* from, ColorBasket* to, int c) {
    const bool selected = from->isSelected();
    std::vector<int> rest;
    for (int k : colours(from))
        if (k != c)
            rest.push_back(k);
    from->clear();
    for (int k : rest)
        from->addItem(k);
    from->setSelected(selected);
    QMimeData data;
    data.setData(QString::fromLatin1(ColorBasket::kMimeType), QByteArray(1, char(c)));
    QDragEnterEvent enter(QPoint(4, 4), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to, &enter);
    QDropEvent drop(QPointF(4, 4), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to, &drop);
    return drop.isAccepted();
}

// A point of the set that hits none of its markers.
inline QPoint besideMarkers(const ColorBasket* set) {
    for (int x = set->width() - 1; x >= 0; --x)
        for (int y = 0; y < set->height(); ++y)
            if (set->itemAt(QPoint(x, y)) < 0)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

// The tone core itself on the source over rect, into a fresh destination
// sharing the source, with a fresh state, on the CPU.
inline PixelPlane toneOn(const PixelPlane& source, const ShadowOptions& options, const IRect& rect) {
    PixelPlane destination(source);
    ShadowState state;
    EXPECT_TRUE(Zelvo::Document::Filters::ShadowImage(rect, source, options, destination, state, nullptr, nullptr,
                                                       true));
    return destination;
}

// The bytes of the colour channels of rect in two planes are the same.
inline ::testing::AssertionResult sameIn(const PixelPlane& a, const PixelPlane& b, const IRect& rect) {
    for (ChannelId id : a.channelMask()) {
        const Zelvo::DataStorage::DataChannel* ca = a.channel(id);
        const Zelvo::DataStorage::DataChannel* cb = b.channel(id);
        if (!ca || !cb)
            return ::testing::AssertionFailure() << "channel " << id << " missing";
        const int es = ZelvoTest::PhotoDetail::elementSize(a.channelType(id));
        std::vector<unsigned char> ba(std::size_t(rect.width() * rect.height() * es));
        std::vector<unsigned char> bb(ba.size());
        getData(*ca, rect, ba.data(), std::uint32_t(rect.width() * es));
        getData(*cb, rect, bb.data(), std::uint32_t(rect.width() * es));
        if (ba != bb)
            return ::testing::AssertionFailure() << "channel " << id << " differs";
    }
    return ::testing::AssertionSuccess();
}

} // namespace ShadowTest
