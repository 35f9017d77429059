/*
 * Drives the main window of a filter run, from loading the host's image to writing the result
 * back. The constructor builds the form and three filters and loads the image; the first
 * showEvent() attaches the current mode's filter through switchFilter() and sets the starting
 * zoom. Calls that depend on the mode go through withFilter(), keyed by m_mode, and the workspace
 * holds the filter in use. Apply runs saveChanges(), which waits in ensureResult(), converts,
 * writes and closes. The result code the entry point passed in starts as cancelled and becomes
 * done after a successful write, and closeEvent() decides by it whether to ask.
 */
#include "plugin/PluginUI.h"

#include "ui_PluginUI.h"

#include "plugin/InterfaceError.h"
#include "plugin/mainwindow/ActionSet.h"
#include "plugin/mainwindow/GpuStartup.h"
#include "plugin/mainwindow/NewsFeed.h"
#include "plugin/mainwindow/NewsWidgets.h"
#include "plugin/mainwindow/OptionsUI.h"
#include "plugin/mainwindow/ShortcutBindings.h"
#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "view/panels/SplitPanel.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/window/ImageWindow.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/widgets/AskToSaveChanges.h"
#include "ui/widgets/CommonText.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/widgets/ZelvoComboBox.h"
#include "ui/widgets/ToolPalette.h"

#include "RPC/GlueEntryPoint2.h"
#include "RPC/HostImage.h"
#include "RPC/HostServices.h"

#include "app/Product.h"
#include "app/UserNotice.h"
#include "app/ZoomSteps.h"
#include "application/ZelvoApplication.h"
#include "document/CreateDocument.h"
#include "document/Layer.h"
#include "plugin/filters/CalcPresetThread.h"
#include "plugin/filters/FastVexlor.h"
#include "plugin/filters/Shadow.h"
#include "plugin/filters/VexlorFastLaplace.h"
#include "plugin/filters/VexlorPresetsDialog.h"
#include "pixel/ColorTransfer.h"
#include "pixel/PyramidTransfer.h"
#include "GPGPU/OCLlayout.h"
#include "workspace/EvalProgressBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QThread>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QStyle>
#include <QKeySequence>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Zelvo;
using Zelvo::Document::Filters::FastVexlor;
using Zelvo::Document::Filters::Shadow;
using Zelvo::Document::Filters::VexlorFastLaplace;

