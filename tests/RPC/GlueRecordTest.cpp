// The worker-side filter record: its rebuild from the packed record of a
// selector, the answer after a selector, the rectangle holders with the
// read-ahead and the deferred output flush, against the host peer.

#include "GlueTestSupport.h"

#include <algorithm>
#include <limits>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using Zelvo::TestHost::ChannelOptions;
using Zelvo::TestHost::HostImage;

namespace {

// The record, the holders and the descriptor state belong to the process, not to an object of the
// test, so they are reset on both sides of each test; otherwise a value could seem to be filled in
// when it was only left over.
class GlueRecord : public ::testing::Test {
protected:
    void SetUp() override { resetGlueState(); }
    void TearDown() override { resetGlueState(); }
    ScopedChannelLog log_{"On"};
};

// ---- rebuilding the record ------------------------------------------------------

TEST_F(GlueRecord, PackedRecordOffsetsFillTheRecord) {
    resetGlueState();
    // The packed record as the master writes it, byte by byte at its offsets.
    RawRecord raw(600);
    // The values differ from field to field wherever possible, so that two swapped offsets show
    // up. Rectangles lie as top, left, bottom, right: offsets 60 to 72 hold 1, 2, 799, 998. Sizes
    // lie as horizontal, then vertical.
    raw.put<std::uint64_t>(8, 0x1122334455667788ull)
        .put<std::int16_t>(16, -7)
        .put<std::uint8_t>(24, 1)    // resource procedures
        .put<std::uint8_t>(25, 1)    // handle procedures
        .put<std::uint8_t>(26, 0)    // advance state: only logged
        .put<std::uint8_t>(27, 0)    // colour services
        .put<std::uint8_t>(28, 1)    // image services
        .put<std::uint8_t>(29, 0)    // property procedures
        .put<std::uint8_t>(30, 1)    // channel ports
        .put<std::uint8_t>(31, 1)    // basic suite
        .put<std::uint8_t>(32, 0)    // descriptor parameters
        .put<std::uint64_t>(40, 0xABCDEF01ull)
        .put<std::int32_t>(48, 1000)
        .put<std::int32_t>(52, 800)
        .put<std::int16_t>(56, 3)
        .put<std::int32_t>(60, 1).put<std::int32_t>(64, 2).put<std::int32_t>(68, 799).put<std::int32_t>(72, 998)
        .put<std::uint16_t>(76, 10).put<std::uint16_t>(78, 11).put<std::uint16_t>(80, 12)
        .put<std::uint16_t>(82, 20).put<std::uint16_t>(84, 21).put<std::uint16_t>(86, 22)
        .put<std::int32_t>(88, 3).put<std::int32_t>(92, 4).put<std::int32_t>(96, 67).put<std::int32_t>(100, 68)
        .put<std::int16_t>(104, 0).put<std::int16_t>(106, 2)
        .put<std::int32_t>(108, 5).put<std::int32_t>(112, 6).put<std::int32_t>(116, 69).put<std::int32_t>(120, 70)
        .put<std::int16_t>(124, 1).put<std::int16_t>(126, 1)
        .put<std::uint8_t>(128, 1).put<std::uint8_t>(129, 1).put<std::uint8_t>(130, 1)
        .put<std::int32_t>(132, 7).put<std::int32_t>(136, 8).put<std::int32_t>(140, 71).put<std::int32_t>(144, 72)
        .put<std::uint32_t>(148, 0x01020304u).put<std::uint32_t>(152, 0x05060708u)
        .put<std::uint32_t>(156, 0x3842494Du)
        .put<std::int16_t>(160, 3)
        .put<std::int32_t>(164, 72 << 16).put<std::int32_t>(168, 96 << 16)
        .put<std::int32_t>(172, -3).put<std::int32_t>(176, -4)
        .put<std::int32_t>(180, 1010).put<std::int32_t>(184, 810)
        .put<std::uint8_t>(188, 0xA1).put<std::uint8_t>(227, 0xA2)
        .put<std::int16_t>(230, 1).put<std::int16_t>(232, 2).put<std::int16_t>(234, 255)
        .put<std::uint8_t>(237, 1)
        .put<std::int16_t>(240, 5).put<std::int16_t>(242, 6).put<std::int16_t>(244, 7)
        .put<std::int32_t>(248, 1 << 16).put<std::int32_t>(252, 2 << 16)
        .put<std::int16_t>(296, 9).put<std::int16_t>(298, 1).put<std::int16_t>(300, 2)
        .put<std::uint64_t>(304, 0x4444ull)
        .put<std::uint64_t>(568, 0xBEEFull)
        .put<std::int32_t>(576, 8)
        .put<std::uint64_t>(584, 0xCC00ull)
        .put<std::int32_t>(592, 3144)
        .put<std::int8_t>(596, -1);
    // Nineteen 16-bit counts in a row: i = 0 writes 100 at offset 256 and i = 18 writes 118 at
    // 292. The block ends at 294, just short of the next field at 296.
    for (int i = 0; i < 19; ++i)
        raw.put<std::int16_t>(256 + 2 * i, static_cast<std::int16_t>(100 + i));

    initFilterRecord(raw.as<PackedFilterRecord>());
    const PI::FilterRecord& fr = workerFilterRecord();
    ASSERT_EQ(currentFilterRecord(), &fr);
    EXPECT_EQ(selectorData(), 0x1122334455667788ull);
    EXPECT_EQ(selectorResult(), -7);

    // No dimension is above 30000, so the record stays with its 16-bit fields and the
    // large-document part is not attached.
    EXPECT_EQ(fr.bigDocumentData, nullptr);
    EXPECT_EQ(fr.imageSize.h, 1000);
    EXPECT_EQ(fr.imageSize.v, 800);
    EXPECT_EQ(fr.planes, 3);
    EXPECT_EQ(fr.imageMode, 3);
    EXPECT_EQ(fr.filterRect.top, 1);
    EXPECT_EQ(fr.filterRect.left, 2);
    EXPECT_EQ(fr.filterRect.bottom, 799);
    EXPECT_EQ(fr.filterRect.right, 998);
    EXPECT_EQ(fr.background.red, 10);
    EXPECT_EQ(fr.background.blue, 12);
    EXPECT_EQ(fr.foreground.green, 21);
    EXPECT_EQ(fr.inRect.top, 3);
    EXPECT_EQ(fr.inRect.left, 4);
    EXPECT_EQ(fr.inRect.bottom, 67);
    EXPECT_EQ(fr.inRect.right, 68);
    EXPECT_EQ(fr.inHiPlane, 2);
    EXPECT_EQ(fr.outRect.right, 70);
    EXPECT_EQ(fr.outLoPlane, 1);
    EXPECT_EQ(fr.isFloating, 1);
    EXPECT_EQ(fr.haveMask, 1);
    EXPECT_EQ(fr.autoMask, 1);
    EXPECT_EQ(fr.maskRect.top, 7);
    EXPECT_EQ(fr.maskRect.right, 72);
    // The packed colours are 32-bit numbers spread over four bytes, lowest first: 0x01020304 puts
    // 0x04 into element 0, and 0x05060708 puts 0x05 into element 3.
    EXPECT_EQ(fr.backColor[0], 0x04);
    EXPECT_EQ(fr.foreColor[3], 0x05);
    EXPECT_EQ(fr.hostSig, 0x3842494Du);
    EXPECT_EQ(fr.imageHRes, 72 << 16);
    EXPECT_EQ(fr.imageVRes, 96 << 16);
    EXPECT_EQ(fr.floatCoord.h, -3);
    EXPECT_EQ(fr.floatCoord.v, -4);
    EXPECT_EQ(fr.wholeSize.h, 1010);
    EXPECT_EQ(fr.wholeSize.v, 810);
    EXPECT_EQ(fr.monitor.bytes[0], 0xA1);
    // The monitor block is copied as 40 raw bytes. Index 39 comes from offset 188 + 39 = 227, so
    // checking both ends proves its start and its length.
    EXPECT_EQ(fr.monitor.bytes[39], 0xA2);
    EXPECT_EQ(fr.wantLayout, 1);
    EXPECT_EQ(fr.filterCase, 2);
    EXPECT_EQ(fr.dummyPlaneValue, 255);
    EXPECT_EQ(fr.wantsAbsolute, 1);
    EXPECT_EQ(fr.inputPadding, 5);
    EXPECT_EQ(fr.outputPadding, 6);
    EXPECT_EQ(fr.maskPadding, 7);
    EXPECT_EQ(fr.inputRate, 1 << 16);
    EXPECT_EQ(fr.maskRate, 2 << 16);
    // The plane counts in the interface's order.
    EXPECT_EQ(fr.inLayerPlanes, 100);
    EXPECT_EQ(fr.inTransparencyMask, 101);
    EXPECT_EQ(fr.inLayerMasks, 102);
    EXPECT_EQ(fr.inInvertedLayerMasks, 103);
    EXPECT_EQ(fr.inNonLayerPlanes, 104);
    EXPECT_EQ(fr.outLayerPlanes, 105);
    EXPECT_EQ(fr.outTransparencyMask, 106);
    EXPECT_EQ(fr.outLayerMasks, 107);
    EXPECT_EQ(fr.outInvertedLayerMasks, 108);
    EXPECT_EQ(fr.outNonLayerPlanes, 109);
    EXPECT_EQ(fr.absLayerPlanes, 110);
    EXPECT_EQ(fr.absTransparencyMask, 111);
    EXPECT_EQ(fr.absLayerMasks, 112);
    EXPECT_EQ(fr.absInvertedLayerMasks, 113);
    EXPECT_EQ(fr.absNonLayerPlanes, 114);
    EXPECT_EQ(fr.inPreDummyPlanes, 115);
    EXPECT_EQ(fr.inPostDummyPlanes, 116);
    EXPECT_EQ(fr.outPreDummyPlanes, 117);
    EXPECT_EQ(fr.outPostDummyPlanes, 118);
    // Handles and references are carried over as bare addresses. The ones used here belong to no
    // memory of this process, so the rebuild must not follow them.
    EXPECT_EQ(fr.parameters, glueAddressToPointer<PI::Handle>(0xABCDEF01ull));
    EXPECT_EQ(fr.plugInRef, glueAddressToPointer<void*>(0xBEEFull));
    EXPECT_EQ(fr.depth, 8);
    EXPECT_EQ(fr.iCCprofileData, glueAddressToPointer<PI::Handle>(0xCC00ull));
    EXPECT_EQ(fr.iCCprofileSize, 3144);
    EXPECT_EQ(fr.canUseICCProfiles, -1);  // widened with its sign

    // The worker's own procedures, and the offered tables only.
    EXPECT_NE(fr.abortProc, nullptr);
    EXPECT_NE(fr.progressProc, nullptr);
    EXPECT_NE(fr.hostProc, nullptr);
    EXPECT_NE(fr.platformData, nullptr);
    // The platform data is a valid pointer to a 64-bit zero, not a null pointer, so a filter may
    // read through it but finds no window there.
    EXPECT_EQ(*static_cast<std::uint64_t*>(fr.platformData), 0u);
    EXPECT_EQ(fr.bufferProcs, glueBufferProcs());
    EXPECT_EQ(fr.resourceProcs, glueResourceProcs());
    EXPECT_EQ(fr.handleProcs, glueHandleProcs());
    // Present although its flag at offset 26 is 0: that flag is only logged. The flags for colour
    // services, property procedures and descriptor parameters, also 0, do leave their pointers
    // null below.
    EXPECT_EQ(fr.advanceState, &glueAdvanceState);
    EXPECT_EQ(fr.getPropertyObsolete, &glueGetProperty);
    EXPECT_EQ(fr.colorServices, nullptr);
    EXPECT_EQ(fr.imageServicesProcs, glueImageServicesProcs());
    EXPECT_EQ(fr.propertyProcs, nullptr);
    EXPECT_EQ(fr.channelPortProcs, glueChannelPortProcs());
    EXPECT_EQ(fr.sSPBasic, glueBasicSuite());
    EXPECT_EQ(fr.descriptorParameters, nullptr);
    EXPECT_EQ(fr.errorString, nullptr);
    EXPECT_EQ(fr.documentInfo, nullptr);
    // The packed record has no source for this field or for the ones around it, so they must stay
    // at zero instead of showing old content.
    EXPECT_EQ(fr.maxSpace, 0);
    EXPECT_EQ(fr.supportsPadding, 0);
}

TEST_F(GlueRecord, AcceptanceRecordSetsTheSixteenBitFields) {
    resetGlueState();
    initFilterRecord(packedRecord(1000, 800, 3, 3));
    const PI::FilterRecord& fr = workerFilterRecord();
    EXPECT_EQ(fr.bigDocumentData, nullptr);
    EXPECT_EQ(fr.imageSize.h, 1000);
    EXPECT_EQ(fr.imageSize.v, 800);
    EXPECT_EQ(fr.wholeSize.h, 1000);
    EXPECT_EQ(fr.wholeSize.v, 800);
    // packedRecord() spans the filter rectangle over the whole image, so the height returns as
    // bottom and the width as right. Several later tests count on this.
    EXPECT_EQ(fr.filterRect.bottom, 800);
    EXPECT_EQ(fr.filterRect.right, 1000);
    EXPECT_EQ(fr.imageMode, 3);
    EXPECT_EQ(fr.planes, 3);
}

struct BigCase {
    const char* name;
    std::int32_t width, height, wholeWidth, wholeHeight;
    bool big;
};

// Takes the resets from GlueRecord and the case from the parameter, so each size runs as a test of
// its own with clean state.
class GlueBigDocument : public GlueRecord, public ::testing::WithParamInterface<BigCase> {};

TEST_P(GlueBigDocument, ThirtyThousandAndOneUsesTheBigDocumentRecord) {
    const BigCase c = GetParam();
    resetGlueState();
    // What the filter stored in the big-document record survives a rebuild.
    bigDocumentRecord().maskRect32 = PI::VRect{1, 2, 3, 4};
    bigDocumentRecord().PluginUsing32BitCoordinates = 1;

    PackedFilterRecord p = packedRecord(c.width, c.height, 3, 3);
    p.wholeWidth = c.wholeWidth;
    p.wholeHeight = c.wholeHeight;
    // The bottom of 30001 does not make the document big; the image and whole sizes alone decide.
    // In the small cases this rectangle therefore goes through the 16-bit fields, where 30001
    // still fits.
    p.inRect = PackedRect{10, 20, 30001, 40};
    p.outRect = PackedRect{11, 21, 31, 41};
    p.maskRect = PackedRect{12, 22, 32, 40000};
    p.floatCoordH = 5;
    p.floatCoordV = 6;
    initFilterRecord(p);
    const PI::FilterRecord& fr = workerFilterRecord();

    // The mask rectangle is always the 16-bit one (low 16 bits).
    EXPECT_EQ(fr.maskRect.top, 12);
    // 40000 does not fit into 16 signed bits and becomes 40000 - 65536 = -25536. The value is cut
    // in small and big documents alike.
    EXPECT_EQ(fr.maskRect.right, static_cast<std::int16_t>(40000 - 65536));
    // The rebuild writes neither the 32-bit mask rectangle nor the filter's flag. Clearing the
    // whole big-document record on each selector would lose what the filter stored there.
    EXPECT_EQ(bigDocumentRecord().maskRect32.top, 1);
    EXPECT_EQ(bigDocumentRecord().PluginUsing32BitCoordinates, 1);

    if (!c.big) {
        EXPECT_EQ(fr.bigDocumentData, nullptr);
        // For the width -40000 the low 16 bits read as 25536. The comparison with the limit is
        // signed, so a negative size counts as small however large its magnitude.
        EXPECT_EQ(fr.imageSize.h, static_cast<std::int16_t>(c.width));
        EXPECT_EQ(fr.inRect.bottom, static_cast<std::int16_t>(30001));  // low 16 bits
        EXPECT_EQ(fr.floatCoord.h, 5);
        return;
    }
    // The filter gets the address of the one shared record, not a copy, so what it changes there
    // is visible to the bridge afterwards.
    ASSERT_EQ(fr.bigDocumentData, &bigDocumentRecord());
    const PI::BigDocumentStruct& b = bigDocumentRecord();
    EXPECT_EQ(b.imageSize32.h, c.width);
    EXPECT_EQ(b.imageSize32.v, c.height);
    EXPECT_EQ(b.wholeSize32.h, c.wholeWidth);
    EXPECT_EQ(b.wholeSize32.v, c.wholeHeight);
    EXPECT_EQ(b.filterRect32.right, c.width);
    EXPECT_EQ(b.inRect32.bottom, 30001);
    EXPECT_EQ(b.outRect32.left, 21);
    EXPECT_EQ(b.floatCoord32.h, 5);
    EXPECT_EQ(b.floatCoord32.v, 6);
    // The 16-bit fields stay 0.
    EXPECT_EQ(fr.imageSize.h, 0);
    EXPECT_EQ(fr.imageSize.v, 0);
    EXPECT_EQ(fr.wholeSize.h, 0);
    EXPECT_EQ(fr.filterRect.right, 0);
    EXPECT_EQ(fr.inRect.bottom, 0);
    EXPECT_EQ(fr.outRect.right, 0);
    EXPECT_EQ(fr.floatCoord.h, 0);
    // The current rectangles come from the big-document record, the mask's
    // from it too once the filter sets it there.
    EXPECT_EQ(currentInRect(), IRect(20, 10, 40, 30001));
    EXPECT_EQ(currentMaskRect(), IRect(2, 1, 4, 3));
}

// 30000 in all four sizes is still small, and one more in either direction switches over. The two
// whole-size rows show that a small image inside a large document needs the 32-bit fields as well.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GlueBigDocument,
    ::testing::Values(BigCase{"AllBelow", 30000, 30000, 30000, 30000, false},
                      BigCase{"Width", 30001, 800, 30001, 800, true},
                      BigCase{"Height", 1000, 30001, 1000, 30001, true},
                      BigCase{"WholeWidthOnly", 100, 100, 30001, 100, true},
                      BigCase{"WholeHeightOnly", 100, 100, 100, 40000, true},
                      BigCase{"NegativeIsSmall", -40000, 100, 100, 100, false}),
    [](const ::testing::TestParamInfo<BigCase>& info) { return std::string(info.param.name); });

