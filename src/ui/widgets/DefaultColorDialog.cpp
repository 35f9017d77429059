/*
 * Wraps QColorDialog so that accepting it emits the chosen colour as a ColorExchange, delivered to
 * a slot looked up by name on the parent.
 */
#include "ui/widgets/DefaultColorDialog.h"

#include <QLoggingCategory>
#include <QMetaObject>

namespace Zelvo {
namespace GUI {

namespace {

Q_LOGGING_CATEGORY(lcColorDialog, "lib.gui")

} // namespace

DefaultColorDialog::DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title)
    : QColorDialog(initial, parent) {
    static const int registered = qRegisterMetaType<DataStorage::ColorExchange>("Zelvo::DataStorage::ColorExchange");
    Q_UNUSED(registered)
    setWindowTitle(title);
    // A translucent colour keeps its alpha: the dialog offers the channel.
    if (initial.isValid() && initial.alpha() != 255) {
        setOption(QColorDialog::ShowAlphaChannel, true);
        // Set again after the option, because the channel was still off when the base constructor
        // took the colour.
        setCurrentColor(initial);
    }
    // Slots are matched by signature text, so the argument type must be spelled with its full
    // namespace. A null parent ends the test early and leads to the warning.
    const bool connected =
        parent && parent->metaObject()->indexOfSlot("onColorSelected(Zelvo::DataStorage::ColorExchange)") >= 0 &&
        connect(this, SIGNAL(colorSelected(Zelvo::DataStorage::ColorExchange)), parent,
                SLOT(onColorSelected(Zelvo::DataStorage::ColorExchange)));
    if (!connected)
        qCWarning(lcColorDialog, "DefaultColorDialog: the parent has no slot onColorSelected(ColorExchange)");
}

DefaultColorDialog::~DefaultColorDialog() = default;

void DefaultColorDialog::done(int result) {
    if (result == QDialog::Accepted) {
        const QColor current = currentColor();
        // Emitted before the base class closes the dialog, so a directly connected parent has the
        // colour before exec() returns.
        emit colorSelected(DataStorage::ColorExchange(current.isValid() ? current : QColor(Qt::transparent)));
    }
    QColorDialog::done(result);
}

} // namespace GUI
} // namespace Zelvo
