// Every command against the qdm-server program over both links: the same
// answer over the bridge and through the exchange directory, error answers
// included, and a change made over one link seen over the other.
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "TcpTestClient.h"
#include "server/ServerOptions.h"
#include "server/WireText.h"
#include "support/FileBytes.h"

#include <chrono>
#include <regex>
#include <thread>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

// Field delimiter of the wire text, the same byte the handler tests use.
const std::string D = "\xB7";

// A cash receipt of 4 May as the editor composes it.
std::string CashReceipt(const std::string &amount, const std::string &comment)
{
    // Assembled the way the editor composes it: the head and amount, then the path, both accounts
    // each prefixed with \x7F, two empty fields, the comment and a closing delimiter.
    return "O PD=0 DC=4 MC=5  " + amount + " " + D + "Касса"_w + D + "Приход наличных"_w + D +
           std::string("\x7F") + "50" + D + "\x7F" + "62" + D + D + D + comment + D;
}

// Each test starts its own qdm-server, with an exchange directory inside a temporary work
// directory and a books file of its own. Tcp and Dir send the same request over the bridge and
// through that directory.
class BothLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(m_work.path() / "box");
        // "--port 0" leaves the choice of port to the server, and Port() reads back the one it
        // took.
        m_server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--dir", Box().string(), "--port", "0", "--books",
                                     (m_work.path() / "books.sqlite").string(), "--generate", "0"});
        m_port = m_server->Port();
        // A zero port means the server reported none; its output is shown to explain why.
        ASSERT_NE(m_port, 0) << m_server->Output();
    }
    fs::path Box() const { return m_work.path() / "box"; }

    // Windows-1251 answers, the stamp cut off.
    std::string Tcp(const std::string &request)
    {
        // The reply starts with a stamp that ends in DUVO*END, and everything after those eight
        // characters is the answer. Without the marker, the raw reply comes back in angle brackets
        // so that comparisons fail visibly.
        const std::string a = Exchange(m_port, Box().string() + "/", WinToDos(request, 255));
        const std::size_t end = a.find("DUVO*END");
        return end == std::string::npos ? "<" + a + ">" : DosToWin(a.substr(end + 8));
    }
    std::string Dir(const std::string &request)
    {
        // Names start at 100 and rise with each call, so no two requests in one test share a file.
        const std::string n = std::to_string(m_next++);
        // The file is written in full under .REQ and only then renamed, so it appears under its
        // .IN name complete.
        qdm::test::WriteFileBytes(Box() / (n + ".REQ"), WinToDos(request, 255));
        fs::rename(Box() / (n + ".REQ"), Box() / (n + ".IN"));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 2 ms until the .OUT answer appears or 20 seconds pass.
        while (!fs::exists(Box() / (n + ".OUT")) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::string answer = DosToWin(qdm::test::ReadFileBytes(Box() / (n + ".OUT")));
        // The answer file is removed after reading, so the next request starts with a clean box.
        fs::remove(Box() / (n + ".OUT"));
        return answer;
    }

    qdm::test::TempDir m_work;
    std::unique_ptr<ServerProcess> m_server;
    std::uint16_t m_port = 0;
    int m_next = 100;
};

