#include "reports/BoxTables.h"

#include "support/Cp866Text.h"
#include "support/Occurrences.h"

#include <gtest/gtest.h>

using namespace qdm;
using test::Cp866;
using test::Occurrences;

namespace {

std::string Html(const char *Utf8)
{
    return TextToHtml(Cp866(Utf8));
}

} // namespace

TEST(BoxTables, SimpleTableAndTheTextAroundIt)
{
    const std::string html = Html("Заголовок\n"
                                  "┌──┬──┐\n"
                                  "│ab│cd│\n"
                                  "├──┼──┤\n"
                                  "│ef│gh│\n"
                                  "└──┴──┘\n"
                                  "после");
    // No PRE opens before the first table, which closes one; the text after
    // a table opens one, which nothing closes.
    EXPECT_EQ(html, Cp866("Заголовок\n </pre>\n"
                          "<TABLE BORDER=\"1\" BORDERCOLOR=\"DARKBLUE\">\n<TR>\n<TD>ab\n<TD>cd"
                          "\n<TR>\n<TD>ef\n<TD>gh\n</TABLE> <pre>после\n"));
}

TEST(BoxTables, FramesThatCloseAndFramesThatDoNot)
{
    struct Case {
        const char *text;
        std::size_t tables;
    };
    const Case cases[] = {
        // A table on the first line is converted; its line is kept.
        {"┌─┐\n│1│\n└─┘", 1},
        // A ╜ corner closes like ╝; double and mixed frames.
        {"x\n╓──╖\n║a ║\n╙──╜", 1},
        {"x\n╔═╤═╗\n║a│b║\n╟─┼─╢\n║c│d║\n╚═╧═╝", 1},
        // Open at the right, at the bottom, or a bottom-left corner out of
        // line: text.
        {"x\n┌──\n│a│\n└─┘", 0},
        {"x\n┌─┐\n│a│\n", 0},
        {"x\n┌──┐\n│a │\n └─┘", 0},
        {"x\n┌─┐\n│a│\n└─┘\n┌─┐\n│b│\n└─┘", 2},
    };
    for (const Case &c : cases) {
        const std::string html = Html(c.text);
        EXPECT_EQ(Occurrences(html, "<TABLE"), c.tables) << c.text;
        if (c.tables == 0) { // the frame's lines pass on, box drawing included
            EXPECT_NE(html.find(Cp866("│a")), std::string::npos) << c.text;
        }
    }
    EXPECT_EQ(Html("only line"), "only line\r\n");
    EXPECT_EQ(TextToHtml(""), "");
}

TEST(BoxTables, SpansComeFromTheBoundariesOfAllCells)
{
    // A header over two columns above a full separator: spanned whether the
    // data lines below are one or two.
    const std::string twoLines = Html("x\n"
                                      "┌─────┐\n"
                                      "│Итого│\n"
                                      "├──┬──┤\n"
                                      "│a │b │\n"
                                      "│c │d │\n"
                                      "└──┴──┘");
    EXPECT_NE(twoLines.find("<TD COLSPAN=2>" + Cp866("Итого")), std::string::npos);
    const std::string oneLine = Html("x\n"
                                     "┌─────┐\n"
                                     "│Итого│\n"
                                     "├──┬──┤\n"
                                     "│a │b │\n"
                                     "├──┼──┤\n"
                                     "│c │d │\n"
                                     "└──┴──┘");
    EXPECT_NE(oneLine.find("<TD COLSPAN=2>" + Cp866("Итого")), std::string::npos);
    EXPECT_EQ(Occurrences(oneLine, "<TR>"), 3u);

    // A name beside two ruled rows spans them.
    const std::string rows = Html("x\n"
                                  "┌────┬──┐\n"
                                  "│Name│ 1│\n"
                                  "│    ├──┤\n"
                                  "│    │ 2│\n"
                                  "└────┴──┘");
    EXPECT_NE(rows.find("<TD ROWSPAN=2>Name"), std::string::npos);
    EXPECT_EQ(Occurrences(rows, "<TR>"), 2u);
    EXPECT_EQ(Occurrences(rows, "<TD"), 3u);
}

TEST(BoxTables, CellTexts)
{
    struct Case {
        const char *cell; // the one line of a one-cell table
        const char *td;
    };
    const Case cases[] = {
        {"  1 234,50 ", "<TD ALIGN=RIGHT>1 234,50<br>"},
        {"-17.5", "<TD ALIGN=RIGHT>-17.5<br>"},
        {"          ", "<TD ALIGN=RIGHT><br>"},
        {" a   b  c ", "<TD>a b c"},
        {"12 шт", "<TD>12 шт"},
    };
    for (const Case &c : cases) {
        std::string rule;
        for (std::size_t i = 0; i < Cp866(c.cell).size(); ++i)
            rule += "─";
        const std::string frame = "x\n┌" + rule + "┐\n│" + c.cell + "│\n└" + rule + "┘";
        EXPECT_NE(Html(frame.c_str()).find(Cp866(c.td)), std::string::npos) << c.cell;
    }
    // Lines of text not divided by a rule form one cell.
    const std::string header = Html("x\n"
                                    "┌──────┬──────┐\n"
                                    "│Сумма │Дата  │\n"
                                    "│за год│опер. │\n"
                                    "└──────┴──────┘");
    EXPECT_NE(header.find(Cp866("<TD>Сумма <br>за год")), std::string::npos);
    EXPECT_EQ(Occurrences(header, "<TR>"), 1u);
}

