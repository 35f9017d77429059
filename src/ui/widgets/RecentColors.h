#pragma once
// A strip of small swatches holding the colours used last, newest first.
// Every strip of the program reads and writes the same settings keys, so they
// all show the same recent colours.

#include "cmm/ColorExchange.h"

#include <QWidget>

#include <vector>

namespace Zelvo {

class SettingsGroupRO;
class SettingsGroupRW;

namespace GUI {

class ColorWidget;

class RecentColors : public QWidget {
    Q_OBJECT

public:
    explicit RecentColors(QWidget* parent = nullptr, int swatchCount = 9);

    // The swatches in use.
    int count() const { return m_count; }
    int swatchCount() const { return int(m_swatches.size()); }
    ColorWidget* swatch(int i) const { return m_swatches.at(std::size_t(i)); }

    // The given group only names the settings store; the keys lie under
    // "Gradient/RecentColors" at its top.
    void saveSettings(const SettingsGroupRW& group) const;
    void loadSettings(const SettingsGroupRO& group);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void ColorSelected(Zelvo::DataStorage::ColorExchange color);

public slots:
    void PushColor(Zelvo::DataStorage::ColorExchange color);

private:
    void createSwatches(int n);
    void sizeFrame();

    int m_count = 0;
    int m_storedCount = 0;  // the count the settings held when loaded
    std::vector<ColorWidget*> m_swatches;
    QWidget* m_frame = nullptr;
};

} // namespace GUI
} // namespace Zelvo
