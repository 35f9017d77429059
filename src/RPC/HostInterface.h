#pragma once
// The records and callback tables of the host's filter plug-in interface, as
// this worker uses them: the filter record with its big-document and
// descriptor-parameter records, the about record, the colour-services record,
// and the procedure tables and suites that a filter reaches its host through.
//
// The worker fills these records itself (see GlueAPI.h): every procedure in
// them is a function of this process that forwards the call over the channel
// or serves it locally. Host objects (handles, descriptors, references, the
// host's strings) are opaque values here; the worker never looks through
// them and hands them back unchanged.
//
// Version and count words of the tables are the ones the host's interface
// gives for them; filter code compares them before it calls a procedure.

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace PI {

// ---- basic types ----------------------------------------------------------

using OSErr = std::int16_t;     // 0 done; negative: an error of the host or filter
using Boolean = std::uint8_t;   // 0 or 1
using Fixed = std::int32_t;     // 16.16 fixed point
using PIType = std::uint32_t;   // a four-character code
using ResType = std::uint32_t;
using DescType = std::uint32_t;
using SPErr = std::int32_t;     // basic-suite result; 0 done
using ASErr = std::int32_t;
using SPBoolean = std::uint8_t;
using Ptr = char*;

// Host objects: never dereferenced, only passed on.
struct OpaqueHandle;
using Handle = OpaqueHandle*;
using PIDescriptorHandle = Handle;
struct OpaqueReadDescriptor;
using PIReadDescriptor = OpaqueReadDescriptor*;
struct OpaqueWriteDescriptor;
using PIWriteDescriptor = OpaqueWriteDescriptor*;
struct OpaqueActionDescriptor;
using PIActionDescriptor = OpaqueActionDescriptor*;
struct OpaqueActionList;
using PIActionList = OpaqueActionList*;
struct OpaqueActionReference;
using PIActionReference = OpaqueActionReference*;
struct OpaqueZString;
using ASZString = OpaqueZString*;
struct OpaquePluginRef;
using SPPluginRef = OpaquePluginRef*;
struct OpaqueBuffer;
using BufferID = OpaqueBuffer*;
struct OpaqueChannelReadPort;
using ChannelReadPort = OpaqueChannelReadPort*;
struct OpaqueChannelWritePort;
using ChannelWritePort = OpaqueChannelWritePort*;

// Records the worker only passes through (never built or read here).
struct PSImagePlane;
struct PSImageMultiPlane;
struct PSPixelMap;
struct PSScaling;
struct PixelMemoryDesc;
struct ReadImageDocumentDesc;
struct PIDescriptorSimpleReference;

// Action-descriptor identifiers: four-character codes or runtime ids.
using DescriptorKeyID = std::uint32_t;
using DescriptorTypeID = std::uint32_t;
using DescriptorClassID = std::uint32_t;
using DescriptorEnumTypeID = std::uint32_t;
using DescriptorEnumID = std::uint32_t;
using DescriptorUnitID = std::uint32_t;
using DescriptorEventID = std::uint32_t;
using DescriptorFormID = std::uint32_t;
using PIDialogPlayOptions = std::uint32_t;
using DescriptorKeyIDArray = const DescriptorKeyID*;

using Str255 = unsigned char[256];  // length byte, then up to 255 characters

// A point and a rectangle of 16-bit coordinates; right and bottom exclusive.
struct Point16 {
    std::int16_t v;
    std::int16_t h;
};
struct Rect16 {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// The same with 32-bit coordinates.
struct VPoint {
    std::int32_t v;
    std::int32_t h;
};
struct VRect {
    std::int32_t top;
    std::int32_t left;
    std::int32_t bottom;
    std::int32_t right;
};

struct RGBColor16 {
    std::uint16_t red;
    std::uint16_t green;
    std::uint16_t blue;
};

// A colour in the image's own mode, one byte per plane.
using FilterColor = std::uint8_t[4];

// The monitor description the host passes on; the worker copies its bytes.
struct PlugInMonitor {
    std::uint8_t bytes[40];
};

// ---- procedure types of the filter record ---------------------------------

using TestAbortProc = Boolean (*)();
using ProgressProc = void (*)(std::int32_t done, std::int32_t total);
using HostProc = void (*)(std::int16_t selector, std::intptr_t* data);
using ProcessEventProc = void (*)(void* event);
using DisplayPixelsProc = OSErr (*)(const PSPixelMap* source, const VRect* sourceRect, std::int32_t destinationRow,
                                    std::int32_t destinationColumn, void* platformContext);
using AdvanceStateProc = OSErr (*)();
using GetPropertyProc = OSErr (*)(PIType signature, PIType key, std::int32_t index, std::intptr_t* simpleProperty,
                                  Handle* complexProperty);
using SetPropertyProc = OSErr (*)(PIType signature, PIType key, std::int32_t index, std::intptr_t simpleProperty,
                                  Handle complexProperty);

struct ColorServicesInfo;
using ColorServicesProc = OSErr (*)(ColorServicesInfo* info);

// ---- colour services ------------------------------------------------------

// Selectors of the colour services.
enum ColorServicesSelector : std::int16_t {
    ColorServicesChooseColor = 0,
    ColorServicesConvertColor = 1,
    ColorServicesSamplePoint = 2,
    ColorServicesGetSpecialColor = 3,
};

struct ColorServicesInfo {
    std::int32_t infoSize;  // at least sizeof(ColorServicesInfo)
    std::int16_t selector;
    std::int16_t sourceSpace;
    std::int16_t resultSpace;
    Boolean resultGamutValid;
    Boolean resultInGamut;
    void* reservedSourceSpaceInfo;
    void* reservedResultSpaceInfo;
    std::int16_t colorComponents[4];
    void* reserved;
    union {
        Str255* pickerPrompt;     // choose colour
        Point16* globalSamplePoint;  // sample point
        std::int32_t specialColorID;  // special colour
    } selectorParameter;
};
static_assert(sizeof(ColorServicesInfo) == 56, "colour-services record");

// ---- procedure tables of the filter record --------------------------------

using AllocateBufferProc = OSErr (*)(std::int32_t size, BufferID* buffer);
using LockBufferProc = Ptr (*)(BufferID buffer, Boolean moveHigh);
using UnlockBufferProc = void (*)(BufferID buffer);
using FreeBufferProc = void (*)(BufferID buffer);
using BufferSpaceProc = std::int32_t (*)();
using ReserveSpaceProc = void (*)(std::int32_t size);
using AllocateBuffer64Proc = OSErr (*)(std::int64_t size, BufferID* buffer);
using BufferSpace64Proc = std::int64_t (*)();

struct BufferProcs {
    static constexpr std::int16_t Version = 2;
    static constexpr std::int16_t Count = 5;
    std::int16_t bufferProcsVersion;
    std::int16_t numBufferProcs;
    AllocateBufferProc allocateProc;
    LockBufferProc lockProc;
    UnlockBufferProc unlockProc;
    FreeBufferProc freeProc;
    BufferSpaceProc spaceProc;
    ReserveSpaceProc reserveProc;
    AllocateBuffer64Proc allocateProc64;
    BufferSpace64Proc spaceProc64;
};

using CountPIResourcesProc = std::int16_t (*)(ResType type);
using GetPIResourceProc = Handle (*)(ResType type, std::int16_t index);
using DeletePIResourceProc = void (*)(ResType type, std::int16_t index);
using AddPIResourceProc = OSErr (*)(ResType type, Handle data);

struct ResourceProcs {
    static constexpr std::int16_t Version = 3;
    static constexpr std::int16_t Count = 4;
    std::int16_t resourceProcsVersion;
    std::int16_t numResourceProcs;
    CountPIResourcesProc countProc;
    GetPIResourceProc getProc;
    DeletePIResourceProc deleteProc;
    AddPIResourceProc addProc;
};

using NewPIHandleProc = Handle (*)(std::int32_t size);
using DisposePIHandleProc = void (*)(Handle handle);
using GetPIHandleSizeProc = std::int32_t (*)(Handle handle);
using SetPIHandleSizeProc = OSErr (*)(Handle handle, std::int32_t newSize);
using LockPIHandleProc = Ptr (*)(Handle handle, Boolean moveHigh);
using UnlockPIHandleProc = void (*)(Handle handle);
using RecoverSpaceProc = void (*)(std::int32_t size);
using DisposeRegularHandleProc = void (*)(Handle handle);

struct HandleProcs {
    static constexpr std::int16_t Version = 1;
    static constexpr std::int16_t Count = 8;
    std::int16_t handleProcsVersion;
    std::int16_t numHandleProcs;
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    SetPIHandleSizeProc setSizeProc;
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    DisposeRegularHandleProc disposeRegularHandleProc;
};

using Interpolate1DProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination, Rect16* area, Fixed* coords,
                                    std::int16_t method);
using Interpolate2DProc = OSErr (*)(PSImagePlane* source, PSImagePlane* destination, Rect16* area, Fixed* coords,
                                    std::int16_t method);
using Interpolate1DMultiProc = OSErr (*)(PSImageMultiPlane* source, PSImageMultiPlane* destination, Rect16* area,
                                         Fixed* coords, std::int16_t method);
using Interpolate2DMultiProc = OSErr (*)(PSImageMultiPlane* source, PSImageMultiPlane* destination, Rect16* area,
                                         Fixed* coords, std::int16_t method);
using Interpolate1DMulti32Proc = OSErr (*)(PSImageMultiPlane* source, PSImageMultiPlane* destination, VRect* area,
                                           std::int32_t* coords, std::int16_t method);
using Interpolate2DMulti32Proc = OSErr (*)(PSImageMultiPlane* source, PSImageMultiPlane* destination, VRect* area,
                                           std::int32_t* coords, std::int16_t method);

struct ImageServicesProcs {
    static constexpr std::int16_t Version = 1;
    static constexpr std::int16_t Count = 6;
    std::int16_t imageServicesProcsVersion;
    std::int16_t numImageServicesProcs;
    Interpolate1DProc interpolate1DProc;
    Interpolate2DProc interpolate2DProc;
    Interpolate1DMultiProc interpolate1DMultiProc;
    Interpolate2DMultiProc interpolate2DMultiProc;
    Interpolate1DMulti32Proc interpolate1DMulti32Proc;
    Interpolate2DMulti32Proc interpolate2DMulti32Proc;
};

struct PropertyProcs {
    static constexpr std::int16_t Version = 1;
    static constexpr std::int16_t Count = 2;
    std::int16_t propertyProcsVersion;
    std::int16_t numPropertyProcs;
    GetPropertyProc getPropertyProc;
    SetPropertyProc setPropertyProc;
};

using ReadPixelsProc = OSErr (*)(ChannelReadPort port, const PSScaling* scaling, const VRect* writeRect,
                                 const PixelMemoryDesc* destination, VRect* wroteRect);
using WriteBasePixelsProc = OSErr (*)(ChannelWritePort port, const VRect* writeRect, const PixelMemoryDesc* source);
using ReadPortForWritePortProc = OSErr (*)(ChannelReadPort* readPort, ChannelWritePort writePort);

struct ChannelPortProcs {
    static constexpr std::int16_t Version = 1;
    static constexpr std::int16_t Count = 3;
    std::int16_t channelPortProcsVersion;
    std::int16_t numChannelPortProcs;
    ReadPixelsProc readPixelsProc;
    WriteBasePixelsProc writeBasePixelsProc;
    ReadPortForWritePortProc readPortForWritePortProc;
};

// ---- scripting descriptor -------------------------------------------------

using OpenReadDescriptorProc = PIReadDescriptor (*)(PIDescriptorHandle descriptor, DescriptorKeyIDArray keys);
using CloseReadDescriptorProc = OSErr (*)(PIReadDescriptor token);
using GetKeyProc = Boolean (*)(PIReadDescriptor token, DescriptorKeyID* key, DescType* type, std::int32_t* flags);
using GetIntegerProc = OSErr (*)(PIReadDescriptor token, std::int32_t* value);
using GetFloatProc = OSErr (*)(PIReadDescriptor token, double* value);
using GetUnitFloatProc = OSErr (*)(PIReadDescriptor token, DescriptorUnitID* unit, double* value);
using GetBooleanProc = OSErr (*)(PIReadDescriptor token, Boolean* value);
using GetTextProc = OSErr (*)(PIReadDescriptor token, Handle* text);
using GetAliasProc = OSErr (*)(PIReadDescriptor token, Handle* alias);
using GetEnumeratedProc = OSErr (*)(PIReadDescriptor token, DescriptorEnumID* value);
using GetClassProc = OSErr (*)(PIReadDescriptor token, DescType* type);
using GetSimpleReferenceProc = OSErr (*)(PIReadDescriptor token, PIDescriptorSimpleReference* reference);
using GetObjectProc = OSErr (*)(PIReadDescriptor token, DescType* type, PIDescriptorHandle* object);
using GetCountProc = OSErr (*)(PIReadDescriptor token, std::uint32_t* count);
using GetStringProc = OSErr (*)(PIReadDescriptor token, Str255* text);
using GetPinnedIntegerProc = OSErr (*)(PIReadDescriptor token, std::int32_t minimum, std::int32_t maximum,
                                       std::int32_t* value);
using GetPinnedFloatProc = OSErr (*)(PIReadDescriptor token, const double* minimum, const double* maximum,
                                     double* value);
using GetPinnedUnitFloatProc = OSErr (*)(PIReadDescriptor token, const double* minimum, const double* maximum,
                                         DescriptorUnitID* unit, double* value);

struct ReadDescriptorProcs {
    static constexpr std::int16_t Version = 0;
    static constexpr std::int16_t Count = 18;
    std::int16_t readDescriptorProcsVersion;
    std::int16_t numReadDescriptorProcs;
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetFloatProc getFloatProc;
    GetUnitFloatProc getUnitFloatProc;
    GetBooleanProc getBooleanProc;
    GetTextProc getTextProc;
    GetAliasProc getAliasProc;
    GetEnumeratedProc getEnumeratedProc;
    GetClassProc getClassProc;
    GetSimpleReferenceProc getSimpleReferenceProc;
    GetObjectProc getObjectProc;
    GetCountProc getCountProc;
    GetStringProc getStringProc;
    GetPinnedIntegerProc getPinnedIntegerProc;
    GetPinnedFloatProc getPinnedFloatProc;
    GetPinnedUnitFloatProc getPinnedUnitFloatProc;
};

using OpenWriteDescriptorProc = PIWriteDescriptor (*)();
using CloseWriteDescriptorProc = OSErr (*)(PIWriteDescriptor token, PIDescriptorHandle* descriptor);
using PutIntegerProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, std::int32_t value);
using PutFloatProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, const double* value);
using PutUnitFloatProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, DescriptorUnitID unit,
                                   const double* value);
using PutBooleanProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, Boolean value);
using PutTextProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, Handle text);
using PutAliasProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, Handle alias);
using PutEnumeratedProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, DescType type,
                                    DescriptorEnumID value);
using PutClassProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, DescType type);
using PutSimpleReferenceProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key,
                                         const PIDescriptorSimpleReference* reference);
using PutObjectProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, DescType type,
                                PIDescriptorHandle object);
using PutCountProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, std::uint32_t count);
using PutStringProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, const unsigned char* text);
using PutScopedClassProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, DescType type);
using PutScopedObjectProc = OSErr (*)(PIWriteDescriptor token, DescriptorKeyID key, DescType type,
                                      PIDescriptorHandle object);

struct WriteDescriptorProcs {
    static constexpr std::int16_t Version = 0;
    static constexpr std::int16_t Count = 16;
    std::int16_t writeDescriptorProcsVersion;
    std::int16_t numWriteDescriptorProcs;
    OpenWriteDescriptorProc openWriteDescriptorProc;
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    PutFloatProc putFloatProc;
    PutUnitFloatProc putUnitFloatProc;
    PutBooleanProc putBooleanProc;
    PutTextProc putTextProc;
    PutAliasProc putAliasProc;
    PutEnumeratedProc putEnumeratedProc;
    PutClassProc putClassProc;
    PutSimpleReferenceProc putSimpleReferenceProc;
    PutObjectProc putObjectProc;
    PutCountProc putCountProc;
    PutStringProc putStringProc;
    PutScopedClassProc putScopedClassProc;
    PutScopedObjectProc putScopedObjectProc;
};

