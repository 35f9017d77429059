/*
 * Draws the top bar's pulsing news button and the scrolling news list, and lays out the feed's
 * rich text. Showing the list, or a newsChanged signal while it shows, leads to updateView, which
 * marks the items read, emits newsChanged itself and, when the list is stale, builds one NewsItem
 * for each non-null entry. The NewsContainer's map is shared state: the read flags are written
 * straight into it. A description passes boundedNewsHtml before the document in NewsText lays it
 * out, and links from title and description meet in openLink.
 */
#include "plugin/mainwindow/NewsWidgets.h"

#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include "app/WebLinks.h"
#include "application/ZelvoApplication.h"
#include "base/Rounding.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace GUI {

namespace {

// A table is needed because "jp" and "cn" are not the ISO codes ("ja", "zh") that QLocale
// understands. The match is case-sensitive, and an unlisted or empty code gives English.
QLocale::Language localeLanguage(const QString& code) {
    static const struct {
        const char* code;
        QLocale::Language language;
    } kLanguages[] = {
        {"ru", QLocale::Russian}, {"de", QLocale::German},  {"fr", QLocale::French},
        {"it", QLocale::Italian}, {"es", QLocale::Spanish}, {"en", QLocale::English},
        {"jp", QLocale::Japanese}, {"cn", QLocale::Chinese}, {"pt", QLocale::Portuguese},
    };
    for (const auto& entry : kLanguages)
        if (code == QLatin1String(entry.code))
            return entry.language;
    return QLocale::English;
}

// Cuts the fraction off instead of rounding: 15 at a scale of 1.5 is 22.5 and gives 22.
int scaledPixels(int size) {
    return int(std::trunc(size * Style::uiScale()));
}

// A document length in whole pixels, rounded up and saturated.
int documentPixels(qreal length) {
    // Rounding up keeps the last partial pixel: a text 100.2 pixels wide asks for 101, where 100
    // could force another line break.
    return int(DataStorage::Kit::saturateTruncate(std::ceil(length), 1u << 20));
}

} // namespace

QString formatNewsDate(const QDateTime& date) {
    const QLocale::Language language = localeLanguage(interfaceLanguage());
    const QLocale locale = language == QLocale::English ? QLocale(QLocale::English, QLocale::AnyCountry)
                                                        : QLocale(language);
    return locale.toString(date.date(), QLocale::ShortFormat);
}

// --- NewsButton

NewsButton::NewsButton(QWidget* parent, QSize iconSize) : QToolButton(parent), m_pulse(nullptr) {
    const bool sized = iconSize.width() > 0 && iconSize.height() > 0;
    Style::setupButton(this, "topbar/notifications", "None", sized ? iconSize : QSize(-1, -1));
    m_pulse.setEasingCurve(QEasingCurve::Linear);
    m_pulse.setDuration(kPulseMs);
    // The value climbs from 0 to 100 in the first quarter, holds for half the cycle and falls back
    // in the last quarter. With 2000 ms a cycle it passes kLitPhase (51) about 255 ms in and drops
    // below it near 1745 ms, so the button is lit for roughly three quarters of the time.
    m_pulse.setKeyValueAt(0.0, 0);
    m_pulse.setKeyValueAt(0.25, 100);
    m_pulse.setKeyValueAt(0.75, 100);
    m_pulse.setKeyValueAt(1.0, 0);
    m_pulse.setLoopCount(-1);
    connect(&m_pulse, &IntAnimation::valueChanged, this, &NewsButton::onAnimation);
    retranslateUi();
}

NewsButton::~NewsButton() {
    m_pulse.stop();
}

void NewsButton::retranslateUi() {
    setToolTip(QCoreApplication::translate("NewsButton", "Notifications"));
    setStatusTip(QCoreApplication::translate("NewsButton", "Notifications_HINT"));
}

void NewsButton::setState(NewsContainer::eState state) {
    const bool unread = state == NewsContainer::HasUnread;
    if (m_lit == unread)
        return;
    if (unread) {
        m_lit = true;
        // Starting from phase 0 keeps the button dark until the first climb reaches kLitPhase.
        m_phase = 0;
        m_pulse.start();
    } else {
        m_lit = false;
        m_pulse.stop();
    }
    update();
}

