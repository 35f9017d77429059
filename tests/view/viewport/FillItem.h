#pragma once
// A draw item of the test kit: a source-less item that fills its rectangle
// (viewport pixels) with one colour through the widget's fill stage, and
// records the calls the viewport makes.

#include "view/opengl/GPUWidget.h"
#include "view/viewport/DrawItem.h"

#include <QColor>

#include <string>
#include <vector>

namespace ViewportTest {

class FillItem : public Zelvo::GPU::DrawItemWO {
public:
    FillItem(Zelvo::GPU::GPUWidget* widget, const Zelvo::Detail::RectT<int>& rect, const QColor& color)
        : m_widget(widget), m_rect(rect), m_color(color) {}

    bool TestPaint(Zelvo::GPU::FastViewport*, Zelvo::Detail::RectRegion& region,
                   const Zelvo::Detail::RectT<int>& paintRect, bool, int*) override {
        calls.push_back("TestPaint");
        if (!m_visible)
            return false;
        const auto shown = m_rect.translated(int(m_offset.x()), int(m_offset.y())).intersected(paintRect);
        if (m_dirty && !shown.isEmpty())
            region.add(shown);
        m_dirty = false;
        return true;
    }
    bool NeedsPaint(const Zelvo::Detail::RectRegion& frame) override {
        const auto shown = m_rect.translated(int(m_offset.x()), int(m_offset.y()));
        for (const auto& r : frame)
            if (r.intersects(shown))
                return true;
        return false;
    }
    void Paint(Zelvo::GPU::FastViewport*, const Zelvo::Detail::RectRegion&) override {
        calls.push_back("Paint");
        const auto r = m_rect.translated(int(m_offset.x()), int(m_offset.y()));
        QColor c = m_color;
        c.setAlphaF(c.alphaF() * m_opacity);
        const float corners[8] = {float(r.left), float(r.top),    float(r.right), float(r.top),
                                  float(r.right), float(r.bottom), float(r.left), float(r.bottom)};
        m_widget->FillQuad(corners, c);
    }
    bool HoldsGPUResources() override { return false; }
    void ReleaseGPUResources(Zelvo::GPU::FastViewport*) override { calls.push_back("Release"); }

    QObject* GetSource() override { return nullptr; }
    Zelvo::DPoint GetOffset() override { return m_offset; }
    void SetOffset(const Zelvo::DPoint& offset) override {
        m_offset = offset;
        m_dirty = true;
    }
    int GetKind() override { return m_kind; }
    void SetKind(int kind) override { m_kind = kind; }
    float GetOpacity() override { return m_opacity; }
    void SetOpacity(float opacity) override {
        m_opacity = opacity;
        m_dirty = true;
    }
    bool IsVisible() override { return m_visible; }
    void SetVisible(bool visible) override {
        m_visible = visible;
        m_dirty = true;
    }
    std::uint32_t GetChannelMask() override { return m_mask; }
    void SetChannelMask(std::uint32_t mask) override { m_mask = mask; }
    bool IsProfileIndependent() override { return true; }
    void Invalidate(int) override { m_dirty = true; }
    void Update(int) override { m_dirty = true; }

    std::vector<std::string> calls;

private:
    Zelvo::GPU::GPUWidget* m_widget;
    Zelvo::Detail::RectT<int> m_rect;
    QColor m_color;
    Zelvo::DPoint m_offset;
    int m_kind = Zelvo::GPU::kItemOpacity;
    float m_opacity = 1.0f;
    bool m_visible = true;
    bool m_dirty = true;
    std::uint32_t m_mask = ~0u;
};

} // namespace ViewportTest
