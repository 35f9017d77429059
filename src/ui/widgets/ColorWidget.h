#pragma once
// The colour swatch button: holds one colour value of any model and shows it
// converted to the display profile of its screen, always opaque. A click
// opens the colour dialog or reports the colour as chosen (by click mode); a
// right-click empties a clearable swatch; colours dragged inside the program
// can be dropped on it. The style draws the swatch (CE_ColorWell).

#include "cmm/ColorExchange.h"

#include <QColor>
#include <QWidget>

namespace Zelvo {
namespace GUI {

class IColorExchanger {
public:
    virtual ~IColorExchanger() = default;
    virtual bool getColor(int, int, DataStorage::ColorExchange& out) = 0;
};

} // namespace GUI
} // namespace Zelvo

Q_DECLARE_INTERFACE(Zelvo::GUI::IColorExchanger, "IColorExchanger")

namespace Zelvo {
namespace GUI {

} // namespace GUI
} // namespace Zelvo

namespace Zelvo {
namespace GUI {

// How the style frames a swatch.
struct FrameStyle {
    QColor color{131, 130, 129};
    int width = 1;
    int radius = 0;
    bool bevel = false;
    bool inset = true;
};

// Opens the colour dialog for a button's value, titled, over the button,
// which receives the answer in onColorSelected. Replaceable process-wide.
using ColorDialogRoutine = void (*)(DataStorage::ColorExchange* value, QWidget* parent, const QString& title);
extern ColorDialogRoutine ColorDialogFunction;
void defaultColorDialog(DataStorage::ColorExchange* value, QWidget* parent, const QString& title);

class ColorWidget : public QWidget, public IColorExchanger {
    Q_OBJECT
    Q_INTERFACES(Zelvo::GUI::IColorExchanger)

public:
    enum ClickMode { OpenDialogOnClick = 0, SelectOnPress = 1, SelectOnly = 2 };

    explicit ColorWidget(QWidget* parent = nullptr);
    ~ColorWidget() override;

    void setFrameStyle(const FrameStyle& frame);
    const FrameStyle& frameStyle() const { return m_frame; }
    // Empties a filled swatch; the value is kept.
    void dropColor();
    bool isFilled() const { return m_displayColor.alpha() != 0; }
    const QColor& displayColor() const { return m_displayColor; }
    const DataStorage::ColorExchange& color() const { return m_value; }
    virtual bool getColor(int, int, DataStorage::ColorExchange& out) override;

    bool clearable = true;
    int index = -1;
    int clickMode = SelectOnPress;

signals:
    void colorSelected(Zelvo::DataStorage::ColorExchange color);
    void colorChanged(Zelvo::DataStorage::ColorExchange color);
    void colorDropped();
    void colorHoverEnter(Zelvo::DataStorage::ColorExchange color);
    void colorHoverLeave();
    void changed(int index);

public slots:
    void setColor(Zelvo::DataStorage::ColorExchange color);
    void callColorDlg();
    void onColorSelected(Zelvo::DataStorage::ColorExchange color);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QColor toScreenColor() const;
    void openDialogLater();
    void announceChanged();

    QColor m_displayColor{0, 0, 0, 0};
    DataStorage::ColorExchange m_value{QColor(Qt::transparent)};
    FrameStyle m_frame;
};

} // namespace GUI
} // namespace Zelvo
