/*
 * Copies the session's login values into an operation's defaults, and sets `Today` to the system
 * clock's local date, converted field by field from `QDate` into a `std::chrono` date.
 */
#include "journal/SessionOperationDefaults.h"

#include "core/Session.h"

#include <QDate>

namespace qdm {

OperationDefaults OperationDefaultsOf(const Session &S)
{
    using namespace std::chrono;
    OperationDefaults d;
    d.TodayDay = S.TodayDay;
    d.TodayMonth = S.TodayMonth;
    d.ReportYear = S.ReportYear;
    d.ReportYearText = S.ReportYearText;
    d.UserName = S.UserName;
    const QDate today = QDate::currentDate();
    d.Today = year{today.year()} / month{static_cast<unsigned>(today.month())} /
              day{static_cast<unsigned>(today.day())};
    return d;
}

} // namespace qdm
