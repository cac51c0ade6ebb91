/*
 * Finds the group around a row from the "{" and "}" brace rows of the journal text column, and
 * collects the editor's operation lines using the view's current index.
 */
#include "journal/ModelJournalAccess.h"

#include "journal/JournalModel.h"

#include <QItemSelectionModel>
#include <tuple>

namespace qdm {

namespace {

bool IsBrace(const JournalRows &rows, int i, const char *brace)
{
    return rows.Cell(i, kJournalText) == brace;
}

} // namespace

std::pair<int, int> OperationBlock(const JournalRows &Rows, int Current)
{
    int first = -1;
    // The upward scan starts at Current itself, so a current "}" row is no group and a current "{"
    // row makes first Current + 1.
    for (int i = Current; i >= 0; --i) {
        if (IsBrace(Rows, i, "}"))
            return {Current, Current};
        if (IsBrace(Rows, i, "{")) {
            first = i + 1;
            break;
        }
    }
    if (first < 0)
        return {Current, Current};
    for (int i = Current; i < Rows.size(); ++i) {
        if (i != Current && IsBrace(Rows, i, "{"))
            return {Current, Current};
        if (IsBrace(Rows, i, "}"))
            return i - 1 >= first ? std::pair{first, i - 1} : std::pair{Current, Current};
    }
    return {Current, Current};
}

ModelJournalAccess::ModelJournalAccess(const JournalModel &Model,
                                       const QItemSelectionModel &Selection)
    : m_model(Model), m_selection(Selection)
{
}

std::vector<std::string> ModelJournalAccess::CollectJournalLines() const
{
    const JournalRows &rows = m_model.Rows();
    const int current = m_selection.currentIndex().row();
    std::vector<std::string> lines;
    // A current index of -1 (nothing current) or one past the rows yields no lines.
    if (current < 0 || current >= rows.size())
        return lines;
    int first = current;
    int last = current;
    if (!m_oneOperation && m_collectGroup) {
        first = 0;
        last = rows.size() - 1;
    } else if (!m_oneOperation) {
        std::tie(first, last) = OperationBlock(rows, current);
    }
    for (int i = first; i <= last; ++i)
        lines.push_back(rows.Cell(i, kJournalLine));
    return lines;
}

} // namespace qdm
