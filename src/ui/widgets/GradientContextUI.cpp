/*
 * Keeps one gradient stop and the controls that edit it in step. Data flows in through
 * updateControls, which fills the controls from stop with their signals blocked, and back out
 * through OnParamsChanged, which rebuilds stop from the controls. Colours take their own path: a
 * selection in progress updates stop, swatch and sliders without ParamsChanged, while a finished
 * one also enters the recent colours and is announced. Because OnParamsChanged takes the colour
 * from the sliders, each colour that comes from elsewhere must be handed to them too.
 */
#include "ui/widgets/GradientContextUI.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/ColorPalette.h"
#include "ui/widgets/ColorSpaceSliders.h"
#include "ui/widgets/ColorWidget.h"
#include "ui/widgets/GeneralSlider.h"
#include "ui/widgets/RecentColors.h"
#include "ui/widgets/ZelvoSpinBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;

namespace {

// Retranslate looks its texts up under this context; QCoreApplication::translate returns the
// source text when it finds no entry.
const char* const kContext = "GradientEditor";

// The colour as an RGB value without profile.
ColorExchange asRGB(const ColorExchange& color) {
    return ColorExchange(color.toQColor());
}

// Sets a control with its signals held back.
template <class W, class F>
void quietly(W* widget, F set) {
    // The former state is put back rather than false, so a control whose signals were already
    // blocked stays blocked.
    const bool was = widget->blockSignals(true);
    set(widget);
    widget->blockSignals(was);
}

} // namespace

