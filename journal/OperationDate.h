// The date the operation editor shows for an operation: the day and month
// of its first line in the reporting year.
//
// The window layer builds its date picker's value from `Date` (after its
// own range check) and shows `Message`, when not empty, in the status line.
#pragma once

#include <chrono>
#include <string>

namespace qdm {

struct OperationEditorDate {
    std::chrono::year_month_day Date{};
    // Not empty when the line's day and month were not a date of the
    // reporting year and another date was taken.
    std::string Message;
};

// DayStr '' gives Today. A day past the month's end (31.02) becomes the
// month's last day, a month outside 1..12 the nearest month; a day or month
// that is no number gives Today. Never fails.
// "dd.mm.yyyy".
std::string DateText(std::chrono::year_month_day d);

OperationEditorDate EditorDateOf(const std::string &DayStr, const std::string &MonthStr,
                                 int ReportYear, std::chrono::year_month_day Today);

} // namespace qdm
