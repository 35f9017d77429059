#pragma once
// The style tests' fixture: a ZelvoApplication per case (settings, home and
// log in a temporary folder, no network), the style and test bundles, DejaVu
// Sans as the application font, and helpers to install a style (of a class
// at a scale, or under a chosen name and folder), to pose a screen, to make
// options and to record what a style paints.

#include "app/AppTestSupport.h"
#include "app/Product.h"
#include "application/ZelvoApplication.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleLogging.h"
#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyle.h"
#include "support/RecordingPaintDevice.h"
#include "support/StyleTestBundle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSettings>
#include <QStyleOption>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace StyleTest {

class StyleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        const QString root = m_tmp.path();
        for (const char* sub : {"home", "data", "system", "shared", "config-user", "config-system"})
            ASSERT_TRUE(QDir(root).mkpath(QLatin1String(sub)));
        m_env.set("HOME", root + QStringLiteral("/home"));
        m_env.set("XDG_DATA_HOME", root + QStringLiteral("/data"));
        m_env.set("XDG_CONFIG_HOME", root + QStringLiteral("/config-user"));
        m_env.set("ZELVO_SYSTEM_DATA_DIR", root + QStringLiteral("/system"));
        m_env.set("ZELVO_SHARED_DIR", root + QStringLiteral("/shared"));
        m_env.set("ZELVO_NONINTERACTIVE", "1");
        m_env.set("QT_QPA_PLATFORM", "minimal:enable_fonts");
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, root + QStringLiteral("/config-user"));
            QSettings::setPath(format, QSettings::SystemScope, root + QStringLiteral("/config-system"));
        }
        setUser(QStringLiteral("LangNo"), QStringLiteral("en"));
        setUser(QStringLiteral("NoInternet"), true);
        m_app.reset(new ZelvoApplication(Zelvo::productName()));
        QLoggingCategory::setFilterRules(QStringLiteral("qt.*.debug=false\nqt.*.info=false"));
        // The cases read the style's debug lines whatever the log rules say.
        auto& category = const_cast<QLoggingCategory&>(Zelvo::Style::lcStyle());
        for (QtMsgType t : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) category.setEnabled(t, true);
        registerStyleTestBundle();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        QApplication::setFont(font);
        Zelvo::Style::setScreenMetricsProvider({});
    }

    void TearDown() override {
        Zelvo::Style::setScreenMetricsProvider({});
        QPixmapCache::clear();
        m_app.reset();
    }

    static void setUser(const QString& key, const QVariant& value) {
        QSettings s(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName());
        s.setValue(key, value);
        s.sync();
    }

    // Poses a desktop of that size and DPI (base 96 unless given).
    static void poseScreen(int width, int height, double dpi = 96, double base = 96) {
        Zelvo::Style::setScreenMetricsProvider([=] {
            Zelvo::Style::ScreenMetrics m;
            m.virtualSize = QSize(width, height);
            m.logicalDpi = dpi;
            m.baseDpi = base;
            return m;
        });
    }

    // Installs a ZelvoStyle that answers to `name` and reads `folder`, at
    // the scale; the application owns it.
    static Zelvo::Style::ZelvoStyle* install(const QString& name, const QString& folder, double scale = 1.0) {
        auto* style = new Zelvo::Style::ZelvoStyle;
        style->setObjectName(name);
        style->setProperty(Zelvo::Style::kResourcePathProperty, folder);
        style->setUIScaleValue(scale);
        QApplication::setStyle(style);
        return style;
    }
    static Zelvo::Style::ZelvoStyle* installTestKit(double scale = 1.0) {
        return install(QStringLiteral("ZelvoStyle"), QStringLiteral(":/Styles/TestKit/"), scale);
    }
    // Installs a new style of that class at the scale; the application owns
    // it.
    template <class Style>
    static Style* install(double scale = 1.0) {
        auto* style = new Style;
        style->setUIScaleValue(scale);
        QApplication::setStyle(style);
        return style;
    }

    // A colour of the style's extended palette, or the fallback.
    static QColor ext(const Zelvo::Style::ZelvoStyle* style, int role, const QColor& fallback = QColor()) {
        return Zelvo::Style::colorFromPalette(*style->extendedPalette(), role, fallback);
    }
    // An option over the rectangle in the state, with the application's
    // palette.
    template <class Option>
    static Option option(const QRect& rect, QStyle::State state = QStyle::State_Enabled) {
        Option o;
        o.rect = rect;
        o.state = state;
        o.palette = QApplication::palette();
        return o;
    }

    // What a control element or a complex control painted on the recording
    // device, and the primitives of one kind among them.
    static std::vector<TestSupport::PaintedPrimitive> control(const QStyle* style, int element, const QStyleOption& o,
                                                              const QWidget* widget = nullptr) {
        TestSupport::RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawControl(QStyle::ControlElement(element), &o, &p, widget);
        }
        return device.primitives();
    }
    static std::vector<TestSupport::PaintedPrimitive> complex(const QStyle* style, int element,
                                                              const QStyleOptionComplex& o,
                                                              const QWidget* widget = nullptr) {
        TestSupport::RecordingPaintDevice device;
        {
            QPainter p(&device);
            style->drawComplexControl(QStyle::ComplexControl(element), &o, &p, widget);
        }
        return device.primitives();
    }
    static std::vector<TestSupport::PaintedPrimitive> ofKind(const std::vector<TestSupport::PaintedPrimitive>& all,
                                                             TestSupport::PaintedPrimitive::Kind kind) {
        std::vector<TestSupport::PaintedPrimitive> out;
        for (const TestSupport::PaintedPrimitive& p : all)
            if (p.kind == kind)
                out.push_back(p);
        return out;
    }

    QTemporaryDir m_tmp;
    ZelvoTest::ScopedEnv m_env;
    std::unique_ptr<ZelvoApplication> m_app;
};

// The colour at the centre of a pixmap.
inline QColor centreColor(const QPixmap& pm) {
    const QImage image = pm.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace StyleTest
