/*
 * Edits a layer's blend mode, opacity, channel mask and blend ranges inside one workspace
 * transaction. The constructor fills the controls from the layer, start opens the transaction, the
 * change slots edit, and accept commits or rolls back; outside that span the slots change nothing.
 * Each edit goes through layerForChange and combinerForChange, which give the panel its own copies
 * where others hold the data, then invalidates the layer and has the workspace process the change.
 * m_layer stays the layer the panel was made for and serves for comparison, while m_current,
 * m_currentCombiner and m_currentFilter follow the edited state.
 */
#include "workspace/CombinerUI.h"

#include "ui_CombinerUI.h"

#include "app/Settings.h"
#include "app/SettingsMap.h"
#include "application/ZelvoApplication.h"
#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "ui/widgets/RangeGradientSlider.h"
#include "ui/widgets/ZelvoParam.h"
#include "workspace/ModeComboBox.h"
#include "workspace/WorkSpace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {

namespace {

constexpr const char* kContext = "CombinerUIClass";
constexpr const char* kChannelProperty = "channelType";
// Undo step and command of the panel; the step name is translated by the
// undo history in "UndoRedo".
constexpr const char* kStepName = "Blend Property";
constexpr const char* kCommand = "SetLayerBlendParams";
constexpr std::uint32_t kTransactionFlags = 0x12;
constexpr std::uint32_t kBlendChanged = 128;
constexpr std::uint32_t kChannelsChanged = 192;
// Scene-graph levels (src/scenegraph/SceneGraphNode.h): recombine, rebuild
// the content, Pass Through switched.
constexpr int kLevelRecombine = -2;
constexpr int kLevelContent = -3;
constexpr int kLevelPassThrough = -4;
constexpr float kOpacityEpsilon = 0.000001f;
constexpr float kByteToUnit = 0.003921569f;
// Bits 1 to 12, one for each id that commandChannelName can name; bit 0 is left out and bit 13 is
// kAlphaSet.
constexpr std::uint32_t kColorIds = 8190;
constexpr std::uint32_t kAlphaSet = 8192;
constexpr int kGroupKind = 0;
constexpr std::uint32_t kLastBoxedId = 11;

const CombinerUI::Range kIdentityRange{{0, 0, 255, 255}};

// Short names of the channel boxes by id (not translated).
const char* boxName(std::uint32_t id) {
    static const char* const names[] = {"", "Gray", "R", "G", "B", "C", "M", "Y", "K", "L", "A", "B"};
    return id <= kLastBoxedId ? names[id] : "";
}

// Names of the colour ids in the command's "BlendChannels".
const char* commandChannelName(std::uint32_t id) {
    static const char* const names[] = {"",        "Gray",   "Red",   "Green", "Blue", "Cyan", "Magenta",
                                        "Yellow",  "Black",  "L",     "A",     "B",    "Indexed"};
    return id <= 12 ? names[id] : "";
}

// Turns a slider position into a byte, rounding to nearest: 0.5 gives 127.5 + 0.5, so 128. The
// negated test sends NaN to 0 along with zero and negative values, before a cast that would be
// undefined for it.
std::uint8_t toByte(float value) {
    if (!(value > 0.0f))
        return 0;
    return value >= 1.0f ? 255 : std::uint8_t(value * 255.0f + 0.5f);
}

bool isIdentity(const LayerCombinerFilter* filter) { return !filter || filter->isIdentity(); }

} // namespace

