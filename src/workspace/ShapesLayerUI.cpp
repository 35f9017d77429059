/*
 * Edits the fill and stroke of one shapes layer inside a single workspace transaction, which start
 * opens and accept commits or rolls back. A slot that accepts an edit changes the working copy
 * m_style first and then emits DefferedUpdate; OnLayerInvalidate answers by writing that copy into
 * the document's layer, redrawing it and reporting the changed area. updateControls goes the other
 * way and fills the controls from m_style with their signals blocked, so showing a style is not
 * taken for an edit. The controls exist only after setupPanel, which m_started records. Recent
 * colours go to the application settings, outside the transaction.
 */
#include "workspace/ShapesLayerUI.h"

#include "ui_ShapesLayerUI.h"

#include "app/ApplicationContext.h"
#include "application/ZelvoApplication.h"
#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "ui/style/Style.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/ColorPalette.h"
#include "ui/widgets/ColorWidget.h"
#include "ui/widgets/GradientContextUI.h"
#include "ui/widgets/GradientEdit.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/widgets/RecentColors.h"
#include "ui/widgets/ZelvoAngle.h"
#include "ui/widgets/ZelvoParam.h"
#include "ui/widgets/ZelvoSpinBox.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QMenu>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>
#include <iterator>

namespace Zelvo {
namespace Document {

const char* const ShapesLayerUI::kStepName = "Shapes Layer Property";

namespace {

const char* const kContext = "ShapesLayerUIClass";
const char* const kToolButton = "ToolButton";
const QSize kOwnIconSize(-1, -1);
// The single-precision 1e-6 of the style comparison, widened.
const double kTolerance = double(1e-6f);
// The alpha channel (id 13) joins the working channels of a change report.
constexpr std::uint32_t kAlphaBit = 0x2000;

const char* const kNoColorIcon = "DocumentFilters/select_no_color_mode";
const char* const kSolidIcon = "DocumentFilters/select_solid_mode";
const char* const kGradientModeIcon = "DocumentFilters/select_gradient_mode";
const char* const kReverseIcon = "DocumentFilters/Gradient/reverse_gradient";

// The position is the gradient's Type number, from 0 for linear to 4 for diamond. The menu writes
// the position into the style, so reordering the icons would change what a choice stores.
const char* const kKindIcons[5] = {"DocumentFilters/Gradient/gradient_linear", "DocumentFilters/Gradient/gradient_radial",
                                   "DocumentFilters/Gradient/gradient_angle",
                                   "DocumentFilters/Gradient/gradient_reflected",
                                   "DocumentFilters/Gradient/gradient_diamond"};

// Integer conversions round half away from zero.
int roundHalfAway(double v) { return int(v < 0 ? v - 0.5 : v + 0.5); }

// Sets a control's value without any of its slots running.
template <class Widget, class Fn>
void quietly(Widget* widget, Fn&& fn) {
    // The blocker lasts until the function returns, so fn runs wholly inside it, and then puts
    // back the blocking state the widget had before.
    const QSignalBlocker blocker(widget);
    fn(widget);
}

} // namespace

// The tables the option menus are built from; index i of a menu is entry i.
namespace {
using Option = ShapesLayerUI::Option;
// The menu reports an entry's index, but the style stores its value: the third entry has index 2
// and stores 3. The two must not be mixed up.
const Option kPenStyles[] = {{"DocumentFilters/stroke_line", 1},
                             {"DocumentFilters/stroke_dash", 2},
                             {"DocumentFilters/stroke_dot", 3},
                             {"DocumentFilters/stroke_dash_dot", 4},
                             {"DocumentFilters/stroke_dash_dot_dot", 5}};
const Option kCaps[] = {
    {"DocumentFilters/flat_cap", 0x00}, {"DocumentFilters/square_cap", 0x10}, {"DocumentFilters/round_cap", 0x20}};
const Option kJoins[] = {
    {"DocumentFilters/miter_join", 0x00}, {"DocumentFilters/bevel_join", 0x40}, {"DocumentFilters/round_join", 0x80}};

// Turns a stored value back into its menu index, the reverse of what the menu slots do: 0x20 in
// kCaps gives 2. A value the table lacks gives -1, which callers must test before indexing.
template <class Table>
int indexOfValue(const Table& table, std::uint32_t value) {
    int i = 0;
    for (const auto& entry : table) {
        if (entry.value == value) return i;
        ++i;
    }
    return -1;
}
} // namespace

// Makes no controls yet; they wait for start. A language change before then reaches Retranslate,
// which returns at once.
ShapesLayerUI::ShapesLayerUI(const ShapesLayer* layer)
    : BaseAutomationUI(nullptr), m_ui(new Ui::ShapesLayerUIClass), m_sourceLayer(layer) {
    if (auto* app = qobject_cast<ZelvoApplication*>(QCoreApplication::instance()))
        m_languageConnection = connect(app, &ZelvoApplication::languageChanged, this, &ShapesLayerUI::Retranslate);
}

// Cut before the members are destroyed, so a language change can no longer reach Retranslate while
// m_ui goes away.
ShapesLayerUI::~ShapesLayerUI() { disconnect(m_languageConnection); }

void ShapesLayerUI::start(WorkSpace* ws) {
    // setupPanel sets m_started, so a second start opens no second transaction and builds no
    // second set of controls.
    if (m_started || !ws) return;
    m_workSpace = ws;
    // The transaction must be open before takeLayerForChange asks the workspace for a writable
    // document, so that accept can undo what follows.
    ws->BeginTransaction(QString::fromLatin1(kStepName), QString(), kTransactionFlags);
    setupPanel();
    // A copy, not a reference: the edits gather in m_style and the layer the panel was made for
    // stays as the measure accept compares with.
    if (m_sourceLayer && m_sourceLayer->data()) m_style = m_sourceLayer->data()->Style;

    // Only the layer the panel was made for, as the current document holds
    // it, is edited.
    const bool inDocument = m_sourceLayer && ws->document() &&
                            ws->document()->FindLayer(m_sourceLayer->id()).get() == m_sourceLayer;
    // Comparing the pointer as well as the id rules out a layer that has the same id but is
    // another object. If the check fails, m_dataHolder is not set here and accept rolls back.
    if (inDocument) {
        takeLayerForChange();
    } else {
        qCWarning(lcDocument(), "ShapesLayerUI::start: the layer is no shapes layer of the current document; "
                                "the panel edits nothing");
    }
    // Connected only now, so nothing emitted while the controls were built could write to the
    // document. Sender and receiver are the same object, so within its thread the call is direct:
    // an edit is drawn before its slot returns.
    connect(this, &ShapesLayerUI::DefferedUpdate, this, &ShapesLayerUI::OnLayerInvalidate);
    // setupPanel filled the controls before the layer's style was read; this second pass shows the
    // real one.
    updateControls();
}

bool ShapesLayerUI::takeLayerForChange() {
    // The workspace copies the layer, and the panel its shape data, whenever
    // anything else holds them: the scene graph's node keeps the layer it
    // composites on its own thread, and an undo state the one before. Taken
    // again for every edit, so no edit draws into what another reads.
    m_layer = nullptr;
    // Both pointers are cleared before the attempt and set together at its end, so after a failure
    // neither can point to a layer or data from an earlier take.
    m_dataHolder = nullptr;
    // Kept as a reference, so that detach acts on the document's own slot. With a local copy of
    // the pointer the detached layer would not reach the document.
    Layer::ptr_t& slot = m_workSpace->MutableShapesLayer(m_workSpace->MutableDocument(), m_sourceLayer->id(), 0xFFFFFFFFu);
    slot.detach();
    auto* layer = qobject_cast<ShapesLayer*>(slot.get());
    if (!layer) {
        qCWarning(lcDocument(), "ShapesLayerUI: the document holds no shapes layer %u any more; the panel edits nothing",
                  m_sourceLayer->id());
        return false;
    }
    ShapesLayer::sDataHolder::ptr_t& holder = layer->MutableData();
    // One count belongs to the layer itself, so two or more mean another holder. The copy is
    // assigned through the reference and so becomes the layer's data; with a count of one the data
    // is changed in place.
    if (holder && holder->refCount() >= 2) holder = ShapesLayer::sDataHolder::ptr_t(new ShapesLayer::sDataHolder(*holder));
    if (!holder) return false;
    m_layer = layer;
    m_dataHolder = holder.get();
    return true;
}

void ShapesLayerUI::accept(bool ok) {
    // A second accept, or one before start, finds no open transaction and does nothing.
    if (!m_workSpace || !m_workSpace->IsInTransaction()) return;
    // The final style decides, not the number of edits: a pen width moved from 3 to 5 and back to
    // 3 leaves nothing to commit. Without ok, or when the last take found no layer, the result is
    // a rollback too.
    const bool changed = ok && m_dataHolder && m_sourceLayer && m_sourceLayer->data() &&
                         !(m_style == m_sourceLayer->data()->Style);
    if (changed)
        m_workSpace->CommitTransaction();
    else
        m_workSpace->RollbackTransaction();
}

void ShapesLayerUI::setupPanel() {
    m_ui->setupUi(this);
    // Must come before Retranslate and updateControls, which return at once while it is false, and
    // after setupUi, which creates the controls it vouches for.
    m_started = true;
    Retranslate();
    for (int i = 0; i < 5; ++i) m_gradientIcons[i] = kKindIcons[i];

    Ui::ShapesLayerUIClass& ui = *m_ui;
    Style::setupButton(ui.rbBgrNone, kNoColorIcon, kToolButton, kOwnIconSize);
    Style::setupButton(ui.rbPenNone, kNoColorIcon, kToolButton, kOwnIconSize);
    Style::setupButton(ui.rbBgrSolidColor, kSolidIcon, kToolButton, kOwnIconSize);
    Style::setupButton(ui.rbPenSolidColor, kSolidIcon, kToolButton, kOwnIconSize);
    Style::setupButton(ui.rbBgrGradient, kGradientModeIcon, kToolButton, kOwnIconSize);
    const bool modern = Style::isModern();
    if (modern) ui.tbFillMode->setTabShape(QTabWidget::Rounded);

    // clicked comes from the user, not from setChecked, so code that updates the buttons does not
    // run the slot.
    for (QToolButton* mode : {ui.rbBgrNone, ui.rbBgrSolidColor, ui.rbBgrGradient, ui.rbPenNone, ui.rbPenSolidColor})
        connect(mode, &QToolButton::clicked, this, &ShapesLayerUI::OnFillModeClicked);
    connect(ui.btnDefaultsBgr, &QPushButton::clicked, this, &ShapesLayerUI::OnBgrDefaults);
    connect(ui.btnDefaultsPen, &QPushButton::clicked, this, &ShapesLayerUI::OnPenDefaults);
    for (GUI::ColorPalette* palette : {ui.bgrColorPalette, ui.penColorPalette}) {
        // The palette reports in two stages: colorSelected only previews the colour on the button,
        // while colorFinished writes it to the style.
        connect(palette, &GUI::ColorPalette::colorSelected, this, &ShapesLayerUI::OnSCColorSelected);
        connect(palette, &GUI::ColorPalette::colorFinished, this, &ShapesLayerUI::OnSCColorFinished);
    }
    // A single click opens the colour dialog.
    for (GUI::ColorWidget* button : {ui.bnBgrSolidColor, ui.bnPenSolidColor}) {
        button->clickMode = GUI::ColorWidget::OpenDialogOnClick;
        connect(button, &GUI::ColorWidget::colorSelected, this, &ShapesLayerUI::OnSCColorFinished);
    }
    for (GUI::RecentColors* row : {ui.bgrRecentColors, ui.penRecentColors})
        connect(row, &GUI::RecentColors::ColorSelected, this, &ShapesLayerUI::OnSCColorFinished);
    connect(ui.bgrGradientEdit, &GUI::GradientEdit::dataChanged, this, &ShapesLayerUI::OnGrEditChanged);

    // A local array is enough, because buildMenu reads the options only while it runs and keeps no
    // pointer to them.
    Option kinds[5];
    for (int i = 0; i < 5; ++i) kinds[i] = {m_gradientIcons[i], std::uint32_t(i)};
    buildMenu(ui.btnBgrGradientType, kinds, 5, &ShapesLayerUI::OnGrTypeChanged);

    connect(ui.btnBgrReverse, &QToolButton::toggled, this, &ShapesLayerUI::OnGrReverseChanged);
    Style::setupButton(ui.btnBgrReverse, kReverseIcon, kToolButton, kOwnIconSize);
    connect(ui.chBgrDither, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrDitherChanged);
    connect(ui.chBgrLayerAlign, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrLayerAlignChanged);

    // Limits are set before the slot is connected, so a value moved by the new limits is not taken
    // for an edit. The same order is kept for the angle, opacity, smoothness and pen width.
    ui.vBgrGradientScale->spinBox()->setMinimum(10);
    ui.vBgrGradientScale->spinBox()->setMaximum(150);
    connect(ui.vBgrGradientScale, &ZelvoSpinBox::valueChanged, this, &ShapesLayerUI::OnBgrGradientScale);
    ui.vBgrGradientRotate->setReversed(false);
    connect(ui.vBgrGradientRotate, &ZelvoAngleParam::valueChanged, this, &ShapesLayerUI::OnBgrGradientRotate);
    ui.vBgrOpacity->setRange(0, 100);
    ui.vBgrSmooth->setRange(0, 100);
    connect(ui.vBgrOpacity, &GUI::Param::valueChanged, this, &ShapesLayerUI::OnOpacityChanged);
    connect(ui.vBgrSmooth, &GUI::Param::valueChanged, this, &ShapesLayerUI::OnGrSmoothChanged);

    buildMenu(ui.btnPenStyle, kPenStyles, int(std::size(kPenStyles)), &ShapesLayerUI::OnPenStyle);
    buildMenu(ui.btnPenCapStyle, kCaps, int(std::size(kCaps)), &ShapesLayerUI::OnPenCapStyle);
    buildMenu(ui.btnPenJoinStyle, kJoins, int(std::size(kJoins)), &ShapesLayerUI::OnPenJoinStyle);

    for (QFrame* line : {ui.line, ui.line_2}) line->setFrameShadow(modern ? QFrame::Plain : QFrame::Sunken);

    ui.vPenWidth->setRange(1, 1000);
    connect(ui.vPenWidth, &GUI::Param::valueChanged, this, &ShapesLayerUI::OnPenWidthChanged);

    // The panel opens on the fill tab whatever page the form was saved with. The slot is connected
    // afterwards, so this does not count as a tab change.
    ui.tbFillMode->setCurrentIndex(0);
    connect(ui.tbFillMode, &QTabWidget::currentChanged, this, &ShapesLayerUI::OnTabChanged);
    updateControls();
}

// Gives a tool button a drop-down of icon buttons. One slot serves all entries of a menu and
// learns from senderIndex which one was clicked.
void ShapesLayerUI::buildMenu(QToolButton* button, const Option* options, int count, void (ShapesLayerUI::*slot)()) {
    auto* menu = new QMenu(this);
    menu->setProperty(Style::kShapeProperty, QString::fromLatin1(Style::kShapeIconMenu));
    auto* action = new QWidgetAction(button);
    // Has no parent here; setDefaultWidget hands its ownership to the action, which the tool
    // button owns.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < count; ++i) {
        auto* entry = new QToolButton(holder);
        // The name must match the one senderIndex reads; without this property a click is dropped.
        entry->setProperty("type", i);
        Style::setupButton(entry, options[i].icon, Style::kShapeToolType, kOwnIconSize);
        entry->setMinimumSize(26, 26);
        connect(entry, &QToolButton::clicked, this, slot);
        // A button inside a QWidgetAction does not close the menu by itself. Connected second, so
        // the edit is made first and the menu hides after it.
        connect(entry, &QToolButton::clicked, menu, &QMenu::hide);
        layout->addWidget(entry);
    }
    action->setDefaultWidget(holder);
    menu->addAction(action);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    Style::setButtonShape(button, kToolButton);
}

// Shows m_style without changing it. Where a control can show only a rounded or limited value, the
// style keeps the exact one, since the blocked control does not report back.
void ShapesLayerUI::updateControls() {
    if (!m_started) return;
    Ui::ShapesLayerUIClass& ui = *m_ui;
    const ShapeStyle& s = m_style;
    quietly(ui.rbBgrNone, [&](QToolButton* b) { b->setChecked(s.FillMode == kFillNone); });
    quietly(ui.rbBgrSolidColor, [&](QToolButton* b) { b->setChecked(s.FillMode == kFillColor); });
    quietly(ui.rbBgrGradient, [&](QToolButton* b) { b->setChecked(s.FillMode == kFillGradient); });
    quietly(ui.bnBgrSolidColor, [&](GUI::ColorWidget* b) { b->setColor(s.FillColor); });
    quietly(ui.bgrGradientEdit, [&](GUI::GradientEdit* e) { e->setGradient(s.FillGradient); });
    // A kind without an icon (a document's own number) keeps the button's.
    if (s.GradientParams.Type < 5)
        Style::setupButton(ui.btnBgrGradientType, m_gradientIcons[s.GradientParams.Type], kToolButton, kOwnIconSize);
    quietly(ui.btnBgrReverse, [&](QToolButton* b) { b->setChecked(s.GradientParams.Reverse != 0); });
    quietly(ui.chBgrDither, [&](QCheckBox* c) { c->setChecked(s.GradientParams.Dither != 0); });
    quietly(ui.chBgrLayerAlign, [&](QCheckBox* c) { c->setChecked(s.AlignWithLayer != 0); });
    // The style holds a factor and the control a percentage. Rounding is needed because 0.29 *
    // 100.0 comes out just below 29, and a plain cast would show 28.
    quietly(ui.vBgrGradientScale, [&](ZelvoSpinBox* b) { b->setValue(roundHalfAway(s.GradientParams.Scale * 100.0)); });
    // The control takes whole numbers, so 45.7 shows as 45 while the style keeps 45.7 until the
    // user turns it.
    quietly(ui.vBgrGradientRotate, [&](ZelvoAngleParam* a) { a->setValue(int(std::trunc(s.GradientParams.Angle))); });
    quietly(ui.vBgrOpacity, [&](GUI::Param* p) { p->setValue(int(s.GradientParams.Opacity)); });
    quietly(ui.vBgrSmooth, [&](GUI::Param* p) { p->setValue(int(s.FillGradient.smoothness)); });
    quietly(ui.rbPenNone, [&](QToolButton* b) { b->setChecked(s.StrokeMode == kStrokeNone); });
    quietly(ui.rbPenSolidColor, [&](QToolButton* b) { b->setChecked(s.StrokeMode == kStrokeColor); });
    quietly(ui.bnPenSolidColor, [&](GUI::ColorWidget* b) { b->setColor(s.StrokeColor); });
    // Values outside the tables (a document's own) keep the buttons' icons.
    const int cap = indexOfValue(kCaps, s.CapStyle);
    if (cap >= 0) Style::setupButton(ui.btnPenCapStyle, kCaps[cap].icon, kToolButton, kOwnIconSize);
    const int join = indexOfValue(kJoins, s.JoinStyle);
    if (join >= 0) Style::setupButton(ui.btnPenJoinStyle, kJoins[join].icon, kToolButton, kOwnIconSize);
    const int pen = indexOfValue(kPenStyles, s.PenStyle);
    if (pen >= 0) Style::setupButton(ui.btnPenStyle, kPenStyles[pen].icon, kToolButton, kOwnIconSize);
    quietly(ui.vPenWidth, [&](GUI::Param* p) { p->setValue(int(s.PenWidth)); });
    updateEnabledState();
}

void ShapesLayerUI::updateEnabledState() {
    if (!m_started) return;
    Ui::ShapesLayerUIClass& ui = *m_ui;
    // Only the open tab is brought up to date; OnTabChanged calls this again when the other one is
    // shown.
    if (currentTab() != 0) {
        const bool stroke = m_style.StrokeMode != kStrokeNone;
        for (QWidget* w : std::initializer_list<QWidget*>{ui.penColorPalette, ui.bnPenSolidColor, ui.penRecentColors,
                                                          ui.vPenWidth, ui.btnPenCapStyle, ui.btnPenJoinStyle,
                                                          ui.btnPenStyle})
            w->setEnabled(stroke);
        return;
    }
    const bool solid = m_style.FillMode == kFillColor;
    // Counts a mode number unknown to the panel as a gradient, so its gradient controls stay
    // usable.
    const bool gradient = m_style.FillMode != kFillNone && m_style.FillMode != kFillColor;
    for (QWidget* w : std::initializer_list<QWidget*>{ui.bgrColorPalette, ui.bnBgrSolidColor, ui.bgrRecentColors})
        w->setEnabled(solid);
    for (QWidget* w : std::initializer_list<QWidget*>{ui.bgrGradientEdit, ui.btnBgrGradientType, ui.btnBgrReverse,
                                                      ui.chBgrDither, ui.chBgrLayerAlign, ui.sBgrGradientScale,
                                                      ui.vBgrGradientScale, ui.vBgrGradientRotate, ui.vBgrSmooth})
        w->setEnabled(gradient);
    // Although stored among the gradient parameters, opacity can be set for a solid fill as well.
    ui.vBgrOpacity->setEnabled(solid || gradient);
}

// Before setupPanel there is no tab widget to ask, and the fill tab is assumed.
int ShapesLayerUI::currentTab() const { return m_started ? m_ui->tbFillMode->currentIndex() : 0; }

// Works only inside a slot that a signal has called, since sender is null otherwise. A missing or
// non-numeric property and an index outside the table also give -1, which the slots take as no
// choice.
int ShapesLayerUI::senderIndex(int count) const {
    const QObject* from = sender();
    if (!from) return -1;
    bool ok = false;
    const int i = from->property("type").toInt(&ok);
    return ok && i >= 0 && i < count ? i : -1;
}

void ShapesLayerUI::OnLayerInvalidate() {
    if (!m_layer || !m_workSpace || !m_workSpace->document()) return;
    const auto* held = qobject_cast<const ShapesLayer*>(m_workSpace->document()->FindLayer(m_sourceLayer->id()).get());
    // Compares with what the document holds now, so a slot may emit even if its edit changed
    // nothing, such as a click on the active fill mode; no layer is taken and nothing is redrawn.
    if (held && held->data() && m_style == held->data()->Style) return;
    if (!takeLayerForChange()) return;
    const IPoint& at = m_layer->position();
    // The area the layer covered, in document pixels.
    Zelvo::Detail::RectRegion area;
    // Must be read before the new style is written: when a wide stroke becomes narrow, the strip
    // it leaves is covered only by the old bounds and would otherwise not be reported as changed.
    const IRect old = m_layer->GetBounds();
    area.add(old.translated(at.x, at.y));

    const int extentBefore = m_dataHolder->GetStrokeExtent();
    const LayerMapping mapping = m_layer->GetMapping(&m_renderContext, true);
    m_dataHolder->Style = m_style;
    // Geometry is rebuilt only when the stroke reaches further or less far than before. A new
    // colour leaves the extent alone and needs just the drawing below.
    if (m_dataHolder->GetStrokeExtent() != extentBefore)
        m_dataHolder->UpdateGeometry(*m_layer, mapping, &m_renderContext);

    // Drawn where the writable layer now lies: a new stroke extent moves it,
    // and a gradient tied to the document follows the position.
    const IPoint& now = m_layer->position();
    Zelvo::Detail::RectRegion drawn;
    const QSize documentSize = m_workSpace->document() ? m_workSpace->document()->size() : QSize();
    m_dataHolder->RenderPixels(documentSize, now, &m_renderContext, &drawn);
    // The drawn rectangles are relative to the layer. Adding the position moves them to document
    // pixels, and the report covers the old and the new place together: x 10 to 30 before and 5 to
    // 35 now both lie in it.
    for (const IRect& r : drawn) area.add(r.translated(now.x, now.y));

    // The change is reported first, so that ProcessChanges has the area to work on.
    m_workSpace->NotifyLayerChanged(m_sourceLayer->id(),
                                    DataStorage::ChannelSet(m_workSpace->GetWorkingChannels() | kAlphaBit), area, true);
    m_workSpace->ProcessChanges(kChangeFlags);
}

void ShapesLayerUI::OnTabChanged(int index) {
    if (m_recentColorsChanged) {
        m_recentColorsChanged = false;
        // index is the tab just opened, so the colours belong to the other one: opening 1 saves
        // row 0, opening 0 saves row 1. Saving comes before loading, so the row now shown is read
        // after the store was updated.
        saveRecentColors(index != 0 ? 0 : 1);
        loadRecentColors(index);
    }
    updateEnabledState();
}

void ShapesLayerUI::OnFillModeClicked() {
    if (!m_started) return;
    Ui::ShapesLayerUIClass& ui = *m_ui;
    const QObject* from = sender();
    if (currentTab() == 0) {
        // Each tab looks only at its own buttons; a call from any other sender leaves the mode as
        // it is.
        if (from == ui.rbBgrNone)
            m_style.FillMode = kFillNone;
        else if (from == ui.rbBgrSolidColor)
            m_style.FillMode = kFillColor;
        else if (from == ui.rbBgrGradient)
            m_style.FillMode = kFillGradient;
        // The checks are set again from the style, so a click on the button of the active mode
        // cannot leave it unchecked.
        quietly(ui.rbBgrNone, [&](QToolButton* b) { b->setChecked(m_style.FillMode == kFillNone); });
        quietly(ui.rbBgrSolidColor, [&](QToolButton* b) { b->setChecked(m_style.FillMode == kFillColor); });
        quietly(ui.rbBgrGradient, [&](QToolButton* b) { b->setChecked(m_style.FillMode == kFillGradient); });
    } else {
        if (from == ui.rbPenNone)
            m_style.StrokeMode = kStrokeNone;
        else if (from == ui.rbPenSolidColor)
            m_style.StrokeMode = kStrokeColor;
        quietly(ui.rbPenNone, [&](QToolButton* b) { b->setChecked(m_style.StrokeMode == kStrokeNone); });
        quietly(ui.rbPenSolidColor, [&](QToolButton* b) { b->setChecked(m_style.StrokeMode == kStrokeColor); });
    }
    updateEnabledState();
    emit DefferedUpdate();
}

// A preview while the user is still choosing: only the button takes the colour, and neither the
// style nor the document changes.
void ShapesLayerUI::OnSCColorSelected(DataStorage::ColorExchange color) {
    if (!m_started) return;
    (currentTab() == 0 ? m_ui->bnBgrSolidColor : m_ui->bnPenSolidColor)->setColor(color);
}

void ShapesLayerUI::OnSCColorFinished(DataStorage::ColorExchange color) {
    if (!m_started) return;
    m_recentColorsChanged = true;
    // The style keeps plain RGB without a profile; the button and the row
    // show the colour as chosen.
    const DataStorage::ColorExchange rgb(color.toQColor());
    // Both tabs share this slot, so the open tab decides whether the fill or the stroke gets the
    // colour.
    const int tab = currentTab();
    (tab == 0 ? m_style.FillColor : m_style.StrokeColor) = rgb;
    (tab == 0 ? m_ui->bnBgrSolidColor : m_ui->bnPenSolidColor)->setColor(color);
    recentRow(tab)->PushColor(color);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrEditChanged() {
    if (!m_started) return;
    const DataStorage::Gradient& edited = m_ui->bgrGradientEdit->gradient();
    if (SameGradient(edited, m_style.FillGradient)) return;
    // Takes over just the stops and the smoothness; whatever else the style's gradient holds
    // stays.
    m_style.FillGradient.stops = edited.stops;
    m_style.FillGradient.smoothness = edited.smoothness;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrTypeChanged() {
    const int k = senderIndex(5);
    if (k < 0 || m_style.GradientParams.Type == std::uint32_t(k)) return;
    m_style.GradientParams.Type = std::uint32_t(k);
    // The slot does not run updateControls, so the button's icon has to be changed here.
    Style::setupButton(m_ui->btnBgrGradientType, m_gradientIcons[k], kToolButton, kOwnIconSize);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrReverseChanged(bool on) {
    // A stored number other than 0 counts as on, so switching on what is already on does not
    // rewrite it as 1.
    if ((m_style.GradientParams.Reverse != 0) == on) return;
    m_style.GradientParams.Reverse = on ? 1 : 0;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrDitherChanged(bool on) {
    if ((m_style.GradientParams.Dither != 0) == on) return;
    m_style.GradientParams.Dither = on ? 1 : 0;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrLayerAlignChanged(bool on) {
    if ((m_style.AlignWithLayer != 0) == on) return;
    m_style.AlignWithLayer = on ? 1 : 0;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrGradientScale(int value) {
    // Limits match those of the control, and 75 becomes 0.75.
    const double s = double(qBound(10, value, 150)) / 100.0;
    // One step of the control changes the factor by 0.01, far above the tolerance, so only
    // rounding noise is ignored.
    if (!(std::fabs(m_style.GradientParams.Scale - s) > kTolerance)) return;
    m_style.GradientParams.Scale = s;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrGradientRotate(int value) {
    const double a = double(value);
    if (!(std::fabs(m_style.GradientParams.Angle - a) > kTolerance)) return;
    m_style.GradientParams.Angle = a;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrSmoothChanged(int value) {
    // Rejects negative values before the cast, which would turn -1 into 4294967295. The opacity
    // and pen width slots do the same.
    if (value < 0 || m_style.FillGradient.smoothness == std::uint32_t(value)) return;
    m_style.FillGradient.smoothness = std::uint32_t(value);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnOpacityChanged(int value) {
    if (value < 0 || m_style.GradientParams.Opacity == std::uint32_t(value)) return;
    m_style.GradientParams.Opacity = std::uint32_t(value);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenWidthChanged(int value) {
    if (value < 0 || m_style.PenWidth == std::uint32_t(value)) return;
    m_style.PenWidth = std::uint32_t(value);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenStyle() {
    const int i = senderIndex(int(std::size(kPenStyles)));
    // Compares the stored values, not the indexes. A document's own value outside the table equals
    // no entry, so any choice replaces it.
    if (i < 0 || m_style.PenStyle == kPenStyles[i].value) return;
    m_style.PenStyle = kPenStyles[i].value;
    Style::setupButton(m_ui->btnPenStyle, kPenStyles[i].icon, kToolButton, kOwnIconSize);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenCapStyle() {
    const int i = senderIndex(int(std::size(kCaps)));
    if (i < 0 || m_style.CapStyle == kCaps[i].value) return;
    m_style.CapStyle = kCaps[i].value;
    Style::setupButton(m_ui->btnPenCapStyle, kCaps[i].icon, kToolButton, kOwnIconSize);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenJoinStyle() {
    const int i = senderIndex(int(std::size(kJoins)));
    if (i < 0 || m_style.JoinStyle == kJoins[i].value) return;
    m_style.JoinStyle = kJoins[i].value;
    Style::setupButton(m_ui->btnPenJoinStyle, kJoins[i].icon, kToolButton, kOwnIconSize);
    emit DefferedUpdate();
}

// Resets the fill's colour, gradient and alignment but not FillMode, so a layer without a fill
// still has none.
void ShapesLayerUI::OnBgrDefaults() {
    if (currentTab() != 0) return;
    const ShapeStyle d;
    m_style.FillGradient = d.FillGradient;
    m_style.GradientParams = d.GradientParams;
    m_style.AlignWithLayer = d.AlignWithLayer;
    m_style.FillColor = d.FillColor;
    // The style was changed behind the controls, so they are filled again before the document is
    // updated.
    updateControls();
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenDefaults() {
    if (currentTab() == 0) return;
    const ShapeStyle d;
    m_style.PenStyle = d.PenStyle;
    m_style.CapStyle = d.CapStyle;
    m_style.JoinStyle = d.JoinStyle;
    m_style.PenWidth = d.PenWidth;
    m_style.StrokeColor = d.StrokeColor;
    // This opacity has no control in the panel; the reset is the only place here that changes it.
    // StrokeMode is kept.
    m_style.StrokeOpacity = d.StrokeOpacity;
    updateControls();
    emit DefferedUpdate();
}

void ShapesLayerUI::Retranslate() {
    if (!m_started) return;
    // Runs first, so the labels set below are not overwritten by the form's own texts.
    m_ui->retranslateUi(this);
    // The parameter rows take their labels through setText.
    m_ui->vBgrOpacity->setText(QCoreApplication::translate(kContext, "Opacity"));
    m_ui->vBgrSmooth->setText(QCoreApplication::translate(kContext, "Smooth"));
    m_ui->vPenWidth->setText(QCoreApplication::translate(kContext, "Width"));
}

// The rows are created by setupUi, so callers check m_started first.
GUI::RecentColors* ShapesLayerUI::recentRow(int tab) const {
    return tab == 0 ? m_ui->bgrRecentColors : m_ui->penRecentColors;
}

void ShapesLayerUI::saveRecentColors(int tab) {
    if (!m_started) return;
    // Without a context the colours are simply not stored; the edit itself does not depend on it.
    ApplicationContext* app = ApplicationContext::current();
    if (!app) {
        qCWarning(lcDocument(), "ShapesLayerUI: no application settings; the recent colours are not stored");
        return;
    }
    recentRow(tab)->saveSettings(app->settingsGroup(QString()));
}

void ShapesLayerUI::loadRecentColors(int tab) {
    if (!m_started) return;
    ApplicationContext* app = ApplicationContext::current();
    if (!app) {
        qCWarning(lcDocument(), "ShapesLayerUI: no application settings; the recent colours are not read");
        return;
    }
    recentRow(tab)->loadSettings(app->settingsGroup(QString()));
}

void ShapesLayerUI::showEvent(QShowEvent* event) {
    BaseAutomationUI::showEvent(event);
    // Both rows are about to be read from the settings, so there is nothing left to save.
    m_recentColorsChanged = false;
    loadRecentColors(0);
    loadRecentColors(1);
}

void ShapesLayerUI::hideEvent(QHideEvent* event) {
    BaseAutomationUI::hideEvent(event);
    if (!m_recentColorsChanged) return;
    m_recentColorsChanged = false;
    // Saving the open tab is enough: leaving a tab with new colours already saved that row and
    // cleared the flag, so a flag still set belongs to the tab open now.
    saveRecentColors(currentTab());
}

} // namespace Document
} // namespace Zelvo
