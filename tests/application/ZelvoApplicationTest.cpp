// The application object: start-up and shut-down steps, settings, languages
// and translations, icon, network warm-up and message boxes across threads.
//
// Every case builds its own ZelvoApplication (one per process at a time; CTest
// runs each case in its own process) with the user and system settings, the
// home folder, the data folders and the log file in a temporary folder.
#include "app/Logger.h"
#include "app/NSZelvoApplication.h"
#include "app/Product.h"
#include "application/ZelvoApplication.h"
#include "base/Logging.h"

#include "app/AppTestSupport.h"
#include "support/OwnProcess.h"
#include "support/SmallDisk.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileOpenEvent>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaMethod>
#include <QNetworkReply>
#include <QSettings>
#include <QSslError>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTranslator>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using Zelvo::NSZelvoApplication;

namespace {

// ------------------------------------------------------------ log capture

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct LogEntry {
    QtMsgType type;
    QString category;
    QString text;
    bool mainThread;
};

std::mutex g_logMutex;
std::vector<LogEntry> g_log;
QtMessageHandler g_previousHandler = nullptr;
std::thread::id g_mainThread;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    {
        std::lock_guard<std::mutex> lock(g_logMutex);
        g_log.push_back({type, QString::fromLatin1(context.category ? context.category : ""), text,
                         std::this_thread::get_id() == g_mainThread});
    }
    if (g_previousHandler) g_previousHandler(type, context, text);
}

std::vector<LogEntry> takeLog() {
    std::lock_guard<std::mutex> lock(g_logMutex);
    std::vector<LogEntry> out;
    out.swap(g_log);
    return out;
}

// The texts of the captured lines of the main thread that begin with prefix.
QStringList mainLines(const std::vector<LogEntry>& log, const QString& prefix) {
    QStringList out;
    for (const LogEntry& e : log)
        if (e.mainThread && e.category == QLatin1String("lib.kernel") && e.text.startsWith(prefix)) out << e.text;
    return out;
}

// Processes events until done() holds or ten seconds have passed.
bool waitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// ------------------------------------------------------------ fixture

class ZelvoApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        const QString root = m_tmp.path();
        for (const char* sub : {"home", "data", "system", "shared", "config-user", "config-system"})
            ASSERT_TRUE(QDir(root).mkpath(QLatin1String(sub)));
        m_env.set("HOME", root + QStringLiteral("/home"));
        m_env.set("XDG_DATA_HOME", root + QStringLiteral("/data"));
        m_env.set("XDG_CONFIG_HOME", root + QStringLiteral("/config-user"));
        m_env.set("ZELVO_SYSTEM_DATA_DIR", root + QStringLiteral("/system"));
        m_env.set("ZELVO_SHARED_DIR", root + QStringLiteral("/shared"));
        m_env.set("ZELVO_LOG_RULES", "lib.kernel=debug");
        m_env.set("ZELVO_NONINTERACTIVE", "1");
        // Nothing here is drawn; the minimal platform, unlike the offscreen one,
        // releases its screen when the application object ends.
        m_env.set("QT_QPA_PLATFORM", "minimal");

        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, root + QStringLiteral("/config-user"));
            QSettings::setPath(format, QSettings::SystemScope, root + QStringLiteral("/config-system"));
        }

        // As the process entry does: the log first, before the application.
        const QByteArray logPath = QFile::encodeName(root + QStringLiteral("/ZELVO.log"));
        Zelvo::Logger::setLogFilePath(logPath.constData());
        Zelvo::Logger::init();
        // The logger reads its rules once per process; make sure the
        // application's debug lines pass whatever ran before.
        auto& kernel = const_cast<QLoggingCategory&>(Zelvo::lcKernel());
        for (QtMsgType t : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) kernel.setEnabled(t, true);

        g_mainThread = std::this_thread::get_id();
        takeLog();
        g_previousHandler = qInstallMessageHandler(captureHandler);

        // A known language unless a case says otherwise.
        setUser(QStringLiteral("LangNo"), QStringLiteral("en"));
        setUser(QStringLiteral("NoInternet"), true);
    }

    void TearDown() override {
        m_app.reset();
        ZelvoApplication::setDialogHook({});
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
    }

    static void setUser(const QString& key, const QVariant& value) {
        QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        s.setValue(key, value);
        s.sync();
    }
    static void removeUser(const QString& key) {
        QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        s.remove(key);
        s.sync();
    }
    static QVariant user(const QString& key) {
        const QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        return s.value(key);
    }
    static void setSystem(const QString& key, const QVariant& value) {
        QSettings s(QSettings::SystemScope, Zelvo::makerName(), Zelvo::productName());
        s.setValue(key, value);
        s.sync();
    }

    ZelvoApplication& start() {
        m_app.reset(new ZelvoApplication(Zelvo::productName()));
        QObject::connect(m_app.get(), &ZelvoApplication::languageChanged,
                         [this](const QString& code) { m_languageSignals << code; });
        return *m_app;
    }

    QTemporaryDir m_tmp;
    ZelvoTest::ScopedEnv m_env;
    std::unique_ptr<ZelvoApplication> m_app;
    QStringList m_languageSignals;
};

