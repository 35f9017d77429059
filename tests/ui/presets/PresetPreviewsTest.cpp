// The preset panel's previews: what is queued, results matched by id, jobs
// that wait for the running batch, cancelling, the popup and its picture,
// and render functions that are missing or throw.

#include "ui/presets/PresetsPanelUI.h"

#include "ui/widgets/WidgetTestKit.h"
#include "ui/widgets/ZelvoComboBox.h"

#include "support/MessageCapture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>

using Zelvo::XmlTools::OptionSet;

// Q_INIT_RESOURCE has to be used outside any namespace, so this helper stands above the unnamed
// one and SetUp calls it from there.
static void registerImages() {
    Q_INIT_RESOURCE(zelvolib);
}

namespace {

const QSize kThumbnail(64, 48);  // the clock picture fits

// Gives an expected colour from the id alone, so a preview put on the wrong item shows up as a
// wrong pixel. Ids 1 to 4 give the hues 37, 74, 111 and 148; as 37 and 360 share no factor, a hue
// comes back only after 360 ids.
QColor colourOf(int id) {
    return QColor::fromHsv((id * 37) % 360, 200, 200);
}

// A render function that counts its calls per preset id and paints the
// preview in the colour of the id; it can be held at a gate, wait for the
// panel's cancel bit, or throw for one id.
struct Renderer {
    // Guards calls, which the rendering side writes while the test thread reads the counts.
    std::mutex mutex;
    std::map<int, int> calls;
    // Without a gate the future is not valid and nothing waits. Once released it stays ready, so
    // later batches pass through without a new gate.
    std::shared_future<void> gate;
    // A plain bool without a lock: change it only while no batch runs.
    bool waitForCancel = false;
    int throwFor = -1;
    // Borrowed from the panel. It must be set before waitForCancel is used, because the waiting
    // loop reads it unchecked.
    Zelvo::DataStorage::ProgressData* progress = nullptr;

    int callsOf(int id) {
        // An id that was never rendered gets a zero entry here, which leaves total() as it was.
        std::lock_guard<std::mutex> lock(mutex);
        return calls[id];
    }
    int total() {
        std::lock_guard<std::mutex> lock(mutex);
        int n = 0;
        for (const auto& c : calls)
            n += c.second;
        return n;
    }

    CalcItem operator()(const CalcItem& job) {
        {
            // The call is counted before any waiting or throwing, so total() >= 1 tells a test
            // that a batch has really entered the renderer, even when it is held at the gate. The
            // lock ends with this block; held longer, it would block callsOf() and total() for as
            // long as the gate is shut.
            std::lock_guard<std::mutex> lock(mutex);
            ++calls[job.preset.id];
        }
        if (gate.valid())
            gate.wait();
        if (waitForCancel) {
            // Ends only when the panel's cancel bit is set; the job then goes back as it came,
            // with no picture painted.
            while (!progress->isCancelled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return job;
        }
        if (job.preset.id == throwFor)
            throw std::runtime_error("no preview for this one");
        CalcItem out(job);
        out.image = QImage(kThumbnail, QImage::Format_ARGB32);
        out.image.fill(colourOf(job.preset.id));
        return out;
    }
};

// The window, the panel with five entries and the renderer shared by the tests below. No render
// function is installed here: a test sets up the renderer, calls useRenderer() and then starts a
// batch.
class PresetPreviews : public WidgetTest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        registerImages();
        // A view with the corner widget the popup is placed at.
        m_window.reset(new QWidget);
        m_window->resize(600, 400);
        m_view = new QWidget(m_window.get());
        m_view->setGeometry(200, 20, 380, 360);
        // At 360,340 with a size of 20 by 20 the joint fills the bottom right corner of the 380 by
        // 360 view.
        m_joint = new QWidget(m_view);
        m_joint->setObjectName(QStringLiteral("ScrollBarsJoint"));
        m_joint->setGeometry(360, 340, 20, 20);
        m_panel = new PresetsPanelUI(m_window.get());
        m_panel->setGeometry(10, 10, 250, 68);
        m_window->show();
        // If this fails, the test body is skipped but TearDown still runs; it needs m_panel, which
        // is set by now.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

