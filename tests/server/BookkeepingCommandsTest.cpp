// The commands that read and write the books: journal filters, registering
// and deleting operations, accounts and expressions, postings and documents,
// every error answer, against the demo books.
#include "ServerTestSupport.h"
#include "server/BooksFile.h"
#include "server/CommandHandler.h"
#include "server/Journal.h"
#include "server/Registration.h"
#include "server/WireText.h"

#include <regex>
#include <set>

namespace qdm::server::test {
namespace {

// D joins the parts of a request and of an operation line, and F comes before each field value, as
// Op composes them.
const std::string D = "\xB7";
const std::string F = "\x7F";

// Each test gets fresh demo books and a handler bound to them, so one test's writes never reach
// another. m_demo must be declared before m_handler because the handler is built from
// m_demo.books() in member order.
class Bookkeeping : public ::testing::Test {
protected:
    // Sends "REG", "1", the header and the command joined by D through WinToDos and the handler,
    // and turns the answer back with DosToWin so it compares against the test's own strings.
    std::string Ask(const std::string &command, const std::string &header = StartHeader())
    {
        return DosToWin(
            m_handler.Handle(WinToDos("REG" + D + "1" + D + header + D + command, 255)));
    }
    // Several lines, each with the credentials, as the client sends them.
    std::string AskLines(const std::vector<std::string> &commands)
    {
        // RequestText adds the credentials to each line, so one request can carry several commands
        // that are handled together.
        return DosToWin(m_handler.Handle(WinToDos(RequestText(commands), 255)));
    }
    // The operation count is checked before and after refused requests to prove they wrote
    // nothing.
    std::size_t Operations() { return m_demo.books().Data()->operations.size(); }
    // One less than the answer's lines, because a journal answer opens with a status line followed
    // by one line per operation.
    std::size_t JournalCount(const std::string &query) { return Lines(Ask(query)).size() - 1; }

