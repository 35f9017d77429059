/*
 * Places the tabs, scroll bars, info bar, rulers and GPU widget of an image window, and divides
 * the GPU widget among the viewports by split mode. setGeometry is the centre: changes of mode,
 * direction, side, tab or divider first store their state in the MultiViewport and then come back
 * to it through Relayout. Mode and tab changes block view syncing, prepare pending views, lay out,
 * apply those views, and unblock before signals go out. Captions, split line colour and the
 * floating progress strip follow the same state.
 */
#include "view/window/ImageWindowLayout.h"

#include "ui/style/Palette.h"
#include "ui/style/Style.h"
#include "ui/widgets/ZelvoStyledPushBTab.h"
#include "view/opengl/GLLogging.h"
#include "view/opengl/GPUWidget.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/viewport/FastViewport.h"
#include "view/window/MultiViewport.h"
#include "view/window/ScrollBarsJoint.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// Extended colours of the split line: joined split, the other modes.
constexpr int kSplitLineJoinedColor = 68;
constexpr int kSplitLineOtherColor = 69;
// Room the layout keeps for the image besides the bars and tabs.
constexpr int kMinImageSide = 131;
// Font weights above this count as bold.
constexpr int kBoldThreshold = 57;
// Position changes below this do not re-lay out.
constexpr double kPositionEpsilon = static_cast<double>(1e-6f);

// Dynamic properties on the progress widget: the first marks a show that was asked for while the
// window was hidden, the second is set on showing and stays until RefreshProgressGeometry runs.
const char* const kReshowProgress = "ReshowProgress";
const char* const kRefreshGeometry = "RefreshGeomety";
// Indexed by tab and by viewport alike. The texts are only marked for translation here; the lookup
// happens at use and needs the same context, "ImageWindow".
const char* const kTabTexts[2] = {QT_TRANSLATE_NOOP("ImageWindow", "After"),
                                  QT_TRANSLATE_NOOP("ImageWindow", "Before")};

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(double v) { return static_cast<int>(std::lround(v)); }

// True for the modes that show both viewports at once; tabbed mode shows one at a time and so does
// not count.
bool isSplit(int mode) { return mode == MultiViewport::kJoined || mode == MultiViewport::kSideBySide; }

// Whether the widget is an item of a layout other than its own.
bool inLayout(const QLayout* layout, const QWidget* widget) {
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item)
            continue;
        if (item->widget() == widget)
            return true;
        // Nested layouts are searched too, so a widget counts however deep it sits.
        if (item->layout() && inLayout(item->layout(), widget))
            return true;
    }
    return false;
}

} // namespace

