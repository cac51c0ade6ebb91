// The books file: a file of the first layout is brought up to date with its
// operations kept, and the settings of a fresh file.
#include "ServerTestSupport.h"
#include "server/Books.h"
#include "server/CommandHandler.h"
#include "server/Journal.h"

#include <filesystem>
#include <functional>
#include <set>
#include <sqlite3.h>

namespace qdm::server::test {
namespace {

void Exec(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
}

std::string Pragma(const std::string &path, const char *pragma)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    std::string value = sqlite3_step(st) == SQLITE_ROW
                            ? reinterpret_cast<const char *>(sqlite3_column_text(st, 0))
                            : "";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
}

// A copy of "books.sqlite" in `dir` and its log, taken while they are open
// as a crash would leave them, in the folder `name` beside them; the copy's
// path.
std::string CrashImage(const std::filesystem::path &dir, const std::string &name)
{
    const auto copy = dir / name;
    std::filesystem::create_directory(copy);
    for (const char *file : {"books.sqlite", "books.sqlite-wal"})
        if (std::filesystem::exists(dir / file))
            std::filesystem::copy_file(dir / file, copy / file);
    return (copy / "books.sqlite").string();
}

TEST(BooksFile, AFileOfTheFirstLayoutKeepsItsOperations)
{
    qdm::test::TempDir dir;
    const std::string path = (dir.path() / "old.sqlite").string();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db,
         "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "CREATE TABLE users(name TEXT PRIMARY KEY, password TEXT NOT NULL, access TEXT NOT "
         "NULL, full_name TEXT NOT NULL, ord INTEGER NOT NULL);"
         "CREATE TABLE definitions(user TEXT NOT NULL, ord INTEGER NOT NULL, line TEXT NOT NULL);"
         "CREATE TABLE accounts(code TEXT PRIMARY KEY, title TEXT NOT NULL, active INTEGER NOT "
         "NULL);"
         "CREATE TABLE tree(ord INTEGER PRIMARY KEY, depth INTEGER NOT NULL, kind TEXT NOT "
         "NULL, text TEXT NOT NULL);"
         "CREATE TABLE operations(key TEXT PRIMARY KEY, month INTEGER NOT NULL, day INTEGER NOT "
         "NULL, position INTEGER NOT NULL, amount REAL NOT NULL, path TEXT NOT NULL, fields "
         "TEXT NOT NULL, comment TEXT NOT NULL, operator TEXT NOT NULL, stamp TEXT NOT NULL);"
         "CREATE TABLE forms(name TEXT PRIMARY KEY, caption TEXT NOT NULL, grp TEXT NOT NULL, "
         "ord INTEGER NOT NULL, kind TEXT NOT NULL, body TEXT NOT NULL);"
         "INSERT INTO meta VALUES ('year','2026'),('data_version','7');"
         "INSERT INTO users VALUES ('REG','1','YES','R',1);"
         "INSERT INTO accounts VALUES ('50','Касса',1),('62','Покупатели',1);"
         "INSERT INTO tree VALUES (1,0,'root','План'),(2,1,'node','Касса'),"
         "(3,2,'node','Приход'),(4,3,'amount',''),(5,3,'field','ДЕБЕТ·1·'),"
         "(6,3,'field','КРЕДИТ·2·');"
         "INSERT INTO operations VALUES ('ACDE-123',5,2,0,10.5,'Касса·Приход','50·62','a',"
         "'REG','0205101010');");
    sqlite3_close(db);

    std::string error;
    auto books = Books::Open(path, &error);
    ASSERT_TRUE(books) << error;
    const auto d = books->Data();
    ASSERT_EQ(d->operations.size(), 1u);
    EXPECT_EQ(d->operations[0]->debit, "50");
    EXPECT_EQ(OperationLine(*d->operations[0]).substr(0, 20), "O PD=0 DC=2 MC=5 10.");
    EXPECT_GT(d->nextKey, NumberOfKey("ACDE-123")) << "new keys come after the old ones";
    EXPECT_EQ(d->dataVersion, 7u);
    EXPECT_EQ(Pragma(path, "PRAGMA journal_mode"), "wal");
}

TEST(BooksFile, FreshBooksAreComplete)
{
    qdm::test::TempDir dir;
    const std::string path = (dir.path() / "new.sqlite").string();
    std::string error;
    ASSERT_TRUE(Books::Open(path, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(path + ".creating"));
    EXPECT_EQ(Pragma(path, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Pragma(path, "PRAGMA journal_mode"), "wal");
}

// Books written before control characters were refused may hold a NUL
// inside a text: it reads back whole, so that the running server and the
// file agree, and a change that finds no row on disk fails instead of being
// answered as made.
TEST(BooksFile, TextsReadBackWithTheirLengthAndAChangeThatTouchesNoRowFails)
{
    qdm::test::TempDir dir;
    const std::string path = (dir.path() / "books.sqlite").string();
    std::string error;
    ASSERT_TRUE(Books::Open(path, &error)) << error;
    const std::string code("60.\0"
                           "9",
                           5);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?, 'X', 1, '60')", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, code.data(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    auto books = Books::Open(path, &error);
    ASSERT_TRUE(books) << error;
    CommandHandler handler(*books);
    auto ask = [&](const std::vector<std::string> &commands) {
        return DosToWin(handler.Handle(WinToDos(RequestText(commands), 255)));
    };
    EXPECT_TRUE(books->Data()->FindAccount(code));
    EXPECT_FALSE(books->Data()->FindAccount("60."));
    EXPECT_EQ(ask({"K 60."}).rfind("E-12", 0), 0u) << "no account \"60.\" to delete";

    // The row goes behind the server's back: its delete touches nothing.
    ASSERT_EQ(ask({"A \xB7"
                   "60\xB7"
                   "60.8\xB7Y\xB7"}),
              "субсчет 60.8 создан\r\n"_w);
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        Exec(db, "DELETE FROM accounts WHERE code = '60.8'");
        sqlite3_close(db);
    }
    const std::string answer = ask({"K 60.8"});
    EXPECT_EQ(answer.rfind("E-09", 0), 0u) << WinToUtf8(answer);
    EXPECT_TRUE(books->Data()->FindAccount("60.8"))
        << "the failed change left the books as they were";
}

// What a write sets beside its change (the data version, the next key) is
// in the file when it is opened again, also in books whose meta table lacks
// the row (an older file).
TEST(BooksFile, TheDataVersionAndTheNextKeyOfAWriteAreThereOnReopening)
{
    for (const bool withRows : {true, false}) {
        SCOPED_TRACE(withRows ? "rows present" : "rows missing");
        qdm::test::TempDir dir;
        const std::string path = (dir.path() / "books.sqlite").string();
        std::string error;
        ASSERT_TRUE(Books::Open(path, &error)) << error;
        if (!withRows) {
            sqlite3 *db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            Exec(db, "DELETE FROM meta WHERE key = 'data_version'");
            sqlite3_close(db);
        }
        std::uint64_t version = 0, next = 0;
        {
            auto books = Books::Open(path, &error);
            ASSERT_TRUE(books) << error;
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(books->Write([](BooksWriter &w) { return w.AllocateKey(); }).size(), 8u);
            version = books->DataVersion();
            next = books->Data()->nextKey;
        }
        auto again = Books::Open(path, &error);
        ASSERT_TRUE(again) << error;
        EXPECT_EQ(again->DataVersion(), version);
        EXPECT_EQ(again->Data()->nextKey, next);
        EXPECT_EQ(Pragma(path, "SELECT count(*) FROM meta WHERE key = 'data_version'"), "1");
    }
}

// The log is laid out ahead when the books open, while another connection
// has commits in it that are not yet copied into the file. Nothing of them
// is lost, and a copy of the file and the log taken as a crash would leave
// them (no shared index, so SQLite recovers the log by reading it through,
// up to the zeros) holds every commit.
TEST(BooksFile, TheLogLaidOutAheadKeepsEveryCommitAlsoForARecovery)
{
    qdm::test::TempDir dir;
    const std::string path = (dir.path() / "books.sqlite").string();
    std::string error;
    ASSERT_TRUE(Books::Open(path, &error)) << error;
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    Exec(other, "INSERT INTO accounts VALUES ('Z1', 'Tail', 1, '')");

    auto books = Books::Open(path, &error);
    ASSERT_TRUE(books) << error;
    EXPECT_TRUE(books->Data()->FindAccount("Z1"));
    EXPECT_GE(std::filesystem::file_size(path + "-wal"), 1000u * 4096);
    ASSERT_EQ(books->Write([](BooksWriter &w) { return w.AllocateKey(); }).size(), 8u);
    const std::string version = std::to_string(books->DataVersion());

    const std::string copy = CrashImage(dir.path(), "crashed");
    EXPECT_EQ(Pragma(copy, "SELECT title FROM accounts WHERE code = 'Z1'"), "Tail");
    EXPECT_EQ(Pragma(copy, "SELECT value FROM meta WHERE key = 'data_version'"), version);
    EXPECT_EQ(Pragma(copy, "PRAGMA integrity_check"), "ok");

    books.reset();
    sqlite3_close(other);
    auto again = Books::Open(path, &error);
    ASSERT_TRUE(again) << error;
    EXPECT_TRUE(again->Data()->FindAccount("Z1"));
    EXPECT_EQ(std::to_string(again->DataVersion()), version);
}

// A registration of one group writes no meta values: its key is the highest
// in the books, and the next key and the data version follow from it when
// the books open. Whatever was committed last (such registrations, a
// deletion of the newest group, a request of two groups, a change of an
// account), the books open again, after a restart or from a crash image
// (the file and its log copied while they are open), with the same data
// version and next key, and no key is ever given twice.
TEST(BooksFile, KeysAndVersionsGoOnExactlyAfterARestartOrACrash)
{
    qdm::test::TempDir dir;
    const std::string path = (dir.path() / "books.sqlite").string();
    std::string error;
    auto books = Books::Open(path, &error);
    ASSERT_TRUE(books) << error;
    const std::string D = "\xB7";
    const auto registration = [&](int day) {
        return "O PD=0 DC=" + std::to_string(day) + " MC=4  100.00 " + D + "Касса"_w + D +
               "Приход наличных"_w + D + "\x7F" + "50" + D + "\x7F" + "62" + D + D + D;
    };
    std::set<std::string> given;
    std::string newest;
    // What the books open with from a copy of their files as they are now.
    const auto reopened = [&](const std::string &name) {
        return Books::Open(CrashImage(dir.path(), name), &error);
    };
    const auto register_ = [&](const std::vector<std::string> &commands) {
        const std::string answer =
            DosToWin(CommandHandler(*books).Handle(WinToDos(RequestText(commands), 255)));
        EXPECT_EQ(answer.find("E-"), std::string::npos) << WinToUtf8(answer);
        for (const auto &line : Lines(answer))
            if (NumberOfKey(line) != 0) {
                EXPECT_TRUE(given.insert(line).second) << line << " given twice";
                EXPECT_TRUE(newest.empty() || NumberOfKey(line) > NumberOfKey(newest)) << line;
                newest = line;
            }
    };
    const std::vector<std::pair<const char *, std::function<std::vector<std::string>()>>> steps = {
        {"a registration", [&] { return std::vector{registration(1)}; }},
        {"another", [&] { return std::vector{registration(2)}; }},
        {"the newest deleted", [&] { return std::vector{"D " + newest}; }},
        {"a registration after it", [&] { return std::vector{registration(3)}; }},
        {"two in one request",
         [&] {
             return std::vector{registration(4), registration(5)};
         }},
        {"an account closed", [&] { return std::vector<std::string>{"E [sa 51,0]"}; }},
        {"a registration at the end", [&] { return std::vector{registration(6)}; }},
    };
    int step = 0;
    for (const auto &[what, commands] : steps) {
        SCOPED_TRACE(what);
        const std::uint64_t before = books->DataVersion();
        register_(commands());
        EXPECT_EQ(books->DataVersion(), before + 1);
        const auto crashed = reopened("crash-" + std::to_string(++step));
        ASSERT_TRUE(crashed) << error;
        EXPECT_EQ(crashed->DataVersion(), books->DataVersion());
        EXPECT_EQ(crashed->Data()->nextKey, books->Data()->nextKey);
    }
    const std::uint64_t version = books->DataVersion(), next = books->Data()->nextKey;
    books = Books::Open(path, &error); // the first closes only once the second is open
    ASSERT_TRUE(books) << error;
    EXPECT_EQ(books->DataVersion(), version);
    EXPECT_EQ(books->Data()->nextKey, next);
    register_({registration(7)});
    EXPECT_EQ(books->DataVersion(), version + 1);
    EXPECT_EQ(NumberOfKey(newest), next);
}

} // namespace
} // namespace qdm::server::test
