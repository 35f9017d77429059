// The shapes layer panel on a live workspace: the form as built, each
// control's effect on the edited style and on the layer inside the panel's
// transaction, the recent-colour bookkeeping, the one undo step or the
// rollback at the close, and the composite the scene graph makes of the
// edited layer.

#include "workspace/ShapesLayerUI.h"

// The form's gradient editor holds guarded pointers to these.
#include "ui/widgets/GradientContextUI.h"
#include "ui/widgets/PopupDialog.h"
#include "ui_ShapesLayerUI.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "cmm/BuiltinProfiles.h"
#include "ui/style/Style.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/ColorPalette.h"
#include "ui/widgets/ColorWidget.h"
#include "ui/widgets/GradientEdit.h"
#include "ui/widgets/RecentColors.h"
#include "ui/widgets/ZelvoAngle.h"
#include "ui/widgets/ZelvoParam.h"
#include "ui/widgets/ZelvoSpinBox.h"
#include "workspace/WorkSpaceTestSupport.h"

#include "support/WidgetApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace WorkSpaceTest;

namespace {

// Every layer these helpers build carries this id. The fixture finds its layer in the document by
// it, before and after edits have replaced the object.
constexpr std::uint32_t kLayerId = 1;
const QSize kDocumentSize(64, 48);

// A rectangle from (8, 8) to (40, 30) as a shapes layer of that style, placed
// and drawn.
ShapesLayer::ptr_t rectangleLayer(const ShapeStyle& style) {
    RenderContext context;
    Shape_Elements::ptr_t shape(new Shape_Elements());
    // The first corner is repeated at the end, so the four sides are closed by an explicit line.
    // The shape is 32 wide and 22 high.
    const double corners[][2] = {{8, 8}, {40, 8}, {40, 30}, {8, 30}, {8, 8}};
    std::uint32_t type = 0;  // move to, then lines
    for (const auto& c : corners) {
        shape->Points.push_back(ShapePoint{c[0], c[1], type});
        type = 1;
    }
    shape->SetChanged(true);
    ShapesLayer::ptr_t layer(new ShapesLayer());
    layer->SetId(kLayerId);
    layer->SetChannelMask(0x201C);
    layer->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    ShapesLayer::sDataHolder::ptr_t data(new ShapesLayer::sDataHolder());
    data->Shapes->Elements = {shape};
    data->Style = style;
    layer->SetData(data);
    // Geometry comes before pixels because RenderPixels is handed the layer's position, and that
    // position depends on the style: a wider stroke moves it. Tests use a layer built here as the
    // reference for what the panel should have drawn, so both steps must match a full render.
    ShapesLayer::sDataHolder& holder = layer->DetachedData();
    holder.UpdateGeometry(*layer, LayerMapping(), &context);
    holder.RenderPixels(kDocumentSize, layer->position(), &context, nullptr);
    return layer;
}

// Everything apart from the fill mode and colour keeps the ShapeStyle defaults, including no
// stroke. Some tests rely on that when they expect the default buttons to bring back the style the
// panel was opened with.
ShapeStyle solidStyle(QColor fill) {
    ShapeStyle style;
    style.FillMode = kFillColor;
    style.FillColor = ColorExchange(fill);
    return style;
}

// The settings the panel's recent colours go to, counting what is written.
class CountingSettings : public TSettings<QSettings> {
public:
    using TSettings<QSettings>::TSettings;
    // The count goes up on every call, even when the value is the same as the stored one, so a
    // needless second save is noticed. The write is then passed on, so reading back works as
    // usual.
    void setValue(const QString& key, const QVariant& value) override {
        ++writes[key];
        TSettings<QSettings>::setValue(key, value);
    }
    // Counts by full key. Reading a missing key with [] inserts it with 0, so a test that goes on
    // to check empty() has to clear the map first.
    std::map<QString, int> writes;
};

// Registers itself as the running application's settings for its lifetime.
class TestContext : public ApplicationContext {
public:
    // Members are built in the order they are declared, not in the order of this list: the
    // directory, then the file inside it, then the store that points to the file. Moving the
    // declarations would hand one of them something not yet built. The context is registered last,
    // once all of them exist.
    TestContext() : m_file(m_dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat), settingsStore(&m_file) {
        setCurrent(this);
    }
    // The body runs before the members are destroyed, so the application stops seeing this context
    // while its settings are still valid.
    ~TestContext() override { setCurrent(nullptr); }
    // Groups write through the same store as settings(), so saves made through a group are counted
    // under their full key, such as "Gradient/RecentColors/Count".
    SettingsGroupRW settingsGroup(const QString& name) override { return SettingsGroupRW(&settingsStore, name); }
    ISettings* settings() override { return &settingsStore; }
    QString interfaceLanguage() const override { return QStringLiteral("en"); }

private:
    QTemporaryDir m_dir;
    QSettings m_file;

public:
    CountingSettings settingsStore;
};

// A workspace holding the one shapes layer, and its panel started on it.
class ShapesPanel : public ::testing::Test {
protected:
    // The style is global state and one test switches it to the modern one, so it is set again
    // before each test instead of being taken from whichever test ran earlier.
    void SetUp() override {
        TestSupport::widgetApplication();
        Style::setUIScale(Style::createStyle(QStringLiteral("ZelvoStyle")), 1.0);
    }

    // A test may call this more than once. It must close the previous panel with accept first,
    // because ws.reset destroys the old workspace while the old panel still exists. The function
    // returns void because the ASSERT macros need a plain return.
    void open(const ShapeStyle& style) {
        DocumentList list = documentOf({rectangleLayer(style)}, {kLayerId});
        list.entries[0].document->SetSize(kDocumentSize);
        ws.reset(new WorkSpace(QThread::NormalPriority, false));
        ws->SetDocument(list, QStringLiteral("Shapes"));
        source = qobject_cast<ShapesLayer*>(ws->document()->FindLayer(kLayerId).get());
        ASSERT_TRUE(source);
        // Pixels and step count are taken before the panel starts, so they describe the state the
        // edits are measured against. Tests compare with stepsBefore plus 0 or 1, so steps left by
        // opening the document do not matter.
        sourcePixels = PixelPlane(source->GetData());
        stepsBefore = steps();
        panel.reset(qobject_cast<ShapesLayerUI*>(source->CreateAutomationUI(nullptr)));
        ASSERT_TRUE(panel);
        // The form and the edited layer are read after start, not before. For a layer that belongs
        // to the document, editedLayer() must be set from here on; a layer from outside leaves it
        // null.
        panel->start(ws.get());
        ui = panel->form();
        ASSERT_TRUE(ui);
        ASSERT_TRUE(panel->editedLayer());
    }

