/*
 * Sets a button's text, tool tip and status tip from an id, using a constant table of untranslated
 * strings indexed by that id. The table holds source texts and keys; translation happens inside
 * apply, so nothing is cached between calls. The home page is handled apart because its text takes
 * the product name at run time.
 */
#include "ui/widgets/CommonText.h"

#include "app/Product.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace {

// Must equal the context written in the QT_TRANSLATE_NOOP entries, or the lookups miss their
// translations.
constexpr char kContext[] = "CommonText";

// Rows are found by position: LoadImage is 1 and takes the second row. A new id needs its row at
// the same place and a larger kIdCount; a row left out would hold null pointers, which
// translated() dereferences.
struct ActionText {
    const char* toolTip;    // source text in "CommonText"
    const char* statusTip;  // translation key in "CommonText"
};

// By id; the home page's tool tip is the menu's text with the product name.
constexpr ActionText kTexts[CommonText::kIdCount] = {
    {"", ""},
    {QT_TRANSLATE_NOOP("CommonText", "Load image from file"), QT_TRANSLATE_NOOP("CommonText", "LoadImage_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Save result image into file"), QT_TRANSLATE_NOOP("CommonText", "SaveImage_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Print result image on printer"), QT_TRANSLATE_NOOP("CommonText", "Print_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Help"), QT_TRANSLATE_NOOP("CommonText", "Help_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "About the program"), QT_TRANSLATE_NOOP("CommonText", "Info_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Apply the result to the image"), QT_TRANSLATE_NOOP("CommonText", "Apply_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Preferences"), QT_TRANSLATE_NOOP("CommonText", "BTN_OPTION_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Run"), QT_TRANSLATE_NOOP("CommonText", "Run_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Cancel the result"), QT_TRANSLATE_NOOP("CommonText", "Cancel_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Undo"), QT_TRANSLATE_NOOP("CommonText", "BTN_UNDO_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Redo"), QT_TRANSLATE_NOOP("CommonText", "BTN_REDO_HINT")},
    {"", ""},
    {QT_TRANSLATE_NOOP("CommonText", "Batch processing"), QT_TRANSLATE_NOOP("CommonText", "BTN_BATCH_HINT")},
    {QT_TRANSLATE_NOOP("CommonText", "Share"), QT_TRANSLATE_NOOP("CommonText", "BTN_SHARE_HINT")},
};

QString translated(const char* source) {
    return *source ? QCoreApplication::translate(kContext, source) : QString();
}

} // namespace

void CommonText::apply(QAbstractButton* button, int id) {
    if (!button)
        return;
    button->setText(QString());
    // Guards the table index: 14 is the last id accepted, and 15 or -1 clears the tips.
    if (id < 0 || id >= kIdCount) {
        button->setToolTip(QString());
        button->setStatusTip(QString());
        return;
    }
    if (id == HomePage) {
        button->setToolTip(QCoreApplication::translate("MacMenu", "%1 home page...").arg(Zelvo::productName()));
        button->setStatusTip(QString());
        return;
    }
    button->setToolTip(translated(kTexts[id].toolTip));
    button->setStatusTip(translated(kTexts[id].statusTip));
}
