// The worker with a hand for the window: once the window shows, it presses
// the button VEXLOR_TEST_BUTTON names ("apply", "cancel" or "ctrl+s"; unset: none).
// With VEXLOR_TEST_STYLE_REPORT naming a file, it first writes there the
// installed style's name and the window's grabbed background ("ModernGray
// 74;74;74"), installs ModernStyle at the automatic scale, and writes the
// same line again. With VEXLOR_TEST_SKIN_REPORT naming a file, it installs
// ZelvoStyle at the automatic scale and writes there the Apply button's
// grabbed fill and frame beside its palette's Button and Midlight colours
// ("fill R;G;B frame R;G;B\nbutton R;G;B midlight R;G;B\n"). With
// VEXLOR_TEST_PANEL_REPORT naming a file, it takes the focus off the Apply
// button and writes there the button's grabbed fill and frame beside the
// installed style's ButtonNormalColor and ComboBoxFrameColor ("fill R;G;B
// frame R;G;B\nnormal R;G;B outline R;G;B\n"). With VEXLOR_TEST_COMBO_REPORT
// naming a file, it writes there how many opaque pixels of the mode combo
// box's arrow match the arrow image brightened to 150 and to 100 percent
// ("arrow150 N/M arrow100 K/M"), then focuses the box and writes its grabbed
// top edge beside OnKeyBoardFocusColor ("focus R;G;B outline R;G;B").
// With VEXLOR_TEST_PROGRESS_REPORT naming a file, every value the progress
// window of a run without the window is given rewrites that file: the
// window's title, its text beside the mode's text in the run's language, the
// icon's size, whether it is a visible modal tool window, every value so far
// and the size and colour count of its grab, which is kept beside the
// report as "<file>.png". The worker then stays on the X display also in a
// run without --show (where vexlor-host puts it on the minimal platform,
// which draws no text).
// With VEXLOR_TEST_KEYS_REPORT naming a file, it writes there the window's
// title ("title <title>"), then, with the window active, presses "+" and
// "-" as a user would and writes the zoom before and after each
// ("zoom <before> plus <after> minus <after>"). VEXLOR_TEST_BUTTON "ctrl+s"
// applies with that key instead of the button.
// With VEXLOR_TEST_PRESET_BUTTONS_REPORT naming a file, it resizes the
// window to 1200 x 560, and in modes 2 and 3, at the scales 100 and 150
// percent of the shown style and in each of the nine languages, writes there
// for the shown preset panel's Save, Delete and Reset buttons and its combo
// box a line "mode M scale S lang L NAME x w text room h need": the widget's
// left edge and width in the panel, its text's width, the width the style
// gives its text, its height and the height the style asks for it; then
// it goes back to English at 100 percent.
// With VEXLOR_TEST_HELP_REPORT naming a file, it presses F1 with the window
// active, waits up to 5 s for the hint panel to change and writes there its
// plain text ("hint <text>", the panel's lines joined by blanks).
// With VEXLOR_TEST_LINKS_REPORT naming a file, the mode's filter opens the
// product's page (its slot, which no control of the window calls), then a
// news item whose text links to https://news.example/linked is merged into
// the window's news, the list opened by a click on the news button and the
// link clicked; after each it waits up to 5 s for the hint panel to change
// and writes there "page <text>" and "news <text>".
// Before the button, VEXLOR_TEST_MODE (1, 2 or 3) is chosen in the window's
// mode combo with the keyboard, then VEXLOR_TEST_ROW ("objectName=value")
// is typed into that row's spin box and confirmed with Return, or
// ("objectName~value") the row's slider is dragged by its handle with the
// mouse until the row shows the value, and let go; a mode or a
// row the window does not have ends the worker with a line on stderr and
// exit code 3. Each step waits until the window's filter is idle. A cancel
// that the window answers with its question about the unapplied result is
// answered "Don't apply". With VEXLOR_TEST_GRAB naming a file, it then brings
// the image view up to date with the document, waits for a frame after which
// no image has tiles left to upload, and writes there the window as the X
// display shows it (PNG); a view that does not settle within 30 s ends the
// worker like a missing mode. With VEXLOR_TEST_VIEW naming a file, the view
// script there (format in ViewScript.h: split, swap, tab, divider, zoom,
// pivot and named grabs beside the VEXLOR_TEST_GRAB file) is played on the
// image window before that grab, each line once the view has settled; a
// file that cannot be read or a bad line ends the worker like a missing
// mode, naming the line. Lets the tests drive vexlor-host --show as a
// program.
// With VEXLOR_TEST_STYLE_CHANGE_REPORT naming a file, it writes there a line
// of what the window took from its style, then chooses ZelvoStyle and then
// ModernStyle in Preferences (the older styles shown) and writes the line
// again after each ("NAME rulers R;G;B R;G;B
// R;G;B style R;G;B R;G;B R;G;B progress R;G;B[,R;G;B...]|none standard R;G;B
// topbar H metric M tabs rounded|triangular inset 0|1 line plain|sunken":
// the rulers' colours beside the style's, the progress bars' window colour
// beside the style's standard palette's, the top bar's height beside the
// style's top-bar metric, the tabs' shape and inset and the line above them).
// With VEXLOR_TEST_BUTTONS_REPORT naming a file, it installs each style of
// the style list in turn and writes there the top bar's box and the box of
// every shown top-bar and tool-palette button ("style NAME", "bar x y w h",
// "button NAME x y w h"), grabs the window as the X display shows it into
// "<file>-NAME-before.png", presses Run, waits until the window is idle
// and grabs it again into "<file>-NAME-after.png"; then it opens
// Preferences, Import presets and Export presets through their top-bar
// buttons, draws and closes every dialog they show, and writes how many
// "Cannot open file" messages came meanwhile ("missing N") and how many
// dialogs each button showed ("dialogs btnOption N btnLoadPresets N
// btnSavePresets N"). A window
// without a shown Run button ends the worker like a missing mode.
// With VEXLOR_TEST_FIRST_FRAME_REPORT naming a file, it writes there what
// the window shows at the first paint of its image view and again once the
// window is idle: "<when> zoom Z overlaps N" ("first" or "settled"; N the
// pairs of shown sibling widgets in the parameter panel whose boxes
// intersect; "first none" when the view is painted before any panel is
// placed), then a line "<when> row CLASS NAME x y w h" for every shown
// widget of the panel, its box in the panel's coordinates.
//
// Mesa's driver stays loaded until the leak check at exit, so that the
// checker still reaches the blocks it keeps (support/GLDriverPin.h).

