/*
 * Checks ParseServerForm and its helpers, which turn a server answer into shown lines plus side
 * results: a TCommandsNArray of commands, follow-ups from AUTO lines, error-form detection with an
 * operation key, the line to select for an account, overflow and markup messages, and progress
 * reports. "N:" lines are not shown by default. Each one adds a command, in the column CommandSlot
 * gives, to a row opened for the next shown line, and column 0 of that row holds the shown line's
 * index. Callbacks in ServerFormOptions.Read are called while the answer is read, and a Markup
 * part, when set, gets each shown line.
 */
#include "pages/ServerFormText.h"

#include "core/Session.h"
#include "core/Win1251.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

std::vector<std::string> Texts(const ServerFormParse &p)
{
    std::vector<std::string> out;
    for (const auto &l : p.Lines)
        out.push_back(l.Text);
    return out;
}

} // namespace

TEST(ServerFormText, CommandSlots)
{
    struct Case {
        const char *line;
        int slot;
    };
    // "F" followed by 1 to 20, with spaces allowed, gives that slot, and CALC gives 19. ENTER, an
    // empty or missing name, or a bare "F" gives 13. Numbers outside 1..20 give 0, which the
    // parser treats as no slot at all.
    const Case cases[] = {
        {"N:F5:X", 5}, {"N:F12:X", 12}, {"N:CALC:X", 19}, {"N:ENTER:X", 13},
        {"N::X", 13},  {"N:X", 13},     {"N:F:X", 13},    {"N:F 7:X", 7},
        {"N:F0:X", 0}, {"N:F21:X", 0},  {"N:F-1:X", 0},   {"N:F20:X", 20},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandSlot(c.line), c.slot) << c.line;
}

TEST(ServerFormText, RowsAreKeyedByTheFirstShownLine)
{
    const auto p =
        ParseServerForm("N:F5:X\r\nN:F5: Y \r\nline one\r\nN:ENTER:Z\r\nline two\r\n", {});
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"line one", "line two"}));
    EXPECT_EQ(p.ShownCount, 2);
    EXPECT_EQ(p.Commands.at(0, 0), "0");
    EXPECT_EQ(p.Commands.at(0, 5), "X\r\nY");
    EXPECT_EQ(p.Commands.at(1, 0), "1");
    EXPECT_EQ(p.Commands.at(1, 13), "Z");
    EXPECT_EQ(p.Commands.allocatedRows(), 2);

    // With the N: lines shown they appear in the list but still do not count.
    ServerFormOptions show;
    show.ShowNLines = true;
    // The N: lines are counted in q.Lines but not in the indices, so "line two" is the fourth
    // entry yet its row records index 1.
    const auto q = ParseServerForm("N:F5:X\r\nline one\r\nN:F2:Y\r\nline two", show);
    EXPECT_EQ(q.Lines.size(), 4u);
    EXPECT_EQ(q.Commands.at(1, 0), "1");
    EXPECT_EQ(q.Commands.at(1, 2), "Y");
}

TEST(ServerFormText, BadSlotsAreIgnoredNeverWrittenElsewhere)
{
    // The F21 and F0 commands are dropped without opening a row. The only row belongs to "c",
    // whose shown index is 2, so row 0 says "2".
    const auto p = ParseServerForm("a\r\nN:F21:BAD\r\nN:F0:BAD\r\nb\r\nN:F3:OK\r\nc", {});
    EXPECT_EQ(p.Commands.allocatedRows(), 1); // the row of F3 only
    // Every column except column 0 of every row is searched for a dropped value.
    for (int r = 0; r < p.Commands.allocatedRows(); ++r)
        for (int c = 1; c < TCommandsNArray::ColCount; ++c)
            EXPECT_NE(p.Commands.at(r, c), "BAD");
    EXPECT_EQ(p.Commands.at(0, 0), "2");
    EXPECT_EQ(p.Commands.at(0, 3), "OK");
}

