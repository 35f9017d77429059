#pragma once
// What the dock tests share: docks that accept a drop anywhere on them, a
// dock that records what it was given, palettes with a few actions, and a
// shown window to put them in.

#include "ui/widgets/FloatingDock.h"
#include "ui/widgets/LineDock.h"
#include "ui/widgets/ToolPalette.h"
#include "support/WidgetApplication.h"
#include "WidgetTestKit.h"

#include <QAction>
#include <QApplication>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace DockTest {

using WidgetTest::waitFor;

// A dock of no particular kind that accepts drops on its whole rectangle
// (the base behaviour) and records what it took.
class PlainDock : public Zelvo::GUI::BaseDock {
public:
    PlainDock(QWidget* parent, int areas, int types) : BaseDock(parent, Qt::WindowFlags()), m_areas(areas), m_types(types) {}
    bool testDockFlags(int areas) const override { return (areas & m_areas) != 0; }
    int dockType() const override { return m_types; }
    void takeAllFrom(QWidget* source, Zelvo::GUI::PDockOptions options) override {
        taken.push_back(source);
        lastOptions = options;
    }
    // A fixed answer instead of the whole rectangle, when set.
    Zelvo::GUI::PDockOptions dropTargetAt(const QPoint& globalPos, int areas, QWidget* dragged) override {
        if (fixedZone)
            return fixedZone;
        return BaseDock::dropTargetAt(globalPos, areas, dragged);
    }

    std::vector<QWidget*> taken;
    Zelvo::GUI::PDockOptions lastOptions;
    Zelvo::GUI::PDockOptions fixedZone;

private:
    int m_areas;
    int m_types;
};

// A line dock that accepts drops on its whole rectangle.
class WholeLineDock : public Zelvo::GUI::LineDock {
public:
    WholeLineDock(int area, QWidget* parent) : LineDock(area, parent) {}
    Zelvo::GUI::PDockOptions dropTargetAt(const QPoint& globalPos, int areas, QWidget* dragged) override {
        return BaseDock::dropTargetAt(globalPos, areas, dragged);
    }
};

// A palette with `n` plain actions (owned by the palette) named A, B, C ...
inline Zelvo::GUI::ToolPalette* paletteWith(int n, const char* id = "Palette") {
    auto* palette = new Zelvo::GUI::ToolPalette(id, nullptr);
    for (int i = 0; i < n; ++i) {
        auto* action = new QAction(QString(QChar('A' + i)), palette);
        palette->addAction(action);
    }
    return palette;
}

class DockFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        m_window.reset(new QWidget);
        m_window->setGeometry(100, 100, 600, 500);
    }
    void TearDown() override {
        m_window.reset();
        // Docks that gave away their last panel delete themselves later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void showWindow() {
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::setActiveWindow(m_window.get());
        QApplication::processEvents();
    }
    QPoint global(const QWidget* w, const QPoint& p) const { return w->mapToGlobal(p); }

    std::unique_ptr<QWidget> m_window;
};

} // namespace DockTest
