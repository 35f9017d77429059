#pragma once
// What the library zelvo_ui_widgets (src/ui/widgets) holds: the widget
// library: gesture sliders, the delayed spin box, gradient-track and colour
// sliders, parameter rows (ZelvoParam, Param), the angle control, colour
// widgets (ColorWidget, ColorSet, ColorPalette, ColorSpaceSliders,
// RecentColors (the stored colours beyond a strip's swatches stay in the
// settings, with one notice), ColorBasket, DefaultColorDialog), the framed
// dialogs (FileOptionsDialog, RoundedShadowdedDialog), WarningDlg and
// askToSaveChanges, the progress window, ZelvoComboBox, tab and tool-button
// helpers, ClickableLabel, the Roboto text font, the common action texts
// (CommonText), the popup (PopupDialog), the roll-up bar and box, the tool
// palette with its button menus, the docks it lives in (line and floating
// docks with their shadow, the dock registry and IntAnimation; their settings
// are written, not read back), the gradient editor with its stop panel and the
// range gradient slider (no window of the program shows these two yet); forms
// are .ui files beside their sources; for now a small stand-in of the
// colour-picker interface.
//
// Parameter rows: the kit's control for one numeric option, a label, a
// number box and a slider kept in step, that tells its owner the value only
// once the user has settled on it (end of editing, end of a drag, 250 ms
// after the slider came to rest, 500 ms after the last wheel step), so that
// an expensive recalculation does not run on every pixel of a drag. Values
// set by code are never announced as user changes.
//
// ZelvoParam: label and suffix above, number box at the right, ZelvoSlider
// below, one integer range with an optional double range mapped onto it.
// Zelvo::GUI::Param: label and ZelvoSpinBox on one line, a GeneralSlider
// whose positions are its pixels below, with a linear scale between values
// and positions.
//
// Errors in the widget library: it throws nothing of its own, catches nothing
// and never ends the process. A widget that cannot do what it is asked (no
// application settings to read or store its colours, a picture missing from
// the resources, a colour a full basket refuses, a buffer the shadow blur
// cannot use, a dialog parent without the slot it calls) logs one warning in
// its own category ("zelvo.gui.basket", "zelvo.gui.colorset",
// "zelvo.gui.shadow", "zelvo.gui.toolpalette", "lib.gui") and goes on with its
// defaults or without the change; the roll-up widgets' trace lines are
// warnings in Qt's default category.

#include <QFrame>
#include <QTimer>
#include <QWidget>

#include <memory>

class ZelvoSlider;
class ZelvoSpinBox;

namespace Ui {
class ZelvoParamClass;
class ParamClass;
} // namespace Ui

class ZelvoParam : public QFrame {
    Q_OBJECT

public:
    explicit ZelvoParam(QWidget* parent = nullptr);
    ~ZelvoParam() override;

    static constexpr int kRestMs = 250;

    void setRange(int min, int max, double dmin, double dmax);
    void setIntRange(int min, int max);
    int value() const;
    // 0.0 without a double range.
    double doubleValue() const;
    void setText(const QString& text);
    ZelvoSlider* slider() const;
    QWidget* spinBox() const;

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);
    // Declared for owners that listen to tablet axes; the row never emits it.
    void tabletAxisChanged(int value);

public slots:
    void setIntValue(int v);
    void setDoubleValue(double d);
    void setSteps(int step);
    void ParamBoxEndEditing();
    void sliderValueChanged(int v);
    void setSpinBoxFocus();
    void calculateNowSignal();

private:
    void setShown(int v);
    static int belowRange(int minimum);

    int m_singleStep = 1;
    int m_lastValue = 0;
    QTimer m_restTimer;
    std::unique_ptr<Ui::ZelvoParamClass> m_ui;
};

namespace Zelvo {
namespace GUI {

class GeneralSlider;

class Param : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)

public:
    // The linear map between the values minimum..maximum (M of them) and
    // the slider's N positions. With fewer than two positions or values
    // every value is at position 0 and every position is the minimum; the
    // empty scale {0, 0, 0} of a new row is the identity.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int positions, int values, int offset)
            : m_positions(positions), m_values(values), m_offset(offset) {}
        virtual ~DrawingScaleBase() = default;
        virtual int toSlider(int value) const;
        virtual int toValue(int position) const;

        int positions() const { return m_positions; }
        int values() const { return m_values; }
        int offset() const { return m_offset; }
        void setPositions(int n) { m_positions = n; }

    private:
        bool isLinear() const { return m_positions >= 2 && m_values >= 2; }
        bool isIdentity() const { return m_positions == 0 && m_values == 0; }
        double ratio() const { return double(m_values - 1) / double(m_positions - 1); }

        int m_positions;
        int m_values;
        int m_offset;
    };

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    static constexpr int kTickMs = 32;
    static constexpr int kTicksToSend = 8;
    static constexpr int kNothingSent = -777777;

    int value() const;
    void setValue(int v);
    int minimum() const;
    void setMinimum(int min);
    int maximum() const;
    void setMaximum(int max);
    int singleStep() const;
    void setSingleStep(int step);
    QString prefix() const;
    void setPrefix(const QString& prefix);
    QString suffix() const;
    void setSuffix(const QString& suffix);

    void setRange(int min, int max);
    void setText(const QString& text);

    const DrawingScaleBase& scale() const { return *m_scale; }
    GeneralSlider* slider() const;
    ZelvoSpinBox* spinBox() const;

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void resized();

public slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int position);
    void OnSpinBoxChanged(int v);
    void OnSpinBoxFinalized(int v);
    void OnResized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int positionCount() const;
    void stopTimer();
    void takeBoxFocus();

    std::unique_ptr<DrawingScaleBase> m_scale;
    std::unique_ptr<Ui::ParamClass> m_ui;
    bool m_delayWhileDragging = true;
    int m_timerId = 0;
    int m_ticks = 0;
    int m_lastValue = kNothingSent;
};

} // namespace GUI
} // namespace Zelvo
