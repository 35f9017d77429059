/*
 * Ties a shadow and highlight correction to its option panel, the image window, the saved settings
 * and the records of which tiles are up to date. The values being edited live in one ShadowOptions
 * record; the panel shows it as colour sets plus shared rows, and edits return to it through
 * readControls and colorMoved. The methods here that mark and test results compare records in
 * m_state with the job's options under m_jobMutex. GetOptionsWidget builds the form on first use,
 * and until then the form's pointers must not be touched, hence the many tests of m_optionsWidget.
 * Mouse moves over the image only feed the weight indicator and leave the options alone.
 */
#include "plugin/filters/Shadow.h"

#include "ui_Shadow.h"

#include "filters/records/OptionValues.h"
#include "filters/shadowVexlor/ShadowImage.h"
#include "plugin/filters/CalcItemFn.h"
#include "plugin/filters/FilterFrameParts.h"
#include "plugin/filters/TriWeight.h"

#include "app/Settings.h"
#include "cmm/ColorExchange.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/style/Style.h"
#include "ui/widgets/ColorBasket.h"
#include "ui/widgets/ZelvoParam.h"
#include "pixel/PyramidTransfer.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <cmath>
#include <cstring>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

// Channels of a picked pixel: the ids 1 to 16.
constexpr std::uint32_t kPickChannels = 0x1FFFE;
// SaveSettings and LoadSettings must use the same key; with a changed key, options saved earlier
// would no longer be found.
const char* const kOptionsKey = "Filter/ShadowOptions";

// The rows' labels in the context "Shadow", with their disambiguations.
struct RowText {
    // Object name by which retranslateForm finds the row, so it must match the name in the form.
    const char* object;
    const char* text;
    const char* disambiguation;
};
const RowText kRowTexts[] = {
    {"ap_SH_Radius", "Radius", "QuickCorrection"},
    {"ap_AmountShadow", "Shadows", "Correction"},
    {"ap_AmountLight", "Highlights", "Correction"},
    {"previewSize", "Preview window size (pixels)", nullptr},
};

// Looks at the stored type, not at whether a conversion would work: a double 12.0 or a string "12"
// is refused, though QVariant could turn both into an int.
bool isInteger(const QVariant& v) {
    switch (int(v.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

// Set number under which a colour of the record is shown: its byte, or set
// 0 for a byte no set has.
int shownSet(std::uint8_t byte) { return byte < Shadow::kSets ? int(byte) : 0; }

} // namespace

Shadow::Shadow() : PreviewAreaFilterT(kPreviewSizeDefault, "ShadowTools"), m_form(new Ui::Shadow) {
    m_options = ShadowOptions();
    m_resultOptions = zeroRecord();
    FrameParts::followLanguage(this);
    Retranslate();
}

// The job and panel are ended here because, once this body is left, the members of this class are
// destroyed and virtual calls no longer reach it.
Shadow::~Shadow() {
    endJobAndPanel();
    qWarning("~Shadow() exec\n");
}

// ---------------------------------------------------------------- records

bool Shadow::optionsDiffer(const ShadowOptions& a, const ShadowOptions& b) const { return !(a == b); }

ShadowOptions Shadow::zeroRecord() const { return ShadowOptions::allZero(); }

bool Shadow::runCore(const IRect& rect, const DataStorage::PixelPlane& source, const ShadowOptions& options,
                     DataStorage::PixelPlane& destination, ShadowState& state, DataStorage::ProgressData* progress) {
    return ShadowImage(rect, source, options, destination, state, progress, nullptr, false);
}

// Returns a copy made under the lock, so the caller can walk through it while a job goes on
// marking tiles.
std::vector<ShadowOptions> Shadow::tileOptions() const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_state.tileOptions;
}

ShadowOptions Shadow::imageOptions() const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_state.imageOptions;
}

// Zero records stand for "nothing computed yet". A negative count is treated as 0 and leaves an
// empty list.
void Shadow::resetRecords(int count) {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_state.tileOptions.assign(std::size_t(count > 0 ? count : 0), ShadowOptions::allZero());
    m_state.imageOptions = ShadowOptions::allZero();
}

// An index outside the list counts as stale, and markTile ignores the same index, so it stays
// stale. With 4 tiles, index 4 is always stale, while index 3 is stale until its record equals the
// job's options.
bool Shadow::tileStale(int index) const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return index < 0 || std::size_t(index) >= m_state.tileOptions.size() ||
           !(m_state.tileOptions[std::size_t(index)] == m_jobOptions);
}

