#include "WidgetTestKit.h"

#include "ui/style/StyleOptions.h"

namespace WidgetTest {

void OptionKeepingStyle::drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                                            const QWidget* w) const {
    Drawn d;
    d.control = c;
    d.type = o->type;
    d.version = o->version;
    d.state = o->state;
    d.active = o->activeSubControls;
    if (const auto* slider = qstyleoption_cast<const Zelvo::Style::GeneralSliderOption*>(o)) {
        d.brush = slider->grooveBrush;
        d.castToOwnRecord = true;
    }
    if (const auto* color = qstyleoption_cast<const Zelvo::Style::ColorSliderOption*>(o)) {
        d.brush = color->barBrush;
        d.handlePos = color->handlePos;
        d.handleRadius = color->handleRadius;
        d.castToOwnRecord = true;
    }
    drawn.push_back(d);
    RecordingProxyStyle::drawComplexControl(c, o, p, w);
}

} // namespace WidgetTest
