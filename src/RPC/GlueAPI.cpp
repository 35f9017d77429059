// The worker-side filter record, the rectangle holders and the transfer of
// image rectangles with read-ahead and the deferred output flush.

#include "RPC/GlueInternal.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

// Process-wide state, zero at start.
PI::FilterRecord g_record;
PI::FilterRecord* g_current = nullptr;
std::uint64_t g_data = 0;
std::int16_t g_result = 0;
PI::BigDocumentStruct g_big;
PI::PIDescriptorParameters g_descriptorParameters;
std::uint64_t g_hostDescriptor = 0;
std::uint64_t g_platformData = 0;
RectHolder g_holders[3];

// A document this large in either direction uses 32-bit coordinates.
constexpr std::int32_t BigDocumentLimit = 30001;

PI::Rect16 rect16(const PackedRect& r) {
    return PI::Rect16{low16(r.top), low16(r.left), low16(r.bottom), low16(r.right)};
}

PackedRect packed(const PI::Rect16& r) {
    return PackedRect{r.top, r.left, r.bottom, r.right};
}

bool allZero(const PI::VRect& r) {
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

IRect fromRect(const PI::VRect& r) {
    return IRect(r.left, r.top, r.right, r.bottom);
}

IRect fromRect(const PI::Rect16& r) {
    return IRect(r.left, r.top, r.right, r.bottom);
}

// The 32-bit rectangle when the big-document record is in use and it is
// set, else the 16-bit one.
IRect currentRect(PI::VRect PI::BigDocumentStruct::*big32, PI::Rect16 PI::FilterRecord::*small16) {
    const PI::FilterRecord* filterRecord = checkedRecord();
    if (filterRecord->bigDocumentData && !allZero(filterRecord->bigDocumentData->*big32))
        return fromRect(filterRecord->bigDocumentData->*big32);
    return fromRect(filterRecord->*small16);
}

// The sample size of the current record's mode.
std::int32_t modeBytes() {
    return bytesPerChannel(checkedRecord()->imageMode);
}

// Points the record at the holder's pixels of `rect` (null and 0 strides for
// an empty rectangle); the holder must cover the rectangle.
struct Pointers {
    void* data = nullptr;
    std::int32_t rowBytes = 0;
    std::int32_t columnBytes = 0;
    std::int32_t planeBytes = 0;
};

Pointers holderPointers(const RectHolder& holder, const IRect& rect, std::int32_t first) {
    Pointers p;
    const std::int64_t b = holder.bytesPerSample();
    const std::int64_t n = std::int64_t(holder.lastPlane()) - holder.firstPlane() + 1;
    const std::int64_t w = std::int64_t(holder.rect().right) - holder.rect().left;
    const std::int64_t offset =
        (((std::int64_t(rect.top) - holder.rect().top) * w + (std::int64_t(rect.left) - holder.rect().left)) * n +
         (std::int64_t(first) - holder.firstPlane())) *
        b;
    p.data = const_cast<unsigned char*>(holder.buffer().data()) + offset;
    p.rowBytes = static_cast<std::int32_t>(w * n * b);
    p.columnBytes = static_cast<std::int32_t>(n * b);
    p.planeBytes = modeBytes();
    return p;
}

void fixPointers() {
    PI::FilterRecord* filterRecord = checkedRecord();

    const IRect maskR = currentMaskRect();
    if (maskR.isEmpty()) {
        filterRecord->maskData = nullptr;
        filterRecord->maskRowBytes = 0;
    } else {
        ZELVO_RPC_ASSERT_TEXT(Unit, g_holders[RPC_MaskRect].haveData(maskR, 0, 0),
                              "rectData[ RPC_MaskRect ].haveData( maskR, 0, 0 )");
        const RectHolder& h = g_holders[RPC_MaskRect];
        filterRecord->maskData = holderPointers(h, maskR, 0).data;
        filterRecord->maskRowBytes = h.rect().width();
    }

    const IRect inR = currentInRect();
    if (inR.isEmpty()) {
        filterRecord->inData = nullptr;
        filterRecord->inRowBytes = filterRecord->inColumnBytes = filterRecord->inPlaneBytes = 0;
    } else {
        ZELVO_RPC_ASSERT_TEXT(Unit,
                              g_holders[RPC_InRect].haveData(inR, filterRecord->inLoPlane, filterRecord->inHiPlane),
                              "rectData[ RPC_InRect ].haveData( inR, filterRecord->inLoPlane, "
                              "filterRecord->inHiPlane )");
        const Pointers p = holderPointers(g_holders[RPC_InRect], inR, filterRecord->inLoPlane);
        filterRecord->inData = p.data;
        filterRecord->inRowBytes = p.rowBytes;
        filterRecord->inColumnBytes = p.columnBytes;
        filterRecord->inPlaneBytes = p.planeBytes;
    }

    const IRect outR = currentOutRect();
    if (outR.isEmpty()) {
        filterRecord->outData = nullptr;
        filterRecord->outRowBytes = filterRecord->outColumnBytes = filterRecord->outPlaneBytes = 0;
    } else {
        ZELVO_RPC_ASSERT_TEXT(
            Unit, g_holders[RPC_OutRect].haveData(outR, filterRecord->outLoPlane, filterRecord->outHiPlane),
            "rectData[ RPC_OutRect ].haveData( outR, filterRecord->outLoPlane, filterRecord->outHiPlane )");
        const Pointers p = holderPointers(g_holders[RPC_OutRect], outR, filterRecord->outLoPlane);
        filterRecord->outData = p.data;
        filterRecord->outRowBytes = p.rowBytes;
        filterRecord->outColumnBytes = p.columnBytes;
        filterRecord->outPlaneBytes = p.planeBytes;
    }
}

RectDataMsg rectMessage(const RectHolder& holder, std::uint8_t index) {
    RectDataMsg msg = makeRecord<RectDataMsg>();
    msg.left = holder.rect().left;
    msg.top = holder.rect().top;
    msg.bottom = holder.rect().bottom;
    msg.right = holder.rect().right;
    msg.firstPlane = static_cast<std::uint8_t>(holder.firstPlane());
    msg.lastPlane = static_cast<std::uint8_t>(holder.lastPlane());
    msg.index = index;
    msg.zero = 0;
    return msg;
}

std::int64_t roundUp64(std::int64_t v) {
    return (v + 63) & ~std::int64_t(63);
}

std::int64_t roundDown64(std::int64_t v) {
    return v & ~std::int64_t(63);
}

} // namespace

