#include "journal/JournalRows.h"

#include "core/TextHelpers.h"
#include "core/Win1251.h"
#include "journal/OperationLine.h"

#include <algorithm>

namespace qdm {

namespace {

JournalRow RowOf(const ParsedOperation &p, std::string line)
{
    if (p.Status == LineStatus::Unread)
        return JournalRow(std::move(line), {});
    const O &r = p.Rec;
    const std::string date = r.DayStr + "." + r.MonthStr;
    return JournalRow(std::move(line), {r.PositionStr, date, TrimView(r.AmountStr), r.Text,
                                        r.Comment, r.Operator, r.TimeStamp, r.Key});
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

JournalRow::JournalRow(std::string Line, const Cells &Texts) : m_text(std::move(Line))
{
    m_lineSize = static_cast<std::uint32_t>(m_text.size());
    const std::string_view texts[] = {Texts.Position,  Texts.Date,    Texts.Amount,
                                      Texts.Operation, Texts.Comment, Texts.Operator,
                                      Texts.TimeStamp, Texts.Key};
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const std::string_view t = texts[i];
        if (t.empty())
            continue;
        // The date is written otherwise in the line ("DC=5 MC=3"): not looked for.
        size_t at =
            i == 1 ? std::string_view::npos : std::string_view(m_text.data(), m_lineSize).find(t);
        if (at == std::string_view::npos) {
            at = m_text.size();
            m_text += t;
        }
        m_cells[i] = {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(t.size())};
    }
}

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
        return std::string(r.PositionText());
    case kJournalDate:
        return std::string(r.DateText());
    case kJournalAmount:
        return std::string(r.AmountText());
    case kJournalText:
        return std::string(r.OperationText());
    case kJournalComment:
        return std::string(r.Comment());
    case kJournalOperator:
        return std::string(r.Operator());
    case kJournalTimeStamp:
        return std::string(r.TimeStamp());
    case kJournalKey:
        return std::string(r.Key());
    case kJournalLine:
        return std::string(r.Line());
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
    const std::string t(r.TimeStamp());
    return "Операция "_w + std::string(r.Key()) + " внесена "_w + Piece(t, 1, 2) + "/" +
           Piece(t, 3, 2) + " в "_w + Piece(t, 5, 2) + ":" + Piece(t, 7, 2) + "." + Piece(t, 9, 2) +
           " оператор "_w + std::string(r.Operator());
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
                                     const std::string &CurrentOperationKey)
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
    ParsedOperation p; // one record for all the lines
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
        ParseOperationLineInto(line, nullptr, Defaults, p);
        if (p.Status == LineStatus::Unread || !p.Error.empty()) {
            if (r.BadLineCount++ == 0) {
                r.FirstBadRow = r.Rows.size();
                firstBad = line;
                firstError = p.Error;
            }
        }
        const int index = r.Rows.size();
        r.Rows.Add(RowOf(p, std::move(line)));
        if (!CurrentOperationKey.empty() && r.Rows[index].Key() == CurrentOperationKey)
            r.CurrentRow = index;
    }
    if (r.BadLineCount > 0)
        r.BadLinesMessage = BadLinesMessage(r.BadLineCount, r.FirstBadRow, firstBad, firstError);
    return r;
}

} // namespace qdm
