/*
 * Tests how commands sent by the server and lines typed in the console are recognised and
 * prepared. Covered are close, journal jump, open operation, directory, program and mail commands,
 * and the journal jump's lookup across two years through a FakeLink. Also covered are argument
 * splitting, checks on paths and mail targets, failure messages and console answers, and clipboard
 * paths for preview locations. Texts are Win1251 via _w, and Russian results are compared after
 * WinToUtf8.
 */
#include "mainwindow/SoftCommands.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ConsoleCommand.h"
#include "mainwindow/PreviewLocation.h"
#include "support/FakeLink.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// The field separator of operation answers, converted by _w like the other texts.
const std::string D = "·"_w;

// Builds an "OK" header naming the key, then one operation line. That line holds day and month in
// DC and MC, fields split by D, and the key as the last field.
std::string OperationAnswer(const std::string &key, int day, int month)
{
    return "OK операция "_w + key + "\r\nO PD=0 DC=" + std::to_string(day) +
           " MC=" + std::to_string(month) + " 100.00" + D + "Касса"_w + D + "Приход"_w + D + D + D +
           "comment" + D + "REG" + D + "00000001" + D + key;
}

} // namespace

// #CLOSE and the J and O prefixes match in upper case only. dir, exe and eml match in any case but
// must stand as their own word, so DIRECTORY is an ordinary request. SoftCommandTarget drops the
// keyword and the spaces around the target.
TEST(SoftCommands, FormsAreToldApartInTheirOrder)
{
    struct Case {
        const char *command;
        SoftCommandKind kind;
    };
    const Case cases[] = {
        {"#CLOSE", SoftCommandKind::Close},
        {"#close", SoftCommandKind::Request},
        {"J O KEY=ABCD-001", SoftCommandKind::JournalJump},
        {"j o KEY=ABCD-001", SoftCommandKind::Request}, // "J " and "O " are upper case only
        {"O PD=0 DC=5 MC=3 1.00", SoftCommandKind::OpenOperation},
        {"dir /tmp", SoftCommandKind::Directory},
        {"Exe /bin/true x", SoftCommandKind::Program},
        {"eml a@b.ru", SoftCommandKind::Mail},
        {"DIRECTORY", SoftCommandKind::Request},
        {"R KARTA"
         "\xB7"
         "50"
         "\xB7",
         SoftCommandKind::Request},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KindOfSoftCommand(c.command), c.kind) << c.command;
    EXPECT_EQ(SoftCommandTarget("DIR   /home/docs  "), "/home/docs");
}

TEST(SoftCommands, AJournalJumpNamesItsKeyAfterKEY)
{
    // A missing "O " is inserted after J. The key is read after KEY= in any case, and a trailing
    // space is dropped. Without KEY= the key is empty.
    JournalJumpCommand j = PrepareJournalJump("J KEY=ABCD-001");
    EXPECT_EQ(j.Request, "J O KEY=ABCD-001");
    EXPECT_EQ(j.Key, "ABCD-001");
    j = PrepareJournalJump("J O KEY=ABCD-002");
    EXPECT_EQ(j.Request, "J O KEY=ABCD-002");
    EXPECT_EQ(j.Key, "ABCD-002");
    // The key follows "KEY=", not the first "=" of the command.
    j = PrepareJournalJump("J O MC=1,1 key=ABCD-003 ");
    EXPECT_EQ(j.Key, "ABCD-003");
    EXPECT_EQ(PrepareJournalJump("J O MC=1,2 1,31 ALL").Key, "");
}

TEST(SoftCommands, TheJumpAnswerNamesItsOperation)
{
    // A key is found only when an operation line follows the header and has a non-empty key, a day
    // above 0 and a month up to 12.
    EXPECT_EQ(JumpAnswerKey(OperationAnswer("ABAA-006", 5, 3)), "ABAA-006");
    for (const std::string &none :
         {std::string("OK операция ZZZZ-999\r\n"_w), std::string("E-25: нет опеpации"_w),
          std::string("Error#7"), OperationAnswer("", 5, 3), OperationAnswer("ABAA-006", 0, 3),
          OperationAnswer("ABAA-006", 5, 13)})
        EXPECT_FALSE(JumpAnswerKey(none).has_value()) << WinToUtf8(none);
}

