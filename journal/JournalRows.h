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

#include <array>
#include <cstdint>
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

// Where a row's texts lie in its journal's buffers.
struct JournalRowSpans {
    struct Span {
        std::uint32_t At = 0, Size = 0; // At's top bit: in the texts the lines do not hold
    };
    Span Line;
    std::array<Span, 8> Cells{}; // position, date, amount, operation, comment, operator, stamp, key
};

// One row of a journal, as its `JournalRows` hands it out: the operation
// line as received and the texts of its cells, read where they lie in the
// journal's text. Valid while the rows it came from live unchanged.
class JournalRow {
public:
    // The texts of the cells of a line being added; they need live only
    // while it is added.
    struct Cells {
        std::string_view Position, Date, Amount, Operation, Comment, Operator, TimeStamp, Key;
    };

    std::string_view PositionText() const { return Cell(0); }
    std::string_view DateText() const { return Cell(1); }
    std::string_view AmountText() const { return Cell(2); }
    std::string_view OperationText() const { return Cell(3); }
    std::string_view Comment() const { return Cell(4); }
    std::string_view Operator() const { return Cell(5); }
    std::string_view TimeStamp() const { return Cell(6); }
    std::string_view Key() const { return Cell(7); }
    std::string_view Line() const { return Text(m_spans->Line); }

private:
    friend class JournalRows;
    JournalRow(const std::string &lines, const std::string &others, const JournalRowSpans &spans)
        : m_lines(&lines), m_others(&others), m_spans(&spans)
    {
    }
    std::string_view Cell(int i) const { return Text(m_spans->Cells[static_cast<size_t>(i)]); }
    std::string_view Text(JournalRowSpans::Span s) const;

    const std::string *m_lines;
    const std::string *m_others;
    const JournalRowSpans *m_spans;
};

// The rows of a journal: its lines kept in one buffer, the texts of the
// cells found in them (a text the line holds is not copied), the few others
// (the date) in a second buffer.
class JournalRows {
public:
    int size() const { return static_cast<int>(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    JournalRow operator[](int index) const
    {
        return JournalRow(m_lines, m_others, m_rows[static_cast<size_t>(index)]);
    }
    void Reserve(size_t n) { m_rows.reserve(n); }
    // Adds a row: its line and the texts of its cells are copied.
    void Add(std::string_view Line, const JournalRow::Cells &Texts);
    // Takes `Text` as the buffer of the lines: rows added by AddLine then
    // name their line by where it lies in it. Only for rows without lines
    // of their own yet.
    void AdoptLines(std::string Text);
    void AddLine(size_t At, size_t Size, const JournalRow::Cells &Texts);
    std::string_view Lines() const { return m_lines; }
    // Gives back the room of the buffers beyond what the rows use.
    void Trim(size_t LinesUsed);

    // The text of a cell; '' outside the rows (a negative index included)
    // and for column 4, which has no text of its own.
    std::string Cell(int Index, int Column) const;
    // The operation key of a row; '' when there is no such row.
    std::string KeyAt(int Index) const;
    // "Операция KEY внесена dd/mm в hh:mm.ss оператор OP" for a row; ''
    // when there is no such row.
    std::string Summary(int Index) const;

private:
    std::string m_lines;  // the lines, one after another (or the adopted text)
    std::string m_others; // the texts of cells that their lines do not hold
    std::vector<JournalRowSpans> m_rows;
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
