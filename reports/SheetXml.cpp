/*
 * Fills cells of a worksheet part's XML text and clears cached formula results, changing as little
 * of the text as it can. SheetReader scans the text once, forward, and records in a SheetIndex the
 * byte offsets of sheetData, of the dimension's ref and of every row, plus row numbers and shared
 * and array formula ranges. PlanWrites sorts the writes into the sheet's order and refuses or cuts
 * those the sheet cannot take. SheetWriter copies the original text and splices in only the rows
 * that change, each parsed alone into a pugixml tree, edited and printed; the index's offsets hold
 * only for the text it was read from. SetFullCalculationOnLoad sets fullCalcOnLoad on the workbook
 * part's calcPr.
 */
#include "reports/SheetXml.h"

#include "core/Win1251.h"
#include "reports/ExcelBlocks.h"
#include "reports/XmlParts.h"
#include "reports/XmlScanner.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <string_view>

namespace qdm {

namespace {

// Excel's own limits: a longer text or formula makes it refuse the file.
constexpr int kMaxCellChars = 32767;
constexpr int kMaxFormulaChars = 8192;
// A worksheet nests a few levels deep (a rich text run's font lies at the
// eighth); a part nested far deeper is no worksheet.
constexpr int kMaxDepth = 64;
// The reading and the writing of a sheet look at Stop every this many rows.
constexpr std::size_t kRowsBetweenStops = 1024;
// Marks an offset not found; it equals the npos that the find calls here return.
constexpr std::size_t kNone = std::string::npos;

// Inclusive 1-based bounds, with Top <= Bottom and Left <= Right once ParseRange has filled them.
struct Range {
    int Top, Left, Bottom, Right;
    bool Holds(int r, int c) const { return r >= Top && r <= Bottom && c >= Left && c <= Right; }
};

bool ParseRange(const std::string &Ref, Range &R)
{
    // A single cell "B3" becomes the range B3:B3. Reversed corners are put in order, so "C5:A1"
    // gives Top 1, Left 1, Bottom 5, Right 3.
    const std::size_t colon = Ref.find(':');
    const std::string a = Ref.substr(0, colon);
    const std::string b = colon == std::string::npos ? a : Ref.substr(colon + 1);
    if (!ParseCellReference(a, R.Top, R.Left) || !ParseCellReference(b, R.Bottom, R.Right))
        return false;
    if (R.Top > R.Bottom)
        std::swap(R.Top, R.Bottom);
    if (R.Left > R.Right)
        std::swap(R.Left, R.Right);
    return true;
}

// The number of characters of UTF-8 text as the workbook counts them
// (UTF-16 units).
int Utf16Length(const std::string &Utf8)
{
    // A character outside the Basic Multilingual Plane counts as two.
    return int(QString::fromUtf8(Utf8).size());
}

std::string CutToUtf16(const std::string &Utf8, int Max)
{
    QString q = QString::fromUtf8(Utf8);
    q.truncate(Max);
    // Cutting may split a surrogate pair. Its lone high half is dropped, so the result can be one
    // unit short of Max.
    if (!q.isEmpty() && q.back().isHighSurrogate())
        q.chop(1);
    return q.toUtf8().toStdString();
}

// The element names of a part, with its namespace prefix.
class SheetNames {
public:
    // Each name is owned by m_names and the public pointers point into those strings, so the
    // object must outlive every use of the pointers.
    explicit SheetNames(const std::string &Prefix)
    {
        static const char *const kLocal[] = {"row", "c",         "v",         "f",      "is",
                                             "t",   "sheetData", "dimension", "extLst", "calcPr"};
        // kLocal's order matches the pointer assignments below, index by index.
        for (std::size_t i = 0; i < m_names.size(); ++i)
            m_names[i] = Prefix + kLocal[i];
        Row = m_names[0].c_str();
        C = m_names[1].c_str();
        V = m_names[2].c_str();
        F = m_names[3].c_str();
        Is = m_names[4].c_str();
        T = m_names[5].c_str();
        SheetData = m_names[6].c_str();
        Dimension = m_names[7].c_str();
        ExtLst = m_names[8].c_str();
        CalcPr = m_names[9].c_str();
    }
    // Copying is deleted because a copy's pointers would still point into the source's strings.
    SheetNames(const SheetNames &) = delete;
    SheetNames &operator=(const SheetNames &) = delete;

