/*
 * Connects a form of four sliders to the FastVxl core, its presets and its settings. Values exist
 * in two forms: whole-number options on the rows and in option sets, and float values in the
 * record the core reads; optionToValue and valueToOption convert between them. The table kRows
 * ties each row to its code, ranges and record field, and nearly every transfer loops over it. The
 * form is built on first request, and until then the methods that touch controls return without
 * doing anything.
 */
#include "plugin/filters/FastVexlor.h"

#include "ui_FastVxl.h"

#include "filters/records/OptionValues.h"
#include "plugin/filters/CalcItemFn.h"
#include "plugin/filters/FilterFrameParts.h"

#include "app/Settings.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/style/Style.h"
#include "ui/widgets/ZelvoParam.h"

#include <QCoreApplication>
#include <QSignalBlocker>

#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

using namespace OptionCodes;

const char* const kSettingsSubgroup = "FastVexlor";
const char* const kOptionsKey = "Filter/FastVxlOptions";

// A code without a known scale gets 0 instead of failing.
int defaultOption(std::uint32_t code) {
    const OptionScale* scale = findOptionScale(code);
    return scale ? scale->defaultOption : 0;
}

// Texts the form has in code: the rows' labels and the size row's label.
const char* const kPreviewSizeLabel = QT_TRANSLATE_NOOP("FastVxl", "Preview window size (pixels)");

} // namespace

// Each entry holds the row's object name, label, translation context, option code, option range,
// value range and record field. The object name must match the form, because row finds the widget
// by it. Both ranges describe the same span: for Shadows, -50 goes with -0.07 and 100 with 0.14,
// which is 0.0014 per step on either side of zero.
const FastVexlor::Row FastVexlor::kRows[4] = {
    {"ap_FV_Radius", QT_TRANSLATE_NOOP("FastVxl", "Radius"), "QuickCorrection", kRadius, 1, 100,
     0.3, 30.0, &FastVxlParams::radius},
    {"ap_FV_Amount", QT_TRANSLATE_NOOP("FastVxl", "FastVxls"), "Correction", kAmount, 0, 100, 0.0, 3.0,
     &FastVxlParams::amount},
    {"ap_FV_Dark", QT_TRANSLATE_NOOP("FastVxl", "Shadows"), "Correction", kDark, -50, 100, -0.07, 0.14,
     &FastVxlParams::shadows},
    {"ap_FV_Light", QT_TRANSLATE_NOOP("FastVxl", "Highlights"), "Correction", kLight, -50, 100, -0.07,
     0.14, &FastVxlParams::highlights},
};

FastVexlor::FastVexlor() : PreviewAreaFilterT(kDefaultPreviewSize, "FastVxlTools"), m_form(new Ui::FastVxl) {
    m_options = FastVxlParams();
    m_wholeRecord = FastVxlParams();
    // The result record starts at zeros, not at the defaults; its radius of 0 lies below the
    // smallest value of the radius row, 0.3.
    m_resultOptions = zeroRecord();
    FrameParts::followLanguage(this);
    Retranslate();
}

FastVexlor::~FastVexlor() {
    // Called here because the form and the rest of this class still exist in the destructor's
    // body; in a base destructor they would already be gone.
    endJobAndPanel();
    qWarning("~FastVxl() exec");
}

// ---------------------------------------------------------------- records

bool FastVexlor::optionsDiffer(const FastVxlParams& a, const FastVxlParams& b) const {
    // Differences up to 0.00001 count as equal, which absorbs rounding from the conversion between
    // options and floats. The negated test also makes a NaN count as different, since any
    // comparison with it is false.
    auto differ = [](float x, float y) { return !(std::fabs(x - y) <= 1e-5f); };
    return differ(a.radius, b.radius) || differ(a.amount, b.amount) || differ(a.shadows, b.shadows) ||
           differ(a.highlights, b.highlights);
}

FastVxlParams FastVexlor::zeroRecord() const {
    FastVxlParams r;
    r.radius = r.amount = r.shadows = r.highlights = 0.0f;
    return r;
}

