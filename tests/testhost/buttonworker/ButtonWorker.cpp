// The worker with a hand for the window: once the window shows, it presses
// the button VEXLOR_TEST_BUTTON names ("apply" or "cancel"; unset: none).
// With VEXLOR_TEST_STYLE_REPORT naming a file, it first writes there the
// installed style's name and the window's grabbed background ("ModernGray
// 74;74;74"), installs ModernStyle at the automatic scale, and writes the
// same line again. Lets the tests drive vexlor-host --show as a program.

#include "RPC/GlueEntryPoint2.h"
#include "RPC/ProcessEntry.h"
#include "gui/EntryPoint.h"
#include "gui/PluginUI.h"
#include "gui/style/Style.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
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

} // namespace

int main(int argc, char** argv) {
    Zelvo::Glue::setEntryPoint(0, Zelvo::slave_ENTRYPOINT);
    const char* button = std::getenv("VEXLOR_TEST_BUTTON");
    const std::string which = button ? button : "";
    const char* report = std::getenv("VEXLOR_TEST_STYLE_REPORT");
    PluginUI::setTestHook([which, report](PluginUI& ui) {
        if (report && *report) reportStyles(ui, report);
        if (which == "apply")
            ui.apply();
        else if (which == "cancel")
            ui.cancel();
    });
    return Zelvo::workerMain(argc, argv);
}