TEST(BoxTables, UnruledDataRowsKeepEachAmountBesideItsName)
{
    const std::string html = Html("Долги\n"
                                  "╔════════╤═════════╗\n"
                                  "║Контраг.│  Сумма  ║\n"
                                  "╟────────┼─────────╢\n"
                                  "║Альфа   │  100,00 ║\n"
                                  "║Бета    │         ║\n"
                                  "║Гамма   │ -250,50 ║\n"
                                  "╚════════╧═════════╝");
    EXPECT_EQ(Occurrences(html, "<TR>"), 4u);
    EXPECT_NE(html.find(Cp866("<TD>Альфа\n<TD ALIGN=RIGHT>100,00<br>")), std::string::npos);
    EXPECT_NE(html.find(Cp866("<TD>Бета\n<TD ALIGN=RIGHT><br>")), std::string::npos);
    EXPECT_NE(html.find(Cp866("<TD>Гамма\n<TD ALIGN=RIGHT>-250,50<br>")), std::string::npos);

    // One amount per column, each on its counterparty's line.
    const std::string sides = Html("x\n"
                                   "┌──────┬──────┬──────┐\n"
                                   "│Кто   │Дебет │Кредит│\n"
                                   "├──────┼──────┼──────┤\n"
                                   "│Альфа │  5.00│      │\n"
                                   "│Бета  │      │  7.00│\n"
                                   "└──────┴──────┴──────┘");
    EXPECT_NE(sides.find(Cp866("<TD>Альфа\n<TD ALIGN=RIGHT>5.00<br>\n<TD ALIGN=RIGHT><br>")),
              std::string::npos);
    EXPECT_NE(sides.find(Cp866("<TD>Бета\n<TD ALIGN=RIGHT><br>\n<TD ALIGN=RIGHT>7.00<br>")),
              std::string::npos);
}

// A header of two lines beside a year stays one row: only the bands below
// the header's rule are split into rows.
TEST(BoxTables, AHeaderOfSeveralLinesStaysOneRowBesideANumber)
{
    const std::string html = Html("x\n"
                                  "┌──────┬────┐\n"
                                  "│Сумма │2024│\n"
                                  "│за год│    │\n"
                                  "├──────┼────┤\n"
                                  "│Альфа │  10│\n"
                                  "│Бета  │  20│\n"
                                  "└──────┴────┘");
    EXPECT_EQ(Occurrences(html, "<TR>"), 3u) << html;
    EXPECT_NE(html.find(Cp866("<TD>Сумма <br>за год\n<TD ALIGN=RIGHT>2024<br>")), std::string::npos)
        << html;
    EXPECT_NE(html.find(Cp866("<TD>Альфа\n<TD ALIGN=RIGHT>10<br>")), std::string::npos);
    EXPECT_NE(html.find(Cp866("<TD>Бета\n<TD ALIGN=RIGHT>20<br>")), std::string::npos);

    // A table without any rule across has no header: its unruled data band
    // is split all the same.
    const std::string unruled = Html("x\n"
                                     "┌──────┬────┐\n"
                                     "│Альфа │  10│\n"
                                     "│Бета  │  20│\n"
                                     "└──────┴────┘");
    EXPECT_EQ(Occurrences(unruled, "<TR>"), 2u) << unruled;
}

TEST(BoxTables, TextBesideAFrameIsKept)
{
    const std::string html = Html("x\n"
                                  "Слева ┌─┐ справа\n"
                                  "      │a│\n"
                                  "      └─┘ итог");
    const std::size_t table = html.find("<TABLE");
    ASSERT_NE(table, std::string::npos);
    EXPECT_NE(html.find(Cp866("Слева справа\n")), std::string::npos);
    EXPECT_NE(html.find(Cp866("итог\n")), std::string::npos);
    EXPECT_LT(html.find(Cp866("итог")), table);
}

TEST(BoxTables, LongTablesHaveNoRowLimit)
{
    std::string text = "x\n┌────┬────┐\n";
    const int rows = 2500;
    for (int i = 0; i < rows; ++i) {
        text += "│" + std::to_string(1000 + i) + "│ab  │\n";
        if (i + 1 < rows)
            text += "├────┼────┤\n";
    }
    text += "└────┴────┘\nafter";
    const std::string html = TextToHtml(Cp866(text));
    EXPECT_EQ(Occurrences(html, "<TR>"), static_cast<std::size_t>(rows));
    EXPECT_NE(html.find("<TD ALIGN=RIGHT>3499<br>"), std::string::npos);
    EXPECT_NE(html.find(" <pre>after"), std::string::npos);
}
