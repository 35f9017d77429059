#include "cmm/Processing.h"

namespace Zelvo {
namespace CMM {

cProcessing::~cProcessing() {
    transformRef.reset();
}

} // namespace CMM
} // namespace Zelvo