FastVxlParams FastVexlor::recordOf(const XmlTools::OptionSet& set) {
    FastVxlParams r;
    for (const Row& row : kRows)
        r.*row.field = optionToValue(row.code, clampOption(row.code, set.intValue(row.code, defaultOption(row.code))));
    return r;
}

bool FastVexlor::runCore(const IRect& rect, const DataStorage::PixelPlane& source, const FastVxlParams& options,
                         DataStorage::PixelPlane& destination, FastVxlState& state,
                         DataStorage::ProgressData* progress) {
    return FastVxlCore(rect, source, options, destination, state, progress, false);
}

// ---------------------------------------------------------------- the form

ZelvoParam* FastVexlor::row(int index) const {
    // Answers null before the form exists or for an index outside 0 to 3; the loops below call it
    // only after the widget is set.
    if (!m_optionsWidget || index < 0 || index >= 4)
        return nullptr;
    return m_optionsWidget->findChild<ZelvoParam*>(QLatin1String(kRows[index].objectName));
}

// The form's pointers are filled by setupUi, so this accessor and the ones after it test the
// widget before reading them.
PresetsPanelUI* FastVexlor::presetsPanel() const { return m_optionsWidget ? m_form->presetsPanel : nullptr; }
QWidget* FastVexlor::innerControls() const { return m_optionsWidget ? m_form->widgetInnerCtrl : nullptr; }
QAbstractButton* FastVexlor::runButton() const { return m_optionsWidget ? m_form->btnRun : nullptr; }
QDialogButtonBox* FastVexlor::buttonBox() const { return m_optionsWidget ? m_form->buttonBox : nullptr; }
ZelvoParam* FastVexlor::previewSizeRow() const { return m_optionsWidget ? m_form->previewSize : nullptr; }

QWidget* FastVexlor::GetOptionsWidget() {
    if (m_optionsWidget)
        return m_optionsWidget;
    QWidget* widget = new QWidget;
    m_form->setupUi(widget);
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("FastVxl"));
    // Must be set before the loops below, since row and optionsToControls do nothing useful while
    // it is null.
    m_optionsWidget = widget;

    const QFrame::Shadow shadow = Style::isModern() ? QFrame::Plain : QFrame::Sunken;
    m_form->line->setFrameShadow(shadow);
    m_form->line_2->setFrameShadow(shadow);
    m_form->presetsManagerBlock->hide();
    m_form->line_2->hide();
    m_form->presetsBlock->show();

    // Ranges are set before the values, so each row has its limits when optionsToControls fills
    // it.
    for (int i = 0; i < 4; ++i)
        row(i)->setRange(kRows[i].minimum, kRows[i].maximum, kRows[i].valueMinimum, kRows[i].valueMaximum);
    optionsToControls(options());
    // Connected only after the rows are filled, so building the form does not count as a change by
    // the user.
    for (int i = 0; i < 4; ++i)
        connect(row(i), QOverload<int>::of(&ZelvoParam::valueChanged), this, &FastVexlor::OnFilterValueChanged);

    setUpSharedControls(kPreviewSizeMin, kPreviewSizeMax, kPreviewSizeStep);
    // Made after the connection: the preset previews start here.
    if (m_resultPlane.width() > 0 && m_resultPlane.height() > 0) {
        const QImage thumbnail = toArgb32Image(m_resultPlane, 450);
        // The render function goes in before the restart, so the panel's new jobs run on this
        // thumbnail.
        setPreviewRenderFunction(thumbnail);
        m_form->presetsPanel->restartRender(thumbnail.size());
    }
    return m_optionsWidget;
}

void FastVexlor::optionsToControls(const FastVxlParams& r) {
    if (!m_optionsWidget)
        return;
    for (int i = 0; i < 4; ++i) {
        ZelvoParam* p = row(i);
        // Without the blocker each row set from code would call OnFilterValueChanged, with the
        // remaining rows still showing old values.
        const QSignalBlocker blocker(p);
        p->setIntValue(valueToOption(kRows[i].code, r.*kRows[i].field));
    }
}

