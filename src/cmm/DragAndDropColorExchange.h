#pragma once
// Mime data of a drag that carries one colour value inside this process.
// The colour is the object's own member: a receiver casts the drop's mime
// data with qobject_cast and reads it; bytes stored under the format by
// another program are never read as a colour.

#include "cmm/ColorExchange.h"

#include <QMimeData>

namespace Zelvo {
namespace DataStorage {

class DragAndDropColorExchange : public QMimeData {
    Q_OBJECT

public:
    // The format a colour drag announces.
    static const char* const kMimeType;

    explicit DragAndDropColorExchange(const ColorExchange& color);

    const ColorExchange& color() const { return m_color; }

private:
    ColorExchange m_color;
};

} // namespace DataStorage
} // namespace Zelvo
