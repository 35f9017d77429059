// The image window's layout on a shown window: where the viewports and the
// split line go, the split line's drag and the swap, the tab buttons, the
// scroll bars in hundredths of a pixel, and the floating progress strip.

#include "support/MessageCapture.h"
#include "support/WidgetApplication.h"
#include "support/WindowImage.h"

#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"
#include "view/window/ImageWindowLayout.h"
#include "view/window/MultiViewport.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTranslator>
#include <QVBoxLayout>

#include <memory>

using namespace Zelvo::DataView;
using Zelvo::IRect;

// Drives an ImageWindow through its mode, swap, zoom and progress setters and reads back the
// viewport rectangles, button states, scroll ranges and caption texts that result. The fixture
// builds a fresh window for each case, so no mode or split position carries over from one to the
// next. Cases that expect exact pixels first size the GPU widget, not the window, because the
// space around it depends on the layout. Window and viewport rectangles are checked against the
// same model that the drag and swap calls change, so each step relies on the state left by the one
// before it.
static void initTranslations() { Q_INIT_RESOURCE(zelvolib_translations); }

namespace {

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs an application object before the first QWidget is constructed, so this has to
        // precede the window.
        TestSupport::widgetApplication();
        m_window = std::make_unique<ImageWindow>();
    }
    void TearDown() override { m_window.reset(); }

    // Shows the window so that the viewport area is width by height.
    void showWithArea(int width, int height) {
        // The extra 60 pixels are a first guess at the space around the GPU widget; the loop below
        // corrects it.
        m_window->setGeometry(50, 50, width + 60, height + 60);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        Zelvo::GPU::GPUWidget* gpu = m_window->GetGPUWidget();
        // Each pass adds the remaining difference to the window size: with 400 wanted and a GPU
        // widget 446 wide, a 460 wide window shrinks to 414. The wait lets the resize take effect
        // before the next measurement.
        for (int i = 0; i < 3 && (gpu->width() != width || gpu->height() != height); ++i) {
            m_window->resize(m_window->width() + width - gpu->width(), m_window->height() + height - gpu->height());
            QTest::qWait(20);
        }
        ASSERT_EQ(gpu->size(), QSize(width, height));
    }
    ImageWindowLayout* layout() const { return m_window->GetLayout(); }
    MultiViewport* model() const { return m_window->GetMultiViewport(); }

    std::unique_ptr<ImageWindow> m_window;
};

} // namespace

TEST_F(Layout, JoinedSplitCutsTheAreaAroundAThreePixelLine) {
    // 503 is 250 + 3 + 250, so at position 0.5 both halves come out equal without rounding.
    showWithArea(503, 300);
    m_window->SetSplitMode(2, 0);
    ASSERT_EQ(model()->GetSplitPosition(), 0.5);
    // Not swapped: the slave ("Before") first.
    EXPECT_EQ(m_window->GetSlaveViewport()->GetViewportRect(), IRect(0, 0, 250, 300));
    // Rectangles are left, top, right, bottom with right and bottom exclusive: the line's 250 to
    // 253 touches both neighbours without overlap.
    EXPECT_EQ(m_window->GetMasterViewport()->GetViewportRect(), IRect(253, 0, 503, 300));
    EXPECT_EQ(model()->GetSplitLineViewport()->GetViewportRect(), IRect(250, 0, 253, 300));
    EXPECT_TRUE(model()->GetSplitLineViewport()->IsVisible());
    // The joined size leaves the line out: 503 - 3 = 500.
    EXPECT_EQ(model()->GetViewportSize(), Zelvo::ISize(500, 300));

    // Top and bottom.
    m_window->SetSplitMode(2, 1);
    // 300 - 3 leaves 297 rows, an odd number: the upper part gets 149 and the lower 148.
    EXPECT_EQ(m_window->GetSlaveViewport()->GetViewportRect(), IRect(0, 0, 503, 149));
    EXPECT_EQ(model()->GetSplitLineViewport()->GetViewportRect(), IRect(0, 149, 503, 152));
    EXPECT_EQ(m_window->GetMasterViewport()->GetViewportRect(), IRect(0, 152, 503, 300));

    // Side by side halves the area whatever the position; single mode
    // gives the master all of it and hides the line and the slave.
    m_window->SetSplitMode(2, 0);
    // Moved off the middle on purpose: a mode that followed this position would not give the slave
    // the 250 columns expected next.
    layout()->SetDividerPosition(0.3);
    m_window->SetSplitMode(3, 0);
    EXPECT_EQ(m_window->GetSlaveViewport()->GetViewportRect(), IRect(0, 0, 250, 300));
    m_window->SetSplitMode(0, 0);
    EXPECT_EQ(m_window->GetMasterViewport()->GetViewportRect(), IRect(0, 0, 503, 300));
    EXPECT_FALSE(m_window->GetSlaveViewport()->IsVisible());
    EXPECT_FALSE(model()->GetSplitLineViewport()->IsVisible());
}

