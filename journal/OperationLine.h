// The operation line: one operation as it travels between client and
// server, read into an `O` record and written back.
//
//   head                       path                                  tail
//   "O PD=0 DC=5 MC=3  100.00" "·Касса·Приход·" #$7F "50·" #$7F "51"
//   "···comment·operator·stamp·key"
//
// The head holds the position in the day, day, month and, as its last
// word, the amount ("." as decimal separator; a last word holding "=" means
// no amount). Path tokens are levels of the kind, question pairs (an empty
// token, the question, the answer) and field values (marked #$7F). An empty
// comment makes "····". Lines the client composes stop after the comment and
// one more "·". A group of rows is wrapped in the brace lines "·{····" and
// "·}····", the opening one carrying the number of rows as its amount.
//
// The parser is a pure function of the line's bytes, the tree and the
// defaults; it reports how far it got instead of showing anything. The
// window layer shows `Error` of a single line it opens with ShowError; the
// journal gathers errors of a whole load and reports them once.
// Numbers are read and written in the C locale.
#pragma once

#include "journal/OperationRecord.h"
#include "journal/OperationTree.h"

#include <string>
#include <string_view>

namespace qdm {

// Marks a path token as a field value (#$7F before it).
inline constexpr char kFieldMark = '\x7F';

enum class LineStatus {
    Unread,     // empty or shorter than 5 characters: the record is all empty
    PlainText,  // not an operation line: its text is the record's `Text`
    Operation,  // an operation
    GroupOpen,  // the brace line "{" before a group's rows
    GroupClose, // the brace line "}" after them
};

struct ParsedOperation {
    O Rec;
    LineStatus Status = LineStatus::Unread;
    // The operation's kind: the deepest node its path leads to; null when
    // no tree was given or its first level is not in the tree. Only the
    // field names depend on it; every other value is read from the line.
    const OperationTreeNode *Node = nullptr;
    // Not empty when the line was refused: more than 27 path tokens
    // ("Error parsing operation -- too many levels >27"). The record then
    // holds the defaults alone.
    std::string Error;
};

// Joins continuations: every CRLF + blank and what follows are replaced by
// the rest after them, trimmed at both ends.
std::string JoinLineContinuations(const std::string &Line);

// Tree may be null (the journal shows no field names and passes none).
ParsedOperation ParseOperationLine(const std::string &Line, const OperationTree *Tree,
                                   const OperationDefaults &Defaults);
// The same into a result that may hold an earlier line, for readers of many
// lines (a record is large, and making one per line cost most of reading a
// journal). Status, Node, Error and every text and number of the record are
// this line's; of the arrays (levels, pairs, fields) only the entries this
// line fills are, the rest keep what they held.
void ParseOperationLineInto(const std::string &Line, const OperationTree *Tree,
                            const OperationDefaults &Defaults, ParsedOperation &Into);

// The amount of an operation line (its head's last word, "." as decimal
// separator) and its text, cut to kShortTextLength characters; 0 and '' for
// none: a word holding "=", not a number, or zero. Text is a view of Line.
struct AmountWord {
    double Amount = 0;
    std::string_view Text;
};
AmountWord AmountWordOf(std::string_view Line);
// The length of that text, for a reader that needs no more of the line.
size_t AmountTextSize(std::string_view Line);
// The comment as the line's tail holds it ('' for a line without one); the
// parser gives it to a line whose kind it finds.
std::string_view LineTailComment(std::string_view Line);

// ---- Composing -------------------------------------------------------------

struct OperationLineParts {
    int Position = 0;
    int Day = 0;        // written without a leading zero
    int Month = 0;      // likewise
    std::string Amount; // '' for a kind without amount
    std::string Path;   // begins with "·": "·level·level·" #$7F "value"...
    std::string CommentPiece;
};

// One operation line as the editor sends it, without its CRLF.
std::string ComposeOperationLine(const OperationLineParts &P);
// The brace lines of a group of Count rows, without their CRLF.
std::string ComposeGroupOpenLine(int Position, int Day, int Month, int Count);
std::string ComposeGroupCloseLine(int Position, int Day, int Month);
// The line that gives Rec when parsed, in the form the editor sends (no
// operator, stamp or key; day and month without leading zeros).
std::string ComposeLineFromRecord(const O &Rec);

} // namespace qdm
