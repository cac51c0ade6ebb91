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
#include <deque>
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

struct JournalLoadResult;

// Where a row's texts lie: in its line, or in the row's own texts.
struct JournalRowSpans {
    struct Span {
        std::uint32_t At = 0, Size = 0; // At's top bit: in Others
    };
    std::array<Span, 8> Cells{}; // position, date, amount, operation, comment, operator, stamp, key
    std::string Others;          // the texts its line does not hold (the date)
};

class JournalRows;

// One row of a journal, as its `JournalRows` hands it out: the operation
// line as received and the texts of its cells, read where they lie in the
// journal's text. The line is read into cells when one of them is first
// asked for. Valid while the rows it came from live unchanged.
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
    std::string_view Line() const;

private:
    friend class JournalRows;
    JournalRow(const JournalRows &rows, int index) : m_rows(&rows), m_index(index) {}
    std::string_view Cell(int i) const;

    const JournalRows *m_rows;
    int m_index;
};

// The rows of a journal: its lines kept in one buffer and found at load;
// a line is read into the texts of its cells the first time one of them is
// asked for (a text the line holds is not copied). The rows are read on the
// thread that owns them: reading a row's cells fills a cache.
class JournalRows {
public:
    int size() const { return static_cast<int>(m_lineSpans.size()); }
    bool empty() const { return m_lineSpans.empty(); }
    JournalRow operator[](int index) const { return JournalRow(*this, index); }
    // Adds a row whose cells are already known: its line and the texts of
    // its cells are copied.
    void Add(std::string_view Line, const JournalRow::Cells &Texts);

    // The text of a cell; '' outside the rows (a negative index included)
    // and for column 4, which has no text of its own.
    std::string Cell(int Index, int Column) const;
    // The operation key of a row; '' when there is no such row.
    std::string KeyAt(int Index) const;
    // "Операция KEY внесена dd/mm в hh:mm.ss оператор OP" for a row; ''
    // when there is no such row.
    std::string Summary(int Index) const;
    // The first (or, with Last, the last) row whose key is Key; -1 when
    // there is none. Reads only the rows whose line holds Key.
    int FindKey(std::string_view Key, bool Last = false) const;
    // The last rows (at most Count, the last first) whose amount is the
    // longest by characters or one shorter: where the widest amount is.
    std::vector<int> LongestAmounts(size_t Count) const;
    // A row's comment without reading the row: a row read already gives its
    // comment, any other the comment its line's tail holds, which is the
    // comment unless the parser finds no kind for the line (its comment is
    // then one blank). '' outside the rows.
    std::string_view CommentOfLine(int Index) const;

private:
    friend class JournalRow;
    friend JournalLoadResult ParseJournalAnswer(const std::string &, const OperationDefaults &,
                                                const std::string &,
                                                const std::function<void(int)> &);
    struct Loading;
    struct LineSpan {
        std::uint32_t At = 0, Size = 0;
        // 1 + the index of the row's cells in m_cells; 0 while unread.
        mutable std::uint32_t Cells = 0;
        std::uint8_t AmountSize = 0; // characters of the amount's text
    };
    std::string_view LineOf(int Index) const;
    std::string_view CellOf(int Index, int Cell) const;
    const JournalRowSpans &CellsOf(int Index) const;
    // Reads the row's line into its cells; the parser's complaint, if any,
    // into Error.
    const JournalRowSpans &Read(int Index, std::string *Error) const;
    const JournalRowSpans &Keep(int Index, const JournalRow::Cells &Texts) const;

    std::string m_lines; // the lines, one after another (or the joined answer)
    std::vector<LineSpan> m_lineSpans;
    mutable std::deque<JournalRowSpans> m_cells; // a deque: texts handed out stay put
    OperationDefaults m_defaults;                // what unread lines are read with
    // Rows whose key their line does not hold: the empty key of a refused
    // line, keys added with a row. (A line read holds its key otherwise.)
    mutable std::vector<int> m_keysElsewhere;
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
