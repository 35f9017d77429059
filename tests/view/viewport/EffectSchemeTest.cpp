// Effect schemes on a shown viewport: a change is announced also while the
// viewport is hidden but repaints only a shown one, a checker change rebuilds
// only the checker texture, and the transparency grid's squares have the
// scheme's size.

#include "OverlayTestKit.h"

#include "view/opengl/Texture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <set>

#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using namespace OverlayTest;
namespace DS = Zelvo::DataStorage;

namespace {

class ShownSchemes : public ShownOverlay {};

// The texel (0, 0) of a texture, read back; the context is current.
QRgb firstTexel(cTexture& texture) {
    std::vector<std::uint32_t> texels(std::size_t(texture.Width()) * std::size_t(texture.Height()));
    texture.Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels.front() & 0xFFFFFFu;
}

void overwrite(cTexture& texture, QRgb colour) {
    std::vector<std::uint32_t> texels(64, 0xFF000000u | colour);
    texture.Bind();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Lengths of the runs of equal colour along a row.
std::vector<int> runLengths(const QImage& image, int y, int x0, int x1) {
    std::vector<int> out;
    QRgb last = 0;
    for (int x = x0; x < x1; ++x) {
        const QRgb c = rgbAt(image, x, y);
        if (out.empty() || c != last)
            out.push_back(1);
        else
            ++out.back();
        last = c;
    }
    return out;
}

} // namespace

TEST_F(ShownSchemes, AChangeIsAnnouncedWhileHiddenButRepaintsOnlyWhenShown) {
    connect(flatRgb(400, 300, qRgb(10, 20, 30)), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    ASSERT_FALSE(m_viewport->FullRedrawPending());
    QSignalSpy changed(m_viewport.get(), &FastViewport::EffectSchemeChanged);
    m_viewport->SetEffectColor(QColor(0, 0, 255, 100));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(m_viewport->FullRedrawPending()) << "shown: the whole viewport is redrawn";
    ASSERT_TRUE(settle());
    m_viewport->hide();
    m_viewport->SetCheckerScheme(sEffectScheme{QColor(1, 1, 1), QColor(2, 2, 2), 4});
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.back().front().toInt(), int(FastViewport::kSchemeChecker));
    EXPECT_FALSE(m_viewport->FullRedrawPending()) << "hidden: nothing repainted";
    EXPECT_FALSE(m_viewport->TimerRunning());
}

TEST_F(ShownSchemes, ACheckerChangeRebuildsOnlyTheCheckerTexture) {
    connect(flatRgb(400, 300, qRgb(10, 20, 30)), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    ASSERT_TRUE(m_gpu->MakeCurrent());
    ASSERT_TRUE(m_viewport->CheckerTexture().IsCreated() && m_viewport->GridTexture().IsCreated());
    overwrite(m_viewport->GridTexture(), qRgb(255, 0, 255));
    overwrite(m_viewport->CheckerTexture(), qRgb(255, 0, 255));
    overwrite(m_viewport->PatternTexture(), qRgb(255, 0, 255));
    m_viewport->SetCheckerScheme(sEffectScheme{QColor(0, 200, 0), QColor(0, 0, 200), 4});
    EXPECT_EQ(firstTexel(m_viewport->CheckerTexture()), qRgb(255, 0, 255) & 0xFFFFFFu) << "rebuilt at the test paint";
    testPaint();
    const QRgb checker = firstTexel(m_viewport->CheckerTexture());
    EXPECT_TRUE(checker == (qRgb(0, 200, 0) & 0xFFFFFFu) || checker == (qRgb(0, 0, 200) & 0xFFFFFFu))
        << std::hex << checker;
    EXPECT_EQ(firstTexel(m_viewport->GridTexture()), qRgb(255, 0, 255) & 0xFFFFFFu) << "the grid was not rebuilt";
    EXPECT_EQ(firstTexel(m_viewport->PatternTexture()), qRgb(255, 0, 255) & 0xFFFFFFu) << "nor the stripes";
    m_viewport->OnPaintGPU();
    m_gpu->DoneCurrent();
}

TEST_F(ShownSchemes, TheTransparencyGridShowsSquaresOfItsSize) {
    connect(pyramidOf(planeOf(formatOf({2, 3, 4, 13}, -1), QSize(400, 300),
                              [](int, int, unsigned char* p) { p[0] = p[1] = p[2] = p[3] = 0; }),
                      ""),
            kItemBaseImage);
    m_viewport->SetTransparencyGrid(sEffectScheme{QColor(255, 0, 0), QColor(0, 0, 255), 8});
    ASSERT_TRUE(showWindow()) << "no GL context";
    for (int size : {8, 16}) {
        m_viewport->SetTransparencyGrid(sEffectScheme{QColor(255, 0, 0), QColor(0, 0, 255), size});
        ASSERT_TRUE(settle());
        const QImage image = grabbed();
        for (int y : {3, 100}) {
            const std::vector<int> row = runLengths(image, y, 0, 400);
            ASSERT_GE(row.size(), 4u) << "size " << size;
            for (std::size_t i = 1; i + 1 < row.size(); ++i)
                EXPECT_EQ(row[i], size) << "size " << size << ", row " << y << ", run " << i;
        }
        std::set<QRgb> colours;
        for (int x = 0; x < 64; ++x)
            colours.insert(rgbAt(image, x, 50));
        EXPECT_EQ(colours, (std::set<QRgb>{0xFF0000u, 0x0000FFu})) << "size " << size;
    }
}