// While the button is disabled the highlight is off but the animation runs on, so the first value
// after it is enabled again turns m_lit back on.
void NewsButton::onAnimation(int value) {
    if (isEnabled()) {
        m_phase = value;
        m_lit = true;
    } else {
        m_lit = false;
    }
    update();
}

void NewsButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    Style::NewsButtonOption option;
    option.initFrom(this);
    option.icon = icon();
    // The highlight is a switch, not a fade: phase 50 paints dark, phase 51 lit.
    option.highlighted = m_lit && m_phase >= kLitPhase;
    option.down = isDown();
    painter.drawComplexControl(static_cast<QStyle::ComplexControl>(Style::CC_NewsButton), option);
}

// --- NewsWidgetsContainer

NewsWidgetsContainer::NewsWidgetsContainer(std::shared_ptr<NewsContainer> container, QWidget* parent)
    : QWidget(parent), m_container(std::move(container)), m_scroll(new QScrollArea), m_inner(new QWidget),
      m_innerLayout(new QVBoxLayout(m_inner)) {
    setContentsMargins(0, 0, 2, 2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 1);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the width of the viewport, which makes long texts wrap instead of
    // scrolling sideways.
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);
    m_innerLayout->setContentsMargins(6, 6, 6, 6);
    m_innerLayout->setSpacing(12);
    // The layout is already installed on m_inner here; QScrollArea wants that done before
    // setWidget, which also makes the scroll area the owner of the column.
    m_scroll->setWidget(m_inner);
    // Items compute their pixel sizes once, in their constructor, so a style change goes through
    // onChanged and rebuilds them; a repaint would keep the old sizes.
    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::styleChanged, this, &NewsWidgetsContainer::onChanged);
    if (m_container)
        connect(m_container.get(), &NewsContainer::newsChanged, this, &NewsWidgetsContainer::onChanged);
}

// Items that updateView has replaced but that still wait for their deferred delete remain children
// of the column, so they go with it.
NewsWidgetsContainer::~NewsWidgetsContainer() {
    // At once: a window closed after the application's last event loop
    // never runs a deferred delete.
    delete m_scroll->takeWidget();
}

// Qt sets the visible flag before it sends this event, so the isVisible test in updateView passes.
void NewsWidgetsContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateView();
}

void NewsWidgetsContainer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

// The notice is null before it is first needed and again once items have replaced it.
void NewsWidgetsContainer::retranslateUi() {
    if (m_emptyNotice)
        m_emptyNotice->setText(QCoreApplication::translate("NewsWidgetsContainer", "No news could be fetched."));
}

// The flag is set before the call because updateView may return early: for a hidden list it stays
// set until the next showing, and for a call from within updateView the outer run still finds it
// and rebuilds.
void NewsWidgetsContainer::onChanged() {
    m_stale = true;
    updateView();
}

