#include "journal/OperationLine.h"

#include "core/CLocaleNumbers.h"
#include "core/TextPieces.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace qdm {

namespace {

// The two characters after the first Marker of the line, trimmed; nullopt
// when the line has no Marker.
std::optional<std::string_view> MarkerValue(const std::string &line, std::string_view marker)
{
    const size_t p = line.find(marker);
    if (p == std::string::npos)
        return std::nullopt;
    return TrimView(std::string_view(line).substr(p + marker.size(), 2));
}

// Day or month: a non-zero number after the marker, else today's.
void ReadDatePart(const std::string &line, std::string_view marker, unsigned today,
                  std::uint16_t &value, std::string &text)
{
    text = std::to_string(today);
    const auto v = MarkerValue(line, marker);
    if (!v)
        return;
    const auto n = IntegerOfText(*v);
    if (n && *n > 0) {
        value = static_cast<std::uint16_t>(*n);
        text = std::to_string(*n);
    }
}

void ReadPosition(const std::string &line, O &r)
{
    const auto v = MarkerValue(line, "PD=");
    if (!v) {
        r.PositionStr = "0";
        r.Position = 0;
        return;
    }
    r.PositionStr = std::string(*v);
    r.Position = IntegerOfText(*v).value_or(0);
    if (r.Position < 0)
        r.PositionStr = "-1";
}

// The text before the next "·" of S, which loses it and the "·"; all of S
// when it has none.
std::string_view NextPiece(std::string_view &S)
{
    const size_t p = S.find(kDot);
    const std::string_view head = S.substr(0, p);
    S.remove_prefix(p == std::string_view::npos ? S.size() : p + 1);
    return head;
}

// Where the first runs of at least three and of at least four "·" in S
// begin; npos for none. One pass over S, eight positions at a time: a line
// holds many single "·", and every journal line is cut at its tail.
struct DotRuns {
    size_t Three = std::string_view::npos;
    size_t Four = std::string_view::npos;
};

DotRuns FirstDotRuns(std::string_view S)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t kDots = kOnes * static_cast<unsigned char>(kDot);
    // The top bit of each byte of S[at .. at + 7] that is a "·", exactly
    // (no borrow between bytes).
    auto dots = [&S](size_t at) {
        std::uint64_t word;
        std::memcpy(&word, S.data() + at, 8);
        const std::uint64_t x = word ^ kDots;
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    };
    DotRuns r;
    size_t i = 0;
    if (S.size() >= 16) {
        // Bytes i .. i + 7 and the next eight: where three and four "·"
        // in a row begin among the first eight.
        std::uint64_t here = dots(0);
        for (; i + 16 <= S.size(); i += 8) {
            const std::uint64_t next = dots(i + 8);
            const std::uint64_t three = here & (here >> 8 | next << 56) & (here >> 16 | next << 48);
            if (three) {
                if (r.Three == std::string_view::npos)
                    r.Three = i + static_cast<size_t>(std::countr_zero(three)) / 8;
                if (const std::uint64_t four = three & (here >> 24 | next << 40)) {
                    r.Four = i + static_cast<size_t>(std::countr_zero(four)) / 8;
                    return r;
                }
            }
            here = next;
        }
    }
    for (; i + 3 <= S.size(); ++i) {
        if (S[i] != kDot || S[i + 1] != kDot || S[i + 2] != kDot)
            continue;
        if (r.Three == std::string_view::npos)
            r.Three = i;
        if (i + 3 < S.size() && S[i + 3] == kDot) {
            r.Four = i;
            return r;
        }
    }
    return r;
}

std::string_view Short(std::string_view S)
{
    return S.substr(0, kShortTextLength);
}

// Pads S on the left with C to Width characters.
void PadLeft(std::string &S, char C, size_t Width)
{
    if (S.size() < Width)
        S.insert(0, Width - S.size(), C);
}

// The last word of the head (the text before the first "·", trimmed), cut
// to kShortTextLength characters: the amount, when it is one.
std::string_view AmountCandidate(std::string_view line)
{
    const std::string_view head = TrimView(line.substr(0, line.find(kDot)));
    const size_t blank = head.rfind(' ');
    return Short(blank == std::string_view::npos ? head : head.substr(blank + 1));
}

// For digits with at most one "." among them ("100.50", "7300", "5."):
// whether they are a number other than zero; nullopt for any other word.
// (Such words are finite numbers at kShortTextLength characters.)
std::optional<bool> PlainDecimalIsNonZero(std::string_view word)
{
    bool digits = false, nonZero = false, point = false;
    for (const char c : word) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            digits = true;
            nonZero |= c != '0';
        } else {
            return std::nullopt;
        }
    }
    return digits ? std::optional<bool>(nonZero) : std::nullopt;
}

void ReadAmount(const std::string &line, O &r)
{
    const AmountWord amount = AmountWordOf(line);
    r.Amount = amount.Amount;
    r.AmountStr.assign(amount.Text);
}