#include "RPC/GlueEntryPoint2.h"
#include "RPC/ProcessEntry.h"
#include "application/ZelvoApplication.h"
#include "plugin/EntryPoint.h"
#include "plugin/PluginUI.h"
#include "plugin/filters/FastVexlor.h"
#include "plugin/filters/Shadow.h"
#include "plugin/filters/VexlorFastLaplace.h"
#include "plugin/mainwindow/NewsFeed.h"
#include "plugin/mainwindow/NewsWidgets.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/style/ModernStyle.h"
#include "ui/style/Palette.h"
#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/widgets/ToolPalette.h"
#include "ui/widgets/ZelvoProgressWindow.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/window/ImageWindow.h"
#include "workspace/EvalProgressBar.h"

#include "ViewPlayer.h"
#include "ViewScript.h"

#include "support/GLDriverPin.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <QPainter>
#include <QStyleOption>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSet>
#include <QAbstractButton>
#include <QMouseEvent>
#include <QSlider>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QAction>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

QByteArray styleLine(PluginUI& ui) {
    QCoreApplication::processEvents();
    const QColor background = ui.grab().toImage().pixelColor(1, 1);
    return QApplication::style()->objectName().toUtf8() + ' ' + QByteArray::number(background.red()) + ';' +
           QByteArray::number(background.green()) + ';' + QByteArray::number(background.blue()) + '\n';
}

void reportStyles(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(styleLine(ui));
    Zelvo::Style::setUIScale(Zelvo::Style::createStyle(QStringLiteral("ModernStyle")), 0);
    file.write(styleLine(ui));
}

QByteArray rgb(const QColor& c) {
    return QByteArray::number(c.red()) + ';' + QByteArray::number(c.green()) + ';' + QByteArray::number(c.blue());
}

// One line of what the window took from the style in force: the rulers'
// three colours beside the style's ruler colours, the current filter's
// progress bar's window colour beside the style's standard one, the top
// bar's height beside the style's top-bar metric, and the tab shape with
// the tabs' inset property and the shadow of the line above them.
QByteArray styleChangeLine(PluginUI& ui) {
    QCoreApplication::processEvents();
    QByteArray line = QApplication::style()->objectName().toUtf8();
    auto* view = ui.findChild<Zelvo::DataView::ImageWindow*>(QStringLiteral("mainView"));
    Zelvo::DataView::RulersAndGuides* rulers = view ? view->GetRulersAndGuides() : nullptr;
    Zelvo::DataView::RulerColors colors;
    if (rulers) rulers->GetColors(colors);
    namespace S = Zelvo::Style;
    line += " rulers " + rgb(colors.background) + ' ' + rgb(colors.marks) + ' ' + rgb(colors.mouseMark);
    line += " style " + rgb(S::extendedColor(S::RulersBackground, Qt::white)) + ' ' +
            rgb(S::extendedColor(S::RulersMarks, Qt::black)) + ' ' +
            rgb(S::extendedColor(S::RulersMouseMark, QColor(136, 136, 136)));
    QByteArray bars;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<Zelvo::Document::EvalProgressBar*>(w))
            bars += (bars.isEmpty() ? "" : ",") + rgb(w->palette().color(QPalette::Window));
    line += " progress " + (bars.isEmpty() ? QByteArray("none") : bars) + " standard " +
            rgb(QApplication::style()->standardPalette().color(QPalette::Window));
    const QWidget* top = ui.findChild<QWidget*>(QStringLiteral("serviceTopPanel"));
    line += " topbar " + QByteArray::number(top ? top->height() : -1) + " metric " +
            QByteArray::number(QApplication::style()->pixelMetric(static_cast<QStyle::PixelMetric>(S::PM_TopBarHeight)));
    const auto* tabs = ui.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const auto* line2 = ui.findChild<QFrame*>(QStringLiteral("line_2"));
    line += QByteArray(" tabs ") +
            (!tabs ? "none" : tabs->tabShape() == QTabWidget::Rounded ? "rounded" : "triangular") + " inset " +
            QByteArray::number(tabs && tabs->property("rawDialogTabsIns").toBool() ? 1 : 0) + " line " +
            (!line2 ? "none" : line2->frameShadow() == QFrame::Plain ? "plain" : "sunken") + '\n';
    return line;
}

