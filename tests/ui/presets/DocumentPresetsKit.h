#pragma once
// What the document presets tests share: a preset type of their own (one
// text value; empty when the text is), a store that makes it, and settings
// trees holding a store's array as a ".presets" file does.

#include "ui/presets/DocumentPresets.h"

#include "app/SettingsMap.h"

#include <QStringList>

#include <vector>

namespace DocumentPresetsTest {

class TextPreset : public Zelvo::Document::Presets::Preset {
public:
    explicit TextPreset(const QString& text = QString()) : m_text(text) {}
    void save(Zelvo::SettingsGroupRW& element) const override { element.setValue(QStringLiteral("Text"), m_text); }
    void load(Zelvo::SettingsGroupRO& element) override {
        m_text = element.value(QStringLiteral("Text"), QString()).toString();
    }
    bool isEmpty() const override { return m_text.isEmpty(); }
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

inline Zelvo::Document::Presets::Preset::ptr_t preset(const QString& text) {
    return Zelvo::Document::Presets::Preset::ptr_t(new TextPreset(text));
}

inline QString textOf(const Zelvo::Document::Presets::Preset::ptr_t& p) {
    const auto* t = dynamic_cast<const TextPreset*>(p.get());
    return t ? t->text() : QStringLiteral("<none>");
}

class TextPresets : public Zelvo::Document::Presets {
public:
    explicit TextPresets(const QString& name = QStringLiteral("Sharpen")) : Presets(name) {}
    Preset::ptr_t createPreset() override { return Preset::ptr_t(new TextPreset); }

    // The store's names in its order.
    QStringList names() const {
        QStringList out;
        for (const auto& entry : presets())
            out << entry.first;
        return out;
    }
    // Holds each name with the text "<name> text".
    void fill(const QStringList& list) {
        for (const QString& name : list)
            add(name, preset(name + QStringLiteral(" text")));
    }
};

// An element of a store's array: its name (none when null) and text.
struct Element {
    const char* name;
    const char* text;
};

// Writes the array "<store>Preset/presets" with the elements as given.
inline void writeArray(Zelvo::ISettings& settings, const QString& store, const std::vector<Element>& elements) {
    const QString prefix = store + QStringLiteral("Preset/presets/");
    settings.setValue(prefix + QStringLiteral("size"), int(elements.size()));
    for (size_t i = 0; i < elements.size(); ++i) {
        const QString element = prefix + QString::number(i + 1) + QLatin1Char('/');
        if (elements[i].name)
            settings.setValue(element + QStringLiteral("Name"), QString::fromUtf8(elements[i].name));
        settings.setValue(element + QStringLiteral("Text"), QString::fromUtf8(elements[i].text));
    }
}

inline std::vector<QString> chosen(const QStringList& names) {
    return std::vector<QString>(names.begin(), names.end());
}

} // namespace DocumentPresetsTest