struct PIDescriptorParameters {
    std::int16_t descriptorParametersVersion;
    std::int16_t playInfo;    // 1: the host asks to show the dialog
    std::int16_t recordInfo;
    PIDescriptorHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// ---- basic suite and the suites it hands out ------------------------------

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, std::int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, std::int32_t version);
    SPBoolean (*IsEqual)(const char* token1, const char* token2);
    SPErr (*AllocateBlock)(std::size_t size, void** block);
    SPErr (*FreeBlock)(void* block);
    SPErr (*ReallocateBlock)(void* block, std::size_t newSize, void** newBlock);
    SPErr (*Undefined)();
};

struct PSHandleSuite2 {
    Handle (*New)(std::int32_t size);
    void (*Dispose)(Handle handle);
    void (*DisposeRegularHandle)(Handle handle);
    void (*SetLock)(Handle handle, Boolean lock, Ptr* address, Boolean* oldLock);
    std::int32_t (*GetSize)(Handle handle);
    OSErr (*SetSize)(Handle handle, std::int32_t newSize);
    void (*RecoverSpace)(std::int32_t size);
};

// An entry of a table that this worker leaves empty.
using UnsetProc = void (*)();

// The UI hooks suite: only the last entry, the plug-in's name, is served.
struct PSUIHooksSuite1 {
    UnsetProc entries1to7[7];
    SPErr (*GetPluginName)(SPPluginRef plugin, ASZString* name);
};