// The window's Apply button, "btnOK" of its form.
QAbstractButton* applyButton(PluginUI& ui) {
    return ui.findChild<QAbstractButton*>(QStringLiteral("btnOK"));
}

void reportPanel(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    QAbstractButton* apply = applyButton(ui);
    const auto* style = qobject_cast<const Zelvo::Style::ZelvoStyle*>(QApplication::style());
    if (!apply || !style || !style->extendedPalette()) {
        file.write("no Apply button or no style palette\n");
        return;
    }
    apply->clearFocus();
    QCoreApplication::processEvents();
    const QImage image = apply->grab().toImage();
    file.write("fill " + rgb(image.pixelColor(6, image.height() / 2)) + " frame " +
               rgb(image.pixelColor(image.width() / 2, 0)) + '\n');
    const Zelvo::Style::ExtendedPalette& ext = *style->extendedPalette();
    file.write("normal " + rgb(Zelvo::Style::colorFromPalette(ext, Zelvo::Style::ButtonNormalColor)) + " outline " +
               rgb(Zelvo::Style::colorFromPalette(ext, Zelvo::Style::ComboBoxFrameColor)) + '\n');
}

void reportSkin(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    Zelvo::Style::setUIScale(Zelvo::Style::createStyle(QStringLiteral("ZelvoStyle")), 0);
    QCoreApplication::processEvents();
    QAbstractButton* apply = applyButton(ui);
    if (!apply) {
        file.write("no Apply button\n");
        return;
    }
    const QImage image = apply->grab().toImage();
    const int midY = image.height() / 2;
    file.write("fill " + rgb(image.pixelColor(3, 3)) + " frame " + rgb(image.pixelColor(0, midY)) + '\n');
    const QPalette& pal = apply->palette();
    file.write("button " + rgb(pal.color(QPalette::Button)) + " midlight " +
               rgb(pal.color(QPalette::Active, QPalette::Midlight)) + '\n');
}

// How many fully opaque pixels of the arrow drawn at the factor the grabbed
// box shows unchanged.
QByteArray arrowMatches(const QImage& grabbed, const Zelvo::Style::ModernStyle& style, const QString& path,
                        int factor, double cx, double cy) {
    QImage reference(grabbed.size(), QImage::Format_ARGB32);
    reference.fill(Qt::transparent);
    {
        QPainter p(&reference);
        style.drawLightenedPixmap(&p, path, factor, cx, cy);
    }
    int opaque = 0, equal = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb want = reference.pixel(x, y);
            if (qAlpha(want) != 255) continue;
            ++opaque;
            equal += (grabbed.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
        }
    return QByteArray::number(equal) + '/' + QByteArray::number(opaque);
}

void reportCombo(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    auto* combo = ui.findChild<QComboBox*>();
    const auto* style = qobject_cast<const Zelvo::Style::ModernStyle*>(QApplication::style());
    if (!combo || !style || !style->extendedPalette()) {
        file.write("no combo box or no modern style\n");
        return;
    }
    combo->clearFocus();
    QCoreApplication::processEvents();
    const QImage grabbed = combo->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.subControls = QStyle::SC_All;
    const QRect a = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    const double cx = a.left() + a.width() * 0.5 - style->scaled(3);
    const double cy = a.top() + a.height() * 0.5 + style->scaled(1);
    const QString arrow = QStringLiteral(":/Styles/") + QApplication::style()->objectName() +
                          QStringLiteral("/components/arrow_down-normal.svg");
    file.write(QApplication::style()->objectName().toUtf8() + " arrow150 " +
               arrowMatches(grabbed, *style, arrow, 150, cx, cy) + " arrow100 " +
               arrowMatches(grabbed, *style, arrow, 100, cx, cy) + '\n');
    // The focus frame needs the active window; on a busy display the
    // activation may take a while.
    combo->window()->activateWindow();
    // The report says what the combo shows either way.
    (void)QTest::qWaitForWindowActive(combo->window(), 5000);
    combo->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QImage focused = combo->grab().toImage();
    file.write("focus " + rgb(focused.pixelColor(focused.width() / 2, 0)) + " outline " +
               rgb(Zelvo::Style::colorFromPalette(*style->extendedPalette(), Zelvo::Style::OnKeyBoardFocusColor)) +
               '\n');
}

