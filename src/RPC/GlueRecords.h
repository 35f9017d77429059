#pragma once
// The message records of the filter selectors and of the host callbacks that
// cross the channel: the packed filter record of a selector (600 bytes), the
// answer after a selector (392 bytes), the image-rectangle messages and the
// record of every forwarded callback. Both sides of the channel (this worker
// and the test host) use these definitions.
//
// Every record is a SimpleMsgBase: the first u32 is its total size, the fields
// follow at their natural alignment in native byte order, and bytes not named
// carry nothing. The layouts are fixed: each field's offset is checked below.

#include "RPC/HostInterface.h"
#include "RPC/RpcMsgPad.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The records derive from SimpleMsgBase, so they are not standard-layout;
// offsetof is still exact for them (no virtual bases) and the layouts are
// checked with it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Zelvo {
namespace RPC {

// A rectangle as the selector records carry it: the interface's rectangle of
// 32-bit coordinates (top, left, bottom, right).
using PackedRect = PI::VRect;
static_assert(sizeof(PackedRect) == 16 && offsetof(PackedRect, top) == 0 && offsetof(PackedRect, left) == 4 &&
                  offsetof(PackedRect, bottom) == 8 && offsetof(PackedRect, right) == 12,
              "packed rectangle");

// Indices of the plane counts in PackedFilterRecord::planeCounts, in the
// interface's order.
enum PlaneCountIndex : int {
    InLayerPlanes = 0,
    InTransparencyMask,
    InLayerMasks,
    InInvertedLayerMasks,
    InNonLayerPlanes,
    OutLayerPlanes,
    OutTransparencyMask,
    OutLayerMasks,
    OutInvertedLayerMasks,
    OutNonLayerPlanes,
    AbsLayerPlanes,
    AbsTransparencyMask,
    AbsLayerMasks,
    AbsInvertedLayerMasks,
    AbsNonLayerPlanes,
    InPreDummyPlanes,
    InPostDummyPlanes,
    OutPreDummyPlanes,
    OutPostDummyPlanes,
    PlaneCountCount
};

// The filter record's plane counts, index by index.
constexpr std::int16_t PI::FilterRecord::*const PlaneCountMembers[PlaneCountCount] = {
    &PI::FilterRecord::inLayerPlanes,        &PI::FilterRecord::inTransparencyMask,
    &PI::FilterRecord::inLayerMasks,         &PI::FilterRecord::inInvertedLayerMasks,
    &PI::FilterRecord::inNonLayerPlanes,     &PI::FilterRecord::outLayerPlanes,
    &PI::FilterRecord::outTransparencyMask,  &PI::FilterRecord::outLayerMasks,
    &PI::FilterRecord::outInvertedLayerMasks, &PI::FilterRecord::outNonLayerPlanes,
    &PI::FilterRecord::absLayerPlanes,       &PI::FilterRecord::absTransparencyMask,
    &PI::FilterRecord::absLayerMasks,        &PI::FilterRecord::absInvertedLayerMasks,
    &PI::FilterRecord::absNonLayerPlanes,    &PI::FilterRecord::inPreDummyPlanes,
    &PI::FilterRecord::inPostDummyPlanes,    &PI::FilterRecord::outPreDummyPlanes,
    &PI::FilterRecord::outPostDummyPlanes,
};
static_assert(PlaneCountCount == PI::PlaneCountFields, "plane counts");

// The host's filter record as the master packs it for the messages
// M2S_Parameters to M2S_Finish.
struct PackedFilterRecord : SimpleMsgBase {
    static constexpr std::uint32_t Size = 600;

