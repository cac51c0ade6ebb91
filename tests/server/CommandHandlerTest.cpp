/*
 * Drives CommandHandler directly, with no network, against the demo books held by DemoBooks. Each
 * request is written in Windows-1251, converted to code page 866 and passed to Handle, and the
 * answer is converted back and split with the Lines and Sections helpers. The tests cover the
 * login batches, the client's parent rule for the operation tree, journal filters, form requests
 * and their question round-trips, password checks on every line, and error answers to malformed
 * input. They also check that the bare "E" separator appears in no other answer. CostlyRequests
 * opens generated books of 25,000 operations to check that work budgets and deadlines stop a
 * request with E-14 and keep none of its changes.
 */
#include "server/CommandHandler.h"

#include "ServerTestSupport.h"
#include "server/WireText.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace qdm::server::test {
namespace {

// Field delimiter of the wire text. Operation lines, form arguments and question lists separate
// their fields with this single byte, and the month question's fields are counted by it.
const std::string kDot = "\xB7";

// Google Test builds a new fixture for each test, so the books and anything a request leaves
// behind, such as the line a user last chose, last only within one test.
class CommandHandlerTest : public ::testing::Test {
protected:
    // Request and answer in Windows-1251 (the wire is code page 866).
    std::string Ask(const std::string &requestWin)
    {
        // The request reaches Handle in code page 866, as a client sends it. The answer is
        // converted back so that expectations can be written as Windows-1251 literals with _w.
        return DosToWin(m_handler.Handle(WinToDos(requestWin, 255)));
    }
    // RequestLine supplies default credentials that the handler accepts, as the YES answer of the
    // login test shows.
    std::string AskOne(const std::string &command) { return Ask(RequestLine(command)); }

    DemoBooks m_demo;
    // Declared after m_demo because members are initialised in declaration order, so the books
    // exist before the handler takes them.
    CommandHandler m_handler{m_demo.books()};
};

TEST_F(CommandHandlerTest, LoginBatchOneGivesYearAccessAndDefinitions)
{
    // The bare "E" lines between the three real commands act as separators, so the answer splits
    // into three sections: the year, the access info and the definitions.
    const auto sections = Sections(Ask(RequestText({"E YC", "E", "I", "E", "R USERS"})));
    ASSERT_EQ(sections.size(), 3u);

    const auto year = Lines(sections[0]);
    ASSERT_FALSE(year.empty());
    // The year answer has the form year, dot, rest; "2026.01", for example, gives "2026" before
    // the first dot.
    EXPECT_EQ(year[0].substr(0, year[0].find('.')), "2026");

    const auto info = Lines(sections[1]);
    ASSERT_GE(info.size(), 10u);
    EXPECT_EQ(info[0], "YES");
    EXPECT_EQ(info[2], "2026");
    EXPECT_EQ(info[9], "T");
    EXPECT_EQ(info[1].find("(Old:"), std::string::npos) << "no year-change database";

    // Every start command is followed by a definition, which the client
    // reads in the same pass.
    const auto defs = Lines(sections[2]);
    const auto start = std::find(defs.begin(), defs.end(), "N:R PLAN");
    ASSERT_NE(start, defs.end());
    // Checking start + 1 against end keeps the dereference below inside the vector; the definition
    // must be the very next line and must hold an '='.
    ASSERT_NE(start + 1, defs.end());
    EXPECT_NE((start + 1)->find('='), std::string::npos);
    EXPECT_NE(std::find(defs.begin(), defs.end(), "F=F"), defs.end());
}

TEST_F(CommandHandlerTest, InfoCarriesTheOldYearMarkWhenAYearChangeDatabaseExists)
{
    CommandHandler withNewYear(m_demo.books(), true);
    const auto answer = DosToWin(withNewYear.Handle(WinToDos(RequestLine("I"), 255)));
    const auto info = Lines(answer);
    ASSERT_GE(info.size(), 2u);
    EXPECT_NE(info[1].find("(Old: 2026)"), std::string::npos) << info[1];
}

TEST_F(CommandHandlerTest, UserWithoutAccessIsToldNo)
{
    // GUEST with password 3 passes the credential check, because the answer is NO rather than an
    // E- error, but is denied access.
    const auto info = Lines(Ask(RequestText({"I"}, "GUEST", "3")));
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info[0], "NO");
}

