#pragma once
// What the library zelvo_compositing (src/compositing) holds: layer
// compositing on planes: the blend-mode table (CombinerModes, keys, translated
// names and rich hints ModeName/ModeHint), the combine functions (Normal,
// Dissolve, every separable mode through one table, the six non-separable
// modes, the alpha step, by bands of tile rows on the pool), a plane with its
// coverage combined onto a destination by mode id, the union of change
// regions.
//
// The blend modes: the names and hint keys of the 28 fixed mode ids
// (compositing/ModeIds.h), and the table that gives each id its combine
// function. Unlisted ids never fail: they combine as Normal and have an
// empty key. Settings store a mode by its key, the English name without
// blanks.
//
// Errors in layer compositing: it throws nothing of its own, catches nothing
// and never ends the process. A combine that cannot run (no coverage, a
// channel or an alpha the destination lacks, Dissolve without its coverage or
// scratch plane, pixel types without an operator) leaves the destination, or
// its alpha, as it was and logs one warning in "lib.compositing"; a listed
// mode without its own operator yet combines as Normal, with one warning per
// mode and process. An unlisted id is no error: it combines as Normal without
// a line.

#include "compositing/CombineFunctions.h"
#include "compositing/ModeIds.h"

#include <QString>

#include <array>
#include <cstdint>

namespace Zelvo {
namespace Document {

// One row of the mode table: the id, the untranslated English name (the
// source text of its translation) and the source text of its hint.
struct CombinerMode {
    std::uint32_t id;
    const char* name;
    const char* hint;
};

// The 28 rows in ascending id order.
extern const std::array<CombinerMode, kModeCount> CombinerModes;

// The combine function of each id, indexed by id - 1: Pass Through has none,
// every unlisted id holds CmbFn_Normal.
extern const std::array<CombinerFunction, kModeSlots> CombinerFunctions;

// CombinerFunctions[id - 1] for 1 <= id <= 54, else CmbFn_Normal.
CombinerFunction FunctionOfMode(int id);
// The row of a valid id; null for an unlisted one.
const CombinerMode* ModeRow(int id);
// The settings key of a valid id ("PassThrough", "ColorBurn"); empty for an
// unlisted one. Never translated.
QString ModeKey(int id);
// The id of the first row whose key equals key exactly (case-sensitive, key
// not stripped); Normal when none does.
std::uint32_t ModeFromKey(const QString& key);
// The translated display name of a valid id (context "Combiners", source
// text the English name); a null string for an unlisted one.
QString ModeName(int id);
// The translated rich-text hint of a valid id (context "Combiners", source
// text the hint key); a null string for an unlisted one.
QString ModeHint(int id);

} // namespace Document
} // namespace Zelvo