void NewsWidgetsContainer::updateView() {
    if (!m_container || m_updating)
        return;
    // Laid out when shown: no widgets for a list nobody sees.
    if (!isVisible())
        return;
    // Set before newsChanged is emitted below: that signal comes back through onChanged, and
    // without the flag updateView would run inside itself.
    m_updating = true;
    NewsItems& items = m_container->items();
    bool marked = false;
    for (auto& entry : items)
        if (entry.second && !entry.second->read) {
            entry.second->read = true;
            marked = true;
        }
    // Emitted once, after the loop, so a slot that changes the map cannot invalidate the loop's
    // iterator. A second showing finds every item read and emits nothing.
    if (marked)
        emit m_container->newsChanged();
    // The map is ordered by time, so the oldest comes first, and null placeholders are skipped:
    // keys 1000 (null), 2000 and 3000 give two items, 2000 on top. The shared pointers keep the
    // items alive whatever happens to the map.
    std::vector<std::shared_ptr<Notification>> shown;
    for (const auto& entry : items)
        if (entry.second)
            shown.push_back(entry.second);
    // No news was ever had (no feed could be fetched): a notice instead of
    // an empty column. A later empty map leaves the items shown before.
    if (shown.empty() && m_innerLayout->count() == 0) {
        m_emptyNotice = new QLabel(m_inner);
        m_emptyNotice->setObjectName(QStringLiteral("newsEmptyNotice"));
        m_emptyNotice->setWordWrap(true);
        m_emptyNotice->setAlignment(Qt::AlignCenter);
        m_innerLayout->addWidget(m_emptyNotice);
        retranslateUi();
    }
    // Showing only the notice leaves m_stale set, so the first real items get here and replace it.
    if (!shown.empty() && m_stale) {
        // Cleared before the loop disposes of the label, or a later language change would write to
        // a deleted widget.
        m_emptyNotice = nullptr;
        while (QLayoutItem* item = m_innerLayout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
                // deleteLater acts only once control is back in the event loop; hiding takes the
                // old item off the screen now. The layout item is separate from its widget and is
                // deleted by hand.
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        for (const auto& notification : shown)
            m_innerLayout->addWidget(new NewsItem(notification, m_inner));
        m_innerLayout->update();
        if (m_scroll->widget() != m_inner)
            m_scroll->setWidget(m_inner);
        m_stale = false;
    }
    // Runs at every update, not just after a rebuild. Repeating it changes nothing, as it reads
    // Base and writes only Window.
    if (Style::isModern()) {
        QPalette palette = m_inner->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Base));
        m_inner->setPalette(palette);
    }
    m_updating = false;
}

// --- InertTextDocument

InertTextDocument::InertTextDocument(QObject* parent) : QTextDocument(parent) {}

InertTextDocument::~InertTextDocument() = default;

// The name is ignored and the base version, which can read local files, is not called. The blank
// pixel does not limit an image's place in the layout: a width or height in the text still counts,
// which is why boundedNewsHtml bounds those.
QVariant InertTextDocument::loadResource(int type, const QUrl&) {
    // An image gets a blank pixel: an empty answer would make Qt's image
    // handler open the name as a file itself.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QVariant();
}

// --- sizes the network names

namespace {

// The largest length (pixels, points or percent) a news text may name, and
// the most cells a table cell may span: far beyond any news item, far below
// what keeps the text layout busy for seconds.
constexpr double kMaxNewsLength = 2000;
constexpr double kMaxNewsSpan = 64;
// HTML font sizes run from 1 to 7. A relative size keeps its sign, since only the digits are
// matched: "+9" becomes "+7".
constexpr double kMaxFontSizeAttribute = 7;

// `text` with every number replaced by at most `bound`.
QString boundNumbers(const QString& text, double bound) {
    // Not the digits of a colour (#123456) or a name (h1).
    static const QRegularExpression number(QStringLiteral("(?<![#\\w.])\\d+(?:\\.\\d*)?(?:[eE][+-]?\\d+)?"));
    // Text between the numbers is copied as it is, so units and signs survive: with a bound of
    // 2000, "99999px" becomes "2000px" and "-5000px" becomes "-2000px". The exponent belongs to
    // the match, so "1e9" is replaced as a whole.
    QString out;
    int last = 0;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.midRef(last, m.capturedStart() - last);
        const double value = m.captured().toDouble();
        out += value > bound || !std::isfinite(value) ? QString::number(bound) : m.captured();
        last = m.capturedEnd();
    }
    out += text.midRef(last);
    return out;
}

// Replaces each match of `pattern` by the match with the numbers of its
// capture 1 bound by `bound`.
QString boundCaptured(const QString& text, const QRegularExpression& pattern, double bound) {
    // Copying resumes at the end of the capture, not of the match, so whatever the pattern matched
    // behind it is kept. In width="99999" the capture is the opening quote and the digits; the
    // closing quote follows with the next piece.
    QString out;
    int last = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += text.midRef(last, m.capturedStart(1) - last);
        out += boundNumbers(m.captured(1), bound);
        last = m.capturedEnd(1);
    }
    out += text.midRef(last);
    return out;
}

} // namespace

