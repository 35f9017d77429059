/*
 * Runs the detail enhancement's core for one preview level at a time and keeps its parameters in
 * step with the form, option sets and settings. Values go from the controls through
 * controlsToParams into params, which runCore copies on the work thread and, after a successful
 * run, files as lastRendered and as the level's entry in renderedParams. Comparing that entry with
 * params tells whether a level is up to date. The table kRows drives the conversions, so a
 * parameter's control, option code, record field and settings key are tied together in one place.
 * m_jobMutex guards the records, and a running job has to end before calcResult rereads the
 * controls.
 */
#include "plugin/filters/VexlorFastLaplace.h"

#include "ui_VexlorBase.h"
#include "ui_VexlorFLParams.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/records/OptionValues.h"
#include "filters/records/RecordNormalise.h"
#include "plugin/filters/CalcItemFn.h"

#include "app/Settings.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/widgets/ZelvoParam.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QSignalBlocker>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

using namespace OptionCodes;

const char* const kParamsGroup = "VexlorFastLaplace/Filter";

// Everything 0 except spare_level: no level counts as rendered.
LaplaceParams nothingRendered() {
    // With s and sigma_blur at 0 the record lies below the smallest values the rows list (0.5 and
    // 0.1), which keeps it apart from a record read from the controls.
    LaplaceParams p;
    p.num_discr = 0;
    p.s = p.sigma_blur = p.pr1 = p.pr2 = p.pr_up = p.pr_down = p.detail_coarse = p.detail_fine = 0.0f;
    p.spare_level = 50.0f;
    p.spare_flag = 0;
    return p;
}

// Stands in for an entry an option set lacks; a code without a scale gives 0.
int defaultOption(std::uint32_t code) {
    const OptionScale* scale = findOptionScale(code);
    return scale ? scale->defaultOption : 0;
}

// Holds the untranslated source text: QT_TRANSLATE_NOOP only marks it for extraction, and
// retranslateParams looks up the translation on each call, so a language change takes effect.
struct Label {
    const char* object;
    const char* text;
};
// The labels of the form's rows, hidden ones included.
const Label kLabels[] = {
    {"optNumDiscr", QT_TRANSLATE_NOOP("VexlorFLParams", "Discretization")},
    {"optPr2", QT_TRANSLATE_NOOP("VexlorFLParams", "Lowlights")},
    {"optPr1", QT_TRANSLATE_NOOP("VexlorFLParams", "Highlights")},
    {"optS", QT_TRANSLATE_NOOP("VexlorFLParams", "Saturation")},
    {"optDetailCoarse", QT_TRANSLATE_NOOP("VexlorFLParams", "Details Coarse")},
    {"optDetailFine", QT_TRANSLATE_NOOP("VexlorFLParams", "Details Fine")},
    {"optSigmaBlur", QT_TRANSLATE_NOOP("VexlorFLParams", "Blur")},
    {"optPrDown", QT_TRANSLATE_NOOP("VexlorFLParams", "Dark Detail")},
    {"optPrUp", QT_TRANSLATE_NOOP("VexlorFLParams", "Light Detail")},
};

} // namespace

// The order of the rows is part of the interface: getOptionsList and setOptionsList exchange
// values by position alone. The object names must match the form, since row() finds the controls
// by them. Each row pairs an integer option range with a value range, for instance -50 to 50 with
// 0.5 to 1.5 for Saturation. The loops and row() use the literal 7, so a new row means changing
// those too.
const VexlorFastLaplace::Row VexlorFastLaplace::kRows[7] = {
    {"optS", "Saturation", kSaturation, -50, 50, 0.5, 1.5, &LaplaceParams::s, "s"},
    {"optSigmaBlur", "Blur", kThreshold, 1, 10, 0.1, 1.0, &LaplaceParams::sigma_blur, "sigma_blur"},
    {"optPr1", "Highlights", kShadows, 0, 50, 0.0, 0.5, &LaplaceParams::pr1, "pr1"},
    {"optPr2", "Lowlights", kHighlights, 0, 50, 0.0, 0.5, &LaplaceParams::pr2, "pr2"},
    {"optPrDown", "Dark Detail", kLightness, 0, 20, 0.0, 0.15, &LaplaceParams::pr_down, "pr_down"},
    {"optDetailCoarse", "Details Coarse", kContrast, 0, 50, 0.0, 5.0, &LaplaceParams::detail_coarse,
     "detail_coarse"},
    {"optDetailFine", "Details Fine", kLevelOfDetails, 0, 50, 0.0, 5.0, &LaplaceParams::detail_fine, "detail_fine"},
};

