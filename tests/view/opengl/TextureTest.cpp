// Textures: sizing, the scratch heap, repacking, reduction and the uniform
// test as tables; uploads read back through glGetTexImage; locks; flat tiles
// sharing one GL name; the pattern textures.

#include "GLTestKit.h"

#include "view/opengl/GLLogging.h"

#include <cstring>

using namespace Zelvo::GPU;
using ZelvoTest::MessageCapture;

namespace {

// Gives a test a current GL context and a fresh caps registry. Tests that change the seam use
// plain TEST instead, because the seam has to be installed before the live context is built, and
// SetUp would already have built one.
class TextureTest : public ::testing::Test {
protected:
    // The registry is emptied before the context is made, so limits found under another test's
    // seam are not used again here. A fatal assertion in SetUp also keeps the test body from
    // running without GL.
    void SetUp() override {
        GPUCaps::ResetRegistryForTest();
        m_live = std::make_unique<GLTest::LiveContext>();
        ASSERT_TRUE(m_live->ok()) << "no GL context";
    }
    void TearDown() override {
        // The context is destroyed before the registry is emptied, the reverse of the order in
        // SetUp.
        m_live.reset();
        GPUCaps::ResetRegistryForTest();
    }
    // The cache belongs to the context record, so textures uploaded under this context share their
    // flat tiles through it.
    MonotoneCache& cache() { return m_live->context().Cache(); }

    // Fills a whole-texture lock with one texel value repeated.
    static void fill(sTextureLock& lock, const std::vector<unsigned char>& texel) {
        // The inner loop steps by whole texels and stops when the next would pass the pitch, so a
        // row is never overrun. A 128-wide BGRA row has a pitch of 512 bytes and takes 128 copies.
        // The texel must have the byte count of the texture's own format, not of the upload
        // format.
        for (std::uint32_t y = 0; y < lock.rows; ++y)
            for (std::uint32_t x = 0; x + texel.size() <= lock.pitch; x += static_cast<std::uint32_t>(texel.size()))
                std::memcpy(lock.buffer + y * lock.pitch + x, texel.data(), texel.size());
    }

    // Held by pointer so that TearDown can destroy it ahead of the registry reset.
    std::unique_ptr<GLTest::LiveContext> m_live;
};

// Asks GL itself, not the texture class. The result is 0 when nothing is bound.
GLint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return name;
}

// GL answers only for the bound texture, so the name is bound for the query and the earlier
// binding is put back, which keeps the helper from disturbing a test that checks bindings.
GLint levelParameter(GLuint name, GLenum what) {
    const GLint previous = boundTexture();
    glBindTexture(GL_TEXTURE_2D, name);
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return value;
}

} // namespace

// Each side is rounded down on its own: 300 becomes 256 and 200 becomes 128, while 0 and -3 become
// 1. With mipmaps the longer side sets the level count: 256 down to 1 takes 9 levels, even though
// the 64 side reaches 1 earlier.
TEST_F(TextureTest, InitRoundsSidesDownToPowersOfTwoWithinTheLimit) {
    struct Case {
        int w, h;
        bool mipmaps;
        int outW, outH, levels;
    };
    const Case cases[] = {
        {300, 200, false, 256, 128, 1}, {0, 0, false, 1, 1, 1},     {128, 128, false, 128, 128, 1},
        {1, 5, false, 1, 4, 1},         {-3, 2, false, 1, 2, 1},    {256, 64, true, 256, 64, 9},
        {1, 1, true, 1, 1, 1},
    };
    for (const Case& c : cases) {
        cTexture t;
        EXPECT_TRUE(t.Init(c.w, c.h, kTexBGRA8, kWrapClampToEdge, c.mipmaps, 0, 0));
        EXPECT_EQ((std::vector<int>{t.Width(), t.Height(), t.Levels()}), (std::vector<int>{c.outW, c.outH, c.levels}))
            << c.w << "x" << c.h;
    }
}

