#pragma once
// One preset-preview job, copied by value through the concurrent run of a
// preset panel: the image (empty in a job, the rendered preview in a result),
// a copy of the preset (its id tells which entry of the panel it belongs to)
// and a list of texts carried through unchanged.

#include "app/OptionSet.h"

#include <QImage>
#include <QStringList>

class CalcItem {
public:
    CalcItem() = default;
    CalcItem(const QImage& image, const Zelvo::XmlTools::OptionSet& preset, const QStringList& extra = QStringList())
        : image(image), preset(preset), extra(extra) {}

    QImage image;
    Zelvo::XmlTools::OptionSet preset;
    QStringList extra;
};

Q_DECLARE_METATYPE(CalcItem)
