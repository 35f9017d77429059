// Host services through the host peer: the colour profile of the host's
// image, the document title and the application object around a selector.

#include "GlueTestSupport.h"

#include "RPC/HostServices.h"
#include "cmm/CMMInterface.h"
#include "cmm/IccTestBlocks.h"

#include "app/Logger.h"
#include "application/ZelvoApplication.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using ZelvoTest::descTag;
using ZelvoTest::iccBlock;
using ZelvoTest::sig;

namespace {

// The peer's handles hold unsigned bytes, so the array is copied element by element; an empty
// array gives an empty vector, which the empty title case relies on.
std::vector<unsigned char> bytesOf(const QByteArray& b) {
    return std::vector<unsigned char>(b.begin(), b.end());
}

// Fixture for code that keeps state across tests: the host's profile, once found, lives as long as
// the process, so it is dropped on both sides of each test.
class HostServices : public GlueChannelTest {
protected:
    void SetUp() override {
        GlueChannelTest::SetUp();
        // Without this a profile kept by an earlier test in the same process would be returned
        // whatever record the test sets up.
        Zelvo::Detail::resetHostProfileForTesting();
        openChannel();
    }
    void TearDown() override {
        // Dropped while the channel fixture is still up, so that no later test inherits this
        // test's profile.
        Zelvo::Detail::resetHostProfileForTesting();
        GlueChannelTest::TearDown();
    }

    // A record of the mode carrying the profile block in a host handle (none
    // for an empty block); `sizeField` replaces the record's profile size.
    void useRecord(std::int16_t mode, const QByteArray& profile = QByteArray(), std::int32_t sizeField = -1) {
        // The record has 3 planes whatever the mode, gray and CMYK included; the tests here vary
        // only the mode and the profile fields.
        PackedFilterRecord p = packedRecord(64, 64, mode, 3);
        if (!profile.isEmpty()) {
            p.iCCprofileData = peer_->addHandle(bytesOf(profile));
            p.iCCprofileSize = profile.size();
        }
        // Applied last so that it wins over the block's real size; -1 leaves the size alone, while
        // 0 would count as a replacement.
        if (sizeField >= 0)
            p.iCCprofileSize = sizeField;
        initFilterRecord(p);
    }

    // A null pointer becomes a visible text, so a failed comparison prints a readable difference
    // instead of crashing.
    static QString nameOf(const CMM::cProfile::ptr_t& p) { return p ? p->Name() : QStringLiteral("(none)"); }
    // Gives "(none)" both for a null profile and for a profile without a description tag; callers
    // that must tell the two apart check the pointer first.
    static QString descriptionOf(const CMM::cProfile::ptr_t& p) {
        const QString* d = p ? p->TextTag(CMM::kSigDescriptionTag) : nullptr;
        return d ? *d : QStringLiteral("(none)");
    }
};

} // namespace

