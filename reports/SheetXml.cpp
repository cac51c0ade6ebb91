#include "reports/SheetXml.h"

#include "core/Win1251.h"
#include "reports/ExcelBlocks.h"
#include "reports/XmlParts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

namespace qdm {

namespace {

// Excel's own limits: a longer text or formula makes it refuse the file.
constexpr int kMaxCellChars = 32767;
constexpr int kMaxFormulaChars = 8192;

struct Range {
    int Top, Left, Bottom, Right;
    bool Holds(int r, int c) const { return r >= Top && r <= Bottom && c >= Left && c <= Right; }
};

bool ParseRange(const std::string &Ref, Range &R)
{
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
    return int(QString::fromUtf8(Utf8).size());
}

std::string CutToUtf16(const std::string &Utf8, int Max)
{
    QString q = QString::fromUtf8(Utf8);
    q.truncate(Max);
    if (!q.isEmpty() && q.back().isHighSurrogate())
        q.chop(1);
    return q.toUtf8().toStdString();
}

// The element names of a part, with its namespace prefix.
class SheetNames {
public:
    explicit SheetNames(const std::string &Prefix)
    {
        static const char *const kLocal[] = {"row", "c",         "v",         "f",      "is",
                                             "t",   "sheetData", "dimension", "extLst", "calcPr"};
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
    SheetNames(const SheetNames &) = delete;
    SheetNames &operator=(const SheetNames &) = delete;

    const char *Row, *C, *V, *F, *Is, *T, *SheetData, *Dimension, *ExtLst, *CalcPr;

private:
    std::array<std::string, 10> m_names;
};

void DropResult(pugi::xml_node Cell, const SheetNames &N)
{
    if (Cell.child(N.F)) {
        while (pugi::xml_node v = Cell.child(N.V))
            Cell.remove_child(v);
        Cell.remove_attribute("t");
    }
}

// The worksheet's rows by number, each with an explicit "r": inserting a row
// must not renumber rows that relied on their position. A row numbered, or
// coming, past the sheet's last row (kMaxSheetRows) makes the sheet one that
// no spreadsheet reads: PastLastRow() is then true and the rows after it are
// left out.
class SheetRows {
public:
    SheetRows(pugi::xml_node SheetData, const SheetNames &Names) : m_data(SheetData), N(Names)
    {
        long long last = 0;
        for (pugi::xml_node row : m_data.children(N.Row)) {
            long long r = row.attribute("r").as_llong(0);
            if (r <= last)
                r = last + 1;
            if (r > kMaxSheetRows) {
                m_pastLastRow = true;
                return;
            }
            SetNumber(row, "r", std::to_string(r));
            m_rows.emplace(static_cast<int>(r), row);
            last = r;
        }
    }

    bool PastLastRow() const { return m_pastLastRow; }

    template <typename F> void ForEachCell(F &&Visit)
    {
        for (auto &[r, row] : m_rows)
            for (pugi::xml_node c : row.children(N.C))
                Visit(r, c);
    }

    pugi::xml_node Find(int R) const
    {
        auto it = m_rows.find(R);
        return it == m_rows.end() ? pugi::xml_node() : it->second;
    }

    pugi::xml_node Row(int R)
    {
        auto it = m_rows.lower_bound(R);
        if (it != m_rows.end() && it->first == R)
            return it->second;
        pugi::xml_node row = it == m_rows.end() ? m_data.append_child(N.Row)
                                                : m_data.insert_child_before(N.Row, it->second);
        row.append_attribute("r").set_value(std::to_string(R).c_str());
        m_rows.emplace_hint(it, R, row);
        return row;
    }

private:
    static void SetNumber(pugi::xml_node Node, const char *Name, const std::string &V)
    {
        pugi::xml_attribute a = Node.attribute(Name);
        if (!a)
            a = Node.prepend_attribute(Name);
        if (std::string(a.value()) != V)
            a.set_value(V.c_str());
    }