    const char *Row, *C, *V, *F, *Is, *T, *SheetData, *Dimension, *ExtLst, *CalcPr;

private:
    std::array<std::string, 10> m_names;
};

void DropResult(pugi::xml_node Cell, const SheetNames &N)
{
    // Only a cell with a formula loses its cached values and its type attribute; a plain value
    // cell is left alone.
    if (Cell.child(N.F)) {
        while (pugi::xml_node v = Cell.child(N.V))
            Cell.remove_child(v);
        Cell.remove_attribute("t");
    }
}

void SetNumber(pugi::xml_node Node, const char *Name, const std::string &V)
{
    pugi::xml_attribute a = Node.attribute(Name);
    if (!a)
        a = Node.prepend_attribute(Name);
    // Writes only when the text differs. A missing attribute is added first, at the front.
    if (std::string(a.value()) != V)
        a.set_value(V.c_str());
}

// The cells of one row by column, each with an explicit reference.
class RowCells {
public:
    RowCells(pugi::xml_node Row, int R, const SheetNames &Names)
        : m_row(Row), m_r(R), N(Names), m_extLst(Row.child(Names.ExtLst))
    {
        // Added cells may fall outside the row's spans hint, so the hint is removed.
        m_row.remove_attribute("spans");
        int last = 0;
        for (pugi::xml_node c : m_row.children(N.C)) {
            int row = 0, column = 0;
            // A cell with no valid reference, or whose column is not past the previous cell's,
            // gets the next column and a rewritten "r". Traced in row 5: "B5", no r, "A5" become
            // columns 2, 3 and 4, and the last two are written as "C5" and "D5".
            if (!ParseCellReference(c.attribute("r").value(), row, column) || column <= last) {
                column = last + 1;
                pugi::xml_attribute a = c.attribute("r");
                (a ? a : c.prepend_attribute("r")).set_value(CellReference(m_r, column).c_str());
            }
            // Columns strictly increase here, so every emplace adds a new key.
            m_cells.emplace(column, c);
            last = column;
        }
    }

    pugi::xml_node Find(int Column) const
    {
        auto it = m_cells.find(Column);
        return it == m_cells.end() ? pugi::xml_node() : it->second;
    }

