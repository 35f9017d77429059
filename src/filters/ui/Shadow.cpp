#include "filters/ui/Shadow.h"

#include "ui_Shadow.h"

#include "filters/records/OptionValues.h"
#include "filters/shadowVexlor/ShadowImage.h"
#include "filters/ui/TriWeight.h"

#include "app/Settings.h"
#include "cmm/ColorExchange.h"
#include "gui/presets/PresetsPanelUI.h"
#include "gui/style/Style.h"
#include "gui/widgets/ColorBasket.h"
#include "gui/widgets/ZelvoParam.h"
#include "pixel/PyramidTransfer.h"
#include "view/FastViewport.h"
#include "view/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <cmath>
#include <cstring>

static void registerShadowResources() {
    Q_INIT_RESOURCE(zelvofilters);
}

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

// Channels of a picked pixel: the ids 1 to 16.
constexpr std::uint32_t kPickChannels = 0x1FFFE;
// Tile side of the result's tile records.
constexpr int kTileSide = 196;

// The rows' labels in the context "Shadow", with their disambiguations.
struct RowText {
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

Shadow::Shadow() : ThreadFilterUI(1), m_form(new Ui::Shadow) {
    static const bool registered = (registerShadowResources(), true);
    (void)registered;
    AddHandZoomTools(1, 2, "ShadowTools", this);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
        connect(app, SIGNAL(languageChanged(const QString&)), this, SLOT(Retranslate()));
    Retranslate();
}

Shadow::~Shadow() {
    CancelEval();
    if (m_optionsWidget && !m_optionsWidget->parent())
        m_optionsWidget->deleteLater();
    qWarning("~Shadow() exec\n");
}

// ---------------------------------------------------------------- frame

QString Shadow::GetUnavailableReason(WorkSpace* workSpace) const {
    return ThreadFilterUI::GetUnavailableReason(workSpace);
}

void Shadow::OnConnectWorkSpace() {
    ThreadFilterUI::OnConnectWorkSpace();
    m_state.reset();
    m_resultOptions = ShadowOptions::allZero();
    m_resultComplete = false;
    m_resultApplied = false;
    WorkSpace* ws = GetWorkSpace();
    m_composite = ws && ws->HasDocument() ? &ws->GetCompositePyramid(2) : nullptr;
    const DataStorage::DataPyramid* source = pickSource();
    if (source && source->levels() > 0) {
        const QSize size = source->size();
        const std::size_t columns = std::size_t((size.width() + kTileSide - 1) / kTileSide);
        const std::size_t rows = std::size_t((size.height() + kTileSide - 1) / kTileSide);
        m_state.tileOptions.assign(columns * rows, ShadowOptions::allZero());
    }
}

void Shadow::OnDisconnectWorkSpace() {
    CancelEval();
    m_state.reset();
    m_composite = nullptr;
    ThreadFilterUI::OnDisconnectWorkSpace();
}

void Shadow::OnAttachImageWindow() {
    ThreadFilterUI::OnAttachImageWindow();
    DataView::ImageWindow* window = GetImageWindow();
    const DataStorage::DataPyramid* source = pickSource();
    if (window && source && source->levels() > 0) {
        m_pickWidget = window->GetGPUWidget();
        if (m_pickWidget) {
            // Moves without a pressed button reach a widget only while it
            // tracks the mouse.
            m_pickWidgetTracked = m_pickWidget->hasMouseTracking();
            m_pickWidget->setMouseTracking(true);
            m_pickWidget->installEventFilter(this);
        }
    }
}

void Shadow::OnDetachImageWindow() {
    if (m_pickWidget) {
        m_pickWidget->removeEventFilter(this);
        m_pickWidget->setMouseTracking(m_pickWidgetTracked);
    }
    m_pickWidget = nullptr;
    ThreadFilterUI::OnDetachImageWindow();
}

const DataStorage::DataPyramid* Shadow::pickSource() const { return m_composite; }

bool Shadow::HasWork() { return m_jobKind != 0; }

void Shadow::DoWork() {}

// ---------------------------------------------------------------- panel

QWidget* Shadow::GetOptionsWidget() {
    if (m_optionsWidget)
        return m_optionsWidget;
    m_optionsWidget = new QWidget;
    m_form->setupUi(m_optionsWidget);
    Ui::Shadow& f = *m_form;
    f.line->setFrameShadow(Style::isModern() ? QFrame::Plain : QFrame::Sunken);
    f.presetsManagerBlock->hide();
    f.line->show();
    f.presetsBlock->show();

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

    optionsToControls(m_options);

    for (GUI::ColorBasket* set : m_sets) {
        connect(set, &GUI::ColorBasket::selectMe, this, &Shadow::selectColorBasket);
        connect(set, &GUI::ColorBasket::dragndrop, this, &Shadow::colorMoved);
    }
    for (ZelvoParam* row : {f.ap_AmountShadow, f.ap_AmountLight, f.ap_SH_Radius})
        connect(row, QOverload<int>::of(&ZelvoParam::valueChanged), this, &Shadow::OnFilterValueChanged);

    f.previewSize->setRange(kPreviewSizeMin, kPreviewSizeMax, 0.0, 0.0);
    f.previewSize->setSteps(kPreviewSizeStep);
    {
        const QSignalBlocker blocker(f.previewSize);
        f.previewSize->setIntValue(m_previewSize);
    }
    f.previewSize->hide();

    f.presetsPanel->setComboStatusTip(QCoreApplication::translate("VexlorBase", "button preset list TEXT hint"));
    f.btnRun->setCheckable(false);
    f.btnRun->hide();
    f.widgetInnerCtrl->setVisible(m_uiMode == 1);
    f.widgetInnerCtrl->setEnabled(m_uiMode == 1);
    retranslateForm();
    return m_optionsWidget;
}

GUI::ColorBasket* Shadow::colorSet(int s) const {
    return m_optionsWidget && s >= 0 && s < kSets ? m_sets[s] : nullptr;
}

int Shadow::selectedSet() const {
    if (!m_optionsWidget)
        return -1;
    for (int s = 0; s < kSets; ++s)
        if (m_sets[s]->isSelected())
            return s;
    return -1;
}

PresetsPanelUI* Shadow::presetsPanel() const { return m_optionsWidget ? m_form->presetsPanel : nullptr; }

void Shadow::setActive(int uiMode) {
    if (uiMode == m_uiMode)
        return;
    m_uiMode = uiMode;
    if (!m_optionsWidget)
        return;
    m_form->widgetInnerCtrl->setVisible(uiMode == 1);
    m_form->widgetInnerCtrl->setEnabled(uiMode == 1);
}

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
    const QSignalBlocker b0(m_sets[0]), b1(m_sets[1]), b2(m_sets[2]);
    const QSignalBlocker r0(f.ap_AmountShadow), r1(f.ap_AmountLight), r2(f.ap_SH_Radius);
    int keep = m_sets[2]->isSelected() ? 2 : m_sets[1]->isSelected() ? 1 : 0;
    for (GUI::ColorBasket* set : m_sets)
        set->clear();
    for (int c = 0; c < ShadowOptions::kColors; ++c)
        m_sets[shownSet(o.basket[c])]->addItem(c);
    if (m_sets[keep]->count() == 0)
        keep = 0;
    selectSetWith(keep, o);
}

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

