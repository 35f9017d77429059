// The colour basket: where its markers sit and which of them a point hits,
// which drops it takes (a drop may come from another program), a real drag
// between baskets and back, selection requests, and its disabled look.

#include "WidgetTestKit.h"

#include "ui/widgets/ColorBasket.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>

namespace {

using namespace WidgetTest;
using Zelvo::GUI::ColorBasket;

// The disc colours of the marker pictures, and the empty marker's centre.
const QRgb kDisc[] = {0xFF0000, 0xFFE000, 0x00FF33, 0x00FFFF, 0x0033FF, 0xFF00FF, 0x6D6D6D};
// Both coloured discs in the disabled test turn into this one grey, so it differs on purpose from
// the grey of colour 6 and from the empty marker.
const QRgb kDisabledDisc = 0x7F7F7F;
const QRgb kEmptyDisc = 0xD9D9D9;

// Allows each channel to be off by 2, for small differences in the drawn pictures. Alpha is not
// compared: a grabbed pixel carries 0xFF there, while the constants above have 0.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

// Helpers for building a basket, offering it a drop without a mouse, and running a real drag
// between two points.
class Basket : public WidgetFixture {
protected:
    // More items than markers may be passed: the basket keeps them and shows as many as it has
    // markers.
    ColorBasket* makeBasket(const QSize& size, std::initializer_list<int> items, int markers = 7) {
        auto* basket = new ColorBasket;
        basket->setMarkerCount(markers);
        for (int i : items) basket->addItem(i);
        return place(basket, size);
    }

    // The answer of a basket to a drop of the payload: accepted at entry,
    // and the set after the drop event.
    static bool offer(ColorBasket* basket, const QByteArray& payload, const char* format = ColorBasket::kMimeType) {
        // The events hold a pointer to this object and not a copy, so it must outlive both of
        // them.
        QMimeData data;
        data.setData(QString::fromLatin1(format), payload);
        QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(basket, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even when the entry was refused. The basket has to judge the payload
        // again by itself, and the check below demands the same answer both times.
        QApplication::sendEvent(basket, &drop);
        EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
        return enter.isAccepted();
    }

    // Presses at `from` of one widget and, once the drag runs, moves to and
    // releases at `to` of another (both in window coordinates). Escape ends a
    // drag that did not end by the release.
    void dragTo(ColorBasket* source, const QPoint& from, const QPoint& toInWindow) {
        // Both timers end with this call, whether or not they fired.
        QTimer drop, cancel;
        drop.setSingleShot(true);
        cancel.setSingleShot(true);
        QObject::connect(&drop, &QTimer::timeout, [this, toInWindow] {
            QTest::mouseMove(handle(), toInWindow);
            // The second move gives the drag a change of position over the target, and the release
            // happens at that same point.
            QTest::mouseMove(handle(), toInWindow + QPoint(1, 0));
            QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, toInWindow + QPoint(1, 0));
        });
        QObject::connect(&cancel, &QTimer::timeout, [this] { QTest::keyClick(handle(), Qt::Key_Escape); });
        // Both timers start before the press, because the drag runs its own event loop and the
        // press may not return until it ends. The wait of 20 ms lets the drag begin, and the 4000
        // ms limit keeps a stuck drag from hanging the test.
        drop.start(20);
        cancel.start(4000);
        press(source, from);
    }

