#include "core/TextPieces.h"

#include "core/Win1251.h"

#include <algorithm>
#include <array>

namespace qdm {

namespace {

constexpr bool IsTrimmed(char C)
{
    return static_cast<unsigned char>(C) <= 32;
}

// Locale casing of one byte through its Unicode code point: Latin letters,
// the Cyrillic А-Я/а-я and the Cyrillic letters of the upper half (Ё/ё, Ђ/ђ,
// Ґ/ґ, ...). Bytes that are not letters map to themselves.
constexpr char32_t CodePointOf(int b)
{
    return b < 0x80 ? static_cast<char32_t>(b) : detail::kWin1251High[b - 0x80];
}

constexpr char32_t UpperCodePoint(char32_t cp)
{
    if (cp >= U'a' && cp <= U'z')
        return cp - 0x20;
    if (cp >= 0x0430 && cp <= 0x044F)
        return cp - 0x20;
    if (cp >= 0x0450 && cp <= 0x045F)
        return cp - 0x50;
    if (cp == 0x0491)
        return 0x0490;
    return cp;
}

constexpr char32_t LowerCodePoint(char32_t cp)
{
    if (cp >= U'A' && cp <= U'Z')
        return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F)
        return cp + 0x20;
    if (cp >= 0x0400 && cp <= 0x040F)
        return cp + 0x50;
    if (cp == 0x0490)
        return 0x0491;
    return cp;
}

template <char32_t (*Map)(char32_t)> constexpr std::array<unsigned char, 256> MakeCaseTable()
{
    std::array<unsigned char, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const int mapped = detail::EncodeCodePoint(Map(CodePointOf(b)));
        t[b] = static_cast<unsigned char>(mapped < 0 ? b : mapped);
    }
    return t;
}

constexpr auto kUpperWin = MakeCaseTable<UpperCodePoint>();
constexpr auto kLowerWin = MakeCaseTable<LowerCodePoint>();

static_assert(kUpperWin[0xE0] == 0xC0 && kUpperWin[0xFF] == 0xDF && kUpperWin[0xB8] == 0xA8);
static_assert(kLowerWin[0xC0] == 0xE0 && kLowerWin[0xA8] == 0xB8 && kLowerWin['Q'] == 'q');
static_assert(kUpperWin[0xB7] == 0xB7 && kUpperWin[0xB5] == 0xB5);

std::string MapBytes(std::string S, const std::array<unsigned char, 256> &Table)
{
    for (char &c : S)
        c = static_cast<char>(Table[static_cast<unsigned char>(c)]);
    return S;
}

} // namespace

std::string Piece(const std::string &S, long long I, long long N)
{
    const auto L = static_cast<long long>(S.size());
    if (I < 1)
        I = 1;
    if (I > L || N <= 0)
        return {};
    return S.substr(static_cast<size_t>(I - 1), static_cast<size_t>(std::min(N, L - I + 1)));
}

// ---- Cutting at a delimiter ------------------------------------------------

void Fetch(std::string &S, const std::string &Delim, std::string &Head)
{
    const size_t p = Delim.empty() ? std::string::npos : S.find(Delim);
    if (p == std::string::npos) {
        Head = std::move(S);
        S.clear();
        return;
    }
    Head = S.substr(0, p);
    S.erase(0, p + Delim.size());
}

std::string TextBefore(const std::string &S, const std::string &Delim)
{
    const size_t p = Delim.empty() ? std::string::npos : S.find(Delim);
    return p == std::string::npos ? S : S.substr(0, p);
}

