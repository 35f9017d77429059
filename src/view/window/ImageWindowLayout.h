#pragma once
// The layout of an image window. It manages no layout items: it makes and
// places by hand the Before/After tab buttons, the two scroll bars (the
// horizontal one in the info bar), the joint between them, the rulers of the
// rulers-and-guides holder and the GPU widget, and cuts the viewport area
// into the viewports and the split line of the multi viewport. It also
// carries out the layout side of split-mode, direction, swap and tab
// changes, drags the split line, shows the viewports' captions and floats
// the window's progress widget over the top of the image.

#include <QLayout>
#include <QPoint>
#include <QString>

class QHBoxLayout;
class QPaintEvent;
class QPushButton;
class QScrollBar;
class ZelvoStyledPushBTab;

namespace Zelvo {
namespace DataView {

class MultiViewport;
class RulersAndGuides;
class ScrollBarsJoint;

class ImageWindowLayout : public QLayout {
    Q_OBJECT

public:
    // Tab indices: 0 "After" (the master), 1 "Before" (the slave).
    enum Tab : int { kAfter = 0, kBefore = 1 };
    static constexpr double kMinDivider = 0.1;
    static constexpr double kMaxDivider = 0.9;
    // The progress strip is at least this high.
    static constexpr int kMinProgressHeight = 24;

    ImageWindowLayout(QWidget* window, MultiViewport* multiViewport);
    ~ImageWindowLayout() override;

    void SetRulersAndGuides(RulersAndGuides* rulers) { m_rulers = rulers; }

    // --- QLayout
    void addItem(QLayoutItem* item) override;
    int count() const override { return 0; }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    bool isEmpty() const override { return false; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    // --- the window's calls
    void SetProgressWidget(QWidget* widget);
    QWidget* GetProgressWidget() const { return m_progress; }
    void ShowProgress();
    bool RefreshProgressGeometry();
    void Retranslate();
    void PaintBackground(QPaintEvent* event);
    void ApplySplitMode(int mode, int direction);
    void SetSplitDirection(int direction);
    void SetSplitSwapped(bool swapped);
    void SelectTab(int index);
    void SetTabIndex(int index);
    int GetTabIndex() const { return m_tabIndex; }
    bool IsJoinedSplit() const;
    void BeginDividerDrag(const QPoint& pos);
    void DragDivider(const QPoint& pos);
    void EndDividerDrag(const QPoint& pos);
    bool IsDraggingDivider() const { return m_draggingDivider; }
    void SetDividerPosition(double position);

    QPushButton* GetTabButton(int index) const;
    QScrollBar* GetVerticalScrollBar() const { return m_vertical; }
    QScrollBar* GetHorizontalScrollBar() const { return m_horizontal; }
    ScrollBarsJoint* GetJoint() const { return m_joint; }
    int GetArrangement() const { return m_arrangement; }
    bool AreCaptionsShown() const { return m_captionsShown; }

public slots:
    void UpdateSplitterColor();

private:
    QSize SizeFrom(bool hint) const;
    void ShowModeViewports(int mode, int index, int previous);
    void Relayout();
    void SetCaptionsVisible(bool show);
    void UpdateCaptionAlignment();
    void SetTabBold(int index, bool bold);
    void ShowTabs(bool show);
    void ApplyJoinedAlignment();
    double DividerFrom(const QPoint& pos) const;
    QWidget* Window() const;

    MultiViewport* m_multiViewport;
    ZelvoStyledPushBTab* m_tabs[2];
    QScrollBar* m_vertical;
    QScrollBar* m_horizontal;
    QHBoxLayout* m_infoBar;
    ScrollBarsJoint* m_joint;
    RulersAndGuides* m_rulers = nullptr;
    int m_arrangement = 0;
    QWidget* m_progress = nullptr;
    bool m_captionsShown = false;
    QString m_labels[2];
    int m_tabIndex = 0;
    bool m_draggingDivider = false;
    QPoint m_dragStart;
    double m_dragStartPosition = 0.0;
};

} // namespace DataView
} // namespace Zelvo