VexlorFastLaplace::VexlorFastLaplace() : m_form(new Ui::VexlorFLParams) {
    for (LaplaceParams& p : renderedParams)
        p = LaplaceParams();
    params = LaplaceParams();
    // Until a run succeeds, getOptionsList therefore reports seven zeros.
    lastRendered = nothingRendered();
    // A virtual call made in the base constructor would not reach this class's overrides; here it
    // does.
    Retranslate();
}

// The job has to end here and not in the base destructor, because by then this class's records and
// its runCore override are gone.
VexlorFastLaplace::~VexlorFastLaplace() {
    // The job reads this object's records: it ends first.
    CancelEval();
    Stop();
    // A widget with a parent is deleted by that parent; one that was never placed in a form, or
    // was taken out again, has no other owner.
    if (m_paramsWidget && !m_paramsWidget->parent()) {
        m_paramsWidget->hide();
        m_paramsWidget->deleteLater();
    }
    qWarning("~Vexlor() exec");
}

// Gives null before the form exists or for an index outside 0 to 6. The loops below use the result
// unchecked, so they test m_paramsWidget first.
ZelvoParam* VexlorFastLaplace::row(int index) const {
    if (!m_paramsWidget || index < 0 || index >= 7)
        return nullptr;
    return m_paramsWidget->findChild<ZelvoParam*>(QLatin1String(kRows[index].objectName));
}

// ---------------------------------------------------------------- the form

QWidget* VexlorFastLaplace::createParamsWidget() {
    if (m_paramsWidget)
        return m_paramsWidget;
    m_paramsWidget = new QWidget;
    m_form->setupUi(m_paramsWidget);
    // No row writes num_discr, pr_up or spare_flag, so records built from the controls keep the
    // LaplaceParams defaults there.
    m_form->optNumDiscr->hide();
    m_form->optPrUp->hide();
    m_form->cbPreDenoise->hide();
    const LaplaceParams p = currentParams();
    for (int i = 0; i < 7; ++i) {
        ZelvoParam* r = row(i);
        r->setRange(kRows[i].minimum, kRows[i].maximum, kRows[i].valueMinimum, kRows[i].valueMaximum);
        const QSignalBlocker blocker(r);
        r->setIntValue(valueToOption(kRows[i].code, p.*kRows[i].field));
    }
    // Connected only after the rows hold their values, so filling the form does not count as a
    // change by the user.
    for (int i = 0; i < 7; ++i)
        connect(row(i), QOverload<int>::of(&ZelvoParam::valueChanged), this, &VexlorFastLaplace::OnFilterValueChanged);
    retranslateParams();
    return m_paramsWidget;
}

// Signals are blocked, so setting seven rows does not set off OnFilterValueChanged seven times.
// Only the controls change; params keeps its old value until controlsToParams runs.
void VexlorFastLaplace::recordToControls(const LaplaceParams& record) {
    if (!m_paramsWidget)
        return;
    for (int i = 0; i < 7; ++i) {
        ZelvoParam* r = row(i);
        const QSignalBlocker blocker(r);
        r->setIntValue(valueToOption(kRows[i].code, record.*kRows[i].field));
    }
}

void VexlorFastLaplace::paramsToControls() { recordToControls(currentParams()); }

void VexlorFastLaplace::controlsToParams() {
    if (!m_paramsWidget)
        return;
    // Starts from a default record, so fields without a row return to their defaults. The controls
    // are read before the lock is taken, which keeps it to the one assignment.
    LaplaceParams p;
    for (int i = 0; i < 7; ++i)
        p.*kRows[i].field = optionToValue(kRows[i].code, row(i)->value());
    std::lock_guard<std::mutex> lock(m_jobMutex);
    params = p;
}