namespace Detail {

PI::FilterRecord* checkedRecord() {
    PI::FilterRecord* filterRecord = g_current;
    ZELVO_RPC_ASSERT(Unit, filterRecord);
    return filterRecord;
}

void resetRecordState() {
    std::memset(static_cast<void*>(&g_record), 0, sizeof g_record);
    g_current = nullptr;
    g_data = 0;
    g_result = 0;
    std::memset(static_cast<void*>(&g_big), 0, sizeof g_big);
    std::memset(static_cast<void*>(&g_descriptorParameters), 0, sizeof g_descriptorParameters);
    g_hostDescriptor = 0;
    g_platformData = 0;
    for (RectHolder& h : g_holders)
        h.reset();
}

} // namespace Detail

// ---- the record -------------------------------------------------------------

PI::FilterRecord& workerFilterRecord() {
    return g_record;
}

PI::FilterRecord* currentFilterRecord() {
    return g_current;
}

void setCurrentFilterRecord(PI::FilterRecord* record) {
    g_current = record;
}

std::uint64_t& selectorData() {
    return g_data;
}

std::int16_t& selectorResult() {
    return g_result;
}

std::uint64_t& hostDescriptorHandle() {
    return g_hostDescriptor;
}

PI::BigDocumentStruct& bigDocumentRecord() {
    return g_big;
}

PI::PIDescriptorParameters& descriptorParametersRecord() {
    return g_descriptorParameters;
}