void Shadow::markTile(int index) {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    if (index >= 0 && std::size_t(index) < m_state.tileOptions.size())
        m_state.tileOptions[std::size_t(index)] = m_jobOptions;
}

void Shadow::markAllTiles() {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    for (ShadowOptions& o : m_state.tileOptions)
        o = m_jobOptions;
}

void Shadow::markWhole() {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_state.imageOptions = m_jobOptions;
}

// Brings the whole-image record into line with the tiles. If every tile carries the job's options,
// the whole image does too. Otherwise a record already equal to the job's, as markWhole leaves it,
// is kept, and one from other options is zeroed. With 3 tiles of which 2 are marked, a whole-image
// record from an earlier radius is therefore cleared. An empty tile list counts as all current.
void Shadow::settleWholeRecord() {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    bool allCurrent = true;
    for (const ShadowOptions& o : m_state.tileOptions)
        allCurrent = allCurrent && o == m_jobOptions;
    if (allCurrent)
        m_state.imageOptions = m_jobOptions;
    else if (!(m_state.imageOptions == m_jobOptions))
        m_state.imageOptions = ShadowOptions::allZero();
}

// Compares with m_options, the values being edited, and not with m_jobOptions: an edit made after
// the job makes this false at once.
bool Shadow::wholeIsCurrent() const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return m_state.imageOptions == m_options;
}

// ---------------------------------------------------------------- image window

void Shadow::OnAttachImageWindow() {
    PreviewAreaFilterT::OnAttachImageWindow();
    DataView::ImageWindow* window = GetImageWindow();
    if (!window || !compositeHasLevel())
        return;
    m_pickWidget = window->GetGPUWidget();
    if (!m_pickWidget)
        return;
    // Moves without a pressed button reach a widget only while it tracks
    // the mouse.
    m_pickWidgetTracked = m_pickWidget->hasMouseTracking();
    // The previous tracking state is saved just above, because OnDetachImageWindow has to hand the
    // widget back as it was.
    m_pickWidget->setMouseTracking(true);
    m_pickWidget->installEventFilter(this);
}

// Undoes the attach in reverse, with the base class last. Clearing the pointer makes a second
// detach skip the widget.
void Shadow::OnDetachImageWindow() {
    if (m_pickWidget) {
        m_pickWidget->removeEventFilter(this);
        m_pickWidget->setMouseTracking(m_pickWidgetTracked);
    }
    m_pickWidget = nullptr;
    PreviewAreaFilterT::OnDetachImageWindow();
}

// ---------------------------------------------------------------- panel

QWidget* Shadow::GetOptionsWidget() {
    // Built once; later calls return the same widget, with its connections made a single time.
    if (m_optionsWidget)
        return m_optionsWidget;
    QWidget* widget = new QWidget;
    m_form->setupUi(widget);
    // Has to be set before optionsToControls is called below, since that returns at once while
    // m_optionsWidget is null.
    m_optionsWidget = widget;
    Ui::Shadow& f = *m_form;
    f.line->setFrameShadow(Style::isModern() ? QFrame::Plain : QFrame::Sunken);
    f.presetsManagerBlock->hide();
    f.line->show();
    f.presetsBlock->show();

    // The index of a set is the byte kept in ShadowOptions::basket, so this order decides which
    // set a saved colour appears in.
    m_sets[0] = f.basket1;
    m_sets[1] = f.basket2;
    m_sets[2] = f.basket3;
    m_sets[1]->setMarkerCount(kSmallSetCells);
    m_sets[2]->setMarkerCount(kSmallSetCells);
    m_sets[0]->fill();
    m_sets[0]->select();

    f.ap_AmountShadow->setRange(0, kAmountMax, 0.0, 0.0);
    f.ap_AmountLight->setRange(0, kAmountMax, 0.0, 0.0);
    f.ap_SH_Radius->setRange(kRadiusMin, kRadiusMax, 0.0, 0.0);

    optionsToControls(options());

    for (GUI::ColorBasket* set : m_sets) {
        connect(set, &GUI::ColorBasket::selectMe, this, &Shadow::selectColorBasket);
        connect(set, &GUI::ColorBasket::dragndrop, this, &Shadow::colorMoved);
    }
    for (ZelvoParam* row : {f.ap_AmountShadow, f.ap_AmountLight, f.ap_SH_Radius})
        connect(row, QOverload<int>::of(&ZelvoParam::valueChanged), this, &Shadow::OnFilterValueChanged);

    setUpSharedControls(kPreviewSizeMin, kPreviewSizeMax, kPreviewSizeStep);
    return m_optionsWidget;
}

