/*
 * Keeps one colour set for all its holders and carries it between memory and the settings. A weak
 * pointer lets shared() find the living set without prolonging its life, so the last holder's
 * release runs the destructor, which saves. Setters compare first, store second and signal last,
 * so a receiver that sets the same colour again stops at the comparison. Without an application
 * context the set works from its defaults and nothing is stored.
 */
#include "ui/widgets/ColorSet.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"

#include <QLoggingCategory>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;

namespace {

Q_LOGGING_CATEGORY(lcColorSet, "zelvo.gui.colorset")

const char* const kGroup = "Components/SharedColorSet";
const char* const kCustomGroup = "customColors";

std::weak_ptr<ColorSet>& current() {
    static std::weak_ptr<ColorSet> set;
    return set;
}

std::uint32_t drawnArgb(const ColorExchange& color) { return std::uint32_t(color.toQColor().rgba()); }

} // namespace

std::shared_ptr<ColorSet> ColorSet::shared() {
    if (std::shared_ptr<ColorSet> alive = current().lock())
        return alive;
    // The constructor is private, which rules out std::make_shared here.
    std::shared_ptr<ColorSet> made(new ColorSet);
    current() = made;
    return made;
}

ColorSet::ColorSet() : m_custom(kCustomColors) {
    static const int registered = qRegisterMetaType<ColorExchange>("Zelvo::DataStorage::ColorExchange");
    (void)registered;
    load();
}

ColorSet::~ColorSet() { save(); }

void ColorSet::load() {
    // Defaults come first, so that both colours are set even when the method leaves early.
    m_foreground = ColorExchange(QColor(Qt::black));
    m_background = ColorExchange(QColor(Qt::white));
    ApplicationContext* app = ApplicationContext::current();
    if (!app) {
        qCWarning(lcColorSet) << "no application settings: the shared colours start from their defaults";
        return;
    }
    const SettingsGroupRO group = app->settingsGroup(QString::fromLatin1(kGroup));
    m_foreground = ColorExchange::load(group, "ForegroundColor", m_foreground);
    m_background = ColorExchange::load(group, "BackgroundColor", m_background);
    const SettingsGroupRO custom(group, QString::fromLatin1(kCustomGroup));
    for (int i = 1; i <= kCustomColors; ++i) {
        // Settings keys run from 1 to 25, slots from 0 to 24.
        CustomColor& slot = m_custom[std::size_t(i - 1)];
        const QString key = QString::number(i);
        bool ok = false;
        const qulonglong drawed = custom.value(key + QStringLiteral("/drawed"), 0).toULongLong(&ok);
        // A value that does not parse as a number makes the slot empty, and its name and colour
        // are then not read.
        slot.drawed = ok ? std::uint32_t(drawed) : 0;
        if (!slot.isFilled())
            continue;
        slot.name = custom.value(key + QStringLiteral("/name"), QString()).toString();
        slot.color = ColorExchange::load(custom, key.toLatin1().constData(), ColorExchange(QColor(Qt::transparent)));
    }
}

void ColorSet::save() const {
    ApplicationContext* app = ApplicationContext::current();
    if (!app) {
        qCWarning(lcColorSet) << "no application settings: the shared colours are not stored";
        return;
    }
    const SettingsGroupRW group = app->settingsGroup(QString::fromLatin1(kGroup));
    ColorExchange::save(group, "ForegroundColor", m_foreground);
    ColorExchange::save(group, "BackgroundColor", m_background);
    SettingsGroupRW custom(group, QString::fromLatin1(kCustomGroup));
    custom.remove(QString());
    for (int i = 1; i <= kCustomColors; ++i) {
        const CustomColor& slot = m_custom[std::size_t(i - 1)];
        const QString key = QString::number(i);
        if (slot.isFilled()) {
            ColorExchange::save(custom, key.toLatin1().constData(), slot.color);
            custom.setValue(key + QStringLiteral("/name"), slot.name);
        }
        // Written for empty slots too, since load decides by this entry whether to read the name
        // and colour.
        custom.setValue(key + QStringLiteral("/drawed"), uint(slot.drawed));
    }
}

void ColorSet::setForegroundColor(ColorExchange color) {
    if (color.isEqual(m_foreground, true))
        return;
    m_foreground = color;
    emit foregroundChanged(m_foreground);
}

void ColorSet::setBackgroundColor(ColorExchange color) {
    if (color.isEqual(m_background, true))
        return;
    m_background = color;
    emit backgroundChanged(m_background);
}

void ColorSet::setCustomColor(int index, ColorExchange color) {
    // A negative index turns into a huge unsigned number, so one comparison refuses both ends.
    if (unsigned(index) >= m_custom.size())
        return;
    CustomColor& slot = m_custom[std::size_t(index)];
    const std::uint32_t argb = drawnArgb(color);
    // Compares the alpha bytes, not just filled against empty: 0xFFFF0000 and 0x80FF0000 differ
    // (255 and 128), so such a colour is stored without asking isEqual.
    const bool sameFill = (argb >> 24) == (slot.drawed >> 24);
    if (!sameFill && (argb >> 24) == 0) {
        // Only the mark is cleared; the old name and colour stay in the slot, but save skips them.
        slot.drawed = 0;
        emit customChanged(index);
        return;
    }
    if (sameFill && ((argb >> 24) == 0 || color.isEqual(slot.color, true)))
        return;
    slot.drawed = argb;
    slot.color = color;
    emit customChanged(index);
}

} // namespace GUI
} // namespace Zelvo