void ReadHead(const std::string &line, const OperationDefaults &d, O &r)
{
    const unsigned todayDay = static_cast<unsigned>(d.Today.day());
    const unsigned todayMonth = static_cast<unsigned>(d.Today.month());
    r.Day = static_cast<std::uint16_t>(todayDay);
    r.Month = static_cast<std::uint16_t>(todayMonth);
    r.Year = static_cast<std::uint16_t>(static_cast<int>(d.Today.year()));
    ReadDatePart(line, "DC=", todayDay, r.Day, r.DayStr);
    ReadDatePart(line, "MC=", todayMonth, r.Month, r.MonthStr);
    ReadPosition(line, r);
    ReadAmount(line, r);
    PadLeft(r.DayStr, '0', 2);
    PadLeft(r.MonthStr, '0', 2);
    PadLeft(r.AmountStr, ' ', 15);
}

// A line cut at its tail: the head and path before it, the comment, and
// the operator, stamp and key after it.
struct LineTail {
    std::string_view Path, Comment, Rest;
};

LineTail SplitTail(std::string_view whole)
{
    LineTail t{whole, {}, {}};
    const DotRuns runs = FirstDotRuns(whole);
    if (runs.Four != std::string_view::npos) {
        t.Path = whole.substr(0, runs.Four);
        t.Rest = whole.substr(runs.Four + 4);
    } else if (runs.Three != std::string_view::npos) {
        t.Path = whole.substr(0, runs.Three);
        t.Rest = whole.substr(runs.Three + 3);
        t.Comment = NextPiece(t.Rest);
    }
    return t;
}

// Splits off the tail; returns the path with the head dropped (a view of
// the line).
std::string_view ReadTail(const std::string &line, O &r)
{
    LineTail tail = SplitTail(line);
    std::string_view path = tail.Path;
    std::string_view &rest = tail.Rest;
    r.Comment.assign(tail.Comment);
    NextPiece(path); // the head
    r.Operator.assign(Short(NextPiece(rest)));
    r.TimeStamp.assign(Short(NextPiece(rest)));
    r.Key.assign(Short(NextPiece(rest)));
    r.Text.assign(path);
    return path;
}

void ReadFieldValue(std::string_view &token, const OperationTreeNode *node, int &f, O &r)
{
    token.remove_prefix(1);
    ++f;
    if (static_cast<size_t>(f) > kMaxOperationFields)
        return; // the record holds ten field values; further ones are levels only
    const size_t i = static_cast<size_t>(f - 1);
    r.FieldValues[i] = token;
    r.FieldNames[i] = node && node->Record ? StripMultilineKeyword(node->Record->Fields[i]) : "";
}

// The path tokens; false when there are more than 27 levels.
bool ReadPath(std::string_view path, const OperationTreeNode *node, O &r)
{
    r.LevelCount = 0;
    size_t p = 0;
    int f = 0;
    bool open = false;
    bool named = false;
    while (!path.empty()) {
        // The text before the next "·"; the last token runs to the end.
        const size_t dot = path.find(kDot);
        std::string_view token = path.substr(0, dot);
        path.remove_prefix(dot == std::string_view::npos ? path.size() : dot + 1);
        if (token.empty() && !open) {
            open = true;
            continue;
        }
        if (static_cast<size_t>(r.LevelCount) >= kMaxOperationLevels)
            return false;
        if (open && !named) {
            r.PairNames[p++] = token;
            named = true;
        } else {
            if (open && named) {
                r.PairValues[p - 1] = token;
                open = named = false;
            }
            if (!token.empty() && token[0] == kFieldMark)
                ReadFieldValue(token, node, f, r);
        }
        r.Levels[static_cast<size_t>(r.LevelCount++)] = token;
    }
    return true;
}

void ReadPlainText(const std::string &line, const OperationDefaults &d, O &r)
{
    r.Day = static_cast<std::uint16_t>(static_cast<unsigned>(d.Today.day()));
    r.Month = static_cast<std::uint16_t>(static_cast<unsigned>(d.Today.month()));
    r.Year = static_cast<std::uint16_t>(static_cast<int>(d.Today.year()));
    r.DayStr = std::to_string(r.Day);
    r.MonthStr = std::to_string(r.Month);
    r.YearStr = std::to_string(r.Year);
    r.PositionStr = "?";
    r.AmountStr = "0.0";
    r.Position = 0;
    r.Text = line;
    r.Comment.clear();
    r.Operator.clear();
    r.TimeStamp.clear();
    r.Key.clear();
    r.LevelCount = 1;
    r.Levels[0] = line;
}

// The row count of a group's opening line from the amount it was read with.
// A real count always fits an int; an amount beyond that range (a damaged
// line) is cut to it instead of overflowing the conversion.
int GroupRowCount(double amount)
{
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(amount, lo, hi));
}

// An unread line's record: every text and number as a fresh record has them.
void ClearTexts(O &r)
{
    r = O{};
}

