// The world clock of the options window's tab "Часы": up to eight cities,
// one of them home, each with its difference from local time in hours. The
// main menu item `TimeMenue` shows the home city's line as its caption and
// every city's line in its sub-menu. The rows are not stored: every run
// starts with `DefaultClockRows`.
#pragma once

#include <QTime>
#include <array>
#include <optional>
#include <string>

namespace qdm {

inline constexpr int ClockRowCount = 8;
// The ticks: the first one second after start, then every minute.
inline constexpr int FirstClockTickMs = 1000;
inline constexpr int ClockTickMs = 60000;

struct ClockRow {
    bool Dom = false;   // the home city
    std::string City;   // Windows-1251
    std::string Differ; // hours, as typed: an optional sign and up to two digits
};

// Toronto (home, 0), Moscow (8), Taipei (12), five empty rows.
std::array<ClockRow, ClockRowCount> DefaultClockRows();

// The hours of Differ; 0 when it is not a number.
int ClockOffsetHours(const std::string &Differ);

// "City: H:mm:ss" for the time Now shifted by the row's hours; the hour is
// brought into 0..23 for any difference. None when City holds fewer than 2
// characters: the menu line keeps what it showed.
std::optional<std::string> ClockLine(const ClockRow &Row, const QTime &Now);

} // namespace qdm
