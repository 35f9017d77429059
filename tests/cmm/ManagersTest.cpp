// The profile and transform managers: names, files, caches, trimming, change
// notification and the shared lock. The display binding needs the
// application object, which these tests create once.

#include "cmm/BuiltinProfiles.h"
#include "cmm/CMMInterface.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/IccFixtures.h"
#include "cmm/Managers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

static void initManagerResources() {
    Q_INIT_RESOURCE(zelvolib);
}

static void removeManagerResources() {
    Q_CLEANUP_RESOURCE(zelvolib);
}

using namespace ZelvoTest;
using namespace Zelvo::CMM;
using Zelvo::DataStorage::cManagerCMM_Profile;
using Zelvo::DataStorage::cManagerCMM_XForm;

namespace {

constexpr std::uint32_t kRgb8 = 393241;
constexpr std::uint32_t kCmyk8 = 524321;
constexpr std::uint32_t kLab16 = 262170;

void ensureApplication() {
    initManagerResources();
    static int argc = 1;
    static char name[] = "test_cmm";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

cManagerCMM_Profile* profiles() {
    ensureApplication();
    return cManagerCMM_Profile::Instance();
}

} // namespace

TEST(ProfileManager, BuiltinAndDisplayNames) {
    cManagerCMM_Profile* m = profiles();
    const cProfile::ptr_t srgb = m->GetProfile(QStringLiteral("*sRGB"));
    ASSERT_TRUE(srgb);
    EXPECT_EQ(srgb, builtinProfile(QStringLiteral("*sRGB")));
    EXPECT_EQ(m->GetProfile(QStringLiteral("*SCREEN0")), srgb);
    EXPECT_EQ(m->GetProfile(QStringLiteral("*SCREEN3")), srgb);

    const cProfile::ptr_t lab = m->GetProfile(QStringLiteral("*Lab"));
    ASSERT_TRUE(lab);
    ASSERT_TRUE(lab->TextTag(kSigDescriptionTag));
    EXPECT_EQ(*lab->TextTag(kSigDescriptionTag), QStringLiteral("Lab D50 identity"));
    const cProfile::ptr_t gray = m->GetProfile(QStringLiteral("*Gray22"));
    ASSERT_TRUE(gray);
    EXPECT_EQ(*gray->TextTag(kSigDescriptionTag), QStringLiteral("Gray D50 virtual profile"));
    const sToneCurve* curve = gray->CurveTag(kSigGrayTRCTag);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->entries(), 256u);
    // Gamma 2.0: the middle entry is a quarter of full scale.
    EXPECT_NEAR(curve->table[128], 65535.0 * (128.0 / 255) * (128.0 / 255), 2.0);
    for (const char* name : {"*XYZ", "*CMYK", "*LabD65"})
        EXPECT_TRUE(m->GetProfile(QString::fromLatin1(name))) << name;

    {
        CmmCriticals log;
        EXPECT_FALSE(m->GetProfile(QStringLiteral("*Nothing")));
        EXPECT_TRUE(log.contains("Constant profile \"*Nothing\" not found"));
    }
    {
        CmmCriticals log;
        EXPECT_FALSE(m->GetProfile(QString()));
        EXPECT_TRUE(log.messages().empty());
    }
    EXPECT_EQ(cManagerCMM_Profile::DefaultProfileName(5), QStringLiteral("*sRGB"));
    EXPECT_TRUE(cManagerCMM_Profile::DefaultProfileName(0).isEmpty());
    EXPECT_TRUE(cManagerCMM_Profile::DefaultProfileName(6).isEmpty());
    EXPECT_EQ(m->DefaultProfile(3), m->GetProfile(QStringLiteral("*CMYK")));
}

