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

// A scrollable column of news items, oldest first.
class NewsWidgetsContainer : public QWidget {
    Q_OBJECT

public:
    NewsWidgetsContainer(std::shared_ptr<NewsContainer> container, QWidget* parent);
    ~NewsWidgetsContainer() override;

    QWidget* inner() const { return m_inner; }
    QScrollArea* scrollArea() const { return m_scroll; }

public slots:
    void updateView();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::shared_ptr<NewsContainer> m_container;
    QScrollArea* m_scroll;
    QWidget* m_inner;
    QVBoxLayout* m_innerLayout;
    bool m_updating = false;
};

class NewsItem : public QFrame {
    Q_OBJECT

public:
    NewsItem(std::shared_ptr<Notification> notification, QWidget* parent);
    ~NewsItem() override;

    QLabel* dateLabel() const { return m_date; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

    // Opens a link of the item in the browser, only for http and https.
    static void openLink(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<Notification> m_notification;
    QLabel* m_date;
    QLabel* m_title;
    QLabel* m_description;
};

} // namespace GUI
} // namespace Zelvo