    DemoBooks m_demo;
    CommandHandler m_handler{m_demo.books()};
};

// An operation line as the editor composes it.
std::string Op(const std::string &date, const std::string &amount, const std::string &path,
               const std::vector<std::string> &fields, const std::string &comment = "")
{
    // Example: Op("DC=5 MC=3", "10", p, {"50","62"}, "c") gives "O PD=0 DC=5 MC=3  10 " + D + p +
    // D+F+"50" + D+F+"62" + D+D+D + "c" + D, with two spaces before the amount.
    std::string line = "O PD=0 " + date + "  " + amount + " " + D + path;
    for (const auto &f : fields)
        line += D + F + f;
    // After the last field, the three D's leave two empty parts before the comment, which is
    // closed by a final D.
    return line + D + D + D + comment + D;
}

// The key shape runs from A to L in the first letter, as KeyFromNumber's last key LZZZ-999 shows.
const std::regex kKey("[A-L][A-Z]{3}-[0-9]{3}");

TEST_F(Bookkeeping, DemoTreeIsReadAsTheClientReadsIt)
{
    // Child returns a positive index for a caption found under the given parent and -1 when it is
    // absent; the captions under 0 are the top of the tree.
    const KindTree &t = m_demo.books().Data()->kinds;
    const int kassa = t.Child(0, "Касса"_w);
    ASSERT_GT(kassa, 0);
    const int advance = t.Child(kassa, "Подотчетное лицо [СОТР]"_w);
    ASSERT_GT(advance, 0);
    const KindNode &q = t.Node(advance);
    EXPECT_TRUE(q.IsQuestion());
    ASSERT_EQ(q.directives.size(), 3u) << "three directives on one question line";
    EXPECT_EQ(q.directives[0], D + "R СОТР"_w);
    const int issue = t.Child(advance, "Выдача под отчет"_w);
    ASSERT_GT(issue, 0);
    EXPECT_EQ(t.Node(issue).level, 3);
    EXPECT_TRUE(t.Node(issue).amount);
    EXPECT_EQ(t.Node(issue).fields, (std::vector<std::string>{"ДЕБЕТ"_w, "КРЕДИТ"_w}));

    // The path has an empty step after its first caption, and KindOfPath still resolves it to the
    // receipt kind.
    const int receipt = t.KindOfPath("Склад"_w + D + D + "Склад получатель [СКЛАД]"_w + D +
                                     "Основной"_w + D + "Поступление товара"_w);
    ASSERT_GT(receipt, 0);
    EXPECT_TRUE(t.Node(receipt).multiline);
    EXPECT_EQ(t.Node(receipt).fieldNumber, 3);
    EXPECT_EQ(t.Node(receipt).fields.back(), "ТОВАР"_w);
    const int move = t.Child(t.Node(receipt).parent, "Перемещение товара"_w);
    EXPECT_FALSE(t.Node(move).amount) << "the bare mark clears the amount again";
    EXPECT_EQ(t.Node(t.Child(kassa, "Приход наличных"_w)).hotKey, "Приход наличных"_w);
    // "{" and "}" are top-level nodes; registrations use them as a group's opening and closing
    // lines.
    EXPECT_GT(t.Child(0, "{"), 0);
    EXPECT_GT(t.Child(0, "}"), 0);
    EXPECT_EQ(t.Child(0, "NULL"), -1) << "a NULL line adds no node";
}

TEST_F(Bookkeeping, JournalFilters)
{
    // Each query must list this many demo operations. Reversed SUM bounds list the same four, and
    // a lower bound of "x" still leaves one. A PATH of a bare D lists nine, and zero-padded month
    // and day ranges are accepted.
    const struct {
        std::string query;
        std::size_t count;
    } cases[] = {
        {"J O MC=11,12 1,31 ALL SUM=20000,54000", 4},
        {"J O MC=11,12 1,31 ALL SUM=54000,20000", 4},
        {"J O MC=11,12 1,31 ALL SUM=x,1300", 1},
        {"J O MC=11,12 1,31 ALL WORD=" + D + "ЗАРПЛАТ"_w + D, 2},
        {"J O MC=11,12 1,31 ALL PATH=" + D + "Касса"_w + D, 3},
        {"J O MC=11,12 1,31 ALL PATH=" + D + "Касса"_w + D + "Приход наличных"_w + D, 2},
        {"J O MC=11,12 1,31 ALL PATH=" + D, 9},
        {"J O MC=11,12 1,31 USER=IVANOV PATH=" + D + "Склад"_w + D + "Поступление товара"_w + D, 2},
        {"J O MC=11,12 1,31 ALL SUM=1,99999999 WORD=" + D + "оплата"_w + D + " PATH=" + D +
             "Банк"_w + D,
         2},
        {"J O MC=012,012 003,010 ALL", 2}, // zero-padded, as the journal jump sends it
        {"J O MC=12,12  3,3  ALL", 1},
    };
    // The query is converted to UTF-8 in the failure message so its Russian filters are readable.
    for (const auto &c : cases)
        EXPECT_EQ(JournalCount(c.query), c.count) << WinToUtf8(c.query);
}

TEST_F(Bookkeeping, OneOperationByKeyReadsAsOneOperationLine)
{
    // A KEY query answers a status line "OK" in Latin letters and then one operation line ending
    // in its key, with no trailing CRLF.
    const std::string a = Ask("J O KEY=ABAA-006");
    EXPECT_EQ(a.rfind("OK", 0), 0u) << "a Latin O first";
    EXPECT_FALSE(a.ends_with("\r\n"));
    EXPECT_EQ(a.substr(a.rfind(D) + 1), "ABAA-006");
    // The first D of the answer must lie inside the operation line, so the status line carries no
    // separator.
    EXPECT_EQ(a.find(D), a.find("\r\nO PD=") + a.substr(a.find("\r\nO PD=")).find(D))
        << "no separator in the status line";
    EXPECT_EQ(Ask("J O KEY=ABCD-123"), "E-25: нет опеpации с ключом ABCD-123\r\n"_w);
    // Index 13 is the Latin p inside the error word, and the test pins that byte exactly.
    EXPECT_EQ(Ask("J O KEY=ABCD-123")[13], 'p') << "Latin p";
    // Several keys, as the replace check sends them: every answer on its own lines.
    const auto lines = Lines(AskLines({"J O KEY=ABAA-001", "J O KEY=ABAA-002"}));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[1].ends_with("ABAA-001"));
    EXPECT_TRUE(lines[3].ends_with("ABAA-002"));
}

TEST_F(Bookkeeping, RegisteringASingleOperationAndAGroup)
{
    // A single registration answers only its new key; Trim strips the line end.
    const std::string one = Ask(
        Op("DC=5 MC=3", "1500.00", "Касса"_w + D + "Приход наличных"_w, {"50", "62"}, "тест"_w));
    const std::string key = Trim(one);
    EXPECT_TRUE(std::regex_match(key, kKey)) << WinToUtf8(one);
    const auto journal = Lines(Ask("J O MC=3,3 5,5 ALL"));
    ASSERT_EQ(journal.size(), 2u);
    // The journal line has one space before the amount, although Op sent two. It ends with user
    // REG, a 10-character stamp and the key; the stamp is cut from 19 characters before the end,
    // which is 10 of stamp, one D and 8 of key.
    EXPECT_EQ(journal[1], "O PD=0 DC=5 MC=3 1500.00"_w + D + "Касса"_w + D + "Приход наличных"_w +
                              D + F + "50" + D + F + "62" + D + D + D + "тест"_w + D + "REG" + D +
                              journal[1].substr(journal[1].size() - 19, 10) + D + key);

    const std::string path = "Склад"_w + D + D + "Склад получатель [СКЛАД]"_w + D + "Розница"_w +
                             D + "Поступление товара"_w;
    // A group is an opening "{" line claiming 3, two members and a closing "}" line, and it
    // answers a single key.
    const std::string group = AskLines({
        "O PD=1 DC=6 MC=3 3 " + D + "{" + D + D + D + D,
        Op("DC=6 MC=3", "100", path, {"41", "60.1", "Т001"_w}, "первые 25 знаков коммента"_w),
        Op("DC=6 MC=3", "200.5", path, {"41", "60.1", "Т002"_w}, "рия"_w),
        "O PD=1 DC=6 MC=3 0.00 " + D + "}" + D + D + D + D,
    });
    const auto keys = Lines(group);
    ASSERT_EQ(keys.size(), 1u) << "one key for the whole group: " << WinToUtf8(group);
    ASSERT_TRUE(std::regex_match(keys[0], kKey));
    EXPECT_NE(keys[0], key);
    const auto g = Lines(Ask("J O MC=3,3 6,6 ALL"));
    ASSERT_EQ(g.size(), 5u);
    EXPECT_NE(g[1].find(D + "{" + D + D + D + D + "REG"), std::string::npos);
    // The stored opening line starts with PD=0 and the real member count 2, not the PD=1 and 3
    // that were sent.
    EXPECT_EQ(g[1].rfind("O PD=0 DC=6 MC=3 2", 0), 0u) << "the opening line counts the members";
    EXPECT_NE(g[4].find(D + "}" + D), std::string::npos);
    // Every operation line of the group, opener and closer included, ends with the group's key.
    for (const auto &l : g) {
        if (l.rfind("O ", 0) == 0) {
            EXPECT_TRUE(l.ends_with(keys[0])) << WinToUtf8(l);
        }
    }
    // The amount 200.5 is stored with two decimals.
    EXPECT_NE(g[3].find("200.50"), std::string::npos);
}

TEST_F(Bookkeeping, RegistrationErrorsNameTheFaultAndWriteNothing)
{
    const std::string kassa = "Касса"_w + D + "Приход наличных"_w;
    const std::string store = "Склад"_w + D + D + "Склад получатель [СКЛАД]"_w + D;
    // Each case pairs a request with the code its answer must start with. E-21 is an unknown or
    // partial kind path, E-22 a bad or missing date, E-23 an amount that is missing, negative,
    // non-numeric or given to the movement kind, and E-24 missing or refused fields. E-26 is an
    // unlisted name at the bracketed store step, and E-20 is an unclosed group or a line cut after
    // its path.
    const struct {
        std::vector<std::string> lines;
        const char *code;
    } cases[] = {
        {{Op("DC=5 MC=3", "10", "Касса"_w + D + "Приход"_w, {"50", "62"})}, "E-21"},
        {{Op("DC=5 MC=3", "10", "Касса"_w, {"50", "62"})}, "E-21"},
        {{Op("DC=5 MC=3", "10", "Прочие"_w + D + "Ввод"_w, {})}, "E-21"},
        {{Op("DC=30 MC=2", "10", kassa, {"50", "62"})}, "E-22"},
        {{Op("DC=5 MC=13", "10", kassa, {"50", "62"})}, "E-22"},
        {{"O PD=0  10 " + D + kassa + D + F + "50" + D + F + "62" + D + D + D + D}, "E-22"},
        {{Op("DC=5 MC=3", "", kassa, {"50", "62"})}, "E-23"},
        {{Op("DC=5 MC=3", "-5", kassa, {"50", "62"})}, "E-23"},
        {{Op("DC=5 MC=3", "abc", kassa, {"50", "62"})}, "E-23"},
        {{Op("DC=5 MC=3", "10", store + "Основной"_w + D + "Перемещение товара"_w,
             {"Т001"_w, "Дальний"_w})},
         "E-23"},
        {{Op("DC=5 MC=3", "10", kassa, {"50"})}, "E-24"},
        {{Op("DC=5 MC=3", "10", kassa, {"50", "55"})}, "E-24"},
        {{Op("DC=5 MC=3", "10", kassa, {"50", "77"})}, "E-24"},
        {{Op("DC=5 MC=3", "10", store + "Основной"_w + D + "Поступление товара"_w,
             {"41", "60", "Т999"_w})},
         "E-24"},
        {{Op("DC=5 MC=3", "10", store + "Склад-7"_w + D + "Поступление товара"_w,
             {"41", "60", "Т001"_w})},
         "E-26"},
        {{"O PD=0 DC=5 MC=3 1 " + D + "{" + D + D + D + D,
          Op("DC=5 MC=3", "10", kassa, {"50", "62"})},
         "E-20"},
        {{Op("DC=5 MC=3", "10", kassa, {"50", "62"}), Op("DC=5 MC=3", "10", kassa, {"50", "99x"})},
         "E-24"},
        {{"O PD=0 DC=5 MC=3 1 " + D + kassa}, "E-20"},
    };
    // The count must hold across all cases, including the pair whose first operation is valid, so
    // an error anywhere in a request writes none of it.
    const std::size_t before = Operations();
    for (const auto &c : cases) {
        const std::string a = AskLines(c.lines);
        EXPECT_EQ(a.rfind(c.code, 0), 0u) << WinToUtf8(c.lines[0]) << " -> " << WinToUtf8(a);
        EXPECT_EQ(Lines(a).size(), 1u) << "one error line";
    }
    EXPECT_EQ(Operations(), before) << "no refused text wrote anything";
}

TEST_F(Bookkeeping, DeletingOperations)
{
    const std::string key =
        Trim(Ask(Op("DC=7 MC=3", "5", "Касса"_w + D + "Приход наличных"_w, {"50", "62"})));
    ASSERT_TRUE(std::regex_match(key, kKey));
    const std::size_t before = Operations();
    // An unknown key among them: nothing of the request is deleted.
    EXPECT_EQ(AskLines({"D " + key, "D ABCD-999"}), "E-25: нет опеpации с ключом ABCD-999\r\n"_w);
    EXPECT_EQ(Operations(), before);
    // The same key twice plus a demo key lowers the count by two, so a repeated key is deleted
    // once.
    const std::string done = AskLines({"D " + key, "D " + key, "D ABAA-001"});
    EXPECT_NE(done.find("удалено"_w), std::string::npos) << WinToUtf8(done);
    EXPECT_EQ(Operations(), before - 2);
    EXPECT_EQ(Ask("J O KEY=" + key).rfind("E-25", 0), 0u);
}

TEST_F(Bookkeeping, AccountsAndTheirExpressions)
{
    // [pa 60.1] gives '60', and [na 50] gives the name. The three-term sum gives 39250.50 for 50
    // and 0.00 for 10.
    EXPECT_EQ(Ask("E [pa 60.1]"), "'60'\r\n");
    EXPECT_EQ(Ask("E [pa 60]"), "' 60 '\r\n") << "a first-level account is its own parent";
    EXPECT_NE(Ask("E [pa Карточка]"_w).find("отсутствует"_w), std::string::npos);
    EXPECT_EQ(Ask("E [na 50]"), "'Касса'\r\n"_w);
    EXPECT_EQ(Ask("E [ba 50]+[od 50]+[ok 50]"), "39250.50\r\n");
    EXPECT_EQ(Ask("E [ba 10]+[od 10]+[ok 10]"), "0.00\r\n");
    EXPECT_EQ(Ask("E [as 55]"), "0\r\n");
    // cp takes a 1-based start and a length: 'Касса',2,3 gives 'асс', and 'it''s ok',1,4 gives
    // 'it's'.
    EXPECT_EQ(Ask("E [cp 'Касса',2,3]"_w), "'асс'\r\n"_w);
    EXPECT_EQ(Ask("E [SED '127_0_0_1', 'REGъ строка']"_w), "1\r\n");
    // Two apostrophes in a row are one inside a text.
    EXPECT_EQ(Ask("E [cp 'it''s ok',1,4]"), "'it's'\r\n");
    // The doubled apostrophe before "]+[sa" keeps the rest inside the text, so the sa call never
    // runs and [as 50] still answers 1.
    EXPECT_EQ(Ask("E [SED '1_2_3_4', 'REGъit''s '']+[sa 50,0']"_w), "1\r\n");
    EXPECT_EQ(Ask("E [as 50]"), "1\r\n") << "the text stayed a text";
    // A text left open answers E-10.
    EXPECT_EQ(Ask("E [cp 'open").rfind("E-10", 0), 0u);

    // The account editor's query: three answers cut at the bare "E".
    const auto parts = Sections(
        AskLines({"E [pa 60.2]", "E", "E [n2 60.2]", "E", "E [ba 60.2]+[od 60.2]+[ok 60.2]"}));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "'60'\r\n");
    EXPECT_EQ(parts[2], "0.00\r\n");

