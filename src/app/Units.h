#pragma once
// Measurement units of lengths shown to the user, and conversion between
// them for a given image length and resolution.

#include <QString>

namespace Zelvo {

struct MeasureUnit {
    const char* code;   // "px", "in", ...
    const char* title;  // "pixels", "inches", ...
    double mmPerUnit;   // 0 for units measured in pixels or relative to the image
    int decimals;       // decimals shown

    static constexpr int kCount = 7;
    enum Index { Pixels = 0, Inches, Millimetres, Centimetres, Points, Picas, Percent };

    // The fixed table of units; the pixel unit is entry 0, percent entry 6.
    static const MeasureUnit* table();
    static const MeasureUnit* unit(int index);  // null outside the table

    // The unit's name translated in the context "Measure"; empty outside the table.
    static QString name(int index);
    // "%" for "pr"; otherwise the code translated in "Measure" as "Short".
    static QString label(const char* code);

    // A value in unit `from` in unit `to`, for an image side of `length`
    // pixels at `resolution` pixels per inch. Results in units with decimals
    // are rounded to them. A resolution that is not a positive finite number
    // counts as 72 pixels per inch (the first one is logged).
    static double convert(const MeasureUnit* from, const MeasureUnit* to, int length, double value,
                          double resolution);
};

} // namespace Zelvo
