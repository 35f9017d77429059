#pragma once
// Mode 2, the prepress sharpening and contrast, in the image window: the
// form "FastVxl" with four rows (radius and strength, shadows and
// highlights) over FastVxlCore, shown through the shared preview area and
// jobs. A row's integer is its option; the record value is the option's
// mapping (optionToValue), so the window, presets, settings and scripting
// give the same floats.
//
// The codec FastVexlorCodec is a public base, so FastVexlor::optionsString
// and FastVexlor::parseOptionsString are the option string of the mode.

#include "plugin/filters/PreviewAreaFilter.h"

#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/records/FastVexlorCodec.h"
#include "filters/records/ModeRecords.h"

#include <QVariant>

#include <cstdint>
#include <memory>

namespace Ui {
class FastVxl;
}

namespace Zelvo {
namespace Document {
namespace Filters {

class FastVexlor : public PreviewAreaFilterT<FastVxlParams, FastVxlState, FastVexlorCodec>, public FastVexlorCodec {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "FastVxl")
    Q_CLASSINFO("FilterIcon", ":/filter/FastVxl")
    Q_CLASSINFO("FilterDescription", "FastVxl_HINT")

public:
    // One parameter row: object name, label and its disambiguation (context
    // "FastVxl"), option code, integer range and value range.
    struct Row {
        const char* objectName;
        const char* label;
        const char* disambiguation;
        std::uint32_t code;
        int minimum;
        int maximum;
        double valueMinimum;
        double valueMaximum;
        float FastVxlParams::*field;
    };
    // Radius, amount, shadows, highlights: the record's order.
    static const Row kRows[4];
    static constexpr int kPreviewSizeMin = 200;
    static constexpr int kPreviewSizeMax = 500;
    static constexpr int kPreviewSizeStep = 50;
    static constexpr int kDefaultPreviewSize = 300;

    FastVexlor();
    ~FastVexlor() override;

    QWidget* GetOptionsWidget() override;
    void SaveSettings(SettingsGroupRW& settings, bool screenOnly) override;
    void LoadSettings(SettingsGroupRO& settings, bool screenOnly) override;

    // The parameter bridge of the main window, ids 1 to 6 (getParam is the
    // shared one).
    bool setParam(int id, const QVariant& value);

    // Equal records within 1e-5 per value.
    bool optionsDiffer(const FastVxlParams& a, const FastVxlParams& b) const override;
    FastVxlParams zeroRecord() const override;

    // The record to the rows (signals blocked) and the rows to a record;
    // nothing before the form exists.
    void optionsToControls(const FastVxlParams& r) override;
    void controlsToOptions(FastVxlParams& r);
    void optionSetToControls(const XmlTools::OptionSet& set) override;
    void controlsToOptionSet(XmlTools::OptionSet& set) override;

    // The row of kRows[index]; null before the form exists.
    ZelvoParam* row(int index) const;
    Ui::FastVxl* form() const { return m_form.get(); }
    PresetsPanelUI* presetsPanel() const override;

public slots:
    void Retranslate() override;

protected:
    bool runCore(const IRect& rect, const DataStorage::PixelPlane& source, const FastVxlParams& options,
                 DataStorage::PixelPlane& destination, FastVxlState& state,
                 DataStorage::ProgressData* progress) override;
    void readControls() override;
    QWidget* innerControls() const override;
    QAbstractButton* runButton() const override;
    QDialogButtonBox* buttonBox() const override;
    ZelvoParam* previewSizeRow() const override;
    QString presetsGroupName() const override { return QStringLiteral("FastVxl"); }
    int presetsMode() const override { return 2; }
    QString builtinPresetsFile() const override { return QStringLiteral(":/vexlor/resources/presetsFV.vexlor"); }
    QString isolationGroupName() const override { return QStringLiteral("FastVxl"); }
    void setPreviewRenderFunction(const QImage& thumbnail) override;
    void retranslateForm() override;

    // The record of an option set (defaults for missing options).
    static FastVxlParams recordOf(const XmlTools::OptionSet& set);

    std::unique_ptr<Ui::FastVxl> m_form;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
