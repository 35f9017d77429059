#include "cmm/DragAndDropColorExchange.h"

namespace Zelvo {
namespace DataStorage {

const char* const DragAndDropColorExchange::kMimeType = "application/zelvo-color-drag&drop";

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& color) : m_color(color) {
    // The format is announced so that receivers can accept the drag at entry;
    // its bytes carry nothing.
    setData(QString::fromLatin1(kMimeType), QByteArray());
}

} // namespace DataStorage
} // namespace Zelvo
