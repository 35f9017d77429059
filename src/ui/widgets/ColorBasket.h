#pragma once
// A strip of round markers holding some of seven fixed colours (0 red,
// 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta, 6 grey), kept ascending.
// Markers move between baskets by drag and drop; a press between markers
// asks the owner to select the basket. The basket knows nothing of what its
// owner attaches to a colour.

#include <QPixmap>
#include <QRgb>
#include <QWidget>

class QMimeData;

namespace Zelvo {
namespace GUI {

class ColorBasket : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColors = 7;
    // The drag format; its payload is one byte, the colour index.
    static const char* const kMimeType;

    explicit ColorBasket(QWidget* parent = nullptr);

    // The index at a position, -1 outside 0 .. count - 1.
    int item(int position) const;
    int count() const { return m_count; }
    int indexOf(int index) const;
    // Inserts at the sorted place; an index outside 0 .. 6 or an eighth item
    // is refused.
    void addItem(int index);
    bool isSelected() const { return m_selected; }
    int markerCount() const { return m_markerCount; }
    // Kept within 0 .. 7.
    void setMarkerCount(int n);
    static QRgb itemColor(int index);

    // Top left corner of marker k and the markers' size, in widget pixels.
    QPoint markerPos(int k) const;
    int markerSize() const;
    // The held position whose marker circle holds the point, or -1.
    int itemAt(const QPoint& p) const;

signals:
    void changed();
    void selectMe(QWidget* basket);
    void dragndrop(int index);

public slots:
    void select();
    void unSelect();
    void setSelected(bool selected);
    void fill();
    void clear();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void loadImages();
    void insertSorted(int index);
    // The index a drop would bring, or -1 when the basket must refuse it.
    int acceptableIndex(const QMimeData* data) const;

    int m_items[kColors] = {};
    int m_count = 0;
    int m_markerCount = kColors;
    bool m_selected = false;
    QPixmap m_colorImage[kColors];
    QPixmap m_emptyImage;
    QPixmap m_disabledImage;
    double m_imageScale = 0;
};

} // namespace GUI
} // namespace Zelvo