        QList<OptionSet> list;
        for (const char* name : {"Soft", "Portrait", "Strong"}) {
            OptionSet p(QLatin1String(name), QStringLiteral("1.1"));
            // The ids come out as 1, 2 and 3, and "Mine" below gets 4. The separator between them
            // uses up no id, so from there on index and id part ways: index 4 has id 4, index 2
            // has id 3.
            p.id = m_panel->nextPresetId();
            list << p;
        }
        list << OptionSet();
        OptionSet mine(QStringLiteral("Mine"), QStringLiteral("1.1"));
        mine.id = m_panel->nextPresetId();
        list << mine;
        // The 4 is the index of the first user preset: three built-in ones at 0 to 2, the
        // separator at 3, "Mine" at 4. It has to follow when an entry before it is removed.
        m_panel->setPresets(list, 4);
        m_panel->fillPresets();
        m_panel->setCurrentPreset(0);
        m_panel->setPreviewView(m_view);
        m_renderer = std::make_shared<Renderer>();
        m_renderer->progress = m_panel->renderProgress();
    }
    void TearDown() override {
        // The gate opens before the cancel. cancelRender() returns only with the batch done, and a
        // render call standing at the gate does not look at the cancel bit, so the other order
        // would hang after a test that failed while holding a batch.
        if (m_release) {
            m_release->set_value();
            m_release.reset();
        }
        m_panel->cancelRender();
        WidgetFixture::TearDown();
    }

    void useRenderer() {
        // The function keeps its own share of the renderer, so the renderer lives as long as the
        // panel can call it. The lambda is needed because a Renderer holds a mutex and cannot be
        // copied.
        std::shared_ptr<Renderer> r = m_renderer;
        m_panel->setRenderFunction([r](const CalcItem& job) { return (*r)(job); });
    }
    // Call this before the batch starts: the gate is assigned without a lock, and calls that are
    // already past it are not held.
    void holdBatches() {
        m_release.reset(new std::promise<void>);
        m_renderer->gate = m_release->get_future().share();
    }
    void releaseBatches() {
        m_release->set_value();
        // The reset tells TearDown that the gate is open; setting the value of a promise twice
        // throws.
        m_release.reset();
    }
    // Waits up to 5 s for the panel to go idle, then runs the event loop for 20 ms and looks
    // again, because a job that waited for the batch may start a new one just after the first has
    // ended. False means it was still rendering.
    bool settled() {
        return WidgetTest::waitFor([&] { return !m_panel->isRendering(); }, 5000) &&
               (QTest::qWait(20), !m_panel->isRendering());
    }
    QImage previewOf(int index) const {
        // An item without a preview gives a null image, as an empty variant converts to a default
        // QImage.
        return m_panel->comboBox()->itemData(index, PresetsPanelUI::kPreviewRole).value<QImage>();
    }
    // The preview of each item shows its own preset's colour.
    void expectPreviewsMatchIds() const {
        for (int i = 0; i < m_panel->presets().size(); ++i) {
            const int id = m_panel->presets()[i].id;
            // A separator must have no preview data at all; a stored null image would fail here
            // too.
            if (id < 1) {
                EXPECT_FALSE(m_panel->comboBox()->itemData(i, PresetsPanelUI::kPreviewRole).isValid()) << i;
                continue;
            }
            const QImage image = previewOf(i);
            // A failure returns from this helper only, and the test that called it goes on.
            ASSERT_FALSE(image.isNull()) << "item " << i;
            EXPECT_EQ(image.pixel(0, 0), colourOf(id).rgba()) << "item " << i;
        }
    }
    void openList() {
        m_panel->comboBox()->showPopup();
        ASSERT_TRUE(WidgetTest::waitFor([&] { return m_panel->comboBox()->view()->isVisible(); }));
    }

    // The view, the joint and the panel are owned by the window through their Qt parents; these
    // pointers only borrow them.
    QWidget* m_view = nullptr;
    QWidget* m_joint = nullptr;
    PresetsPanelUI* m_panel = nullptr;
    std::shared_ptr<Renderer> m_renderer;
    // Set only while batches are held, which is how TearDown knows whether a gate is still to be
    // opened.
    std::unique_ptr<std::promise<void>> m_release;
};