    std::uint32_t unused4;
    std::uint64_t data;        // the plug-in's data value as the host keeps it
    std::int16_t result;
    std::uint8_t unused18[6];
    // What the host offers.
    std::uint8_t hasResourceProcs;
    std::uint8_t hasHandleProcs;
    std::uint8_t hasAdvanceState;
    std::uint8_t hasColorServices;
    std::uint8_t hasImageServices;
    std::uint8_t hasPropertyProcs;
    std::uint8_t hasChannelPorts;
    std::uint8_t hasBasicSuite;
    std::uint8_t hasDescriptorParameters;
    std::uint8_t unused33[7];
    std::uint64_t parameters;  // host handle
    std::int32_t imageWidth;
    std::int32_t imageHeight;
    std::int16_t planes;
    std::uint8_t unused58[2];
    PackedRect filterRect;
    std::uint16_t background[3];
    std::uint16_t foreground[3];
    PackedRect inRect;
    std::int16_t inLoPlane;
    std::int16_t inHiPlane;
    PackedRect outRect;
    std::int16_t outLoPlane;
    std::int16_t outHiPlane;
    std::uint8_t isFloating;
    std::uint8_t haveMask;
    std::uint8_t autoMask;
    std::uint8_t unused131;
    PackedRect maskRect;
    std::uint8_t backColor[4];
    std::uint8_t foreColor[4];
    std::uint32_t hostSig;
    std::int16_t imageMode;
    std::uint8_t unused162[2];
    std::int32_t imageHRes;
    std::int32_t imageVRes;
    std::int32_t floatCoordH;
    std::int32_t floatCoordV;
    std::int32_t wholeWidth;
    std::int32_t wholeHeight;
    std::uint8_t monitor[40];
    std::uint8_t unused228[2];
    std::int16_t wantLayout;
    std::int16_t filterCase;
    std::int16_t dummyPlaneValue;
    std::uint8_t unused236;
    std::uint8_t wantsAbsolute;
    std::uint8_t unused238[2];
    std::int16_t inputPadding;
    std::int16_t outputPadding;
    std::int16_t maskPadding;
    std::uint8_t unused246[2];
    std::int32_t inputRate;
    std::int32_t maskRate;
    std::int16_t planeCounts[PlaneCountCount];
    std::uint8_t unused294[2];
    std::int16_t descriptorParametersVersion;
    std::int16_t playInfo;
    std::int16_t recordInfo;
    std::uint8_t unused302[2];
    std::uint64_t descriptor;  // the host's descriptor handle, 0: none
    std::uint8_t unused312[256];
    std::uint64_t plugInRef;
    std::int32_t depth;
    std::uint8_t unused580[4];
    std::uint64_t iCCprofileData;  // host handle
    std::int32_t iCCprofileSize;
    std::int8_t canUseICCProfiles;
    std::uint8_t unused597[3];
};

static_assert(sizeof(PackedFilterRecord) == PackedFilterRecord::Size, "packed filter record");
static_assert(offsetof(PackedFilterRecord, data) == 8, "packed filter record");
static_assert(offsetof(PackedFilterRecord, result) == 16, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasResourceProcs) == 24, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasHandleProcs) == 25, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasAdvanceState) == 26, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasColorServices) == 27, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasImageServices) == 28, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasPropertyProcs) == 29, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasChannelPorts) == 30, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasBasicSuite) == 31, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hasDescriptorParameters) == 32, "packed filter record");
static_assert(offsetof(PackedFilterRecord, parameters) == 40, "packed filter record");
static_assert(offsetof(PackedFilterRecord, imageWidth) == 48, "packed filter record");
static_assert(offsetof(PackedFilterRecord, imageHeight) == 52, "packed filter record");
static_assert(offsetof(PackedFilterRecord, planes) == 56, "packed filter record");
static_assert(offsetof(PackedFilterRecord, filterRect) == 60, "packed filter record");
static_assert(offsetof(PackedFilterRecord, background) == 76, "packed filter record");
static_assert(offsetof(PackedFilterRecord, foreground) == 82, "packed filter record");
static_assert(offsetof(PackedFilterRecord, inRect) == 88, "packed filter record");
static_assert(offsetof(PackedFilterRecord, inLoPlane) == 104, "packed filter record");
static_assert(offsetof(PackedFilterRecord, inHiPlane) == 106, "packed filter record");
static_assert(offsetof(PackedFilterRecord, outRect) == 108, "packed filter record");
static_assert(offsetof(PackedFilterRecord, outLoPlane) == 124, "packed filter record");
static_assert(offsetof(PackedFilterRecord, outHiPlane) == 126, "packed filter record");
static_assert(offsetof(PackedFilterRecord, isFloating) == 128, "packed filter record");
static_assert(offsetof(PackedFilterRecord, haveMask) == 129, "packed filter record");
static_assert(offsetof(PackedFilterRecord, autoMask) == 130, "packed filter record");
static_assert(offsetof(PackedFilterRecord, maskRect) == 132, "packed filter record");
static_assert(offsetof(PackedFilterRecord, backColor) == 148, "packed filter record");
static_assert(offsetof(PackedFilterRecord, foreColor) == 152, "packed filter record");
static_assert(offsetof(PackedFilterRecord, hostSig) == 156, "packed filter record");
static_assert(offsetof(PackedFilterRecord, imageMode) == 160, "packed filter record");
static_assert(offsetof(PackedFilterRecord, imageHRes) == 164, "packed filter record");
static_assert(offsetof(PackedFilterRecord, imageVRes) == 168, "packed filter record");
static_assert(offsetof(PackedFilterRecord, floatCoordH) == 172, "packed filter record");
static_assert(offsetof(PackedFilterRecord, floatCoordV) == 176, "packed filter record");
static_assert(offsetof(PackedFilterRecord, wholeWidth) == 180, "packed filter record");
static_assert(offsetof(PackedFilterRecord, wholeHeight) == 184, "packed filter record");
static_assert(offsetof(PackedFilterRecord, monitor) == 188, "packed filter record");
static_assert(offsetof(PackedFilterRecord, wantLayout) == 230, "packed filter record");
static_assert(offsetof(PackedFilterRecord, filterCase) == 232, "packed filter record");
static_assert(offsetof(PackedFilterRecord, dummyPlaneValue) == 234, "packed filter record");
static_assert(offsetof(PackedFilterRecord, wantsAbsolute) == 237, "packed filter record");
static_assert(offsetof(PackedFilterRecord, inputPadding) == 240, "packed filter record");
static_assert(offsetof(PackedFilterRecord, outputPadding) == 242, "packed filter record");
static_assert(offsetof(PackedFilterRecord, maskPadding) == 244, "packed filter record");
static_assert(offsetof(PackedFilterRecord, inputRate) == 248, "packed filter record");
static_assert(offsetof(PackedFilterRecord, maskRate) == 252, "packed filter record");
static_assert(offsetof(PackedFilterRecord, planeCounts) == 256, "packed filter record");
static_assert(offsetof(PackedFilterRecord, descriptorParametersVersion) == 296, "packed filter record");
static_assert(offsetof(PackedFilterRecord, playInfo) == 298, "packed filter record");
static_assert(offsetof(PackedFilterRecord, recordInfo) == 300, "packed filter record");
static_assert(offsetof(PackedFilterRecord, descriptor) == 304, "packed filter record");
static_assert(offsetof(PackedFilterRecord, plugInRef) == 568, "packed filter record");
static_assert(offsetof(PackedFilterRecord, depth) == 576, "packed filter record");
static_assert(offsetof(PackedFilterRecord, iCCprofileData) == 584, "packed filter record");
static_assert(offsetof(PackedFilterRecord, iCCprofileSize) == 592, "packed filter record");
static_assert(offsetof(PackedFilterRecord, canUseICCProfiles) == 596, "packed filter record");

