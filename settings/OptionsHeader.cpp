/*
 * Builds the 8-character options header from the session's header regimes and period and stores it
 * in the session, and sets the mode key and form arguments that requests carry after it.
 */
#include "settings/OptionsHeader.h"

#include "core/Session.h"

namespace qdm {

bool HeaderMonthEnd(std::uint16_t Day, std::uint16_t Month)
{
    if (Day == 31)
        return true;
    if (Day == 30)
        return Month == 4 || Month == 6 || Month == 9 || Month == 11;
    if (Day == 28 || Day == 29)
        return Month == 2;
    return false;
}

std::string BuildOptionsHeader(bool SumsWithCommas, bool SumsWithPoint, bool UseServerCache,
                               std::uint16_t FromMonth, std::uint16_t ToMonth,
                               std::uint16_t FromDay, std::uint16_t ToDay)
{
    std::string h(8, ' ');
    h[0] = '6';
    // Commas add 1 and kopecks add 2, e.g. both on gives '3'.
    h[1] = static_cast<char>('0' + (SumsWithCommas ? 1 : 0) + (SumsWithPoint ? 2 : 0));
    h[2] = '0';
    // Month 1 gives 'A' (64 + 1) and month 12 gives 'L'.
    h[3] = static_cast<char>(64 + FromMonth);
    h[4] = UseServerCache ? '1' : '0';
    h[5] = static_cast<char>(64 + ToMonth);
    // Day 1 is written as '@', any other day as 64 + day, e.g. 15 gives 'O'.
    h[6] = FromDay == 1 ? '@' : static_cast<char>(64 + FromDay);
    // A month end is '@' only for the last month; e.g. 30 with month 4 gives '@', 30 with month 5
    // gives '^'.
    h[7] = HeaderMonthEnd(ToDay, ToMonth) ? '@' : static_cast<char>(64 + ToDay);
    return h;
}

void RebuildOptionsHeader(Session &S)
{
    const HeaderRegimes &r = S.CurrentHeaderRegimes;
    S.OptionsHeader =
        BuildOptionsHeader(r.SumsWithCommas, r.SumsWithPoint, r.UseServerCache, S.PeriodFromMonth,
                           S.PeriodToMonth, S.PeriodFromDay, S.PeriodToDay);
}

void ChooseModeKey(Session &S, const std::string &Key)
{
    // Keys longer than 24 characters are cut; shorter ones are kept as given.
    S.ModeKey = Key.substr(0, 24);
}

void ChooseFormArgs(Session &S, const std::string &Args)
{
    S.FormArgs = Args;
}

} // namespace qdm
