// Forms whose answer depends on what the page's request carries: question
// answers, the reporting period of the header, the mode key of the pressed
// argument button and the entry grid's record; the lookup lists; the forms
// of soft commands and of the erroneous-operation search.
#include "ServerTestSupport.h"
#include "server/CommandHandler.h"
#include "server/WireText.h"

namespace qdm::server::test {
namespace {

// The separator placed between the fields of every request below.
const std::string D = "\xB7";

// An 8-character header (period 1 March to 31 May unless given), a mode
// key of two 12-character fields and the grid's record.
std::string Header(const std::string &mode1 = "", const std::string &mode2 = "",
                   const std::string &record = "", const std::string &period = "600C0E@@")
{
    // Header("6") gives the period, then "6" padded to 12, then 12 more padded characters, then
    // the record.
    return period + Pad(mode1, 12) + Pad(mode2, 12) + record;
}

class QuestionForms : public ::testing::Test {
protected:
    std::string Ask(const std::string &command, const std::string &header = StartHeader())
    {
        // Each request carries the user REG, "1", the header and the command, separated by D. It
        // is converted to DOS text for the handler, and the answer is converted back.
        return DosToWin(
            m_handler.Handle(WinToDos("REG" + D + "1" + D + header + D + command, 255)));
    }
    // at(0) throws on an answer with no lines, which fails the test.
    std::string First(const std::string &answer) { return Lines(answer).at(0); }

