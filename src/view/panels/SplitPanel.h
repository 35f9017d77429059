#pragma once
// What the library zelvo_view_panels (src/view/panels) holds: the widget kit's
// panels that drive the image window (beside the window, since they include
// it): the split control (SplitPanel).
//
// The before/after control of the tool column: three flat buttons added to
// a host widget's layout. The split-mode button opens a strip of five view
// modes, the swap button exchanges the two sides, and the background button
// opens a strip of four background colours (the last one the user's own,
// chosen in the colour dialog; a right press on it offers to run the dialog,
// take the colour or reset it). The panel drives the image window's split
// view, follows the window's own mode changes and keeps the choice in the
// settings between runs.
//
// Errors in the split control: it throws nothing of its own, catches nothing
// and never ends the process. A host widget without a layout gets no buttons,
// and missing application settings leave the default background and the split
// state unstored; each is one warning in "zelvo.gui.splitpanel".

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>

class QButtonGroup;
class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Zelvo {
namespace DataView {
class ImageWindow;
}

namespace GUI {

class SplitPanel : public QObject {
    Q_OBJECT

public:
    // The panel's buttons; the first five sit in the mode strip, the next
    // four in the background strip.
    enum Button : int {
        kTabs,
        kVert1,
        kVert2,
        kHor1,
        kHor2,
        kWhite,
        kGray,
        kBlack,
        kCustom,
        kSwap,
        kModeMenuButton,
        kBackgroundMenuButton,
        kButtonCount
    };

    explicit SplitPanel(QObject* parent = nullptr);
    ~SplitPanel() override;

    // Builds the buttons into the host's layout (the host must have one) and
    // ties them to the window. The group names the settings group of the
    // split keys; empty is the settings' root.
    void setup(QWidget* host, DataView::ImageWindow* window, const QString& groupName);
    void loadSettings();
    void saveSettings();
    void setCustomColor(const QColor& color);

    QToolButton* button(Button which) const { return m_buttons[which]; }
    QMenu* modeMenu() const { return m_modeMenu; }
    QMenu* backgroundMenu() const { return m_backgroundMenu; }
    const QColor& grayColor() const { return m_gray; }
    const QColor& customColor() const { return m_custom; }

    bool eventFilter(QObject* watched, QEvent* event) override;

    static const QRgb kDefaultGray;        // 0xFF888888
    static const QRgb kDefaultCustomColor; // 0xFF1C0C58

public slots:
    void setSplitMode();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int direction);
    void menuExec();
    void Retranslate();
    void customColorMenuExec(QPoint globalPos);

private:
    QToolButton* makeButton(QLayout* layout, QButtonGroup* group, Button which, const char* iconPrefix);
    QMenu* makeMenu(QWidget* host, QButtonGroup*& group, Button first, Button last);
    // The mode button showing the window's mode in that direction.
    QToolButton* modeButtonFor(int mode, int direction) const;
    void showModeOf(int mode, int direction);
    void refreshBackgroundButton();
    void paintCustomButton();
    void applyBackground(Button which);
    int checkedNumber(Button first, Button last) const;

    DataView::ImageWindow* m_window = nullptr;
    QString m_group;
    QWidget* m_host = nullptr;
    QMenu* m_modeMenu = nullptr;
    QMenu* m_backgroundMenu = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
    QButtonGroup* m_backgroundGroup = nullptr;
    QToolButton* m_buttons[kButtonCount] = {};
    QColor m_gray;
    QColor m_custom;
};

} // namespace GUI
} // namespace Zelvo
