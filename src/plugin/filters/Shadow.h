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
#include "plugin/filters/PreviewAreaFilter.h"

#include "app/OptionSet.h"

#include <QPoint>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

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

class Shadow : public PreviewAreaFilterT<ShadowOptions, ShadowState, ShadowCodec>, public ShadowCodec {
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
    void OnAttachImageWindow() override;
    void OnDetachImageWindow() override;
    QWidget* GetOptionsWidget() override;
    void SaveSettings(SettingsGroupRW& settings, bool screenOnly) override;
    void LoadSettings(SettingsGroupRO& settings, bool screenOnly) override;

    // --- the main window's calls (getParam is the shared one)
    bool setParam(int id, const QVariant& value);

    // --- records: every field equal; all zero, radius included
    bool optionsDiffer(const ShadowOptions& a, const ShadowOptions& b) const override;
    ShadowOptions zeroRecord() const override;

    // --- panel and record
    void optionsToControls(const ShadowOptions& o) override;
    void controlsToOptions(ShadowOptions& o);
    void optionSetToControls(const XmlTools::OptionSet& preset) override;
    void controlsToOptionSet(XmlTools::OptionSet& preset) override;

    // --- colour picking on the window's GPU widget
    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- state the window and the tests read: the tile records and the
    // whole-image record, kept in the working state.
    std::vector<ShadowOptions> tileOptions() const;
    ShadowOptions imageOptions() const;
    // The shared scheme's names for the same records.
    std::vector<ShadowOptions> tileRecords() const { return tileOptions(); }
    ShadowOptions wholeRecord() const { return imageOptions(); }
    Ui::Shadow* form() const { return m_optionsWidget ? m_form.get() : nullptr; }
    GUI::ColorBasket* colorSet(int s) const;
    // The selected set (the first of 0, 1, 2 that is selected), -1 without
    // the panel.
    int selectedSet() const;
    PresetsPanelUI* presetsPanel() const override;

public slots:
    void selectColorBasket(QWidget* basket);
    void colorMoved(int colour);
    void data_snap(QPoint point);
    void Retranslate() override;

protected:
    bool runCore(const IRect& rect, const DataStorage::PixelPlane& source, const ShadowOptions& options,
                 DataStorage::PixelPlane& destination, ShadowState& state,
                 DataStorage::ProgressData* progress) override;
    // A tile whose run ends with the stop flag raised is not recorded.
    bool storeTileBeforeCancelTest() const override { return false; }
    // The records kept in the state.
    void resetRecords(int count) override;
    bool tileStale(int index) const override;
    void markTile(int index) override;
    void markAllTiles() override;
    void markWhole() override;
    void settleWholeRecord() override;
    bool wholeIsCurrent() const override;

    void readControls() override;
    QWidget* innerControls() const override;
    QAbstractButton* runButton() const override;
    QDialogButtonBox* buttonBox() const override;
    ZelvoParam* previewSizeRow() const override;
    QString presetsGroupName() const override { return QStringLiteral("Shadow"); }
    int presetsMode() const override { return 3; }
    QString builtinPresetsFile() const override { return QStringLiteral(":/vexlor/resources/presetsSh.vexlor"); }
    QString isolationGroupName() const override { return QStringLiteral("Shadow"); }
    void setPreviewRenderFunction(const QImage& thumbnail) override;
    void retranslateForm() override;

private:
    // Marks set s selected, the others not, and sets the rows to the
    // amounts of its first colour in o and the radius of o.
    void selectSetWith(int s, const ShadowOptions& o);

    std::unique_ptr<Ui::Shadow> m_form;
    GUI::ColorBasket* m_sets[kSets] = {nullptr, nullptr, nullptr};
    QPointer<QWidget> m_pickWidget;
    bool m_pickWidgetTracked = false;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