LineStatus StatusOf(const O &r)
{
    if (r.LevelCount > 0 && r.Levels[0] == "{")
        return LineStatus::GroupOpen;
    if (r.LevelCount > 0 && r.Levels[0] == "}")
        return LineStatus::GroupClose;
    return LineStatus::Operation;
}

} // namespace

AmountWord AmountWordOf(std::string_view Line)
{
    const std::string_view word = AmountCandidate(Line);
    if (word.find('=') != std::string_view::npos)
        return {};
    const double amount = DecimalOfText(word).value_or(0);
    return {amount, amount == 0 ? std::string_view() : word};
}

std::string_view LineTailComment(std::string_view Line)
{
    return SplitTail(Line).Comment;
}

size_t AmountTextSize(std::string_view Line)
{
    const std::string_view word = AmountCandidate(Line);
    if (const auto nonZero = PlainDecimalIsNonZero(word))
        return *nonZero ? word.size() : 0;
    return AmountWordOf(Line).Text.size();
}

std::string JoinLineContinuations(const std::string &Line)
{
    const std::string_view sep = "\r\n ";
    size_t p = Line.find(sep);
    if (p == std::string::npos)
        return Line;
    std::string out = Line.substr(0, p);
    std::string_view rest = std::string_view(Line).substr(p + sep.size());
    for (;;) {
        rest = TrimView(rest);
        p = rest.find(sep);
        if (p == std::string_view::npos)
            break;
        out += rest.substr(0, p);
        rest.remove_prefix(p + sep.size());
    }
    out += rest;
    return out;
}

ParsedOperation ParseOperationLine(const std::string &Line, const OperationTree *Tree,
                                   const OperationDefaults &Defaults)
{
    ParsedOperation p;
    ParseOperationLineInto(Line, Tree, Defaults, p);
    return p;
}

void ParseOperationLineInto(const std::string &Line, const OperationTree *Tree,
                            const OperationDefaults &Defaults, ParsedOperation &p)
{
    p.Status = LineStatus::Unread;
    p.Node = nullptr;
    p.Error.clear();
    if (Line.empty())
        return ClearTexts(p.Rec);
    // Most lines have no continuation: they are read where they are.
    const bool continued = Line.find("\r\n ") != std::string::npos;
    const std::string joined = continued ? JoinLineContinuations(Line) : std::string();
    const std::string &line = continued ? joined : Line;
    if (line.size() < 5)
        return ClearTexts(p.Rec);
    InitOperationRecord(p.Rec, Defaults);
    p.Rec.LevelCount = 0;
    if (Tree)
        p.Node = FindTreeNodeByPath(*Tree, line);
    if (line[0] != 'O') {
        ReadPlainText(line, Defaults, p.Rec);
        p.Status = LineStatus::PlainText;
        return;
    }
    ReadHead(line, Defaults, p.Rec);
    const std::string_view path = ReadTail(line, p.Rec);
    if (!ReadPath(path, p.Node, p.Rec)) {
        // Nothing of a refused line is taken: a record cut after 27 levels
        // would pass for the whole operation.
        p.Error = "Error parsing operation -- too many levels >27";
        ClearTexts(p.Rec);
        InitOperationRecord(p.Rec, Defaults);
    }
    p.Status = StatusOf(p.Rec);
}

namespace {

// The head every composed line starts with: position in the day, day, month.
std::string LineHead(int Position, int Day, int Month)
{
    return "O PD=" + std::to_string(Position) + " DC=" + std::to_string(Day) +
           " MC=" + std::to_string(Month);
}

} // namespace

std::string ComposeOperationLine(const OperationLineParts &P)
{
    return LineHead(P.Position, P.Day, P.Month) + "  " + P.Amount + " " + P.Path + "\xB7\xB7\xB7" +
           P.CommentPiece + kDotText;
}

std::string ComposeGroupOpenLine(int Position, int Day, int Month, int Count)
{
    return LineHead(Position, Day, Month) + " " + std::to_string(Count) + " \xB7{\xB7\xB7\xB7\xB7";
}

std::string ComposeGroupCloseLine(int Position, int Day, int Month)
{
    return LineHead(Position, Day, Month) + " 0.00 \xB7}\xB7\xB7\xB7\xB7";
}

std::string ComposeLineFromRecord(const O &Rec)
{
    if (Rec.Text == "{")
        return ComposeGroupOpenLine(Rec.Position, Rec.Day, Rec.Month, GroupRowCount(Rec.Amount));
    if (Rec.Text == "}")
        return ComposeGroupCloseLine(Rec.Position, Rec.Day, Rec.Month);
    OperationLineParts parts;
    parts.Position = Rec.Position;
    parts.Day = Rec.Day;
    parts.Month = Rec.Month;
    parts.Amount = TrimCopy(Rec.AmountStr);
    parts.Path = kDotText + Rec.Text;
    parts.CommentPiece = Rec.Comment;
    return ComposeOperationLine(parts);
}

} // namespace qdm
