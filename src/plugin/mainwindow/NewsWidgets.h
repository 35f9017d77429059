#pragma once
// The visible side of the news feed: the top bar's news button, which pulses
// while unread news exists, and the list of news items shown in a pop-up.
// Showing the list marks every item read, which ends the pulse.
//
// The button's style option is Style::NewsButtonOption (the custom complex
// control CC_NewsButton); an item's background is the custom primitive
// PE_NewsItemBackground.

#include "plugin/mainwindow/NewsFeed.h"
#include "ui/widgets/DockModel.h"

#include <QFrame>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <memory>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Zelvo {
namespace GUI {

// The date part of a news time in the short date format of the interface
// language's locale.
QString formatNewsDate(const QDateTime& date);

class NewsButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int kPulseMs = 2000;
    // The phase from which the highlight shows.
    static constexpr int kLitPhase = 51;

    // The icon size is used when both its sides are positive.
    NewsButton(QWidget* parent, QSize iconSize);
    ~NewsButton() override;

    bool lit() const { return m_lit; }
    int phase() const { return m_phase; }
    IntAnimation& pulse() { return m_pulse; }

public slots:
    void setState(Zelvo::GUI::NewsContainer::eState state);
    void retranslateUi();
    void onAnimation(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_lit = false;
    int m_phase = 0;
    IntAnimation m_pulse;
};

// A text document that loads no resource it names: the rich text of the
// news comes from the network, and an image, a style sheet or a background
// it names (a local path, a device, a pipe) is never opened. What it names
// is left out of the layout.
class InertTextDocument : public QTextDocument {
    Q_OBJECT

public:
    explicit InertTextDocument(QObject* parent = nullptr);
    ~InertTextDocument() override;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

// The rich text `html` with every size it names bounded before any layout:
// the width, height, border, cell spacing and padding of images and tables
// and every number in a style (font sizes, margins, indents) at most 2000,
// cell spans at most 64 and font size attributes at most 7. A layout of
// sizes in the millions would keep the interface thread for minutes.
QString boundedNewsHtml(const QString& html);

// Rich text from the network shown as a label shows it, word-wrapped in the
// widget's font and text colour, over an InertTextDocument; a click on a
// link emits linkActivated with its address.
class NewsText : public QWidget {
    Q_OBJECT

public:
    explicit NewsText(QWidget* parent = nullptr);
    ~NewsText() override;

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    const QTextDocument& document() const { return m_document; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void linkActivated(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString anchorAt(const QPoint& position) const;
    QSize documentSize(int width) const;

    QString m_text;
    QString m_pressedAnchor;
    mutable InertTextDocument m_document;
};

// A scrollable column of news items, oldest first, made when the list is
// shown (a change while it is hidden is laid out at the next showing).
class NewsWidgetsContainer : public QWidget {
    Q_OBJECT

public:
    NewsWidgetsContainer(std::shared_ptr<NewsContainer> container, QWidget* parent);
    ~NewsWidgetsContainer() override;

    QWidget* inner() const { return m_inner; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The notice the list shows while no news was ever had; null once items
    // are shown.
    QLabel* emptyNotice() const { return m_emptyNotice; }

public slots:
    // Lays the list out anew when it is shown and has changed.
    void updateView();
    void retranslateUi();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onChanged();

private:
    std::shared_ptr<NewsContainer> m_container;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QVBoxLayout* m_innerLayout;
    QLabel* m_emptyNotice = nullptr;
    bool m_updating = false;
    bool m_stale = true;
};

class NewsItem : public QFrame {
    Q_OBJECT

public:
    NewsItem(std::shared_ptr<Notification> notification, QWidget* parent);
    ~NewsItem() override;

    QLabel* dateLabel() const { return m_date; }
    QLabel* titleLabel() const { return m_title; }
    NewsText* descriptionLabel() const { return m_description; }

    // Opens a link of the item in the browser, only for http and https;
    // when no browser starts, the outermost window of `from` tells so in
    // its hint panels.
    static void openLink(const QString& link, QWidget* from);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<Notification> m_notification;
    QLabel* m_date;
    QLabel* m_title;
    NewsText* m_description;
};

} // namespace GUI
} // namespace Zelvo
