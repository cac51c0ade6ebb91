// Pieces of text: the routines every parser and composer cuts and builds
// text with.
//
// Text is a byte string in Windows-1251. Positions are 1-based: the first
// character is at 1, the last at L (the length); 0 means "not found". The
// behaviour at the edges (delimiter absent, delimiter at the very end, empty
// input) is part of the protocol handling of the callers, so each routine
// keeps it exactly, including the odd bounds noted below.
//
// Substring rule used throughout: the piece of S from position I, N long,
// treats an I below 1 as 1, gives '' for an I beyond L or an N of 0 or less,
// and stops at the end when N runs past it.
//
// "Trimmed" means the bytes 0 to 32 removed from the ends. The field
// separator "·" is the byte 0xB7 (kDot).
#pragma once

#include "core/TSmallArrayOfStrings.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

// The piece of S from position I, N characters long (the substring rule
// above).
std::string Piece(const std::string &S, long long I, long long N);

// The field separator "·" of the protocol's texts.
inline constexpr char kDot = '\xB7';
// The same separator as a text, for joining and searching.
inline const std::string kDotText(1, kDot);

// ---- Cutting at a delimiter ------------------------------------------------

// Head := the text before the first Delim, S := the text after it. Delim
// absent, and always when Delim is '': Head := the whole S, S := ''.
void Fetch(std::string &S, const std::string &Delim, std::string &Head);

// The text before the first Delim; the whole S when Delim is absent or ''.
std::string TextBefore(const std::string &S, const std::string &Delim);

// Token reader with a moving position. Callers keep Pos between calls and
// decide themselves when to stop (typically while Pos < length(S)).
// * Delimiter found at I < L: Token := the text from Pos to I - 1, Pos :=
//   I + D, lowered to L when beyond it (a text ending with CR LF leaves
//   Pos = L after its last line).
// * Not found, or found only at the last position L: Token := the rest of S
//   from Pos (a one-character delimiter at the very end belongs to the
//   token); Pos := I + 1 (L + 1 for a delimiter at L, L + 2 when not found).
// * Pos beyond L on entry: Token '' and Pos grows by 1.
// * Pos below 1 reads like position 1; with S beginning with Delim and
//   Pos = 0 the result is '' and Pos becomes D.
// An empty Delim is treated as absent (the rest of S is one token), so a
// reading loop always moves on.
std::string NextToken(int &Pos, const std::string &S, const std::string &Delim);

// At the last C: Tail := the text after it, S := the text before it. C absent:
// Tail := the whole S, S := ''. C last: Tail := '', S loses that C.
void SplitAtLastChar(std::string &S, char C, std::string &Tail);

// The text after the last C; the whole S when C is absent; '' when C is last.
std::string TextAfterLastChar(const std::string &S, char C);

// The text strictly between the first OpenC and the first CloseC after it;
// '' when OpenC is absent, no CloseC follows, or CloseC follows at once.
std::string TextBetweenChars(const std::string &S, char OpenC, char CloseC);

// The text between the first Open and the next Close (searched with PosFrom
// from just after Open, or from position 1 when Open is absent). A Close that
// is the last character of S is not found (the PosFrom bound), which gives ''.
std::string TextBetween(char Open, const std::string &Close, const std::string &S);

// The text before the second blank (the first two words) when there are two
// blanks and the second is at position 3 or later; otherwise the whole S.
std::string FirstTwoWords(const std::string &S);

// The lines of a text whose lines end with CR LF; a final CR LF adds no
// empty line, and '' has no lines.
std::vector<std::string> SplitCrLfLines(const std::string &Text);

// From the first "·" on (that "·" included), S cut into lines at CR, LF or
// CR LF (a final line break adds no empty line); the first at most 8 lines go
// into Parts[0..7]. Entries beyond the number of lines keep their values; with
// no "·" in S, Parts is untouched.
void SplitAfterDot(const std::string &S, TSmallArrayOfStrings &Parts);

// Reads the next "·"-separated level of a tree path. Segment is the text to
// compare and Len how many leading characters of a node's text to compare:
// * "··" + code + "·" + name: Segment := code, Len := 9, the name is
//   skipped and Path again begins with "·".
// * otherwise one leading "·" is dropped; Segment := the text up to the next
//   "·", Len := 255, and Path keeps the rest from that "·" on. With no "·"
//   left, Segment is '' and Path stays (a last level without a following "·"
//   is never returned).
void NextPathSegment(std::string &Path, unsigned char &Len, std::string &Segment);