// The string suite: only its fourteenth entry, Release, is served.
struct ASZStringSuite {
    UnsetProc entries1to13[13];
    ASErr (*Release)(ASZString text);
};

// A table entry the worker has no service for: answers -1.
using UnsupportedProc = SPErr (*)();

struct PSActionDescriptorProcs {
    SPErr (*Make)(PIActionDescriptor* descriptor);
    SPErr (*Free)(PIActionDescriptor descriptor);
    SPErr (*GetType)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorTypeID* type);
    SPErr (*GetKey)(PIActionDescriptor descriptor, std::uint32_t index, DescriptorKeyID* key);
    SPErr (*HasKey)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey);
    SPErr (*GetCount)(PIActionDescriptor descriptor, std::uint32_t* count);
    SPErr (*IsEqual)(PIActionDescriptor descriptor, PIActionDescriptor other, Boolean* isEqual);
    SPErr (*Erase)(PIActionDescriptor descriptor, DescriptorKeyID key);
    SPErr (*Clear)(PIActionDescriptor descriptor);
    SPErr (*PutInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t value);
    SPErr (*PutFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double value);
    SPErr (*PutUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit, double value);
    SPErr (*PutString)(PIActionDescriptor descriptor, DescriptorKeyID key, const char* text);
    SPErr (*PutBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value);
    SPErr (*PutList)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionList list);
    SPErr (*PutObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                       PIActionDescriptor value);
    SPErr (*PutGlobalObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type,
                             PIActionDescriptor value);
    SPErr (*PutEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                           DescriptorEnumID value);
    SPErr (*PutReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference reference);
    SPErr (*PutClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type);
    SPErr (*PutGlobalClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID type);
    SPErr (*PutAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle alias);
    SPErr (*GetInteger)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t* value);
    SPErr (*GetFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, double* value);
    SPErr (*GetUnitFloat)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID* unit, double* value);
    SPErr (*GetStringLength)(PIActionDescriptor descriptor, DescriptorKeyID key, std::uint32_t* length);
    SPErr (*GetString)(PIActionDescriptor descriptor, DescriptorKeyID key, char* text, std::uint32_t maxLength);
    SPErr (*GetBoolean)(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* value);
    SPErr (*GetList)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionList* list);
    SPErr (*GetObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                       PIActionDescriptor* value);
    SPErr (*GetGlobalObject)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type,
                             PIActionDescriptor* value);
    SPErr (*GetEnumerated)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                           DescriptorEnumID* value);
    SPErr (*GetReference)(PIActionDescriptor descriptor, DescriptorKeyID key, PIActionReference* reference);
    SPErr (*GetClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type);
    SPErr (*GetGlobalClass)(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorClassID* type);
    SPErr (*GetAlias)(PIActionDescriptor descriptor, DescriptorKeyID key, Handle* alias);
    SPErr (*HasKeys)(PIActionDescriptor descriptor, DescriptorKeyID* requiredKeys, Boolean* hasKeys);
    SPErr (*PutIntegers)(PIActionDescriptor descriptor, DescriptorKeyID key, std::uint32_t count,
                         std::int32_t* values);
    SPErr (*GetIntegers)(PIActionDescriptor descriptor, DescriptorKeyID key, std::uint32_t count,
                         std::int32_t* values);
    SPErr (*AsHandle)(PIActionDescriptor descriptor, PIDescriptorHandle* handle);
    SPErr (*HandleToDescriptor)(PIDescriptorHandle handle, PIActionDescriptor* descriptor);
    SPErr (*PutZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString text);
    SPErr (*GetZString)(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* text);
    SPErr (*PutData)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t length, void* value);
    SPErr (*GetDataLength)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t* length);
    SPErr (*GetData)(PIActionDescriptor descriptor, DescriptorKeyID key, void* value);
    SPErr (*PutInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int64_t value);
    SPErr (*GetInteger64)(PIActionDescriptor descriptor, DescriptorKeyID key, std::int64_t* value);
    SPErr (*MakeWithClass)(DescriptorClassID type, PIActionDescriptor* descriptor);
    SPErr (*GetDescriptorClass)(PIActionDescriptor descriptor, DescriptorClassID* type);
    UnsupportedProc unsupported[3];
};

