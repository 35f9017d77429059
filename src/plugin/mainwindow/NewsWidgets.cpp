#include "plugin/mainwindow/NewsWidgets.h"

#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include "app/WebLinks.h"
#include "application/ZelvoApplication.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QVBoxLayout>

#include <cmath>

namespace Zelvo {
namespace GUI {

namespace {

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

int scaledPixels(int size) {
    return int(std::trunc(size * Style::uiScale()));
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
        m_phase = 0;
        m_pulse.start();
    } else {
        m_lit = false;
        m_pulse.stop();
    }
    update();
}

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
    m_scroll->setWidgetResizable(true);
    outer->addWidget(m_scroll);
    m_innerLayout->setContentsMargins(6, 6, 6, 6);
    m_innerLayout->setSpacing(12);
    m_scroll->setWidget(m_inner);
    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::styleChanged, this, &NewsWidgetsContainer::updateView);
    if (m_container)
        connect(m_container.get(), &NewsContainer::newsChanged, this, &NewsWidgetsContainer::updateView);
}

NewsWidgetsContainer::~NewsWidgetsContainer() {
    // At once: a window closed after the application's last event loop
    // never runs a deferred delete.
    delete m_scroll->takeWidget();
}

void NewsWidgetsContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateView();
}

void NewsWidgetsContainer::updateView() {
    if (!m_container || m_updating)
        return;
    m_updating = true;
    NewsItems& items = m_container->items();
    if (isVisible()) {
        bool marked = false;
        for (auto& entry : items)
            if (entry.second && !entry.second->read) {
                entry.second->read = true;
                marked = true;
            }
        if (marked)
            emit m_container->newsChanged();
    }
    std::vector<std::shared_ptr<Notification>> shown;
    for (const auto& entry : items)
        if (entry.second)
            shown.push_back(entry.second);
    if (!shown.empty()) {
        while (QLayoutItem* item = m_innerLayout->takeAt(0)) {
            if (QWidget* widget = item->widget()) {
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
    }
    if (Style::isModern()) {
        QPalette palette = m_inner->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Window, palette.color(group, QPalette::Base));
        m_inner->setPalette(palette);
    }
    m_updating = false;
}

// --- NewsItem

NewsItem::NewsItem(std::shared_ptr<Notification> notification, QWidget* parent)
    : QFrame(parent), m_notification(std::move(notification)), m_date(new QLabel(this)), m_title(new QLabel(this)),
      m_description(new QLabel(this)) {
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
    for (QLabel* label : {m_date, m_title, m_description}) {
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setOpenExternalLinks(false);
    }
    // Links open through openLink, which keeps to web addresses.
    for (QLabel* label : {m_title, m_description}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                       Qt::LinksAccessibleByKeyboard);
        connect(label, &QLabel::linkActivated, label, &NewsItem::openLink);
    }

    const Notification& n = *m_notification;
    if (n.date.isNull())
        m_date->hide();
    else
        m_date->setText(formatNewsDate(n.date));
    if (n.link.isEmpty())
        m_title->setText(n.title);
    else
        m_title->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(n.link.toHtmlEscaped(), n.title));
    m_description->setText(n.description);

    layout->addWidget(m_date);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    layout->addItem(new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

NewsItem::~NewsItem() = default;

void NewsItem::openLink(const QString& link) {
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        openUrl(url);
}

void NewsItem::paintEvent(QPaintEvent* event) {
    {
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
