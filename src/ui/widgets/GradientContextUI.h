#pragma once
// The panel that edits one gradient stop: whether it carries a colour and
// which (picked on the palette, from the five recent colours, through the
// component sliders or the swatch's colour dialog), whether it carries an
// opacity and how much, and where it sits. Its owner writes `stop` and
// `endStop`, calls updateControls, and reads `stop` back at ParamsChanged.
// Every colour written into the stop is RGB.

#include "pixel/Gradient.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class ZelvoSpinBox;

namespace Zelvo {
namespace GUI {

class ColorPalette;
class ColorSpaceSliders;
class ColorWidget;
class RecentColors;

class GradientContextUI : public QWidget {
    Q_OBJECT

public:
    explicit GradientContextUI(QWidget* parent = nullptr);
    ~GradientContextUI() override;

    static constexpr int kRecentColors = 5;

    DataStorage::GradientStop stop;
    // The first or the last stop of its gradient: its place and flags are
    // fixed.
    bool endStop = false;

    void updateControls();
    // Sets up the component sliders from the settings and gives the parent
    // (the popup) the height they need; nothing without a parent.
    void fitParentHeight();
    // The popup's height at interface scale 1 for a number of component
    // sliders shown.
    static int popupHeightFor(int sliders);

    QCheckBox* colorCheck() const { return m_colorCheck; }
    ColorPalette* palettePicker() const { return m_palette; }
    ColorWidget* swatch() const { return m_swatch; }
    RecentColors* recentColors() const { return m_recent; }
    QCheckBox* opacityCheck() const { return m_opacityCheck; }
    ZelvoSpinBox* opacityBox() const { return m_opacity; }
    ZelvoSpinBox* positionBox() const { return m_position; }
    QLabel* positionLabel() const { return m_positionLabel; }
    ColorSpaceSliders* sliders() const { return m_sliders; }

signals:
    void ParamsChanged();

public slots:
    void OnParamsChanged();
    void OnColorSelected(Zelvo::DataStorage::ColorExchange color);
    void OnColorFinished(Zelvo::DataStorage::ColorExchange color);
    void OnColorChanged(Zelvo::DataStorage::ColorExchange color);
    void Retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void enableByFlags();
    // Takes the colour from the swatch and the recent colours onwards.
    void finishColor(const DataStorage::ColorExchange& color, bool toSliders);

    QCheckBox* m_colorCheck = nullptr;
    ColorPalette* m_palette = nullptr;
    ColorWidget* m_swatch = nullptr;
    RecentColors* m_recent = nullptr;
    QCheckBox* m_opacityCheck = nullptr;
    ZelvoSpinBox* m_opacity = nullptr;
    ZelvoSpinBox* m_position = nullptr;
    QLabel* m_positionLabel = nullptr;
    ColorSpaceSliders* m_sliders = nullptr;
};

} // namespace GUI
} // namespace Zelvo