TEST(ServerFormText, AutoLinesFollowUpsAndClose)
{
    // AUTO lines are never shown. Lines starting with "A", "R" or "O" become follow-ups keyed by
    // that letter. "#C:" with a page name becomes a ClosePage follow-up whose name is upper-cased.
    // A "#C:" line naming "#close", even with spaces around it, sets CloseSelf, and no later line
    // is shown.
    const auto p = ParseServerForm("N:AUTO:A 1\r\nN:F1:X\r\nshown\r\nN:AUTO:R OTHER\r\n"
                                   "N:AUTO:O J\r\nN:AUTO:#C:Other page\r\nN:AUTO:\r\n"
                                   "N:AUTO:#\r\nafter\r\nN:AUTO:#C: #close \r\nnever",
                                   {});
    EXPECT_EQ(Texts(p), (std::vector<std::string>{"shown", "after"}));
    EXPECT_TRUE(p.CloseSelf);
    ASSERT_EQ(p.FollowUps.size(), 4u);
    EXPECT_EQ(p.FollowUps[0].Letter, 'A');
    EXPECT_EQ(p.FollowUps[0].Text, "A 1");
    EXPECT_EQ(p.FollowUps[1].Text, "R OTHER");
    EXPECT_EQ(p.FollowUps[2].Letter, 'O');
    EXPECT_EQ(p.FollowUps[3].kind, FormFollowUp::ClosePage);
    EXPECT_EQ(p.FollowUps[3].Text, "OTHER PAGE");
    EXPECT_EQ(p.Commands.at(0, 1), "X"); // a command after an AUTO A line is kept
    // The other-page close line and the short AUTO lines are plain Enter commands.
    EXPECT_EQ(p.Commands.at(1, 13), "#C:Other page\r\n\r\n#");
}

// Each follow-up goes out as its line is read, before the lines after it.
TEST(ServerFormText, FollowUpsAreHandedOnAsTheirLinesAreRead)
{
    // This Markup part only counts the lines it is given, so each follow-up can be timed against
    // the shown lines.
    struct Counting : ReportMarkupPart {
        bool StripReportTags(std::string &, const std::string &) override
        {
            ++shown;
            return true;
        }
        int shown = 0;
    } markup;
    std::vector<std::pair<std::string, int>> taken; // the follow-up, lines shown before it
    ServerFormOptions options;
    options.Markup = &markup;
    options.Read.FollowUp = [&](const FormFollowUp &f) { taken.push_back({f.Text, markup.shown}); };
    const auto p = ParseServerForm("one\r\nN:AUTO:R OTHER\r\ntwo\r\nthree\r\nN:AUTO:#C:Other\r\n"
                                   "N:AUTO:A 1\r\nfour",
                                   options);
    // "R OTHER" comes after one shown line. The close line gives "OTHER", upper-cased, after "two"
    // and "three", and "A 1" comes before "four" is shown.
    EXPECT_EQ(taken,
              (std::vector<std::pair<std::string, int>>{{"R OTHER", 1}, {"OTHER", 3}, {"A 1", 3}}));
    EXPECT_EQ(p.FollowUps.size(), 3u);
    EXPECT_EQ(markup.shown, 4);
}

