/*
 * Checks ProfileFile, which reads and edits a sectioned key=value text file with case-blind names,
 * and BufferedProfileFile, which holds edits until UpdateFile. Each test writes raw bytes with
 * Put, acts through the class, and compares the file's bytes with Get or its directory listing
 * with DirEntries. The cases cover defaults for missing files and bad numbers, writes that would
 * break the file's lines, keeping untouched lines and the file's line breaks, and replacing the
 * file as a whole. A file that could not be read is never written over.
 */
#include "platform/ProfileFile.h"

#include "core/Win1251.h"
#include "support/TempHome.h"

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // dir() is joined directly to the file name, so it ends in a separator. DirEntries lists
    // dir.path(), where test.ini is the only expected name.
    test::TempDir dir;
    std::string path = dir.dir() + "test.ini";

    // Binary mode writes CR LF and other bytes exactly as given.
    void Put(const std::string &bytes)
    {
        std::ofstream f(path, std::ios::binary);
        f << bytes;
    }
    std::string Get() const
    {
        std::ifstream f(path, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Used to prove that no temporary file is left beside test.ini.
    std::vector<std::string> DirEntries() const
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndIsNotCreated)
{
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("S", "K", 42), 42);
    EXPECT_TRUE(ini.ReadBool("S", "K", true));
    EXPECT_FALSE(ini.SectionExists("S"));
    EXPECT_TRUE(ini.ReadSections().empty());
    // A missing file is not a failed read, and reading does not create it.
    EXPECT_FALSE(ini.LastReadFailed());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ProfileFileTest, NamesMatchWithoutRegardToCase)
{
    // The value " server:8080 " comes back trimmed. Matching is case-blind for Cyrillic names too,
    // but whole names only: "Common" does not match "Common Definitions".
    Put("[Common Definitions]\r\nHostPort = server:8080 \r\n"
        "[" +
        "Формы"_w + "]\r\n" + "Ключ"_w +
        "=1\r\n"
        "[" +
        "ёлка"_w + "]\r\nk=2\r\n");
    const ProfileFile ini(path);
    struct Case {
        std::string section, key, want;
    } cases[] = {
        {"Common Definitions", "HostPort", "server:8080"},
        {"COMMON DEFINITIONS", "hostport", "server:8080"},
        {"common definitions", "HOSTPORT", "server:8080"},
        {"ФОРМЫ"_w, "КЛЮЧ"_w, "1"},
        {"формы"_w, "ключ"_w, "1"},
        {"ЁЛКА"_w, "K", "2"},
        {"Common", "HostPort", "none"},
        {"ФОРМЫ"_w, "HostPort", "none"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "none"), c.want) << c.section << "/" << c.key;

    // A write through another spelling updates the same key, not a new one.
    ProfileFile writer(path);
    ASSERT_TRUE(writer.WriteString("COMMON definitions", "HOSTPORT", "other:1"));
    EXPECT_EQ(ini.ReadString("Common Definitions", "HostPort", ""), "other:1");
    EXPECT_EQ(ini.ReadSections().size(), 3u);
}

// Decimal may carry a sign and surrounding blanks. Hex needs a 0x or 0X prefix and fits 32 bits,
// so 0xFFFFFFFF gives -1. Overflow, trailing text, inner blanks, an empty value or a bare sign
// give the default.
TEST_F(ProfileFileTest, IntegersAreDecimalOrHexElseDefault)
{
    struct Case {
        const char *text;
        int want;
    } cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+5", 5},
        {" 42 ", 42},
        {"0x1F", 31},
        {"0XfF", 255},
        {"0xFFFFFFFF", -1},
        {"0x", -99},
        {"0xG1", -99},
        {"0x123456789", -99},
        {"abc", -99},
        {"12abc", -99},
        {"", -99},
        {"-", -99},
        {"2147483647", INT_MAX},
        {"2147483648", -99},
        {"-2147483648", INT_MIN},
        {"1 2", -99},
    };
    for (const auto &c : cases) {
        Put(std::string("[S]\r\nK=") + c.text + "\r\n");
        // A fresh object for every case, so no earlier content is read.
        EXPECT_EQ(ProfileFile(path).ReadInteger("S", "K", -99), c.want) << "'" << c.text << "'";
    }
    Put("[S]\r\nOn=1\r\nOff=0\r\nOdd=yes\r\n");
    const ProfileFile ini(path);
    EXPECT_TRUE(ini.ReadBool("S", "On", false));
    EXPECT_FALSE(ini.ReadBool("S", "Off", true));
    // Odd=yes is tried only with default true, so this holds whether the text falls back to the
    // default or counts as true.
    EXPECT_TRUE(ini.ReadBool("S", "Odd", true));
}

