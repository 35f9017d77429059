/*
 * Folds and unfolds a panel by fixing the box's own height and leaving the frame under the header
 * whatever remains. Header clicks and the expander's toggles meet in OnExpandToggled, which
 * announces the click and calls doExpand; that fixes the height at once or starts the animation,
 * whose steps call fixHeight. Event filters on the header, the frame and the content bring clicks
 * and resizes back to the box. m_busy marks the box's own work on its children, so that childEvent
 * and the filter do not mistake it for a change from outside.
 */
#include "ui/widgets/RollupBox.h"

#include "ui/style/Palette.h"
#include "ui/style/Style.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QCheckBox>
#include <QChildEvent>
#include <QEasingCurve>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace Zelvo {
namespace GUI {

namespace {
// The main window's navigator: its box never animates, and it is hidden
// while folded.
const char* const kNavigatorName = "mainNavigator";
const char* const kHeaderName = "__RollupHeader__";
const char* const kExpanderIcon = "Docking/expander";
constexpr int kFrameMarginX = 5;
constexpr int kFrameMarginY = 3;
constexpr int kHeaderMarginX = 10;
constexpr int kHeaderSpacing = 10;
} // namespace

void cAnimationHelper::updateCurrentValue(const QVariant& value) {
    // Setting the start or end value can make a stopped animation compute a value too; only a
    // running one may change the box's height.
    if (state() != QAbstractAnimation::Running)
        return;
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->fixHeight(value.toInt());
}

void RollupHeaderWidget::applyHeaderPalette() {
    QPalette pal = palette();
    // A style without its own header text colour writes the header in its
    // window text, which is made to read on its window colours.
    const QColor text = Style::extendedColor(Style::RollupHeaderTextColor,
                                             style()->standardPalette().color(QPalette::Active, QPalette::WindowText));
    const QColor window = Style::extendedColor(Style::RollupHeaderColor, pal.color(QPalette::Window));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setBrush(group, QPalette::WindowText, QBrush(text));
        pal.setBrush(group, QPalette::Window, QBrush(window));
    }
    setPalette(pal);
}

// Setting the palette raises a palette change, not a style change, so this does not call itself
// again.
bool RollupHeaderWidget::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange)
        applyHeaderPalette();
    return QWidget::event(event);
}

RollupBox::RollupBox(QWidget* parent) : QWidget(parent) {
    // Each child made below raises a child event; without the mark the label, as the first of
    // them, would be installed as the content.
    m_busy = true;
    m_expanded = false;
    m_animation = new cAnimationHelper(this);
    // The curve starts slowly and ends fast: halfway through the time it has covered 0.5 to the
    // fifth power, about 3 percent, of the height.
    m_animation->setEasingCurve(QEasingCurve::InQuint);
    m_animation->setDuration(kAnimationMs);

    m_label = new QLabel(this);
    m_expander = new QToolButton(this);
    m_header = new RollupHeaderWidget(this);
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setAutoFillBackground(true);
    m_header->applyHeaderPalette();
    m_frame = new QWidget(this);
    m_check = new QCheckBox(this);

    Style::setIgnoreScale(this, true, false);

    QFont bold = m_label->font();
    bold.setWeight(QFont::Bold);
    m_label->setFont(bold);

    m_expander->setFocusPolicy(Qt::NoFocus);
    m_expander->setCheckable(true);
    m_expander->setChecked(m_expanded);

    m_frame->setContentsMargins(kFrameMarginX, kFrameMarginY, kFrameMarginX, kFrameMarginY);
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_frame->setFocusPolicy(Qt::NoFocus);
    m_frame->installEventFilter(this);

    m_header->setObjectName(QString::fromLatin1(kHeaderName));
    m_header->installEventFilter(this);

    m_check->hide();
    m_check->setChecked(true);

    Style::scaleWidget(m_header, false);

    auto* headerLayout = new QHBoxLayout(m_header);
    headerLayout->setContentsMargins(kHeaderMarginX, 0, kHeaderMarginX, 0);
    headerLayout->setSpacing(kHeaderSpacing);
    headerLayout->addWidget(m_check);
    headerLayout->addWidget(m_label);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    headerLayout->addWidget(m_expander);
    Style::scaleLayout(headerLayout, Style::uiScale());

    auto* boxLayout = new QVBoxLayout(this);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    boxLayout->addWidget(m_header);
    if (Style::isModern()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        line->setFixedHeight(1);
        boxLayout->addWidget(line);
    }
    boxLayout->addWidget(m_frame);

    fixHeight(foldedHeight());

    Style::setupButton(m_expander, kExpanderIcon, Style::kShapeNone, QSize());
    connect(m_expander, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);
    // clicked comes from the user and not from setChecked, so checking the box by program changes
    // the frame without emitting CheckClicked.
    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        m_check->setChecked(checked);
        m_frame->setEnabled(checked);
        emit CheckClicked(checked);
    });
    m_busy = false;
}

RollupBox::~RollupBox() {
    m_busy = true;
    m_animation->stop();
}

QString RollupBox::text() const {
    return m_label->text();
}

void RollupBox::setText(const QString& text) {
    m_label->setText(text);
}

int RollupBox::foldedHeight() const {
    // The header's height is fixed, so its minimum is right even before the first layout, when
    // height() may not be.
    return m_header->minimumHeight();
}

