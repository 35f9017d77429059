#pragma once
// A strip along one edge of a window that holds one content widget and can
// be rolled up. Expanded, the content sits in the strip; rolled up only the
// strip's own button stays, and resting the pointer on the strip shows the
// content in a frameless pop-up beside it (or over it, when the bar is driven
// by buttons elsewhere in the window), which closes again once the pointer
// has left both.

#include <QBrush>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QToolButton;

namespace Zelvo {
namespace GUI {

class RollupBar : public QWidget {
    Q_OBJECT

public:
    // The edges are Qt's dock areas; 0 is no edge.
    enum Edge : int { kNoEdge = 0, kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
    static constexpr int kShowDelayMs = 250;
    static constexpr int kHideDelayMs = 350;

    RollupBar(QWidget* parent = nullptr, int edge = kNoEdge, QWidget* content = nullptr);
    ~RollupBar() override;

    int edge() const { return m_edge; }
    void setEdge(int edge);
    // Replaces the content; the old one is deleted later.
    void setWidget(QWidget* content);
    QWidget* widget() const { return m_content; }
    // Ends with expandChanged also when the state stays.
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }
    void setCollapsible(bool collapsible);
    bool isCollapsible() const { return m_collapsible; }
    void setBrushes(const QBrush& expanded, const QBrush& collapsed);
    // One button drives both ways, or the first rolls up and the second
    // expands; neither is owned.
    void setRollupButtons(QAbstractButton* first, QAbstractButton* second);

    QToolButton* rollupButton() const { return m_button; }
    QWidget* popupContainer() const { return m_popup; }
    // The icon prefixes of the own button for the edge.
    static QString expandedIconName(int edge);
    static QString rolledUpIconName(int edge);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void expandChanged(bool expanded);

public slots:
    void showPopup();
    void hidePopup();
    void my_rollupBtn_clicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void reloadIcons();
    void paintButtonBackground();
    void applyButtonVisibility();
    void disconnectOutsideButtons();
    // Whether the pointer lies outside the bar and outside the pop-up.
    bool pointerOutsideBoth() const;
    void startHideIfLeft();
    // Starts the hide delay while the pointer is outside both, stops it
    // while it is over either.
    void followPointer();

    int m_edge = kNoEdge;
    QWidget* m_content = nullptr;
    QWidget* m_popup;
    QToolButton* m_button;
    bool m_expanded = true;
    bool m_collapsible = true;
    QBrush m_expandedBrush;
    QBrush m_collapsedBrush;
    bool m_hasOutsideButtons = false;
    QPointer<QAbstractButton> m_collapseButton;
    QPointer<QAbstractButton> m_expandButton;
    QTimer m_showTimer;
    QTimer m_hideTimer;

    // Shared by every bar: a bar was just rolled up under the pointer, so
    // the pointer resting there does not pop it out again at once.
    static bool s_justRolledUp;
};

} // namespace GUI
} // namespace Zelvo