TEST_F(PresetPreviews, WithoutARenderFunctionNothingHappens) {
    m_panel->startRender();
    m_panel->renderPreset(1);
    m_panel->restartRender(kThumbnail);
    m_panel->presetRendered(0);
    EXPECT_FALSE(m_panel->isRendering());
    // The size asked for above is not kept without a render function: this is still the invalid
    // size of a default QSize.
    EXPECT_EQ(m_panel->thumbnailSize(), QSize(-1, -1));
    openList();
    m_panel->OnComboPresetsHighlighted(1);
    EXPECT_EQ(m_panel->previewPopup(), nullptr);
    m_panel->comboBox()->hidePopup();
}

TEST_F(PresetPreviews, OnlyPresetsWithoutAPreviewAreQueued) {
    useRenderer();
    ZelvoTest::MessageCapture log("lib.cmp.panels.presets");
    m_panel->restartRender(kThumbnail);
    ASSERT_TRUE(settled());
    // Five entries less the separator make four calls.
    EXPECT_EQ(m_renderer->total(), 4);
    EXPECT_EQ(m_renderer->callsOf(0), 0);  // the separator
    expectPreviewsMatchIds();
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Preset Render - Queued at 4 , id: 4")))
        << log.messages().join(QLatin1Char('|')).toStdString();

    m_panel->startRender();
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_renderer->total(), 4);  // all previews exist

    QList<OptionSet> list = m_panel->presets();
    // The new id is what marks the preset as changed. Its old preview belongs to an id no longer
    // in the list, so the refresh drops it and the next start renders this one alone: 4 + 1 = 5
    // calls.
    list[1].id = m_panel->nextPresetId();  // "Portrait" changed
    m_panel->setPresets(list, 4);
    m_panel->refreshPresets();
    EXPECT_TRUE(previewOf(1).isNull());
    m_panel->startRender();
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_renderer->total(), 5);
    EXPECT_EQ(m_renderer->callsOf(list[1].id), 1);
    expectPreviewsMatchIds();
}

// Many user presets: previews are rendered for the items in sight and kept
// within the cache bound, never one for every preset.
TEST_F(PresetPreviews, ManyPresetsRenderWhatIsInSightWithinTheCacheBound) {
    // Three times the bound, so rendering the whole list could not pass the checks below.
    const int count = 3 * PresetsPanelUI::kMaxPreviews;
    QList<OptionSet> list = m_panel->presets();
    for (int i = 0; i < count; ++i) {
        OptionSet p(QStringLiteral("Mine %1").arg(i), QStringLiteral("1.1"));
        p.id = m_panel->nextPresetId();
        list << p;
    }
    m_panel->setPresets(list, 4);
    m_panel->fillPresets();
    const auto previews = [&] {
        int n = 0;
        for (int i = 0; i < m_panel->comboBox()->count(); ++i)
            n += previewOf(i).isNull() ? 0 : 1;
        return n;
    };
    useRenderer();
    m_panel->restartRender(kThumbnail);
    ASSERT_TRUE(settled());
    EXPECT_LE(m_renderer->total(), PresetsPanelUI::kMaxPreviews);
    EXPECT_GT(m_renderer->total(), 0);
    EXPECT_FALSE(previewOf(0).isNull()) << "the current preset is in sight";

    // Items far down the list are rendered as they are highlighted; the
    // oldest previews give way.
    openList();
    const int last = m_panel->comboBox()->count() - 1;
    // The loop runs from last down to end + 1, which is kMaxPreviews + 8 items: enough to fill the
    // cache and push out the ones highlighted first.
    const int end = last - PresetsPanelUI::kMaxPreviews - 8;
    for (int i = last; i > end; --i) {
        m_panel->OnComboPresetsHighlighted(i);
        // Settling after each step keeps one highlight from merging with the next, so the order in
        // which previews age is known.
        ASSERT_TRUE(settled());
        EXPECT_FALSE(previewOf(i).isNull()) << i;
        EXPECT_LE(previews(), PresetsPanelUI::kMaxPreviews) << i;
    }
    EXPECT_EQ(previewOf(end + 1).pixel(0, 0), colourOf(m_panel->presets()[end + 1].id).rgba());
    EXPECT_TRUE(previewOf(last).isNull()) << "the oldest gave way";
    m_panel->comboBox()->hidePopup();
    EXPECT_LT(m_renderer->total(), count);
}

