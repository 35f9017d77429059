/*
 * Ties each blend mode id to its display row and combine function through two tables. The row
 * table is dense while ids have gaps, so an index array built at compile time maps id - 1 to a
 * row, and ModeRow is the one place that uses it; key, name and hint lookups go through ModeRow.
 * The function table is filled per slot by templates, so picking a function at run time is a
 * bounds check and an array read. ModeFromKey goes the other way by scanning the rows.
 */
#include "compositing/CombinerModes.h"

#include <QCoreApplication>

#include <utility>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

// Row order must stay ascending by id, because kRowOfSlot counts valid ids and never looks at the
// ids stored here. The name doubles as translation source and, without blanks, as settings key, so
// rewording one changes both.
const std::array<CombinerMode, kModeCount> CombinerModes = {{
    {kModePassThrough, "Pass Through", "PassThrough_HINT"},
    {kModeNormal, "Normal", "Normal_HINT"},
    {kModeDissolve, "Dissolve", "Dissolve_HINT"},
    {kModeDarken, "Darken", "Darken_HINT"},
    {kModeMultiply, "Multiply", "Multiply_HINT"},
    {kModeColorBurn, "Color Burn", "ColorBurn_HINT"},
    {kModeLinearBurn, "Linear Burn", "LinearBurn_HINT"},
    {kModeDarkerColor, "Darker Color", "DarkerColor_HINT"},
    {kModeLighten, "Lighten", "Lighten_HINT"},
    {kModeScreen, "Screen", "Screen_HINT"},
    {kModeColorDodge, "Color Dodge", "ColorDodge_HINT"},
    {kModeLinearDodge, "Linear Dodge", "LinearDodge_HINT"},
    {kModeLighterColor, "Lighter Color", "LighterColor_HINT"},
    {kModeOverlay, "Overlay", "Overlay_HINT"},
    {kModeSoftLight, "Soft Light", "SoftLight_HINT"},
    {kModeHardLight, "Hard Light", "HardLight_HINT"},
    {kModeLinearLight, "Linear Light", "LinearLight_HINT"},
    {kModeVividLight, "Vivid Light", "VividLight_HINT"},
    {kModePinLight, "Pin Light", "PinLight_HINT"},
    {kModeHardMix, "Hard Mix", "HardMix_HINT"},
    {kModeDifference, "Difference", "Difference_HINT"},
    {kModeExclusion, "Exclusion", "Exclusion_HINT"},
    {kModeSubtract, "Subtract", "Subtract_HINT"},
    {kModeDivide, "Divide", "Divide_HINT"},
    {kModeHue, "Hue", "Hue_HINT"},
    {kModeSaturation, "Saturation", "Saturation_HINT"},
    {kModeColor, "Color", "Color_HINT"},
    {kModeLuminosity, "Luminosity", "Luminosity_HINT"},
}};

