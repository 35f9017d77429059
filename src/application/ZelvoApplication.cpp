/*
 * Sets up the Qt application object and keeps the services that hang on it: settings,
 * translations, icon, network access and message boxes. The constructor works in dependency order:
 * resources before the files read from them, the forced and supported languages before
 * switchLanguage, the "NoInternet" setting before the warm-up. The warm-up runs on a pool thread
 * and reports back through a queued signal. Message boxes from other threads are carried over to
 * the application's thread, where a hook, the non-interactive rule or a real box gives the answer.
 */
#include "application/ZelvoApplication.h"

#include "app/Logger.h"
#include "app/Product.h"
#include "app/UserNotice.h"
#include "base/Logging.h"
#include "base/RegularFile.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#ifndef QT_NO_SSL
#include <QSslConfiguration>
#include <QSslError>
#endif

#include <cstdlib>
#include <cstring>
#include <utility>

// The two resource bundles of the library live in a static library: they are
// registered while the application object lives.
static void registerLibraryResources() {
    // Q_INIT_RESOURCE must be expanded outside any namespace, so these two functions stand before
    // the anonymous one.
    Q_INIT_RESOURCE(zelvolib);
    Q_INIT_RESOURCE(zelvolib_translations);
}

static void unregisterLibraryResources() {
    Q_CLEANUP_RESOURCE(zelvolib);
    Q_CLEANUP_RESOURCE(zelvolib_translations);
}

namespace {

using Zelvo::lcKernel;

const QString kTranslationsFolder = QStringLiteral(":/translate/Translations/");
const QString kIconFolder = QStringLiteral(":/appicon/Resources");
const char kOrganizationDomain[] = "zelvo.com";

// QApplication keeps a reference to its argument count.
int s_argc = 0;

// The argument count handed to QApplication, after the attributes that must
// be set before it exists: the GL view's native child windows get no native
// siblings of their own.
int& argcBeforeApplication() {
    // Runs while the argument of the base-class constructor is evaluated, which is the last moment
    // before QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    return s_argc;
}

QMutex& hookMutex() {
    // Built on first use, so the lock is ready even for a hook set before the application object
    // is created.
    static QMutex m;
    return m;
}

// Read or replace the hook only with hookMutex() held.
ZelvoApplication::DialogHook& dialogHook() {
    static ZelvoApplication::DialogHook hook;
    return hook;
}

// Pairs a product language code with the language's own name. The codes are the product's, such as
// "jp" and "cn", and qtTranslationCode maps them for Qt's files.
struct NativeLanguage {
    const char* code;
    const char* name;  // UTF-8
};

// The order here is the order in the combo box. An entry shows up only if its code is supported,
// so "cn" needs lang.txt or a forced language to name it.
const NativeLanguage kNativeLanguages[] = {
    {"en", "English"},  {"de", "Deutsch"},  {"fr", "Français"},  {"es", "Español"},  {"it", "Italiano"},
    {"pt", "Português"}, {"jp", "日本語"},  {"cn", "简体中文"}, {"ru", "Русский"},
};

// The folder QSettings keeps the files of a scope in (QSettings::setPath
// included), read off the name it gives an organisation that has no files:
// a QSettings object of the product's own name would open the product's
// files at once, and a named pipe in their place blocks that opening.
QString settingsFolder(QSettings::Scope scope) {
    static const QString probe = QStringLiteral("ZELVO-settings-folder-probe");
    const QString name = QSettings(scope, probe, probe).fileName();
    // From "/home/u/.config/<probe>/<probe>.conf" this leaves "/home/u/.config". A name without
    // the probe's folder gives a null string.
    const int cut = name.lastIndexOf(QLatin1Char('/') + probe + QLatin1Char('/'));
    return cut < 0 ? QString() : name.left(cut);
}

// The file QSettings keeps the user's settings of the product in.
QString userSettingsFile() {
    return settingsFolder(QSettings::UserScope) + QLatin1Char('/') + Zelvo::makerName() + QLatin1Char('/') +
           Zelvo::productName() + QStringLiteral(".conf");
}

// The system's setting `key` for the product, from the product's file or
// the maker's as QSettings reads them; null when one of them is there but is
// not a regular file (refused with a notice).
QVariant systemSetting(const QString& key) {
    const QString folder = settingsFolder(QSettings::SystemScope);
    // QSettings falls back from the product's file to the maker's and so reads both. Both are
    // therefore checked before the object below is created.
    for (const QString& file : {folder + QLatin1Char('/') + Zelvo::makerName() + QLatin1Char('/') +
                                    Zelvo::productName() + QStringLiteral(".conf"),
                                folder + QLatin1Char('/') + Zelvo::makerName() + QStringLiteral(".conf")}) {
        QString reason;
        if (!Zelvo::missingOrRegularFile(file, reason)) {
            Zelvo::userNotice(QStringLiteral("Settings file %1 is not read: %2").arg(file, reason));
            return QVariant();
        }
    }
    const QSettings system(QSettings::SystemScope, Zelvo::makerName(), Zelvo::productName());
    return system.value(key);
}

// Loads the secure-socket library and the system's certificates once, off
// the interface thread. Contacts nobody: the request has no address.
void warmUpSecureSockets() {
    qCDebug(lcKernel, "ZelvoApplication ctor: ssl init\n");
#ifndef QT_NO_SSL
    // The configuration is asked for only to make Qt set up its secure-socket support here instead
    // of at the first real request. The function touches no member of the application object, as
    // it runs on a pool thread.
    const QNetworkRequest request{QUrl()};
    (void)request.sslConfiguration();
#endif
    qCDebug(lcKernel, "ZelvoApplication ctor: ssl done\n");
}

} // namespace