void initFilterRecord(const PackedFilterRecord& p) {
    g_data = p.data;
    g_result = p.result;

    std::memset(static_cast<void*>(&g_record), 0, sizeof g_record);
    g_current = &g_record;
    PI::FilterRecord& fr = g_record;

    rpcLog("glue FR offers: resourceProcs:%d handleProcs:%d advanceState:%d colorServices:%d imageServices:%d "
           "propertyProcs:%d channelPorts:%d sSPBasic:%d descriptorParameters:%d\n",
           p.hasResourceProcs, p.hasHandleProcs, p.hasAdvanceState, p.hasColorServices, p.hasImageServices,
           p.hasPropertyProcs, p.hasChannelPorts, p.hasBasicSuite, p.hasDescriptorParameters);
    rpcLog("glue FR parameters:%p width:%d height:%d planes:%d\n", glueAddressToPointer<void*>(p.parameters),
           p.imageWidth, p.imageHeight, p.planes);

    const bool big = p.imageWidth >= BigDocumentLimit || p.imageHeight >= BigDocumentLimit ||
                     p.wholeWidth >= BigDocumentLimit || p.wholeHeight >= BigDocumentLimit;
    if (big) {
        // maskRect32 and PluginUsing32BitCoordinates keep what the filter
        // stored: the record is never cleared here.
        fr.bigDocumentData = &g_big;
        g_big.imageSize32 = PI::VPoint{p.imageHeight, p.imageWidth};
        g_big.filterRect32 = p.filterRect;
        g_big.inRect32 = p.inRect;
        g_big.outRect32 = p.outRect;
        g_big.floatCoord32 = PI::VPoint{p.floatCoordV, p.floatCoordH};
        g_big.wholeSize32 = PI::VPoint{p.wholeHeight, p.wholeWidth};
    } else {
        fr.bigDocumentData = nullptr;
        fr.imageSize = PI::Point16{low16(p.imageHeight), low16(p.imageWidth)};
        fr.filterRect = rect16(p.filterRect);
        fr.inRect = rect16(p.inRect);
        fr.outRect = rect16(p.outRect);
        fr.floatCoord = PI::Point16{low16(p.floatCoordV), low16(p.floatCoordH)};
        fr.wholeSize = PI::Point16{low16(p.wholeHeight), low16(p.wholeWidth)};
    }
    fr.maskRect = rect16(p.maskRect);

    fr.parameters = glueAddressToPointer<PI::Handle>(p.parameters);
    fr.planes = p.planes;
    fr.background = PI::RGBColor16{p.background[0], p.background[1], p.background[2]};
    fr.foreground = PI::RGBColor16{p.foreground[0], p.foreground[1], p.foreground[2]};
    fr.inLoPlane = p.inLoPlane;
    fr.inHiPlane = p.inHiPlane;
    fr.outLoPlane = p.outLoPlane;
    fr.outHiPlane = p.outHiPlane;
    fr.isFloating = p.isFloating;
    fr.haveMask = p.haveMask;
    fr.autoMask = p.autoMask;
    std::memcpy(fr.backColor, p.backColor, sizeof fr.backColor);
    std::memcpy(fr.foreColor, p.foreColor, sizeof fr.foreColor);
    fr.hostSig = p.hostSig;
    fr.imageMode = p.imageMode;
    fr.imageHRes = p.imageHRes;
    fr.imageVRes = p.imageVRes;
    std::memcpy(fr.monitor.bytes, p.monitor, sizeof fr.monitor.bytes);
    fr.wantLayout = p.wantLayout;
    fr.filterCase = p.filterCase;
    fr.dummyPlaneValue = p.dummyPlaneValue;
    fr.wantsAbsolute = p.wantsAbsolute;
    fr.inputPadding = p.inputPadding;
    fr.outputPadding = p.outputPadding;
    fr.maskPadding = p.maskPadding;
    fr.inputRate = p.inputRate;
    fr.maskRate = p.maskRate;
    for (int i = 0; i < PlaneCountCount; ++i)
        fr.*PlaneCountMembers[i] = p.planeCounts[i];
    fr.plugInRef = glueAddressToPointer<void*>(p.plugInRef);
    fr.depth = p.depth;
    fr.iCCprofileData = glueAddressToPointer<PI::Handle>(p.iCCprofileData);
    fr.iCCprofileSize = p.iCCprofileSize;
    fr.canUseICCProfiles = p.canUseICCProfiles;

    // The worker's own procedures.
    fr.abortProc = glueTestAbort;
    fr.progressProc = glueProgress;
    fr.hostProc = glueHostProc;
    fr.platformData = &g_platformData;
    fr.bufferProcs = glueBufferProcs();
    fr.resourceProcs = p.hasResourceProcs ? glueResourceProcs() : nullptr;
    fr.processEvent = glueProcessEvent;
    fr.displayPixels = glueDisplayPixels;
    fr.handleProcs = p.hasHandleProcs ? glueHandleProcs() : nullptr;
    fr.advanceState = glueAdvanceState;
    fr.getPropertyObsolete = glueGetProperty;
    fr.colorServices = p.hasColorServices ? glueColorServices : nullptr;
    fr.imageServicesProcs = p.hasImageServices ? glueImageServicesProcs() : nullptr;
    fr.propertyProcs = p.hasPropertyProcs ? gluePropertyProcs() : nullptr;
    fr.channelPortProcs = p.hasChannelPorts ? glueChannelPortProcs() : nullptr;
    fr.sSPBasic = p.hasBasicSuite ? glueBasicSuite() : nullptr;
    fr.descriptorParameters = p.hasDescriptorParameters ? &g_descriptorParameters : nullptr;

    if (p.hasDescriptorParameters) {
        g_descriptorParameters.descriptorParametersVersion = p.descriptorParametersVersion;
        g_descriptorParameters.playInfo = p.playInfo;
        g_descriptorParameters.recordInfo = p.recordInfo;
        g_hostDescriptor = p.descriptor;
        g_descriptorParameters.descriptor =
            p.descriptor != 0 ? glueAddressToPointer<PI::PIDescriptorHandle>(SPD_ReadedList) : nullptr;
        g_descriptorParameters.writeDescriptorProcs = glueWriteDescriptorProcs();
        g_descriptorParameters.readDescriptorProcs = glueReadDescriptorProcs();
        rpcLog("glue descriptorParameters descriptor = %p playInfo = %d recordInfo = %d\n",
               static_cast<void*>(g_descriptorParameters.descriptor), g_descriptorParameters.playInfo,
               g_descriptorParameters.recordInfo);
    }
}