std::string NextToken(int &Pos, const std::string &S, const std::string &Delim)
{
    const long long L = static_cast<long long>(S.size());
    const long long D = static_cast<long long>(Delim.size());
    const long long start = Pos;

    // I: where the delimiter begins, or L + 1 when it is not found. Every
    // position below 1 compares like position 1, so a match there stops the
    // scan at Pos itself.
    long long I = L + 1;
    if (start <= L && D > 0) {
        const size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
        const size_t p = S.find(Delim, from);
        if (p != std::string::npos)
            I = (start < 1 && p == 0) ? start : static_cast<long long>(p) + 1;
    } else if (start > L) {
        I = start;
    }

    std::string Token;
    if (I >= L) {
        Token = Piece(S, start, L);
        Pos = static_cast<int>(I + 1);
    } else {
        const long long from = std::max(start, 1LL);
        Token = Piece(S, from, I - from);
        Pos = static_cast<int>(std::min(I + D, L));
    }
    return Token;
}

void SplitAtLastChar(std::string &S, char C, std::string &Tail)
{
    const size_t p = S.rfind(C);
    if (p == std::string::npos) {
        Tail = std::move(S);
        S.clear();
        return;
    }
    Tail = S.substr(p + 1);
    S.erase(p);
}

std::string TextAfterLastChar(const std::string &S, char C)
{
    const size_t p = S.rfind(C);
    return p == std::string::npos ? S : S.substr(p + 1);
}

std::string TextBetweenChars(const std::string &S, char OpenC, char CloseC)
{
    const int P = PosCharFrom(OpenC, S, 1);
    if (P == 0)
        return {};
    const int Q = PosCharFrom(CloseC, S, P + 1);
    if (Q == 0)
        return {};
    return Piece(S, P + 1, Q - P - 1);
}

std::string TextBetween(char Open, const std::string &Close, const std::string &S)
{
    const int P = PosCharFrom(Open, S, 1);
    const int Q = PosFrom(Close, S, P + 1);
    if (Q > P + 1)
        return Piece(S, P + 1, Q - P - 1);
    return {};
}

std::string FirstTwoWords(const std::string &S)
{
    const int P = PosCharFrom(' ', S, 1);
    if (P == 0)
        return S;
    const int Q = PosCharFrom(' ', S, P + 1);
    if (Q > 2)
        return S.substr(0, static_cast<size_t>(Q - 1));
    return S;
}

