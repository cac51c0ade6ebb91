#include "journal/JournalRows.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/OperationLine.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string.h> // memmem

namespace qdm {

namespace {

// The cells of a parsed line; `date` holds the date's text for them.
JournalRow::Cells TextsOf(const ParsedOperation &p, std::string &date)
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

// Whether the parser may refuse the line: it refuses a path of more than
// kMaxOperationLevels levels, and every level but the first follows a "·"
// after the head's own, so a line of no more "·" than that is always read.
// (This runs over every line at load: the "·" are counted eight bytes at a
// time, 64 bytes before each look at the sum.)
bool MayBeRefused(std::string_view line)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kDots = kOnes * static_cast<unsigned char>(kDot);
    size_t dots = 0;
    size_t i = 0;
    while (i + 8 <= line.size()) {
        std::uint64_t lanes = 0; // one count per byte lane, at most 8 each
        for (const size_t block = std::min(line.size(), i + 64); i + 8 <= block; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, line.data() + i, 8);
            const std::uint64_t x = word ^ kDots; // a zero byte where a "·" was
            // The top bit of each zero byte, exactly (no borrow between bytes).
            const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
            lanes += zero >> 7;
        }
        dots += static_cast<size_t>((lanes * kOnes) >> 56); // the lanes' sum, below 256
        if (dots > kMaxOperationLevels)
            return true;
    }
    for (; i < line.size(); ++i)
        dots += line[i] == kDot;
    return dots > kMaxOperationLevels;
}

} // namespace

std::string_view JournalRow::Line() const
{
    return m_rows->LineOf(m_index);
}

std::string_view JournalRow::Cell(int i) const
{
    return m_rows->CellOf(m_index, i);
}

std::string_view JournalRows::LineOf(int Index) const
{
    const LineSpan &s = m_lineSpans[static_cast<size_t>(Index)];
    return std::string_view(m_lines).substr(s.At, s.Size);
}

std::string_view JournalRows::CellOf(int Index, int Cell) const
{
    const JournalRowSpans &cells = CellsOf(Index);
    const JournalRowSpans::Span s = cells.Cells[static_cast<size_t>(Cell)];
    const std::string &buffer = s.At & kOtherText ? cells.Others : m_lines;
    return std::string_view(buffer).substr(s.At & ~kOtherText, s.Size);
}

const JournalRowSpans &JournalRows::CellsOf(int Index) const
{
    const std::uint32_t cells = m_lineSpans[static_cast<size_t>(Index)].Cells;
    return cells ? m_cells[cells - 1] : Read(Index, nullptr);
}

const JournalRowSpans &JournalRows::Read(int Index, std::string *Error) const
{
    // One record and one line for every row read: a record is large.
    thread_local ParsedOperation parsed;
    thread_local std::string line, date;
    line.assign(LineOf(Index));
    ParseOperationLineInto(line, nullptr, m_defaults, parsed);
    if (Error)
        *Error = parsed.Error;
    return Keep(Index, TextsOf(parsed, date));
}

const JournalRowSpans &JournalRows::Keep(int Index, const JournalRow::Cells &Texts) const
{
    JournalRowSpans &row = m_cells.emplace_back();
    const LineSpan &at = m_lineSpans[static_cast<size_t>(Index)];
    const std::string_view line = LineOf(Index);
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
            row.Cells[i] = {static_cast<std::uint32_t>(at.At + in),
                            static_cast<std::uint32_t>(t.size())};
            continue;
        }
        row.Cells[i] = {static_cast<std::uint32_t>(row.Others.size()) | kOtherText,
                        static_cast<std::uint32_t>(t.size())};
        row.Others += t;
    }
    if (row.Cells[7].At & kOtherText)
        m_keysElsewhere.push_back(Index);
    at.Cells = static_cast<std::uint32_t>(m_cells.size());
    return row;
}

void JournalRows::Add(std::string_view Line, const JournalRow::Cells &Texts)
{
    LineSpan s;
    s.At = static_cast<std::uint32_t>(m_lines.size());
    s.Size = static_cast<std::uint32_t>(Line.size());
    s.AmountSize = static_cast<std::uint8_t>(std::min(Texts.Amount.size(), kShortTextLength));
    m_lines += Line;
    m_lineSpans.push_back(s);
    Keep(size() - 1, Texts);
}

int JournalRows::FindKey(std::string_view Key, bool Last) const
{
    int found = -1;
    auto take = [&](int row) {
        if ((*this)[row].Key() == Key && (found < 0 || (Last ? row > found : row < found)))
            found = row;
    };
    if (Key.empty()) {
        // Rows without a key hold no text to look for.
        for (int i = 0; i < size(); ++i)
            take(i);
        return found;
    }
    for (size_t i = 0; i < m_keysElsewhere.size(); ++i) // rows read already: it stays
        take(m_keysElsewhere[i]);
    const std::string_view text(m_lines);
    int looked = -1;
    for (size_t at = 0; at < text.size();) {
        const void *hit = memmem(text.data() + at, text.size() - at, Key.data(), Key.size());
        if (!hit)
            break;
        const auto offset =
            static_cast<std::uint32_t>(static_cast<const char *>(hit) - text.data());
        const auto next =
            std::upper_bound(m_lineSpans.begin(), m_lineSpans.end(), offset,
                             [](std::uint32_t o, const LineSpan &s) { return o < s.At; });
        const int row = static_cast<int>(next - m_lineSpans.begin()) - 1;
        if (row >= 0 && row != looked) {
            looked = row;
            take(row);
            if (!Last && found >= 0 && found <= row)
                break; // the hits come in the rows' order
        }
        at = offset + 1;
    }
    return found;
}