// The record fields a filter may change, sent back after a selector.
struct FilterRecordChanges {
    std::uint64_t parameters;  // host handle
    PackedRect inRect;
    std::int16_t inLoPlane;
    std::int16_t inHiPlane;
    PackedRect outRect;
    std::int16_t outLoPlane;
    std::int16_t outHiPlane;
    std::uint8_t autoMask;
    std::uint8_t unused49[3];
    PackedRect maskRect;
    std::int16_t wantLayout;
    std::int16_t dummyPlaneValue;
    std::uint8_t wantsAbsolute;
    std::uint8_t unused73;
    std::int16_t inputPadding;
    std::int16_t outputPadding;
    std::int16_t maskPadding;
    std::int32_t inputRate;
    std::int32_t maskRate;
    std::int16_t inPreDummyPlanes;
    std::int16_t inPostDummyPlanes;
    std::int16_t outPreDummyPlanes;
    std::int16_t outPostDummyPlanes;
    std::int16_t descriptorParametersVersion;  // 0 without descriptor parameters
    std::int16_t playInfo;
    std::int16_t recordInfo;
    std::uint8_t unused102[2];
    std::uint64_t descriptor;       // the host's descriptor handle, 0: none
    unsigned char errorString[256];  // length-prefixed, or all 0
};

