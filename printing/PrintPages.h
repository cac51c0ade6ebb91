// Which pages a print run prints, in which order.
#pragma once

#include <vector>

namespace qdm {

// Pages `fromPage` to `toPage` of a document of `pageCount` pages, last
// first when `reverse`. 0 and 0 (a print dialog's "all pages") stand for 1
// to `pageCount`; a bound of 0 or less reads as 1, and the range is cut to
// the pages that exist. Empty when nothing is left (`fromPage` > `toPage`).
std::vector<int> PlanPrintPages(int fromPage, int toPage, int pageCount, bool reverse);

} // namespace qdm
