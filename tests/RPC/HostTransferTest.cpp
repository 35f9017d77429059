// The host image transfer through the host peer: channels loaded from and
// put back into the host's image in every supported mode, the record's
// planes and rectangles, the cases that never ask the host, and the queries
// and callback wrappers on the current record.

#include "GlueTestSupport.h"

#include "RPC/HostServices.h"

#include "pixel/DataChannel.h"

#include <QStringList>

#include <atomic>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using namespace Zelvo::DataStorage;
using Zelvo::TestHost::ChannelOptions;
using Zelvo::TestHost::HostImage;

namespace {

// One host mode: the number the record carries, its colour planes without transparency, the bytes
// of a host sample, and the channel type of the same depth.
struct ModeCase {
    std::int16_t mode;
    int colorPlanes;
    int bytesPerSample;
    ChannelType type;
};

// Tests pick rows by index, so new rows belong at the end: 0 is 8-bit gray, 1 is 8-bit RGB, 2 is
// 8-bit CMYK and 5 is 16-bit RGB.
const ModeCase kModes[] = {
    {1, 1, 1, kTypeU8},  {3, 3, 1, kTypeU8},  {4, 4, 1, kTypeU8},  {9, 3, 1, kTypeU8},  {10, 1, 2, kTypeU16},
    {11, 3, 2, kTypeU16}, {12, 3, 2, kTypeU16}, {13, 4, 2, kTypeU16}, {16, 3, 4, kTypeF32}, {17, 1, 4, kTypeF32},
};

// A host image of the mode with samples in the host's ranges.
HostImage hostImage(const ModeCase& m, int width, int height, int planes, std::uint32_t seed) {
    HostImage image(width, height, planes, m.bytesPerSample);
    for (int p = 0; p < planes; ++p) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The value depends only on seed, plane and position, so two images made with the
                // same arguments are equal.
                const std::uint32_t v = HostImage::patternValue(seed, p, x, y);
                if (m.bytesPerSample == 1) {
                    image.setValue(p, x, y, v & 0xFF);
                } else if (m.bytesPerSample == 2) {
                    // The host's 16-bit full scale is 32768, so the remainder runs from 0 to 32768
                    // inclusive. A larger sample would be clamped on loading and could not come
                    // back unchanged.
                    image.setValue(p, x, y, v % 32769);
                } else {
                    // Gives 0 to 1 in steps of a thousandth: v = 2503 leaves 501, which becomes
                    // 0.501.
                    const float f = float(v % 1001) / 1000.0f;
                    // setValue takes an integer, so the float is handed over as its bit pattern; a
                    // plain conversion would turn 0.501 into 0.
                    std::uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    image.setValue(p, x, y, bits);
                }
            }
        }
    }
    return image;
}

// Collects messages of one level while alive.
class MessageLog {
public:
    // The level and the list are static, shared by all instances, so only one log may be alive at
    // a time. Both are set before the handler is installed, so the first message already finds
    // them ready.
    explicit MessageLog(QtMsgType type) {
        s_type = type;
        s_lines.clear();
        m_previous = qInstallMessageHandler(&handler);
    }
    // Puts back the handler that was in force before. Logs must therefore end in the reverse order
    // of their creation, which scopes give by themselves.
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }
    bool has(const QString& line) const { return s_lines.contains(line); }

private:
    // Static because Qt takes a plain function pointer. A line is stored as "category:message"
    // with any newline the message ends in; messages of other levels are dropped, not passed on to
    // the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
        if (type == s_type) s_lines << QString::fromLatin1(ctx.category) + QLatin1Char(':') + msg;
    }
    static QtMsgType s_type;
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
// Only a starting value, since the constructor sets the level before the handler can run.
QtMsgType MessageLog::s_type = QtCriticalMsg;
QStringList MessageLog::s_lines;

struct TransferParam {
    ModeCase mode;
    bool transparency;
    bool swapped;
};

