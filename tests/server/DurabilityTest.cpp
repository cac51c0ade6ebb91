// What a killed server keeps: eight clients register operations over both
// links while the program is killed with SIGKILL and started again; every
// key a client was answered is in the books exactly once, and the books are
// sound. A kill during the very first start leaves books that the next start
// opens.
#include "ServerProcess.h"
#include "ServerTestSupport.h"
#include "TcpTestClient.h"
#include "server/WireText.h"
#include "support/FileBytes.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <set>
#include <sqlite3.h>
#include <thread>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

// The separator placed between the fields of every request built below.
const std::string D = "\xB7";
// An answer counts as a registered key only when its whole trimmed text matches, for example
// "ABAA-008"; errors and empty answers do not match and are never recorded.
const std::regex kKey("[A-L][A-Z]{3}-[0-9]{3}");

// The day cycles through 1 + n % 28, so n = 30 gives DC=3. The amount client * 1000 + n keeps
// requests of different clients apart while n < 1000; client 3, request 42 gives "3042.00".
std::string Registration(int client, int n)
{
    return WinToDos(RequestLine("O PD=0 DC=" + std::to_string(1 + n % 28) + " MC=4  " +
                                std::to_string(client * 1000 + n) + ".00 " + D + "Касса"_w + D +
                                "Приход наличных"_w + D +
                                "\x7F"
                                "50" +
                                D +
                                "\x7F"
                                "62" +
                                D + D + D + "клиент "_w + std::to_string(client) + D),
                    255);
}

std::string Body(const std::string &answer866)
{
    // The answer text follows the 8-character DUVO*END marker. Without the marker the result is
    // empty, for example when a connection is cut by a kill, so the caller treats it as no answer.
    const std::size_t end = answer866.find("DUVO*END");
    return end == std::string::npos ? std::string() : answer866.substr(end + 8);
}

// One exchange-directory request as the client makes it; '' when no answer
// came within `wait`.
std::string BoxExchange(const fs::path &box, int name, const std::string &text,
                        std::chrono::seconds wait)
{
    const std::string n = std::to_string(name);
    // The bare-number file is written first, then the text goes under .REQ and is renamed to .IN.
    // This way the .IN name only appears once the whole request is on disk.
    qdm::test::WriteFileBytes(box / n, "");
    qdm::test::WriteFileBytes(box / (n + ".REQ"), text);
    fs::rename(box / (n + ".REQ"), box / (n + ".IN"));
    // Checks for .OUT every 5 ms until it appears or `wait` runs out.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!fs::exists(box / (n + ".OUT")) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // If .OUT never appeared, the stream does not open and `answer` stays empty.
    std::ifstream in(box / (n + ".OUT"), std::ios::binary);
    std::string answer{std::istreambuf_iterator<char>(in), {}};
    in.close();
    std::error_code ec;
    // The files are removed only after an answer. After a timeout they stay in the directory.
    if (!answer.empty()) {
        fs::remove(box / (n + ".OUT"), ec);
        fs::remove(box / n, ec);
    }
    return answer;
}

TEST(Durability, EveryAnsweredKeyIsKeptExactlyOnceAcrossKills)
{
    qdm::test::TempDir work;
    const fs::path box = work.path() / "box";
    fs::create_directory(box);
    const std::string books = (work.path() / "books.sqlite").string();
    // Port 0 lets the server take any free port, which is read back through Port(). Every restart
    // reuses the same directory and books file.
    const std::vector<std::string> args = {"--dir", box.string(), "--port", "0", "--books", books};
    auto server = std::make_unique<ServerProcess>(args);
    // This is atomic because the client threads read it while the main thread stores each
    // restarted server's port.
    std::atomic<std::uint16_t> port{server->Port()};
    ASSERT_NE(port.load(), 0) << server->Output();

    std::mutex mutex;
    std::vector<std::string> keys;
    std::atomic<bool> done{false};
    std::vector<std::thread> clients;
    // Clients 0 to 5 use TCP and clients 6 and 7 use the exchange directory. Box names c * 10000 +
    // n keep the two directory clients apart while n < 10000; client 7, request 12 uses file
    // 70012.
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            for (int n = 0; !done; ++n) {
                const std::string text = Registration(c, n);
                const std::string answer =
                    c < 6 ? Body(Exchange(port, box.string() + "/", text))
                          : BoxExchange(box, c * 10000 + n, text, std::chrono::seconds(15));
                const std::string key = Trim(DosToWin(answer));
                if (std::regex_match(key, kKey)) {
                    std::lock_guard lock(mutex);
                    keys.push_back(key);
                } else if (answer.empty()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    // There are three kill-and-restart cycles, each after 700 ms of traffic. A failed restart
    // stops the test before `done` is set.
    for (int kill = 0; kill < 3; ++kill) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        server->Kill();
        server = std::make_unique<ServerProcess>(args);
        port = server->Port();
        ASSERT_NE(port.load(), 0) << server->Output();
    }
    // Gives the clients 500 ms against the last server, so keys answered after the final restart
    // are checked too.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    done = true;
    for (auto &t : clients)
        t.join();
    // The final server must stop normally with exit code 0, unlike the killed ones.
    EXPECT_EQ(server->Stop(), 0);
    ASSERT_GT(keys.size(), 50u) << "the clients got answers between the kills";

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(books.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_stmt *count = nullptr;
    // `seen` catches a key handed to two clients. The count catches a key that was answered but
    // lost (0) or stored twice (2). SQLITE_TRANSIENT makes SQLite copy the bound text, and each
    // reset readies the statement for the next key.
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM operations WHERE key = ?", -1, &count, nullptr);
    std::set<std::string> seen;
    for (const auto &k : keys) {
        EXPECT_TRUE(seen.insert(k).second) << "key answered twice: " << k;
        sqlite3_bind_text(count, 1, k.c_str(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(count, 0), 1) << k;
        sqlite3_reset(count);
    }
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST(Durability, AKillDuringTheFirstStartLeavesBooksTheNextStartOpens)
{
    qdm::test::TempDir work;
    const std::string books = (work.path() / "books.sqlite").string();
    {
        // The first start is told to generate 300000 operations and is killed 300 ms after launch.
        ServerProcess first({"--port", "0", "--books", books, "--generate", "300000"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        first.Kill();
    }
    // Passes when no books file exists or when it is non-empty; only a zero-byte file fails.
    EXPECT_FALSE(fs::exists(books) && fs::file_size(books) == 0) << "no empty books file";
    ServerProcess again({"--port", "0", "--books", books, "--generate", "10"});
    const std::uint16_t port = again.Port();
    ASSERT_NE(port, 0) << again.Output();
    // The second start must open the books left behind and answer the "E YC" request with
    // "2026.01".
    EXPECT_EQ(DosToWin(Body(Exchange(port, "D\\", WinToDos(RequestLine("E YC"), 255)))),
              "2026.01\r\n");
}

} // namespace
} // namespace qdm::server::test
