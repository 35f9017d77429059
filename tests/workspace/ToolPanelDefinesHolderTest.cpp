// The filters' tool actions: hand and zoom after the filter's own tools
// (with a separator only then), lookups, the checked tool, and the palette
// whose hand and zoom buttons get the double-click handler.

#include "workspace/ToolPanelDefinesHolder.h"

#include "ui/widgets/ToolPalette.h"
#include "support/ViewSpies.h"
#include "support/WidgetApplication.h"
#include "support/WindowImage.h"
#include "view/window/ImageWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMouseEvent>
#include <QToolButton>

#include <memory>

using Zelvo::Document::Filters::ToolPanelDefinesHolder;

namespace {

class Holder : public ToolPanelDefinesHolder {
public:
    Zelvo::DataView::AbstractTool* moveTool() { return &m_moveTool; }
    Zelvo::DataView::AbstractTool* zoomTool() { return &m_zoomTool; }
    std::int32_t handIndex() const { return m_handIndex; }
    std::int32_t zoomIndex() const { return m_zoomIndex; }
    // A filter's own tool, as the filters add their "Preview" record.
    void addOwn(Zelvo::DataView::AbstractTool* owner, std::uint32_t id, QObject* parent) {
        ToolRecord record;
        record.owner = owner;
        record.action = new QAction(parent);
        record.action->setCheckable(true);
        record.text = "Preview";
        record.hint = "Preview_HINT";
        record.ownContext = true;
        record.id = id;
        m_tools.push_back(record);
    }
};

} // namespace

TEST(ToolPanelDefinesHolder, SeparatorOnlyAfterExistingTools) {
    TestSupport::widgetApplication();
    QObject parent;
    Holder empty;
    empty.AddHandZoomTools(1, 2, "Shadow", &parent);
    ASSERT_EQ(empty.tools().size(), 2u);
    EXPECT_EQ(empty.handIndex(), 0);
    EXPECT_EQ(empty.zoomIndex(), 1);

    Holder withOwn;
    TestSupport::SpyTool filter;
    withOwn.addOwn(&filter, 7, &parent);
    withOwn.AddHandZoomTools(1, 2, "Shadow", &parent);
    ASSERT_EQ(withOwn.tools().size(), 4u);
    EXPECT_TRUE(withOwn.tools()[1].action->isSeparator());
    EXPECT_EQ(withOwn.tools()[1].id, 0u);
    EXPECT_EQ(withOwn.tools()[1].owner, nullptr);
    EXPECT_EQ(withOwn.handIndex(), 2);
    EXPECT_EQ(withOwn.zoomIndex(), 3);

    const auto& hand = withOwn.tools()[2];
    const auto& zoom = withOwn.tools()[3];
    EXPECT_EQ(hand.owner, withOwn.moveTool());
    EXPECT_EQ(zoom.owner, withOwn.zoomTool());
    EXPECT_EQ(hand.action->text(), QStringLiteral("Hand Tool"));
    EXPECT_EQ(zoom.action->text(), QStringLiteral("Zoom Tool"));
    EXPECT_EQ(hand.action->statusTip(), QStringLiteral("HandTool_HINT"));
    EXPECT_TRUE(hand.action->isCheckable());
    EXPECT_EQ(hand.action->data().toUInt(), 1u);
    EXPECT_EQ(zoom.action->data().toUInt(), 2u);
}

TEST(ToolPanelDefinesHolder, LookupsAndTheCheckedTool) {
    TestSupport::widgetApplication();
    QObject parent;
    TestSupport::SpyTool filter;
    Holder holder;
    holder.addOwn(&filter, 7, &parent);
    holder.AddHandZoomTools(1, 2, "Shadow", &parent);
    EXPECT_EQ(holder.FindToolAction(7), holder.tools()[0].action);
    EXPECT_EQ(holder.FindToolAction(2), holder.tools()[3].action);
    EXPECT_EQ(holder.FindToolAction(99), nullptr);
    EXPECT_EQ(holder.FindToolOwner(holder.tools()[0].action), &filter);
    EXPECT_EQ(holder.FindToolOwner(holder.tools()[2].action), holder.moveTool());
    QAction stranger(nullptr);
    EXPECT_EQ(holder.FindToolOwner(&stranger), nullptr);

    int toggles = 0;
    for (const auto& record : holder.tools())
        QObject::connect(record.action, &QAction::toggled, [&toggles] { ++toggles; });
    holder.CheckToolAction(2);
    for (const auto& record : holder.tools())
        EXPECT_EQ(record.action->isChecked(), record.id == 2u) << record.id;
    holder.CheckToolAction(7);
    EXPECT_TRUE(holder.tools()[0].action->isChecked());
    EXPECT_FALSE(holder.tools()[3].action->isChecked());
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(holder.tools()[0].action->signalsBlocked());
}

TEST(ToolPanelDefinesHolder, PaletteHandAndZoomButtonsGetTheDoubleClickHandler) {
    TestSupport::widgetApplication();
    QObject parent;
    TestSupport::SpyTool filter;
    Holder holder;
    holder.addOwn(&filter, 7, &parent);
    holder.AddHandZoomTools(1, 2, "Shadow", &parent);
    std::unique_ptr<Zelvo::GUI::ToolPalette> palette(holder.CreateToolPalette("ShadowTools"));
    EXPECT_EQ(palette->objectName(), QStringLiteral("ShadowTools"));
    EXPECT_EQ(palette->findChildren<QToolButton*>().size(), 3);
    QToolButton* hand = holder.dblClickHandler().handButton();
    QToolButton* zoom = holder.dblClickHandler().zoomButton();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(hand->defaultAction(), holder.FindToolAction(1));
    EXPECT_EQ(zoom->defaultAction(), holder.FindToolAction(2));

    // Without a window every event passes on; with one that shows an image a
    // double click on the hand button fits, on the zoom button resets.
    const QPointF at(2, 2);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(holder.dblClickHandler().eventFilter(hand, &dbl));
    Zelvo::DataView::ImageWindow window;
    window.resize(300, 250);
    window.show();
    holder.dblClickHandler().SetImageWindow(&window);
    EXPECT_FALSE(holder.dblClickHandler().eventFilter(hand, &dbl));
    // An image larger than the view: the hand fits it, the zoom button
    // brings back 100 %.
    TestSupport::WindowImage image(window.GetMasterViewport(), QSize(1000, 800));
    ASSERT_TRUE(window.HasImage());
    window.SetImageZoom(2.0);
    EXPECT_TRUE(holder.dblClickHandler().eventFilter(hand, &dbl));
    EXPECT_LT(window.GetImageZoom(), 0.5);
    const double fitted = window.GetImageZoom();
    EXPECT_TRUE(holder.dblClickHandler().eventFilter(zoom, &dbl));
    EXPECT_EQ(window.GetImageZoom(), 1.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(holder.dblClickHandler().eventFilter(hand, &press));
    EXPECT_EQ(window.GetImageZoom(), 1.0);
    EXPECT_GT(fitted, 0.0);

    // A second palette moves the handler to its buttons.
    std::unique_ptr<Zelvo::GUI::ToolPalette> second(holder.CreateToolPalette("ShadowTools2"));
    EXPECT_NE(holder.dblClickHandler().handButton(), hand);
    EXPECT_EQ(holder.dblClickHandler().handButton()->parent(), second.get());
}
