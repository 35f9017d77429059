#pragma once
// A tool and a filter for the image window that log every call they get, in
// order and with its arguments, and a pointer, buttons and modifiers the
// window reads instead of the real ones.
//
// Log lines look like "OnMousePress (10,20) b=1 m=0 button=1 tablet" or
// "UpdateCursor 2"; queries (ViewportMask, CanSnap, GetSnapMask,
// AllowsAssistantDuringPress) are not logged. The defaults of the
// interfaces still run where they do something (Attach, Detach, SetViewport,
// ClearViewport, OnActiveViewportChanged, OnEnter, OnLeave), so their own
// calls show up in the log too.

#include "view/tools/InputQuery.h"
#include "view/tools/ToolInterfaces.h"
#include "view/window/AbstractFilter.h"

#include <QPoint>
#include <QString>

#include <string>
#include <vector>

namespace TestSupport {

namespace Detail {

inline std::string point(const QPoint& p) {
    return "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
}

inline std::string flags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return "b=" + std::to_string(int(buttons)) + " m=" + std::to_string(int(modifiers));
}

inline std::string size(const Zelvo::ISize& s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

inline std::string pointF(const Zelvo::DPoint& p) {
    return "(" + QString::number(p.x()).toStdString() + "," + QString::number(p.y()).toStdString() + ")";
}

} // namespace Detail

class SpyTool : public Zelvo::DataView::AbstractTool {
public:
    using ToolHost = Zelvo::DataView::ToolHost;
    using ToolNavigator = Zelvo::DataView::ToolNavigator;
    using TabletInfo = Zelvo::DataView::TabletInfo;

    explicit SpyTool(unsigned mask = 1) : m_mask(mask) {}

    std::vector<std::string> log;
    // Input calls set *accepted to this.
    bool accept = false;
    bool allowsAssistantDuringPress = false;
    // The pen record of the last mouse call (copied; valid only when hadTablet).
    TabletInfo lastTablet;
    bool hadTablet = false;

    void SetMask(unsigned mask) { m_mask = mask; }
    // Plays the result of a snap search.
    void SetSnapped(int x, int y) {
        m_snappedX = x;
        m_snappedY = y;
    }
    void Clear() { log.clear(); }

    unsigned ViewportMask() override { return m_mask; }
    bool AllowsAssistantDuringPress() override { return allowsAssistantDuringPress; }
    void Attach(ToolHost* window) override {
        log.push_back("Attach");
        AbstractTool::Attach(window);
    }
    void Detach() override {
        log.push_back("Detach");
        AbstractTool::Detach();
    }
    void SetViewport(ToolNavigator* navigator) override {
        log.push_back("SetViewport");
        AbstractTool::SetViewport(navigator);
    }
    void ClearViewport() override {
        log.push_back("ClearViewport");
        AbstractTool::ClearViewport();
    }
    void UpdateCursor(int mode) override { log.push_back("UpdateCursor " + std::to_string(mode)); }
    void OnSplitModeChanged(int mode) override { log.push_back("OnSplitModeChanged " + std::to_string(mode)); }
    void OnActiveViewportChanged(int index) override {
        log.push_back("OnActiveViewportChanged " + std::to_string(index));
        AbstractTool::OnActiveViewportChanged(index);
    }
    void OnDefferedUpdate() override { log.push_back("OnDefferedUpdate"); }
    void OnImageZoomed(double zoom) override { log.push_back("OnImageZoomed " + QString::number(zoom).toStdString()); }
    void OnViewportMoved(Zelvo::DPoint pivot) override { log.push_back("OnViewportMoved " + Detail::pointF(pivot)); }
    void OnViewportSized(Zelvo::ISize size) override { log.push_back("OnViewportSized " + Detail::size(size)); }
    void OnNavigatorSized(Zelvo::ISize size) override { log.push_back("OnNavigatorSized " + Detail::size(size)); }
    void OnEnter(QPoint pos) override {
        log.push_back("OnEnter " + Detail::point(pos));
        AbstractTool::OnEnter(pos);
    }
    void OnLeave(QPoint pos) override {
        log.push_back("OnLeave " + Detail::point(pos));
        AbstractTool::OnLeave(pos);
    }
    void OnMousePress(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                      bool* accepted, qint64, const TabletInfo* tablet) override {
        Mouse("OnMousePress", pos, buttons, modifiers, button, accepted, tablet);
    }
    void OnMouseRelease(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
                        bool* accepted, qint64, const TabletInfo* tablet) override {
        Mouse("OnMouseRelease", pos, buttons, modifiers, button, accepted, tablet);
    }
    void OnMouseDblClick(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                         Qt::MouseButton button, bool* accepted, qint64, const TabletInfo* tablet) override {
        Mouse("OnMouseDblClick", pos, buttons, modifiers, button, accepted, tablet);
    }
    void OnMouseMove(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted, qint64,
                     const TabletInfo* tablet) override {
        log.push_back("OnMouseMove " + Detail::point(pos) + " " + Detail::flags(buttons, modifiers) +
                      (tablet ? " tablet" : ""));
        Tablet(tablet);
        Accept(accepted);
    }
    void OnMouseWheel(QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                      Qt::Orientation orientation, bool* accepted, qint64) override {
        log.push_back("OnMouseWheel " + Detail::point(pos) + " " + Detail::flags(buttons, modifiers) +
                      " delta=" + std::to_string(delta) + (orientation == Qt::Horizontal ? " horizontal" : ""));
        Accept(accepted);
    }
    void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64) override {
        Key("OnKeyPress", key, modifiers, autoRepeat, accepted);
    }
    void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64) override {
        Key("OnKeyRelease", key, modifiers, autoRepeat, accepted);
    }

