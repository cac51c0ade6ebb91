/*
 * Tests spreadsheet value classification, A1 cell references and the patching of worksheet and
 * workbook XML. FillSheetXml merges cell writes into a sheet's sheetData. DropFormulaResults
 * strips cached formula values from other sheets. SetFullCalculationOnLoad marks the workbook for
 * recalculation. Values go through Utf8ToWin and then ClassifyValue, which gives a kind and the
 * UTF-8 text to store. Expectations compare whole XML strings, so they fix attribute order, which
 * rows are rewritten and which copied as they stand, and that a refused input leaves the text
 * untouched.
 */
#include "reports/SheetXml.h"

#include "core/Win1251.h"
#include "reports/SheetValues.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qdm;

namespace {

using Kind = SheetValue::Kind;

// The root start tag with the SpreadsheetML main namespace as its default namespace.
const std::string kNs =
    R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)";

// Builds a whole worksheet part: the declaration, CRLF, the root, optional elements before and
// after sheetData, and the closing tag.
std::string Sheet(const std::string &Data, const std::string &Before = "",
                  const std::string &After = "")
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\r\n" +
           kNs + Before + "<sheetData>" + Data + "</sheetData>" + After + "</worksheet>";
}

// Converts the UTF-8 test text to Win1251 before classifying, the same path program values take.
SheetWrite Put(int Row, int Column, const char *ValueUtf8)
{
    return {Row, Column, ClassifyValue(Utf8ToWin(ValueUtf8))};
}

struct ValueCase {
    const char *Utf8;
    Kind What;
    // The text ClassifyValue keeps in Utf8, after trimming or rewriting.
    const char *Stored;
};

// Numbers are trimmed. A decimal comma becomes a point, a leading plus is dropped and the exponent
// letter is upper-cased. An overflowing exponent, several commas, an inner space, a lone sign or a
// dangling exponent make text. A leading = makes a formula stored without it, but a lone = is
// text. Only "" is Empty, so spaces alone are text. Control characters other than tab are removed.
// The literal is split after \x01 so the b does not join the hex escape.
TEST(SheetValues, NumbersFormulasAndTexts)
{
    const ValueCase cases[] = {
        {"", Kind::Empty, ""},
        {"1250", Kind::Number, "1250"},
        {" -1250,50 ", Kind::Number, "-1250.50"},
        {"+3.25", Kind::Number, "3.25"},
        {".5", Kind::Number, ".5"},
        {"1e3", Kind::Number, "1E3"},
        {"1e999", Kind::Text, "1e999"},
        {"1,2,3", Kind::Text, "1,2,3"},
        {"12 345", Kind::Text, "12 345"},
        {"-", Kind::Text, "-"},
        {"1e", Kind::Text, "1e"},
        {"=SUM(A1:A3)", Kind::Formula, "SUM(A1:A3)"},
        {"=", Kind::Text, "="},
        {"Итого: 5", Kind::Text, "Итого: 5"},
        {"  ", Kind::Text, "  "},
        {"a\x01"
         "b\tc",
         Kind::Text, "ab\tc"},
    };
    for (const auto &c : cases) {
        const SheetValue v = ClassifyValue(Utf8ToWin(c.Utf8));
        EXPECT_EQ(v.What, c.What) << c.Utf8;
        EXPECT_EQ(v.Utf8, c.Stored) << c.Utf8;
    }
}

// Columns use letters in bijective base 26: 27 is AA and 26 × 26 + 26 = 702 is ZZ. XFD (16384) and
// 1048576 are the last column and row. Parsing accepts $ markers. It rejects a missing part, row
// 0, anything past XFD or 1048576, lower case, trailing letters and four letters.
TEST(SheetValues, CellReferencesBothWays)
{
    const struct {
        int Row, Column;
        const char *Ref;
    } cases[] = {{1, 1, "A1"},
                 {12, 26, "Z12"},
                 {3, 27, "AA3"},
                 {1048576, 16384, "XFD1048576"},
                 {7, 702, "ZZ7"}};
    for (const auto &c : cases) {
        EXPECT_EQ(CellReference(c.Row, c.Column), c.Ref);
        int r = 0, col = 0;
        ASSERT_TRUE(ParseCellReference(c.Ref, r, col)) << c.Ref;
        EXPECT_EQ(r, c.Row);
        EXPECT_EQ(col, c.Column);
    }
    int r = 0, c = 0;
    EXPECT_TRUE(ParseCellReference("$B$3", r, c));
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "a1", "A1B", "AAAA1"})
        EXPECT_FALSE(ParseCellReference(bad, r, c)) << bad;
}