// ------------------------------------------------------------ start and end

TEST_F(ZelvoApplicationTest, StartAndEndLogTheirStepsInOrder) {
    start();
    m_app.reset();
    const std::vector<LogEntry> log = takeLog();
    const QStringList expected = {
        "ZelvoApplication ctor\n",
        "ZelvoApplication ctor: init logger\n",
        "ZelvoApplication ctor: logger done\n",
        "ZelvoApplication ctor: init qrc\n",
        "ZelvoApplication ctor: qrc done\n",
        "ZelvoApplication ctor: init translations\n",
        "ZelvoApplication ctor: translations done\n",
        "ZelvoApplication ctor: set lang\n",
        "ZelvoApplication ctor: lang done\n",
        "ZelvoApplication ctor: icon done\n",
        "ZelvoApplication ctor: params done\n",
        "ZelvoApplication ctor: async ssl\n",
        "ZelvoApplication ctor: done\n",
        "ZelvoApplication dtor.0\n",
        "ZelvoApplication dtor.+\n",
    };
    EXPECT_EQ(mainLines(log, QStringLiteral("ZelvoApplication")), expected);

    // The translations are loaded between "set lang" and "lang done".
    QStringList order;
    for (const LogEntry& e : log)
        if (e.text.startsWith(QLatin1String("ZelvoApplication ctor: set lang")) ||
            e.text.startsWith(QLatin1String("ZelvoApplication ctor: lang done")) ||
            e.text.startsWith(QLatin1String("Loaded translation: ")))
            order << e.text;
    EXPECT_EQ(order, (QStringList{"ZelvoApplication ctor: set lang\n", "Loaded translation: qt_en.qm",
                                  "Loaded translation: :/translate/Translations/zelvolib_en.qm",
                                  "Loaded translation: :/translate/Translations/vexlor_en.qm",
                                  "ZelvoApplication ctor: lang done\n"}));
}

TEST_F(ZelvoApplicationTest, LivesWithItsResourcesNamesAndIcon) {
    ZelvoApplication& app = start();
    EXPECT_EQ(ZelvoApplication::instance(), &app);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Vexlor"));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("ZELVO"));
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(app.commandLineArguments().isEmpty());
    EXPECT_EQ(app.styleScale(), 1.0);
    // The GL view's native child windows make no native siblings.
    EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings));

    // The language list comes from the resources.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/translate/Translations/lang.txt")));
    EXPECT_EQ(app.supportedLanguages(), QStringLiteral("en de fr es it pt jp cn ru"));
    EXPECT_TRUE(app.forcedLanguage().isEmpty());

    // The icon carries the product's eight sizes and is the window icon.
    QList<QSize> sizes = app.appIcon().availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    const QList<QSize> expected = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {96, 96}, {128, 128}, {256, 256}};
    EXPECT_EQ(sizes, expected);
    EXPECT_EQ(QGuiApplication::windowIcon().availableSizes().size(), 8);

    // Both bundles go when the object ends, and come back with the next one.
    m_app.reset();
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/translate/Translations/lang.txt")));
    EXPECT_FALSE(QFile::exists(QStringLiteral(":/appicon/Resources/Vexlor_16x16.png")));
    start();
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/appicon/Resources/Vexlor_16x16.png")));
    EXPECT_EQ(ZelvoApplication::instance(), m_app.get());
}