namespace {

// Row index of each id - 1; consulted only after the id passed the mask.
constexpr std::array<std::int8_t, kModeSlots> kRowOfSlot = [] {
    std::array<std::int8_t, kModeSlots> rows{};
    std::int8_t next = 0;
    // Valid ids take consecutive rows and gaps take -1: ids 1 to 3 get rows 0 to 2, 4 to 9 get -1,
    // and Darken (10) gets row 3.
    for (int id = 1; id <= kModeSlots; ++id)
        rows[std::size_t(id - 1)] = IsValidMode(id) ? next++ : std::int8_t(-1);
    return rows;
}();
// Luminosity is the highest id, so its row is 27 only if the mask has 28 bits set; the order of
// the rows is not checked.
static_assert(kRowOfSlot[kModeLuminosity - 1] == kModeCount - 1, "the mask names exactly the 28 rows");

QString keyOf(const CombinerMode& row) {
    QString key = QString::fromLatin1(row.name);
    key.remove(QLatin1Char(' '));
    return key;
}

// Whether an id is a listed separable mode (processing/modes/SeparableModes.h),
// and the combine function of one that is.
constexpr bool isSeparableSlot(std::uint32_t slot) {
#define ZELVO_SEPARABLE_SLOT(id, combine, op, subtractive, dual, ab) slot == id ||
    // The list expands to a chain of comparisons each ending in ||, which the final false closes.
    return ZELVO_SEPARABLE_MODES(ZELVO_SEPARABLE_SLOT) false;
#undef ZELVO_SEPARABLE_SLOT
}
template <std::uint32_t Id>
constexpr CombinerFunction separableOfSlot() {
#define ZELVO_SEPARABLE_SLOT(id, combine, op, subtractive, dual, ab) \
    if (Id == id)                                                    \
        return &combine;
    ZELVO_SEPARABLE_MODES(ZELVO_SEPARABLE_SLOT)
#undef ZELVO_SEPARABLE_SLOT
    return nullptr;
}

template <std::uint32_t Id>
constexpr CombinerFunction functionOfSlot() {
    // Pass Through yields null, so callers must test for it before calling the result.
    if constexpr (Id == kModePassThrough)
        return nullptr;
    else if constexpr (isSeparableSlot(Id))
        return separableOfSlot<Id>();
    else if constexpr (Id == kModeNormal || !IsValidMode(Id))
        return &CmbFn_Normal;
    else if constexpr (Id == kModeDissolve)
        return &CmbFn_Dissolve;
    // The non-separable modes (compositing/NonSeparableCombine.cpp).
    else if constexpr (Id == kModeDarkerColor)
        return &CmbFn_DarkerColor;
    else if constexpr (Id == kModeLighterColor)
        return &CmbFn_LighterColor;
    else if constexpr (Id == kModeHue)
        return &CmbFn_Hue;
    else if constexpr (Id == kModeSaturation)
        return &CmbFn_Saturation;
    else if constexpr (Id == kModeColor)
        return &CmbFn_Color;
    else if constexpr (Id == kModeLuminosity)
        return &CmbFn_Luminosity;
    else {
        // The condition depends on Id, so it fails the build only when a valid id reaches this
        // branch.
        static_assert(Id != Id, "every listed mode has its combine function");
        return nullptr;
    }
}

template <std::size_t... I>
constexpr std::array<CombinerFunction, kModeSlots> makeFunctions(std::index_sequence<I...>) {
    return {{functionOfSlot<std::uint32_t(I + 1)>()...}};
}

} // namespace

const std::array<CombinerFunction, kModeSlots> CombinerFunctions =
    makeFunctions(std::make_index_sequence<std::size_t(kModeSlots)>());

CombinerFunction FunctionOfMode(int id) {
    // Ids 0 and 55 get Normal from the range check, while a gap such as 4 gets it from the table.
    return id >= 1 && id <= kModeSlots ? CombinerFunctions[std::size_t(id - 1)] : &CmbFn_Normal;
}

const CombinerMode* ModeRow(int id) {
    return IsValidMode(id) ? &CombinerModes[std::size_t(kRowOfSlot[std::size_t(id - 1)])] : nullptr;
}

QString ModeKey(int id) {
    const CombinerMode* row = ModeRow(id);
    return row ? keyOf(*row) : QString();
}

std::uint32_t ModeFromKey(const QString& key) {
    for (const CombinerMode& row : CombinerModes)
        if (keyOf(row) == key)
            return row.id;
    // An unlisted id saved through ModeKey therefore loads back as Normal.
    return kModeNormal;
}

QString ModeName(int id) {
    const CombinerMode* row = ModeRow(id);
    return row ? QCoreApplication::translate("Combiners", row->name) : QString();
}

QString ModeHint(int id) {
    const CombinerMode* row = ModeRow(id);
    // With no matching translation installed, Qt returns the source text, here the raw hint key.
    return row ? QCoreApplication::translate("Combiners", row->hint) : QString();
}

} // namespace Document
} // namespace Zelvo