TEST_F(HostServices, ProfileChoice) {
    struct Case {
        const char* name;
        std::int16_t mode;
        QByteArray block;
        const char* wantedName;         // a built-in profile, or "" for the host's
        const char* wantedDescription;  // of the host's profile
    };
    // A block is passed over for the built-in profile when it can't be read, when a gray document
    // gets one of RGB space, or when its description is one of the virtual, identity or sRGB names
    // below. The 32-bit gray mode differs: there a block of RGB space is taken as it is.
    const Case cases[] = {
        {"gray without", PI::ModeGrayScale, QByteArray(), "*Gray22", nullptr},
        {"gray16 without", PI::ModeGray16, QByteArray(), "*Gray22", nullptr},
        {"gray own", PI::ModeGrayScale, iccBlock(sig("GRAY"), {{sig("desc"), descTag("Dot Gain 15%")}}), "",
         "Dot Gain 15%"},
        {"gray virtual", PI::ModeGrayScale, iccBlock(sig("GRAY"), {{sig("desc"), descTag("Gray D50 virtual profile")}}),
         "*Gray22", nullptr},
        {"gray of RGB space", PI::ModeGrayScale, iccBlock(sig("RGB "), {{sig("desc"), descTag("Some RGB")}}),
         "*Gray22", nullptr},
        {"rgb own", PI::ModeRGBColor, iccBlock(sig("RGB "), {{sig("desc"), descTag("Wide Gamut")}}), "", "Wide Gamut"},
        {"rgb host sRGB", PI::ModeRGB48, iccBlock(sig("RGB "), {{sig("desc"), descTag("sRGB IEC61966-2.1")}}), "*sRGB",
         nullptr},
        {"rgb without description", PI::ModeRGBColor, iccBlock(sig("RGB "), {{sig("ncl2"), QByteArray("abcdefgh")}}),
         "", "(none)"},
        {"cmyk without", PI::ModeCMYKColor, QByteArray(), "*CMYK", nullptr},
        {"cmyk virtual", PI::ModeCMYK64, iccBlock(sig("CMYK"), {{sig("desc"), descTag("CMYK virtual profile")}}),
         "*CMYK", nullptr},
        {"cmyk own", PI::ModeCMYKColor, iccBlock(sig("CMYK"), {{sig("desc"), descTag("Coated FOGRA39")}}), "",
         "Coated FOGRA39"},
        {"lab identity", PI::ModeLabColor, iccBlock(sig("Lab "), {{sig("desc"), descTag("Lab D50 identity")}}), "*Lab",
         nullptr},
        {"lab without", PI::ModeLab48, QByteArray(), "*Lab", nullptr},
        {"gray unreadable", PI::ModeGrayScale, QByteArray("not a profile at all"), "*Gray22", nullptr},
        {"float rgb own", PI::ModeRGB96, iccBlock(sig("RGB "), {{sig("desc"), descTag("sRGB built in")}}), "",
         "sRGB built in"},
        {"float gray of RGB space", PI::ModeGray32, iccBlock(sig("RGB "), {{sig("desc"), descTag("x")}}), "", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round: otherwise the profile found for the first case would answer for
        // the rest of the table.
        Zelvo::Detail::resetHostProfileForTesting();
        useRecord(c.mode, c.block);
        const CMM::cProfile::ptr_t p = hostColorProfile();
        ASSERT_TRUE(p);
        EXPECT_EQ(nameOf(p), QString::fromLatin1(c.wantedName));
        // A null description marks the rows that expect a built-in profile; those must get the
        // very profile builtinProfile returns, not just one of the same name.
        if (c.wantedDescription) {
            EXPECT_EQ(descriptionOf(p), QString::fromLatin1(c.wantedDescription));
        } else
            EXPECT_EQ(p, CMM::builtinProfile(QString::fromLatin1(c.wantedName)));
        // The handle was locked and given back.
        EXPECT_TRUE(lockedHandles().empty());
    }
}

// RGB has no default to fall back on, unlike gray, CMYK and Lab, so the result is null. The calls
// run without a reset in between, which shows that a null result doesn't stop the next call from
// looking again.
TEST_F(HostServices, NoProfileForRgbWithoutOneAndNothingCached) {
    for (std::int16_t mode : {PI::ModeRGBColor, PI::ModeRGB48}) {
        useRecord(mode);
        EXPECT_FALSE(hostColorProfile());
    }
    // An unreadable block counts as no block: gray falls back to *Gray22 in the table above, RGB
    // ends with null.
    useRecord(PI::ModeRGBColor, QByteArray("garbage, not a profile"));
    EXPECT_FALSE(hostColorProfile());
    useRecord(PI::ModeRGB96);
    EXPECT_FALSE(hostColorProfile());
    // Nothing was kept: a gray document still gets its default.
    useRecord(PI::ModeGrayScale);
    EXPECT_EQ(hostColorProfile(), CMM::builtinProfile(QStringLiteral("*Gray22")));
}

TEST_F(HostServices, ProfileIsKeptForTheProcess) {
    useRecord(PI::ModeGrayScale, iccBlock(sig("GRAY"), {{sig("desc"), descTag("Mine")}}));
    const CMM::cProfile::ptr_t first = hostColorProfile();
    ASSERT_TRUE(first);
    // The first call had to read the profile's handle; clearing here leaves only what the second
    // call asks for.
    peer_->clearRequests();
    // Looked up afresh, this record would give *CMYK, so getting the first profile again shows
    // that the kept one wins even after the mode has changed.
    useRecord(PI::ModeCMYKColor);
    EXPECT_EQ(hostColorProfile(), first);
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(HostServices, ProfileLargerThanItsHandleIsNotRead) {
    const QByteArray block = iccBlock(sig("GRAY"), {{sig("desc"), descTag("Mine")}});
    // The record claims 100 bytes more than the handle holds. The block is then ignored as a
    // whole, not cut to fit, and gray gets its default.
    useRecord(PI::ModeGrayScale, block, block.size() + 100);
    EXPECT_EQ(hostColorProfile(), CMM::builtinProfile(QStringLiteral("*Gray22")));
    EXPECT_TRUE(lockedHandles().empty());

    // Read are exactly the record's bytes of a larger handle.
    Zelvo::Detail::resetHostProfileForTesting();
    // The opposite case: the handle has 50 bytes too many, and the record's size says where the
    // profile ends.
    QByteArray padded = block;
    padded.append(QByteArray(50, 'x'));
    useRecord(PI::ModeGrayScale, padded, block.size());
    EXPECT_EQ(descriptionOf(hostColorProfile()), QStringLiteral("Mine"));
}

TEST_F(HostServices, DocumentTitle) {
    // The title has characters outside ASCII, so a reply decoded as Latin-1 instead of UTF-8 would
    // not compare equal.
    const QByteArray title = QString::fromUtf8("Bild – Größe.psd").toUtf8();
    for (const QByteArray& text : {title, QByteArray()}) {
        useRecord(PI::ModeRGBColor);
        peer_->clearRequests();
        // A new handle for each round, since fetching the title disposes of the one it was given.
        const std::uint64_t handle = peer_->addHandle(bytesOf(text));
        // The canned reply is 40 bytes long and carries the 64-bit handle at offset 24.
        peer_->setReply(S2M_GetProperty, M2S_PropertyReply, RawRecord(40).put<std::uint64_t>(24, handle).bytes());
        EXPECT_EQ(hostDocumentTitle(), QString::fromUtf8(text));
        // The handle is disposed of in every case.
        EXPECT_FALSE(peer_->hasHandle(handle));
        const std::vector<TestHost::PeerRequest> requests = peer_->requests();
        // Stops the test before requests[0] is read from an empty list.
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests[0].id, S2M_GetProperty);
        // The property is asked for by two four-character codes at offsets 8 and 12, followed by a
        // 32-bit zero at offset 16.
        EXPECT_EQ(rawAt<std::uint32_t>(requests[0].record, 8), sig("8BIM"));
        EXPECT_EQ(rawAt<std::uint32_t>(requests[0].record, 12), sig("titl"));
        EXPECT_EQ(rawAt<std::int32_t>(requests[0].record, 16), 0);
        EXPECT_EQ(peer_->error(), "");
    }

    // No property procedures: nothing asked.
    PackedFilterRecord p = packedRecord(64, 64, PI::ModeRGBColor, 3);
    // With the flag cleared the title is empty, and the peer sees no message at all.
    p.hasPropertyProcs = 0;
    initFilterRecord(p);
    peer_->clearRequests();
    EXPECT_EQ(hostDocumentTitle(), QString());
    EXPECT_TRUE(peer_->requests().empty());
}

// The application object in a child process of its own: it sets up the
// process's logger and Qt's application state.
TEST(HostApplication, CreateAndDestroy) {
    // Created in the parent, so the directory outlives the child and the parent can still read the
    // lines file.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string root = tmp.path().toStdString();
    const std::string linesPath = root + "/lines.txt";
    const auto status = runInChild([&] {
        std::freopen("/dev/null", "w", stderr);
        for (const char* sub : {"/home", "/data", "/config"})
            QDir().mkpath(QString::fromStdString(root + sub));
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("ZELVO_SYSTEM_DATA_DIR", (root + "/data").c_str(), 1);
        ::setenv("ZELVO_SHARED_DIR", (root + "/data").c_str(), 1);
        ::setenv("ZELVO_NONINTERACTIVE", "1", 1);
        ::setenv("QT_QPA_PLATFORM", "minimal", 1);
        // Both formats and both scopes are redirected, so the application reads and writes no
        // settings of the user running the test.
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(root + "/config"));
            QSettings::setPath(format, QSettings::SystemScope, QString::fromStdString(root + "/config"));
        }
        Zelvo::Logger::setLogFilePath((root + "/ZELVO.log").c_str());
        Zelvo::Logger::init();
        // The accessor returns a const reference, but setEnabled is not a const method.
        auto& category = const_cast<QLoggingCategory&>(lcAdobePlugin());
        category.setEnabled(QtDebugMsg, true);

        // A lambda passed as a message handler can't capture, because Qt takes a plain function
        // pointer; the static pointer lets it reach the local stream.
        static std::ofstream* lines = nullptr;
        std::ofstream out(linesPath);
        lines = &out;
        // Installed after the logger's init, so this handler is the one in force. It adds no
        // newline: the messages bring their own, as the expected text shows.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
            if (type == QtDebugMsg && QLatin1String(ctx.category) == QLatin1String("lib.adobeplugin"))
                *lines << msg.toStdString();
        });
        createApplication();
        *lines << "instance " << (ZelvoApplication::instance() != nullptr) << "\n";
        *lines << "quit on last window " << QGuiApplication::quitOnLastWindowClosed() << "\n";
        destroyApplication();
        *lines << "after " << (ZelvoApplication::instance() != nullptr) << "\n";
        // Closing writes out the buffered lines before the child ends and the parent compares the
        // file.
        out.close();
    }, std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value());
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    // The order matters: the four HU lines must come from destroyApplication, after the
    // application's state was printed and before its instance is gone.
    EXPECT_EQ(readFile(linesPath),
              "instance 1\nquit on last window 0\nHU.Q1\nHU.Q2\nHU.Q3\nHU.QE\nafter 0\n");
}
