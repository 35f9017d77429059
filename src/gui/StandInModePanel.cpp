#include "gui/StandInModePanel.h"

#include "filters/records/OptionValues.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

using Zelvo::Document::Filters::FastVxlParams;
using Zelvo::Document::Filters::ShadowOptions;
namespace F = Zelvo::Document::Filters;
namespace Codes = Zelvo::Document::Filters::OptionCodes;

namespace {

// A float field of a record behind a scripting option.
StandInModePanel::Row mappedRow(const char* name, const char* label, std::uint32_t code, int minimum, int maximum,
                                float& field, const char* context = "PluginUI") {
    return {name, label, context, minimum, maximum, [code, &field] { return int(F::valueToOption(code, field)); },
            [code, &field](int option) { field = F::optionToValue(code, option); }};
}

StandInModePanel::Row integerRow(const char* name, const char* label, int minimum, int maximum, std::int32_t& field) {
    return {name, label, "PluginUI", minimum, maximum, [&field] { return int(field); }, [&field](int v) { field = v; }};
}

} // namespace

StandInModePanel::StandInModePanel(std::vector<Row> rows, QWidget* parent) : QWidget(parent), m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("StandInModePanel"));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    for (const Row& row : m_rows) {
        auto* label = new QLabel(this);
        auto* box = new QSpinBox(this);
        box->setObjectName(QLatin1String(row.objectName));
        box->setRange(row.minimum, row.maximum);
        box->setKeyboardTracking(false);
        // A change by the user makes the whole record follow the controls,
        // as the filters' panels do when a job starts.
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &StandInModePanel::controlsToRecord);
        form->addRow(label, box);
        m_labels.push_back(label);
        m_boxes.push_back(box);
    }
    retranslate();
    showRecord();
}

void StandInModePanel::showRecord() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QSignalBlocker blocker(m_boxes[i]);
        m_boxes[i]->setValue(std::clamp(m_rows[i].read(), m_rows[i].minimum, m_rows[i].maximum));
    }
}

void StandInModePanel::controlsToRecord() {
    for (std::size_t i = 0; i < m_rows.size(); ++i) m_rows[i].write(m_boxes[i]->value());
}

void StandInModePanel::retranslate() {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_labels[i]->setText(QCoreApplication::translate(m_rows[i].context, m_rows[i].label));
}

std::vector<StandInModePanel::Row> StandInModePanel::prepressRows(FastVxlParams& record) {
    const auto range = [](std::uint32_t code) {
        const F::OptionScale* s = F::findOptionScale(code);
        return s ? std::make_pair(int(s->minimum), int(s->maximum)) : std::make_pair(0, 100);
    };
    return {mappedRow("ap_FV_Radius", QT_TRANSLATE_NOOP("PluginUI", "Radius"), Codes::kRadius,
                      range(Codes::kRadius).first, range(Codes::kRadius).second, record.radius),
            mappedRow("ap_FV_Amount", QT_TRANSLATE_NOOP("PluginUI", "Amount"), Codes::kAmount,
                      range(Codes::kAmount).first, range(Codes::kAmount).second, record.amount),
            mappedRow("ap_FV_Dark", QT_TRANSLATE_NOOP("PluginUI", "Shadows"), Codes::kDark, range(Codes::kDark).first,
                      range(Codes::kDark).second, record.shadows),
            mappedRow("ap_FV_Light", QT_TRANSLATE_NOOP("PluginUI", "Highlights"), Codes::kLight,
                      range(Codes::kLight).first, range(Codes::kLight).second, record.highlights)};
}

std::vector<StandInModePanel::Row> StandInModePanel::correctionRows(ShadowOptions& record) {
    return {integerRow("ap_AmountShadow", QT_TRANSLATE_NOOP("PluginUI", "Lighten shadows"), 0, 100,
                       record.amounts[0].nShadowAmount),
            integerRow("ap_AmountLight", QT_TRANSLATE_NOOP("PluginUI", "Darken highlights"), 0, 100,
                       record.amounts[0].nLightAmount),
            integerRow("ap_Radius", QT_TRANSLATE_NOOP("PluginUI", "Radius"), 0, 100, record.radius)};
}