// The answer to a filter selector (S2M_Return).
struct FilterReturnMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 392;

    std::uint32_t unused4;
    std::uint64_t data;
    std::int16_t result;
    std::uint8_t unused18[6];
    FilterRecordChanges changes;
};

static_assert(sizeof(FilterReturnMsg) == FilterReturnMsg::Size, "selector answer");
static_assert(offsetof(FilterReturnMsg, data) == 8, "selector answer");
static_assert(offsetof(FilterReturnMsg, result) == 16, "selector answer");
static_assert(offsetof(FilterReturnMsg, changes) == 24, "selector answer");
#define ZELVO_CHANGES_AT(field, offset)                                                           \
    static_assert(offsetof(FilterReturnMsg, changes) + offsetof(FilterRecordChanges, field) == (offset), \
                  "selector answer")
ZELVO_CHANGES_AT(parameters, 24);
ZELVO_CHANGES_AT(inRect, 32);
ZELVO_CHANGES_AT(inLoPlane, 48);
ZELVO_CHANGES_AT(inHiPlane, 50);
ZELVO_CHANGES_AT(outRect, 52);
ZELVO_CHANGES_AT(outLoPlane, 68);
ZELVO_CHANGES_AT(outHiPlane, 70);
ZELVO_CHANGES_AT(autoMask, 72);
ZELVO_CHANGES_AT(maskRect, 76);
ZELVO_CHANGES_AT(wantLayout, 92);
ZELVO_CHANGES_AT(dummyPlaneValue, 94);
ZELVO_CHANGES_AT(wantsAbsolute, 96);
ZELVO_CHANGES_AT(inputPadding, 98);
ZELVO_CHANGES_AT(outputPadding, 100);
ZELVO_CHANGES_AT(maskPadding, 102);
ZELVO_CHANGES_AT(inputRate, 104);
ZELVO_CHANGES_AT(maskRate, 108);
ZELVO_CHANGES_AT(inPreDummyPlanes, 112);
ZELVO_CHANGES_AT(inPostDummyPlanes, 114);
ZELVO_CHANGES_AT(outPreDummyPlanes, 116);
ZELVO_CHANGES_AT(outPostDummyPlanes, 118);
ZELVO_CHANGES_AT(descriptorParametersVersion, 120);
ZELVO_CHANGES_AT(playInfo, 122);
ZELVO_CHANGES_AT(recordInfo, 124);
ZELVO_CHANGES_AT(descriptor, 128);
ZELVO_CHANGES_AT(errorString, 136);
#undef ZELVO_CHANGES_AT

// S2M_GetRectData and S2M_SetRectData. The rectangle goes as left, top,
// bottom, right.
struct RectDataMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 32;
    std::uint32_t unused4;
    std::int32_t left;
    std::int32_t top;
    std::int32_t bottom;
    std::int32_t right;
    std::uint8_t firstPlane;
    std::uint8_t lastPlane;
    std::uint8_t index;  // 0 input, 1 output, 2 mask
    std::uint8_t zero;
    std::uint8_t unused28[4];
};
static_assert(sizeof(RectDataMsg) == RectDataMsg::Size, "rectangle message");
static_assert(offsetof(RectDataMsg, left) == 8 && offsetof(RectDataMsg, top) == 12 &&
                  offsetof(RectDataMsg, bottom) == 16 && offsetof(RectDataMsg, right) == 20,
              "rectangle message");
