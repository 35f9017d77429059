// The worker with a hand for the window: once the window shows, it presses
// the button VEXLOR_TEST_BUTTON names ("apply" or "cancel"; unset: none).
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
// frame R;G;B\nnormal R;G;B outline R;G;B\n"). Lets the tests drive
// vexlor-host --show as a program.

#include "RPC/GlueEntryPoint2.h"
#include "RPC/ProcessEntry.h"
#include "gui/EntryPoint.h"
#include "gui/PluginUI.h"
#include "gui/style/Palette.h"
#include "gui/style/Style.h"
#include "gui/style/ZelvoStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QStyle>

#include <cstdlib>
#include <string>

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

QPushButton* applyButton(PluginUI& ui) {
    for (QPushButton* b : ui.findChildren<QPushButton*>())
        if (b->text().remove(QLatin1Char('&')) == QLatin1String("Apply")) return b;
    return nullptr;
}

void reportPanel(PluginUI& ui, const char* path) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly)) return;
    QPushButton* apply = applyButton(ui);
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
    QPushButton* apply = applyButton(ui);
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

} // namespace

int main(int argc, char** argv) {
    Zelvo::Glue::setEntryPoint(0, Zelvo::slave_ENTRYPOINT);
    const char* button = std::getenv("VEXLOR_TEST_BUTTON");
    const std::string which = button ? button : "";
    const char* report = std::getenv("VEXLOR_TEST_STYLE_REPORT");
    const char* skin = std::getenv("VEXLOR_TEST_SKIN_REPORT");
    const char* panel = std::getenv("VEXLOR_TEST_PANEL_REPORT");
    PluginUI::setTestHook([which, report, skin, panel](PluginUI& ui) {
        if (panel && *panel) reportPanel(ui, panel);
        if (report && *report) reportStyles(ui, report);
        if (skin && *skin) reportSkin(ui, skin);
        if (which == "apply")
            ui.apply();
        else if (which == "cancel")
            ui.cancel();
    });
    return Zelvo::workerMain(argc, argv);
}