TEST_F(GlueRecord, DescriptorParametersWhenOffered) {
    resetGlueState();
    PackedFilterRecord p = packedRecord(100, 100, 3, 3);
    p.hasDescriptorParameters = 1;
    p.descriptorParametersVersion = 4;
    p.playInfo = 1;
    p.recordInfo = 2;
    p.descriptor = 0x123456789ull;
    initFilterRecord(p);
    const PI::FilterRecord& fr = workerFilterRecord();
    ASSERT_EQ(fr.descriptorParameters, &descriptorParametersRecord());
    EXPECT_EQ(fr.descriptorParameters->descriptorParametersVersion, 4);
    EXPECT_EQ(fr.descriptorParameters->playInfo, 1);
    EXPECT_EQ(fr.descriptorParameters->recordInfo, 2);
    // The filter never sees the host's handle. It gets the fixed value SPD_ReadedList, while the
    // real handle is kept apart in hostDescriptorHandle() for the answer.
    EXPECT_EQ(fr.descriptorParameters->descriptor, glueAddressToPointer<PI::PIDescriptorHandle>(SPD_ReadedList));
    EXPECT_EQ(fr.descriptorParameters->readDescriptorProcs, glueReadDescriptorProcs());
    EXPECT_EQ(fr.descriptorParameters->writeDescriptorProcs, glueWriteDescriptorProcs());
    EXPECT_EQ(hostDescriptorHandle(), 0x123456789ull);

    // Without a host descriptor the filter gets none.
    p.descriptor = 0;
    // Rebuilds over the result of the first call without a reset, so this also proves that an old
    // descriptor is cleared and does not survive into the next selector.
    initFilterRecord(p);
    EXPECT_EQ(workerFilterRecord().descriptorParameters->descriptor, nullptr);
    EXPECT_EQ(hostDescriptorHandle(), 0u);

    // Not offered: no record.
    p.hasDescriptorParameters = 0;
    initFilterRecord(p);
    EXPECT_EQ(workerFilterRecord().descriptorParameters, nullptr);
}