TEST_F(PresetPreviews, ResultsFindTheirPresetByIdAndADeletedOneIsDropped) {
    useRenderer();
    // With the gate shut the batch cannot end before the list is changed.
    holdBatches();
    m_panel->restartRender(kThumbnail);
    ASSERT_TRUE(m_panel->isRendering());
    // While the batch runs, "Portrait" goes: every entry after it moves up.
    QList<OptionSet> list = m_panel->presets();
    const int removedId = list[1].id;
    list.removeAt(1);
    // The first user preset has moved from index 4 to 3.
    m_panel->setPresets(list, 3);
    m_panel->fillPresets();
    releaseBatches();
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_renderer->callsOf(removedId), 1);
    // "Strong" has moved from index 2 to 1 and must show the colour of id 3. Matching by index
    // would put the picture of id 2, the removed preset, there.
    expectPreviewsMatchIds();
}

TEST_F(PresetPreviews, ASaveDuringABatchWaitsForIt) {
    useRenderer();
    holdBatches();
    m_panel->restartRender(kThumbnail);
    // One call is inside the renderer now, so the save below surely falls into a running batch.
    ASSERT_TRUE(WidgetTest::waitFor([&] { return m_renderer->total() >= 1; }));
    m_panel->setModified();
    m_panel->setPresetName(QStringLiteral("Later"));
    OptionSet options(QStringLiteral("Default"), QStringLiteral("1.1"));
    ASSERT_TRUE(m_panel->savePreset(options));
    const int savedId = m_panel->presets().last().id;
    // Gives a job that wrongly did not wait the time to show up in the count.
    QTest::qWait(30);
    EXPECT_EQ(m_renderer->callsOf(savedId), 0);
    releaseBatches();
    // The saved preset is appended behind "Mine", at index 5. Waiting for its picture first makes
    // sure that the second batch has run.
    ASSERT_TRUE(WidgetTest::waitFor([&] { return !previewOf(5).isNull(); }, 5000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_renderer->callsOf(savedId), 1);
    expectPreviewsMatchIds();
}

TEST_F(PresetPreviews, CancelReturnsWithTheBatchDoneAndItsSignalsHandled) {
    m_renderer->waitForCancel = true;
    useRenderer();
    ZelvoTest::MessageCapture log("lib.cmp.panels.presets");
    m_panel->restartRender(kThumbnail);
    ASSERT_TRUE(WidgetTest::waitFor([&] { return m_renderer->total() >= 1; }));
    m_panel->renderPreset(0);  // waits for the batch
    // The renderer leaves its loop only through this call. The checks that follow run without the
    // event loop, so the idle state and the log line must both be there when it returns.
    m_panel->cancelRender();
    EXPECT_FALSE(m_panel->isRendering());
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains(QStringLiteral("Preview Render canceled\n")) ||
                lines.contains(QStringLiteral("Preview Render finished\n")))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_panel->renderProgress()->isCancelled());
    // Runs the event loop, where a job that was kept by mistake would start its batch.
    QTest::qWait(30);
    EXPECT_FALSE(m_panel->isRendering());  // the waiting job was dropped

    m_renderer->waitForCancel = false;
    m_panel->startRender();  // clears the cancel bit and renders what is missing
    ASSERT_TRUE(settled());
    expectPreviewsMatchIds();
}