ZelvoApplication::ZelvoApplication(const QString& applicationName)
    : QApplication(argcBeforeApplication(), nullptr),
      m_supportedLanguages(QStringLiteral("en de fr es ru it pt jp")),
      m_settings(userSettingsFile()) {
    Q_UNUSED(applicationName);
    // From here on the context can be asked for the interface language, but that stays empty until
    // switchLanguage has run below.
    setCurrent(this);
    qCDebug(lcKernel, "ZelvoApplication ctor\n");

    qCDebug(lcKernel, "ZelvoApplication ctor: init logger\n");
    Zelvo::Logger::init();
    qCDebug(lcKernel, "ZelvoApplication ctor: logger done\n");

    qCDebug(lcKernel, "ZelvoApplication ctor: init qrc\n");
    // Has to come before the first ":/" path that leads into these bundles is read.
    registerLibraryResources();
    qCDebug(lcKernel, "ZelvoApplication ctor: qrc done\n");

    // Installed last, searched first: the product's texts before the
    // library's, the library's before Qt's.
    qCDebug(lcKernel, "ZelvoApplication ctor: init translations\n");
    // The translators are installed empty. switchLanguage later loads files into the same three
    // objects, so the search order stays the same for each language.
    installTranslator(&m_qtTranslator);
    installTranslator(&m_libraryTranslator);
    installTranslator(&m_productTranslator);
    qCDebug(lcKernel, "ZelvoApplication ctor: translations done\n");

    qCDebug(lcKernel, "ZelvoApplication ctor: set lang\n");
    // A missing or refused setting gives an empty string, which means nothing is forced. A forced
    // language also becomes the whole supported list, so the combo box offers no other.
    m_forcedLanguage = systemSetting(QStringLiteral("ForceLang")).toString().toLower();
    if (!m_forcedLanguage.isEmpty()) {
        m_supportedLanguages = m_forcedLanguage;
    } else {
        QFile list(kTranslationsFolder + QStringLiteral("lang.txt"));
        if (list.exists() && list.open(QIODevice::ReadOnly)) {
            QByteArray bytes = list.readAll();
            // The list ends at the first zero byte, if there is one. A list that is not empty
            // replaces the built-in one entirely.
            const int zero = bytes.indexOf('\0');
            if (zero >= 0) bytes.truncate(zero);
            const QString languages = QString::fromLatin1(bytes);
            if (!languages.isEmpty()) m_supportedLanguages = languages;
        }
    }
    // The value is normally a code, but a single digit works too because switchLanguage translates
    // it. Without a stored value the system's language decides.
    QString language = m_settings.value(QStringLiteral("LangNo")).toString();
    if (language.isEmpty()) language = systemLanguage();
    switchLanguage(language.toLower());
    qCDebug(lcKernel, "ZelvoApplication ctor: lang done\n");

    setOrganizationName(Zelvo::makerName());
    setOrganizationDomain(QString::fromLatin1(kOrganizationDomain));
    setApplicationName(Zelvo::productName());
    // Closing the last window does not end the event loop; quit() has to be called.
    setQuitOnLastWindowClosed(false);

    m_appIcon = buildAppIcon(kIconFolder);
    setWindowIcon(m_appIcon);
    qCDebug(lcKernel, "ZelvoApplication ctor: icon done\n");

    m_noInternet = m_settings.value(QStringLiteral("NoInternet"), false).toBool();
    m_arguments.clear();  // this program passes no argument vector
    qCDebug(lcKernel, "ZelvoApplication ctor: params done\n");

    // show_dialog sends these types through a queued call, which can copy only argument types
    // registered under these names. Without them a call from another thread would not reach the
    // slot.
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
    qRegisterMetaType<QMessageBox::Icon>("QMessageBox::Icon");
    qRegisterMetaType<int*>("int*");

    qCDebug(lcKernel, "ZelvoApplication ctor: async ssl\n");
    // Connected before setFuture, so that a warm-up that ends quickly cannot finish unnoticed. The
    // queued connection runs OnNetInit from the event loop.
    connect(&m_netInitWatcher, &QFutureWatcher<void>::finished, this, &ZelvoApplication::OnNetInit,
            Qt::QueuedConnection);
    if (!m_noInternet) m_netInitWatcher.setFuture(QtConcurrent::run(warmUpSecureSockets));

#ifndef QT_NO_SSL
    connect(&m_networkManager, &QNetworkAccessManager::sslErrors, this, &ZelvoApplication::onSslErrors,
            Qt::DirectConnection);
#endif
    qCDebug(lcKernel, "ZelvoApplication ctor: done\n");
}