CombinerUI::CombinerUI(Layer* layer, QWidget* parent)
    : BaseAutomationUI(parent), m_ui(new Ui::CombinerUIClass), m_layer(layer), m_current(layer) {
    m_ui->setupUi(this);
    if (m_layer) {
        m_currentCombiner = m_layer->combiner().get();
        m_currentFilter = m_layer->combinerFilter().get();
    }
    Retranslate();

    FillModeComboBox(m_ui->cbBlendMode, m_layer && m_layer->GetKind() == kGroupKind, int(currentMode()));
    connect(m_ui->cbBlendMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CombinerUI::OnBlendModeChanged);

    m_ui->slOpacity->setRange(0, 100);
    {
        const QSignalBlocker blocker(m_ui->slOpacity);
        const float opacity = m_currentCombiner ? m_currentCombiner->opacity() : 1.0f;
        m_ui->slOpacity->setValue(int(std::lround(double(opacity) * m_ui->slOpacity->maximum())));
    }
    connect(m_ui->slOpacity, &GUI::Param::valueChanged, this, &CombinerUI::OnOpacityChanged);

    setupRangeSlider(kThisLayer);
    setupRangeSlider(kUnderlyingLayer);
    connect(m_ui->slThisLayer, &GUI::RangeGradientSlider::defferedValueChanged, this,
            &CombinerUI::OnCombinerFilterChanged);
    connect(m_ui->slUnderLayer, &GUI::RangeGradientSlider::defferedValueChanged, this,
            &CombinerUI::OnCombinerFilterChanged);

    if (ZelvoApplication* app = ZelvoApplication::instance())
        connect(app, &ZelvoApplication::languageChanged, this, &CombinerUI::Retranslate);
}

CombinerUI::~CombinerUI() = default;

// Two handles at the same value read as one number, a split pair as both: 10, 10 gives "10" and
// 10, 40 gives "10 / 40". UpperLabel does the same with the last two values.
QString CombinerUI::LowerLabel(const Range& r) {
    return r[0] != r[1] ? QStringLiteral("%1 / %2").arg(r[0]).arg(r[1]) : QStringLiteral("%1").arg(r[0]);
}

QString CombinerUI::UpperLabel(const Range& r) {
    return r[2] != r[3] ? QStringLiteral("%1 / %2").arg(r[2]).arg(r[3]) : QStringLiteral("%1").arg(r[2]);
}

void CombinerUI::Retranslate() {
    m_ui->retranslateUi(this);
    m_ui->slOpacity->setText(QCoreApplication::translate(kContext, "Opacity"));
    QComboBox* box = m_ui->cbBlendMode;
    for (int i = 0; i < box->count(); ++i) {
        const QVariant id = box->itemData(i, Qt::UserRole);
        if (id.isValid()) {
            box->setItemText(i, LayerCombiner::ModeName(id.toInt()));
            box->setItemData(i, LayerCombiner::ModeHint(id.toInt()), Qt::UserRole + 1);
        }
    }
}

// What a layer without a combiner is treated as, so that currentMode answers for it too and
// choosing that same mode makes no change.
std::uint32_t CombinerUI::defaultMode() const {
    return m_layer && m_layer->GetKind() == kGroupKind ? LayerCombiner::kPassThrough : LayerCombiner::kNormal;
}

std::uint32_t CombinerUI::currentMode() const {
    return m_currentCombiner ? m_currentCombiner->mode() : defaultMode();
}

CombinerUI::Range CombinerUI::currentRange(int side) const {
    if (!m_currentFilter)
        return kIdentityRange;
    Range range;
    std::copy_n(m_currentFilter->ranges.begin() + side * 4, 4, range.begin());
    return range;
}

void CombinerUI::setupRangeSlider(int side) {
    GUI::RangeGradientSlider* slider = side == kThisLayer ? m_ui->slThisLayer : m_ui->slUnderLayer;
    const Range range = currentRange(side);
    slider->setMode(true);
    // The slider works in units of one: byte 128 becomes about 0.502, and toByte turns that back
    // into 128, so the conversion alone does not look like an edit.
    slider->setValues({range[0] * kByteToUnit, range[1] * kByteToUnit, range[2] * kByteToUnit,
                       range[3] * kByteToUnit});
    slider->setHandleColors(0, Qt::white, Qt::black);
    slider->setHandleColors(1, Qt::white, Qt::black);
    slider->setHandleColors(2, Qt::darkGray, Qt::black);
    slider->setHandleColors(3, Qt::darkGray, Qt::black);
    showRange(side, range);
}

void CombinerUI::showRange(int side, const Range& range) {
    QLabel* lower = side == kThisLayer ? m_ui->vThisLayerMin : m_ui->vUnderLayerMin;
    QLabel* upper = side == kThisLayer ? m_ui->vThisLayerMax : m_ui->vUnderLayerMax;
    lower->setText(LowerLabel(range));
    upper->setText(UpperLabel(range));
}