// The client's reading of the tree: the parent of a node line is the slot
// depth - 1 - k, k counting the attribute lines since the last reset; it
// must lie in 0..27 for every node, or the client stops loading.
TEST_F(CommandHandlerTest, TreeTextLoadsWithAValidParentForEveryNode)
{
    const auto lines = Lines(AskOne("T"));
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[0], "План видов операций"_w);
    // lastLevel is the depth of the last node line, k counts attribute lines since the last reset,
    // and fields counts those attribute lines that are ordinary fields.
    int lastLevel = 0, k = 0, fields = 0, nodes = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        ASSERT_FALSE(lines[i].empty()) << "an empty line ends the tree at line " << i;
        // Depth is the number of leading \x11 bytes. A line made only of them gets a depth equal
        // to its length.
        const int depth = static_cast<int>(lines[i].find_first_not_of('\x11') == std::string::npos
                                               ? lines[i].size()
                                               : lines[i].find_first_not_of('\x11'));
        // A line no deeper than the last node starts a sibling or an ancestor, so both counters
        // restart as the client's reading does.
        if (depth <= lastLevel)
            k = fields = 0;
        const std::string rest = lines[i].substr(depth);
        // A \x10 anywhere after the indent marks an attribute line, which moves later parents up
        // one slot through k. Lines holding '$', starting with '?' or holding a doubled \x10 are
        // not counted as fields.
        if (rest.find('\x10') != std::string::npos) {
            ++k;
            if (rest.find('$') == std::string::npos && rest[0] != '?' &&
                rest.find("\x10\x10") == std::string::npos) {
                ASSERT_LT(++fields, 11) << "more than ten fields at line " << i;
            }
            continue;
        }
        // Worked example: a node at depth 3 after two attribute lines has parent slot 3 - 1 - 2 =
        // 0, which is still valid; a third attribute line would give -1.
        const int parent = depth - 1 - k;
        ASSERT_GE(parent, 0) << "line " << i;
        ASSERT_LE(depth, 27) << "line " << i;
        lastLevel = depth;
        // A node's own attribute lines are counted afresh from here.
        k = fields = 0;
        ++nodes;
    }
    EXPECT_GE(nodes, 8);
}

