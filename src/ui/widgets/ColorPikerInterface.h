#pragma once
// What a colour picker (an eyedropper of a colour widget) asks of the view it
// picks from.

#include "cmm/ColorExchange.h"

#include <QPoint>

namespace Zelvo {
namespace GUI {

class ColorPikerInterface {
public:
    virtual ~ColorPikerInterface() = default;
    virtual void BeginPick() = 0;
    virtual void EndPick() = 0;
    virtual bool CanPickAt(const QPoint& global) = 0;
    // The colour under a global point; an empty colour where there is none.
    virtual DataStorage::ColorExchange PickColor(const QPoint& global) = 0;
};

} // namespace GUI
} // namespace Zelvo