GUI::ColorBasket* Shadow::colorSet(int s) const {
    return m_optionsWidget && s >= 0 && s < kSets ? m_sets[s] : nullptr;
}

// Gives -1 when there is no panel or no set is selected; callers must check before using it as an
// index.
int Shadow::selectedSet() const {
    if (!m_optionsWidget)
        return -1;
    for (int s = 0; s < kSets; ++s)
        if (m_sets[s]->isSelected())
            return s;
    return -1;
}

// m_form exists from the constructor on, but its widget pointers are only filled in by setupUi.
// This getter and those below therefore return null until the panel is built.
PresetsPanelUI* Shadow::presetsPanel() const { return m_optionsWidget ? m_form->presetsPanel : nullptr; }

QWidget* Shadow::innerControls() const { return m_optionsWidget ? m_form->widgetInnerCtrl : nullptr; }
QAbstractButton* Shadow::runButton() const { return m_optionsWidget ? m_form->btnRun : nullptr; }
QDialogButtonBox* Shadow::buttonBox() const { return m_optionsWidget ? m_form->buttonBox : nullptr; }
ZelvoParam* Shadow::previewSizeRow() const { return m_optionsWidget ? m_form->previewSize : nullptr; }

void Shadow::setPreviewRenderFunction(const QImage& thumbnail) {
    PresetsPanelUI* panel = presetsPanel();
    if (!panel)
        return;
    const CalcItemFnShadow render(thumbnail, panel->renderProgress(), CMM::cProfile::ptr_t());
    panel->setRenderFunction(render);
}

// The colours of a set share their amounts, so those of its first colour stand for all. If that
// item is not a valid colour, the amount rows keep their values; the radius belongs to the whole
// record and is shown regardless. The panel must exist, as m_sets is used unchecked.
void Shadow::selectSetWith(int s, const ShadowOptions& o) {
    for (int k = 0; k < kSets; ++k)
        m_sets[k]->setSelected(k == s);
    const int first = m_sets[s]->item(0);
    if (first >= 0 && first < ShadowOptions::kColors) {
        m_form->ap_AmountShadow->setIntValue(o.amounts[first].nShadowAmount);
        m_form->ap_AmountLight->setIntValue(o.amounts[first].nLightAmount);
    }
    m_form->ap_SH_Radius->setIntValue(o.radius);
}

void Shadow::optionsToControls(const ShadowOptions& o) {
    if (!m_optionsWidget)
        return;
    Ui::Shadow& f = *m_form;
    // Refilling the sets and rows must not run the handlers connected to them, which would take
    // half-filled controls for user edits.
    const QSignalBlocker b0(m_sets[0]), b1(m_sets[1]), b2(m_sets[2]);
    const QSignalBlocker r0(f.ap_AmountShadow), r1(f.ap_AmountLight), r2(f.ap_SH_Radius);
    // Read before the sets are cleared, so that the user's selection survives a reload.
    int keep = m_sets[2]->isSelected() ? 2 : m_sets[1]->isSelected() ? 1 : 0;
    for (GUI::ColorBasket* set : m_sets)
        set->clear();
    for (int c = 0; c < ShadowOptions::kColors; ++c)
        m_sets[shownSet(o.basket[c])]->addItem(c);
    // If set 2 was selected but the new record puts no colour there, the selection falls back to
    // set 0, so the rows don't stand for an empty set.
    if (m_sets[keep]->count() == 0)
        keep = 0;
    selectSetWith(keep, o);
}

// Overlays the controls on the caller's record. The rows show only the selected set, so colours in
// the other sets keep the amounts already in o. Set membership is not read here; colorMoved stores
// it.
void Shadow::controlsToOptions(ShadowOptions& o) {
    if (!m_optionsWidget)
        return;
    o.radius = m_form->ap_SH_Radius->value();
    const int s = selectedSet();
    if (s < 0)
        return;
    for (int k = 0; k < m_sets[s]->count(); ++k) {
        const int c = m_sets[s]->item(k);
        if (c < 0 || c >= ShadowOptions::kColors)
            continue;
        o.amounts[c].nShadowAmount = m_form->ap_AmountShadow->value();
        o.amounts[c].nLightAmount = m_form->ap_AmountLight->value();
    }
}