TEST_F(CommandHandlerTest, LoginBatchTwoGivesTreeJournalUsersFormsAndChartOfAccounts)
{
    // A TEMP script in the client's own form. It jumps to SKIP for any account whose [as #] is
    // below 1, and otherwise writes the account's title cut by cp to 25 characters, framed by runs
    // of caret characters.
    const std::string script = "G TEMP\n#План\n! [as #] < 1 goto SKIP\nna=[cp [na #],1,25]\n" +
                               std::string(9, '^') + "na" + std::string(38, '^') + "\n:SKIP\n#";
    const std::string request =
        RequestText({"T", "E", "J O MC=11,12 1,31 USER=REG", "E", "U:", "E", "F"}) + "\r\n" +
        RequestLine(Utf8ToWin(script));
    const auto sections = Sections(Ask(request));
    // Three bare E lines give four sections: the tree, the journal, the users, and the forms list
    // followed by the script's rows.
    ASSERT_EQ(sections.size(), 4u);

    EXPECT_EQ(Lines(sections[0]).at(0), "План видов операций"_w);

    const auto journal = Lines(sections[1]);
    ASSERT_GE(journal.size(), 2u);
    for (std::size_t i = 1; i < journal.size(); ++i) {
        // Each line after the count header starts with "O PD=". USER=REG must leave only REG's
        // operations, matched as a whole delimited field so that a longer name holding REG does
        // not pass.
        EXPECT_EQ(journal[i].rfind("O PD=", 0), 0u) << journal[i];
        EXPECT_NE(journal[i].find(kDot + "REG" + kDot), std::string::npos)
            << "only the operations of REG: " << journal[i];
    }

    const auto users = Lines(sections[2]);
    // The search starts at begin() + 1 so that the answer's first line is not taken as a user.
    EXPECT_NE(std::find(users.begin() + 1, users.end(), "IVANOV"), users.end());
    EXPECT_NE(std::find(users.begin() + 1, users.end(), "REG"), users.end());

    // The login passes over two lines, then reads "NAME caption" rows: the
    // forms, then the accounts of the chart.
    auto rows = Lines(sections[3]);
    ASSERT_GT(rows.size(), 2u);
    // The two lines the client passes over are dropped, so rows holds only "NAME caption" rows.
    rows.erase(rows.begin(), rows.begin() + 2);
    // Finds the row whose first word equals name and returns the rest trimmed, or "<missing>" when
    // no row matches.
    auto caption = [&](const std::string &name) {
        for (const auto &r : rows)
            if (r.substr(0, r.find(' ')) == name)
                return Trim(r.substr(r.find(' ')));
        return std::string("<missing>");
    };
    EXPECT_EQ(caption("PLAN"), "План счетов"_w);
    EXPECT_EQ(caption("BALANS"), "Оборотно-сальдовая ведомость"_w);
    EXPECT_EQ(caption("50"), "Касса"_w);
    EXPECT_EQ(caption("55"), "<missing>") << "closed accounts are skipped by the script";
    for (const auto &r : rows)
        if (std::isdigit(static_cast<unsigned char>(r[0]))) {
            // The account code fills nine columns, so the title starts at column 9; min keeps
            // substr valid for rows shorter than that. The 25 matches the script's cp cut.
            EXPECT_LE(Trim(r.substr(std::min(r.size(), std::size_t(9)))).size(), 25u) << r;
        }
}

TEST_F(CommandHandlerTest, JournalFiltersByPeriodOperatorAndKey)
{
    struct Case {
        std::string query;
        std::size_t operations;
    };
    // MC takes months from,to and then days from,to: "MC=11,12 1,31" is 01.11 - 31.12. In the demo
    // books that period holds nine operations, November alone holds five, and REG and IVANOV
    // together account for all nine.
    const Case cases[] = {
        {"J O MC=11,12 1,31 USER=ALL", 9},
        {"J O MC=11,12 1,31 ALL", 9},
        {"J O MC=11,11 1,30 ALL", 5},
        {"J O MC=12,12 12,12 USER=IVANOV", 1},
        {"J O MC=12,12 12,12 USER=REG", 0},
        {"J O MC=11,12 1,31 USER=REG,IVANOV", 9},
        {"J O KEY=ABAA-003", 1},
        {"J O KEY=ZZZZ-999", 0},
    };
    for (const auto &c : cases) {
        const auto lines = Lines(AskOne(c.query));
        ASSERT_FALSE(lines.empty()) << c.query;
        // The first line is the count header and never an error; every following line is one
        // operation.
        EXPECT_NE(lines[0].rfind("E-", 0), 0u) << c.query;
        EXPECT_EQ(lines.size() - 1, c.operations) << c.query;
    }
}

// Numbers of more than two digits once overflowed the date arithmetic.
TEST_F(CommandHandlerTest, JournalPeriodWithLongNumbersIsRefused)
{
    // A month or day beyond its range or beyond two digits, including the extremes of int, must
    // give a single E-13 line and no partial journal.
    for (const std::string query : {"J O MC=99999999,1 1,1 ALL", "J O MC=1,12 1,2147483647 ALL",
                                    "J O MC=1,12 1,310 ALL", "J O MC=-2147483648,12 1,31 ALL"}) {
        const auto lines = Lines(AskOne(query));
        ASSERT_EQ(lines.size(), 1u) << query;
        EXPECT_EQ(lines[0].rfind("E-13", 0), 0u) << query;
    }
}

