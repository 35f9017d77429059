#pragma once
// The modern, flat styles: ModernStyle (light) and its dark variant
// ModernGray, the application's default. They keep everything of the
// skinned style they do not replace and prepare widgets in their own way.

#include "gui/style/ZelvoStyle.h"

namespace Zelvo {
namespace Style {

class ModernStyle : public ZelvoStyle {
    Q_OBJECT

public:
    ModernStyle();
    ~ModernStyle() override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using ZelvoStyle::polish;
    using ZelvoStyle::unpolish;

    int styleFamily() const override;

    // The image cached under `path` (loaded at the interface scale on a
    // miss), each pixel lighter by `factor` percent, alpha kept, centred on
    // (cx, cy). Nothing when the image does not load.
    void drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx, double cy) const;
};

class ModernGray : public ModernStyle {
    Q_OBJECT

public:
    ModernGray();
    ~ModernGray() override;
};

} // namespace Style
} // namespace Zelvo