TEST_F(ProfileFileTest, WritesKeepUntouchedLinesAndLineBreaks)
{
    const std::string before = "; comment at the top\r\n"
                               "odd line without equals\r\n"
                               "[A]\r\n"
                               "x=1\r\n"
                               "; comment in A\r\n"
                               "\r\n"
                               "[B]\r\n"
                               "y=2\r\n";
    Put(before);
    ProfileFile ini(path);
    // The key is found case-blind and rewritten in place, taking the write's spelling "X".
    ASSERT_TRUE(ini.WriteInteger("a", "X", 5));    // in place
    // The new key goes after the last non-blank line of A, here its comment, so the blank line
    // before [B] stays.
    ASSERT_TRUE(ini.WriteString("A", "z", "new")); // after A's last non-blank line
    // A missing section is appended after a blank line.
    ASSERT_TRUE(ini.WriteBool("C", "on", true));   // new section at the end
    EXPECT_EQ(Get(), "; comment at the top\r\n"
                     "odd line without equals\r\n"
                     "[A]\r\n"
                     "X=5\r\n"
                     "; comment in A\r\n"
                     "z=new\r\n"
                     "\r\n"
                     "[B]\r\n"
                     "y=2\r\n"
                     "\r\n"
                     "[C]\r\n"
                     "on=1\r\n");

    // A file with bare LF line breaks keeps them.
    Put("[A]\nx=1\n");
    ASSERT_TRUE(ini.WriteString("A", "y", "2"));
    EXPECT_EQ(Get(), "[A]\nx=1\ny=2\n");

    // A new file is written with CR LF.
    fs::remove(path);
    ASSERT_TRUE(ini.WriteString("S", "K", "V"));
    EXPECT_EQ(Get(), "[S]\r\nK=V\r\n");
}

TEST_F(ProfileFileTest, WritesThatWouldBreakTheFileAreRefused)
{
    const std::string before = "[S]\r\nK=V\r\n";
    Put(before);
    struct Case {
        // Refused are names with "]", line breaks or NUL; keys that are empty, blank, hold "=" or
        // line breaks, or start with "[" or ";"; and values with CR, LF or NUL. Each could be read
        // back as another line, header or comment. After every refusal the file is byte for byte
        // as before.
        std::string section, key, value;
    } cases[] = {
        {"BAD]NAME", "K", "v"},
        {"A\r\n[Evil", "K", "v"},
        {"A\nB", "K", "v"},
        {"S", "K\r\nX", "v"},
        {"S", "K=X", "v"},
        {"S", "", "v"},
        {"S", "  ", "v"},
        {"S", "[Sec", "v"},
        {"S", ";note", "v"},
        {"S", "K", "line1\r\nline2"},
        {"S", "K", "a\rb"},
        {"S", "K", "a\nb"},
        {"S", "K", std::string("a\0b", 3)},
        {std::string("S\0", 2), "K", "v"},
    };
    ProfileFile ini(path);
    for (const auto &c : cases) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(Get(), before);
    }
    // A value may hold "=", "]" and ";".
    ASSERT_TRUE(ini.WriteString("S", "K", "a=b]c;d"));
    EXPECT_EQ(ini.ReadString("S", "K", ""), "a=b]c;d");
}

TEST_F(ProfileFileTest, WriteIsAtomicAndLeavesNoTemporaryFile)
{
    Put("[S]\r\nK=old\r\n");
    ::chmod(path.c_str(), 0600);
    ProfileFile ini(path);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(ini.WriteInteger("S", "N" + std::to_string(i), i));
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"test.ini"});
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // permissions kept

    // A write that cannot complete (the file size limit stops the temporary
    // file) leaves the old file as it was and nothing beside it.
    const std::string before = Get();
    rlimit old{};
    // A 16-byte file size limit stops the 200-byte temporary. With SIGXFSZ ignored the process is
    // not killed, and the write fails with an error instead.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = ini.WriteString("S", "K", std::string(200, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(Get(), before);
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"test.ini"});
}

TEST_F(ProfileFileTest, ReadOnlyDirectoryFailsWithoutHarm)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only directories";
    Put("[S]\r\nK=old\r\n");
    ::chmod(dir.path().c_str(), 0555);
    ProfileFile ini(path);
    const bool wrote = ini.WriteString("S", "K", "new");
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(Get(), "[S]\r\nK=old\r\n");
}

