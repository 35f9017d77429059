#include "app/SettingsCodec.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <climits>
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

// Reading "@Variant(...)". Only the value types that settings hold are read,
// each of them bounded: numbers, texts, byte arrays, dates and times,
// addresses, the integer and real geometry types, colours and fonts, and
// lists, maps and hashes of those. Everything else is refused as a whole,
// never handed to Qt's reader: several of Qt's readers trust the counts in
// the stream (a crafted count in a polygon, in the gradient of a brush or
// palette, or in the dash pattern of a pen makes them allocate gigabytes or
// write through a null pointer), others nest without a bound (regions, and
// text formats, whose properties are values again). Qt reads the values
// inside lists, maps and hashes (and a value wrapped in a value) by recursion
// without a bound, so those are read here, at most kMaxValueNesting levels
// deep.
constexpr int kMaxValueNesting = 256;

// The type number of this Qt for one written by a version 7 stream, which
// numbers the types as Qt 4 did; UnknownType for a number that names none.
int typeFromStream(quint32 streamed) {
    if (streamed == 127)
        return QMetaType::User;  // the type's name follows
    if (streamed >= 128)         // Qt 4's second range of core types
        return streamed - 97 <= quint32(QMetaType::LastCoreType) ? int(streamed - 97) : int(QMetaType::UnknownType);
    if (streamed == 75)
        return QMetaType::QSizePolicy;
    if (streamed > 75 && streamed <= 86)
        return int(streamed - 1);
    return int(streamed);
}

// The value types read from a stream; all others are refused.
bool isStoredType(int type) {
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QStringList:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QColor:
    case QMetaType::QFont:
    case QMetaType::QVariantList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariant:
        return true;
    default:
        return false;
    }
}

// Whether a rectangle at (x, y) of the given size has its width, height and
// edges within the int range: the exclusive right and bottom edges (x +
// width, which QRect's constructor computes first) and the inclusive ones it
// keeps (x + width - 1).
bool rectFitsInts(qint64 x, qint64 y, qint64 width, qint64 height) {
    auto fits = [](qint64 v) { return v >= INT_MIN && v <= INT_MAX; };
    return fits(width) && fits(height) && fits(x + width) && fits(y + height) && fits(x + width - 1) &&
           fits(y + height - 1);
}

// The same for a QRect, whose corners may come from a file (its width()
// overflows for corners too far apart).
bool rectFitsInts(const QRect& r) {
    return rectFitsInts(r.left(), r.top(), qint64(r.right()) - r.left() + 1, qint64(r.bottom()) - r.top() + 1);
}

// Whether the device holds at least `count` elements of `minimumSize` bytes
// after its position.
bool countFits(QIODevice* device, quint32 count, qint64 minimumSize) {
    return qint64(count) <= (device->size() - device->pos()) / minimumSize;
}

bool readStreamedValue(QDataStream& in, QVariant& out, int depth);

template <typename Container>
bool readStreamedPairs(QDataStream& in, Container& container, int depth) {
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString key;
        QVariant value;
        in >> key;
        if (in.status() != QDataStream::Ok || !readStreamedValue(in, value, depth + 1))
            return false;
        container.insert(key, value);
    }
    return in.status() == QDataStream::Ok;
}

bool readStreamedValue(QDataStream& in, QVariant& out, int depth) {
    if (depth > kMaxValueNesting)
        return false;
    QIODevice* device = in.device();
    const qint64 start = device->pos();
    quint32 streamed = 0;
    in >> streamed;
    if (in.status() != QDataStream::Ok)
        return false;
    int type = typeFromStream(streamed);
    if (type == QMetaType::User) {
        QByteArray name;
        in >> name;
        if (in.status() != QDataStream::Ok)
            return false;
        type = QMetaType::type(name.constData());
    }
    // An invalid value (number 0) is stored too, for instance in a list.
    if (streamed != 0 && !isStoredType(type))
        return false;

    switch (type) {
    case QMetaType::QVariantList: {
        quint32 count = 0;
        in >> count;
        QVariantList list;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QVariant value;
            if (!readStreamedValue(in, value, depth + 1))
                return false;
            list.append(value);
        }
        out = list;
        return in.status() == QDataStream::Ok;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        if (!readStreamedPairs(in, map, depth))
            return false;
        out = map;
        return true;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash;
        if (!readStreamedPairs(in, hash, depth))
            return false;
        out = hash;
        return true;
    }
    case QMetaType::QVariant: {
        QVariant inner;
        if (!readStreamedValue(in, inner, depth + 1))
            return false;
        out = QVariant(int(QMetaType::QVariant), &inner);
        return true;
    }
    case QMetaType::QStringList: {
        // Qt reserves room for the count before reading: it must fit the
        // data (every text takes at least its 4-byte length).
        quint32 count = 0;
        in >> count;
        if (in.status() != QDataStream::Ok || !countFits(device, count, 4))
            return false;
        break;
    }
    default:
        break;
    }
    // Qt reads the value from the start of its type number.
    if (!device->seek(start))
        return false;
    in >> out;
    if (in.status() != QDataStream::Ok)
        return false;
    return out.userType() != QMetaType::QRect || rectFitsInts(out.toRect());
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
            if (!readStreamedValue(in, v, 0))
                return QVariant();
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
        if (args.size() == 4) {
            const int x = args[0].toInt(), y = args[1].toInt(), width = args[2].toInt(), height = args[3].toInt();
            // QRect computes x + width - 1: edges beyond the int range are refused.
            if (!rectFitsInts(x, y, width, height))
                return QVariant();
            return QRect(x, y, width, height);
        }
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
        // Corners whose width or height passes the int range: no rectangle.
        if (!rectFitsInts(r))
            return QStringLiteral("@Invalid()");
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