TEST(ServerFormText, ErrorFormKeyColoursAndSelection)
{
    const std::string phrase = "Неп"_w + "p" + "авильно указан вид опе"_w + "p" + "ации"_w;
    // The phrase uses a Latin "p" in two places, and the key is read from "MBCD-123.", whose
    // leading 'M' becomes 'A'.
    const auto p = ParseServerForm(
        "<FONT COLOR=#FF0000>red</FONT>x\r\n<FONT COLOR=#00FF00>g\r\n" + phrase + " MBCD-123.", {});
    EXPECT_TRUE(p.ErrorForm);
    // An error form puts a "J O KEY=" command carrying the key in column 20 of row 0.
    EXPECT_EQ(p.Commands.at(0, 20), "J O KEY=ABCD-123");
    EXPECT_EQ(p.Lines[0].Colour, 0u);
    EXPECT_EQ(p.Lines[1].Colour, 0x00FF00u);

    // Both capitalisations of the missing first letter match.
    EXPECT_TRUE(ParseServerForm("ошибка пост"_w + "p" + "оения баланса"_w, {}).ErrorForm);
    EXPECT_TRUE(ParseServerForm("Ошибка пост"_w + "p" + "оения баланса"_w, {}).ErrorForm);
    EXPECT_FALSE(ParseServerForm("Ошибка построения баланса"_w, {}).ErrorForm); // Cyrillic p
    // With no key in the text the fallback "ZZZZ-999" is used, and the command still goes to row 0
    // even though the phrase is on the second line.
    const auto r = ParseServerForm("x\r\n" + phrase, {});
    EXPECT_EQ(r.Commands.at(0, 20), "J O KEY=ZZZZ-999");

    ServerFormOptions select;
    select.AccountToSelect = "41.1";
    // The account is searched for in command lines as well as shown lines. SelectLine is the index
    // of the first shown line it is tied to, and a command line belongs to the line that follows
    // it.
    const auto s = ParseServerForm("a\r\nb\r\nN:F1:41.1\r\nc 41.1\r\nd 41.1", select);
    EXPECT_EQ(s.SelectLine, 2); // the command line before line 2 names it first
    EXPECT_TRUE(s.AccountFound);

    // Named only by a command line after the last shown line: the last line,
    // never one past the end; a form without lines selects none.
    const auto last = ParseServerForm("a\r\nb\r\nN:F1:41.1", select);
    EXPECT_EQ(last.SelectLine, 1);
    EXPECT_TRUE(last.AccountFound);
    const auto none = ParseServerForm("N:F1:41.1", select);
    EXPECT_EQ(none.SelectLine, -1);
    EXPECT_TRUE(none.AccountFound);
    const auto absent = ParseServerForm("a\r\nb", select);
    EXPECT_EQ(absent.SelectLine, -1);
    EXPECT_FALSE(absent.AccountFound);
}

TEST(ServerFormText, OperationKeys)
{
    struct Case {
        const char *text;
        const char *key;
    };
    // A key is four capital letters, a hyphen and three digits followed by '.', taken from the
    // first match. A leading 'M' becomes 'A' and 'Z' becomes 'N'. Lower-case letters, a non-digit
    // or too short a text give "ZZZZ-999".
    const Case cases[] = {
        {"error in ABCD-123.", "ABCD-123"}, {"error in MBCD-123.\r\nmore", "ABCD-123"},
        {"error in ZBCD-123.", "NBCD-123"}, {"error in abcd-123.", "ZZZZ-999"},
        {"ABCD-12x.", "ZZZZ-999"},          {"short", "ZZZZ-999"},
        {"ABCD-123.", "ABCD-123"},
    };
    for (const auto &c : cases) {
        std::string key;
        ExtractOperationKey(c.text, key);
        EXPECT_EQ(key, c.key) << c.text;
    }
}

TEST(ServerFormText, NameAndCaption)
{
    Session S;
    S.ClearLoginTables();
    // Row 3 is the first row left free by ClearLoginTables, so setting it makes four forms.
    S.FormsRegistry[3] = {"BAL", "Баланс"_w, ""};
    S.FormsCount = 4;
    struct Case {
        std::string reduced;
        char letter;
        std::string name, caption;
    };
    // The letter is passed in. The name is the next word, upper-cased, ending at a "·", the line
    // end or 8 characters, and looked up for its caption, with "TEMP~~~" for an unknown name. Text
    // of another shape gives no name, the letter 'R' and the text itself as caption. With 'F' the
    // name is "F" and the caption is that of registry row 2, whatever the text, and only then is
    // an Enter command to be prepended.
    const Case cases[] = {
        {"·r bal·Q1"_w, 'R', "BAL", "Баланс"_w},
        {"·R BALANCE_LONG"_w, 'R', "BALANCE_", "TEMP~~~"},
        {"·G BAL ·\r\ntext"_w, 'G', "BAL", "Баланс"_w},
        {"·G BAL\r\ntext ·"_w, 'G', "BAL", "Баланс"_w},
        {"·X Y"_w, 'R', "", "·X Y"_w},
        {"·anything"_w, 'F', "F", "Формы на сервере"_w},
    };
    for (const auto &c : cases) {
        const FormIdentity id = FormNameAndCaption(S, c.reduced, c.letter);
        EXPECT_EQ(id.Name, c.name) << WinToUtf8(c.reduced);
        EXPECT_EQ(id.Caption, c.caption) << WinToUtf8(c.reduced);
        EXPECT_EQ(id.PrependEnterCommand, c.letter == 'F');
    }
}

