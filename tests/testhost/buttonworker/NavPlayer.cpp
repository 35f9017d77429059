/*
 * Plays click, drag and edit commands on the navigator and reports where its thumbnail lies. Both
 * entry points find the navigator through the same helper, so a hidden one counts as absent for
 * playing and for geometry alike. Events are processed before play returns, so what they queued
 * gets a chance to run before the next command.
 */
#include "NavScript.h"

#include "plugin/PluginUI.h"
#include "view/opengl/GPUWidget.h"
#include "view/window/Navigator.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace NavScript {

namespace {

constexpr int kDragSteps = 8;

Zelvo::DataView::Navigator* navigatorOf(PluginUI& ui) {
    auto* navigator = ui.findChild<Zelvo::DataView::Navigator*>(QStringLiteral("mainNavigator"));
    // Callers use the GPU widget without testing it again, so a navigator lacking one is treated
    // as not there.
    return navigator && navigator->isVisible() && navigator->GetGPUWidget() ? navigator : nullptr;
}

} // namespace

bool play(PluginUI& ui, const Command& c, std::string& error) {
    Zelvo::DataView::Navigator* navigator = navigatorOf(ui);
    QWindow* handle = navigator ? navigator->GetGPUWidget()->windowHandle() : nullptr;
    if (!handle) {
        error = "the window has no shown navigator";
        return false;
    }
    switch (c.kind) {
    case Kind::Click:
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, c.from);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, c.from);
        break;
    case Kind::Drag:
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, c.from);
        for (int i = 1; i <= kDragSteps; ++i) {
            // Multiplying before dividing makes the last step land exactly on the end point: from
            // 0 to 80 the moves go to 10, 20 and so on up to 80.
            QTest::mouseMove(handle, c.from + (c.to - c.from) * i / kDragSteps);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, c.to);
        break;
    case Kind::Edit: {
        auto* edit = navigator->findChild<QComboBox*>(QStringLiteral("ZoomEdit"));
        QLineEdit* line = edit ? edit->lineEdit() : nullptr;
        if (!line || !line->isEnabled()) {
            error = "the navigator's zoom edit takes no text";
            return false;
        }
        // With the old text selected, the first typed character replaces it instead of adding to
        // it.
        line->selectAll();
        QTest::keyClicks(line, QString::fromStdString(c.text));
        QTest::keyClick(line, Qt::Key_Return);
        break;
    }
    }
    QCoreApplication::processEvents();
    return true;
}

QByteArray geometryLine(PluginUI& ui) {
    Zelvo::DataView::Navigator* navigator = navigatorOf(ui);
    if (!navigator)
        return QByteArray();
    QWidget* gpu = navigator->GetGPUWidget();
    // The mapping needs the thumbnail to be a descendant of the UI widget.
    const QPoint corner = gpu->mapTo(&ui, QPoint(0, 0));
    return "navigator " + QByteArray::number(corner.x()) + ' ' + QByteArray::number(corner.y()) + ' ' +
           QByteArray::number(corner.x() + gpu->width()) + ' ' + QByteArray::number(corner.y() + gpu->height()) +
           '\n';
}

} // namespace NavScript
