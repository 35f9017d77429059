#pragma once
// The standard colour dialog of the toolkit, handing the colour chosen with
// OK on as a colour value (RGB, no profile) to its parent's
// onColorSelected(Zelvo::DataStorage::ColorExchange). Cancel sends nothing.
// A translucent initial colour shows the alpha channel, so that its alpha
// comes back as it was unless the user changes it.

#include "cmm/ColorExchange.h"

#include <QColorDialog>

namespace Zelvo {
namespace GUI {

class DefaultColorDialog : public QColorDialog {
    Q_OBJECT

public:
    // The parent must have the slot onColorSelected(Zelvo::DataStorage::ColorExchange);
    // without one (or without a parent) the signal reaches nobody, which is
    // logged.
    DefaultColorDialog(const QColor& initial, QWidget* parent, const QString& title);
    ~DefaultColorDialog() override;

    void done(int result) override;

signals:
    void colorSelected(Zelvo::DataStorage::ColorExchange color);
};

} // namespace GUI
} // namespace Zelvo