    // Creating 60.3 and an expression in the same request answer one line each, in order.
    EXPECT_EQ(AskLines({"A " + D + "60" + D + "60.3" + D + "ООО Новый поставщик"_w + D,
                        "E [sa 60,[as 60]]"}),
              "субсчет 60.3 создан\r\n1\r\n"_w);
    const std::string again = Ask("A " + D + "60" + D + "60.3" + D + "Другой"_w + D);
    EXPECT_EQ(again.rfind("E-31", 0), 0u);
    EXPECT_NE(again.find("уже есть"_w), std::string::npos);
    // Each of these must be refused with an E-3 code: parent 61, a code outside its parent, an
    // empty name, and parent 55.
    for (const auto &bad :
         {"A " + D + "61" + D + "61.1" + D + "X" + D, "A " + D + "60" + D + "62.1" + D + "X" + D,
          "A " + D + "60" + D + "60.4" + D + D, "A " + D + "55" + D + "55.1" + D + "X" + D})
        EXPECT_EQ(Ask(bad).rfind("E-3", 0), 0u) << WinToUtf8(bad);

    // K followed by A of the same code in one request is answered as a single rename line.
    EXPECT_EQ(AskLines({"K 60.3", "A " + D + "60" + D + "60.3" + D + "ООО Переименованный"_w + D}),
              "счет 60.3 переименован: ООО Переименованный\r\n"_w);
    EXPECT_EQ(Ask("E [n2 60.3]"), "ООО Переименованный\r\n"_w);
    // K refuses accounts with postings or sub-accounts with E-33. Words before the code still
    // delete it, and afterwards the code is unknown with E-12.
    EXPECT_EQ(Ask("K 50").rfind("E-33", 0), 0u) << "an account with postings stays";
    EXPECT_EQ(Ask("K 60").rfind("E-33", 0), 0u) << "an account with sub-accounts stays";
    EXPECT_EQ(Ask("K Удалить счет 60.3"_w), "счет 60.3 удален\r\n"_w);
    EXPECT_EQ(Ask("E [n2 60.3]").rfind("E-12", 0), 0u);
    EXPECT_EQ(Ask("K 60.3").rfind("E-12", 0), 0u);
}