static_assert(offsetof(RectDataMsg, firstPlane) == 24 && offsetof(RectDataMsg, lastPlane) == 25 &&
                  offsetof(RectDataMsg, index) == 26 && offsetof(RectDataMsg, zero) == 27,
              "rectangle message");

// ---- records of the forwarded callbacks -----------------------------------
// Named by layout; the comment says which messages use each.

// M2S_Boolean, M2S_Int32; S2M_NewPIHandle (size), S2M_CountPIResources
// (type), S2M_ActionControlProcs_StringIDToTypeID (length + 1),
// S2M_ActionControlProcs_SuspendHistoryCallbackReturn (result),
// M2S_AcquireOrReleaseSuiteReply, M2S_ASZStringSuite_ReleaseReply.
struct Value32Msg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 8;
    std::uint32_t value;
};
static_assert(sizeof(Value32Msg) == 8 && offsetof(Value32Msg, value) == 4, "value record");

// The 8-byte error answers ("4 err") of the action suites.
struct ErrorMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 8;
    std::int16_t error;
    std::uint8_t unused6[2];
};
static_assert(sizeof(ErrorMsg) == 8 && offsetof(ErrorMsg, error) == 4, "error record");

// One host object: M2S_Handle; the handle requests (dispose, get size,
// lock, unlock); S2M_UIHooksSuite_GetPluginName (reference);
// S2M_ASZStringSuite_Release (string); S2M_ActionControlProcs_Get
// (reference); the Free requests of the action suites.
struct ObjectMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 16;
    std::uint32_t unused4;
    std::uint64_t object;
};
static_assert(sizeof(ObjectMsg) == 16 && offsetof(ObjectMsg, object) == 8, "object record");

// S2M_Progress.
struct ProgressMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 16;
    std::uint32_t unused4;
    std::int32_t done;
    std::int32_t total;
};
static_assert(sizeof(ProgressMsg) == 16 && offsetof(ProgressMsg, done) == 8 && offsetof(ProgressMsg, total) == 12,
              "progress record");

// S2M_GetProperty, S2M_SetProperty and M2S_PropertyReply.
struct PropertyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 40;
    std::uint32_t unused4;
    std::uint32_t signature;
    std::uint32_t key;
    std::int32_t index;
    std::int32_t simpleValue;
    std::uint64_t complexValue;  // host handle
    std::int16_t error;
    std::uint8_t unused34[6];
};
static_assert(sizeof(PropertyMsg) == 40, "property record");
static_assert(offsetof(PropertyMsg, signature) == 8 && offsetof(PropertyMsg, key) == 12 &&
                  offsetof(PropertyMsg, index) == 16 && offsetof(PropertyMsg, simpleValue) == 20 &&
                  offsetof(PropertyMsg, complexValue) == 24 && offsetof(PropertyMsg, error) == 32,
              "property record");

// S2M_SetPIHandleSize.
struct HandleSizeMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t handle;
    std::int32_t newSize;
    std::uint8_t unused20[4];
};
static_assert(sizeof(HandleSizeMsg) == 24 && offsetof(HandleSizeMsg, handle) == 8 &&
                  offsetof(HandleSizeMsg, newSize) == 16,
              "handle size record");

// S2M_GetPIResource and S2M_DeletePIResource.
struct ResourceMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 12;
    std::uint32_t type;
    std::int32_t index;
};
static_assert(sizeof(ResourceMsg) == 12 && offsetof(ResourceMsg, type) == 4 && offsetof(ResourceMsg, index) == 8,
              "resource record");

// S2M_AddPIResource.
struct AddResourceMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t data;  // host handle
    std::uint32_t type;
    std::uint8_t unused20[4];
};
static_assert(sizeof(AddResourceMsg) == 24 && offsetof(AddResourceMsg, data) == 8 &&
                  offsetof(AddResourceMsg, type) == 16,
              "add resource record");

