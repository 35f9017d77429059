#pragma once
// What the library zelvo_application (src/application) holds: the Qt
// application object ZelvoApplication (translations, icon, network warm-up,
// message boxes); it registers itself as the application context.
//
// The Qt application object of the worker. It lives while the host's About or
// Start selector runs and owns what the rest of the program reaches through
// the application instance: the user's settings and the writable settings
// views handed out by group name, the three translators and the interface
// language, the application icon, the shared network access manager with the
// warm-up of the secure-socket layer, a message-box service callable from any
// thread, and the interface scale of the styles.
//
// The constructor runs its start-up steps in a fixed order and writes a
// debug line ("lib.kernel") after each, so a start that hangs shows where.
//
// Errors of the application object: it throws nothing of its own and never
// ends the process. A translation file that does not load is one "lib.kernel"
// warning "Error loading translation: " with the path, and the program goes on
// without it; a certificate error of the shared network access manager fails
// the request and is one "lib.kernel" warning "SSL error:" when that level is
// enabled; a message box that may not be shown (ZELVO_NONINTERACTIVE) is
// answered without the user and logged as one "lib.kernel" info line
// "Message box not shown:" with its title and text.

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "app/SettingsIni.h"

#include <QApplication>
#include <QFutureWatcher>
#include <QIcon>
#include <QList>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <functional>

class QComboBox;
class QNetworkReply;
class QSslError;

class ZelvoApplication : public QApplication, public Zelvo::ApplicationContext {
    Q_OBJECT

public:
    // The process creates it with Zelvo::productName().
    explicit ZelvoApplication(const QString& applicationName);
    ~ZelvoApplication() override;

    // The application object, when the current one is a ZelvoApplication.
    static ZelvoApplication* instance();

    // A writable view of the user settings for the group named by the base
    // group, '/' and the name; with the empty base group the name alone, and
    // an empty name addresses the root of the user settings.
    Zelvo::SettingsGroupRW settingsGroup(const QString& name) override;
    // The user settings that every settings view works on.
    Zelvo::ISettings* settings() override { return &m_settings; }
    QString interfaceLanguage() const override { return m_currentLanguage; }

    // Fills the box with the native names of the supported languages (the
    // language code as item data), selects the current one and enables the
    // box only when no language is forced.
    void fillLanguageComboBox(QComboBox* box) const;

    const QString& currentLanguage() const { return m_currentLanguage; }
    const QString& supportedLanguages() const { return m_supportedLanguages; }
    const QString& forcedLanguage() const { return m_forcedLanguage; }

    double styleScale() const { return m_styleScale; }
    void emitStyleChanged() { emit styleChanged(); }

    QIcon appIcon() const { return m_appIcon; }
    QStringList commandLineArguments() const { return m_arguments; }

    // Paths of the files the system asked the application to open.
    const QStringList& openedFiles() const { return m_openedFiles; }
    // With a receiver set, file-open requests are passed on to it instead.
    void setFileOpenReceiver(QObject* receiver) { m_fileOpenReceiver = receiver; }

    // Set once the secure-socket warm-up has finished (never with the user
    // setting "NoInternet"); until then, wait for networkReady().
    bool isNetworkReady() const { return m_networkReady; }
    bool noInternet() const { return m_noInternet; }
    QNetworkAccessManager* networkManager() { return &m_networkManager; }

    // --- building blocks, also used by the tests

    // The interface language from the first preferred system language: its
    // first two letters when it reads like "de_DE" (two lower-case letters,
    // '_', two upper-case letters, maybe more after), which are then
    // remembered; otherwise the remembered language.
    static QString languageFromPreferred(const QString& preferred, QString& remembered);
    // The same for the system's preferred language (Qt's system locale), with
    // one remembered language per process (initially "en").
    static QString systemLanguage();
    // The language code of Qt's own translation files for a product code
    // ("jp" -> "ja", "cn" -> "zh_CN", "pt" -> "pt_BR", others unchanged).
    static QString qtTranslationCode(const QString& code);
    // The product's prefix of its translation files: the product name
    // lower-cased with blanks replaced by '_' ("vexlor").
    static QString productFilePrefix();
    // The icon from the files "<product>_<w>x<h>.png" found in the folder (and
    // below it), each file whose width and height are equal added at its size.
    static QIcon buildAppIcon(const QString& folder);

    // Answers message boxes instead of showing them: called on the thread of
    // the application object with the box's title, text, buttons and icon;
    // its answer is the pressed button. An empty function removes the hook.
    using DialogHook =
        std::function<int(const QString&, const QString&, QMessageBox::StandardButtons, QMessageBox::Icon)>;
    static void setDialogHook(DialogHook hook);
    // With nonInteractive() (of the context) show_dialog answers without
    // showing the box.
    // The answer of a box that is not shown: Cancel, No, Abort, Close or Ok,
    // the first of them among the buttons, else the lowest button given.
    static int nonInteractiveAnswer(QMessageBox::StandardButtons buttons);

signals:
    void languageChanged(const QString& language);
    void styleScaleChanged(double scale);
    void styleChanged();
    void quitting();
    void networkReady();

public slots:
    // Loads the translations of a language: a code ("de"), a language number
    // ("1" to "7"), or "sp" for Spanish; anything unsupported means English.
    // The forced language, when set, replaces every argument.
    void switchLanguage(const QString& language);
    void setStyleScale(double scale);
    // Emits quitting(), then ends the event loop.
    void quit();
    // A modal message box on the thread of the application object; from any
    // other thread the call blocks until the box has been answered there.
    void show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon icon, int* result);
    void show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon icon);
    void show_dialog(const QString& title, const QString& text, QMessageBox::StandardButtons buttons);
    void show_dialog(const QString& title, const QString& text);
    void translateUi();
    void OnNetInit();

protected:
    bool event(QEvent* e) override;

private:
    bool isSupportedLanguage(const QString& code) const;
    void loadTranslator(QTranslator& translator, const QString& path);
    void onSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

    QString m_supportedLanguages;
    QString m_forcedLanguage;
    QTranslator m_productTranslator;
    QTranslator m_libraryTranslator;
    QTranslator m_qtTranslator;
    QString m_settingsBaseGroup;
    // The user settings in QSettings' file for the maker and product (user
    // scope), written only whole and checked (see app/SettingsIni.h).
    Zelvo::SettingsIni m_settings;
    QString m_currentLanguage;
    QStringList m_arguments;
    QIcon m_appIcon;
    QStringList m_openedFiles;
    double m_styleScale = 1.0;
    QPointer<QObject> m_fileOpenReceiver;
    bool m_networkReady = false;
    QFutureWatcher<void> m_netInitWatcher;
    QNetworkAccessManager m_networkManager;
    bool m_noInternet = false;
};
