#pragma once
// The text form of settings values, in which every value is written into and
// read back from an XML settings file, and the two value types of the host's
// scripting descriptors that it knows.

#include <QMetaType>
#include <QString>
#include <QVariant>

// An enumerated value of a scripting descriptor: the enumeration type and the
// value, each a four-character code (first character most significant).
struct AdobeEnumerated {
    quint32 type = 0;
    quint32 value = 0;
    bool operator==(const AdobeEnumerated& o) const { return type == o.type && value == o.value; }
};

// A value with a unit (four-character code) of a scripting descriptor.
struct AdobeUntF {
    quint32 unit = 0;
    double value = 0.0;
    bool operator==(const AdobeUntF& o) const { return unit == o.unit && value == o.value; }
};

Q_DECLARE_METATYPE(AdobeEnumerated)
Q_DECLARE_METATYPE(AdobeUntF)

namespace Zelvo {

// Registers AdobeEnumerated and AdobeUntF with Qt under their own names.
// The codec calls it itself; it may be called any number of times.
void registerSettingsValueTypes();

// Value -> text. Plain values are written as their text (a text beginning
// with '@' gets a second '@'), numbers with a point in fixed notation,
// rectangles, sizes, points and the descriptor types in "@Form(...)" notation,
// everything else Qt can stream as "@Variant(<Base64>)". A rectangle whose
// width or height passes the int range is written as "@Invalid()".
QString encodeSettingsValue(const QVariant& value);

// Text -> value. The inverse of encodeSettingsValue, except that a value may
// come back with another type: "true"/"false" become bools and numeric texts
// become integers or doubles. What a file may not hold is refused as an
// invalid value: a streamed value of a type that settings do not store (pens,
// brushes, images, polygons, ...; also inside a list) or with counts beyond
// its data, and a rectangle whose edges pass the int range.
QVariant decodeSettingsValue(const QString& text);

} // namespace Zelvo
