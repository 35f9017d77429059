// The capability probe and the requirement check, on Mesa as it is and with
// the driver seam giving what Mesa never does; the check's texts in the nine
// languages.

#include "GLTestKit.h"

#include <QFile>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace Zelvo::GPU;
using ZelvoTest::MessageCapture;

namespace {

// This text closes each failed check's message in GetErrorMessage(), but the log line leaves it
// out. It is also one of the translated sources listed in EveryLanguageTranslatesEveryText, so a
// change to its wording or line ends has to reach the translation files too.
const QString kSupport = QStringLiteral("\nPlease send us the log file \"ZELVO.log\" to support@zelvo.example\n");

// Fills the %1 of "Videocard <%1>", and the outer spaces are part of the expected text. The
// three-argument arg() replaces all markers in one pass, so a percent sign in a driver string is
// not taken for a marker. The tests call it after the check, because the strings come from the
// probe.
QString card(const GPUCaps& caps) {
    return QStringLiteral(" %1 ( %2 : %3 ) ").arg(caps.Vendor(), caps.Renderer(), caps.Version());
}

} // namespace

// The seam is not installed here: the scope only clears the registry, so every answer comes from
// the driver. The renderer and version strings are compared exactly, so a different Mesa, LLVM or
// vector width fails this test even when the check itself works.
TEST(GPUCapsLive, LlvmpipePassesWithTheRequiredBitsAndFormats) {
    GLTest::SeamScope scope;
    GPUCaps* caps = GPUCaps::ForScreen(-1);
    // A record starts at status 0 with a texture size of -1. The check moves the status to 1 when
    // it passes and to -1 when it fails.
    EXPECT_EQ(caps->Status(), 0);
    EXPECT_EQ(caps->MaxTextureSize(), -1);
    MessageCapture log("lib.dv", QtWarningMsg);
    ASSERT_TRUE(CheckRequiredCaps(*caps));
    EXPECT_EQ(caps->Status(), 1);
    EXPECT_EQ(caps->Vendor(), QStringLiteral("Mesa/X.org"));
    EXPECT_EQ(caps->Renderer(), QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_EQ(caps->Version(), QStringLiteral("4.5 (Compatibility Profile) Mesa 22.3.6"));
    EXPECT_EQ(caps->MaxTextureSize(), 16384);
    EXPECT_EQ(caps->MaxTextureUnits(), 8);
    // The mask is compared for equality, so an unexpected extra bit fails as well as a missing
    // one.
    const unsigned found = kExtNVBlendSquare | kExtMultitexture | kExtTextureBorderClamp | kExtGenerateMipmap |
                           kExtTextureEnvCombineARB | kExtTextureEnvCombineEXT;
    EXPECT_EQ(caps->GetExtensions(), found);  // Mesa has no GL_APPLE_texture_range
    EXPECT_EQ(log.messages(), QStringList{"OGL extention 'GL_APPLE_texture_range' not found\n"});
    // Code 6 is unsupported here and the check still passed, so that format is not a requirement.
    for (unsigned code = 0; code < 8; ++code)
        EXPECT_EQ(caps->IsFormatSupported(code), code != 6) << "format " << code;
    EXPECT_NE(OGL::EntryPoint("glActiveTextureARB"), nullptr);
    EXPECT_NE(OGL::EntryPoint("glMultiTexCoord2fARB"), nullptr);
    EXPECT_TRUE(caps->GetErrorMessage().isEmpty());
    // Checked once: the second answer comes without probing or logging.
    log.clear();
    EXPECT_TRUE(CheckRequiredCaps(*caps));
    EXPECT_EQ(log.count(), 0);
}

// Calls Init() directly with its own mask instead of going through the requirement check. The
// result is the requested bits that the driver has: three are asked for, two are found, and the
// missing one costs a log line but not the return value.
TEST(GPUCapsLive, ProbesOnlyTheRequestedBits) {
    GLTest::SeamScope scope;
    GPUCaps* caps = GPUCaps::ForScreen(-1);
    MessageCapture log("lib.dv", QtWarningMsg);
    ASSERT_TRUE(caps->Init(kExtBlendColor | kExtRegisterCombinersNV | kExtTextureEnvCombineEXT));
    EXPECT_EQ(caps->GetExtensions(), kExtBlendColor | kExtTextureEnvCombineEXT);
    EXPECT_EQ(caps->MaxTextureUnits(), 1);  // multitexture was not asked for
    EXPECT_EQ(log.messages(), QStringList{"OGL extention 'GL_NV_register_combiners' not found\n"});
}

TEST(GPUCapsSeam, EachMissingRequirementIsOneLineAndFailsTheCheck) {
    // Read before any seam is installed, so the cases can take words out of the driver's real
    // list. The lambdas below hold it by reference, so it has to outlive them.
    const std::string live = GLTest::liveExtensions();
    ASSERT_FALSE(live.empty());
    struct Case {
        const char* name;
        std::function<void(OGL::DriverSeam&)> setUp;
        bool passes;
        // One fault can give two lines: without glActiveTextureARB the unit count falls to 1,
        // which reports both the blend stages and ARB_multitexture.
        QString lines;           // requirement lines after the head line
        QStringList extraLog;    // lines logged before the check's text
    };
    // Each case changes one driver answer and leaves the rest to Mesa, so the expected lines
    // belong to that change alone.
    const std::vector<Case> cases = {
        {"texture size 64", [](OGL::DriverSeam& s) { s.maxTextureSize = 64; }, false,
         " Too small texture size: 64x64\n", {}},
        {"one texture unit", [](OGL::DriverSeam& s) { s.maxTextureUnits = 1; }, false,
         " Not enough blend stages: 1\n", {}},
        {"no 32BGRA", [](OGL::DriverSeam& s) { s.proxyWidth[7] = 0; }, false,
         " Not supported texture format: 32BGRA\n", {}},
        {"glActiveTextureARB missing",
         [](OGL::DriverSeam& s) { s.missingEntryPoints.insert("glActiveTextureARB"); }, false,
         " Not enough blend stages: 1\n ARB_multitexture\n", {}},
        {"only the EXT combiner",
         [&](OGL::DriverSeam& s) { s.extensions = QByteArray::fromStdString(GLTest::withoutWord(live, "GL_ARB_texture_env_combine")); },
         true, "", {"OGL extention 'GL_ARB_texture_env_combine' not found\n"}},
        {"combiner word runs on",
         [&](OGL::DriverSeam& s) {
             // Both combiner words have to go, since the case above passes with the EXT one alone.
             // The longer word added next contains the EXT name, so a plain substring search would
             // wrongly find it.
             std::string e = GLTest::withoutWord(GLTest::withoutWord(live, "GL_ARB_texture_env_combine"),
                                                 "GL_EXT_texture_env_combine");
             s.extensions = QByteArray::fromStdString(e + " GL_EXT_texture_env_combineX");
         },
         false, " XXX_texture_env_combine\n",
         {"OGL extention 'GL_EXT_texture_env_combine' not found\n",
          "OGL extention 'GL_ARB_texture_env_combine' not found\n",
          "OGL extention XXX_texture_env_combine not found\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scope for each case: its destructor removes the seam and clears the registry, so
        // no answer or failed status leaks into the next case.
        GLTest::SeamScope scope;
        c.setUp(scope.seam());
        scope.install();
        // Fetched after install(), which clears the registry; a record taken earlier would not be
        // the one under test.
        GPUCaps* caps = GPUCaps::ForScreen(-1);
        MessageCapture log("lib.dv", QtWarningMsg);
        EXPECT_EQ(CheckRequiredCaps(*caps), c.passes);
        QStringList expected = QStringList{"OGL extention 'GL_APPLE_texture_range' not found\n"} + c.extraLog;
        if (!c.passes) {
            // The + binds tighter than <<, so the head line and the requirement lines form one
            // list entry, matching a single log message.
            expected << QStringLiteral("Videocard <%1> not supported required caps:\n").arg(card(*caps)) + c.lines;
            EXPECT_EQ(caps->Status(), -1);
            EXPECT_EQ(caps->GetErrorMessage(),
                      QStringLiteral("Videocard <%1> not supported required caps:\n").arg(card(*caps)) + c.lines +
                          kSupport);
        } else {
            EXPECT_EQ(caps->Status(), 1);
        }
        EXPECT_EQ(log.messages(), expected);
    }
}

// A failure is final for the record: the second check returns false from the stored status,
// without probing again or logging.
TEST(GPUCapsSeam, AFailedScreenIsRefusedSilentlyAfterwards) {
    GLTest::SeamScope scope;
    scope.seam().maxTextureSize = 64;
    scope.install();
    GPUCaps* caps = GPUCaps::ForScreen(-1);
    EXPECT_FALSE(CheckRequiredCaps(*caps));
    const QString message = caps->GetErrorMessage();
    scope.seam().maxTextureSize.reset();  // the card would now pass: nobody asks it again
    MessageCapture log;
    EXPECT_FALSE(CheckRequiredCaps(*caps));
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(caps->GetErrorMessage(), message);
    // Still 64 although the override is gone, which shows that the probed values were not read
    // again.
    EXPECT_EQ(caps->MaxTextureSize(), 64);
}

// The mixed case of the name shows that the renderer is compared without regard to case. Codes 0
// to 2 are lost, 6 is absent anyway, and 3, 4, 5 and 7 remain, which is enough for the check to
// pass.
TEST(GPUCapsSeam, GenericRendererLosesTheSmallFormats) {
    GLTest::SeamScope scope;
    scope.seam().renderer = QByteArray("gEnErIc");
    scope.install();
    GPUCaps* caps = GPUCaps::ForScreen(-1);
    EXPECT_TRUE(CheckRequiredCaps(*caps));
    for (unsigned code = 0; code < 8; ++code)
        EXPECT_EQ(caps->IsFormatSupported(code), code >= 3 && code != 6) << "format " << code;
    EXPECT_EQ(caps->Renderer(), QStringLiteral("gEnErIc"));
}

// Three ways for the probe to stop before it learns anything about the card. They differ only in
// the log.
TEST(GPUCapsSeam, NoContextOrNoExtensionStringMeansNoAccelerator) {
    struct Case {
        const char* name;
        std::function<void(OGL::DriverSeam&)> setUp;
        QStringList defaultLog;
        QStringList dvLog;
    };
    const std::vector<Case> cases = {
        {"pixel format", [](OGL::DriverSeam& s) { s.failTempPixelFormat = true; },
         {"ERROR: Can't OGL::TempContext->aglChoosePixelFormat\n"},
         {"No graphic 3d accelerator has been found.\n"}},
        {"context", [](OGL::DriverSeam& s) { s.failTempContext = true; },
         {"ERROR: Can't OGL::TempContext->aglCreateContext\n"},
         {"No graphic 3d accelerator has been found.\n"}},
        {"extension string", [](OGL::DriverSeam& s) { s.noExtensionString = true; }, {},
         {"Problems getting GL extension string using glGetString\n", "No graphic 3d accelerator has been found.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLTest::SeamScope scope;
        c.setUp(scope.seam());
        scope.install();
        GPUCaps* caps = GPUCaps::ForScreen(-1);
        QStringList defaultLog, dvLog;
        {
            MessageCapture log("", QtWarningMsg);
            EXPECT_FALSE(CheckRequiredCaps(*caps));
            // The specific cause comes first and the general line last, so the order of the two
            // lists matters.
            EXPECT_EQ(log.messages(), c.defaultLog + c.dvLog);
        }
        EXPECT_EQ(caps->Status(), -1);
        // The user sees the same text in all three cases; the cause is found only in the log.
        EXPECT_EQ(caps->GetErrorMessage(), QStringLiteral("No graphic 3d accelerator has been found.\n") + kSupport);
        EXPECT_TRUE(caps->Version().isEmpty());
    }
}

TEST(OGLHasExtension, MatchesWholeWordsOnly) {
    struct Case {
        const char* name;
        const char* list;
        bool found;
    };
    // The lists cover a word at the end, alone and between extra spaces, then near misses: a
    // longer word, a prefixed word, another letter case and an empty list.
    const Case cases[] = {
        {"GL_EXT_bgra", "GL_EXT_abgr GL_EXT_bgra", true},
        {"GL_EXT_bgra", "GL_EXT_bgra", true},
        {"GL_EXT_bgra", "  GL_EXT_bgra  ", true},
        {"GL_EXT_texture_env_combine", "GL_EXT_texture_env_combineX GL_ARB_x", false},
        {"GL_EXT_texture_env_combine", "XGL_EXT_texture_env_combine", false},
        {"GL_EXT_bgra", "gl_ext_bgra", false},
        {"GL_EXT_bgra", "", false},
    };
    for (const Case& c : cases) {
        MessageCapture log("lib.dv", QtWarningMsg);
        // With false as the last argument a missing name logs one line; with true, as in the
        // second call, the same search is silent.
        EXPECT_EQ(OGL::HasExtension(c.name, c.list, false), c.found) << c.name << " in '" << c.list << "'";
        EXPECT_EQ(log.count(), c.found ? 0 : 1);
        log.clear();
        OGL::HasExtension(c.name, c.list, true);
        EXPECT_EQ(log.count(), 0);
    }
}

// The texts of the check in every language: each source of the context in
// every translation file, finished; and the check shows the translation.
TEST(GPUWidgetTexts, EveryLanguageTranslatesEveryText) {
    // These have to equal the source texts in the translation files to the character. In the size
    // line both markers carry the same number, so 64 gives 64x64.
    const QStringList sources = {
        "Can't initialize hardware accelerator:\n",
        "No graphic 3d accelerator has been found.\n",
        "Videocard <%1> not supported required caps:\n",
        " Too small texture size: %1x%1\n",
        " Not enough blend stages: %1\n",
        " Not supported texture format: %1\n",
        kSupport,
    };
    for (const char* lang : {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"}) {
        SCOPED_TRACE(lang);
        QFile file(QStringLiteral(ZELVO_TRANSLATIONS_DIR "/zelvolib_%1.ts").arg(QLatin1String(lang)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString context, source;
        QStringList seen;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            // A translation file names the context before its messages and each source before its
            // translation, so these two variables hold the values that belong to the translation
            // being read.
            if (xml.name() == QLatin1String("name"))
                context = xml.readElementText();
            else if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("translation") && context == QLatin1String("GPUWidget")) {
                // The attribute is read first because readElementText() moves the reader on to the
                // end of the element.
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString text = xml.readElementText();
                EXPECT_FALSE(unfinished) << source.toStdString();
                EXPECT_FALSE(text.isEmpty()) << source.toStdString();
                // Placeholders and line ends stay.
                EXPECT_EQ(text.count(QLatin1String("%1")), source.count(QLatin1String("%1")));
                EXPECT_EQ(text.endsWith(QLatin1Char('\n')), source.endsWith(QLatin1Char('\n')));
                seen << source;
            }
        }
        // The loop also ends on a parse error, which this tells apart from a normal end of file.
        // readElementText() raises such an error too if a text holds child elements.
        EXPECT_FALSE(xml.hasError());
        seen.sort();
        QStringList wanted = sources;
        wanted.sort();
        // With both lists sorted, equality catches a missing source, an extra one and a duplicate,
        // whatever their order in the file.
        EXPECT_EQ(seen, wanted);
    }
}

TEST(GPUWidgetTexts, TheCheckShowsTheTranslatedText) {
    // Registers the compiled-in translations explicitly, which Qt needs when resources sit in a
    // static library; otherwise the load below may not find the file.
    Q_INIT_RESOURCE(zelvolib_translations);
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(":/translate/Translations/zelvolib_de.qm")));
    // Has to be installed before the check, which builds its message in the language active at
    // that moment.
    QCoreApplication::installTranslator(&german);
    GLTest::SeamScope scope;
    scope.seam().maxTextureSize = 64;
    scope.install();
    GPUCaps* caps = GPUCaps::ForScreen(-1);
    MessageCapture log("lib.dv", QtCriticalMsg);
    EXPECT_FALSE(CheckRequiredCaps(*caps));
    // Removed before the comparisons, so later tests get the untranslated texts again. The stored
    // message stays German, as it is not translated anew when read.
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(caps->GetErrorMessage(),
              QStringLiteral("Die Grafikkarte <%1> bietet nicht die erforderlichen Fähigkeiten:\n"
                             " Zu kleine Texturgröße: 64x64\n"
                             "\nBitte senden Sie uns die Protokolldatei \"ZELVO.log\" an support@zelvo.example\n")
                  .arg(card(*caps)));
    // The log keeps the untranslated text.
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().back().startsWith(QStringLiteral("Videocard <")));
}
