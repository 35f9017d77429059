// The GPU widget on the X display: its context while shown, the frame
// protocol checked by its signals and by the pixels the window shows, hiding
// and showing again, the thread check, the cursor stack and the text shown
// when the card fails the check.

#include "GLTestKit.h"

#include "view/opengl/GPUWidget.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <functional>

using Zelvo::GPU::GPUWidget;
using ZelvoTest::MessageCapture;

namespace {

QRgb centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF; }

// A top-level window holding a GPU widget, with handlers for the paint
// signals that a test replaces.
class Shown : public ::testing::Test {
protected:
    void SetUp() override {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        m_top.resize(220, 160);
        m_gpu = new GPUWidget(&m_top);
        m_gpu->setGeometry(10, 10, 160, 120);
        QObject::connect(m_gpu, &GPUWidget::TestPaintGPU, [this](bool full, int* paint, int* flush) {
            m_fulls.push_back(full);
            ++m_frames;
            if (m_testPaint)
                m_testPaint(full, paint, flush);
        });
        QObject::connect(m_gpu, &GPUWidget::PaintGPU, [this] {
            ++m_paints;
            if (m_paint)
                m_paint();
        });
    }
    void TearDown() override {
        m_testPaint = nullptr;
        m_paint = nullptr;
        delete m_gpu;
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }

    bool show() {
        m_top.show();
        return QTest::qWaitForWindowExposed(&m_top) && m_gpu->windowHandle() &&
               QTest::qWaitForWindowExposed(m_gpu->windowHandle());
    }
    // Asks for one frame and waits for its test-paint signal.
    bool frame() {
        const int before = m_frames;
        m_gpu->RequestUpdate();
        return QTest::qWaitFor([&] { return m_frames > before; }, 3000);
    }
    // Lets the expose frames pass, then forgets them.
    void settle() {
        QTest::qWait(100);
        m_fulls.clear();
        m_paints = 0;
    }
    QImage grabbed() {
        QCoreApplication::processEvents();
        glFinish();
        return QGuiApplication::primaryScreen()->grabWindow(m_gpu->winId()).toImage();
    }
    // Whether the window shows the colour in its centre, waiting a little for
    // the X server (an expose may repaint the window in between).
    bool shows(QRgb colour) {
        return QTest::qWaitFor([&] { return centre(grabbed()) == colour; }, 2000);
    }
    // Clears the frame to a colour and asks for it to be shown (or not).
    void drawEveryFrame(QColor colour, bool flush) {
        m_testPaint = [flush](bool, int* paint, int* f) {
            *paint += 1;
            *f += flush ? 1 : 0;
        };
        m_paint = [colour] {
            glClearColor(colour.redF(), colour.greenF(), colour.blueF(), 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        };
    }

    QWidget m_top;
    GPUWidget* m_gpu = nullptr;
    std::vector<bool> m_fulls;
    int m_frames = 0;
    int m_paints = 0;
    std::function<void(bool, int*, int*)> m_testPaint;
    std::function<void()> m_paint;
};


} // namespace

TEST_F(Shown, HasAContextAndItsFirstFrameIsFullAfterTheGLStateIsSet) {
    QSignalSpy visible(m_gpu, &GPUWidget::VisibleChanged);
    int initialised = -1;
    bool depthTest = true, blendAtStart = true;
    GLint depthFunc = 0;
    m_testPaint = [&](bool, int* paint, int* flush) {
        initialised = m_gpu->CurrentContext() ? m_gpu->CurrentContext()->PendingInit() : -1;
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blendAtStart = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        *paint = 1;
        *flush = 1;
    };
    m_paint = [] {
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);  // a mark the state set-up would clear
    };
    ASSERT_TRUE(show());
    ASSERT_EQ(visible.count(), 1);
    EXPECT_TRUE(visible.front().front().toBool());
    ASSERT_TRUE(m_gpu->HasContext());
    EXPECT_TRUE(m_gpu->testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(m_gpu->testAttribute(Qt::WA_PaintOnScreen));
    ASSERT_TRUE(frame());
    ASSERT_FALSE(m_fulls.empty());
    EXPECT_TRUE(m_fulls.front());
    EXPECT_EQ(initialised, 0);
    EXPECT_FALSE(depthTest);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    m_fulls.clear();
    ASSERT_TRUE(frame());
    // (An expose of the window may add a frame of its own.)
    ASSERT_FALSE(m_fulls.empty());
    EXPECT_EQ(std::count(m_fulls.begin(), m_fulls.end(), true), 0);
    EXPECT_TRUE(blendAtStart);  // the set-up ran once for this context
    EXPECT_TRUE(shows(0xFF0000u));
    // Outside a frame no context is current.
    EXPECT_EQ(m_gpu->CurrentContext(), nullptr);
    EXPECT_EQ(OGL::ContextStackSize(), 0);
}