TEST_F(CommandHandlerTest, OperationLinesCarryHeadPathFieldsAndTail)
{
    const auto lines = Lines(AskOne("J O KEY=ABAA-006"));
    ASSERT_EQ(lines.size(), 2u);
    // The full line: a head with PD, DC, MC and the amount, then delimited fields for the path,
    // both accounts each prefixed with \x7F, two empty fields, the comment, the operator, a stamp
    // and the key.
    EXPECT_EQ(lines[1], "O PD=-1 DC=1 MC=12 18000.00"_w + kDot + "Касса"_w + kDot +
                            "Расход наличных"_w + kDot +
                            "\x7F"
                            "70" +
                            kDot +
                            "\x7F"
                            "50" +
                            kDot + kDot + kDot + "Выплата зарплаты за ноябрь"_w + kDot + "REG" +
                            kDot + "0112091530" + kDot + "ABAA-006");
    // An operation without a comment has four dots before the operator.
    const auto bare = Lines(AskOne("J O KEY=ABAA-008"));
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_NE(bare[1].find(kDot + kDot + kDot + kDot + "REG"), std::string::npos);
}

TEST_F(CommandHandlerTest, BareEAnswersExactlyTheSeparatorWithLatinP)
{
    // Index 9 is checked because "E-04: " takes six single-byte characters and н, е and п take
    // three more, so the p after them is the one that must be Latin.
    const std::string expected = "E-04: непpавильная команда\r\n"_w;
    EXPECT_EQ(expected[9], 'p') << "the p of the separator is Latin";
    EXPECT_EQ(AskOne("E"), expected);
    // The comparison is repeated in raw code page 866, so the separator is also checked byte for
    // byte as the client receives it.
    EXPECT_EQ(m_handler.Handle(WinToDos(RequestLine("E"), 255)), WinToDos(expected, 255));
}

TEST_F(CommandHandlerTest, NoOtherAnswerHoldsTheSeparator)
{
    // Named outside the list: clang 14 crashes (a compiler fault) on a
    // "..."_w literal that follows another element of an initializer list.
    const std::string badCommand = "E-04: непpавильная команда"_w;
    // Several commands put the separator's own text into an expression, a command or a form name,
    // so any answer that echoed its input would contain it.
    std::vector<std::string> commands = {
        "E YC",
        "I",
        "R USERS",
        "T",
        "U:",
        "F",
        "J O MC=1,12 1,31 ALL",
        "E [n2 50]",
        "E [n2 " + badCommand + "]",
        "X " + badCommand,
        "R E-04:",
        "Q",
        "E E",
    };
    // Each demo form is asked both bare and with the argument 1, which covers both the question
    // answers and the form answers.
    for (const auto &f : m_demo.books().Data()->forms) {
        commands.push_back("R " + f.name);
        commands.push_back("R  " + f.name + " " + kDot + "1" + kDot);
    }
    for (const auto &c : commands)
        EXPECT_EQ(AskOne(c).find(BareEAnswer()), std::string::npos) << WinToUtf8(c);
}