// The layout installs itself on the window, and the bars and tabs are the window's children. The
// MultiViewport is used without a null check throughout, so it must exist and outlive the calls
// made here.
ImageWindowLayout::ImageWindowLayout(QWidget* window, MultiViewport* multiViewport)
    : QLayout(window), m_multiViewport(multiViewport) {
    for (int i = 0; i < 2; ++i) {
        m_tabs[i] = new ZelvoStyledPushBTab(window);
        m_tabs[i]->setCheckable(true);
        // The tabs stay hidden until ApplySplitMode enters tabbed mode.
        m_tabs[i]->hide();
        // The untranslated text is kept so that Retranslate can look it up again for another
        // language.
        m_labels[i] = QString::fromLatin1(kTabTexts[i]);
    }
    m_tabs[kAfter]->setChecked(true);
    SetTabBold(kAfter, true);
    m_tabs[kBefore]->setChecked(false);

    m_vertical = new QScrollBar(Qt::Vertical, window);
    m_vertical->setObjectName(QStringLiteral("VertScroll"));
    // The bar's length comes from setGeometry alone, so its own length hint is ignored; the
    // horizontal bar does the same across.
    m_vertical->setSizePolicy(m_vertical->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    m_vertical->setProperty("noScrollRightBorder", true);
    m_horizontal = new QScrollBar(Qt::Horizontal, window);
    m_horizontal->setObjectName(QStringLiteral("HorzScroll"));
    m_horizontal->setSizePolicy(QSizePolicy::Ignored, m_horizontal->sizePolicy().verticalPolicy());
    m_infoBar = new QHBoxLayout;
    m_infoBar->setObjectName(QStringLiteral("InfoBarLayout"));
    m_infoBar->setSpacing(0);
    m_infoBar->setContentsMargins(0, 0, 0, 0);
    // Makes this layout the parent of the info bar layout, which is then deleted along with it.
    addChildLayout(m_infoBar);
    m_infoBar->addWidget(m_horizontal);
    m_joint = new ScrollBarsJoint(window);
    m_joint->setObjectName(QStringLiteral("ScrollBarsJoint"));
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The signal is looked up at run time because a plain QApplication has none of that name
        // and the connect would fail with a warning. The connection goes by text, so
        // UpdateSplitterColor must remain a slot under this exact name.
        if (app->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(app, SIGNAL(styleChanged()), this, SLOT(UpdateSplitterColor()));
    }
}

ImageWindowLayout::~ImageWindowLayout() = default;

// The layout positions its own fixed members and takes no others. For a widget given through
// addWidget the item is deleted, but the widget itself lives on.
void ImageWindowLayout::addItem(QLayoutItem* item) { delete item; }

QWidget* ImageWindowLayout::Window() const { return parentWidget(); }

QPushButton* ImageWindowLayout::GetTabButton(int index) const {
    return index == kAfter || index == kBefore ? m_tabs[index] : nullptr;
}

bool ImageWindowLayout::IsJoinedSplit() const { return m_multiViewport->GetSplitMode() == MultiViewport::kJoined; }

// The "Before" tab's size stands for both tabs. For example, tabbed with tabs of 80x24, a bar 16
// wide, an info bar 16 high and rulers of 20 gives 160+16+20+131 = 327 across and 25+16+20+131 =
// 192 down.
QSize ImageWindowLayout::SizeFrom(bool hint) const {
    const bool tabbed = m_multiViewport->GetSplitMode() == MultiViewport::kTabbed;
    const QSize tab = hint ? m_tabs[kBefore]->sizeHint() : m_tabs[kBefore]->minimumSizeHint();
    const QSize bar = hint ? m_vertical->sizeHint() : m_vertical->minimumSizeHint();
    const QSize info = hint ? m_infoBar->sizeHint() : m_infoBar->minimumSize();
    const int t = m_rulers && m_rulers->AreRulersShown() ? m_rulers->RulerThickness() : 0;
    return QSize((tabbed ? 2 * tab.width() : 0) + bar.width() + t + kMinImageSide,
                 (tabbed ? tab.height() + 1 : 0) + info.height() + t + kMinImageSide);
}

QSize ImageWindowLayout::minimumSize() const { return SizeFrom(false); }
QSize ImageWindowLayout::sizeHint() const { return SizeFrom(true); }

// Works from the outside in: each step takes its strip off the rectangle that the next one uses,
// so the order matters. x and y are the first pixel inside, X and Y the first one past the end,
// hence the -1 wherever a QRect is built from two corners.
void ImageWindowLayout::setGeometry(const QRect& r) {
    // An empty rectangle is ignored and everything keeps its last place.
    if (r.left() > r.right() || r.top() > r.bottom())
        return;
    QLayout::setGeometry(r);
    int x = r.left();
    int y = r.top();
    int X = r.right() + 1;
    int Y = r.bottom() + 1;
    const int mode = m_multiViewport->GetSplitMode();
    const bool swapped = m_multiViewport->IsSplitSwapped();

    if (mode == MultiViewport::kTabbed) {
        QPushButton* left = m_tabs[swapped ? kAfter : kBefore];
        QPushButton* right = m_tabs[swapped ? kBefore : kAfter];
        const int h = left->sizeHint().height();
        // The right tab takes the odd pixel: a width of 101 gives 50 on the left and 51 on the
        // right.
        const int half = (X - x) / 2;
        left->setGeometry(QRect(QPoint(x, y), QPoint(x + half - 1, y + h - 1)));
        right->setGeometry(QRect(QPoint(x + half, y), QPoint(X - 1, y + h - 1)));
        y += h;
    }

    const bool modern = Style::isModern();
    const int m = modern ? 1 : 0;
    // The classic look leaves one pixel free on all four sides. The modern one leaves it at the
    // left here and at the top further down, after the bars are placed.
    if (!modern) {
        X -= 1;
        Y -= 1;
        x += 1;
        y += 1;
    } else {
        x += 1;
    }
    // With rulers in the modern look the bars start one ruler thickness further in, and X and Y
    // keep the bars' room until the rulers are laid out. That room comes off only in x2 and y2; in
    // the other cases it comes off at once.
    const bool k = modern && m_rulers && m_rulers->AreRulersShown();
    const QSize hs = m_horizontal->sizeHint();
    const QSize vs = m_vertical->sizeHint();
    const int t = k ? m_rulers->RulerThickness() : 0;

    // The vertical bar and the joint need X as the outer right edge, so they are placed before X
    // may give up the bar's width.
    m_vertical->setGeometry(QRect(QPoint(X - vs.width(), y - m + t), QPoint(X - 1, Y - hs.height() + m - 1)));
    m_joint->setGeometry(QRect(QPoint(X - vs.width(), Y - hs.height()), QPoint(modern ? X : X - 1, Y - 1)));
    if (!k)
        X -= vs.width();
    m_infoBar->setGeometry(
        QRect(QPoint(x - m + t, Y - hs.height()), QPoint(X + m - 1 - (k ? hs.height() : 0), Y - 1)));
    if (!k)
        Y -= hs.height();
    if (modern)
        y += 1;

    if (m_rulers) {
        // Only the left and top edges are read back from the area, so the image moves right and
        // down by what the rulers take there.
        IRect area(x, y, X, Y);
        m_rulers->Layout(area);
        x = area.left;
        y = area.top;
    }

    const int x2 = X - (k ? vs.width() : 0);
    const int y2 = Y - (k ? hs.height() : 0);
    GPU::GPUWidget* gpu = m_multiViewport->GetGPUWidget();
    // Leaves one pixel free before x2 and y2. The size equals w and h below: x = 1 and x2 = 801
    // make columns 1 to 799, so w = 799. The viewport rectangles start at (0, 0) of this widget.
    if (gpu)
        gpu->setGeometry(QRect(QPoint(x, y), QPoint(x2 - 2, y2 - 2)));
    const int w = std::max(0, x2 - 1 - x);
    const int h = std::max(0, y2 - 1 - y);

    // One viewport takes the whole area; the hidden one keeps its old rectangle until it is shown
    // and laid out.
    if (!isSplit(mode)) {
        GPU::FastViewport* active = m_multiViewport->GetActiveViewport();
        if (!active)
            active = m_multiViewport->GetCurrentViewport();
        if (active)
            active->SetViewportRect(IRect(0, 0, w, h));
    } else {
        // The split position is the master's share. Unswapped, the slave comes first (left or
        // top), so the first share is the rest: position 0.25 with 1000 pixels besides the line
        // gives the slave 750 and the master 250. Side by side ignores the stored position and
        // halves the area.
        double p = mode == MultiViewport::kJoined ? m_multiViewport->GetSplitPosition() : 0.5;
        if (!swapped)
            p = 1.0 - p;
        const int line = MultiViewport::kSplitLineWidth;
        IRect first, split, second;
        ISize combined;
        if (m_multiViewport->GetSplitDirection() == MultiViewport::kLeftRight) {
            const int s = roundHalfAway(p * (w - line));
            first = IRect(0, 0, s, h);
            split = IRect(s, 0, s + line, h);
            second = IRect(s + line, 0, w, h);
            // The combined size leaves the line out, so that the two parts together make up one
            // continuous view.
            combined = ISize(w - line, h);
        } else {
            const int s = roundHalfAway(p * (h - line));
            first = IRect(0, 0, w, s);
            split = IRect(0, s, w, s + line);
            second = IRect(0, s + line, w, h);
            combined = ISize(w, h - line);
        }
        const int firstIndex = swapped ? MultiViewport::kMaster : MultiViewport::kSlave;
        // Indexed by viewport, with the master at 0 and the slave at 1, whichever of them comes
        // first on screen.
        const IRect rects[2] = {firstIndex == MultiViewport::kMaster ? first : second,
                                firstIndex == MultiViewport::kMaster ? second : first};
        for (int i = 0; i < 2; ++i) {
            GPU::FastViewport* viewport = m_multiViewport->GetViewport(i);
            if (!viewport)
                continue;
            // The pending view is worked out from the size the viewport is about to get, as its
            // own rectangle changes only in the step after.
            if (mode == MultiViewport::kJoined) {
                const ISize size(rects[i].width(), rects[i].height());
                m_multiViewport->SetPendingFromCombined(i, size, m_multiViewport->GetCombinedRect(i, size, combined));
            }
            viewport->SetViewportRect(rects[i]);
        }
        if (GPU::FastViewport* lineViewport = m_multiViewport->GetSplitLineViewport())
            lineViewport->SetViewportRect(split);
        // The line runs the full length of its strip, so it has to be set again whenever w or h
        // changes.
        GPU::Decoration* decoration = m_multiViewport->GetSplitLineDecoration();
        decoration->BeginUpdate();
        if (m_multiViewport->GetSplitDirection() == MultiViewport::kLeftRight)
            decoration->SetLine(MultiViewport::kSplitLineShape, 1, 0, 1, h);
        else
            decoration->SetLine(MultiViewport::kSplitLineShape, 0, 1, w, 1);
        decoration->EndUpdate();
    }

    // The strip is a top-level window of its own and does not move with the layout, so it is lined
    // up again here.
    if (m_progress && m_progress->isVisible())
        RefreshProgressGeometry();
}

void ImageWindowLayout::Relayout() {
    // An invalidated layout has forgotten its rectangle until Qt activates
    // it again: the window's own contents rectangle stands in.
    QRect r = geometry();
    if (r.left() > r.right() || r.top() > r.bottom())
        r = Window()->contentsRect();
    if (r.left() <= r.right() && r.top() <= r.bottom())
        setGeometry(r);
}

// --- split modes

void ImageWindowLayout::ApplySplitMode(int mode, int direction) {
    // Syncing stays blocked while mode, viewports and rectangles disagree with each other; the
    // signals at the end go out once they match again.
    MultiViewport* mv = m_multiViewport;
    mv->BlockSync();
    const int old = mv->GetSplitMode();
    mv->SetSplitMode(mode);
    mv->SetSplitDirection(direction);
    // The viewport whose view carries over to the new mode: the shown tab's when leaving tabbed
    // mode, else viewport 0.
    int previous = old == MultiViewport::kTabbed ? m_tabIndex : 0;
    if (old == MultiViewport::kJoined && mode != MultiViewport::kJoined) {
        mv->LeaveJoinedSplit();
        previous = 0;
    }
    if (isSplit(mode)) {
        // Must come before the captions: the slave viewport may be created in this call, and
        // SetCaptionsVisible gives texts only to viewports that exist.
        ShowModeViewports(mode, mv->GetActiveViewportIndex(), previous);
        SetCaptionsVisible(true);
        ShowTabs(false);
    } else if (mode == MultiViewport::kTabbed) {
        ShowModeViewports(mode, m_tabIndex, previous);
        ShowTabs(true);
        // The tab row takes its room at once, not only when the layout
        // request of the shown buttons comes round: the view set right after
        // the mode change keeps its place.
        Relayout();
        SetCaptionsVisible(false);
    } else {
        ShowModeViewports(MultiViewport::kSingle, 0, previous);
        ShowTabs(false);
        SetCaptionsVisible(false);
    }
    // Applied last, when the viewports have their final rectangles.
    mv->ApplyPendingViews();
    if (m_rulers)
        m_rulers->OnSplitModeChanged();
    mv->UnblockSync();
    mv->EmitSetBaseImage();
    mv->EmitViewportMoved();
}

void ImageWindowLayout::ShowTabs(bool show) {
    for (ZelvoStyledPushBTab* tab : m_tabs)
        tab->setVisible(show);
}

void ImageWindowLayout::ApplyJoinedAlignment() {
    const int align = m_multiViewport->GetSplitDirection() == MultiViewport::kLeftRight ? 1 : -1;
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* viewport = m_multiViewport->GetViewport(i))
            viewport->SetAlignMode(align);
}

