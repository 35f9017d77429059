#pragma once
// The tone-correction mode's option string: the text form of a ShadowOptions
// record, kept in settings, in presets under "sHOp" and in the host's
// scripting parameters:
//     <radius>;<shadow>/<light>/<basket>;... seven times, basket order
// for example "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0". The tone filter
// has it as a public base, so the filter's optionsString, parseOptionsString
// and optionsFromPreset are these; code below the filter uses this name.

#include "filters/records/ModeRecords.h"

#include <QString>

namespace Zelvo {
namespace XmlTools {
class OptionSet;
}

namespace Document {
namespace Filters {

class ShadowCodec {
public:
    static QString optionsString(const ShadowOptions& o);

    // Starts from the default record; a text that does not split into
    // exactly eight parts at ';' (empty parts count) leaves it so. A radius
    // that is no integer gives an all-zero record. Within a colour part the
    // fields are read in order until one does not convert (it stores 0); a
    // basket number keeps its low 8 bits. True only for text exactly as
    // optionsString writes it; otherwise false with the first difference in
    // `error` (when given), the record filled as above all the same.
    static bool parseOptionsString(ShadowOptions& o, const QString& text, QString* error = nullptr);

    // The preset's "sHOp" (empty when absent) through parseOptionsString.
    static bool optionsFromPreset(const XmlTools::OptionSet& preset, ShadowOptions& o);
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