void VexlorFastLaplace::optionsToControls(const XmlTools::OptionSet& set) {
    if (!m_paramsWidget)
        return;
    for (int i = 0; i < 7; ++i) {
        ZelvoParam* r = row(i);
        const QSignalBlocker blocker(r);
        r->setIntValue(set.intValue(kRows[i].code, defaultOption(kRows[i].code)));
    }
    // The blocked signals told nobody of the new values, so params is brought up to date
    // explicitly.
    controlsToParams();
}

void VexlorFastLaplace::controlsToOptions(XmlTools::OptionSet& set) {
    if (!m_paramsWidget)
        return;
    for (int i = 0; i < 7; ++i)
        set.setIntValue(kRows[i].code, row(i)->value());
}

bool VexlorFastLaplace::optionsToParams(const XmlTools::OptionSet& set, LaplaceParams& out) {
    out = laplaceParamsFromOptionSet(set);
    return true;
}

// Fails only for an index outside the panel's list, as optionsToParams returns true for any set.
bool VexlorFastLaplace::presetParams(int index, LaplaceParams& out) const {
    const QList<XmlTools::OptionSet>& list = presetsPanel()->presets();
    if (index < 0 || index >= list.size())
        return false;
    return optionsToParams(list[index], out);
}

// Unlike optionsToControls this leaves params alone; the values reach it with the next
// controlsToParams, for instance in calcResult.
void VexlorFastLaplace::applyOptionSet(const XmlTools::OptionSet& set) {
    LaplaceParams record;
    optionsToParams(set, record);
    recordToControls(record);
}

