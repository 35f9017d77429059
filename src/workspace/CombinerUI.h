#pragma once
// The blend properties panel of a layer: its blend mode, opacity, the colour
// channels it takes part in and its two blend-if ranges.
//
// The panel edits inside one workspace transaction, opened by start and
// closed by accept. The first change gives the layer a combiner of its own
// in the document (and, on the first range change, blend-if ranges of its
// own). Every change is made copy-on-write: the layer is taken for changing
// through the workspace, and a combiner or range object that anything else
// holds (the history, the scene graph's nodes while they composite on their
// thread) is replaced by a copy before it is changed; the scene graph takes
// the new object up when it recombines the level the panel names.
// accept(true) commits only when something really changed, recording
// "SetLayerBlendParams" when the panel records commands; otherwise the
// transaction is rolled back and the document is as it was before start.
// Outside an open transaction the slots do nothing.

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
    // The document's layer for changing, detached by the workspace; null
    // with one log line when the document lost the layer.
    Layer* layerForChange();
    // The layer's combiner for changing: created on the first change, a copy
    // when anything else holds it. Null when the document lost the layer.
    LayerCombiner* combinerForChange();
    // The same for the blend-if ranges; the combiner becomes the layer's own
    // too.
    LayerCombinerFilter* filterForChange();
    Range currentRange(int side) const;
    void showRange(int side, const Range& range);
    void setupRangeSlider(int side);

    std::unique_ptr<Ui::CombinerUIClass> m_ui;
    QPointer<WorkSpace> m_workspace;
    // The layer the panel was made for, held until the panel goes.
    Layer::ptr_t m_layer;
    Layer* m_current = nullptr;
    // The document's copy of the layer since the first change.
    Layer::ptr_t m_privateLayer;
    // The combiner and ranges shown: the layer's, then those of the copy.
    // The copy holds them; the panel holds no count of its own, so that a
    // count of two or more always means another holder.
    LayerCombiner* m_currentCombiner = nullptr;
    LayerCombinerFilter* m_currentFilter = nullptr;
    // A combiner (ranges) of the copy's own was made by a change.
    bool m_combinerChanged = false;
    bool m_filterChanged = false;
};

} // namespace Document
} // namespace Zelvo