// S2M_AcquireOrReleaseSuite.
struct SuiteMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 268;
    std::uint8_t acquire;  // 1 acquire, 0 release
    char name[256];        // zero-padded, not terminated at 256 characters
    std::uint8_t unused261[3];
    std::uint32_t version;
};
static_assert(sizeof(SuiteMsg) == 268 && offsetof(SuiteMsg, acquire) == 4 && offsetof(SuiteMsg, name) == 5 &&
                  offsetof(SuiteMsg, version) == 264,
              "suite record");

// M2S_UIHooksSuite_GetPluginNameReply.
struct PluginNameReplyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t name;  // host string
    std::int32_t result;
    std::uint8_t unused20[4];
};
static_assert(sizeof(PluginNameReplyMsg) == 24 && offsetof(PluginNameReplyMsg, name) == 8 &&
                  offsetof(PluginNameReplyMsg, result) == 16,
              "plug-in name record");

// An object and an error: the Make replies of the action suites,
// M2S_ActionControlProcs_PlayReply and _GetReply, and
// M2S_ActionDescriptorProcs_GetZStringReply.
struct ObjectReplyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t object;
    std::int16_t error;
    std::uint8_t unused18[6];
};
static_assert(sizeof(ObjectReplyMsg) == 24 && offsetof(ObjectReplyMsg, object) == 8 &&
                  offsetof(ObjectReplyMsg, error) == 16,
              "object reply record");

// S2M_ActionControlProcs_Play.
struct PlayMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 48;
    std::uint32_t unused4;
    std::uint64_t descriptor;
    std::uint8_t unused16[16];
    std::uint32_t event;
    std::uint32_t options;
    std::uint8_t unused40[8];
};
static_assert(sizeof(PlayMsg) == 48 && offsetof(PlayMsg, descriptor) == 8 && offsetof(PlayMsg, event) == 32 &&
                  offsetof(PlayMsg, options) == 36,
              "play record");

// M2S_ActionControlProcs_StringIDToTypeIDReply.
struct TypeIDReplyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint32_t typeID;
    std::uint8_t unused12[4];
    std::int16_t error;
    std::uint8_t unused18[6];
};
static_assert(sizeof(TypeIDReplyMsg) == 24 && offsetof(TypeIDReplyMsg, typeID) == 8 &&
                  offsetof(TypeIDReplyMsg, error) == 16,
              "type id reply record");

// S2M_ActionControlProcs_SuspendHistory.
struct SuspendHistoryMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t reference;
    std::uint64_t operationName;  // host string
};
static_assert(sizeof(SuspendHistoryMsg) == 24 && offsetof(SuspendHistoryMsg, reference) == 8 &&
                  offsetof(SuspendHistoryMsg, operationName) == 16,
              "suspend history record");

// An object and a key: S2M_ActionDescriptorProcs_HasKey, _GetInteger,
// _GetDouble, _GetStringLength, _GetEnumerated, _GetZString.
struct KeyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t object;
    std::uint32_t key;
    std::uint8_t unused20[4];
};
static_assert(sizeof(KeyMsg) == 24 && offsetof(KeyMsg, object) == 8 && offsetof(KeyMsg, key) == 16,
              "key record");

// M2S_ActionDescriptorProcs_HasKeyReply.
struct HasKeyReplyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint8_t has;
    std::uint8_t unused9[7];
    std::int16_t error;
    std::uint8_t unused18[6];
};
static_assert(sizeof(HasKeyReplyMsg) == 24 && offsetof(HasKeyReplyMsg, has) == 8 &&
                  offsetof(HasKeyReplyMsg, error) == 16,
              "has key reply record");