bool VexlorFastLaplace::equalsOptionSet(const XmlTools::OptionSet& set) {
    if (!m_paramsWidget)
        return false;
    const LaplaceParams p = currentParams();
    // These fields have no row and no entry compared below, so a record that differs here cannot
    // match any option set.
    if (p.num_discr != 13 || p.pr_up != 1.0f || p.spare_flag != 0 || p.spare_level != 50.0f)
        return false;
    for (const Row& r : kRows) {
        const int option = set.intValue(r.code, defaultOption(r.code));
        // The exact float comparison relies on both sides coming from the same conversion. The
        // option is clamped to the row first: a stored Saturation of 80 is compared as 50, the
        // most its control can hold.
        if (p.*r.field != optionToValue(r.code, std::clamp(option, r.minimum, r.maximum)))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------- records

LaplaceParams VexlorFastLaplace::currentParams() const {
    // Returns a copy, so a caller never sees a half-written record. The mutex is not recursive:
    // calling this while holding m_jobMutex would deadlock.
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return params;
}

LaplaceParams VexlorFastLaplace::lastRenderedParams() const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return lastRendered;
}

LaplaceParams VexlorFastLaplace::renderedParamsOf(int level) const {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    return level >= 0 && level < kLevels ? renderedParams[level] : nothingRendered();
}

bool VexlorFastLaplace::levelIsCurrent(int level) {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    // The whole record is compared, so returning to earlier settings makes a level computed with
    // them current again without a new run.
    return level >= 0 && level < kLevels && renderedParams[level] == params;
}

void VexlorFastLaplace::resetRendered() {
    std::lock_guard<std::mutex> lock(m_jobMutex);
    for (LaplaceParams& p : renderedParams)
        p = nothingRendered();
    lastRendered = nothingRendered();
}

QVariantList VexlorFastLaplace::getOptionsList() {
    // Reports what the last successful run used, not what the controls show: after a slider move
    // without a run the old values are returned.
    const LaplaceParams p = lastRenderedParams();
    QVariantList list;
    for (const Row& r : kRows)
        list << QVariant(p.*r.field);
    return list;
}

void VexlorFastLaplace::setOptionsList(const QVariantList& list) {
    LaplaceParams record;
    // A list of any other length puts the default record into the controls instead of being partly
    // applied.
    if (list.size() == 7) {
        for (int i = 0; i < 7; ++i)
            record.*kRows[i].field = list[i].toFloat();
    }
    recordToControls(record);
}

bool VexlorFastLaplace::runCore(DataStorage::ProgressData* progress, int level, QString* errorText) {
    if (level < 0 || level >= kLevels)
        return false;
    // The run works on its own copy, taken once, so the core sees one consistent set of parameters
    // and the same set is recorded afterwards.
    const LaplaceParams p = currentParams();
    const DataStorage::DataPyramid& pyramid = sourcePyramids_[level];
    if (pyramid.levels() == 0)
        return false;
    const DataStorage::PixelPlane source(pyramid.level(0));
    QString error;
    const bool ok = FastLaplaceCore(source, p, workingPlanes_[level], progress, &error);
    if (errorText)
        *errorText = error;
    // A failed run leaves both records as they were, so it does not make the level count as
    // current for the new parameters.
    if (ok) {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        lastRendered = p;
        renderedParams[level] = p;
    }
    return ok;
}

// ---------------------------------------------------------------- slots

void VexlorFastLaplace::OnCalcResult() { calcResult(); }

void VexlorFastLaplace::calcResult() {
    // The slot is passed by name, which Qt resolves only at run time: renaming OnCalcResult or
    // changing its signature would not show up when compiling.
    if (!hasDocument() || holdStartWhileCancelling(SLOT(OnCalcResult())))
        return;
    // The running job still reads `params`: it ends before they change.
    CancelEval();
    // Comes before the base starts the job, which would otherwise compute with the previous
    // values.
    controlsToParams();
    Vexlor::calcResult();
}

void VexlorFastLaplace::OnFilterValueChanged() { filterValueChanged(); }

void VexlorFastLaplace::Retranslate() { retranslate(); }

void VexlorFastLaplace::retranslateParams() {
    if (!m_paramsWidget)
        return;
    // Runs first because it sets the texts of the form file; the labels set after it are the ones
    // that stay.
    m_form->retranslateUi(m_paramsWidget);
    for (const Label& label : kLabels)
        if (auto* r = m_paramsWidget->findChild<ZelvoParam*>(QLatin1String(label.object)))
            r->setText(QCoreApplication::translate("VexlorFLParams", label.text));
}

void VexlorFastLaplace::setPreviewRenderFunction(const QImage& thumbnail) {
    PresetsPanelUI* panel = presetsPanel();
    const CalcItemFn render(thumbnail, panel->renderProgress(), CMM::cProfile::ptr_t());
    panel->setRenderFunction(render);
}

// ---------------------------------------------------------------- settings

void VexlorFastLaplace::SaveSettings(SettingsGroupRW& settings, bool screenOnly) {
    // The screen-only form stores the current controls as a single string in the presets group;
    // the full form writes one value per row in its own group and saves the presets as well.
    if (screenOnly) {
        SettingsGroupRW group(settings, presetsGroupName());
        QString text;
        screenOptionSet().toParamString(text);
        group.setValue(QStringLiteral("userScreenPreset"), text);
        return;
    }
    controlsToParams();
    SettingsGroupRW group(settings, QLatin1String(kParamsGroup));
    group.remove(QString());
    const LaplaceParams p = currentParams();
    for (const Row& r : kRows)
        group.setValue(QLatin1String(r.settingsKey), double(p.*r.field));
    savePresets();
}

void VexlorFastLaplace::LoadSettings(SettingsGroupRO& settings, bool screenOnly) {
    if (screenOnly) {
        const SettingsGroupRO group(settings, presetsGroupName());
        XmlTools::OptionSet set(QStringLiteral("Default"), QLatin1String(XmlTools::optionSetVersion));
        set.fromParamString(group.value(QStringLiteral("userScreenPreset"), QString()).toString());
        LaplaceParams record;
        optionsToParams(set, record);
        {
            // The inner block releases the mutex before paramsToControls, which locks it again
            // through currentParams.
            std::lock_guard<std::mutex> lock(m_jobMutex);
            params = record;
        }
        paramsToControls();
        presetsPanel()->setModified();
        presetsPanel()->setPresetName(set.name);
        return;
    }
    const SettingsGroupRO group(settings, QLatin1String(kParamsGroup));
    LaplaceParams record;
    // A missing key falls back to the record's own default, so settings with only some of the keys
    // still give a complete record.
    for (const Row& r : kRows)
        record.*r.field = float(group.value(QLatin1String(r.settingsKey), double(record.*r.field)).toDouble());
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        params = record;
    }
    paramsToControls();
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