TEST_F(ZelvoApplicationTest, EveryLanguageHasItsTranslationFiles) {
    start();
    QFile list(QStringLiteral(":/translate/Translations/lang.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList codes = QString::fromLatin1(list.readAll()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(codes.size(), 9);
    for (const QString& code : codes) {
        for (const QString& prefix : {QStringLiteral("zelvolib_"), QStringLiteral("vexlor_")}) {
            QTranslator t;
            const QString path = QStringLiteral(":/translate/Translations/") + prefix + code + QStringLiteral(".qm");
            EXPECT_TRUE(t.load(path)) << path.toStdString();
            EXPECT_FALSE(t.isEmpty()) << path.toStdString();
        }
        // Qt's own translation for the language is there too.
        QTranslator qt;
        EXPECT_TRUE(qt.load(QStringLiteral("qt_") + ZelvoApplication::qtTranslationCode(code),
                            QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            << code.toStdString();
    }
}

// ------------------------------------------------------------ languages

TEST_F(ZelvoApplicationTest, SwitchLanguageLoadsOnceByCodeNumberOrAlias) {
    setUser(QStringLiteral("LangNo"), QStringLiteral("ru"));
    ZelvoApplication& app = start();
    ASSERT_EQ(app.currentLanguage(), QStringLiteral("ru"));

    struct Step {
        const char* argument;
        const char* language;  // the language afterwards
        bool loads;            // whether the call loads and signals
        const char* cancel;    // the library's "Cancel" afterwards
        const char* yes;       // Qt's "&Yes" afterwards
    };
    const Step steps[] = {
        {"1", "de", true, "Abbrechen", "&Ja"},
        {"1", "de", false, "Abbrechen", "&Ja"},
        {"de", "de", false, "Abbrechen", "&Ja"},
        {"xx", "en", true, "Cancel", "&Yes"},
        {"xx", "en", false, "Cancel", "&Yes"},
        {"SP", "es", true, "Cancelar", "&Sí"},
        {"SP", "es", false, "Cancelar", "&Sí"},
        {"9", "en", true, "Cancel", "&Yes"},
        {"9", "en", false, "Cancel", "&Yes"},
        {"jp", "jp", true, "キャンセル", "はい(&Y)"},
        {"CN", "cn", true, "取消", "是(&Y)"},
        {"6", "pt", true, "Cancelar", "&Sim"},
        {"4", "ru", true, "Отмена", "&Да"},
        {"0", "en", true, "Cancel", "&Yes"},
        {"", "en", false, "Cancel", "&Yes"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.argument);
        takeLog();
        m_languageSignals.clear();
        app.switchLanguage(QString::fromUtf8(step.argument));
        const std::vector<LogEntry> log = takeLog();
        const QString code = QString::fromLatin1(step.language);
        EXPECT_EQ(app.currentLanguage(), code);
        if (step.loads) {
            EXPECT_EQ(m_languageSignals, QStringList{code});
            EXPECT_EQ(mainLines(log, QStringLiteral("Loaded translation: ")),
                      (QStringList{QStringLiteral("Loaded translation: qt_") +
                                       ZelvoApplication::qtTranslationCode(code) + QStringLiteral(".qm"),
                                   QStringLiteral("Loaded translation: :/translate/Translations/zelvolib_") + code +
                                       QStringLiteral(".qm"),
                                   QStringLiteral("Loaded translation: :/translate/Translations/vexlor_") + code +
                                       QStringLiteral(".qm")}));
        } else {
            EXPECT_TRUE(m_languageSignals.isEmpty());
            EXPECT_TRUE(mainLines(log, QStringLiteral("Loaded translation")).isEmpty());
        }
        EXPECT_TRUE(mainLines(log, QStringLiteral("Error loading translation")).isEmpty());
        EXPECT_EQ(Zelvo::MacMenu::cancel(), QString::fromUtf8(step.cancel));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(step.yes));
        EXPECT_EQ(user(QStringLiteral("LangNo")).toString(), code);
    }
}

TEST_F(ZelvoApplicationTest, EnglishFilesRewordLibraryAndProductTexts) {
    ZelvoApplication& app = start();
    ASSERT_EQ(app.currentLanguage(), QStringLiteral("en"));
    EXPECT_EQ(Zelvo::MacMenu::help(), QStringLiteral("ZELVO Vexlor &Help..."));
    EXPECT_EQ(Zelvo::MacMenu::homePage(), QStringLiteral("Go to ZELVO Vexlor Home Page"));
    EXPECT_EQ(Zelvo::MacMenu::apply(), QStringLiteral("Apply"));
    for (const char* mode : {"Correction image...", "Fast enhance image...", "Enhance image..."})
        EXPECT_EQ(QCoreApplication::translate("Vexlor", mode), QStringLiteral("Image Processing...")) << mode;

    app.switchLanguage(QStringLiteral("fr"));
    EXPECT_EQ(Zelvo::MacMenu::help(), QStringLiteral("ZELVO Vexlor &Aide..."));
    EXPECT_EQ(QCoreApplication::translate("Vexlor", "Enhance image..."), QStringLiteral("Traitement de l'image..."));

    // Without the application object no translator remains.
    m_app.reset();
    ZelvoTest::AppScope core;
    EXPECT_EQ(Zelvo::MacMenu::help(), QStringLiteral("ZELVO Vexlor &help..."));
}

TEST_F(ZelvoApplicationTest, LanguageChoicePersistsAcrossObjects) {
    start().switchLanguage(QStringLiteral("pt"));
    m_app.reset();
    EXPECT_EQ(user(QStringLiteral("LangNo")), QVariant(QStringLiteral("pt")));

    // The next selector's object starts in the saved language.
    ZelvoApplication& next = start();
    EXPECT_EQ(next.currentLanguage(), QStringLiteral("pt"));
    EXPECT_EQ(Zelvo::MacMenu::cancel(), QStringLiteral("Cancelar"));
}

TEST_F(ZelvoApplicationTest, SavedLanguageNumberIsReadAsText) {
    setUser(QStringLiteral("LangNo"), 2);
    EXPECT_EQ(start().currentLanguage(), QStringLiteral("fr"));
    m_app.reset();
    EXPECT_EQ(user(QStringLiteral("LangNo")), QVariant(QStringLiteral("fr")));
}

TEST_F(ZelvoApplicationTest, ForcedSystemLanguageWinsOverEveryCall) {
    setSystem(QStringLiteral("ForceLang"), QStringLiteral("FR"));
    setUser(QStringLiteral("LangNo"), QStringLiteral("de"));
    ZelvoApplication& app = start();
    EXPECT_EQ(app.forcedLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(app.supportedLanguages(), QStringLiteral("fr"));
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(m_languageSignals.size(), 0);  // connected after the constructor's switch

    for (const char* argument : {"1", "de", "en", "SP", "9", "xx", "fr"}) {
        app.switchLanguage(QString::fromLatin1(argument));
        EXPECT_EQ(app.currentLanguage(), QStringLiteral("fr")) << argument;
    }
    EXPECT_TRUE(m_languageSignals.isEmpty());
    EXPECT_EQ(Zelvo::MacMenu::cancel(), QStringLiteral("Annuler"));

    QComboBox box;
    app.fillLanguageComboBox(&box);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Français"));
    EXPECT_EQ(box.itemData(0).toString(), QStringLiteral("fr"));
    EXPECT_FALSE(box.isEnabled());
}

TEST_F(ZelvoApplicationTest, LanguageComboListsSupportedLanguagesInTableOrder) {
    ZelvoApplication& app = start();
    app.switchLanguage(QStringLiteral("7"));
    QComboBox box;
    box.addItem(QStringLiteral("stale"));
    box.setEnabled(false);
    app.fillLanguageComboBox(&box);
    QStringList names, codes;
    for (int i = 0; i < box.count(); ++i) {
        names << box.itemText(i);
        codes << box.itemData(i).toString();
        EXPECT_TRUE(box.itemIcon(i).isNull());
    }
    EXPECT_EQ(names, (QStringList{"English", "Deutsch", "Français", "Español", "Italiano", "Português", "日本語",
                                  "简体中文", "Русский"}));
    EXPECT_EQ(codes, (QStringList{"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"}));
    EXPECT_EQ(box.currentData().toString(), QStringLiteral("jp"));
    EXPECT_EQ(box.iconSize(), QSize(0, 0));
    EXPECT_TRUE(box.isEnabled());
}

TEST(ZelvoApplicationLanguage, PreferredSystemLanguageNeedsUnderscoreForm) {
    struct Case {
        const char* preferred;
        const char* answer;
    };
    // One remembered language across the calls, initially English.
    const Case cases[] = {
        {"de-DE", "en"}, {"de_DE", "de"}, {"C", "de"},     {"fr_FR.UTF-8", "fr"}, {"FR_fr", "fr"},
        {"it_I", "fr"},  {"", "fr"},      {"ru_RU", "ru"}, {"es_ES@euro", "es"},  {"pt-BR", "es"},
    };
    QString remembered = QStringLiteral("en");
    for (const Case& c : cases)
        EXPECT_EQ(ZelvoApplication::languageFromPreferred(QString::fromLatin1(c.preferred), remembered),
                  QString::fromLatin1(c.answer))
            << c.preferred;
}

// Qt reads the system locale once per process, on first use: the case runs
// in a process of its own, where the environment is set before anything
// else of it runs.
class SystemLanguageTest : public ZelvoApplicationTest {
protected:
    void SetUp() override {
        m_env.set("LC_ALL", "de_DE.UTF-8");
        m_env.set("LC_MESSAGES", "de_DE.UTF-8");
        m_env.set("LANG", "de_DE.UTF-8");
        m_env.set("LANGUAGE", nullptr);
        ZelvoApplicationTest::SetUp();
    }
};

TEST_F(SystemLanguageTest, WithoutSavedLanguageTheSystemLanguageIsTaken) {
    if (ZelvoTest::ranInAProcessOfItsOwn()) return;
    removeUser(QStringLiteral("LangNo"));
    ZelvoApplication& app = start();
    if (QLocale::system().name() != QLatin1String("de_DE"))
        GTEST_SKIP() << "the system locale of this process was fixed before the case ran";
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
    EXPECT_EQ(user(QStringLiteral("LangNo")), QVariant(QStringLiteral("de")));
}

TEST(ZelvoApplicationLanguage, QtFileNamesForProductCodes) {
    EXPECT_EQ(ZelvoApplication::qtTranslationCode(QStringLiteral("jp")), QStringLiteral("ja"));
    EXPECT_EQ(ZelvoApplication::qtTranslationCode(QStringLiteral("cn")), QStringLiteral("zh_CN"));
    EXPECT_EQ(ZelvoApplication::qtTranslationCode(QStringLiteral("pt")), QStringLiteral("pt_BR"));
    EXPECT_EQ(ZelvoApplication::qtTranslationCode(QStringLiteral("de")), QStringLiteral("de"));
    EXPECT_EQ(ZelvoApplication::productFilePrefix(), QStringLiteral("vexlor"));
}

// ------------------------------------------------------------ settings

TEST_F(ZelvoApplicationTest, SettingsGroupsAreWrittenWhenTheObjectEnds) {
    setUser(QStringLiteral("Filters/Parameters/1"), QStringLiteral("old"));
    ZelvoApplication& app = start();
    {
        Zelvo::SettingsGroupRW filters = app.settingsGroup(QStringLiteral("Filters"));
        EXPECT_EQ(filters.value(QStringLiteral("Parameters/1")).toString(), QStringLiteral("old"));
        filters.setValue(QStringLiteral("Parameters/1"), QStringLiteral("new"));
        filters.setValue(QStringLiteral("Count"), 3);
        EXPECT_TRUE(filters.isWritable());
    }
    {
        // The empty name addresses the root.
        Zelvo::SettingsGroupRW root = app.settingsGroup(QString());
        EXPECT_EQ(root.value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
        EXPECT_EQ(root.value(QStringLiteral("Filters/Count")).toInt(), 3);
        root.setValue(QStringLiteral("Style"), QStringLiteral("dark"));
    }
    m_app.reset();
    // Read from the file by a fresh settings object.
    EXPECT_EQ(user(QStringLiteral("Filters/Parameters/1")).toString(), QStringLiteral("new"));
    EXPECT_EQ(user(QStringLiteral("Filters/Count")).toInt(), 3);
    EXPECT_EQ(user(QStringLiteral("Style")).toString(), QStringLiteral("dark"));
}

// The user settings on a nearly full disk: the write fails, the old file
// keeps every byte (a file of 100 user presets, whose count sorts last, and
// a small one), nothing is left beside it, and one warning says why.
TEST_F(ZelvoApplicationTest, UserSettingsOnAFullDiskKeepTheOldFile) {
    QByteArray presets = "[General]\nLangNo=en\nNoInternet=true\n\n[FastVexlor]\n";
    for (int i = 0; i < 100; ++i)
        presets += "UserPreset" + QByteArray::number(i) + "=\"preset " + QByteArray::number(i) +
                   ";30;60/10/0;60/10/0\"\n";
    presets += "UserPresetCount=100\n";
    const QByteArray small = "[General]\nLangNo=en\nNoInternet=true\nInitOK=true\n";
    struct Case {
        const char* name;
        QByteArray old;
        std::size_t room;  // left on the disk: the lock file's page and less than the file needs
    };
    const Case cases[] = {
        {"100 user presets", presets, 8192},
        {"a small file", small, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZelvoTest::SmallDisk disk(64 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << disk.reason();
        const QString config = QString::fromStdString(disk.path());
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, config);
        const QString file = QSettings(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName()).fileName();
        ASSERT_TRUE(file.startsWith(config)) << file.toStdString();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.old), c.old.size());
        }
        ASSERT_TRUE(disk.fill(c.room));

        ZelvoApplication& app = start();
        takeLog();
        app.settingsGroup(QStringLiteral("FastVexlor")).setValue(QStringLiteral("UserPreset100"), QString(200, 'p'));
        app.settings()->sync();
        EXPECT_NE(app.settings()->status(), QSettings::NoError);
        m_app.reset();
        EXPECT_TRUE(readAll(file) == c.old) << readAll(file).size() << " bytes now";
        EXPECT_EQ(QFileInfo(file).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(file).fileName()});
        int warnings = 0;
        for (const LogEntry& e : takeLog())
            if (e.text.contains(QStringLiteral("Settings not written"))) ++warnings;
        EXPECT_GE(warnings, 1);
    }
}

// A settings file that is a symbolic link (here to a stand-in for a system
// file): the worker puts a file of its own in the link's place and never
// writes the target.
TEST_F(ZelvoApplicationTest, UserSettingsThatAreALinkReplaceTheLinkNotItsTarget) {
    const QString file = QSettings(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName()).fileName();
    const QString standIn = m_tmp.path() + QStringLiteral("/stand-in");
    const QByteArray system = "root:x:0:0:root:/root:/bin/bash\n";
    {
        QFile f(standIn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(system), system.size());
    }
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::link(standIn, file));
    ZelvoApplication& app = start();
    app.settingsGroup(QString()).setValue(QStringLiteral("InitOK"), true);
    m_app.reset();
    EXPECT_TRUE(readAll(standIn) == system) << readAll(standIn).toStdString();
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    // What was read through the link is its owner's alone now.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x7777, QFile::Permissions(0x6600));
    EXPECT_TRUE(user(QStringLiteral("InitOK")).toBool());
    EXPECT_EQ(user(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
}

// Settings files that are named pipes, of the user and of the system: the
// application starts at once with the defaults (each pipe is refused, never
// opened). Started in a child process, which a blocked opening cannot hold.
TEST_F(ZelvoApplicationTest, SettingsFilesThatAreNamedPipesAreNotOpened) {
    for (const char* folder : {"config-user", "config-system"}) {
        SCOPED_TRACE(folder);
        const QString dir = m_tmp.path() + QLatin1Char('/') + QLatin1String(folder) + QStringLiteral("/ZELVO");
        ASSERT_TRUE(QDir().mkpath(dir));
        const QString file = dir + QStringLiteral("/Vexlor.conf");
        QFile::remove(file);
        ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends without the destructors: the child copies no thread of
            // the parent's pools.
            ZelvoApplication app(Zelvo::productName());
            const bool userFile = QLatin1String(folder) == QLatin1String("config-user");
            std::fflush(nullptr);
            ::_exit(userFile && app.settings()->status() != QSettings::FormatError ? 2 : 0);
        }
        int status = -1;
        QElapsedTimer timer;
        timer.start();
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (timer.elapsed() > 60000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "the start blocked";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        QFile::remove(file);
    }
}

// ------------------------------------------------------------ signals

TEST_F(ZelvoApplicationTest, StyleScaleSignalsOnlyChanges) {
    ZelvoApplication& app = start();
    QList<double> scales;
    int styleChanges = 0, quits = 0;
    QObject::connect(&app, &ZelvoApplication::styleScaleChanged, [&](double s) { scales << s; });
    QObject::connect(&app, &ZelvoApplication::styleChanged, [&] { ++styleChanges; });
    QObject::connect(&app, &ZelvoApplication::quitting, [&] { ++quits; });
    app.setStyleScale(1.0);
    app.setStyleScale(1.5);
    app.setStyleScale(1.5);
    app.setStyleScale(1.0);
    EXPECT_EQ(scales, (QList<double>{1.5, 1.0}));
    EXPECT_EQ(app.styleScale(), 1.0);
    app.emitStyleChanged();
    EXPECT_EQ(styleChanges, 1);
    app.quit();
    EXPECT_EQ(quits, 1);
}

TEST_F(ZelvoApplicationTest, MetaObjectOffersTheSignalsAndSlotsByName) {
    const QMetaObject* mo = start().metaObject();
    EXPECT_STREQ(mo->className(), "ZelvoApplication");
    const char* const methods[] = {
        "languageChanged(QString)",
        "styleScaleChanged(double)",
        "styleChanged()",
        "quitting()",
        "networkReady()",
        "switchLanguage(QString)",
        "setStyleScale(double)",
        "quit()",
        "show_dialog(QString,QString,QMessageBox::StandardButtons,QMessageBox::Icon,int*)",
        "show_dialog(QString,QString,QMessageBox::StandardButtons,QMessageBox::Icon)",
        "show_dialog(QString,QString,QMessageBox::StandardButtons)",
        "show_dialog(QString,QString)",
        "translateUi()",
        "OnNetInit()",
    };
    const int offset = mo->methodOffset();
    ASSERT_EQ(mo->methodCount() - offset, int(std::size(methods)));
    for (int i = 0; i < int(std::size(methods)); ++i)
        EXPECT_EQ(mo->method(offset + i).methodSignature(), QByteArray(methods[i])) << i;
}

// ------------------------------------------------------------ network

TEST_F(ZelvoApplicationTest, NoInternetNeverSignalsNetworkReady) {
    ZelvoApplication& app = start();
    EXPECT_TRUE(app.noInternet());
    int ready = 0;
    QObject::connect(&app, &ZelvoApplication::networkReady, [&] { ++ready; });
    // Whatever had been started has finished and reported once this is done.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ready, 0);
    EXPECT_FALSE(app.isNetworkReady());
    EXPECT_TRUE(mainLines(takeLog(), QStringLiteral("ZelvoApplication ctor: ssl")).isEmpty());
}

TEST_F(ZelvoApplicationTest, WarmUpSignalsNetworkReadyOnceOffline) {
    setUser(QStringLiteral("NoInternet"), false);
    ZelvoApplication& app = start();
    EXPECT_FALSE(app.noInternet());
    int ready = 0;
    bool onMain = false;
    QObject::connect(&app, &ZelvoApplication::networkReady, [&] {
        ++ready;
        onMain = QThread::currentThread() == app.thread();
    });
    ASSERT_TRUE(waitUntil([&] { return ready > 0; }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(app.isNetworkReady());

    // The warm-up logged from its pool thread, not from the main thread.
    int poolLines = 0;
    for (const LogEntry& e : takeLog())
        if (e.text == QLatin1String("ZelvoApplication ctor: ssl init\n") ||
            e.text == QLatin1String("ZelvoApplication ctor: ssl done\n")) {
            ++poolLines;
            EXPECT_FALSE(e.mainThread);
        }
    EXPECT_EQ(poolLines, 2);
}

// A reply that only records whether its certificate errors were ignored.
class RecordingReply : public QNetworkReply {
public:
    RecordingReply() { setUrl(QUrl(QStringLiteral("https://127.0.0.1/feed"))); }
    void abort() override {}
    void ignoreSslErrors() override { ignored = true; }
    bool ignored = false;

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

TEST_F(ZelvoApplicationTest, CertificateErrorsAreLoggedAndNotIgnored) {
    ZelvoApplication& app = start();
    RecordingReply reply;
    takeLog();
    emit app.networkManager()->sslErrors(&reply, {QSslError(QSslError::CertificateExpired)});
    emit app.networkManager()->sslErrors(&reply, {});
    EXPECT_FALSE(reply.ignored);
    QStringList warnings;
    for (const LogEntry& e : takeLog())
        if (e.type == QtWarningMsg && e.category == QLatin1String("lib.kernel")) warnings << e.text;
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QLatin1String("SSL error: 6 "))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String("on URL"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QLatin1String("https://127.0.0.1/feed"))) << warnings[0].toStdString();
}

// ------------------------------------------------------------ message boxes

struct DialogCall {
    QString title, text;
    int buttons = 0;
    int icon = -1;
    bool onMain = false;
};

TEST_F(ZelvoApplicationTest, ShowDialogFromWorkerBlocksUntilTheMainThreadAnswers) {
    ZelvoApplication& app = start();
    std::atomic<bool> workerReturned{false};
    std::atomic<bool> returnedBeforeAnswer{true};
    std::vector<DialogCall> calls;
    QThread* mainThread = QThread::currentThread();
    ZelvoApplication::setDialogHook([&](const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
        calls.push_back({title, text, int(buttons), int(icon), QThread::currentThread() == mainThread});
        returnedBeforeAnswer = workerReturned.load();
        return int(calls.size() == 1 ? QMessageBox::Yes : QMessageBox::Ok);
    });

    int result = -1;
    std::thread worker([&] {
        app.show_dialog(QStringLiteral("Title"), QStringLiteral("Proceed?"), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::Question, &result);
        app.show_dialog(QStringLiteral("Note"), QStringLiteral("Done"));
        workerReturned = true;
    });
    const bool answered = waitUntil([&] { return workerReturned.load(); });
    if (!answered) waitUntil([&] { return workerReturned.load(); });  // never leave the worker blocked
    worker.join();
    ASSERT_TRUE(answered);

    EXPECT_EQ(result, int(QMessageBox::Yes));
    EXPECT_FALSE(returnedBeforeAnswer);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].title, QStringLiteral("Title"));
    EXPECT_EQ(calls[0].text, QStringLiteral("Proceed?"));
    EXPECT_EQ(calls[0].buttons, int(QMessageBox::Yes | QMessageBox::No));
    EXPECT_EQ(calls[0].icon, int(QMessageBox::Question));
    EXPECT_TRUE(calls[0].onMain);
    // The shortest form: the single button Ok and no icon.
    EXPECT_EQ(calls[1].buttons, int(QMessageBox::Ok));
    EXPECT_EQ(calls[1].icon, int(QMessageBox::NoIcon));
    EXPECT_TRUE(calls[1].onMain);
}

TEST_F(ZelvoApplicationTest, ShowDialogOnTheMainThreadAnswersAtOnce) {
    ZelvoApplication& app = start();
    int hookCalls = 0;
    ZelvoApplication::setDialogHook([&](const QString&, const QString&, QMessageBox::StandardButtons,
                                        QMessageBox::Icon icon) {
        ++hookCalls;
        return int(icon == QMessageBox::Warning ? QMessageBox::Retry : QMessageBox::Ok);
    });
    int result = 0;
    app.show_dialog(QStringLiteral("T"), QStringLiteral("x"), QMessageBox::Retry | QMessageBox::Cancel,
                    QMessageBox::Warning, &result);
    EXPECT_EQ(result, int(QMessageBox::Retry));
    app.show_dialog(QStringLiteral("T"), QStringLiteral("x"), QMessageBox::Ok, QMessageBox::Information);
    EXPECT_EQ(hookCalls, 2);

    // Without a hook, the non-interactive switch answers without a box.
    ZelvoApplication::setDialogHook({});
    struct Case {
        QMessageBox::StandardButtons buttons;
        int answer;
    };
    const Case cases[] = {
        {QMessageBox::Yes | QMessageBox::No, QMessageBox::No},
        {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel},
        {QMessageBox::Ok, QMessageBox::Ok},
        {QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save},
        {QMessageBox::NoButton, 0},
    };
    for (const Case& c : cases) {
        result = -1;
        app.show_dialog(QStringLiteral("T"), QStringLiteral("x"), c.buttons, QMessageBox::Critical, &result);
        EXPECT_EQ(result, c.answer) << int(c.buttons);
    }
}

// ------------------------------------------------------------ icon and files

TEST_F(ZelvoApplicationTest, IconTakesSquareProductFilesOnly) {
    ZelvoTest::AppScope core;
    const QString folder = m_tmp.path() + QStringLiteral("/icons");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (const char* name : {"Vexlor_32x32.png", "Vexlor_16x24.png", "Other_48x48.png", "vexlor_64x64.png",
                             "Vexlor_axa.png", "Vexlor_20x20x20.png", "sub/Vexlor_40x40.png", "Vexlor_12x12.jpg"})
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + QLatin1String(name), "PNG")) << name;
    QList<QSize> sizes = ZelvoApplication::buildAppIcon(folder).availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{32, 32}, {40, 40}}));
    EXPECT_TRUE(ZelvoApplication::buildAppIcon(m_tmp.path() + QStringLiteral("/missing")).isNull());
}