    pugi::xml_node m_data;
    const SheetNames &N;
    std::map<int, pugi::xml_node> m_rows;
    bool m_pastLastRow = false;
};

// The cells of one row by column, each with an explicit reference.
class RowCells {
public:
    RowCells(pugi::xml_node Row, int R, const SheetNames &Names) : m_row(Row), m_r(R), N(Names)
    {
        m_row.remove_attribute("spans");
        int last = 0;
        for (pugi::xml_node c : m_row.children(N.C)) {
            int row = 0, column = 0;
            if (!ParseCellReference(c.attribute("r").value(), row, column) || column <= last) {
                column = last + 1;
                pugi::xml_attribute a = c.attribute("r");
                (a ? a : c.prepend_attribute("r")).set_value(CellReference(m_r, column).c_str());
            }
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
        auto it = m_cells.lower_bound(Column);
        if (it != m_cells.end() && it->first == Column)
            return it->second;
        // Cells come before anything else a row may hold (its extension list).
        pugi::xml_node before = it != m_cells.end() ? it->second : m_row.child(N.ExtLst);
        pugi::xml_node c =
            before ? m_row.insert_child_before(N.C, before) : m_row.append_child(N.C);
        c.append_attribute("r").set_value(CellReference(m_r, Column).c_str());
        m_cells.emplace_hint(it, Column, c);
        return c;
    }

private:
    pugi::xml_node m_row;
    int m_r;
    const SheetNames &N;
    std::map<int, pugi::xml_node> m_cells;
};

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
    ClearContents(Cell);
    switch (V.What) {
    case SheetValue::Kind::Empty:
        break;
    case SheetValue::Kind::Number:
        Cell.append_child(N.V).text().set(V.Utf8.c_str());
        break;
    case SheetValue::Kind::Formula:
        Cell.append_child(N.F).text().set(V.Utf8.c_str());
        break;
    case SheetValue::Kind::Text: {
        Cell.append_attribute("t").set_value("inlineStr");
        pugi::xml_node t = Cell.append_child(N.Is).append_child(N.T);
        if (!V.Utf8.empty() && (std::isspace(static_cast<unsigned char>(V.Utf8.front())) ||
                                std::isspace(static_cast<unsigned char>(V.Utf8.back()))))
            t.append_attribute("xml:space").set_value("preserve");
        t.text().set(V.Utf8.c_str());
        break;
    }
    }
}

void WidenDimension(pugi::xml_node Root, const SheetNames &N, const std::vector<SheetWrite> &Writes)
{
    pugi::xml_node dim = Root.child(N.Dimension);
    Range r{};
    if (!dim || Writes.empty() || !ParseRange(dim.attribute("ref").value(), r))
        return;
    for (const auto &w : Writes) {
        r.Top = std::min(r.Top, w.Row);
        r.Bottom = std::max(r.Bottom, w.Row);
        r.Left = std::min(r.Left, w.Column);
        r.Right = std::max(r.Right, w.Column);
    }
    const std::string a = CellReference(r.Top, r.Left), b = CellReference(r.Bottom, r.Right);
    dim.attribute("ref").set_value((a == b ? a : a + ":" + b).c_str());
}

// The shared and array formula ranges of the sheet, and every formula cell
// without its cached result.
std::vector<Range> FormulaRangesDroppingResults(SheetRows &Rows, const SheetNames &N)
{
    std::vector<Range> ranges;
    Rows.ForEachCell([&](int, pugi::xml_node c) {
        pugi::xml_node f = c.child(N.F);
        if (!f)
            return;
        const std::string type = f.attribute("t").value();
        Range r{};
        if ((type == "shared" || type == "array") && ParseRange(f.attribute("ref").value(), r))
            ranges.push_back(r);
        DropResult(c, N);
    });
    return ranges;
}

std::string Refusal(const SheetWrite &W, const std::string &Why)
{
    return CellReference(W.Row, W.Column) + ": " + Why;
}

} // namespace

bool FillSheetXml(std::string &Xml, const std::vector<SheetWrite> &Writes,
                  std::vector<std::string> &Refused, std::string &Error)
{
    XmlPart part;
    if (!part.Load(Xml, "worksheet", Error))
        return false;
    const SheetNames N(part.Prefix());
    pugi::xml_node data = part.Root().child(N.SheetData);
    if (!data) {
        Error = "в листе нет данных ячеек (sheetData)"_w;
        return false;
    }
    SheetRows rows(data, N);
    if (rows.PastLastRow()) {
        Error = "в листе строка с номером больше "_w + std::to_string(kMaxSheetRows);
        return false;
    }
    // The formula ranges by their first row, swept along with the writes
    // (which go row by row): only the ranges over the current row are asked.
    std::vector<Range> formulaRanges = FormulaRangesDroppingResults(rows, N);
    std::sort(formulaRanges.begin(), formulaRanges.end(),
              [](const Range &a, const Range &b) { return a.Top < b.Top; });
    std::size_t nextRange = 0;
    std::vector<Range> overRow;

    std::vector<const SheetWrite *> order;
    order.reserve(Writes.size());
    for (const auto &w : Writes)
        order.push_back(&w);
    std::stable_sort(order.begin(), order.end(), [](const SheetWrite *a, const SheetWrite *b) {
        return a->Row != b->Row ? a->Row < b->Row : a->Column < b->Column;
    });

    std::vector<SheetWrite> written;
    int currentRow = 0;
    std::optional<RowCells> cells;
    for (const SheetWrite *w : order) {
        if (w->Row < 1 || w->Row > kMaxSheetRows || w->Column < 1 || w->Column > kMaxSheetColumns) {
            Refused.push_back(std::to_string(w->Row) + "," + std::to_string(w->Column) + ": " +
                              "вне листа"_w);
            continue;
        }
        if (w->Row != currentRow) {
            currentRow = w->Row;
            cells.reset();
            for (; nextRange < formulaRanges.size() && formulaRanges[nextRange].Top <= currentRow;
                 ++nextRange)
                overRow.push_back(formulaRanges[nextRange]);
            std::erase_if(overRow, [&](const Range &r) { return r.Bottom < currentRow; });
        }
        if (std::any_of(overRow.begin(), overRow.end(),
                        [&](const Range &r) { return r.Holds(w->Row, w->Column); })) {
            Refused.push_back(Refusal(*w, "ячейка общей формулы или формулы массива"_w));
            continue;
        }
        SheetValue value = w->Value;
        if (value.What == SheetValue::Kind::Formula &&
            Utf16Length(value.Utf8) >= kMaxFormulaChars) {
            Refused.push_back(Refusal(*w, "формула длиннее 8192 знаков"_w));
            continue;
        }
        if (value.What == SheetValue::Kind::Text && Utf16Length(value.Utf8) > kMaxCellChars) {
            value.Utf8 = CutToUtf16(value.Utf8, kMaxCellChars);
            Refused.push_back(Refusal(*w, "текст обрезан до 32767 знаков"_w));
        }
        if (!cells) {
            // Clearing a cell of a row the sheet lacks changes nothing.
            pugi::xml_node row = value.What == SheetValue::Kind::Empty ? rows.Find(currentRow)
                                                                       : rows.Row(currentRow);
            if (!row)
                continue;
            cells.emplace(row, currentRow, N);
        }
        pugi::xml_node cell =
            value.What == SheetValue::Kind::Empty ? cells->Find(w->Column) : cells->Make(w->Column);
        if (cell)
            PutValue(cell, value, N);
        written.push_back(*w);
    }
    WidenDimension(part.Root(), N, written);
    Xml = part.Save();
    return true;
}

bool DropFormulaResults(std::string &Xml, bool &Changed, std::string &Error)
{
    Changed = false;
    XmlPart part;
    if (!part.Load(Xml, "worksheet", Error))
        return false;
    const SheetNames N(part.Prefix());
    for (pugi::xml_node row : part.Root().child(N.SheetData).children(N.Row))
        for (pugi::xml_node c : row.children(N.C))
            if (c.child(N.F) && (c.child(N.V) || c.attribute("t"))) {
                DropResult(c, N);
                Changed = true;
            }
    if (Changed)
        Xml = part.Save();
    return true;
}

bool SetFullCalculationOnLoad(std::string &WorkbookXml, std::string &Error)
{
    XmlPart part;
    if (!part.Load(WorkbookXml, "workbook", Error))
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
    pugi::xml_attribute full = calc.attribute("fullCalcOnLoad");
    (full ? full : calc.append_attribute("fullCalcOnLoad")).set_value("1");
    WorkbookXml = part.Save();
    return true;
}

} // namespace qdm