QString boundedNewsHtml(const QString& html) {
    using RE = QRegularExpression;
    // Tags and attributes may come in any case, and a style sheet may span several lines, which
    // the dot has to cross.
    const RE::PatternOptions options = RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption;
    // Attributes of a size, a tag's own (width=, cellpadding=, ...) or a
    // style's (font-size:, margin-left:, ...), and style sheets.
    static const RE lengths(
        QStringLiteral("\\b(?:width|height|cellspacing|cellpadding|border|hspace|vspace)\\s*=\\s*"
                       "([\"']?[^\\s>\"']*)"),
        options);
    static const RE spans(QStringLiteral("\\b(?:colspan|rowspan|span|cols|rows)\\s*=\\s*([\"']?[^\\s>\"']*)"),
                          options);
    // The part before "size" cannot run past a ">", which ties the low bound to the font tag
    // itself.
    static const RE fontSize(QStringLiteral("<font\\b[^>]*?\\bsize\\s*=\\s*([\"']?[^\\s>\"']*)"), options);
    static const RE styles(QStringLiteral("\\bstyle\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]*)"), options);
    // A sheet that is never closed is taken up to the end of the text.
    static const RE sheets(QStringLiteral("<style\\b[^>]*>(.*?)(?:</style\\s*>|$)"), options);
    // Each pass works on the result of the one before. Numbers are only ever lowered, so no pass
    // undoes another.
    QString out = boundCaptured(html, lengths, kMaxNewsLength);
    out = boundCaptured(out, spans, kMaxNewsSpan);
    out = boundCaptured(out, fontSize, kMaxFontSizeAttribute);
    out = boundCaptured(out, styles, kMaxNewsLength);
    return boundCaptured(out, sheets, kMaxNewsLength);
}

// --- NewsText