private:
    void Accept(bool* accepted) {
        if (accepted && accept)
            *accepted = true;
    }
    void Tablet(const TabletInfo* tablet) {
        hadTablet = tablet != nullptr;
        if (tablet)
            lastTablet = *tablet;
    }
    void Mouse(const char* name, QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
               Qt::MouseButton button, bool* accepted, const TabletInfo* tablet) {
        log.push_back(std::string(name) + " " + Detail::point(pos) + " " + Detail::flags(buttons, modifiers) +
                      " button=" + std::to_string(int(button)) + (tablet ? " tablet" : ""));
        Tablet(tablet);
        Accept(accepted);
    }
    void Key(const char* name, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted) {
        log.push_back(std::string(name) + " " + std::to_string(key) + " m=" + std::to_string(int(modifiers)) +
                      (autoRepeat ? " repeat" : ""));
        Accept(accepted);
    }

    unsigned m_mask;
};

class SpyFilter : public Zelvo::DataView::AbstractFilter {
public:
    using ImageWindow = Zelvo::DataView::ImageWindow;
    using Navigator = Zelvo::DataView::Navigator;

    std::vector<std::string> log;
    bool accept = false;

    void Clear() { log.clear(); }

    void Attach(ImageWindow* window) override {
        log.push_back("Attach");
        AbstractFilter::Attach(window);
    }
    void Detach() override {
        log.push_back("Detach");
        AbstractFilter::Detach();
    }
    void SetViewport(Navigator* navigator) override {
        log.push_back("SetViewport");
        AbstractFilter::SetViewport(navigator);
    }
    void ClearViewport() override {
        log.push_back("ClearViewport");
        AbstractFilter::ClearViewport();
    }
    void UpdateCursor(int mode) override { log.push_back("UpdateCursor " + std::to_string(mode)); }
    void OnSplitModeChanged(int mode) override { log.push_back("OnSplitModeChanged " + std::to_string(mode)); }
    void OnActiveViewportChanged(int index) override {
        log.push_back("OnActiveViewportChanged " + std::to_string(index));
    }
    void OnDefferedUpdate() override { log.push_back("OnDefferedUpdate"); }
    void OnImageZoomed(double zoom) override { log.push_back("OnImageZoomed " + QString::number(zoom).toStdString()); }
    void OnViewportMoved(Zelvo::DPoint pivot) override { log.push_back("OnViewportMoved " + Detail::pointF(pivot)); }
    void OnViewportSized(Zelvo::ISize size) override { log.push_back("OnViewportSized " + Detail::size(size)); }
    void OnNavigatorSized(Zelvo::ISize size) override { log.push_back("OnNavigatorSized " + Detail::size(size)); }
    void OnKeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64) override {
        Key("OnKeyPress", key, modifiers, autoRepeat, accepted);
    }
    void OnKeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted, qint64) override {
        Key("OnKeyRelease", key, modifiers, autoRepeat, accepted);
    }

private:
    void Key(const char* name, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted) {
        log.push_back(std::string(name) + " " + std::to_string(key) + " m=" + std::to_string(int(modifiers)) +
                      (autoRepeat ? " repeat" : ""));
        if (accepted && accept)
            *accepted = true;
    }
};

// The pointer, buttons and modifiers the window sees while this object
// lives (the real ones again afterwards).
class FakeInputQuery : public Zelvo::DataView::InputQuery {
public:
    FakeInputQuery() { Install(this); }
    ~FakeInputQuery() override { Install(nullptr); }
    FakeInputQuery(const FakeInputQuery&) = delete;
    FakeInputQuery& operator=(const FakeInputQuery&) = delete;

    QPoint cursorPos;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;

    QPoint CursorPos() override { return cursorPos; }
    Qt::MouseButtons MouseButtons() override { return buttons; }
    Qt::KeyboardModifiers KeyboardModifiers() override { return modifiers; }
};

} // namespace TestSupport
