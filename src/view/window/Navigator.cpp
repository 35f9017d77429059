/*
 * Builds a panel with a thumbnail of the window's image, a rectangle over the part the window
 * shows, and zoom controls. The controls and the thumbnail's mouse events call the linked
 * MultiViewport's zoom and pivot setters, and its notifications return through OnSyncImageZoomed
 * and OnSyncVRect, which refresh the controls and the rectangle. The edit box and slider are
 * written back with their signals blocked, so a notification does not turn into another zoom
 * request. The thumbnail may hold a smaller copy of the window's image, so positions crossing
 * between the two are scaled by m_imageRatio, which has to be current before they are mapped.
 */
#include "view/window/Navigator.h"

#include "view/window/MultiViewport.h"

#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"

#include "app/ZoomSteps.h"
#include "ui/style/Palette.h"
#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"
#include "ui/widgets/SkinnedSlider.h"
#include "processing/ApplyProcessing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Zelvo {
namespace DataView {

namespace {

// The zoom list after the fit entry; the modern styles offer the larger
// steps too.
const char* const kClassicZooms[] = {"25%", "50%", "100%", "150%", "200%", "300%", "400%"};
const char* const kModernZooms[] = {"500%", "800%", "1000%", "1200%", "1600%", "3200%", "6400%"};

constexpr int kCaptionWeight = 87;
constexpr int kZoomEditWidth = 80;
constexpr int kListWidthPadding = 6;
constexpr int kSliderSingleStep = 100;
constexpr int kSliderPageStep = 8000;
constexpr int kSliderStretch = 140;
constexpr int kButtonSide = 16;
constexpr int kModernGpuMinimumHeight = 130;
constexpr int kMinimumSide = 155;
constexpr int kCheckerSquare = 4;
// Cutting one rectangle out of another leaves at most four pieces, so four shapes with ids 1 to 4
// are enough for SyncViewRect.
constexpr int kShadeShapes = 4;
constexpr int kFrameShapeId = -1;
// SyncViewRect draws the shade only while its alpha lies in 10 to 240, both ends included; any
// other alpha switches the shade off.
constexpr int kShadeAlphaLow = 10;
constexpr int kShadeAlphaHigh = 240;
constexpr int kDecorationOrder = 4;
constexpr int kPlainColourMode = 2;

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
double roundHalfAway(double v) { return std::round(v); }

// Works on a copy, so the scheme passed in stays as it is; everything but the square size follows
// the source.
GPU::sEffectScheme withSquare(GPU::sEffectScheme scheme) {
    scheme.size = kCheckerSquare;
    return scheme;
}

} // namespace

// The order matters: the widgets exist before Retranslate writes their texts, the decorations are
// set up before OnSyncImageZoomed hides them, and the signals are connected last, so that setting
// start values calls no slot.
Navigator::Navigator(QWidget* parent) : QFrame(parent) {
    const bool modern = Style::isModern();
    setObjectName(QStringLiteral("Navigator"));

    // Created without a parent; adding it to gpuBox below makes gpuFrame its parent and owner.
    m_gpu = new GPU::GPUWidget(nullptr);
    m_gpu->setObjectName(QStringLiteral("NavigatorGPU"));
    if (modern)
        m_gpu->setMinimumHeight(kModernGpuMinimumHeight);
    // A child of the navigator, so that whoever connects images finds it
    // among the navigator's objects; deleted here all the same.
    m_viewport = new GPU::FastViewport(this);
    m_viewport->setObjectName(QStringLiteral("NavigatorViewport"));
    m_viewport->AttachGPUWidget(m_gpu);
    m_viewport->setVisible(true);

    if (modern)
        setMinimumWidth(kMinimumSide);
    else
        setMinimumSize(kMinimumSide, kMinimumSide);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("Caption"));
    ApplyCaptionFont();
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setFrameShadow(QFrame::Plain);
    m_caption->setLineWidth(0);
    m_caption->setMinimumHeight(18);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    m_zoomEdit = new QComboBox(this);
    m_zoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    m_zoomEdit->setEditable(true);
    auto* line = new QLineEdit(m_zoomEdit);
    line->setAlignment(Qt::AlignRight);
    line->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_zoomEdit->setLineEdit(line);
    // An editable combo box completes typed text from its list by default, which would suggest
    // 100% to someone typing 10.
    m_zoomEdit->setCompleter(nullptr);
    m_zoomEdit->setFocusPolicy(Qt::ClickFocus);
    // Kept as a member because OnZoomEdit recognises the fit entry by this text and Retranslate
    // finds the entry by it.
    m_fitText = tr("Fit image");
    m_zoomEdit->addItem(m_fitText);
    for (const char* zoom : kClassicZooms)
        m_zoomEdit->addItem(QString::fromLatin1(zoom));
    if (modern)
        for (const char* zoom : kModernZooms)
            m_zoomEdit->addItem(QString::fromLatin1(zoom));
    m_zoomEdit->insertSeparator(1);
    m_zoomEdit->view()->setTextElideMode(Qt::ElideNone);
    if (modern) {
        QFont bold = m_zoomEdit->view()->font();
        bold.setBold(true);
        m_zoomEdit->view()->setFont(bold);
    }
    m_zoomEdit->setProperty("navigatorZoomEdit", true);
    Style::setIgnoreScale(m_zoomEdit->view(), true, true);
    // A typed value such as 37% is applied without becoming a new list entry.
    m_zoomEdit->setInsertPolicy(QComboBox::NoInsert);
    m_zoomEdit->setFixedWidth(kZoomEditWidth);
    // The separator counts as an item, so the whole list opens without scrolling: 9 rows in the
    // classic style, 16 in the modern ones.
    m_zoomEdit->setMaxVisibleItems(m_zoomEdit->count());

