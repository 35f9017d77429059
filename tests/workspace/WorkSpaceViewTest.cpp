// The workspace on its scene graph and in an image window: the composite of
// the main window's document, the sources and settings of the window's
// viewport, the channels the view shows, the single-channel views and the
// colour picker.

#include "workspace/WorkSpace.h"

#include "cmm/Managers.h"
#include "view/opengl/GPUWidget.h"
#include "workspace/WorkSpaceTestSupport.h"
#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

using namespace WorkSpaceTest;
using Zelvo::DataView::ImageWindow;
using Zelvo::Document::Detail::cSceneGraph;
using Zelvo::GPU::FastViewport;
using Zelvo::GPU::DrawItemWO;
using TransparencyGrid = Zelvo::GPU::sEffectScheme;

namespace {

// Counts the workspace's connections to the window's signals.
class CountingWindow : public ImageWindow {
public:
    int connections() const {
        return receivers(SIGNAL(EffectSchemeChanged(int))) + receivers(SIGNAL(SetBaseImage())) +
               receivers(SIGNAL(ImageZoomed(double))) + receivers(SIGNAL(ViewportMoved(Zelvo::DPoint))) +
               receivers(SIGNAL(ViewportSized(Zelvo::ISize)));
    }
};

void setViewportSilently(FastViewport& viewport, const QColor& colour, const TransparencyGrid& grid) {
    const bool blocked = viewport.blockSignals(true);
    viewport.SetEffectColor(colour);
    viewport.SetTransparencyGrid(grid);
    viewport.blockSignals(blocked);
}

std::uint16_t sample16(const DataChannel& c, int x, int y) { return std::uint16_t(sampleAt(c, x, y)); }

} // namespace

TEST(WorkSpaceView, MainWindowDocumentCompositeEqualsTheImage) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetLayerRequestsEnabled(false);
    ChangeLog log(ws);
    PixelPlane::ptr_t plane = makeRgbPlane(500, 400);
    ws.SetDocument(documentFromPlane(plane), QStringLiteral("Photo"));
    ASSERT_EQ(log.emitted.size(), 1u);
    EXPECT_EQ(log.emitted[0], 0x4015u | 0x7E0u | 0x20000u | 0x100000u);
    EXPECT_EQ(ws.document()->profile(),
              Zelvo::DataStorage::cManagerCMM_Profile::Instance()->GetProfile(QStringLiteral("*sRGB")));
    EXPECT_FALSE(ws.sceneGraph().layerRequestsEnabled());
    EXPECT_TRUE(ws.sceneGraph().thumbnailRequests().empty());

    const Zelvo::DataStorage::DataPyramid& composite = ws.GetCompositePyramid(2);
    ASSERT_GT(composite.levels(), 0);
    const auto& level = composite.level(0);
    ASSERT_EQ(level.size(), QSize(500, 400));
    const IRect all(0, 0, 500, 400);
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha}) {
        SCOPED_TRACE(int(id));
        ASSERT_EQ(level.channelType(id), kTypeU16);
        std::vector<std::uint16_t> got(500 * 400);
        getData(*level.channelForRead(all, id), all, got.data(), 500 * 2);
        std::vector<std::uint16_t> want(500 * 400, 65535);
        if (id != kChannelAlpha)
            getData(*plane->channel(id), all, want.data(), 500 * 2);
        EXPECT_TRUE(got == want);
    }
}

TEST(WorkSpaceView, AttachingConnectsTheCompositeAndDetachingRestoresTheViewport) {
    TestSupport::widgetApplication();
    CountingWindow window;
    FastViewport& viewport = *window.GetMasterViewport();
    const QColor ownColour(Qt::darkGreen);
    const TransparencyGrid ownGrid{Qt::red, Qt::blue, 5};
    setViewportSilently(viewport, ownColour, ownGrid);
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 32, 16)}, {1}), QString());
    ws.SetImageWindow(&window);
    ws.SetImageWindow(&window);
    EXPECT_EQ(window.connections(), 5);
    DrawItemWO* source = viewport.FindItem(&ws.sceneGraph().composite());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetKind(), 0);
    EXPECT_TRUE(source->IsVisible());
    EXPECT_EQ(source->GetOpacity(), 1.0f);
    EXPECT_EQ(source->GetChannelMask(), 0x201Cu);
    EXPECT_EQ(viewport.Items().size(), 1u);
    EXPECT_EQ(window.GetRulersAndGuides()->GetContext(), &ws.guideTool());

    // The user's own change of the grid is kept; what the view drew over it is not.
    const TransparencyGrid userGrid{Qt::black, Qt::white, 16};
    viewport.SetTransparencyGrid(userGrid);
    setViewportSilently(viewport, Qt::magenta, TransparencyGrid{Qt::cyan, Qt::cyan, 2});
    ws.SetImageWindow(nullptr);
    EXPECT_EQ(viewport.GetEffectColor(), ownColour);
    EXPECT_EQ(viewport.GetTransparencyGrid(), userGrid);
    EXPECT_TRUE(viewport.Items().empty());
    EXPECT_EQ(window.connections(), 0);
}

