// The values of the options window's tab "Отчетный период": two date
// pickers, two month lists, the "NY" switch and the main menu's period
// marks. The window shows them; settings/ReportPeriod.h changes them
// together with the period of the session.
#pragma once

#include <QDate>
#include <array>
#include <string>

namespace qdm {

// One date picker: its date and its selectable range (a null bound is no
// bound). The date is always a valid calendar date.
struct PeriodPicker {
    QDate Date;
    QDate MinDate;
    QDate MaxDate;
};

struct PeriodControls {
    PeriodPicker DateTimePickerFrom;
    PeriodPicker DateTimePickerTo;
    std::array<bool, 12> CheckListBox1{}; // months of `FirstYear`, item i = month i + 1
    std::array<bool, 11> CheckListBox2{}; // months 1..11 of `SecondYear`
    bool SecondYearEnabled = false;       // `CheckListBox2` and `NYButton`
    std::string ReportRangeCaption;       // the main menu item `ReportRange`

    // Back to the start: no dates, no range, nothing checked.
    void Reset() { *this = PeriodControls{}; }
    // Both pickers' selectable range.
    void SetPickerRange(const QDate &Min, const QDate &Max)
    {
        for (PeriodPicker *p : {&DateTimePickerFrom, &DateTimePickerTo}) {
            p->MinDate = Min;
            p->MaxDate = Max;
        }
    }
};

} // namespace qdm