TEST_F(PresetPreviews, ThePopupShowsTheClockThenThePreviewBesideTheCorner) {
    useRenderer();
    holdBatches();
    m_panel->restartRender(kThumbnail);
    openList();
    QTest::keyClick(m_panel->comboBox()->view(), Qt::Key_Down);
    ASSERT_EQ(m_panel->highlightedPreset(), 1);
    QWidget* popup = m_panel->previewPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    // The popup is 10 pixels larger than the picture each way: 74 by 58 for a 64 by 48 preview.
    const QSize popupSize = kThumbnail + QSize(10, 10);
    EXPECT_EQ(popup->size(), popupSize);
    // The popup's lower right corner lies 10 pixels left of and above the joint: with the joint at
    // x, y on the screen, the popup is at x - 84, y - 68.
    EXPECT_EQ(popup->pos(), m_joint->mapToGlobal(QPoint(0, 0)) - QPoint(popupSize.width(), popupSize.height()) -
                                QPoint(10, 10));
    const QImage clock(QStringLiteral(":/images/clock.png"));
    ASSERT_FALSE(clock.isNull());
    // Both sides are brought to one format first, as a pixmap may hold its pixels in another one
    // than the loaded file.
    EXPECT_EQ(m_panel->previewLabel()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
              clock.convertToFormat(QImage::Format_ARGB32));

    releaseBatches();
    const QRgb expected = colourOf(m_panel->presets()[1].id).rgba();
    // The highlight does not change here: the arriving result itself must replace the clock. The
    // size is compared first so that the pixel is read only from a picture that has it.
    ASSERT_TRUE(WidgetTest::waitFor([&] {
        const QPixmap p = m_panel->previewLabel()->pixmap(Qt::ReturnByValue);
        return p.size() == kThumbnail && p.toImage().pixel(5, 5) == expected;
    }));

    m_panel->comboBox()->hidePopup();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_panel->highlightedPreset(), -1);

    // A new source size: every preview again, and the popup follows.
    const QSize larger(90, 60);
    m_panel->restartRender(larger);
    ASSERT_TRUE(settled());
    // Once for the first size and once for this one, though a preview already existed.
    EXPECT_EQ(m_renderer->callsOf(m_panel->presets()[1].id), 2);
    openList();
    QTest::keyClick(m_panel->comboBox()->view(), Qt::Key_Down);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->size(), larger + QSize(10, 10));
    // The list closing by its window alone hides the popup too.
    m_panel->comboBox()->view()->window()->hide();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(m_panel->highlightedPreset(), -1);
}

// A list that opens onto the current item (upward, or under a still mouse)
// highlights nothing new; the current preset's preview shows all the same.
TEST_F(PresetPreviews, TheListShowsTheCurrentPresetsPreviewAsItOpens) {
    useRenderer();
    m_panel->setCurrentPreset(2);
    m_panel->restartRender(kThumbnail);
    ASSERT_TRUE(settled());
    openList();
    QWidget* popup = m_panel->previewPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(m_panel->highlightedPreset(), 2);
    const QPixmap shown = m_panel->previewLabel()->pixmap(Qt::ReturnByValue);
    // Tells the preview from the clock or an empty label, and makes sure that pixel 5,5 exists
    // before it is read.
    ASSERT_EQ(shown.size(), kThumbnail);
    EXPECT_EQ(shown.toImage().pixel(5, 5), colourOf(m_panel->presets()[2].id).rgba());
    m_panel->comboBox()->hidePopup();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PresetPreviews, AThrowingRenderFunctionGivesNoPreview) {
    m_renderer->throwFor = m_panel->presets()[2].id;
    useRenderer();
    m_panel->restartRender(kThumbnail);
    // The exception must not leave the panel in its rendering state, or this would time out.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(previewOf(2).isNull());
    EXPECT_FALSE(previewOf(0).isNull());
    // This item comes after the failing one in the list, so one throw does not cost the others
    // their previews.
    EXPECT_FALSE(previewOf(4).isNull());
}

TEST(PresetThumbnail, IsArgb32WithinTheLongerSide) {
    Zelvo::DataStorage::PixelPlane plane(Zelvo::DataStorage::ChannelSet(0x1Cu), Zelvo::DataStorage::kTypeU8,
                                         QSize(900, 300));
    const QImage image = toArgb32Image(plane, 450);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    // The longer side goes from 900 to 450, and the shorter one is halved with it, from 300 to
    // 150. A plane without pixels gives a null image.
    EXPECT_EQ(image.size(), QSize(450, 150));
    EXPECT_TRUE(toArgb32Image(Zelvo::DataStorage::PixelPlane(), 450).isNull());
}

} // namespace