TEST_F(ZelvoApplicationTest, FileOpenRequestsOfExistingFilesAreKept) {
    ZelvoApplication& app = start();
    const QString existing = m_tmp.path() + QStringLiteral("/photo.vexlor");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFileOpenEvent open1(existing);
    QFileOpenEvent missing(m_tmp.path() + QStringLiteral("/none.vexlor"));
    QCoreApplication::sendEvent(&app, &open1);
    QCoreApplication::sendEvent(&app, &missing);
    EXPECT_EQ(app.openedFiles(), QStringList{existing});

    // With a receiver the request goes on to it instead.
    struct Receiver : QObject {
        QStringList files;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::FileOpen) files << static_cast<QFileOpenEvent*>(e)->file();
            return QObject::event(e);
        }
    } receiver;
    app.setFileOpenReceiver(&receiver);
    QFileOpenEvent open2(existing);
    EXPECT_TRUE(QCoreApplication::sendEvent(&app, &open2));
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.files, QStringList{existing});
    EXPECT_EQ(app.openedFiles().size(), 1);
}

// ------------------------------------------------------------ platform object

TEST(NSZelvoApplication, CatchesTheNextLeftReleaseOnce) {
    NSZelvoApplication* app = NSZelvoApplication::sharedApplication();
    EXPECT_EQ(app, NSZelvoApplication::sharedApplication());
    int calls = 0;
    auto callback = [](void* context) { ++*static_cast<int*>(context); };

    app->run();
    EXPECT_FALSE(app->sendEvent(NSZelvoApplication::EventType::LeftMouseUp));
    app->catchMouseRelease(callback, &calls);
    EXPECT_FALSE(app->sendEvent(NSZelvoApplication::EventType::Other));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(app->sendEvent(NSZelvoApplication::EventType::LeftMouseUp));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(app->sendEvent(NSZelvoApplication::EventType::LeftMouseUp));
    EXPECT_EQ(calls, 1);

    // A new run forgets a pending catch.
    app->catchMouseRelease(callback, &calls);
    app->run();
    EXPECT_FALSE(app->isCatchingMouseRelease());
    EXPECT_FALSE(app->sendEvent(NSZelvoApplication::EventType::LeftMouseUp));
    EXPECT_EQ(calls, 1);
}

} // namespace
