#pragma once
// What the dialog tests share: answering a modal dialog that a call runs
// (the answer runs once the dialog is the active modal widget; a dialog
// still open afterwards is closed and reported), and installing one of the
// program's styles at a scale.

#include "ui/style/Style.h"
#include "ui/style/ZelvoStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace WidgetTest {

// Runs `ask` (which shows a modal dialog and returns its answer); `answer`
// gets the dialog once it is the active modal widget. Fails the test when no
// dialog came within two seconds or the answer left it open.
inline int answerModal(const std::function<int()>& ask, const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    bool leftOpen = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!answered) {
            if (modal && modal->isVisible()) {
                answered = true;
                clock.restart();
                answer(modal);
            } else if (clock.elapsed() > 2000) {
                poll.stop();
            }
            return;
        }
        if (modal && clock.elapsed() > 2000) {
            leftOpen = true;
            modal->close();
        }
    });
    poll.start();
    const int result = ask();
    poll.stop();
    EXPECT_TRUE(answered) << "no modal dialog appeared";
    EXPECT_FALSE(leftOpen) << "the answer left the dialog open";
    return result;
}

// The program's style of that name installed at the scale; a Fusion style
// and its palette back on destruction.
class ScopedProgramStyle {
public:
    explicit ScopedProgramStyle(const char* name, double scale = 1.0) {
        QStyle* style = Zelvo::Style::createStyle(QString::fromLatin1(name));
        if (auto* skinned = qobject_cast<Zelvo::Style::ZelvoStyle*>(style))
            skinned->setUIScaleValue(scale);
        QApplication::setPalette(style->standardPalette());
        QApplication::setStyle(style);
    }
    ~ScopedProgramStyle() {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    ScopedProgramStyle(const ScopedProgramStyle&) = delete;
    ScopedProgramStyle& operator=(const ScopedProgramStyle&) = delete;
};

} // namespace WidgetTest