// The test framework needs names that are unique and free of punctuation; mode 11 with both flags
// becomes Mode11AlphaSwapped.
std::string paramName(const ::testing::TestParamInfo<TransferParam>& info) {
    return "Mode" + std::to_string(info.param.mode.mode) + (info.param.transparency ? "Alpha" : "") +
           (info.param.swapped ? "Swapped" : "");
}

// Every mode with and without transparency and in both byte orders: 10 modes give 40 parameters.
std::vector<TransferParam> transferParams() {
    std::vector<TransferParam> params;
    for (const ModeCase& m : kModes)
        for (bool transparency : {false, true})
            for (bool swapped : {false, true})
                params.push_back({m, transparency, swapped});
    return params;
}

// The base of the transfer tests. Each one describes a document to the peer, lets the code under
// test move planes through the worker's record, and then looks at the peer's image and its list of
// requests.
class HostTransfer : public GlueChannelTest {
protected:
    // Opens the channel with a document of the mode; the host's input is a
    // pattern, its output all zero.
    HostImage openDocument(const ModeCase& m, int width, int height, bool transparency, bool swapped = false) {
        ChannelOptions options;
        if (swapped)
            options.byteOrder = 4321;
        // The byte order is part of the options the channel is opened with, so it has to be chosen
        // before this call.
        openChannel(options);
        // Transparency is one more plane behind the colours: CMYK has planes 0 to 3 and its
        // transparency is plane 4.
        const int planes = m.colorPlanes + (transparency ? 1 : 0);
        const HostImage input = hostImage(m, width, height, planes, 77);
        peer_->setInput(input);
        peer_->setOutput(HostImage(width, height, planes, m.bytesPerSample));
        PackedFilterRecord p = packedRecord(width, height, m.mode, std::int16_t(planes));
        // Input and output are counted separately in the record; both are set so that the plane
        // can be read and also written back.
        p.planeCounts[InTransparencyMask] = transparency ? 1 : 0;
        p.planeCounts[OutTransparencyMask] = transparency ? 1 : 0;
        initFilterRecord(p);
        // Handed back so that tests can compare with what the host was given.
        return input;
    }
};

class HostTransferModes : public HostTransfer, public ::testing::WithParamInterface<TransferParam> {};

} // namespace

TEST_P(HostTransferModes, ChannelsLoadedAndPutBackGiveTheHostsImage) {
    const TransferParam& c = GetParam();
    // 257 by 131 is no multiple of the 64-sample tiles: 257 = 4 * 64 + 1 and 131 = 2 * 64 + 3, so
    // the last column of tiles is 1 wide and the last row 3 high.
    const HostImage input = openDocument(c.mode, 257, 131, c.transparency, c.swapped);
    // With false the format has an alpha channel only where the host has a transparency plane,
    // hence the count expected next.
    const PixelFormat format = hostPixelFormat(false);
    ASSERT_EQ(format.count(), c.mode.colorPlanes + (c.transparency ? 1 : 0));

    std::vector<DataChannel> channels;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        SCOPED_TRACE(testing::Message() << "channel " << id);
        ASSERT_EQ(format.pixelType(i), c.mode.type);
        // The starting size doesn't matter: a successful load leaves the channel with the size of
        // the clipped rectangle.
        DataChannel channel(1, 1, c.mode.type);
        ASSERT_TRUE(loadPlane(channel, id, hostImageRect()));
        ASSERT_EQ(channel.width(), 257);
        ASSERT_EQ(channel.height(), 131);
        ASSERT_EQ(channel.type(), c.mode.type);
        EXPECT_EQ(workerFilterRecord().inLoPlane, hostPlaneIndex(id, true));

        // Every pixel in its place, converted (inks inverted).
        const std::vector<unsigned char> pixels = pixelsOf(channel);
        const int plane = hostPlaneIndex(id, true);
        const std::size_t size = channel.elementSize();
        for (int y = 0; y < 131; ++y) {
            for (int x = 0; x < 257; ++x) {
                // Four bytes hold the largest sample, a float; smaller types use only the first
                // bytes, and the comparison below covers just those.
                unsigned char want[4];
                // The expected value is converted one sample at a time, so an error in how whole
                // rows or tiles are placed can't hide in both results.
                ASSERT_TRUE(rowFromHost(want, input.sample(plane, x, y), c.mode.type, c.mode.type, 1));
                if (isInk(id))
                    invertRow(want, c.mode.type, 1);
                ASSERT_EQ(std::memcmp(want, &pixels[(std::size_t(y) * 257 + x) * size], size), 0)
                    << x << "," << y;
            }
        }
        // All channels are kept until the loading is done, so that no write-back can influence a
        // later load.
        channels.push_back(channel);
    }

    for (int i = 0; i < format.count(); ++i) {
        ASSERT_TRUE(putChannel(channels[std::size_t(i)], format.channelId(i), hostImageRect()));
        EXPECT_EQ(workerFilterRecord().outLoPlane, hostPlaneIndex(format.channelId(i), false));
    }
    // The peer's image is read only after this call, so that what the last put left in the output
    // holder has reached the host.
    ASSERT_TRUE(saveOutRectData(true));
    EXPECT_EQ(peer_->error(), "");
    const HostImage output = peer_->output();
    // The output started as zeros, so equal bytes mean that each plane was written, in its place,
    // and that the conversion there and back lost nothing.
    EXPECT_TRUE(output.bytes == input.bytes);
}

