#include "journal/JournalRows.h"

#include "core/TextHelpers.h"
#include "core/Win1251.h"
#include "journal/OperationLine.h"

#include <algorithm>

namespace qdm {

namespace {

JournalRow RowOf(ParsedOperation &p, std::string line)
{
    JournalRow row;
    O &r = p.Rec;
    if (p.Status != LineStatus::Unread) {
        row.PositionText = std::move(r.PositionStr);
        row.DateText = r.DayStr + "." + r.MonthStr;
        row.AmountText = TrimCopy(r.AmountStr);
        row.OperationText = std::move(r.Text);
        row.Comment = std::move(r.Comment);
        row.Operator = std::move(r.Operator);
        row.TimeStamp = std::move(r.TimeStamp);
        row.Key = std::move(r.Key);
    }
    row.Line = std::move(line);
    return row;
}

std::string BadLinesMessage(int count, int firstRow, const std::string &line,
                            const std::string &error)
{
    std::string m = "Строк журнала, которые не удалось прочитать: "_w + std::to_string(count) +
                    ". Первая из них - строка "_w + std::to_string(firstRow + 1) + ":\r\n" +
                    (line.size() > 200 ? line.substr(0, 200) + "..." : line);
    if (!error.empty())
        m += "\r\n" + error;
    return m;
}

} // namespace

std::string JournalHeading(int Column)
{
    switch (Column) {
    case kJournalNumber:
        return "№"_w;
    case kJournalPosition:
        return " ";
    case kJournalDate:
        return "Дата"_w;
    case kJournalAmount:
        return "Сумма"_w;
    case kJournalBlock:
    case kJournalText:
        return "Хоз. операция"_w;
    case kJournalComment:
        return "Комментарий"_w;
    case kJournalOperator:
        return "Оператор"_w;
    case kJournalTimeStamp:
        return "Время"_w;
    case kJournalKey:
        return "Штамп"_w;
    default:
        return {};
    }
}

std::string JournalRows::Cell(int Index, int Column) const
{
    if (Index < 0 || Index >= size())
        return {};
    const JournalRow &r = m_rows[static_cast<size_t>(Index)];
    switch (Column) {
    case kJournalNumber:
        return std::to_string(Index + 1);
    case kJournalPosition:
        return r.PositionText;
    case kJournalDate:
        return r.DateText;
    case kJournalAmount:
        return r.AmountText;
    case kJournalText:
        return r.OperationText;
    case kJournalComment:
        return r.Comment;
    case kJournalOperator:
        return r.Operator;
    case kJournalTimeStamp:
        return r.TimeStamp;
    case kJournalKey:
        return r.Key;
    case kJournalLine:
        return r.Line;
    default:
        return {};
    }
}

std::string JournalRows::KeyAt(int Index) const
{
    return Cell(Index, kJournalKey);
}

std::string JournalRows::Summary(int Index) const
{
    if (Index < 0 || Index >= size())
        return {};
    const JournalRow &r = m_rows[static_cast<size_t>(Index)];
    const std::string &t = r.TimeStamp;
    return "Операция "_w + r.Key + " внесена "_w + Piece(t, 1, 2) + "/" + Piece(t, 3, 2) + " в "_w +
           Piece(t, 5, 2) + ":" + Piece(t, 7, 2) + "." + Piece(t, 9, 2) + " оператор "_w +
           r.Operator;
}

std::string JoinJournalContinuations(std::string_view Text)
{
    const std::string_view sep = "\r\n ";
    std::string out;
    out.reserve(Text.size());
    for (;;) {
        const size_t p = Text.find(sep);
        const std::string_view piece = Text.substr(0, p);
        if (!piece.empty() && piece[0] == '\0')
            break;
        out += TrimView(piece);
        if (p == std::string_view::npos)
            break;
        Text.remove_prefix(p + sep.size());
    }
    return out;
}

JournalLoadResult ParseJournalAnswer(const std::string &Answer, const OperationDefaults &Defaults,
                                     const std::string &CurrentOperationKey,
                                     const std::function<void(int)> &Progress)
{
    JournalLoadResult r;
    const size_t eol = Answer.find("\r\n");
    r.StatusText = Answer.substr(0, eol);
    if (eol == std::string::npos)
        return r;
    const std::string text = JoinJournalContinuations(std::string_view(Answer).substr(eol + 2));
    if (text.empty())
        return r;
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    r.Rows.Reserve(static_cast<size_t>(std::min<long>(lines, kMaxJournalRows)));
    std::string firstBad;
    std::string firstError;
    size_t pos = 0;
    while (pos <= text.size()) {
        if (r.Rows.size() == kMaxJournalRows) {
            r.Truncated = true;
            r.TruncatedMessage = "Превышено максимальное количество строк журнала.("_w +
                                 std::to_string(kMaxJournalRows) + ")";
            break;
        }
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 2;
        ParsedOperation p = ParseOperationLine(line, nullptr, Defaults);
        // A line too short to read is no error: its row stays empty.
        if (!p.Error.empty()) {
            if (r.BadLineCount++ == 0) {
                r.FirstBadRow = r.Rows.size();
                firstBad = line;
                firstError = p.Error;
            }
        }
        const int index = r.Rows.size();
        r.Rows.Add(RowOf(p, std::move(line)));
        if (!CurrentOperationKey.empty() && r.Rows[index].Key == CurrentOperationKey)
            r.CurrentRow = index;
        if (Progress && (index + 2) % 100 == 0)
            Progress(index + 2);
    }
    if (r.BadLineCount > 0)
        r.BadLinesMessage = BadLinesMessage(r.BadLineCount, r.FirstBadRow, firstBad, firstError);
    return r;
}

} // namespace qdm