struct FillCase {
    const char *Name;
    std::string Before;
    std::vector<SheetWrite> Writes;
    std::string After;
    // Cell names expected among the refusals, in the order FillSheetXml reports them.
    std::vector<std::string> Refused;
};

class SheetFilling : public ::testing::TestWithParam<FillCase> {};

TEST_P(SheetFilling, WritesCellsAndKeepsTheRest)
{
    const FillCase &c = GetParam();
    std::string xml = c.Before;
    std::vector<std::string> refused;
    std::string error;
    ASSERT_TRUE(FillSheetXml(xml, c.Writes, refused, error)) << error;
    EXPECT_EQ(xml, c.After);
    // Each refusal reads "cell: reason", so only the part before the first colon is compared.
    std::vector<std::string> refusedCells;
    for (const auto &r : refused)
        refusedCells.push_back(r.substr(0, r.find(':')));
    EXPECT_EQ(refusedCells, c.Refused);
}

// The expected XML shows several rules. A rewritten cell keeps its style s but loses spans and a
// shared-string type. Text goes inline, with xml:space="preserve" when it has edge spaces. Cells
// and rows are put in column and row order. Cells and rows without r get explicit numbers from
// their position. The later of two writes to a cell wins. An empty value leaves a bare styled cell
// and adds nothing where no cell was. Writes into a shared formula's cells or an array formula's
// range are refused, listed in sheet order. Every formula loses its cached value. The dimension
// grows and other elements stay. A namespace prefix is kept, and a self-closing sheetData is
// opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, SheetFilling,
    ::testing::Values(
        FillCase{
            "NumberTextAndFormulaKeepTheCellStyle",
            Sheet(R"(<row r="2" spans="1:3"><c r="B2" s="4" t="s"><v>0</v></c></row>)"),
            {Put(2, 2, "12,5"), Put(2, 3, " Иванов "), Put(2, 1, "=B2*2")},
            Sheet(
                R"(<row r="2"><c r="A2"><f>B2*2</f></c><c r="B2" s="4"><v>12.5</v></c>)"
                R"(<c r="C2" t="inlineStr"><is><t xml:space="preserve"> Иванов </t></is></c></row>)"),
            {}},
        FillCase{
            "RowsAndCellsGoInOrderAndImplicitPositionsBecomeExplicit",
            Sheet(
                R"(<row r="3"><c><v>1</v></c><c><v>2</v></c></row><row><c r="B4"><v>3</v></c></row>)"),
            {Put(5, 1, "x"), Put(1, 1, "y"), Put(3, 2, "7"), Put(4, 1, "z")},
            Sheet(
                R"(<row r="1"><c r="A1" t="inlineStr"><is><t>y</t></is></c></row>)"
                R"(<row r="3"><c r="A3"><v>1</v></c><c r="B3"><v>7</v></c></row>)"
                R"(<row r="4"><c r="A4" t="inlineStr"><is><t>z</t></is></c><c r="B4"><v>3</v></c></row>)"
                R"(<row r="5"><c r="A5" t="inlineStr"><is><t>x</t></is></c></row>)"),
            {}},
        FillCase{
            "LaterWriteToACellWinsAndEmptyValueClearsOnlyTheContents",
            Sheet(R"(<row r="1"><c r="A1" s="2"><v>5</v></c></row>)"),
            {Put(1, 2, "a"), Put(1, 2, "b"), Put(1, 1, ""), Put(9, 9, "")},
            Sheet(
                R"(<row r="1"><c r="A1" s="2"/><c r="B1" t="inlineStr"><is><t>b</t></is></c></row>)"),
            {}},
        FillCase{
            "FormulasLoseCachedResultsAndSharedRangesAreRefused",
            Sheet(
                R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A2" si="0">B1*2</f><v>4</v></c>)"
                R"(<c r="C1" t="str"><f>"x"</f><v>x</v></c></row>)"
                R"(<row r="2"><c r="A2"><f t="shared" si="0"/><v>6</v></c></row>)"
                R"(<row r="5"><c r="D5"><f t="array" ref="D5:E6">TRANSPOSE(A1:B2)</f><v>1</v></c></row>)"),
            {Put(2, 1, "1"), Put(6, 5, "2"), Put(1, 1, "3"), Put(1, 2, "4")},
            Sheet(
                R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A2" si="0">B1*2</f></c>)"
                R"(<c r="B1"><v>4</v></c><c r="C1"><f>"x"</f></c></row>)"
                R"(<row r="2"><c r="A2"><f t="shared" si="0"/></c></row>)"
                R"(<row r="5"><c r="D5"><f t="array" ref="D5:E6">TRANSPOSE(A1:B2)</f></c></row>)"),
            {"A1", "A2", "E6"}},
        FillCase{
            "DimensionGrowsAndTheRestOfTheSheetStays",
            Sheet(
                "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
                R"(<dimension ref="A1"/><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" state="frozen"/></sheetView></sheetViews>)",
                R"(<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>)"),
            {Put(3, 4, "x")},
            Sheet(
                "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"3\"><c r=\"D3\" "
                "t=\"inlineStr\"><is><t>x</t></is></c></row>",
                R"(<dimension ref="A1:D3"/><sheetViews><sheetView workbookViewId="0"><pane ySplit="1" state="frozen"/></sheetView></sheetViews>)",
                R"(<mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells>)"),
            {}},
        FillCase{
            "PrefixedNamespaceAndEmptySheetData",
            R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData/></x:worksheet>)",
            {Put(1, 1, "5")},
            R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData><x:row r="1"><x:c r="A1"><x:v>5</x:v></x:c></x:row></x:sheetData></x:worksheet>)",
            {}}),
    [](const auto &info) { return std::string(info.param.Name); });