void initAboutRecord(PI::AboutRecord& about) {
    std::memset(static_cast<void*>(&about), 0, sizeof about);
    about.platformData = &g_platformData;
    about.sSPBasic = glueBasicSuite();
}

void storeRecordChanges(FilterReturnMsg& reply) {
    const PI::FilterRecord* filterRecord = checkedRecord();
    const PI::FilterRecord& fr = *filterRecord;
    FilterRecordChanges& c = reply.changes;

    c.parameters = gluePointerToAddress(fr.parameters);
    if (fr.bigDocumentData) {
        c.inRect = fr.bigDocumentData->inRect32;
        c.outRect = fr.bigDocumentData->outRect32;
        c.maskRect = fr.bigDocumentData->maskRect32;
    } else {
        c.inRect = packed(fr.inRect);
        c.outRect = packed(fr.outRect);
        c.maskRect = packed(fr.maskRect);
    }
    c.inLoPlane = fr.inLoPlane;
    c.inHiPlane = fr.inHiPlane;
    c.outLoPlane = fr.outLoPlane;
    c.outHiPlane = fr.outHiPlane;
    c.autoMask = fr.autoMask;
    c.wantLayout = fr.wantLayout;
    c.dummyPlaneValue = fr.dummyPlaneValue;
    c.wantsAbsolute = fr.wantsAbsolute;
    c.inputPadding = fr.inputPadding;
    c.outputPadding = fr.outputPadding;
    c.maskPadding = fr.maskPadding;
    c.inputRate = fr.inputRate;
    c.maskRate = fr.maskRate;
    c.inPreDummyPlanes = fr.inPreDummyPlanes;
    c.inPostDummyPlanes = fr.inPostDummyPlanes;
    c.outPreDummyPlanes = fr.outPreDummyPlanes;
    c.outPostDummyPlanes = fr.outPostDummyPlanes;
    if (const PI::PIDescriptorParameters* d = fr.descriptorParameters) {
        c.descriptorParametersVersion = d->descriptorParametersVersion;
        c.playInfo = d->playInfo;
        c.recordInfo = d->recordInfo;
        c.descriptor = g_hostDescriptor;
        rpcLog("glue FR changes descriptor = %p playInfo = %d recordInfo = %d\n", static_cast<void*>(d->descriptor),
               d->playInfo, d->recordInfo);
    } else {
        c.descriptorParametersVersion = 0;
        c.playInfo = 0;
        c.recordInfo = 0;
        c.descriptor = 0;
    }
    std::memset(c.errorString, 0, sizeof c.errorString);
    if (fr.errorString)
        copyPascalString(c.errorString, fr.errorString);
}

// ---- rectangle holders ------------------------------------------------------

