#pragma once
// The interface scale: one factor (1.0 = 100 %) held by the installed
// ZelvoStyle that enlarges the application font, widget minimum and maximum
// sizes, layout margins and spacings, and the styles' images and cursors.
// A widget's or layout's unscaled values are kept in dynamic properties the
// first time it is scaled, so the scale can change any number of times
// without drifting.
//
// The screen the limits and the automatic scale are worked out from comes
// from a replaceable provider, so that tests can pose any desktop.

#include <QSize>

#include <functional>

class QApplication;
class QComboBox;
class QLayout;
class QObject;
class QWidget;

namespace Zelvo {
namespace Style {

// What the scale needs to know of the primary screen.
struct ScreenMetrics {
    QSize virtualSize;      // device-independent pixels; empty without a screen
    double logicalDpi = 0;  // the screen's logical dots per inch
    double baseDpi = 96;    // the platform's DPI of an unscaled interface
};

// The platform's unscaled DPI: 72 on macOS, 96 elsewhere.
double platformBaseDpi();

using ScreenMetricsProvider = std::function<ScreenMetrics()>;
// Replaces the source of the screen metrics; an empty function restores the
// primary screen of the running application. Also forgets the cached
// automatic scale.
void setScreenMetricsProvider(ScreenMetricsProvider provider);
ScreenMetrics screenMetrics();
// Forgets the cached automatic scale, so the next autoUIScale works it out
// afresh.
void resetAutoUIScale();

// Steps of 0.25 up to and including 2.0, of 0.5 above; halves away from 0.
double roundToScaleStep(double value);
// min(height / 500, width / 900) of the virtual desktop, kept within 1..3 and
// rounded to the scale step.
double screenScaleLimit();

// The installed ZelvoStyle's scale; 1.0 without one.
double uiScale();
// trunc(logical DPI) / base DPI, at least 1, at most the screen limit,
// rounded to the scale step. Cached for the process (unrounded): a larger
// screen later never raises it.
double autoUIScale();
// The scale a request stands for: a request that is not finite or not above
// 0 means automatic; any other is used unrounded, at least 1 (100%, the
// smallest choice of the preferences) and at most the screen limit.
double effectiveUIScale(double requested);

// Changes the scale of the installed ZelvoStyle in place: repolishes the
// widgets that use it, rescales every top-level widget tree and tells the
// application object. No styleChanged signal.
void changeUIScale(double scale);

// Scales a widget's own sizes and layouts by uiScale(); only while a
// ZelvoStyle is installed.
void scaleWidget(QWidget* widget, bool recursive);
void scaleWidgetBy(QWidget* widget, bool recursive, double scale);
void scaleLayout(QLayout* layout, double scale);
void setIgnoreScale(QObject* object, bool ignore, bool recursive);
void updateLayouts(QWidget* widget);
void updateLayout(QLayout* layout);
// The application font's pixel size: trunc(uiScale() x FontSizeScaled), the
// property of the application object being created with 12 when absent.
void updateApplicationFont(QApplication* application);
// "Auto" (data 0.0), a separator, then 100% ... 300% as far as the screen
// allows; the saved "UIScale" is selected, else "Auto".
void fillScaleComboBox(QComboBox* combo);

// Property names of the unscaled values.
extern const char* const kIgnoreScaleProperty;     // "IgnoreScale"
extern const char* const kMinSizeScaledProperty;   // "MinSizeScaled"
extern const char* const kMaxSizeScaledProperty;   // "MaxSizeScaled"
extern const char* const kMarginsScaledProperty;   // "MarginsScaled"
extern const char* const kSpacingScaledProperty;   // "SpacingScaled"
extern const char* const kVSpacingScaledProperty;  // "VSpacingScaled"
extern const char* const kHSpacingScaledProperty;  // "HSpacingScaled"
extern const char* const kMinRowScaledProperty;    // "MinRowScaled"
extern const char* const kMinColumnScaledProperty; // "MinColumnScaled"
extern const char* const kFontSizeScaledProperty;  // "FontSizeScaled"

} // namespace Style
} // namespace Zelvo