TEST(ServerFormText, OverflowKeepsTheRestWithoutCommandsAndTellsOnce)
{
    std::string answer;
    // Each of the 10002 lines has an F1 command before it, one more than the table's 10001 rows (0
    // to 10000).
    for (int i = 0; i < 10002; ++i)
        answer += "N:F1:c" + std::to_string(i) + "\r\nline " + std::to_string(i) + "\r\n";
    const auto p = ParseServerForm(answer, {});
    EXPECT_TRUE(p.Overflow);
    EXPECT_EQ(p.Commands.allocatedRows(), TCommandsNArray::RowCount);
    // Row 10000 still holds its command, so only the last line, index 10001, goes without one.
    EXPECT_EQ(p.Commands.at(10000, 1), "c10000");
    // An error box of its own, once.
    ASSERT_EQ(p.Messages.size(), 1u);
    EXPECT_EQ(p.Messages[0], ErrorBoxMessage("Слишком много команд N: в форме. Не все строки "
                                             "формы будут активными."_w));
    EXPECT_EQ(p.Lines.back().Text, "line 10001"); // the rest is still shown
    EXPECT_EQ(p.Lines.size(), 10002u);
}

TEST(ServerFormText, ConditionalFormsAndMarkupMessages)
{
    // The phrase counts only when spelt with a Latin "p" in two places and when it is near the end
    // of the text; 200 characters after it defeat the match.
    EXPECT_TRUE(FormIsConditional("x\r\nФо"_w + "p" + "ма ве"_w + "p" + "на условно"_w));
    EXPECT_FALSE(FormIsConditional("Форма верна условно"_w)); // Cyrillic letters only
    EXPECT_FALSE(
        FormIsConditional("Фо"_w + "p" + "ма ве"_w + "p" + "на условно"_w + std::string(200, 'x')));

    // This Markup part fails only on lines containing "<BAD", so two of the three lines fail.
    struct BadMarkup : ReportMarkupPart {
        bool StripReportTags(std::string &line, const std::string &) override
        {
            return line.find("<BAD") == std::string::npos;
        }
    } markup;
    ServerFormOptions strip;
    strip.Markup = &markup;
    // Once per such line, through the general error box; the lines stay.
    const auto p = ParseServerForm("<BAD\r\nok\r\n<BAD", strip);
    EXPECT_EQ(p.Lines.size(), 3u);
    EXPECT_EQ(p.Messages, UserMessages(2, ErrorMessage("Ошибка обработки HTML разметки."_w)));
}

TEST(ServerFormText, ProgressIsReportedAboutFiveTimesAndEndsAtAHundredPercent)
{
    std::string answer;
    for (int i = 0; i < 1000; ++i)
        answer += "line " + std::to_string(i) + "\r\n";
    std::vector<int> reports;
    ServerFormOptions options;
    // Each report is the percentage of the answer read so far. The reports come in roughly fifths,
    // so the first is at least 20.
    options.Read.Progress = [&](int p, bool overflow) {
        EXPECT_FALSE(overflow);
        reports.push_back(p);
    };
    ParseServerForm(answer, options);
    ASSERT_FALSE(reports.empty());
    EXPECT_LE(reports.size(), 5u);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_GE(reports.front(), 20);
    // The last step reaches the end of the answer: 100%, never above.
    EXPECT_EQ(reports.back(), 100);
}
