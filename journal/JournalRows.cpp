#include "journal/JournalRows.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/OperationLine.h"

#include <algorithm>

namespace qdm {

namespace {

// The cells of a parsed line; `date` holds the date's text for them.
JournalRow::Cells CellsOf(const ParsedOperation &p, std::string &date)
{
    if (p.Status == LineStatus::Unread)
        return {};
    const O &r = p.Rec;
    date = r.DayStr + "." + r.MonthStr;
    return {r.PositionStr, date,       TrimView(r.AmountStr), r.Text,
            r.Comment,     r.Operator, r.TimeStamp,           r.Key};
}

constexpr std::uint32_t kOtherText = 0x80000000u;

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

std::string_view JournalRow::Text(JournalRowSpans::Span s) const
{
    const std::string &buffer = s.At & kOtherText ? *m_others : *m_lines;
    return std::string_view(buffer).substr(s.At & ~kOtherText, s.Size);
}

void JournalRows::Add(std::string_view Line, const JournalRow::Cells &Texts)
{
    const size_t at = m_lines.size();
    m_lines += Line;
    AddLine(at, Line.size(), Texts);
}

void JournalRows::AdoptLines(std::string Text)
{
    m_lines = std::move(Text);
}

void JournalRows::AddLine(size_t At, size_t Size, const JournalRow::Cells &Texts)
{
    JournalRowSpans row;
    row.Line = {static_cast<std::uint32_t>(At), static_cast<std::uint32_t>(Size)};
    const std::string_view line = std::string_view(m_lines).substr(At, Size);
    const std::string_view texts[] = {Texts.Position,  Texts.Date,    Texts.Amount,
                                      Texts.Operation, Texts.Comment, Texts.Operator,
                                      Texts.TimeStamp, Texts.Key};
    for (size_t i = 0; i < row.Cells.size(); ++i) {
        const std::string_view t = texts[i];
        if (t.empty())
            continue;
        // The date is written otherwise in the line ("DC=5 MC=3"): not looked
        // for. The comment, the operator, the stamp and the key end the line:
        // looked for from its end.
        const size_t in = i == 1 ? std::string_view::npos : i >= 4 ? line.rfind(t) : line.find(t);
        if (in != std::string_view::npos) {
            row.Cells[i] = {static_cast<std::uint32_t>(At + in),
                            static_cast<std::uint32_t>(t.size())};
            continue;
        }
        row.Cells[i] = {static_cast<std::uint32_t>(m_others.size()) | kOtherText,
                        static_cast<std::uint32_t>(t.size())};
        m_others += t;
    }
    m_rows.push_back(row);
}

void JournalRows::Trim(size_t LinesUsed)
{
    if (LinesUsed < m_lines.size())
        m_lines.resize(LinesUsed);
    m_lines.shrink_to_fit();
    m_others.shrink_to_fit();
    m_rows.shrink_to_fit();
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
    const JournalRow r = (*this)[Index];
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
    const JournalRow r = (*this)[Index];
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
                                     const std::string &CurrentOperationKey,
                                     const std::function<void(int)> &Progress)
{
    JournalLoadResult r;
    const size_t eol = Answer.find("\r\n");
    r.StatusText = Answer.substr(0, eol);
    if (eol == std::string::npos)
        return r;
    std::string joined = JoinJournalContinuations(std::string_view(Answer).substr(eol + 2));
    if (joined.empty())
        return r;
    const auto lines = std::count(joined.begin(), joined.end(), '\n') + 1;
    r.Rows.Reserve(static_cast<size_t>(std::min<long>(lines, kMaxJournalRows)));
    // The rows read their lines where they lie in the joined text.
    r.Rows.AdoptLines(std::move(joined));
    const std::string_view text = r.Rows.Lines();
    std::string firstBad;
    std::string firstError;
    size_t pos = 0;
    ParsedOperation p; // one record for all the lines
    std::string line, date;
    while (pos <= text.size()) {
        if (r.Rows.size() == kMaxJournalRows) {
            r.Truncated = true;
            r.TruncatedMessage = "Превышено максимальное количество строк журнала.("_w +
                                 std::to_string(kMaxJournalRows) + ")";
            break;
        }
        size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        line.assign(text.substr(pos, end - pos));
        ParseOperationLineInto(line, nullptr, Defaults, p);
        // A line too short to read is no error: its row stays empty.
        if (!p.Error.empty()) {
            if (r.BadLineCount++ == 0) {
                r.FirstBadRow = r.Rows.size();
                firstBad = line;
                firstError = p.Error;
            }
        }
        const int index = r.Rows.size();
        r.Rows.AddLine(pos, end - pos, CellsOf(p, date));
        pos = end + 2;
        if (!CurrentOperationKey.empty() && r.Rows[index].Key() == CurrentOperationKey)
            r.CurrentRow = index;
        if (Progress && (index + 2) % 100 == 0)
            Progress(index + 2);
    }
    r.Rows.Trim(std::min(pos, text.size()));
    if (r.BadLineCount > 0)
        r.BadLinesMessage = BadLinesMessage(r.BadLineCount, r.FirstBadRow, firstBad, firstError);
    return r;
}

} // namespace qdm
