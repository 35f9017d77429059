#pragma once
// The prepress mode's option string: the four floats of a FastVxlParams
// record joined by ';', each in the general format with 6 significant digits
// and a full stop, whatever the interface language ("3.6;0.75;0.035;0.028"
// for the default record). The prepress filter has it as a public base, so
// the filter's optionsString and parseOptionsString are these; code below the
// filter uses this name.

#include "filters/records/ModeRecords.h"

#include <QString>

namespace Zelvo {
namespace Document {
namespace Filters {

class FastVexlorCodec {
public:
    static QString optionsString(const FastVxlParams& r);

    // Starts from the default record; with exactly four parts at ';' (empty
    // parts count) each becomes its float, a part that is no number 0.0;
    // any other count leaves the default record. True only for text exactly
    // as optionsString writes it; otherwise false with the first difference
    // in `error` (when given).
    static bool parseOptionsString(FastVxlParams& r, const QString& text, QString* error = nullptr);
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