std::vector<std::string> SplitCrLfLines(const std::string &Text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < Text.size()) {
        std::size_t end = Text.find("\r\n", pos);
        if (end == std::string::npos)
            end = Text.size();
        lines.push_back(Text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

void SplitAfterDot(const std::string &S, TSmallArrayOfStrings &Parts)
{
    const size_t p = S.find(kDot);
    if (p == std::string::npos)
        return;
    size_t i = p;
    size_t n = 0;
    while (i < S.size() && n < Parts.size()) {
        const size_t end = S.find_first_of("\r\n", i);
        const size_t stop = end == std::string::npos ? S.size() : end;
        Parts[n++] = S.substr(i, stop - i);
        i = stop;
        if (i < S.size() && S[i] == '\r')
            ++i;
        if (i < S.size() && S[i] == '\n')
            ++i;
    }
}

void NextPathSegment(std::string &Path, unsigned char &Len, std::string &Segment)
{
    Segment.clear();
    Len = 255;
    if (Path.size() >= 2 && Path[0] == kDot && Path[1] == kDot) {
        // A coded level: "··" + code + "·" + name; the name is skipped.
        Path.erase(0, 2);
        Fetch(Path, std::string(1, kDot), Segment);
        const size_t next = Path.find(kDot);
        Path.erase(0, next == std::string::npos ? Path.size() : next);
        Len = 9;
        return;
    }
    if (!Path.empty() && Path[0] == kDot)
        Path.erase(0, 1);
    const size_t next = Path.find(kDot);
    if (next == std::string::npos)
        return;
    Segment = Path.substr(0, next);
    Path.erase(0, next);
}

std::string QuestionText(const std::string &Line)
{
    if (Line.empty() || Line[0] != '?')
        return "Err ? absent";
    const int L = static_cast<int>(Line.size());
    // The blank after a number of one to three digits: positions 3, 4, 5.
    int I = 6;
    for (int k = 3; k <= 5; ++k) {
        if (k <= L && Line[k - 1] == ' ') {
            I = k;
            break;
        }
    }
    std::string Text;
    if (I < L)
        Text = TrimLeftCopy(Line.substr(static_cast<size_t>(I - 1)));
    else if (I == L)
        Text = Line.substr(static_cast<size_t>(I - 1), 1);
    else
        return {}; // too short for a number and a blank: nothing to read
    const size_t dot = Text.find(kDot);
    if (dot != std::string::npos)
        Text.erase(dot);
    return Text;
}

std::string QuestionOrText(const std::string &Line)
{
    if (!Line.empty() && Line[0] == '?')
        return QuestionText(Line);
    return Line;
}

std::string DotMarkFor(const std::string &S)
{
    if (!S.empty() && S[0] == kDot)
        return {};
    return std::string(1, kDot);
}

// ---- Searching -------------------------------------------------------------

int PosFrom(const std::string &Sub, const std::string &S, int Start)
{
    const long long L = static_cast<long long>(S.size());
    const long long D = static_cast<long long>(Sub.size());
    const long long from = std::max(Start, 1);
    if (D == 0)
        return from <= L ? static_cast<int>(from) : 0;
    if (L - D < from)
        return 0;
    // The first occurrence at or after from; it counts only when it does not
    // end at the last character (candidates stop at L - D).
    const size_t p = S.find(Sub, static_cast<size_t>(from - 1));
    if (p == std::string::npos || static_cast<long long>(p) + 1 > L - D)
        return 0;
    return static_cast<int>(p) + 1;
}

int PosCharFrom(char C, const std::string &S, int Start)
{
    const size_t from = static_cast<size_t>(std::max(Start, 1) - 1);
    if (from >= S.size())
        return 0;
    const size_t p = S.find(C, from);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

int LastPos(const std::string &Sub, const std::string &S)
{
    if (S.empty())
        return 0;
    if (Sub.empty())
        return static_cast<int>(S.size());
    const size_t p = S.rfind(Sub);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// ---- Replacing and removing ------------------------------------------------

std::string ReplaceChar(char From, char To, const std::string &S)
{
    std::string R = S;
    std::replace(R.begin(), R.end(), From, To);
    return R;
}

std::string RemoveChar(char C, const std::string &S)
{
    std::string R;
    R.reserve(S.size());
    for (char c : S)
        if (c != C)
            R.push_back(c);
    return R;
}

namespace {

// Every Old of S replaced once, left to right; inserted text is not searched.
std::string ReplaceEachOnce(const std::string &S, const std::string &Old, const std::string &New)
{
    std::string R;
    R.reserve(S.size());
    size_t i = 0;
    for (size_t p; (p = S.find(Old, i)) != std::string::npos; i = p + Old.size()) {
        R.append(S, i, p - i);
        R += New;
    }
    R.append(S, i, std::string::npos);
    return R;
}

} // namespace

std::string ReplaceAllRescan(const std::string &S, const std::string &Old, const std::string &New)
{
    if (Old.empty())
        return S;
    if (New.find(Old) != std::string::npos)
        return ReplaceEachOnce(S, Old, New);

    // Replacing the first Old and searching again from the start finds, each
    // time, the occurrence that ends first. So the text is read character by
    // character into R; whenever R ends with Old, that Old is taken off and
    // New is put back in front of the unread input, to be read again (an Old
    // may form across the joint). R never holds an Old before its end, which
    // is what a search from the start would confirm.
    std::string R;
    R.reserve(S.size());
    std::string pending; // inserted text still to be read, in reverse order
    const size_t D = Old.size();
    const char last = Old.back();
    size_t i = 0;
    while (i < S.size() || !pending.empty()) {
        char c;
        if (!pending.empty()) {
            c = pending.back();
            pending.pop_back();
        } else {
            c = S[i++];
        }
        R.push_back(c);
        if (c == last && R.size() >= D && R.compare(R.size() - D, D, Old) == 0) {
            R.resize(R.size() - D);
            pending.append(New.rbegin(), New.rend());
        }
    }
    return R;
}

std::string ReplaceAllForward(const std::string &S, const std::string &Old, const std::string &New)
{
    if (Old.empty())
        return S;
    // In terms of the original S: after a replacement at p the search goes on
    // at p + D + 1 (one character past the inserted text), and an occurrence
    // counts only when it does not end at the last character of S; both
    // bounds keep their place under the replacements before them.
    const size_t D = Old.size();
    const size_t L = S.size();
    std::string R;
    R.reserve(L);
    size_t copied = 0;
    size_t from = 0;
    while (from < L) {
        const size_t p = S.find(Old, from);
        if (p == std::string::npos || p + D >= L)
            break;
        R.append(S, copied, p - copied);
        R += New;
        copied = p + D;
        from = p + D + 1;
    }
    R.append(S, copied, std::string::npos);
    return R;
}

// ---- Padding, trimming, casing ---------------------------------------------

std::string Spaces(int N)
{
    return N > 0 ? std::string(static_cast<size_t>(N), ' ') : std::string();
}

std::string PadLeftWithChar(char C, int N, const std::string &S)
{
    if (N <= 0)
        return S;
    return std::string(static_cast<size_t>(N), C) + S;
}

std::string TwoDigits(unsigned V)
{
    std::string s = std::to_string(V);
    return s.size() < 2 ? "0" + s : s;
}

std::string PadPair12(const std::string &A, const std::string &B)
{
    std::string R(24, ' ');
    R.replace(0, std::min<size_t>(A.size(), 12), A, 0, 12);
    R.replace(12, std::min<size_t>(B.size(), 12), B, 0, 12);
    return R;
}

std::string TrimCopy(const std::string &S)
{
    return TrimRightCopy(TrimLeftCopy(S));
}

std::string TrimLeftCopy(const std::string &S)
{
    size_t i = 0;
    while (i < S.size() && IsTrimmed(S[i]))
        ++i;
    return S.substr(i);
}

std::string TrimRightCopy(const std::string &S)
{
    size_t n = S.size();
    while (n > 0 && IsTrimmed(S[n - 1]))
        --n;
    return S.substr(0, n);
}

std::string_view TrimView(std::string_view S)
{
    while (!S.empty() && IsTrimmed(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && IsTrimmed(S.back()))
        S.remove_suffix(1);
    return S;
}

char UpperCaseWinChar(char C)
{
    return static_cast<char>(kUpperWin[static_cast<unsigned char>(C)]);
}

char LowerCaseWinChar(char C)
{
    return static_cast<char>(kLowerWin[static_cast<unsigned char>(C)]);
}

std::string UpperCaseWin(std::string S)
{
    return MapBytes(std::move(S), kUpperWin);
}

std::string LowerCaseWin(std::string S)
{
    return MapBytes(std::move(S), kLowerWin);
}

std::string UpperCaseLatin(std::string S)
{
    for (char &c : S)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return S;
}

std::string LowerCaseLatin(std::string S)
{
    for (char &c : S)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return S;
}

std::string CapitalizeFirst(const std::string &S)
{
    if (S.empty())
        return S;
    std::string R = LowerCaseWin(S);
    R[0] = UpperCaseWinChar(R[0]);
    return R;
}

int IndexOfLongest(std::span<const std::string> List)
{
    int best = 0;
    size_t bestLen = 0;
    for (size_t i = 0; i < List.size(); ++i) {
        if (List[i].size() > bestLen) {
            bestLen = List[i].size();
            best = static_cast<int>(i);
        }
    }
    return best;
}

int YearOf(const std::chrono::year_month_day &Date)
{
    return static_cast<int>(Date.year());
}

} // namespace qdm
