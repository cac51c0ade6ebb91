// The journal of operations as rows: the server's journal answer read into
// the columns of the journal grid.
//
// The window layer hands the answer to `ParseJournalAnswer`, puts the rows
// into its `JournalModel` (journal/JournalModel.h), shows `StatusText` in
// status panel 1, makes `CurrentRow` current when it is not -1, and shows
// `TruncatedMessage` (a warning) and `BadLinesMessage` (an error) once each
// when they are not empty. Logic that acts on the journal (filter, autotrack,
// export) reads cells through `JournalRows`.
//
// Rows are indexed from 0 here; the grid's row numbers (column 0) are
// index + 1. The heading row is not a row of this model.
#pragma once

#include "journal/OperationRecord.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

// Columns of the journal grid. 0 to 9 are shown; 10 holds the operation
// line as received and is never shown.
enum JournalColumn : int {
    kJournalNumber = 0,    // "№": the row number
    kJournalPosition = 1,  // " ": position in the day, drawn as an image
    kJournalDate = 2,      // "Дата": day "." month
    kJournalAmount = 3,    // "Сумма": the amount, trimmed
    kJournalBlock = 4,     // "Хоз. операция": the traditional look's block
    kJournalText = 5,      // "Хоз. операция": the path; "{" / "}" for brace lines
    kJournalComment = 6,   // "Комментарий"
    kJournalOperator = 7,  // "Оператор"
    kJournalTimeStamp = 8, // "Время": ddmmhhmmss
    kJournalKey = 9,       // "Штамп": the operation key
    kJournalLine = 10,     // the operation line
};
inline constexpr int kJournalColumnCount = 11;
inline constexpr int kJournalShownColumns = 10;
inline constexpr int kMaxJournalRows = 25000;

// The heading of a column (row 0 of the grid); '' for column 10.
std::string JournalHeading(int Column);

struct JournalRow {
    std::string PositionText;
    std::string DateText;
    std::string AmountText;
    std::string OperationText;
    std::string Comment;
    std::string Operator;
    std::string TimeStamp;
    std::string Key;
    std::string Line;
};

class JournalRows {
public:
    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    const JournalRow &operator[](int index) const { return m_rows[static_cast<size_t>(index)]; }
    void Reserve(size_t n) { m_rows.reserve(n); }
    void Add(JournalRow row) { m_rows.push_back(std::move(row)); }

    // The text of a cell; '' outside the rows (a negative index included)
    // and for column 4, which has no text of its own.
    std::string Cell(int Index, int Column) const;
    // The operation key of a row; '' when there is no such row.
    std::string KeyAt(int Index) const;
    // "Операция KEY внесена dd/mm в hh:mm.ss оператор OP" for a row; ''
    // when there is no such row.
    std::string Summary(int Index) const;

private:
    std::vector<JournalRow> m_rows;
};

struct JournalLoadResult {
    std::string StatusText; // the answer's first line
    JournalRows Rows;
    // The last row whose key is the current operation's key; -1 when none.
    int CurrentRow = -1;
    // Lines the parser refused (more than 27 path levels): how many, the
    // first of them (its index) and one message for the user; the message
    // is '' when there were none. Lines too short to read are no error.
    int BadLineCount = 0;
    int FirstBadRow = -1;
    std::string BadLinesMessage;
    // More than kMaxJournalRows lines: the rest was not read.
    bool Truncated = false;
    std::string TruncatedMessage;
};

// Joins the continuations of a journal text: the text is cut at every
// CRLF + blank, each piece trimmed and the pieces put together; a piece
// that begins with a NUL character ends the text.
std::string JoinJournalContinuations(std::string_view Text);

// Progress, when given, is called with n + 1 after row n (1-based) whenever
// n + 1 is a multiple of 100: the loader's "Операция n" status.
JournalLoadResult ParseJournalAnswer(const std::string &Answer, const OperationDefaults &Defaults,
                                     const std::string &CurrentOperationKey,
                                     const std::function<void(int)> &Progress = {});

} // namespace qdm
