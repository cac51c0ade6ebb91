/*
 * Sets the first values of a new session and reads the client-forms directory. InitSessionValues
 * sets the period to today's day before rebuilding the options header, which reads it. It then
 * gives that day in ReportYear to the pickers, and redraws the bars even when the pickers refuse
 * the date.
 */
#include "settings/SessionValues.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/OptionsHeader.h"
#include "settings/ReportPeriod.h"
#include "settings/SettingsKeys.h"

namespace qdm {

MaybeMessage InitSessionValues(Session &S, const QDate &Today)
{
    S.TodayDay = static_cast<std::uint16_t>(Today.day());
    S.TodayMonth = static_cast<std::uint16_t>(Today.month());
    S.DayText = std::to_string(S.TodayDay);
    S.MonthText = std::to_string(S.TodayMonth);
    S.PeriodFromDay = S.PeriodToDay = S.TodayDay;
    S.PeriodFromMonth = S.PeriodToMonth = S.TodayMonth;
    RebuildOptionsHeader(S);
    ChooseModeKey(S, PadPair12(" ", " "));
    // A ReportYear of 0 forms no date, so its refusal box is returned.
    MaybeMessage refusal = SetOptionsPeriod(S, S.PeriodFromDay, S.PeriodFromMonth, S.ReportYear,
                                            S.PeriodToDay, S.PeriodToMonth, S.ReportYear);
    ShowPeriodBars(S, S.PeriodFromMonth, S.PeriodToMonth, S.ReportYear);
    return refusal;
}

void LoadClientFormsDir(Session &S, const std::string &Path)
{
    const keys::TextKey &k = keys::ClientFormsDir;
    // `ExeDir` is spelt as the file system spells it; the setting is
    // program text.
    const std::string home = Utf8ToWin(ExeDir);
    // An empty Path skips the file and uses the program's directory.
    S.ClientFormsDir = Path.empty() ? home : ProfileFile(Path).ReadString(k.Section, k.Key, home);
}

void ShowClientFormsDir(Session &S, const std::string &Dir)
{
    S.Regimes.ClientFormsEdit = Dir;
}

} // namespace qdm
