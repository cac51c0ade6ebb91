/*
 * Seeds the session's date texts, report period and options header from today's date, and reads
 * the client forms directory from a profile file.
 */
#include "link/SessionValues.h"

#include "core/LoginState.h"
#include "core/TextHelpers.h"
#include "platform/ProfileFile.h"
#include "settings/OptionsHeader.h"
#include "settings/ReportPeriod.h"

namespace qdm {

void InitSessionValues(const std::string &Path, const QDate &Today)
{
    TodayDay = static_cast<std::uint16_t>(Today.day());
    TodayMonth = static_cast<std::uint16_t>(Today.month());
    DayText = std::to_string(TodayDay);
    MonthText = std::to_string(TodayMonth);
    // The report period starts and ends today, both ends in ReportYear.
    PeriodFromDay = PeriodToDay = TodayDay;
    PeriodFromMonth = PeriodToMonth = TodayMonth;
    RebuildOptionsHeader();
    ModeKey = PadPair12(" ", " ");
    SetOptionsPeriod(PeriodFromDay, PeriodFromMonth, ReportYear, PeriodToDay, PeriodToMonth,
                     ReportYear);
    ShowPeriodBars(PeriodFromMonth, PeriodToMonth, ReportYear);
}

void LoadClientFormsDir(const std::string &Path)
{
    // An empty Path, or a profile without that key, leaves the directory at ExeDir.
    ClientFormsDir =
        Path.empty() ? ExeDir : TIniFile(Path).ReadString("Path", "ClientFormsDir", ExeDir);
}

} // namespace qdm
