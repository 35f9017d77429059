// The preferences dialog: what it shows of the settings and of the OpenCL
// layer, OK writing every key and applying the language, the style with its
// scale only when they changed, and the GPU start when the user turns the
// GPU on without a ready device; Default and Cancel leaving the settings
// untouched.

#include "MainWindowTestKit.h"

#include "plugin/mainwindow/GpuStartup.h"
#include "plugin/mainwindow/OptionsUI.h"
#include "ui/style/Style.h"
#include "ui/widgets/SkinnedSlider.h"
#include "ui/widgets/ZelvoParam.h"

#include "ui_OptionsUI.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

using namespace Zelvo;
using ZelvoTest::MainWindowTest;

namespace {

const QString kUseGpu = QStringLiteral("Vexlor/Option/UseGPU");

class Preferences : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // No device unless a case starts one (the layer lives for the process).
        layout().ReleaseContext();
        // A desktop that offers every interface scale.
        Style::setScreenMetricsProvider([] { return Style::ScreenMetrics{QSize(3840, 2160), 96, 96}; });
    }
    void TearDown() override {
        m_dialog.reset();
        Style::setScreenMetricsProvider(nullptr);
        MainWindowTest::TearDown();
    }

    // The application with the default style installed, then the dialog.
    OptionsUI& open(const QString& style = Style::defaultStyleName()) {
        if (!m_app)
            startApp();
        Style::setUIScale(Style::createStyle(style), 0.0);
        m_dialog.reset(new OptionsUI(nullptr));
        m_dialog->show();
        QCoreApplication::processEvents();
        return *m_dialog;
    }
    Ui::OptionsUIClass& form() { return m_dialog->form(); }

    static QVariant stored(const QString& key) { return ZelvoApplication::instance()->settingsGroup(QString()).value(key); }
    // An invalid value removes the key.
    static void store(const QString& key, const QVariant& value) {
        SettingsGroupRW group = ZelvoApplication::instance()->settingsGroup(QString());
        if (value.isValid())
            group.setValue(key, value);
        else
            group.remove(key);
    }
    static void storeUser(const QString& key, const QVariant& value) {
        QSettings s(QSettings::UserScope, makerName(), productName());
        if (value.isValid())
            s.setValue(key, value);
        else
            s.remove(key);
        s.sync();
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static QString rowLabel(ZelvoParam* row) { return row->findChild<QLabel*>(QStringLiteral("label"))->text(); }

    std::unique_ptr<OptionsUI> m_dialog;
};

} // namespace

TEST_F(Preferences, TheFormAndItsDefaults) {
    OptionsUI& dialog = open();
    EXPECT_EQ(dialog.objectName(), "OptionsUIClass");
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    EXPECT_EQ(dialog.frameFlags(), 29);
    EXPECT_EQ(dialog.minimumWidth(), 420);
    EXPECT_NE(dialog.closeButton(), nullptr);
    EXPECT_EQ(form().verticalLayout_2->contentsMargins().top(), 27) << "the form starts below the title bar";
    // The English texts as shown.
    EXPECT_EQ(form().labelZoom->text(), "Initial Scale");
    EXPECT_EQ(form().btnZoomFit->text(), "Fit to View");
    EXPECT_EQ(form().label->text(), "Hints");
    EXPECT_EQ(rowLabel(form().previewSize), "Preview Window Size (pixels)");
    EXPECT_TRUE(form().btnOk->isDefault());
    EXPECT_TRUE(form().widgetRecent->isHidden());

    EXPECT_EQ(form().previewSize->value(), 300);
    EXPECT_TRUE(form().btnZoomFit->isChecked());
    EXPECT_FALSE(form().btnZoom100->isChecked());
    ASSERT_EQ(form().hintsCombo->count(), 3);
    EXPECT_EQ(form().hintsCombo->itemText(0), "Under Settings Panel");
    EXPECT_EQ(form().hintsCombo->itemText(1), "Under Image Window");
    EXPECT_EQ(form().hintsCombo->itemText(2), "Hide");
    EXPECT_EQ(form().hintsCombo->currentData().toString(), "right");
    EXPECT_TRUE(form().chkLockTopPanel->isChecked());
    EXPECT_EQ(form().styleCombo->currentData().toString(), "ModernGray");
    EXPECT_EQ(form().scaleCombo->currentIndex(), 0) << "automatic";
    EXPECT_EQ(dialog.openStyleName(), "ModernGray");
    EXPECT_EQ(dialog.openScale(), 0.0);
    EXPECT_EQ(form().langCombo->currentData().toString(), "en");
    EXPECT_EQ(form().line->frameShadow(), QFrame::Plain) << "modern style";
}

TEST_F(Preferences, TheLineIsSunkenUnderTheSkinnedStyle) {
    open(QStringLiteral("ZelvoStyle"));
    EXPECT_EQ(form().line->frameShadow(), QFrame::Sunken);
}