// Both tests count: m_workspace is held between start and accept, and the workspace itself must
// still have a transaction open.
bool CombinerUI::editing() const { return m_layer && m_workspace && m_workspace->IsInTransaction(); }

void CombinerUI::start(WorkSpace* workspace) {
    if (!workspace || m_workspace)
        return;
    m_workspace = workspace;
    QCheckBox* boxes[] = {m_ui->checkBoxCh1, m_ui->checkBoxCh2, m_ui->checkBoxCh3, m_ui->checkBoxCh4};
    const DocumentData* document = workspace->document().get();
    const std::uint32_t channels = document ? document->channels() : 0u;
    const std::uint32_t layerMask = m_current ? m_current->channelMask() : 0u;
    std::size_t used = 0;
    // A document has one colour model: four boxes take every model; with
    // more colour ids than that the first four get boxes.
    for (std::uint32_t id = 1; id <= kLastBoxedId && used < 4; ++id) {
        // Channel ids are bit positions: a document mask of 28 (bits 2, 3 and 4) gives boxes R, G
        // and B, and the fourth box is hidden below.
        if (!(channels & (1u << id)))
            continue;
        QCheckBox* box = boxes[used++];
        {
            const QSignalBlocker blocker(box);
            box->setChecked((layerMask & (1u << id)) != 0);
        }
        box->setText(QLatin1String(boxName(id)));
        box->setProperty(kChannelProperty, id);
        // UniqueConnection keeps one connection per box if start runs again after accept has let
        // the workspace go; otherwise one click would run the slot twice.
        connect(box, &QCheckBox::stateChanged, this, &CombinerUI::OnChannelsChanged, Qt::UniqueConnection);
        box->show();
    }
    for (std::size_t i = used; i < 4; ++i)
        boxes[i]->hide();
    workspace->BeginTransaction(QLatin1String(kStepName), QString(), kTransactionFlags);
}

// Gives the layer to write to, or null when the document no longer holds it. The id finds the
// layer, because its address can change with a copy. Call it before a write: it refreshes
// m_current, and pointers read earlier may belong to the layer before.
Layer* CombinerUI::layerForChange() {
    const DocumentData* document = m_workspace->document().get();
    if (!document || !document->FindLayer(m_layer->id())) {
        qCWarning(lcDocument, "CombinerUI: the document holds no layer %u", m_layer->id());
        return nullptr;
    }
    // The panel's own count is let go first: the workspace detaches what
    // anything else holds (a pass of the scene graph keeps the document it
    // composites), and the panel alone is no reason for a copy.
    m_privateLayer.reset();
    DocumentData::ptr_t& slotDocument = m_workspace->MutableDocument();
    Layer::ptr_t& slot = m_workspace->MutableLayer(slotDocument, m_layer->id(), 0);
    // Detach before m_privateLayer takes its count: a count taken first would itself make the
    // layer look shared and force a copy.
    slot.detach();
    m_privateLayer = slot;
    m_current = slot.get();
    // A copy of the layer shares the combiner and ranges of the one before.
    if (m_combinerChanged)
        m_currentCombiner = m_current->combiner().get();
    if (m_filterChanged)
        m_currentFilter = m_current->combinerFilter().get();
    return m_current;
}

// Makes the layer writable first, then its combiner: a missing one is created, one with two or
// more counts is cloned, and one held by this layer alone is edited in place.
LayerCombiner* CombinerUI::combinerForChange() {
    Layer* layer = layerForChange();
    if (!layer)
        return nullptr;
    const LayerCombiner::ptr_t& held = layer->combiner();
    if (!held) {
        LayerCombiner::ptr_t fresh(new LayerCombiner());
        // A group keeps showing and compositing as it did: Pass Through.
        if (layer->GetKind() == kGroupKind)
            fresh->SetMode(LayerCombiner::kPassThrough);
        layer->SetCombiner(fresh);
    } else if (held->refCount() >= 2) {
        // Held elsewhere too: by the layer the panel was made for, or by a
        // scene-graph node that may be compositing with it right now.
        layer->SetCombiner(LayerCombiner::ptr_t(held->Clone()));
    }
    m_combinerChanged = true;
    m_currentCombiner = layer->combiner().get();
    return m_currentCombiner;
}