// The later year (NewYearExchangeDir) is asked first. A server error, E-25, a link failure or an
// answer without the operation makes it ask the first year's BaseExchangeDir. Year names where the
// operation was found. The same request with kind 'J' is sent each time. If neither year has the
// operation, Found is false and Failure is set.
TEST(SoftCommands, AJournalJumpFallsBackToTheFirstYearOnAnyFailure)
{
    struct Case {
        const char *name;
        test::FakeReply second; // the later year's answer
        test::FakeReply first;  // the first year's answer
        const char *foundIn;    // '' when in neither
    };
    const std::string op = OperationAnswer("ABAA-006", 5, 3);
    const Case cases[] = {
        {"found in the later year", op, "unused", "NY"},
        {"server error other than E-25", "E-06: Не указан пароль"_w, op, "BASE"},
        {"E-25", "E-25: нет опеpации с ключом ABAA-006"_w, op, "BASE"},
        {"link failure", {"Error#7 - no link", LinkOutcome::NoConnection}, op, "BASE"},
        {"no operation in the answer", "OK операция ZZZZ-999"_w, op, "BASE"},
        {"in neither year", "E-25: нет"_w, "E-25: нет опеpации"_w, ""},
        {"first year's link fails", "E-25: x", {"Error#9 - broken", LinkOutcome::NoConnection}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Session S;
        S.FirstYear = 2025;
        S.SecondYear = 2026;
        S.BaseExchangeDir = "BASE";
        S.NewYearExchangeDir = "NY";
        // The fake answers by directory: NY gets the later year's reply, and every other directory
        // gets the first year's.
        test::FakeLink link(S, [&](const LinkRequest &r) -> test::FakeReply {
            return r.Dir == "NY" ? c.second : c.first;
        });
        const JournalJumpResult r = RunJournalJump(S, link, "J O KEY=ABAA-006");
        const std::string foundIn = c.foundIn;
        EXPECT_EQ(r.Found, !foundIn.empty());
        ASSERT_EQ(link.sent.size(), foundIn == "NY" ? 1u : 2u);
        EXPECT_EQ(link.sent[0].dir, "NY");
        EXPECT_EQ(link.sent.back().dir, foundIn == "NY" ? "NY" : "BASE");
        for (const auto &s : link.sent) {
            EXPECT_EQ(s.request, "J O KEY=ABAA-006");
            EXPECT_EQ(s.kind, 'J');
        }
        EXPECT_EQ(r.Year, foundIn == "NY" ? 2026 : 2025);
        if (foundIn.empty()) {
            EXPECT_FALSE(r.Failure.empty());
            continue;
        }
        EXPECT_EQ(r.Answer, op);
        EXPECT_EQ(r.Key, "ABAA-006");
    }
}

TEST(SoftCommands, ProgramsAreSplitIntoAnArgumentList)
{
    // The first word is the program, and Parameters keeps the rest as written. Arguments split on
    // spaces. Double quotes group words and are removed, while single quotes and ; stay as plain
    // text.
    ProgramCommand p = SplitProgramCommand("/bin/echo a  \"b c\" 'd' ;rm");
    EXPECT_EQ(p.Program, "/bin/echo");
    EXPECT_EQ(p.Parameters, "a  \"b c\" 'd' ;rm");
    EXPECT_EQ(p.Arguments, (std::vector<std::string>{"a", "b c", "'d'", ";rm"}));
    p = SplitProgramCommand("notepad");
    EXPECT_EQ(p.Program, "notepad");
    EXPECT_TRUE(p.Arguments.empty());
    const std::string q = WinToUtf8(ProgramStartQuestion(SplitProgramCommand("/bin/true qdm")));
    EXPECT_NE(q.find("/bin/true"), std::string::npos);
    EXPECT_NE(q.find("qdm"), std::string::npos);

    // The file's extension is matched in any case against a comma list. Spaces around items are
    // trimmed, and empty items match nothing.
    EXPECT_TRUE(IsSidePanelProgram("C:\\Docs\\report.HTM", " txt , htm"));
    EXPECT_FALSE(IsSidePanelProgram("report.xls", "txt,,htm"));
    EXPECT_FALSE(IsSidePanelProgram("report.xls", ""));
}

TEST(SoftCommands, OnlyPlainLocalDirectoriesAndMailAddresses)
{
    // A directory must be an absolute local path with no .. part, no scheme, no network share in
    // either slash style and no line break.
    EXPECT_TRUE(IsLocalDirectoryPath("/home/reg/docs"));
    for (const char *bad : {"", "docs", "../etc", "/home/../etc", "http://x/y", "//server/share",
                            "\\\\server\\share", "/tmp/a\nb"})
        EXPECT_FALSE(IsLocalDirectoryPath(bad)) << bad;

    // A bare address gains mailto:, and an upper-case scheme is lowered with the query kept. Empty
    // input, a bare scheme, paths, file URLs, a missing local part or domain, spaces and CRLF give
    // no address.
    EXPECT_EQ(MailAddressOf("buh@example.ru"), "mailto:buh@example.ru");
    EXPECT_EQ(MailAddressOf("MAILTO:buh@example.ru?subject=QDM"),
              "mailto:buh@example.ru?subject=QDM");
    for (const char *bad : {"", "mailto:", "/etc/passwd", "file:///x@y", "a@", "@b",
                            "buh@example.ru /bin/sh", "a@b\r\nc"})
        EXPECT_FALSE(MailAddressOf(bad).has_value()) << bad;
}

// A server's mail target never attaches the user's files: every attachment
// parameter goes, whatever its case or escapes; the others stay.
TEST(SoftCommands, MailAddressesLoseTheirAttachments)
{
    // Parameter names are compared case-insensitively after percent-decoding, so each spelling of
    // attach and attachment goes. A value reading "attach" stays, and empty parameters between &&
    // collapse.
    const std::pair<const char *, const char *> cases[] = {
        {"mailto:a@b.ru?attach=/home/reg/.ssh/id_rsa", "mailto:a@b.ru"},
        {"MAILTO:a@b.ru?subject=x&ATTACHMENT=file:///etc/passwd&body=y",
         "mailto:a@b.ru?subject=x&body=y"},
        {"mailto:a@b.ru?%61ttach=/etc/shadow&attach=1&Attach=2", "mailto:a@b.ru"},
        {"a@b.ru?attach=/etc/passwd", "mailto:a@b.ru"},
        {"mailto:a@b.ru?subject=attach&&cc=c@d.ru", "mailto:a@b.ru?subject=attach&cc=c@d.ru"},
    };
    for (const auto &[target, address] : cases)
        EXPECT_EQ(MailAddressOf(target), address) << target;
}

TEST(SoftCommands, FailureMessagesByKind)
{
    // With the flag set, FileNotFound gives an empty message, while PathNotFound still gives one.
    // Done never gives a message.
    EXPECT_EQ(WinToUtf8(ShellFailureMessage(ShellOutcome::FileNotFound, false, "x.exe")),
              "Файл x.exe not found");
    EXPECT_EQ(ShellFailureMessage(ShellOutcome::FileNotFound, true, "a@b"), "");
    EXPECT_EQ(ShellFailureMessage(ShellOutcome::PathNotFound, true, "/d"), "Path /d not found");
    EXPECT_EQ(ShellFailureMessage(ShellOutcome::NoAssociation, false, "x"),
              "The filename association for x is incomplete or invalid.");
    EXPECT_EQ(ShellFailureMessage(ShellOutcome::Done, false, "x"), "");
    EXPECT_EQ(WinToUtf8(MissingDirectoryQuestion("/d")),
              "Директория не найдена.\r\nСоздать новую директорию?\r\n/d");
    EXPECT_EQ(WinToUtf8(DirectoryNotCreatedMessage("/d")), "Не могу создать директорию.\r\n/d");
}

TEST(CommandConsole, LinesBecomeRequests)
{
    struct Case {
        const char *line;
        const char *command;
        const char *display;
    };
    // The line is trimmed and only its first character is upper-cased. A J line gets "O " inserted
    // unless it has one, even with no space after J. J and D show in the "J" context and the rest
    // in "TabSheet". SendContext and Letter are the first letter. CommandBeforeAnswer holds
    // exactly for the "J" context.
    const Case cases[] = {
        {"  r plan ", "R plan", "TabSheet"},
        {"j   KEY=ABCD-001", "J O KEY=ABCD-001", "J"},
        {"JKEY=ABCD-001", "J O KEY=ABCD-001", "J"},
        {"J O MC=1,12 1,31 ALL", "J O MC=1,12 1,31 ALL", "J"},
        {"J o x", "J O o x", "J"}, // only the first character is upper-cased
        {"J O", "J O", "J"},
        {"d ABCD-001", "D ABCD-001", "J"},
        {"e [n2 50]", "E [n2 50]", "TabSheet"},
    };
    for (const Case &c : cases) {
        const auto r = ReadConsoleLine(c.line);
        ASSERT_TRUE(r.has_value()) << c.line;
        EXPECT_EQ(r->Command, c.command);
        EXPECT_EQ(r->DisplayContext, c.display);
        EXPECT_EQ(r->SendContext, std::string(1, c.command[0]));
        EXPECT_EQ(r->Letter, c.command[0]);
        EXPECT_EQ(r->CommandBeforeAnswer, std::string(c.display) == "J");
    }
    // A blank or empty line is no request.
    EXPECT_FALSE(ReadConsoleLine("   ").has_value());
    EXPECT_FALSE(ReadConsoleLine("").has_value());
}

// The journal's status line is never an operation: the command takes its
// place; errors stay errors; a delete's answer gets the command in front.
TEST(CommandConsole, AJournalAnswerLosesItsStatusLineToTheCommand)
{
    const auto j = *ReadConsoleLine("j o mc=2,2 18,18 ALL");
    const auto d = *ReadConsoleLine("d ABCD-001");
    const auto r = *ReadConsoleLine("r plan");
    struct Case {
        const ConsoleRequest &request;
        const char *answer;
        bool failed;
        std::string shown;
    };
    // For a journal command the status line is replaced by the command, and zero operations leave
    // the command and CRLF. Server errors and failed links pass unchanged. A delete's answer gets
    // the command in front, and other answers are left as they are.
    const Case cases[] = {
        {j, "Операций: 1\r\nO PD=0 DC=18 MC=2 5·X", false, j.Command + "\r\nO PD=0 DC=18 MC=2 5·X"},
        {j, "Операций: 0", false, j.Command + "\r\n"},
        {j, "E-13: Неверный запрос", false, "E-13: Неверный запрос"},
        {j, "Error#7 нет связи", true, "Error#7 нет связи"},
        {d, "удалено операций: 1", false, d.Command + "\r\nудалено операций: 1"},
        {r, "План\r\nстрока", false, "План\r\nстрока"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConsoleAnswer(c.request, c.answer, c.failed), c.shown) << c.answer;
}

TEST(SidePreview, CopiedLocationsAreWindowsPaths)
{
    // A file URL becomes a drive path with backslashes, %20 decoded and a trailing backslash. An
    // http URL keeps its scheme with slashes turned to backslashes. A Windows path and an empty
    // string pass unchanged.
    EXPECT_EQ(ClipboardPathOfLocation("file:///C:/My%20Docs/Отчеты"_w), "C:\\My Docs\\Отчеты\\"_w);
    EXPECT_EQ(ClipboardPathOfLocation("http://host/a%20B/"), "http:\\\\host\\a B\\");
    EXPECT_EQ(ClipboardPathOfLocation("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(ClipboardPathOfLocation(""), "");
}
