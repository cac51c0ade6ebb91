/*
 * Checks the report markup helpers: stripping tags from a shown line, reading a FONT directive
 * into a font and screen width, finding the export file name, and rewriting report text into an
 * HTML page with page and line breaks. The FontDirective fixture loads the default font once so
 * every case can compare against it. The ReportMarkup object needs a set order of calls:
 * FillStarted opens a fill, and StripReportTags then stores a directive's font size in the ini at
 * most once per fill.
 */
#include "reports/ReportMarkup.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/FormFonts.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(ReportMarkup, TagRemovalOfAShownLine)
{
    struct Case {
        const char *line;
        const char *shown;
        bool ok;
    };
    // A tag opens only at a '<' that has a '>' somewhere after it, so a lone '<' stays. An
    // unclosed tag keeps the rest of the line and makes the call return false, though tags before
    // it are still removed. Each "&nbsp;" is dropped, not turned into a space, and removal
    // repeats, so "&nb&nbsp;sp;" collapses into a second "&nbsp;" that goes too.
    const Case cases[] = {
        {"a < b", "a < b", true},
        {"<b>x</b> a < b <i>y</i>", "x a < b y", true},
        {"ends with <", "ends with <", true},
        {"<b>Итого</b>&nbsp;Z", "ИтогоZ", true},
        {"x <b closed late <i>", "x ", true},
        {"x <b unclosed", "x <b unclosed", false},
        {"<i>kept</i> then <broken", "kept then <broken", false},
        {"&nb&nbsp;sp;tail", "tail", true},
        {"<>empty tag", "empty tag", true},
        {"a&nbsp;", "a", true},
        {"", "", true},
    };
    for (const Case &c : cases) {
        std::string line = Utf8ToWin(c.line);
        EXPECT_EQ(RemoveReportTags(line), c.ok) << c.line;
        EXPECT_EQ(line, Utf8ToWin(c.shown)) << c.line;
    }
}

class FontDirective : public ::testing::Test {
protected:
    test::TempHome home;
    Session S;
    FontInfo defaults;
    int defaultWidth = 0;
    // The screen width is set before LoadDefaultFont fills defaults and defaultWidth, the values
    // that unset, unreadable or out-of-range cases fall back to.
    void SetUp() override
    {
        S.CurrentScreenWidth = 1111;
        LoadDefaultFont(S, defaults, defaultWidth);
    }
};

TEST_F(FontDirective, ValuesInAnyOrderQuotedAndBounded)
{
    struct Case {
        const char *line;
        int size;         // 0: the default
        int width;        // 0: the default
        const char *face; // nullptr: the default
    };
    // Keys match in any case and any order, and values may be quoted. The face keeps only its
    // first word, upper-cased, so "Lucida Console" gives "LUCIDA". Sizes 4 and 72 and widths 200
    // and 10000 are accepted, while 3, 73, 199 and 10001 are not. Such lines, unreadable values
    // and a line without a FONT tag all give the defaults, never the stale 99 and "stale". An
    // empty FACE gives an empty name.
    const Case cases[] = {
        {R"(<FONT SIZE=12 SCREENWIDTH=1280 FACE="Lucida Console">)", 12, 1280, "LUCIDA"},
        {R"(<font face=arial size="10" screenwidth="800">)", 10, 800, "ARIAL"},
        {"<FONT SIZE=abc SCREENWIDTH=12x>", 0, 0, nullptr},
        {"<FONT SIZE=3 SCREENWIDTH=199>", 0, 0, nullptr},
        {"<FONT SIZE=4 SCREENWIDTH=200>", 4, 200, nullptr},
        {"<FONT SIZE=72 SCREENWIDTH=10000>", 72, 10000, nullptr},
        {"<FONT SIZE=73 SCREENWIDTH=10001>", 0, 0, nullptr},
        {"<FONT SIZE=99999999999999 SCREENWIDTH=-5>", 0, 0, nullptr},
        {"SCREENWIDTH=900 without a font tag", 0, 0, nullptr},
        {"<FONT FACE= SIZE=11 SCREENWIDTH=900>", 11, 900, ""},
        {"<FONT SIZE=11 FACE=\"\">", 11, 0, ""},
    };
    for (const Case &c : cases) {
        FontInfo font;
        font.Name = "stale";
        font.Size = 99;
        int width = 5;
        ApplyFontDirective(S, font, width, c.line);
        EXPECT_EQ(font.Size, c.size ? c.size : defaults.Size) << c.line;
        EXPECT_EQ(width, c.width ? c.width : defaultWidth) << c.line;
        EXPECT_EQ(font.Name, c.face ? std::string(c.face) : defaults.Name) << c.line;
    }
}