TEST_F(CommandHandlerTest, PasswordIsCheckedOnEveryLine)
{
    struct Case {
        std::string request;
        const char *why;
    };
    // Credentials travel in every line. Wrong, unknown or empty credentials, a missing header
    // field or no credentials at all must each give an answer that begins with an error.
    const Case cases[] = {
        {RequestText({"I"}, "REG", "9"), "wrong password"},
        {RequestText({"I"}, "NOBODY", "1"), "unknown user"},
        {RequestText({"I"}, "REG", ""), "no password: the idle time-out's USER··"},
        {"REG" + kDot + "1" + kDot + "I", "no header field"},
        {"I", "no credentials at all"},
        {RequestLine("I") + "\r\n" + RequestLine("E", "REG", "2") + "\r\n" + RequestLine("I"),
         "a wrong password on the second line"},
    };
    for (const auto &c : cases) {
        const std::string answer = Ask(c.request);
        SCOPED_TRACE(c.why);
        // The mixed case is picked out by its why text. Each line is checked on its own, so the
        // first answers YES, the second answers an E- error, and that error must not read as the
        // bare separator.
        if (std::string(c.why).find("second line") != std::string::npos) {
            const auto lines = Lines(answer);
            EXPECT_EQ(lines[0], "YES");
            EXPECT_EQ(answer.find(BareEAnswer()), std::string::npos);
            EXPECT_NE(answer.find("\r\nE-"), std::string::npos);
        } else {
            EXPECT_EQ(answer.rfind("E-", 0), 0u) << WinToUtf8(answer);
        }
    }
}

TEST_F(CommandHandlerTest, PasswordAndUserAreMatchedInUpperCase)
{
    // The client upper-cases both; the books hold them upper-cased too.
    EXPECT_EQ(Lines(Ask(RequestText({"I"}, "reg", "1")))[0], "YES");
}

TEST_F(CommandHandlerTest, UnknownAndMalformedCommandsGetAnErrorNeverACrash)
{
    // Covers empty and blank commands, unknown letters, incomplete journal queries, unknown forms
    // and accounts, raw control and high bytes, a 3000-byte command and a card request for an
    // account not in the chart.
    const std::string commands[] = {
        "",
        " ",
        "Z",
        "RX",
        "R",
        "R NOSUCH",
        "J",
        "J O",
        "J O MC=",
        "E [n2 ]",
        "E [n2 77]",
        "E ZZ",
        "G X",
        "G TEMP\nno script",
        "TX",
        "FORMS",
        "U",
        std::string("\x01\x02\xFF\x80", 4),
        std::string(3000, 'R'),
        "I I",
        "R KARTA\xB7"
        "77\xB7",
    };
    for (const auto &c : commands) {
        const std::string answer = AskOne(c);
        // "U" alone is expected to answer without an E- prefix, so only that check is made for it.
        if (c == "U") {
            EXPECT_NE(answer.rfind("E-", 0), 0u);
            continue;
        }
        EXPECT_EQ(answer.rfind("E-", 0), 0u) << WinToUtf8(c) << " -> " << WinToUtf8(answer);
        // The 200-byte cap fails any error that echoes the 3000-byte command back.
        EXPECT_LT(answer.size(), 200u) << "errors never echo a whole command";
    }
    // Requests with no line at all, or with only empty lines, must also answer with an error.
    EXPECT_EQ(Ask("").rfind("E-", 0), 0u);
    EXPECT_EQ(Ask("\r\n\r\n").rfind("E-", 0), 0u);
}

TEST_F(CommandHandlerTest, FormRequestShapesOfTheClientGiveTheSameForm)
{
    // The client's request shapes, with a doubled space, a trailing space, a leading delimiter
    // with a trailing argument, or lower case, must all return the very same bytes.
    const std::string plain = AskOne("R PLAN");
    ASSERT_EQ(Lines(plain).at(0), "План счетов"_w);
    EXPECT_EQ(AskOne("R  PLAN "), plain);
    EXPECT_EQ(AskOne(kDot + "R  PLAN " + kDot + "X"), plain);
    EXPECT_EQ(AskOne("r plan"), plain);
}

