#pragma once
// What the library zelvo_plugin (src/plugin) holds: the product's top: the
// filter entry point (slave_ENTRYPOINT), the OpenCL compile progress dialog
// and the main window (PluginUI on its form: top bar with the news button and
// its list, mode choice, hint panels, the host's image in the image window,
// the three filters with their panels and tool palettes, zoom and pivot
// carried between modes, Apply (waits for the full-size result, converts it to
// the host's format and writes it back) and Run, the question before closing
// an unapplied result, the busy state, preset previews, preferences); the
// interface's error type InterfaceError in a header of its own beneath both.
//
// The product's answer to the host's filter selectors. The worker loop calls
// slave_ENTRYPOINT (slot 0 of its entry table) for every about call and
// every filter selector; between two calls only the parameter block in the
// host's parameters handle keeps state. All the work of a filter run happens
// inside the start selector: with the main window, or without it behind a
// progress window, with a failed GPU run repeated on the CPU.
//
// Main thread only.
//
// Errors in this layer: a step that cannot go on (the host's image cannot be
// loaded) throws InterfaceError, never a C string; the selector that runs it
// catches it, logs "Exception: " and its text, and answers the host with a
// result code. Every catch logs what it caught, also the catch-all ones.
// Nothing thrown leaves slave_ENTRYPOINT.

#include "plugin/InterfaceError.h"
#include "plugin/params/HostParams.h"

#include <cstdint>

namespace Zelvo {

// The filter entry: selector, the host record (about record for selector 0),
// the host's data word (never touched) and the 16-bit result.
void slave_ENTRYPOINT(std::int32_t selector, void* record, std::uint64_t* data, std::int16_t* result);

// How often the run without the window starts its calculation thread at
// most: a GPU failure asks for one more run on the CPU, and a run that still
// asks after that counts as failed.
constexpr int kMaxCalculationStarts = 4;

namespace Glue {

// Fills the block from the host's scripting parameters when there are any,
// and then settles the window bytes from the record's playInfo: showUI 1
// for playInfo 1, else 0; setUIFromBlock follows showUI.
void loadParametersFromHost(HostParams& block);

// Writes the block to the host as scripting parameters; errors are logged.
void storeParametersToHost(const HostParams& block);

} // namespace Glue
} // namespace Zelvo
