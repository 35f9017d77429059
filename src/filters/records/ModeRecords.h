#pragma once
// What the library zelvo_filters_records (src/filters/records) holds: the mode
// records, their option values, option strings and normalisation; the three
// mode folders share only this one.
//
// The parameter records of the three enhancement modes. Their bytes are
// stored verbatim in the host's parameter block (44, 68 and 16 bytes), so
// every layout is fixed and checked below; the padding is named and zero so
// that a new record has defined bytes throughout.
//
// Mode 1, detail enhancement: LaplaceParams. Mode 2, prepress sharpening and
// contrast: FastVxlParams. Mode 3, tone correction: ShadowOptions, seven
// colour baskets (0 red, 1 yellow, 2 green, 3 cyan, 4 blue, 5 magenta,
// 6 grey) with the amounts of dark and light areas, the colour set each basket
// sits in, and the radius of the brightness neighbourhood.
//
// Errors in the mode records: their outside input is the host's parameter
// block and the option strings of the host and the preset files. The library
// throws nothing, catches nothing and never ends the process, and its parsers
// and normalisation log nothing: normalisation clamps every value into its
// range, and an option string that is not exactly what optionsString writes
// still fills the record as its reader says and answers false, with the first
// difference in the caller's error text when one is given. The one logged
// failure is the colour copy a core asks for (convertColorModel): no
// converter, or a conversion that fails, answers false with one warning naming
// the caller, in Qt's default category. Record layouts are checked at compile
// time.

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Filters {

struct LaplaceParams {
    std::int32_t num_discr = 13;     // intensity levels of the local Laplacian filter
    float s = 1.0f;                  // saturation exponent
    float sigma_blur = 0.1f;         // width of the detail remapping
    float pr1 = 0.01f;               // percent clipped at the bright end
    float pr2 = 0.01f;               // percent clipped at the dark end
    float pr_up = 1.0f;              // upper bound of the stretch (the core uses 1.0)
    float pr_down = 0.0f;            // lower bound of the stretch
    float detail_coarse = 1.0f;      // gain of pyramid levels 2 and coarser
    float detail_fine = 1.0f;        // gain of pyramid levels 0 and 1
    float spare_level = 50.0f;       // carried, never read
    std::uint8_t spare_flag = 0;     // carried, never read
    std::uint8_t padding[3] = {0, 0, 0};
};

struct FastVxlParams {
    float radius = 3.6f;       // standard deviation of the wide blur, pixels
    float amount = 0.75f;      // strength of the band-pass
    float shadows = 0.035f;    // tone parameter of the lower half
    float highlights = 0.028f; // tone parameter of the upper half
};

struct ShadowOptions {
    static constexpr int kColors = 7;
    static constexpr std::int32_t kDefaultRadius = 30;

    struct Amounts {
        std::int32_t nShadowAmount = 0;  // percent by which dark areas are lightened
        std::int32_t nLightAmount = 0;   // percent by which light areas are darkened
    };

    Amounts amounts[kColors];
    std::uint8_t basket[kColors] = {0, 0, 0, 0, 0, 0, 0};  // colour set of each colour in the panel
    std::uint8_t unused63 = 0;
    std::int32_t radius = kDefaultRadius;

    // Every amount, basket number and the radius 0.
    static ShadowOptions allZero();
};

static_assert(sizeof(LaplaceParams) == 44, "mode-1 record");
static_assert(offsetof(LaplaceParams, num_discr) == 0, "mode-1 record");
static_assert(offsetof(LaplaceParams, s) == 4, "mode-1 record");
static_assert(offsetof(LaplaceParams, sigma_blur) == 8, "mode-1 record");
static_assert(offsetof(LaplaceParams, pr1) == 12, "mode-1 record");
static_assert(offsetof(LaplaceParams, pr2) == 16, "mode-1 record");
static_assert(offsetof(LaplaceParams, pr_up) == 20, "mode-1 record");
static_assert(offsetof(LaplaceParams, pr_down) == 24, "mode-1 record");
static_assert(offsetof(LaplaceParams, detail_coarse) == 28, "mode-1 record");
static_assert(offsetof(LaplaceParams, detail_fine) == 32, "mode-1 record");
static_assert(offsetof(LaplaceParams, spare_level) == 36, "mode-1 record");
static_assert(offsetof(LaplaceParams, spare_flag) == 40, "mode-1 record");

static_assert(sizeof(FastVxlParams) == 16, "mode-2 record");
static_assert(offsetof(FastVxlParams, radius) == 0, "mode-2 record");
static_assert(offsetof(FastVxlParams, amount) == 4, "mode-2 record");
static_assert(offsetof(FastVxlParams, shadows) == 8, "mode-2 record");
static_assert(offsetof(FastVxlParams, highlights) == 12, "mode-2 record");

static_assert(sizeof(ShadowOptions::Amounts) == 8, "mode-3 record");
static_assert(sizeof(ShadowOptions) == 68, "mode-3 record");
static_assert(offsetof(ShadowOptions, amounts) == 0, "mode-3 record");
static_assert(offsetof(ShadowOptions, basket) == 56, "mode-3 record");
static_assert(offsetof(ShadowOptions, unused63) == 63, "mode-3 record");
static_assert(offsetof(ShadowOptions, radius) == 64, "mode-3 record");

// Field by field; the padding is not compared.
bool operator==(const LaplaceParams& a, const LaplaceParams& b);
inline bool operator!=(const LaplaceParams& a, const LaplaceParams& b) { return !(a == b); }

// Equal when every value differs by at most 1e-5: records read back from
// controls and option strings land within that of the values they came from.
bool operator==(const FastVxlParams& a, const FastVxlParams& b);
inline bool operator!=(const FastVxlParams& a, const FastVxlParams& b) { return !(a == b); }

// Every amount pair and basket byte, colour by colour, then the radius.
bool operator==(const ShadowOptions& a, const ShadowOptions& b);
inline bool operator!=(const ShadowOptions& a, const ShadowOptions& b) { return !(a == b); }

} // namespace Filters
} // namespace Document
} // namespace Zelvo