// A control character would be stored in full but read back cut at a NUL,
// or split a journal line at a line break: every written field refuses it,
// and nothing of the request is written.
TEST_F(Bookkeeping, ControlCharactersAreRefusedInEveryWrittenField)
{
    // Each case puts NUL, LF, CR, tab, 0x01 or 0x1F into one written field. Operations are refused
    // with E-20 and account changes with E-33, and each answer names the control character.
    const std::string nul(1, '\0');
    const std::string cash = "Касса"_w + D + "Приход наличных"_w;
    const struct {
        std::vector<std::string> lines;
        const char *code;
    } cases[] = {
        {{Op("DC=5 MC=3", "10", cash, {"50", "62"}, "a" + nul + "b")}, "E-20"},
        {{Op("DC=5 MC=3", "10", cash, {"50", "62"}, "a\nO PD=0 DC=1 MC=1 1.00")}, "E-20"},
        {{Op("DC=5 MC=3", "10", cash, {"50", "62"}, "a\rb")}, "E-20"},
        {{Op("DC=5 MC=3", "10", cash, {"50", "62\t"})}, "E-20"},
        {{Op("DC=5 MC=3", "10", "Касса\x01"_w + D + "Приход наличных"_w, {"50", "62"})}, "E-20"},
        // The second line of a group carries it: the whole group is refused.
        {{"O PD=0 DC=6 MC=3 2" + D + "{" + D + D + D + D, Op("DC=6 MC=3", "10", cash, {"50", "62"}),
          Op("DC=6 MC=3", "10", cash, {"50", "62"}, "x" + nul),
          "O PD=0 DC=6 MC=3 0.00" + D + "}" + D + D + D + D},
         "E-20"},
        {{"A " + D + "60" + D + "60." + nul + "9" + D + "X" + D}, "E-33"},
        {{"A " + D + "60" + D + "60.7" + D + "ООО\nНовый"_w + D}, "E-33"},
        {{"K 60.1", "A " + D + "60" + D + "60.1" + D + "Имя\x1F"_w + D}, "E-33"},
        {{"K 60." + nul + "1"}, "E-33"},
    };
    // An unchanged DataVersion and operation count prove that no case wrote anything.
    const auto version = m_demo.books().DataVersion();
    const std::size_t before = Operations();
    for (const auto &c : cases) {
        const std::string answer = AskLines(c.lines);
        EXPECT_EQ(answer.rfind(c.code, 0), 0u) << WinToUtf8(c.lines.front()) << WinToUtf8(answer);
        EXPECT_NE(answer.find("управляющий символ"_w), std::string::npos) << WinToUtf8(answer);
    }
    EXPECT_EQ(Operations(), before);
    EXPECT_EQ(m_demo.books().DataVersion(), version) << "nothing was written";
    // The case of K 60.1 followed by a refused A must leave 60.1 with its old name, so the K was
    // not applied either.
    EXPECT_EQ(Ask("E [n2 60.1]"), "Поставщик АО Поставщик\r\n"_w) << "60.1 kept its name";
}