std::int32_t bytesPerChannel(std::int16_t mode) {
    switch (mode) {
    case PI::ModeGrayScale:
    case PI::ModeRGBColor:
    case PI::ModeCMYKColor:
    case PI::ModeLabColor:
        return 1;
    case PI::ModeGray16:
    case PI::ModeRGB48:
    case PI::ModeLab48:
    case PI::ModeCMYK64:
        return 2;
    case PI::ModeRGB96:
    case PI::ModeGray32:
        return 4;
    default:
        return 0;
    }
}

RectHolder::RectHolder() = default;

void RectHolder::reset() {
    rect_ = IRect();
    first_ = -1;
    last_ = -1;
    override_ = 0;
    std::vector<unsigned char>().swap(buf_);
}

std::int32_t RectHolder::bytesPerSample() const {
    return override_ != 0 ? override_ : modeBytes();
}

std::uint64_t RectHolder::bufferSize(const IRect& rect, std::int32_t first, std::int32_t last,
                                     std::int32_t bytesPerSample) {
    if (rect.isEmpty() || last < first || bytesPerSample <= 0)
        return 0;
    const std::uint64_t factors[4] = {
        static_cast<std::uint64_t>(std::int64_t(rect.right) - rect.left),
        static_cast<std::uint64_t>(std::int64_t(last) - first + 1),
        static_cast<std::uint64_t>(std::int64_t(rect.bottom) - rect.top),
        static_cast<std::uint64_t>(bytesPerSample),
    };
    std::uint64_t size = 1;
    for (std::uint64_t f : factors) {
        if (__builtin_mul_overflow(size, f, &size))
            return std::numeric_limits<std::uint64_t>::max();
    }
    return size;
}

bool RectHolder::setRect(const IRect& rect, std::int32_t first, std::int32_t last, std::int32_t bytesOverride) {
    const std::int32_t b = bytesOverride != 0 ? bytesOverride : modeBytes();
    const std::uint64_t size = bufferSize(rect, first, last, b);
    // Nothing larger than one data stream can arrive or leave; and a
    // rectangle that needs bytes but gets none (a mode without a sample
    // size) could not be pointed into.
    if (size > RpcMsgPad::MaxDataStreamSize || (!rect.isEmpty() && size == 0)) {
        rpcAssertLog("RectHolder::setRect() refused\n    rect = (%d,%d,%d,%d) %d:%d [%d], %llu bytes\n", rect.left,
                     rect.top, rect.right, rect.bottom, first, last, b, static_cast<unsigned long long>(size));
        return false;
    }
    rect_ = rect;
    first_ = first;
    last_ = last;
    override_ = bytesOverride;
    buf_.resize(static_cast<std::size_t>(size));
    rpcLog("RectHolder::setRect() done\n    rect_ = (%d,%d,%d,%d) %d:%d [%d]\n", rect_.left, rect_.top, rect_.right,
           rect_.bottom, first_, last_, static_cast<int>(size));
    return true;
}

bool RectHolder::haveData(const IRect& rect, std::int32_t first, std::int32_t last) const {
    return first_ <= first && last <= last_ && rect_.contains(rect);
}

RectHolder& rectHolder(int index) {
    return g_holders[index];
}

IRect currentInRect() {
    return currentRect(&PI::BigDocumentStruct::inRect32, &PI::FilterRecord::inRect);
}

IRect currentOutRect() {
    return currentRect(&PI::BigDocumentStruct::outRect32, &PI::FilterRecord::outRect);
}

IRect currentMaskRect() {
    return currentRect(&PI::BigDocumentStruct::maskRect32, &PI::FilterRecord::maskRect);
}

// ---- transfer ---------------------------------------------------------------

PI::OSErr glueAdvanceState() {
    if (!saveOutRectData(false)) {
        rpcLog("glueAdvanceState() : syncRectsSave error\n");
        return PI::ParameterError;
    }
    if (!syncRectsLoad()) {
        rpcLog("glueAdvanceState() : syncRectsLoad error\n");
        return PI::ParameterError;
    }
    return PI::NoError;
}

bool syncRectsLoad() {
    const PI::FilterRecord* filterRecord = checkedRecord();
    if (!loadRectData(RPC_MaskRect, currentMaskRect(), 0, 0))
        return false;
    if (!loadRectData(RPC_OutRect, currentOutRect(), filterRecord->outLoPlane, filterRecord->outHiPlane))
        return false;
    if (!loadRectData(RPC_InRect, currentInRect(), filterRecord->inLoPlane, filterRecord->inHiPlane))
        return false;
    fixPointers();
    return true;
}

