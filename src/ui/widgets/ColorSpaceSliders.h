#pragma once
// Edits one colour through a slider row per component of a colour model
// (Gray: one lightness row; RGB; CMYK; Lab). The colour given is shown in
// the rows' model; an edit converts it into that model and is reported once
// the slider settles.

#include "cmm/ColorExchange.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class QSpacerItem;
class QVBoxLayout;

namespace Zelvo {
namespace GUI {

class SliderAndSpinBox;

class ColorSpaceSliders : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRows = 4;

    explicit ColorSpaceSliders(QWidget* parent = nullptr);
    ~ColorSpaceSliders() override;

    // Rebuilds the rows for a model (0 .. 5); another number means RGB.
    void setColorModel(int model);
    int colorModel() const { return m_model; }
    SliderAndSpinBox* row(int i) const { return m_rows[i]; }
    const DataStorage::ColorExchange& color() const { return m_value; }

signals:
    void colorChanged(Zelvo::DataStorage::ColorExchange color);

public slots:
    void setColor(Zelvo::DataStorage::ColorExchange color);
    void onSliderAndSpinBoxChanged(int);
    void onColorChanged(Zelvo::DataStorage::ColorExchange color);
    void SetSlidersAccordingColorSpace();
    void Retranslate();

private:
    // The colour in the rows' model (the model's default profile).
    DataStorage::ColorExchange inRowModel(const DataStorage::ColorExchange& color) const;
    void showComponents(const DataStorage::ColorExchange& color, bool configure);

    SliderAndSpinBox* m_rows[kRows] = {};
    QVBoxLayout* m_layout = nullptr;
    std::vector<QSpacerItem*> m_spacers;
    DataStorage::ColorExchange m_value{DataStorage::ColorExchange::ModelRGB};
    int m_model = DataStorage::ColorExchange::ModelRGB;
    std::uint32_t m_channelMask = 0x1C;
    DataStorage::ColorExchange m_last{DataStorage::ColorExchange::ModelRGB};
};

} // namespace GUI
} // namespace Zelvo