TEST_F(Bookkeeping, PostingsAndDocumentOfAnOperation)
{
    // The postings answer's first line names the key and the operation's date, and L answers the
    // document. Both answer E-25 for an unknown key.
    const std::string postings = Ask("R __SYS000 " + D + "ABAA-006" + D + "  ");
    EXPECT_EQ(Lines(postings).at(0), "Проводки операции ABAA-006 от 01.12.2026"_w);
    EXPECT_NE(postings.find("18000.00"), std::string::npos);
    const std::string doc = Ask("L ABAA-006");
    EXPECT_EQ(Lines(doc).at(0), "РАСХОДНЫЙ КАССОВЫЙ ОРДЕР № ABAA-006"_w);
    EXPECT_NE(doc.find("70 Расчеты с персоналом"_w), std::string::npos);
    for (const std::string &c : {"R __SYS000 " + D + "ABCD-001" + D, std::string("L ABCD-001")})
        EXPECT_EQ(Ask(c), "E-25: нет опеpации с ключом ABCD-001\r\n"_w) << c;
}

TEST_F(Bookkeeping, OversizedRequestsAndAnswersAreRefusedWhole)
{
    // One line over kMaxRequestLines makes the whole request answer E-01.
    std::vector<std::string> many(kMaxRequestLines + 1, "I");
    EXPECT_EQ(AskLines(many).rfind("E-01", 0), 0u);
    std::vector<std::string> journals(2000, "J O MC=1,12 1,31 ALL");
    // 2000 journals of the demo are far below the cap; the cap is what a
    // request may build, so a request of many journals of a big year is
    // refused (the hostile-client tests drive that case over the bridge).
    EXPECT_LT(AskLines(journals).size(), kMaxAnswerBytes);
}