void reportProgress(ZelvoProgressWindow& window, const char* path, std::vector<int>& values) {
    values.push_back(window.value());
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("title " + window.windowTitle().toUtf8() + '\n');
    file.write("text " + window.text().toUtf8() + '|' +
               QCoreApplication::translate("Vexlor", "Enhance image...").toUtf8() + '\n');
    const QPixmap icon = window.iconLabel()->pixmap(Qt::ReturnByValue);
    file.write("icon " + (!icon.isNull() ? QByteArray::number(icon.width()) + 'x' +
                                               QByteArray::number(icon.height())
                                         : QByteArray("none")) +
               '\n');
    file.write("window visible " + QByteArray::number(window.isVisible()) + " modal " +
               QByteArray::number(window.isModal()) + " tool " +
               QByteArray::number(window.windowType() == Qt::Tool) + '\n');
    QByteArray list;
    for (int v : values) list += (list.isEmpty() ? "" : ",") + QByteArray::number(v);
    file.write("values " + list + '\n');
    const QImage grabbed = window.grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x) colours.insert(grabbed.pixel(x, y));
    file.write("grab " + QByteArray::number(grabbed.width()) + 'x' + QByteArray::number(grabbed.height()) +
               " colours " + QByteArray::number(colours.size()) + '\n');
    grabbed.save(QString::fromLocal8Bit(path) + QStringLiteral(".png"));
}

// The window active, so that its keys reach it.
void activate(PluginUI& ui) {
    ui.activateWindow();
    if (!QTest::qWaitForWindowActive(&ui, 5000)) QApplication::setActiveWindow(&ui);
    QCoreApplication::processEvents();
}

void reportKeys(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("title " + ui.windowTitle().toUtf8() + '\n');
    auto* view = ui.findChild<Zelvo::DataView::ImageWindow*>(QStringLiteral("mainView"));
    if (!view) {
        file.write("no image view\n");
        return;
    }
    activate(ui);
    QByteArray line = "zoom " + QByteArray::number(view->GetImageZoom());
    QTest::keyClick(&ui, Qt::Key_Plus);
    QCoreApplication::processEvents();
    line += " plus " + QByteArray::number(view->GetImageZoom());
    QTest::keyClick(&ui, Qt::Key_Minus);
    QCoreApplication::processEvents();
    line += " minus " + QByteArray::number(view->GetImageZoom());
    file.write(line + '\n');
}

[[noreturn]] void failDriving(const QByteArray& what);
void chooseMode(PluginUI& ui, const std::string& wanted);

// The parameter panel the window shows, the first widget of its
// "Parameters" page.
QWidget* parameterPanel(PluginUI& ui) {
    auto* layout = ui.findChild<QLayout*>(QStringLiteral("verticalLayout_3"));
    QLayoutItem* first = layout ? layout->itemAt(0) : nullptr;
    QWidget* panel = first ? first->widget() : nullptr;
    return panel && panel->isVisible() ? panel : nullptr;
}

// The report's lines for the panel at this moment, as the comment at the
// top describes them.
QByteArray panelLines(PluginUI& ui, const QByteArray& when) {
    auto* view = ui.findChild<Zelvo::DataView::ImageWindow*>(QStringLiteral("mainView"));
    QWidget* panel = parameterPanel(ui);
    if (!view || !panel) return when + " none\n";
    int overlaps = 0;
    QByteArray rows;
    const QList<QWidget*> all = panel->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(panel)) continue;
        const QRect box(w->mapTo(panel, QPoint(0, 0)), w->size());
        rows += when + " row " + w->metaObject()->className() + ' ' +
                (w->objectName().isEmpty() ? QByteArray("-") : w->objectName().toUtf8()) + ' ' +
                QByteArray::number(box.x()) + ' ' + QByteArray::number(box.y()) + ' ' +
                QByteArray::number(box.width()) + ' ' + QByteArray::number(box.height()) + '\n';
        for (QWidget* other : all)
            if (other != w && other->parentWidget() == w->parentWidget() && other->isVisibleTo(panel) &&
                w < other && w->geometry().intersects(other->geometry()))
                ++overlaps;
    }
    return when + " zoom " + QByteArray::number(view->GetImageZoom(), 'g', 12) + " overlaps " +
           QByteArray::number(overlaps) + '\n' + rows;
}

// Watches the application's events for the first paint of the window's
// image view and writes the panel's lines at that moment.
class FirstFrameRecorder : public QObject {
public:
    FirstFrameRecorder(QObject* parent, QString path) : QObject(parent), m_path(std::move(path)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            auto* ui = qobject_cast<PluginUI*>(widget->window());
            auto* view = ui ? ui->findChild<Zelvo::DataView::ImageWindow*>(QStringLiteral("mainView")) : nullptr;
            if (view && (widget == view || view->isAncestorOf(widget))) {
                m_done = true;
                QFile file(m_path);
                if (file.open(QIODevice::WriteOnly)) file.write(panelLines(*ui, "first"));
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_path;
    bool m_done = false;
};

void installFirstFrameRecorder() {
    const char* path = std::getenv("VEXLOR_TEST_FIRST_FRAME_REPORT");
    if (!path || !*path) return;
    QCoreApplication::instance()->installEventFilter(
        new FirstFrameRecorder(QCoreApplication::instance(), QString::fromLocal8Bit(path)));
}

void reportSettledFrame(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::Append)) file.write(panelLines(ui, "settled"));
}