// Starts from a copy of the current record because controlsToOptions fills in only part of it.
void Shadow::readControls() {
    if (!m_optionsWidget)
        return;
    ShadowOptions o = options();
    controlsToOptions(o);
    setOptions(o);
}

void Shadow::optionSetToControls(const XmlTools::OptionSet& preset) {
    if (!m_optionsWidget)
        return;
    ShadowOptions o;
    optionsFromPreset(preset, o);
    setOptions(o);
    optionsToControls(o);
}

// The rows are read into the record first, so the preset holds what the panel shows.
void Shadow::controlsToOptionSet(XmlTools::OptionSet& preset) {
    if (!m_optionsWidget)
        return;
    readControls();
    preset.setStringValue(OptionCodes::kCorrectionOptions, optionsString(options()));
}

void Shadow::selectColorBasket(QWidget* basket) {
    if (!m_optionsWidget)
        return;
    for (int s = 0; s < kSets; ++s) {
        if (m_sets[s] != basket)
            continue;
        // Taken before selectSetWith overwrites the rows. If they go from 30, 0, 50 to 45, 0, 50,
        // the comparison below finds a difference and announces it once; equal values announce
        // nothing.
        const int before[3] = {m_form->ap_AmountShadow->value(), m_form->ap_AmountLight->value(),
                               m_form->ap_SH_Radius->value()};
        selectSetWith(s, options());
        const int after[3] = {m_form->ap_AmountShadow->value(), m_form->ap_AmountLight->value(),
                              m_form->ap_SH_Radius->value()};
        // A row set by code does not announce itself; the change it stands
        // for is announced here, once, unless the rows are muted.
        if (std::memcmp(before, after, sizeof before) != 0 && !m_form->ap_AmountShadow->signalsBlocked())
            OnFilterValueChanged();
        return;
    }
}

// Runs after a drop: looks up which set now holds the colour, stores that set's number and gives
// the colour the amounts of its new set.
void Shadow::colorMoved(int colour) {
    if (!m_optionsWidget || colour < 0 || colour >= ShadowOptions::kColors)
        return;
    int b = -1;
    for (int s = 0; s < kSets && b < 0; ++s)
        if (m_sets[s]->indexOf(colour) >= 0)
            b = s;
    if (b >= 0) {
        ShadowOptions o = options();
        o.basket[colour] = std::uint8_t(b);
        const GUI::ColorBasket* set = m_sets[b];
        // The amounts come from another member, since the moved colour still has its old ones. In
        // a set holding 4, 6, 2, a moved colour 2 is at position 2 and copies from 4; had it
        // landed at position 0, it would copy from the item at position 1. A colour alone in its
        // set keeps its own amounts.
        if (set->count() > 1) {
            const int p = set->indexOf(colour);
            const int j = set->item(p == 0 ? 1 : 0);
            if (j >= 0 && j < ShadowOptions::kColors) {
                o.amounts[colour].nShadowAmount = o.amounts[j].nShadowAmount;
                o.amounts[colour].nLightAmount = o.amounts[j].nLightAmount;
            }
        }
        setOptions(o);
    }
    OnFilterValueChanged();
}

// ---------------------------------------------------------------- colour picking

bool Shadow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    DataView::ImageWindow* window = GetImageWindow();
    // Returning false lets the move go on to the widget, so picking does not disturb its own mouse
    // handling.
    if (!window)
        return false;
    const QPoint global = static_cast<QMouseEvent*>(event)->screenPos().toPoint();
    // The viewport under the pointer: both show the image at the same place.
    GPU::FastViewport* viewport = window->ViewportAt(global);
    if (!viewport)
        return false;
    const QPointF at = viewport->MapPointToImage(QPointF(viewport->MapFromGlobal(global)));
    // Rounds down because a plain cast goes towards zero: -0.4 would become 0 and pick an edge
    // pixel, whereas floor gives -1, which data_snap rejects.
    data_snap(QPoint(int(std::floor(at.x())), int(std::floor(at.y()))));
    return false;
}

