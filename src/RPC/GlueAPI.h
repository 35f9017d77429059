#pragma once
// The glue: the worker-side filter record and the host callbacks behind it.
//
// For every filter selector the master packs the host's filter record into a
// PackedFilterRecord; initFilterRecord rebuilds from it a FilterRecord of this
// process whose procedures reach the host over the channel. The filter reads
// and writes the image through the advance-state procedure and three
// rectangle holders (input, output, mask): one host request fetches as much
// of a plane as one message holds, and the output goes back only when the
// filter leaves the output holder's rectangle or the selector ends. After the
// selector storeRecordChanges writes the fields the filter may change into
// the answer.
//
// The other procedures of the record and the suites of the basic suite are
// forwarded one request and one answer at a time, a few are served here, and
// the scripting descriptor travels as the INFO text of a property tree.
//
// Everything here belongs to the main thread: the state is process-wide and
// unguarded, and every exchange blocks until the master has answered.
// Failures follow the bridge's error rule (RpcLog.h): a wrong answer of the
// master ends the process through the assertion path, everything else
// raises a HostFailure for the worker loop.

#include "RPC/GlueRecords.h"
#include "RPC/HostInterface.h"

#include "base/Rect.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Zelvo {
namespace RPC {

// Thrown by the callbacks this worker does not implement, with the member's
// name as its text, after the "Not implemented: <name>" alert.
class not_implemented : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace RPC

namespace Glue {

// ---- pseudo values ----------------------------------------------------------
// Values the worker hands to the filter in place of host objects. The handle
// procedures recognise them and never send them to the host.

// The text of the last scripting text value read (glueGetText).
constexpr std::uint64_t SPD_TextHandle = 0x44000000;
// The descriptor a closed write descriptor hands back.
constexpr std::uint64_t SPD_WrittenList = 0x44888888;
// The host's descriptor as the filter receives it.
constexpr std::uint64_t SPD_ReadedList = 0x44448888;
// The token of an open read or write descriptor.
constexpr std::uint64_t SPD_Token = 0x44444488;

// Host values cross the channel as 64-bit numbers and are used unchanged.
template <class Pointer>
Pointer glueAddressToPointer(std::uint64_t value) {
    return reinterpret_cast<Pointer>(static_cast<std::uintptr_t>(value));
}
template <class Pointer>
std::uint64_t gluePointerToAddress(Pointer pointer) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// ---- the worker-side filter record ------------------------------------------

// Rebuilds the worker-side record from the packed record of a selector,
// makes it current and takes the selector's data value and result.
void initFilterRecord(const RPC::PackedFilterRecord& packed);

// Prepares the record of the about selector: all 0, with the worker's
// platform data and basic suite. The caller sets plugInRef.
void initAboutRecord(PI::AboutRecord& about);

// The worker-side record (rebuilt for each selector), and the current record
// (null before the first rebuild).
PI::FilterRecord& workerFilterRecord();
PI::FilterRecord* currentFilterRecord();

// Makes `record` the current one (null: none). The filter entry point holds
// its record current while it runs and leaves none behind; the worker loop
// makes its record current again before it sends the record's changes.
void setCurrentFilterRecord(PI::FilterRecord* record);

// The selector's data value and result: set by the rebuild, read back (and
// changed by the filter) before the answer.
std::uint64_t& selectorData();
std::int16_t& selectorResult();

// The host's descriptor handle as the master reported it (or as the last
// written scripting text gave it); goes back in the selector's answer.
std::uint64_t& hostDescriptorHandle();

// The big-document and descriptor-parameter records of the process.
PI::BigDocumentStruct& bigDocumentRecord();
PI::PIDescriptorParameters& descriptorParametersRecord();

// Writes the fields the filter may change into the answer to a selector.
void storeRecordChanges(RPC::FilterReturnMsg& reply);

// ---- rectangle transfer -----------------------------------------------------

enum RectIndex : int { RPC_InRect = 0, RPC_OutRect = 1, RPC_MaskRect = 2 };

// The sample size of an image mode: 1 for 8-bit gray, RGB, CMYK and Lab;
// 2 for the 16-bit modes; 4 for 32-bit RGB and gray; 0 for every other mode.
std::int32_t bytesPerChannel(std::int16_t mode);

// Pixels of one rectangle of the host's image, as the filter sees them: rows
// from the top, pixels from the left, in a pixel the planes from first to
// last, each sample in this process's byte order.
class RectHolder {
public:
    RectHolder();