void reportPresetButtons(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    ZelvoApplication* app = ZelvoApplication::instance();
    if (!app) failDriving("no application object for the languages");
    ui.resize(1200, 560);
    const QString styleName = QApplication::style()->objectName();
    for (const char* mode : {"2", "3"}) {
        chooseMode(ui, mode);
        for (const int percent : {100, 150}) {
            Zelvo::Style::setUIScale(Zelvo::Style::createStyle(styleName), percent / 100.0);
            for (const char* language : {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"}) {
                app->switchLanguage(QLatin1String(language));
                QTest::qWait(50);
                QWidget* panel = nullptr;
                for (QWidget* candidate : ui.findChildren<QWidget*>(QStringLiteral("presetsPanel")))
                    if (candidate->isVisible()) panel = candidate;
                if (!panel) failDriving("no preset panel shown in mode " + QByteArray(mode));
                const QByteArray head = QByteArray("mode ") + mode + " scale " + QByteArray::number(percent) +
                                        " lang " + language + ' ';
                for (const char* name : {"savePreset", "deletePreset", "resetParam"}) {
                    auto* button = panel->findChild<QPushButton*>(QLatin1String(name));
                    if (!button) failDriving("no preset button " + QByteArray(name));
                    QStyleOptionButton option;
                    option.initFrom(button);
                    option.text = button->text();
                    const int room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
                    QString text = button->text();
                    text.remove(QLatin1Char('&'));
                    file.write(head + name + ' ' + QByteArray::number(button->mapTo(panel, QPoint()).x()) + ' ' +
                               QByteArray::number(button->width()) + ' ' +
                               QByteArray::number(button->fontMetrics().horizontalAdvance(text)) + ' ' +
                               QByteArray::number(room) + ' ' + QByteArray::number(button->height()) + ' ' +
                               QByteArray::number(button->sizeHint().height()) + '\n');
                }
                auto* combo = panel->findChild<QComboBox*>(QStringLiteral("comboPresets"));
                if (!combo) failDriving("no preset combo box");
                QStyleOptionComboBox option;
                option.initFrom(combo);
                option.currentText = combo->currentText();
                const int room =
                    combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
                file.write(head + "comboPresets " + QByteArray::number(combo->mapTo(panel, QPoint()).x()) + ' ' +
                           QByteArray::number(combo->width()) + ' ' +
                           QByteArray::number(combo->fontMetrics().horizontalAdvance(combo->currentText())) + ' ' +
                           QByteArray::number(room) + ' ' + QByteArray::number(combo->height()) + ' ' +
                           QByteArray::number(combo->sizeHint().height()) + '\n');
            }
        }
    }
    app->switchLanguage(QStringLiteral("en"));
    Zelvo::Style::setUIScale(Zelvo::Style::createStyle(styleName), 1.0);
    QCoreApplication::processEvents();
}

// The hint panel's plain text once it differs from before (5 s at most),
// its lines joined by blanks.
QString changedHint(QTextEdit& hint, const QString& before) {
    QElapsedTimer waited;
    waited.start();
    while (hint.toPlainText() == before && waited.elapsed() < 5000) QTest::qWait(20);
    QString text = hint.toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void reportHelp(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    auto* hint = ui.findChild<QTextEdit*>(QStringLiteral("PLtextInfo"));
    if (!hint) {
        file.write("no hint panel\n");
        return;
    }
    activate(ui);
    const QString before = hint->toPlainText();
    QTest::keyClick(&ui, Qt::Key_F1);
    file.write("hint " + changedHint(*hint, before).toUtf8() + '\n');
}

void reportLinks(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    auto* hint = ui.findChild<QTextEdit*>(QStringLiteral("PLtextInfo"));
    if (!hint) {
        file.write("no hint panel\n");
        return;
    }
    activate(ui);
    // The product's page, through the mode's filter.
    QObject* filter = nullptr;
    if (ui.currentMode() == 1) filter = ui.detailFilter();
    if (ui.currentMode() == 2) filter = ui.prepressFilter();
    if (ui.currentMode() == 3) filter = ui.toneFilter();
    QString before = hint->toPlainText();
    if (!filter || !QMetaObject::invokeMethod(filter, "openProductWebPage")) failDriving("no product page slot");
    file.write("page " + changedHint(*hint, before).toUtf8() + '\n');

    // A news item whose text links to the address, in the window's list.
    Zelvo::GUI::NewsContainer& news = *ui.notifications()->container();
    news.raw() = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title><item>"
                 "<title>Linked</title><link>https://news.example/linked</link>"
                 "<pubDate>Mon, 02 Jan 2006 15:04:05 +0000</pubDate><description>&lt;a "
                 "href=\"https://news.example/linked\"&gt;read all of it here&lt;/a&gt; or not</description>"
                 "</item></channel></rss>";
    news.merge();
    QTest::mouseClick(ui.newsButton(), Qt::LeftButton, Qt::NoModifier, ui.newsButton()->rect().center());
    QWidget* popup = ui.newsPopup();
    if (!popup || !QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000)) failDriving("no news list");
    Zelvo::GUI::NewsText* text = nullptr;
    const bool listed = QTest::qWaitFor(
        [&] {
            for (auto* item : popup->findChildren<Zelvo::GUI::NewsItem*>())
                if (item->isVisible() && item->titleLabel()->text().contains(QLatin1String("Linked")))
                    text = item->descriptionLabel();
            return text && text->height() > 4;
        },
        5000);
    if (!listed || !text) failDriving("no news item with the link");
    before = hint->toPlainText();
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->fontMetrics().height() / 2));
    file.write("news " + changedHint(*hint, before).toUtf8() + '\n');
    if (popup->isVisible()) popup->close();
}