using SuspendHistoryCallback = SPErr (*)(void* data);
using PIEventNotifierProc = void (*)(DescriptorEventID event, PIActionDescriptor descriptor,
                                     PIDialogPlayOptions options, void* data);

struct PSActionControlProcs {
    SPErr (*Play)(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
                  PIDialogPlayOptions options);
    SPErr (*Get)(PIActionDescriptor* result, PIActionReference reference);
    SPErr (*StringIDToTypeID)(const char* stringID, DescriptorTypeID* typeID);
    SPErr (*TypeIDToStringID)(DescriptorTypeID typeID, char* stringID, std::uint32_t maxLength);
    SPErr (*AddNotify)(SPPluginRef plugin, DescriptorEventID event, PIEventNotifierProc notifier, void* data);
    SPErr (*RemoveNotify)(SPPluginRef plugin, DescriptorEventID event);
    SPErr (*SuspendHistory)(PIActionReference document, SuspendHistoryCallback procedure, void* data,
                            ASZString operationName);
    SPErr (*MakeStringAlias)(const char* newStringID, const char* existingStringID);
    UnsupportedProc unsupported[7];
};

struct PSActionReferenceProcs {
    SPErr (*Make)(PIActionReference* reference);
    SPErr (*Free)(PIActionReference reference);
    SPErr (*GetForm)(PIActionReference reference, DescriptorFormID* form);
    SPErr (*GetDesiredClass)(PIActionReference reference, DescriptorClassID* type);
    SPErr (*PutName)(PIActionReference reference, DescriptorClassID type, const char* name);
    SPErr (*PutIndex)(PIActionReference reference, DescriptorClassID type, std::uint32_t index);
    SPErr (*PutIdentifier)(PIActionReference reference, DescriptorClassID type, std::uint32_t identifier);
    SPErr (*PutOffset)(PIActionReference reference, DescriptorClassID type, std::int32_t offset);
    SPErr (*PutEnumerated)(PIActionReference reference, DescriptorClassID type, DescriptorEnumTypeID enumType,
                           DescriptorEnumID value);
    SPErr (*PutProperty)(PIActionReference reference, DescriptorClassID type, DescriptorKeyID key);
    SPErr (*PutClass)(PIActionReference reference, DescriptorClassID type);
    SPErr (*GetNameLength)(PIActionReference reference, std::uint32_t* length);
    SPErr (*GetName)(PIActionReference reference, char* name, std::uint32_t maxLength);
    SPErr (*GetIndex)(PIActionReference reference, std::uint32_t* index);
    SPErr (*GetIdentifier)(PIActionReference reference, std::uint32_t* identifier);
    SPErr (*GetOffset)(PIActionReference reference, std::int32_t* offset);
    SPErr (*GetEnumerated)(PIActionReference reference, DescriptorEnumTypeID* type, DescriptorEnumID* value);
    SPErr (*GetProperty)(PIActionReference reference, DescriptorKeyID* key);
    SPErr (*GetContainer)(PIActionReference reference, PIActionReference* container);
    SPErr (*PutNameZString)(PIActionReference reference, DescriptorClassID type, ASZString name);
    SPErr (*GetNameZString)(PIActionReference reference, ASZString* name);
};