// Goes through combinerForChange, so a range edit also leaves the layer with its own combiner and
// sets m_combinerChanged; accept therefore compares values and does not rely on that flag alone.
LayerCombinerFilter* CombinerUI::filterForChange() {
    if (!combinerForChange())
        return nullptr;
    Layer* layer = m_current;
    const LayerCombinerFilter::ptr_t& held = layer->combinerFilter();
    if (!held)
        layer->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter()));
    else if (held->refCount() >= 2)
        layer->SetCombinerFilter(LayerCombinerFilter::ptr_t(new LayerCombinerFilter(*held)));
    m_filterChanged = true;
    m_currentFilter = layer->combinerFilter().get();
    return m_currentFilter;
}

void CombinerUI::OnBlendModeChanged(int index) {
    if (index < 0 || !editing())
        return;
    const QVariant data = m_ui->cbBlendMode->itemData(index, Qt::UserRole);
    if (!data.isValid())
        return;
    const std::uint32_t mode = data.toUInt();
    // Taken by value before the edit, since SetMode below may write to the very combiner this is
    // read from.
    const std::uint32_t old = currentMode();
    if (mode == old)
        return;
    LayerCombiner* combiner = combinerForChange();
    if (!combiner)
        return;
    combiner->SetMode(mode);
    int level = kLevelRecombine;
    // The old mode counts as well as the new one, as leaving a mode needs the same update as
    // entering it. Normal to Dissolve gives kLevelContent; Dissolve to Pass Through gives
    // kLevelPassThrough, because that is tested first.
    if (mode == LayerCombiner::kPassThrough || old == LayerCombiner::kPassThrough)
        level = kLevelPassThrough;
    else if (mode == LayerCombiner::kDissolve || old == LayerCombiner::kDissolve)
        level = kLevelContent;
    m_workspace->InvalidateLayer(m_layer->id(), level);
    m_workspace->ProcessChanges(kBlendChanged);
}

void CombinerUI::OnOpacityChanged(int value) {
    if (!editing())
        return;
    const int maximum = std::max(m_ui->slOpacity->maximum(), 1);
    // 75 of 100 gives 0.75. The maximum is raised to at least 1 to avoid dividing by zero, and the
    // result is held between 0 and 1.
    const float opacity = std::min(std::max(float(value) / float(maximum), 0.0f), 1.0f);
    const float old = m_currentCombiner ? m_currentCombiner->opacity() : 1.0f;
    // Compared with a tolerance because these are floats; a value that matches the present opacity
    // returns before a copy is made.
    if (std::fabs(opacity - old) <= kOpacityEpsilon)
        return;
    LayerCombiner* combiner = combinerForChange();
    if (!combiner)
        return;
    combiner->SetOpacity(opacity);
    m_workspace->InvalidateLayer(m_layer->id(), kLevelRecombine, DataStorage::ChannelSet(kAlphaSet));
    m_workspace->ProcessChanges(kBlendChanged);
}

void CombinerUI::OnChannelsChanged() {
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box || !editing())
        return;
    const std::uint32_t id = box->property(kChannelProperty).toUInt();
    if (id == 0 || id > kLastBoxedId)
        return;
    const std::uint32_t before = m_current->channelMask();
    // A box that is not fully checked clears its bit: with mask 28, unticking id 3 takes away 8
    // and leaves 20.
    const std::uint32_t mask = box->checkState() == Qt::Checked ? before | (1u << id) : before & ~(1u << id);
    // combinerForChange is called here for its effect on the layer: it points m_current at the
    // writable one, so the mask must be set after it.
    if (mask == before || !combinerForChange())
        return;
    m_current->SetChannelMask(mask);
    m_workspace->InvalidateLayer(m_layer->id(), kLevelRecombine, DataStorage::ChannelSet(1u << id));
    m_workspace->ProcessChanges(kChannelsChanged);
}