// For each input the call fails, sets an error and leaves the XML exactly as given. Inputs include
// a document type with entities, a wrong root or namespace, no sheetData, rows past 1048576
// whether numbered so or coming after the last one, and malformed markup anywhere in the part.
TEST(SheetFillingErrors, WhatIsNoWorksheetIsRefused)
{
    const std::string bad[] = {
        "",
        "<worksheet><sheetData>",
        R"(<workbook xmlns="x"><sheetData/></workbook>)",
        R"(<worksheet xmlns="x"><cols/></worksheet>)",
        R"(<!DOCTYPE worksheet [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row></sheetData></worksheet>)",
        // Rows past the sheet's last one, numbered so or coming after it.
        Sheet(R"(<row r="1048577"/>)"),
        Sheet(R"(<row r="2147483647"/><row/>)"),
        Sheet(R"(<row r="99999999999"/>)"),
        Sheet(R"(<row r="1048576"/><row/>)"),
        // Markup that is not well-formed, wherever it lies.
        Sheet(R"(<row r="1"><c r="A1"><v>1</c></v></row>)"),
        Sheet(R"(<row r=1/>)"),
        Sheet(R"(<row r="1"/>)", R"(<cols><col min="1" max="2"/></cols)"),
        Sheet("", "<!-- never closed"),
        Sheet("", "", "<![CDATA[x]]"),
        Sheet("") + "<worksheet/>",
        "text" + Sheet(""),
        Sheet("<row r=\"1\"><c r=\"A1\"><is><t>a<b</t></is></c></row>"),
        Sheet("", R"(<x a="1"b="2"/>)"),
    };
    for (const auto &xml : bad) {
        std::string patched = xml, error;
        std::vector<std::string> refused;
        EXPECT_FALSE(FillSheetXml(patched, {Put(1, 1, "x")}, refused, error)) << xml;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(patched, xml);
    }
}

// Text is cut to 32767 characters. The 9000-character formula, row 0 and column 16385 are refused
// and not written. The cut text is reported as well, which makes four refusals.
TEST(SheetFillingErrors, WhatTheSheetCannotHoldIsCutOrRefused)
{
    std::string xml = Sheet("");
    std::vector<std::string> refused;
    std::string error;
    SheetWrite text{1, 1, {Kind::Text, std::string(40000, 'a')}};
    SheetWrite formula{1, 2, {Kind::Formula, std::string(9000, '1')}};
    SheetWrite rowZero{0, 1, {Kind::Number, "1"}};
    SheetWrite pastLastColumn{2, 16385, {Kind::Number, "1"}};
    ASSERT_TRUE(FillSheetXml(xml, {text, formula, rowZero, pastLastColumn}, refused, error))
        << error;
    EXPECT_NE(xml.find(std::string(32767, 'a') + "</t>"), std::string::npos);
    EXPECT_EQ(xml.find("<c r=\"B1\""), std::string::npos);
    EXPECT_EQ(xml.find("<row r=\"0\""), std::string::npos);
    EXPECT_EQ(xml.find("<row r=\"2\""), std::string::npos);
    EXPECT_EQ(refused.size(), 4u);

    // A sheet whose last row is 1048576 still accepts writes above it, since no row follows it.
    std::string lastRow = Sheet(R"(<row r="1048576"/>)");
    EXPECT_TRUE(FillSheetXml(lastRow, {Put(1, 1, "x")}, refused, error)) << error;
}