TEST(TextureLimit, ASideAboveTheGPUMaximumIsCutFirst) {
    GLTest::SeamScope scope;
    // The limit is deliberately no power of two. Rounding first and cutting afterwards would leave
    // a side of 200, so the expected 128 proves the order.
    scope.seam().maxTextureSize = 200;
    scope.install();
    GLTest::LiveContext live;
    ASSERT_TRUE(live.ok());
    cTexture t;
    t.Init(300, 150, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    EXPECT_EQ(t.Width(), 128);  // 300 -> 200 -> 128, not 256
    EXPECT_EQ(t.Height(), 128);
}

// Init compares the new request with the texture's present state. With equal size, format, wrap
// and mipmaps it keeps the GL name and ignores the filter arguments, so a filter has to be changed
// through its setter. A different wrap drops the name and takes the new filters.
TEST_F(TextureTest, AnEqualInitKeepsTheNameAndTheFilterKinds) {
    cTexture t;
    t.Init(64, 64, kTexBGRA8, kWrapClampToEdge, false, kFilterLinear, kFilterLinear);
    sTextureLock lock;
    ASSERT_TRUE(t.Lock(lock, false));
    fill(lock, {1, 2, 3, 4});
    // The GL name comes from unlocking the first full lock. Init alone leaves the texture not
    // created, as the check after the third Init shows.
    t.Unlock(lock);
    ASSERT_TRUE(t.IsCreated());
    const GLuint name = t.GLName();
    t.Init(64, 64, kTexBGRA8, kWrapClampToEdge, false, kFilterNearest, kFilterNearest);
    EXPECT_EQ(t.GLName(), name);
    EXPECT_EQ(t.MinKind(), kFilterLinear);
    EXPECT_EQ(t.MagKind(), kFilterLinear);
    t.Init(64, 64, kTexBGRA8, kWrapRepeat, false, kFilterNearest, kFilterNearest);  // another wrap
    EXPECT_FALSE(t.IsCreated());
    EXPECT_EQ(t.MinKind(), kFilterNearest);
    // Init must also delete the old name in GL. Forgetting it in the object alone would leave the
    // texture allocated.
    EXPECT_FALSE(glIsTexture(name));
}

TEST(TextureHeapSlots, FirstFitBySlotThenTheSmallestFreeSlotGrows) {
    TextureHeap& heap = TextureHeap::Instance();
    // The heap is one instance shared by the whole process. Emptying it first makes the slot
    // numbers and capacities below predictable.
    heap.ResetForTest();
    // Each allocation while the earlier ones are held takes the next empty slot.
    std::vector<unsigned char*> held;
    for (std::size_t n : {100u, 1000u, 5000u, 50u})
        held.push_back(heap.Alloc(n));
    // The loop indexes the held blocks by slot, so the list of sizes above needs one entry for
    // each slot.
    for (int i = 0; i < TextureHeap::kSlots; ++i) {
        EXPECT_EQ(heap.SlotOf(held[static_cast<std::size_t>(i)]), i);
        EXPECT_TRUE(heap.InUse(i));
    }
    for (unsigned char* p : held)
        heap.Free(p);
    // Slots 0 and 1 are free but smaller than asked: slot 2 takes it as it is.
    unsigned char* a = heap.Alloc(2000);
    // Getting the same pointer back shows that Free keeps the slot's memory and only marks it as
    // unused.
    EXPECT_EQ(a, held[2]);
    EXPECT_EQ(heap.Capacity(2), 5000u);
    // First fit in slot order, not the best fit: 40 bytes go to slot 0, not 3.
    unsigned char* b = heap.Alloc(40);
    EXPECT_EQ(b, held[0]);
    heap.Free(a);
    heap.Free(b);
    // Nothing fits: the smallest free slot (3, 50 bytes) gets exactly the size.
    unsigned char* c = heap.Alloc(8000);
    // At this point the free capacities are 100, 1000, 5000 and 50. None holds 8000 bytes, so the
    // slot with 50 is the one replaced.
    EXPECT_EQ(heap.SlotOf(c), 3);
    EXPECT_EQ(heap.Capacity(3), 8000u);
    // With slot 3 held, the next smallest free one (slot 0) grows.
    unsigned char* d = heap.Alloc(9000);
    EXPECT_EQ(heap.SlotOf(d), 0);
    EXPECT_EQ(heap.Capacity(0), 9000u);
    // The slots that were not chosen keep their capacity, so growth costs only one buffer.
    EXPECT_EQ((std::vector<std::size_t>{heap.Capacity(1), heap.Capacity(2)}), (std::vector<std::size_t>{1000, 5000}));
    heap.Free(c);
    heap.Free(d);
    heap.ResetForTest();
}

// EXPECT_DEATH runs its block in a child process, so the blocks taken there do not stay in use in
// this process. The second block frees a stack address, which belongs to no slot.
TEST(TextureHeapSlotsDeathTest, AFifthBlockOrAForeignPointerEndsTheProcess) {
    EXPECT_DEATH(
        {
            TextureHeap& heap = TextureHeap::Instance();
            for (int i = 0; i < 5; ++i)
                heap.Alloc(16);
        },
        "Heap is full");
    EXPECT_DEATH(
        {
            unsigned char foreign[4];
            TextureHeap::Instance().Free(foreign);
        },
        "Invalid heap pointer");
}

// Alpha alone becomes white with that alpha, and luminance becomes an opaque grey. From BGRX the
// fourth byte is ignored, so 0 and 7 both turn into 255.
TEST(TexelRepack, EveryPairAsTheTableSays) {
    struct Case {
        unsigned src, dst;
        std::vector<unsigned char> in;   // two texels
        std::vector<unsigned char> out;  // two texels
    };
    const Case cases[] = {
        {kTexAlpha8, kTexBGRA8, {0x10, 0x80}, {255, 255, 255, 0x10, 255, 255, 255, 0x80}},
        {kTexLuminance8, kTexBGRA8, {0x10, 0x80}, {0x10, 0x10, 0x10, 255, 0x80, 0x80, 0x80, 255}},
        {kTexLuminanceAlpha8, kTexBGRA8, {0x10, 0x20, 0x80, 0}, {0x10, 0x10, 0x10, 0x20, 0x80, 0x80, 0x80, 0}},
        {kTexBGRX8, kTexBGRA8, {1, 2, 3, 0, 4, 5, 6, 7}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {kTexLuminance8, kTexLuminanceAlpha8, {0x10, 0x80}, {0x10, 255, 0x80, 255}},
        {kTexAlpha8, kTexLuminanceAlpha8, {0x10, 0x80}, {255, 0x10, 255, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src << " -> " << c.dst);
        // Two rows of the two texels; the destination rows have 3 bytes of
        // padding that must stay untouched.
        const std::size_t row = c.out.size(), pitch = row + 3;
        // The source has no pitch argument, so its rows must follow each other without padding.
        // The same row is appended once more to make two.
        std::vector<unsigned char> src = c.in;
        src.insert(src.end(), c.in.begin(), c.in.end());
        // The filler shows stray writes. For an 8-byte row the pitch is 11 and the buffer 22
        // bytes, so bytes 8 to 10 and 19 to 21 must still hold 0xEE.
        std::vector<unsigned char> dst(2 * pitch, 0xEE);
        RepackTexels(dst.data(), c.dst, pitch, src.data(), QSize(2, 2), c.src);
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(std::vector<unsigned char>(dst.begin() + y * pitch, dst.begin() + y * pitch + row), c.out);
            EXPECT_EQ(std::vector<unsigned char>(dst.begin() + y * pitch + row, dst.begin() + (y + 1) * pitch),
                      std::vector<unsigned char>(3, 0xEE));
        }
    }
}

// Source and destination may be the same buffer for this pair because both formats use 4 bytes per
// texel. A wider destination would overwrite texels not yet read. Here 6, 2 and 12 become 255 and
// the colour bytes stay.
TEST(TexelRepack, SixToSevenInPlaceSetsOnlyTheFourthBytes) {
    std::vector<unsigned char> buffer = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12};
    RepackTexels(buffer.data(), kTexBGRA8, 12, buffer.data(), QSize(3, 1), kTexBGRX8);
    EXPECT_EQ(buffer, (std::vector<unsigned char>{9, 8, 7, 255, 5, 4, 3, 255, 1, 0, 11, 255}));
}

TEST(TexelRepackDeathTest, APairWithoutConversionEndsTheProcess) {
    unsigned char src[4] = {}, dst[8] = {};
    // The expected text is a regular expression, so its parentheses are escaped. The source buffer
    // holds two texels of 2 bytes, the destination two of 4.
    EXPECT_DEATH(RepackTexels(dst, kTexBGRA8, 8, src, QSize(2, 1), kTexRGB565),
                 "Unsupported convertion texture format \\(source: 3, destination: 7\\)");
    EXPECT_DEATH(OGL::TextureFormatInfo(9), "unknown the texture format: 9");
}

// One step halves each side, but a side of 1 stays 1 and two texels are averaged instead of four.
// The added 2 or 1 rounds to nearest: alpha 255, 255, 254, 254 gives 1020 >> 2 = 255, and 10 with
// 13 gives 24 >> 1 = 12.
TEST(TexelReduce, AveragesEachByteOverTheTexelsBelow) {
    // The size is that of the source, whose rows are packed. The pitch applies to the output only
    // and may exceed the bytes written per row.
    struct Case {
        const char* name;
        unsigned format;
        QSize size;
        std::vector<unsigned char> in;
        std::size_t pitch;
        std::vector<unsigned char> out;  // pitch bytes per output row
    };
    const Case cases[] = {
        // 2x2 -> 1: (a + b + c + d + 2) >> 2 per byte
        {"2x2 BGRA", kTexBGRA8, QSize(2, 2), {0, 1, 2, 255, 1, 1, 2, 255, 0, 2, 3, 254, 1, 2, 3, 254}, 4, {1, 2, 3, 255}},
        // a column: (a + b + 1) >> 1
        {"1x2 luminance", kTexLuminance8, QSize(1, 2), {10, 13}, 1, {12}},
        {"1x4 luminance", kTexLuminance8, QSize(1, 4), {0, 1, 200, 201}, 1, {1, 201}},
        // a row: (a + b + 1) >> 1
        {"2x1 lum-alpha", kTexLuminanceAlpha8, QSize(2, 1), {10, 0, 13, 255}, 2, {12, 128}},
        // 4x2 -> 2x1 into a padded row
        {"4x2 alpha", kTexAlpha8, QSize(4, 2), {0, 0, 4, 4, 1, 1, 4, 5}, 3, {1, 4, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts as filler, so the third byte of the padded 4x2 case shows whether the
        // function wrote past its two texels.
        std::vector<unsigned char> out(c.out.size(), 0xEE);
        ReduceTexels(out.data(), c.pitch, c.in.data(), c.size, c.format);
        EXPECT_EQ(out, c.out);
    }
}

// State 1 means one repeated texel that is not fully transparent, -1 identical transparent texels,
// -2 transparent texels with differing colours, and 0 no sharing. The 16-bit formats give 0 even
// for identical texels. Formats without alpha get 255 in the key, and alpha alone gets a black
// colour.
TEST(TexelUniform, StatesAndKeysPerFormat) {
    struct Case {
        const char* name;
        unsigned format;
        int w, h;
        std::vector<unsigned char> data;
        int state;
        std::uint32_t key;
    };
    using GLTest::bgra;
    const Case cases[] = {
        {"alpha 0", kTexAlpha8, 2, 1, {0, 0}, -1, 0},
        {"alpha 7", kTexAlpha8, 2, 1, {7, 7}, 1, bgra(0, 0, 0, 7)},
        {"alpha differs", kTexAlpha8, 2, 1, {7, 8}, 0, 0},
        {"luminance", kTexLuminance8, 2, 1, {9, 9}, 1, bgra(9, 9, 9, 255)},
        {"lum-alpha opaque", kTexLuminanceAlpha8, 2, 1, {9, 5, 9, 5}, 1, bgra(9, 9, 9, 5)},
        {"lum-alpha opaque differs", kTexLuminanceAlpha8, 2, 1, {9, 5, 9, 6}, 0, 0},
        {"lum-alpha clear identical", kTexLuminanceAlpha8, 2, 1, {9, 0, 9, 0}, -1, bgra(9, 9, 9, 0)},
        {"lum-alpha clear mixed", kTexLuminanceAlpha8, 2, 1, {9, 0, 4, 0}, -2, bgra(9, 4, 4, 0)},
        {"lum-alpha clear then opaque", kTexLuminanceAlpha8, 2, 1, {9, 0, 4, 1}, 0, 0},
        {"lum-alpha one texel", kTexLuminanceAlpha8, 1, 1, {9, 0}, -1, bgra(9, 9, 9, 0)},
        {"BGRA opaque", kTexBGRA8, 2, 1, {1, 2, 3, 4, 1, 2, 3, 4}, 1, bgra(1, 2, 3, 4)},
        {"BGRA differs", kTexBGRA8, 2, 1, {1, 2, 3, 4, 1, 2, 3, 5}, 0, 0},
        {"BGRA clear identical", kTexBGRA8, 2, 1, {1, 2, 3, 0, 1, 2, 3, 0}, -1, bgra(1, 2, 3, 0)},
        {"BGRA clear mixed", kTexBGRA8, 2, 1, {1, 2, 3, 0, 4, 2, 3, 0}, -2, bgra(255, 255, 255, 0)},
        {"BGRX opaque", kTexBGRX8, 2, 1, {1, 2, 3, 255, 1, 2, 3, 255}, 1, bgra(1, 2, 3, 255)},
        {"5-6-5 never", kTexRGB565, 2, 1, {1, 2, 1, 2}, 0, 0},
        {"4-4-4-4 never", kTexBGRA4444, 2, 1, {1, 2, 1, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        // There is no GL context in this test, so Init and TestUniform have to work without one.
        // The sides are powers of two, which Init leaves alone, so the data covers the whole
        // texture.
        cTexture t;
        t.Init(c.w, c.h, c.format, kWrapClampToEdge, false, 0, 0);
        // Starting from a value that is not among the expected keys shows whether the function
        // really wrote one. With state 0 the key has no meaning and is not compared.
        std::uint32_t key = 0xDEADBEEF;
        const int state = TestUniform(key, c.data.data(), t, c.format);
        EXPECT_EQ(state, c.state) << c.name;
        if (c.state != 0) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
}

TEST_F(TextureTest, UploadsReadBackInTheFormatTheCardTook) {
    // Format 6 is uploaded as 7 with the ignored byte set opaque.
    cTexture bgrx;
    bgrx.Init(4, 2, kTexBGRX8, kWrapClampToEdge, false, 0, 0);
    sTextureLock lock;
    ASSERT_TRUE(bgrx.Lock(lock, false));
    // The lock tells what will be uploaded, but the caller still writes in the texture's own
    // format. The conversion happens on unlock.
    EXPECT_EQ(lock.uploadFormat, static_cast<std::uint32_t>(kTexBGRA8));
    // The first byte is the offset, so each of the 8 texels is different and a shifted or swapped
    // row would show up. The fourth byte is written as 0 and has to come back as 255.
    for (std::uint32_t i = 0; i < lock.rows * lock.pitch; i += 4) {
        lock.buffer[i] = static_cast<unsigned char>(i);
        lock.buffer[i + 1] = 20;
        lock.buffer[i + 2] = 30;
        lock.buffer[i + 3] = 0;
    }
    bgrx.Unlock(lock);
    // Unlock clears the pointer, so a write after it cannot quietly land in a heap block that
    // someone else now holds.
    EXPECT_EQ(lock.buffer, nullptr);
    const auto texels = GLTest::readTexels(bgrx.GLName(), 4, 2);
    for (std::size_t i = 0; i < texels.size(); ++i)
        EXPECT_EQ(texels[i], GLTest::bgra(static_cast<unsigned>(4 * i), 20, 30, 255)) << i;
    GLint alignment = 0;
    // The upload leaves its unpack alignment set in GL, which is why the value can be read
    // afterwards. Code that uploads by its own means must set the alignment it needs.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);

    // A two-byte format is uploaded with alignment 2, a one-byte one with 1.
    cTexture la;
    la.Init(3, 1, kTexLuminanceAlpha8, kWrapClampToEdge, false, 0, 0);
    ASSERT_TRUE(la.Lock(lock, false));
    EXPECT_EQ(lock.pitch, 4u);  // 2 bytes x width 2 (3 rounded down)
    fill(lock, {40, 50});
    la.Unlock(lock);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 2);
    // GL reads luminance back into red alone.
    EXPECT_EQ(GLTest::readTexels(la.GLName(), 2, 1), (std::vector<std::uint32_t>(2, GLTest::bgra(0, 0, 40, 50))));
}

// On this renderer name, luminance is widened before the upload. The lock still hands out one byte
// per texel, so the caller need not know about it.
TEST(TextureGeneric, LuminanceIsUploadedAsBGRAOnAGenericRenderer) {
    GLTest::SeamScope scope;
    scope.seam().renderer = QByteArray("Generic");
    scope.install();
    GLTest::LiveContext live;
    ASSERT_TRUE(live.ok());
    cTexture t;
    t.Init(2, 2, kTexLuminance8, kWrapClampToEdge, false, 0, 0);
    sTextureLock lock;
    ASSERT_TRUE(t.Lock(lock, false));
    EXPECT_EQ(lock.uploadFormat, static_cast<std::uint32_t>(kTexBGRA8));
    EXPECT_EQ(lock.pitch, 2u);  // the caller writes the texture's own format
    const unsigned char lum[4] = {10, 20, 30, 40};
    std::memcpy(lock.buffer, lum, 4);
    t.Unlock(lock);
    // Stored as luminance, the texels would read back in red alone. The internal format and the
    // grey texels below together show that full BGRA was uploaded.
    EXPECT_EQ(levelParameter(t.GLName(), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    using GLTest::bgra;
    EXPECT_EQ(GLTest::readTexels(t.GLName(), 2, 2),
              (std::vector<std::uint32_t>{bgra(10, 10, 10, 255), bgra(20, 20, 20, 255), bgra(30, 30, 30, 255),
                                          bgra(40, 40, 40, 255)}));
}

TEST(TextureNoConversion, A565TextureWithout565ShowsTheEmptyTransparentTexture) {
    GLTest::SeamScope scope;
    // A proxy width of 0 is how GL says that it cannot take a format, so this makes 5-6-5 count as
    // unsupported.
    scope.seam().proxyWidth[kTexRGB565] = 0;
    scope.install();
    GLTest::LiveContext live;
    ASSERT_TRUE(live.ok());
    cTexture t;
    t.Init(8, 8, kTexRGB565, kWrapClampToEdge, false, 0, 0);
    sTextureLock lock;
    MessageCapture log("lib.dv", QtWarningMsg);
    // The lock succeeds in spite of the warning, so callers need no special path. Whatever they
    // write is dropped on unlock.
    ASSERT_TRUE(t.Lock(lock, false));
    EXPECT_EQ(log.messages(), QStringList{"Convertion not found for texture format:3"});
    // The bytes are not zero, so if the buffer were uploaded after all, the readback below would
    // differ from the expected zeros.
    std::memset(lock.buffer, 0x5A, lock.rows * lock.pitch);
    t.Unlock(lock);
    // The state is set although the lock did not ask for the uniform test: the missing conversion
    // alone leads to the shared texture.
    EXPECT_EQ(t.Uniform(), kTransparentMixed);
    EXPECT_EQ(live.context().Cache().Size(), 1u);
    EXPECT_EQ(GLTest::readTexels(t.GLName(), 8, 8), std::vector<std::uint32_t>(64, 0));
    // A second such texture shares the one under key 0.
    cTexture u;
    u.Init(8, 8, kTexRGB565, kWrapClampToEdge, false, 0, 0);
    ASSERT_TRUE(u.Lock(lock, false));
    u.Unlock(lock);
    EXPECT_EQ(u.GLName(), t.GLName());
    EXPECT_EQ(live.context().Cache().Size(), 1u);
}

// A lock is refused, with a warning, before Init, for a part of a texture that has no GL name yet,
// and for a rectangle that is empty or reaches outside. A refusal leaves the stored texels as they
// were.
TEST_F(TextureTest, LocksRefuseWhatTheyCannotUpdate) {
    cTexture t;
    sTextureLock lock;
    {
        MessageCapture log("lib.dv", QtWarningMsg);
        EXPECT_FALSE(t.Lock(lock, false));
        EXPECT_EQ(log.messages(), QStringList{"Texture not initialized\n"});
    }
    t.Init(16, 16, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    // The right and bottom edges are exclusive, so this is the 4 by 4 block from 2 to 5 on each
    // axis.
    const TexelRect inside{2, 2, 6, 6};
    {
        MessageCapture log("lib.dv", QtWarningMsg);
        EXPECT_FALSE(t.LockRect(lock, inside, false));
        EXPECT_EQ(log.messages(), QStringList{"Updated texture don't created\n"});
    }
    ASSERT_TRUE(t.Lock(lock, false));
    fill(lock, {1, 1, 1, 255});
    t.Unlock(lock);
    // These reach past the right edge, start at -1, reach past the bottom, and have no width,
    // since 4 to 4 is empty under exclusive edges.
    for (const TexelRect& outside : {TexelRect{0, 0, 17, 16}, TexelRect{-1, 0, 4, 4}, TexelRect{15, 15, 16, 17},
                                     TexelRect{4, 4, 4, 8}}) {
        MessageCapture log("lib.dv", QtWarningMsg);
        EXPECT_FALSE(t.LockRect(lock, outside, false));
        EXPECT_EQ(log.messages(), QStringList{"Invalid locked rectange\n"});
        // The structure was used by an earlier successful lock. Clearing it on failure keeps a
        // caller that ignores the result from writing through an old pointer.
        EXPECT_EQ(lock.buffer, nullptr);
        EXPECT_EQ(lock.texture, nullptr);
    }
    EXPECT_EQ(GLTest::readTexels(t.GLName(), 16, 16), std::vector<std::uint32_t>(256, GLTest::bgra(1, 1, 1, 255)));

    // A rectangle inside updates only itself; a uniform test there is ignored.
    ASSERT_TRUE(t.LockRect(lock, inside, true));
    EXPECT_EQ(lock.uniform, 0);
    EXPECT_EQ(lock.rows, 4u);
    // The buffer holds the rectangle alone, so the pitch is 4 texels of 4 bytes, not the 64 bytes
    // of a full texture row.
    EXPECT_EQ(lock.pitch, 16u);
    fill(lock, {9, 9, 9, 255});
    const GLuint name = t.GLName();
    t.Unlock(lock);
    // A partial update writes into the existing GL texture. A new name would lose the texels
    // outside the rectangle.
    EXPECT_EQ(t.GLName(), name);
    EXPECT_EQ(t.Uniform(), 0);
    const auto texels = GLTest::readTexels(name, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(texels[static_cast<std::size_t>(y * 16 + x)],
                      in ? GLTest::bgra(9, 9, 9, 255) : GLTest::bgra(1, 1, 1, 255))
                << x << "," << y;
        }
}

TEST_F(TextureTest, BindAppliesChangedFiltersAndLeavesTheBindingWithoutAName) {
    // A foreign texture is bound first so that the check can tell "left alone" from "bound to 0".
    GLuint other = 0;
    glGenTextures(1, &other);
    glBindTexture(GL_TEXTURE_2D, other);
    cTexture never;
    never.Init(8, 8, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    never.Bind();
    EXPECT_EQ(boundTexture(), static_cast<GLint>(other));
    // Deleting a bound texture makes GL fall back to binding 0, so nothing of it carries over into
    // the next part.
    glDeleteTextures(1, &other);

    cTexture t;
    t.Init(8, 8, kTexBGRA8, kWrapClampToEdge, false, kFilterNearest, kFilterNearest);
    sTextureLock lock;
    ASSERT_TRUE(t.Lock(lock, false));
    fill(lock, {1, 2, 3, 4});
    t.Unlock(lock);
    EXPECT_EQ(t.MinFilterApplied(), static_cast<GLenum>(GL_NEAREST));
    t.SetMinFilterKind(kFilterLinear);
    // Magnification has no mipmap modes in GL, so the mipmap kind has to come out as plain
    // GL_LINEAR.
    t.SetMagFilterKind(kFilterLinearMipmap);
    EXPECT_EQ(t.MinFilterWanted(), static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(t.MagFilterWanted(), static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(t.MinFilterApplied(), static_cast<GLenum>(GL_NEAREST));  // left for Bind
    // The setters only note what is wanted, so they make no GL call. Bind compares that with what
    // was last applied and sends the difference once the texture is bound.
    t.Bind();
    EXPECT_EQ(boundTexture(), static_cast<GLint>(t.GLName()));
    GLint min = 0, mag = 0;
    // These values come from GL itself, because the getters of the class only tell what it
    // believes it has set.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(mag, GL_LINEAR);
    EXPECT_EQ(t.MinFilterApplied(), static_cast<GLenum>(GL_LINEAR));

    // With mipmaps the minification kinds choose between the levels.
    cTexture m;
    m.Init(8, 8, kTexBGRA8, kWrapClampToEdge, true, kFilterLinearMipmap, kFilterNearest);
    ASSERT_TRUE(m.Lock(lock, false));
    fill(lock, {8, 8, 8, 8});
    m.Unlock(lock);
    EXPECT_EQ(m.MinFilterApplied(), static_cast<GLenum>(GL_LINEAR_MIPMAP_LINEAR));
    m.SetMinFilterKind(kFilterLinear);
    // The same kind gave GL_LINEAR on the texture without mipmaps. With levels it means linear
    // within one level and the nearest level chosen.
    EXPECT_EQ(m.MinFilterWanted(), static_cast<GLenum>(GL_LINEAR_MIPMAP_NEAREST));
    // Every level was uploaded, reduced from the one before.
    m.Bind();
    // The sides run 8, 4, 2, 1, so level 3 is the last and holds a single texel, which is why one
    // 32-bit variable is enough for the read below.
    GLint w3 = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &w3);
    EXPECT_EQ(w3, 1);
    std::uint32_t last = 0;
    glGetTexImage(GL_TEXTURE_2D, 3, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &last);
    // A flat texture stays flat when reduced: (8 + 8 + 8 + 8 + 2) >> 2 = 8 on each level.
    EXPECT_EQ(last, GLTest::bgra(8, 8, 8, 8));
}

TEST_F(TextureTest, FlatTilesShareOneNameUntilOneIsLockedAgain) {
    cTexture a, b;
    sTextureLock lock;
    for (cTexture* t : {&a, &b}) {
        t->Init(128, 128, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
        // The second argument asks for the uniform test. On unlock a flat buffer leads to the
        // cached texture for its colour instead of a texture of the tile's own.
        ASSERT_TRUE(t->Lock(lock, true));
        fill(lock, {10, 20, 30, 255});
        t->Unlock(lock);
        EXPECT_EQ(t->Uniform(), kUniformColor);
    }
    ASSERT_TRUE(a.IsCreated());
    EXPECT_EQ(a.GLName(), b.GLName());
    EXPECT_EQ(cache().Size(), 1u);
    EXPECT_EQ(a.SharedName()->count, 3);  // both tiles and the cached texture

    // A re-lock with the test and other content splits A off; B is untouched.
    ASSERT_TRUE(a.Lock(lock, true));
    // The content only has to vary from texel to texel, so that the test finds it not uniform and
    // gives the tile its own texture.
    for (std::uint32_t i = 0; i < lock.rows * lock.pitch; ++i)
        lock.buffer[i] = static_cast<unsigned char>(i % 251);
    a.Unlock(lock);
    EXPECT_EQ(a.Uniform(), 0);
    EXPECT_NE(a.GLName(), b.GLName());
    // The split lowers the count from 3 to 2: b and the cached texture remain.
    EXPECT_EQ(b.SharedName()->count, 2);
    EXPECT_EQ(GLTest::readTexels(b.GLName(), 128, 128),
              std::vector<std::uint32_t>(128 * 128, GLTest::bgra(10, 20, 30, 255)));

    // A partial update of a shared tile would write into the cached texture:
    // refused, and the cache keeps its colour.
    cTexture c;
    c.Init(128, 128, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    ASSERT_TRUE(c.Lock(lock, true));
    fill(lock, {10, 20, 30, 255});
    c.Unlock(lock);
    // This tile joins the existing entry, which raises the count to 3 again and sets up the
    // refusal below.
    ASSERT_EQ(c.GLName(), b.GLName());
    const TexelRect corner{0, 0, 8, 8};
    MessageCapture log("lib.dv", QtWarningMsg);
    EXPECT_FALSE(c.LockRect(lock, corner, false));
    // The warning is the one for a texture that has no name yet. A shared tile needs a full lock
    // before parts of it can be updated.
    EXPECT_EQ(log.messages(), QStringList{"Updated texture don't created\n"});
    EXPECT_EQ(GLTest::readTexels(b.GLName(), 128, 128),
              std::vector<std::uint32_t>(128 * 128, GLTest::bgra(10, 20, 30, 255)));

    // Another colour, or another wrap, is another cached texture.
    cTexture d, e;
    // One colour byte differs by 1, which is enough for another key. Wrap must be part of the
    // lookup too, because GL keeps it in the texture object and one name cannot have two.
    d.Init(128, 128, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    ASSERT_TRUE(d.Lock(lock, true));
    fill(lock, {10, 20, 31, 255});
    d.Unlock(lock);
    e.Init(128, 128, kTexBGRA8, kWrapRepeat, false, 0, 0);
    ASSERT_TRUE(e.Lock(lock, true));
    fill(lock, {10, 20, 30, 255});
    e.Unlock(lock);
    EXPECT_NE(d.GLName(), b.GLName());
    EXPECT_NE(e.GLName(), b.GLName());
    // The entries are 10/20/30 clamped, 10/20/31 clamped and 10/20/30 repeating.
    EXPECT_EQ(cache().Size(), 3u);

    // Clearing the cache leaves the tiles their names; the last one deletes it.
    const GLuint shared = b.GLName();
    // Clear gives up only the cache's own reference. The two tiles b and c still hold the name, so
    // GL keeps the texture until the second of them is released.
    cache().Clear();
    EXPECT_TRUE(glIsTexture(shared));
    b.Release();
    c.Release();
    EXPECT_FALSE(glIsTexture(shared));
}

TEST_F(TextureTest, TransparentTilesShareByKind) {
    cTexture same, mixed;
    sTextureLock lock;
    same.Init(4, 4, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    ASSERT_TRUE(same.Lock(lock, true));
    fill(lock, {5, 6, 7, 0});
    same.Unlock(lock);
    EXPECT_EQ(same.Uniform(), kUniformTransparent);
    mixed.Init(4, 4, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    ASSERT_TRUE(mixed.Lock(lock, true));
    fill(lock, {5, 6, 7, 0});
    // This changes a colour byte of the first texel and leaves its alpha at 0. The tile is still
    // fully transparent, but its texels are no longer identical.
    lock.buffer[0] = 99;
    mixed.Unlock(lock);
    EXPECT_EQ(mixed.Uniform(), kTransparentMixed);
    // The two kinds must not share a name, although neither has a visible texel: their colours
    // differ.
    EXPECT_NE(mixed.GLName(), same.GLName());
    // The mixed one shows its first texel's copy: the buffer went up as it was.
    EXPECT_EQ(GLTest::readTexels(same.GLName(), 4, 4), std::vector<std::uint32_t>(16, GLTest::bgra(5, 6, 7, 0)));
}

TEST_F(TextureTest, ADestroyedContextReportsTexturesLeftInItsCache) {
    QWidget widget;
    // The record is held by pointer so that it can be destroyed while t still refers to a name
    // made in its context.
    auto record = std::make_unique<OGL::Context>(GLTest::screenMode(), &widget);
    ASSERT_TRUE(OGL::Create(*record));
    OGL::PushContext(record.get());
    cTexture t;
    t.Init(8, 8, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    sTextureLock lock;
    // The uniform test is switched on so that the flat content ends up in this record's cache,
    // which the size check confirms before the record goes.
    ASSERT_TRUE(t.Lock(lock, true));
    fill(lock, {1, 1, 1, 255});
    t.Unlock(lock);
    ASSERT_EQ(record->Cache().Size(), 1u);
    // The capture starts just before the record is destroyed, so the one message it holds comes
    // from the destructor.
    MessageCapture log("default", QtCriticalMsg);
    record.reset();
    EXPECT_EQ(log.messages(), QStringList{"MonotoneCache has texture object\n"});
    // Pushing the record had released the live context (it had one push).
    EXPECT_EQ(OGL::TopContext(), nullptr);
    EXPECT_EQ(OGL::ContextStackSize(), 0);
    t.Release();  // its name's context is gone: only the record is freed
}

// The pattern size is rounded down to a power of two, 200 to 128 and 3 to 2, so that it divides
// the 256 side and repeats without a seam. A checker point has the first colour when x / size + y
// / size is odd: (255, 127) at size 128 gives 1 + 0.
TEST_F(TextureTest, PatternTexturesRepeatTheirSquaresAndStripes) {
    // The second colour is half transparent, so the comparison also shows that alpha reaches the
    // texture.
    const QColor c1(255, 0, 0), c2(0, 0, 255, 128);
    struct Point {
        int x, y;
        bool first;
    };
    struct Case {
        const char* name;
        bool checker;
        int size;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"checker 200 -> 128", true, 200, {{0, 0, false}, {127, 127, false}, {128, 0, true}, {0, 128, true},
                                          {128, 128, false}, {255, 127, true}}},
        {"checker 1", true, 1, {{0, 0, false}, {1, 0, true}, {0, 1, true}, {1, 1, false}, {2, 0, false}}},
        {"checker 3 -> 2", true, 3, {{0, 0, false}, {1, 1, false}, {2, 0, true}, {3, 0, true}, {4, 0, false}}},
        {"stripes 100 -> 64", false, 100, {{0, 0, false}, {255, 0, true}, {192, 0, true}, {191, 0, false},
                                           {0, 1, true}, {0, 63, true}, {128, 0, false}}},
    };
    // The stripes run diagonally. The points listed fit the index ((x - y) mod 256) / 64, with the
    // first colour on odd values: (0, 1) gives 255 / 64 = 3, and (191, 0) gives 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cTexture t;
        if (c.checker)
            MakeCheckerTexture(t, c.size, c1, c2);
        else
            MakeStripeTexture(t, c.size, c1, c2);
        EXPECT_EQ(t.Width(), 256);
        EXPECT_EQ(t.Wrap(), kWrapRepeat);
        // The texels come row by row, so a point is found at y * 256 + x. QColor::rgba() packs
        // alpha into the top byte, the same layout as the texels read back, so the values compare
        // directly.
        const auto texels = GLTest::readTexels(t.GLName(), 256, 256);
        for (const Point& p : c.points)
            EXPECT_EQ(texels[static_cast<std::size_t>(p.y * 256 + p.x)], p.first ? c1.rgba() : c2.rgba())
                << p.x << "," << p.y;
    }
}
