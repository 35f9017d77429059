#pragma once
// A paint device that keeps what is painted on it as a list of primitives,
// each with the painter's pen, brush, clip, antialiasing and transform at the
// time, so that style and widget tests can check what was drawn instead of
// restating the code. Text needs fonts: run such tests on
// "minimal:enable_fonts" (plain "minimal" draws no text).

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace TestSupport {

struct PaintedPrimitive {
    enum Kind { Line, Rect, Point, Polygon, Path, Ellipse, Pixmap, TiledPixmap, Image, Text };
    Kind kind = Line;
    QLineF line;         // Line
    QRectF rect;         // Rect, Ellipse, Pixmap/Image target, Path bounds
    QPointF point;       // Point, Text baseline start
    QPolygonF polygon;   // Polygon
    QString text;        // Text
    QSize imageSize;     // Pixmap, Image
    QImage image;        // Pixmap, Image: the pixels drawn
    QPen pen;
    QBrush brush;
    QFont font;          // the painter's font
    bool clipping = false;
    QRegion clip;        // in device coordinates while clipping
    bool antialiasing = false;
    QTransform transform;
};

class RecordingPaintEngine : public QPaintEngine {
public:
    explicit RecordingPaintEngine(std::vector<PaintedPrimitive>* out) : QPaintEngine(AllFeatures), m_out(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintedPrimitive p = current(PaintedPrimitive::Line);
            p.line = lines[i];
            m_out->push_back(p);
        }
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintedPrimitive p = current(PaintedPrimitive::Rect);
            p.rect = rects[i];
            m_out->push_back(p);
        }
    }
    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintedPrimitive p = current(PaintedPrimitive::Point);
            p.point = points[i];
            m_out->push_back(p);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        PaintedPrimitive p = current(PaintedPrimitive::Polygon);
        for (int i = 0; i < count; ++i) p.polygon << points[i];
        p.rect = p.polygon.boundingRect();
        m_out->push_back(p);
    }
    void drawPath(const QPainterPath& path) override {
        PaintedPrimitive p = current(PaintedPrimitive::Path);
        p.rect = path.boundingRect();
        p.polygon = path.toFillPolygon();
        m_out->push_back(p);
    }
    void drawEllipse(const QRectF& r) override {
        PaintedPrimitive p = current(PaintedPrimitive::Ellipse);
        p.rect = r;
        m_out->push_back(p);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF&) override {
        PaintedPrimitive p = current(PaintedPrimitive::Pixmap);
        p.rect = r;
        p.imageSize = pm.size();
        p.image = pm.toImage();
        m_out->push_back(p);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override {
        PaintedPrimitive p = current(PaintedPrimitive::TiledPixmap);
        p.rect = r;
        p.imageSize = pm.size();
        m_out->push_back(p);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&, Qt::ImageConversionFlags) override {
        PaintedPrimitive p = current(PaintedPrimitive::Image);
        p.rect = r;
        p.imageSize = image.size();
        p.image = image;
        m_out->push_back(p);
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        PaintedPrimitive p = current(PaintedPrimitive::Text);
        p.point = at;
        p.text = item.text();
        m_out->push_back(p);
    }

private:
    PaintedPrimitive current(PaintedPrimitive::Kind kind) const {
        PaintedPrimitive p;
        p.kind = kind;
        if (QPainter* painter = this->painter()) {
            p.pen = painter->pen();
            p.brush = painter->brush();
            p.font = painter->font();
            p.clipping = painter->hasClipping();
            if (p.clipping) p.clip = painter->clipRegion() * painter->transform();
            p.antialiasing = painter->testRenderHint(QPainter::Antialiasing);
            p.transform = painter->transform();
        }
        return p;
    }

    std::vector<PaintedPrimitive>* m_out;
};

// Paint on it with a QPainter; primitives() lists what was drawn, in order.
class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(const QSize& size = QSize(400, 300))
        : m_size(size), m_engine(new RecordingPaintEngine(&m_primitives)) {}
    ~RecordingPaintDevice() override = default;

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    const std::vector<PaintedPrimitive>& primitives() const { return m_primitives; }
    void clear() { m_primitives.clear(); }

    std::vector<PaintedPrimitive> ofKind(PaintedPrimitive::Kind kind) const {
        std::vector<PaintedPrimitive> out;
        for (const PaintedPrimitive& p : m_primitives)
            if (p.kind == kind) out.push_back(p);
        return out;
    }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    std::vector<PaintedPrimitive> m_primitives;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};

} // namespace TestSupport