    m_zoomOut = new QToolButton(this);
    m_zoomOut->setObjectName(QStringLiteral("ZoomButtonOut"));
    m_zoomIn = new QToolButton(this);
    m_zoomIn->setObjectName(QStringLiteral("ZoomButtonIn"));
    for (QToolButton* button : {m_zoomOut, m_zoomIn}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        if (modern)
            button->hide();
        Style::setupButton(button, button == m_zoomOut ? "skin/palette-button-minus" : "skin/palette-button-plus",
                           Style::kShapeNone, QSize(-1, -1));
        button->setStyle(&m_buttonStyle);
        button->setFixedSize(kButtonSide, kButtonSide);
    }

    m_zoomSlider = new ZelvoSlider(this);
    m_zoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
    m_zoomSlider->setOrientation(Qt::Horizontal);
    m_zoomSlider->setMouseTracking(true);
    m_zoomSlider->setFocusPolicy(Qt::NoFocus);
    m_zoomSlider->setRange(kSliderMinimum, kSliderMaximum);
    m_zoomSlider->setSingleStep(kSliderSingleStep);
    m_zoomSlider->setPageStep(kSliderPageStep);
    // The qualified name calls SkinnedSlider's own setValue, whatever ZelvoSlider declares under
    // that name; OnSyncImageZoomed does the same.
    m_zoomSlider->Zelvo::GUI::SkinnedSlider::setValue((kSliderMinimum + kSliderMaximum) / 2);
    m_zoomSlider->setMaximumWidth(style()->pixelMetric(QStyle::PixelMetric(Style::PM_NavigatorSliderMaxWidth)));
    QSizePolicy sliderPolicy(modern ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    if (!modern)
        sliderPolicy.setHorizontalStretch(kSliderStretch);
    m_zoomSlider->setSizePolicy(sliderPolicy);
    m_zoomSlider->setTickPosition(QSlider::TicksAbove);
    m_zoomSlider->setTickInterval(kSliderPageStep);

    auto* infoBar = new QHBoxLayout;
    infoBar->setObjectName(QStringLiteral("InfoBarLayout"));
    infoBar->setContentsMargins(0, 4, 0, modern ? 4 : 1);
    infoBar->setSpacing(6);
    infoBar->addWidget(m_zoomEdit);
    infoBar->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    infoBar->addWidget(m_zoomOut);
    infoBar->addWidget(m_zoomSlider);
    infoBar->addWidget(m_zoomIn);

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    if (!modern)
        mainLayout->setContentsMargins(6, 0, 6, 0);
    auto* gpuFrame = new QFrame(this);
    if (modern)
        gpuFrame->setFrameStyle(QFrame::NoFrame);
    else
        gpuFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* gpuBox = new QVBoxLayout(gpuFrame);
    gpuBox->setSpacing(0);
    gpuBox->setContentsMargins(0, modern ? 1 : 0, 0, modern ? 4 : 0);
    gpuBox->addWidget(m_gpu);
    mainLayout->addWidget(m_caption);
    if (modern) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        row->addItem(new QSpacerItem(4, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        row->addWidget(gpuFrame);
        row->addItem(new QSpacerItem(2, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        mainLayout->addLayout(row);
        auto* rule = new QFrame(this);
        rule->setFrameStyle(QFrame::HLine | QFrame::Plain);
        rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        mainLayout->addWidget(rule);
        // Replaces the modern margins given to the bar when it was created.
        infoBar->setContentsMargins(6, 3, 6, 4);
    } else {
        mainLayout->addWidget(gpuFrame);
    }
    mainLayout->addLayout(infoBar);

    // Needs every control and m_fitText in place, since it looks the fit entry up by that text.
    Retranslate();
    setFocusProxy(m_gpu);
    // Mouse events go to the GPU widget, not to the navigator; this filter is how eventFilter gets
    // to see them.
    m_gpu->installEventFilter(this);
    setFocusPolicy(Qt::WheelFocus);
    // The change arrives as a MouseTrackingChange event, and event() passes the setting on to the
    // GPU widget.
    setMouseTracking(true);

    m_viewport->SetTransparencyGrid(withSquare(m_viewport->GetTransparencyGrid()));
    m_viewport->SetCheckerScheme(withSquare(m_viewport->GetCheckerScheme()));

    m_frame.Init(kPlainColourMode, false, kDecorationOrder, 1.0f);
    // The corners are placeholders until SyncViewRect sets the real area.
    m_frame.AddArea(false, true, kFrameShapeId, 0, 0, -1, -1);
    m_frame.RecalcBounds();
    m_shade.Init(kPlainColourMode, false, kDecorationOrder, modern ? 2.0f : 1.0f);
    for (int id = 1; id <= kShadeShapes; ++id)
        m_shade.AddArea(true, false, id, 0, 0, -1, -1);
    m_shade.RecalcBounds();
    // The shade first, so that the frame is drawn over it.
    m_viewport->ConnectDecoration(&m_shade, GPU::FastViewport::kAfter, nullptr);
    m_viewport->ConnectDecoration(&m_frame, GPU::FastViewport::kAfter, nullptr);

    // Without a linked window this shows 100%, disables the controls and hides both decorations.
    OnSyncImageZoomed(1.0);

    connect(m_gpu, &GPU::GPUWidget::ResizeGPU, this, &Navigator::OnResizeGPU);
    connect(m_gpu, &QObject::destroyed, this, &Navigator::OnDestroyedGPU);
    connect(m_viewport, &GPU::FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(m_viewport, &GPU::FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    // Only an edit the user typed counts: a focus change alone also finishes
    // the line edit, and its text may be one the window has left behind
    // (a zoom change while it had no image leaves the text as it was).
    connect(m_zoomEdit->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        QLineEdit* line = m_zoomEdit->lineEdit();
        if (!line->isModified())
            return;
        // Return finishes the edit, and losing the focus later finishes it again; with the flag
        // cleared the second time does nothing.
        line->setModified(false);
        OnZoomEdit();
    });
    // Queued so that the list has closed by the time OnZoomEdit runs, because that slot returns at
    // once while the list is visible.
    connect(m_zoomEdit, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit,
            Qt::QueuedConnection);
    connect(m_zoomSlider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(m_zoomSlider, &ZelvoSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(m_zoomSlider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(m_zoomOut, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(m_zoomIn, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
    // The signal is looked up by name at run time, so this also works with an application object
    // that does not declare it; the texts then stay as first set.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
}

// Links are cut before anything is destroyed, so that no notification reaches a navigator that is
// partly gone.
Navigator::~Navigator() {
    if (m_multiViewport)
        disconnect(m_multiViewport, nullptr, this, nullptr);
    m_multiViewport = nullptr;
    if (m_viewport) {
        if (m_viewport->IsConnected(&m_frame)) {
            m_viewport->DisconnectDecoration(&m_frame);
            if (m_viewport->IsConnected(&m_shade))
                m_viewport->DisconnectDecoration(&m_shade);
        }
        // Left to the base class, this child would be deleted only after m_frame and m_shade,
        // which are members held by value, had been destroyed.
        delete m_viewport;
        m_viewport = nullptr;
    }
    // The base class deletes the GPU widget along with the other child widgets; still connected,
    // its destroyed signal would call OnDestroyedGPU on an object whose members are already gone.
    if (m_gpu)
        disconnect(m_gpu, nullptr, this, nullptr);
    // The buttons draw with the style held by value here: they go first.
    delete m_zoomOut;
    delete m_zoomIn;
}

void Navigator::SetCaptionVisible(bool visible) { m_caption->setVisible(visible); }

// The colour is stored in any case, but it is drawn at once only with an image linked and the
// thumbnail fitted; otherwise the next SyncViewRect picks it up.
void Navigator::SetShadeColor(const QColor& color) {
    m_shadeColor = color;
    if (LinkedWithImage() && m_fitted)
        SyncViewRect();
}

// ---------------------------------------------------------------- linking

bool Navigator::LinkedWithImage() const { return m_multiViewport && m_multiViewport->HasImage(); }

// Linking the same model again does nothing. Null unlinks: the controls go back to 100% and are
// disabled.
void Navigator::SetMultiViewport(MultiViewport* multiViewport) {
    if (multiViewport == m_multiViewport)
        return;
    if (m_multiViewport)
        disconnect(m_multiViewport, nullptr, this, nullptr);
    // The grab offset of a running drag is in pixels of the old model's image and means nothing
    // for the new one.
    m_dragging = false;
    HideDecorations();
    m_multiViewport = multiViewport;
    if (!m_multiViewport) {
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(m_multiViewport, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(m_multiViewport, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(m_multiViewport, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(m_multiViewport, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(m_multiViewport, &MultiViewport::EffectSchemeChanged, this,
            &Navigator::OnSyncViewportEffectSchemeChanged);
    // EffectSchemeChanged reports only later changes, so the master's present schemes are copied
    // once here.
    if (GPU::FastViewport* master = m_multiViewport->GetViewport(0)) {
        m_viewport->SetEffectColor(master->GetEffectColor());
        m_viewport->SetPatternScheme(master->GetPatternScheme());
        m_viewport->SetCheckerScheme(withSquare(master->GetCheckerScheme()));
        m_viewport->SetTransparencyGrid(withSquare(master->GetTransparencyGrid()));
    }
    OnSyncImageZoomed(m_multiViewport->GetImageZoom());
    // In a plain call OnSyncVRect finds no sender() and leaves the rectangle alone, so it has to
    // be drawn here.
    if (m_multiViewport->HasImage())
        SyncViewRect();
}

// Window image pixels per thumbnail image pixel, for each axis. A 4000 x 3000 window image with a
// 1000 x 750 thumbnail gives (4, 4). Without an image, with equal sizes or with an empty thumbnail
// the ratio stays (1, 1), so it can be divided by.
void Navigator::UpdateImageRatio() {
    m_imageRatio = DPoint(1.0, 1.0);
    if (!LinkedWithImage())
        return;
    const ISize window = m_multiViewport->GetBaseImageSize();
    const ISize own = m_viewport->GetBaseImageSize();
    if (window != own && own.width() > 0 && own.height() > 0)
        m_imageRatio = DPoint(double(window.width()) / own.width(), double(window.height()) / own.height());
}

// ---------------------------------------------------------------- view rectangle

void Navigator::HideDecorations() {
    m_frame.SetVisible(false);
    m_shade.SetVisible(false);
}

// Takes the window's visible rectangle through three systems: window image pixels, thumbnail image
// pixels, thumbnail viewport pixels. With a ratio of 4, a visible span of 400 to 2000 becomes 100
// to 500 in the thumbnail image; at a thumbnail zoom of 0.2 with no offset that is 20 to 100 on
// screen, and 19 to 101 after widening.
void Navigator::SyncViewRect() {
    if (!m_multiViewport)
        return;
    DRect visible = m_multiViewport->GetVisibleImageRect(true);
    const ISize area = m_multiViewport->GetViewportSize();
    if (visible.isEmpty() || area.width() <= 0 || area.height() <= 0) {
        HideDecorations();
        return;
    }
    visible = DRect(visible.left / m_imageRatio.x(), visible.top / m_imageRatio.y(),
                    visible.right / m_imageRatio.x(), visible.bottom / m_imageRatio.y());
    DRect mapped = m_viewport->MapRectFromImage(visible);
    // Puts the outline one pixel outside the mapped area; the modern styles widen it only to the
    // left and right.
    mapped.left -= 1;
    mapped.right += 1;
    if (!Style::isModern()) {
        mapped.top -= 1;
        mapped.bottom += 1;
    }
    const IRect frame(int(roundHalfAway(mapped.left)), int(roundHalfAway(mapped.top)),
                      int(roundHalfAway(mapped.right)), int(roundHalfAway(mapped.bottom)));

    // The drag colour comes first, then in modern styles the style's colour if it is valid, and
    // m_frameColor in all other cases.
    QColor colour = m_frameColor;
    if (m_dragging) {
        colour = m_dragColor;
    } else if (Style::isModern()) {
        const QColor styled = Style::extendedColor(Style::NavigatorImageFrameColor, QColor());
        if (styled.isValid())
            colour = styled;
    }
    m_frame.BeginUpdate();
    m_frame.SetShapeColor(kFrameShapeId, colour);
    // The area starts at the origin and the transform moves it into place. The last corner is
    // inclusive, hence the minus one: a frame from (19, 10) to (101, 70) gives an area up to (81,
    // 59) and a translation of (19, 10).
    m_frame.SetArea(kFrameShapeId, false, 0, 0, frame.width() - 1, frame.height() - 1);
    m_frame.SetTransform(DAffineTransform::translation(frame.left, frame.top));
    m_frame.SetVisible(true);
    m_frame.EndUpdate();

    const int alpha = m_shadeColor.alpha();
    if (alpha < kShadeAlphaLow || alpha > kShadeAlphaHigh) {
        m_shade.SetVisible(false);
        return;
    }
    const ISize own = m_viewport->GetBaseImageSize();
    // The shade covers the part of the thumbnail image that is inside the viewport and outside the
    // frame. A frame in the middle leaves four strips; a frame over the whole image leaves none,
    // and all four shapes are then hidden.
    IRect image = m_viewport->MapRectFromImage(IRect(0, 0, own.width(), own.height()));
    const ISize port = m_viewport->GetSize();
    if (!image.isEmpty())
        image = image.intersected(IRect(0, 0, port.width(), port.height()));
    IRect parts[kShadeShapes];
    const int count = image.isEmpty() ? 0 : DataStorage::subtractRect(image, frame, parts);
    m_shade.BeginUpdate();
    for (int i = 0; i < kShadeShapes; ++i) {
        const int id = i + 1;
        if (i < count) {
            m_shade.SetShapeColor(id, m_shadeColor);
            // The parts have exclusive right and bottom edges while SetArea gets inclusive
            // corners.
            m_shade.SetArea(id, true, parts[i].left, parts[i].top, parts[i].right - 1, parts[i].bottom - 1);
            m_shade.SetShapeVisible(id, true);
        } else {
            m_shade.SetShapeVisible(id, false);
        }
    }
    m_shade.SetVisible(true);
    m_shade.EndUpdate();
}

void Navigator::SetControlsEnabled(bool enabled) {
    for (QWidget* control : {static_cast<QWidget*>(m_zoomEdit), static_cast<QWidget*>(m_zoomSlider),
                             static_cast<QWidget*>(m_zoomOut), static_cast<QWidget*>(m_zoomIn)})
        if (control->isEnabled() != enabled)
            control->setEnabled(enabled);
}

// Serves as a slot for moves and size changes and is also called directly by OnSyncImageZoomed.
// The ratio is refreshed first because SyncViewRect divides by it. Losing the image disables the
// controls and ends a running drag.
void Navigator::OnSyncVRect() {
    UpdateImageRatio();
    if (LinkedWithImage()) {
        SetControlsEnabled(true);
        // The rectangle is redrawn only when a signal led here and the thumbnail has been fitted,
        // since its mapping depends on that fit.
        if (sender() && m_fitted)
            SyncViewRect();
        return;
    }
    SetControlsEnabled(false);
    m_dragging = false;
    HideDecorations();
}

// ---------------------------------------------------------------- zoom controls

QString Navigator::ZoomText(double zoom) {
    // Rounds to a tenth of a percent: a zoom of 0.33333 gives 33.3%. The 'g' format drops trailing
    // zeros, so 1.0 reads 100% and not 100.0%.
    const double percent = roundHalfAway(zoom * 1000.0) / 10.0;
    return QStringLiteral("%1%").arg(percent, 0, 'g', 6);
}

int Navigator::SliderValueOfZoom(double zoom) {
    return kSliderMinimum + int(std::trunc(ZoomLadder::toSliderPosition(zoom) * (kSliderMaximum - kSliderMinimum)));
}

// The inverse of SliderValueOfZoom; the conversion to double keeps the division from being done in
// integers.
double Navigator::ZoomOfSliderValue(int value) {
    return ZoomLadder::fromSliderPosition(double(value - kSliderMinimum) / (kSliderMaximum - kSliderMinimum));
}

// Reads the number before the first percent sign, or the whole text without one, and rounds it to
// one decimal: "150 %" gives 150 and, with a decimal point, "66.66" gives 66.7. On failure it
// returns false and leaves the output untouched.
bool Navigator::ParseZoomText(const QString& text, const QLocale& locale, double* percent) {
    const int cut = text.indexOf(QLatin1Char('%'));
    const QString number = (cut >= 0 ? text.left(cut) : text).trimmed();
    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    // NaN would pass every clamp after this: only finite numbers count.
    if (!ok || !std::isfinite(value))
        return false;
    *percent = roundHalfAway(value * 10.0) / 10.0;
    return true;
}

void Navigator::OnSyncImageZoomed(double zoom) {
    OnSyncVRect();
    // Without an image only 1.0, the value used for resetting, reaches the controls; other zooms
    // leave them as they were.
    if (zoom != 1.0 && !LinkedWithImage())
        return;
    {
        const QSignalBlocker block(m_zoomEdit);
        const QSignalBlocker blockLine(m_zoomEdit->lineEdit());
        m_zoomEdit->setEditText(ZoomText(zoom));
    }
    // Unblocked, the new value would go to OnZoomSlider, which would set the zoom again from the
    // slider's whole-number position and so shift an exact zoom such as 33.3%.
    const QSignalBlocker block(m_zoomSlider);
    m_zoomSlider->Zelvo::GUI::SkinnedSlider::setValue(SliderValueOfZoom(zoom));
}

// Reached from a finished edit and from a chosen list entry. Opening the list can itself finish
// the edit, so nothing is applied while the list is visible.
void Navigator::OnZoomEdit() {
    if (!LinkedWithImage() || m_zoomEdit->view()->isVisible())
        return;
    const QString text = m_zoomEdit->currentText();
    if (text == m_fitText) {
        m_multiViewport->Fit2Viewport(false);
        // Writes the percentage over the fit entry's text, even when the image was already fitted
        // and its zoom did not change.
        OnSyncImageZoomed(m_multiViewport->GetImageZoom());
        m_multiViewport->EmitDefferedUpdate(true);
        return;
    }
    double percent = 0.0;
    if (!ParseZoomText(text, m_zoomEdit->locale(), &percent))
        return;
    // Rounded the same way as the parsed number, so both are a whole number divided by 10 and can
    // be compared exactly. Confirming the shown 33.3% therefore does not change a true zoom of
    // 0.33333 to 0.333.
    const double current = roundHalfAway(m_multiViewport->GetImageZoom() * 1000.0) / 10.0;
    if (percent == current)
        return;
    m_multiViewport->SetImageZoom(percent / 100.0, true);
    m_multiViewport->EmitDefferedUpdate(true);
}

// Runs for every value while the slider moves and asks for no deferred update; OnDefferedEndDrag
// does that when the movement ends.
void Navigator::OnZoomSlider(int value) {
    if (!LinkedWithImage())
        return;
    m_multiViewport->SetImageZoom(ZoomOfSliderValue(value), true);
}

// Uses the short delay of 30 ms, where the edit box and the step buttons use 100 ms.
void Navigator::OnDefferedEndDrag() {
    if (m_multiViewport)
        m_multiViewport->EmitDefferedUpdate(false);
}

void Navigator::OnZoomButtonOut() {
    if (!LinkedWithImage())
        return;
    // Steps from the model's exact zoom, not from the rounded percentage in the edit box.
    m_multiViewport->SetImageZoom(ZoomLadder::stepDown(m_multiViewport->GetImageZoom()), true);
    m_multiViewport->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn() {
    if (!LinkedWithImage())
        return;
    m_multiViewport->SetImageZoom(ZoomLadder::stepUp(m_multiViewport->GetImageZoom()), true);
    m_multiViewport->EmitDefferedUpdate(true);
}

// ---------------------------------------------------------------- thumbnail

DPoint Navigator::WindowImagePoint(const QPoint& position) const {
    // Reverses the division in SyncViewRect: with a ratio of 4, thumbnail image pixel (100, 50) is
    // window image pixel (400, 200).
    const DPoint own = m_viewport->MapPointToImage(DPoint(position));
    return DPoint(own.x() * m_imageRatio.x(), own.y() * m_imageRatio.y());
}

// Turns a left-button drag on the thumbnail into pivot changes. The left press, and the release
// that ends a drag, are consumed; moves also go on to the base class. Without an image, or with
// the navigator disabled, everything is passed on.
bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_gpu || !LinkedWithImage() || !isEnabled())
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // Set before SyncViewRect, which chooses the frame colour by it.
        m_dragging = true;
        const QPoint position = mouse->localPos().toPoint();
        const DPoint point = WindowImagePoint(position);
        if (!m_frame.HitTest(DPoint(position), false).empty()) {
            // Keeps the distance from the pressed point to the pivot, so that the frame does not
            // jump under the cursor. With the pivot at (1000, 800) and a press at (1100, 850) the
            // offset is (-100, -50); moving to (1200, 900) then asks for (1100, 850).
            m_grabOffset = m_multiViewport->GetImagePivot() - point;
            SyncViewRect();
        } else {
            // A press outside the frame asks for that point as the pivot, and the zero offset
            // makes the drag that follows ask for the point under the cursor.
            m_grabOffset = DPoint(0.0, 0.0);
            m_frame.SetVisible(false);
            m_multiViewport->SetImagePivot(point, true);
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        m_multiViewport->SetImagePivot(WindowImagePoint(mouse->localPos().toPoint()) + m_grabOffset, true);
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !m_dragging)
            break;
        // Cleared first, so that SyncViewRect gives the frame its normal colour again.
        m_dragging = false;
        SyncViewRect();
        m_multiViewport->EmitDefferedUpdate(false);
        return true;
    }
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// ---------------------------------------------------------------- other slots

void Navigator::OnResizeGPU(int width, int height) { m_viewport->SetViewportRect(IRect(0, 0, width, height)); }

// The GPU widget can be destroyed before the navigator. The viewport has to let go of it, and the
// null pointer is what event() and the destructor test.
void Navigator::OnDestroyedGPU() {
    if (m_viewport)
        m_viewport->AttachGPUWidget(nullptr);
    m_gpu = nullptr;
}

void Navigator::OnFitImage() {
    const ISize own = m_viewport->GetBaseImageSize();
    if (own.width() <= 0 || own.height() <= 0)
        return;
    // Set before the sync below, because OnSyncVRect does not draw the rectangle until it is true.
    m_fitted = true;
    m_viewport->FitImage(false);
    if (m_multiViewport)
        OnSyncImageZoomed(m_multiViewport->GetImageZoom());
}

void Navigator::OnSetBaseImage() {
    if (m_multiViewport)
        OnSyncImageZoomed(m_multiViewport->GetImageZoom());
    m_viewport->Repaint(1);
}

// The code names the one property that changed, and only that one is copied from the master; the
// grid and the checker keep the thumbnail's own square size. Unknown codes are ignored.
void Navigator::OnSyncViewportEffectSchemeChanged(int code) {
    GPU::FastViewport* master = m_multiViewport ? m_multiViewport->GetViewport(0) : nullptr;
    if (!master)
        return;
    switch (code) {
    case GPU::FastViewport::kSchemeBackground: m_viewport->SetBackgroundColor(master->GetBackgroundColor()); break;
    case GPU::FastViewport::kSchemeGrid: m_viewport->SetTransparencyGrid(withSquare(master->GetTransparencyGrid())); break;
    case GPU::FastViewport::kSchemeChecker: m_viewport->SetCheckerScheme(withSquare(master->GetCheckerScheme())); break;
    case GPU::FastViewport::kSchemeEffect: m_viewport->SetEffectColor(master->GetEffectColor()); break;
    case GPU::FastViewport::kSchemePattern: m_viewport->SetPatternScheme(master->GetPatternScheme()); break;
    default: break;
    }
}

// ---------------------------------------------------------------- texts and events

QString Navigator::HintText() const {
    // isHidden tells whether the button itself was hidden, as the modern styles do. That is
    // already right in the constructor, when nothing is on screen yet and isVisible would be false
    // for all buttons.
    return m_zoomOut->isHidden() ? tr("NAVIGATOR_NO_BUTTONS_HINT") : tr("NAVIGATOR_HINT");
}

void Navigator::Retranslate() {
    setStatusTip(HintText());
    m_caption->setText(tr("Navigator"));
    m_caption->setToolTip(tr("Navigator"));
    m_zoomEdit->setToolTip(tr("Scaling"));
    m_zoomSlider->setToolTip(tr("Scaling"));
    m_zoomOut->setToolTip(tr("Reduce Scale"));
    m_zoomIn->setToolTip(tr("Increase Scale"));
    const QString edit = m_zoomEdit->currentText();
    const QString fit = tr("Fit image");
    // Has to be looked up before m_fitText changes, since the entry still carries the old text.
    const int index = m_zoomEdit->findText(m_fitText, Qt::MatchExactly);
    m_fitText = fit;
    {
        const QSignalBlocker block(m_zoomEdit);
        if (index >= 0)
            m_zoomEdit->setItemText(index, fit);
        const QSignalBlocker blockLine(m_zoomEdit->lineEdit());
        // Changing the text of the current item also rewrites the line edit, which may show a zoom
        // such as 87.5% while the fit entry is current; the saved text is put back.
        m_zoomEdit->setEditText(edit);
    }
    UpdateListWidth();
}

// Copies the navigator's own font and changes only the weight, so it has to run again when a style
// change brings another font.
void Navigator::ApplyCaptionFont() {
    QFont font = this->font();
    font.setWeight(kCaptionWeight);
    m_caption->setFont(font);
}

// The box is only 80 pixels wide, so the list gets a minimum width of its own: the fit text in the
// list's font plus 6 pixels, 96 for a text of 90. It has to follow changes of both text and style.
void Navigator::UpdateListWidth() {
    const QFontMetrics metrics(m_zoomEdit->view()->font());
    m_zoomEdit->view()->setMinimumWidth(metrics.horizontalAdvance(m_fitText) + kListWidthPadding);
}

bool Navigator::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseTrackingChange:
        if (m_gpu)
            m_gpu->setMouseTracking(hasMouseTracking());
        return true;
    case QEvent::StyleChange:
        ApplyCaptionFont();
        UpdateListWidth();
        return true;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard) {
            // An ignored context menu event goes on to the parent widget, so a mouse request is
            // answered there; a keyboard request goes to the base class.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

} // namespace DataView
} // namespace Zelvo