    // The marker's top left corner plus half its side, so 16 pixels in and 16 down for a marker of
    // 32.
    QPoint centre(const ColorBasket* b, int k) const {
        const int d = b->markerSize();
        return b->markerPos(k) + QPoint(d / 2, d / 2);
    }
};

TEST_F(Basket, MarkersSitCentredAndAreHitOnTheirCircle) {
    struct Case {
        QSize size;
        int markers;
    };
    // The sizes cover an even fit, fewer markers, an odd remainder and a single marker.
    for (const Case c : {Case{{300, 40}, 7}, Case{{150, 50}, 3}, Case{{301, 33}, 7}, Case{{120, 40}, 1}}) {
        ColorBasket* basket = makeBasket(c.size, {0, 1, 2, 3, 4, 5, 6}, c.markers);
        ASSERT_EQ(basket->markerSize(), 32);
        const QImage image = basket->grab().toImage();
        for (int k = 0; k < c.markers; ++k) {
            // Markers are 32 wide with gaps of 3, a pitch of 35, and the last gap is not counted.
            // In 300 x 40 seven markers start at (300 + 3 - 245) / 2 = 29 and y = 4. At width 301
            // the half pixel is dropped and the start is 29 again.
            const QPoint tl((c.size.width() + 3 - c.markers * 35) / 2 + 35 * k, (c.size.height() - 32) / 2);
            EXPECT_EQ(basket->markerPos(k), tl) << c.size.width() << " " << k;
            // The set holds all seven colours in order, so marker k shows colour k even where
            // fewer markers are visible.
            EXPECT_TRUE(near(image.pixel(tl + QPoint(16, 16)), kDisc[k])) << c.size.width() << " " << k;
            EXPECT_EQ(basket->itemAt(tl + QPoint(15, 15)), k);
            EXPECT_EQ(basket->itemAt(tl + QPoint(15, 0)), k);  // top of the circle
            // This point is inside the marker's square but more than 20 pixels from its middle,
            // beyond the radius of 16, so it must miss.
            EXPECT_EQ(basket->itemAt(tl + QPoint(1, 1)), -1);  // corner of the square
        }
        EXPECT_EQ(basket->itemAt(QPoint(1, 1)), -1);
    }
}

TEST_F(Basket, TakesOnlyAnIndexItLacksWhileAMarkerIsFree) {
    ColorBasket* full = makeBasket(QSize(300, 40), {0, 1, 2, 3, 4, 5, 6});
    // Each index is already in the set, so every offer is refused and the count stays at seven.
    for (int c = 0; c < 7; ++c) EXPECT_FALSE(offer(full, QByteArray(1, char(c)))) << c;
    EXPECT_EQ(full->count(), 7);

    ColorBasket* three = makeBasket(QSize(150, 40), {}, 3);
    QSignalSpy changed(three, &ColorBasket::changed);
    struct Case {
        QByteArray payload;
        bool taken;
    };
    // The offers build on each other. 7, 100 and the byte 0xFF lie outside 0 to 6. 4 is taken once
    // and refused as a duplicate. Of the two bytes 2 and 5 just the first counts. By then 0, 2 and
    // 4 fill the three markers, so 6 is refused although the set lacks it.
    const Case cases[] = {{QByteArray(1, 7), false},    {QByteArray(1, char(-1)), false},
                          {QByteArray(1, 100), false},  {QByteArray(1, 4), true},
                          {QByteArray(1, 4), false},    {QByteArray(), true},  // an empty payload is colour 0
                          {QByteArray("\x02\x05"), true}, {QByteArray(1, 6), false}};
    for (const Case& c : cases) EXPECT_EQ(offer(three, c.payload), c.taken) << c.payload.toHex().constData();
    EXPECT_EQ(three->count(), 3);
    // Items come back in rising order, not in the order they arrived, which was 4, 0, 2.
    EXPECT_EQ(three->item(0), 0);
    EXPECT_EQ(three->item(1), 2);
    EXPECT_EQ(three->item(2), 4);
    // One signal for each offer taken and none for the refused ones.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(offer(three, QByteArray(1, 1), "text/plain"));
}

TEST_F(Basket, KeepsItsSetWithinSevenAndItsMarkersWithinZeroToSeven) {
    auto* basket = new ColorBasket;
    // 3 and 5 come twice, and 9 and -2 are out of range, so the eleven calls leave the seven
    // indices 0 to 6.
    for (int i : {6, 3, 3, 0, 1, 2, 4, 5, 5, 9, -2}) basket->addItem(i);
    EXPECT_EQ(basket->count(), 7);
    EXPECT_EQ(basket->item(0), 0);
    EXPECT_EQ(basket->item(6), 6);
    // Positions outside the set answer -1, which is no colour index.
    EXPECT_EQ(basket->item(7), -1);
    EXPECT_EQ(basket->item(-1), -1);
    basket->setMarkerCount(12);
    EXPECT_EQ(basket->markerCount(), 7);
    basket->setMarkerCount(-3);
    EXPECT_EQ(basket->markerCount(), 0);
    // The colour a marker stands for is not the one in its picture: colour 1 is pure yellow here,
    // while its disc is drawn as 0xFFE000.
    EXPECT_EQ(ColorBasket::itemColor(1), 0xFFFFFF00u);
    EXPECT_EQ(ColorBasket::itemColor(6), 0xFF808080u);
    // This basket was never given a parent or a window, so nothing else deletes it.
    delete basket;
}

TEST_F(Basket, ARealDragMovesAColourToAnotherBasket) {
    // The window is set up by hand because two baskets must share it. As its children, they are
    // deleted along with it.
    m_window.reset(new QWidget);
    m_window->resize(400, 140);
    auto* from = new ColorBasket(m_window.get());
    auto* to = new ColorBasket(m_window.get());
    from->setGeometry(10, 10, 300, 40);
    to->setGeometry(10, 80, 300, 40);
    from->addItem(0);
    from->addItem(3);
    m_window->show();
    // The simulated mouse goes through the window, so it must be on screen before the drag starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // The spies are made after the items were added, so the counts cover the drag alone.
    QSignalSpy fromChanged(from, &ColorBasket::changed);
    QSignalSpy toChanged(to, &ColorBasket::changed);
    QSignalSpy arrived(to, &ColorBasket::dragndrop);
    QSignalSpy toSelect(to, &ColorBasket::selectMe);
    QSignalSpy fromSelect(from, &ColorBasket::selectMe);

    // The source holds 0 and 3, so its marker 1 is colour 3. The target point (150, 20) in the
    // lower basket is (160, 100) in the window.
    dragTo(from, centre(from, 1), to->mapTo(m_window.get(), QPoint(150, 20)));
    EXPECT_EQ(from->count(), 1);
    EXPECT_EQ(from->item(0), 0);
    EXPECT_EQ(to->count(), 1);
    EXPECT_EQ(to->item(0), 3);
    // The colour leaves the source in one change and enters the target in one change, so a move is
    // never seen as two steps on either side.
    EXPECT_EQ(fromChanged.count(), 1);
    EXPECT_EQ(toChanged.count(), 1);
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.at(0).at(0).toInt(), 3);
    ASSERT_EQ(toSelect.count(), 1);
    // The receiving basket asks to be selected and names itself in the signal. The source does not
    // ask.
    EXPECT_EQ(toSelect.at(0).at(0).value<QWidget*>(), to);
    EXPECT_EQ(fromSelect.count(), 0);
}