// Shows the viewports a mode needs and hands on the view of the previous one. Single and split
// modes are laid out here, while tabbed mode returns without that and leaves Relayout to the
// caller. The mode must already be set on the MultiViewport, because setGeometry reads it from
// there.
void ImageWindowLayout::ShowModeViewports(int mode, int index, int previous) {
    MultiViewport* mv = m_multiViewport;
    auto showOnly = [mv](int shown) {
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* viewport = mv->GetViewport(i))
                viewport->setVisible(i == shown);
    };
    if (mode == MultiViewport::kSingle) {
        mv->SetActiveViewportIndex(index);
        if (index != previous)
            mv->SyncPendingViews(previous, index);
        showOnly(index);
        Relayout();
        return;
    }
    // The slave is created on first need and stays for later mode changes. It starts with the
    // master's background colour.
    if (!mv->GetViewport(MultiViewport::kSlave)) {
        auto* slave = new GPU::FastViewport(nullptr);
        slave->setObjectName(QStringLiteral("ImageWindowSlaveViewport"));
        slave->setVisible(index == MultiViewport::kSlave);
        if (GPU::FastViewport* master = mv->GetViewport(MultiViewport::kMaster))
            slave->SetBackgroundColor(master->GetBackgroundColor());
        mv->SetViewport(MultiViewport::kSlave, slave);
    }
    mv->SetActiveViewportIndex(index);
    if (mode == MultiViewport::kTabbed) {
        if (index != previous)
            mv->SyncPendingViews(previous, index);
        showOnly(index);
        return;
    }
    // Packs side and direction into one number: swapped adds 1 and the direction adds twice its
    // value, so swapped with direction 1 gives 3. DividerFrom reads values below 2 as left and
    // right.
    m_arrangement = (mv->IsSplitSwapped() ? 1 : 0) + 2 * mv->GetSplitDirection();
    if (mode == MultiViewport::kSideBySide) {
        mv->SyncPendingViews(previous, MultiViewport::kNone);
    } else {
        // A joined split copies no view: it takes its pivot from the previous viewport, and
        // setGeometry then derives both pending views from the combined rectangle.
        ApplyJoinedAlignment();
        mv->SetCombinedPivotFrom(previous);
    }
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* viewport = mv->GetViewport(i))
            viewport->setVisible(true);
    Relayout();
}

