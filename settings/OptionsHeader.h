// The options header that every request carries between the credentials and
// the command, and the regime switches it reads.
//
// `BuildOptionsHeader` gives 8 characters:
//   1 "6"; 2 number format "0".."3" (+1 commas, +2 kopecks); 3 "0";
//   4 first month ("A" = January .. "L" = December); 5 server cache "1"/"0";
//   6 last month; 7 first day ("@" for the 1st, else 64 + day);
//   8 last day ("@" when it ends its month by `HeaderMonthEnd`, else 64 + day).
#pragma once

#include <cstdint>
#include <string>

namespace qdm {

// The three switches of the options window's regimes tab that the header
// reads, with the window's defaults. The options window keeps them up to date
// (and the per-user file restores them at login); until it exists they keep
// these values.
struct HeaderRegimes {
    bool SumsWithCommas = false; // "Числа с запятыми"
    bool SumsWithPoint = true;   // "Числа с копейками"
    bool UseServerCache = false; // "Использовать кэш сервера"
};
extern HeaderRegimes CurrentHeaderRegimes;

// The fixed header of the account and delete commands: January to December,
// first to last day, "5" in position 5.
inline const std::string AccountCommandsHeader = "600A5L@@";

// True when Day ends Month for position 8 of the header: 31 in any month, 30
// in April, June, September and November, 28 or 29 in February. No year: 28
// February counts as a month end in a leap year too.
bool HeaderMonthEnd(std::uint16_t Day, std::uint16_t Month);

std::string BuildOptionsHeader(bool SumsWithCommas, bool SumsWithPoint, bool UseServerCache,
                               std::uint16_t FromMonth, std::uint16_t ToMonth,
                               std::uint16_t FromDay, std::uint16_t ToDay);

// `BuildOptionsHeader` from `CurrentHeaderRegimes` and the period variables
// of the login state, stored in `OptionsHeader`.
void RebuildOptionsHeader();

} // namespace qdm