TEST_F(Basket, ADragEndingNowhereOrOnItsOwnBasketLeavesTheSet) {
    m_window.reset(new QWidget);
    m_window->resize(400, 140);
    auto* basket = new ColorBasket(m_window.get());
    basket->setGeometry(10, 10, 300, 40);
    basket->addItem(2);
    basket->addItem(5);
    // Selected from the start, so a request to be selected during either drag would be a surprise
    // and is counted below.
    basket->select();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QSignalSpy changed(basket, &ColorBasket::changed);
    QSignalSpy arrived(basket, &ColorBasket::dragndrop);
    QSignalSpy selectMe(basket, &ColorBasket::selectMe);

    dragTo(basket, centre(basket, 0), QPoint(200, 110));  // the bare window takes no drop
    EXPECT_EQ(basket->count(), 2);
    EXPECT_EQ(basket->item(0), 2);
    EXPECT_EQ(basket->item(1), 5);
    // The colour is taken out when the drag starts and put back when no target takes it. Listeners
    // see both changes, although the set ends as it began.
    EXPECT_EQ(changed.count(), 2);

    changed.clear();
    // x = 290 lies right of the last marker, which ends at 29 + 6 * 35 + 32 = 271. The drop is
    // accepted on the bare part of the basket too.
    dragTo(basket, centre(basket, 1), basket->mapTo(m_window.get(), QPoint(290, 20)));
    EXPECT_EQ(basket->count(), 2);
    EXPECT_EQ(basket->item(1), 5);
    EXPECT_EQ(changed.count(), 2);  // taken out, put back by the drop
    // A colour coming home is no arrival, so neither the drop signal nor a selection request goes
    // out.
    EXPECT_EQ(arrived.count(), 0);
    EXPECT_EQ(selectMe.count(), 0);
}

