#pragma once
// The translated texts of the widget library's common actions: a button
// showing one of them gets no text of its own (it shows its icon), a short
// tool tip and a rich-text status tip (a bold heading in #18115A, an empty
// line and the explanation) for the main window's hints panel. Texts are
// looked up at the call, so calling again after a language change gives
// the new language's texts.

class QAbstractButton;

class CommonText {
public:
    enum Id : int {
        None = 0,
        LoadImage = 1,
        SaveImage = 2,
        Print = 3,
        Help = 4,
        About = 5,
        Apply = 6,
        Preferences = 7,
        Run = 8,
        Cancel = 9,
        Undo = 10,
        Redo = 11,
        HomePage = 12,
        Batch = 13,
        Share = 14,
    };
    static constexpr int kIdCount = 15;

    // Empty text, then the tool tip, then the status tip of the id; an id
    // outside 0..14 clears all three. A null button is left alone.
    static void apply(QAbstractButton* button, int id);
};
