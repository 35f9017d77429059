#pragma once
// Mode 1, the detail enhancement by the fast local Laplacian filter, in the
// image window: the parameter form "VexlorFLParams" with its seven rows, the
// memory of which parameters each preview level was last rendered with, and
// the job that runs FastLaplaceCore on the current level.
//
// A row's integer is its option; the record value is the option's mapping
// (optionToValue), so the window, presets and scripting give the same
// floats. `params` follows the controls when a job starts; a running job
// works on the copy it took at its start.

#include "plugin/filters/Vexlor.h"

#include "filters/records/ModeRecords.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class ZelvoParam;

namespace Ui {
class VexlorFLParams;
}

namespace Zelvo {
namespace Document {
namespace Filters {

class VexlorFastLaplace : public Vexlor {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "VexlorFastLaplace")
    Q_CLASSINFO("FilterIcon", ":/filter/vexlorFL")
    Q_CLASSINFO("FilterDescription", "VexlorFL_HINT")

public:
    // One visible row of the form: object name, label (context
    // "VexlorFLParams"), option code, slider range and value range.
    struct Row {
        const char* objectName;
        const char* label;
        std::uint32_t code;
        int minimum;
        int maximum;
        double valueMinimum;
        double valueMaximum;
        float LaplaceParams::*field;
        const char* settingsKey;
    };
    // In the order of the host's list: s, sigma_blur, pr1, pr2, pr_down,
    // detail_coarse, detail_fine.
    static const Row kRows[7];

    VexlorFastLaplace();
    ~VexlorFastLaplace() override;

    QString presetsGroupName() const override { return QStringLiteral("VexlorFastLaplace"); }
    int presetsMode() const override { return 1; }
    QString builtinPresetsFile() const override { return QStringLiteral(":/vexlor/resources/presetsFL.vexlor"); }
    QString isolationGroupName() const override { return QStringLiteral("VexlorFastLaplace"); }

    void SaveSettings(SettingsGroupRW& settings, bool screenOnly) override;
    void LoadSettings(SettingsGroupRO& settings, bool screenOnly) override;

    // The record each control row stands for (null before the form exists).
    ZelvoParam* row(int index) const;
    QWidget* paramsWidget() const { return m_paramsWidget; }
    LaplaceParams currentParams() const;
    LaplaceParams lastRenderedParams() const;
    LaplaceParams renderedParamsOf(int level) const;
    bool presetParams(int index, LaplaceParams& out) const;
    static bool optionsToParams(const XmlTools::OptionSet& set, LaplaceParams& out);
    bool equalsOptionSet(const XmlTools::OptionSet& set) override;
    bool levelIsCurrent(int level) override;

public slots:
    void Retranslate() override;
    void OnCalcResult();
    void OnFilterValueChanged();

protected:
    QVariantList getOptionsList() override;
    void setOptionsList(const QVariantList& list) override;
    bool runCore(DataStorage::ProgressData* progress, int level, QString* errorText) override;
    void resetRendered() override;
    QWidget* createParamsWidget() override;
    void paramsToControls() override;
    void controlsToParams() override;
    void optionsToControls(const XmlTools::OptionSet& set) override;
    void controlsToOptions(XmlTools::OptionSet& set) override;
    void applyOptionSet(const XmlTools::OptionSet& set) override;
    void retranslateParams() override;
    void setPreviewRenderFunction(const QImage& thumbnail) override;
    void calcResult() override;

private:
    void recordToControls(const LaplaceParams& record);

    std::unique_ptr<Ui::VexlorFLParams> m_form;
    QPointer<QWidget> m_paramsWidget;
    LaplaceParams renderedParams[kLevels];
    LaplaceParams params;
    LaplaceParams lastRendered;
};

} // namespace Filters
} // namespace Document
} // namespace Zelvo