TEST_F(ProfileFileTest, UnreadableFileIsNeverOverwritten)
{
    // A directory at the path cannot be read as a file. LastReadFailed is set, and a write is
    // refused rather than replace content it never read.
    fs::create_directory(path); // exists, but cannot be read as a file
    ProfileFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
    EXPECT_TRUE(ini.LastReadFailed());
    EXPECT_FALSE(ini.WriteString("S", "K", "v"));
    EXPECT_TRUE(fs::is_directory(path));
}

TEST_F(ProfileFileTest, SectionListsAndRemoval)
{
    Put("[Users]\r\nUser0=IVANOV\r\n; note\r\nUser1=PETROV\r\nnot a key\r\n"
        "[Other]\r\nA=1\r\n"
        "[USERS]\r\nUser9=LATE\r\n");
    ProfileFile ini(path);
    // Only the first matching section counts. Comment and non-key lines are not keys, and User9 of
    // the later USERS section is not seen.
    EXPECT_EQ(ini.ReadSection("users"),
              (std::vector<std::string>{"User0", "User1"})); // first section counts
    // Every section header is listed in file order and as spelled, duplicates included.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Users", "Other", "USERS"}));
    EXPECT_TRUE(ini.ValueExists("USERS", "user1"));
    EXPECT_FALSE(ini.ValueExists("Users", "User9"));

    ASSERT_TRUE(ini.DeleteKey("Users", "User0"));
    EXPECT_FALSE(ini.ValueExists("Users", "User0"));
    // Deleting a missing key or a key of a missing section still succeeds.
    EXPECT_TRUE(ini.DeleteKey("Users", "Missing"));
    EXPECT_TRUE(ini.DeleteKey("NoSuch", "Missing"));

    // Erasing removes every section that matches case-blind, duplicates too, leaving only [Other].
    ASSERT_TRUE(ini.EraseSection("Users"));
    EXPECT_FALSE(ini.SectionExists("users")); // the duplicate went too
    EXPECT_EQ(ini.ReadInteger("Other", "A", 0), 1);
    EXPECT_EQ(Get(), "[Other]\r\nA=1\r\n");
    EXPECT_TRUE(ini.EraseSection("NoSuch"));
}

// A save of many keys: the file changes once, when the save is over, and
// holds every change; a refused write is refused as it would be at once.
TEST_F(ProfileFileTest, AHeldFileIsStoredOnceByUpdateFile)
{
    Put("; kept\r\n[S]\r\n1=a\r\n5=old\r\n");
    // Used to show that no write touches the file before UpdateFile.
    const auto before = fs::last_write_time(path);
    BufferedProfileFile ini(path);
    for (int i = 1; i <= 255; ++i)
        ASSERT_TRUE(ini.WriteString("S", std::to_string(i), "v" + std::to_string(i)));
    EXPECT_TRUE(ini.DeleteKey("S", "5"));
    // A key holding "=" is refused here just as an unbuffered write would refuse it.
    EXPECT_FALSE(ini.WriteString("S", "bad=key", "x"));
    // Reads see the changes; the file does not yet.
    EXPECT_EQ(ini.ReadString("S", "255", ""), "v255");
    EXPECT_FALSE(ini.ValueExists("S", "5"));
    EXPECT_EQ(Get(), "; kept\r\n[S]\r\n1=a\r\n5=old\r\n");
    EXPECT_EQ(fs::last_write_time(path), before);

    // All 255 writes and the deletion land in one store, the leading comment is kept, and no
    // temporary is left.
    ASSERT_TRUE(ini.UpdateFile());
    const ProfileFile file(path);
    EXPECT_EQ(file.ReadString("S", "1", ""), "v1");
    EXPECT_EQ(file.ReadString("S", "255", ""), "v255");
    EXPECT_FALSE(file.ValueExists("S", "5"));
    EXPECT_EQ(Get().substr(0, 8), "; kept\r\n");
    EXPECT_EQ(DirEntries(), std::vector<std::string>{"test.ini"}); // no temporary left
}

TEST_F(ProfileFileTest, AHeldFileThatCouldNotBeReadIsNeverOverwritten)
{
    fs::create_directory(path);
    BufferedProfileFile ini(path);
    EXPECT_TRUE(ini.LastReadFailed());
    EXPECT_FALSE(ini.WriteString("S", "K", "v"));
    // Refused writes leave nothing pending, so UpdateFile succeeds without touching the directory.
    EXPECT_TRUE(ini.UpdateFile()); // nothing changed: nothing to store
    EXPECT_TRUE(fs::is_directory(path));
}