    std::size_t steps() const { return ws->undoTree().currentRecord().root->steps.size(); }
    // The style the layer inside the transaction draws with.
    const ShapeStyle& layerStyle() const { return panel->editedLayer()->data()->Style; }
    // Looks the layer up again on each call, so it follows replacements. When the result equals
    // source, the document holds the very object it was opened with, not just an equal copy.
    const ShapesLayer* current() const {
        return qobject_cast<const ShapesLayer*>(ws->document()->FindLayer(kLayerId).get());
    }
    // Index 0 is the fill tab and 1 is the stroke tab. Some panel slots act on the tab that is
    // showing, so a test has to switch before it calls them.
    void showTab(int index) { ui->tbFillMode->setCurrentIndex(index); }
    // The menu holds a single widget action, and its choices are tool buttons inside that widget.
    // The index counts them in findChildren order. The entry is clicked directly without opening
    // the menu, and value(0) gives null for an empty menu, so the assertion fails instead of a bad
    // access.
    static void clickEntry(QToolButton* button, int index) {
        auto* action = qobject_cast<QWidgetAction*>(button->menu()->actions().value(0));
        ASSERT_TRUE(action);
        const QList<QToolButton*> entries = action->defaultWidget()->findChildren<QToolButton*>();
        ASSERT_LT(index, entries.size());
        QTest::mouseClick(entries[index], Qt::LeftButton);
    }

    // Declared first, so it is built before the workspace and panel and destroyed after them. The
    // panel can still reach its settings while it is being torn down, and since it is declared
    // after ws, it goes before the workspace does.
    TestContext context;
    std::unique_ptr<WorkSpace> ws;
    // A borrowed pointer to the layer as the document held it on opening. Edits put a different
    // layer into the document, and tests still read this one to check that it was left alone.
    ShapesLayer* source = nullptr;
    PixelPlane sourcePixels;
    std::size_t stepsBefore = 0;
    std::unique_ptr<ShapesLayerUI> panel;
    Ui::ShapesLayerUIClass* ui = nullptr;
};

// The sizes are compared first so that the loops read inside both planes. Samples must match
// exactly, with no tolerance. Where the layer lies is not part of this check, so tests that care
// about it compare position() as well.
bool samePixels(const PixelPlane& a, const PixelPlane& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (std::uint32_t id : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha})
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (sampleAt(*a.channel(id), x, y) != sampleAt(*b.channel(id), x, y)) return false;
    return true;
}

} // namespace

