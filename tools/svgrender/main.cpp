// Renders the SVG sources of the style pictures that are shipped as PNG:
//
//   zelvo_svgrender <source.svg> <out.png> [width height] [--indexed]
//
// Without a size the SVG's own size is used. With --indexed the picture is
// stored as an 8-bit indexed image whose entry 0 is transparent, followed by
// the picture's other colours (at most 255 of them).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QVector>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "minimal");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool indexed = args.removeAll(QStringLiteral("--indexed")) > 0;
    if (args.size() != 2 && args.size() != 4) {
        std::fprintf(stderr, "usage: zelvo_svgrender <source.svg> <out.png> [width height] [--indexed]\n");
        return 2;
    }
    QSvgRenderer renderer(args[0]);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "zelvo_svgrender: cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    QSize size = renderer.defaultSize();
    if (args.size() == 4) size = QSize(args[2].toInt(), args[3].toInt());
    if (size.isEmpty() || size.width() > 4096 || size.height() > 4096) {
        std::fprintf(stderr, "zelvo_svgrender: bad size\n");
        return 1;
    }
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    if (indexed) {
        QVector<QRgb> table{qRgba(0, 0, 0, 0)};
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                if (qAlpha(c) == 0 || table.contains(c)) continue;
                if (table.size() == 256) {
                    std::fprintf(stderr, "zelvo_svgrender: more than 255 colours\n");
                    return 1;
                }
                table.append(c);
            }
        while (table.size() < 4) table.append(qRgba(0, 0, 0, 255));
        QImage out(size, QImage::Format_Indexed8);
        out.setColorTable(table);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                out.setPixel(x, y, qAlpha(c) == 0 ? 0 : uint(table.indexOf(c)));
            }
        image = out;
    }
    if (!image.save(args[1], "PNG")) {
        std::fprintf(stderr, "zelvo_svgrender: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