TEST(Keys, NumbersAndKeysRoundTripAndStayInTheirRange)
{
    // 676001 is 1 × 26 × 26 × 1000 + 1, so the second letter steps by 676000. Lowercase or
    // dashless keys give 0.
    EXPECT_EQ(KeyFromNumber(1), "AAAA-001");
    EXPECT_EQ(KeyFromNumber(676001), "ABAA-001");
    EXPECT_EQ(NumberOfKey("ABAA-009"), 676009u);
    EXPECT_EQ(NumberOfKey("abaa-009"), 0u);
    EXPECT_EQ(NumberOfKey("ABAA009"), 0u);
    // 12 × 26³ × 1000 − 1 is the highest number, LZZZ-999, so first letters run from A to L.
    const std::uint64_t last = 12ull * 26 * 26 * 26 * 1000 - 1;
    EXPECT_EQ(KeyFromNumber(last), "LZZZ-999");
}

TEST(GeneratedBooks, EveryKindAndBothUsersAndEveryLineReadsBack)
{
    qdm::test::TempDir dir;
    std::string error;
    // Generated books must hold at least 409 operations and at least 13 kinds, every path must
    // resolve, and both users and some groups must appear.
    auto books = Books::Open((dir.path() / "g.sqlite").string(), &error, BooksSeed{0, 400});
    ASSERT_TRUE(books) << error;
    const auto d = books->Data();
    EXPECT_GE(d->operations.size(), 409u);
    std::set<std::string> kinds, users;
    int groups = 0;
    for (const auto &o : d->operations) {
        const int kind = d->kinds->KindOfPath(o->path);
        ASSERT_GT(kind, 0) << WinToUtf8(o->path);
        kinds.insert(d->kinds->Node(kind).caption);
        users.insert(o->op);
        // A group is counted once, at its member with seq 0, when groupSize exceeds 1.
        groups += o->groupSize > 1 && o->seq == 0;
        // Each line of months up to 10 is cut after its first triple D with the stored comment
        // appended, and ReadRegistration must accept it with an empty error.
        if (o->month <= 10) {
            std::vector<std::vector<Operation>> units;
            std::string line = OperationLine(*o);
            line = line.substr(0, line.find(D + D + D) + 3) + o->comment + D;
            EXPECT_EQ(ReadRegistration(*d, {line}, o->op, &units), "") << WinToUtf8(line);
        }
    }
    EXPECT_GE(kinds.size(), 13u);
    EXPECT_EQ(users, (std::set<std::string>{"REG", "IVANOV"}));
    EXPECT_GT(groups, 0);
}

} // namespace
} // namespace qdm::server::test