// The forms list's Enter is "R #1": the form named by the first word of the
// line the user last chose, which the client reports with "E [SED ...]".
TEST_F(CommandHandlerTest, ChosenLineNamesTheFormOfHashOne)
{
    const std::string plain = AskOne("R PLAN");
    // Before any choice has been made, "#1" resolves to nothing and appears in the E-11 message as
    // it stands.
    EXPECT_EQ(AskOne("R #1").rfind("E-11: Форма не найдена: #1"_w, 0), 0u) << "nothing chosen yet";

    // Reports a chosen line the way the client does: the user name and the line text are joined by
    // ъ, and the handler answers 1.
    const auto chose = [&](const std::string &userText) {
        return AskOne("E [SED '127_0_0_1', '" + userText + "']");
    };
    EXPECT_EQ(chose("REGъplan    План счетов"_w), "1\r\n");
    // The first word "plan" is matched in upper case as the form PLAN.
    EXPECT_EQ(AskOne("R #1"), plain);

    // A report under IVANOV is accepted, but it leaves this user's earlier choice in place.
    EXPECT_EQ(chose("IVANOVъNOSUCH"_w), "1\r\n");
    EXPECT_EQ(AskOne("R #1"), plain) << "another user's report is not this user's choice";

    // The first word after the leading spaces is upper-cased into the error, which shows that a
    // group's line is resolved by its first word like any other.
    chose("REGъ     Отчеты"_w);
    EXPECT_EQ(AskOne("R #1").rfind("E-11: Форма не найдена: ОТЧЕТЫ"_w, 0), 0u)
        << "a group's line names no form";
}

// Every account of the chart, in order: its two command lines (the name
// editor's and the card's), then the account in nine characters and its
// title, a closed one marked with " *".
TEST_F(CommandHandlerTest, ThePlanListsEveryAccountWithItsCommands)
{
    // The expectation is built from the books themselves, in their account order. The code is
    // padded to nine with spaces, so "50" becomes "50" followed by seven spaces.
    const auto data = m_demo.books().Data();
    std::vector<std::string> want = {"План счетов"_w};
    bool someClosed = false;
    for (const auto &a : data->accounts) {
        want.push_back("N:ENTER:E [n2 " + a.code + "]");
        want.push_back("N:F2:R KARTA" + kDot + a.code + kDot);
        std::string shown = a.code;
        shown.resize(9, ' ');
        want.push_back(shown + a.title + (a.active ? "" : " *"));
        someClosed = someClosed || !a.active;
    }
    // Without a closed account, the " *" branch of the expectation would never be exercised.
    EXPECT_TRUE(someClosed) << "the demo chart should hold a closed account";
    EXPECT_EQ(Lines(AskOne("R PLAN")), want);
}

TEST_F(CommandHandlerTest, EveryDemoFormAnswersWithoutAnError)
{
    const auto data = m_demo.books().Data();
    ASSERT_GE(data->forms.size(), 10u);
    for (const auto &f : data->forms) {
        // Asked without an argument, a question form answers with its question rather than an
        // error, so every form must answer without E- and end in CRLF.
        const std::string answer = AskOne("R  " + f.name + " ");
        EXPECT_NE(answer.rfind("E-", 0), 0u) << f.name;
        EXPECT_GE(answer.size(), 2u) << f.name;
        EXPECT_EQ(answer.substr(answer.size() - 2), "\r\n") << f.name;
    }
}