void FastVexlor::controlsToOptions(FastVxlParams& r) {
    if (!m_optionsWidget)
        return;
    for (int i = 0; i < 4; ++i)
        r.*kRows[i].field = optionToValue(kRows[i].code, row(i)->value());
}

void FastVexlor::readControls() {
    if (!m_optionsWidget)
        return;
    // Starts from the current options, so a field without a row keeps its value when the four rows
    // are written over it.
    FastVxlParams r = options();
    controlsToOptions(r);
    setOptions(r);
}

void FastVexlor::optionSetToControls(const XmlTools::OptionSet& set) {
    if (!m_optionsWidget)
        return;
    for (int i = 0; i < 4; ++i) {
        ZelvoParam* p = row(i);
        const QSignalBlocker blocker(p);
        p->setIntValue(set.intValue(kRows[i].code, defaultOption(kRows[i].code)));
    }
    // The rows' signals were blocked, so the options must be read back here or they would stay
    // behind what the form shows.
    readControls();
}

void FastVexlor::controlsToOptionSet(XmlTools::OptionSet& set) {
    if (!m_optionsWidget)
        return;
    // Writes the four codes only; other entries of the set are left alone.
    for (int i = 0; i < 4; ++i)
        set.setIntValue(kRows[i].code, row(i)->value());
}

// ---------------------------------------------------------------- parameter bridge

bool FastVexlor::setParam(int id, const QVariant& value) {
    if (!value.isValid())
        return false;
    switch (id) {
    case 1:
        // The type must be exactly Int: a size sent as text or as a double is refused, not
        // converted.
        if (value.type() != QVariant::Int)
            return false;
        takePreviewSize(value.toInt());
        return true;
    // The rows hold options: the record reaches the current options when
    // the rows are next read. An empty list changes nothing.
    case 2: return takeOptionsParam(value, true);
    // The value's content is not looked at here; a valid value of whatever type marks the result
    // as applied.
    case 4: m_resultApplied = true; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- settings

void FastVexlor::SaveSettings(SettingsGroupRW& settings, bool screenOnly) {
    SettingsGroupRW group(settings, QLatin1String(kSettingsSubgroup));
    if (screenOnly) {
        // The screen preset is stored alone and returns early, so the saved options are neither
        // removed nor rewritten.
        saveScreenPreset(group, screenOptionSet());
        return;
    }
    // Removal comes before the save, so it cannot touch what saveOptions writes.
    group.remove(QString());
    saveOptions(group, kOptionsKey);
}

void FastVexlor::LoadSettings(SettingsGroupRO& settings, bool screenOnly) {
    const SettingsGroupRO group(settings, QLatin1String(kSettingsSubgroup));
    if (screenOnly) {
        const XmlTools::OptionSet set = readScreenPreset(group);
        // Going through recordOf gives stored options the same defaults and clamping as a preset.
        setOptions(recordOf(set));
        showScreenPreset(set.name);
        return;
    }
    loadOptions(group, kOptionsKey);
}

// ---------------------------------------------------------------- texts

void FastVexlor::Retranslate() { PreviewAreaFilter::Retranslate(); }

void FastVexlor::retranslateForm() {
    if (!m_optionsWidget)
        return;
    // The form's own texts come first; the labels, size text and tip kept in code are set
    // afterwards so that they have the last word.
    m_form->retranslateUi(m_optionsWidget);
    for (int i = 0; i < 4; ++i)
        row(i)->setText(QCoreApplication::translate("FastVxl", kRows[i].label, kRows[i].disambiguation));
    m_form->previewSize->setText(QCoreApplication::translate("FastVxl", kPreviewSizeLabel));
    m_form->presetsPanel->setComboStatusTip(FrameParts::presetListTip());
}

void FastVexlor::setPreviewRenderFunction(const QImage& thumbnail) {
    PresetsPanelUI* panel = presetsPanel();
    if (!panel)
        return;
    // The empty profile means the previews get no screen conversion. The panel's own progress
    // record is handed over, so cancelling it makes waiting jobs return without an image.
    const CalcItemFnFastVxl render(thumbnail, panel->renderProgress(), CMM::cProfile::ptr_t());
    panel->setRenderFunction(render);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
