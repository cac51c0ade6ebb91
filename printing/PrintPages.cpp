/*
 * Turns a print dialog's page range into the list of page numbers to print, clamped to the
 * document's pages.
 */
#include "printing/PrintPages.h"

#include <algorithm>

namespace qdm {

std::vector<int> PlanPrintPages(int fromPage, int toPage, int pageCount, bool reverse)
{
    if (fromPage <= 0 && toPage <= 0) {
        fromPage = 1;
        toPage = pageCount;
    }
    // Example: 0 to 5 of 3 pages gives 1, 2, 3.
    fromPage = std::max(fromPage, 1);
    toPage = std::min(toPage, pageCount);
    std::vector<int> pages;
    for (int p = fromPage; p <= toPage; ++p)
        pages.push_back(p);
    if (reverse)
        std::reverse(pages.begin(), pages.end());
    return pages;
}

} // namespace qdm