[[noreturn]] void failDriving(const QByteArray& what) {
    std::fprintf(stderr, "vexlor-button-worker: %s\n", what.constData());
    std::fflush(stderr);
    std::_Exit(3);
}

QByteArray boxLine(const QByteArray& what, const QWidget& widget, const QWidget& window) {
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    return what + ' ' + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()) + ' ' +
           QByteArray::number(widget.width()) + ' ' + QByteArray::number(widget.height()) + '\n';
}

// The shown buttons of the top bar and of the tool palette, by name.
QByteArray buttonBoxes(PluginUI& ui, const QWidget& bar) {
    QByteArray lines;
    for (QAbstractButton* button : bar.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&ui) && button->width() > 0) {
            const QByteArray name = button->objectName().isEmpty() ? QByteArray(button->metaObject()->className())
                                                                   : button->objectName().toUtf8();
            lines += boxLine("button " + name, *button, ui);
        }
    for (auto* palette : ui.findChildren<Zelvo::GUI::ToolPalette*>()) {
        if (!palette->isVisibleTo(&ui)) continue;
        for (auto* tool : palette->findChildren<QToolButton*>())
            if (tool->isVisibleTo(&ui) && tool->defaultAction())
                lines += boxLine("button tool" + QByteArray::number(tool->defaultAction()->data().toInt()), *tool, ui);
    }
    return lines;
}

// Counts the messages about a file that cannot be opened, then passes them on.
int& missingFiles() {
    static int count = 0;
    return count;
}
QtMessageHandler& passedOn() {
    static QtMessageHandler handler = nullptr;
    return handler;
}
void countMissingFiles(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("Cannot open file"))) ++missingFiles();
    if (passedOn()) passedOn()(type, context, message);
}