void ImageWindowLayout::SetSplitDirection(int direction) {
    MultiViewport* mv = m_multiViewport;
    if (direction == mv->GetSplitDirection())
        return;
    mv->SetSplitDirection(direction);
    const int mode = mv->GetSplitMode();
    // Outside the split modes the direction is only stored.
    if (!isSplit(mode))
        return;
    if (mode == MultiViewport::kJoined)
        ApplyJoinedAlignment();
    mv->BlockSync();
    const int arrangement = (mv->IsSplitSwapped() ? 1 : 0) + 2 * direction;
    // A hidden window just records the new arrangement and is not laid out here.
    if (arrangement != m_arrangement) {
        m_arrangement = arrangement;
        if (Window()->isVisible())
            Relayout();
    }
    UpdateCaptionAlignment();
    mv->UnblockSync();
    const bool joined = mode == MultiViewport::kJoined;
    if (m_rulers)
        m_rulers->Refresh(true, joined, joined, joined);
    mv->EmitViewportMoved();
    mv->EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetSplitSwapped(bool swapped) {
    MultiViewport* mv = m_multiViewport;
    if (swapped == mv->IsSplitSwapped())
        return;
    mv->SetSplitSwapped(swapped);
    const int mode = mv->GetSplitMode();
    if (mode == MultiViewport::kSingle)
        return;
    // Only the two buttons change places; the shown viewport stays the same.
    if (mode == MultiViewport::kTabbed) {
        if (Window()->isVisible()) {
            mv->BlockSync();
            Relayout();
            mv->UnblockSync();
        }
        return;
    }
    mv->BlockSync();
    const bool joined = mode == MultiViewport::kJoined;
    // Mirrors the position so that the divider stays where it is on screen. At 0.3 unswapped the
    // slave comes first with 0.7; swapped, the master comes first and 0.7 is now its share. This
    // has to precede Relayout, which reads the position.
    if (joined)
        mv->SetSplitPosition(1.0 - mv->GetSplitPosition());
    const int arrangement = (swapped ? 1 : 0) + 2 * mv->GetSplitDirection();
    if (arrangement != m_arrangement) {
        m_arrangement = arrangement;
        if (Window()->isVisible())
            Relayout();
    }
    UpdateCaptionAlignment();
    // The layout above has just set new pending views for the joined split.
    if (joined)
        mv->ApplyPendingViews();
    mv->UnblockSync();
    if (m_rulers)
        m_rulers->Refresh(true, joined, joined, joined);
    mv->EmitViewportMoved();
    mv->EmitDefferedUpdate(false);
}

// --- tabs

void ImageWindowLayout::SetTabBold(int index, bool bold) {
    QFont font = m_tabs[index]->font();
    const bool isBold = font.weight() > kBoldThreshold;
    if (isBold == bold)
        return;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    m_tabs[index]->setFont(font);
}

void ImageWindowLayout::SelectTab(int index) {
    if (index != kAfter && index != kBefore)
        return;
    // In tabbed mode only the button is checked and m_tabIndex stays as it is, since SetTabIndex
    // does the real switch. In the other modes the choice is remembered, and ApplySplitMode shows
    // that tab when tabbed mode is entered.
    if (m_multiViewport->GetSplitMode() == MultiViewport::kTabbed) {
        m_tabs[index]->setChecked(true);
        return;
    }
    SetTabBold(m_tabIndex, false);
    SetTabBold(index, true);
    m_tabIndex = index;
    m_tabs[index]->setChecked(true);
}

// Meant for tabbed mode: it hides the other tab's viewport without looking at the mode. The new
// tab takes over the old one's view, is laid out and only then has its pending view applied.
void ImageWindowLayout::SetTabIndex(int index) {
    if (index != kAfter && index != kBefore)
        return;
    MultiViewport* mv = m_multiViewport;
    mv->BlockSync();
    const int old = m_tabIndex;
    SetTabBold(old, false);
    SetTabBold(index, true);
    m_tabIndex = index;
    m_tabs[index]->setChecked(true);
    mv->SetActiveViewportIndex(index);
    mv->SyncPendingViews(old, index);
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* viewport = mv->GetViewport(i))
            viewport->setVisible(i == index);
    // The tab shown takes the view area (the hidden one keeps its own).
    Relayout();
    mv->ApplyPendingViews();
    mv->UnblockSync();
    mv->EmitSetBaseImage();
}