TEST_F(Shown, PaintsOnlyWhenAskedAndShowsOnlyWhenFlushed) {
    drawEveryFrame(Qt::red, true);
    ASSERT_TRUE(show());
    ASSERT_TRUE(frame());
    settle();
    ASSERT_TRUE(shows(0xFF0000u));

    // Nobody asks to paint: no PaintGPU.
    m_testPaint = [](bool, int*, int*) {};
    m_paints = 0;
    ASSERT_TRUE(frame());
    EXPECT_EQ(m_paints, 0);
    ASSERT_TRUE(frame());
    m_fulls.clear();

    // Drawn without flush: the window keeps showing the last frame.
    drawEveryFrame(Qt::green, false);
    ASSERT_TRUE(frame());
    EXPECT_GE(m_paints, 1);  // an expose may add a frame
    EXPECT_FALSE(m_gpu->FullRepaint());
    // (Other programs' windows on the display may expose this one meanwhile,
    // so it shows the last flushed frame or its background, never green.)
    QTest::qWait(100);
    EXPECT_NE(centre(grabbed()), 0x00FF00u);
    drawEveryFrame(Qt::green, true);
    ASSERT_TRUE(frame());
    EXPECT_TRUE(shows(0x00FF00u));

    // A resize tells the viewports and makes the next frame full.
    QSignalSpy resized(m_gpu, &GPUWidget::ResizeGPU);
    m_fulls.clear();
    m_gpu->resize(120, 90);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.front(), (QList<QVariant>{120, 90}));
    EXPECT_TRUE(m_gpu->FullRepaint());
    ASSERT_TRUE(frame());
    ASSERT_FALSE(m_fulls.empty());
    EXPECT_TRUE(m_fulls.front());
    EXPECT_EQ(m_gpu->ContextRecord()->Mode().width, 120);
}

TEST_F(Shown, TheBackBufferKeepsItsPixelsAcrossASwap) {
    drawEveryFrame(Qt::blue, true);
    ASSERT_TRUE(show());
    ASSERT_TRUE(frame());
    settle();
    std::uint32_t before = 0;
    m_testPaint = [](bool, int* paint, int*) { *paint = 1; };
    m_paint = [&before] {
        glReadBuffer(GL_BACK);
        glReadPixels(5, 5, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &before);
    };
    ASSERT_TRUE(frame());
    EXPECT_EQ(before, GLTest::bgra(255, 0, 0, 255));
}

TEST_F(Shown, HidingReleasesTheContextAndShowingAgainStartsAFreshOne) {
    std::vector<std::string> order;
    QObject guard;  // ends the connections with the test's locals
    QObject::connect(m_gpu, &GPUWidget::CleanupGPU, &guard,
                     [&](bool keep) { order.push_back(keep ? "cleanup keep" : "cleanup"); });
    QObject::connect(m_gpu, &GPUWidget::VisibleChanged, &guard, [&](bool v) { order.push_back(v ? "shown" : "hidden"); });
    drawEveryFrame(Qt::red, true);
    ASSERT_TRUE(show());
    ASSERT_TRUE(frame());
    m_paint = [] { glEnable(GL_BLEND); };
    ASSERT_TRUE(frame());
    order.clear();
    bool texturesGone = false;
    QObject::connect(m_gpu, &GPUWidget::CleanupGPU, &guard, [&] { texturesGone = m_gpu->ContextRecord()->Cache().IsEmpty(); });
    m_top.hide();
    EXPECT_EQ(order, (std::vector<std::string>{"cleanup", "hidden"}));
    EXPECT_TRUE(texturesGone);
    EXPECT_FALSE(m_gpu->HasContext());
    EXPECT_EQ(OGL::ContextStackSize(), 0);

    bool blend = true;
    m_fulls.clear();
    m_paint = nullptr;  // the mark is set in the old context only
    m_testPaint = [&](bool, int* paint, int*) {
        blend = glIsEnabled(GL_BLEND);
        *paint = 1;
    };
    ASSERT_TRUE(show());
    EXPECT_EQ(order.back(), "shown");
    ASSERT_TRUE(m_gpu->HasContext());
    ASSERT_TRUE(frame());
    EXPECT_TRUE(m_fulls.front());
    EXPECT_FALSE(blend);  // the new context was set up again
}