void Shadow::optionSetToControls(const XmlTools::OptionSet& preset) {
    if (!m_optionsWidget)
        return;
    optionsFromPreset(preset, m_options);
    optionsToControls(m_options);
}

void Shadow::controlsToOptionSet(XmlTools::OptionSet& preset) {
    if (!m_optionsWidget)
        return;
    controlsToOptions(m_options);
    preset.setStringValue(OptionCodes::kCorrectionOptions, optionsString(m_options));
}

void Shadow::selectColorBasket(QWidget* basket) {
    if (!m_optionsWidget)
        return;
    for (int s = 0; s < kSets; ++s) {
        if (m_sets[s] != basket)
            continue;
        const int before[3] = {m_form->ap_AmountShadow->value(), m_form->ap_AmountLight->value(),
                               m_form->ap_SH_Radius->value()};
        selectSetWith(s, m_options);
        const int after[3] = {m_form->ap_AmountShadow->value(), m_form->ap_AmountLight->value(),
                              m_form->ap_SH_Radius->value()};
        // A row set by code does not announce itself; the change it stands
        // for is announced here, once, unless the rows are muted.
        if (std::memcmp(before, after, sizeof before) != 0 && !m_form->ap_AmountShadow->signalsBlocked())
            OnFilterValueChanged();
        return;
    }
}

void Shadow::colorMoved(int colour) {
    if (!m_optionsWidget || colour < 0 || colour >= ShadowOptions::kColors)
        return;
    int b = -1;
    for (int s = 0; s < kSets && b < 0; ++s)
        if (m_sets[s]->indexOf(colour) >= 0)
            b = s;
    if (b >= 0) {
        m_options.basket[colour] = std::uint8_t(b);
        const GUI::ColorBasket* set = m_sets[b];
        if (set->count() > 1) {
            const int p = set->indexOf(colour);
            const int j = set->item(p == 0 ? 1 : 0);
            if (j >= 0 && j < ShadowOptions::kColors) {
                m_options.amounts[colour].nShadowAmount = m_options.amounts[j].nShadowAmount;
                m_options.amounts[colour].nLightAmount = m_options.amounts[j].nLightAmount;
            }
        }
    }
    OnFilterValueChanged();
}

void Shadow::OnFilterValueChanged() {
    controlsToOptions(m_options);
    if (PresetsPanelUI* panel = presetsPanel())
        panel->setModified();
    m_resultComplete = false;
}

// ---------------------------------------------------------------- colour picking

bool Shadow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove)
        return QObject::eventFilter(watched, event);
    DataView::ImageWindow* window = GetImageWindow();
    if (!window)
        return false;
    const QPoint global = static_cast<QMouseEvent*>(event)->screenPos().toPoint();
    if (!window->ViewportAt(global))
        return false;
    GPU::FastViewport* viewport = window->GetMasterViewport();
    if (!viewport)
        return false;
    const QPointF at = viewport->MapPointToImage(QPointF(viewport->MapFromGlobal(global)));
    data_snap(QPoint(int(std::floor(at.x())), int(std::floor(at.y()))));
    return false;
}