// --- captions

void ImageWindowLayout::SetCaptionsVisible(bool show) {
    const int mode = m_multiViewport->GetSplitMode();
    // A repeated call leaves texts and line alone, but realigns the captions because side or
    // direction may have changed.
    if (show == m_captionsShown) {
        if (show && isSplit(mode))
            UpdateCaptionAlignment();
        return;
    }
    // Set before UpdateCaptionAlignment is called, which does nothing while the flag is false.
    m_captionsShown = show;
    for (int i = 0; i < 2; ++i) {
        if (GPU::FastViewport* viewport = m_multiViewport->GetViewport(i))
            viewport->SetLabelText(show && isSplit(mode) ? QCoreApplication::translate("ImageWindow", kTabTexts[i])
                                                         : QString());
    }
    UpdateCaptionAlignment();
    // The split line appears and disappears together with the captions.
    if (GPU::FastViewport* line = m_multiViewport->GetSplitLineViewport())
        line->setVisible(show);
    m_multiViewport->GetSplitLineDecoration()->SetVisible(show);
    if (show)
        UpdateSplitterColor();
}

void ImageWindowLayout::UpdateCaptionAlignment() {
    if (!m_captionsShown || !isSplit(m_multiViewport->GetSplitMode()))
        return;
    // Captions sit at the outer edges, away from the split line. Unswapped, the slave is left or
    // on top and the master right or at the bottom; swapping exchanges the two alignments.
    int master, slave;
    if (m_multiViewport->GetSplitDirection() == MultiViewport::kLeftRight) {
        master = Qt::AlignBottom | Qt::AlignRight;
        slave = Qt::AlignBottom | Qt::AlignLeft;
    } else {
        master = Qt::AlignBottom | Qt::AlignLeft;
        slave = Qt::AlignTop | Qt::AlignLeft;
    }
    if (m_multiViewport->IsSplitSwapped())
        std::swap(master, slave);
    const int aligns[2] = {master, slave};
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* viewport = m_multiViewport->GetViewport(i);
        if (!viewport)
            continue;
        GPU::sLabelStyle style = viewport->GetLabelStyle();
        if (style.align != aligns[i]) {
            style.align = aligns[i];
            viewport->SetLabelStyle(style);
        } else {
            viewport->UpdateLabel();
        }
    }
}