// The text of a question line: "?", a number of one to three digits, a
// blank, the text, possibly "·" and more fields. Gives the text (left-trimmed,
// cut before the first "·"); "Err ? absent" when Line does not begin with
// "?"; '' for a line too short to hold a number and a blank ("?", "?1",
// "?12").
std::string QuestionText(const std::string &Line);

// QuestionText(Line) when Line begins with "?", otherwise Line unchanged.
std::string QuestionOrText(const std::string &Line);

// "·" when S is empty or does not begin with "·"; '' when it does. Puts
// exactly one separator before a text.
std::string DotMarkFor(const std::string &S);

// ---- Searching -------------------------------------------------------------

// The first position I with Start <= I <= L - D where S holds Sub; 0 when
// none. Note the bound: a Sub that ends at the last character of S is not
// found (PosFrom("a", "a", 1) = 0). An empty Sub gives Start when Start <= L,
// else 0. A Start below 1 counts as 1.
int PosFrom(const std::string &Sub, const std::string &S, int Start);

// The first position I with Start <= I <= L where S holds C; 0 when none or
// Start > L. A Start below 1 counts as 1.
int PosCharFrom(char C, const std::string &S, int Start);

// The last position of Sub in S; 0 when none or S is ''. An empty Sub gives L.
int LastPos(const std::string &Sub, const std::string &S);

// ---- Replacing and removing ------------------------------------------------

// Every From replaced by To; the length is unchanged.
std::string ReplaceChar(char From, char To, const std::string &S);

// Every C removed.
std::string RemoveChar(char C, const std::string &S);

// Replaces the first Old by New and searches again from the start of the new
// text, until no Old is left (so an Old formed across a replacement is
// replaced too). Old = '' leaves S unchanged. When New contains Old the
// rescan would never end; then every Old of S is replaced once, left to
// right, and the inserted texts are not searched again.
std::string ReplaceAllRescan(const std::string &S, const std::string &Old, const std::string &New);

// Forward replacement for a New that may contain Old: after each replacement
// the search goes on one character after the end of the inserted text (so an
// Old that begins right after an inserted New is skipped), and by the bound
// of PosFrom an Old that ends at the last character of S is not replaced.
// Old = '' leaves S unchanged.
std::string ReplaceAllForward(const std::string &S, const std::string &Old, const std::string &New);

// ---- Padding, trimming, casing ---------------------------------------------

// N blanks; '' for N <= 0.
std::string Spaces(int N);

// N copies of C followed by S; S unchanged for N <= 0.
std::string PadLeftWithChar(char C, int N, const std::string &S);

// V in decimal, with a leading zero when it has one digit ("07", "12").
std::string TwoDigits(unsigned V);

// A and B, each cut to 12 characters and filled with blanks to 12: always
// exactly 24 characters.
std::string PadPair12(const std::string &A, const std::string &B);

// S without the bytes 0 to 32 at both ends / at the start / at the end.
std::string TrimCopy(const std::string &S);
std::string TrimLeftCopy(const std::string &S);
std::string TrimRightCopy(const std::string &S);
// The same trim on a view, without a copy.
std::string_view TrimView(std::string_view S);

// Locale casing: every Windows-1251 letter, Cyrillic included (Ё/ё and the
// other Cyrillic letters of the upper half too).
std::string UpperCaseWin(std::string S);
std::string LowerCaseWin(std::string S);
char UpperCaseWinChar(char C);
char LowerCaseWinChar(char C);
// Latin casing: only a-z / A-Z change.
std::string UpperCaseLatin(std::string S);
std::string LowerCaseLatin(std::string S);

// The first character upper-cased and the rest lower-cased (locale casing).
std::string CapitalizeFirst(const std::string &S);

// The 0-based index of the first longest entry (a later entry of equal
// length does not win); 0 for an empty list or when all entries are ''.
int IndexOfLongest(std::span<const std::string> List);

// The calendar year of a date. Dates are std::chrono calendar dates; a
// std::chrono::sys_days converts implicitly.
int YearOf(const std::chrono::year_month_day &Date);

} // namespace qdm