// The 48-byte value record of the action suites. Which fields a message uses
// depends on it:
//   descriptor PutInteger, PutBoolean: object, key, value32
//   descriptor PutDouble: object, key, real; PutUnitDouble adds word32 (unit)
//   descriptor PutString: object, word32 (key), word36 (length)
//   descriptor PutEnumerated: object, word32 (key), word36 (value), word40 (type)
//   descriptor GetString: object, key, value32 (maximum length)
//   reference PutIndex, PutProperty: object, key (class), value32 (index, key)
//   reference PutEnumerated: object, key (class), value32 (value), word36 (type)
//   replies GetInteger, GetStringLength: value32, error
//   reply GetDouble: real, error; reply GetEnumerated: value32, word36 (type), error
struct ValueMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 48;
    std::uint32_t unused4;
    std::uint64_t object;
    std::uint32_t key;
    std::uint32_t value32;
    double real;
    std::uint32_t word32;
    std::uint32_t word36;
    union {
        std::uint32_t word40;
        std::int16_t error;
    };
    std::uint8_t unused44[4];
};
static_assert(sizeof(ValueMsg) == 48, "value record");
static_assert(offsetof(ValueMsg, object) == 8 && offsetof(ValueMsg, key) == 16 && offsetof(ValueMsg, value32) == 20 &&
                  offsetof(ValueMsg, real) == 24 && offsetof(ValueMsg, word32) == 32 &&
                  offsetof(ValueMsg, word36) == 36 && offsetof(ValueMsg, word40) == 40 &&
                  offsetof(ValueMsg, error) == 40,
              "value record");

// M2S_ActionDescriptorProcs_GetStringReply.
struct StringReplyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::int16_t error;
    std::uint8_t unused10[6];
    std::uint32_t length;
    std::uint8_t unused20[4];
};
static_assert(sizeof(StringReplyMsg) == 24 && offsetof(StringReplyMsg, error) == 8 &&
                  offsetof(StringReplyMsg, length) == 16,
              "string reply record");

// S2M_ColorServices and M2S_ColorServicesReply.
struct ColorServicesMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 296;
    std::uint32_t unused4;
    std::int16_t result;  // answer only
    std::int16_t selector;
    std::int16_t sourceSpace;
    std::int16_t resultSpace;
    std::uint8_t resultGamutValid;  // answer only
    std::uint8_t resultInGamut;     // answer only
    std::int16_t colorComponents[4];
    std::uint8_t unused26[2];
    std::int32_t specialColorID;  // special colour
    std::int32_t sampleH;         // sample point
    std::int32_t sampleV;
    unsigned char pickerPrompt[256];  // choose colour, length-prefixed
};
static_assert(sizeof(ColorServicesMsg) == 296, "colour services record");
static_assert(offsetof(ColorServicesMsg, result) == 8 && offsetof(ColorServicesMsg, selector) == 10 &&
                  offsetof(ColorServicesMsg, sourceSpace) == 12 && offsetof(ColorServicesMsg, resultSpace) == 14 &&
                  offsetof(ColorServicesMsg, resultGamutValid) == 16 &&
                  offsetof(ColorServicesMsg, resultInGamut) == 17 &&
                  offsetof(ColorServicesMsg, colorComponents) == 18 &&
                  offsetof(ColorServicesMsg, specialColorID) == 28 && offsetof(ColorServicesMsg, sampleH) == 32 &&
                  offsetof(ColorServicesMsg, sampleV) == 36 && offsetof(ColorServicesMsg, pickerPrompt) == 40,
              "colour services record");

// The answer to S2M_ReadParameters (the text's length) and the request
// S2M_WriteParameters (the same).
struct TextLengthMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 8;
    std::uint32_t length;
};
static_assert(sizeof(TextLengthMsg) == 8 && offsetof(TextLengthMsg, length) == 4, "text length record");

// The answer to the written scripting text: the host's new descriptor.
struct DescriptorReplyMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 16;
    std::uint32_t unused4;
    std::uint64_t descriptor;
};
static_assert(sizeof(DescriptorReplyMsg) == 16 && offsetof(DescriptorReplyMsg, descriptor) == 8,
              "descriptor reply record");

// A record with its size field set and every other byte 0.
template <class Record>
Record makeRecord() {
    Record record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    record.size = Record::Size;
    return record;
}

} // namespace RPC
} // namespace Zelvo

#pragma GCC diagnostic pop
