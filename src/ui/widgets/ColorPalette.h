#pragma once
// A spectrum field to pick a colour from with an eyedropper: hue from left to
// right, lightness from white at the top to black at the bottom, full
// saturation. Shown in the display profile of its screen, in grey while
// disabled.

#include "cmm/ColorExchange.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

namespace Zelvo {
namespace GUI {

class ColorPalette : public QWidget {
    Q_OBJECT

public:
    explicit ColorPalette(QWidget* parent = nullptr);

    // The spectrum area inside the frame.
    QRect spectrumRect() const;
    // The sRGB colour at a point relative to the area's top left corner;
    // false outside it, and for an area of one pixel or less across.
    bool colorAt(int x, int y, DataStorage::ColorExchange& out) const;
    const DataStorage::ColorExchange& currentColor() const { return m_current; }

signals:
    void colorFinished(Zelvo::DataStorage::ColorExchange color);
    void colorSelected(Zelvo::DataStorage::ColorExchange color);
    void colorHoverEnter(Zelvo::DataStorage::ColorExchange color);
    void colorHoverLeave();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kFrameWidth = 1;
    static constexpr int kMargin = kFrameWidth + 1;

    void updateCellSize();
    void buildImages();
    // The colour under a widget point, false where there is none.
    bool colorUnder(const QPointF& pos, DataStorage::ColorExchange& out) const;

    QCursor m_eyedropper;
    QImage m_spectrum;
    QImage m_grey;
    QRect m_cachedRect;
    QColor m_frameColor{131, 130, 129};
    int m_cellSize = 11;
    DataStorage::ColorExchange m_current{DataStorage::ColorExchange::ModelRGB};
};

} // namespace GUI
} // namespace Zelvo