TEST_F(Basket, APressBetweenMarkersAsksToBeSelected) {
    ColorBasket* basket = makeBasket(QSize(300, 40), {1});
    QSignalSpy selectMe(basket, &ColorBasket::selectMe);
    // With seven markers the first starts at x = 29, so x = 2 hits none.
    press(basket, QPoint(2, 20));
    release(basket, QPoint(2, 20));
    ASSERT_EQ(selectMe.count(), 1);
    EXPECT_EQ(selectMe.at(0).at(0).value<QWidget*>(), basket);
    basket->select();
    press(basket, QPoint(2, 20));
    release(basket, QPoint(2, 20));
    // Still the one request from before: a basket that is already selected does not ask again.
    EXPECT_EQ(selectMe.count(), 1);

    ColorBasket* empty = makeBasket(QSize(300, 40), {});
    QSignalSpy emptySelect(empty, &ColorBasket::selectMe);
    // A press on an empty marker is different from one between markers: it neither starts a drag
    // nor asks for selection.
    press(empty, centre(empty, 0));
    release(empty, centre(empty, 0));
    EXPECT_EQ(emptySelect.count(), 0);
}

TEST_F(Basket, FillAndClearSignalOnlyChanges) {
    ColorBasket* basket = makeBasket(QSize(300, 40), {0, 1, 2, 3, 4, 5, 6});
    QSignalSpy changed(basket, &ColorBasket::changed);
    // The set is already full, so filling it changes nothing and stays silent.
    basket->fill();
    EXPECT_EQ(changed.count(), 0);
    basket->select();
    basket->clear();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(basket->count(), 0);
    // Clearing a set that held colours also drops the selection.
    EXPECT_FALSE(basket->isSelected());
    basket->select();
    basket->clear();
    EXPECT_EQ(changed.count(), 1);
    // Clearing an empty set does nothing at all, so the selection made just before stays.
    EXPECT_TRUE(basket->isSelected());
    basket->fill();
    // Seven colours go in with a single signal, not one for each.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(basket->count(), 7);
}

TEST_F(Basket, ADisabledBasketDrawsItsColoursInTheDisabledPicture) {
    // Three markers for two colours: marker 0 shows colour 2, marker 1 shows colour 4, and marker
    // 2 is empty.
    ColorBasket* basket = makeBasket(QSize(150, 40), {2, 4}, 3);
    QImage image = basket->grab().toImage();
    EXPECT_TRUE(near(image.pixel(centre(basket, 0)), kDisc[2]));
    EXPECT_TRUE(near(image.pixel(centre(basket, 1)), kDisc[4]));
    EXPECT_TRUE(near(image.pixel(centre(basket, 2)), kEmptyDisc));
    basket->setEnabled(false);
    image = basket->grab().toImage();
    EXPECT_TRUE(near(image.pixel(centre(basket, 0)), kDisabledDisc));
    EXPECT_TRUE(near(image.pixel(centre(basket, 1)), kDisabledDisc));
    // The empty marker looks the same in both states, so just the filled ones show that the basket
    // is disabled.
    EXPECT_TRUE(near(image.pixel(centre(basket, 2)), kEmptyDisc));
}

} // namespace
