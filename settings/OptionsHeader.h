// The options header that every request carries between the credentials and
// the command (the switches it reads, `HeaderRegimes`, are in core/Regimes.h).
//
// `BuildOptionsHeader` gives 8 characters:
//   1 "6"; 2 number format "0".."3" (+1 commas, +2 kopecks); 3 "0";
//   4 first month ("A" = January .. "L" = December); 5 server cache "1"/"0";
//   6 last month; 7 first day ("@" for the 1st, else 64 + day);
//   8 last day ("@" when it ends its month by `HeaderMonthEnd`, else 64 + day).
#pragma once

#include "core/Regimes.h"

#include <cstdint>
#include <string>

namespace qdm {

class Session;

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

// `BuildOptionsHeader` from the session's `CurrentHeaderRegimes` and
// period, stored in its `OptionsHeader`.
void RebuildOptionsHeader(Session &S);

// What a form request carries behind the header (`FormRequestHeader`,
// link/RequestText.h); each holds until it is chosen again:
// * `ModeKey`: the pressed argument button's pair of a form page, at most
//   24 characters (24 blanks at the start of a session and with no button
//   pressed);
// * `FormArgs`: the multi-line record of the entry grid that opened a
//   lookup form, '' when a question's list is asked for.
void ChooseModeKey(Session &S, const std::string &Key);
void ChooseFormArgs(Session &S, const std::string &Args);

} // namespace qdm