GradientContextUI::GradientContextUI(QWidget* parent) : QWidget(parent) {
    // Registered under the fully qualified name that the slot signatures use, which queued
    // connections need to copy the argument. The static makes it happen once for all panels.
    static const int registered = qRegisterMetaType<ColorExchange>("Zelvo::DataStorage::ColorExchange");
    (void)registered;
    stop.color = ColorExchange(ColorExchange::ModelRGB);

    m_colorCheck = new QCheckBox(this);
    m_palette = new ColorPalette(this);
    m_palette->setMinimumSize(185, 53);
    m_palette->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_swatch = new ColorWidget(this);
    m_swatch->setMinimumSize(57, 57);
    m_swatch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_swatch->clickMode = ColorWidget::OpenDialogOnClick;
    m_recent = new RecentColors(this, kRecentColors);
    m_recent->setMinimumHeight(15);
    m_recent->setMinimumWidth(83);
    m_recent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_opacityCheck = new QCheckBox(this);
    m_opacity = new ZelvoSpinBox(this);
    m_opacity->setRange(0, 100);
    m_opacity->setSingleStep(1);
    m_opacity->setMinimumWidth(50);
    m_opacity->setSizePolicy(QSizePolicy::Fixed, m_opacity->sizePolicy().verticalPolicy());
    m_position = new ZelvoSpinBox(this);
    m_position->setRange(1, 99);
    m_position->setSingleStep(1);
    m_position->setMinimumWidth(50);
    m_positionLabel = new QLabel(this);
    m_sliders = new ColorSpaceSliders(this);

    setMinimumWidth(180);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(3, 2, 3, 2);
    column->setSpacing(2);
    column->addWidget(m_palette);
    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 2, 0);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorCheck);
    colorRow->addWidget(m_recent);
    grid->addLayout(colorRow, 0, 0, 1, 2);
    grid->addWidget(m_opacityCheck, 1, 0);
    grid->addWidget(m_opacity, 1, 1);
    grid->addWidget(m_positionLabel, 2, 0);
    grid->addWidget(m_position, 2, 1);
    row->addLayout(grid);
    row->addWidget(m_swatch, 0, Qt::AlignTop);
    column->addLayout(row);
    if (QLayout* own = m_sliders->layout())
        own->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_sliders);

    // The palette reports a colour in two stages, selected and finished; the recent colours and
    // the swatch go straight to the finished handler.
    connect(m_palette, &ColorPalette::colorSelected, this, &GradientContextUI::OnColorSelected);
    connect(m_palette, &ColorPalette::colorFinished, this, &GradientContextUI::OnColorFinished);
    // toggled also fires on setChecked from code, which is why updateControls has to silence the
    // boxes.
    connect(m_colorCheck, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(m_opacityCheck, &QCheckBox::toggled, this, &GradientContextUI::OnParamsChanged);
    connect(m_recent, &RecentColors::ColorSelected, this, &GradientContextUI::OnColorFinished);
    connect(m_opacity, &ZelvoSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    connect(m_position, &ZelvoSpinBox::valueChanged, this, &GradientContextUI::OnParamsChanged);
    connect(m_swatch, &ColorWidget::colorSelected, this, &GradientContextUI::OnColorFinished);
    connect(m_sliders, &ColorSpaceSliders::colorChanged, this, &GradientContextUI::OnColorChanged);
    // The program's application object announces language changes.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    // Gives the controls their first texts, whether or not the application object has the language
    // signal.
    Retranslate();
    updateControls();
}

GradientContextUI::~GradientContextUI() = default;

// Each control is set quietly because a single signal would run OnParamsChanged, which reads all
// the controls and would overwrite stop with the old contents of those not yet filled.
void GradientContextUI::updateControls() {
    // The limits come before the value further down: an end stop at 0 or 100 would not fit the
    // range 1 to 99.
    quietly(m_position, [&](ZelvoSpinBox* box) { endStop ? box->setRange(0, 100) : box->setRange(1, 99); });
    quietly(m_colorCheck, [&](QCheckBox* box) { box->setChecked(stop.isColorStop != 0); });
    quietly(m_opacityCheck, [&](QCheckBox* box) { box->setChecked(stop.isOpacityStop != 0); });
    quietly(m_swatch, [&](ColorWidget* w) { w->setColor(stop.color); });
    quietly(m_sliders, [&](ColorSpaceSliders* w) { w->setColor(stop.color); });
    quietly(m_opacity, [&](ZelvoSpinBox* box) { box->setValue(stop.opacity); });
    // Rounding is needed because a float rarely holds a percentage exactly: 0.35f times 100 lies
    // just below 35 and would be cut to 34.
    quietly(m_position, [&](ZelvoSpinBox* box) { box->setValue(int(std::round(double(stop.position) * 100.0))); });
    for (QWidget* w : {static_cast<QWidget*>(m_colorCheck), static_cast<QWidget*>(m_opacityCheck),
                       static_cast<QWidget*>(m_position), static_cast<QWidget*>(m_positionLabel)})
        w->setEnabled(!endStop);
    // Comes after the loop and handles the controls the loop leaves alone, so the colour and
    // opacity of an end stop follow its flags.
    enableByFlags();
}

void GradientContextUI::enableByFlags() {
    const bool color = stop.isColorStop != 0;
    m_palette->setEnabled(color);
    m_swatch->setEnabled(color);
    m_sliders->setEnabled(color);
    m_opacity->setEnabled(stop.isOpacityStop != 0);
}

void GradientContextUI::OnParamsChanged() {
    stop.isColorStop = m_colorCheck->isChecked() ? 1 : 0;
    stop.isOpacityStop = m_opacityCheck->isChecked() ? 1 : 0;
    // The sliders are the source of the colour here, not the swatch or the former stop.color.
    stop.color = asRGB(m_sliders->color());
    stop.opacity = m_opacity->value();
    // An end stop keeps the position its owner gave it. For others the box's whole percents become
    // a fraction, 35 giving 0.35.
    if (!endStop)
        stop.position = float(m_position->value() * 0.01);
    enableByFlags();
    emit ParamsChanged();
}

// Interim choice: neither the recent colours nor the owner hear of it until OnColorFinished runs.
void GradientContextUI::OnColorSelected(ColorExchange color) {
    stop.color = asRGB(color);
    m_swatch->setColor(color);
    m_sliders->setColor(stop.color);
}

void GradientContextUI::finishColor(const ColorExchange& color, bool toSliders) {
    stop.color = asRGB(color);
    // The swatch and the recent colours receive the colour as picked, while stop holds its RGB
    // form.
    m_swatch->setColor(color);
    m_recent->PushColor(color);
    if (toSliders)
        m_sliders->setColor(color);
    emit ParamsChanged();
}

void GradientContextUI::OnColorFinished(ColorExchange color) {
    finishColor(color, true);
}

void GradientContextUI::OnColorChanged(ColorExchange color) {
    // The colour came from the sliders, so it is not sent back to them.
    finishColor(color, false);
}

void GradientContextUI::Retranslate() {
    m_colorCheck->setText(QCoreApplication::translate(kContext, "Color"));
    m_opacityCheck->setText(QCoreApplication::translate(kContext, "Opacity"));
    m_positionLabel->setText(QCoreApplication::translate(kContext, "Position"));
    // Applies the new text widths at once instead of waiting for the next layout pass.
    if (layout())
        layout()->activate();
}

int GradientContextUI::popupHeightFor(int sliders) {
    switch (sliders) {
    case 4:
        return 265;
    case 3:
        return 228;
    // Covers every count other than 3 and 4, including 0.
    default:
        return 158;
    }
}

void GradientContextUI::fitParentHeight() {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Must run before the count, since it settles which rows are shown.
    m_sliders->SetSlidersAccordingColorSpace();
    int shown = 0;
    for (int i = 0; i < ColorSpaceSliders::kRows; ++i)
        if (!m_sliders->row(i)->isHidden())
            ++shown;
    // Four rows at scale 1.5 give 397.5, rounded to 398.
    parent->setFixedHeight(int(std::round(Style::uiScale() * popupHeightFor(shown))));
}

void GradientContextUI::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitParentHeight();
    // The list is read again at each show and written at each hide, so it carries over between
    // panels through the settings. Without an application context it just stays in memory.
    if (ApplicationContext* app = ApplicationContext::current())
        m_recent->loadSettings(app->settingsGroup(QString()));
    // Paired with the kLeaveFakeDisabled calls in hideEvent; a change to one side needs the same
    // change on the other.
    Style::setFakeDisabled(m_colorCheck, Style::kEnterFakeDisabled, true);
    Style::setFakeDisabled(m_opacityCheck, Style::kEnterFakeDisabled, true);
}

void GradientContextUI::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (ApplicationContext* app = ApplicationContext::current())
        m_recent->saveSettings(app->settingsGroup(QString()));
    Style::setFakeDisabled(m_colorCheck, Style::kLeaveFakeDisabled, true);
    Style::setFakeDisabled(m_opacityCheck, Style::kLeaveFakeDisabled, true);
}

} // namespace GUI
} // namespace Zelvo
