// The draw stages against a per-pixel model of their combiners and blend
// functions: each case draws into the back buffer of a shown GPU widget and
// reads the pixels back, within one step of 8-bit rounding.

#include "GLTestKit.h"

#include "view/opengl/GPUWidget.h"

#include <QPoint>
#include <QTest>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Zelvo::GPU;

namespace {

constexpr int kSize = 64;

struct RGB {
    double r, g, b;
};

// The model's arithmetic on 0..1 values.
RGB mix(RGB over, RGB under, double a) {
    return {over.r * a + under.r * (1 - a), over.g * a + under.g * (1 - a), over.b * a + under.b * (1 - a)};
}
RGB fromTexel(std::uint32_t t) {
    return {((t >> 16) & 255) / 255.0, ((t >> 8) & 255) / 255.0, (t & 255) / 255.0};
}

class DrawStage : public ::testing::Test {
protected:
    void SetUp() override {
        GPUCaps::ResetRegistryForTest();
        m_top.resize(kSize + 20, kSize + 20);
        m_gpu = new GPUWidget(&m_top);
        m_gpu->setGeometry(0, 0, kSize, kSize);
        m_top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_top));
        ASSERT_TRUE(m_gpu->HasContext()) << "no GL context";
        ASSERT_TRUE(m_gpu->MakeCurrent());
        // The second entry runs these cases on another rasteriser.
        if (const char* driver = std::getenv("GALLIUM_DRIVER")) {
            ASSERT_TRUE(m_gpu->CurrentCaps()->Renderer().startsWith(QLatin1String(driver)))
                << m_gpu->CurrentCaps()->Renderer().toStdString();
        }
        m_gpu->InitGLState();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // As the viewport maps it: z 0 at depth 0, z -1 at depth 1.
        glOrtho(0, kSize, kSize, 0, 0, 1);
        glMatrixMode(GL_MODELVIEW);
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
    }
    void TearDown() override {
        if (m_gpu->CurrentContext()) {
            m_gpu->ReleaseGPU(false);
            m_gpu->DoneCurrent();
        }
        delete m_gpu;
        GPUCaps::ResetRegistryForTest();
    }

    void clear(RGB c) {
        glClearColor(float(c.r), float(c.g), float(c.b), 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at (x, y), y from the top.
    std::uint32_t pixel(int x, int y) {
        std::uint32_t p = 0;
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &p);
        return p;
    }
    void expectPixel(int x, int y, RGB want, const char* what) {
        const std::uint32_t p = pixel(x, y);
        const RGB got = fromTexel(p);
        EXPECT_NEAR(got.r * 255, want.r * 255, 1.01) << what << " red at " << x << "," << y;
        EXPECT_NEAR(got.g * 255, want.g * 255, 1.01) << what << " green at " << x << "," << y;
        EXPECT_NEAR(got.b * 255, want.b * 255, 1.01) << what << " blue at " << x << "," << y;
    }
    // A texture of size n x n with texels f(x, y) (B, G, R, A words).
    void makeTexture(cTexture& t, int n, unsigned format, const std::function<std::vector<unsigned char>(int, int)>& f) {
        t.Init(n, n, format, kWrapClampToEdge, false, kFilterNearest, kFilterNearest);
        sTextureLock lock;
        ASSERT_TRUE(t.Lock(lock, false));
        const unsigned bytes = TextureFormatBytes(format);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::vector<unsigned char> texel = f(x, y);
                std::memcpy(lock.buffer + y * lock.pitch + x * bytes, texel.data(), bytes);
            }
        t.Unlock(lock);
    }
    StageTile tileAt(cTexture& t, float x, float y, float anchorX, float anchorY) {
        StageTile tile;
        const float w = float(t.Width()), h = float(t.Height());
        const float c[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        std::memcpy(tile.corners, c, sizeof c);
        tile.texture = &t;
        tile.usedWidth = t.Width();
        tile.usedHeight = t.Height();
        tile.anchorX = anchorX;
        tile.anchorY = anchorY;
        return tile;
    }
    bool draw(int kind, const ImageStageArgs& args, const StageTile& tile) {
        if (!m_gpu->ImageStageSetup(kind, args))
            return false;
        m_gpu->ImageStageTile(kind, tile);
        m_gpu->ImageStageEnd(kind);
        return true;
    }

    QWidget m_top;
    GPUWidget* m_gpu = nullptr;
};