// Presses the button and, while its dialogs are up, draws each one (its
// pictures load then) and closes it; answers how many it closed.
int openAndCloseDialogs(QAbstractButton& button) {
    QTimer closer;
    int closed = 0;
    QObject::connect(&closer, &QTimer::timeout, [&closed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        (void)modal->grab();
        ++closed;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    closer.start(50);
    button.click();
    QCoreApplication::processEvents();
    return closed;
}

// Opens Preferences through the top-bar button, picks the style in its
// style list with the keyboard and presses OK, as a user would.
void chooseStyleInPreferences(PluginUI& ui, const QString& style) {
    auto* option = ui.findChild<QAbstractButton*>(QStringLiteral("btnOption"));
    if (!option) failDriving("the window shows no Preferences button");
    bool chosen = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* combo = modal ? modal->findChild<QComboBox*>(QStringLiteral("styleCombo")) : nullptr;
        auto* ok = modal ? modal->findChild<QAbstractButton*>(QStringLiteral("btnOk")) : nullptr;
        if (!combo || !ok || !modal->isVisible()) return;
        driver.stop();
        const int index = combo->findData(style);
        if (index < 0) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        combo->setFocus();
        while (combo->currentIndex() != index) {
            const int before = combo->currentIndex();
            QTest::keyClick(combo, before < index ? Qt::Key_Down : Qt::Key_Up);
            if (combo->currentIndex() == before) break;
        }
        chosen = combo->currentIndex() == index;
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    driver.start(50);
    option->click();
    QCoreApplication::processEvents();
    if (!chosen) failDriving("the preferences list no style " + style.toUtf8());
    if (!ui.waitForIdle()) failDriving("the window stays busy in " + style.toUtf8());
}

// The window in its style, then, chosen in the preferences, in the skinned
// ZelvoStyle and in the light ModernStyle, a line each. The skinned styles
// are listed once the settings show the older styles.
void reportStyleChanges(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(styleChangeLine(ui));
    if (ZelvoApplication* application = ZelvoApplication::instance())
        application->settingsGroup(QString()).setValue(QStringLiteral("Preferences/ShowOldStyle"), true);
    for (const char* name : {"ZelvoStyle", "ModernStyle"}) {
        chooseStyleInPreferences(ui, QString::fromLatin1(name));
        file.write(styleChangeLine(ui));
    }
}

void reportButtons(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    auto* run = ui.findChild<QAbstractButton*>(QStringLiteral("btnRun"));
    auto* bar = ui.findChild<QWidget*>(QStringLiteral("serviceTopPanel"));
    if (!run || !bar || !run->isVisibleTo(&ui)) failDriving("the window shows no Run button");
    for (const QString& style : Zelvo::Style::styleNames()) {
        Zelvo::Style::setUIScale(Zelvo::Style::createStyle(style), 0);
        if (!ui.waitForIdle()) failDriving("the window stays busy in " + style.toUtf8());
        file.write("style " + style.toUtf8() + '\n' + boxLine("bar", *bar, ui) + buttonBoxes(ui, *bar));
        file.flush();
        const std::string grabs = std::string(path) + '-' + style.toStdString();
        ViewScript::grabWindow(ui, grabs + "-before.png", failDriving);
        run->click();
        if (!ui.waitForIdle()) failDriving("the window stays busy after Run in " + style.toUtf8());
        ViewScript::grabWindow(ui, grabs + "-after.png", failDriving);
        missingFiles() = 0;
        passedOn() = qInstallMessageHandler(countMissingFiles);
        QByteArray dialogs;
        for (const char* name : {"btnOption", "btnLoadPresets", "btnSavePresets"})
            if (auto* button = ui.findChild<QAbstractButton*>(QLatin1String(name)))
                dialogs += ' ' + QByteArray(name) + ' ' + QByteArray::number(openAndCloseDialogs(*button));
        qInstallMessageHandler(passedOn());
        file.write("missing " + QByteArray::number(missingFiles()) + '\n');
        file.write("dialogs" + dialogs + '\n');
        file.flush();
    }
}

// Picks the mode in the combo by key presses, as a user would.
void chooseMode(PluginUI& ui, const std::string& wanted) {
    auto* combo = ui.findChild<QComboBox*>(QStringLiteral("modeCombo"));
    bool ok = false;
    const int mode = QString::fromStdString(wanted).toInt(&ok);
    const int index = combo ? combo->findData(mode) : -1;
    if (!ok || index < 0) failDriving("no mode " + QByteArray::fromStdString(wanted) + " in the mode combo");
    while (combo->currentIndex() != index) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, combo->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        QCoreApplication::processEvents();
        if (combo->currentIndex() == before) failDriving("the mode combo does not move");
    }
    if (ui.currentMode() != mode) failDriving("the window did not switch to mode " + QByteArray::number(mode));
    if (!ui.waitForIdle()) failDriving("the window stays busy in mode " + QByteArray::number(mode));
}

// The visible widget of that kind inside the visible row of that name.
template <class Part>
Part* visibleIn(PluginUI& ui, const QString& name) {
    for (QWidget* row : ui.findChildren<QWidget*>(name)) {
        if (!row->isVisible()) continue;
        for (Part* candidate : row->findChildren<Part*>())
            if (candidate->isVisible()) return candidate;
    }
    return nullptr;
}

// A move of the mouse over the slider with the left button held, as the
// window system sends it during a drag.
void dragTo(QSlider* slider, const QPoint& at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(slider->mapToGlobal(at)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    QCoreApplication::processEvents();
}

// Drags the row's slider by its handle until the row's spin box shows the
// value, then lets it go.
void dragRow(PluginUI& ui, const QString& name, const QString& text) {
    bool ok = false;
    const int wanted = text.toInt(&ok);
    if (!ok) failDriving("VEXLOR_TEST_ROW " + name.toUtf8() + "~" + text.toUtf8() + " wants a whole number");
    auto* slider = visibleIn<QSlider>(ui, name);
    auto* box = visibleIn<QSpinBox>(ui, name);
    if (!slider || !box) failDriving("no visible slider and spin box in the row " + name.toUtf8());
    if (slider->orientation() != Qt::Horizontal) failDriving("the row's slider is not horizontal");
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    const QRect handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    if (!handle.isValid()) failDriving("the row's slider shows no handle");
    QPoint at = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
    // A pixel at a time along the groove, the way the value has to go.
    for (int step = 0; box->value() != wanted; ++step) {
        if (step > 4 * slider->width()) failDriving("the drag of " + name.toUtf8() + " never shows " + text.toUtf8());
        at.rx() += box->value() < wanted ? 1 : -1;
        if (at.x() < -slider->width() || at.x() > 2 * slider->width())
            failDriving("the drag of " + name.toUtf8() + " ran off the slider before " + text.toUtf8());
        dragTo(slider, at);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    if (box->value() != wanted) failDriving("the release moved " + name.toUtf8() + " off " + text.toUtf8());
    if (!ui.waitForIdle()) failDriving("the window stays busy after the drag of " + name.toUtf8());
}

// Types the value into the visible spin box of that name and confirms it;
// "name~value" drags the row's slider there instead.
void typeRow(PluginUI& ui, const std::string& row) {
    const std::size_t tilde = row.find('~');
    if (tilde != std::string::npos && row.find('=') == std::string::npos) {
        dragRow(ui, QString::fromStdString(row.substr(0, tilde)), QString::fromStdString(row.substr(tilde + 1)));
        return;
    }
    const std::size_t eq = row.find('=');
    if (eq == std::string::npos) failDriving("VEXLOR_TEST_ROW is not objectName=value or objectName~value");
    const QString name = QString::fromStdString(row.substr(0, eq));
    QAbstractSpinBox* box = nullptr;
    for (QAbstractSpinBox* candidate : ui.findChildren<QAbstractSpinBox*>(name))
        if (candidate->isVisible()) box = candidate;
    // A filter's parameter row: the spin box inside the row of that name.
    for (QWidget* row : ui.findChildren<QWidget*>(name)) {
        if (box || !row->isVisible()) continue;
        for (QAbstractSpinBox* candidate : row->findChildren<QAbstractSpinBox*>())
            if (candidate->isVisible()) box = candidate;
    }
    if (!box) failDriving("no visible row " + name.toUtf8());
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(row.substr(eq + 1)));
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    if (!ui.waitForIdle()) failDriving("the window stays busy after the row " + name.toUtf8());
}

// Closes the window; its question about an unapplied result is answered
// "Don't apply" once it shows.
void cancelWithoutApplying(PluginUI& ui) {
    auto* answer = new QTimer(&ui);
    QObject::connect(answer, &QTimer::timeout, answer, [answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        const QString discard = QCoreApplication::translate("QuitDialog", "&Don't apply");
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            if (button->text() == discard) {
                answer->stop();
                button->click();
                return;
            }
    });
    answer->start(20);
    ui.close();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstFrameRecorder)

int main(int argc, char** argv) {
    TestSupport::pinGLDriversAtExit();
    Zelvo::Glue::setEntryPoint(0, Zelvo::slave_ENTRYPOINT);
    const char* button = std::getenv("VEXLOR_TEST_BUTTON");
    const std::string which = button ? button : "";
    const char* report = std::getenv("VEXLOR_TEST_STYLE_REPORT");
    const char* skin = std::getenv("VEXLOR_TEST_SKIN_REPORT");
    const char* panel = std::getenv("VEXLOR_TEST_PANEL_REPORT");
    const char* combo = std::getenv("VEXLOR_TEST_COMBO_REPORT");
    const char* progress = std::getenv("VEXLOR_TEST_PROGRESS_REPORT");
    const char* keys = std::getenv("VEXLOR_TEST_KEYS_REPORT");
    const char* buttons = std::getenv("VEXLOR_TEST_BUTTONS_REPORT");
    const char* styleChanges = std::getenv("VEXLOR_TEST_STYLE_CHANGE_REPORT");
    const char* help = std::getenv("VEXLOR_TEST_HELP_REPORT");
    const char* presetButtons = std::getenv("VEXLOR_TEST_PRESET_BUTTONS_REPORT");
    const char* firstFrame = std::getenv("VEXLOR_TEST_FIRST_FRAME_REPORT");
    const char* links = std::getenv("VEXLOR_TEST_LINKS_REPORT");
    if (progress && *progress) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        auto values = std::make_shared<std::vector<int>>();
        ZelvoProgressWindow::setTestHook(
            [progress, values](ZelvoProgressWindow& window) { reportProgress(window, progress, *values); });
    }
    const char* modeVariable = std::getenv("VEXLOR_TEST_MODE");
    const char* rowVariable = std::getenv("VEXLOR_TEST_ROW");
    const std::string mode = modeVariable ? modeVariable : "";
    const std::string row = rowVariable ? rowVariable : "";
    const char* grab = std::getenv("VEXLOR_TEST_GRAB");
    // The view script is read at once; a bad one ends the run in the hook,
    // as the other variables do.
    const char* viewVariable = std::getenv("VEXLOR_TEST_VIEW");
    std::vector<ViewScript::Command> view;
    std::string viewError;
    if (viewVariable && *viewVariable && !ViewScript::load(viewVariable, view, viewError))
        viewError = "VEXLOR_TEST_VIEW " + viewError;
    PluginUI::setTestHook([which, report, skin, panel, combo, keys, buttons, styleChanges, help, presetButtons, mode,
                           firstFrame, links, row, grab, view, viewError](PluginUI& ui) {
        if (!viewError.empty()) failDriving(QByteArray::fromStdString(viewError));
        if (firstFrame && *firstFrame) reportSettledFrame(ui, firstFrame);
        if (!mode.empty()) chooseMode(ui, mode);
        if (!row.empty()) typeRow(ui, row);
        if (combo && *combo) reportCombo(ui, combo);
        if (panel && *panel) reportPanel(ui, panel);
        if (report && *report) reportStyles(ui, report);
        if (skin && *skin) reportSkin(ui, skin);
        if (keys && *keys) reportKeys(ui, keys);
        if (help && *help) reportHelp(ui, help);
        if (links && *links) reportLinks(ui, links);
        if (presetButtons && *presetButtons) reportPresetButtons(ui, presetButtons);
        if (buttons && *buttons) reportButtons(ui, buttons);
        if (styleChanges && *styleChanges) reportStyleChanges(ui, styleChanges);
        if (!view.empty()) ViewScript::play(ui, view, grab, failDriving);
        if (grab && *grab) ViewScript::grabWindow(ui, grab, failDriving);
        if (which == "apply") {
            ui.apply();
        } else if (which == "ctrl+s") {
            activate(ui);
            QTest::keyClick(&ui, Qt::Key_S, Qt::ControlModifier);
            if (ui.isVisible()) failDriving("Ctrl+S did not apply");
        }
        else if (which == "cancel")
            cancelWithoutApplying(ui);
    });
    return Zelvo::workerMain(argc, argv);
}
