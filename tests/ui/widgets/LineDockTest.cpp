// The line dock: its drop zones between panels, taking the panels of a
// dropped floating dock, losing its last panel, and its saved state.

#include "DockTestKit.h"

#include "app/SettingsMap.h"

#include <QPointer>

using namespace Zelvo::GUI;
using DockTest::paletteWith;

namespace {

QWidget* fixedPanel(int w, int h) {
    auto* p = new QWidget;
    p->resize(w, h);
    // No maximum and a Preferred policy: the panel keeps the height it is given while staying
    // resizable.
    p->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    p->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    return p;
}

class LineDockFixture : public DockTest::DockFixture {
protected:
    LineDock* m_dock = nullptr;
    std::vector<QWidget*> m_panels;

    // A column of panels of the given heights at the top of a taller dock.
    void build(std::initializer_list<int> heights) {
        m_dock = new LineDock(kDockAreaLeft, m_window.get());
        // The dock is taller than the panels together, which leaves room below the last one to
        // probe.
        m_dock->setGeometry(10, 10, 120, 400);
        for (int h : heights) {
            m_panels.push_back(fixedPanel(100, h));
            m_dock->addWidget(m_panels.back());
        }
        showWindow();
        QApplication::processEvents();
        // Set by hand once pending events are done, so that the panels' rectangles are known and
        // no queued layout moves them.
        m_dock->lineLayout()->setGeometry(QRect(0, 0, 120, 400));
    }
    // The insertion index offered at a point of the dock; -2 for no zone.
    int indexAt(const QPoint& local) {
        // dropTargetAt() takes global coordinates. -1 is a real answer, the place after the last
        // panel, so a missing zone needs a value of its own.
        PDockOptions o = m_dock->dropTargetAt(m_dock->mapToGlobal(local), kDockAreaAll, nullptr);
        if (!o)
            return -2;
        auto* line = dynamic_cast<LineDock::Options*>(o.get());
        EXPECT_NE(line, nullptr);
        EXPECT_EQ(line->area, kDockAreaLeft);
        EXPECT_TRUE(o->rect.contains(local));
        return line ? line->index : -3;
    }
};

TEST_F(LineDockFixture, ZonesBetweenAndAfterThePanels) {
    build({50, 50});
    const QRect a = m_panels[0]->geometry(), b = m_panels[1]->geometry();
    // The third case probes the row just below the first panel, which has to lie in a gap and not
    // in the second.
    ASSERT_LT(a.bottom() + 1, b.top()) << "a gap between the panels";
    struct Case {
        const char* name;
        QPoint at;
        int index;
    };
    // The first panel covers rows 0 to 49. Row 3 offers place 0, row 25 none, and row 50 in the
    // gap place 1, as does a point 11 rows into the second panel. Below the last panel the zone
    // ends after two rows.
    const Case cases[] = {
        {"head of the first", QPoint(20, a.top() + 3), 0},
        {"middle of the first", QPoint(20, a.top() + 25), -2},
        {"in the gap", QPoint(20, a.bottom() + 1), 1},
        {"head of the second", QPoint(20, b.top() + 11), 1},
        {"two below the last", QPoint(20, b.bottom() + 2), -1},
        {"three below the last", QPoint(20, b.bottom() + 3), -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexAt(c.at), c.index) << c.name;
    EXPECT_EQ(m_dock->dropTargetAt(m_dock->mapToGlobal(QPoint(-1, 5)), kDockAreaAll, nullptr), nullptr)
        << "outside the dock";
}

TEST_F(LineDockFixture, WhereZonesOverlapTheLaterPanelWins) {
    build({8, 50});
    const QRect a = m_panels[0]->geometry();
    // The first panel's head strip reaches past its tail strip.
    EXPECT_EQ(indexAt(QPoint(20, a.top() + 1)), 1);
}

TEST_F(LineDockFixture, TakingAFloatingDocksPalettesKeepsTheirOrder) {
    build({50, 50});
    auto* floating = new FloatingDock(m_window.get());
    std::vector<ToolPalette*> palettes;
    for (const char* id : {"P", "Q", "R"}) {
        palettes.push_back(paletteWith(1, id));
        floating->addWidget(palettes.back());
    }
    QPointer<FloatingDock> guard(floating);
    auto options = std::make_shared<LineDock::Options>();
    // The palettes take places 1, 2 and 3 and push the second panel to 4. Inserting each one at a
    // fixed 1 would turn the order into R, Q, P.
    options->index = 1;
    m_dock->takeAllFrom(floating, options);
    LineDockLayout* layout = m_dock->lineLayout();
    ASSERT_EQ(layout->count(), 5);
    EXPECT_EQ(layout->itemAt(0)->widget(), m_panels[0]);
    EXPECT_EQ(layout->itemAt(1)->widget(), palettes[0]);
    EXPECT_EQ(layout->itemAt(2)->widget(), palettes[1]);
    EXPECT_EQ(layout->itemAt(3)->widget(), palettes[2]);
    EXPECT_EQ(layout->itemAt(4)->widget(), m_panels[1]);
    for (ToolPalette* p : palettes) {
        EXPECT_EQ(p->parentWidget(), m_dock);
        EXPECT_EQ(p->orientation(), Qt::Vertical);
    }
    EXPECT_EQ(m_dock->dockType(), kDockTypeToolPalette);
    ASSERT_FALSE(guard.isNull()) << "deleted later, not at once";
    QTest::qWait(1);
    // Deferred deletion can stay queued through plain event processing, so it is delivered
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(LineDockFixture, LosingTheLastPanelHidesTheDockAtOnce) {
    build({50});
    QPointer<LineDock> guard(m_dock);
    QWidget* p = m_panels[0];
    // The removed panel is left without a parent, so the test owns it and deletes it itself.
    m_dock->removeWidget(p);
    EXPECT_TRUE(m_dock->isHidden());
    EXPECT_EQ(p->parentWidget(), nullptr);
    delete p;
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(LineDockFixture, AWidgetHiddenByHandStaysHidden) {
    build({50});
    QWidget* hidden = fixedPanel(100, 40);
    // An explicit hide() is what counts. A new widget that was never shown also reports
    // isHidden(), yet the dock shows that one when it is added.
    hidden->hide();
    m_dock->addWidget(hidden);
    QApplication::processEvents();
    EXPECT_TRUE(hidden->isHidden());
    QWidget* plain = fixedPanel(100, 40);
    m_dock->addWidget(plain);
    EXPECT_FALSE(plain->isHidden());
}

TEST_F(LineDockFixture, SavedStateNamesEveryPalette) {
    build({});
    ToolPalette* first = paletteWith(1, "First");
    ToolPalette* third = paletteWith(1, "Third");
    m_dock->addWidget(first);
    m_dock->addWidget(fixedPanel(100, 30));
    m_dock->addWidget(third);
    third->hide();
    QApplication::processEvents();
    Zelvo::SettingsMap store;
    {
        Zelvo::SettingsGroupRW group(&store, QStringLiteral("Docks"));
        m_dock->saveState(group);
    }
    const QSize hint = m_dock->sizeHint();
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/SavedWidth")).toInt(), hint.width());
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/SavedHeight")).toInt(), hint.height());
    // Entries are numbered from 1 and count every panel. The plain one holds number 2 without an
    // entry of its own, so the second palette is saved as 3.
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/size")).toInt(), 3);
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/1/ToolPalette/IdString")).toString(), QStringLiteral("First"));
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/1/ToolPalette/Visible")).toBool(), true);
    EXPECT_FALSE(store.contains(QStringLiteral("Docks/LineDock/2")));
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/3/ToolPalette/IdString")).toString(), QStringLiteral("Third"));
    EXPECT_EQ(store.value(QStringLiteral("Docks/LineDock/3/ToolPalette/Visible")).toBool(), false);
}

} // namespace
