#pragma once
// The colour indicator of the tone-correction panel: a thin bar showing up to
// three colours side by side, each over a share of the bar's inner width
// proportional to its weight. The tone filter sets it, as the mouse moves
// over the image, to the two hue colours next to the colour under the cursor
// and grey, weighted by how much each governs the correction of that pixel.
//
// Weights are kept as given; painting divides them by their sum. The running
// fraction, not each width, is rounded, so the three segments always end
// together at the right edge. A colour or weight set to its current value
// neither repaints nor announces a change.

#include <QColor>
#include <QWidget>

namespace Zelvo {
namespace Document {
namespace Filters {

class TriWeight : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSegments = 3;

    explicit TriWeight(QWidget* parent = nullptr);

    // index is 0, 1 or 2 (left to right); anything else is refused with a
    // log line.
    void setColor(int index, const QColor& color);
    void setWeight(int index, float weight);
    QColor color(int index) const;
    float weight(int index) const;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static bool validIndex(int index);

    float m_weight[kSegments] = {0.0f, 0.0f, 0.0f};
    QColor m_color[kSegments];
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