// A manager made while the embedded resources are not registered cannot read
// "*CMYK"; once they are, the same manager serves it. Runs in a fresh process
// without a manager, whose resources are taken away first.
TEST(ProfileManager, BuiltinProfileMissingAtStartIsServedOnceAvailable) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            removeManagerResources();
            cManagerCMM_Profile* m = cManagerCMM_Profile::Instance();
            const bool missingAtStart = !m->GetProfile(QStringLiteral("*CMYK"));
            initManagerResources();
            const cProfile::ptr_t cmyk = m->GetProfile(QStringLiteral("*CMYK"));
            std::exit(missingAtStart && cmyk && cmyk->ColorSpace() == kSigCmykData ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ProfileManager, FilesReadOnceWhileSharedAndTrimmedAbove100) {
    cManagerCMM_Profile* m = profiles();
    const QString path = fixturePath("sRGB.icc");
    cProfile::ptr_t first = m->GetProfile(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(m->GetProfile(path), first);
    EXPECT_EQ(first->refCount(), 2u);  // ours and the cache's: read once
    first.reset();
    m->Cleanup();
    const int fixed = m->cacheSize();  // the named entries

    // Past 100 entries the next load drops every file profile nobody holds.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    cProfile::ptr_t held;
    for (int i = 0; m->cacheSize() <= 100; ++i) {
        const QString copy = dir.filePath(QStringLiteral("p%1.icc").arg(i));
        ASSERT_TRUE(QFile::copy(path, copy));
        const cProfile::ptr_t p = m->GetProfile(copy);
        ASSERT_TRUE(p);
        if (i == 0)
            held = p;
    }
    EXPECT_EQ(m->cacheSize(), 101);
    const QString last = dir.filePath(QStringLiteral("last.icc"));
    ASSERT_TRUE(QFile::copy(path, last));
    ASSERT_TRUE(m->GetProfile(last));
    EXPECT_EQ(m->cacheSize(), fixed + 2);  // the held copy and the new one
    EXPECT_EQ(m->GetProfile(dir.filePath(QStringLiteral("p0.icc"))), held);
    held.reset();
    m->Cleanup();
    EXPECT_EQ(m->cacheSize(), fixed);
}

TEST(XFormManager, KeysDefaultsAndCleanup) {
    cManagerCMM_Profile* pm = profiles();
    cManagerCMM_XForm* m = cManagerCMM_XForm::Instance();
    const cProfile::ptr_t srgb = pm->GetProfile(QStringLiteral("*sRGB"));
    const cProfile::ptr_t lab = pm->GetProfile(QStringLiteral("*Lab"));
    const cXForm::ptr_t a = m->GetXForm(srgb, kRgb8, lab, kLab16, nullptr, -1, -1, cXForm::NoPrecalc);
    const cXForm::ptr_t b = m->GetXForm(srgb, kRgb8, lab, kLab16, nullptr, 0, -1, cXForm::NoPrecalc);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);  // intents -1 and 0 are two entries
    // Without a proofing profile the proofing intent does not count.
    EXPECT_EQ(m->GetXForm(srgb, kRgb8, lab, kLab16, nullptr, 0, 1, cXForm::NoPrecalc), b);
    EXPECT_EQ(m->GetXForm(srgb, kRgb8, lab, kLab16, nullptr, 0, cXForm::NoPrecalc), b);

    // A transform that cannot be built: null, nothing cached.
    const int before = m->cacheSize();
    {
        CmmCriticals log;
        EXPECT_FALSE(m->GetXForm(srgb, kCmyk8, lab, kLab16, nullptr, 0, -1, cXForm::NoPrecalc));
    }
    EXPECT_EQ(m->cacheSize(), before);

    // The 52nd key first drops what nobody holds.
    m->Cleanup();
    const int held = m->cacheSize();
    for (std::uint32_t i = 0; m->cacheSize() <= 50; ++i)
        m->GetXForm(srgb, kRgb8, lab, kLab16, nullptr, 0, -1, cXForm::NoPrecalc | (i << 16));
    m->GetXForm(srgb, kRgb8, lab, kLab16, nullptr, 1, -1, cXForm::NoPrecalc);
    EXPECT_EQ(m->cacheSize(), held + 1);
}

TEST(XFormManager, ProfileChangesRebuildOrDrop) {
    cManagerCMM_Profile* pm = profiles();
    cManagerCMM_XForm* m = cManagerCMM_XForm::Instance();
    const QString name = QStringLiteral("*TestRGB");
    const cProfile::ptr_t original = CreateSRGBProfile();
    pm->SetProfile(name, original);
    const cProfile::ptr_t lab = pm->GetProfile(QStringLiteral("*Lab"));
    const cXForm::ptr_t x1 = m->GetXForm(original, kRgb8, lab, kLab16, nullptr, 0, -1, cXForm::NoPrecalc);
    const cXForm::ptr_t x2 = m->GetXForm(original, kRgb8, lab, kLab16, nullptr, 1, -1, cXForm::NoPrecalc);
    ASSERT_TRUE(x1 && x2);

    std::vector<std::pair<cXForm::ptr_t, cXForm::ptr_t>> changes;
    const auto connection = QObject::connect(m, &cManagerCMM_XForm::XFormChanged,
                                             [&](cXForm::ptr_t n, cXForm::ptr_t o) { changes.emplace_back(n, o); });
    const cProfile::ptr_t another = CreateSRGBProfile();  // a different 'mntr' RGB object
    pm->SetProfile(name, another);
    ASSERT_EQ(changes.size(), 2u);
    for (const auto& c : changes) {
        EXPECT_TRUE(c.first);
        EXPECT_TRUE(c.second == x1 || c.second == x2);
    }
    // The rebuilt transforms are the cache's from now on.
    EXPECT_EQ(m->GetXForm(another, kRgb8, lab, kLab16, nullptr, 0, -1, cXForm::NoPrecalc), changes[0].first == nullptr
                  ? cXForm::ptr_t()
                  : (changes[0].second == x1 ? changes[0].first : changes[1].first));
    changes.clear();

    const cProfile::ptr_t cmyk = pm->GetProfile(QStringLiteral("*CMYK"));
    ASSERT_TRUE(cmyk);
    pm->SetProfile(name, cmyk);
    ASSERT_GE(changes.size(), 2u);
    for (const auto& c : changes)
        EXPECT_FALSE(c.first);
    QObject::disconnect(connection);
}

TEST(XFormManagerConcurrency, OneTransformPerKeyFromEightThreads) {
    cManagerCMM_Profile* pm = profiles();
    cManagerCMM_XForm* m = cManagerCMM_XForm::Instance();
    const cProfile::ptr_t srgb = pm->GetProfile(QStringLiteral("*sRGB"));
    const cProfile::ptr_t cmyk = pm->GetProfile(QStringLiteral("*CMYK"));
    ASSERT_TRUE(srgb && cmyk);
    std::vector<cXForm::ptr_t> got(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            got[std::size_t(t)] = m->GetXForm(srgb, kRgb8, cmyk, kCmyk8, nullptr, 2, -1, 0);
            pm->GetProfile(QStringLiteral("*SCREEN1"));
        });
    for (std::thread& th : threads)
        th.join();
    ASSERT_TRUE(got[0]);
    for (const cXForm::ptr_t& x : got)
        EXPECT_EQ(x, got[0]);
}
