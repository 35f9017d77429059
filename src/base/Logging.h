#pragma once
// What the library zelvo_base (src/base) holds: the kit, the ground layer
// under pixel storage and colour management: counted objects, rectangles and
// regions, channel types and the colour model of a channel set, pixel formats,
// logging categories, worker pool, sample conversions, and the kernel kit
// (channel traits, type dispatch, named rounding policies, CPU features,
// 16-sample groups, the lane type that runs one term as the scalar loop and
// the SSE2 and AVX2 kernels, tile grid and walker, and the one parallel
// schedule over tiles, bands and strips with progress and cancel).
//
// Logging categories of the pixel storage ("lib.ds") and of the application
// kernel ("lib.kernel"). Each is one object created on first use and destroyed
// at process exit.
//
// Errors in the base layer: the only outside input read here is the
// environment switch ZELVO_SIMD_MAX, whose unknown value is one "lib.kernel"
// warning and caps nothing. A request the kit cannot serve (a pair of channel
// types that a sample conversion or a type-dispatched factory does not know)
// answers false or a null result with one critical line in "lib.ds". The
// worker pool logs nothing of its own and swallows nothing: the first
// exception of a job is carried to the caller of parallelFor, spreadUnits or
// wait and rethrown there once every chunk has ended; a pool whose threads
// cannot start passes on the std::system_error, and a loop cut short at
// shut-down throws std::runtime_error("JobsPool: loop stopped at shut-down
// before all chunks ran"). Nothing here ends the process.

#include <QLoggingCategory>

namespace Zelvo {

const QLoggingCategory& lcKernel();  // "lib.kernel"

namespace DataStorage {
const QLoggingCategory& lcDataStorage();  // "lib.ds"
}

} // namespace Zelvo