TEST_F(Layout, SwappingMirrorsThePositionAndTheDragStopsAtTenAndNinetyPercent) {
    showWithArea(503, 300);
    m_window->SetSplitMode(2, 0);
    layout()->SetDividerPosition(0.3);
    // Not swapped the master's share is 1 - 0.3 on the right: the line at 0.7.
    EXPECT_EQ(model()->GetSplitLineViewport()->GetViewportRect().left, 350);
    m_window->SetSplitSwapped(true);
    // The position is the master's share. On the right it had 150 of 500 columns, 0.3; on the left
    // it has 350, 0.7. Changing the number is what keeps the line in place.
    EXPECT_DOUBLE_EQ(model()->GetSplitPosition(), 0.7);
    EXPECT_EQ(model()->GetSplitLineViewport()->GetViewportRect().left, 350) << "the line stays";
    EXPECT_EQ(m_window->GetMasterViewport()->GetViewportRect(), IRect(0, 0, 350, 300));
    m_window->SetSplitSwapped(false);
    EXPECT_DOUBLE_EQ(model()->GetSplitPosition(), 0.3);

    struct Row {
        int dx;
        double position;
    };
    // Dragging the line right grows the slave on the left.
    for (const Row row : {Row{-1000, 0.9}, Row{1000, 0.1}, Row{50, 0.3 - 50.0 / 503}}) {
        SCOPED_TRACE(row.dx);
        // 351 is the middle column of the line, which covers 350 to 352 at position 0.3.
        layout()->BeginDividerDrag(QPoint(351, 100));
        EXPECT_TRUE(layout()->IsDraggingDivider());
        // A move halfway before the release must not be counted on top of it: the final position
        // matches the whole distance from the press.
        layout()->DragDivider(QPoint(351 + row.dx / 2, 100));
        layout()->EndDividerDrag(QPoint(351 + row.dx, 100));
        EXPECT_FALSE(layout()->IsDraggingDivider());
        EXPECT_NEAR(model()->GetSplitPosition(), row.position, 1e-9);
        // Puts the line back at 350, where the next row presses.
        layout()->SetDividerPosition(0.3);
    }
    // A double click's reset and the menu's entries clamp the same way.
    layout()->SetDividerPosition(0.01);
    EXPECT_DOUBLE_EQ(model()->GetSplitPosition(), 0.1);
    layout()->SetDividerPosition(0.5);
    EXPECT_EQ(model()->GetSplitLineViewport()->GetViewportRect().left, 250);
}