NewsText::NewsText(QWidget* parent) : QWidget(parent) {
    m_document.setDocumentMargin(0);
    m_document.setDefaultFont(font());
    m_document.setUndoRedoEnabled(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events come only while a button is held, and the hand cursor would
    // not appear on plain hovering.
    setMouseTracking(true);
}

NewsText::~NewsText() = default;

// m_text keeps the text as given; only the document receives the bounded form.
void NewsText::setText(const QString& text) {
    m_text = text;
    m_document.setHtml(boundedNewsHtml(text));
    updateGeometry();
    update();
}

// Leaves the shared document wrapped at this width. Measuring and painting use the same document,
// so paintEvent and anchorAt set the real width again before they rely on the layout.
QSize NewsText::documentSize(int width) const {
    m_document.setTextWidth(width);
    const QSizeF size = m_document.size();
    return QSize(documentPixels(size.width()), documentPixels(size.height()));
}

int NewsText::heightForWidth(int width) const {
    // A text width of -1 means no wrapping to QTextDocument, so the width is kept positive.
    return documentSize(std::max(width, 1)).height();
}

// Measures the text unwrapped, then caps it: at scale 1 a text 900 pixels wide asks for 320 and
// the height it wraps to, one of 50 pixels asks for just 50.
QSize NewsText::sizeHint() const {
    m_document.setTextWidth(-1);
    const int ideal = documentPixels(m_document.idealWidth());
    const int width = std::min(ideal, scaledPixels(320));
    return QSize(width, heightForWidth(width));
}

QSize NewsText::minimumSizeHint() const {
    // The longest word.
    const int width = documentSize(0).width();
    return QSize(width, heightForWidth(width));
}

void NewsText::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    m_document.setTextWidth(width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The document draws with the Text role, a label with its foreground role; copying the colour
    // over makes them match.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    context.clip = QRectF(event->rect());
    painter.setClipRect(event->rect());
    m_document.documentLayout()->draw(&painter, context);
}

// The constructor copied the font of that moment; a later setFont, such as NewsItem's, reaches the
// document through here.
void NewsText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_document.setDefaultFont(font());
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

// The text is painted at the widget's origin, so a widget position is also a document position.
// Empty when no link lies there.
QString NewsText::anchorAt(const QPoint& position) const {
    m_document.setTextWidth(width());
    return m_document.documentLayout()->anchorAt(QPointF(position));
}

void NewsText::mousePressEvent(QMouseEvent* event) {
    m_pressedAnchor = event->button() == Qt::LeftButton ? anchorAt(event->pos()) : QString();
    QWidget::mousePressEvent(event);
}

// A click counts only when press and release hit the same address, so dragging off a link cancels
// it. The stored address is cleared before the signal goes out.
void NewsText::mouseReleaseEvent(QMouseEvent* event) {
    const QString pressed = m_pressedAnchor;
    m_pressedAnchor.clear();
    if (event->button() == Qt::LeftButton && !pressed.isEmpty() && anchorAt(event->pos()) == pressed)
        emit linkActivated(pressed);
    QWidget::mouseReleaseEvent(event);
}

void NewsText::mouseMoveEvent(QMouseEvent* event) {
    if (anchorAt(event->pos()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

// --- NewsItem

NewsItem::NewsItem(std::shared_ptr<Notification> notification, QWidget* parent)
    : QFrame(parent), m_notification(std::move(notification)), m_date(new QLabel(this)), m_title(new QLabel(this)),
      m_description(new NewsText(this)) {
    setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(2);

    QFont heading(QStringLiteral("Arial"));
    heading.setWeight(QFont::Bold);
    heading.setPixelSize(scaledPixels(15));
    QFont body(QStringLiteral("Arial"));
    body.setPixelSize(scaledPixels(13));
    for (QLabel* label : {m_date, m_title}) {
        label->setFont(heading);
        label->setAlignment(Qt::AlignCenter);
        QPalette palette = label->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::WindowText, palette.color(QPalette::Link));
        label->setPalette(palette);
    }
    m_description->setFont(body);
    // The date is the program's own text and the title is escaped: neither
    // label meets markup from the feed. The description's rich text is laid
    // out by a document that loads nothing it names.
    for (QLabel* label : {m_date, m_title}) {
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setOpenExternalLinks(false);
    }
    // Links open through openLink, which keeps to web addresses.
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                     Qt::LinksAccessibleByKeyboard);
    connect(m_title, &QLabel::linkActivated, this, [this](const QString& link) { openLink(link, this); });
    connect(m_description, &NewsText::linkActivated, this, [this](const QString& link) { openLink(link, this); });

    const Notification& n = *m_notification;
    if (n.date.isNull())
        m_date->hide();
    else
        m_date->setText(formatNewsDate(n.date));
    // The escaping also covers double quotes, so an address cannot end the href early. Both values
    // go in with a single arg call: with two chained calls, a "%2F" in the address would be taken
    // for the place of the title.
    if (n.link.isEmpty())
        m_title->setText(n.title.toHtmlEscaped());
    else
        m_title->setText(
            QStringLiteral("<a href=\"%1\">%2</a>").arg(n.link.toHtmlEscaped(), n.title.toHtmlEscaped()));
    m_description->setText(n.description);

    layout->addWidget(m_date);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    // Takes up spare height, which keeps the texts at the top of a stretched item.
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

NewsItem::~NewsItem() = default;

// A link without a scheme, such as "news/12", is dropped silently like any other that is not http
// or https.
void NewsItem::openLink(const QString& link, QWidget* from) {
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    // The list shows in a popup of the main window: the hint panels that
    // tell of a missing browser are the outermost window's.
    QWidget* window = from ? from->window() : nullptr;
    // A pop-up is its own window(), so the climb goes through its parent widget until a window has
    // none. A null `from` passes a null window on.
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    openUrlOrTell(url, window);
}

void NewsItem::paintEvent(QPaintEvent* event) {
    {
        // The inner block ends this painter before QFrame paints, as a widget takes only one
        // active painter at a time.
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(static_cast<QStyle::PrimitiveElement>(Style::PE_NewsItemBackground), &option,
                               &painter, this);
    }
    QFrame::paintEvent(event);
}

} // namespace GUI
} // namespace Zelvo
