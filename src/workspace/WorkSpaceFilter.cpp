#include "workspace/WorkSpaceFilter.h"

#include "document/UndoRedo.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>
#include <QMetaClassInfo>
#include <QVariant>

namespace Zelvo {
namespace Document {

namespace Detail {

ProxyWorkSpaceFilter::~ProxyWorkSpaceFilter() = default;

void ProxyWorkSpaceFilter::Attach(DataView::ImageWindow* window) {
    AbstractFilter::Attach(window);
    m_owner->OnAttachImageWindow();
}

void ProxyWorkSpaceFilter::Detach() {
    m_owner->OnDetachImageWindow();
    AbstractFilter::Detach();
}

void ProxyWorkSpaceFilter::SetViewport(DataView::Navigator* navigator) {
    AbstractFilter::SetViewport(navigator);
    m_owner->OnSetViewport(navigator);
}

void ProxyWorkSpaceFilter::ClearViewport() {
    m_owner->OnClearViewport();
    AbstractFilter::ClearViewport();
}

void ProxyWorkSpaceFilter::UpdateCursor(int mode) { m_owner->UpdateCursor(mode); }
void ProxyWorkSpaceFilter::OnSplitModeChanged(int mode) { m_owner->OnSplitModeChanged(mode); }
void ProxyWorkSpaceFilter::OnActiveViewportChanged(int index) { m_owner->OnSplitTabbedIndexChanged(index); }
void ProxyWorkSpaceFilter::OnDefferedUpdate() { m_owner->OnDeferredUpdate(); }
void ProxyWorkSpaceFilter::OnImageZoomed(double zoom) { m_owner->OnImageZoomed(zoom); }
void ProxyWorkSpaceFilter::OnViewportMoved(DPoint pivot) { m_owner->OnViewportMoved(pivot); }
void ProxyWorkSpaceFilter::OnViewportSized(ISize size) { m_owner->OnViewportSized(size); }
void ProxyWorkSpaceFilter::OnNavigatorSized(ISize size) { m_owner->OnNavigatorSized(size); }

void ProxyWorkSpaceFilter::OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                                      qint64) {
    m_owner->OnKeyPress(key, modifiers, autoRepeat, accepted);
}

void ProxyWorkSpaceFilter::OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                                        qint64) {
    m_owner->OnKeyRelease(key, modifiers, autoRepeat, accepted);
}

} // namespace Detail

WorkSpaceFilter::WorkSpaceFilter() : m_proxy(new Detail::ProxyWorkSpaceFilter(this)) {}

WorkSpaceFilter::~WorkSpaceFilter() = default;

QString WorkSpaceFilter::classInfo(const char* name) const {
    const QMetaObject* meta = metaObject();
    const int index = meta->indexOfClassInfo(name);
    return index < 0 ? QString() : QString::fromUtf8(meta->classInfo(index).value());
}

QString WorkSpaceFilter::GetClassName() const { return QString::fromLatin1(metaObject()->className()); }

QString WorkSpaceFilter::GetName() const {
    const QString name = GetClassName();
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

QString WorkSpaceFilter::GetSettingsKey() const { return QStringLiteral("Filters/Parameters/%1").arg(GetName()); }

QString WorkSpaceFilter::GetFilterName() const {
    const QString value = classInfo("FilterName");
    if (value == QLatin1String("PhotoshopFilter"))
        return property("PhotoshopFilterName").toString();
    QString context;
    QString text;
    if (!SplitTranslatableName(value, context, text, 0))
        return value;
    return QCoreApplication::translate(context.toUtf8().constData(), text.toUtf8().constData());
}

QString WorkSpaceFilter::GetFilterIcon() const { return classInfo("FilterIcon"); }

QString WorkSpaceFilter::GetFilterDescription() const {
    return QCoreApplication::translate("DocumentFilters", classInfo("FilterDescription").toUtf8().constData());
}

QString WorkSpaceFilter::GetUnavailableReason(WorkSpace* workSpace) const {
    if (!workSpace)
        return QCoreApplication::translate("DocumentFilters", "Work Space not defined");
    if (workSpace->IsInTransaction())
        return QCoreApplication::translate("DocumentFilters", "Work Space in transaction");
    return QString();
}

void WorkSpaceFilter::SaveParameters(SettingsGroupRW& settings, bool screenOnly) { SaveSettings(settings, screenOnly); }
void WorkSpaceFilter::LoadParameters(SettingsGroupRO& settings, bool screenOnly) { LoadSettings(settings, screenOnly); }
void WorkSpaceFilter::SaveSettings(SettingsGroupRW&, bool) {}
void WorkSpaceFilter::LoadSettings(SettingsGroupRO&, bool) {}
void WorkSpaceFilter::OnConnectWorkSpace() {}
void WorkSpaceFilter::OnDisconnectWorkSpace() {}
void WorkSpaceFilter::OnAttachImageWindow() {}
void WorkSpaceFilter::OnDetachImageWindow() {}
void WorkSpaceFilter::OnSetViewport(QWidget*) {}
void WorkSpaceFilter::OnClearViewport() {}
int WorkSpaceFilter::UpdateCursor(int) { return 0; }
bool WorkSpaceFilter::HasOwnTools() const { return false; }
void WorkSpaceFilter::OnSplitModeChanged(int) {}
void WorkSpaceFilter::OnSplitTabbedIndexChanged(int) {}
void WorkSpaceFilter::OnDeferredUpdate() { OnDeferredViewUpdate(); }
void WorkSpaceFilter::OnDeferredViewUpdate() {}
void WorkSpaceFilter::OnWorkSpaceChanged(std::uint32_t) {}
QWidget* WorkSpaceFilter::GetOptionsWidget() { return nullptr; }
QWidget* WorkSpaceFilter::GetToolPalette() { return GetToolsWidget(); }
QWidget* WorkSpaceFilter::GetToolsWidget() { return nullptr; }
void WorkSpaceFilter::OnImageZoomed(double) {}
void WorkSpaceFilter::OnViewportMoved(const DPoint&) {}
void WorkSpaceFilter::OnViewportSized(const ISize&) {}
void WorkSpaceFilter::OnNavigatorSized(const ISize&) {}
void WorkSpaceFilter::OnKeyPress(int, Qt::KeyboardModifiers, bool, bool*) {}
void WorkSpaceFilter::OnKeyRelease(int, Qt::KeyboardModifiers, bool, bool*) {}

WorkSpace* WorkSpaceFilter::GetWorkSpace() { return m_proxy->workSpace(); }
const WorkSpace* WorkSpaceFilter::GetWorkSpace() const { return m_proxy->workSpace(); }
DataView::ImageWindow* WorkSpaceFilter::GetImageWindow() const { return m_proxy->imageWindow(); }
GPU::FastViewport* WorkSpaceFilter::GetMasterViewport() const { return m_proxy->GetMasterViewport(); }
GPU::FastViewport* WorkSpaceFilter::GetViewport() const { return m_proxy->GetFastViewport(); }

} // namespace Document
} // namespace Zelvo
