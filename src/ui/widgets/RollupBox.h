#pragma once
// A titled panel that folds its content away under a one-line header. A
// left click on the header or its expander button folds or unfolds it, with
// an animated height unless the box holds the navigator ("mainNavigator").
// The first widget created with the box as parent becomes its content; a
// later one replaces it. The box keeps its own height fixed: the header
// alone when folded, header plus content when unfolded.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

namespace Zelvo {
namespace GUI {

class RollupBox;

// The height animation of a roll-up box: while it runs it fixes its parent
// box's height to the current value.
class cAnimationHelper : public QVariantAnimation {
    Q_OBJECT

public:
    explicit cAnimationHelper(QObject* parent = nullptr) : QVariantAnimation(parent) {}

protected:
    void updateCurrentValue(const QVariant& value) override;
};

// The header strip of a roll-up box: it takes the style's header colours
// again whenever the style changes.
class RollupHeaderWidget : public QWidget {
    Q_OBJECT

public:
    explicit RollupHeaderWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    void applyHeaderPalette();

protected:
    bool event(QEvent* event) override;
};

class RollupBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    static constexpr int kHeaderHeight = 18;
    static constexpr int kAnimationMs = 250;

    explicit RollupBox(QWidget* parent = nullptr);
    ~RollupBox() override;

    bool isExpanded() const { return m_expanded; }
    QString text() const;
    void setText(const QString& text);

    // Installs a new content widget (the box calls it itself for a new
    // widget child); the old one is taken out and, with deleteOld, deleted
    // later.
    void setWidget(QWidget* content, bool deleteOld);
    QWidget* widget() const { return m_content; }
    // The header's height plus, with content, the content's minimum height
    // (its size hint's when below 1) and the content frame's margins.
    int expandedHeight() const;
    int foldedHeight() const;
    // Fixes the box's height (and that of its own native window).
    void fixHeight(int h);

    RollupHeaderWidget* header() const { return m_header; }
    QToolButton* expanderButton() const { return m_expander; }
    QWidget* contentFrame() const { return m_frame; }
    QCheckBox* checkBox() const { return m_check; }
    cAnimationHelper* animation() const { return m_animation; }

signals:
    void CheckClicked(bool checked);
    void expandChanged(bool expanded, bool animated);
    void expandClicked(bool expanded);

public slots:
    void setChecked(bool checked);
    void doExpand(bool expand, bool animate);
    void doExpand(bool expand);
    void doRollup(bool rollup, bool animate);
    void doRollup(bool rollup);
    void OnExpandToggled(bool expand);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QWidget* findNavigator() const;

    cAnimationHelper* m_animation;
    QLabel* m_label;
    QToolButton* m_expander;
    RollupHeaderWidget* m_header;
    QWidget* m_frame;
    QPointer<QWidget> m_content;
    QCheckBox* m_check;
    bool m_expanded = false;
    bool m_busy = true;
};

} // namespace GUI
} // namespace Zelvo
