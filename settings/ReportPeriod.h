// The reporting period and the year state: the logic of the options
// window's tab "Отчетный период" (two date pickers, two month lists, the
// presets, "NY" and "Сегодня") and the period marks of the main menu.
//
// The period lives in the session (`PeriodFromDay` .. `PeriodToMonth`,
// `ReportYear`, `ReportYearText`, `ExchangeDir`); the values of the tab's
// controls live in `Session::OptionsPeriod` (core/PeriodControls.h), which
// the options window shows. The header is not rebuilt here: the options
// window does that when it closes, and the login does it at the start of a
// session.
//
// Year change: `SecondYear` = `FirstYear` + 1 and the second year's books
// lie in `NewYearExchangeDir`. Whatever control chooses a date, the
// reporting year and the exchange directory follow the year of that date, so
// a period of one year is never asked of the other year's database.
#pragma once

#include "core/PeriodControls.h"
#include "core/UserMessage.h"

#include <QDate>
#include <cstdint>
#include <string>

namespace qdm {

class Session;

// Background colours (0xRRGGBB): the earlier year of a year change, and any
// other year.
constexpr int FirstYearColor = 0xA6CAF0;  // RGB 166, 202, 240
constexpr int SecondYearColor = 0xC0DCC0; // RGB 192, 220, 192

enum class PeriodPreset {
    Year,       // "Год": January to December
    FirstHalf,  // "I": January to June
    SecondHalf, // "II": July to December
    Quarter1,   // "I"
    Quarter2,   // "II"
    Quarter3,   // "III"
    Quarter4,   // "IV"
    NineMonths, // "9": January to September
};

// The handlers of the tab. Each changes the session's period (and, with the
// year, `ReportYear`, `ReportYearText` and `ExchangeDir`) together with the
// controls' values in `S.OptionsPeriod`; those that set the pickers hand
// back the box of a date the pickers refused (`SetOptionsPeriod`).

// `Button2Click` .. `Button9Click`: the presets of `FirstYear`.
MaybeMessage ChoosePreset(Session &S, PeriodPreset Preset);
MaybeMessage NYButtonClick(Session &S);
// A click on the check box of item Index (0-based) of a month list.
MaybeMessage CheckListBox1ClickCheck(Session &S, int Index);
MaybeMessage CheckListBox2ClickCheck(Session &S, int Index);
// "Сегодня": the period becomes Now's day.
MaybeMessage TodayOptionsButtonClick(Session &S, const QDate &Now);
// The pickers' change and close-up events: the period from the two
// pickers; Mode 1 when the From picker changed, 2 when the To picker changed.
// Setting the pickers fails as `SetOptionsPeriod` does, and on a day the
// month lacks (the To picker on 31 March and the From picker moved to
// April gives 31 April): its box is returned, the pickers keep what was set
// before it, and the period, the month marks and the year stay as they were.
MaybeMessage SyncPeriodFromPickers(Session &S, int Mode);
inline MaybeMessage DateTimePickerFromChange(Session &S)
{
    return SyncPeriodFromPickers(S, 1);
}
inline MaybeMessage DateTimePickerToChange(Session &S)
{
    return SyncPeriodFromPickers(S, 2);
}

// What the login learns of the books' years (the login then leaves the year
// state to these routines and the tab's):
// * the exchange directory of the first year, as entered (upper case, with
//   its "\"): `ExchangeDir`, `BaseExchangeDir` and `NewYearExchangeDir`;
// * the working year the server names, as its text: `ReportYearText`, and
//   `ReportYear` its number (0 when it is none);
// * the year mode: the year change open (the old year before the
//   computer's), with `FirstYear` the working year and `SecondYear` the next,
//   whose books lie in `BaseExchangeDir` + "_NY_\" and are reported on
//   (pickers 01.01 of the first to 30.11 of the second year, the second
//   year's button and months enabled); or one year, the first year's books
//   (pickers over that year, the second year's controls disabled).
void SetLoginExchangeDir(Session &S, const std::string &Dir);
void TakeWorkingYear(Session &S, const std::string &Text);
void OpenTwoYears(Session &S);
void KeepOneYear(Session &S);

// The editor's date, as a lookup from its grid sends it (`ReportYearText`,
// `MonthText`, `DayText`); they keep it until the login or the period sets
// them again.
void TakeEditorDate(Session &S, const std::string &YearText, const std::string &MonthText,
                    const std::string &DayText);

// A soft command's request went to Year's books (a request command to the
// later year's, a journal jump to the year that held the operation):
// `ReportYear` := Year, and so it stays until the next such request or a
// choice of the period (the editor's colour follows it). `ReportYearText`
// and `ExchangeDir` stay as they are.
void KeepCommandYear(Session &S, std::uint16_t Year);

// The last day of Month in Year as the month lists count it: 29 for February
// when Year is divisible by 4 (no century rule).
int MonthEnd(int Month, int Year);

// Puts D1.M1.Y1 into the From picker and D2.M2.Y2 into the To picker. A date
// that cannot be formed (31 April, 29 February of a common year) or lies
// outside its picker's range is a failure: its error box "Error setting
// date " + the last date formed (dd.MM.yyyy; "30.12.1899" when the From date
// itself could not be formed) is returned, and the pickers keep what was set
// before it.
[[nodiscard]] MaybeMessage SetOptionsPeriod(Session &S, int D1, int M1, int Y1, int D2, int M2,
                                            int Y2);

// Sets `PeriodColor` and the menu caption (`Session::SetReportRangeCaption`):
// twelve marks of `SecondYear` - 1, " - ", eleven marks of `SecondYear`, "_";
// a mark is "|" when its group's year is Year and its month lies in
// FromMonth..ToMonth.
void ShowPeriodBars(Session &S, int FromMonth, int ToMonth, int Year);

} // namespace qdm
