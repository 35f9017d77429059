#pragma once
// What the tests of the tone filter share: the filter on a workspace with a
// one-layer document shown in an image window, records written as option
// strings, and drops of colours between the panel's sets as a drag brings
// them (the colour leaves its set when the drag starts).

#include "filters/ui/Shadow.h"

#include "ui_Shadow.h"

#include "filters/records/ShadowCodec.h"

#include "gui/widgets/ColorBasket.h"
#include "gui/widgets/ZelvoParam.h"
#include "view/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include "gui/widgets/SettingsContextKit.h"
#include "support/EventLoopWait.h"
#include "support/PhotoPlanes.h"
#include "support/WidgetApplication.h"
#include "workspace/WorkSpaceTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <vector>

namespace ShadowTest {

using namespace WorkSpaceTest;
using Zelvo::DataView::ImageWindow;
using Zelvo::Document::WorkSpace;
using Zelvo::Document::WorkSpaceFilter;
using Zelvo::Document::Filters::Shadow;
using Zelvo::Document::Filters::ShadowCodec;
using Zelvo::Document::Filters::ShadowOptions;
using Zelvo::GUI::ColorBasket;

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

// A workspace holding a one-layer document made from the plane, shown in an
// image window, with user settings in a temporary file.
class Harness {
public:
    explicit Harness(const PixelPlane& plane) : ws(QThread::NormalPriority, true) {
        TestSupport::widgetApplication();
        ws.SetImageWindow(&window);
        ws.SetDocument(documentFromPlane(PixelPlane::ptr_t(new PixelPlane(plane))), QStringLiteral("photo"));
        filter = Zelvo::CountedPtr<Shadow>(new Shadow);
    }
    ~Harness() {
        ws.SetFilter(WorkSpaceFilter::ptr_t());
        filter = Zelvo::CountedPtr<Shadow>();
    }
    void attach() { ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get())); }
    ::testing::AssertionResult settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return TestSupport::eventually([this] { return !filter->IsBusy(); });
    }

    WidgetTest::FileSettingsContext settings;
    ImageWindow window;
    WorkSpace ws;
    Zelvo::CountedPtr<Shadow> filter;
};

inline PixelPlane photo(int w, int h, ZelvoTest::PhotoModel model = ZelvoTest::PhotoModel::RGB,
                        Zelvo::DataStorage::ChannelType type = kTypeU16) {
    ZelvoTest::PhotoParams photoParams;
    photoParams.model = model;
    photoParams.type = type;
    photoParams.width = w;
    photoParams.height = h;
    return ZelvoTest::photoPlane(photoParams);
}

} // namespace ShadowTest
