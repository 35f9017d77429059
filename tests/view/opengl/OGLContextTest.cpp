// The context layer: the display-mode adjustment and the attribute list,
// the context stack, the error report, the screen modes, and a record's
// context attached to its widget's native window only while it is shown.

#include "GLTestKit.h"

#include "view/opengl/GLLogging.h"

#include <QTest>
#include <QWindow>

using OGL::PixelAttribute;
using ZelvoTest::MessageCapture;

namespace {

// The expected lists are flat vectors of int in which tags stand beside values such as 16, so the
// enum tags have to be cast first.
int attr(PixelAttribute a) { return static_cast<int>(a); }

// One row of the table. The In fields go into the requested mode, the Out fields are what the
// record's mode must hold after the call. The attributes are compared in order and up to the
// closing end tag.
struct ModeCase {
    int colorIn, depthIn, stencilIn;
    bool doubleBuffer;
    int colorOut, depthOut, stencilOut;
    QStringList warnings;
    std::vector<int> attributes;
};

} // namespace

// ChoosePixelFormat both returns the attribute list and writes the adjusted values back into the
// record's mode. In the row 16/24/9 without double buffering, depth drops to 16 and stencil to 8,
// each with its own warning, and the list carries no double-buffer tag. A depth of -1 follows the
// colour: 16 for 16-bit colour, 24 for 32-bit.
TEST(OGLPixelFormat, AdjustsColourDepthAndStencilAndListsOnlyWhatIsAsked) {
    const int B = attr(PixelAttribute::kBackingStore), N = attr(PixelAttribute::kNoRecovery),
              C = attr(PixelAttribute::kColorSize), D = attr(PixelAttribute::kDoubleBuffer),
              S = attr(PixelAttribute::kStencilSize), Z = attr(PixelAttribute::kDepthSize),
              E = attr(PixelAttribute::kEnd);
    const std::vector<ModeCase> cases = {
        // colour 8 is raised to 16; depth 24 then does not fit 16-bit colour
        {8, 24, 0, true, 16, 16, 0, {"Change Z-Buffer from 24 to 16 depth\n"}, {B, N, C, 16, D, Z, 16, E}},
        {16, -1, 0, true, 16, 16, 0, {}, {B, N, C, 16, D, Z, 16, E}},
        {32, -1, -1, true, 32, 24, 0, {}, {B, N, C, 32, D, Z, 24, E}},
        {24, 24, 16, true, 24, 24, 8, {"Change S-Buffer from 16 to 8 depth\n"}, {B, N, C, 24, D, S, 8, Z, 24, E}},
        {16, 24, 9, false, 16, 16, 8,
         {"Change Z-Buffer from 24 to 16 depth\n", "Change S-Buffer from 9 to 8 depth\n"},
         {B, N, C, 16, S, 8, Z, 16, E}},
        // neither depth nor stencil: neither attribute
        {32, 0, 0, false, 32, 0, 0, {}, {B, N, C, 32, E}},
    };
    for (const ModeCase& c : cases) {
        OGL::DisplayMode mode;
        mode.colorBits = c.colorIn;
        mode.depthBits = c.depthIn;
        mode.stencilBits = c.stencilIn;
        mode.doubleBuffer = c.doubleBuffer;
        // The call changes the record's mode, so each case gets a new record. It has no widget:
        // choosing the format has to work from the mode alone.
        OGL::Context record(mode, nullptr);
        MessageCapture log("lib.dv", QtWarningMsg);
        const OGL::PixelFormat pixel = OGL::ChoosePixelFormat(record);
        SCOPED_TRACE(testing::Message() << "colour " << c.colorIn << " depth " << c.depthIn << " stencil "
                                        << c.stencilIn);
        EXPECT_TRUE(pixel.valid);
        EXPECT_EQ(record.Mode().colorBits, c.colorOut);
        EXPECT_EQ(record.Mode().depthBits, c.depthOut);
        EXPECT_EQ(record.Mode().stencilBits, c.stencilOut);
        EXPECT_EQ(log.messages(), c.warnings);
        EXPECT_EQ(pixel.attributes, c.attributes);
    }
}

