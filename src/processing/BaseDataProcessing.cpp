/*
 * Supplies the defaults an operator family starts from: a piece whose inputs are all uniform is
 * computed once and filled, other pieces are processed in full, and a family overrides the process
 * call of its own input count.
 */
#include "processing/BaseDataProcessing.h"

namespace Zelvo {
namespace DataStorage {

BaseDataProcessing::~BaseDataProcessing() = default;

// Neither clamps nor tests for NaN, so a family that computes with the opacity has to bound it
// itself.
void BaseDataProcessing::setOpacity(float opacity) {
    m_opacity = opacity;
}

bool BaseDataProcessing::wantsPrepareAlways() const {
    return false;
}

bool BaseDataProcessing::writesWholePiece() const {
    return false;
}

// Answering -1 suits results that depend on input values alone; an operator whose result varies
// with position or tile must override this.
int BaseDataProcessing::prepare1(const void* in1) {
    return in1 ? -1 : 0;
}

int BaseDataProcessing::prepare2(const void* in1, const void* in2) {
    return in1 && in2 ? -1 : 0;
}

int BaseDataProcessing::prepare3(const void* in1, const void* in2, const void* in3) {
    return in1 && in2 && in3 ? -1 : 0;
}

int BaseDataProcessing::prepare4(const void* in1, const void* in2, const void* in3, const void* in4) {
    return in1 && in2 && in3 && in4 ? -1 : 0;
}

int BaseDataProcessing::prepare5(const void* in1, const void* in2, const void* in3, const void* in4, const void* in5) {
    return in1 && in2 && in3 && in4 && in5 ? -1 : 0;
}

// Empty rather than pure, so a family can be instantiated with just the arity it serves.
void BaseDataProcessing::process1(void*, const void*, const int*, unsigned) {}

void BaseDataProcessing::process2(void*, const void*, const void*, const int*, unsigned) {}

void BaseDataProcessing::process3(void*, const void*, const void*, const void*, const int*, unsigned) {}

void BaseDataProcessing::process4(void*, const void*, const void*, const void*, const void*, const int*, unsigned) {}

void BaseDataProcessing::process5(void*, const void*, const void*, const void*, const void*, const void*, const int*,
                                  unsigned) {}

} // namespace DataStorage
} // namespace Zelvo