TEST_F(CommandHandlerTest, QuestionFormsAskFirstAndAnswerWithTheirArguments)
{
    struct Case {
        std::string form;
        std::string marker;
        std::string argument;
        std::string firstLine;
    };
    // marker is the start of the question answer, argument is the reply sent back between two
    // delimiters, and firstLine is the form's first line for that reply.
    const Case cases[] = {
        {"KARTA", "Q-R: " + kDot + "Счет"_w + kDot, "50", "Карточка счета 50 Касса"_w},
        // Item 1 of the month question is December.
        {"OBOROT", "Q-M:", "1", "Обороты за Декабрь 2026 года"_w},
        {"OBOROT", "Q-M:", "12", "Обороты за Январь 2026 года"_w},
        {"OSTATKI", "Q-Y: ", "1", "Остатки по счетам"_w},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form + " " + c.argument);
        const std::string ask = AskOne("R  " + c.form + " ");
        EXPECT_EQ(ask.rfind(c.marker, 0), 0u) << WinToUtf8(ask);
        // Two delimiters with nothing between them are an empty reply, which must repeat the
        // question byte for byte.
        EXPECT_EQ(AskOne("R  " + c.form + " " + kDot + kDot), ask) << "an empty answer asks again";
        const auto lines = Lines(AskOne("R  " + c.form + " " + kDot + c.argument + kDot));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.firstLine);
    }
    // The month question offers twelve months and two closing fields.
    const std::string q = AskOne("R OBOROT");
    EXPECT_EQ(std::count(q.begin(), q.end(), '\xB7'), 14);
}

TEST_F(CommandHandlerTest, RestsWithoutIdleAccountsLeaveOutAccountsWithoutOperations)
{
    // Argument 1 lists every account and 0 leaves out idle ones. Материалы appears only in the
    // full list, while Уставный капитал is present there as well.
    const std::string all = AskOne("R OSTATKI" + kDot + "1" + kDot);
    const std::string busy = AskOne("R OSTATKI" + kDot + "0" + kDot);
    EXPECT_NE(all.find("Уставный капитал"_w), std::string::npos);
    EXPECT_NE(all.find("Материалы"_w), std::string::npos);
    EXPECT_EQ(busy.find("Материалы"_w), std::string::npos);
}

TEST_F(CommandHandlerTest, BalanceIsABoxDrawnTableInCodePage866WhoseTotalsAgree)
{
    // Checked on the raw handler output, before DosToWin, because the box characters are looked
    // for as code page 866 bytes.
    const std::string dos = m_handler.Handle(WinToDos(RequestLine("R BALANS"), 255));
    for (char c :
         {'\xDA', '\xC2', '\xBF', '\xB3', '\xC3', '\xC5', '\xB4', '\xC0', '\xC1', '\xD9', '\xC4'})
        EXPECT_NE(dos.find(c), std::string::npos) << "box character " << int(c & 0xFF);
    const auto lines = Lines(DosToWin(dos));
    const auto total = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
        return l.find("Итого"_w) != std::string::npos;
    });
    ASSERT_NE(total, lines.end());
    // Debit and credit turnovers of double entries are equal; the balance is zero.
    EXPECT_NE(total->find("288550.50"), std::string::npos) << WinToUtf8(*total);
    // The spaces around "0.00" keep it from matching inside a larger number such as 10.00.
    EXPECT_NE(total->find(" 0.00 "), std::string::npos) << WinToUtf8(*total);
}

TEST_F(CommandHandlerTest, FormCommandLinesAndAutoLinesTravelUnchanged)
{
    const auto kassa = Lines(AskOne("R KASSA"));
    // Each function-key and Enter command line of KASSA must reach the client as the form defines
    // it, and the same holds for SVOD's AUTO line.
    for (const char *key : {"N:F2:", "N:F3:", "N:F5:", "N:F12:", "N:ENTER:", "N:C:"})
        EXPECT_TRUE(std::any_of(kassa.begin(), kassa.end(), [&](const std::string &l) {
            return l.rfind(key, 0) == 0;
        })) << key;
    const auto svod = Lines(AskOne("R SVOD"));
    EXPECT_NE(std::find(svod.begin(), svod.end(), "N:AUTO:R BALANS"), svod.end());
}

TEST_F(CommandHandlerTest, AccountTitleExpression)
{
    EXPECT_EQ(AskOne("E [n2 50]"), "Касса\r\n"_w);
    EXPECT_EQ(AskOne("E [n2 51]"), "Расчетный счет\r\n"_w);
    // Account 77 is not in the chart, so its title is an error rather than an empty line.
    EXPECT_EQ(AskOne("E [n2 77]").rfind("E-", 0), 0u);
}

