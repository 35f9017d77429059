#pragma once
// What the library zelvo_processing_modes (src/processing/modes) holds: the
// blend modes as terms on the operator frame of processing: the twenty
// separable modes (darken, lighten, multiply, screen, colour dodge and burn,
// plus and linear burn, overlay, soft and hard light, difference, exclusion,
// subtract, divide, vivid, linear and pin light, hard mix, the Lab a/b
// operator) and the HSL operator, each for all 81 type combinations, with row
// kernels or the loop on lanes, listed once here; and the terms of the six
// non-separable modes (hue, saturation, colour, luminosity, darker and lighter
// colour, processing/modes/NonSeparableTerms.h), which the two-stage combine
// of compositing runs.
//
// Errors in the blend modes: they are the framework's operators and follow its
// rule (processing/BaseDataProcessing.h): a factory given type codes without
// an instance answers a null operator with one critical "lib.ds" line, a
// backdrop colour and alpha of two types end the process through qFatal, and a
// term itself never fails: every input value, NaN included, gives a value.
//
// The separable blend modes in one list, and the factories of their
// operators declared from it.
//
// ZELVO_SEPARABLE_MODES(X) calls X(id, combine, op, subtractive, dual, ab)
// once per mode that has an operator of its own:
//   id           the mode's id (compositing/ModeIds.h)
//   combine      its combine function (compositing/CombineFunctions.h)
//   op           its operator: createDataProcessing_<op>, the frame's class
//                DataProcessing_<op>
//   subtractive  what the combine runs over a subtractive backdrop: Same
//                (the operator as it is), Dual (the dual's operator) or Flag
//                (the operator on the complements, invertColors)
//   dual         the dual's operator where subtractive is Dual, else none
//   ab           the operator of the Lab channels a and b: PlusAb (the
//                additive a/b operator, createDataProcessing_plus_ab) or Own
// id and combine name what the compositing layer defines: only the
// expansions up there read them, those of this layer and of the operators'
// tests take op alone. The combine functions' declarations and definitions,
// their table of rules and the table of mode slots are expanded from this
// list, and so are the benchmark's rows: a new separable mode is its term,
// its registration line and its line here.

#include "processing/BaseDataProcessing.h"

// The list runs in two parts, A and B, that the combine functions compile
// in a unit each.
#define ZELVO_SEPARABLE_MODES(X) ZELVO_SEPARABLE_MODES_A(X) ZELVO_SEPARABLE_MODES_B(X)

// clang-format off
#define ZELVO_SEPARABLE_MODES_A(X)                                                \
    X(kModeDarken,      CmbFn_Darken,      darken,       Dual, lighten,     PlusAb) \
    X(kModeLighten,     CmbFn_Lighten,     lighten,      Dual, darken,      PlusAb) \
    X(kModeMultiply,    CmbFn_Multiply,    multiply,     Dual, screen,      PlusAb) \
    X(kModeScreen,      CmbFn_Screen,      screen,       Dual, multiply,    PlusAb) \
    X(kModeLinearBurn,  CmbFn_LinearBurn,  linear_burn,  Flag, none,        PlusAb) \
    X(kModeLinearDodge, CmbFn_LinearDodge, plus,         Flag, none,        PlusAb) \
    X(kModeOverlay,     CmbFn_Overlay,     overlay,      Same, none,        Own)    \
    X(kModeSoftLight,   CmbFn_SoftLight,   soft_light,   Same, none,        Own)    \
    X(kModeHardLight,   CmbFn_HardLight,   hard_light,   Same, none,        Own)
#define ZELVO_SEPARABLE_MODES_B(X)                                                \
    X(kModeColorBurn,   CmbFn_ColorBurn,   color_burn,   Dual, color_dodge, PlusAb) \
    X(kModeColorDodge,  CmbFn_ColorDodge,  color_dodge,  Dual, color_burn,  PlusAb) \
    X(kModeDifference,  CmbFn_Difference,  difference,   Flag, none,        Own)    \
    X(kModeExclusion,   CmbFn_Exclusion,   exclusion,    Flag, none,        Own)    \
    X(kModeSubtract,    CmbFn_Subtract,    subtract,     Flag, none,        Own)    \
    X(kModeDivide,      CmbFn_Divide,      divide,       Flag, none,        Own)    \
    X(kModeLinearLight, CmbFn_LinearLight, linear_light, Same, none,        Own)    \
    X(kModeVividLight,  CmbFn_VividLight,  vivid_light,  Same, none,        Own)    \
    X(kModePinLight,    CmbFn_PinLight,    pin_light,    Same, none,        Own)    \
    X(kModeHardMix,     CmbFn_HardMix,     hard_mix,     Same, none,        Own)
// clang-format on

// The dual's factory of a row: its operator's where subtractive is Dual,
// else null.
#define ZELVO_SEPARABLE_DUAL(subtractive, dual) ZELVO_SEPARABLE_DUAL_##subtractive(dual)
#define ZELVO_SEPARABLE_DUAL_Dual(dual) &::Zelvo::DataStorage::createDataProcessing_##dual
#define ZELVO_SEPARABLE_DUAL_Same(dual) nullptr
#define ZELVO_SEPARABLE_DUAL_Flag(dual) nullptr

namespace Zelvo {
namespace DataStorage {

// The factory of every listed operator (each defined by its mode's
// registration line, processing/modes/<Mode>Blend.cpp) and of the a/b
// operator the PlusAb rows take.
#define ZELVO_SEPARABLE_FACTORY(id, combine, op, subtractive, dual, ab) \
    BaseDataProcessing::ptr_t createDataProcessing_##op(int d, int x1, int a1, int x2, int a2);
ZELVO_SEPARABLE_MODES(ZELVO_SEPARABLE_FACTORY)
#undef ZELVO_SEPARABLE_FACTORY
BaseDataProcessing::ptr_t createDataProcessing_plus_ab(int d, int x1, int a1, int x2, int a2);

} // namespace DataStorage
} // namespace Zelvo
