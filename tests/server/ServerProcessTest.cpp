// The qdm-server program itself: command line, both links, restart.
#include "ServerProcess.h"

#include "ServerTestSupport.h"
#include "TcpTestClient.h"
#include "server/ServerOptions.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace qdm::server::test {
namespace fs = std::filesystem;
namespace {

// Tests the server program from outside. The option parser is called in-process; the binary runs
// through ServerProcess, which reads the port from its output and stops it with SIGTERM. Requests
// reach it either by TCP through Exchange, which frames, packs and unpacks, or as files in the box
// directory, polled until the matching .OUT appears. The tests cover refused arguments, a busy
// port, log lines without passwords, books kept across a restart, and a "_NY_" directory served
// with its own books file.
TEST(ServerOptions, BadArgumentsAreRefusedWithAMessage)
{
    // Every entry must fail with a non-empty message: no arguments at all, "--books" alone, an
    // option missing its value, a port that is not a number or lies outside 0 to 65535, an unknown
    // option, and "--listen" without an address or with "localhost".
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--port"},
        {"--port", "x"},
        {"--port", "70000"},
        {"--port", "-1"},
        {"--dir"},
        {"--frobnicate"},
        {"--books", "b.sqlite"},
        {"--port", "1", "--listen"},
        {"--port", "1", "--listen", "localhost"},
    };
    for (const auto &args : bad) {
        std::string error;
        EXPECT_FALSE(ParseServerOptions(args, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The full set is accepted, and port 0 is kept as given.
    const auto both = ParseServerOptions(
        {"--dir", "D", "--port", "0", "--listen", "0.0.0.0", "--books", "B"}, &error);
    ASSERT_TRUE(both.has_value()) << error;
    EXPECT_EQ(both->dir, "D");
    EXPECT_EQ(both->port, 0);
    EXPECT_EQ(both->listen, "0.0.0.0");
    EXPECT_EQ(both->books, "B");
}

TEST(ServerProcess, HelpAndBadArguments)
{
    ServerProcess help({"--help"});
    EXPECT_EQ(help.Wait(), 0);
    for (const char *word : {"--dir", "--port", "--listen", "--books"})
        EXPECT_NE(help.Output().find(word), std::string::npos) << word;

    ServerProcess bad({"--port", "nope"});
    // Exit status 2 covers both a bad value and a "--dir" that does not exist, while "--help"
    // exits 0 after naming every option.
    EXPECT_EQ(bad.Wait(), 2);
    EXPECT_NE(bad.Output().find("--port"), std::string::npos) << bad.Output();

    ServerProcess noDir({"--dir", "/nonexistent/qdm-box"});
    EXPECT_EQ(noDir.Wait(), 2);
}

// A second server on a port the first one serves must not start: the
// system would otherwise split the clients' connections between two sets of
// books. The first one goes on serving every connection.
TEST(ServerProcess, ASecondServerOnABusyPortRefusesToStart)
{
    qdm::test::TempDir work;
    ServerProcess first({"--port", "0", "--books", (work.path() / "a.sqlite").string()});
    const std::uint16_t port = first.Port();
    ASSERT_NE(port, 0) << first.Output();
    ServerProcess second(
        {"--port", std::to_string(port), "--books", (work.path() / "b.sqlite").string()});
    // The second server has its own books file, so only the taken port makes it fail, with
    // "already in use" in its output.
    EXPECT_NE(second.Wait(), 0);
    EXPECT_NE(second.Output().find("already in use"), std::string::npos) << second.Output();
    // Twenty fresh connections show that the first server still answers each one.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Exchange(port, "VERSION", "nil").find("ZRK-IP Bridge"), std::string::npos);
}

TEST(ServerProcess, ServesBothLinksLogsWithoutPasswordsAndKeepsItsBooks)
{
    qdm::test::TempDir work;
    const fs::path box = work.path() / "box";
    fs::create_directory(box);
    const std::string books = (work.path() / "books.sqlite").string();
    {
        ServerProcess server({"--dir", box.string(), "--port", "0", "--books", books});
        const std::uint16_t port = server.Port();
        ASSERT_NE(port, 0) << server.Output();

        EXPECT_EQ(Exchange(port, "VERSION", "nil"),
                  std::string("ZRK-IP Bridge v.1.9U, DLL: ") + qddll::qddllver());
        const std::string secret = "SECRETPW";
        // Over TCP the directory part is the box path with a trailing "/"; the form's answer holds
        // "DUVO*END" followed by its title.
        const std::string tcp =
            DosToWin(Exchange(port, box.string() + "/", WinToDos(RequestLine("R KURS"), 255)));
        EXPECT_NE(tcp.find("DUVO*END" + "Курсы валют"_w), std::string::npos) << tcp;

        {
            // The request is written as 5.REQ and then renamed, so 5.IN appears in one step with
            // all its bytes.
            std::ofstream(box / "5.REQ", std::ios::binary)
                << WinToDos(RequestLine("E [n2 50]"), 255);
        }
        fs::rename(box / "5.REQ", box / "5.IN");
        // The answer file is polled every 5 ms for at most 20 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(box / "5.OUT") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(box / "5.OUT", std::ios::binary);
        EXPECT_EQ(DosToWin(std::string(std::istreambuf_iterator<char>(in), {})), "Касса\r\n"_w);
        EXPECT_TRUE(fs::exists(box / "duvo"));

        // A login with a known password is sent only for its log line; WaitFor makes sure that
        // line is written before Stop ends the server.
        Exchange(port, "X\\", WinToDos(RequestLine("I", "REG", secret), 255));
        ASSERT_TRUE(server.WaitFor("user=REG cmd=I"));
        // Status 0 means the server ended on SIGTERM by itself, not through the kill after 30 s.
        EXPECT_EQ(server.Stop(), 0);
        EXPECT_NE(server.Output().find("TCP user=REG cmd=R bytes="), std::string::npos)
            << server.Output();
        EXPECT_NE(server.Output().find("BOX user=REG cmd=E bytes="), std::string::npos);
        EXPECT_EQ(server.Output().find(secret), std::string::npos) << "the log shows no password";
    }
    ASSERT_TRUE(fs::exists(books));
    // A second start reads the same books file.
    ServerProcess again({"--port", "0", "--books", books});
    const std::uint16_t port = again.Port();
    ASSERT_NE(port, 0) << again.Output();
    EXPECT_NE(
        DosToWin(Exchange(port, "D\\", WinToDos(RequestLine("E YC"), 255))).find("DUVO*END2026.01"),
        std::string::npos);
}

TEST(ServerProcess, ServesTheYearChangeDirectoryWhenPresent)
{
    qdm::test::TempDir work;
    const fs::path box = work.path() / "box";
    fs::create_directories(box / "_NY_");
    const std::string books = (work.path() / "books.sqlite").string();
    // Without "--port" only the box directory is served; its output names "_NY_" once that
    // directory is found.
    ServerProcess server({"--dir", box.string(), "--books", books});
    ASSERT_TRUE(server.WaitFor("_NY_")) << server.Output();
    {
        // One request is put in "_NY_" and one in the box itself, and both must be answered.
        std::ofstream(box / "_NY_" / "9.IN", std::ios::binary)
            << WinToDos(RequestLine("E YC"), 255);
        std::ofstream(box / "8.IN", std::ios::binary) << WinToDos(RequestLine("I"), 255);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!fs::exists(box / "_NY_" / "9.OUT") || !fs::exists(box / "8.OUT")) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream ny(box / "_NY_" / "9.OUT", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(ny), {}), "2027.01\r\n");
    std::ifstream base(box / "8.OUT", std::ios::binary);
    const auto info = Lines(DosToWin(std::string(std::istreambuf_iterator<char>(base), {})));
    ASSERT_GE(info.size(), 2u);
    EXPECT_NE(info[1].find("(Old: 2026)"), std::string::npos);
    EXPECT_TRUE(fs::exists(box / "_NY_" / "duvo"));
    // The "_NY_" directory gets a books file of its own beside the main one, named with the
    // directory's suffix.
    EXPECT_TRUE(fs::exists(work.path() / "books_NY_.sqlite"));
}

} // namespace
} // namespace qdm::server::test
