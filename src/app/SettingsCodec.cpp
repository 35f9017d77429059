#include "app/SettingsCodec.h"

#include <QByteArray>
#include <QDataStream>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <new>

namespace Zelvo {

namespace {

// Version 7 of Qt's stream format (Qt 4.0), used for "@Variant(...)".
constexpr int kVariantStreamVersion = 7;

struct TypeIds {
    int enumerated;
    int unitFloat;
};

const TypeIds& typeIds() {
    static const TypeIds ids{qRegisterMetaType<AdobeEnumerated>("AdobeEnumerated"),
                             qRegisterMetaType<AdobeUntF>("AdobeUntF")};
    return ids;
}

QString codeToChars(quint32 code) {
    QString s;
    s.reserve(4);
    for (int shift = 24; shift >= 0; shift -= 8)
        s += QChar(ushort((code >> shift) & 0xFFu));
    return s;
}

// The first four Latin-1 characters, the first one most significant; missing
// characters count as 0.
quint32 codeFromChars(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    quint32 code = 0;
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | (i < bytes.size() ? quint32(uchar(bytes.at(i))) : 0u);
    return code;
}

QString escapeAt(const QString& text) {
    return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
}

// Fixed notation with the given decimals, trailing zeros removed down to one
// digit after the point.
QString fixedText(double v, int decimals) {
    QString s = QString::number(v, 'f', decimals);
    const int point = s.indexOf(QLatin1Char('.'));
    if (point < 0)
        return s;
    int end = s.size();
    while (end > point + 2 && s.at(end - 1) == QLatin1Char('0'))
        --end;
    s.truncate(end);
    return s;
}

QVariant decodeForm(const QString& text, bool* matched) {
    *matched = true;
    if (text == QLatin1String("@Invalid()"))
        return QVariant();

    static const char* const forms[] = {"@Rect(", "@Size(", "@Point(", "@Enum(", "@UntF(", "@Variant("};
    int form = -1;
    int prefixLength = 0;
    for (int i = 0; i < int(sizeof(forms) / sizeof(forms[0])); ++i) {
        const QLatin1String prefix(forms[i]);
        if (text.startsWith(prefix)) {
            form = i;
            prefixLength = prefix.size();
            break;
        }
    }
    if (form < 0 || !text.endsWith(QLatin1Char(')'))) {
        *matched = false;
        return QVariant();
    }

    if (form == 5) {  // @Variant(: Base64 of a streamed value; ')' is skipped as a non-Base64 character
        const QByteArray data = QByteArray::fromBase64(text.mid(prefixLength).toLatin1());
        QDataStream in(data);
        in.setVersion(kVariantStreamVersion);
        QVariant v;
        try {
            in >> v;
        } catch (const std::bad_alloc&) {
            // A corrupt count in the stream asked for more memory than exists.
            return QVariant();
        }
        return v;
    }

    const QString inner = text.mid(prefixLength, text.size() - prefixLength - 1);
    const QStringList args = inner.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    switch (form) {
    case 0:
        if (args.size() == 4)
            return QRect(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt());
        break;
    case 1:
        if (args.size() == 2)
            return QSize(args[0].toInt(), args[1].toInt());
        break;
    case 2:
        if (args.size() == 2)
            return QPoint(args[0].toInt(), args[1].toInt());
        break;
    case 3:
        if (args.size() == 2) {
            typeIds();
            return QVariant::fromValue(AdobeEnumerated{codeFromChars(args[0]), codeFromChars(args[1])});
        }
        break;
    case 4:
        if (args.size() == 2) {
            typeIds();
            return QVariant::fromValue(AdobeUntF{codeFromChars(args[0]), args[1].toDouble()});
        }
        break;
    }
    return text;  // wrong number of arguments
}

bool isLetterLike(QChar c) {
    return c.isLetter() || c == QLatin1Char('#') || c == QLatin1Char('%') || c == QLatin1Char('_');
}

} // namespace

void registerSettingsValueTypes() { typeIds(); }

QString encodeSettingsValue(const QVariant& value) {
    const TypeIds& ids = typeIds();
    const int type = value.userType();
    switch (type) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::QString:
    case QMetaType::QKeySequence:
        return escapeAt(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return fixedText(value.toDouble(), 6);
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    default:
        break;
    }
    if (type == ids.enumerated) {
        const AdobeEnumerated e = value.value<AdobeEnumerated>();
        return QLatin1String("@Enum(") + codeToChars(e.type) + QLatin1Char(' ') + codeToChars(e.value) +
               QLatin1Char(')');
    }
    if (type == ids.unitFloat) {
        const AdobeUntF u = value.value<AdobeUntF>();
        return QLatin1String("@UntF(") + codeToChars(u.unit) + QLatin1Char(' ') +
               QString::number(u.value, 'f', 1) + QLatin1Char(')');
    }
    if (type >= QMetaType::User)
        return QString();

    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(kVariantStreamVersion);
        out << value;
    }
    return QLatin1String("@Variant(") + QString::fromLatin1(data.toBase64()) + QLatin1Char(')');
}

QVariant decodeSettingsValue(const QString& text) {
    if (text.startsWith(QLatin1Char('@'))) {
        bool matched = false;
        QVariant v = decodeForm(text, &matched);
        if (matched)
            return v;
    }
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);

    int digits = 0, letters = 0, minus = 0, points = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            ++digits;
        else if (isLetterLike(c))
            ++letters;
        else if (c == QLatin1Char('-'))
            ++minus;
        else if (c == QLatin1Char('.'))
            ++points;
    }
    if (digits > 0 && letters == 0 && minus <= 1) {
        bool ok = false;
        if (points == 0) {
            const int i = text.toInt(&ok, 10);
            if (ok)
                return i;
        } else if (points == 1) {
            const double d = text.toDouble(&ok);
            if (ok)
                return d;
        }
    }
    return text;
}

} // namespace Zelvo