TEST_F(ShapesPanel, TheFormHoldsItsWidgetsInTheirCellsAndTabOrder) {
    // The style is chosen before open because the form takes its line and tab look from it as it
    // is built. The second half of the test changes the style and opens a new panel for the same
    // reason.
    Style::setUIScale(Style::createStyle(QStringLiteral("ModernStyle")), 1.0);
    ASSERT_TRUE(Style::isModern());
    open(solidStyle(Qt::red));
    EXPECT_EQ(panel->objectName(), QStringLiteral("ShapesLayerUIClass"));
    EXPECT_EQ(panel->size(), QSize(232, 335));
    EXPECT_EQ(panel->minimumWidth(), 232);

    struct Named {
        const char* name;
        const char* className;
    };
    // Widgets are found by object name and compared by class name, so a renamed or retyped control
    // fails here, even if the code using it through the form class still compiles.
    const Named widgets[] = {
        {"tbFillMode", "QTabWidget"},
        {"Bgr", "QWidget"},
        {"Pen", "QWidget"},
        {"rbBgrNone", "QToolButton"},
        {"rbBgrSolidColor", "QToolButton"},
        {"rbBgrGradient", "QToolButton"},
        {"bgrColorPalette", "Zelvo::GUI::ColorPalette"},
        {"penColorPalette", "Zelvo::GUI::ColorPalette"},
        {"bnBgrSolidColor", "Zelvo::GUI::ColorWidget"},
        {"bnPenSolidColor", "Zelvo::GUI::ColorWidget"},
        {"bgrRecentColors", "Zelvo::GUI::RecentColors"},
        {"penRecentColors", "Zelvo::GUI::RecentColors"},
        {"bgrGradientEdit", "Zelvo::GUI::GradientEdit"},
        {"btnBgrReverse", "QToolButton"},
        {"btnBgrGradientType", "QToolButton"},
        {"chBgrDither", "QCheckBox"},
        {"chBgrLayerAlign", "QCheckBox"},
        {"sBgrGradientScale", "QLabel"},
        {"vBgrGradientScale", "ZelvoSpinBox"},
        {"vBgrGradientRotate", "ZelvoAngleParam"},
        {"vBgrOpacity", "Zelvo::GUI::Param"},
        {"vBgrSmooth", "Zelvo::GUI::Param"},
        {"btnDefaultsBgr", "QPushButton"},
        {"btnDefaultsPen", "QPushButton"},
        {"rbPenNone", "QToolButton"},
        {"rbPenSolidColor", "QToolButton"},
        {"vPenWidth", "Zelvo::GUI::Param"},
        {"btnPenCapStyle", "QToolButton"},
        {"btnPenJoinStyle", "QToolButton"},
        {"btnPenStyle", "QToolButton"},
        {"line", "QFrame"},
        {"line_2", "QFrame"},
    };
    for (const Named& w : widgets) {
        QWidget* found = panel->findChild<QWidget*>(QLatin1String(w.name));
        ASSERT_TRUE(found) << w.name;
        EXPECT_STREQ(found->metaObject()->className(), w.className) << w.name;
    }

    // Cells of the two mode grids: row, column, row span, column span.
    struct Cell {
        QGridLayout* grid;
        QObject* item;
        int row, column, rowSpan, columnSpan;
    };
    auto* bgrGrid = panel->findChild<QGridLayout*>(QStringLiteral("gridLayout"));
    auto* penGrid = panel->findChild<QGridLayout*>(QStringLiteral("gridLayout_2"));
    ASSERT_TRUE(bgrGrid && penGrid);
    // For example, 0, 1, 2, 2 puts the fill palette at row 0, column 1, across two rows and two
    // columns: beside the "none" and "solid" buttons, with the gradient controls in the row below
    // it.
    const Cell cells[] = {
        {bgrGrid, ui->rbBgrNone, 0, 0, 1, 1},
        {bgrGrid, ui->rbBgrSolidColor, 1, 0, 1, 1},
        {bgrGrid, ui->rbBgrGradient, 2, 0, 1, 1},
        {bgrGrid, ui->bgrColorPalette, 0, 1, 2, 2},
        {bgrGrid, ui->horizontalLayout2, 2, 1, 1, 2},
        {penGrid, ui->rbPenNone, 0, 0, 1, 1},
        {penGrid, ui->rbPenSolidColor, 1, 0, 1, 1},
        {penGrid, ui->penColorPalette, 0, 1, 2, 1},
        {penGrid, ui->horizontalLayout2_2, 2, 1, 1, 1},
    };
    for (const Cell& c : cells) {
        // A cell can hold either a widget or a nested layout, so both are compared with the wanted
        // item. getItemPosition needs an index, and -1 is left when the grid does not hold the
        // item, which the assertion reports by name.
        int index = -1;
        for (int i = 0; i < c.grid->count(); ++i) {
            QLayoutItem* item = c.grid->itemAt(i);
            if (item->widget() == c.item || item->layout() == c.item) index = i;
        }
        ASSERT_GE(index, 0) << c.item->objectName().toStdString();
        int row, column, rowSpan, columnSpan;
        c.grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(std::make_tuple(row, column, rowSpan, columnSpan),
                  std::make_tuple(c.row, c.column, c.rowSpan, c.columnSpan))
            << c.item->objectName().toStdString();
    }
    EXPECT_EQ(bgrGrid->verticalSpacing(), 4);
    EXPECT_EQ(bgrGrid->horizontalSpacing(), 6);
    EXPECT_EQ(ui->verticalLayout_2->spacing(), 0);
    EXPECT_EQ(ui->verticalLayout_2->contentsMargins(), QMargins(0, 0, 1, 1));
    EXPECT_EQ(ui->verticalLayout_4->contentsMargins(), QMargins(4, 4, 4, 4));

    // Sizes and switches of the controls.
    for (QToolButton* b : {ui->rbBgrNone, ui->rbBgrSolidColor, ui->rbBgrGradient, ui->btnBgrReverse,
                           ui->btnBgrGradientType, ui->rbPenNone, ui->rbPenSolidColor, ui->btnPenCapStyle,
                           ui->btnPenJoinStyle}) {
        EXPECT_EQ(b->minimumSize(), QSize(30, 30)) << b->objectName().toStdString();
        EXPECT_TRUE(b->text().isEmpty()) << b->objectName().toStdString();
    }
    EXPECT_EQ(ui->btnPenStyle->minimumSize(), QSize(0, 0));
    for (QToolButton* b : {ui->btnBgrGradientType, ui->btnPenCapStyle, ui->btnPenJoinStyle, ui->btnPenStyle}) {
        EXPECT_FALSE(b->isCheckable());
        EXPECT_EQ(b->popupMode(), QToolButton::InstantPopup);
        ASSERT_TRUE(b->menu());
        EXPECT_EQ(b->menu()->property(Style::kShapeProperty).toString(), QStringLiteral("IconMenu"));
    }
    EXPECT_TRUE(ui->rbBgrNone->isCheckable() && ui->btnBgrReverse->isCheckable() && ui->rbPenNone->isCheckable());
    EXPECT_EQ(ui->tbFillMode->minimumWidth(), 230);
    EXPECT_EQ(ui->tbFillMode->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(ui->tbFillMode->usesScrollButtons());
    EXPECT_TRUE(ui->tbFillMode->property("offsetLeftTabBorder").toBool());
    EXPECT_EQ(ui->bgrColorPalette->minimumHeight(), 60);
    EXPECT_TRUE(ui->penColorPalette->hasMouseTracking());
    EXPECT_EQ(ui->bnBgrSolidColor->minimumSize(), QSize(40, 26));
    EXPECT_EQ(ui->bnPenSolidColor->clickMode, int(GUI::ColorWidget::OpenDialogOnClick));
    EXPECT_EQ(ui->bgrRecentColors->minimumHeight(), 15);
    EXPECT_EQ(ui->bgrGradientEdit->minimumHeight(), 24);
    EXPECT_EQ(ui->vBgrGradientScale->minimumWidth(), 49);
    // The control works in percent while the style stores a factor, so 10 to 150 here stands for a
    // stored scale from 0.10 to 1.50.
    EXPECT_EQ(ui->vBgrGradientScale->spinBox()->minimum(), 10);
    EXPECT_EQ(ui->vBgrGradientScale->spinBox()->maximum(), 150);
    EXPECT_EQ(ui->vBgrGradientScale->spinBox()->suffix(), QStringLiteral("%"));
    EXPECT_EQ(std::make_pair(ui->vBgrOpacity->minimum(), ui->vBgrOpacity->maximum()), std::make_pair(0, 100));
    EXPECT_EQ(std::make_pair(ui->vPenWidth->minimum(), ui->vPenWidth->maximum()), std::make_pair(1, 1000));
    EXPECT_FALSE(ui->vBgrGradientRotate->dial()->isReversed());
    EXPECT_EQ(ui->btnDefaultsPen->focusPolicy(), Qt::NoFocus);

    // The modern style: plain lines and rounded tabs.
    EXPECT_EQ(ui->line->frameShadow(), QFrame::Plain);
    EXPECT_EQ(ui->line_2->frameShadow(), QFrame::Plain);
    EXPECT_EQ(ui->tbFillMode->tabShape(), QTabWidget::Rounded);

    // The tab order: the focus chain runs through the controls that take
    // focus in the form's order (Qt leaves controls without focus where
    // they were created).
    const QWidget* const order[] = {ui->tbFillMode,       ui->rbBgrNone,       ui->rbBgrSolidColor,
                                    ui->rbBgrGradient,    ui->btnBgrReverse,   ui->btnBgrGradientType,
                                    ui->chBgrDither,      ui->chBgrLayerAlign, ui->vBgrGradientScale,
                                    ui->btnDefaultsBgr,   ui->rbPenSolidColor, ui->btnPenCapStyle,
                                    ui->btnPenJoinStyle,  ui->btnPenStyle,     ui->rbPenNone,
                                    ui->btnDefaultsPen};
    // Of the sixteen controls listed, nine accept focus under this style. The tab widget and the
    // stroke defaults button, for instance, are set to NoFocus and drop out. The count is checked
    // so that a changed focus policy cannot quietly shorten the comparison.
    std::vector<const QWidget*> expected;
    for (const QWidget* w : order)
        if (w->focusPolicy() != Qt::NoFocus) expected.push_back(w);
    EXPECT_EQ(expected.size(), 9u);
    std::vector<const QWidget*> chain;
    const QWidget* w = expected.front();
    // The focus chain is a ring that also passes through widgets not listed here. The walk starts
    // at the first expected control, skips the others and notes each expected one at its first
    // visit. The guard ends the loop if one of them never turns up.
    for (int guard = 0; guard < 1000 && chain.size() < expected.size(); ++guard) {
        if (std::find(expected.begin(), expected.end(), w) != expected.end() &&
            std::find(chain.begin(), chain.end(), w) == chain.end())
            chain.push_back(w);
        w = w->nextInFocusChain();
    }
    EXPECT_EQ(chain, expected);
    // Closes the first panel and its transaction, since the second open() replaces the workspace
    // under it.
    panel->accept(false);

    // Any other style: sunken lines.
    Style::setUIScale(Style::createStyle(QStringLiteral("ZelvoStyle")), 1.0);
    ASSERT_FALSE(Style::isModern());
    open(solidStyle(Qt::red));
    EXPECT_EQ(ui->line->frameShadow(), QFrame::Sunken);
    panel->accept(false);
}

TEST_F(ShapesPanel, AFillColourChangeDrawsTheLayerAtOnceAndCommitsAsOneStep) {
    open(solidStyle(Qt::red));
    EXPECT_EQ(panel->style(), source->data()->Style);
    ChangeLog log(*ws);

    ui->bnBgrSolidColor->setColor(ColorExchange(QColor(Qt::blue)));  // shown only
    // The signal is emitted by hand, as if the user had confirmed a colour. It, and not setColor,
    // is what makes the panel edit the layer.
    emit ui->bnBgrSolidColor->colorSelected(ColorExchange(QColor(0, 0, 255)));
    // The layer in the transaction holds the new style and new pixels; the
    // layer of the state before keeps the old ones.
    EXPECT_TRUE(layerStyle().FillColor.isEqual(ColorExchange(QColor(0, 0, 255)), false));
    EXPECT_TRUE(source->data()->Style.FillColor.isEqual(ColorExchange(QColor(Qt::red)), false));
    EXPECT_TRUE(samePixels(source->GetData(), sourcePixels));
    // The document now holds another layer object in place of the original. That is how the state
    // before the edit keeps its style and pixels.
    EXPECT_NE(current(), source);
    EXPECT_TRUE(ws->pendingChanges() & 0x40u);

    // The composite equals a fresh render of the layer in the new style.
    const ShapesLayer::ptr_t fresh = rectangleLayer(solidStyle(QColor(0, 0, 255)));
    // The scene graph has to be brought up to date before its composite is read, otherwise the
    // comparison could run against the picture from before the edit.
    ws->sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    const PixelPlane composite(ws->sceneGraph().composite().level(0));
    const PixelPlane& drawn = fresh->GetData();
    int compared = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // The layer's plane starts at its own origin and the composite at the document's, so
            // the layer position is added. Layer pixels past the right or bottom edge of the 64 x
            // 48 document have no counterpart and are skipped.
            const int dx = x + fresh->position().x, dy = y + fresh->position().y;
            if (dx >= kDocumentSize.width() || dy >= kDocumentSize.height()) continue;
            for (std::uint32_t id : {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha})
                ASSERT_EQ(sampleAt(*composite.channel(id), dx, dy), sampleAt(*drawn.channel(id), x, y))
                    << "channel " << id << " at " << dx << ", " << dy;
            ++compared;
        }
    // The bare rectangle covers 32 x 22, or 704, pixels. Asking for more than that makes sure the
    // loop really compared the whole shape and did not pass because nearly everything was skipped.
    EXPECT_GT(compared, 32 * 22);

    panel->accept(true);
    EXPECT_FALSE(ws->IsInTransaction());
    // However many changes the transaction held, accepting it adds one step to the history.
    ASSERT_EQ(steps(), stepsBefore + 1);
    EXPECT_EQ(ws->undoTree().currentRecord().root->steps.back().name, QStringLiteral("Shapes Layer Property"));
    EXPECT_TRUE(current()->data()->Style.FillColor.isEqual(ColorExchange(QColor(0, 0, 255)), false));
}