// The constructor gives the tabs no text, so this must run once before they are shown and again
// after a change of language.
void ImageWindowLayout::Retranslate() {
    for (int i = 0; i < 2; ++i) {
        if (m_labels[i].isEmpty())
            continue;
        const QString text = QCoreApplication::translate("ImageWindow", m_labels[i].toLatin1().constData());
        m_tabs[i]->setText(text);
        if (m_captionsShown && isSplit(m_multiViewport->GetSplitMode()))
            if (GPU::FastViewport* viewport = m_multiViewport->GetViewport(i))
                viewport->SetLabelText(text);
    }
}

void ImageWindowLayout::UpdateSplitterColor() {
    GPU::FastViewport* line = m_multiViewport->GetSplitLineViewport();
    if (!line)
        return;
    // The strip around the line takes the window's own background, so this must run again when the
    // palette changes.
    line->SetBackgroundColor(Window()->palette().color(QPalette::Window));
    GPU::Decoration* decoration = m_multiViewport->GetSplitLineDecoration();
    decoration->BeginUpdate();
    decoration->SetShapeColor(MultiViewport::kSplitLineShape,
                              Style::extendedColor(IsJoinedSplit() ? kSplitLineJoinedColor : kSplitLineOtherColor));
    decoration->EndUpdate();
}

