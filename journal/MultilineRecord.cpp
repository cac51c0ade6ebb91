#include "journal/MultilineRecord.h"

#include "core/TextPieces.h"

namespace qdm {

namespace {

// The record travels inside the request's header line: a "·" or a control
// character typed into a cell (or sent in a key) would split that line, so
// each becomes a blank and the widths stay as they are.
std::string FillTo10(std::string s)
{
    for (char &c : s)
        if (c == kDot || static_cast<unsigned char>(c) < 0x20 || c == '\x7F')
            c = ' ';
    return s + Spaces(10 - static_cast<int>(s.size()));
}

} // namespace

std::string FormatKeyValue10(const std::string &Key, const std::string &Value)
{
    if (Key.empty())
        return {};
    std::string k = TextBetweenChars(Key, '[', ']');
    if (k.empty())
        k = Key.substr(0, 10);
    return FillTo10(k) + FillTo10(TrimCopy(Value.substr(0, 10)));
}

MultilineRecordResult BuildMultilineRecord(const EntryGrid &Grid, int CurrentColumn, int CurrentRow,
                                           std::chrono::year_month_day Date)
{
    MultilineRecordResult r;
    r.ReportYearText = std::to_string(static_cast<int>(Date.year()));
    r.MonthText = TwoDigits(static_cast<unsigned>(Date.month()));
    r.DayText = TwoDigits(static_cast<unsigned>(Date.day()));
    r.Text = "MODOKEY   " + r.MonthText + r.DayText + "------";
    for (int c = 1; c < CurrentColumn && static_cast<size_t>(c) < Grid.Columns.size(); ++c) {
        const auto &rec = Grid.Columns[static_cast<size_t>(c)].Record;
        if (rec)
            r.Text += FormatKeyValue10(rec->Key, Grid.Cell(c, CurrentRow));
    }
    return r;
}

} // namespace qdm