// Shows how the colour under the pointer divides between two colour sets' hues and gray. It needs
// a source with at least one level and a built panel, and ignores points outside the image.
void Shadow::data_snap(QPoint point) {
    const DataStorage::DataPyramid* source = m_source;
    if (!source || source->levels() == 0 || !m_optionsWidget)
        return;
    const DataStorage::DataPyramid::Level& level = source->level(0);
    if (point.x() < 0 || point.y() < 0 || point.x() >= level.width() || point.y() >= level.height())
        return;
    const DataStorage::PixelFormat format = level.pixelFormat(DataStorage::ChannelSet(kPickChannels));
    // Up to 16 channels of at most 8 bytes.
    alignas(8) std::uint8_t pixel[16 * 8] = {};
    // The rectangle excludes its right and bottom edges, so adding 1 to each covers exactly one
    // pixel.
    DataStorage::tGetData(level, IRect(point.x(), point.y(), point.x() + 1, point.y() + 1), pixel,
                          unsigned(sizeof pixel), format);
    const QColor colour = DataStorage::ColorExchange(format, source->profile(), pixel).toQColor();
    const BasketWeights w = calc_basket_weights(float(colour.redF()), float(colour.greenF()), float(colour.blueF()));
    TriWeight* indicator = m_form->dozeView;
    indicator->setColor(0, QColor(GUI::ColorBasket::itemColor(w.first)));
    indicator->setColor(1, QColor(GUI::ColorBasket::itemColor(w.second)));
    indicator->setColor(2, QColor(GUI::ColorBasket::itemColor(ColorGray)));
    indicator->setWeight(0, w.firstWeight);
    indicator->setWeight(1, w.secondWeight);
    // Gray takes what the two colours leave, so the three weights add up to 1: with 0.5 and 0.3,
    // gray gets 0.2.
    indicator->setWeight(2, 1.0f - (w.firstWeight + w.secondWeight));
}

// ---------------------------------------------------------------- parameters

bool Shadow::setParam(int id, const QVariant& value) {
    // The result tells the caller whether the parameter was accepted; invalid and null values are
    // refused for every id.
    if (!value.isValid() || value.isNull())
        return false;
    switch (id) {
    case 1:
        if (!isInteger(value))
            return false;
        takePreviewSize(value.toInt());
        return true;
    case 2: return takeOptionsParam(value, false);
    // Only the arrival of the parameter counts; its value is not looked at.
    case 4: m_resultApplied = true; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- settings

void Shadow::SaveSettings(SettingsGroupRW& settings, bool screenOnly) {
    SettingsGroupRW group(settings, GetName());
    if (screenOnly) {
        XmlTools::OptionSet set = screenOptionSet();
        // controlsToOptionSet writes nothing without a panel, so here the options come straight
        // from the record.
        if (!m_optionsWidget)
            set.setStringValue(OptionCodes::kCorrectionOptions, optionsString(options()));
        saveScreenPreset(group, set);
        return;
    }
    // Written over: the group's other keys stay.
    saveOptions(group, kOptionsKey);
}

void Shadow::LoadSettings(SettingsGroupRO& settings, bool screenOnly) {
    const SettingsGroupRO group(settings, GetName());
    if (screenOnly) {
        const XmlTools::OptionSet set = readScreenPreset(group);
        // Sets the record directly instead of through optionSetToControls, which does nothing
        // without a panel, so loading also works before the panel is built.
        ShadowOptions o;
        optionsFromPreset(set, o);
        setOptions(o);
        showScreenPreset(set.name);
        return;
    }
    loadOptions(group, kOptionsKey);
}

// ---------------------------------------------------------------- texts

void Shadow::retranslateForm() {
    if (!m_optionsWidget)
        return;
    // Comes before the loop, so that the row labels set below are the ones that remain.
    m_form->retranslateUi(m_optionsWidget);
    for (const RowText& row : kRowTexts)
        if (auto* r = m_optionsWidget->findChild<ZelvoParam*>(QLatin1String(row.object)))
            r->setText(QCoreApplication::translate("Shadow", row.text, row.disambiguation));
    m_form->presetsPanel->setComboStatusTip(FrameParts::presetListTip());
}

void Shadow::Retranslate() { PreviewAreaFilterT::Retranslate(); }

} // namespace Filters
} // namespace Document
} // namespace Zelvo