// --- split line

void ImageWindowLayout::BeginDividerDrag(const QPoint& pos) {
    // The drag is always reckoned from this start and not from the last move, so rounding and
    // clamping do not add up on the way.
    m_draggingDivider = true;
    m_dragStart = pos;
    m_dragStartPosition = m_multiViewport->GetSplitPosition();
}

// Works in the share of the first viewport, which grows as the pointer moves right or down, and
// turns the result back into the master's share. Unswapped from 0.4 with a widget 1000 wide, a
// move of 100 to the right takes q from 0.6 to 0.7 and returns 0.3. Both points must be in the
// same coordinates.
double ImageWindowLayout::DividerFrom(const QPoint& pos) const {
    GPU::GPUWidget* gpu = m_multiViewport->GetGPUWidget();
    if (!gpu)
        return 0.5;
    const bool swapped = m_multiViewport->IsSplitSwapped();
    double q = m_dragStartPosition;
    if (!swapped)
        q = 1.0 - q;
    if (m_arrangement < 2) {
        // A widget without width or height leaves the share unchanged and avoids a division by
        // zero.
        if (gpu->width() > 0)
            q += double(pos.x() - m_dragStart.x()) / gpu->width();
    } else if (gpu->height() > 0) {
        q += double(pos.y() - m_dragStart.y()) / gpu->height();
    }
    q = std::clamp(q, kMinDivider, kMaxDivider);
    if (!swapped)
        q = 1.0 - q;
    return std::clamp(q, kMinDivider, kMaxDivider);
}