TEST_F(GlueRecord, AboutRecordIsZeroWithPlatformDataAndBasicSuite) {
    resetGlueState();
    PI::AboutRecord about;
    // Filled with non-zero bytes first, so that each zero found below must have been written by
    // initAboutRecord().
    std::memset(&about, 0xCD, sizeof about);
    initAboutRecord(about);
    EXPECT_NE(about.platformData, nullptr);
    EXPECT_EQ(*static_cast<std::uint64_t*>(about.platformData), 0u);
    EXPECT_EQ(about.sSPBasic, glueBasicSuite());
    EXPECT_EQ(about.plugInRef, nullptr);
    EXPECT_TRUE(std::all_of(std::begin(about.reserved), std::end(about.reserved), [](char c) { return c == 0; }));
}

// ---- the answer -------------------------------------------------------------------

TEST_F(GlueRecord, ChangesGoToTheirOffsetsOfTheAnswer) {
    resetGlueState();
    PackedFilterRecord p = packedRecord(100, 100, 3, 3);
    p.hasDescriptorParameters = 1;
    p.descriptor = 0x77ull;
    initFilterRecord(p);
    PI::FilterRecord& fr = workerFilterRecord();
    fr.parameters = glueAddressToPointer<PI::Handle>(0x5000ull);
    // A negative coordinate, to show that the 16-bit value is widened with its sign. Without that,
    // -1 would arrive as 65535 in the 32-bit field of the answer.
    fr.inRect = PI::Rect16{-1, 2, 3, 4};
    fr.inLoPlane = 0;
    fr.inHiPlane = 2;
    fr.outRect = PI::Rect16{5, 6, 7, 8};
    fr.outLoPlane = 1;
    fr.outHiPlane = 1;
    fr.autoMask = 1;
    fr.maskRect = PI::Rect16{9, 10, 11, -12};
    fr.wantLayout = 1;
    fr.dummyPlaneValue = -1;
    fr.wantsAbsolute = 1;
    fr.inputPadding = 2;
    fr.outputPadding = 3;
    fr.maskPadding = 4;
    fr.inputRate = 0x10000;
    fr.maskRate = 0x20000;
    fr.inPreDummyPlanes = 1;
    fr.inPostDummyPlanes = 2;
    fr.outPreDummyPlanes = 3;
    fr.outPostDummyPlanes = 4;
    fr.descriptorParameters->playInfo = 1;
    fr.descriptorParameters->recordInfo = 2;
    fr.descriptorParameters->descriptorParametersVersion = 3;
    // The error text carries its length in the first byte: 5, then the five characters. The other
    // elements are zero through the initialiser.
    unsigned char error[256] = {5, 'o', 'o', 'p', 's', '!'};
    fr.errorString = error;

    FilterReturnMsg reply = makeRecord<FilterReturnMsg>();
    storeRecordChanges(reply);
    const std::vector<unsigned char> b = bytesOf(reply);
    // The answer is 136 bytes of fixed fields followed by the 256-byte error string, 392 in all.
    // The reads by offset below depend on this size.
    ASSERT_EQ(b.size(), 392u);
    EXPECT_EQ(rawAt<std::uint64_t>(b, 24), 0x5000u);
    EXPECT_EQ(rawAt<std::int32_t>(b, 32), -1);  // sign-extended
    EXPECT_EQ(rawAt<std::int32_t>(b, 36), 2);
    EXPECT_EQ(rawAt<std::int32_t>(b, 44), 4);
    EXPECT_EQ(rawAt<std::int16_t>(b, 50), 2);
    EXPECT_EQ(rawAt<std::int32_t>(b, 52), 5);
    EXPECT_EQ(rawAt<std::int32_t>(b, 64), 8);
    EXPECT_EQ(rawAt<std::int16_t>(b, 68), 1);
    EXPECT_EQ(rawAt<std::uint8_t>(b, 72), 1);
    EXPECT_EQ(rawAt<std::int32_t>(b, 76), 9);
    EXPECT_EQ(rawAt<std::int32_t>(b, 88), -12);
    EXPECT_EQ(rawAt<std::int16_t>(b, 92), 1);
    EXPECT_EQ(rawAt<std::int16_t>(b, 94), -1);
    EXPECT_EQ(rawAt<std::uint8_t>(b, 96), 1);
    EXPECT_EQ(rawAt<std::int16_t>(b, 98), 2);
    EXPECT_EQ(rawAt<std::int16_t>(b, 100), 3);
    EXPECT_EQ(rawAt<std::int16_t>(b, 102), 4);
    EXPECT_EQ(rawAt<std::int32_t>(b, 104), 0x10000);
    EXPECT_EQ(rawAt<std::int32_t>(b, 108), 0x20000);
    EXPECT_EQ(rawAt<std::int16_t>(b, 112), 1);
    EXPECT_EQ(rawAt<std::int16_t>(b, 118), 4);
    // The three descriptor values are stored in another order than they were set above: version 3
    // at offset 120, play 1 at 122, record 2 at 124.
    EXPECT_EQ(rawAt<std::int16_t>(b, 120), 3);
    EXPECT_EQ(rawAt<std::int16_t>(b, 122), 1);
    EXPECT_EQ(rawAt<std::int16_t>(b, 124), 2);
    // The host gets its own handle 0x77 back. The filter's side of the record holds
    // SPD_ReadedList, which would mean nothing to the host.
    EXPECT_EQ(rawAt<std::uint64_t>(b, 128), 0x77u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[136]), 6), std::string("\x05oops!", 6));
    EXPECT_EQ(b[142], 0);

    // No error string, no descriptor parameters: zeros.
    fr.errorString = nullptr;
    fr.descriptorParameters = nullptr;
    FilterReturnMsg second = makeRecord<FilterReturnMsg>();
    // Dirtied on purpose: without an error string the whole 256-byte field must be cleared, not
    // just its length byte, or old bytes would go out with the answer.
    std::memset(second.changes.errorString, 0x55, sizeof second.changes.errorString);
    storeRecordChanges(second);
    const std::vector<unsigned char> c = bytesOf(second);
    EXPECT_TRUE(std::all_of(c.begin() + 136, c.end(), [](unsigned char x) { return x == 0; }));
    // The worker still remembers the handle 0x77 from the selector. Since the filter dropped its
    // descriptor record, the answer must carry 0 all the same.
    EXPECT_EQ(rawAt<std::uint64_t>(c, 128), 0u);
    EXPECT_EQ(rawAt<std::int16_t>(c, 122), 0);
}

