#pragma once
// The base of every filter that can be attached to a workspace: its identity
// from Qt class infos ("FilterName", "FilterIcon", "FilterDescription"), its
// settings key, whether it may run on a workspace, and the hooks through
// which the workspace and the image window tell it what happens.
//
// The image window knows only its own filter interface; each filter owns a
// ProxyWorkSpaceFilter that adapts one to the other and remembers the
// workspace the filter is attached to. A workspace holds one current filter
// (WorkSpace::SetFilter).

#include "base/RefCounted.h"
#include "view/window/ImageWindow.h"
#include "view/window/Navigator.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

namespace Zelvo {

class SettingsGroupRO;
class SettingsGroupRW;

namespace GPU {
class FastViewport;
}

namespace Document {

class WorkSpace;
class WorkSpaceFilter;

namespace Detail {

// The image window's filter interface, forwarded to the owning filter under
// the workspace's names: the active viewport reaches OnSplitTabbedIndexChanged,
// the deferred update OnDeferredUpdate, and the viewport given is the linked
// navigator.
class ProxyWorkSpaceFilter : public DataView::AbstractFilter {
public:
    explicit ProxyWorkSpaceFilter(WorkSpaceFilter* owner) : m_owner(owner) {}
    ~ProxyWorkSpaceFilter() override;

    void Attach(DataView::ImageWindow* window) override;
    void Detach() override;
    void SetViewport(DataView::Navigator* navigator) override;
    void ClearViewport() override;
    void UpdateCursor(int mode) override;
    void OnSplitModeChanged(int mode) override;
    void OnActiveViewportChanged(int index) override;
    void OnDefferedUpdate() override;
    void OnImageZoomed(double zoom) override;
    void OnViewportMoved(DPoint pivot) override;
    void OnViewportSized(ISize size) override;
    void OnNavigatorSized(ISize size) override;
    void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64 time) override;
    void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                      qint64 time) override;

    DataView::ImageWindow* imageWindow() const { return GetImageWindow(); }
    // The navigator's fast viewport; null without a navigator.
    GPU::FastViewport* GetFastViewport() const { return GetNavigatorViewport(); }

    WorkSpace* workSpace() const { return m_workSpace; }
    void SetWorkSpace(WorkSpace* workSpace) { m_workSpace = workSpace; }
    WorkSpaceFilter* owner() const { return m_owner; }

private:
    WorkSpace* m_workSpace = nullptr;
    WorkSpaceFilter* m_owner;
};

} // namespace Detail

class WorkSpaceFilter : public QObject, public RefCounted<MultiThreadedLocks> {
    Q_OBJECT

public:
    using ptr_t = CountedPtr<WorkSpaceFilter>;

    WorkSpaceFilter();
    ~WorkSpaceFilter() override;

    virtual QString GetClassName() const;
    // The class name after its last ':'.
    virtual QString GetName() const;
    // "Filters/Parameters/<name>".
    virtual QString GetSettingsKey() const;
    // "FilterName" translated ("UndoRedo" without a context of its own); for
    // "PhotoshopFilter" the dynamic property "PhotoshopFilterName" as it is.
    virtual QString GetFilterName() const;
    virtual QString GetFilterIcon() const;
    virtual QString GetFilterDescription() const;
    // Empty when the filter may run on the workspace.
    virtual QString GetUnavailableReason(WorkSpace* workSpace) const;
    // The main window's calls; they reach SaveSettings and LoadSettings,
    // which the filters override.
    virtual void SaveParameters(SettingsGroupRW& settings, bool screenOnly);
    virtual void LoadParameters(SettingsGroupRO& settings, bool screenOnly);
    virtual void SaveSettings(SettingsGroupRW& settings, bool screenOnly);
    virtual void LoadSettings(SettingsGroupRO& settings, bool screenOnly);
    virtual void OnConnectWorkSpace();
    virtual void OnDisconnectWorkSpace();
    virtual void OnAttachImageWindow();
    virtual void OnDetachImageWindow();
    virtual void OnSetViewport(QWidget* viewport);
    virtual void OnClearViewport();
    virtual int UpdateCursor(int mode);
    virtual bool HasOwnTools() const;
    virtual void OnSplitModeChanged(int mode);
    virtual void OnSplitTabbedIndexChanged(int index);
    // The window's deferred-update timer; reaches OnDeferredViewUpdate.
    virtual void OnDeferredUpdate();
    virtual void OnDeferredViewUpdate();
    virtual void OnWorkSpaceChanged(std::uint32_t flags);
    // Both created by the concrete filter on the first call; null here.
    virtual QWidget* GetOptionsWidget();
    // Reaches GetToolsWidget, which the filters override.
    virtual QWidget* GetToolPalette();
    virtual QWidget* GetToolsWidget();
    virtual void OnImageZoomed(double zoom);
    virtual void OnViewportMoved(const DPoint& position);
    virtual void OnViewportSized(const ISize& size);
    virtual void OnNavigatorSized(const ISize& size);
    virtual void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* handled);
    virtual void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* handled);

    // Each null without the adapter's link.
    WorkSpace* GetWorkSpace();
    const WorkSpace* GetWorkSpace() const;
    DataView::ImageWindow* GetImageWindow() const;
    GPU::FastViewport* GetMasterViewport() const;
    GPU::FastViewport* GetViewport() const;

    Detail::ProxyWorkSpaceFilter* proxy() const { return m_proxy.get(); }

signals:
    void ChangedName();
    void MenuActionStateChanged(int state);
    void ChangedAddonsUI();

private:
    QString classInfo(const char* name) const;

    std::unique_ptr<Detail::ProxyWorkSpaceFilter> m_proxy;
};

} // namespace Document
} // namespace Zelvo