TEST_F(ShapesPanel, AShrinkingStrokeReportsTheOldBoundsToo) {
    ShapeStyle wide = solidStyle(Qt::red);
    wide.StrokeMode = kStrokeColor;
    wide.StrokeColor = ColorExchange(QColor(Qt::green));
    wide.PenWidth = 12;
    open(wide);
    // GetBounds is relative to the layer, so it is moved by the layer's position to get document
    // coordinates, which the composite uses.
    const IRect before = source->GetBounds().translated(source->position().x, source->position().y);
    ws->sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    // The stroke's outer edge, drawn before, lies outside the new bounds.
    const IPoint outside(before.left + 1, before.top + 1);
    // Makes sure the chosen point is painted to begin with. Without this the check for 0 at the
    // end would pass even if the point had never been covered.
    EXPECT_GT(sampleAt(*PixelPlane(ws->sceneGraph().composite().level(0)).channel(kChannelAlpha), outside.x,
                       outside.y),
              0);
    showTab(1);
    // setValue moves the control and the slot is then called directly, so the style is changed
    // whether or not setValue sends a signal of its own.
    ui->vPenWidth->setValue(1);
    panel->OnPenWidthChanged(1);
    EXPECT_EQ(layerStyle().PenWidth, 1u);
    ws->sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    // The point lies outside the thinner stroke. If the change had been reported with the new
    // bounds alone, the old stroke's edge would stay in the composite here, so 0 shows that the
    // old area was composed again too.
    EXPECT_EQ(sampleAt(*PixelPlane(ws->sceneGraph().composite().level(0)).channel(kChannelAlpha), outside.x,
                       outside.y),
              0);
    panel->accept(false);
}

TEST_F(ShapesPanel, AWiderStrokeReplacesTheLayerAndADocumentGradientFollowsIt) {
    // A gradient tied to the document: where the layer lies decides its
    // pixels, so a stroke that moves the layer must draw at the new place.
    ShapeStyle style = solidStyle(Qt::red);
    style.FillMode = kFillGradient;
    style.AlignWithLayer = 0;
    style.StrokeMode = kStrokeColor;
    style.StrokeColor = ColorExchange(QColor(Qt::green));
    style.PenWidth = 1;
    open(style);
    const IPoint before = panel->editedLayer()->position();
    showTab(1);
    panel->OnPenWidthChanged(15);
    ShapeStyle wide = style;
    wide.PenWidth = 15;
    // A layer drawn from scratch in the same style gives the expected position and pixels, so the
    // test needs no fixed numbers of its own.
    const ShapesLayer::ptr_t fresh = rectangleLayer(wide);
    // Shows that widening the stroke from 1 to 15 really moves the layer. If it stayed in place,
    // the pixel comparison below could not tell a gradient drawn at the old position from one
    // drawn at the new.
    EXPECT_NE(panel->editedLayer()->position(), before);
    EXPECT_EQ(panel->editedLayer()->position(), fresh->position());
    EXPECT_TRUE(samePixels(panel->editedLayer()->GetData(), fresh->GetData()));
    panel->accept(true);
    EXPECT_EQ(steps(), stepsBefore + 1);
}

