#include "app/SettingsCodec.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QLineF>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QDataStream>
#include <QFont>
#include <QKeySequence>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QVariantHash>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using Zelvo::decodeSettingsValue;
using Zelvo::encodeSettingsValue;

namespace {

constexpr quint32 code(const char (&s)[5]) {
    return (quint32(uchar(s[0])) << 24) | (quint32(uchar(s[1])) << 16) | (quint32(uchar(s[2])) << 8) | quint32(uchar(s[3]));
}

} // namespace

TEST(SettingsCodec, EncodesByType) {
    struct Case {
        QVariant value;
        const char* text;
    };
    const std::vector<Case> cases{
        {QVariant(), "@Invalid()"},
        {true, "true"},
        {-42, "-42"},
        {QVariant(4000000000u), "4000000000"},
        {QVariant(qlonglong(-9000000000LL)), "-9000000000"},
        {QVariant(qulonglong(18000000000ULL)), "18000000000"},
        {QString("hi"), "hi"},
        {QString("@home"), "@@home"},
        {QString("a@b@c"), "a@b@c"},
        {QString(), ""},
        {0.1, "0.1"},
        {3.0, "3.0"},
        {1.5, "1.5"},
        {1e-7, "0.0"},
        {-2.25, "-2.25"},
        {QVariant(2.5f), "2.5"},
        {QRect(1, -2, 30, 40), "@Rect(1 -2 30 40)"},
        {QSize(3, 4), "@Size(3 4)"},
        {QPoint(-5, 6), "@Point(-5 6)"},
        {QVariant::fromValue(AdobeEnumerated{code("Ornt"), code("Hrzn")}), "@Enum(Ornt Hrzn)"},
        {QVariant::fromValue(AdobeUntF{code("#Pxl"), 12.34}), "@UntF(#Pxl 12.3)"},
        {QVariant::fromValue(QKeySequence("Ctrl+S")), "Ctrl+S"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encodeSettingsValue(c.value), QString(c.text)) << c.text;
}

TEST(SettingsCodec, DecodesNumbersBoolsAndTexts) {
    struct Case {
        const char* text;
        QVariant expected;
    };
    const std::vector<Case> cases{
        {"true", true},
        {"false", false},
        {"007", 7},
        {"-5", -5},
        {"3.25", 3.25},
        {"-0.5", -0.5},
        {"12:30", QString("12:30")},
        {"1 2", QString("1 2")},
        {"1.2.3", QString("1.2.3")},
        {"1-2-3", QString("1-2-3")},
        {"1e5", QString("1e5")},
        {"5%", QString("5%")},
        {"#1", QString("#1")},
        {"1_000", QString("1_000")},
        {"99999999999", QString("99999999999")},  // does not fit an int: stays text
        {"@@home", QString("@home")},
        {"@home", QString("@home")},
        {"a@b@c", QString("a@b@c")},
        {"", QString()},
        {"TRUE", QString("TRUE")},
    };
    for (const Case& c : cases) {
        const QVariant v = decodeSettingsValue(c.text);
        EXPECT_EQ(v.userType(), c.expected.userType()) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
}

TEST(SettingsCodec, DecodesForms) {
    EXPECT_FALSE(decodeSettingsValue("@Invalid()").isValid());
    EXPECT_EQ(decodeSettingsValue("@Rect(1 -2 30 40)"), QVariant(QRect(1, -2, 30, 40)));
    EXPECT_EQ(decodeSettingsValue("@Size(3 4)"), QVariant(QSize(3, 4)));
    EXPECT_EQ(decodeSettingsValue("@Point(-5 6)"), QVariant(QPoint(-5, 6)));

    const QVariant e = decodeSettingsValue("@Enum(Ornt Hrzn)");
    ASSERT_EQ(e.userType(), qMetaTypeId<AdobeEnumerated>());
    EXPECT_EQ(e.value<AdobeEnumerated>(), (AdobeEnumerated{code("Ornt"), code("Hrzn")}));
    EXPECT_STREQ(QMetaType::typeName(e.userType()), "AdobeEnumerated");

    // Short codes are filled with zero bytes.
    EXPECT_EQ(decodeSettingsValue("@Enum(ab c)").value<AdobeEnumerated>(),
              (AdobeEnumerated{0x61620000u, 0x63000000u}));

    const QVariant u = decodeSettingsValue("@UntF(#Pxl 12.3)");
    ASSERT_EQ(u.userType(), qMetaTypeId<AdobeUntF>());
    EXPECT_EQ(u.value<AdobeUntF>(), (AdobeUntF{code("#Pxl"), 12.3}));
    EXPECT_STREQ(QMetaType::typeName(u.userType()), "AdobeUntF");

    // Wrong argument counts (two blanks give an empty argument) and forms
    // without their closing parenthesis stay text.
    for (const char* text : {"@Rect(1 2 3)", "@Rect(1 2  3 4)", "@Size(1)", "@Point(1 2 3)", "@Enum(Ornt)",
                             "@UntF(#Pxl 1 2)", "@Rect(1 2 3 4", "@Invalid(x)"})
        EXPECT_EQ(decodeSettingsValue(text), QVariant(QString(text))) << text;
}

TEST(SettingsCodec, StreamsOtherTypesAsBase64) {
    QVariantMap map;
    map.insert("k", 3);
    map.insert("l", QStringList{"x", "y"});
    const std::vector<QVariant> values{QVariant(QStringList{"a", "b"}), QVariant(QByteArray("\x00\x01zz", 4)),
                                       QVariant(map), QVariant(QVariantList{1, "two", 3.5})};
    for (const QVariant& v : values) {
        const QString text = encodeSettingsValue(v);
        EXPECT_TRUE(text.startsWith("@Variant(")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(")"));
        EXPECT_EQ(decodeSettingsValue(text), v) << text.toStdString();
    }
    // A garbled stream gives no value rather than a crash.
    EXPECT_FALSE(decodeSettingsValue("@Variant(AAAA)").isValid());
}

namespace {

// "@Variant(...)" around the bytes that write() puts into a version 7 stream.
QString streamedText(const std::function<void(QDataStream&)>& write) {
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out.setVersion(7);
        write(out);
    }
    return QStringLiteral("@Variant(") + QString::fromLatin1(data.toBase64()) + QLatin1Char(')');
}

} // namespace

TEST(SettingsCodec, StreamedValuesReadBackNestedAndWithTheirTypes) {
    QVariantList nested{1};
    for (int i = 0; i < 20; ++i)
        nested = QVariantList{nested, QString("level %1").arg(i)};
    QVariantHash hash;
    hash.insert("h", QVariantList{QVariant(), 2.5});
    QVariantMap map;
    map.insert("colour", QColor(10, 20, 30, 40));
    map.insert("hash", hash);
    const QVariant inner(map);
    const QVariant wrapped(int(QMetaType::QVariant), &inner);
    QFont font("Sans");
    font.setPointSize(13);
    const std::vector<QVariant> values{QVariant(nested), QVariant(map), wrapped, QVariant(font),
                                       QVariant(QColor(Qt::red)), QVariant(QVariantList{})};
    for (const QVariant& v : values) {
        const QString text = encodeSettingsValue(v);
        const QVariant back = decodeSettingsValue(text);
        EXPECT_EQ(back.userType(), v.userType()) << text.toStdString();
        EXPECT_EQ(back, v) << text.toStdString();
    }

    // A list named as a user type reads as a list.
    const QVariant named = decodeSettingsValue(streamedText([](QDataStream& out) {
        out << quint32(127) << QByteArray("QVariantList") << quint32(2) << quint32(2) << qint32(5) << quint32(10)
            << QString("x");
    }));
    EXPECT_EQ(named, QVariant(QVariantList{5, QString("x")}));
}

// Crafted streams that make Qt's own reader overflow the stack or write
// through a null pointer give no value.
TEST(SettingsCodec, HostileStreamedValuesGiveNoValue) {
    constexpr int deep = 200000;
    auto nestedBelow = [](std::function<void(QDataStream&)> level) {
        return [level](QDataStream& out) {
            for (int i = 0; i < deep; ++i)
                level(out);
            out << quint32(2) << qint32(1);
        };
    };
    auto colourThenCounts = [](quint32 type) {
        return [type](QDataStream& out) {
            out << type << quint8(Qt::LinearGradientPattern) << qint8(1) << quint16(0xFFFF) << quint16(0)
                << quint16(0) << quint16(0) << quint16(0) << quint32(0x7FFFFFF0) << quint32(0x7FFFFFF0);
        };
    };
    struct Case {
        const char* what;
        std::function<void(QDataStream&)> write;
    };
    const std::vector<Case> cases{
        {"nested lists", nestedBelow([](QDataStream& out) { out << quint32(9) << quint32(1); })},
        {"nested maps", nestedBelow([](QDataStream& out) { out << quint32(8) << quint32(1) << QString("k"); })},
        {"nested hashes", nestedBelow([](QDataStream& out) { out << quint32(28) << quint32(1) << QString("k"); })},
        {"values in values", nestedBelow([](QDataStream& out) { out << quint32(138); })},
        {"lists named as user types",
         nestedBelow([](QDataStream& out) { out << quint32(127) << QByteArray("QVariantList") << quint32(1); })},
        {"text format with nested properties",
         [&](QDataStream& out) {
             out << quint32(79) << qint32(1) << quint32(1) << qint32(7);
             nestedBelow([](QDataStream& o) { o << quint32(9) << quint32(1); })(out);
         }},
        {"polygon count", [](QDataStream& out) { out << quint32(71) << quint32(0x7FFFFFF0); }},
        {"polygonf count", [](QDataStream& out) { out << quint32(183) << quint32(0xFFFFFFF0); }},
        {"brush gradient", colourThenCounts(66)},
        {"palette gradient", colourThenCounts(68)},
        {"list count beyond the data", [](QDataStream& out) { out << quint32(9) << quint32(0xFFFFFFF0); }},
        {"truncated list", [](QDataStream& out) { out << quint32(9) << quint32(2) << quint32(2) << qint32(1); }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decodeSettingsValue(streamedText(c.write)).isValid()) << c.what;
}

namespace {

// The body of a version 7 pen after its type number: style, width, a brush
// (here its style, colour and then `brushTail`), miter limit, then the dash
// pattern's count, which Qt's reader trusts.
std::function<void(QDataStream&)> penBody(quint8 brushStyle, std::function<void(QDataStream&)> brushTail,
                                          quint32 dashes) {
    return [=](QDataStream& out) {
        out << quint8(Qt::DashLine) << double(1.0) << brushStyle << qint8(1) << quint16(0xFFFF) << quint16(0)
            << quint16(0) << quint16(0) << quint16(0);
        brushTail(out);
        out << double(2.0) << dashes;
    };
}

std::function<void(QDataStream&)> crafted(quint32 type, std::function<void(QDataStream&)> body) {
    return [=](QDataStream& out) {
        out << type;
        body(out);
    };
}

} // namespace

// Values of types that settings never hold, and type numbers that name no
// type, are refused as a whole whatever their counts say; so are the types
// that settings do hold when their counts pass the data.
TEST(SettingsCodec, StreamedValuesOfOtherTypesOrCraftedCountsGiveNoValue) {
    const auto nothing = [](QDataStream&) {};
    const auto counts = [](QDataStream& out) {
        for (int i = 0; i < 8; ++i)
            out << quint32(0x7FFFFFF0);
    };
    const auto pen = penBody(Qt::SolidPattern, nothing, 0x7FFFFFF0);
    const auto gradientPen = penBody(Qt::LinearGradientPattern, counts, 2);
    struct Case {
        std::string what;
        std::function<void(QDataStream&)> write;
    };
    std::vector<Case> cases{
        {"pen dash count", crafted(77, pen)},
        {"pen brush gradient stops", crafted(77, gradientPen)},
        {"pen in a list",
         [=](QDataStream& out) {
             out << quint32(9) << quint32(1);
             crafted(77, pen)(out);
         }},
        {"pen in a map",
         [=](QDataStream& out) {
             out << quint32(8) << quint32(1) << QString("pen");
             crafted(77, pen)(out);
         }},
        {"pen as user type", [=](QDataStream& out) {
             out << quint32(127) << QByteArray("QPen");
             pen(out);
         }},
        {"type number beyond the core types", crafted(0x800000B7, counts)},
        {"type number with the top bit", crafted(0x80000056, counts)},
        {"type number all ones", crafted(0xFFFFFFFF, counts)},
        {"user type number", crafted(1024, counts)},
        {"unknown user type name", [=](QDataStream& out) {
             out << quint32(127) << QByteArray("NoSuchType");
             counts(out);
         }},
        // Types that settings hold, with counts beyond the data.
        {"string list count", crafted(11, counts)},
        {"string length", crafted(10, counts)},
        {"byte array length", crafted(12, counts)},
        {"address length", crafted(17, counts)},
        {"font family length", crafted(64, counts)},
        {"list count", crafted(9, counts)},
        {"map count", crafted(8, counts)},
    };
    // Every graphics type number of a version 7 stream other than colour and
    // font (pixmap, brush, palette, icon, image, polygon, region, bitmap,
    // cursor, size policy, key sequence, pen, text length and format,
    // matrices, vectors, quaternion) and the polygon of the second range.
    std::vector<quint32> graphics{183};
    for (quint32 type = 65; type <= 86; ++type) {
        if (type != 67)
            graphics.push_back(type);
    }
    for (quint32 type : graphics)
        cases.push_back({"graphics type " + std::to_string(type), crafted(type, counts)});
    for (const Case& c : cases)
        EXPECT_FALSE(decodeSettingsValue(streamedText(c.write)).isValid()) << c.what;

    // The 8-byte value of type 0x800000B7 (Qt would read a polygon of 2^26
    // points from it) as it stands in a file.
    EXPECT_FALSE(decodeSettingsValue("@Variant(gAAAtwQAAAA=)").isValid());
}

// Pens and brushes are written like any other value, but they read back as
// no value: refused as a whole.
TEST(SettingsCodec, StoredPensAndBrushesAreRefusedAsAWhole) {
    const std::vector<QVariant> values{QVariant(QPen(QColor(1, 2, 3), 2.5, Qt::DashDotLine)),
                                       QVariant(QBrush(Qt::red)),
                                       QVariant(QVariantList{1, QVariant(QPen(Qt::blue))})};
    for (const QVariant& v : values) {
        const QString text = encodeSettingsValue(v);
        EXPECT_TRUE(text.startsWith("@Variant(")) << text.toStdString();
        EXPECT_FALSE(decodeSettingsValue(text).isValid()) << text.toStdString();
    }
}

// The value types that settings hold read back with their types.
TEST(SettingsCodec, StoredValueTypesReadBack) {
    const std::vector<QVariant> values{
        QVariant(QStringList{"a", "", "c"}),
        QVariant(QByteArray("\x00\xFFz", 3)),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QTime(13, 14, 15)),
        QVariant(QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5))),
        QVariant(QUrl("https://example.org/a?b=c")),
        QVariant(QPointF(1.5, -2.25)),
        QVariant(QSizeF(3.5, 4)),
        QVariant(QRectF(0.5, 1, 2, 3)),
        QVariant(QLineF(0, 1, 2, 3)),
        QVariant(QChar(0x263A)),
        QVariant(QVariantList{QRect(1, 2, 3, 4), QSize(5, 6), QPoint(7, 8)}),
    };
    for (const QVariant& v : values) {
        const QString text = encodeSettingsValue(v);
        const QVariant back = decodeSettingsValue(text);
        EXPECT_EQ(back.userType(), v.userType()) << text.toStdString();
        EXPECT_EQ(back, v) << text.toStdString();
    }
}