    // Sets the rectangle, the planes and the bytes-per-sample override (0: by
    // the image mode) and sizes the buffer; bytes already there stay, new ones
    // are 0. The size is computed in 64 bits; a size above the largest data
    // stream is refused (false, the holder unchanged) before anything is
    // allocated.
    bool setRect(const IRect& rect, std::int32_t first, std::int32_t last, std::int32_t bytesOverride);

    // Whether the holder covers the rectangle and the planes.
    bool haveData(const IRect& rect, std::int32_t first, std::int32_t last) const;

    const IRect& rect() const { return rect_; }
    std::int32_t firstPlane() const { return first_; }
    std::int32_t lastPlane() const { return last_; }
    std::int32_t bytesOverride() const { return override_; }
    // The override, else the mode's sample size.
    std::int32_t bytesPerSample() const;

    std::vector<unsigned char>& buffer() { return buf_; }
    const std::vector<unsigned char>& buffer() const { return buf_; }

    // Forgets everything: the state at process start.
    void reset();

    // The buffer size of a rectangle and planes, in 64 bits (0 for an empty
    // rectangle or plane range).
    static std::uint64_t bufferSize(const IRect& rect, std::int32_t first, std::int32_t last,
                                    std::int32_t bytesPerSample);

private:
    IRect rect_;
    std::int32_t first_ = -1;
    std::int32_t last_ = -1;
    std::int32_t override_ = 0;
    std::vector<unsigned char> buf_;
};

// The holder of an index (RPC_InRect, RPC_OutRect, RPC_MaskRect).
RectHolder& rectHolder(int index);

// The current input, output and mask rectangles of the record (32-bit ones
// when the big-document record is in use and they are set), as left, top,
// right, bottom.
IRect currentInRect();
IRect currentOutRect();
IRect currentMaskRect();

// The record's advance-state procedure: 0 when the requested pixels are in
// place, -50 otherwise.
PI::OSErr glueAdvanceState();

// Brings the current mask, output and input rectangles into the holders and
// points the record at them.
bool syncRectsLoad();

// Sends the output holder's pixels to the host when the filter has left them
// (always when forced).
bool saveOutRectData(bool force);

// Fills one holder from the host, growing the request to read ahead.
bool loadRectData(int index, const IRect& rect, std::int32_t first, std::int32_t last);

// The read-ahead: grows a request to the right and downwards as far as one
// message allows. Returns the rectangle to fetch.
IRect checkLoadRectData(const IRect& rect, std::int32_t first, std::int32_t last);

// Converts a holder's samples between the master's and this process's byte
// order (nothing when they agree).
void fixBuffer(RectHolder& holder);

// ---- host callbacks -----------------------------------------------------------

// The worker's tables, as the record and glueSPAcquireSuite hand them out.
PI::BufferProcs* glueBufferProcs();
PI::ResourceProcs* glueResourceProcs();
PI::HandleProcs* glueHandleProcs();
PI::ImageServicesProcs* glueImageServicesProcs();
PI::PropertyProcs* gluePropertyProcs();
PI::ChannelPortProcs* glueChannelPortProcs();
PI::SPBasicSuite* glueBasicSuite();
PI::PSHandleSuite2* glueHandleSuite();
PI::PSUIHooksSuite1* glueUIHooksSuite();
PI::ASZStringSuite* glueStringSuite();
PI::PSActionDescriptorProcs* glueActionDescriptorSuite();
PI::PSActionControlProcs* glueActionControlSuite();
PI::PSActionReferenceProcs* glueActionReferenceSuite();

// Procedures of the record itself.
PI::Boolean glueTestAbort();
void glueProgress(std::int32_t done, std::int32_t total);
void glueHostProc(std::int16_t selector, std::intptr_t* data);
void glueProcessEvent(void* event);
PI::OSErr glueDisplayPixels(const PI::PSPixelMap* source, const PI::VRect* sourceRect, std::int32_t destinationRow,
                            std::int32_t destinationColumn, void* platformContext);
PI::OSErr glueGetProperty(PI::PIType signature, PI::PIType key, std::int32_t index, std::intptr_t* simpleProperty,
                          PI::Handle* complexProperty);
PI::OSErr glueSetProperty(PI::PIType signature, PI::PIType key, std::int32_t index, std::intptr_t simpleProperty,
                          PI::Handle complexProperty);
PI::OSErr glueColorServices(PI::ColorServicesInfo* info);

// Handle procedures.
PI::Handle glueNewPIHandle(std::int32_t size);
void glueDisposePIHandle(PI::Handle handle);
void glueDisposeRegularPIHandle(PI::Handle handle);
std::int32_t glueGetPIHandleSize(PI::Handle handle);
PI::OSErr glueSetPIHandleSize(PI::Handle handle, std::int32_t newSize);
PI::Ptr glueLockPIHandle(PI::Handle handle, PI::Boolean moveHigh);
void glueUnlockPIHandle(PI::Handle handle);

// The handles locked now, newest first: host value, lock count and size.
struct LockedHandleInfo {
    std::uint64_t handle;
    std::int32_t lockCount;
    std::uint32_t size;
};
std::vector<LockedHandleInfo> lockedHandles();

// Basic suite.
PI::SPErr glueSPAcquireSuite(const char* name, std::int32_t version, const void** suite);
PI::SPErr glueSPReleaseSuite(const char* name, std::int32_t version);

// ---- scripting descriptor -----------------------------------------------------

// Replaces the tree's content by the host's descriptor items (the INFO text
// the master made of them). False, with the log line, when the text does
// not parse.
bool read_parameters_from_host(boost::property_tree::ptree& tree);

// Replaces the tree's content by the items of an INFO text as the master
// makes it of the host's descriptor. False, with the log line, when the text
// does not parse, holds a directive or nests too deep.
bool readParametersText(const char* text, std::size_t length, boost::property_tree::ptree& tree);

// Hands the tree's items to the host as its new descriptor.
bool write_parameters_to_host(const boost::property_tree::ptree& tree);

// The worker's read and write descriptor procedures.
PI::ReadDescriptorProcs* glueReadDescriptorProcs();
PI::WriteDescriptorProcs* glueWriteDescriptorProcs();

// Appends an item (with "v" and, for enumerations, "e" already in it) to the
// write tree, with its key, type and flags.
void glue_add_prm(PI::DescriptorKeyID key, PI::DescType type, boost::property_tree::ptree& item);
// Appends a 'TEXT' item.
void glueAddTextParam(PI::DescriptorKeyID key, const std::string& text);

// The tree the write descriptor procedures collected, null when none was
// opened; the worker loop sends it after the start selector.
const boost::property_tree::ptree* pendingWriteParameters();

// Frees the read tree, its read position, the text buffer and the write tree.
void releaseDescriptorCache();

// ---- the parameters handle ----------------------------------------------------

// Size of the filter's parameter block in the host's parameters handle.
constexpr std::int32_t HostParamsSize = 136;

// Whether the current record's parameters handle holds at least `bytes`
// bytes, so that a block of that size can be read from and written to its
// locked copy. While the handle is locked the answer is the size of the copy
// the lock made (the host's size may have changed since): call it with the
// handle locked before touching the copy. Otherwise the host is asked
// through the record's handle procedures. False without a record, a handle
// or handle procedures.
bool parametersHandleHolds(std::int32_t bytes = HostParamsSize);

// ---- tests --------------------------------------------------------------------

// Returns the glue to its state at process start: no current record, empty
// holders, no locked handles, no trees. Locked copies are freed without
// telling the host.
void resetGlueState();

} // namespace Glue
} // namespace Zelvo