TEST_F(ShapesPanel, RedundantModeClicksAndUnusedSettingsLeaveTheLayerAndRecordNoStep) {
    open(solidStyle(Qt::red));
    const CountedPtr<ShapesLayer::sDataHolder> holder = panel->editedLayer()->data();
    const ShapeStyle original = layerStyle();

    // The checked mode button clicked again stays checked.
    QTest::mouseClick(ui->rbBgrSolidColor, Qt::LeftButton);
    EXPECT_TRUE(ui->rbBgrSolidColor->isChecked());
    EXPECT_FALSE(ui->rbBgrGradient->isChecked());
    EXPECT_EQ(panel->style().FillMode, std::uint32_t(kFillColor));
    EXPECT_FALSE(ws->pendingChanges() & 0x40u);

    // Solid, gradient, solid again: the gradient controls follow the mode.
    QTest::mouseClick(ui->rbBgrGradient, Qt::LeftButton);
    // The click goes straight through to the layer in the transaction, not just to the panel's own
    // copy of the style, and the palette gives way to the gradient editor.
    EXPECT_EQ(layerStyle().FillMode, std::uint32_t(kFillGradient));
    EXPECT_TRUE(ui->bgrGradientEdit->isEnabled());
    EXPECT_FALSE(ui->bgrColorPalette->isEnabled());
    QTest::mouseClick(ui->rbBgrSolidColor, Qt::LeftButton);
    EXPECT_EQ(layerStyle().FillMode, std::uint32_t(kFillColor));
    EXPECT_FALSE(ui->bgrGradientEdit->isEnabled());
    EXPECT_TRUE(ui->bnBgrSolidColor->isEnabled());

    // Stroke defaults with no stroke change only what is not drawn.
    showTab(1);
    EXPECT_FALSE(ui->penColorPalette->isEnabled());
    const ShapeStyle beforeDefaults = layerStyle();
    // On the stroke tab a finished colour belongs to the stroke. With no stroke drawn, the layer
    // in the transaction must stay exactly as it was; the defaults click afterwards then leaves
    // the default stroke colour in the panel's style.
    panel->OnSCColorFinished(ColorExchange(QColor(Qt::yellow)));
    EXPECT_EQ(layerStyle(), beforeDefaults);
    QTest::mouseClick(ui->btnDefaultsPen, Qt::LeftButton);
    EXPECT_TRUE(panel->style().StrokeColor.isEqual(ShapeStyle().StrokeColor, false));
    EXPECT_EQ(layerStyle(), original);

    // Fill defaults act only on the fill tab.
    ShapeStyle edited = panel->style();
    // The stroke tab is still in front at this point, so the fill defaults button must leave the
    // fill colour alone.
    QTest::mouseClick(ui->btnDefaultsBgr, Qt::LeftButton);
    EXPECT_TRUE(panel->style().FillColor.isEqual(edited.FillColor, false));

    panel->accept(true);
    EXPECT_EQ(steps(), stepsBefore);
    // The fill mode went to gradient and back, yet the final style matches the first one.
    // Accepting then records nothing, and the document has its original layer object again instead
    // of an equal copy.
    EXPECT_EQ(current(), source);
}

TEST_F(ShapesPanel, ScaleAndAngleAreShownRoundedAndStoredWithinRange) {
    struct Case {
        double scale, angle;
        int shownScale, shownAngle;
    };
    // The scale is rounded to whole percent with halves away from zero: 0.125 is 12.5 and gives
    // 13, -0.125 gives -13. The angle is cut towards zero: 45.9 gives 45 and -45.9 gives -45. The
    // spin box then lifts -13 to its minimum of 10.
    const Case cases[] = {{1.0, 45.9, 100, 45}, {0.125, -45.9, 13, -45}, {-0.125, 0.4, -13, 0}};
    for (const Case& c : cases) {
        ShapeStyle style = solidStyle(Qt::red);
        style.FillMode = kFillGradient;
        style.GradientParams.Scale = c.scale;
        style.GradientParams.Angle = c.angle;
        open(style);
        // The spin box keeps its range; the value it is given is the rounded one.
        const int expectedScale = qBound(10, c.shownScale, 150);
        EXPECT_EQ(ui->vBgrGradientScale->value(), expectedScale) << c.scale;
        EXPECT_EQ(ui->vBgrGradientRotate->spinBox()->value(), c.shownAngle) << c.angle;
        // Showing a value must not write it back. The style keeps 0.125 although the control reads
        // 13, and a negative scale survives although the control cannot display it.
        EXPECT_DOUBLE_EQ(panel->style().GradientParams.Scale, c.scale);
        panel->accept(false);
    }

    ShapeStyle style = solidStyle(Qt::red);
    style.FillMode = kFillGradient;
    open(style);
    // The slot is called directly, past the range of the spin box, so the panel has to clamp by
    // itself: 5 becomes 10 and is stored as 0.10, 200 becomes 150 and is stored as 1.50, and 75
    // passes through as 0.75.
    const std::pair<int, double> values[] = {{5, 0.10}, {200, 1.50}, {75, 0.75}};
    for (const auto& v : values) {
        panel->OnBgrGradientScale(v.first);
        EXPECT_DOUBLE_EQ(layerStyle().GradientParams.Scale, v.second) << v.first;
    }
    // An angle from the control is kept as given, unwrapped.
    panel->OnBgrGradientRotate(200);
    EXPECT_DOUBLE_EQ(layerStyle().GradientParams.Angle, 200.0);
    panel->accept(false);
}