void CombinerUI::OnCombinerFilterChanged() {
    auto* slider = qobject_cast<GUI::RangeGradientSlider*>(sender());
    if (!slider || !editing() || (slider != m_ui->slThisLayer && slider != m_ui->slUnderLayer))
        return;
    const int side = slider == m_ui->slThisLayer ? kThisLayer : kUnderlyingLayer;
    const Range old = currentRange(side);
    Range range;
    for (int i = 0; i < 4; ++i)
        range[std::size_t(i)] = toByte(slider->value(i));
    // Ordered from the top; the handles stay where they were dropped.
    range[2] = std::min(range[2], range[3]);
    // Each value is held at or below the one above it: bytes 10, 200, 120, 255 become 10, 120,
    // 120, 255.
    range[1] = std::min(range[1], range[2]);
    range[0] = std::min(range[0], range[1]);
    showRange(side, range);
    if (range == old)
        return;
    LayerCombinerFilter* filter = filterForChange();
    if (!filter)
        return;
    std::copy(range.begin(), range.end(), filter->ranges.begin() + side * 4);
    m_workspace->InvalidateLayer(m_layer->id(), kLevelContent);
    m_workspace->ProcessChanges(kBlendChanged);
}

// Ends the edit: with ok and at least one difference found it commits, after writing the command
// when recording; otherwise it rolls back, which is also what confirming an untouched panel does.
void CombinerUI::accept(bool ok) {
    if (!m_workspace || !m_workspace->IsInTransaction())
        return;
    WorkSpace* workspace = m_workspace;
    bool channels = false, blend = false, ranges = false, removed = false;
    if (m_privateLayer) {
        channels = m_layer->channelMask() != m_current->channelMask();
        // The flag says a writable combiner was made, not that it differs, so the two are
        // compared; a layer that had none before counts as changed.
        blend = m_combinerChanged && (!m_layer->combiner() || *m_layer->combiner() != *m_currentCombiner);
        if (m_filterChanged && m_currentFilter->isIdentity()) {
            // Taken out of the layer, copy-on-write like every change.
            if (Layer* layer = layerForChange())
                layer->SetCombinerFilter(LayerCombinerFilter::ptr_t());
            m_filterChanged = false;
            m_currentFilter = nullptr;
        }
        const LayerCombinerFilter* before =
            isIdentity(m_layer->combinerFilter().get()) ? nullptr : m_layer->combinerFilter().get();
        ranges = bool(before) != m_filterChanged || (before && *before != *m_currentFilter);
        removed = before && !m_filterChanged;
    }
    if (ok && (channels || blend || ranges)) {
        if (recording) {
            SettingsMap map;
            SettingsGroupRW root(&map, QString());
            if (blend)
                m_currentCombiner->SaveSettings(root);
            if (channels) {
                QStringList names;
                const std::uint32_t mask = m_current->channelMask() & kColorIds;
                // The command lists the whole resulting set, not the difference: mask 28 is
                // written as Red|Green|Blue.
                for (std::uint32_t id = 1; id <= 12; ++id)
                    if (mask & (1u << id))
                        names << QLatin1String(commandChannelName(id));
                SettingsGroupRW group(root, QStringLiteral("BlendChannels"));
                group.setValue(QStringLiteral("Set"), names.join(QLatin1Char('|')));
            }
            if (ranges && m_filterChanged)
                m_currentFilter->SaveSettings(root);
            if (removed) {
                SettingsGroupRW group(root, QStringLiteral("CombinerFilter"));
                group.setValue(QStringLiteral("remove"), true);
            }
            // map and root live in this block, so a receiver must read the group before the signal
            // returns. It goes out while the transaction is still open.
            emit WriteCommand(kCommand, workspace, &root);
        }
        workspace->CommitTransaction();
    } else {
        workspace->RollbackTransaction();
    }
    // Closed: the slots act no more, also inside later transactions.
    m_workspace = nullptr;
}

} // namespace Document
} // namespace Zelvo
