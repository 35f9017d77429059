#pragma once
// The property panel of a shapes layer: the tab "Shape Fill" edits the fill
// (none, a solid colour or a gradient with its kind, direction, dithering,
// alignment, scale, angle, opacity and smoothness), the tab "Stroke Color"
// the outline (none or a solid colour, width, dash style, cap and join).
//
// The panel edits its own copy of the layer's style and writes every change
// at once into a writable copy of the layer inside the one workspace
// transaction that start opens: the layer is drawn again and its area handed
// to the scene graph before the slot returns. accept(true) keeps the
// transaction as one undo step when the style really changed; otherwise, and
// on accept(false), the transaction is rolled back. Everything runs on the
// interface thread.
//
// When start finds no writable shapes layer for the layer the panel was made
// for (it is not a layer of the workspace's current document), the panel
// edits nothing and accept rolls back.

#include "document/ContentLayers.h"
#include "document/ShapeStyle.h"
#include "workspace/AutomationUI.h"

#include "cmm/ColorExchange.h"

#include <QMetaObject>

#include <memory>

class QHideEvent;
class QShowEvent;
class QToolButton;

namespace Ui {
class ShapesLayerUIClass;
} // namespace Ui

namespace Zelvo {

namespace GUI {
class RecentColors;
} // namespace GUI

namespace Document {

class WorkSpace;

class ShapesLayerUI : public BaseAutomationUI {
    Q_OBJECT

public:
    // The untranslated name of the panel's undo step.
    static const char* const kStepName;  // "Shapes Layer Property"
    // Flags of the panel's transaction and of its change dispatch.
    static constexpr std::uint32_t kTransactionFlags = 0x12;
    static constexpr std::uint32_t kChangeFlags = 0x40;

    // An entry of an option menu: its icon and the value it stores.
    struct Option {
        const char* icon;
        std::uint32_t value;
    };

    explicit ShapesLayerUI(const ShapesLayer* layer);
    ~ShapesLayerUI() override;

    // The form's widgets once start has built it (null before).
    Ui::ShapesLayerUIClass* form() const { return m_started ? m_ui.get() : nullptr; }
    // The edited style.
    const ShapeStyle& style() const { return m_style; }
    // The writable layer inside the transaction; null before start or when
    // start found none.
    ShapesLayer* editedLayer() const { return m_layer; }

signals:
    void DefferedUpdate();

public slots:
    void start(Zelvo::Document::WorkSpace* ws);
    void accept(bool ok);
    void OnLayerInvalidate();
    void OnTabChanged(int index);
    void OnFillModeClicked();
    void OnSCColorSelected(Zelvo::DataStorage::ColorExchange color);
    void OnSCColorFinished(Zelvo::DataStorage::ColorExchange color);
    void OnGrEditChanged();
    void OnGrTypeChanged();
    void OnGrReverseChanged(bool on);
    void OnBgrDitherChanged(bool on);
    void OnBgrLayerAlignChanged(bool on);
    void OnBgrGradientScale(int value);
    void OnBgrGradientRotate(int value);
    void OnGrSmoothChanged(int value);
    void OnBgrDefaults();
    void OnOpacityChanged(int value);
    void OnPenStyle();
    void OnPenCapStyle();
    void OnPenJoinStyle();
    void OnPenWidthChanged(int value);
    void OnPenDefaults();
    void Retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setupPanel();
    // The document's layer and its shape data, made the panel's own for a
    // change; false (and nothing to edit) when the layer left the document.
    bool takeLayerForChange();
    void buildMenu(QToolButton* button, const Option* options, int count, void (ShapesLayerUI::*slot)());
    void updateControls();
    void updateEnabledState();
    // The recent-colour row of a tab (0 the fill, any other the stroke).
    GUI::RecentColors* recentRow(int tab) const;
    void saveRecentColors(int tab);
    void loadRecentColors(int tab);
    int currentTab() const;
    // The sender's "type" property as an index into a table of count
    // entries; -1 when it has none in range.
    int senderIndex(int count) const;

    std::unique_ptr<Ui::ShapesLayerUIClass> m_ui;
    const char* m_gradientIcons[5] = {};
    WorkSpace* m_workSpace = nullptr;
    const ShapesLayer* m_sourceLayer;
    ShapesLayer::sDataHolder* m_dataHolder = nullptr;
    ShapesLayer* m_layer = nullptr;
    ShapeStyle m_style;
    RenderContext m_renderContext;
    bool m_recentColorsChanged = false;
    bool m_started = false;
    QMetaObject::Connection m_languageConnection;
};

} // namespace Document
} // namespace Zelvo
