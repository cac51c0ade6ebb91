// The writes of one request are one transaction: one commit however many
// lines write, a refused line takes back only itself, later lines see what
// earlier ones changed, and what was answered is in the file.
#include "ServerTestSupport.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace qdm::server::test {
namespace {

const std::string D = "\xB7";

std::string Handle(Books &books, const std::vector<std::string> &commands)
{
    return DosToWin(CommandHandler(books).Handle(WinToDos(RequestText(commands), 255)));
}

TEST(RequestTransaction, ManyWritingLinesAreOneCommit)
{
    DemoBooks demo;
    const std::filesystem::path wal = demo.dir() / "books.sqlite-wal";
    // Each line that changes an account would be a commit of its own: at
    // least a page of the write-ahead log each, 400 pages at the end.
    std::vector<std::string> commands;
    for (int i = 0; i < 200; ++i) {
        commands.push_back("E [sa 51,0]");
        commands.push_back("E [sa 51,1]");
    }
    const std::string answer = Handle(demo.books(), commands);
    EXPECT_EQ(Lines(answer).size(), 400u);
    EXPECT_EQ(answer.find("E-"), std::string::npos) << answer.substr(0, 200);
    ASSERT_TRUE(std::filesystem::exists(wal));
    // The frames in the log (the file itself is laid out ahead).
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(demo.books().Path().c_str(), &db), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA wal_checkpoint(PASSIVE)", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_LT(sqlite3_column_int(st, 1), 64) << "one commit writes a few pages";
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_TRUE(demo.books().Data()->FindAccount("51")->active);
}

TEST(RequestTransaction, RefusedLinesTakeBackOnlyThemselvesAndTheRestIsKept)
{
    DemoBooks demo;
    const std::string path = demo.books().Path();
    const std::uint64_t version = demo.books().DataVersion();
    const std::string answer =
        Handle(demo.books(), {"A " + D + "60" + D + "60.7" + D + "Первый"_w + D,
                              "A " + D + "60" + D + "60.7" + D + "Второй с тем же кодом"_w + D,
                              "E [n2 60.7]", // reads what the first line made
                              "A " + D + "55" + D + "55.1" + D + "Под закрытым счетом"_w + D,
                              "A " + D + "62" + D + "62.7" + D + "Третий"_w + D});
    const auto lines = Lines(answer);
    ASSERT_EQ(lines.size(), 5u) << answer;
    EXPECT_EQ(lines[0], "субсчет 60.7 создан"_w);
    EXPECT_EQ(lines[1].rfind("E-31", 0), 0u);
    EXPECT_EQ(lines[2], "Первый"_w);
    EXPECT_EQ(lines[3].rfind("E-32", 0), 0u);
    EXPECT_EQ(lines[4], "субсчет 62.7 создан"_w);
    EXPECT_GT(demo.books().DataVersion(), version);

    std::string error;
    const auto reopened = Books::Open(path, &error);
    ASSERT_TRUE(reopened) << error;
    const auto d = reopened->Data();
    ASSERT_TRUE(d->FindAccount("60.7"));
    EXPECT_EQ(d->FindAccount("60.7")->title, "Первый"_w);
    EXPECT_TRUE(d->FindAccount("62.7"));
    EXPECT_FALSE(d->FindAccount("55.1"));
}

// The first writing line is refused: the later ones are still written,
// and one refused alone leaves the books as they were.
TEST(RequestTransaction, ARefusedFirstLineLeavesTheLinesAfterItToBeWritten)
{
    DemoBooks demo;
    const std::string path = demo.books().Path();
    const std::uint64_t version = demo.books().DataVersion();
    const std::string refused = "A " + D + "55" + D + "55.1" + D + "Под закрытым счетом"_w + D;
    EXPECT_EQ(Handle(demo.books(), {refused}).rfind("E-32", 0), 0u);
    EXPECT_EQ(demo.books().DataVersion(), version);

    const auto lines = Lines(Handle(
        demo.books(), {refused, "A " + D + "62" + D + "62.7" + D + "Третий"_w + D, "E [n2 62.7]"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("E-32", 0), 0u);
    EXPECT_EQ(lines[1], "субсчет 62.7 создан"_w);
    EXPECT_EQ(lines[2], "Третий"_w);
    EXPECT_GT(demo.books().DataVersion(), version);
    std::string error;
    const auto reopened = Books::Open(path, &error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_TRUE(reopened->Data()->FindAccount("62.7"));
    EXPECT_FALSE(reopened->Data()->FindAccount("55.1"));

    // And the books stay locked for the request after such a line: another
    // writer waits for its commit.
    std::vector<std::string> order;
    std::mutex orderMutex;
    const auto note = [&](const char *who) {
        std::lock_guard lock(orderMutex);
        order.push_back(who);
    };
    {
        Books::RequestTransaction transaction(demo.books());
        demo.books().Write([](BooksWriter &) { return std::string("E-99: no\r\n"); });
        std::atomic<bool> started{false};
        std::thread other([&] {
            started = true;
            demo.books().Write([&](BooksWriter &) {
                note("other");
                return std::string("ok");
            });
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        demo.books().Write([&](BooksWriter &) {
            note("request");
            return std::string("ok");
        });
        ASSERT_TRUE(transaction.Commit());
        other.join();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"request", "other"}));
}

TEST(RequestTransaction, OtherReadersSeeTheChangesOnlyOnceCommitted)
{
    DemoBooks demo;
    Books &books = demo.books();
    const auto before = books.Data();
    {
        Books::RequestTransaction transaction(books);
        const std::string answer = books.Write([](BooksWriter &w) {
            w.PutAccount({"60.8", "Новый"_w, true, "60"});
            return std::string("ok");
        });
        EXPECT_EQ(answer, "ok");
        EXPECT_TRUE(books.Data()->FindAccount("60.8")) << "the request sees its own change";
        std::shared_ptr<const BookData> seen;
        std::thread([&] { seen = books.Data(); }).join();
        EXPECT_EQ(seen, before) << "another thread still reads the committed books";
        ASSERT_TRUE(transaction.Commit());
    }
    EXPECT_TRUE(books.Data()->FindAccount("60.8"));
    // The snapshots share their chart of accounts until one changes it.
    EXPECT_FALSE(before->FindAccount("60.8")) << "a snapshot held never changes";
    const auto committed = books.Data();
    {
        Books::RequestTransaction transaction(books);
        books.Write([](BooksWriter &w) {
            w.DeleteAccount("60.8");
            return std::string("ok");
        });
        // Not committed: rolled back when the request ends.
    }
    EXPECT_TRUE(books.Data()->FindAccount("60.8"));
    EXPECT_TRUE(committed->FindAccount("60.8"));
    std::string error;
    EXPECT_TRUE(Books::Open(books.Path(), &error)->Data()->FindAccount("60.8"));
}

// The answer of a request that changes the books is prepared while its
// commit is being written (the bridge packs it then): with the answer Handle
// returns and the version the commit makes, while other threads still read
// the books before it. A request that changes nothing, or whose change is
// refused, has nothing committed and prepares nothing.
TEST(RequestTransaction, TheAnswerOfAChangeIsPreparedWhileItsCommitIsWritten)
{
    DemoBooks demo;
    Books &books = demo.books();
    const CommandHandler handler(books);
    const auto registration = [](const std::string &kind) {
        return "O PD=0 DC=3 MC=4  100.00 " + D + "Касса"_w + D + kind + D + "\x7F" + "50" + D +
               "\x7F" + "62" + D + D + D;
    };
    const struct {
        const char *what;
        std::string command;
        bool changes;
    } cases[] = {
        {"a registration", registration("Приход наличных"_w), true},
        {"an account closed", "E [sa 51,0]", true},
        {"a registration refused", registration("Нет такого"_w), false},
        {"a form", "R PLAN", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = books.DataVersion();
        int calls = 0;
        std::string prepared;
        std::uint64_t version = 0, readElsewhere = 0;
        const std::string answer =
            handler.Handle(WinToDos(RequestLine(c.command), 255), nullptr, {},
                           std::chrono::steady_clock::now() + kRequestTime,
                           [&](const std::string &answer866, std::uint64_t committing) {
                               ++calls;
                               prepared = answer866;
                               version = committing;
                               std::thread([&] { readElsewhere = books.DataVersion(); }).join();
                           });
        EXPECT_EQ(answer.rfind("E-", 0) == 0, c.command.starts_with("O") && !c.changes)
            << WinToUtf8(DosToWin(answer));
        if (!c.changes) {
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(books.DataVersion(), before);
            continue;
        }
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(prepared, answer);
        EXPECT_EQ(version, before + 1);
        EXPECT_EQ(books.DataVersion(), version);
        EXPECT_EQ(readElsewhere, before) << "prepared before the commit was done";
    }
}

} // namespace
} // namespace qdm::server::test