TEST_F(ShapesPanel, GradientControlsWriteTheirSettingsIntoTheLayer) {
    ShapeStyle style = solidStyle(Qt::red);
    style.FillMode = kFillGradient;
    open(style);
    // Showing the panel lays out the form. The click positions below are worked out from the
    // widgets' sizes, which are not final before that.
    panel->show();
    // Each click toggles one setting in the layer; a second click restores it.
    struct Toggle {
        QAbstractButton* button;
        std::function<int(const ShapeStyle&)> field;
    };
    // Each row pairs a button with a function that reads its setting as an int, because the
    // settings sit in different parts of the style: two in GradientParams and one directly in
    // ShapeStyle.
    const Toggle toggles[] = {
        {ui->btnBgrReverse, [](const ShapeStyle& s) { return int(s.GradientParams.Reverse); }},
        {ui->chBgrDither, [](const ShapeStyle& s) { return int(s.GradientParams.Dither); }},
        {ui->chBgrLayerAlign, [](const ShapeStyle& s) { return int(s.AlignWithLayer); }},
    };
    for (const Toggle& t : toggles) {
        const int before = t.field(layerStyle());
        // Near the left edge: a check box answers clicks on its box and text.
        const QPoint at(6, t.button->height() / 2);
        QTest::mouseClick(t.button, Qt::LeftButton, Qt::NoModifier, at);
        // Expects a flip from whichever state the default style starts in, so the loop does not
        // depend on what those defaults are.
        EXPECT_EQ(t.field(layerStyle()), before ? 0 : 1) << t.button->objectName().toStdString();
        QTest::mouseClick(t.button, Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_EQ(t.field(layerStyle()), before) << t.button->objectName().toStdString();
    }

    // A click on the band under the bar adds a stop, which the layer takes.
    const std::size_t stops = layerStyle().FillGradient.stops.size();
    GUI::GradientEdit* edit = ui->bgrGradientEdit;
    // The point is half way along the bar and one marker radius above a 3 pixel margin at the
    // bottom. It is computed from the editor's own size, so it stays on the band if the widget is
    // laid out differently.
    const QPoint band(edit->width() / 2, edit->height() - 3 - edit->markerRadius());
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, band);
    EXPECT_EQ(layerStyle().FillGradient.stops.size(), stops + 1);
    EXPECT_TRUE(SameGradient(layerStyle().FillGradient, edit->gradient()));

    // Smoothness is stored with the gradient itself and opacity with the gradient parameters. That
    // is why the defaults check further down compares both parts.
    panel->OnGrSmoothChanged(40);
    EXPECT_EQ(layerStyle().FillGradient.smoothness, 40u);
    panel->OnOpacityChanged(55);
    EXPECT_EQ(layerStyle().GradientParams.Opacity, 55u);

    // Fill defaults bring back the default gradient and keep the mode.
    QTest::mouseClick(ui->btnDefaultsBgr, Qt::LeftButton);
    EXPECT_TRUE(SameGradient(layerStyle().FillGradient, ShapeStyle().FillGradient));
    EXPECT_TRUE(SameGradientParams(layerStyle().GradientParams, ShapeStyle().GradientParams));
    EXPECT_EQ(layerStyle().FillMode, std::uint32_t(kFillGradient));
    // The control has to follow the defaults too: it goes from 55 back to 100 along with the
    // style.
    EXPECT_EQ(ui->vBgrOpacity->value(), 100);
    panel->hide();
    panel->accept(true);
    // Back at the defaults it started from: nothing to record.
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(ShapesPanel, OptionsOutsideTheTablesKeepTheirIconsAndCustomDashesStay) {
    ShapeStyle style = solidStyle(Qt::red);
    style.StrokeMode = kStrokeColor;
    style.PenStyle = kCustomDashes;
    style.DashPattern = {3.0f, 1.0f};
    style.CapStyle = 0x30;
    style.JoinStyle = 0x100;
    style.GradientParams.Type = 7;
    open(style);
    // Reads the icon's name from the widget property, so the test compares names and not pictures.
    auto icon = [](QToolButton* b) { return b->property(Style::kIconProperty).toString(); };
    // The buttons show what the default style gave them.
    EXPECT_EQ(icon(ui->btnPenStyle), QStringLiteral("DocumentFilters/stroke_line"));
    EXPECT_EQ(icon(ui->btnPenCapStyle), QStringLiteral("DocumentFilters/flat_cap"));
    EXPECT_EQ(icon(ui->btnPenJoinStyle), QStringLiteral("DocumentFilters/miter_join"));
    EXPECT_EQ(icon(ui->btnBgrGradientType), QStringLiteral("DocumentFilters/Gradient/gradient_linear"));
    // Opening the panel must leave values it has no menu entry for as they are, including the dash
    // list.
    EXPECT_EQ(panel->style().DashPattern, (std::vector<float>{3.0f, 1.0f}));

    // Choosing from a menu replaces the value and the icon.
    showTab(1);
    // The entry index is not the stored value: cap entry 2 stores 0x20, join entry 1 stores 0x40
    // and line entry 3 stores 4. Picking an entry also replaces the unlisted values the style was
    // opened with.
    clickEntry(ui->btnPenCapStyle, 2);
    EXPECT_EQ(layerStyle().CapStyle, 0x20u);
    EXPECT_EQ(icon(ui->btnPenCapStyle), QStringLiteral("DocumentFilters/round_cap"));
    clickEntry(ui->btnPenJoinStyle, 1);
    EXPECT_EQ(layerStyle().JoinStyle, 0x40u);
    EXPECT_EQ(icon(ui->btnPenJoinStyle), QStringLiteral("DocumentFilters/bevel_join"));
    clickEntry(ui->btnPenStyle, 3);
    EXPECT_EQ(layerStyle().PenStyle, 4u);
    EXPECT_EQ(icon(ui->btnPenStyle), QStringLiteral("DocumentFilters/stroke_dash_dot"));

    // Stroke defaults: a solid line, the dashes kept.
    QTest::mouseClick(ui->btnDefaultsPen, Qt::LeftButton);
    EXPECT_EQ(layerStyle().PenStyle, 1u);
    EXPECT_EQ(layerStyle().CapStyle, 0u);
    EXPECT_EQ(layerStyle().DashPattern, (std::vector<float>{3.0f, 1.0f}));
    EXPECT_EQ(icon(ui->btnPenStyle), QStringLiteral("DocumentFilters/stroke_line"));

    // A gradient kind from the menu.
    showTab(0);
    // For the gradient kinds used here, index and stored value agree: entry 4 stores type 4 in
    // place of the unlisted 7.
    clickEntry(ui->btnBgrGradientType, 4);
    EXPECT_EQ(panel->style().GradientParams.Type, 4u);
    EXPECT_EQ(icon(ui->btnBgrGradientType), QStringLiteral("DocumentFilters/Gradient/gradient_diamond"));
    panel->accept(false);
}

TEST_F(ShapesPanel, RecentColoursAreSavedOnceOnATabSwitchAndNotAgainOnHide) {
    open(solidStyle(Qt::red));
    panel->show();
    const QString countKey = QStringLiteral("Gradient/RecentColors/Count");
    // Opening and showing the panel may write settings of their own, so counting starts after
    // that.
    context.settingsStore.writes.clear();

    // Hidden and shown again without a finished colour: nothing is written.
    panel->hide();
    panel->show();
    EXPECT_TRUE(context.settingsStore.writes.empty());

    // A press and release on the palette finishes a colour.
    const QPoint at = ui->bgrColorPalette->rect().center();  // inside the colour field
    QTest::mouseClick(ui->bgrColorPalette, Qt::LeftButton, Qt::NoModifier, at);
    // The style receives this colour after a trip through QColor, so the next check converts it
    // the same way. The recent swatch checked further down keeps the palette's own colour and is
    // compared without conversion.
    const ColorExchange picked = ui->bgrColorPalette->currentColor();
    EXPECT_TRUE(layerStyle().FillColor.isEqual(ColorExchange(picked.toQColor()), false));
    // Finishing a colour changes the layer at once but saves nothing yet; the recent list is
    // written at the tab switch.
    EXPECT_TRUE(context.settingsStore.writes.empty());

    showTab(1);
    EXPECT_EQ(context.settingsStore.writes[countKey], 1);
    // The colour was picked on the fill tab, yet it has to come first in the stroke tab's recent
    // list as well.
    ASSERT_GE(ui->penRecentColors->count(), 1);
    EXPECT_TRUE(ui->penRecentColors->swatch(0)->color().isEqual(picked, false));
    context.settingsStore.writes.clear();
    // The list was saved at the tab switch and no colour has been finished since, so hiding the
    // panel has nothing left to write.
    panel->hide();
    EXPECT_TRUE(context.settingsStore.writes.empty());
    panel->accept(false);
}

TEST_F(ShapesPanel, APalettePickWithoutReleaseOnlyPreviews) {
    open(solidStyle(Qt::red));
    panel->show();
    const ShapeStyle before = layerStyle();
    const QPoint centre = ui->bgrColorPalette->rect().center();  // inside the colour field
    QTest::mousePress(ui->bgrColorPalette, Qt::LeftButton, Qt::NoModifier, centre);
    // The button is still down, so the palette follows the pointer without finishing a colour.
    QTest::mouseMove(ui->bgrColorPalette, centre + QPoint(5, 3));
    EXPECT_TRUE(ui->bnBgrSolidColor->color().isEqual(ui->bgrColorPalette->currentColor(), false));
    // Shows that the press and move picked something other than the starting red. Otherwise the
    // unchanged style below would say nothing.
    EXPECT_FALSE(ui->bnBgrSolidColor->color().isEqual(ColorExchange(QColor(Qt::red)), false));
    EXPECT_EQ(panel->style(), before);
    EXPECT_EQ(layerStyle(), before);
    EXPECT_FALSE(ws->pendingChanges() & 0x40u);
    panel->hide();
    // The panel is hidden and accepted with the pick still unfinished. The previewed colour must
    // be dropped and not slip into the document as a step.
    panel->accept(true);
    EXPECT_EQ(steps(), stepsBefore);
}

TEST_F(ShapesPanel, AProfiledColourIsStoredAsPlainRgb) {
    open(solidStyle(Qt::red));
    // Used just for its pixel format, which the profiled colour below borrows; its black does not
    // matter.
    const ColorExchange rgba(QColor(Qt::black));
    const float pixel[4] = {0.2f, 0.6f, 0.4f, 1.0f};
    const ColorExchange profiled(rgba.pixelFormat(), CMM::CreateSRGBProfile(), pixel);
    ASSERT_TRUE(profiled.profile());
    // The layer's style takes the colour as RGB without a profile. The colour button and the first
    // recent swatch keep the profiled colour, so what the user picked is not lost in the controls.
    panel->OnSCColorFinished(profiled);
    EXPECT_FALSE(layerStyle().FillColor.profile());
    EXPECT_EQ(layerStyle().FillColor.model(), std::uint32_t(ColorExchange::ModelRGB));
    EXPECT_TRUE(ui->bnBgrSolidColor->color().profile());
    EXPECT_TRUE(ui->bgrRecentColors->swatch(0)->color().profile());
    panel->accept(false);
}

TEST_F(ShapesPanel, EditsLeaveTheLayerOthersHoldAsItWas) {
    // After the first edit the scene graph's node (and anyone else) may hold
    // the document's layer; the next edits draw into a copy, never into it.
    open(solidStyle(Qt::red));
    // This first edit already puts a copy into the document. The loop below then tests the harder
    // case, where that copy is itself held by others and may not be drawn into again.
    QTest::mouseClick(ui->rbBgrNone, Qt::LeftButton);
    ws->sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    // Plays the part of another holder for the rest of the test. It must stay in scope, because
    // heldShapes is a plain pointer into the same object.
    const Layer::ptr_t held = ws->document()->FindLayer(kLayerId);
    const auto* heldShapes = qobject_cast<const ShapesLayer*>(held.get());
    ASSERT_TRUE(heldShapes);
    const ShapeStyle heldStyle = heldShapes->data()->Style;
    const PixelPlane heldPixels(heldShapes->GetData());
    const IPoint heldPosition = heldShapes->position();

    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    // The edits run in order and build on each other: the fill is turned back on before its colour
    // is set, and the stroke is turned on before its width matters.
    const std::vector<Edit> edits = {
        {"fill colour", [&] { QTest::mouseClick(ui->rbBgrSolidColor, Qt::LeftButton);
                              emit ui->bnBgrSolidColor->colorSelected(ColorExchange(QColor(0, 0, 255))); }},
        {"stroke", [&] { showTab(1); QTest::mouseClick(ui->rbPenSolidColor, Qt::LeftButton); }},
        {"pen width", [&] { panel->OnPenWidthChanged(9); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        // Holding a reference keeps the old layer alive through the edit. Without it the old
        // object could be freed and its address reused, and the pointer comparison below would
        // mean nothing.
        const Layer::ptr_t before = ws->document()->FindLayer(kLayerId);
        edit.apply();
        EXPECT_NE(ws->document()->FindLayer(kLayerId).get(), before.get());
        EXPECT_EQ(heldShapes->data()->Style, heldStyle);
        EXPECT_EQ(heldShapes->position(), heldPosition);
        EXPECT_TRUE(samePixels(heldShapes->GetData(), heldPixels));
        // After each edit three views must agree: the layer the panel edits is the one in the
        // document, and its style equals the panel's own.
        EXPECT_EQ(panel->editedLayer(), current());
        EXPECT_EQ(layerStyle(), panel->style());
        ws->sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    }
    // What the document holds now is what the panel drew.
    ShapeStyle last = panel->style();
    const ShapesLayer::ptr_t fresh = rectangleLayer(last);
    EXPECT_EQ(current()->position(), fresh->position());
    EXPECT_TRUE(samePixels(current()->GetData(), fresh->GetData()));
    panel->accept(true);
    // The edits replaced the layer several times within one transaction, and the history still
    // gains a single step.
    EXPECT_EQ(steps(), stepsBefore + 1);
}

TEST_F(ShapesPanel, ACancelledPanelRestoresPixelsStyleAndGeometry) {
    open(solidStyle(Qt::red));
    const ShapeStyle style = source->data()->Style;
    const IPoint position = source->position();
    const IRect bounds = source->GetBounds();
    // Removing the fill, adding a stroke and widening it changes style, pixels and geometry
    // together, so the rollback has something to undo in each of them.
    QTest::mouseClick(ui->rbBgrNone, Qt::LeftButton);
    showTab(1);
    QTest::mouseClick(ui->rbPenSolidColor, Qt::LeftButton);
    panel->OnPenWidthChanged(9);
    // Makes sure the edits really moved the layer; without that, the restored position below would
    // prove little.
    EXPECT_NE(panel->editedLayer()->position(), position);
    panel->accept(false);
    EXPECT_EQ(steps(), stepsBefore);
    // Cancelling puts back the original object itself. The comparisons after it show that this
    // object was not altered while the panel was open.
    EXPECT_EQ(current(), source);
    EXPECT_EQ(current()->data()->Style, style);
    EXPECT_EQ(current()->position(), position);
    EXPECT_EQ(current()->GetBounds(), bounds);
    EXPECT_TRUE(samePixels(current()->GetData(), sourcePixels));
}

TEST_F(ShapesPanel, APanelForALayerOutsideTheDocumentEditsNothing) {
    open(solidStyle(Qt::red));
    // Ends the first panel's transaction so that whatever the second panel does is seen on its
    // own.
    panel->accept(false);
    // This layer has the same id as the one in the document, since the helper gives every layer
    // that id. The panel must still treat it as foreign, so a matching id is not enough.
    const ShapesLayer::ptr_t stranger = rectangleLayer(solidStyle(Qt::green));
    ShapesLayerUI other(stranger.get());
    other.start(ws.get());
    ASSERT_TRUE(other.form());
    // The form is built, but with nothing to edit editedLayer() stays null. Clicks and
    // accept(true) must cope with that, leave the stranger untouched and open no lasting
    // transaction.
    EXPECT_FALSE(other.editedLayer());
    QTest::mouseClick(other.form()->rbBgrNone, Qt::LeftButton);
    EXPECT_EQ(stranger->data()->Style.FillMode, std::uint32_t(kFillColor));
    other.accept(true);
    EXPECT_EQ(steps(), stepsBefore);
    EXPECT_FALSE(ws->IsInTransaction());
}

TEST_F(ShapesPanel, IconButtonsShowIconsAndLabelsReadEnglish) {
    // Resources linked from a static library are not registered until this macro names them. It
    // has to be used outside any namespace, which the test body is.
    Q_INIT_RESOURCE(zelvolib_translations);
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/zelvolib_en.qm")));
    QCoreApplication::installTranslator(&english);
    open(solidStyle(Qt::red));
    // Sets the texts again from the translator installed above. It has to be installed before this
    // call for the English labels checked below to appear.
    panel->Retranslate();
    panel->show();
    const QImage grab = panel->grab().toImage();
    EXPECT_EQ(grab.size(), panel->size());

    for (QToolButton* b : {ui->rbBgrNone, ui->rbBgrSolidColor, ui->rbBgrGradient, ui->btnBgrReverse,
                           ui->btnBgrGradientType, ui->rbPenNone, ui->rbPenSolidColor, ui->btnPenCapStyle,
                           ui->btnPenJoinStyle, ui->btnPenStyle}) {
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        // An icon object can exist and still yield no picture, so a 16 x 16 pixmap is asked for as
        // well.
        EXPECT_FALSE(b->icon().pixmap(16, 16).isNull()) << b->objectName().toStdString();
    }
    for (QToolButton* menuButton : {ui->btnBgrGradientType, ui->btnPenCapStyle, ui->btnPenJoinStyle, ui->btnPenStyle}) {
        auto* action = qobject_cast<QWidgetAction*>(menuButton->menu()->actions().value(0));
        ASSERT_TRUE(action);
        for (QToolButton* entry : action->defaultWidget()->findChildren<QToolButton*>())
            EXPECT_FALSE(entry->icon().isNull()) << menuButton->objectName().toStdString();
    }

    EXPECT_EQ(ui->tbFillMode->tabText(0), QStringLiteral("Fill Shape"));
    EXPECT_EQ(ui->tbFillMode->tabText(1), QStringLiteral("Stroke"));
    EXPECT_EQ(ui->bnBgrSolidColor->toolTip(), QStringLiteral("Color"));
    EXPECT_TRUE(ui->bnPenSolidColor->statusTip().contains(QStringLiteral("Select Color")));
    EXPECT_TRUE(ui->vBgrGradientRotate->statusTip().contains(QStringLiteral("inclination angle")));
    EXPECT_EQ(ui->chBgrDither->text(), QStringLiteral("Dithering"));
    EXPECT_EQ(ui->chBgrLayerAlign->text(), QStringLiteral("Aligned"));
    EXPECT_EQ(ui->sBgrGradientScale->text(), QStringLiteral("Scale"));
    EXPECT_EQ(ui->btnDefaultsBgr->text(), QStringLiteral("Default"));
    EXPECT_EQ(ui->btnDefaultsPen->text(), QStringLiteral("Default"));
    const QLabel* smooth = nullptr;
    // The caption is a label inside the parameter widget, so it is found by its English text. A
    // missing translation leaves the pointer null and fails the check.
    for (const QLabel* label : ui->vBgrSmooth->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Smoothing")) smooth = label;
    EXPECT_TRUE(smooth);
    panel->hide();
    panel->accept(false);
    // The translator is a local object installed for the whole application. Taking it out leaves
    // the texts untranslated for the tests that run afterwards.
    QCoreApplication::removeTranslator(&english);

    // The step name the undo history shows.
    QTranslator product;
    // This translator is loaded but not installed; the step name is looked up in it directly,
    // under the "UndoRedo" context. A changed kStepName without a matching catalogue entry fails
    // here.
    ASSERT_TRUE(product.load(QStringLiteral(":/translate/Translations/vexlor_en.qm")));
    EXPECT_EQ(product.translate("UndoRedo", ShapesLayerUI::kStepName), QStringLiteral("Shape Layer Settings"));
}
