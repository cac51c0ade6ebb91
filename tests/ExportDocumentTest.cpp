#include "reports/ExportDocument.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "reports/BoxTables.h"
#include "reports/ExportFiles.h"
#include "reports/ReportMarkup.h"
#include "reports/SavedList.h"
#include "support/Cp866Text.h"
#include "support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
using test::Cp866;
namespace fs = std::filesystem;

TEST(ExportDocument, ServerNamesStayInsideTheExportDirectory)
{
    struct Case {
        const char *name; // as the server sends it (UTF-8 here, code page 866 on the wire)
        const char *path;
    };
    const Case cases[] = {
        {"report", "report"},
        {"Долги на сегодня", "Долги на сегодня"},
        {"sub\\name", "sub/name"},
        {"..\\..\\etc\\passwd", "etc/passwd"},
        {"/etc/cron.d/x", "etc/cron.d/x"},
        {"C:\\Windows\\x", "Windows/x"},
        {"a/./b/../c", "a/b/c"},
        {"", "report"},
        {"  ", "report"},
        {"..", "report"},
        {"\\\\", "report"},
        {"a\x01\x1F\x7F"
         "b",
         "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SafeExportPath(Cp866(c.name)), c.path) << c.name;
    // A long Cyrillic name is cut on a character boundary.
    std::string longName;
    for (int i = 0; i < 300; ++i)
        longName += "Ж";
    const std::string cut = SafeExportPath(Cp866(longName));
    EXPECT_LE(cut.size(), 200u);
    EXPECT_EQ(cut.size() % 2, 0u);
    EXPECT_TRUE(QString::fromUtf8(cut.c_str()).toUtf8().toStdString() == cut);
}

TEST(ExportDocument, WritesAtomicallyAndNeverThroughALink)
{
    test::TempDir outside;
    test::TempDir root;
    const std::string base = root.dir() + "qdmcache";

    // The cache directory itself is made only when directories may be.
    ExportWriteResult r = WriteExportFile(base, "report.htm", "one", false);
    EXPECT_EQ(r.Outcome, ExportWrite::DirectoryMissing);
    EXPECT_EQ(r.Directory, base);
    EXPECT_FALSE(fs::exists(base));
    r = WriteExportFile(base, "report.htm", "one", true);
    ASSERT_EQ(r.Outcome, ExportWrite::Written);
    EXPECT_EQ(r.Path, base + "/report.htm");
    r = WriteExportFile(base, "report.htm", "two", false);
    ASSERT_EQ(r.Outcome, ExportWrite::Written);
    std::ifstream in(r.Path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "two");

    r = WriteExportFile(base, "a/b/c.htm", "x", false);
    EXPECT_EQ(r.Outcome, ExportWrite::DirectoryMissing);
    EXPECT_EQ(r.Directory, base + "/a/b");
    EXPECT_FALSE(fs::exists(base + "/a"));
    r = WriteExportFile(base, "a/b/c.htm", "x", true);
    EXPECT_EQ(r.Outcome, ExportWrite::Written);
    EXPECT_TRUE(fs::is_regular_file(base + "/a/b/c.htm"));

    // A link planted as a directory is not followed; one planted as the
    // file is replaced, not written through.
    fs::create_directory_symlink(outside.path(), base + "/out");
    EXPECT_EQ(WriteExportFile(base, "out/x.htm", "x", true).Outcome,
              ExportWrite::CannotCreateDirectory);
    const std::string victim = outside.dir() + "victim";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, base + "/link.htm");
    EXPECT_EQ(WriteExportFile(base, "link.htm", "new", false).Outcome, ExportWrite::Written);
    std::ifstream v(victim);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(v)), {}), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(base + "/link.htm")));

    for (const char *bad : {"../x.htm", "a/../../x.htm", "", "a//b"})
        EXPECT_EQ(WriteExportFile(base, bad, "x", true).Outcome, ExportWrite::CannotWrite) << bad;
    // A directory where the file should go: the write fails and says so,
    // leaving no temporary file behind.
    fs::create_directory(base + "/dir.htm");
    EXPECT_EQ(WriteExportFile(base, "dir.htm", "x", false).Outcome, ExportWrite::CannotWrite);
    for (const auto &e : fs::directory_iterator(base))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(outside.path()) || fs::exists(victim));
}