ZelvoApplication::~ZelvoApplication() {
    qCDebug(lcKernel, "ZelvoApplication dtor.0\n");
    // Withdrawn first, so nobody reaches a half-destroyed object through the context.
    setCurrent(nullptr);
    removeTranslator(&m_productTranslator);
    removeTranslator(&m_libraryTranslator);
    removeTranslator(&m_qtTranslator);
    m_settings.sync();
    // The resources go after the translators, which may still use data from them while installed.
    unregisterLibraryResources();
    qCDebug(lcKernel, "ZelvoApplication dtor.+\n");
}

ZelvoApplication* ZelvoApplication::instance() {
    // Null when there is no application object or it is of another class.
    return qobject_cast<ZelvoApplication*>(QCoreApplication::instance());
}

Zelvo::SettingsGroupRW ZelvoApplication::settingsGroup(const QString& name) {
    // The view works on m_settings through a pointer, so it must not be used after the application
    // object is gone.
    const QString group = m_settingsBaseGroup.isEmpty() ? name : m_settingsBaseGroup + QLatin1Char('/') + name;
    return Zelvo::SettingsGroupRW(&m_settings, group);
}

// ---------------------------------------------------------------- language

QString ZelvoApplication::languageFromPreferred(const QString& preferred, QString& remembered) {
    // Plain ASCII ranges, as QChar's own tests would accept letters of other scripts too. "de_DE"
    // is remembered as "de", while "C" or "de" leaves the remembered value alone.
    auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    if (preferred.size() >= 5 && lower(preferred[0]) && lower(preferred[1]) && preferred[2] == QLatin1Char('_') &&
        upper(preferred[3]) && upper(preferred[4]))
        remembered = preferred.left(2);
    if (remembered.isEmpty()) remembered = QStringLiteral("en");
    return remembered;
}

QString ZelvoApplication::systemLanguage() {
    static QMutex mutex;
    static QString remembered = QStringLiteral("en");
    // The remembered language is shared by all callers and changed through a reference, so the
    // lock is held for the whole call.
    QMutexLocker lock(&mutex);
    // Qt's system locale names the language as language_TERRITORY.
    return languageFromPreferred(QLocale::system().name(), remembered);
}

QString ZelvoApplication::qtTranslationCode(const QString& code) {
    if (code == QLatin1String("jp")) return QStringLiteral("ja");
    if (code == QLatin1String("cn")) return QStringLiteral("zh_CN");
    if (code == QLatin1String("pt")) return QStringLiteral("pt_BR");
    return code;
}