// Stored values as the dialog shows them; a placement of the hints that
// names no item selects none, and OK stores it as "".
TEST_F(Preferences, StoredValuesAndThePreviewRowsRange) {
    startApp();
    store(QStringLiteral("Shadow/Option/PreviewSize"), 650);
    store(QStringLiteral("InitZoom"), true);
    store(QStringLiteral("showHints"), QStringLiteral("left"));
    store(QStringLiteral("Topbar/LockPanel"), false);
    open();
    EXPECT_EQ(form().previewSize->value(), 650);
    EXPECT_TRUE(form().btnZoom100->isChecked());
    EXPECT_EQ(form().hintsCombo->currentIndex(), 1);
    EXPECT_FALSE(form().chkLockTopPanel->isChecked());

    // The row keeps to 300..1000 and its slider moves in steps of 50.
    ZelvoSlider* slider = form().previewSize->slider();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(form().previewSize->value(), 700);
    form().previewSize->setIntValue(5000);
    EXPECT_EQ(form().previewSize->value(), 1000);
    form().previewSize->setIntValue(10);
    EXPECT_EQ(form().previewSize->value(), 300);

    for (const char* unknown : {"bottom", "Right"}) {
        SCOPED_TRACE(unknown);
        store(QStringLiteral("showHints"), QString::fromLatin1(unknown));
        open();
        EXPECT_EQ(form().hintsCombo->currentIndex(), -1);
        click(form().btnOk);
        EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
        EXPECT_EQ(stored(QStringLiteral("showHints")), QVariant(QString()));
    }
}

// OK without a change rewrites every key from the controls, leaves the
// installed style alone and keeps the language.
TEST_F(Preferences, OkWithoutAChangeRewritesEveryKeyButKeepsTheStyle) {
    open();
    QStyle* installed = QApplication::style();
    QSignalSpy styles(m_app.get(), &ZelvoApplication::styleChanged);
    QSignalSpy languages(m_app.get(), &ZelvoApplication::languageChanged);
    // Whatever the store holds now is overwritten with what the dialog shows.
    const QStringList keys = {"Style", "UIScale", "Shadow/Option/PreviewSize", "FastVxl/Option/PreviewSize",
                              "InitZoom", "showHints", "Topbar/LockPanel", kUseGpu};
    for (const QString& key : keys)
        store(key, QStringLiteral("junk"));
    click(form().btnOk);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored("Style"), QVariant("ModernGray"));
    EXPECT_EQ(stored("UIScale").toDouble(), 0.0);
    EXPECT_EQ(stored("Shadow/Option/PreviewSize").toInt(), 300);
    EXPECT_EQ(stored("FastVxl/Option/PreviewSize").toInt(), 300);
    EXPECT_EQ(stored("InitZoom").toBool(), false);
    EXPECT_EQ(stored("showHints"), QVariant("right"));
    EXPECT_EQ(stored("Topbar/LockPanel").toBool(), true);
    EXPECT_EQ(stored(kUseGpu).toBool(), false) << "no device, box unchecked";
    EXPECT_EQ(QApplication::style(), installed);
    EXPECT_EQ(styles.count(), 0);
    EXPECT_EQ(languages.count(), 0);
    EXPECT_EQ(m_app->currentLanguage(), "en");
}

// OK passes the chosen language to the application, which re-texts the
// interface once.
TEST_F(Preferences, OkSwitchesToTheChosenLanguage) {
    open();
    QSignalSpy languages(m_app.get(), &ZelvoApplication::languageChanged);
    form().langCombo->setCurrentIndex(form().langCombo->findData(QStringLiteral("de")));
    click(form().btnOk);
    ASSERT_EQ(languages.count(), 1);
    EXPECT_EQ(languages.first().first().toString(), "de");
    EXPECT_EQ(user(QStringLiteral("LangNo")), QVariant("de"));
}

// A new scale alone re-creates the style and installs it with that scale;
// so does another style.
TEST_F(Preferences, ANewScaleOrStyleReinstallsTheStyle) {
    open();
    QStyle* installed = QApplication::style();
    QSignalSpy styles(m_app.get(), &ZelvoApplication::styleChanged);
    const int twice = form().scaleCombo->findData(2.0);
    ASSERT_GT(twice, 1);
    form().scaleCombo->setCurrentIndex(twice);
    click(form().btnOk);
    EXPECT_NE(QApplication::style(), installed);
    EXPECT_EQ(QApplication::style()->objectName(), "ModernGray");
    EXPECT_EQ(m_app->styleScale(), 2.0);
    EXPECT_EQ(stored("UIScale").toDouble(), 2.0);
    EXPECT_EQ(styles.count(), 1);

    store(QStringLiteral("UIScale"), 0.0);
    open();
    form().styleCombo->setCurrentIndex(form().styleCombo->findData(QStringLiteral("ModernStyle")));
    click(form().btnOk);
    EXPECT_EQ(QApplication::style()->objectName(), "ModernStyle");
    EXPECT_EQ(stored("Style"), QVariant("ModernStyle"));
}