namespace {

// A tip as the hint panels show it: its title, which the translations
// colour #18115A (as a font tag or as a span's style, for the light panels
// of old), is white on the dark panel.
QString hintHtml(QString tip) {
    // The first replacement takes the exact font tag; the expression after it catches the
    // remaining spellings, in any letter case.
    tip.replace(QLatin1String("<FONT COLOR=\"#18115A\">"), QLatin1String("<FONT COLOR=\"white\">"));
    static const QRegularExpression navy(QStringLiteral("(color\\s*[:=]\\s*[\"']?)#18115A"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Group 1 keeps the matched text before the number, so color:#18115A turns into color:#ffffff
    // with the property name, any spaces and an opening quote left as they were.
    tip.replace(navy, QStringLiteral("\\1#ffffff"));
    return tip;
}

// The hint panels show a tip all in white, its explanation too: the dark
// panel's own text colour does not read as well in every style.
QString whiteHint(const QString& tip) {
    // arg() looks for %1 in the template alone, so a percent sign inside the tip comes through
    // unchanged.
    return QStringLiteral("<font color=\"white\">%1</font>").arg(hintHtml(tip));
}

// One hook for the whole process, created on the first call. It is returned by reference because
// setTestHook() assigns through it, while showEvent() reads it.
PluginUI::TestHook& testHook() {
    static PluginUI::TestHook hook;
    return hook;
}

// The layer lock of a document whose layer the host cannot take back as a
// layer of its own.
constexpr std::uint32_t kHostLayerLocks = 4;

// Bits of the workspace's busy state the window follows.
constexpr std::uint32_t kBusyBlocking = 8;
constexpr std::uint32_t kBusyPreview = 4;

// The filter's parameter ids the window reads.
// Mode 1 hands its values over as a list (id 1) and has a preview level (id
// 2); modes 2 and 3 hand theirs over as an option string (id 2).
enum FilterParamId : int {
    kParamValues = 1,
    kParamLevel = 2,
    kParamOptionString = 2,
    // Read as a bool: true once the filter holds a finished result. ensureResult(), confirmClose()
    // and the getters for modes 2 and 3 decide by it.
    kParamResultReady = 3,
    // Set by saveChanges() after the host took the pixels, and read by confirmClose() so that an
    // applied result raises no question.
    kParamApplied = 4
};

// The tools of each filter's palette a double click zooms by.
enum ZoomToolId : int { kHandToolId = 1, kZoomToolId = 2 };

// The preview popup's frame around the thumbnail and its gap to the corner
// of the view's scroll bars.
constexpr int kPreviewPopupMargin = 5;
constexpr int kPreviewPopupGap = 10;
// Rounds of posted layout requests that reach the window from the deepest
// panel row.
constexpr int kLayoutRounds = 16;

// Modes of the combo, in its order, with their names in "PluginUIClass".
struct ModeEntry {
    // Stored as the combo item's data, so that code finds an entry with findData() instead of
    // counting positions.
    int mode;
    const char* text;
};
// The order matters in two places: retranslate() pairs item i of the combo with entry i here, and
// my_btnLoadPresets_clicked() takes the mode minus one as the index. A new mode has to fit both.
// QT_TRANSLATE_NOOP only marks the text for the translation tools; translate() looks it up at run
// time.
constexpr ModeEntry kModeEntries[] = {
    {FilterModeDetail, QT_TRANSLATE_NOOP("PluginUIClass", "Vexlor")},
    {FilterModePrepress, QT_TRANSLATE_NOOP("PluginUIClass", "Prepress")},
    {FilterModeToneCorrection, QT_TRANSLATE_NOOP("PluginUIClass", "Smart Correction")},
};

// The first channel found decides, so the order of the tests is the order of precedence. A plane
// with none of the four gives a question mark instead of an empty name.
QString colourModelName(const DataStorage::PixelPlane& plane) {
    using namespace Zelvo::DataStorage;
    if (plane.hasChannel(kChannelL)) return QStringLiteral("Lab");
    if (plane.hasChannel(kChannelCyan)) return QStringLiteral("CMYK");
    if (plane.hasChannel(kChannelRed)) return QStringLiteral("RGB");
    if (plane.hasChannel(kChannelGray)) return QStringLiteral("Gray");
    return QStringLiteral("?");
}

// Bits for one channel: an element of 2 bytes gives 16. A type that is not arithmetic gives 0.
int bitsOf(const DataStorage::PixelPlane& plane) {
    const DataStorage::ChannelType type = plane.colorChannelType();
    return DataStorage::isArithmeticType(type) ? 8 * DataStorage::elementSize(type) : 0;
}

} // namespace

namespace Zelvo {

// Used for the window's title and for the message boxes of showCritical(), so both carry the same
// name.
QString runWindowTitle() {
    return QStringLiteral("%1 %2 v.%3").arg(makerName(), productName(), productVersion());
}

} // namespace Zelvo

// Puts the colour model, bits per channel and size behind the name, as in "photo (RGB/16,
// 4000x3000)". An unnamed document leaves out the dash as well as the name.
QString PluginUI::titleFor(const QString& documentName, const DataStorage::PixelPlane& plane) {
    const QString named = documentName.isEmpty() ? runWindowTitle() : runWindowTitle() + QStringLiteral(" - ") + documentName;
    return QStringLiteral("%1 (%2/%3, %4x%5)")
        .arg(named, colourModelName(plane))
        .arg(bitsOf(plane))
        .arg(plane.width())
        .arg(plane.height());
}

// The order of the steps matters: the style is chosen before setupUi() creates widgets, the
// filters exist before the image is loaded, and texts and colours come last because they touch all
// of these. The result code is set to cancelled early, so any way out without a successful Apply
// reports a cancelled run. No filter is attached to the workspace yet; that waits for the first
// showEvent().
PluginUI::PluginUI(QWidget* parent, PI::FilterRecord* record, std::int16_t* result)
    : QMainWindow(parent),
      m_form(new Ui::PluginUIClass),
      m_workSpace(QThread::NormalPriority, true),
      m_record(record),
      m_result(result) {
    m_actions = new TVexlorActionSet(this);
    // Notices for the user (settings or presets not read or not kept) show
    // in the hint panels, as a status tip does; posted, so any thread may send.
    Zelvo::setUserNoticeSink([this](const QString& text) {
        // The text is escaped because event() puts status tips into the hint panels as HTML; a "<"
        // in a file name would otherwise be read as a tag.
        QCoreApplication::postEvent(this, new QStatusTipEvent(text.toHtmlEscaped()));
    });
    m_notifications.reset(new GUI::Notifications);
    *m_result = Glue::FilterResultUserCanceled;
    qWarning("PU.1");

    ZelvoApplication* application = ZelvoApplication::instance();
    if (!application) throw InterfaceError("PluginUI without the application object");
    SettingsGroupRW settings = application->settingsGroup(QString());
    const bool haveSettings = true;

    // The saved style; the old styles only when the preferences allow them.
    QString styleName = haveSettings ? settings.value(QStringLiteral("Style")).toString() : QString();
    // An empty name does not start with "Modern" either, so when only modern styles are allowed a
    // first start without a saved style also ends up with ModernGray.
    if (Style::modernStylesOnly() && !styleName.startsWith(QLatin1String("Modern")) && !Style::showOldStyles())
        styleName = QStringLiteral("ModernGray");
    // A style that is already running is not created again, and a name createStyle() cannot serve
    // leaves the current style in place.
    if (!styleName.isEmpty() && QApplication::style() && styleName != QApplication::style()->objectName())
        if (QStyle* style = Style::createStyle(styleName)) Style::applySavedUIScale(style);

    if (objectName().isEmpty()) setObjectName(QStringLiteral("PluginUIClass"));
    m_form->setupUi(this);
    qWarning("PU.2");
    if (haveSettings && settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());

    const QString hints = haveSettings ? settings.value(QStringLiteral("showHints"), QStringLiteral("right")).toString()
                                       : QStringLiteral("right");
    // A missing setting counts as "right"; any other text than "right" or "left" hides both hint
    // panels. PLtextInfo is the right one, PLtextInfo_2 the left one, and the same mapping is
    // repeated in showOption().
    m_hintsPlacement = hints == QLatin1String("right") ? kHintsRight
                       : hints == QLatin1String("left") ? kHintsLeft
                                                        : kHintsHidden;
    m_form->PLtextInfo->setVisible(m_hintsPlacement == kHintsRight);
    m_form->PLtextInfo_2->setVisible(m_hintsPlacement == kHintsLeft);
    m_form->line_5->setVisible(m_hintsPlacement == kHintsLeft);

    // The top bar: locked open, or rolled up by its two buttons.
    const bool lock = haveSettings ? settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool() : true;
    const bool expanded = haveSettings ? settings.value(QStringLiteral("Topbar/isExpanded"), true).toBool() : true;
    m_form->topRollup->setEdge(GUI::RollupBar::kTop);
    m_form->topRollup->setRollupButtons(m_form->btnTopbarMini, m_form->btnTopbarMaxi);
    m_form->topRollup->setWidget(m_form->serviceTopPanel);
    m_form->topRollup->setCollapsible(!lock);
    // The lock wins over the saved state: with the lock on and the bar saved as rolled up, it
    // still opens, since a bar that cannot be collapsed could not be opened by hand either.
    m_form->topRollup->setExpanded(lock || expanded);

    m_workSpace.SetLayerRequestsEnabled(false);
    m_split = new GUI::SplitPanel(m_form->toolsPanel);
    m_split->setup(m_form->toolsPanel, m_form->mainView, QString());

    m_form->boxNavigator->setWidget(m_form->mainNavigator, false);
    m_form->mainNavigator->setContentsMargins(0, 6, 0, 3);
    // The box above the navigator carries its title.
    m_form->mainNavigator->SetCaptionVisible(false);
    m_form->boxNavigator->doExpand(
        haveSettings ? settings.value(QStringLiteral("boxNavgExpanded"), true).toBool() : true, false);

    qWarning("PU.3");
    m_mode = haveSettings ? settings.value(QStringLiteral("currentUserMode"), 1).toInt() : 1;
    // toInt() gives 0 for text that is no number, so a damaged setting falls back to mode 1 just
    // as an out-of-range one does.
    if (m_mode < FilterModeDetail || m_mode > FilterModeToneCorrection) m_mode = FilterModeDetail;
    m_form->modeCombo->clear();
    for (const ModeEntry& entry : kModeEntries)
        m_form->modeCombo->addItem(QCoreApplication::translate("PluginUIClass", entry.text), entry.mode);
    m_form->modeCombo->setCurrentIndex(m_form->modeCombo->findData(m_mode));
    // activated() is sent for a choice by the user, not for setCurrentIndex(). Code that moves the
    // combo must therefore call the handler itself if the filter is to change too.
    connect(m_form->modeCombo, QOverload<int>::of(&QComboBox::activated), this, &PluginUI::my_modeCombo_activated);

    // The three filters, in the order mode 1, 3, 2, read their settings now.
    m_vexlor = CountedPtr<VexlorFastLaplace>(new VexlorFastLaplace);
    m_shadowFilter = CountedPtr<Shadow>(new Shadow);
    m_fastVexlor = CountedPtr<FastVexlor>(new FastVexlor);
    for (const int mode : {FilterModeDetail, FilterModeToneCorrection, FilterModePrepress})
        withFilter(mode, [&](auto& filter) {
            using Filter = std::decay_t<decltype(filter)>;
            filter.setActive(2);
            filter.LoadSettings(settings, false);
            // The lambda is compiled once for each filter class; Filter names the concrete class,
            // so that the pointers to its signals resolve without a common base declaring them.
            connect(&filter, &Filter::presetListHided, this, &PluginUI::presetListHided);
            connect(&filter, &Filter::presetHighlighted, this, &PluginUI::presetHighlighted);
            connect(&filter, &Filter::presetEditFinished, this, &PluginUI::presetEditFinished);
        });

    // removeTab() takes the page out of the tab bar but does not delete the page widget.
    m_form->tabWidget->removeTab(m_form->tabWidget->indexOf(m_form->tab_Post));
    qWarning("PU.5");
    // The filters' panels and palettes belong to the window from now on,
    // shown or not, so that they go with its widgets.
    for (const int mode : {FilterModeDetail, FilterModeToneCorrection, FilterModePrepress})
        withFilter(mode, [this](auto& filter) {
            if (QWidget* panel = filter.GetOptionsWidget()) {
                panel->setParent(m_form->tab_Param);
                // Hidden until switchFilter() places the panel of the mode in use; otherwise the
                // panels of all three modes would show on top of each other.
                panel->hide();
            }
            if (QWidget* palette = filter.GetToolsWidget()) {
                palette->setParent(m_form->toolsPanel);
                palette->hide();
                if (auto* tools = qobject_cast<GUI::ToolPalette*>(palette)) tools->setMovable(false);
            }
        });
    qWarning("PU.5.1");
    initOpenCL();

    // The top bar's pictures come from the style, so that they follow a
    // style change; the bound actions take them over below. The product
    // page's badge of the skinned styles is one picture for all of them.
    Style::setupButton(m_form->btnLink, Style::isModern() ? "topbar/click_me" : ":/png/Resources/click_me",
                       Style::kShapeNone, QSize(-1, -1));
    const std::pair<QToolButton*, const char*> pictures[] = {{m_form->btnLoadPresets, "topbar/load_preset"},
                                                             {m_form->btnSavePresets, "topbar/save_preset"},
                                                             {m_form->btnHelp, "topbar/help"},
                                                             {m_form->btnOption, "topbar/settings"}};
    for (const auto& picture : pictures)
        Style::setupButton(picture.first, picture.second, Style::kShapeNone, QSize(-1, -1));

    // Run and Apply are framed push buttons that trigger their actions; the
    // actions take the buttons' tips.
    for (const auto& pair : {std::make_pair(static_cast<QAction*>(m_actions->applyAction()), m_form->btnOK),
                             std::make_pair(static_cast<QAction*>(m_actions->runAction()), m_form->btnRun)}) {
        pair.first->setToolTip(pair.second->toolTip());
        pair.first->setStatusTip(pair.second->statusTip());
        connect(pair.second, &QPushButton::clicked, pair.first, &QAction::trigger);
    }
    connect(m_actions->applyAction(), &QAction::triggered, this, &PluginUI::saveChanges);
    connect(m_actions->runAction(), &QAction::triggered, this, &PluginUI::run);
    TVexlorActionSet::bindToButton(m_actions->homePageAction(), m_form->btnLink);
    TVexlorActionSet::bindToButton(m_actions->helpAction(), m_form->btnHelp);
    TVexlorActionSet::bindToButton(m_actions->preferencesAction(), m_form->btnOption, this, SLOT(showOption()));
    for (QWidget* hidden : {static_cast<QWidget*>(m_form->btnFileLoad), static_cast<QWidget*>(m_form->btnFileSave),
                            static_cast<QWidget*>(m_form->btnPrint), static_cast<QWidget*>(m_form->btnBatch),
                            static_cast<QWidget*>(m_form->btnInfo)})
        hidden->hide();
    m_actions->runAction()->setEnabled(true);
    m_actions->applyAction()->setEnabled(true);
    connect(m_form->btnLoadPresets, &QToolButton::clicked, this, &PluginUI::my_btnLoadPresets_clicked);
    connect(m_form->btnSavePresets, &QToolButton::clicked, this, &PluginUI::my_btnSavePresets_clicked);
    qWarning("PU.6");
    bindShortcuts();

    qWarning("PU.7");
    m_form->line_bottom->hide();
    m_form->stackedParams->setCurrentIndex(0);
    m_form->tabWidget->setCurrentIndex(0);
    m_presetThread = new CalcPresetThread(this);
    // The queued connection brings the call into the window's thread, since getReadyPreset() works
    // on widgets and the previews are calculated in a thread of their own.
    connect(m_presetThread, &CalcPresetThread::presetReady, this, &PluginUI::getReadyPreset, Qt::QueuedConnection);
    connect(m_actions->cancelAction(), &QAction::triggered, this, &PluginUI::OnStopActionTriggered);
    // The checked state marks a calculation begun by run(); OnWorkSpaceBusyChanged() takes it away
    // when the workspace is at rest.
    m_actions->runAction()->setCheckable(true);
    qWarning("PU.8");
    m_workSpace.SetImageWindow(m_form->mainView);
    m_workSpace.SetViewportWidget(m_form->mainNavigator);
    qWarning("PU.9");
    connect(&m_workSpace, &Document::WorkSpace::WorkSpaceBusyChanged, this, &PluginUI::OnWorkSpaceBusyChanged);
    qWarning("PU.10");
    qWarning("PU.11");

    // A failed load ends the construction: the message is shown while the application object is
    // there to show it, and the exception tells the caller that there is no window to run.
    if (!loadImageFromHost(m_image, hostImageRect(), true)) {
        *m_result = Glue::FilterResultUserCanceled;
        qWarning("PU.10a");
        qCCritical(lcAdobePlugin(), "Error loading image data from host application");
        showCritical(tr("Error loading image data from host application"));
        // The destructor does not run for an object whose constructor throws, so the two views are
        // detached from the workspace here.
        m_workSpace.SetViewportWidget(nullptr);
        m_workSpace.SetImageWindow(nullptr);
        throw InterfaceError("getFromHost");
    }

    // The document holds its own copy, so that Apply starts from the host's pixels.
    Document::DocumentList documents;
    DataStorage::PixelPlane::ptr_t shown(new DataStorage::PixelPlane(m_image));
    Document::Layer* layer = Document::CreateDocumentFromImage(documents, 1, shown, QImage(), -1);
    // The lock depends on what the host's record allows; without a record none is set.
    if (layer && record && (record->outLayerPlanes == 0 || record->absLayerPlanes == 0))
        layer->SetLocks(kHostLayerLocks);
    m_documentName = hostDocumentTitle();
    m_workSpace.SetDocument(documents, m_documentName, 1);
    qWarning("PU.12");

    // The news button at the end of the top bar's right buttons, its list
    // in a popup.
    m_newsButton = new GUI::NewsButton(this, QSize());
    m_newsButton->setFocusPolicy(Qt::NoFocus);
    m_newsPopup = new GUI::PopupDialog(this, GUI::PopupDialog::kNoDrag);
    m_newsPopup->setDeferredDeactivation();
    auto* newsLayout = new QVBoxLayout(m_newsPopup);
    newsLayout->setContentsMargins(1, 1, 5, 5);
    newsLayout->addWidget(m_notifications->newsWidget(m_newsPopup));
    connect(m_newsButton, &QToolButton::pressed, this, &PluginUI::onNotificationsPressed);
    connect(m_notifications.get(), &GUI::Notifications::stateChanged, m_newsButton, &GUI::NewsButton::setState);
    m_form->rightButtonsLayout->addWidget(m_newsButton);

    // setLang() ends in retranslate(), which needs the document's name, m_image and the news
    // button, so it comes after all of them. It is called once directly because the signal
    // connected next reports only later changes.
    setLang(application->currentLanguage());
    connect(application, &ZelvoApplication::languageChanged, this, &PluginUI::setLang);
    OnStyleChanged();
    updateModeControls();
    // A filter on the application object sees the events of all widgets, which is how
    // eventFilter() gets at double clicks on palette buttons it does not own.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    qWarning("PU.99");
}

// Takes things down in the order of their dependence: the notice sink and event filter that point
// to this window, then the preview thread, then the settings, which still need the filters, then
// the workspace's links, and the filters last.
PluginUI::~PluginUI() {
    // The sink's lambda holds a pointer to this window, so it has to go before the window does; a
    // notice sent later would post an event to a dead object.
    Zelvo::setUserNoticeSink({});
    qWarning("PU.!1");
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    qWarning("PU.!1a");
    if (m_presetThread && m_presetThread->isRunning()) {
        qWarning("PU.!1b");
        m_presetThread->reset(m_mode);
        // wait() blocks until the thread's run has ended, so it cannot still be working while the
        // members below are released.
        m_presetThread->wait();
    }
    qWarning("PU.!1i");
    GPGPU::OpenCLlayout::instance().ReleaseContext();
    qWarning("PU.!1j");
    if (ZelvoApplication* application = ZelvoApplication::instance()) {
        qWarning("PU.!1k");
        SettingsGroupRW settings = application->settingsGroup(QString());
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        settings.setValue(QStringLiteral("Topbar/isExpanded"), m_form->topRollup->isExpanded());
        settings.setValue(QStringLiteral("boxNavgExpanded"), m_form->boxNavigator->isExpanded());
        settings.setValue(QStringLiteral("currentUserMode"), m_mode);
        // Saves the mode in use; a mode left through the combo box was already saved by
        // my_modeCombo_activated().
        withFilter(m_mode, [&settings](auto& filter) { filter.SaveSettings(settings, false); });
        m_split->saveSettings();
    }
    qWarning("PU.!1L");
    // The workspace lets go of the filter and both views while they still exist. The filters are
    // then released in the reverse of the order they were created in.
    m_workSpace.SetFilter(Document::WorkSpaceFilter::ptr_t());
    m_workSpace.SetViewportWidget(nullptr);
    m_workSpace.SetImageWindow(nullptr);
    qWarning("PU.!2");
    m_notifications.reset();
    // The filter's panel and palette sit in the window's layouts; they go
    // with the filter, before the window's widgets.
    m_fastVexlor = CountedPtr<FastVexlor>();
    m_shadowFilter = CountedPtr<Shadow>();
    m_vexlor = CountedPtr<VexlorFastLaplace>();
}

// Fills the shared registry with two kinds of entry. Help, Run and Save Image name a button and
// take over the keys of its action; the zoom steps have no button and name a receiver and slot
// instead. applyShortcutBindings() comes last because it works on the filled registry.
void PluginUI::bindShortcuts() {
    const auto binding = [this](const char* name, QObject* target, const QList<QKeySequence>& keys) {
        ShortcutBinding record;
        record.target = target;
        record.name = QLatin1String(name);
        record.shortcuts = keys;
        record.owner = this;
        return record;
    };
    const auto keys = [](std::initializer_list<int> list) {
        QList<QKeySequence> sequences;
        // Every code becomes a sequence of its own, so the keys are alternatives, not strokes to
        // be pressed one after the other.
        for (const int key : list) sequences.append(QKeySequence(key));
        return sequences;
    };
    ShortcutBindings& registry = shortcutBindings();
    registry.append(binding("Help", m_form->btnHelp, m_actions->helpAction()->shortcuts()));
    registry.append(binding("Run", m_form->btnRun, m_actions->runAction()->shortcuts()));
    registry.append(binding("Save Image", m_form->btnOK, m_actions->applyAction()->shortcuts()));
    ShortcutBinding zoomInKeys =
        binding("Zoom In", nullptr, keys({Qt::Key_Plus, Qt::CTRL | Qt::Key_Plus, Qt::Key_Equal, Qt::CTRL | Qt::Key_Equal}));
    zoomInKeys.receiver = this;
    // The slot is given by name: renaming zoomIn() or changing its arguments breaks the key
    // without a compile error.
    zoomInKeys.member = SLOT(zoomIn());
    registry.append(zoomInKeys);
    ShortcutBinding zoomOutKeys = binding(
        "Zoom Out", nullptr,
        keys({Qt::Key_Minus, Qt::CTRL | Qt::Key_Minus, Qt::Key_Underscore, Qt::CTRL | Qt::Key_Underscore}));
    zoomOutKeys.receiver = this;
    zoomOutKeys.member = SLOT(zoomOut());
    registry.append(zoomOutKeys);
    applyShortcutBindings(this);
}

// Takes effect for a window shown for the first time afterwards, since showEvent() reads the hook
// once at the first show.
void PluginUI::setTestHook(TestHook hook) {
    testHook() = std::move(hook);
}

void PluginUI::setLang(const QString& language) {
    qWarning("PUI.sl+");
    // An empty language leaves all texts as they are.
    if (language.isEmpty()) return;
    // This has to be first: it writes the form's own texts back into the widgets, over anything
    // the steps below had set. The common tips, the start hint, retranslate() and the shortcut
    // keys then build on it.
    m_form->retranslateUi(this);
    // The common commands' tips, in the top bar's order.
    const std::pair<QAbstractButton*, int> common[] = {
        {m_form->btnLink, 12}, {m_form->btnFileLoad, 1}, {m_form->btnFileSave, 2}, {m_form->btnPrint, 3},
        {m_form->btnBatch, 13}, {m_form->btnRun, 8},     {m_form->btnOK, 6},       {m_form->btnOption, 7},
        {m_form->btnInfo, 5},  {m_form->btnHelp, 4}};
    for (const auto& entry : common) CommonText::apply(entry.first, entry.second);
    m_form->boxNavigator->setText(QCoreApplication::translate("Zelvo::DataView::Navigator", "Navigator"));
    m_form->boxNavigator->setStatusTip(m_form->mainNavigator->HintText());
    // startTEXT is a key, not a text for the user: the translation supplies the real hint, and
    // tr() returns the key itself when there is none.
    QString start = tr("startTEXT");
    start = whiteHint(start);
    m_form->PLtextInfo->setHtml(start);
    m_form->PLtextInfo_2->setHtml(start);
    m_form->mainView->setStatusTip(start);
    retranslate();
    // The buttons have their translated tips again: the keys go behind them.
    updateShortcutToolTips();
    qWarning("PUI.sl-");
}

void PluginUI::onNotificationsPressed() {
    // A press that arrives while the popup is still being deactivated is ignored.
    if (!m_newsPopup || !m_newsPopup->noDeactivationPending()) return;
    const QRect contents = contentsRect();
    // At most 300 units at the interface scale, and no wider than the window: scale 1.5 in
    // contents 1200 wide gives 450, so the list starts at x = 750 against the right edge.
    const int width = std::min(contents.width(), int(Style::uiScale() * 300));
    const int top = m_form->serviceTopPanel->mapTo(this, QPoint(0, m_form->serviceTopPanel->height())).y();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with the bar ending at
    // 50 and the last row at 799 the list is 750 high.
    const QRect area(contents.width() - width, top, width, contents.bottom() - top + 1);
    m_newsPopup->setGeometry(area);
    m_newsPopup->popup(mapToGlobal(area.topLeft()));
}

void PluginUI::retranslate() {
    // The title describes m_image, the host's image as loaded, not the result of a filter.
    setWindowTitle(titleFor(m_documentName, m_image));
    if (m_newsButton) m_newsButton->retranslateUi();
    for (int i = 0; i < m_form->modeCombo->count(); ++i)
        m_form->modeCombo->setItemText(i, QCoreApplication::translate("PluginUIClass", kModeEntries[i].text));
    // Without pictures for the top bar, its two main buttons show their names.
    m_form->btnOK->setText(tr("Apply"));
    m_form->btnRun->setText(tr("Run"));
}

void PluginUI::OnStyleChanged() {
    QStyle* style = QApplication::style();
    // Starts from the style's standard palette and gives each group of widgets its own changed
    // copy, so colours of the previous style do not linger. Called at construction and by
    // showOption(); it can be repeated at any time after the form is set up.
    if (!style) return;
    const QPalette standard = style->standardPalette();
    QPalette lines = standard;
    lines.setBrush(QPalette::All, QPalette::WindowText, Style::extendedColor(Style::SepartingLines, QColor(112, 112, 112)));
    for (QFrame* line : {m_form->line, m_form->lineSplit, m_form->maskLine, m_form->lineMiddle, m_form->line_5,
                         m_form->line_bottom})
        line->setPalette(lines);
    // The hint panels show their texts in white (see whiteHint): their panel
    // is dark in every style.
    QPalette hints = standard;
    hints.setBrush(QPalette::All, QPalette::Base, Style::extendedColor(Style::HintBackground, QColor(136, 136, 136)));
    hints.setBrush(QPalette::All, QPalette::Text, Style::extendedColor(Style::HintText, Qt::white));
    m_form->PLtextInfo->setPalette(hints);
    m_form->PLtextInfo_2->setPalette(hints);
    const QColor bar = Style::extendedColor(Style::TopBarBackground, standard.color(QPalette::Window));
    m_form->topRollup->setBrushes(bar, bar);
    QPalette topLine = standard;
    topLine.setBrush(QPalette::All, QPalette::Dark, standard.color(QPalette::Active, QPalette::Midlight));
    topLine.setBrush(QPalette::All, QPalette::Light, standard.color(QPalette::Window));
    m_form->topLine->setPalette(topLine);
    // The rulers take the style's three ruler colours, keeping their unit.
    if (DataView::RulersAndGuides* rulers = m_form->mainView->GetRulersAndGuides()) {
        DataView::RulerColors colors;
        // Reads the current set first, so that fields not assigned below keep their values when
        // the whole set is written back.
        rulers->GetColors(colors);
        colors.background = Style::extendedColor(Style::RulersBackground, Qt::white);
        colors.marks = Style::extendedColor(Style::RulersMarks, Qt::black);
        colors.mouseMark = Style::extendedColor(Style::RulersMouseMark, QColor(136, 136, 136));
        rulers->SetColors(colors);
    }
    // The filters' progress bars follow the style's own palette.
    for (Document::Filters::ThreadFilterUI* filter : {static_cast<Document::Filters::ThreadFilterUI*>(m_vexlor.get()),
                                             static_cast<Document::Filters::ThreadFilterUI*>(m_fastVexlor.get()),
                                             static_cast<Document::Filters::ThreadFilterUI*>(m_shadowFilter.get())})
        if (filter && filter->progressBar())
            filter->progressBar()->setPalette(standard);
    // The top bar is as high as the style says.
    m_form->serviceTopPanel->setFixedHeight(style->pixelMetric(static_cast<QStyle::PixelMetric>(Style::PM_TopBarHeight)));
    // The product page's button: the style's picture in the modern styles,
    // the one badge of the skinned ones on a square of the bar's height.
    const bool modern = Style::isModern();
    m_form->click_me_off->setVisible(modern);
    if (modern) {
        m_form->btnLink->setMinimumSize(0, 0);
        // Lifts the fixed size the other branch sets; without it the button would stay a square
        // after changing from a skinned style to a modern one.
        m_form->btnLink->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // The bar got its new height a few lines above, so this has to stay behind that call to
        // read the right side length.
        const int side = m_form->serviceTopPanel->height();
        m_form->btnLink->setFixedSize(side, side);
    }
    Style::setupButton(m_form->btnLink, modern ? "topbar/click_me" : ":/png/Resources/click_me", Style::kShapeNone,
                       QSize(-1, -1));
    // The tabs: rounded with the dialogs' inset in the modern styles, under
    // a plain line; triangular under a sunken one in the skinned styles.
    m_form->tabWidget->setTabShape(modern ? QTabWidget::Rounded : QTabWidget::Triangular);
    m_form->tabWidget->setProperty("rawDialogTabsIns", modern);
    m_form->line_2->setFrameShadow(modern ? QFrame::Plain : QFrame::Sunken);
    // Setting a property does not make a style look at the widget again; taking the style off and
    // putting it back on lets it act on rawDialogTabsIns.
    m_form->tabWidget->style()->unpolish(m_form->tabWidget);
    m_form->tabWidget->style()->polish(m_form->tabWidget);
    // A null style drops any style set on the panel itself, so that it follows the application's
    // style, which then prepares it anew.
    m_form->serviceTopPanel->setStyle(nullptr);
    style->polish(m_form->serviceTopPanel);
}

// Reads the settings before and after the dialog and applies the differences to the open window,
// so an unchanged style is not applied again. A rejected dialog returns before anything is
// touched.
void PluginUI::showOption() {
    ZelvoApplication* application = ZelvoApplication::instance();
    if (!application) return;
    struct Chosen {
        bool lock;
        QString hints;
        QString style;
        double scale;
    };
    const auto read = [application] {
        const SettingsGroupRW settings = application->settingsGroup(QString());
        // The defaults only need to be the same for both readings: a setting missing before and
        // after then compares equal and causes no work.
        return Chosen{settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool(),
                      settings.value(QStringLiteral("showHints"), QStringLiteral("right")).toString(),
                      settings.value(QStringLiteral("Style"), QStringLiteral("Unknown")).toString(),
                      settings.value(QStringLiteral("UIScale"), 0.0).toDouble()};
    };
    const Chosen before = read();
    OptionsUI dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Chosen after = read();
    if (after.lock != before.lock) m_form->topRollup->setCollapsible(!after.lock);
    if (after.style != before.style || after.scale != before.scale) OnStyleChanged();
    if (after.hints != before.hints) {
        m_hintsPlacement = after.hints == QLatin1String("right") ? kHintsRight
                           : after.hints == QLatin1String("left") ? kHintsLeft
                                                                  : kHintsHidden;
        m_form->PLtextInfo->setVisible(m_hintsPlacement == kHintsRight);
        m_form->line_bottom->setVisible(m_hintsPlacement == kHintsRight);
        m_form->PLtextInfo_2->setVisible(m_hintsPlacement == kHintsLeft);
        m_form->line_5->setVisible(m_hintsPlacement == kHintsLeft);
    }
    // The GPU is used only with a device ready, whatever the flag says.
    GPGPU::OpenCLlayout::instance().SetAlgorithm(QStringLiteral("Vexlor/Option/UseGPU"));
    // The preview sizes of modes 3 and 2.
    const SettingsGroupRW settings = application->settingsGroup(QString());
    const std::pair<int, const char*> sizes[] = {{FilterModeToneCorrection, "Shadow/Option/PreviewSize"},
                                                 {FilterModePrepress, "FastVxl/Option/PreviewSize"}};
    for (const auto& entry : sizes) {
        const int size = settings.value(QLatin1String(entry.second), 300).toInt();
        withFilter(entry.first, [size](auto& filter) {
            // Id 1 is the preview size in modes 2 and 3 only; in mode 1 the same id carries the
            // list of values. An equal size is not set again.
            if (filter.getParam(1).toInt() != size) filter.setParam(1, size);
        });
    }
}

// Changes the number, the combo and the Run button, but attaches no filter. The three setters for
// the host's parameters use it before the window is shown, and initSetFilter() then attaches the
// filter of whatever mode is set here.
void PluginUI::setMode(int mode) {
    m_mode = mode;
    // Keeps listeners of the combo from taking this for a change to act on.
    const QSignalBlocker blocker(m_form->modeCombo);
    m_form->modeCombo->setCurrentIndex(m_form->modeCombo->findData(mode));
    updateModeControls();
}

void PluginUI::updateModeControls() {
    // Mode 1 has no Run button: ensureResult() starts nothing for it and waits for the calculation
    // that its attachment or a level change set off.
    const bool runnable = m_mode == FilterModePrepress || m_mode == FilterModeToneCorrection;
    m_actions->runAction()->setVisible(runnable);
    m_form->btnRun->setVisible(runnable);
}

// ---------------------------------------------------------------- filters

template <class F>
bool PluginUI::withFilter(int mode, F&& f) const {
    // Hands f the filter as its concrete class, so a generic lambda can use members the common
    // base lacks; f must therefore compile for all three classes. An unknown mode or a released
    // filter gives false and f is not called, so variables that f would set keep their starting
    // values.
    if (mode == FilterModeDetail && m_vexlor) {
        f(*m_vexlor);
        return true;
    }
    if (mode == FilterModePrepress && m_fastVexlor) {
        f(*m_fastVexlor);
        return true;
    }
    if (mode == FilterModeToneCorrection && m_shadowFilter) {
        f(*m_shadowFilter);
        return true;
    }
    return false;
}

// Makes a counted handle from the bare address of a filter the window already owns, which relies
// on the count being kept in the object itself. Null when the mode has no filter.
Document::WorkSpaceFilter::ptr_t PluginUI::filterOf(int mode) const {
    Document::WorkSpaceFilter::ptr_t handle;
    withFilter(mode, [&handle](auto& filter) { handle = Document::WorkSpaceFilter::ptr_t(&filter); });
    return handle;
}

bool PluginUI::isIdle() const {
    // Work may be running, assigned as a job or still queued; any of the three counts as not idle.
    // Without a filter for the mode the answer stays true.
    bool idle = true;
    withFilter(m_mode, [&idle](auto& filter) { idle = !filter.IsBusy() && filter.jobKind() == 0 && !filter.HasQueuedStart(); });
    return idle;
}

// Returns true after three idle rounds in a row and false at the timeout. The clock is looked at
// in busy rounds only, so a filter that has just come to rest near the limit still gets its
// remaining rounds.
bool PluginUI::waitForIdle(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // Queued starts count as work that is about to come; idle has to hold
    // over a few rounds, for what the events of one round start.
    int settled = 0;
    while (settled < 3) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (isIdle()) {
            ++settled;
            continue;
        }
        // One busy round starts the count again: idle, idle, busy needs three more idle rounds.
        settled = 0;
        if (clock.elapsed() >= timeoutMs) return false;
        QThread::msleep(5);
    }
    return true;
}

// Keeps the parameter panel at position 0 of the layout. The old panel is hidden and taken out but
// not deleted, as its filter still uses it; null only clears the place, and placing the same panel
// again changes nothing.
void PluginUI::placeParameterPanel(QWidget* panel) {
    QVBoxLayout* layout = m_form->verticalLayout_3;
    if (QLayoutItem* first = layout->itemAt(0)) {
        if (QWidget* old = first->widget()) {
            if (old == panel) return;
            old->hide();
            layout->removeWidget(old);
        }
    }
    if (!panel) return;
    layout->insertWidget(0, panel);
    panel->show();
}

void PluginUI::placeToolPalette(QWidget* palette) {
    // Remembers the palette in m_toolPalette instead of looking at position 0 as the parameter
    // panel does. The old one is hidden and removed from the layout, and null leaves the place
    // empty.
    auto* layout = qobject_cast<QVBoxLayout*>(m_form->toolsPanel->layout());
    if (!layout) return;
    if (m_toolPalette && m_toolPalette != palette) {
        m_toolPalette->hide();
        layout->removeWidget(m_toolPalette);
    }
    m_toolPalette = palette;
    if (!palette) return;
    // A palette already in the layout is not inserted a second time, only shown.
    if (layout->indexOf(palette) < 0) layout->insertWidget(0, palette);
    palette->show();
}

// Attaches the filter of a mode with its panel, presets and palette, and returns why it cannot be
// used on the document. The text is empty when it can, and also when the filter was attached
// already. Both callers turn Apply and Run off if it is not empty.
QString PluginUI::switchFilter(int mode, bool cancelFirst) {
    QString reason;
    const Document::WorkSpaceFilter::ptr_t filter = filterOf(mode);
    const Document::WorkSpaceFilter* current = m_workSpace.filter().get();
    if (filter && current == filter.get()) return reason;
    if (cancelFirst) checkAndWaitTransaction(true);
    if (!filter) return reason;
    withFilter(mode, [&](auto& hosted) {
        QWidget* panel = hosted.GetOptionsWidget();
        placeParameterPanel(panel);
        hosted.loadPresets();
        // The values a host run handed over are set once more, after loadPresets(), so that
        // loading the presets does not replace them. Id 0 marks them as used: coming back to this
        // mode later leaves the user's changes alone.
        if (m_hookParamId != 0 && m_hookMode == mode) {
            hosted.setParam(m_hookParamId, m_hookValues);
            m_hookParamId = 0;
        }
        // Without a document the filter is not attached and no previews are started, but its panel
        // and palette are placed all the same.
        if (m_workSpace.HasDocument()) {
            reason = hosted.GetUnavailableReason(&m_workSpace);
            m_workSpace.SetFilter(filter);
            restartPresetPreviews();
        }
        // A filter that cannot work on this image still shows its panel, greyed out.
        if (panel) panel->setEnabled(reason.isEmpty());
        placeToolPalette(hosted.GetToolsWidget());
    });
    return reason;
}

void PluginUI::initSetFilter() {
    if (m_split) m_split->loadSettings();
    // Nothing is cancelled here, because no filter has been attached to the workspace before the
    // first show.
    const QString reason = switchFilter(m_mode, false);
    const bool usable = reason.isEmpty() && m_workSpace.HasDocument();
    m_actions->applyAction()->setEnabled(usable);
    m_actions->runAction()->setEnabled(usable);
    // Has to come before zoomInit(): fitting depends on the size of the view, which the newly
    // placed panel and palette change.
    settleLayouts();
    zoomInit();
}

// Delivers layout requests only and leaves other posted events in the queue, so nothing else runs
// in the middle of the first show.
void PluginUI::settleLayouts() {
    // A placed panel asks for its layout by a posted request, and each layout
    // that grows asks its parent's in turn; a few rounds reach the window.
    for (int round = 0; round < kLayoutRounds; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Tells how many times the image on view was halved from the full size. Modes 2 and 3 count as
// level 0. Before the view has a base image, the level comes from the filter itself.
int PluginUI::viewLevel(int mode) const {
    if (mode != FilterModeDetail || !m_workSpace.HasDocument()) return 0;
    const QSize base = m_form->mainView->GetBaseImageSize();
    if (base.width() <= 0) return m_vexlor ? m_vexlor->level() : 0;
    const DataStorage::PixelPlane::ptr_t& plane =
        const_cast<Document::WorkSpace&>(m_workSpace).GetRasterLayerData(1);
    int width = plane ? plane->width() : base.width();
    int level = 0;
    // With a raster 4000 wide and a base image 1000 wide the width goes 4000, 2000, 1000 and the
    // level is 2. A base as wide as the raster gives 0.
    while (width > base.width()) {
        width /= 2;
        ++level;
    }
    return level;
}

// Switches the filter while keeping the same part of the image in view. Zoom, pivot and level are
// read first, as they belong to the old filter's image; then the old settings are saved, the old
// filter is detached and the new one attached.
void PluginUI::my_modeCombo_activated(int index) {
    const int oldMode = m_mode;
    const int mode = m_form->modeCombo->itemData(index).toInt();
    // An index without an item gives mode 0 and ends here, before m_mode is changed.
    if (mode < FilterModeDetail || mode > FilterModeToneCorrection) return;
    m_mode = mode;
    updateModeControls();
    if (mode == oldMode) return;

    DataView::ImageWindow* view = m_form->mainView;
    double zoom = view->GetImageZoom();
    DPoint pivot = view->GetImagePivot();
    const int oldLevel = viewLevel(oldMode);
    if (ZelvoApplication* application = ZelvoApplication::instance()) {
        SettingsGroupRW settings = application->settingsGroup(QString());
        withFilter(oldMode, [&settings](auto& filter) { filter.SaveSettings(settings, false); });
    }
    m_workSpace.SetFilter(Document::WorkSpaceFilter::ptr_t());
    const QString reason = switchFilter(mode, true);
    const bool hasDocument = m_workSpace.HasDocument();
    // Only mode 1 shows reduced levels, so the view needs converting when exactly one of the two
    // modes is mode 1.
    if (hasDocument && ((oldMode == FilterModeDetail) != (mode == FilterModeDetail))) {
        const int newLevel = viewLevel(mode);
        const int d = oldLevel - newLevel;
        if (d != 0) {
            const double f = double(1 << std::abs(d));
            // From level 2 to level 0 the factor is 4 and the base image is four times as wide:
            // zoom 1.0 becomes 0.25 and a pivot at 100 moves to 400, so the same spot keeps its
            // size on screen. The other branch does the reverse.
            if (newLevel < oldLevel) {
                zoom /= f;
                pivot *= f;
            } else {
                zoom *= f;
                pivot /= f;
            }
        }
    }
    if (hasDocument) view->SetImagePivotZoom(pivot, zoom, true);
    const bool usable = reason.isEmpty() && hasDocument;
    m_actions->applyAction()->setEnabled(usable);
    m_actions->runAction()->setEnabled(usable);
    m_form->btnOK->setEnabled(usable);
    m_form->btnRun->setEnabled(usable);
    updateModeControls();
}

// The file decides the mode: presets of another mode switch the window to it first, then go to
// that mode's filter and are saved. A cancelled or failed import changes nothing, and a mode
// outside the three finds no filter below.
void PluginUI::my_btnLoadPresets_clicked() {
    if (m_mode < FilterModeDetail || m_mode > FilterModeToneCorrection) return;
    const Document::WorkSpaceFilter::ptr_t filter = filterOf(m_mode);
    XmlTools::VexlorPresetsDialog dialog(m_mode, filter ? filter->GetFilterName() : QString(), this);
    if (!dialog.importPresets()) return;
    const int fileMode = dialog.mode();
    if (fileMode != m_mode && fileMode >= FilterModeDetail && fileMode <= FilterModeToneCorrection) {
        m_form->modeCombo->setCurrentIndex(fileMode - 1);
        // Called by hand because setCurrentIndex() does not send activated().
        my_modeCombo_activated(m_form->modeCombo->currentIndex());
    }
    withFilter(fileMode, [&dialog](auto& filter) {
        filter.OnLoadPresetsClicked(dialog);
        filter.savePresets();
    });
}

void PluginUI::my_btnSavePresets_clicked() {
    withFilter(m_mode, [](auto& filter) { filter.OnSavePresetsClicked(); });
}

// ---------------------------------------------------------------- hooks

void PluginUI::setVexlorFLHostParams(HostParams* block) {
    // Gives the host's values to the filter at once and keeps a copy for switchFilter(), which
    // sets them again when the filter is attached. The two setters below work the same way.
    const Document::Filters::LaplaceParams& p = block->laplace;
    // The order of the seven values is a contract with the filter and has to match the table of
    // fields in getVexlorFLHostParams().
    const QVariantList values = {double(p.s),       double(p.sigma_blur),    double(p.pr1),        double(p.pr2),
                                 double(p.pr_down), double(p.detail_coarse), double(p.detail_fine)};
    m_vexlor->setParam(kParamValues, values);
    m_hookParamId = kParamValues;
    m_hookMode = FilterModeDetail;
    m_hookValues = values;
    setMode(FilterModeDetail);
}

void PluginUI::setFastVexlorHostParams(Document::Filters::FastVxlParams* fastOptions) {
    // The options travel as one string, wrapped in a list of a single element; the getter reads it
    // back with first().
    const QVariantList values{FastVexlor::optionsString(*fastOptions)};
    m_fastVexlor->setParam(kParamOptionString, values);
    m_hookParamId = kParamOptionString;
    m_hookMode = FilterModePrepress;
    m_hookValues = values;
    setMode(FilterModePrepress);
}

void PluginUI::setShadowHostParams(Document::Filters::ShadowOptions* shadowOptions) {
    const QVariantList values{Shadow::optionsString(*shadowOptions)};
    m_shadowFilter->setParam(kParamOptionString, values);
    m_hookParamId = kParamOptionString;
    m_hookMode = FilterModeToneCorrection;
    m_hookValues = values;
    setMode(FilterModeToneCorrection);
}

void PluginUI::getVexlorFLHostParams(HostParams* block) const {
    const QVariantList values = m_vexlor->getParam(kParamValues).toList();
    // A short list leaves the whole block as it was, instead of filling part of it.
    if (values.size() < 7) {
        qWarning("PluginUI: mode 1 handed back %d values instead of 7", int(values.size()));
        return;
    }
    Document::Filters::LaplaceParams& p = block->laplace;
    // Same order as in setVexlorFLHostParams(). The values pass as double and return to float,
    // which loses nothing for a value that started as a float.
    float* fields[7] = {&p.s, &p.sigma_blur, &p.pr1, &p.pr2, &p.pr_down, &p.detail_coarse, &p.detail_fine};
    for (int i = 0; i < 7; ++i) *fields[i] = float(values[i].toDouble());
}

void PluginUI::getFastVexlorHostParams(Document::Filters::FastVxlParams* fastOptions) const {
    // The options of the written result; before there is one, those the
    // panel shows.
    if (!m_fastVexlor->getParam(kParamResultReady).toBool()) {
        m_fastVexlor->controlsToOptions(*fastOptions);
        return;
    }
    const QVariantList values = m_fastVexlor->getParam(kParamOptionString).toList();
    // The caller is not told of a missing or unreadable string; it shows only in the log.
    QString error;
    if (values.isEmpty() || !FastVexlor::parseOptionsString(*fastOptions, values.first().toString(), &error))
        qWarning("PluginUI: mode 2 handed back no options string (%s)", qPrintable(error));
}

void PluginUI::getShadowHostParams(Document::Filters::ShadowOptions* shadowOptions) const {
    // As in mode 2: the options of the finished result if there is one, otherwise what the panel
    // shows now.
    if (!m_shadowFilter->getParam(kParamResultReady).toBool()) {
        m_shadowFilter->controlsToOptions(*shadowOptions);
        return;
    }
    const QVariantList values = m_shadowFilter->getParam(kParamOptionString).toList();
    QString error;
    if (values.isEmpty() || !Shadow::parseOptionsString(*shadowOptions, values.first().toString(), &error))
        qWarning("PluginUI: mode 3 handed back no options string (%s)", qPrintable(error));
}

void PluginUI::showCritical(const QString& text) const {
    if (ZelvoApplication* application = ZelvoApplication::instance())
        application->show_dialog(runWindowTitle(), text, QMessageBox::Ok, QMessageBox::Critical);
}

// ---------------------------------------------------------------- run, apply, busy

void PluginUI::run() {
    qWarning("PUI.R+");
    withFilter(m_mode, [this](auto& filter) {
        // Triggering the checkable action flips its state, so a second press would uncheck it, and
        // ensureResult() calls run() without any trigger. Setting it here gives the same state in
        // all cases.
        m_actions->runAction()->setChecked(true);
        filter.OnCalcResult();
    });
    qWarning("PUI.R.12");
}

void PluginUI::checkAndWaitTransaction(bool cancel) {
    // Brings the current mode's filter to rest, by cancelling or by letting it finish; an idle
    // filter returns at once. Events are handled with user input left out, so clicks made
    // meanwhile stay queued and cannot start something new during the wait.
    qWarning("checkAndWaitTransaction( %s ) enter", cancel ? "true" : "false");
    withFilter(m_mode, [cancel](auto& filter) {
        qWarning("checkWT: filter detected");
        if (!filter.IsBusy()) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qWarning("checkWT: filter running, exec %s()", cancel ? "CancelEval" : "WaitEndProcessing");
        // Handles pending events once before the wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (cancel)
            filter.CancelEval();
        else
            filter.WaitIdle(QEventLoop::ExcludeUserInputEvents);
        qWarning("checkWT: filter ended");
        QApplication::restoreOverrideCursor();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    qWarning("checkAndWaitTransaction() exit");
}

// Makes sure there is a full-size result for saveChanges(), calculating it if necessary, and
// returns false if there is none afterwards, for example after a cancelled calculation.
bool PluginUI::ensureResult() {
    if (m_mode == FilterModePrepress || m_mode == FilterModeToneCorrection) {
        bool ready = false;
        withFilter(m_mode, [this, &ready](auto& filter) {
            if (filter.getParam(kParamResultReady).toBool()) {
                // A result can be ready while the filter is busy again, so Apply waits for that
                // work to finish too.
                checkAndWaitTransaction(false);
                ready = true;
                return;
            }
            run();
            // Lets a start that run() has queued begin; otherwise the wait below would find the
            // filter idle and return before any work was done.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            checkAndWaitTransaction(false);
            ready = filter.getParam(kParamResultReady).toBool();
        });
        return ready;
    }
    if (m_mode != FilterModeDetail || !m_vexlor) return false;
    // Mode 1 calculates for the level on view; level 0 is the full size, the only one
    // detailResult() accepts.
    if (m_vexlor->getParam(kParamLevel).toInt() != 0) m_vexlor->setParam(kParamLevel, 0);
    // A start queued by the attach or the level change is taken up here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool before = m_vexlor->getParam(kParamResultReady).toBool();
    checkAndWaitTransaction(false);
    if (before) return true;
    return m_vexlor->getParam(kParamResultReady).toBool();
}

bool PluginUI::detailResult(DataStorage::PixelPlane& out) {
    const DataStorage::DataPyramid& result = m_vexlor->resultPyramid(0);
    // A missing result, or one of another size, say 1000x750 for an image of 4000x3000, is refused
    // before a pixel is copied, so a reduced preview cannot reach the host.
    if (result.levels() == 0 || result.size() != out.size()) {
        qWarning("PluginUI: no full-size result of %dx%d to apply", out.width(), out.height());
        return false;
    }
    DataStorage::convertData(out, result, IRect(0, 0, result.size().width(), result.size().height()), IPoint(0, 0));
    return true;
}

bool PluginUI::planeResult(const DataStorage::PixelPlane& result, DataStorage::PixelPlane& out) {
    // Only a difference in size makes this return false; a failed colour conversion is logged and
    // Apply goes on.
    if (result.size() != out.size()) {
        qWarning("PluginUI: no full-size result of %dx%d to apply", out.width(), out.height());
        return false;
    }
    if (!DataStorage::convertData(out, result, result.rect(), IPoint(0, 0)))
        qWarning("PluginUI: the result's colours could not be converted to the host's profile");
    return true;
}

void PluginUI::saveChanges() {
    qWarning("PUI.K0");
    // ensureResult() handles events, so a second Apply could come in while the first is waiting.
    // Every way out below has to clear the flag, or Apply would stay dead for the rest of the run.
    if (m_applying) return;
    m_applying = true;
    if (!ensureResult()) {
        m_applying = false;
        return;
    }
    qWarning("PUI.K1");
    const IRect whole = hostImageRect();
    // Built in the host's own format, size and profile, so the conversion happens here and the
    // write can hand the pixels over as they are.
    DataStorage::PixelPlane output(hostPixelFormat(false), QSize(whole.width(), whole.height()), hostColorProfile());
    bool converted = false;
    if (m_mode == FilterModeDetail)
        converted = detailResult(output);
    else if (m_mode == FilterModePrepress)
        converted = planeResult(m_fastVexlor->resultPlane(), output);
    else if (m_mode == FilterModeToneCorrection)
        converted = planeResult(m_shadowFilter->resultPlane(), output);
    if (!converted) {
        m_applying = false;
        return;
    }
    // If the write fails, the result code stays at cancelled and the window remains open, so the
    // user can try again or leave.
    if (!saveImageToHost(output, hostImageRect())) {
        qWarning("PUI.K2");
        qCCritical(lcAdobePlugin(), "Error saving image data back to host application");
        showCritical(tr("Error saving image data back to host application"));
        *m_result = Glue::FilterResultUserCanceled;
        m_applying = false;
        return;
    }
    qWarning("PUI.K3");
    *m_result = Glue::FilterResultDone;
    withFilter(m_mode, [](auto& filter) { filter.setParam(kParamApplied, true); });
    m_applying = false;
    // The result code is done by now, so closeEvent() accepts without a question.
    close();
}

void PluginUI::cancel() {
    // Holds only while close() runs; closeEvent() is called inside it and confirmClose() sees the
    // flag there. If the window stays open, a later close asks as usual.
    m_discarding = true;
    close();
    m_discarding = false;
}

// Returns whether the window may close. A question is asked only for a result that is ready and
// not yet applied; a mode without a filter has nothing to lose.
bool PluginUI::confirmClose() {
    bool ready = false;
    bool applied = false;
    if (!withFilter(m_mode, [&](auto& filter) {
            ready = filter.getParam(kParamResultReady).toBool();
            applied = filter.getParam(kParamApplied).toBool();
        }))
        return true;
    // Leaving on purpose skips the question but still stops a running calculation first.
    if (m_discarding) {
        checkAndWaitTransaction(true);
        return true;
    }
    if (!ready || applied) return true;
    switch (GUI::askToSaveChanges(this, QString())) {
    case QMessageBox::Save:
        saveChanges();
        // saveChanges() returns nothing, so the result code tells whether the write succeeded.
        // After a failed one the window stays open and the result is kept.
        return *m_result == Glue::FilterResultDone;
    case QMessageBox::Cancel:
        return false;
    default:
        checkAndWaitTransaction(true);
        return true;
    }
}

void PluginUI::OnStopActionTriggered(bool) {
    // Presses the progress bar's own button, so stopping by the action takes the same path as
    // stopping by mouse. Without such a bar nothing happens.
    if (auto* bar = qobject_cast<Document::EvalProgressBar*>(m_form->mainView->GetProgressWidget())) bar->buttonClick();
}

void PluginUI::OnWorkSpaceBusyChanged() {
    const std::uint32_t state = m_workSpace.GetBusyState();
    // Only bit 8 locks the controls. State 4, a preview alone, leaves them usable but keeps Run
    // checked; 8 and 12 lock them; 0 unlocks them and releases Run.
    const bool busy = (state & kBusyBlocking) != 0;
    // The signal can come several times with the same bit; the controls change only when it does.
    if (busy != m_lastBusy) {
        m_lastBusy = busy;
        m_form->mainView->SetCursorEnabled(!busy, 0);
        setBusyUI(!busy);
    }
    if ((state & (kBusyPreview | kBusyBlocking)) == 0 && m_actions->runAction()->isChecked()) {
        m_actions->runAction()->setChecked(false);
        activateWindow();
    }
}

// The argument is true for the idle state: it enables the panels and puts the actions into state
// 0, while busy disables them and sets state 1.
void PluginUI::setBusyUI(bool enabled) {
    if (enabled)
        unsetCursor();
    else
        setCursor(Qt::WaitCursor);
    m_form->serviceTopPanel->setEnabled(enabled);
    m_form->toolsPanel->setEnabled(enabled);
    m_form->stackedParams->setEnabled(enabled);
    if (enabled) {
        m_form->mainView->unsetCursor();
        m_form->mainNavigator->unsetCursor();
        m_actions->setState(0);
    } else {
        // Child widgets inherit the window's cursor, so the two views get an arrow of their own to
        // stay clear of the wait cursor. They are not disabled like the panels.
        m_form->mainView->setCursor(Qt::ArrowCursor);
        m_form->mainNavigator->setCursor(Qt::ArrowCursor);
        m_actions->setState(1);
    }
}

// ---------------------------------------------------------------- zoom

void PluginUI::deferredViewUpdate() {
    // The image window of this build draws on every change; nothing waits.
}

void PluginUI::zoomIn() {
    DataView::ImageWindow* view = m_form->mainView;
    // Keeps the pivot and changes the zoom by one step of the ladder, so the image grows around
    // the point already in focus.
    view->SetImagePivotZoom(view->GetImagePivot(), ZoomLadder::stepUp(view->GetImageZoom()), true);
    deferredViewUpdate();
}

void PluginUI::zoomOut() {
    DataView::ImageWindow* view = m_form->mainView;
    view->SetImagePivotZoom(view->GetImagePivot(), ZoomLadder::stepDown(view->GetImageZoom()), true);
    deferredViewUpdate();
}

void PluginUI::zoomFitToView() {
    DataView::ImageWindow* view = m_form->mainView;
    // Only an image larger than the view is fitted. A smaller one is reset, the same call
    // zoomScaleToOne() makes, and so is not blown up to fill the window.
    if (view->HasImage() && view->ImageExceedsViewport())
        view->Fit2Viewport(false);
    else
        view->Reset();
    deferredViewUpdate();
}

void PluginUI::zoomScaleToOne() {
    m_form->mainView->Reset();
    deferredViewUpdate();
}

void PluginUI::zoomInit() {
    ZelvoApplication* application = ZelvoApplication::instance();
    // Without the setting or the application object the start is the fitted view.
    const bool initZoom =
        application && application->settingsGroup(QString()).value(QStringLiteral("InitZoom"), false).toBool();
    if (initZoom)
        zoomScaleToOne();
    else
        zoomFitToView();
}

// ---------------------------------------------------------------- preset previews

QSize PluginUI::previewSizeFor(const QSize& documentSize) {
    const QSize size = CalcPresetThread::thumbnailSizeFor(documentSize);
    // For a very long and narrow image one side can round down to nothing: 100x0 becomes 100x1. A
    // width of 0 would also look to restartPresetPreviews() like a source not yet prepared.
    return QSize(std::max(1, size.width()), std::max(1, size.height()));
}

void PluginUI::preparePresetSource(bool render) {
    // Hands the preview thread its source image and records the thumbnail size. Any missing piece
    // ends it quietly, and the window works without previews.
    if (!m_workSpace.HasDocument() || !m_presetThread) return;
    const DataStorage::PixelPlane::ptr_t& plane = m_workSpace.GetRasterLayerData(1);
    if (!plane) return;
    m_previewSize = previewSizeFor(plane->size());
    // Takes the pixels from the root of the undo tree rather than from the current state, so the
    // previews start from the image before any filter.
    const Document::DocumentData::ptr_t& root = m_workSpace.undoTree().GetRootDocument();
    const Document::Layer::ptr_t layer = root ? root->FindLayer(1) : Document::Layer::ptr_t();
    const auto* raster = qobject_cast<const Document::RasterLayer*>(layer.get());
    if (!raster || !raster->plane()) return;
    m_presetThread->setSource(*raster->plane(), m_previewSize, m_mode);
    // showEvent() passes false because the first switchFilter() starts the previews right
    // afterwards.
    if (render) restartPresetPreviews();
}

void PluginUI::restartPresetPreviews() {
    // No width means that preparePresetSource() has not got as far as a size, so there is nothing
    // to render from.
    if (!m_presetThread || m_previewSize.width() <= 0) return;
    // Clears what was asked for earlier before new requests are queued; a mode change would
    // otherwise wait behind previews of the old mode.
    m_presetThread->reset(m_mode);
    // The presets in sight; any other is rendered when it is highlighted.
    withFilter(m_mode, [this](auto& filter) {
        if (PresetsPanelUI* panel = filter.presetsPanel())
            m_presetThread->renderPresets(m_mode, panel->presetsInSight());
    });
}

void PluginUI::getReadyPreset(int mode, int presetId) {
    QImage image;
    if (!m_presetThread || !m_presetThread->takeImage(mode, presetId, &image)) return;
    // The active panel shows it beside the preset's name.
    if (mode != m_mode) return;
    PresetsPanelUI* panel = nullptr;
    withFilter(mode, [&panel](auto& filter) { panel = filter.presetsPanel(); });
    // Kept by the panel within its bound of previews.
    if (panel) panel->setPreview(presetId, image);
}

void PluginUI::presetHighlighted(QComboBox* combo, int index) {
    // Acts only while the combo's list is open: a highlight that comes from code with the list
    // closed must not bring up the popup.
    if (!m_workSpace.HasDocument() || !combo || !combo->isEnabled() || !combo->view() ||
        !combo->view()->isVisible())
        return;
    // The margin counts on both sides: a thumbnail of 200x150 needs a popup of 210x160.
    const QSize popupSize = m_previewSize + QSize(2 * kPreviewPopupMargin, 2 * kPreviewPopupMargin);
    // Created at the first highlight, then hidden and reused by later ones.
    if (!m_previewPopup) {
        m_previewPopup = new QWidget(this, Qt::ToolTip | Qt::FramelessWindowHint);
        m_previewPopup->setFocusPolicy(Qt::NoFocus);
        m_previewPopup->resize(popupSize);
        m_previewLabel = new QLabel;
        auto* grid = new QGridLayout;
        grid->setSpacing(0);
        grid->setContentsMargins(kPreviewPopupMargin, kPreviewPopupMargin, kPreviewPopupMargin, kPreviewPopupMargin);
        grid->addWidget(m_previewLabel, 0, 0, Qt::AlignLeft | Qt::AlignTop);
        m_previewPopup->setLayout(grid);
        Style::setIgnoreScale(m_previewPopup, true, false);
    }
    const QVariant data = combo->itemData(index, PresetsPanelUI::kPreviewRole);
    if (!data.isValid() && m_presetThread) {
        // Rendered on demand.
        QList<XmlTools::OptionSet> presets;
        withFilter(m_mode, [&presets](auto& filter) { presets = filter.presets(); });
        // Asks the thread for the image, which arrives later through getReadyPreset(). This call
        // shows the preset's name instead, and the picture appears the next time the entry is
        // highlighted.
        if (index >= 0 && index < presets.size() && presets[index].id >= 1)
            m_presetThread->renderPreset(m_mode, presets[index]);
    }
    if (data.canConvert<QImage>() && !data.value<QImage>().isNull())
        m_previewLabel->setPixmap(QPixmap::fromImage(data.value<QImage>()));
    else
        m_previewLabel->setText(combo->itemText(index));
    QWidget* corner = m_form->mainView->findChild<QWidget*>(QStringLiteral("ScrollBarsJoint"));
    // A popup already on screen keeps its place while the highlight moves down the list; only its
    // content changes. Without the corner widget there is nothing to place it by, and it is not
    // shown.
    if (!corner || m_previewPopup->isVisible()) return;
    const QPoint at = corner->mapToGlobal(QPoint(0, 0));
    // Puts the popup's lower right corner 10 pixels left of and above the corner: from (1000, 700)
    // a popup of 210x160 goes to (780, 530).
    m_previewPopup->move(at.x() - popupSize.width() - kPreviewPopupGap, at.y() - popupSize.height() - kPreviewPopupGap);
    m_previewPopup->show();
    if (m_previewPopup->size() != popupSize) m_previewPopup->resize(popupSize);
}

void PluginUI::presetListHided() {
    if (m_previewPopup && m_previewPopup->isVisible()) m_previewPopup->hide();
}

void PluginUI::presetEditFinished(int index) {
    if (!m_presetThread) return;
    QList<XmlTools::OptionSet> presets;
    withFilter(m_mode, [&presets](auto& filter) { presets = filter.presets(); });
    // The edited preset has new values, so its preview is rendered again; an index outside the
    // list is ignored.
    if (index >= 0 && index < presets.size()) m_presetThread->renderPreset(m_mode, presets[index]);
}

// ---------------------------------------------------------------- events

void PluginUI::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window receives further show events, for example when it is restored, and those must not
    // attach the filter or reset the zoom again.
    if (m_shownOnce) return;
    m_shownOnce = true;
    qWarning("PU.sE.!initScale");
    // The window is mapped after this event: its first frame shows the
    // mode's panel laid out and the view at its starting zoom.
    preparePresetSource(false);
    initSetFilter();
    if (!testHook()) return;
    // Runs after the show event has returned, with the window on screen. The hook is looked up
    // again inside because it may have been removed during the wait.
    QTimer::singleShot(0, this, [this] {
        waitForIdle();
        if (testHook()) testHook()(*this);
    });
}

bool PluginUI::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // An empty tip is sent when the mouse leaves a widget; ignoring it keeps the last hint
        // readable.
        if (!tip.isEmpty()) {
            const QString text = whiteHint(tip);
            m_form->PLtextInfo->setHtml(text);
            m_form->PLtextInfo_2->setHtml(text);
        }
        // Consumed here, so the main window's own handling, which would put the tip into a status
        // bar, does not see it.
        return true;
    }
    return QMainWindow::event(event);
}

bool PluginUI::eventFilter(QObject* watched, QEvent* event) {
    // A palette button carries its tool as its first action, with the tool's id as data.
    // Double-clicking the hand fits the image, double-clicking the zoom tool resets it. An action
    // without data gives 0 and matches neither.
    if (event->type() == QEvent::MouseButtonDblClick && m_mode >= FilterModeDetail &&
        m_mode <= FilterModeToneCorrection) {
        auto* button = qobject_cast<QToolButton*>(watched);
        if (button && !button->actions().isEmpty()) {
            const int id = button->actions().first()->data().toInt();
            if (id == kHandToolId) {
                // Zooms once the current event is finished, and returning true keeps the button
                // from handling the double click itself.
                QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
                return true;
            }
            if (id == kZoomToolId) {
                QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PluginUI::closeEvent(QCloseEvent* event) {
    // The order of the tests saves needless questions: an applied result closes at once, a window
    // without a document has nothing to lose, and only then is confirmClose() asked.
    if (*m_result == Glue::FilterResultDone || !m_workSpace.HasDocument() || confirmClose()) {
        event->accept();
        // The entry point runs the event loop only while the window is open.
        QCoreApplication::quit();
        return;
    }
    // The window stays open and the event loop goes on running.
    event->ignore();
}