void ImageWindowLayout::DragDivider(const QPoint& pos) { SetDividerPosition(DividerFrom(pos)); }

void ImageWindowLayout::EndDividerDrag(const QPoint& pos) {
    m_draggingDivider = false;
    SetDividerPosition(DividerFrom(pos));
}

void ImageWindowLayout::SetDividerPosition(double position) {
    const double q = std::clamp(position, kMinDivider, kMaxDivider);
    if (std::fabs(q - m_multiViewport->GetSplitPosition()) <= kPositionEpsilon)
        return;
    m_multiViewport->SetSplitPosition(q);
    // Only a joined split depends on the position, as side by side uses halves. Otherwise the
    // value is just stored for later.
    if (IsJoinedSplit() && Window()->isVisible())
        Relayout();
}

// --- progress strip

void ImageWindowLayout::SetProgressWidget(QWidget* widget) {
    // The old widget is hidden and its pending show dropped, but it is not deleted.
    if (m_progress && m_progress != widget) {
        m_progress->setProperty(kReshowProgress, QVariant());
        if (!m_progress->isHidden())
            m_progress->hide();
        m_progress = nullptr;
    }
    if (!widget || widget == m_progress)
        return;
    const QWidget* parent = widget->parentWidget();
    // A widget managed by another layout is refused, since it is about to become a window of its
    // own. The former widget has already been let go by then, so no progress widget remains.
    if (parent && parent != widget && inLayout(parent->layout(), widget)) {
        qCCritical(GPU::lcDataView, "ProgressWidget has parent layout\n");
        return;
    }
    m_progress = widget;
    widget->hide();
    // As a frameless tool window the strip floats above the image, which is why its geometry is
    // set in global coordinates.
    const Qt::WindowFlags floating = Qt::Tool | Qt::FramelessWindowHint;
    if (widget->windowFlags() != floating) {
        widget->setWindowFlags(floating);
        widget->setAttribute(Qt::WA_MacNoShadow);
    }
}

void ImageWindowLayout::ShowProgress() {
    if (!m_progress || !m_progress->isHidden())
        return;
    // Showing a floating window while its owner is hidden would leave it alone on the screen, so
    // the request is only marked on the widget.
    if (!Window()->isVisible()) {
        m_progress->setProperty(kReshowProgress, 1);
        return;
    }
    m_progress->setProperty(kReshowProgress, QVariant());
    m_progress->setProperty(kRefreshGeometry, 1);
    m_progress->show();
    // A widget with a layout of its own has that layout invalidated and keeps the refresh mark
    // set; one without a layout gets its geometry at once.
    if (QLayout* own = m_progress->layout())
        own->invalidate();
    else
        RefreshProgressGeometry();
    m_progress->raise();
}

// Lays the strip along the top of the GPU widget over its full width, at least kMinProgressHeight
// high. With the widget at (200, 150) and 800 wide it covers columns 200 to 999. Returns true only
// when the geometry really changed.
bool ImageWindowLayout::RefreshProgressGeometry() {
    if (!m_progress)
        return false;
    m_progress->setProperty(kRefreshGeometry, QVariant());
    GPU::GPUWidget* gpu = m_multiViewport->GetGPUWidget();
    if (!gpu)
        return false;
    const QPoint g = gpu->mapToGlobal(QPoint(0, 0));
    const int height = std::max(kMinProgressHeight, m_progress->sizeHint().height());
    const QRect r(QPoint(g.x(), g.y()), QPoint(g.x() + gpu->width() - 1, g.y() + height - 1));
    if (r == m_progress->geometry())
        return false;
    m_progress->setGeometry(r);
    return true;
}

// --- painting

void ImageWindowLayout::PaintBackground(QPaintEvent* event) {
    // Must be called from the window's own paint event, as a QPainter may draw on a widget only
    // then. Painting is clipped to the region that event asks for.
    QWidget* window = Window();
    QPainter painter(window);
    painter.setClipRegion(event->region());
    painter.fillRect(QRect(0, 0, window->width(), window->height()), window->palette().brush(QPalette::Window));
}

} // namespace DataView
} // namespace Zelvo