INSTANTIATE_TEST_SUITE_P(AllModes, HostTransferModes, ::testing::ValuesIn(transferParams()), paramName);

TEST_F(HostTransfer, WholePlanesComeInOneRequestEach) {
    // At 1000 by 800 a plane has 16 * 13 = 208 tiles, yet it must be fetched in one go and the
    // tiles served from that holder.
    const HostImage input = openDocument(kModes[1], 1000, 800, false);
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue}) {
        DataChannel channel(1, 1, kTypeU8);
        ASSERT_TRUE(loadPlane(channel, id, hostImageRect()));
    }
    EXPECT_EQ(peer_->count(S2M_GetRectData), 3u);
    // The total equals the count of fetches, so nothing else was sent along the way.
    EXPECT_EQ(peer_->requests().size(), 3u);
}

TEST_F(HostTransfer, RectanglesAreClippedAndChannelsPlacedAtTheirCorner) {
    const HostImage input = openDocument(kModes[1], 257, 131, false);
    // Loading a rectangle that reaches beyond the document.
    DataChannel part(1, 1, kTypeF32);
    // The rectangle is given as left, top, right, bottom. Clipped to the document it becomes
    // columns 0 to 256 and rows 5 to 69, hence 257 by 65.
    ASSERT_TRUE(loadPlane(part, kChannelGreen, IRect(-10, 5, 400, 70)));
    ASSERT_EQ(part.width(), 257);
    ASSERT_EQ(part.height(), 65);
    const std::vector<unsigned char> pixels = pixelsOf(part);
    for (int y = 0; y < 65; ++y) {
        for (int x = 0; x < 257; ++x) {
            float got;
            std::memcpy(&got, &pixels[(std::size_t(y) * 257 + x) * 4], 4);
            // Row y of the channel is row y + 5 of the document. The scale is a multiplication by
            // 1/255, written the same way here because a division may differ in the last bit and
            // the comparison is exact.
            ASSERT_EQ(got, float(input.value(1, x, y + 5)) * (1.0f / 255.0f)) << x << "," << y;
        }
    }
    // The record asked for input only, in tiles of at most 64 x 64.
    const PI::FilterRecord& fr = workerFilterRecord();
    // These are the bounds of the last tile. Tiles start at the clipped corner, so the rows split
    // into 5 to 69 and 69 to 70, and the columns end with 256 to 257: a single pixel.
    EXPECT_EQ(fr.inRect.top, 69);
    EXPECT_EQ(fr.inRect.bottom, 70);
    EXPECT_EQ(fr.inRect.left, 256);
    EXPECT_EQ(fr.inRect.right, 257);
    EXPECT_EQ(fr.outRect.bottom - fr.outRect.top, 0);
    EXPECT_EQ(fr.maskRect.bottom - fr.maskRect.top, 0);

    // A channel smaller than the rectangle goes to the rectangle's corner.
    DataChannel small(100, 50, kTypeU8);
    const std::uint8_t value = 200;
    small.fill(small.rect(), &value);
    // The channel's own size limits the write: 100 by 50 from the corner (10, 20) covers columns
    // 10 to 109 and rows 20 to 69, though the rectangle reaches further.
    ASSERT_TRUE(putChannel(small, kChannelBlue, IRect(10, 20, 300, 300)));
    ASSERT_TRUE(saveOutRectData(true));
    const HostImage output = peer_->output();
    for (int y = 0; y < 131; ++y)
        for (int x = 0; x < 257; ++x)
            ASSERT_EQ(output.value(2, x, y), (x >= 10 && x < 110 && y >= 20 && y < 70) ? 200u : 0u) << x << "," << y;
    // Writing needs no input, so the record's input rectangle is left empty.
    EXPECT_EQ(workerFilterRecord().inRect.bottom - workerFilterRecord().inRect.top, 0);

    // Nothing of the rectangle inside the document: nothing done.
    peer_->clearRequests();
    // Three ways to have nothing to do: a rectangle right of the document, one of zero width, and
    // one that begins at row 131, just below the last row.
    EXPECT_FALSE(loadPlane(part, kChannelRed, IRect(300, 0, 400, 10)));
    EXPECT_FALSE(loadPlane(part, kChannelRed, IRect(10, 10, 10, 20)));
    EXPECT_FALSE(putChannel(small, kChannelRed, IRect(0, 131, 10, 140)));
    // A load that fails leaves the channel as the earlier load made it.
    EXPECT_EQ(part.width(), 257);
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(HostTransfer, TransparencyTheHostDoesNotHaveIsNeverAskedFor) {
    openDocument(kModes[5], 100, 70, false);  // RGB 16 without transparency
    // With true the format gets an alpha channel even though the host has none; it comes after the
    // colours and has the host's depth.
    const PixelFormat format = hostPixelFormat(true);
    EXPECT_EQ(format.count(), 4);
    EXPECT_EQ(format.indexOf(kChannelAlpha), 3);
    EXPECT_EQ(format.pixelType(3), kTypeU16);
    EXPECT_EQ(hostPixelFormat(false).count(), 3);
    EXPECT_FALSE(hostInputHasTransparency());
    EXPECT_TRUE(hostOutputLacksTransparency());

    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        DataChannel alpha(1, 1, type);
        // The load succeeds without the host: a missing transparency plane means fully opaque, so
        // the channel is filled with the full scale of its own type.
        ASSERT_TRUE(loadPlane(alpha, kChannelAlpha, hostImageRect()));
        ASSERT_EQ(alpha.width(), 100);
        // Zeroed so that the bytes beyond a 1- or 2-byte sample are equal in both buffers when all
        // four are compared.
        unsigned char value[4] = {};
        ASSERT_TRUE(alpha.isUniform(value));
        unsigned char full[4] = {};
        if (type == kTypeU8) full[0] = 255;
        else if (type == kTypeU16) { const std::uint16_t v = 65535; std::memcpy(full, &v, 2); }
        else { const float v = 1.0f; std::memcpy(full, &v, 4); }
        EXPECT_EQ(std::memcmp(value, full, 4), 0) << type;
        // Without layer masks the mask is full scale too.
        DataChannel mask(1, 1, type);
        ASSERT_TRUE(loadPlane(mask, kChannelMask, hostImageRect()));
        ASSERT_TRUE(mask.isUniform(value));
        EXPECT_EQ(std::memcmp(value, full, 4), 0) << type;
        // Writing them back is a success that sends nothing.
        EXPECT_TRUE(putChannel(alpha, kChannelAlpha, hostImageRect()));
        EXPECT_TRUE(putChannel(mask, kChannelMask, hostImageRect()));
    }
    // Even flushing the output sends nothing, because no put has touched a holder.
    ASSERT_TRUE(saveOutRectData(true));
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(HostTransfer, UnsupportedModesAndLargeDocuments) {
    openChannel();
    initFilterRecord(packedRecord(100, 100, PI::ModeIndexedColor, 1));
    {
        // The log lives in a block of its own, so the part with the large document runs under the
        // previous handler again.
        MessageLog log(QtCriticalMsg);
        EXPECT_TRUE(hostPixelFormat(true).isEmpty());
        DataChannel channel(3, 3, kTypeU8);
        EXPECT_FALSE(loadPlane(channel, kChannelRed, IRect(0, 0, 100, 100)));
        EXPECT_FALSE(putChannel(channel, kChannelRed, IRect(0, 0, 100, 100)));
        // The refused load has not resized the channel.
        EXPECT_EQ(channel.width(), 3);
        // The whole list is compared, so a message too many fails as well. The first line keeps
        // the newline that is part of its message.
        EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("default:Unknown host bit depth: -1\n"),
                                            QStringLiteral("lib.adobeplugin:Unknown host channel type: -1 bits"),
                                            QStringLiteral("lib.adobeplugin:Unknown host bit depth: -1")}));
        // Alpha and Mask of an unsupported mode sit at plane -1 and after it.
        EXPECT_EQ(hostPlaneIndex(kChannelAlpha, true), -1);
        EXPECT_EQ(hostPlaneIndex(kChannelMask, true), -1);
    }

    // 30001 pixels: the record's 16-bit whole size is 0.
    initFilterRecord(packedRecord(30001, 100, PI::ModeRGBColor, 3));
    // With a whole size of 0 there is no image to clip against, so even the explicit rectangle
    // below is refused.
    EXPECT_TRUE(hostImageRect().isEmpty());
    DataChannel channel(3, 3, kTypeU8);
    EXPECT_FALSE(loadPlane(channel, kChannelRed, IRect(0, 0, 30001, 100)));
    EXPECT_EQ(channel.width(), 3);
    // Covers both halves of the test: neither the unsupported mode nor the large document led to a
    // message.
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(HostTransfer, FailingAdvanceStateLeavesTheChannelUnchanged) {
    openDocument(kModes[0], 200, 150, false);
    // Static because the lambda becomes a plain function pointer and can't capture a local; it is
    // set to 0 before each use since it keeps its value.
    static std::atomic<int> calls{0};
    calls = 0;
    // The first two tiles go through the real procedure, so the failure comes in the middle: 200
    // by 150 has 4 * 3 = 12 tiles.
    workerFilterRecord().advanceState = [] {
        // The third tile fails.
        return ++calls >= 3 ? PI::OSErr(-30) : glueAdvanceState();
    };
    DataChannel channel(5, 4, kTypeU8);
    const std::uint8_t value = 17;
    channel.fill(channel.rect(), &value);
    EXPECT_FALSE(loadPlane(channel, kChannelGray, hostImageRect()));
    // Exactly three calls: the walk stops at the first failure and doesn't try the remaining nine
    // tiles.
    EXPECT_EQ(calls.load(), 3);
    // Two tiles had already been read, yet size and samples are the old ones: the channel may
    // change only once the whole plane is there.
    EXPECT_EQ(channel.width(), 5);
    EXPECT_EQ(channel.height(), 4);
    std::uint8_t now = 0;
    EXPECT_TRUE(channel.isUniform(&now));
    EXPECT_EQ(now, 17);

    calls = 0;
    DataChannel big(200, 150, kTypeU8);
    // Writing also gives up at the third tile and reports it.
    EXPECT_FALSE(putChannel(big, kChannelGray, hostImageRect()));
    EXPECT_EQ(calls.load(), 3);
}