TEST_F(GlueRecord, ChangesOfABigDocumentAreThirtyTwoBit) {
    resetGlueState();
    initFilterRecord(packedRecord(40000, 100, 3, 3));
    PI::BigDocumentStruct& big = bigDocumentRecord();
    // The left edge 35000 is beyond 32767, so it could not have passed through the 16-bit
    // rectangle. Finding it whole in the answer proves that the 32-bit fields are the source.
    big.inRect32 = PI::VRect{0, 35000, 64, 35064};
    big.outRect32 = PI::VRect{64, 39000, 128, 39064};
    big.maskRect32 = PI::VRect{1, 2, 3, 4};
    FilterReturnMsg reply = makeRecord<FilterReturnMsg>();
    storeRecordChanges(reply);
    EXPECT_EQ(reply.changes.inRect.left, 35000);
    EXPECT_EQ(reply.changes.inRect.right, 35064);
    EXPECT_EQ(reply.changes.outRect.top, 64);
    EXPECT_EQ(reply.changes.outRect.left, 39000);
    EXPECT_EQ(reply.changes.maskRect.bottom, 3);
}

TEST_F(GlueRecord, BytesPerChannelOfEachMode) {
    // Zero means "no usable sample size" and covers the modes the bridge cannot move as well as
    // numbers outside the table. Both ends are tested, with 18 above and -1 below.
    const std::pair<int, int> cases[] = {{0, 0},  {1, 1},  {2, 0},  {3, 1},  {4, 1},  {5, 0},  {6, 0},
                                         {7, 0},  {8, 0},  {9, 1},  {10, 2}, {11, 2}, {12, 2}, {13, 2},
                                         {14, 0}, {15, 0}, {16, 4}, {17, 4}, {18, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(bytesPerChannel(static_cast<std::int16_t>(c.first)), c.second) << "mode " << c.first;
}

TEST_F(GlueRecord, HolderSizesAreSixtyFourBitAndLargeOnesAreRefused) {
    resetGlueState();
    initFilterRecord(packedRecord(100, 100, 11, 3));  // 2 bytes per sample
    // 10 x 5 pixels, planes 0 to 2 and 2 bytes per sample give 10 * 5 * 3 * 2 = 300. The last
    // plane is inclusive.
    EXPECT_EQ(RectHolder::bufferSize(IRect(0, 0, 10, 5), 0, 2, 2), 300u);
    EXPECT_EQ(RectHolder::bufferSize(IRect(0, 0, 40000, 40000), 0, 0, 1), 1600000000u);
    // The width alone is 4294967294 and overflows 32 bits, and the full product overflows 64. The
    // size then stops at the largest value instead of wrapping to a small one that would pass the
    // limit.
    EXPECT_EQ(RectHolder::bufferSize(IRect(-2147483647, -2147483647, 2147483647, 2147483647), 0, 255, 4),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(RectHolder::bufferSize(IRect(5, 5, 5, 9), 0, 0, 1), 0u);
    // The first plane lies behind the last, so no plane is selected and the size is 0, not a
    // negative count turned into a huge unsigned one.
    EXPECT_EQ(RectHolder::bufferSize(IRect(0, 0, 9, 9), 2, 1, 1), 0u);

    RectHolder holder;
    // A last argument of 0 leaves the sample size to the current image mode, here 2 bytes. With
    // the mode set at the end of this test that lookup yields nothing, and the call fails.
    ASSERT_TRUE(holder.setRect(IRect(0, 0, 10, 5), 0, 2, 0));
    EXPECT_EQ(holder.buffer().size(), 300u);
    EXPECT_EQ(holder.bytesPerSample(), 2);
    holder.buffer()[0] = 9;
    // Growing keeps the bytes there.
    ASSERT_TRUE(holder.setRect(IRect(0, 0, 20, 5), 0, 2, 0));
    EXPECT_EQ(holder.buffer().size(), 600u);
    EXPECT_EQ(holder.buffer()[0], 9);

    // 1 GiB is the most a stream carries: more is refused before any
    // allocation, the holder left as it was.
    EXPECT_EQ(RectHolder::bufferSize(IRect(0, 0, 32768, 16384), 0, 0, 2), 1073741824u);
    // 32768 * 16384 pixels at 2 bytes are exactly 1 GiB, which is still allowed. At 3 bytes they
    // are 1610612736 and refused.
    EXPECT_FALSE(holder.setRect(IRect(0, 0, 32768, 16384), 0, 0, 3));
    EXPECT_FALSE(holder.setRect(IRect(0, 0, 2000000000, 2000000000), 0, 255, 4));
    // Rectangle and buffer still belong together after the two refusals. A holder that took the
    // new rectangle but kept the old buffer would be read past its end.
    EXPECT_EQ(holder.rect(), IRect(0, 0, 20, 5));
    EXPECT_EQ(holder.buffer().size(), 600u);

    // A mode without a sample size cannot hold pixels.
    initFilterRecord(packedRecord(100, 100, 2, 1));
    EXPECT_FALSE(holder.setRect(IRect(0, 0, 4, 4), 0, 0, 0));
}

// ---- read-ahead ---------------------------------------------------------------------

struct ReadAheadCase {
    const char* name;
    std::int32_t width, height;
    std::int16_t mode;
    IRect request;
    std::int32_t first, last;
    IRect expected;
};

class GlueReadAhead : public GlueChannelTest, public ::testing::WithParamInterface<ReadAheadCase> {};

TEST_P(GlueReadAhead, GrowsToWhatOneMessageHolds) {
    const ReadAheadCase c = GetParam();
    openChannel(ChannelOptions(), false);  // only the channel's size is used
    initFilterRecord(packedRecord(c.width, c.height, c.mode, 3));
    // The checked function only computes a rectangle and sends nothing, so no peer has to answer
    // here.
    EXPECT_EQ(checkLoadRectData(c.request, c.first, c.last), c.expected);
}

// Left and top stay as requested; the right edge grows to the image and the bottom by whole 64-row
// steps. At 3000 one-byte columns, 1344 rows make 4032000 bytes, and 1408 would make 4224000,
// which no longer fits. Two-byte samples stop at 640 rows, or 3840000 bytes. A request outside the
// image, too large already or without a sample size comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlueReadAhead,
    ::testing::Values(
        ReadAheadCase{"WholePlane1000x800", 1000, 800, 3, IRect(0, 0, 64, 64), 0, 0, IRect(0, 0, 1000, 800)},
        ReadAheadCase{"ThreePlanes1000x800", 1000, 800, 3, IRect(0, 0, 64, 64), 0, 2, IRect(0, 0, 1000, 800)},
        ReadAheadCase{"Rows3000x2000", 3000, 2000, 3, IRect(0, 0, 64, 64), 0, 0, IRect(0, 0, 3000, 1344)},
        ReadAheadCase{"LastRows3000x2000", 3000, 2000, 3, IRect(0, 1344, 64, 1408), 0, 0, IRect(0, 1344, 3000, 2000)},
        ReadAheadCase{"Deep3000x2000", 3000, 2000, 11, IRect(0, 0, 64, 64), 1, 1, IRect(0, 0, 3000, 640)},
        ReadAheadCase{"DeepMiddle3000x2000", 3000, 2000, 11, IRect(64, 640, 128, 704), 0, 0,
                      IRect(64, 640, 3000, 1344)},
        ReadAheadCase{"OutsideTheImage", 100, 100, 3, IRect(90, 90, 110, 100), 0, 0, IRect(90, 90, 110, 100)},
        ReadAheadCase{"AlreadyTooLarge", 5000, 5000, 3, IRect(0, 0, 5000, 1000), 0, 0, IRect(0, 0, 5000, 1000)},
        ReadAheadCase{"NoSampleSize", 100, 100, 2, IRect(0, 0, 64, 64), 0, 0, IRect(0, 0, 64, 64)},
        ReadAheadCase{"WideImageNarrowStrip", 100000 / 4, 64, 3, IRect(0, 0, 64, 64), 0, 0, IRect(0, 0, 25000, 64)}),
    [](const ::testing::TestParamInfo<ReadAheadCase>& info) { return std::string(info.param.name); });

TEST_F(GlueChannelTest, ReadAheadStaysInsideAFloatingSelectionsDocument) {
    openChannel(ChannelOptions(), false);
    PackedFilterRecord p = packedRecord(100, 100, 3, 1);
    // The selection lies 10 pixels left of and 20 above the document.
    p.floatCoordH = -10;
    // The bounds are the whole document seen from the selection: left 0 + 10, top 0 + 20, right 10
    // + 200, bottom 20 + 150. The image size of 100 x 100 plays no part in them.
    p.floatCoordV = -20;
    p.wholeWidth = 200;
    p.wholeHeight = 150;
    initFilterRecord(p);
    // Bounds: 10, 20, 210, 170.
    EXPECT_EQ(checkLoadRectData(IRect(10, 20, 74, 84), 0, 0), IRect(10, 20, 210, 170));
    // Left 5 lies outside the bounds that start at 10. Growing or clipping such a request would
    // give the filter other pixels than it asked for, so it is left alone.
    EXPECT_EQ(checkLoadRectData(IRect(5, 20, 74, 84), 0, 0), IRect(5, 20, 74, 84));
}

// ---- transfer against the peer ------------------------------------------------------

// Walks the image as the filter code does: plane by plane, rows of 64 x 64
// tiles from the top, each tile from the left; checks every sample the
// record points at.
::testing::AssertionResult readAllTiles(const HostImage& image, int firstPlane, int lastPlane) {
    PI::FilterRecord& fr = workerFilterRecord();
    for (int plane = firstPlane; plane <= lastPlane; ++plane) {
        for (int top = 0; top < image.height; top += 64) {
            for (int left = 0; left < image.width; left += 64) {
                // Tiles at the right and bottom edges are cut to the image. With a width of 200
                // the last tile runs from 192 to 200, because a request beyond the edge would
                // switch off the read-ahead.
                const int bottom = std::min(image.height, top + 64);
                const int right = std::min(image.width, left + 64);
                fr.inRect = PI::Rect16{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                                       static_cast<std::int16_t>(bottom), static_cast<std::int16_t>(right)};
                fr.inLoPlane = fr.inHiPlane = static_cast<std::int16_t>(plane);
                if (glueAdvanceState() != 0)
                    return ::testing::AssertionFailure() << "advance state failed at " << left << "," << top;
                // The data pointer refers to the top left of the requested tile, not of the
                // holder. The row step is the holder's, so it can be far larger than the 64 pixels
                // of the tile.
                const unsigned char* rowStart = static_cast<const unsigned char*>(fr.inData);
                for (int y = top; y < bottom; ++y, rowStart += fr.inRowBytes) {
                    for (int x = left; x < right; ++x) {
                        const unsigned char* s = rowStart + (x - left) * fr.inColumnBytes;
                        // Comparing only one sample is enough because the request names a single
                        // plane; the column step skips whatever else the holder keeps between two
                        // pixels.
                        if (std::memcmp(s, image.sample(plane, x, y), image.bytesPerSample) != 0)
                            return ::testing::AssertionFailure()
                                   << "sample " << plane << " (" << x << "," << y << ") differs";
                    }
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The last member is the number of rectangle requests one plane may cost. It follows from the
// image size, the sample size and what one message can carry.
struct TransferCase {
    const char* name;
    int width, height;
    std::int16_t mode;
    int bytes;
    std::size_t requestsPerPlane;
};

class GlueReadTransfer : public GlueChannelTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(GlueReadTransfer, OneRequestServesManyTiles) {
    const TransferCase c = GetParam();
    openChannel();
    HostImage image(c.width, c.height, 3, c.bytes);
    image.fillPattern(7);
    peer_->setInput(image);
    initFilterRecord(packedRecord(c.width, c.height, c.mode, 3));

    EXPECT_TRUE(readAllTiles(image, 0, 2));
    EXPECT_EQ(peer_->error(), "");
    // For the 3000 x 2000 two-byte image a holder takes 640 rows: three of those cover 1920, and a
    // fourth takes the remaining 80. Three planes thus cost 12 requests for well over a thousand
    // tiles each.
    EXPECT_EQ(peer_->count(S2M_GetRectData), 3 * c.requestsPerPlane);
    EXPECT_EQ(peer_->requests().size(), 3 * c.requestsPerPlane);  // nothing else was sent
    // Every request asked for one plane of the input.
    for (const TestHost::PeerRequest& r : peer_->requests()) {
        EXPECT_EQ(r.record.size(), 32u);
        // Offsets 24 and 25 hold the first and last plane. They are equal because the read-ahead
        // grows the rectangle but does not add planes nobody asked for.
        EXPECT_EQ(rawAt<std::uint8_t>(r.record, 24), rawAt<std::uint8_t>(r.record, 25));
        EXPECT_EQ(rawAt<std::uint8_t>(r.record, 26), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlueReadTransfer,
                         ::testing::Values(TransferCase{"Gray1000x800", 1000, 800, 3, 1, 1},
                                           TransferCase{"Rgb3000x2000", 3000, 2000, 3, 1, 2},
                                           TransferCase{"Rgb48_3000x2000", 3000, 2000, 11, 2, 4},
                                           TransferCase{"Float200x130", 200, 130, 16, 4, 1}),
                         [](const ::testing::TestParamInfo<TransferCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GlueChannelTest, RectangleRequestCarriesLeftTopBottomRight) {
    openChannel();
    HostImage image(300, 200, 4, 1);
    image.fillPattern(3);
    peer_->setInput(image);
    initFilterRecord(packedRecord(300, 200, 4, 4));
    PI::FilterRecord& fr = workerFilterRecord();
    // Outside the document bounds nothing is read ahead.
    fr.inRect = PI::Rect16{10, 20, 250, 30};
    fr.inLoPlane = 1;
    fr.inHiPlane = 3;
    ASSERT_EQ(glueAdvanceState(), 0);
    const std::vector<TestHost::PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].id, S2M_GetRectData);
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 0), 32u);
    // The message stores left, top, bottom, right, which is neither the record's order nor that of
    // IRect. Four different numbers make a swap visible.
    EXPECT_EQ(rawAt<std::int32_t>(r[0].record, 8), 20);    // left
    EXPECT_EQ(rawAt<std::int32_t>(r[0].record, 12), 10);   // top
    EXPECT_EQ(rawAt<std::int32_t>(r[0].record, 16), 250);  // bottom
    EXPECT_EQ(rawAt<std::int32_t>(r[0].record, 20), 30);   // right
    EXPECT_EQ(rawAt<std::uint8_t>(r[0].record, 24), 1);
    EXPECT_EQ(rawAt<std::uint8_t>(r[0].record, 25), 3);
    EXPECT_EQ(rawAt<std::uint8_t>(r[0].record, 26), 0);
    EXPECT_EQ(rawAt<std::uint8_t>(r[0].record, 27), 0);

    // Interleaved planes: pixel (21, 11), planes 1..3.
    EXPECT_EQ(fr.inColumnBytes, 3);
    // Ten pixels of three one-byte planes make 30 bytes per row, with a pixel every 3 bytes and a
    // plane every byte.
    EXPECT_EQ(fr.inRowBytes, 30);
    EXPECT_EQ(fr.inPlaneBytes, 1);
    // One row and one column into the rectangle is 30 + 3 = 33 bytes, the pixel at x = 21, y = 11,
    // since the data starts at x = 20, y = 10.
    const unsigned char* s = static_cast<const unsigned char*>(fr.inData) + fr.inRowBytes + fr.inColumnBytes;
    EXPECT_EQ(s[0], image.value(1, 21, 11));
    EXPECT_EQ(s[2], image.value(3, 21, 11));

    // A rectangle inside the holder, with planes inside its planes, sends
    // nothing and points into the holder.
    fr.inRect = PI::Rect16{100, 25, 101, 26};
    fr.inLoPlane = fr.inHiPlane = 2;
    ASSERT_EQ(glueAdvanceState(), 0);
    EXPECT_EQ(peer_->requests().size(), 1u);
    EXPECT_EQ(*static_cast<const unsigned char*>(fr.inData), image.value(2, 25, 100));
    // The step stays 3 although one plane was asked for, because the pointer leads into the holder
    // with its three planes. A filter that assumed a step of 1 would read the neighbouring planes.
    EXPECT_EQ(fr.inColumnBytes, 3);
}

TEST_F(GlueChannelTest, EmptyRectanglesGetNullPointersAndLeaveTheHolders) {
    openChannel();
    HostImage image(64, 64, 1, 1);
    image.fillPattern(1);
    peer_->setInput(image);
    initFilterRecord(packedRecord(64, 64, 1, 1));
    PI::FilterRecord& fr = workerFilterRecord();
    fr.inRect = PI::Rect16{0, 0, 64, 64};
    ASSERT_EQ(glueAdvanceState(), 0);
    EXPECT_NE(fr.inData, nullptr);
    const IRect held = rectHolder(RPC_InRect).rect();

    fr.inRect = PI::Rect16{5, 5, 5, 9};  // empty
    // Impossible old values, so that the zeros checked next must have been written by this
    // advance.
    fr.inData = reinterpret_cast<void*>(1);
    fr.inRowBytes = fr.inColumnBytes = fr.inPlaneBytes = 7;
    ASSERT_EQ(glueAdvanceState(), 0);
    EXPECT_EQ(fr.inData, nullptr);
    EXPECT_EQ(fr.inRowBytes, 0);
    EXPECT_EQ(fr.inColumnBytes, 0);
    EXPECT_EQ(fr.inPlaneBytes, 0);
    EXPECT_EQ(fr.outData, nullptr);
    EXPECT_EQ(fr.maskData, nullptr);
    // An empty request means "nothing this time" and does not drop the pixels already loaded; a
    // later request inside the same rectangle can still be served without a message.
    EXPECT_EQ(rectHolder(RPC_InRect).rect(), held);
    EXPECT_EQ(peer_->requests().size(), 1u);
}

TEST_F(GlueChannelTest, MaskHolderHasOneBytePerSample) {
    openChannel();
    // The image has two-byte samples and the mask one-byte samples, so a mask holder that took its
    // sample size from the image mode would have the wrong row length.
    HostImage image(100, 80, 3, 2);
    image.fillPattern(4);
    HostImage mask(100, 80, 1, 1);
    mask.fillPattern(5);
    peer_->setInput(image);
    peer_->setMask(mask);
    initFilterRecord(packedRecord(100, 80, 11, 3));
    PI::FilterRecord& fr = workerFilterRecord();
    fr.maskRect = PI::Rect16{0, 0, 64, 64};
    fr.inRect = PI::Rect16{0, 0, 64, 64};
    fr.inLoPlane = 0;
    fr.inHiPlane = 2;
    ASSERT_EQ(glueAdvanceState(), 0);
    // Mask first, then the input.
    const std::vector<std::uint32_t> ids = peer_->ids();
    ASSERT_EQ(ids.size(), 2u);
    // Offset 26 names the holder: 0 for input, 1 for output, 2 for mask. Reading it in both
    // requests proves the loading order.
    EXPECT_EQ(rawAt<std::uint8_t>(peer_->requests()[0].record, 26), 2);
    EXPECT_EQ(rawAt<std::uint8_t>(peer_->requests()[1].record, 26), 0);
    EXPECT_EQ(rectHolder(RPC_MaskRect).bytesPerSample(), 1);
    EXPECT_EQ(fr.maskRowBytes, rectHolder(RPC_MaskRect).rect().width());
    const unsigned char* m = static_cast<const unsigned char*>(fr.maskData);
    // Row 3, column 5. With one plane and one byte per sample the column number is the byte
    // offset, so only the row step is needed.
    EXPECT_EQ(m[3 * fr.maskRowBytes + 5], mask.value(0, 5, 3));
    EXPECT_EQ(fr.inColumnBytes, 6);
    EXPECT_EQ(fr.inPlaneBytes, 2);
}

// Writes each tile's samples from a formula, as the filter code does.
void writeTile(PI::FilterRecord& fr, int bytes, int plane) {
    // Takes the rectangle through currentOutRect(), so the loop does not depend on whether the
    // document uses the 16-bit or the 32-bit fields.
    const IRect r = currentOutRect();
    unsigned char* row = static_cast<unsigned char*>(fr.outData);
    for (int y = r.top; y < r.bottom; ++y, row += fr.outRowBytes)
        for (int x = r.left; x < r.right; ++x) {
            const std::uint32_t v = HostImage::patternValue(99, plane, x, y);
            // Copies just the first bytes of the 32-bit pattern value, in the worker's own byte
            // order. This is why the checks compare with the value masked to the sample size.
            std::memcpy(row + (x - r.left) * fr.outColumnBytes, &v, bytes);
        }
}

TEST_F(GlueChannelTest, OutputGoesBackWhenTheFilterLeavesTheHolder) {
    ChannelOptions options;
    // The full width of 200 x 64 would need 12800 bytes, so the first holder stops at 128 x 64 =
    // 8192, which fits exactly. A larger limit would let one holder cover the image, and no flush
    // would happen in between.
    options.maxDataSize = 8192;  // an output holder of 128 x 64 one-byte samples
    openChannel(options);
    HostImage image(200, 100, 1, 1);
    image.fillPattern(2);
    peer_->setInput(image);
    peer_->setOutput(image);
    initFilterRecord(packedRecord(200, 100, 1, 1));
    PI::FilterRecord& fr = workerFilterRecord();

    // Nothing to flush yet: an empty holder sends nothing.
    EXPECT_TRUE(saveOutRectData(true));
    EXPECT_TRUE(saveOutRectData(false));
    EXPECT_TRUE(peer_->requests().empty());

    std::vector<std::uint32_t> expected;
    // The tiles at 0 and 64 share the first holder. The one at 128 lies outside it and forces a
    // flush and a second load. The lower row of 200 x 36 = 7200 bytes fits into a third holder, so
    // six tiles cost three loads and three flushes.
    for (int top = 0; top < 100; top += 64) {
        for (int left = 0; left < 200; left += 64) {
            fr.outRect = PI::Rect16{static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                                    static_cast<std::int16_t>(std::min(100, top + 64)),
                                    static_cast<std::int16_t>(std::min(200, left + 64))};
            ASSERT_EQ(glueAdvanceState(), 0);
            writeTile(fr, 1, 0);
        }
    }
    // Nothing after the last tile would push its holder out, so those samples would stay in the
    // worker without this call.
    EXPECT_TRUE(saveOutRectData(true));
    EXPECT_EQ(peer_->error(), "");

    // Holders of 128 x 64 (then what is left): load, [flush, load]..., and
    // the final flush.
    const std::vector<std::uint32_t> ids = peer_->ids();
    const std::vector<std::uint32_t> wanted = {S2M_GetRectData, S2M_SetRectData, S2M_GetRectData,
                                               S2M_SetRectData, S2M_GetRectData, S2M_SetRectData};
    EXPECT_EQ(ids, wanted);
    // Every flush names the output holder.
    for (const TestHost::PeerRequest& r : peer_->requests())
        EXPECT_EQ(rawAt<std::uint8_t>(r.record, 26), 1);

    const HostImage out = peer_->output();
    // Checks every pixel, not just the corners, because a flush with a wrong rectangle or row step
    // could still leave single tiles right.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(out.value(0, x, y), HostImage::patternValue(99, 0, x, y) & 0xFF) << x << "," << y;

    // Flushed: the holder is empty, planes 0 and 0.
    EXPECT_TRUE(rectHolder(RPC_OutRect).rect().isEmpty());
    EXPECT_EQ(rectHolder(RPC_OutRect).firstPlane(), 0);
    EXPECT_EQ(rectHolder(RPC_OutRect).lastPlane(), 0);
}

TEST_F(GlueChannelTest, SmallImageWrittenPlaneByPlaneSendsEachPlaneBeforeTheNext) {
    openChannel();
    HostImage image(50, 40, 3, 1);
    image.fillPattern(8);
    peer_->setOutput(image);
    initFilterRecord(packedRecord(50, 40, 3, 3));
    PI::FilterRecord& fr = workerFilterRecord();
    fr.outRect = PI::Rect16{0, 0, 40, 50};
    for (int plane = 0; plane < 3; ++plane) {
        // The rectangle stays the same and only the plane changes. The holder covers one plane, so
        // each change leaves it: the old plane has to be sent before the next is loaded, or its
        // samples would be lost.
        fr.outLoPlane = fr.outHiPlane = static_cast<std::int16_t>(plane);
        ASSERT_EQ(glueAdvanceState(), 0);
        writeTile(fr, 1, plane);
    }
    ASSERT_TRUE(saveOutRectData(true));
    const std::vector<std::uint32_t> wanted = {S2M_GetRectData, S2M_SetRectData, S2M_GetRectData,
                                               S2M_SetRectData, S2M_GetRectData, S2M_SetRectData};
    EXPECT_EQ(peer_->ids(), wanted);
    const HostImage out = peer_->output();
    for (int plane = 0; plane < 3; ++plane)
        EXPECT_EQ(out.value(plane, 49, 39), HostImage::patternValue(99, plane, 49, 39) & 0xFF);
}

struct ByteOrderCase {
    const char* name;
    std::int16_t mode;
    int bytes;
};

class GlueByteOrder : public GlueChannelTest, public ::testing::WithParamInterface<ByteOrderCase> {};

TEST_P(GlueByteOrder, FilterSeesItsOwnOrderAndTheHostGetsItsOwnBack) {
    const ByteOrderCase c = GetParam();
    ChannelOptions options;
    // Gives the peer a byte order for which multi-byte samples must be turned on the way in and
    // again on the way out.
    options.byteOrder = 4321;
    openChannel(options);
    HostImage image(70, 30, 3, c.bytes);
    image.fillPattern(11);
    HostImage mask(70, 30, 1, 1);
    mask.fillPattern(12);
    peer_->setInput(image);
    peer_->setOutput(HostImage(70, 30, 3, c.bytes));
    peer_->setMask(mask);
    initFilterRecord(packedRecord(70, 30, c.mode, 3));
    PI::FilterRecord& fr = workerFilterRecord();

    EXPECT_TRUE(readAllTiles(image, 0, 2));

    // An empty input rectangle keeps the input out of this advance, so that it deals only with the
    // mask and the output.
    fr.inRect = PI::Rect16{0, 0, 0, 0};
    fr.maskRect = PI::Rect16{0, 0, 30, 70};
    fr.outRect = PI::Rect16{0, 0, 30, 70};
    fr.outLoPlane = 0;
    fr.outHiPlane = 2;
    ASSERT_EQ(glueAdvanceState(), 0);
    // The one-byte mask samples are not turned.
    EXPECT_EQ(static_cast<const unsigned char*>(fr.maskData)[2 * fr.maskRowBytes + 9], mask.value(0, 9, 2));
    for (int plane = 0; plane < 3; ++plane) {
        // All three planes are written through one pointer: the start of plane p lies p *
        // outPlaneBytes further on, and the column step then passes over the other planes.
        unsigned char* row = static_cast<unsigned char*>(fr.outData) + plane * fr.outPlaneBytes;
        for (int y = 0; y < 30; ++y, row += fr.outRowBytes)
            for (int x = 0; x < 70; ++x) {
                const std::uint32_t v = HostImage::patternValue(5, plane, x, y);
                std::memcpy(row + x * fr.outColumnBytes, &v, c.bytes);
            }
    }
    ASSERT_TRUE(saveOutRectData(true));
    EXPECT_EQ(peer_->error(), "");
    const HostImage out = peer_->output();
    // Two-byte samples keep 0xFFFF and one-byte samples 0xFF. Four bytes need their own branch
    // because shifting a 32-bit one by 32 is undefined in C++.
    const std::uint32_t keep = c.bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes)) - 1;
    for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 70; ++x)
                ASSERT_EQ(out.value(plane, x, y), HostImage::patternValue(5, plane, x, y) & keep);
}

// Covers both sample sizes that have to be turned; the one-byte mode proves that the same path
// leaves single bytes alone.
INSTANTIATE_TEST_SUITE_P(Modes, GlueByteOrder,
                         ::testing::Values(ByteOrderCase{"Rgb48", 11, 2}, ByteOrderCase{"Gray16", 10, 2},
                                           ByteOrderCase{"Rgb96", 16, 4}, ByteOrderCase{"Rgb8", 3, 1}),
                         [](const ::testing::TestParamInfo<ByteOrderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(GlueChannelTest, RectangleTooLargeForAStreamFailsTheAdvanceWithoutAMessage) {
    openChannel();
    // A big document: 40000 x 40000 one-byte samples is beyond one stream.
    initFilterRecord(packedRecord(40000, 40000, 1, 1));
    // 1600000000 bytes are above the 1 GiB a stream may carry. The coordinates exceed 16 bits, so
    // the rectangle has to be set in the big-document record to reach the bridge uncut.
    bigDocumentRecord().inRect32 = PI::VRect{0, 0, 40000, 40000};
    const std::string before = log_.text();
    EXPECT_EQ(glueAdvanceState(), -50);
    EXPECT_TRUE(peer_->requests().empty());
    EXPECT_NE(log_.text().find("[S]: glueAdvanceState() : syncRectsLoad error\n"), std::string::npos);
    // The size is refused before memory is taken, so a failed advance leaves the holder empty and
    // not with a buffer nobody filled.
    EXPECT_TRUE(rectHolder(RPC_InRect).buffer().empty());
}

TEST_F(GlueChannelTest, RequestWhoseSizeWrapsSixtyFourBitsIsNotGrown) {
    openChannel();
    // The master's rectangle on a continue: 2^23 x 2^24 pixels of 32768
    // four-byte planes are 2^64 bytes, which must not count as nothing.
    initFilterRecord(packedRecord(1 << 23, 1 << 24, PI::ModeRGB96, 3));
    PI::FilterRecord& fr = workerFilterRecord();
    fr.inLoPlane = 0;
    // Planes 0 to 32767 are 2^15 planes. Together that is 2^23 * 2^24 * 2^15 * 2^2 = 2^64 bytes,
    // which a plain 64-bit product turns into 0 and would take for an empty request with room to
    // grow.
    fr.inHiPlane = 32767;
    bigDocumentRecord().inRect32 = PI::VRect{0, 0, 1 << 24, 1 << 23};
    const IRect request(0, 0, 1 << 23, 1 << 24);
    EXPECT_EQ(checkLoadRectData(request, 0, 32767), request);
    // The advance must fail as well. If the wrapped size of 0 passed as fitting, the filter would
    // be told it has pixels where there is no buffer at all.
    EXPECT_EQ(glueAdvanceState(), -50);
    EXPECT_TRUE(peer_->requests().empty());
    EXPECT_TRUE(rectHolder(RPC_InRect).buffer().empty());
}

TEST_F(GlueChannelTest, ModeWithoutSampleSizeFailsTheAdvanceWithoutAMessage) {
    openChannel();
    initFilterRecord(packedRecord(64, 64, 2, 1));  // indexed colour
    // The rectangle must not be empty: an empty one succeeds with null pointers and never gets to
    // the missing sample size.
    workerFilterRecord().inRect = PI::Rect16{0, 0, 64, 64};
    EXPECT_EQ(glueAdvanceState(), -50);
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(GlueChannelTest, ContinueSelectorLoadsTheRequestedRectangles) {
    openChannel();
    HostImage image(64, 64, 1, 1);
    image.fillPattern(6);
    peer_->setInput(image);
    PackedFilterRecord p = packedRecord(64, 64, 1, 1);
    p.inRect = PackedRect{0, 0, 64, 64};
    initFilterRecord(p);
    // Called directly, without the filter's advance callback. The rectangle comes from the packed
    // record this time, so the rebuild and the load have to work together before the filter runs.
    ASSERT_TRUE(syncRectsLoad());
    EXPECT_EQ(*static_cast<const unsigned char*>(workerFilterRecord().inData), image.value(0, 0, 0));
    EXPECT_EQ(peer_->count(S2M_GetRectData), 1u);
}

TEST_F(GlueChannelTest, ParametersHandleMustHoldTheBlock) {
    openChannel();
    const std::uint64_t big = peer_->addHandle(std::vector<unsigned char>(136, 1));
    const std::uint64_t small = peer_->addHandle(std::vector<unsigned char>(100, 1));
    PackedFilterRecord p = packedRecord(10, 10, 3, 3);

    p.parameters = big;
    initFilterRecord(p);
    // Without an argument the function asks for the full parameter block: 136 bytes are enough and
    // 100 are not. With the argument 100 the smaller handle passes.
    EXPECT_TRUE(parametersHandleHolds());
    p.parameters = small;
    initFilterRecord(p);
    EXPECT_FALSE(parametersHandleHolds());
    EXPECT_TRUE(parametersHandleHolds(100));
    p.parameters = 0;
    initFilterRecord(p);
    EXPECT_FALSE(parametersHandleHolds());
    p.parameters = big;
    p.hasHandleProcs = 0;
    initFilterRecord(p);
    EXPECT_FALSE(parametersHandleHolds());
    // The three calls with a handle and handle procedures each asked the host once. A null handle
    // or missing handle procedures must give the answer without a message.
    EXPECT_EQ(peer_->count(S2M_GetPIHandleSize), 3u);

    // Locked, the copy the lock made is what counts, not the host's size
    // of now: a 100-byte copy of a handle the host has grown since.
    p.parameters = small;
    p.hasHandleProcs = 1;
    initFilterRecord(p);
    const PI::Handle h = workerFilterRecord().parameters;
    ASSERT_NE(glueLockPIHandle(h, 0), nullptr);
    // Grows the host's handle while the worker keeps its locked copy of 100 bytes. From here on
    // the two sizes differ, and the filter would be reading the copy.
    ASSERT_EQ(glueSetPIHandleSize(h, 136), 0);
    ASSERT_EQ(glueGetPIHandleSize(h), 136);
    peer_->clearRequests();
    // Going by the host's 136 bytes would let the filter read 36 bytes past the end of the
    // 100-byte copy.
    EXPECT_FALSE(parametersHandleHolds());
    EXPECT_TRUE(parametersHandleHolds(100));
    EXPECT_TRUE(peer_->requests().empty());
}

// ---- contract failures end the process ----------------------------------------------

TEST_F(GlueChannelTest, WrongAnswerToARectangleRequestEndsTheProcess) {
    openChannel(ChannelOptions(), false);
    initFilterRecord(packedRecord(64, 64, 1, 1));
    workerFilterRecord().inRect = PI::Rect16{0, 0, 64, 64};
    // The peer replies with a message that carries no data. The worker must notice that from the
    // message code before it reads any pixels.
    peer_->answerInstead(S2M_GetRectData, M2S_Void, {});
    // Run in a child because the failed assertion aborts the process that hits it; the test itself
    // goes on and reads the status and the log.
    const std::optional<int> status = runWorkerChild([] { glueAdvanceState(); });
    EXPECT_TRUE(abortedWith(status));
    EXPECT_TRUE(logHasAssertion("loadRectData", "message_code() == M2S_DataStream")) << log_.text();
}

TEST_F(GlueChannelTest, NoCurrentRecordEndsTheProcess) {
    openChannel(ChannelOptions(), false);
    // No initFilterRecord() came before, so there is no current record. Calling the advance
    // without one is a broken precondition and ends the process, unlike a bad rectangle, which
    // only returns an error.
    const std::optional<int> status = runInChild([] { glueAdvanceState(); });
    EXPECT_TRUE(abortedWith(status));
    EXPECT_TRUE(logHasAssertion("checkedRecord", "filterRecord")) << log_.text();
}

} // namespace
