#pragma once
// The lists of the mixing operators' input code triples, for tables over
// their members.

// The 27 input code triples of one destination code: F(D, X, Y, W).
#define ZELVO_MIX_INPUT_TRIPLES(F, D)                                                                                  \
    F(D, -1, -1, -1) F(D, -1, -1, -2) F(D, -1, -1, -3) F(D, -1, -2, -1) F(D, -1, -2, -2) F(D, -1, -2, -3)              \
    F(D, -1, -3, -1) F(D, -1, -3, -2) F(D, -1, -3, -3) F(D, -2, -1, -1) F(D, -2, -1, -2) F(D, -2, -1, -3)              \
    F(D, -2, -2, -1) F(D, -2, -2, -2) F(D, -2, -2, -3) F(D, -2, -3, -1) F(D, -2, -3, -2) F(D, -2, -3, -3)              \
    F(D, -3, -1, -1) F(D, -3, -1, -2) F(D, -3, -1, -3) F(D, -3, -2, -1) F(D, -3, -2, -2) F(D, -3, -2, -3)              \
    F(D, -3, -3, -1) F(D, -3, -3, -2) F(D, -3, -3, -3)