QString ZelvoApplication::productFilePrefix() {
    return Zelvo::productName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

bool ZelvoApplication::isSupportedLanguage(const QString& code) const {
    // Any white space separates codes, line breaks included. Whole codes are compared, so "e" does
    // not match "en", and an empty code matches nothing.
    const QStringList codes = m_supportedLanguages.split(QRegularExpression(QStringLiteral("\\s+")),
                                                         Qt::SkipEmptyParts);
    for (const QString& c : codes)
        if (c.compare(code, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ZelvoApplication::loadTranslator(QTranslator& translator, const QString& path) {
    // Loading discards the previous contents even when it fails. Texts then come from the other
    // translators or stay as written in the source.
    if (translator.load(path))
        qCDebug(lcKernel).noquote().nospace() << "Loaded translation: " << path;
    else
        qCWarning(lcKernel).noquote().nospace() << "Error loading translation: " << path;
}

void ZelvoApplication::switchLanguage(const QString& language) {
    if (language == m_currentLanguage) return;

    QString code = m_forcedLanguage.isEmpty() ? language.toLower() : m_forcedLanguage;
    if (code.size() == 1 && code[0] >= QLatin1Char('0') && code[0] <= QLatin1Char('9')) {
        // These numbers are not the positions in kNativeLanguages: 4 is "ru" here, while the fifth
        // name there is Italian. "8" and "9" give English. A forced language passes through the
        // same mapping.
        static const char* const kByNumber[10] = {"en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en"};
        code = QLatin1String(kByNumber[code[0].unicode() - '0']);
    }
    if (code == QLatin1String("sp")) code = QStringLiteral("es");
    // Checked only after digits and "sp" are resolved, since the supported list holds codes such
    // as "es".
    if (!isSupportedLanguage(code)) code = QStringLiteral("en");
    // A number, a forced language or an unsupported code can name the
    // language already loaded: nothing changes then.
    if (code == m_currentLanguage) return;

    const QString qtFile = QStringLiteral("qt_") + qtTranslationCode(code) + QStringLiteral(".qm");
    if (m_qtTranslator.load(qtFile, QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        qCDebug(lcKernel).noquote().nospace() << "Loaded translation: " << qtFile;
    else if (code != QLatin1String("en"))
        qCWarning(lcKernel).noquote().nospace() << "Error loading translation: " << qtFile;

    loadTranslator(m_libraryTranslator, kTranslationsFolder + QStringLiteral("zelvolib_") + code + QStringLiteral(".qm"));
    loadTranslator(m_productTranslator,
                   kTranslationsFolder + productFilePrefix() + QLatin1Char('_') + code + QStringLiteral(".qm"));

    // The choice is written at once, as a change of language is rare.
    m_settings.setValue(QStringLiteral("LangNo"), code);
    m_settings.sync();
    // Set before the signal, so that slots asking for currentLanguage() get the new one.
    m_currentLanguage = code;
    emit languageChanged(code);
}

void ZelvoApplication::fillLanguageComboBox(QComboBox* box) const {
    if (!box) return;
    // Clearing and filling make the box emit currentIndexChanged. A caller that switches the
    // language on that signal should connect after this call or block signals during it.
    box->clear();
    box->setIconSize(QSize(0, 0));
    for (const NativeLanguage& lang : kNativeLanguages) {
        const QString code = QLatin1String(lang.code);
        if (isSupportedLanguage(code)) box->addItem(QIcon(), QString::fromUtf8(lang.name), code);
    }
    // Looks up the code stored as item data. If the current language has no entry, the first one
    // is selected.
    const int index = box->findData(m_currentLanguage);
    box->setCurrentIndex(index >= 0 ? index : 0);
    box->setEnabled(m_forcedLanguage.isEmpty());
}

// ---------------------------------------------------------------- icon

QIcon ZelvoApplication::buildAppIcon(const QString& folder) {
    QString name = Zelvo::productName();
    // Blanks are dropped and case is kept, unlike in productFilePrefix: "My App" looks for
    // "MyApp_32x32.png".
    name.remove(QLatin1Char(' '));
    QIcon icon;
    QDirIterator it(folder, QStringList{QStringLiteral("*_*x*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString file = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        const int underscore = file.indexOf(QLatin1Char('_'));
        // Case is ignored because the directory filter above ignores it as well, so
        // "MyApp_32x32.PNG" also counts.
        const int dot = file.lastIndexOf(QStringLiteral(".png"), -1, Qt::CaseInsensitive);
        if (underscore < 0 || dot < underscore || file.left(underscore) != name) continue;
        // The name ends at the first underscore. "MyApp_Dark_32x32.png" therefore gives "Dark_32"
        // as its width, which is no number, and the file is skipped.
        const QStringList size = file.mid(underscore + 1, dot - underscore - 1).split(QLatin1Char('x'));
        if (size.size() != 2) continue;
        bool okW = false, okH = false;
        const int w = size[0].toInt(&okW);
        const int h = size[1].toInt(&okH);
        if (okW && okH && w == h && w > 0) icon.addFile(path, QSize(w, h), QIcon::Normal, QIcon::Off);
    }
    // A null icon if no file matched.
    return icon;
}

// ---------------------------------------------------------------- slots

void ZelvoApplication::setStyleScale(double scale) {
    // An unchanged scale sends no signal, which also ends a loop of slots that set the same value
    // again.
    if (scale == m_styleScale) return;
    m_styleScale = scale;
    emit styleScaleChanged(scale);
}

void ZelvoApplication::quit() {
    // Sent before the loop is told to end, so directly connected receivers finish their work
    // first.
    emit quitting();
    QCoreApplication::quit();
}

void ZelvoApplication::translateUi() {}

void ZelvoApplication::OnNetInit() {
    // Set before the signal, so a slot that asks isNetworkReady() already gets true.
    m_networkReady = true;
    emit networkReady();
}

// ---------------------------------------------------------------- message boxes

void ZelvoApplication::setDialogHook(DialogHook hook) {
    QMutexLocker lock(&hookMutex());
    dialogHook() = std::move(hook);
}

int ZelvoApplication::nonInteractiveAnswer(QMessageBox::StandardButtons buttons) {
    // The order prefers answers that decline: Yes with No gives No, and Ok is taken only when none
    // of the four before it is offered.
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort,
                                          QMessageBox::Close, QMessageBox::Ok})
        if (buttons.testFlag(b)) return b;
    const int bits = int(buttons);
    // Keeps only the lowest set bit. Yes (0x4000) with YesToAll (0x8000) gives 0x4000, which is
    // Yes.
    return bits & -bits;  // the lowest button, 0 for none
}

void ZelvoApplication::show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, int* result) {
    // A blocking queued call to the caller's own thread would deadlock, hence the test. The
    // application's thread must be running its event loop, or the caller waits on. As the caller
    // waits, `result` may point to a variable on its stack.
    if (QThread::currentThread() != thread()) {
        // Blocks until the slot has run on the thread of the application.
        QMetaObject::invokeMethod(this, "show_dialog", Qt::BlockingQueuedConnection, Q_ARG(QString, title),
                                  Q_ARG(QString, text), Q_ARG(QMessageBox::StandardButtons, buttons),
                                  Q_ARG(QMessageBox::Icon, icon), Q_ARG(int*, result));
        return;
    }

    // The hook is copied under the lock and called without it. It may therefore take long or call
    // setDialogHook itself, which would deadlock on this non-recursive mutex.
    DialogHook hook;
    {
        QMutexLocker lock(&hookMutex());
        hook = dialogHook();
    }
    int answer;
    // A hook comes before the non-interactive rule, so it answers in both modes.
    if (hook) {
        answer = hook(title, text, buttons, icon);
    } else if (nonInteractive()) {
        answer = nonInteractiveAnswer(buttons);
        qCInfo(lcKernel) << "Message box not shown:" << title << text;
    } else {
        QMessageBox box(icon, title, text, buttons, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        // exec() runs its own event loop, so timers, posted events and other slots go on while the
        // box is open.
        answer = box.exec();
    }
    // A null `result` is allowed; the shorter overloads pass one and drop the answer.
    if (result) *result = answer;
}

void ZelvoApplication::show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon) {
    show_dialog(title, text, buttons, icon, nullptr);
}

void ZelvoApplication::show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons) {
    show_dialog(title, text, buttons, QMessageBox::NoIcon, nullptr);
}

void ZelvoApplication::show_dialog(const QString& title, const QString& text) {
    show_dialog(title, text, QMessageBox::Ok, QMessageBox::NoIcon, nullptr);
}

// ---------------------------------------------------------------- events

bool ZelvoApplication::event(QEvent* e) {
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (QFileInfo::exists(file)) {
            // The pointer turns null by itself when the receiver is destroyed, and later files go
            // to the list again. Files listed before a receiver was set are not sent to it; it has
            // to read openedFiles().
            if (m_fileOpenReceiver) {
                // A new event is posted because the one at hand belongs to the sender, while the
                // queue deletes what it is given.
                QCoreApplication::postEvent(m_fileOpenReceiver, new QFileOpenEvent(file));
                return true;
            }
            m_openedFiles.append(file);
        }
    }
    return QApplication::event(e);
}

void ZelvoApplication::onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors) {
    // No certificate error is ignored: the request fails.
#ifndef QT_NO_SSL
    if (errors.isEmpty() || !lcKernel().isWarningEnabled()) return;
    // Only the first error is logged. The request fails because ignoreSslErrors() is not called on
    // the reply; adding that call here would let the connection go on.
    const QSslError& first = errors.first();
    qCWarning(lcKernel) << "SSL error:" << int(first.error()) << first.errorString() << "on URL"
                        << (reply ? reply->url() : QUrl());
#else
    Q_UNUSED(reply);
    Q_UNUSED(errors);
#endif
}