IRect checkLoadRectData(const IRect& rect, std::int32_t first, std::int32_t last) {
    const PI::FilterRecord* filterRecord = checkedRecord();
    const PI::BigDocumentStruct* big = filterRecord->bigDocumentData;

    std::int64_t wholeH, wholeV, floatH, floatV, imageH, imageV;
    if (big) {
        wholeH = big->wholeSize32.h;
        wholeV = big->wholeSize32.v;
        floatH = big->floatCoord32.h;
        floatV = big->floatCoord32.v;
        imageH = big->imageSize32.h;
        imageV = big->imageSize32.v;
    } else {
        wholeH = filterRecord->wholeSize.h;
        wholeV = filterRecord->wholeSize.v;
        floatH = filterRecord->floatCoord.h;
        floatV = filterRecord->floatCoord.v;
        imageH = filterRecord->imageSize.h;
        imageV = filterRecord->imageSize.v;
    }

    std::int64_t leftBound, topBound, rightBound, bottomBound;
    if (wholeH != 0 || wholeV != 0) {
        leftBound = -std::min<std::int64_t>(floatH, 0);
        topBound = -std::min<std::int64_t>(floatV, 0);
        rightBound = wholeH + leftBound;
        bottomBound = wholeV + topBound;
    } else if (imageH != 0 || imageV != 0) {
        leftBound = 0;
        topBound = 0;
        rightBound = imageH;
        bottomBound = imageV;
    } else {
        IRect f = fromRect(filterRecord->filterRect);
        if (big && !allZero(big->filterRect32))
            f = fromRect(big->filterRect32);
        leftBound = f.left;
        topBound = f.top;
        rightBound = f.right;
        bottomBound = f.bottom;
    }

    const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    if (rect.isEmpty() || left < leftBound || top < topBound || right > rightBound || bottom > bottomBound)
        return rect;

    const std::int64_t planes = std::int64_t(last) - first + 1;
    const std::uint64_t bpp = planes > 0 ? std::uint64_t(bytesPerChannel(filterRecord->imageMode)) * planes : 0;
    const std::uint64_t M = RpcSlaveBroker::get_max_data_size();
    if (bpp == 0)
        return rect;

    const std::int64_t R64 = std::min(roundUp64(right), rightBound);
    const std::int64_t B64 = std::min(roundUp64(bottom), bottomBound);
    const std::uint64_t rows = std::uint64_t(B64 - top);
    // The master's rectangle can be as large as 2^32 x 2^32 pixels of 32768
    // planes: the product must not wrap into a small size.
    if (static_cast<unsigned __int128>(std::uint64_t(R64 - left)) * rows * bpp >= M)
        return rect;

    std::int64_t newWidth;
    const std::uint64_t w = M / (rows * bpp);
    if (left + std::int64_t(w) < rightBound) {
        const std::int64_t x = roundDown64(left + std::int64_t(w));
        newWidth = x >= right ? x - left : std::int64_t(w);
    } else {
        newWidth = rightBound - left;
    }

    std::int64_t newHeight;
    const std::uint64_t h = M / (std::uint64_t(newWidth) * bpp);
    if (h <= rows) {
        newHeight = B64 - top;
    } else if (top + std::int64_t(h) > bottomBound) {
        newHeight = bottomBound - top;
    } else {
        const std::int64_t y = roundDown64(top + std::int64_t(h));
        newHeight = y >= bottom ? y - top : B64 - top;
    }

    const IRect grown(rect.left, rect.top, static_cast<int>(left + newWidth), static_cast<int>(top + newHeight));
    if (grown.contains(rect)) {
        rpcLog("checkLoadRectData: expand rect from [%d,%d:%d,%d] to [%d,%d:%d,%d]\n", rect.left, rect.top,
               rect.right, rect.bottom, grown.left, grown.top, grown.right, grown.bottom);
        return grown;
    }
    rpcLog(" checkLoadRectData : logic error\n");
    return rect;
}