// The end of a run removes what the exports wrote, in subdirectories too,
// and the directories they made once empty; a user's file stays, and a
// link planted in place of a made directory is not followed.
TEST(ExportDocument, WhatTheExportsMadeIsRemovedAndNothingElse)
{
    test::TempDir outside;
    test::TempDir root;
    const std::string base = root.dir() + "qdmcache";
    fs::create_directories(base + "/own");
    std::ofstream(base + "/own/keep.txt") << "mine";
    ExportedFiles made;
    for (const char *name : {"otchety/svod/a.htm", "otchety/b.htm", "report.htm", "own/c.htm",
                             "planted/d.htm", "otchety/b.htm"})
        made.Note(name, WriteExportFile(base, name, "x", true));
    std::ofstream(base + "/otchety/user.txt") << "mine";
    fs::rename(base + "/planted", outside.dir() + "moved");
    fs::create_directory_symlink(outside.dir() + "moved", base + "/planted");
    EXPECT_EQ(made.Files.size(), 5u);
    EXPECT_EQ(made.Directories, (std::vector<std::string>{"otchety", "otchety/svod", "planted"}));

    RemoveExportedFiles(base + "/", made);
    EXPECT_FALSE(fs::exists(base + "/otchety/svod"));
    EXPECT_FALSE(fs::exists(base + "/otchety/b.htm"));
    EXPECT_FALSE(fs::exists(base + "/report.htm"));
    EXPECT_FALSE(fs::exists(base + "/own/c.htm"));
    EXPECT_TRUE(fs::is_regular_file(base + "/otchety/user.txt"));
    EXPECT_TRUE(fs::is_regular_file(base + "/own/keep.txt"));
    EXPECT_TRUE(fs::is_regular_file(outside.dir() + "moved/d.htm")) << "no link followed";
    EXPECT_TRUE(fs::is_symlink(base + "/planted"));
}

// The document made line by line, asking Stop on the way, is the whole-text
// routines' document byte for byte; Stop ends it.
TEST(ExportDocument, TheDocumentMadeInStepsIsTheWholeTextsDocument)
{
    std::string report = Cp866("Отчёт <b>жирно</b>\n"
                               "n:F5:R X\n"
                               "<PRE>\n"
                               "\x0C после перевода\n"
                               "</PRE>\n"
                               "<TABLE BORDER=1>\n"
                               "<tr><td>1</td></tr>\n"
                               "</TABLE>\n"
                               "╔══╤══╗\n"
                               "║ab│12║\n"
                               "╚══╧══╝\n"
                               "\x0Cстраница 2\n"
                               "<br>\n"
                               "конец без перевода строки");
    for (int i = 0; i < 3000; ++i)
        report += "\r\n" + Cp866("│Строка │ ") + std::to_string(i);
    const QDateTime now(QDate(2026, 5, 4), QTime(9, 30, 0));
    for (const ExportTarget target : {ExportTarget::Text, ExportTarget::Word,
                                      ExportTarget::Spreadsheet, ExportTarget::Browser}) {
        std::string whole = DropServerCommandLines(report);
        if (target == ExportTarget::Spreadsheet)
            whole = TextToHtml(whole);
        whole = DosToWin(GraphicsAsEntities(whole));
        if (target != ExportTarget::Text)
            whole = InsertPageBreaks(AddLineBreaks(whole));
        int asked = 0;
        const auto doc = ReportDocument(report, target, "Заголовок"_w, now, [&asked] {
            ++asked;
            return false;
        });
        ASSERT_TRUE(doc.has_value());
        EXPECT_EQ(*doc, WrapHtmlPage("Заголовок"_w, whole, "Windows-1251", now))
            << static_cast<int>(target);
    }

    // Stop is asked while a long report is made, and its "yes" ends it.
    std::string longReport;
    for (int i = 0; i < 100000; ++i)
        longReport += "line " + std::to_string(i) + "\r\n";
    int asked = 0;
    EXPECT_TRUE(ReportDocument(longReport, ExportTarget::Browser, "t", now, [&asked] {
                    ++asked;
                    return false;
                }).has_value());
    EXPECT_GE(asked, 10);
    for (const ExportTarget target : {ExportTarget::Browser, ExportTarget::Spreadsheet})
        EXPECT_FALSE(ReportDocument(longReport, target, "t", now, [] { return true; }).has_value());
}

