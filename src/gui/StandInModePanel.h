#pragma once
// A stand-in parameter panel of one mode, for the modes whose filter does
// not sit in the window yet (modes 2 and 3): one labelled spin box per option of the mode's
// record, named as the filter's own rows are, so that the window switches to
// the mode, keeps its values, applies it and hands the values back through
// the same hooks. A spin box holds the option (the scripting integer); the
// record holds its mapped value (optionToValue), as presets and scripting do.

#include "filters/records/ModeRecords.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QSpinBox;

class StandInModePanel : public QWidget {
    Q_OBJECT

public:
    // One row: the spin box's object name, its label and the label's context,
    // the range of its option, and how the option is read from and written
    // into the mode's record.
    struct Row {
        const char* objectName;
        const char* label;
        const char* context;
        int minimum;
        int maximum;
        std::function<int()> read;
        std::function<void(int)> write;
    };

    StandInModePanel(std::vector<Row> rows, QWidget* parent = nullptr);

    // The rows of each mode over the window's records.
    static std::vector<Row> prepressRows(Zelvo::Document::Filters::FastVxlParams& record);
    static std::vector<Row> correctionRows(Zelvo::Document::Filters::ShadowOptions& record);

    // The spin boxes show the record again (after a hook set it); the record
    // keeps its values until the user changes a row.
    void showRecord();
    // Every row's option, mapped, into the record.
    void controlsToRecord();
    void retranslate();

private:
    std::vector<Row> m_rows;
    std::vector<QSpinBox*> m_boxes;
    std::vector<class QLabel*> m_labels;
};
