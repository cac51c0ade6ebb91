#include "journal/OperationRequests.h"

#include "core/Session.h"
#include "core/TextHelpers.h"

namespace qdm {

std::string PostingsRequest(const std::string &Key)
{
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