TEST(ExportDocument, ReportBodiesByTarget)
{
    const std::string report = Cp866("Отчёт\n"
                                     "N:F5:R X\n"
                                     "┌──┬──┐\n"
                                     "│ab│12│\n"
                                     "└──┴──┘\n"
                                     "\fстраница 2");
    const std::string text = ReportBody(report, ExportTarget::Text);
    EXPECT_EQ(text.find("N:F5"), std::string::npos);
    EXPECT_EQ(text.find("<br"), std::string::npos);
    EXPECT_NE(text.find(Utf8ToWin("Отч")), std::string::npos);

    const std::string browser = ReportBody(report, ExportTarget::Browser);
    EXPECT_EQ(browser.find("<TABLE"), std::string::npos);
    EXPECT_NE(browser.find("page-break-before"), std::string::npos);
    EXPECT_EQ(browser.find(Utf8ToWin("страница")), std::string::npos);

    // Frames that stay text are drawn as they were, not as the letters
    // Windows-1251 has at those codes.
    EXPECT_NE(browser.find("&#9484;&#9472;&#9472;&#9516;"), std::string::npos);
    EXPECT_EQ(GraphicsAsEntities(Cp866("░│╬█▀a Я")),
              "&#9617;&#9474;&#9580;&#9608;&#9600;a " + Cp866("Я"));

    const std::string sheet = ReportBody(report, ExportTarget::Spreadsheet);
    EXPECT_NE(sheet.find("<TD ALIGN=RIGHT>12<br>"), std::string::npos);
    EXPECT_EQ(sheet.find("N:F5"), std::string::npos);
}

TEST(ExportDocument, JournalCellsAreEscaped)
{
    const std::string body = JournalBody(2, [](std::size_t row, int col) {
        return row == 0 ? "H" + std::to_string(col) : std::string("<b>&\"") + "x";
    });
    EXPECT_EQ(body.substr(0, body.find("</tr>")),
              "<table border=1><tr><td>H2</td><td>H3</td><td>H5</td><td>H6</td><td>H7</td>"
              "<td>H8</td><td>H9</td>");
    EXPECT_NE(body.find("<td>&lt;b&gt;&amp;&quot;x</td>"), std::string::npos);
    EXPECT_EQ(body.find("<b>"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 13), "</tr></table>");
}

TEST(ExportDocument, TheStampIsCutOffAReceivedAnswer)
{
    EXPECT_EQ(AnswerWithoutStamp("12345DUVO*END" + Cp866("Отчёт")), Cp866("Отчёт"));
    EXPECT_EQ(AnswerWithoutStamp("no stamp"), "no stamp");
}

// Every bar becomes ";", the drawing's "-" and "+" go, the line is trimmed
// and a line that becomes empty is left out. Two mends: the drawing's
// clean-up would also take the minus off a negative amount (-250,50 saved
// as 250,50), so a sign or a hyphen beside a letter or digit stays; and a
// field holding ";" would fall apart into two columns, so it is quoted.
TEST(SavedList, CsvTurnsBarsIntoSemicolonsKeepingSignsAndFields)
{
    struct Case {
        const char *line;
        const char *record; // nullptr: left out
    };
    const Case cases[] = {
        {"|Счёт |   -1 250,00|", ";Счёт ;   -1 250,00;"},
        {"+-----+-----------+", nullptr},
        {"  -----------  ", nullptr},
        {"|-----+-----------|", ";;"},
        {"|=====|", ";=====;"},
        {"   ", nullptr},
        {"|a;b | \"q\" |", ";\"a;b \";\" \"\"q\"\" \";"},
        {"Итого за март-апрель", "Итого за март-апрель"},
        {"|   |x|", ";   ;x;"},
        {"|-|+5|", ";;+5;"},
        {"| 10-| a - b |", "; 10-; a  b ;"},
    };
    for (const Case &c : cases) {
        const auto record = CsvRecord(Utf8ToWin(c.line));
        if (c.record) {
            ASSERT_TRUE(record.has_value()) << c.line;
            EXPECT_EQ(*record, Utf8ToWin(c.record)) << c.line;
        } else {
            EXPECT_FALSE(record.has_value()) << c.line;
        }
    }
    const std::vector<std::string> lines = {Utf8ToWin("Дата |Сумма"), "+---+", "a|-5"};
    EXPECT_EQ(SavedListContent(lines, SavedListFormat::Csv), Utf8ToWin("Дата ;Сумма\r\na;-5\r\n"));
    EXPECT_EQ(SavedListContent(lines, SavedListFormat::WindowsText),
              Utf8ToWin("Дата |Сумма\r\n+---+\r\na|-5\r\n"));
    EXPECT_EQ(SavedListContent(lines, SavedListFormat::DosText),
              WinToDos(Utf8ToWin("Дата |Сумма\r\n+---+\r\na|-5\r\n"), 255));
}
