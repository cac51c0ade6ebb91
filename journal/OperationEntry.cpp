/*
 * Builds the editor's entry grid for an operation kind and fills it from operation lines.
 * EntryColumnsFor decides the columns and their column records. OpenOperationRows parses each
 * line, and FillRow puts the amount, the level pair values and the field values into the columns
 * whose record keys match, then the operator and key into the last two columns. Only the first
 * line gives the position and the editor date.
 */
#include "journal/OperationEntry.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/EntryRows.h"
#include "journal/OperationLine.h"

namespace qdm {

namespace {

// Pair names are matched to column keys by their first nine characters only, so names that differ
// later fall into the same column.
constexpr size_t kPairCompareLength = 9;

TMultCellRecord QuestionRecord(const OperationTreeNode &node)
{
    TMultCellRecord rec;
    rec.Specs = node.Record->Specs;
    // A spec with the R or X code becomes the list request, always sent with the R code; of the S
    // and N codes the last one seen is kept; every other non-empty spec is one line of Questions,
    // ending in CRLF.
    for (const std::string &s : rec.Specs) {
        const std::string code = s.substr(0, 2);
        if (code == "\xB7R" || code == "\xB7X") {
            rec.ListRequest = "\xB7R" + s.substr(std::min<size_t>(2, s.size()));
            const size_t dot = s.find(kDot, 2);
            // The list title is the text between the code and the next dot, or up to eight
            // characters after the code when there is none.
            rec.ListTitle =
                TrimCopy(dot != std::string::npos ? s.substr(2, dot - 2)
                                                  : s.substr(std::min<size_t>(2, s.size()), 8));
        } else if (code == "\xB7S" || code == "\xB7N") {
            rec.SpecCode = code;
        } else if (!s.empty()) {
            rec.Questions += s + "\r\n";
        }
    }
    rec.NodeText = node.Text;
    rec.Key = node.Text.substr(0, kQuestionKeyLength);
    rec.Caption = node.Text;
    return rec;
}

TMultCellRecord FieldRecord(const OperationTreeNode &kind, const std::string &field,
                            const std::string &title)
{
    TMultCellRecord rec;
    rec.Multiline = kind.Record->Multiline;
    rec.NodeText = kind.Text;
    rec.Key = field;
    rec.Caption = title;
    rec.ListTitle = field;
    rec.ListRequest = "\xB7R " + field;
    rec.FieldNumber = kind.Record->FieldNumber;
    return rec;
}

void FillRow(const O &rec, const std::vector<EntryColumn> &columns, std::vector<std::string> &row,
             int r, OpenedOperation &out)
{
    // Column 0 holds the 1-based grid row number, since grid row 0 is the heading.
    row[0] = std::to_string(r);
    if (columns.size() > 1 && columns[1].Heading == "Сумма"_w)
        row[1] = rec.AmountStr;
    for (size_t c = 1; c < columns.size(); ++c) {
        const auto &col = columns[c].Record;
        if (!col)
            continue;
        const std::string key = col->Key.substr(0, kPairCompareLength);
        // A later matching pair or field overwrites an earlier one, and each matching field adds
        // its cell to LongNameCells once per match.
        for (size_t k = 0; k < kMaxOperationLevels; ++k)
            if (!rec.PairNames[k].empty() && rec.PairNames[k].substr(0, kPairCompareLength) == key)
                row[c] = rec.PairValues[k];
        for (size_t k = 0; k < kMaxOperationFields; ++k)
            if (!rec.FieldNames[k].empty() && rec.FieldNames[k] == col->Key) {
                row[c] = rec.FieldValues[k];
                out.LongNameCells.emplace_back(static_cast<int>(c), r);
            }
    }
    // The last two columns are the operator and the key because EntryColumnsFor always ends with
    // them.
    row[columns.size() - 2] = rec.Operator;
    row[columns.size() - 1] = rec.Key;
}

} // namespace

std::vector<EntryColumn> EntryColumnsFor(const OperationTreeNode &Kind,
                                         const FieldTitleLookup &TitleOf)
{
    std::vector<EntryColumn> columns(1);
    if (Kind.Record && Kind.Record->AmountFlag == 1)
        columns.push_back({"Сумма"_w, std::nullopt});
    std::vector<const OperationTreeNode *> levels;
    // Walking Parent links to the root and inserting each node at the front gives the levels top
    // down.
    for (const OperationTreeNode *n = &Kind; n; n = n->Parent)
        levels.insert(levels.begin(), n);
    for (const OperationTreeNode *n : levels)
        if (n->Record && !n->Record->Info[1].empty())
            columns.push_back({n->Text, QuestionRecord(*n)});
    if (Kind.Record)
        for (const std::string &slot : Kind.Record->Fields) {
            if (slot.empty())
                continue;
            std::string field = UpperCaseLatin(slot);
            if (field.find("MULTILINE") != std::string::npos)
                field = StripMultilineKeyword(field);
            const std::string title = TitleOf ? TitleOf(field) : field;
            columns.push_back({title, FieldRecord(Kind, field, title)});
        }
    columns.push_back({OperatorHeading(), std::nullopt});
    columns.push_back({KeyHeading(), std::nullopt});
    return columns;
}

OpenedOperation OpenOperationRows(const OperationTreeNode &Kind,
                                  const std::vector<std::string> &Lines, const OperationTree &Tree,
                                  const OperationDefaults &Defaults,
                                  const FieldTitleLookup &TitleOf)
{
    OpenedOperation out;
    out.Grid.Columns = EntryColumnsFor(Kind, TitleOf);
    out.Grid.Rows.assign(Lines.size(), std::vector<std::string>(out.Grid.Columns.size()));
    out.Grid.RowDates.assign(Lines.size(), std::string());
    std::string comment;
    for (size_t i = 0; i < Lines.size(); ++i) {
        const ParsedOperation p = ParseOperationLine(Lines[i], &Tree, Defaults);
        // The position and the date come from the first line whatever its status, a brace or
        // unread line included.
        if (i == 0) {
            out.Position = p.Rec.Position;
            out.Date =
                EditorDateOf(p.Rec.DayStr, p.Rec.MonthStr, Defaults.ReportYear, Defaults.Today);
        }
        // A comment is appended only when it differs from all that was gathered so far: "A", "A",
        // "B" gives "AB".
        if (comment != p.Rec.Comment)
            comment += p.Rec.Comment;
        // Brace rows stay all empty, row number included; RowDates is set only for operation
        // lines, so plain or unread lines keep a date of ''.
        if (p.Status == LineStatus::GroupOpen || p.Status == LineStatus::GroupClose)
            continue;
        FillRow(p.Rec, out.Grid.Columns, out.Grid.Rows[i], static_cast<int>(i) + 1, out);
        if (p.Status == LineStatus::Operation)
            out.Grid.RowDates[i] = p.Rec.DayStr + "." + p.Rec.MonthStr;
    }
    out.Comment = ReplaceAllRescan(comment, "&D&A", "\r\n");
    return out;
}

} // namespace qdm
