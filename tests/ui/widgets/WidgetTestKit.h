#pragma once
// What the widget kit's tests share: the application object with the Fusion
// style, a shown top-level window to put a widget in, mouse input through
// the window handle, signal time stamps and a bounded wait.

#include "support/RecordingProxyStyle.h"
#include "support/WidgetApplication.h"
#include "support/WidgetWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace WidgetTest {

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        // The program's style sets the application font for its scale, and
        // the font stays when the style goes: every case starts from the
        // font the first one found.
        static const QFont initialFont = QApplication::font();
        QApplication::setFont(initialFont);
    }
    void TearDown() override { m_window.reset(); }

    // A shown, active top-level window holding the widget at its top left
    // corner with the given size.
    template <class W>
    W* place(W* widget, const QSize& size) {
        m_window.reset(new QWidget);
        m_window->resize(size.width() + 40, size.height() + 40);
        widget->setParent(m_window.get());
        widget->setGeometry(QRect(QPoint(10, 10), size));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::setActiveWindow(m_window.get());
        QApplication::processEvents();
        return widget;
    }

    QWindow* handle() const { return m_window->windowHandle(); }
    QPoint inWindow(const QWidget* w, const QPoint& p) const { return w->mapTo(m_window.get(), p); }

    void press(const QWidget* w, const QPoint& p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mousePress(handle(), Qt::LeftButton, m, inWindow(w, p));
    }
    void move(const QWidget* w, const QPoint& p) { QTest::mouseMove(handle(), inWindow(w, p)); }
    void release(const QWidget* w, const QPoint& p, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseRelease(handle(), Qt::LeftButton, m, inWindow(w, p));
    }

    std::unique_ptr<QWidget> m_window;
};

// Milliseconds on one clock at which a signal arrived.
struct Stamps {
    Stamps() { clock.start(); }
    QElapsedTimer clock;
    std::vector<qint64> at;
    qint64 now() const { return clock.elapsed(); }
};

template <class Sender, class Signal>
void stamp(Sender* sender, Signal signal, Stamps& stamps) {
    QObject::connect(sender, signal, [&stamps] { stamps.at.push_back(stamps.clock.elapsed()); });
}

// Processes events until the condition holds, at most `ms` milliseconds.
inline bool waitFor(const std::function<bool()>& condition, int ms = 2000) {
    return TestSupport::waitFor(condition, ms, 2);
}

// A recording proxy that also keeps copies of the slider options it was
// asked to draw.
class OptionKeepingStyle : public TestSupport::RecordingProxyStyle {
public:
    OptionKeepingStyle() : RecordingProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    struct Drawn {
        int control = 0;
        int type = 0;
        int version = 0;
        QStyle::State state;
        QStyle::SubControls active;
        QBrush brush;
        int handlePos = 0;
        int handleRadius = 0;
        bool castToOwnRecord = false;
    };
    mutable std::vector<Drawn> drawn;

    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override;
};

} // namespace WidgetTest