    DemoBooks m_demo;
    CommandHandler m_handler{m_demo.books()};
};

TEST_F(QuestionForms, TurnoverOfThePeriodAskedMonthByMonth)
{
    // With no answers, the first question comes back with default 1. With the Header() period, the
    // default becomes the header's first month, 3.
    EXPECT_EQ(Ask("R  OBPER "), "Q-S: " + D + "С месяца"_w + D + "1" + D + "2" + D + "\r\n");
    EXPECT_EQ(First(Ask("R  OBPER ", Header()).substr(0)),
              "Q-S: " + D + "С месяца"_w + D + "3" + D + "2" + D)
        << "the default is the header's first month";
    // One answer moves on to the second question, whose default is 12.
    EXPECT_EQ(First(Ask("R  OBPER " + D + "11" + D)),
              "Q-S: " + D + "По месяц"_w + D + "12" + D + "2" + D);
    const std::string sheet = Ask("R  OBPER " + D + "12" + D + "11" + D);
    EXPECT_EQ(First(sheet), "Обороты за месяцы с 11 по 12 2026 года"_w);
    EXPECT_NE(sheet.find("288550.50"), std::string::npos);
    // The mode key's first field keeps the accounts beginning with it.
    const std::string sixty = Ask("R  OBPER " + D + "11" + D + "12" + D, Header("6"));
    EXPECT_NE(First(sixty).find("счета 6*"_w), std::string::npos);
    EXPECT_EQ(sixty.find("| 50 "), std::string::npos);
    EXPECT_NE(sixty.find("Расчеты с покупателями"_w), std::string::npos);
}

TEST_F(QuestionForms, CardAndBalanceFollowTheModeKeyAndTheHeaderPeriod)
{
    const std::string year = Ask("R  KARTA " + D + "50" + D);
    EXPECT_NE(year.find("ABAA-008"), std::string::npos);
    const std::string november =
        Ask("R  KARTA " + D + "50" + D, Header("11", "11", "", "600A0L@@"));
    EXPECT_NE(november.find("ABAA-002"), std::string::npos);
    EXPECT_EQ(november.find("ABAA-008"), std::string::npos) << "December is outside 11..11";
    // The balance follows the header's spring period, so its title shows 01.03 - 31.05 and the
    // figure 288550.50 from the November–December sheet does not appear.
    const std::string spring = Ask("R BALANS", Header());
    EXPECT_NE(First(spring).find("01.03 - 31.05"), std::string::npos) << WinToUtf8(First(spring));
    EXPECT_EQ(spring.find("288550.50"), std::string::npos);
}

TEST_F(QuestionForms, AnalysisAsksAnAccountThroughALookup)
{
    // Without an answer, the analysis asks for the account through the ДЕБЕТ lookup. An account
    // not in the books, such as 77, gets E-12.
    EXPECT_EQ(First(Ask("R ANALIZ")), "Q-A:" + D + "Счет"_w + D + "ДЕБЕТ"_w);
    const std::string a = Ask("R  ANALIZ " + D + "51" + D);
    EXPECT_EQ(First(a), "Анализ счета 51 Расчетный счет"_w);
    EXPECT_NE(a.find("154000.00"), std::string::npos) << "debited against 80 and 62";
    EXPECT_EQ(Ask("R  ANALIZ " + D + "77" + D).rfind("E-12", 0), 0u);
    // The lookup the client then sends names the form up to the end of the
    // question's line, line break included, and gets two blanks after it.
    const std::string lookup = DosToWin(m_handler.Handle(WinToDos(
        RequestLine("R "_w + "ДЕБЕТ"_w) + "\r\n" + "REG" + D + "1" + D + StartHeader() + D + "  ",
        255)));
    EXPECT_EQ(lookup, Ask("R ДЕБЕТ"_w)) << "the line without a command adds no error";
}

TEST_F(QuestionForms, SearchListsOperationsWithJumpPostingsAndDocumentCommands)
{
    EXPECT_EQ(First(Ask("R POISK")).rfind("Q-?:", 0), 0u);
    const auto lines = Lines(Ask("R  POISK " + D + "зарплат"_w + D));
    EXPECT_EQ(lines[0], "Найдено операций: 2"_w);
    // Each found operation's ENTER jump is followed directly by its F2 and F3 lines.
    const auto jump = std::find(lines.begin(), lines.end(), "N:ENTER:J O KEY=ABAA-005");
    ASSERT_NE(jump, lines.end());
    EXPECT_EQ(*(jump + 1), "N:F2:R __SYS000 " + D + "ABAA-005" + D);
    EXPECT_EQ(*(jump + 2), "N:F3:L ABAA-005");
}

TEST_F(QuestionForms, LookupListsNarrowByTheGridsRecord)
{
    const std::string credit =
        Ask("R  КРЕДИТ "_w, Header("", "", "MODOKEY   1215------ДЕБЕТ     70        "_w));
    const auto lines = Lines(credit);
    EXPECT_EQ(lines[0], "Счет кредита на 15.12"_w);
    // "со счетом " is 10 one-byte characters, so the first "70" in the line must be the one right
    // after that phrase.
    EXPECT_EQ(lines[1].find("70"), lines[1].find("со счетом 70"_w) + 10);
    EXPECT_EQ(lines[2].rfind("50 ", 0), 0u) << "the account 70 was posted against comes first";
    for (const auto &l : lines)
        EXPECT_NE(l.rfind("70 ", 0), 0u) << "the debit account is not offered";
    EXPECT_NE(credit.find("50       Касса"_w + D + " остаток 3250.50"_w), std::string::npos);

    const std::string goods =
        Ask("R  ТОВАР "_w, Header("", "", "MODOKEY   1231------СКЛАД     Дальний   "_w));
    EXPECT_NE(
        goods.find("Т001     Бумага офисная, пачка"_w + D + " поступлений на склад Дальний: 1"_w),
        std::string::npos)
        << WinToUtf8(goods);
    EXPECT_NE(Ask("R СКЛАД"_w).find("Основной Основной склад"_w), std::string::npos);
}

TEST_F(QuestionForms, SoftCommandsOfEveryShape)
{
    const auto lines = Lines(Ask("R KOMANDY"));
    auto has = [&](const std::string &prefix) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string &l) { return l.rfind(prefix, 0) == 0; });
    };
    // Each listed prefix must begin at least one line of the soft-command answer.
    for (const char *c : {"N:F2:J O KEY=ABAA-006", "N:F3:J KEY=ABAA-006",
                          "N:F4:O PD=", "N:F5:DIR /", "N:F6:EML mailto:", "N:F9:EXE /bin/true",
                          "N:F10:R SPRAV", "N:ENTER:#CLOSE", "N:C:R KURS"})
        EXPECT_TRUE(has(c)) << c;
}

TEST_F(QuestionForms, CheckFormNamesTheOperationThatBrokeTheCash)
{
    // Fresh demo books pass the check with no errors.
    EXPECT_EQ(Lines(Ask("R PROVERKA")).back(), "Ошибок не найдено."_w);
    // Posting 90000 from account 50 to 70 on 2 December breaks the cash. The trimmed answer is
    // that operation's key.
    const std::string key =
        Trim(Ask("O PD=0 DC=2 MC=12  90000 " + D + "Касса"_w + D + "Расход наличных"_w + D +
                 "\x7F"
                 "70" +
                 D +
                 "\x7F"
                 "50" +
                 D + D + D + D));
    const std::string answer = Ask("R PROVERKA");
    EXPECT_TRUE(answer.ends_with("опеpации "_w + key + ".\r\n")) << WinToUtf8(answer);
    // The balance error is only searched for in the last 200 characters of the answer, or the
    // whole answer if it is shorter.
    EXPECT_NE(answer.substr(answer.size() > 200 ? answer.size() - 200 : 0)
                  .find("шибка постpоения баланса"_w),
              std::string::npos);
}

} // namespace
} // namespace qdm::server::test