std::vector<int> JournalRows::LongestAmounts(size_t Count) const
{
    size_t longest = 0;
    for (const LineSpan &s : m_lineSpans)
        longest = std::max<size_t>(longest, s.AmountSize);
    std::vector<int> rows;
    for (int i = size() - 1; i >= 0 && rows.size() < Count; --i)
        if (m_lineSpans[static_cast<size_t>(i)].AmountSize + 1u >= longest)
            rows.push_back(i);
    return rows;
}

std::string_view JournalRows::CommentOfLine(int Index) const
{
    if (Index < 0 || Index >= size())
        return {};
    if (m_lineSpans[static_cast<size_t>(Index)].Cells)
        return (*this)[Index].Comment();
    const std::string_view line = LineOf(Index);
    return !line.empty() && line[0] == 'O' ? LineTailComment(line) : std::string_view();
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

// Finding the lines of a journal's text into its rows: only the lines are
// found; a row is read when it is first asked for. What every row must tell
// at once is read now: the amount's length (the amount column's width) and
// whether the parser refuses the line (reported with the load).
struct JournalRows::Loading {
    JournalLoadResult &Result;
    const std::function<void(int)> &Progress;
    int Reported = 0; // the last progress reported: a second pass reports no row again
    std::string FirstBad, FirstError;

    // False when StopAtContinuation and a line is followed by a
    // continuation (CR LF and a blank): the text then must be joined first.
    bool FindLines(bool StopAtContinuation);
    void Clear();
    void AddLine(size_t At, size_t Size);
};

void JournalRows::Loading::Clear()
{
    JournalRows &rows = Result.Rows;
    rows.m_lineSpans.clear();
    rows.m_cells.clear();
    rows.m_keysElsewhere.clear();
    Result.BadLineCount = 0;
    Result.FirstBadRow = -1;
}

bool JournalRows::Loading::FindLines(bool StopAtContinuation)
{
    JournalRows &rows = Result.Rows;
    const std::string_view text(rows.m_lines);
    size_t pos = 0;
    while (pos <= text.size()) {
        if (rows.size() == kMaxJournalRows) {
            Result.Truncated = true;
            Result.TruncatedMessage = "Превышено максимальное количество строк журнала.("_w +
                                      std::to_string(kMaxJournalRows) + ")";
            break;
        }
        size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        else if (StopAtContinuation && end + 2 < text.size() && text[end + 2] == ' ')
            return false;
        AddLine(pos, end - pos);
        pos = end + 2;
        const int shown = rows.size() + 1;
        if (Progress && shown % 100 == 0 && shown > Reported)
            Progress(Reported = shown);
    }
    // The buffer gives back its room when much of it is unused (the lines
    // cut off, long continuations).
    if (pos < rows.m_lines.size())
        rows.m_lines.resize(pos);
    if (rows.m_lines.capacity() - rows.m_lines.size() > rows.m_lines.size() / 8 + 4096)
        rows.m_lines.shrink_to_fit();
    rows.m_lineSpans.shrink_to_fit();
    return true;
}

void JournalRows::Loading::AddLine(size_t At, size_t Size)
{
    JournalRows &rows = Result.Rows;
    const std::string_view line = std::string_view(rows.m_lines).substr(At, Size);
    const int index = rows.size();
    LineSpan &span = rows.m_lineSpans.emplace_back();
    span.At = static_cast<std::uint32_t>(At);
    span.Size = static_cast<std::uint32_t>(Size);
    if (line.size() >= 5 && line[0] == 'O' && !MayBeRefused(line)) {
        span.AmountSize = static_cast<std::uint8_t>(AmountTextSize(line));
        return;
    }
    // Plain texts, lines too short to read and lines that may be refused:
    // read now. A line too short to read is no error: its row stays empty.
    std::string error;
    rows.Read(index, &error);
    span.AmountSize =
        static_cast<std::uint8_t>(std::min(rows[index].AmountText().size(), kShortTextLength));
    if (!error.empty() && Result.BadLineCount++ == 0) {
        Result.FirstBadRow = index;
        FirstBad = line;
        FirstError = error;
    }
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
    const std::string_view body = std::string_view(Answer).substr(eol + 2);
    JournalRows &rows = r.Rows;
    rows.m_defaults = Defaults;
    // Most answers have no continuations: joined, they are the text
    // trimmed, so they are taken trimmed and their lines found in one pass
    // that stops at a continuation. One that starts with a blank or a NUL
    // (where a continuation or the end of the text could hide) is joined
    // first, and so is one whose pass stopped.
    const bool plain = !body.empty() && static_cast<unsigned char>(body.front()) > ' ';
    rows.m_lines = plain ? std::string(TrimView(body)) : JoinJournalContinuations(body);
    if (rows.m_lines.empty())
        return r;
    JournalRows::Loading loading{r, Progress, 0, {}, {}};
    if (!loading.FindLines(plain)) {
        loading.Clear();
        rows.m_lines = JoinJournalContinuations(body);
        loading.FindLines(false);
    }
    if (!CurrentOperationKey.empty())
        r.CurrentRow = rows.FindKey(CurrentOperationKey, true);
    if (r.BadLineCount > 0)
        r.BadLinesMessage =
            BadLinesMessage(r.BadLineCount, r.FirstBadRow, loading.FirstBad, loading.FirstError);
    return r;
}

} // namespace qdm