bool loadRectData(int index, const IRect& rect, std::int32_t first, std::int32_t last) {
    if (rect.isEmpty())
        return true;
    RectHolder& holder = g_holders[index];
    if (holder.haveData(rect, first, last))
        return true;

    const IRect request = checkLoadRectData(rect, first, last);
    if (!holder.setRect(request, first, last, index == RPC_MaskRect ? 1 : 0))
        return false;
    rpcLog("Zelvo::Glue::loadRectData( %d ) : [%d,%d,%d,%d] [%d:%d]\n", index, request.left, request.top,
           request.right, request.bottom, first, last);

    RpcSlaveBroker::send_msg(S2M_GetRectData, rectMessage(holder, static_cast<std::uint8_t>(index)));
    ZELVO_GLUE_EXPECT(M2S_DataStream);
    std::vector<unsigned char>& buf = holder.buffer();
    if (!RpcSlaveBroker::receive_data_block(buf.data(), static_cast<std::int64_t>(buf.size())))
        return false;
    fixBuffer(holder);
    return true;
}

bool saveOutRectData(bool force) {
    RectHolder& holder = g_holders[RPC_OutRect];
    if (holder.rect().isEmpty())
        return true;
    if (!force) {
        const PI::FilterRecord* filterRecord = checkedRecord();
        const IRect current = currentOutRect();
        if (current.isEmpty() || holder.haveData(current, filterRecord->outLoPlane, filterRecord->outHiPlane))
            return true;
    }
    rpcLog("Zelvo::Glue::saveOutRectData() : [%d,%d,%d,%d] [%d:%d]\n", holder.rect().left, holder.rect().top,
           holder.rect().right, holder.rect().bottom, holder.firstPlane(), holder.lastPlane());

    RpcSlaveBroker::send_msg(S2M_SetRectData, rectMessage(holder, RPC_OutRect));
    ZELVO_GLUE_EXPECT(M2S_ClearToSend);
    fixBuffer(holder);
    const std::vector<unsigned char>& buf = holder.buffer();
    if (!RpcSlaveBroker::send_data_block(buf.data(), static_cast<std::int64_t>(buf.size()))) {
        rpcAlert("Zelvo::Glue::saveOutRectData() : send_data_block() failed\n");
        return false;
    }
    ZELVO_GLUE_EXPECT(M2S_Void);
    holder.setRect(IRect(), 0, 0, 0);
    return true;
}

void fixBuffer(RectHolder& holder) {
    if (!RpcSlaveBroker::byte_order_differs())
        return;
    const std::int16_t mode = checkedRecord()->imageMode;
    const bool deep16 = mode >= PI::ModeGray16 && mode <= PI::ModeCMYK64;
    const bool deep32 = mode == PI::ModeRGB96 || mode == PI::ModeGray32;
    // Samples of the holder's own size: the mask holder keeps one byte per
    // sample in every mode and has nothing to turn.
    const std::int32_t b = holder.bytesPerSample();
    std::vector<unsigned char>& buf = holder.buffer();
    if (deep16 && b == 2) {
        for (std::size_t i = 0; i + 1 < buf.size(); i += 2)
            std::swap(buf[i], buf[i + 1]);
    } else if (deep32 && b == 4) {
        for (std::size_t i = 0; i + 3 < buf.size(); i += 4) {
            std::swap(buf[i], buf[i + 3]);
            std::swap(buf[i + 1], buf[i + 2]);
        }
    }
}

// ---- parameters handle ------------------------------------------------------

bool parametersHandleHolds(std::int32_t bytes) {
    const PI::FilterRecord* filterRecord = g_current;
    if (!filterRecord || !filterRecord->parameters || !filterRecord->handleProcs ||
        !filterRecord->handleProcs->getSizeProc)
        return false;
    std::int64_t size = -1;
    const std::uint64_t handle = gluePointerToAddress(filterRecord->parameters);
    for (const LockedHandleInfo& entry : lockedHandles()) {
        if (entry.handle == handle)
            size = entry.size;
    }
    if (size < 0)
        size = filterRecord->handleProcs->getSizeProc(filterRecord->parameters);
    rpcLog("parametersHandleHolds( %d ) : handle %p holds %lld bytes\n", bytes,
           static_cast<void*>(filterRecord->parameters), static_cast<long long>(size));
    return size >= bytes;
}

// ---- tests ------------------------------------------------------------------

void resetGlueState() {
    resetRecordState();
    resetSuitesState();
    resetDescriptorState();
}

} // namespace Glue
} // namespace Zelvo
