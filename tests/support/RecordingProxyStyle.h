#pragma once
// A proxy over a style that keeps a record of what the widgets asked it to
// draw or measure (element, option state, rectangle, colour group, widget)
// and can answer chosen style hints itself. Everything is then passed to the
// style it wraps, which it owns (QProxyStyle's rule).

#include <QPalette>
#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QStyleOption>

#include <map>
#include <vector>

namespace TestSupport {

struct StyleCall {
    enum Kind { Primitive, Control, ComplexControl, ItemText, Metric, Hint, StandardPalette };
    Kind kind = Primitive;
    int element = 0;  // the PE_, CE_, CC_, PM_ or SH_ value
    QStyle::State state = QStyle::State_None;
    QRect rect;
    QPalette::ColorGroup group = QPalette::Active;
    bool enabled = true;  // ItemText: the enabled flag
    QString text;         // ItemText
    const QWidget* widget = nullptr;
};

class RecordingProxyStyle : public QProxyStyle {
public:
    explicit RecordingProxyStyle(QStyle* base) : QProxyStyle(base) {}

    const std::vector<StyleCall>& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    int count(StyleCall::Kind kind, int element = -1) const {
        int n = 0;
        for (const StyleCall& c : m_calls)
            if (c.kind == kind && (element < 0 || c.element == element)) ++n;
        return n;
    }
    // The hint is answered with `value` instead of by the wrapped style.
    void answerHint(StyleHint hint, int value) { m_hints[hint] = value; }

    void drawPrimitive(PrimitiveElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        record(StyleCall::Primitive, e, o, w);
        QProxyStyle::drawPrimitive(e, o, p, w);
    }
    void drawControl(ControlElement e, const QStyleOption* o, QPainter* p, const QWidget* w) const override {
        record(StyleCall::Control, e, o, w);
        QProxyStyle::drawControl(e, o, p, w);
    }
    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        record(StyleCall::ComplexControl, c, o, w);
        QProxyStyle::drawComplexControl(c, o, p, w);
    }
    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled, const QString& text,
                      QPalette::ColorRole role) const override {
        StyleCall call;
        call.kind = StyleCall::ItemText;
        call.rect = r;
        call.enabled = enabled;
        call.text = text;
        call.group = pal.currentColorGroup();
        m_calls.push_back(call);
        QProxyStyle::drawItemText(p, r, flags, pal, enabled, text, role);
    }
    int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
        record(StyleCall::Metric, m, o, w);
        return QProxyStyle::pixelMetric(m, o, w);
    }
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override {
        record(StyleCall::Hint, h, o, w);
        const auto it = m_hints.find(h);
        if (it != m_hints.end()) return it->second;
        return QProxyStyle::styleHint(h, o, w, r);
    }
    QPalette standardPalette() const override {
        StyleCall call;
        call.kind = StyleCall::StandardPalette;
        m_calls.push_back(call);
        return QProxyStyle::standardPalette();
    }

private:
    void record(StyleCall::Kind kind, int element, const QStyleOption* o, const QWidget* w) const {
        StyleCall call;
        call.kind = kind;
        call.element = element;
        call.widget = w;
        if (o) {
            call.state = o->state;
            call.rect = o->rect;
            call.group = o->palette.currentColorGroup();
        }
        m_calls.push_back(call);
    }

    mutable std::vector<StyleCall> m_calls;
    std::map<int, int> m_hints;
};

} // namespace TestSupport
