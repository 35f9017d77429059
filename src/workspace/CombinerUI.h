#pragma once
// The blend properties panel of a layer: its blend mode, opacity, the colour
// channels it takes part in and its two blend-if ranges.
//
// The panel edits inside one workspace transaction, opened by start and
// closed by accept. The first change makes private copies of the layer and
// its combiner (and, on the first range change, of its blend-if ranges);
// later changes edit those copies in place and tell the scene graph which
// level of the layer to recombine. accept(true) commits only when something
// really changed, recording "SetLayerBlendParams" when the panel records
// commands; otherwise the transaction is rolled back and the document is as
// it was before start. Outside an open transaction the slots do nothing.

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "workspace/AutomationUI.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>

namespace Ui {
class CombinerUIClass;
} // namespace Ui

namespace Zelvo {
namespace Document {

class WorkSpace;

class CombinerUI : public BaseAutomationUI {
    Q_OBJECT

public:
    // One blend-if range: MinBeg, MinEnd, MaxBeg, MaxEnd on the 0..255 scale.
    using Range = std::array<std::uint8_t, 4>;
    enum Side : int { kThisLayer = 0, kUnderlyingLayer = 1 };

    explicit CombinerUI(Layer* layer, QWidget* parent = nullptr);
    ~CombinerUI() override;

    // The layer as it is edited now: the panel's layer until the first
    // change, then its private copy.
    const Layer* currentLayer() const { return m_current; }

    // The label text of a range's lower ("0 / 128") and upper end.
    static QString LowerLabel(const Range& range);
    static QString UpperLabel(const Range& range);

public slots:
    void start(Zelvo::Document::WorkSpace* workspace);
    void accept(bool ok);
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnChannelsChanged();
    void OnCombinerFilterChanged();
    void Retranslate();

private:
    bool editing() const;
    // The mode shown for the current layer: its combiner's, or Pass Through
    // for a group and Normal for the other kinds without one.
    std::uint32_t currentMode() const;
    std::uint32_t defaultMode() const;
    // False with one log line when the document lost the layer.
    bool makeCombinerPrivate();
    bool makeFilterPrivate();
    Range currentRange(int side) const;
    void showRange(int side, const Range& range);
    void setupRangeSlider(int side);

    std::unique_ptr<Ui::CombinerUIClass> m_ui;
    QPointer<WorkSpace> m_workspace;
    // The layer the panel was made for, held until the panel goes.
    Layer::ptr_t m_layer;
    Layer* m_current = nullptr;
    Layer::ptr_t m_privateLayer;
    LayerCombiner* m_currentCombiner = nullptr;
    LayerCombiner::ptr_t m_privateCombiner;
    LayerCombinerFilter* m_currentFilter = nullptr;
    LayerCombinerFilter::ptr_t m_privateFilter;
};

} // namespace Document
} // namespace Zelvo
