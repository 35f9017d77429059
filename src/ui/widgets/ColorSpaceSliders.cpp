/*
 * Shows a colour in up to four slider rows and builds the edited colour from them. Static tables
 * say which rows a model uses and how a component maps to a row's integer; setColorModel lays out
 * the rows and fills them from m_value. Incoming colours go through inRowModel to showComponents.
 * In the other direction a settled slider leads to onSliderAndSpinBoxChanged, which reads the rows
 * back into m_value and emits colorChanged if the result differs from the last one reported.
 */
#include "ui/widgets/ColorSpaceSliders.h"

#include "app/ApplicationContext.h"
#include "app/Settings.h"
#include "ui/widgets/ColorSet.h"
#include "ui/widgets/GeneralSlider.h"
#include "base/PixelFormat.h"

#include <QCoreApplication>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <bitset>
#include <cmath>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;

namespace {

// Indexed by model number. The count of set bits, three for 0x1C and four for 0x1E0, decides how
// many spacers setColorModel inserts.
constexpr std::uint32_t kModelMasks[] = {0x0, 0x2, 0x1C, 0x1E0, 0xE00, 0x1000};
constexpr int kModels = 6;

// One row of a model: which layout row, its letter, gradient, range, and the
// scale and offset between the float component and the row value.
struct RowSpec {
    int row;
    int component;
    const char* label;
    Qt::GlobalColor from, to;
    int minimum, maximum;
    double scale;
    int offset;
};

const RowSpec kGray[] = {{1, 0, "L", Qt::black, Qt::white, 0, 100, 100, 0}};
const RowSpec kRGB[] = {{0, 0, "R", Qt::black, Qt::red, 0, 255, 255, 0},
                        {1, 1, "G", Qt::black, Qt::green, 0, 255, 255, 0},
                        {2, 2, "B", Qt::black, Qt::blue, 0, 255, 255, 0}};
const RowSpec kCMYK[] = {{0, 0, "C", Qt::white, Qt::cyan, 0, 100, 100, 0},
                         {1, 1, "M", Qt::white, Qt::magenta, 0, 100, 100, 0},
                         {2, 2, "Y", Qt::white, Qt::yellow, 0, 100, 100, 0},
                         {3, 3, "K", Qt::white, Qt::black, 0, 100, 100, 0}};
const RowSpec kLab[] = {{0, 0, "L", Qt::black, Qt::white, 0, 100, 100, 0},
                        {1, 1, "a", Qt::green, Qt::magenta, -128, 127, 255, -128},
                        {2, 2, "b", Qt::blue, Qt::yellow, -128, 127, 255, -128}};

struct RowSet {
    const RowSpec* rows;
    int count;
};

// A colour without a model shares the Gray row. The empty set of the default case makes the loops
// over the rows do nothing.
RowSet rowsOf(int model) {
    switch (model) {
    case ColorExchange::ModelNone:
    case ColorExchange::ModelGray: return {kGray, 1};
    case ColorExchange::ModelRGB: return {kRGB, 3};
    case ColorExchange::ModelCMYK: return {kCMYK, 4};
    case ColorExchange::ModelLab: return {kLab, 3};
    default: return {nullptr, 0};
    }
}

// Rounds before adding the offset. The way back is not exact: a Lab a of 0.5 gives 127.5, rounds
// to 128 and shows as 0, and 0 returns as 128 / 255, about 0.502.
int toRowValue(const RowSpec& r, float c) { return int(std::round(double(c) * r.scale)) + r.offset; }
float toComponent(const RowSpec& r, int v) { return float(double(v - r.offset) / r.scale); }

int validModel(int model) { return model >= 0 && model < kModels ? model : int(ColorExchange::ModelRGB); }

} // namespace

ColorSpaceSliders::ColorSpaceSliders(QWidget* parent) : QWidget(parent) {
    static const int registered = qRegisterMetaType<ColorExchange>("Zelvo::DataStorage::ColorExchange");
    (void)registered;
    m_layout = new QVBoxLayout(this);
    for (SliderAndSpinBox*& row : m_rows) {
        row = new SliderAndSpinBox(this);
        m_layout->addWidget(row);
    }
    {
        // Held only for this block; the sliders keep no link to the set afterwards.
        const std::shared_ptr<ColorSet> set = ColorSet::shared();
        ColorExchange foreground = set->foregroundColor();
        int model = int(foreground.model());
        if (model == ColorExchange::ModelNone) {
            if (foreground.channel() != 0) {
                model = ColorExchange::ModelGray;
            } else {
                foreground = ColorExchange(QColor(Qt::white));
                model = ColorExchange::ModelRGB;
            }
        }
        setColorModel(model);
        onColorChanged(foreground);
    }
    // Connected after the first filling, so that filling the rows cannot arrive as an edit.
    for (SliderAndSpinBox* row : m_rows)
        connect(row->slider(), &GeneralSlider::finalizedValue, this, &ColorSpaceSliders::onSliderAndSpinBoxChanged);
    // The program's application object announces language changes.
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    Retranslate();
}

