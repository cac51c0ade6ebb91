/*
 * Plain helpers for the world clock: the default rows, parsing a row's hour difference, and
 * formatting one row's line for a given time.
 */
#include "settings/WorldClock.h"

#include <QString>

namespace qdm {

std::array<ClockRow, ClockRowCount> DefaultClockRows()
{
    std::array<ClockRow, ClockRowCount> rows{};
    rows[0] = {true, "Toronto", "0"};
    rows[1] = {false, "Moscow", "8"};
    rows[2] = {false, "Taipei", "12"};
    return rows;
}

int ClockOffsetHours(const std::string &Differ)
{
    bool ok = false;
    const int hours = QString::fromLatin1(Differ.c_str()).trimmed().toInt(&ok);
    return ok ? hours : 0;
}

std::optional<std::string> ClockLine(const ClockRow &Row, const QTime &Now)
{
    if (Row.City.size() < 2)
        return std::nullopt;
    // The offset is reduced mod 24 first, then the sum is folded into 0..23. For example, hour 20
    // with "-99": -99 % 24 = -3, giving 17.
    const int hour = ((Now.hour() + ClockOffsetHours(Row.Differ) % 24) % 24 + 24) % 24;
    const QTime t(hour, Now.minute(), Now.second());
    return Row.City + ": " + t.toString(QStringLiteral("H:mm:ss")).toStdString();
}

} // namespace qdm