TEST_F(Layout, TabbedModeShowsBeforeOnTheLeftUnlessSwappedAndTheShownTabBold) {
    showWithArea(400, 300);
    // Index 0 is the master's tab and 1 the slave's, whatever their order on screen.
    QPushButton* after = layout()->GetTabButton(0);
    QPushButton* before = layout()->GetTabButton(1);
    EXPECT_FALSE(after->isVisible());
    m_window->SetSplitMode(1, 0);
    // Lets the event loop lay out the new tab row before its geometry is read.
    QTest::qWait(20);
    ASSERT_TRUE(after->isVisible());
    ASSERT_TRUE(before->isVisible());
    EXPECT_LT(before->geometry().left(), after->geometry().left());
    EXPECT_EQ(before->geometry().top(), after->geometry().top());
    EXPECT_EQ(before->text(), QStringLiteral("Before"));
    EXPECT_EQ(after->text(), QStringLiteral("After"));
    EXPECT_TRUE(after->isChecked());
    EXPECT_TRUE(after->font().bold());
    EXPECT_FALSE(before->font().bold());
    // The tab row sits above the image.
    EXPECT_LE(after->geometry().bottom(), m_window->GetGPUWidget()->geometry().top());

    m_window->SetSplitTabbedIndex(1, true);
    EXPECT_TRUE(before->font().bold());
    EXPECT_FALSE(after->font().bold());
    EXPECT_TRUE(before->isChecked());
    EXPECT_EQ(m_window->GetActiveViewport(), m_window->GetSlaveViewport());
    EXPECT_FALSE(m_window->GetMasterViewport()->IsVisible());

    m_window->SetSplitSwapped(true);
    // Swapping moves the buttons but leaves their indices and the chosen tab alone.
    EXPECT_LT(after->geometry().left(), before->geometry().left());
    m_window->SetSplitMode(0, 0);
    EXPECT_FALSE(before->isVisible());
    // Leaving tabbed mode makes the master active again although the slave's tab was the chosen
    // one.
    EXPECT_EQ(m_window->GetActiveViewport(), m_window->GetMasterViewport());
}

TEST_F(Layout, ScrollBarsCountHundredthsOfAScreenPixel) {
    showWithArea(400, 300);
    QScrollBar* horizontal = layout()->GetHorizontalScrollBar();
    QScrollBar* vertical = layout()->GetVerticalScrollBar();
    EXPECT_EQ(horizontal->maximum(), 0) << "no image";
    TestSupport::WindowImage image(m_window->GetMasterViewport(), QSize(1000, 500));
    // Zoom 1, the view's top left at image (300, 100).
    m_window->SetImagePivotZoom(Zelvo::DPoint(500, 250), 1.0, false);
    EXPECT_EQ(horizontal->minimum(), 0);
    // Maximum is the hidden part of the image: (1000 - 400) x 100 across and (500 - 300) x 100
    // down. The page step is the visible part, 400 and 300 pixels in the same unit.
    EXPECT_EQ(horizontal->maximum(), 60000);
    EXPECT_EQ(vertical->maximum(), 20000);
    EXPECT_EQ(horizontal->pageStep(), 40000);
    EXPECT_EQ(vertical->pageStep(), 30000);
    EXPECT_EQ(horizontal->value(), 30000);
    EXPECT_EQ(vertical->value(), 10000);
    EXPECT_EQ(horizontal->singleStep(), 100);

    // Moving a bar moves the view; a slider held gives no deferred update
    // until it is released.
    emit horizontal->sliderPressed();
    horizontal->setValue(10000);
    // 10000 puts the left edge at image column 100, and half the 400 pixel view adds 200. The
    // vertical pivot must not change with it.
    EXPECT_DOUBLE_EQ(m_window->GetImagePivot().x(), 300.0);
    EXPECT_DOUBLE_EQ(m_window->GetImagePivot().y(), 250.0);
    vertical->setValue(0);
    EXPECT_DOUBLE_EQ(m_window->GetImagePivot().y(), 150.0);
    // Any update still pending has to run out first, so that the flag seen after the release can
    // only come from the release.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsDeferredPending(); }, 2000));
    emit horizontal->sliderReleased();
    EXPECT_TRUE(m_window->IsDeferredPending());

    // An image narrower than the view: nothing to scroll across.
    m_window->SetImageZoom(0.25);
    // At zoom 0.25 the image takes 250 x 125 pixels, less than the 400 x 300 view both ways.
    EXPECT_EQ(horizontal->maximum(), 0);
    EXPECT_EQ(vertical->maximum(), 0);
}