TEST_F(FontDirective, StoredOncePerFillAndKeptWithHtmlShown)
{
    ReportMarkup markup(S);
    S.Regimes.ShowHtml = true;
    // With ShowHtml on, the directive line comes back unchanged, yet its size still reaches
    // S.FormFont.
    const std::string directive = "<FONT SIZE=14 SCREENWIDTH=1000 FACE=Courier>SCREENWIDTH";
    markup.FillStarted("DOLG");
    std::string line = directive;
    EXPECT_TRUE(markup.StripReportTags(line, "DOLG"));
    EXPECT_EQ(line, directive); // tags kept with the option on
    EXPECT_EQ(S.FormFont.Size, 14);

    const std::string ini = QdmIniPath();
    // The size is kept in the ini named by QdmIniPath, in a section named after the form.
    auto storedSize = [&] { return ProfileFile(ini).ReadInteger("DOLG", "FontSize", 0); };
    EXPECT_EQ(storedSize(), 14);
    // Overwritten behind the markup's back: a repeated directive in the
    // same fill does not write again, the next fill does.
    ProfileFile(ini).WriteInteger("DOLG", "FontSize", 9);
    line = directive;
    markup.StripReportTags(line, "DOLG");
    EXPECT_EQ(storedSize(), 9);
    markup.FillStarted("DOLG");
    line = directive;
    markup.StripReportTags(line, "DOLG");
    EXPECT_EQ(storedSize(), 14);

    // Once ShowHtml is off, the same markup object removes tags as usual and returns true.
    S.Regimes.ShowHtml = false;
    line = "<b>x</b>";
    EXPECT_TRUE(markup.StripReportTags(line, "DOLG"));
    EXPECT_EQ(line, "x");
}

TEST(ReportMarkup, ExportFileName)
{
    struct Case {
        const char *text;
        const char *name;
    };
    // The first directive wins, and the match ignores case. The name is trimmed but keeps its own
    // case and backslashes. An empty name stays empty, and "report" is given only when there is no
    // directive at all.
    const Case cases[] = {
        {"no directive\r\nat all", "report"},
        {"x\r\n<EXPORTFILENAME:first>\r\n<EXPORTFILENAME:second>", "first"},
        {"a <exportfilename:  Mixed Case  > b", "Mixed Case"},
        {"<EXPORTFILENAME:>", ""},
        {"<EXPORTFILENAME:dir\\name>", "dir\\name"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetExportFileName(c.text), c.name) << c.text;
    // Without a closing '>' the name runs to the end of the text and is cut to 255 characters.
    const std::string longName(300, 'x');
    EXPECT_EQ(GetExportFileName("<EXPORTFILENAME:" + longName), std::string(255, 'x'));
}

TEST(ReportMarkup, CommandLinesPageBreaksAndLineBreaks)
{
    // Lines starting with "N:" in either case are dropped, a line such as "No" is kept, every kept
    // line including the last ends with CRLF, and empty text stays empty.
    EXPECT_EQ(DropServerCommandLines("a\r\nN:F5:R X\r\nn:auto:R Y\r\nNo\r\nb"), "a\r\nNo\r\nb\r\n");
    EXPECT_EQ(DropServerCommandLines(""), "");

    const std::string outside = "<br style=\"page-break-before:always;\">";
    const std::string inside = "</pre>" + outside + "<pre>";
    // A form feed becomes a page-break element, and the rest of its line is lost. Inside a PRE
    // block, matched in any case, the break is wrapped in "</pre>...<pre>" so the preformatted
    // block is closed and reopened around it.
    EXPECT_EQ(InsertPageBreaks("a\r\n\x0Clost text\r\nb"), "a\r\n" + outside + "\r\nb\r\n");
    EXPECT_EQ(InsertPageBreaks("<PRE>\r\n\x0C\r\n</pre>\r\n\x0C"),
              "<PRE>\r\n" + inside + "\r\n</pre>\r\n" + outside + "\r\n");

    // "<br>" is added only to plain lines outside TABLE and PRE blocks, so it goes on "a", "b" and
    // "d" but not on the tag lines, the table rows, the "<hr>" line or the preformatted lines.
    EXPECT_EQ(AddLineBreaks("a\r\n<TABLE BORDER=1>\r\n<tr><td>x\r\n</TABLE>\r\nb\r\n<hr>\r\n"
                            "<pre>\r\nc\r\n</pre>\r\nd"),
              "a<br>\r\n<TABLE BORDER=1>\r\n<tr><td>x\r\n</TABLE>\r\nb<br>\r\n<hr>\r\n"
              "<pre>\r\nc\r\n</pre>\r\nd<br>\r\n");
}

TEST(ReportMarkup, HtmlDocumentAroundABody)
{
    const QDateTime at(QDate(2026, 3, 7), QTime(9, 5, 4));
    // The title is HTML-escaped, the charset goes into the Content-Type meta, and the hour of the
    // timestamp is not zero-padded. The body follows the head with no body tag and no closing html
    // tag.
    const std::string doc = WrapHtmlPage("A & <B>", "BODY", "Windows-1251", at);
    EXPECT_EQ(doc, "<html>\r\n<!-- Produced by Zerezi-ZA ver. 1.99.99 G8; Date: 07.03.2026 "
                   "Time: 9:05:04 -->\r\n<head>\r\n\t<title>A &amp; &lt;B&gt;</title>\r\n"
                   "\t<LINK REV=\"made\" HREF=\"mailto:\">\r\n"
                   "\t<META NAME=\"author\" content=\"\">\r\n"
                   "\t<META name=\"keywords\" content=\"\">\r\n"
                   "\t<META name=\"description\" content=\"\">\r\n"
                   "       <META http-equiv=\"Content-Type\" content=\"text/html; "
                   "charset=Windows-1251\">\r\n</head>\r\nBODY");
}