ColorSpaceSliders::~ColorSpaceSliders() = default;

ColorExchange ColorSpaceSliders::inRowModel(const ColorExchange& color) const {
    if (int(color.model()) == m_model || rowsOf(m_model).count == 0 || m_model == ColorExchange::ModelNone)
        return color;
    using namespace DataStorage;
    ColorExchange target(PixelFormat(ChannelSet(m_channelMask), kTypeF32), CMM::cProfile::ptr_t(), nullptr);
    color.convertTo(target);
    return target;
}

void ColorSpaceSliders::showComponents(const ColorExchange& color, bool configure) {
    const RowSet set = rowsOf(m_model);
    for (int i = 0; i < set.count; ++i) {
        const RowSpec& r = set.rows[i];
        SliderAndSpinBox* row = m_rows[r.row];
        // The earlier state is restored below, because setColorModel has already blocked the rows
        // and unblocks them itself at its end.
        const bool wasBlocked = row->blockSignals(true);
        if (configure) {
            row->setLabelText(QString::fromLatin1(r.label));
            row->setGradient(QColor(r.from), QColor(r.to));
            // The range goes before the value: 200 fits an RGB row but not the 0 .. 100 the row
            // may have had for CMYK.
            row->setRange(r.minimum, r.maximum);
        }
        row->setValue(toRowValue(r, color.component(r.component)));
        if (configure)
            row->show();
        row->blockSignals(wasBlocked);
    }
}

void ColorSpaceSliders::setColorModel(int model) {
    m_model = validModel(model);
    m_channelMask = kModelMasks[m_model];
    for (QSpacerItem* spacer : m_spacers) {
        // removeItem hands the spacer back to the caller, which must delete it. The old spacers
        // have to go first, since the positions below count on a layout of rows only.
        m_layout->removeItem(spacer);
        delete spacer;
    }
    m_spacers.clear();
    for (SliderAndSpinBox* row : m_rows) {
        row->blockSignals(true);
        row->hide();
    }
    const int channels = int(std::bitset<32>(m_channelMask).count());
    const int spacers = channels == 3 ? 4 : channels == 4 ? 5 : 0;
    for (int i = 0; i < spacers; ++i) {
        auto* spacer = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        // Even positions put a spacer above each row: 0, 2, 4 and 6 enclose three rows, with the
        // hidden fourth row last. For four channels the fifth spacer goes to 8, below the last
        // row.
        m_layout->insertItem(2 * i, spacer);
        m_spacers.push_back(spacer);
    }
    if (m_model != ColorExchange::ModelIndexed)
        showComponents(inRowModel(m_value), true);
    for (SliderAndSpinBox* row : m_rows) row->blockSignals(false);
}

// Shows the colour without storing it; setColor does both.
void ColorSpaceSliders::onColorChanged(ColorExchange color) {
    if (m_model < int(ColorExchange::ModelGray) || m_model > int(ColorExchange::ModelLab))
        return;
    showComponents(inRowModel(color), false);
}

void ColorSpaceSliders::setColor(ColorExchange color) {
    // Kept in the model it came in, so until an edit each change of the rows' model converts from
    // the given colour, not from an earlier conversion.
    m_value = color;
    onColorChanged(color);
}

void ColorSpaceSliders::onSliderAndSpinBoxChanged(int) {
    if (m_model < int(ColorExchange::ModelGray) || m_model > int(ColorExchange::ModelLab))
        return;
    // All rows of the model are read, not just the moved one, so untouched components take their
    // rounded values too: a red of 0.503 shows as 128 and comes back as about 0.502.
    ColorExchange edited = inRowModel(m_value);
    const RowSet set = rowsOf(m_model);
    for (int i = 0; i < set.count; ++i) {
        const RowSpec& r = set.rows[i];
        edited.setComponent(r.component, toComponent(r, m_rows[r.row]->value()));
    }
    m_value = edited;
    if (!m_value.isEqual(m_last, true)) {
        // Stored before the signal, so that a receiver leading back here with the same colour
        // causes no second signal.
        m_last = m_value;
        emit colorChanged(m_value);
    }
}

void ColorSpaceSliders::SetSlidersAccordingColorSpace() {
    int model = ColorExchange::ModelRGB;
    if (ApplicationContext* app = ApplicationContext::current())
        model = app->settingsGroup(QString()).value(QStringLiteral("colorSpaceForPopup"), model).toInt();
    model = validModel(model);
    // NoContextMenu leaves the menu event to the parent widget, while CustomContextMenu turns it
    // into the customContextMenuRequested signal.
    setContextMenuPolicy(model == 1 ? Qt::NoContextMenu : Qt::CustomContextMenu);
    setColorModel(model);
}

void ColorSpaceSliders::Retranslate() {
    const QString tip = QCoreApplication::translate("ColorComponentClass", "ColorComponent_Sliders_HINT");
    for (SliderAndSpinBox* row : m_rows) row->setStatusTip(tip);
}

} // namespace GUI
} // namespace Zelvo