TEST_F(BothLinks, EveryReadingCommandAnswersAlikeOverBothLinks)
{
    // begins is only a prefix; the directory answer must then equal the bridge answer in full, so
    // one prefix per command is enough, error answers included.
    const struct {
        std::string command;
        std::string begins; // what the answer begins with
    } cases[] = {
        {"T", "План видов операций"_w},
        {"J O MC=11,12 1,31 ALL", "Операций за период"_w},
        {"J O MC=11,12 1,31 USER=IVANOV SUM=1,99999 WORD=" + D + "оплата"_w + D + " PATH=" + D +
             "Банк"_w + D,
         "Операций за период 01.11 - 31.12: 1"_w},
        {"J O KEY=ABAA-003", "OK операция ABAA-003"_w},
        {"J O KEY=ABCD-001", "E-25: нет опеpации с ключом ABCD-001"_w},
        {"J O", "E-13"},
        {"R __SYS000 " + D + "ABAA-006" + D + "  ", "Проводки операции ABAA-006"_w},
        {"R __SYS000 " + D + "ABCD-001" + D, "E-25"},
        {"L ABAA-002", "ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"_w},
        {"L ABCD-001", "E-25"},
        {"E [pa 60.1]", "'60'"},
        {"E [pa 123]", "счет 123 отсутствует"_w},
        {"E [n2 50]", "Касса"_w},
        {"E [n2 123]", "E-12"},
        {"E [na 51]", "'Расчетный счет'"_w},
        {"E [ba 62]+[od 62]+[ok 62]", "55250.50"},
        {"E [as 55]", "0"},
        {"E [SED '127_0_0_1', 'REGъ 50 Касса']"_w, "1"},
        {"E [zz 1]", "E-10"},
        {"R  KARTA ", "Q-R: "},
        {"R  KARTA " + D + "50" + D, "Карточка счета 50 Касса"_w},
        {"R  OBPER " + D + "11" + D, "Q-S: "},
        {"R  ANALIZ ", "Q-A:"},
        {"R  POISK " + D + "ABAA-004" + D, "Найдено операций: 1"_w},
        {"R  KOMANDY ", "Команды функциональных клавиш"_w},
        {"R  PROVERKA ", "Проверка базы"_w},
        {"R  ДЕБЕТ "_w, "Счет дебета"_w},
        {"R  ТОВАР "_w, "Товар"_w},
        {"R  NOSUCH ", "E-11"},
        {"K 77", "E-12"},
        {"D ABCD-001", "E-25"},
        {"A " + D + "77" + D + "77.1" + D + "x" + D, "E-32"},
        {"O PD=0 DC=31 MC=2  10 " + D + "Касса"_w + D + "Приход наличных"_w + D +
             "\x7F"
             "50" +
             D +
             "\x7F"
             "62" +
             D + D + D + D,
         "E-22"},
    };
    for (const auto &c : cases) {
        const std::string request = RequestLine(c.command);
        const std::string tcp = Tcp(request);
        EXPECT_EQ(tcp.rfind(c.begins, 0), 0u) << WinToUtf8(c.command) << " -> " << WinToUtf8(tcp);
        EXPECT_EQ(Dir(request), tcp) << WinToUtf8(c.command);
    }
}

TEST_F(BothLinks, AChangeOverOneLinkIsSeenOverTheOther)
{
    const std::string op = CashReceipt("321.00", "через мост"_w);
    // The answer to an operation line is the new key alone, and its form is checked before the
    // other link uses it.
    const std::string key = Trim(Tcp(RequestLine(op)));
    ASSERT_TRUE(std::regex_match(key, std::regex("[A-L][A-Z]{3}-[0-9]{3}"))) << key;
    // The operation made over the bridge is found and deleted through the directory, and the
    // bridge then reports it missing with E-25.
    EXPECT_NE(Dir(RequestLine("J O KEY=" + key)).find("через мост"_w), std::string::npos);
    EXPECT_NE(Dir(RequestLine("D " + key)).find("удалено"_w), std::string::npos);
    EXPECT_EQ(Tcp(RequestLine("J O KEY=" + key)).rfind("E-25", 0), 0u);

    // The create and the expression share one request, so the answer has two lines, one for each.
    EXPECT_EQ(Dir(RequestText(
                  {"A " + D + "62" + D + "62.1" + D + "ООО Ромашка"_w + D, "E [sa 62,[as 62]]"})),
              "субсчет 62.1 создан\r\n1\r\n"_w);
    EXPECT_EQ(Tcp(RequestLine("E [pa 62.1]")), "'62'\r\n");
    // A K followed by an A for the same code, in one request, answers as a rename of 62.1.
    EXPECT_EQ(Tcp(RequestText({"K 62.1", "A " + D + "62" + D + "62.1" + D + "АО Ромашка"_w + D})),
              "счет 62.1 переименован: АО Ромашка\r\n"_w);
    EXPECT_EQ(Dir(RequestLine("K 62.1")), "счет 62.1 удален\r\n"_w);
}

// A writing line with a control character anywhere, at its end too, is
// refused whole on both links, and the books keep what they had.
TEST_F(BothLinks, WritingLinesWithAControlCharacterAreRefusedOverBothLinks)
{
    const std::string refused[] = {
        "D ABAA-002\x01",
        "D ABAA-002\t",
        "\x01"
        "D ABAA-002",
        "K 60.1\x01",
        "K 60.1\x01\r\n",
        CashReceipt("7.00", "") + "\x01",
        "A " + D + "62" + D + "62.7" + D + "ООО Край"_w + D + "\x1F",
    };
    for (const std::string &command : refused) {
        const std::string request = RequestLine(command);
        // Every refused line is sent over both links, and each answer must name the control
        // character.
        for (const std::string &answer : {Tcp(request), Dir(request)})
            EXPECT_NE(answer.find("управляющий символ"_w), std::string::npos)
                << WinToUtf8(command) << ": " << WinToUtf8(answer);
    }
    // The rename's name line carries it.
    EXPECT_NE(Tcp(RequestText({"K 60.1", "A " + D + "60" + D + "60.1" + D + "Имя"_w + D + "\t"}))
                  .find("управляющий символ"_w),
              std::string::npos);
    // Afterwards, the targets of the refused lines must be exactly as they were.
    EXPECT_EQ(Tcp(RequestLine("J O KEY=ABAA-002")).rfind("OK", 0), 0u) << "ABAA-002 kept";
    EXPECT_EQ(Dir(RequestLine("E [n2 60.1]")), "Поставщик АО Поставщик\r\n"_w) << "60.1 kept";
    EXPECT_EQ(Tcp(RequestLine("E [n2 62.7]")).rfind("E-12", 0), 0u) << "62.7 not made";
}