TEST_F(Shown, GLWorkFromAnotherThreadIsRefused) {
    drawEveryFrame(Qt::red, true);
    ASSERT_TRUE(show());
    ASSERT_TRUE(m_gpu->MakeCurrent());
    OGL::Context* before = m_gpu->CurrentContext();
    ASSERT_NE(before, nullptr);
    MessageCapture log("lib.dv", QtWarningMsg);
    bool answer = true;
    std::unique_ptr<QThread> worker(QThread::create([&] { answer = m_gpu->MakeCurrent(); }));
    worker->start();
    worker->wait();
    EXPECT_FALSE(answer);
    EXPECT_EQ(log.messages(), QStringList{"Attempt call GPU function from other thread\n"});
    EXPECT_EQ(m_gpu->CurrentContext(), before);
    EXPECT_EQ(OGL::TopContextCount(), 1);
    m_gpu->DoneCurrent();
    EXPECT_EQ(m_gpu->CurrentContext(), nullptr);
    EXPECT_EQ(m_gpu->CurrentCaps(), nullptr);
}

TEST_F(Shown, TheCursorStackRestoresWhatWasSet) {
    m_gpu->ApplyCursor();  // empty stack: nothing happens
    EXPECT_FALSE(m_gpu->testAttribute(Qt::WA_SetCursor));
    m_gpu->PushCursor();
    m_gpu->SetWidgetCursor(Qt::CrossCursor);
    m_gpu->PushCursor();
    m_gpu->SetWidgetCursor(Qt::OpenHandCursor);
    m_gpu->ApplyCursor();  // the top entry, kept
    EXPECT_EQ(m_gpu->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(m_gpu->CursorDepth(), 2);
    m_gpu->SetWidgetCursor(Qt::OpenHandCursor);
    m_gpu->PopCursor();
    EXPECT_EQ(m_gpu->cursor().shape(), Qt::CrossCursor);
    m_gpu->PopCursor();
    EXPECT_FALSE(m_gpu->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(m_gpu->CursorDepth(), 0);
}

TEST(GPUWidgetFailedCaps, ShowsTheReasonInWhiteOnBlue) {
    GLTest::SeamScope scope;
    scope.seam().maxTextureSize = 64;
    scope.install();
    QWidget top;
    top.resize(420, 200);
    auto* gpu = new GPUWidget(&top);
    gpu->setGeometry(0, 0, 400, 180);
    QSignalSpy visible(gpu, &GPUWidget::VisibleChanged);
    top.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    EXPECT_EQ(visible.count(), 1);
    EXPECT_FALSE(gpu->HasContext());
    EXPECT_FALSE(gpu->testAttribute(Qt::WA_PaintOnScreen));
    EXPECT_TRUE(Zelvo::GPU::GPUCaps::ForWidget(gpu)->GetErrorMessage().contains(
        QStringLiteral("Too small texture size: 64x64")));
    const QImage image = gpu->grab().toImage();
    ASSERT_EQ(image.size(), QSize(400, 180));
    int white = 0, other = 0;
    QRect whiteBounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            if (c == 0x0000FF)
                continue;
            if (c == 0xFFFFFF) {
                ++white;
                whiteBounds |= QRect(x, y, 1, 1);
            } else {
                ++other;  // anti-aliased text edges
            }
        }
    EXPECT_GT(white, 100);
    EXPECT_GE(whiteBounds.left(), 1);
    EXPECT_GE(whiteBounds.top(), 1);
    EXPECT_LT(white + other, image.width() * image.height() / 4);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
}
