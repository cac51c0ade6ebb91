/*
 * Builds what the next login restores from the run's pages: it keeps the shown pages in order,
 * drops the command-line page and renumbers the active index among the kept pages.
 */
#include "pages/OpenPagesRecord.h"

#include "pages/AnswerRouting.h"

namespace qdm {

RecordedPages PagesToRecord(const std::vector<OpenPageState> &Pages, int ActiveIndex)
{
    RecordedPages r;
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        const OpenPageState &p = Pages[i];
        if (!p.Shown || p.Caption == CommandLinePageCaption())
            continue;
        if (static_cast<int>(i) == ActiveIndex)
            r.Active = static_cast<int>(r.Pages.size());
        r.Pages.push_back({p.Caption, p.Hint.empty() ? p.Hint : p.Hint.substr(1), p.Predok});
    }
    return r;
}

} // namespace qdm
