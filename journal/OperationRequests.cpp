/*
 * Builds the request texts about one operation and converts the session and the system date into
 * the defaults a parse takes. None of these functions checks the key; the callers send only
 * registered keys.
 */
#include "journal/OperationRequests.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "pages/PageRequests.h"

namespace qdm {

std::string PostingsRequest(const std::string &Key)
{
    // The key sits between two dots, so "ABCD-123" gives "R __SYS000 ·ABCD-123·".
    return "R __SYS000 " + std::string(1, kDot) + Key + kDot;
}

std::string DocumentRequest(const std::string &Key)
{
    return "L " + Key;
}

std::string JournalDayQuery(const O &Rec, const std::string &JournalFilter)
{
    return "J O MC=" + Rec.MonthStr + "," + Rec.MonthStr + " " + Rec.DayStr + "," + Rec.DayStr +
           " ALL" + JournalFilter;
}

std::string JournalQueryAround(const Session &S, unsigned Month, unsigned Day)
{
    // Encoding a date as month*100+day keeps calendar order within a year; March 5 gives 305,
    // which lies in a period from 301 to 331.
    const auto at = [](int m, int d) { return m * 100 + d; };
    const int day = at(static_cast<int>(Month), static_cast<int>(Day));
    if (day >= at(S.PeriodFromMonth, S.PeriodFromDay) && day <= at(S.PeriodToMonth, S.PeriodToDay))
        return JournalQuery(S, {});
    // Only MonthStr and DayStr of this throwaway record are set, from to_string without leading
    // zeros; month 3, day 5 gives "J O MC=3,3 5,5 ALL".
    O rec;
    rec.MonthStr = std::to_string(Month);
    rec.DayStr = std::to_string(Day);
    return JournalDayQuery(rec, {});
}

OperationDefaults OperationDefaultsOf(const Session &S, const QDate &Today)
{
    OperationDefaults d;
    d.TodayDay = S.TodayDay;
    d.TodayMonth = S.TodayMonth;
    d.ReportYear = S.ReportYear;
    d.ReportYearText = S.ReportYearText;
    d.UserName = S.UserName;
    d.Today = std::chrono::year{Today.year()} /
              std::chrono::month{static_cast<unsigned>(Today.month())} /
              std::chrono::day{static_cast<unsigned>(Today.day())};
    return d;
}

} // namespace qdm