// QRect keeps its right and bottom edges (x + width - 1): rectangles whose
// edges or size pass the int range are refused both ways.
TEST(SettingsCodec, RectanglesBeyondTheIntRangeAreRefused) {
    for (const char* text : {"@Rect(2147483647 0 2 1)", "@Rect(2147483646 0 2 1)", "@Rect(0 2147483647 1 2)",
                             "@Rect(-2147483648 0 0 1)", "@Rect(0 -2147483648 1 0)", "@Rect(0 0 1 -2147483648)"}) {
        EXPECT_FALSE(decodeSettingsValue(text).isValid()) << text;
    }
    EXPECT_EQ(decodeSettingsValue("@Rect(2147483646 0 1 1)"), QVariant(QRect(INT_MAX - 1, 0, 1, 1)));
    EXPECT_EQ(decodeSettingsValue("@Rect(-2147483648 0 1 1)"), QVariant(QRect(INT_MIN, 0, 1, 1)));

    const QRect wide(QPoint(INT_MIN, 0), QPoint(INT_MAX, 0));
    EXPECT_EQ(encodeSettingsValue(QVariant(wide)), "@Invalid()");
    // Its right edge is the last int: the exclusive edge would pass it.
    EXPECT_EQ(encodeSettingsValue(QVariant(QRect(QPoint(5, 0), QPoint(INT_MAX, 0)))), "@Invalid()");
    EXPECT_EQ(encodeSettingsValue(QVariant(QRect(INT_MIN, -3, INT_MAX, 4))), "@Rect(-2147483648 -3 2147483647 4)");
    // The same corners in a stream.
    const QString streamed = streamedText([](QDataStream& out) {
        out << quint32(9) << quint32(1) << quint32(19) << qint32(INT_MIN) << qint32(0) << qint32(INT_MAX)
            << qint32(0);
    });
    EXPECT_FALSE(decodeSettingsValue(streamed).isValid());
}

namespace {
struct Unknown {
    int x = 0;
};
} // namespace
Q_DECLARE_METATYPE(Unknown)

TEST(SettingsCodec, UnknownUserTypeIsWrittenEmpty) {
    EXPECT_EQ(encodeSettingsValue(QVariant::fromValue(Unknown{5})), QString());
}