TEST_F(HostTransfer, PlaneIndices) {
    openDocument(kModes[2], 10, 10, true);  // CMYK 8 with transparency
    struct Case {
        ChannelId id;
        int input;
    };
    // The index follows from the channel alone, not from the document's mode: gray, red, cyan and
    // L all give plane 0, even in this CMYK document. Alpha comes after the four colours, the mask
    // after alpha.
    const Case cases[] = {{kChannelGray, 0}, {kChannelRed, 0},   {kChannelGreen, 1}, {kChannelBlue, 2},
                          {kChannelCyan, 0}, {kChannelMagenta, 1}, {kChannelYellow, 2}, {kChannelBlack, 3},
                          {kChannelL, 0},    {kChannelA, 1},     {kChannelB, 2},     {kChannelAlpha, 4},
                          {kChannelMask, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(hostPlaneIndex(c.id, true), c.input) << c.id;
    // The mask follows the transparency plane only where there is one.
    workerFilterRecord().outTransparencyMask = 0;
    // Only the output lost its transparency, so only the output's mask moves down to 4. Alpha
    // keeps index 4, which means callers have to check for the plane before they use it.
    EXPECT_EQ(hostPlaneIndex(kChannelMask, false), 4);
    EXPECT_EQ(hostPlaneIndex(kChannelMask, true), 5);
    EXPECT_EQ(hostPlaneIndex(kChannelAlpha, false), 4);
}

TEST(HostPlaneIndex, ChannelsWithoutAHostPlaneEndTheProcess) {
    for (ChannelId id : {kChannelIndexed, kChannelNone, kChannelSelection, ChannelId(31)}) {
        // Such a channel aborts the process instead of returning an error, so each id is tried in
        // a child and the parent looks at how it ended.
        const auto status = runInChild([id] {
            std::freopen("/dev/null", "w", stderr);
            hostPlaneIndex(id, true);
        });
        EXPECT_TRUE(abortedWith(status)) << id;
    }
}

// ---- callback wrappers -------------------------------------------------------------

namespace {

// Counts the probe calls that found the mutex held; the test expects one for each wrapper.
std::atomic<int> g_lockedDuringCall{0};

bool mutexHeld() {
    if (hostCallbackMutex.try_lock()) {
        // Given back at once, otherwise the next wrapper would wait for it without end.
        hostCallbackMutex.unlock();
        return false;
    }
    return true;
}

// Ignores the handle, so any made-up value will do; 42 shows that the wrapper passes the result
// on.
std::int32_t sizeProbe(PI::Handle) {
    g_lockedDuringCall += mutexHeld() ? 1 : 0;
    return 42;
}

// Leaves by an exception to check that the wrapper releases the mutex on that way out too.
PI::Ptr throwingLock(PI::Handle, PI::Boolean) {
    g_lockedDuringCall += mutexHeld() ? 1 : 0;
    throw std::runtime_error("lock failed");
}

} // namespace

TEST_F(HostTransfer, WrappersHoldTheMutexAroundTheCallOnly) {
    openDocument(kModes[0], 10, 10, false);
    // A copy of the table, so the two probes replace procedures for this record only and the
    // shared table stays as it is.
    PI::HandleProcs procs = *workerFilterRecord().handleProcs;
    procs.getSizeProc = sizeProbe;
    procs.lockProc = throwingLock;
    // The record now points at a local variable, so it must be set back to the real table before
    // that goes out of scope.
    workerFilterRecord().handleProcs = &procs;
    g_lockedDuringCall = 0;
    EXPECT_EQ(hostGetHandleSize(reinterpret_cast<PI::Handle>(8)), 42);
    EXPECT_FALSE(mutexHeld());
    EXPECT_THROW(hostLockHandle(reinterpret_cast<PI::Handle>(8), true), std::runtime_error);
    EXPECT_FALSE(mutexHeld());
    // Two probes ran and both saw the mutex held; the checks in between showed it free after each
    // call.
    EXPECT_EQ(g_lockedDuringCall.load(), 2);

    // The real procedures reach the host.
    workerFilterRecord().handleProcs = glueHandleProcs();
    const std::uint64_t handle = peer_->addHandle({1, 2, 3, 4, 5});
    EXPECT_EQ(hostGetHandleSize(glueAddressToPointer<PI::Handle>(handle)), 5);
    PI::Ptr bytes = hostLockHandle(glueAddressToPointer<PI::Handle>(handle), false);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[4], 5);
    // Written through the locked pointer; after the unlock the peer's own bytes must show the
    // change.
    bytes[0] = 9;
    hostUnlockHandle(glueAddressToPointer<PI::Handle>(handle));
    EXPECT_EQ(peer_->handleBytes(handle)[0], 9);
    const PI::Handle fresh = hostNewHandle(12);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(peer_->handleBytes(gluePointerToAddress(fresh)).size(), 12u);
    hostDisposeHandle(fresh);
    // Disposing through the wrapper removes the handle on the host's side as well.
    EXPECT_FALSE(peer_->hasHandle(gluePointerToAddress(fresh)));
}

TEST_F(HostTransfer, RecordWithoutHandleProceduresCallsNothing) {
    openChannel();
    PackedFilterRecord p = packedRecord(10, 10, PI::ModeRGBColor, 3);
    p.hasHandleProcs = 0;
    initFilterRecord(p);
    MessageLog log(QtCriticalMsg);
    // An invented address that must never be followed: without procedures the wrappers return
    // before using it.
    const PI::Handle h = reinterpret_cast<PI::Handle>(0x77);
    EXPECT_EQ(hostNewHandle(10), nullptr);
    EXPECT_EQ(hostGetHandleSize(h), 0);
    EXPECT_EQ(hostLockHandle(h, false), nullptr);
    hostUnlockHandle(h);
    hostDisposeHandle(h);
    // One message for each of the five wrappers, including the two that return nothing and could
    // not report the failure otherwise.
    EXPECT_EQ(log.lines().size(), 5);
    EXPECT_TRUE(log.has(QStringLiteral("lib.adobeplugin:hostNewHandle: no handle procedures")));
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(HostTransfer, KnownSamplesThroughTheHost) {
    // 8-bit CMYK: inks read as 255 - v.
    openDocument(kModes[2], 3, 1, false);
    // Replaces the pattern image with a single row of known samples; only plane 0, the cyan one,
    // is filled.
    HostImage cmyk(3, 1, 4, 1);
    const std::uint32_t inks[] = {0, 100, 255};
    for (int x = 0; x < 3; ++x)
        cmyk.setValue(0, x, 0, inks[x]);
    peer_->setInput(cmyk);
    DataChannel cyan(1, 1, kTypeU8);
    ASSERT_TRUE(loadPlane(cyan, kChannelCyan, hostImageRect()));
    EXPECT_EQ(pixelsOf(cyan), (std::vector<unsigned char>{255, 155, 0}));
    // openDocument opens a channel each time, so the first one is closed before the second
    // document.
    closeChannel();

    // 16-bit RGB: the host's 16384 is half of 65535 rounded up, its 32768 and
    // anything above full scale.
    openDocument(kModes[5], 4, 1, false);
    HostImage rgb(4, 1, 3, 2);
    const std::uint32_t host[] = {0, 16384, 32768, 40000};
    for (int x = 0; x < 4; ++x)
        rgb.setValue(0, x, 0, host[x]);
    peer_->setInput(rgb);
    DataChannel red(1, 1, kTypeU16);
    ASSERT_TRUE(loadPlane(red, kChannelRed, hostImageRect()));
    std::uint16_t words[4];
    std::memcpy(words, pixelsOf(red).data(), sizeof words);
    // Loading computes (v * 65535 + 16384) >> 15 after clamping v to 32768: 16384 gives 32768,
    // 32768 gives 65535, and 40000 gives the same as 32768.
    EXPECT_EQ(std::vector<std::uint16_t>(words, words + 4), (std::vector<std::uint16_t>{0, 32768, 65535, 65535}));

    // A float channel written to the 16-bit host saturates.
    DataChannel green(4, 1, kTypeF32);
    const float values[] = {-0.5f, 0.5f, 1.0f, 1.5f};
    // The last argument is the length of a row in bytes; with one row of four floats that is the
    // size of the array.
    setData(green, green.rect(), values, sizeof values);
    ASSERT_TRUE(putChannel(green, kChannelGreen, hostImageRect()));
    ASSERT_TRUE(saveOutRectData(true));
    const HostImage out = peer_->output();
    // -0.5 is clamped to 0 and 1.5 to the full scale of 32768; 0.5 lands exactly on 16384.
    EXPECT_EQ(out.value(1, 0, 0), 0u);
    EXPECT_EQ(out.value(1, 1, 0), 16384u);
    EXPECT_EQ(out.value(1, 2, 0), 32768u);
    EXPECT_EQ(out.value(1, 3, 0), 32768u);
}

TEST_F(HostTransfer, HoldersWithSeveralPlanesAreReadAndWrittenInPlace) {
    const HostImage input = openDocument(kModes[5], 90, 70, false);  // RGB 16
    // The output starts as a copy of the input, so a plane damaged by the later write would show
    // up.
    peer_->setOutput(input);
    PI::FilterRecord& fr = workerFilterRecord();
    // Something earlier in the selector left all three planes in both holders.
    fr.inRect = PI::Rect16{0, 0, 70, 90};
    fr.inLoPlane = 0;
    fr.inHiPlane = 2;
    fr.outRect = PI::Rect16{0, 0, 70, 90};
    fr.outLoPlane = 0;
    fr.outHiPlane = 2;
    ASSERT_EQ(hostAdvanceState(), 0);
    // Three planes of 2 bytes lie interleaved in the holder, so neighbouring samples of one plane
    // are 6 bytes apart and the load must step by that, not by 2.
    ASSERT_EQ(fr.inColumnBytes, 6);
    peer_->clearRequests();

    DataChannel green(1, 1, kTypeU16);
    ASSERT_TRUE(loadPlane(green, kChannelGreen, hostImageRect()));
    EXPECT_EQ(peer_->count(S2M_GetRectData), 0u);  // served from the holder
    const std::vector<unsigned char> pixels = pixelsOf(green);
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 90; ++x) {
            std::uint16_t got;
            std::memcpy(&got, &pixels[(std::size_t(y) * 90 + x) * 2], 2);
            const std::uint32_t v = std::min<std::uint32_t>(input.value(1, x, y), 32768);
            // The expected 16-bit scaling, with rounding: v = 1 gives 81919 >> 15 = 2.
            ASSERT_EQ(got, (v * 65535 + 16384) >> 15) << x << "," << y;
        }
    }

    // Writing one plane into an output holder of three leaves the others.
    fr.outRect = PI::Rect16{0, 0, 70, 90};
    // The output window has to be set up again, because loading the green plane left the record
    // asking for input only.
    fr.outLoPlane = 0;
    fr.outHiPlane = 2;
    ASSERT_EQ(hostAdvanceState(), 0);
    DataChannel blue(90, 70, kTypeU16);
    const std::uint16_t full = 65535;
    blue.fill(blue.rect(), &full);
    ASSERT_TRUE(putChannel(blue, kChannelBlue, hostImageRect()));
    ASSERT_TRUE(saveOutRectData(true));
    const HostImage out = peer_->output();
    for (int y = 0; y < 70; ++y) {
        for (int x = 0; x < 90; ++x) {
            // Full scale 65535 arrives as the host's 32768 in the blue plane, while red and green
            // keep their samples though they share the holder with it.
            ASSERT_EQ(out.value(2, x, y), 32768u) << x << "," << y;
            ASSERT_EQ(out.value(0, x, y), input.value(0, x, y)) << x << "," << y;
            ASSERT_EQ(out.value(1, x, y), input.value(1, x, y)) << x << "," << y;
        }
    }
}