int RollupBox::expandedHeight() const {
    int h = m_header->minimumHeight();
    if (m_content) {
        // With a header of 18, frame margins of 3 and 3 and a content without a minimum whose hint
        // is 100 high, the result is 18 + 100 + 6 = 124; a minimum of 60 gives 84 instead.
        const int min = m_content->minimumHeight();
        const QMargins margins = m_frame->contentsMargins();
        h += (min < 1 ? m_content->sizeHint().height() : min) + margins.top() + margins.bottom();
    }
    return h;
}

void RollupBox::fixHeight(int h) {
    if (QWindow* native = windowHandle()) {
        // The lower limit drops first, so that it does not exceed the new upper one, as it would
        // on the way from 124 to 18.
        native->setMinimumHeight(0);
        native->setMaximumHeight(h);
    }
    setFixedHeight(h);
}

// The old content loses its filter before it is hidden and detached, so its last events no longer
// reach the box. Without deleteOld it is left hidden and without a parent, for the caller to keep
// or delete.
void RollupBox::setWidget(QWidget* content, bool deleteOld) {
    m_busy = true;
    if (QWidget* old = m_content) {
        old->removeEventFilter(this);
        old->hide();
        old->setParent(nullptr);
        if (deleteOld)
            old->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(m_frame);
        content->show();
        content->installEventFilter(this);
    }
    if (m_expanded) {
        const int h = expandedHeight();
        // At an unchanged height the frame gets no resize, so the content is placed by hand here;
        // otherwise the frame's resize places it through eventFilter.
        if (minimumHeight() == h && maximumHeight() == h) {
            if (m_content)
                m_content->setGeometry(m_frame->contentsRect());
        } else {
            fixHeight(h);
        }
    }
    m_busy = false;
}

void RollupBox::childEvent(QChildEvent* event) {
    // The event arrives while the child's constructor is still running, so setWidget deals only
    // with its QWidget part; later resizes of the content fix the height again.
    if (event->added() && event->child()->isWidgetType() && !m_busy) {
        setWidget(static_cast<QWidget*>(event->child()), true);
        event->accept();
        return;
    }
    QWidget::childEvent(event);
}

void RollupBox::setChecked(bool checked) {
    m_check->setChecked(checked);
    m_frame->setEnabled(checked);
}

QWidget* RollupBox::findNavigator() const {
    // Searches the whole tree below the box, so the navigator may sit deep inside the content.
    return findChild<QWidget*>(QString::fromLatin1(kNavigatorName));
}

void RollupBox::doExpand(bool expand, bool animate) {
    const bool changed = m_expanded != expand;
    m_expanded = expand;
    // Keeps the expander's toggled signal from coming back through OnExpandToggled.
    const bool blocked = m_expander->blockSignals(true);
    m_expander->setChecked(expand);
    m_expander->blockSignals(blocked);

    QWidget* navigator = findNavigator();
    if (navigator && !expand) {
        navigator->hide();
        qWarning("mainNavigator hided\n");
    }
    // Asking for the state the box already has skips the animation and just fixes the height
    // again.
    const bool animated = animate && changed && !navigator;
    // A run still under way would overwrite the height fixed below.
    m_animation->stop();
    // A run goes between the two full heights, not from the current one.
    const int from = expand ? foldedHeight() : expandedHeight();
    const int to = expand ? expandedHeight() : foldedHeight();
    if (animated) {
        m_animation->setStartValue(from);
        m_animation->setEndValue(to);
        m_animation->start(QAbstractAnimation::KeepWhenStopped);
        // Sent at the start of the run, so with animated true the receiver does not see the final
        // height yet.
        emit expandChanged(expand, true);
        return;
    }
    fixHeight(to);
    if (navigator && expand) {
        navigator->show();
        qWarning("mainNavigator showed\n");
    }
    emit expandChanged(expand, false);
}

void RollupBox::doExpand(bool expand) {
    doExpand(expand, true);
}

void RollupBox::doRollup(bool rollup, bool animate) {
    doExpand(!rollup, animate);
}

void RollupBox::doRollup(bool rollup) {
    doExpand(!rollup, true);
}

void RollupBox::OnExpandToggled(bool expand) {
    if (expand == m_expanded)
        return;
    // Sent before doExpand, so isExpanded() still gives the old state to receivers. Calls to
    // doExpand by program emit expandChanged alone.
    emit expandClicked(expand);
    doExpand(expand, true);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* event) {
    // The expander takes its own mouse release, so a click on it does not toggle a second time
    // here.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_header) {
        if (m_header->isEnabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            OnExpandToggled(!m_expanded);
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Resize && m_expanded) {
        // While unfolding, the content is not laid out at every step; it gets its place once the
        // value has reached the end height.
        const bool unfolding = m_animation->state() == QAbstractAnimation::Running &&
                               m_animation->currentValue() != m_animation->endValue();
        if (watched == m_frame && m_content && !unfolding) {
            // Without the mark the content's resize would come back here and fix the box's height
            // again.
            m_busy = true;
            m_content->setGeometry(m_frame->contentsRect());
            m_busy = false;
            return true;
        }
        // The content changed its size by itself, so the box follows; during a run this would jump
        // ahead of the animation.
        if (!m_busy && watched == m_content && m_animation->state() != QAbstractAnimation::Running)
            fixHeight(expandedHeight());
    }
    return QWidget::eventFilter(watched, event);
}

bool RollupBox::event(QEvent* event) {
    // m_busy also covers a style change that arrives before the constructor has made the header
    // and the frame.
    if (event->type() == QEvent::StyleChange && !m_busy) {
        Style::updateLayouts(m_frame);
        fixHeight(m_expanded ? expandedHeight() : foldedHeight());
        if (m_content)
            m_content->update();
    }
    return QWidget::event(event);
}

} // namespace GUI
} // namespace Zelvo