void Shadow::data_snap(QPoint point) {
    const DataStorage::DataPyramid* source = pickSource();
    if (!source || source->levels() == 0 || !m_optionsWidget)
        return;
    const DataStorage::DataPyramid::Level& level = source->level(0);
    if (point.x() < 0 || point.y() < 0 || point.x() >= level.width() || point.y() >= level.height())
        return;
    const DataStorage::PixelFormat format = level.pixelFormat(DataStorage::ChannelSet(kPickChannels));
    // Up to 16 channels of at most 8 bytes.
    alignas(8) std::uint8_t pixel[16 * 8] = {};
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
    indicator->setWeight(2, 1.0f - (w.firstWeight + w.secondWeight));
}

// ---------------------------------------------------------------- parameters

QVariant Shadow::getParam(int id) {
    switch (id) {
    case 1: return m_previewSize;
    case 2: return QVariantList{optionsString(m_resultOptions)};
    case 3: return m_resultComplete;
    case 4: return m_resultApplied;
    case 5: {
        QStringList names;
        if (PresetsPanelUI* panel = presetsPanel())
            for (const XmlTools::OptionSet& preset : panel->presets())
                names << preset.name;
        return names;
    }
    case 6: {
        PresetsPanelUI* panel = presetsPanel();
        const int index = panel ? panel->currentPreset() : 0;
        return !panel || index < 0 || index >= panel->presets().size() ? 0 : index;
    }
    default: return QVariant();
    }
}

bool Shadow::setParam(int id, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    switch (id) {
    case 1:
        if (!isInteger(value))
            return false;
        m_previewSize = value.toInt();
        if (m_optionsWidget) {
            const QSignalBlocker blocker(m_form->previewSize);
            m_form->previewSize->setIntValue(m_previewSize);
        }
        return true;
    case 2: {
        if (value.type() != QVariant::List || value.toList().isEmpty())
            return false;
        GetOptionsWidget();
        parseOptionsString(m_options, value.toList().first().toString());
        optionsToControls(m_options);
        if (PresetsPanelUI* panel = presetsPanel())
            panel->setModified();
        return true;
    }
    case 4: m_resultApplied = true; return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- settings

void Shadow::SaveSettings(SettingsGroupRW& settings, bool screenOnly) {
    SettingsGroupRW group(settings, GetName());
    if (screenOnly) {
        XmlTools::OptionSet set(QStringLiteral("Default"), QLatin1String(XmlTools::optionSetVersion));
        if (m_optionsWidget)
            controlsToOptionSet(set);
        else
            set.setStringValue(OptionCodes::kCorrectionOptions, optionsString(m_options));
        PresetsPanelUI* panel = presetsPanel();
        if (panel && panel->isModified() && !panel->presetName().isEmpty())
            set.name = panel->presetName();
        QString text;
        set.toParamString(text);
        group.setValue(QStringLiteral("userScreenPreset"), text);
        return;
    }
    controlsToOptions(m_options);
    group.setValue(QStringLiteral("Filter/ShadowOptions"), optionsString(m_options));
    group.setValue(QStringLiteral("Option/PreviewSize"), m_previewSize);
}

void Shadow::LoadSettings(SettingsGroupRO& settings, bool screenOnly) {
    const SettingsGroupRO group(settings, GetName());
    if (screenOnly) {
        XmlTools::OptionSet set(QStringLiteral("Default"), QLatin1String(XmlTools::optionSetVersion));
        set.fromParamString(group.value(QStringLiteral("userScreenPreset"), QString()).toString());
        optionsFromPreset(set, m_options);
        if (PresetsPanelUI* panel = presetsPanel()) {
            panel->setModified();
            panel->setPresetName(set.name);
        }
        return;
    }
    const QString text = group.value(QStringLiteral("Filter/ShadowOptions"), QString()).toString();
    if (text.isEmpty())
        m_options = ShadowOptions();
    else
        parseOptionsString(m_options, text);
    optionsToControls(m_options);
    m_previewSize = group.value(QStringLiteral("Option/PreviewSize"), m_previewSize).toInt();
}

// ---------------------------------------------------------------- texts

void Shadow::retranslateForm() {
    if (!m_optionsWidget)
        return;
    m_form->retranslateUi(m_optionsWidget);
    for (const RowText& row : kRowTexts)
        if (auto* r = m_optionsWidget->findChild<ZelvoParam*>(QLatin1String(row.object)))
            r->setText(QCoreApplication::translate("Shadow", row.text, row.disambiguation));
    m_form->presetsPanel->setComboStatusTip(
        QCoreApplication::translate("VexlorBase", "button preset list TEXT hint"));
}

void Shadow::Retranslate() {
    ThreadFilterUI::Retranslate();
    retranslateForm();
    RetranslateToolActions();
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