// ---- the filter record ----------------------------------------------------

// 32-bit coordinates of a large document. The 16-bit fields of the filter
// record stay 0 while this record is in use.
struct BigDocumentStruct {
    std::int32_t PluginUsing32BitCoordinates;
    VPoint imageSize32;
    VRect filterRect32;
    VRect inRect32;
    VRect outRect32;
    VRect maskRect32;
    VPoint floatCoord32;
    VPoint wholeSize32;
};

// Image modes of the host.
enum ImageMode : std::int16_t {
    ModeBitmap = 0,
    ModeGrayScale = 1,
    ModeIndexedColor = 2,
    ModeRGBColor = 3,
    ModeCMYKColor = 4,
    ModeHSLColor = 5,
    ModeHSBColor = 6,
    ModeMultichannel = 7,
    ModeDuotone = 8,
    ModeLabColor = 9,
    ModeGray16 = 10,
    ModeRGB48 = 11,
    ModeLab48 = 12,
    ModeCMYK64 = 13,
    ModeDeepMultichannel = 14,
    ModeDuotone16 = 15,
    ModeRGB96 = 16,
    ModeGray32 = 17,
};

struct FilterRecord {
    std::int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    Handle parameters;

    Point16 imageSize;
    std::int16_t planes;
    Rect16 filterRect;
    RGBColor16 background;
    RGBColor16 foreground;
    std::int32_t maxSpace;
    std::int32_t bufferSpace;