// A 16 x 16 tile texel: colour from the position, alpha in four bands of x.
std::vector<unsigned char> bandTexel(int x, int y) {
    static const unsigned char alphas[4] = {0, 64, 192, 255};
    return {static_cast<unsigned char>(16 * y), static_cast<unsigned char>(200 - 8 * x), 90, alphas[x / 4]};
}
std::uint32_t word(const std::vector<unsigned char>& t) {
    return t[0] | t[1] << 8 | t[2] << 16 | std::uint32_t(t[3]) << 24;
}

} // namespace

TEST_F(DrawStage, KindZeroShowsTheGridUnderTransparentTexelsAnchoredToTheImage) {
    cTexture grid, tile;
    MakeCheckerTexture(grid, 4, QColor(255, 255, 255), QColor(204, 204, 204));
    makeTexture(tile, 16, kTexBGRA8, bandTexel);
    const auto gridTexel = [&](int gx, int gy) {
        const bool first = ((gx & 4) != 0) != ((gy & 4) != 0);
        return first ? RGB{1, 1, 1} : RGB{0.8, 0.8, 0.8};
    };
    // The tile at (21, 10), the image's corner (the anchor) at (17, 6).
    clear({0, 0, 0});
    ImageStageArgs args;
    args.texture = &grid;
    ASSERT_TRUE(draw(0, args, tileAt(tile, 21, 10, 17, 6)));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::vector<unsigned char> t = bandTexel(x, y);
            const RGB want = mix(fromTexel(word(t)), gridTexel(x + 4, y + 4), t[3] / 255.0);
            expectPixel(21 + x, 10 + y, want, "kind 0");
        }
    expectPixel(20, 10, {0, 0, 0}, "outside");
    EXPECT_EQ(m_gpu->BoundTexture(), nullptr);
}

TEST_F(DrawStage, KindOneDrawsTheCheckerByTheTileAlphaAndOpacity) {
    cTexture checker, tile;
    MakeCheckerTexture(checker, 8, QColor(255, 0, 0), QColor(0, 0, 255));
    makeTexture(tile, 16, kTexBGRA8, bandTexel);
    const RGB bg{0.2, 0.6, 0.2};
    for (float opacity : {0.5f, 1.0f}) {
        clear(bg);
        ImageStageArgs args;
        args.texture = &checker;
        args.opacity = opacity;
        ASSERT_TRUE(draw(1, args, tileAt(tile, 8, 8, 8, 8)));
        for (int y = 0; y < 16; y += 3)
            for (int x = 0; x < 16; ++x) {
                const double a = bandTexel(x, y)[3] / 255.0 * opacity;
                const RGB c = (((x & 8) != 0) != ((y & 8) != 0)) ? RGB{1, 0, 0} : RGB{0, 0, 1};
                expectPixel(8 + x, 8 + y, a > 0 ? mix(c, bg, a) : bg, opacity == 1.0f ? "kind 1 at 1" : "kind 1 at .5");
            }
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    }
    ImageStageArgs none;
    none.texture = &checker;
    none.opacity = 0.0f;
    clear(bg);
    EXPECT_FALSE(draw(1, none, tileAt(tile, 8, 8, 8, 8)));
    expectPixel(20, 20, bg, "kind 1 at 0");
}

TEST_F(DrawStage, KindTwoTakesTheOpacityOrTheTexturesOwnAlpha) {
    cTexture lum, bgra;
    makeTexture(lum, 16, kTexLuminance8, [](int x, int) { return std::vector<unsigned char>{static_cast<unsigned char>(15 * x)}; });
    makeTexture(bgra, 16, kTexBGRA8, bandTexel);
    const RGB bg{0, 0, 0.4};
    clear(bg);
    ImageStageArgs half;
    half.opacity = 0.5f;
    half.format = kTexLuminance8;
    ASSERT_TRUE(draw(2, half, tileAt(lum, 0, 0, 0, 0)));
    for (int x = 0; x < 16; ++x) {
        const double l = 15 * x / 255.0;
        expectPixel(x, 3, mix({l, l, l}, bg, 0.5), "kind 2 luminance at .5");
    }
    clear(bg);
    ImageStageArgs almost;
    almost.opacity = 0.999995f;
    almost.format = kTexBGRA8;
    ASSERT_TRUE(draw(2, almost, tileAt(bgra, 0, 0, 0, 0)));
    for (int x = 0; x < 16; ++x) {
        const std::vector<unsigned char> t = bandTexel(x, 5);
        expectPixel(x, 5, t[3] ? mix(fromTexel(word(t)), bg, t[3] / 255.0) : bg, "kind 2 own alpha");
    }
    // A uniform transparent tile is skipped.
    cTexture clearTile;
    clearTile.Init(16, 16, kTexBGRA8, kWrapClampToEdge, false, 0, 0);
    sTextureLock lock;
    ASSERT_TRUE(clearTile.Lock(lock, true));
    std::memset(lock.buffer, 0, lock.rows * lock.pitch);
    clearTile.Unlock(lock);
    ASSERT_LT(clearTile.Uniform(), 0);
    ImageStageArgs full;
    full.opacity = 1.0f;
    clear(bg);
    ASSERT_TRUE(draw(2, full, tileAt(clearTile, 0, 0, 0, 0)));
    expectPixel(4, 4, bg, "skipped tile");
}