// Repeated pushes of one record raise a count on a single entry instead of adding entries. A pop
// acts only when its record is on top, and pushing another record takes one push off the old top.
TEST(OGLContextStack, NestsRestoresAndIgnoresPopsBelowTheTop) {
    GLTest::LiveContext probe;  // checks the screen once
    QWidget wa, wb;
    OGL::Context a(GLTest::screenMode(), &wa), b(GLTest::screenMode(), &wb);
    ASSERT_TRUE(OGL::Create(a));
    ASSERT_TRUE(OGL::Create(b));
    // The live context is already on the stack when this test starts. Popping it makes the sizes
    // checked below count a and b alone.
    OGL::PopContext(&probe.context());
    ASSERT_EQ(OGL::ContextStackSize(), 0);

    OGL::PushContext(&a);
    OGL::PushContext(&a);
    // Two pushes less one pop leave a count of 1, so the record must stay on top and stay current.
    OGL::PopContext(&a);
    EXPECT_EQ(OGL::TopContext(), &a);
    EXPECT_EQ(OGL::TopContextCount(), 1);
    EXPECT_EQ(QOpenGLContext::currentContext(), a.GLContext());

    OGL::PopContext(&b);  // not on top: nothing changes
    EXPECT_EQ(OGL::TopContext(), &a);
    EXPECT_EQ(OGL::TopContextCount(), 1);
    EXPECT_EQ(QOpenGLContext::currentContext(), a.GLContext());

    OGL::PushContext(&b);  // A had one push: it is released and leaves the stack
    EXPECT_EQ(OGL::ContextStackSize(), 1);
    EXPECT_EQ(OGL::TopContext(), &b);
    EXPECT_EQ(QOpenGLContext::currentContext(), b.GLContext());

    // The last pop must also release the context in GL. If it only emptied the stack, later GL
    // calls would still reach b.
    OGL::PopContext(&b);
    EXPECT_EQ(OGL::ContextStackSize(), 0);
    EXPECT_EQ(OGL::TopContext(), nullptr);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST(OGLContextStack, ADestroyedRecordLeavesNoEntryBelowTheTop) {
    GLTest::LiveContext probe;
    OGL::PopContext(&probe.context());
    QWidget wa, wb;
    // This record is held by pointer so that it can be destroyed while b is still on the stack.
    auto a = std::make_unique<OGL::Context>(GLTest::screenMode(), &wa);
    OGL::Context b(GLTest::screenMode(), &wb);
    ASSERT_TRUE(OGL::Create(*a));
    ASSERT_TRUE(OGL::Create(b));
    // Two pushes are needed. With only one, pushing b would take this record off the stack, and no
    // entry would be left below the top to test.
    OGL::PushContext(a.get());
    OGL::PushContext(a.get());
    OGL::PushContext(&b);  // undoes one push of A: A stays below with count 1
    ASSERT_EQ(OGL::ContextStackSize(), 2);
    // Destroying the record has to remove its own entry, wherever that is in the stack, and leave
    // b on top.
    a.reset();
    EXPECT_EQ(OGL::ContextStackSize(), 1);
    OGL::PopContext(&b);  // would make the destroyed A current
    EXPECT_EQ(OGL::ContextStackSize(), 0);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

// Until the card has been probed, the report holds only the text and the GL code, and nothing is
// stored in the caps. After CheckRequiredCaps it gains the card line, is kept as the error message
// and sets the status to 1.
TEST(OGLReportError, NamesThePendingCodeAndTheCardOnceProbed) {
    GLTest::SeamScope scope;  // a fresh, unprobed record
    QWidget widget;
    OGL::Context record(GLTest::screenMode(), &widget);
    ASSERT_TRUE(OGL::Create(record));
    Zelvo::GPU::GPUCaps* caps = Zelvo::GPU::GPUCaps::ForScreen(-1);
    // Creating a context does not probe the card: the status is still 0 here.
    ASSERT_EQ(caps->Status(), 0);
    {
        OGL::PushContext(&record);
        glEnd();  // outside glBegin: GL_INVALID_OPERATION
        MessageCapture log("default", QtCriticalMsg);
        OGL::ReportError(caps, QStringLiteral("Upload failed"), false);
        EXPECT_EQ(log.messages(), QStringList{"ERROR: Upload failed[ 0x502 ]\n"});
        EXPECT_TRUE(caps->GetErrorMessage().isEmpty());
        OGL::PopContext(&record);
    }
    ASSERT_TRUE(Zelvo::GPU::CheckRequiredCaps(*caps));
    OGL::PushContext(&record);
    // Reading a GL error clears it, so the first report used up the earlier one and a new error
    // has to be raised.
    glEnd();
    MessageCapture log("default", QtCriticalMsg);
    OGL::ReportError(caps, QStringLiteral("Upload failed"), false);
    const QString expected = QStringLiteral("ERROR: Upload failed[ 0x502 ]\nVideocard: %1 ( %2 : %3 )\n")
                                 .arg(caps->Vendor(), caps->Renderer(), caps->Version());
    EXPECT_EQ(log.messages(), QStringList{expected});
    // The expected text is built from the caps' own strings and would match even if they were
    // empty. This line ties it to the software renderer the test needs.
    EXPECT_TRUE(expected.contains(QStringLiteral("Videocard: Mesa/X.org ( llvmpipe")));
    EXPECT_EQ(caps->GetErrorMessage(), expected);
    EXPECT_EQ(caps->Status(), 1);
    // Without a pending error the code text is empty.
    log.clear();
    // The report before this one has already taken the error out of GL, so the text is followed
    // directly by the line break, without brackets.
    OGL::ReportError(caps, QStringLiteral("Nothing pending"), false);
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.messages().front().startsWith(QStringLiteral("ERROR: Nothing pending\nVideocard: ")));
    OGL::PopContext(&record);
}

// The values belong to the display the tests run on, 1600 by 1200 at 24 bits. The colour depth is
// the sum of the channels, 8 + 8 + 8 with no alpha, and reading it must log no warning.
TEST(OGLScreenMode, ThePrimaryScreenOfTheTestDisplay) {
    MessageCapture log("lib.dv", QtWarningMsg);
    const OGL::DisplayMode mode = OGL::GetScreenMode(-1);
    EXPECT_EQ(mode.width, 1600);
    EXPECT_EQ(mode.height, 1200);
    EXPECT_EQ(mode.colorBits, 24);
    EXPECT_EQ((std::vector<int>{mode.redBits, mode.greenBits, mode.blueBits, mode.alphaBits}),
              (std::vector<int>{8, 8, 8, 0}));
    EXPECT_EQ(log.count(), 0);
}

TEST(OGLContextRecord, CreateFailuresReportAndLeaveNoContext) {
    struct Case {
        bool failPixelFormat, failContext;
        QString message;
    };
    const Case cases[] = {
        {true, false, "ERROR: OGL::Create, Unsupported PixelFormat( [0] 24:24_0 )\n"},
        {false, true, "ERROR: Can't OGL::CreateContext->CreateContext\n"},
    };
    for (const Case& c : cases) {
        // The scope lives for one pass of the loop, so a failure switched on for one case does not
        // carry over into the next.
        GLTest::SeamScope scope;
        scope.seam().failPixelFormat = c.failPixelFormat;
        scope.seam().failContext = c.failContext;
        scope.install();
        QWidget widget;
        OGL::DisplayMode mode;
        mode.colorBits = 24;
        OGL::Context record(mode, &widget);
        MessageCapture log("default", QtCriticalMsg);
        EXPECT_FALSE(OGL::Create(record));
        EXPECT_EQ(record.GLContext(), nullptr);
        EXPECT_EQ(log.messages(), QStringList{c.message});
        // After a failed Create, painting is refused through the return value, so a caller can
        // still ask the record.
        EXPECT_FALSE(record.BeginPaint());
    }
}

TEST(OGLContextRecord, DrawsOnTheNativeWindowWhileShownAndOffscreenOtherwise) {
    GLTest::LiveContext probe;
    OGL::PopContext(&probe.context());
    QWidget top;
    top.resize(200, 120);
    auto* child = new QWidget(&top);
    child->setGeometry(10, 10, 64, 48);
    // A child widget normally has no window of its own. This attribute gives it one, so
    // windowHandle() below can be compared with the record's view.
    child->setAttribute(Qt::WA_NativeWindow);
    OGL::DisplayMode mode;
    mode.colorBits = 24;
    OGL::Context record(mode, child);
    ASSERT_TRUE(OGL::Create(record));
    // What the format gave replaces the request.
    EXPECT_TRUE(record.Mode().doubleBuffer);
    EXPECT_GE(record.Mode().colorBits, 24);
    // The channel width is derived from the format received: 32 bits with 8 of alpha gives (32 -
    // 8) / 3 = 8, and 24 bits without alpha also gives 8.
    EXPECT_EQ(record.Mode().redBits, (record.Mode().colorBits - record.Mode().alphaBits) / 3);
    EXPECT_EQ(record.PendingInit(), 2);

    OGL::PushContext(&record);
    EXPECT_EQ(record.View(), nullptr);  // hidden: its own offscreen surface
    EXPECT_EQ(QOpenGLContext::currentContext(), record.GLContext());
    OGL::PopContext(&record);

    top.show();
    // show() only asks for the window. Without this wait the next push could come before the
    // window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(child->windowHandle()));
    // The surface is chosen when the record is pushed. The pop above was needed so that this push
    // can move the same GL context from the offscreen surface to the window.
    OGL::PushContext(&record);
    EXPECT_EQ(record.View(), child->windowHandle());
    EXPECT_EQ(QOpenGLContext::currentContext()->surface(), child->windowHandle());
    EXPECT_TRUE(record.BeginPaint());
    EXPECT_TRUE(record.IsPainting());
    record.EndPaint(true);
    EXPECT_FALSE(record.IsPainting());

    record.ClearDrawable();
    EXPECT_EQ(record.View(), nullptr);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    // ClearDrawable has already released the context, but the pop still has to balance the push,
    // and it must cope with nothing being current.
    OGL::PopContext(&record);
    EXPECT_EQ(OGL::ContextStackSize(), 0);

    // No context is current at this point, so the new size can only be stored in the mode and
    // flagged for a later update.
    record.SetSize(QSize(640, 480));
    EXPECT_EQ(record.Mode().width, 640);
    EXPECT_TRUE(record.NeedsUpdate());
}