// Rows that do not change are copied as they stand, however they are
// written; only the rows written into, numbered by position or holding
// cached formula results are written again.
TEST(SheetFillingStreams, RowsThatDoNotChangeStayByteForByte)
{
    // This row uses single quotes, extra spaces, entity references and a following comment. It is
    // not written into, so it must come back byte for byte.
    const std::string untouched =
        "\r\n  <row r='2' spans=\"1:3\" ><c r=\"B2\" s=\"1\"><v>1</v></c>"
        "<c r=\"C2\" t=\"inlineStr\"><is><t>&amp;&#x41;</t></is></c></row><!-- note -->"
        "<row r=\"7\"><c r=\"A7\"><f>B7</f></c></row>";
    std::string xml = Sheet("<row r=\"1\"><c r=\"A1\"><v>0</v></c></row>" + untouched +
                            "<row><c><f>1+1</f><v>2</v></c></row>");
    std::vector<std::string> refused;
    std::string error;
    // Row 1 is rewritten to take B1. The unnumbered last row becomes row 8, after row 7, and loses
    // its cached 2. Row 9 is added after it.
    ASSERT_TRUE(FillSheetXml(xml, {Put(1, 2, "5"), Put(9, 1, "x")}, refused, error)) << error;
    EXPECT_EQ(xml,
              Sheet(R"(<row r="1"><c r="A1"><v>0</v></c><c r="B1"><v>5</v></c></row>)" + untouched +
                    R"(<row r="8"><c><f>1+1</f></c></row>)"
                    R"(<row r="9"><c r="A9" t="inlineStr"><is><t>x</t></is></c></row>)"));
}

TEST(SheetFillingStreams, OnlyTheFirstThousandRefusedCellsAreNamed)
{
    // The shared formula covers A1:A5000, so all 3000 writes are refused. Only the first
    // kMaxNamedRefusals are named, 1000 here since entry 999 is A1000. One summary entry follows,
    // counting the 2000 left.
    std::string xml =
        Sheet(R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A5000" si="0">B1</f></c></row>)");
    std::vector<SheetWrite> writes;
    for (int r = 1; r <= 3000; ++r)
        writes.push_back(Put(r, 1, "1"));
    std::vector<std::string> refused;
    std::string error;
    ASSERT_TRUE(FillSheetXml(xml, writes, refused, error)) << error;
    ASSERT_EQ(refused.size(), kMaxNamedRefusals + 1);
    EXPECT_EQ(refused[999].substr(0, 6), "A1000:");
    EXPECT_EQ(WinToUtf8(refused.back()), "... и еще 2000 ячеек");
}

// Only formula cells change. Their cached value and t="str" go, and plain values stay. A second
// run finds nothing to drop, so changed comes back false.
TEST(SheetFillingStreams, OtherSheetsLoseCachedResultsOnly)
{
    const std::string rows = R"(<row r="1"><c r="A1"><v>3</v></c></row>)"
                             R"(<row r="2"><c r="A2" t="str"><f>"x"</f><v>x</v></c></row>)";
    std::string xml = Sheet(rows), error;
    bool changed = false;
    ASSERT_TRUE(DropFormulaResults(xml, changed, error)) << error;
    EXPECT_TRUE(changed);
    EXPECT_EQ(xml, Sheet(R"(<row r="1"><c r="A1"><v>3</v></c></row>)"
                         R"(<row r="2"><c r="A2"><f>"x"</f></c></row>)"));
    ASSERT_TRUE(DropFormulaResults(xml, changed, error)) << error;
    EXPECT_FALSE(changed);
}

// calcPr goes after definedNames and before extLst, or at the end when nothing follows. An
// existing fullCalcOnLoad="0" becomes "1" in place, and other attributes are kept.
TEST(WorkbookCalculation, FullCalculationOnLoadIsSetInItsPlace)
{
    const struct {
        std::string In, Out;
    } cases[] = {
        {R"(<workbook xmlns="w"><sheets/><definedNames/><extLst/></workbook>)",
         R"(<workbook xmlns="w"><sheets/><definedNames/><calcPr fullCalcOnLoad="1"/><extLst/></workbook>)"},
        {R"(<workbook xmlns="w"><sheets/><calcPr calcId="191029" fullCalcOnLoad="0"/></workbook>)",
         R"(<workbook xmlns="w"><sheets/><calcPr calcId="191029" fullCalcOnLoad="1"/></workbook>)"},
        {R"(<workbook xmlns="w"><sheets/></workbook>)",
         R"(<workbook xmlns="w"><sheets/><calcPr fullCalcOnLoad="1"/></workbook>)"},
    };
    for (const auto &c : cases) {
        std::string xml = c.In, error;
        ASSERT_TRUE(SetFullCalculationOnLoad(xml, error)) << error;
        EXPECT_EQ(xml, c.Out);
    }
}

} // namespace
