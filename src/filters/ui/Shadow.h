#pragma once
// Mode 3, the tone correction, in the image window: the panel (form "Shadow")
// groups the seven colours of the core (red, yellow, green, cyan, blue,
// magenta, grey) into one to three colour sets, each with one pair of
// amounts (shadows, highlights), and sets one radius; the colour indicator
// follows the mouse over the image and shows which colours govern the pixel
// under it.
//
// The record (ShadowOptions) keeps per colour its amounts and the number of
// the set that holds it. The panel and the record are kept in step thus:
//   optionsToControls   record -> sets (rows keep their values), signals
//                       blocked, so loading never starts a recalculation;
//   controlsToOptions   radius, and the rows' amounts for every colour of
//                       the selected set; other colours keep theirs;
//   selectColorBasket   a clicked set shows its first colour's amounts, and
//                       the rows' change notifications hand them to every
//                       colour of the set;
//   colorMoved          a colour dropped into a set takes the amounts of the
//                       set's first other colour.
// A basket number above 2 (the parser keeps any byte) shows its colour in
// set 0; the record keeps the byte until the panel writes the colour back.
//
// Everything here runs on the interface thread; jobs work on a copy of the
// options taken when they start.

#include "filters/WorkingStates.h"
#include "filters/records/ModeRecords.h"
#include "filters/records/ShadowCodec.h"

#include "app/OptionSet.h"
#include "pixel/DataPyramid.h"
#include "workspace/ThreadFilterUI.h"
#include "workspace/ToolPanelDefinesHolder.h"

#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <memory>

class PresetsPanelUI;

namespace Ui {
class Shadow;
}

namespace Zelvo {
namespace GUI {
class ColorBasket;
}

namespace Document {
namespace Filters {

class TriWeight;

class Shadow : public ThreadFilterUI, public ToolPanelDefinesHolder, public ShadowCodec {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Shadow")
    Q_CLASSINFO("FilterIcon", ":/filter/shadow")
    Q_CLASSINFO("FilterDescription", "Shadow_HINT")

public:
    static constexpr int kSets = 3;
    // Cells of set 0 and of sets 1 and 2.
    static constexpr int kFirstSetCells = 7;
    static constexpr int kSmallSetCells = 3;
    static constexpr int kRadiusMin = 1;
    static constexpr int kRadiusMax = 60;
    static constexpr int kAmountMax = 100;
    static constexpr int kPreviewSizeDefault = 500;
    static constexpr int kPreviewSizeMin = 200;
    static constexpr int kPreviewSizeMax = 1000;
    static constexpr int kPreviewSizeStep = 50;

    Shadow();
    ~Shadow() override;

    // --- frame
    QString GetUnavailableReason(WorkSpace* workSpace) const override;
    void OnConnectWorkSpace() override;
    void OnDisconnectWorkSpace() override;
    void OnAttachImageWindow() override;
    void OnDetachImageWindow() override;
    QWidget* GetOptionsWidget() override;
    int SupportedViewports() { return 3; }
    bool HasOwnTools() { return true; }
    void SaveSettings(SettingsGroupRW& settings, bool screenOnly) override;
    void LoadSettings(SettingsGroupRO& settings, bool screenOnly) override;

    // --- the main window's calls
    void setActive(int uiMode);
    int uiMode() const { return m_uiMode; }
    QVariant getParam(int id);
    bool setParam(int id, const QVariant& value);

    // --- panel and record
    void optionsToControls(const ShadowOptions& o);
    void controlsToOptions(ShadowOptions& o);
    void optionSetToControls(const XmlTools::OptionSet& preset);
    void controlsToOptionSet(XmlTools::OptionSet& preset);

    // --- colour picking on the window's GPU widget
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- state the window and the tests read
    const ShadowOptions& options() const { return m_options; }
    const ShadowOptions& resultOptions() const { return m_resultOptions; }
    const ShadowState& state() const { return m_state; }
    int previewSize() const { return m_previewSize; }
    bool resultComplete() const { return m_resultComplete; }
    bool resultApplied() const { return m_resultApplied; }
    Ui::Shadow* form() const { return m_optionsWidget ? m_form.get() : nullptr; }
    GUI::ColorBasket* colorSet(int s) const;
    // The selected set (the first of 0, 1, 2 that is selected), -1 without
    // the panel.
    int selectedSet() const;
    PresetsPanelUI* presetsPanel() const;

public slots:
    void selectColorBasket(QWidget* basket);
    void colorMoved(int colour);
    void data_snap(QPoint point);
    void Retranslate() override;
    void OnFilterValueChanged();

protected:
    void Apply(const void*) override {}
    bool HasWork() override;
    void DoWork() override;

    // The pyramid colour picking reads; null while not connected.
    virtual const DataStorage::DataPyramid* pickSource() const;

private:
    // Marks set s selected, the others not, and sets the rows to the
    // amounts of its first colour in o and the radius of o.
    void selectSetWith(int s, const ShadowOptions& o);
    void retranslateForm();

    std::unique_ptr<Ui::Shadow> m_form;
    GUI::ColorBasket* m_sets[kSets] = {nullptr, nullptr, nullptr};
    std::int32_t m_uiMode = 1;
    std::uint32_t m_jobKind = 0;
    std::int32_t m_previewSize = kPreviewSizeDefault;
    bool m_resultComplete = false;
    bool m_resultApplied = false;
    ShadowState m_state;
    ShadowOptions m_resultOptions = ShadowOptions::allZero();
    ShadowOptions m_options;
    QPointer<QWidget> m_pickWidget;
    bool m_pickWidgetTracked = false;
    DataStorage::DataPyramid* m_composite = nullptr;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