TEST(WorkSpaceView, ChosenChannelsSurviveLayerChangesUntilTheColourModelChanges) {
    TestSupport::widgetApplication();
    ImageWindow window;
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetImageWindow(&window);
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 32, 16)}, {1}), QString());
    EXPECT_EQ(ws.viewChannels(), 0x201Cu);

    // Red alone; a layer change rebuilds the graph, whose working channels
    // are all of RGB again, and the choice stays while the model does.
    ASSERT_TRUE(ws.sceneGraph().SetWorkingChannels(0x4));
    ws.UpdateViewChannels(false);
    EXPECT_EQ(ws.viewChannels(), 0x201Cu);  // the same model: the shown set stays
    ws.UpdateViewChannels(true);
    EXPECT_EQ(ws.viewChannels(), 0x2004u);
    ws.BeginTransaction(QStringLiteral("Rename"), QString(), 0);
    ws.MutableLayer(ws.MutableDocument(), 1, 0)->SetName(QStringLiteral("x"));
    ws.CommitTransaction();
    ws.ProcessChanges(0x4001);
    ws.sceneGraph().SetWorkingChannels(0x201C);
    ws.UpdateViewChannels(false);
    EXPECT_EQ(ws.viewChannels(), 0x2004u);
    ws.GetCompositePyramid(2);
    ws.RefreshViewSources();
    EXPECT_EQ(window.GetMasterViewport()->FindItem(&ws.sceneGraph().composite())->GetChannelMask(), 0x2004u);

    // A CMYK document shows all its colours and alpha again.
    DocumentList cmyk;
    DocumentData::ptr_t document(new DocumentData);
    document->SetSize(QSize(32, 16));
    document->SetChannels(0x21E0);
    document->root() = LayerGroup::ptr_t(new LayerGroup);
    document->root()->children() = {makeRaster(1, 0x21E0, kTypeU8, 32, 16)};
    cmyk.entries.push_back({document, QString()});
    ws.SetDocument(cmyk, QString());
    EXPECT_EQ(ws.viewChannels(), 0x21E0u);
}

TEST(WorkSpaceView, SingleChannelViewsDrawWithTheKindOfTheirViewCode) {
    TestSupport::widgetApplication();
    ImageWindow window;
    FastViewport& viewport = *window.GetMasterViewport();
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetImageWindow(&window);
    RasterLayer::ptr_t layer = makeRaster(1, 0x201C, kTypeU8, 32, 16);
    DataChannel::ptr_t mask(new DataChannel(QSize(32, 16), kTypeU8));
    std::vector<std::uint8_t> ones(32 * 16, 200);
    setData(*mask, IRect(0, 0, 32, 16), ones.data(), 32);
    layer->SetMask(mask);
    DocumentList list = documentOf({layer}, {1});
    ChannelRecord::ptr_t record(new ChannelRecord);
    record->id = 7;
    record->SetData(mask);
    list.entries[0].document->channelRecords().push_back(record);
    ws.SetDocument(list, QString());

    const QColor ownColour = viewport.GetEffectColor();
    struct Row {
        std::uint32_t channels;
        std::uint32_t code;
        int kind;
    };
    const Row rows[] = {
        {Layer::kMaskBit, cSceneGraph::kViewCodeMask, 5},
        {Layer::kAlphaBit, cSceneGraph::kViewCodeAlpha, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ws.sceneGraph().SetWorkingChannels(row.channels);
        ASSERT_EQ(ws.sceneGraph().workingMode(), std::uint32_t(cSceneGraph::kModeLayerChannel));
        setViewportSilently(viewport, Qt::yellow, TransparencyGrid{});
        ws.RefreshViewSources();
        DrawItemWO* view = viewport.FindItem(&ws.sceneGraph().view());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetKind(), row.kind);
        EXPECT_TRUE(view->IsVisible());
        EXPECT_EQ(ws.viewCode(), row.code);
        EXPECT_EQ(viewport.GetEffectColor(), ownColour);
    }

    // The selection view shows a channel record.
    ws.sceneGraph().Update(ws.document(), 7, ws.selection().ids, cSceneGraph::kUpdateSetup);
    ws.sceneGraph().SetWorkingChannels(1u << kChannelSelection);
    ASSERT_EQ(ws.sceneGraph().workingMode(), std::uint32_t(cSceneGraph::kModeChannelRecord));
    ws.RefreshViewSources();
    EXPECT_EQ(viewport.FindItem(&ws.sceneGraph().view())->GetKind(), 6);
    EXPECT_EQ(ws.viewCode(), std::uint32_t(cSceneGraph::kViewCodeSelection));

    // Back to the composite: the view is hidden, the composite shown.
    ws.sceneGraph().SetWorkingChannels(0x201C);
    ws.RefreshViewSources();
    EXPECT_FALSE(viewport.FindItem(&ws.sceneGraph().view())->IsVisible());
    EXPECT_TRUE(viewport.FindItem(&ws.sceneGraph().composite())->IsVisible());
    EXPECT_EQ(ws.viewCode(), std::uint32_t(cSceneGraph::kViewCodeAlpha));
}

