#pragma once
// The text trace of a channel conversation: one line per message, "->" for
// what the host posts and "<-" for what the worker sends, with the message's
// name, its data size and the fields that tell what happens. Nothing in it
// depends on the run's process ids or timing, so traces of the same run
// compare equal.

#include "testhost/TestMaster.h"

#include <cstdint>
#include <string>

namespace Zelvo {
namespace VexlorHost {

// "M2S_Start", "S2M_GetRectData", ...; "#<id>" for an id without a name.
std::string messageName(std::uint32_t id);

// The trace line of the message now in the master's channel (no newline).
std::string traceLine(const TestHost::TestMaster& master, bool toWorker, std::uint32_t id);

} // namespace VexlorHost
} // namespace Zelvo