TEST_F(Layout, AProgressWidgetGivenWhileHiddenFloatsOverTheImageOnceShown) {
    auto* bar = new QProgressBar(m_window.get());
    m_window->SetProgressWidget(bar, 0);
    QTest::qWait(20);
    EXPECT_EQ(m_window->GetProgressWidget(), bar);
    EXPECT_FALSE(bar->isVisible());
    showWithArea(400, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 2000));
    QTest::qWait(20);
    const QPoint corner = m_window->GetGPUWidget()->mapToGlobal(QPoint(0, 0));
    // The strip is a window of its own, so its geometry is in screen coordinates and the GPU
    // widget's corner has to be mapped to them.
    EXPECT_EQ(bar->geometry().topLeft(), corner);
    EXPECT_EQ(bar->width(), 400);
    EXPECT_GE(bar->height(), ImageWindowLayout::kMinProgressHeight);
    EXPECT_TRUE(bar->isWindow());

    // Hidden with the window and back with it.
    m_window->hide();
    EXPECT_FALSE(bar->isVisible());
    m_window->show();
    EXPECT_TRUE(bar->isVisible());

    // Removing it hides it; the window keeps no pointer to it.
    m_window->SetProgressWidget(nullptr, 0);
    EXPECT_EQ(m_window->GetProgressWidget(), nullptr);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(Layout, AProgressWidgetInAnotherWidgetsLayoutIsRefused) {
    QWidget holder;
    auto* holderLayout = new QVBoxLayout(&holder);
    auto* placed = new QProgressBar(&holder);
    holderLayout->addWidget(placed);
    // The capture must exist before the call that logs the message.
    ZelvoTest::MessageCapture capture("lib.dv", QtCriticalMsg);
    m_window->SetProgressWidget(placed, 0);
    EXPECT_EQ(m_window->GetProgressWidget(), nullptr);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.messages()[0], QStringLiteral("ProgressWidget has parent layout\n"));
    // Refusal leaves the bar where it was, still a child inside its holder rather than a floating
    // window.
    EXPECT_FALSE(placed->isWindow());
}

TEST_F(Layout, TabsAndCaptionsSpeakTheInterfaceLanguage) {
    // Registers the compiled-in resources so that the ":/" path below can be found.
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why the helper stands outside
    // the unnamed one.
    initTranslations();
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/zelvolib_de.qm")));
    QCoreApplication::installTranslator(&german);
    m_window->Retranslate();
    EXPECT_EQ(layout()->GetTabButton(0)->text(), QStringLiteral("Nachher"));
    EXPECT_EQ(layout()->GetTabButton(1)->text(), QStringLiteral("Vorher"));
    // Captions only in the two split modes.
    m_window->SetSplitMode(1, 0);
    EXPECT_TRUE(m_window->GetSlaveViewport()->GetLabelText().isEmpty());
    m_window->SetSplitMode(3, 0);
    EXPECT_EQ(m_window->GetMasterViewport()->GetLabelText(), QStringLiteral("Nachher"));
    EXPECT_EQ(m_window->GetSlaveViewport()->GetLabelText(), QStringLiteral("Vorher"));
    // Outer corners: After bottom right, Before bottom left; swapped they trade.
    EXPECT_EQ(m_window->GetMasterViewport()->GetLabelStyle().align, int(Qt::AlignBottom | Qt::AlignRight));
    EXPECT_EQ(m_window->GetSlaveViewport()->GetLabelStyle().align, int(Qt::AlignBottom | Qt::AlignLeft));
    m_window->SetSplitSwapped(true);
    EXPECT_EQ(m_window->GetMasterViewport()->GetLabelStyle().align, int(Qt::AlignBottom | Qt::AlignLeft));
    m_window->SetSplitMode(2, 1);
    // Still swapped, so with the split top and bottom the master lies on top: its caption goes to
    // the top edge and the slave's to the bottom, both on the left.
    EXPECT_EQ(m_window->GetMasterViewport()->GetLabelStyle().align, int(Qt::AlignTop | Qt::AlignLeft));
    EXPECT_EQ(m_window->GetSlaveViewport()->GetLabelStyle().align, int(Qt::AlignBottom | Qt::AlignLeft));
    // The translator is installed on the whole application, so it has to go before other cases
    // expect the English texts.
    QCoreApplication::removeTranslator(&german);
    m_window->Retranslate();
    EXPECT_EQ(m_window->GetMasterViewport()->GetLabelText(), QStringLiteral("After"));
    m_window->SetSplitMode(0, 0);
    EXPECT_TRUE(m_window->GetMasterViewport()->GetLabelText().isEmpty());
}
