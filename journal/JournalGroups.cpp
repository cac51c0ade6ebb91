/*
 * Finds ranges of journal rows by scanning operation texts for brace rows, and turns a current row
 * plus the tool bar's mode into the block whose lines the editor takes. GroupStart and GroupEnd
 * scan outward from the same row, and FindOperationBlock accepts their result only when both
 * succeed.
 */
#include "journal/JournalGroups.h"

#include <algorithm>

namespace qdm {

namespace {

bool IsOpen(const JournalRows &rows, int i)
{
    return rows[i].OperationText() == "{";
}

bool IsClose(const JournalRows &rows, int i)
{
    return rows[i].OperationText() == "}";
}

// The first member below the "{" that opens Current's group; -1 when there
// is none.
int GroupStart(const JournalRows &rows, int current)
{
    // The scan starts at Current itself, so a "}" row as Current gives -1 at once, and a "{" row
    // as Current gives the row below it.
    for (int i = current; i >= 0; --i) {
        if (IsOpen(rows, i))
            return i + 1;
        if (IsClose(rows, i))
            return -1;
    }
    return -1;
}

// The last member above the "}" that closes Current's group; -1 when there
// is none before the end or before the next group opens.
int GroupEnd(const JournalRows &rows, int current)
{
    for (int i = current; i < rows.size(); ++i) {
        if (IsClose(rows, i))
            return i - 1;
        // Current may itself be the "{" row, so only a later "{" stops the scan.
        if (IsOpen(rows, i) && i != current)
            return -1;
    }
    return -1;
}

} // namespace

JournalBlock FindOperationBlock(const JournalRows &Rows, int Current)
{
    if (Current < 0 || Current >= Rows.size())
        return {};
    const int first = GroupStart(Rows, Current);
    const int last = GroupEnd(Rows, Current);
    // first > last happens when Current is a "{" row directly followed by "}": first is Current +
    // 1 and last is Current, so the block falls back to Current alone.
    if (first < 0 || last < 0 || first > last)
        return {Current, Current};
    return {first, last};
}

std::vector<std::string> CollectJournalLines(const JournalRows &Rows, int Current,
                                             JournalCollectMode Mode)
{
    if (Current < 0 || Current >= Rows.size())
        return {};
    JournalBlock block{Current, Current};
    if (!Mode.ForceOneOperation)
        block = Mode.CollectGroup ? JournalBlock{0, Rows.size() - 1}
                                  : FindOperationBlock(Rows, Current);
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(block.Last - block.First + 1));
    for (int i = block.First; i <= block.Last; ++i)
        lines.emplace_back(Rows[i].Line());
    return lines;
}

int FindRowByStamp(const JournalRows &Rows, const std::string &Stamp)
{
    return Rows.FindKey(Stamp);
}

int AutotrackIndex(const JournalRows &Rows, int AutotrackRow)
{
    if (Rows.empty())
        return -1;
    // Example: with 5 rows, 7 gives index 4, and 0 or a negative number gives index 0.
    return std::clamp(AutotrackRow, 1, Rows.size()) - 1;
}

} // namespace qdm