TEST_F(DrawStage, KindsThreeAndFourShowTheAlphaAsGreyAndAsAMask) {
    cTexture tile;
    makeTexture(tile, 16, kTexBGRA8, bandTexel);
    clear({0.3, 0.1, 0.9});
    ASSERT_TRUE(draw(3, ImageStageArgs(), tileAt(tile, 0, 0, 0, 0)));
    for (int x = 0; x < 16; x += 4) {
        const double a = bandTexel(x, 0)[3] / 255.0;
        expectPixel(x, 2, {a, a, a}, "kind 3");
    }
    clear({0.3, 0.1, 0.9});
    ASSERT_TRUE(draw(4, ImageStageArgs(), tileAt(tile, 0, 0, 0, 0)));
    const RGB grey = fromTexel(QColor(Qt::darkGray).rgb());
    const RGB expected[4] = {{0, 0, 0}, grey, grey, {1, 1, 1}};
    for (int band = 0; band < 4; ++band)
        expectPixel(band * 4 + 1, 7, expected[band], "kind 4");
    GLint func = 0;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &func);
    EXPECT_EQ(func, GL_GREATER);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(DrawStage, KindsFiveAndSixShowTheGridOrTheColourByTheMask) {
    cTexture grid, mask;
    MakeCheckerTexture(grid, 4, QColor(255, 255, 0), QColor(0, 255, 255));
    makeTexture(mask, 16, kTexAlpha8, [](int x, int) { return std::vector<unsigned char>{static_cast<unsigned char>(x < 8 ? 0 : 255)}; });
    const RGB bg{0.5, 0, 0};
    const auto gridAt = [](int x, int y) { return (((x & 4) != 0) != ((y & 4) != 0)) ? RGB{1, 1, 0} : RGB{0, 1, 1}; };
    struct Case {
        int kind;
        QColor effect;
    };
    for (const Case& c : {Case{5, QColor(0, 0, 0, 0)}, Case{6, QColor(0, 0, 0, 0)}, Case{5, QColor(0, 255, 0, 128)},
                          Case{6, QColor(0, 255, 0, 128)}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " effect alpha " << c.effect.alpha());
        clear(bg);
        ImageStageArgs args;
        args.texture = &grid;
        args.effectColor = c.effect;
        args.inside = c.kind == 6;
        ASSERT_TRUE(draw(c.kind, args, tileAt(mask, 0, 0, 0, 0)));
        for (int x : {1, 6, 9, 14}) {
            const double t = x < 8 ? 0.0 : 1.0;
            const double m = c.kind == 6 ? t : 1 - t;
            if (c.effect.alpha() == 0) {
                expectPixel(x, 2, m > 0 ? gridAt(x, 2) : bg, "transparent effect");
            } else {
                const double a = m * c.effect.alphaF();
                expectPixel(x, 2, mix({0, 1, 0}, bg, a), "effect colour");
            }
        }
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(DrawStage, KindNineInvertsAndSquaresWithTheBlendSquareExtension) {
    cTexture tile;
    makeTexture(tile, 16, kTexAlpha8, [](int, int) { return std::vector<unsigned char>{255}; });
    clear({1, 1, 1});
    ASSERT_TRUE(draw(9, ImageStageArgs(), tileAt(tile, 0, 0, 0, 0)));
    expectPixel(5, 5, {0, 0, 0}, "over white");
    // Over dark grey the squaring passes take the colour to 0 first: white.
    const RGB dark{64 / 255.0, 64 / 255.0, 64 / 255.0};
    clear(dark);
    ASSERT_TRUE(draw(9, ImageStageArgs(), tileAt(tile, 0, 0, 0, 0)));
    expectPixel(5, 5, {1, 1, 1}, "over grey, squared");
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST(DrawStageSeam, WithoutBlendSquareOneInvertingPass) {
    const std::string live = GLTest::liveExtensions();
    GLTest::SeamScope scope;
    scope.seam().extensions = QByteArray::fromStdString(GLTest::withoutWord(live, "GL_NV_blend_square"));
    scope.install();
    QWidget top;
    top.resize(80, 80);
    auto* gpu = new GPUWidget(&top);
    gpu->setGeometry(0, 0, 64, 64);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    ASSERT_TRUE(gpu->HasContext());
    ASSERT_TRUE(gpu->MakeCurrent());
    gpu->InitGLState();
    glViewport(0, 0, 64, 64);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 64, 64, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    EXPECT_FALSE(gpu->CurrentCaps()->HasExtensions(kExtNVBlendSquare));
    glClearColor(64 / 255.0f, 64 / 255.0f, 64 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const float points[2] = {10, 10};
    gpu->DrawInvertedDots(points, 1);
    std::uint32_t p = 0;
    glReadPixels(10, 63 - 10, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &p);
    EXPECT_NEAR(double(p & 255), 191, 1);  // 1 - 64/255, one pass
    // Kind 9 inverts the same way.
    cTexture tile;
    tile.Init(16, 16, kTexAlpha8, kWrapClampToEdge, false, 0, 0);
    sTextureLock lock;
    ASSERT_TRUE(tile.Lock(lock, false));
    std::memset(lock.buffer, 255, lock.rows * lock.pitch);
    tile.Unlock(lock);
    glClear(GL_COLOR_BUFFER_BIT);
    StageTile t;
    const float corners[8] = {0, 0, 16, 0, 16, 16, 0, 16};
    std::memcpy(t.corners, corners, sizeof corners);
    t.texture = &tile;
    t.usedWidth = t.usedHeight = 16;
    ASSERT_TRUE(gpu->ImageStageSetup(9, ImageStageArgs()));
    gpu->ImageStageTile(9, t);
    gpu->ImageStageEnd(9);
    glReadPixels(5, 63 - 5, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &p);
    EXPECT_NEAR(double(p & 255), 191, 1);
    tile.Release();
    gpu->DoneCurrent();
    delete gpu;
}

TEST_F(DrawStage, LineStippleRepeatsEachBitByTheFactor) {
    struct Case {
        quint32 word;
        std::string pattern;  // the first 16 pixels, '1' drawn
    };
    const Case cases[] = {
        {0x13333, "1100110011001100"},
        {0x33333, "1111110000001111"},
        {0xFFFF, "1111111111111111"},
        {0x0000, "0000000000000000"},
    };
    const float line[4] = {0, 5, 40, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        clear({0, 0, 0});
        m_gpu->DrawLines(line, 2, false, QColor(255, 255, 255), c.word, 1.0f);
        std::string got;
        for (int x = 0; x < 16; ++x)
            got += (pixel(x, 5) & 0xFF) > 128 ? '1' : '0';
        EXPECT_EQ(got, c.pattern);
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    }
    // A translucent line switches blending and the alpha test off after
    // itself; with pattern 0 nothing is drawn and both stay as they were.
    for (quint32 word : {0x0000u, 0x13333u}) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        m_gpu->DrawLines(line, 2, false, QColor(255, 255, 255, 128), word, 1.0f);
        EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), word == 0) << word;
        EXPECT_EQ(bool(glIsEnabled(GL_ALPHA_TEST)), word == 0) << word;
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
}

TEST_F(DrawStage, StripesMoveOneTextureWidthPerTenThousandTimeUnits) {
    cTexture stripes;
    MakeStripeTexture(stripes, 8, QColor(255, 255, 255), QColor(0, 0, 0));
    const float line[4] = {0, 20, 64, 20};
    auto row = [&](quint64 time) {
        m_gpu->SetAnimationTime(time);
        clear({0.5, 0.5, 0.5});
        m_gpu->DrawStripeLines(line, 2, true, &stripes, QColor(255, 255, 255));
        std::string r;
        for (int x = 0; x < 64; ++x)
            r += (pixel(x, 20) & 0xFF) > 128 ? '1' : '0';
        return r;
    };
    const std::string start = row(0);
    EXPECT_NE(start.find('1'), std::string::npos);
    EXPECT_NE(start.find('0'), std::string::npos);
    EXPECT_EQ(row(10000), start);
    EXPECT_EQ(row(20000 + 999), start);  // the phase moves in steps of 1000
    EXPECT_NE(row(3000), start);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// A closed outline's stripes run along it: each is as long as the others,
// round the corners and where the outline closes too, whatever the phase;
// its length (146 pixels) is no whole number of repeats (8 pixels), so
// the pattern is stretched a little.
TEST_F(DrawStage, AnOutlinesStripesHaveOneLengthRoundItsCorners) {
    cTexture stripes;
    MakeStripeTexture(stripes, 4, QColor(255, 255, 255), QColor(0, 0, 0));
    const float outline[10] = {5, 5, 46, 5, 46, 37, 5, 37, 5, 5};
    std::vector<QPoint> path;
    for (int x = 5; x < 46; ++x) path.emplace_back(x, 5);
    for (int y = 5; y < 37; ++y) path.emplace_back(46, y);
    for (int x = 46; x > 5; --x) path.emplace_back(x, 37);
    for (int y = 37; y > 5; --y) path.emplace_back(5, y);
    for (quint64 time : {0u, 3000u, 7000u}) {
        m_gpu->SetAnimationTime(time);
        clear({0.5, 0.5, 0.5});
        m_gpu->DrawStripeOutline(outline, 5, &stripes, QColor(255, 255, 255), StripeWidth(4));
        std::string ring;
        for (const QPoint& p : path) {
            const int v = pixel(p.x(), p.y()) & 0xFF;
            ASSERT_TRUE(v == 0 || v == 255) << "time " << time << ": " << v << " at " << p.x() << "," << p.y();
            ring += v ? '1' : '0';
        }
        // Runs round the closed path, starting at a change of colour.
        const std::size_t n = ring.size();
        std::size_t start = 0;
        while (start < n && ring[start] == ring[(start + n - 1) % n]) ++start;
        ASSERT_LT(start, n) << "time " << time << ": one colour all round";
        int run = 0;
        for (std::size_t i = start; i <= start + n; ++i) {
            if (i > start && (i == start + n || ring[i % n] != ring[(i - 1) % n])) {
                EXPECT_TRUE(run >= 3 && run <= 5) << "time " << time << ": a stripe of " << run << " ending at "
                                                  << path[(i - 1) % n].x() << "," << path[(i - 1) % n].y();
                run = 0;
            }
            ++run;
        }
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DrawStage, ClipMaskConfinesAFullQuadToTheMaskRectangles) {
    const RGB bg{0, 0, 0};
    clear(bg);
    Zelvo::Detail::RectRegion region;
    region.add({4, 4, 12, 10});
    region.add({30, 20, 40, 50});
    m_gpu->BeginClipMask(true, 1.0f);
    m_gpu->FillMaskRects(region);
    m_gpu->EndClipMask();
    const float all[8] = {0, 0, kSize, 0, kSize, kSize, 0, kSize};
    m_gpu->FillQuad(all, QColor(0, 255, 0));
    m_gpu->DisableClipMask();
    for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 3) {
            const bool in = (x >= 4 && x < 12 && y >= 4 && y < 10) || (x >= 30 && x < 40 && y >= 20 && y < 50);
            expectPixel(x, y, in ? RGB{0, 1, 0} : bg, "clip inside");
        }
    // Depth 0.0: the mask's shapes go in at depth 1 and the quad is drawn
    // where the mask was not.
    clear(bg);
    m_gpu->BeginClipMask(true, 0.0f);
    EXPECT_EQ(m_gpu->ShapeDepth(), -1.0f);
    const float hole[8] = {4, 4, 12, 4, 12, 10, 4, 10};
    m_gpu->FillQuad(hole, QColor(255, 255, 255));
    m_gpu->EndClipMask();
    EXPECT_EQ(m_gpu->ShapeDepth(), 0.0f);
    m_gpu->FillQuad(all, QColor(0, 255, 0));
    m_gpu->DisableClipMask();
    expectPixel(6, 6, bg, "clip outside: masked");
    expectPixel(20, 6, {0, 1, 0}, "clip outside: drawn");
    // An alpha below 1e-5 draws nothing.
    clear(bg);
    m_gpu->FillQuad(all, QColor(0, 255, 0, 0));
    expectPixel(20, 20, bg, "transparent quad");
}

TEST_F(DrawStage, WithoutDepthBitsTheClipMaskChangesNothing) {
    m_gpu->ContextRecord()->Mode().depthBits = 0;  // as a context without depth buffer reads
    m_gpu->BeginClipMask(true, 0.0f);
    EXPECT_EQ(m_gpu->ShapeDepth(), 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
}
