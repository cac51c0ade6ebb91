#include "journal/OperationLine.h"

#include "core/CLocaleNumbers.h"
#include "core/TextHelpers.h"

#include <algorithm>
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

void ReadAmount(const std::string &line, O &r)
{
    const std::string head = TrimCopy(TextBefore(line, kDotText));
    r.AmountStr = ShortText(TextAfterLastChar(head, ' '));
    r.Amount = 0;
    if (r.AmountStr.find('=') != std::string::npos) {
        r.AmountStr.clear();
    } else if (const auto d = DecimalOfText(r.AmountStr)) {
        r.Amount = *d;
    } else {
        r.AmountStr.clear();
    }
    if (r.Amount == 0)
        r.AmountStr.clear();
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
    r.DayStr = PadLeftWithChar('0', 2 - static_cast<int>(r.DayStr.size()), r.DayStr);
    r.MonthStr = PadLeftWithChar('0', 2 - static_cast<int>(r.MonthStr.size()), r.MonthStr);
    r.AmountStr = PadLeftWithChar(' ', 15 - static_cast<int>(r.AmountStr.size()), r.AmountStr);
}

// Splits off the tail; returns the path with the head dropped.
std::string ReadTail(const std::string &line, O &r)
{
    std::string path;
    std::string rest;
    r.Comment.clear();
    if (const size_t q = line.find("\xB7\xB7\xB7\xB7"); q != std::string::npos) {
        path = line.substr(0, q);
        rest = line.substr(q + 4);
    } else if (const size_t t = line.find("\xB7\xB7\xB7"); t != std::string::npos) {
        path = line.substr(0, t);
        rest = line.substr(t + 3);
        Fetch(rest, kDotText, r.Comment);
    } else {
        path = line;
    }
    std::string head;
    Fetch(path, kDotText, head);
    std::string field;
    Fetch(rest, kDotText, field);
    r.Operator = ShortText(field);
    Fetch(rest, kDotText, field);
    r.TimeStamp = ShortText(field);
    Fetch(rest, kDotText, field);
    r.Key = ShortText(field);
    r.Text = path;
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

LineStatus StatusOf(const O &r)
{
    if (r.LevelCount > 0 && r.Levels[0] == "{")
        return LineStatus::GroupOpen;
    if (r.LevelCount > 0 && r.Levels[0] == "}")
        return LineStatus::GroupClose;
    return LineStatus::Operation;
}

} // namespace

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
    if (Line.empty())
        return p;
    const std::string line = JoinLineContinuations(Line);
    if (line.size() < 5)
        return p;
    InitOperationRecord(p.Rec, Defaults);
    if (Tree)
        p.Node = FindTreeNodeByPath(*Tree, line);
    if (line[0] != 'O') {
        ReadPlainText(line, Defaults, p.Rec);
        p.Status = LineStatus::PlainText;
        return p;
    }
    ReadHead(line, Defaults, p.Rec);
    const std::string path = ReadTail(line, p.Rec);
    if (!ReadPath(path, p.Node, p.Rec)) {
        // Nothing of a refused line is taken: a record cut after 27 levels
        // would pass for the whole operation.
        p.Error = "Error parsing operation -- too many levels >27";
        p.Rec = O{};
        InitOperationRecord(p.Rec, Defaults);
    }
    p.Status = StatusOf(p.Rec);
    return p;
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
