#pragma once
// The blend-mode menu: a combo box listing the modes by family, with
// separators between the families and Pass Through only where a group is
// edited. Each mode item carries its id under Qt::UserRole and its rich-text
// hint under Qt::UserRole + 1; the box's dynamic property "typeTag" records
// the layout it holds (1 without Pass Through, 3 with it).

class QComboBox;

namespace Zelvo {
namespace Document {

// Makes box list the modes and selects currentId (the first item when no
// item carries it). A box that already holds the wanted layout only changes
// its selection, with signals; one that holds the other layout gains or
// loses Pass Through in place, the other items untouched.
void FillModeComboBox(QComboBox* box, bool withPassThrough, int currentId);

} // namespace Document
} // namespace Zelvo
