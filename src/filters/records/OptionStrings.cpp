// The option strings of the prepress and tone-correction modes.

#include "filters/records/FastVexlorCodec.h"
#include "filters/records/OptionValues.h"
#include "filters/records/ShadowCodec.h"

#include "app/OptionSet.h"

#include <QStringList>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

// Keeps the first problem of a parse.
class ParseErrors {
public:
    explicit ParseErrors(QString* out) : m_out(out) {
        if (m_out)
            m_out->clear();
    }
    void add(const QString& text) {
        if (m_ok && m_out)
            *m_out = text;
        m_ok = false;
    }
    bool ok() const { return m_ok; }

private:
    QString* m_out;
    bool m_ok = true;
};

QString partsError(int expected, int found) {
    return QStringLiteral("expected %1 parts separated by ';', found %2").arg(expected).arg(found);
}

// An integer field; `written` tells whether it is the text optionsString
// would have written for its value.
std::int32_t integerField(const QString& text, bool* ok, bool* written) {
    const std::int32_t v = text.toInt(ok);
    *written = *ok && QString::number(v) == text;
    return v;
}

} // namespace

// ---- tone correction ----------------------------------------------------------

QString ShadowCodec::optionsString(const ShadowOptions& o) {
    QString text = QString::number(o.radius);
    for (int c = 0; c < ShadowOptions::kColors; ++c) {
        text += QStringLiteral(";%1/%2/%3")
                    .arg(o.amounts[c].nShadowAmount)
                    .arg(o.amounts[c].nLightAmount)
                    .arg(unsigned(o.basket[c]));
    }
    return text;
}

bool ShadowCodec::parseOptionsString(ShadowOptions& o, const QString& text, QString* error) {
    ParseErrors errors(error);
    o = ShadowOptions();
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() != 1 + ShadowOptions::kColors) {
        errors.add(partsError(1 + ShadowOptions::kColors, parts.size()));
        return false;
    }

    bool ok = false;
    bool written = false;
    o.radius = integerField(parts[0], &ok, &written);
    if (!ok) {
        o = ShadowOptions::allZero();
        errors.add(QStringLiteral("radius: expected an integer, found '%1'").arg(parts[0]));
        return false;
    }
    if (!written)
        errors.add(QStringLiteral("radius: expected '%1', found '%2'").arg(o.radius).arg(parts[0]));

    for (int c = 0; c < ShadowOptions::kColors; ++c) {
        const QStringList fields = parts[c + 1].split(QLatin1Char('/'), Qt::KeepEmptyParts);
        if (fields.size() != 3)
            errors.add(QStringLiteral("colour %1: expected 3 fields separated by '/', found %2")
                           .arg(c)
                           .arg(fields.size()));
        std::int32_t values[3] = {0, 0, 0};
        int taken = 0;
        for (; taken < 3 && taken < fields.size(); ++taken) {
            values[taken] = integerField(fields[taken], &ok, &written);
            if (!ok) {
                values[taken] = 0;
                errors.add(QStringLiteral("colour %1 field %2: expected an integer, found '%3'")
                               .arg(c)
                               .arg(taken)
                               .arg(fields[taken]));
                break;
            }
            if (!written)
                errors.add(QStringLiteral("colour %1 field %2: expected '%3', found '%4'")
                               .arg(c)
                               .arg(taken)
                               .arg(values[taken])
                               .arg(fields[taken]));
        }
        o.amounts[c].nShadowAmount = values[0];
        o.amounts[c].nLightAmount = values[1];
        o.basket[c] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[2]) & 0xFFu);
        if (values[2] < 0 || values[2] > 255)
            errors.add(QStringLiteral("colour %1: expected a colour set 0 to 255, found %2").arg(c).arg(values[2]));
    }
    return errors.ok();
}

bool ShadowCodec::optionsFromPreset(const XmlTools::OptionSet& preset, ShadowOptions& o) {
    return parseOptionsString(o, preset.stringValue(OptionCodes::kCorrectionOptions, QString()));
}

// ---- prepress -------------------------------------------------------------------

namespace {

QString floatText(float v) {
    return QString::number(double(v), 'g', 6);
}

} // namespace

QString FastVexlorCodec::optionsString(const FastVxlParams& r) {
    return floatText(r.radius) + QLatin1Char(';') + floatText(r.amount) + QLatin1Char(';') + floatText(r.shadows) +
           QLatin1Char(';') + floatText(r.highlights);
}

bool FastVexlorCodec::parseOptionsString(FastVxlParams& r, const QString& text, QString* error) {
    ParseErrors errors(error);
    r = FastVxlParams();
    const QStringList parts = text.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() != 4) {
        errors.add(partsError(4, parts.size()));
        return false;
    }
    float* const fields[4] = {&r.radius, &r.amount, &r.shadows, &r.highlights};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const float v = parts[i].toFloat(&ok);
        *fields[i] = ok ? v : 0.0f;
        if (!ok)
            errors.add(QStringLiteral("part %1: expected a number, found '%2'").arg(i).arg(parts[i]));
        else if (floatText(v) != parts[i])
            errors.add(QStringLiteral("part %1: expected '%2', found '%3'").arg(i).arg(floatText(v)).arg(parts[i]));
    }
    return errors.ok();
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