    pugi::xml_node Make(int Column)
    {
        // lower_bound finds the first cell at or after Column, and the new cell goes before it,
        // keeping the cells in column order. With cells at 2 and 5, Make(3) inserts before column
        // 5. With no cell after, it goes before the extension list or at the end.
        auto it = m_cells.lower_bound(Column);
        if (it != m_cells.end() && it->first == Column)
            return it->second;
        // Cells come before anything else a row may hold (its extension list).
        pugi::xml_node before = it != m_cells.end() ? it->second : m_extLst;
        pugi::xml_node c =
            before ? m_row.insert_child_before(N.C, before) : m_row.append_child(N.C);
        c.append_attribute("r").set_value(CellReference(m_r, Column).c_str());
        // it points at the new cell's successor, which is the right hint for the map.
        m_cells.emplace_hint(it, Column, c);
        return c;
    }

private:
    pugi::xml_node m_row;
    int m_r;
    const SheetNames &N;
    pugi::xml_node m_extLst;
    std::map<int, pugi::xml_node> m_cells;
};

// Every child (value, formula, inline string) and the t, cm and vm attributes go. "r", the style
// and any other attribute stay.
void ClearContents(pugi::xml_node Cell)
{
    while (pugi::xml_node child = Cell.first_child())
        Cell.remove_child(child);
    Cell.remove_attribute("t");
    Cell.remove_attribute("cm");
    Cell.remove_attribute("vm");
}

void PutValue(pugi::xml_node Cell, const SheetValue &V, const SheetNames &N)
{
    // An Empty value leaves the cell element in place with no content.
    ClearContents(Cell);
    switch (V.What) {
    case SheetValue::Kind::Empty:
        break;
    case SheetValue::Kind::Number:
        Cell.append_child(N.V).text().set(V.Utf8.c_str());
        break;
    // A formula is written with no cached value beside it.
    case SheetValue::Kind::Formula:
        Cell.append_child(N.F).text().set(V.Utf8.c_str());
        break;
    case SheetValue::Kind::Text: {
        Cell.append_attribute("t").set_value("inlineStr");
        pugi::xml_node t = Cell.append_child(N.Is).append_child(N.T);
        // Blanks at either end need xml:space="preserve", or XML readers may drop them.
        if (!V.Utf8.empty() && (std::isspace(static_cast<unsigned char>(V.Utf8.front())) ||
                                std::isspace(static_cast<unsigned char>(V.Utf8.back()))))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(V.Utf8.c_str());
        break;
    }
    }
}

bool Stopped(const std::atomic<bool> *Stop)
{
    // A null Stop never stops. A relaxed load is enough for a flag that is only polled.
    return Stop && Stop->load(std::memory_order_relaxed);
}

// The number at the start of Text as the sheet's readers take it (blanks,
// a sign, digits); 0 when there is none. Large numbers stop growing past
// the sheet's last row.
long long LeadingNumber(std::string_view Text)
{
    std::size_t i = 0;
    while (i < Text.size() &&
           (Text[i] == ' ' || Text[i] == '\t' || Text[i] == '\r' || Text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+'))
        negative = Text[i++] == '-';
    long long v = 0;
    // Capping at kMaxSheetRows + 1 keeps long long from overflowing, while any larger number still
    // reads as past the last row. Traced: " 12abc" gives 12, "-7" gives -7, "x" gives 0.
    for (; i < Text.size() && Text[i] >= '0' && Text[i] <= '9'; ++i)
        v = std::min<long long>(v * 10 + (Text[i] - '0'), kMaxSheetRows + 1LL);
    return negative ? -v : v;
}

// A row of the worksheet as the forward reading finds it.
struct RowEntry {
    std::size_t Begin = 0, End = 0; // the row element's bytes
    int Number = 0;                 // as the sheet's readers number it
    bool Renumber = false;          // its "r" is missing or says otherwise
    bool DropsResults = false;      // a formula cell in it holds a cached result
};

// What the filling needs to know of a worksheet, read forward once.
struct SheetIndex {
    std::string Prefix;            // of the root's name, with its colon
    std::size_t DataBegin = kNone; // the sheetData element's bytes
    std::size_t DataEnd = 0;
    std::size_t DataInner = kNone;   // just after its start tag; kNone: an empty tag
    std::size_t DataClose = 0;       // where its end tag begins
    std::size_t DimensionAt = kNone; // the dimension's "ref" value as written
    std::size_t DimensionEnd = 0;
    std::string DimensionRef;
    std::vector<RowEntry> Rows;       // in the sheet's order
    std::vector<Range> FormulaRanges; // shared and array formulas
};

enum class ReadFor {
    Filling,        // every row, numbered; the formula ranges
    DroppingResults // only the rows with cached formula results
};

class SheetReader {
public:
    SheetReader(std::string_view Xml, ReadFor For, const PackageLimits &Limits,
                const std::atomic<bool> *Stop)
        : m_scan(Xml, kMaxDepth), m_for(For), m_limits(Limits), m_stop(Stop)
    {
    }

    bool Read(SheetIndex &Index, std::string &Error)
    {
        // Pieces the scanner reports as Other are passed over. An Error piece ends the reading
        // with the scanner's message.
        for (;;) {
            const XmlScanner::Piece piece = m_scan.Next();
            if (piece == XmlScanner::Piece::Error) {
                Error = "испорчен XML листа: "_w + m_scan.Error();
                return false;
            }
            if (piece == XmlScanner::Piece::End)
                break;
            if (piece != XmlScanner::Piece::Other && !Take(piece, Index, Error))
                return false;
        }
        // Only filling needs sheetData; dropping results accepts a sheet without one.
        if (m_for == ReadFor::Filling && Index.DataBegin == kNone) {
            Error = "в листе нет данных ячеек (sheetData)"_w;
            return false;
        }
        return true;
    }

private:
    using Piece = XmlScanner::Piece;

    std::string Value(const char *Attribute) const
    {
        std::string_view raw;
        return m_scan.Attribute(Attribute, raw) ? XmlUnescaped(raw) : std::string();
    }
    bool Has(const char *Attribute) const
    {
        std::string_view raw;
        return m_scan.Attribute(Attribute, raw);
    }

    bool Take(Piece P, SheetIndex &Index, std::string &Error)
    {
        const int depth = m_scan.Depth();
        const std::string_view name = m_scan.Name();
        const bool opens = P != Piece::EndTag;
        // Depth decides the role: 1 is the root, 2 the worksheet's children, 3 rows inside
        // sheetData, 4 a row's children, 5 a cell's children.
        if (depth == 1)
            return !opens || Root(Index, Error);
        if (depth == 2) {
            SheetChild(P, Index);
            return true;
        }
        // Deeper than 2, only elements inside the first sheetData are looked at.
        if (!m_inData)
            return true;
        if (depth == 3) {
            if (opens && name == m_row)
                return RowBegins(P, Index, Error);
            if (!opens && m_inRow && name == m_row)
                return RowEnds(Index, Error);
            return true;
        }
        if (!m_inRow)
            return true;
        // Every element opened inside a row, at any depth, counts toward MaxRowElements.
        if (opens && ++m_rowElements > m_limits.MaxRowElements) {
            Error = "в строке "_w + std::to_string(m_current.Number) + " листа больше "_w +
                    std::to_string(m_limits.MaxRowElements) + " элементов XML"_w;
            return false;
        }
        if (depth == 4)
            return Cell(P, Error);
        // f and v are noted only directly inside a c element.
        if (depth == 5 && opens && m_inCell) {
            if (name == m_f) {
                m_cellF = true;
                return FormulaRange(Index, Error);
            }
            if (name == m_v)
                m_cellV = true;
        }
        return true;
    }

    bool Root(SheetIndex &Index, std::string &Error)
    {
        const std::string name(m_scan.Name());
        // The prefix is kept with its colon, so a root "x:worksheet" gives "x:" and later names
        // such as "x:row" are matched exactly.
        if (LocalName(name.c_str()) != "worksheet") {
            Error = "неожиданный корень части книги: "_w + name;
            return false;
        }
        const std::size_t colon = name.find(':');
        Index.Prefix = colon == std::string::npos ? "" : name.substr(0, colon + 1);
        m_sheetData = Index.Prefix + "sheetData";
        m_dimension = Index.Prefix + "dimension";
        m_row = Index.Prefix + "row";
        m_c = Index.Prefix + "c";
        m_f = Index.Prefix + "f";
        m_v = Index.Prefix + "v";
        return true;
    }

    void SheetChild(Piece P, SheetIndex &Index)
    {
        const std::string_view name = m_scan.Name();
        // Only the first sheetData and the first dimension are recorded. An empty sheetData tag
        // sets DataEnd but leaves DataInner at kNone and the reading outside the data.
        if (P != Piece::EndTag && name == m_sheetData && Index.DataBegin == kNone) {
            Index.DataBegin = m_scan.Begin();
            if (P == Piece::EmptyTag) {
                Index.DataEnd = m_scan.End();
            } else {
                Index.DataInner = m_scan.End();
                m_inData = true;
            }
        } else if (P != Piece::EndTag && name == m_dimension && Index.DimensionAt == kNone) {
            std::string_view ref;
            std::size_t at = 0;
            // The offsets are those of the raw ref value inside its quotes, so the writer can
            // replace just that value in place.
            if (m_scan.Attribute("ref", ref, &at)) {
                Index.DimensionAt = at;
                Index.DimensionEnd = at + ref.size();
                Index.DimensionRef = XmlUnescaped(ref);
            }
        } else if (P == Piece::EndTag && m_inData && name == m_sheetData) {
            Index.DataClose = m_scan.Begin();
            Index.DataEnd = m_scan.End();
            m_inData = false;
        }
    }

    bool RowBegins(Piece P, SheetIndex &Index, std::string &Error)
    {
        m_current = {};
        m_current.Begin = m_scan.Begin();
        m_rowElements = 0;
        m_rowCells = 0;
        // Rows are numbered as the sheet's readers take them: a missing r, or one not past the
        // previous row, gives the previous number plus one. Traced: r="3", no r, r="2" become 3, 4
        // and 5, and the last two are marked Renumber. r="03" stays 3 but is marked too, since it
        // is not written "3". When dropping results, rows keep Number 0.
        if (m_for == ReadFor::Filling) {
            const bool has = Has("r");
            const std::string written = Value("r");
            long long r = has ? LeadingNumber(written) : 0;
            if (r <= m_lastRow)
                r = m_lastRow + 1;
            if (r > kMaxSheetRows) {
                Error = "в листе строка с номером больше "_w + std::to_string(kMaxSheetRows);
                return false;
            }
            m_current.Number = static_cast<int>(r);
            m_current.Renumber = !has || written != std::to_string(r);
            m_lastRow = r;
        }
        // An empty row tag has no end tag, so the row ends at once.
        if (P == Piece::EmptyTag)
            return RowEnds(Index, Error);
        m_inRow = true;
        return true;
    }

    bool RowEnds(SheetIndex &Index, std::string &Error)
    {
        m_current.End = m_scan.End();
        m_inRow = false;
        m_inCell = false;
        // Filling keeps every row; dropping results keeps only rows holding a cached formula
        // result.
        if (m_for == ReadFor::Filling || m_current.DropsResults)
            Index.Rows.push_back(m_current);
        // Stop is polled after every 1024th row, both here and in the writer.
        if (++m_rowsRead % kRowsBetweenStops == 0 && Stopped(m_stop)) {
            Error = "заполнение прервано"_w;
            return false;
        }
        return true;
    }

    bool Cell(Piece P, std::string &Error)
    {
        const bool isCell = m_scan.Name() == m_c;
        if (P == Piece::EndTag) {
            // A cell ends holding a cached result when it had an f and either a v or a t
            // attribute.
            if (isCell && m_inCell && m_cellF && (m_cellV || m_cellT))
                m_current.DropsResults = true;
            m_inCell = false;
            return true;
        }
        // Any other element at depth 4 ends the cell state, so its children are not taken for a
        // cell's.
        if (!isCell) {
            m_inCell = false;
            return true;
        }
        if (++m_rowCells > static_cast<std::size_t>(kMaxSheetColumns)) {
            Error = "в строке "_w + std::to_string(m_current.Number) + " листа больше "_w +
                    std::to_string(kMaxSheetColumns) + " ячеек"_w;
            return false;
        }
        // An empty c tag has no children, so nothing inside it is looked at.
        m_inCell = P == Piece::StartTag;
        m_cellF = m_cellV = false;
        m_cellT = Has("t");
        return true;
    }

    bool FormulaRange(SheetIndex &Index, std::string &Error)
    {
        if (m_for != ReadFor::Filling)
            return true;
        const std::string type = Value("t");
        Range r{};
        // Only t="shared" or "array" with a readable ref counts. An unreadable ref is passed over
        // without an error.
        if ((type != "shared" && type != "array") || !ParseRange(Value("ref"), r))
            return true;
        if (Index.FormulaRanges.size() >= m_limits.MaxFormulaRanges) {
            Error = "в листе больше "_w + std::to_string(m_limits.MaxFormulaRanges) +
                    " общих формул и формул массива"_w;
            return false;
        }
        Index.FormulaRanges.push_back(r);
        return true;
    }

    XmlScanner m_scan;
    ReadFor m_for;
    const PackageLimits &m_limits;
    const std::atomic<bool> *m_stop;
    std::string m_sheetData, m_dimension, m_row, m_c, m_f, m_v;
    bool m_inData = false, m_inRow = false, m_inCell = false;
    bool m_cellF = false, m_cellV = false, m_cellT = false;
    RowEntry m_current;
    std::size_t m_rowElements = 0, m_rowCells = 0, m_rowsRead = 0;
    // The last row number given, so that numbering keeps rising.
    long long m_lastRow = 0;
};

// The columns that shared and array formulas cover in the current row:
// ranges come in at their top row and go after their bottom row, as the
// writes go down the sheet; a column is asked in a few steps however many
// ranges there are (a Fenwick tree of counts by column).
class FormulaCover {
public:
    explicit FormulaCover(std::vector<Range> Ranges) : m_byTop(std::move(Ranges))
    {
        // Two orders of the same ranges: one to add ranges as rows reach their top, one to remove
        // them once rows pass their bottom.
        std::sort(m_byTop.begin(), m_byTop.end(),
                  [](const Range &a, const Range &b) { return a.Top < b.Top; });
        m_byBottom = m_byTop;
        std::sort(m_byBottom.begin(), m_byBottom.end(),
                  [](const Range &a, const Range &b) { return a.Bottom < b.Bottom; });
    }

    // Row must never decrease between calls. Each range is added once when Top <= Row and removed
    // once when Bottom < Row.
    void MoveTo(int Row)
    {
        for (; m_in < m_byTop.size() && m_byTop[m_in].Top <= Row; ++m_in)
            Add(m_byTop[m_in], 1);
        for (; m_out < m_byBottom.size() && m_byBottom[m_out].Bottom < Row; ++m_out)
            Add(m_byBottom[m_out], -1);
    }

    bool Covers(int Column) const
    {
        int count = 0;
        // Prefix sum of the counts over columns 1 to Column, stepping down by the lowest set bit.
        for (int i = Column; i > 0; i -= i & -i)
            count += m_counts[static_cast<std::size_t>(i)];
        return count > 0;
    }

private:
    void Add(const Range &R, int Delta)
    {
        // A difference array: +Delta at Left and -Delta just after Right, so the prefix sum at a
        // column counts the ranges over it. Traced for B:D: Bump(2, 1) and Bump(5, -1). Covers(3)
        // sums 1 and Covers(5) sums 0.
        Bump(R.Left, Delta);
        Bump(R.Right + 1, -Delta);
    }
    void Bump(int Column, int Delta)
    {
        // Right + 1 can reach kMaxSheetColumns + 1, which is why the counts hold that index as
        // well (1-based).
        for (int i = Column; i <= kMaxSheetColumns + 1; i += i & -i)
            m_counts[static_cast<std::size_t>(i)] += Delta;
    }

    std::vector<Range> m_byTop, m_byBottom;
    std::size_t m_in = 0, m_out = 0;
    std::vector<int> m_counts = std::vector<int>(kMaxSheetColumns + 2, 0);
};

// The cells not written, at most kMaxNamedRefusals of them by name.
class Refusals {
public:
    explicit Refusals(std::vector<std::string> &Out) : m_out(Out) {}
    // The unnamed count is appended only when the object dies, so it lands after the named
    // refusals. FillSheetXml scopes the object in a block for that reason.
    ~Refusals()
    {
        if (m_unnamed)
            m_out.push_back("... и еще "_w + std::to_string(m_unnamed) + " ячеек"_w);
    }
    Refusals(const Refusals &) = delete;
    Refusals &operator=(const Refusals &) = delete;

    void Add(const SheetWrite &W, const std::string &Why, bool OnSheet = true)
    {
        // Beyond kMaxNamedRefusals only a count is kept. A write outside the sheet has no
        // reference, so it is named "row,column", e.g. "0,5".
        if (m_named >= kMaxNamedRefusals) {
            ++m_unnamed;
            return;
        }
        ++m_named;
        m_out.push_back((OnSheet ? CellReference(W.Row, W.Column)
                                 : std::to_string(W.Row) + "," + std::to_string(W.Column)) +
                        ": " + Why);
    }

private:
    std::vector<std::string> &m_out;
    std::size_t m_named = 0, m_unnamed = 0;
};

// A write that goes into the sheet.
struct Planned {
    int Row, Column;
    // Points into the caller's writes or into CutTexts, and both must outlive the plan.
    const SheetValue *Value;
};

// The writes that go into the sheet, in the sheet's order, and the refused
// ones named; Written is the range they cover.
std::vector<Planned> PlanWrites(const SheetIndex &Index, const std::vector<SheetWrite> &Writes,
                                std::deque<SheetValue> &CutTexts, Refusals &Refused,
                                std::optional<Range> &Written)
{
    std::vector<const SheetWrite *> order;
    order.reserve(Writes.size());
    for (const auto &w : Writes)
        order.push_back(&w);
    // The sort is stable, so two writes to one cell keep their order. Since Put applies them in
    // turn, the later one wins.
    std::stable_sort(order.begin(), order.end(), [](const SheetWrite *a, const SheetWrite *b) {
        return a->Row != b->Row ? a->Row < b->Row : a->Column < b->Column;
    });
    // The sorted order gives FormulaCover the rising rows that MoveTo needs.
    FormulaCover cover(Index.FormulaRanges);
    std::vector<Planned> planned;
    planned.reserve(order.size());
    std::size_t row = 0;
    for (const SheetWrite *w : order) {
        // Checked before the cover is moved, so out-of-range rows never reach it.
        if (w->Row < 1 || w->Row > kMaxSheetRows || w->Column < 1 || w->Column > kMaxSheetColumns) {
            Refused.Add(*w, "вне листа"_w, false);
            continue;
        }
        cover.MoveTo(w->Row);
        if (cover.Covers(w->Column)) {
            Refused.Add(*w, "ячейка общей формулы или формулы массива"_w);
            continue;
        }
        const SheetValue *value = &w->Value;
        // The formula is measured in UTF-16 units and refused at 8192 or more.
        if (value->What == SheetValue::Kind::Formula &&
            Utf16Length(value->Utf8) >= kMaxFormulaChars) {
            Refused.Add(*w, "формула длиннее 8192 знаков"_w);
            continue;
        }
        if (value->What == SheetValue::Kind::Text && Utf16Length(value->Utf8) > kMaxCellChars) {
            // A deque keeps earlier elements in place on push_back, so pointers to cut texts stay
            // valid.
            CutTexts.push_back({SheetValue::Kind::Text, CutToUtf16(value->Utf8, kMaxCellChars)});
            value = &CutTexts.back();
            Refused.Add(*w, "текст обрезан до 32767 знаков"_w);
        }
        // The row cursor only moves forward, as the sorted writes do.
        while (row < Index.Rows.size() && Index.Rows[row].Number < w->Row)
            ++row;
        // Clearing a cell of a row the sheet lacks changes nothing.
        const bool rowExists = row < Index.Rows.size() && Index.Rows[row].Number == w->Row;
        // Such a skip also leaves Written unchanged.
        if (value->What == SheetValue::Kind::Empty && !rowExists)
            continue;
        planned.push_back({w->Row, w->Column, value});
        if (!Written)
            Written = Range{w->Row, w->Column, w->Row, w->Column};
        Written->Top = std::min(Written->Top, w->Row);
        Written->Bottom = std::max(Written->Bottom, w->Row);
        Written->Left = std::min(Written->Left, w->Column);
        Written->Right = std::max(Written->Right, w->Column);
    }
    return planned;
}

// The new text of a worksheet: what does not change copied as it stands,
// changed rows read into a tree one at a time and written again.
class SheetWriter {
public:
    SheetWriter(std::string_view Xml, const SheetIndex &Index, const std::atomic<bool> *Stop)
        : m_xml(Xml), m_index(Index), N(Index.Prefix), m_stop(Stop)
    {
    }

    // Renumber: rows numbered implicitly get their number written.
    bool Write(const std::vector<Planned> &Writes, const std::string &DimensionRef,
               std::string &Out, std::string &Error)
    {
        m_out.reserve(m_xml.size() + Writes.size() * 48 + 64);
        // The dimension is spliced before or after the rows, depending on which side of sheetData
        // it lies, because CopyTo and Splice must move forward through the text.
        const bool dimension = !DimensionRef.empty() && m_index.DimensionAt != kNone;
        if (dimension && m_index.DimensionAt < m_index.DataBegin)
            Splice(m_index.DimensionAt, m_index.DimensionEnd, DimensionRef);
        if (!Rows(Writes, Error))
            return false;
        if (dimension && m_index.DimensionAt > m_index.DataBegin)
            Splice(m_index.DimensionAt, m_index.DimensionEnd, DimensionRef);
        CopyTo(m_xml.size());
        Out = std::move(m_out);
        return true;
    }

private:
    // m_pos is how far the original has been copied; every offset given must be at or past it.
    void CopyTo(std::size_t Offset)
    {
        m_out.append(m_xml.substr(m_pos, Offset - m_pos));
        m_pos = Offset;
    }
    void Splice(std::size_t Begin, std::size_t End, std::string_view Text)
    {
        CopyTo(Begin);
        m_out.append(Text);
        m_pos = End;
    }

    bool Rows(const std::vector<Planned> &Writes, std::string &Error)
    {
        std::size_t p = 0;
        const std::size_t n = Writes.size();
        // The index just past the last write in the same row as From.
        auto rowEnd = [&](std::size_t From) {
            std::size_t q = From;
            while (q < n && Writes[q].Row == Writes[From].Row)
                ++q;
            return q;
        };
        // Happens only when dropping results, since filling requires sheetData.
        if (m_index.DataBegin == kNone)
            return true;
        if (m_index.DataInner == kNone) {
            // An empty sheetData tag opens to take the new rows.
            if (n == 0)
                return true;
            // The tag minus its "/>" and trailing blanks becomes a start tag with its attributes
            // kept. "<x:sheetData />" turns into "<x:sheetData>", the new rows and
            // "</x:sheetData>".
            std::string_view tag =
                m_xml.substr(m_index.DataBegin, m_index.DataEnd - m_index.DataBegin);
            tag.remove_suffix(2);
            while (!tag.empty() && std::isspace(static_cast<unsigned char>(tag.back())))
                tag.remove_suffix(1);
            CopyTo(m_index.DataBegin);
            m_out.append(tag);
            m_out += '>';
            for (std::size_t q; p < n; p = q)
                m_out += NewRow(Writes, p, q = rowEnd(p));
            m_out += "</" + m_index.Prefix + "sheetData>";
            m_pos = m_index.DataEnd;
            return true;
        }
        std::size_t done = 0;
        for (const RowEntry &row : m_index.Rows) {
            if (++done % kRowsBetweenStops == 0 && Stopped(m_stop)) {
                Error = "заполнение прервано"_w;
                return false;
            }
            // Writes to rows the sheet lacks become new rows, inserted before the first row
            // numbered above them.
            if (p < n && Writes[p].Row < row.Number) {
                CopyTo(row.Begin);
                for (std::size_t q; p < n && Writes[p].Row < row.Number; p = q)
                    m_out += NewRow(Writes, p, q = rowEnd(p));
            }
            const std::size_t q = p < n && Writes[p].Row == row.Number ? rowEnd(p) : p;
            // A row is rebuilt if it gets writes, needs its number written or holds cached
            // results. Otherwise its bytes are copied unchanged.
            if (q > p || row.Renumber || row.DropsResults) {
                std::string text;
                if (!EditRow(row, Writes, p, q, text, Error))
                    return false;
                Splice(row.Begin, row.End, text);
            }
            p = q;
        }
        // Writes past the last row go just before the sheetData end tag.
        if (p < n) {
            CopyTo(m_index.DataClose);
            for (std::size_t q; p < n; p = q)
                m_out += NewRow(Writes, p, q = rowEnd(p));
        }
        return true;
    }

    void Put(pugi::xml_node Row, int Number, const std::vector<Planned> &Writes, std::size_t From,
             std::size_t To)
    {
        if (From == To)
            return;
        RowCells cells(Row, Number, N);
        for (std::size_t i = From; i < To; ++i) {
            const Planned &w = Writes[i];
            // Clearing uses Find, so it never creates a cell; a missing cell stays missing.
            pugi::xml_node cell = w.Value->What == SheetValue::Kind::Empty ? cells.Find(w.Column)
                                                                           : cells.Make(w.Column);
            if (cell)
                PutValue(cell, *w.Value, N);
        }
    }

    std::string NewRow(const std::vector<Planned> &Writes, std::size_t From, std::size_t To)
    {
        // One tree is reused for each row, reset before every use.
        m_doc.reset();
        pugi::xml_node row = m_doc.append_child(N.Row);
        row.append_attribute("r").set_value(std::to_string(Writes[From].Row).c_str());
        Put(row, Writes[From].Row, Writes, From, To);
        return PrintNodes(row);
    }

    bool EditRow(const RowEntry &Entry, const std::vector<Planned> &Writes, std::size_t From,
                 std::size_t To, std::string &Text, std::string &Error)
    {
        m_doc.reset();
        if (!LoadElement(m_doc, m_xml.substr(Entry.Begin, Entry.End - Entry.Begin), Error))
            return false;
        pugi::xml_node row = m_doc.document_element();
        if (Entry.Renumber)
            SetNumber(row, "r", std::to_string(Entry.Number));
        // Every formula cell of a rebuilt row loses its cached result before the writes, in
        // filling too.
        for (pugi::xml_node c : row.children(N.C))
            DropResult(c, N);
        Put(row, Entry.Number, Writes, From, To);
        Text = PrintNodes(row);
        return true;
    }

    std::string_view m_xml;
    const SheetIndex &m_index;
    const SheetNames N;
    const std::atomic<bool> *m_stop;
    pugi::xml_document m_doc;
    std::string m_out;
    std::size_t m_pos = 0;
};

} // namespace

bool FillSheetXml(std::string &Xml, const std::vector<SheetWrite> &Writes,
                  std::vector<std::string> &Refused, std::string &Error,
                  const PackageLimits &Limits, const std::atomic<bool> *Stop)
{
    SheetIndex index;
    // Xml and Refused change only once every step has succeeded.
    if (!SheetReader(Xml, ReadFor::Filling, Limits, Stop).Read(index, Error))
        return false;
    std::deque<SheetValue> cutTexts;
    std::optional<Range> written;
    std::vector<std::string> refused;
    std::vector<Planned> planned;
    {
        Refusals refusals(refused);
        planned = PlanWrites(index, Writes, cutTexts, refusals, written);
    }
    std::string dimension;
    Range r{};
    // The dimension grows only if the sheet has one that parses. Traced: "A1:C10" with writes
    // reaching E12 becomes "A1:E12", and a range of one cell is written as "A1".
    if (written && index.DimensionAt != kNone && ParseRange(index.DimensionRef, r)) {
        r.Top = std::min(r.Top, written->Top);
        r.Bottom = std::max(r.Bottom, written->Bottom);
        r.Left = std::min(r.Left, written->Left);
        r.Right = std::max(r.Right, written->Right);
        const std::string a = CellReference(r.Top, r.Left), b = CellReference(r.Bottom, r.Right);
        dimension = a == b ? a : a + ":" + b;
    }
    std::string out;
    if (!SheetWriter(Xml, index, Stop).Write(planned, dimension, out, Error))
        return false;
    Xml = std::move(out);
    Refused.insert(Refused.end(), std::make_move_iterator(refused.begin()),
                   std::make_move_iterator(refused.end()));
    return true;
}

bool DropFormulaResults(std::string &Xml, bool &Changed, std::string &Error,
                        const PackageLimits &Limits, const std::atomic<bool> *Stop)
{
    Changed = false;
    SheetIndex index;
    if (!SheetReader(Xml, ReadFor::DroppingResults, Limits, Stop).Read(index, Error))
        return false;
    // No row holds a cached formula result, so nothing changes.
    if (index.Rows.empty())
        return true;
    std::string out;
    // With no writes and no dimension, only the indexed rows are rebuilt. Their numbers are never
    // computed here, so they are left as written.
    if (!SheetWriter(Xml, index, Stop).Write({}, {}, out, Error))
        return false;
    Xml = std::move(out);
    Changed = true;
    return true;
}

bool SetFullCalculationOnLoad(std::string &WorkbookXml, std::string &Error,
                              const PackageLimits &Limits)
{
    XmlPart part;
    // The workbook part is loaded into a tree, with MaxTreeNodes passed as its bound.
    if (!part.Load(WorkbookXml, "workbook", Error, Limits.MaxTreeNodes))
        return false;
    const SheetNames N(part.Prefix());
    pugi::xml_node root = part.Root();
    pugi::xml_node calc = root.child(N.CalcPr);
    if (!calc) {
        // The place the schema gives it: after the defined names, before
        // whatever may follow them.
        static const char *const kAfter[] = {
            "oleSize",        "customWorkbookViews", "pivotCaches",
            "smartTagPr",     "smartTagTypes",       "webPublishing",
            "fileRecoveryPr", "webPublishObjects",   "extLst"};
        pugi::xml_node before;
        // calcPr goes before the first child named in kAfter, or at the end if there is none.
        for (pugi::xml_node n : root.children()) {
            const std::string name = n.name();
            if (std::any_of(std::begin(kAfter), std::end(kAfter),
                            [&](const char *a) { return name == part.Prefix() + a; })) {
                before = n;
                break;
            }
        }
        calc = before ? root.insert_child_before(N.CalcPr, before) : root.append_child(N.CalcPr);
    }
    // An existing attribute is overwritten and a missing one added; calcPr's other attributes
    // stay.
    pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
    (full ? full : calc.append_attribute("fullCalcOnLoad")).set_value("1");
    WorkbookXml = part.Save();
    return true;
}

} // namespace qdm