// A user whom the books deny access is told so at the login, and every
// other command of his is refused on both links: nothing read, nothing
// changed.
TEST_F(BothLinks, AUserWithoutAccessIsRefusedEveryCommandButTheLoginsQuestions)
{
    auto guest = [](const std::vector<std::string> &commands) {
        return RequestText(commands, "GUEST", "3");
    };
    const std::string cash = CashReceipt("5.00", "");
    const std::string refused[] = {"J O MC=1,12 1,31 ALL",
                                   "J O KEY=ABAA-003",
                                   "R  BALANS ",
                                   "T",
                                   "F",
                                   "U:",
                                   "L ABAA-002",
                                   "R USERS",
                                   "E [n2 50]",
                                   "E [sa 50,0]",
                                   cash,
                                   "D ABAA-003",
                                   "K 60.1",
                                   "A " + D + "60" + D + "60.9" + D + "X" + D};
    // Every command other than the login's questions must answer exactly E-05 with its CRLF, on
    // each link.
    for (const auto &command : refused)
        for (const std::string &answer : {Tcp(guest({command})), Dir(guest({command}))})
            EXPECT_EQ(answer, "E-05: Доступ запрещен\r\n"_w) << WinToUtf8(command);
    // Two-line requests are refused as well; for these only the E-05 prefix is checked.
    for (const std::string &answer :
         {Tcp(guest({"K 60.1", "A " + D + "60" + D + "60.1" + D + "Чужое имя"_w + D})),
          Dir(guest({"O PD=0 DC=6 MC=3 2" + D + "{" + D + D + D + D, cash}))})
        EXPECT_EQ(answer.rfind("E-05", 0), 0u) << WinToUtf8(answer);

    // The login's first batch still tells him why.
    for (const std::string &answer : {Tcp(guest({"E YC", "E", "I", "E", "R USERS"})),
                                      Dir(guest({"E YC", "E", "I", "E", "R USERS"}))}) {
        const auto sections = Sections(answer);
        ASSERT_EQ(sections.size(), 3u) << WinToUtf8(answer);
        // Even for a user without access, the year and the NO of the info still come back, in the
        // same three sections as for any user.
        EXPECT_EQ(sections[0], "2026.01\r\n");
        EXPECT_EQ(Lines(sections[1]).at(0), "NO");
    }
    // With the default credentials, the guest's attempts are shown to have read and changed
    // nothing.
    const std::string journal = Tcp(RequestLine("J O KEY=ABAA-003"));
    EXPECT_EQ(journal.rfind("OK", 0), 0u) << "the operation is still there";
    EXPECT_EQ(Tcp(RequestLine("E [n2 60.1]")), "Поставщик АО Поставщик\r\n"_w);
    EXPECT_EQ(Dir(RequestLine("E [as 50]")), "1\r\n");
}

TEST(ServerHelp, ListsEveryOption)
{
    // With --help the server exits with 0 and prints every option, so a missing one is caught by
    // name.
    ServerProcess help({"--help"});
    EXPECT_EQ(help.Wait(), 0);
    for (const char *option : {"--dir", "--port", "--listen", "--books", "--generate", "--workers",
                               "--max-connections", "--deadline", "--help"})
        EXPECT_NE(help.Output().find(option), std::string::npos) << option;
    std::string error;
    // Each option is parsed into its field; a worker count of 0, a non-numeric deadline and a
    // negative generate count must each fail.
    const auto o = ParseServerOptions({"--port", "0", "--generate", "25000", "--workers", "8",
                                       "--max-connections", "64", "--deadline", "5"},
                                      &error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->generate, 25000);
    EXPECT_EQ(o->workers, 8);
    EXPECT_EQ(o->maxConnections, 64);
    EXPECT_EQ(o->deadlineSeconds, 5);
    for (const auto &bad :
         std::vector<std::vector<std::string>>{{"--port", "0", "--workers", "0"},
                                               {"--port", "0", "--deadline", "x"},
                                               {"--port", "0", "--generate", "-1"}})
        EXPECT_FALSE(ParseServerOptions(bad, &error).has_value()) << bad[2];
}

} // namespace
} // namespace qdm::server::test