TEST(WorkSpaceView, ColourPickerReadsTheCompositeUnderThePoint) {
    TestSupport::widgetApplication();
    ImageWindow window;
    FastViewport& viewport = *window.GetMasterViewport();
    window.setGeometry(100, 100, 200, 200);
    window.show();
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetImageWindow(&window);
    PixelPlane::ptr_t plane = makeRgbPlane(50, 40);
    ws.SetDocument(documentFromPlane(plane), QString());
    ws.sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    ASSERT_EQ(viewport.GetBaseImageSize(), Zelvo::ISize(50, 40));
    // The viewport fills the window but for its frame and scroll bars.
    const Zelvo::ISize size = viewport.GetSize();
    ASSERT_GT(size.width(), 150);
    ASSERT_GT(size.height(), 150);
    const QPoint origin = window.GetGPUWidget()->mapToGlobal(QPoint(0, 0));
    ASSERT_EQ(viewport.MapFromGlobal(origin), QPoint(0, 0));
    viewport.SetImagePivotScale(Zelvo::DPoint(25, 20), Zelvo::DPoint(2, 2), false);
    Zelvo::Document::WorkSpaceColorPiker picker(&ws);

    // At zoom 2 the 100 x 80 image sits in the middle of the viewport; the
    // middle of image pixel (10, 5) is where the viewport maps it.
    const Zelvo::DPoint local = viewport.MapPointFromImage(Zelvo::DPoint(10.5, 5.5));
    const QPoint inside = origin + QPoint(int(local.x()), int(local.y()));
    EXPECT_TRUE(picker.CanPickAt(inside));
    const Zelvo::DataStorage::ColorExchange colour = picker.PickColor(inside);
    EXPECT_EQ(colour.model(), Zelvo::DataStorage::ColorExchange::ModelRGB);
    EXPECT_FLOAT_EQ(colour.component(0), sample16(*plane->channel(kChannelRed), 10, 5) / 65535.0f);
    EXPECT_FLOAT_EQ(colour.component(1), sample16(*plane->channel(kChannelGreen), 10, 5) / 65535.0f);
    EXPECT_FLOAT_EQ(colour.component(2), sample16(*plane->channel(kChannelBlue), 10, 5) / 65535.0f);
    EXPECT_FLOAT_EQ(colour.component(3), 1.0f);

    // In the viewport around the image, and outside the viewport.
    const Zelvo::DataStorage::ColorExchange empty;
    for (const QPoint at : {origin + QPoint(5, 5), origin + QPoint(size.width() + 40, 20),
                            origin + QPoint(size.width() / 2, 3), QPoint(50, 50)}) {
        SCOPED_TRACE(at.x());
        EXPECT_FALSE(picker.CanPickAt(at));
        const auto outside = picker.PickColor(at);
        EXPECT_EQ(outside.model(), empty.model());
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(outside.component(i), empty.component(i));
    }

    picker.BeginPick();
    EXPECT_FALSE(window.IsCursorEnabled());
    picker.EndPick();
    EXPECT_TRUE(window.IsCursorEnabled());
}
