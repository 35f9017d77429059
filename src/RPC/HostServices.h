#pragma once
// The product's side of the host bridge: reading the host's image channel by
// channel into pixel channels and writing them back, the queries about the
// host's document (size, pixel format, transparency, colour profile, title),
// the wrappers that serialise the product's host callbacks under one mutex,
// and the application object around a selector.
//
// Everything works on the current filter record (Glue::currentFilterRecord)
// and runs on the main thread. The host's samples differ from the pixel
// storage's: 16-bit samples run from 0 to 32768, and in CMYK modes every ink
// is stored inverted (full scale: no ink); the conversions here hide both.
//
// Host image modes and what they load as:
//   1 gray 8   ids 1         -1      3 RGB 8    ids 2-4   -1
//   4 CMYK 8   ids 5-8       -1      9 Lab 8    ids 9-11  -1
//  10 gray 16  id 1          -2     11 RGB 16   ids 2-4   -2
//  12 Lab 16   ids 9-11      -2     13 CMYK 16  ids 5-8   -2
//  16 RGB 32   ids 2-4       -3     17 gray 32  id 1      -3
// Every other mode (indexed, bitmap, duotone, ...) is unsupported.
//
// Diagnostics go to "lib.adobeplugin", except those of hostPixelFormat,
// hostPlaneIndex and the end of putChannel, which use the default category.

#include "RPC/HostInterface.h"

#include "cmm/Profile.h"
#include "base/ChannelTypes.h"
#include "base/PixelFormat.h"
#include "base/Rect.h"

#include <QLoggingCategory>
#include <QString>

#include <cstdint>
#include <mutex>

namespace Zelvo {

namespace DataStorage {
class DataChannel;
}

const QLoggingCategory& lcAdobePlugin();  // "lib.adobeplugin"

// ---- host callbacks under the mutex -------------------------------------------
// Each takes hostCallbackMutex around the current record's procedure (which
// never takes it again). Without a record or without handle procedures
// nothing is called: a critical line is logged and the answer is null, 0 or
// the parameter error.

extern std::mutex hostCallbackMutex;

PI::OSErr hostAdvanceState();
PI::Handle hostNewHandle(std::int32_t size);
void hostDisposeHandle(PI::Handle handle);
std::int32_t hostGetHandleSize(PI::Handle handle);
PI::Ptr hostLockHandle(PI::Handle handle, bool moveHigh);
void hostUnlockHandle(PI::Handle handle);

// ---- queries on the current record ----------------------------------------------

// (0, 0, wholeSize.h, wholeSize.v): empty for documents of 30001 pixels or
// more in either direction, whose 16-bit size is 0.
IRect hostImageRect();
bool hostInputHasTransparency();
bool hostOutputLacksTransparency();

// The mode's channels in its pixel type, with Alpha (13) when asked for or
// when the input has transparency; empty for an unsupported mode.
DataStorage::PixelFormat hostPixelFormat(bool withTransparency);

// The host's plane of a channel id: colour planes 0 to 3 by id, Alpha right
// after the colour planes, Mask after Alpha when the image has a
// transparency plane (inTransparencyMask or outTransparencyMask). Ids 12
// (Indexed) and outside 1 to 14 end the process.
std::int32_t hostPlaneIndex(DataStorage::ChannelId id, bool forInput);

// The profile to use for the host's image, chosen once per process: the
// host's own unless it is one of the host's built-in profiles or does not
// fit the mode's colour model, then the model's default; none for RGB
// without a host profile and for modes without a colour model (32 bit).
CMM::cProfile::ptr_t hostColorProfile();

// The document's title as the host gives it; empty when it has none.
QString hostDocumentTitle();

// ---- pixel transfer -------------------------------------------------------------

// Replaces `channel` by the host's pixels of channel `id` over `rect`
// (clipped to the document), converted to the channel's type and read in
// tiles of 64 x 64 through the advance-state callback. Alpha without input
// transparency and Mask without layer masks load as full scale without
// asking the host. False for an unsupported mode, an empty rectangle or a
// failing advance state; the channel is then unchanged.
bool loadPlane(DataStorage::DataChannel& channel, DataStorage::ChannelId id, const IRect& rect);

// Writes `channel` into the host's channel `id`, its pixel (0, 0) at the
// clipped rectangle's top-left, in tiles of 64 x 64. Alpha without output
// transparency and Mask without output layer masks write nothing and
// succeed. The glue sends the pixels when a later tile leaves its output
// holder and at the end of the selector.
bool putChannel(const DataStorage::DataChannel& channel, DataStorage::ChannelId id, const IRect& rect);

// Row conversions between the host's samples and a channel's; the types are
// pixel type codes (-1, -2, -3), a host -2 meaning the host's 0..32768.
//   host 16 -> 8       (min(v, 32768) * 255 + 16384) >> 15
//   host 16 -> 16      (min(v, 32768) * 65535 + 16384) >> 15
//   host 16 -> float   min(v, 32768) / 32768
//   8 -> host 16       (w * 32768 + 127) / 255
//   16 -> host 16      (w * 32768 + 32767) / 65535
//   float -> host 16   floor(clamp(f, 0, 1) * 32768 + 0.5), NaN 0
// The other pairs convert as the pixel storage does (8 <-> 16 by 257, float
// to integer saturating with NaN 0); where the two types differ, the leading
// multiple of 16 samples takes the kit's group conversion when the active
// SIMD features allow it (ZELVO_SIMD_MAX=scalar keeps it off), which rounds
// exact halves to even.
// Unknown types are logged and give false.
bool rowFromHost(void* destination, const void* source, DataStorage::ChannelType destinationType,
                 DataStorage::ChannelType hostType, std::int32_t count);
bool rowToHost(void* destination, const void* source, DataStorage::ChannelType hostType,
               DataStorage::ChannelType sourceType, std::int32_t count);
// Full scale minus every sample: 255, 65535 or 1.0.
bool invertRow(void* row, DataStorage::ChannelType type, std::int32_t count);
// The same in the host's range: 255, 32768 or 1.0.
bool invertHostRow(void* row, DataStorage::ChannelType hostType, std::int32_t count);

// ---- application object ------------------------------------------------------------

// Creates the application object with quitting on the last closed window off;
// failures are logged and shown in the "RPC Error" alert, never thrown.
void createApplication();
// Destroys it; failures likewise.
void destroyApplication();

// The modal "RPC Error" alert with the UTF-8 text and one button "Ok"; not
// shown under ZELVO_NONINTERACTIVE or without a display.
void rpcErrorAlert(const char* text);

namespace Detail {
// Forgets the process's chosen host profile.
void resetHostProfileForTesting();
} // namespace Detail

} // namespace Zelvo
