#pragma once
// What the library zelvo_plugin_params (src/plugin/params) holds: the
// product's parameter block in the host's parameters handle and its scripting
// tree.
//
// The product's parameter block in the host's parameters handle, and its
// scripting form.
//
// The host keeps the block between calls: the records of all three modes,
// the chosen mode and two bytes that steer the window. Little-endian, 136
// bytes, every offset fixed (checked below). For scripting the block becomes
// a property tree of small items keyed by four-character codes, one "z"
// child per value with "v" (value), "n" (id), "t" (type) and "f" (0):
//
//   sKPm TEXT  mode: "VexlorFL" (1), "FastVexlor" (2), "Correction" (3)
//   sHOp TEXT  mode 3: the tone option string
//   sFvR sFvC sFvD sFvL long   mode 2: radius, amount, shadows, highlights
//   sFSt sFBl sFDc sFDf sFll sFhl sFpd long   mode 1: s, sigma_blur,
//        detail_coarse, detail_fine, pr1, pr2, pr_down
//
// Numbers go through the option values of the filters (OptionValues.h):
// written rounded half away from zero and saturated into the option's range
// (NaN as the option's default), read clamped into that range.
//
// Errors in the parameter block: the scripting tree is outside input. An item
// that lacks its "n" or "v" child, or whose value does not convert, is skipped
// with one critical line "ptree_error caught, <text>" in "lib.adobeplugin" and
// the rest of the tree is still read; numbers are clamped into their option's
// range, and an unknown mode name or code changes nothing. A block whose mode
// has no scripting form writes no items and logs the critical line
// "blockToTree: no parameters for mode %d". Nothing throws out of here and
// nothing ends the process; the block's layout is checked at compile time.

#include "filters/records/ModeRecords.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <cstdint>

namespace Zelvo {

// Filter mode numbers as the block, the window and the option library keep them.
enum FilterMode : std::int32_t {
    FilterModeDetail = 1,       // Laplacian-pyramid detail enhancement
    FilterModePrepress = 2,     // prepress sharpening and contrast
    FilterModeToneCorrection = 3,
};

struct HostParams {
    Document::Filters::LaplaceParams laplace;        // mode 1
    Document::Filters::ShadowOptions shadowOptions;  // mode 3
    Document::Filters::FastVxlParams fastOptions;    // mode 2
    std::int32_t mode = FilterModeDetail;            // a FilterMode; the host may hand in anything
    std::uint8_t showUI = 0;                         // 1: the start selector shows the window
    std::uint8_t setUIFromBlock = 0;                 // 1: the window takes its values from the block
    std::uint8_t padding[2] = {0, 0};
};

static_assert(sizeof(HostParams) == 136, "parameter block");
static_assert(offsetof(HostParams, laplace.num_discr) == 0, "parameter block");
static_assert(offsetof(HostParams, laplace.s) == 4, "parameter block");
static_assert(offsetof(HostParams, laplace.sigma_blur) == 8, "parameter block");
static_assert(offsetof(HostParams, laplace.pr1) == 12, "parameter block");
static_assert(offsetof(HostParams, laplace.pr2) == 16, "parameter block");
static_assert(offsetof(HostParams, laplace.pr_up) == 20, "parameter block");
static_assert(offsetof(HostParams, laplace.pr_down) == 24, "parameter block");
static_assert(offsetof(HostParams, laplace.detail_coarse) == 28, "parameter block");
static_assert(offsetof(HostParams, laplace.detail_fine) == 32, "parameter block");
static_assert(offsetof(HostParams, laplace.spare_level) == 36, "parameter block");
static_assert(offsetof(HostParams, laplace.spare_flag) == 40, "parameter block");
static_assert(offsetof(HostParams, shadowOptions.amounts) == 44, "parameter block");
static_assert(offsetof(HostParams, shadowOptions.basket) == 100, "parameter block");
static_assert(offsetof(HostParams, shadowOptions.radius) == 108, "parameter block");
static_assert(offsetof(HostParams, fastOptions.radius) == 112, "parameter block");
static_assert(offsetof(HostParams, fastOptions.amount) == 116, "parameter block");
static_assert(offsetof(HostParams, fastOptions.shadows) == 120, "parameter block");
static_assert(offsetof(HostParams, fastOptions.highlights) == 124, "parameter block");
static_assert(offsetof(HostParams, mode) == 128, "parameter block");
static_assert(offsetof(HostParams, showUI) == 132, "parameter block");
static_assert(offsetof(HostParams, setUIFromBlock) == 133, "parameter block");

namespace Glue {

// Appends the chosen mode's items to the tree: sKPm, then that mode's values
// only. A block of another mode appends nothing.
void blockToTree(const HostParams& block, boost::property_tree::ptree& tree);

// Applies every item of the tree in order, whatever the mode it names; items
// of unknown ids are skipped, a later item overrides an earlier one. An
// item that cannot be read (no "n" or "v", a "v" that is no integer) logs
// "ptree_error caught, ..." and leaves its field; the next items still
// apply.
void blockFromTree(HostParams& block, const boost::property_tree::ptree& tree);

} // namespace Glue
} // namespace Zelvo
