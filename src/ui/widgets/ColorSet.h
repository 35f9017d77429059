#pragma once
// The program's shared foreground and background colours and 25 custom
// colour slots. One set lives while anybody holds it; it reads the user
// settings when made and writes them back when the last holder lets go.

#include "cmm/ColorExchange.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelvo {
namespace GUI {

class ColorSet : public QObject {
    Q_OBJECT

public:
    static constexpr int kCustomColors = 25;

    struct CustomColor {
        QString name;
        DataStorage::ColorExchange color{DataStorage::ColorExchange::ModelRGB};
        // The colour as ARGB; an alpha byte of 0 marks an empty slot.
        std::uint32_t drawed = 0;
        bool isFilled() const { return drawed > 0xFFFFFFu; }
    };

    // The living set, or a new one read from the settings.
    static std::shared_ptr<ColorSet> shared();
    ~ColorSet() override;

    const DataStorage::ColorExchange& foregroundColor() const { return m_foreground; }
    const DataStorage::ColorExchange& backgroundColor() const { return m_background; }
    const CustomColor& customColor(int index) const { return m_custom.at(std::size_t(index)); }

signals:
    void foregroundChanged(Zelvo::DataStorage::ColorExchange color);
    void backgroundChanged(Zelvo::DataStorage::ColorExchange color);
    void customChanged(int index);

public slots:
    void setForegroundColor(Zelvo::DataStorage::ColorExchange color);
    void setBackgroundColor(Zelvo::DataStorage::ColorExchange color);
    void setCustomColor(int index, Zelvo::DataStorage::ColorExchange color);

private:
    ColorSet();
    void load();
    void save() const;

    DataStorage::ColorExchange m_foreground{DataStorage::ColorExchange::ModelRGB};
    DataStorage::ColorExchange m_background{DataStorage::ColorExchange::ModelRGB};
    std::vector<CustomColor> m_custom;
};

} // namespace GUI
} // namespace Zelvo