// Requests of one authenticated user that would keep a thread busy for
// seconds or commit thousands of times: their work is counted as it goes
// and they stop with "E-14", over generated books of 25,000 operations.
class CostlyRequests : public ::testing::Test {
protected:
    CostlyRequests()
    {
        std::string error;
        // Books with 25,000 generated operations are opened in a fresh temporary file. A failed
        // open is reported, but m_books stays null for the test body.
        m_books =
            Books::Open((m_dir.path() / "big.sqlite").string(), &error, BooksSeed{0, 25000, 16});
        if (!m_books)
            ADD_FAILURE() << error;
    }
    // Each call builds a new CommandHandler over the shared books. The default deadline is
    // evaluated on every call, so it is 30 seconds from that call.
    std::string
    Ask(const std::string &requestWin,
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() +
                                                         std::chrono::seconds(30))
    {
        return DosToWin(
            CommandHandler(*m_books).Handle(WinToDos(requestWin, 255), nullptr, {}, deadline));
    }
    // `term` joined by "+" `n` times, as one expression command.
    static std::string Repeated(const std::string &term, int n)
    {
        std::string e = "E " + term;
        for (int i = 1; i < n; ++i)
            e += "+" + term;
        return e;
    }

    qdm::test::TempDir m_dir;
    std::unique_ptr<Books> m_books;
};

TEST_F(CostlyRequests, WorkBeyondTheBudgetStopsWithE14AndKeepsNothing)
{
    // Two thousand turnover lookups in one expression go over the budget, and so do 500 searches,
    // across lines, for text that no operation holds.
    EXPECT_EQ(Ask(RequestLine(Repeated("[od 50]", 2000))).rfind("E-14", 0), 0u);
    std::vector<std::string> searches(500, "R  POISK " + kDot + "ZZZ" + kDot);
    EXPECT_EQ(Ask(RequestText(searches)).rfind("E-14", 0), 0u);
    // A request that runs out keeps nothing it changed before.
    const std::string account = "A " + kDot + "60" + kDot + "60.5" + kDot + "X" + kDot;
    // The account line creates 60.5 before the costly expression fails; the lookup afterwards
    // shows that the creation was rolled back with it.
    EXPECT_EQ(Ask(RequestText({account, Repeated("[od 50]", 2000)})).rfind("E-14", 0), 0u);
    EXPECT_FALSE(m_books->Data()->FindAccount("60.5"));

    // What a client asks in one go is well within it.
    EXPECT_NE(Ask(RequestLine("E [ba 50]+[od 50]+[ok 50]")).rfind("E-", 0), 0u);
    EXPECT_EQ(Lines(Ask(RequestLine("J O MC=1,12 1,31 ALL"))).at(0).rfind("Операций"_w, 0), 0u);

    // Writes count too: ten thousand changes in one line are refused, and
    // none of them is kept.
    const auto version = m_books->DataVersion();
    std::string flips;
    for (int i = 0; i < 10000; ++i)
        flips += std::string(i ? "+" : "") + "[sa 60," + (i % 2 ? "1" : "0") + "]";
    EXPECT_EQ(Ask(RequestLine("E " + flips)).rfind("E-14", 0), 0u);
    EXPECT_EQ(m_books->DataVersion(), version);
}

TEST_F(CostlyRequests, ARequestStopsAtItsDeadline)
{
    // A deadline one millisecond in the past stops the request at its first check, and the E-14
    // message names the time.
    const auto past = std::chrono::steady_clock::now() - std::chrono::milliseconds(1);
    const std::string answer = Ask(RequestLine("J O MC=1,12 1,31 ALL"), past);
    EXPECT_EQ(answer.rfind("E-14", 0), 0u) << WinToUtf8(answer);
    EXPECT_NE(answer.find("Время"_w), std::string::npos);
}

} // namespace
} // namespace qdm::server::test