// Default resets the controls only; Cancel after it leaves the settings
// file as it was, byte for byte.
TEST_F(Preferences, DefaultThenCancelChangesNothing) {
    startApp();
    store(QStringLiteral("Style"), QStringLiteral("ModernStyle"));
    store(QStringLiteral("UIScale"), 1.5);
    store(QStringLiteral("Shadow/Option/PreviewSize"), 800);
    store(QStringLiteral("InitZoom"), true);
    store(QStringLiteral("showHints"), QStringLiteral("hide"));
    store(QStringLiteral("Topbar/LockPanel"), false);
    open(QStringLiteral("ModernStyle"));
    const QByteArray before = settingsBytes();
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(form().styleCombo->currentData().toString(), "ModernStyle");
    EXPECT_EQ(form().scaleCombo->currentData().toDouble(), 1.5);

    click(form().btnReset);
    EXPECT_EQ(form().styleCombo->currentData().toString(), "ModernGray");
    EXPECT_EQ(form().scaleCombo->currentIndex(), 0);
    EXPECT_EQ(form().previewSize->value(), 300);
    EXPECT_EQ(form().hintsCombo->currentData().toString(), "right");
    EXPECT_TRUE(form().chkLockTopPanel->isChecked());
    EXPECT_FALSE(form().chkUseGPU->isChecked()) << "no device";
    EXPECT_TRUE(form().btnZoom100->isChecked()) << "the zoom stays";
    click(form().btnCancel);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(settingsBytes(), before);
    EXPECT_EQ(QApplication::style()->objectName(), "ModernStyle");
}

// The GPU box: with a ready device it shows the stored choice (and Default
// checks it); without one it is unchecked and can only ask for a new start
// when an earlier start left the guard down.
TEST_F(Preferences, TheGpuBoxFollowsTheDevice) {
    struct Case {
        const char* name;
        bool device;
        QVariant useGpu;  // stored "Vexlor/Option/UseGPU"
        QVariant initOK;  // stored "InitOK"
        bool checked, enabled;
    };
    const Case cases[] = {
        {"ready, nothing stored", true, QVariant(), QVariant(), true, true},
        {"ready, turned off", true, false, QVariant(), false, true},
        {"no device, guard up", false, true, true, false, false},
        {"no device, guard down", false, true, false, false, true},
        {"no device, nothing stored", false, QVariant(), QVariant(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_app.reset();
        qInstallMessageHandler(m_previousHandler);
        storeUser(QStringLiteral("InitOK"), c.device ? QVariant(true) : c.initOK);
        storeUser(kUseGpu, c.useGpu);
        startApp();
        if (c.device) {
            layout().Init();
            ASSERT_TRUE(layout().deviceReady());
        } else {
            layout().ReleaseContext();
        }
        // The guard as this case stores it (Init has written it).
        store(QStringLiteral("InitOK"), c.initOK);
        open();
        EXPECT_EQ(form().chkUseGPU->isChecked(), c.checked);
        EXPECT_EQ(form().chkUseGPU->isEnabled(), c.enabled);
        if (c.device) {
            click(form().btnReset);
            EXPECT_TRUE(form().chkUseGPU->isChecked());
        }
        m_dialog.reset();
    }
}

// Checking the box without a device makes one start attempt, with the
// guard armed again; the stored choice is whether a device came up.
TEST_F(Preferences, TurningTheGpuOnStartsItOnce) {
    struct Case {
        const char* name;
        bool cpuSwitch;
    };
    for (const Case& c : {Case{"PoCL's device", true}, Case{"no device", false}}) {
        SCOPED_TRACE(c.name);
        m_app.reset();
        qInstallMessageHandler(m_previousHandler);
        m_env.set("ZELVO_OPENCL_ALLOW_CPU", c.cpuSwitch ? "1" : nullptr);
        setUser(QStringLiteral("InitOK"), false);  // a crash was recorded
        startApp();
        layout().ReleaseContext();  // the case before may have left a device
        initOpenCL();
        ASSERT_FALSE(layout().deviceReady());
        open();
        ASSERT_TRUE(form().chkUseGPU->isEnabled());
        EXPECT_FALSE(form().chkUseGPU->isChecked());
        // On the box's indicator, at its left.
        QTest::mouseClick(form().chkUseGPU, Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, form().chkUseGPU->height() / 2));
        ASSERT_TRUE(form().chkUseGPU->isChecked());
        takeLog();
        click(form().btnOk);
        const QStringList log = takeTexts();
        EXPECT_EQ(countLines(log, QStringLiteral("OCL-i.0\n")), 1) << "one start attempt";
        EXPECT_EQ(countLines(log, QStringLiteral("GPUinitStart\n")), 1);
        EXPECT_EQ(layout().deviceReady(), c.cpuSwitch);
        EXPECT_EQ(stored(kUseGpu).toBool(), c.cpuSwitch);
        EXPECT_EQ(user(QStringLiteral("InitOK")), QVariant(true)) << "nothing crashed";
        m_dialog.reset();
    }
}
