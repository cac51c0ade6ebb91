/*
 * Works out the date the operation editor shows from a line's day and month texts and the
 * reporting year. It falls back to Today or moves the numbers to a real date, and explains any
 * change in Message.
 */
#include "journal/OperationDate.h"

#include "core/CLocaleNumbers.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <algorithm>
#include <optional>

namespace qdm {

std::string DateText(std::chrono::year_month_day d)
{
    return TwoDigits(static_cast<unsigned>(d.day())) + "." +
           TwoDigits(static_cast<unsigned>(d.month())) + "." +
           std::to_string(static_cast<int>(d.year()));
}

OperationEditorDate EditorDateOf(const std::string &DayStr, const std::string &MonthStr,
                                 int ReportYear, std::chrono::year_month_day Today)
{
    using namespace std::chrono;
    if (DayStr.empty())
        return {Today, {}};
    const auto d = IntegerOfText(TrimView(DayStr));
    const auto m = IntegerOfText(TrimView(MonthStr));
    if (!d || !m)
        return {Today, "Дата операции "_w + DayStr + "." + MonthStr +
                           " не распознана; взята сегодняшняя дата "_w + DateText(Today) + "."};
    // The month is clamped first because the day's upper bound depends on it: "31"/"02" in 2023
    // gives 28.02.2023 with a message, and "5"/"13" gives 05.12.
    const int month = std::clamp(*m, 1, 12);
    const year_month_day_last last{
        year{ReportYear}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
    const int day = std::clamp(*d, 1, static_cast<int>(static_cast<unsigned>(last.day())));
    const year_month_day date{year{ReportYear}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // No message is given only when both clamped values equal the numbers that were read.
    if (day == *d && month == *m)
        return {date, {}};
    return {date, "Дата операции "_w + DayStr + "." + MonthStr + "." + std::to_string(ReportYear) +
                      " не существует; взята дата "_w + DateText(date) + "."};
}

} // namespace qdm