    Rect16 inRect;
    std::int16_t inLoPlane;
    std::int16_t inHiPlane;
    Rect16 outRect;
    std::int16_t outLoPlane;
    std::int16_t outHiPlane;

    void* inData;
    std::int32_t inRowBytes;
    void* outData;
    std::int32_t outRowBytes;

    Boolean isFloating;
    Boolean haveMask;
    Boolean autoMask;
    Rect16 maskRect;
    void* maskData;
    std::int32_t maskRowBytes;

    FilterColor backColor;
    FilterColor foreColor;
    std::uint32_t hostSig;
    HostProc hostProc;
    std::int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point16 floatCoord;
    Point16 wholeSize;
    PlugInMonitor monitor;
    void* platformData;

    BufferProcs* bufferProcs;
    ResourceProcs* resourceProcs;
    ProcessEventProc processEvent;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;

    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    std::int16_t wantLayout;
    std::int16_t filterCase;
    std::int16_t dummyPlaneValue;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    GetPropertyProc getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    std::int16_t inputPadding;
    std::int16_t outputPadding;
    std::int16_t maskPadding;
    std::int8_t samplingSupport;
    Fixed inputRate;
    Fixed maskRate;
    ColorServicesProc colorServices;

    // The plane counts, in the interface's order (the packed record of a
    // selector carries them in the same order).
    std::int16_t inLayerPlanes;
    std::int16_t inTransparencyMask;
    std::int16_t inLayerMasks;
    std::int16_t inInvertedLayerMasks;
    std::int16_t inNonLayerPlanes;
    std::int16_t outLayerPlanes;
    std::int16_t outTransparencyMask;
    std::int16_t outLayerMasks;
    std::int16_t outInvertedLayerMasks;
    std::int16_t outNonLayerPlanes;
    std::int16_t absLayerPlanes;
    std::int16_t absTransparencyMask;
    std::int16_t absLayerMasks;
    std::int16_t absInvertedLayerMasks;
    std::int16_t absNonLayerPlanes;
    std::int16_t inPreDummyPlanes;
    std::int16_t inPostDummyPlanes;
    std::int16_t outPreDummyPlanes;
    std::int16_t outPostDummyPlanes;

    std::int32_t inColumnBytes;
    std::int32_t inPlaneBytes;
    std::int32_t outColumnBytes;
    std::int32_t outPlaneBytes;

    ImageServicesProcs* imageServicesProcs;
    PropertyProcs* propertyProcs;
    ChannelPortProcs* channelPortProcs;
    ReadImageDocumentDesc* documentInfo;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    std::int32_t depth;
    Handle iCCprofileData;
    std::int32_t iCCprofileSize;
    std::int32_t canUseICCProfiles;
    PIDescriptorParameters* descriptorParameters;
    unsigned char* errorString;  // a length-prefixed string the filter owns
    BigDocumentStruct* bigDocumentData;
};

// The plane counts as an array view, in their order.
constexpr std::size_t PlaneCountFields = 19;
static_assert(offsetof(FilterRecord, outPostDummyPlanes) - offsetof(FilterRecord, inLayerPlanes) ==
                  (PlaneCountFields - 1) * sizeof(std::int16_t),
              "the plane counts are contiguous");

// The record of the about selector.
struct AboutRecord {
    void* platformData;
    SPBasicSuite* sSPBasic;
    void* plugInRef;
    char reserved[232];
};

// Results the worker's procedures give.
constexpr OSErr NoError = 0;
constexpr OSErr ParameterError = -50;       // a bad argument, or the pixels could not be fetched
constexpr OSErr BufferMemoryError = -108;   // buffer procedures: out of memory
constexpr SPErr BlockMemoryError = -148;    // basic suite: out of memory
constexpr SPErr SuiteNotFound = 0x53214664;  // 'S!Fd'

} // namespace PI
} // namespace Zelvo
