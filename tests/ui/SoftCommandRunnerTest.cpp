// The key map and the soft commands in the main window against a scripted
// server, with the desktop's calls recorded: fixed actions of keys without
// buttons, Esc, the journal jump, directories, programs, mail, requests and
// the command console.
#include "mainwindow/ui/SoftCommandRunner.h"

#include "FormPageToolsSupport.h"
#include "NamedControls.h"
#include "journal/ui/JournalWindows.h"
#include "mainwindow/KeyMap.h"
#include "mainwindow/SoftCommands.h"
#include "mainwindow/ui/CommandConsole.h"
#include "mainwindow/ui/PreviewBrowser.h"

#include <QAction>
#include <QEventLoop>
#include <QTextEdit>
#include <QToolButton>
#include <filesystem>
#include <fstream>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

const std::string D = "·"_w;

class SoftCommandWindow : public test::FormPageToolsFixture {
protected:
    // A page whose first line carries the given "N:" lines.
    TMyTabSheet *PageWith(const std::string &Lines)
    {
        answers["R OTHER"] = Lines + "строка\r\n"_w;
        return Open("OTHER");
    }
    void Key(int Key, Qt::KeyboardModifiers Shift = {}) { emit form.KeyPressed(Key, Shift); }
    std::string LastBox() const
    {
        return dialogs.shown().empty() ? "" : WinToUtf8(dialogs.shown().back().text);
    }
};

} // namespace

TEST_F(SoftCommandWindow, KeysWithoutButtonsKeepTheirFixedActions)
{
    TMyTabSheet *page = PageWith("");
    Key(116); // F5
    EXPECT_EQ(LastBox(), "Функция еще не реализована. (F5)");
    Key(120); // F9: how the search works
    EXPECT_EQ(LastBox().rfind("Фильтр работает по-новому.", 0), 0u);
    int deletes = 0;
    QObject::connect(commands[Command::DeleteButton], &QAction::triggered, [&] { ++deletes; });
    Key(119); // F8: Delete
    EXPECT_EQ(deletes, 1);
    int postings = 0;
    QObject::connect(commands[Command::LeafButton], &QAction::triggered, [&] { ++postings; });
    Key(117); // F6: the postings of the current operation
    EXPECT_EQ(postings, 1);
    Key(117, Qt::ShiftModifier); // Shift+F6 does nothing
    EXPECT_EQ(postings, 1);

    Key(27); // Esc closes the form page
    EXPECT_FALSE(page->TabVisible());
    EXPECT_TRUE(pages.JournalActive());
    // On the journal Esc frees the last pop-up answer window.
    dispatcher.ProcessServerAnswer(S.Credentials + S.OptionsHeader + D + "F", "answer", 'F',
                                   "Окно"_w);
    auto popups = [&] { return form.findChildren<QWidget *>("PopupAnswer").size(); };
    ASSERT_EQ(popups(), 1);
    Key(27);
    EXPECT_EQ(popups(), 0);
}

TEST_F(SoftCommandWindow, CloseAndRequestCommands)
{
    answers["R BAL"] = "Баланс\r\n"_w;
    TMyTabSheet *page = PageWith("N:ENTER:   #CLOSE  \r\nN:F10:R BAL\r\nN:F20:R BAL\r\n");
    S.SecondYear = 2026;
    S.NewYearExchangeDir = "NY\\";
    dispatcher.RefreshFormsSoon();
    Key(20); // Caps Lock: the erroneous-operation search, a pending refresh dropped
    EXPECT_FALSE(test::Named<QTimer>(dispatcher, "BceButtonClickTimer")->isActive());
    const test::FakeLink::Sent *sent = LastSentRecord('R');
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->request, "R BAL");
    EXPECT_EQ(sent->dir, "NY\\");
    EXPECT_EQ(S.ReportYear, 2026);
    EXPECT_EQ(main.pages.ActiveSheet(), Page("BAL")); // shown: the button asked
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ZZZZ-999");

    pages.SetCurrent(page->Index());
    Key(13);
    EXPECT_FALSE(page->TabVisible());
}

TEST_F(SoftCommandWindow, AJournalJumpShowsTheOperationsDayFromTheYearThatHasIt)
{
    S.FirstYear = 2025;
    S.SecondYear = 2026;
    S.BaseExchangeDir = "BASE\\";
    S.NewYearExchangeDir = "NY\\";
    const std::string operation = "OK операция ABAA-006\r\nO PD=0 DC=5 MC=3 1.00"_w + D +
                                  "Касса"_w + D + D + D + "c" + D + "REG" + D + "1" + D +
                                  "ABAA-006";
    fallback = [&](const LinkRequest &r) -> test::FakeReply {
        if (r.Request.rfind("J O KEY=", 0) == 0)
            return r.Dir == "NY\\" ? "E-06: x" : operation;
        if (r.Request.rfind("J O MC=", 0) == 0)
            return "Операций за день: 1\r\n"_w;
        return "OK";
    };
    // The journal takes the operation over: the day, the row, the editor.
    JournalWindows journalWindows(S, link, commands, dispatcher);
    std::vector<std::string> handed, journal;
    QObject::connect(&interaction.Commands(), &SoftCommandRunner::JournalJumpAnswered,
                     [&](const std::string &a, std::uint16_t) { handed.push_back(a); });
    QObject::connect(&interaction.Commands(), &SoftCommandRunner::JournalJumpAnswered,
                     &journalWindows.Actions(), &JournalActions::JumpToOperation);
    QObject::connect(&dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { journal.push_back(a); });
    PageWith("N:F2:J KEY=ABAA-006\r\n");
    Key(113);
    EXPECT_EQ(handed, std::vector<std::string>{operation});
    EXPECT_EQ(journal, std::vector<std::string>{"Операций за день: 1\r\n"_w});
    EXPECT_TRUE(pages.JournalActive());
    EXPECT_EQ(main.pageModel.CurrentOperationKey(), "ABAA-006");
    EXPECT_EQ(S.ReportYear, 2025);
    const test::FakeLink::Sent *day = LastSentRecord('J');
    EXPECT_EQ(day->request.rfind("J O MC=", 0), 0u);
    EXPECT_EQ(day->dir, "BASE\\");

    // In neither year: the answer in the status bar with a beep.
    fallback = [](const LinkRequest &) -> test::FakeReply { return "E-25: нет опеpации"_w; };
    std::vector<std::string> status;
    int beeps = 0;
    QObject::connect(&S, &Session::StatusPosted,
                     [&](const std::string &t, int) { status.push_back(t); });
    QObject::connect(&S, &Session::BeepRequested, [&] { ++beeps; });
    PageWith("N:F2:J O KEY=ABAA-099\r\n");
    handed.clear();
    Key(113);
    EXPECT_TRUE(handed.empty());
    EXPECT_EQ(beeps, 1);
    EXPECT_NE(std::find(status.begin(), status.end(), "E-25: нет опеpации"_w), status.end());
}

TEST_F(SoftCommandWindow, AnOperationCommandGoesToTheEditor)
{
    std::vector<std::string> opened;
    QObject::connect(&interaction.Commands(), &SoftCommandRunner::OperationLineChosen,
                     [&](const std::string &line) { opened.push_back(line); });
    PageWith("N:F4:O PD=0 DC=5 MC=3 1.00" + D + "Касса"_w + D + D + D + "\r\n");
    Key(115);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("O PD=0 DC=5", 0), 0u);
}

TEST_F(SoftCommandWindow, DirectoriesProgramsAndMailOpenOnTheDesktopNeverThroughAShell)
{
    test::TempDir tmp;
    const std::string missing = Utf8ToWin((tmp.path() / "Документы" / "2026").string());
    PageWith("N:F5:DIR " + missing +
             "\r\nN:F6:eml buh@example.ru\r\n"
             "N:F9:EXE /bin/echo a \"b c\" ;rm\r\nN:F10:EXE /no/such/program\r\n"
             "N:F11:EML /etc/passwd\r\nN:F12:DIR ../etc\r\n");
    Key(116); // asked, and No: nothing made, nothing opened
    EXPECT_EQ(LastBox(),
              "Директория не найдена.\r\nСоздать новую директорию?\r\n" + WinToUtf8(missing));
    EXPECT_FALSE(fs::exists(tmp.path() / "Документы"));
    EXPECT_TRUE(desktop.calls.empty());
    dialogs.setNextAnswer(BoxAnswer::Yes);
    Key(116);
    EXPECT_TRUE(fs::is_directory(tmp.path() / "Документы" / "2026"));
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"directory " + missing});

    Key(117);
    EXPECT_EQ(desktop.calls.back(), "mail mailto:buh@example.ru");

    desktop.calls.clear();
    Key(120); // the question shows the program and its arguments; No runs nothing
    EXPECT_NE(LastBox().find("/bin/echo"), std::string::npos);
    EXPECT_NE(LastBox().find("b c"), std::string::npos);
    EXPECT_TRUE(desktop.calls.empty());
    dialogs.setNextAnswer(BoxAnswer::Yes);
    Key(120);
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"program /bin/echo [a] [b c] [;rm]"});

    desktop.outcome = ShellOutcome::FileNotFound;
    dialogs.setNextAnswer(BoxAnswer::Yes);
    Key(121);
    EXPECT_EQ(LastBox(), "Файл /no/such/program not found");
    const std::size_t boxes = dialogs.shown().size();
    Key(122); // not a mail address: refused
    EXPECT_EQ(LastBox(), "The filename association for /etc/passwd is incomplete or invalid.");
    EXPECT_EQ(dialogs.shown().size(), boxes + 1);
    Key(123); // not a plain local directory
    EXPECT_EQ(LastBox(), "Path ../etc not found");
    EXPECT_EQ(desktop.calls.back(), "program /no/such/program");
}

TEST_F(SoftCommandWindow, ASidePanelProgramShowsInThePreview)
{
    test::TempDir tmp;
    const fs::path doc = tmp.path() / "readme.txt";
    std::ofstream(doc) << "Текст документа";
    S.Regimes.ListProgramsForSidePanel = " .TXT, .htm";
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    TMyTabSheet *page = PageWith("N:F9:EXE " + Utf8ToWin(doc.string()) + " ignored\r\n");
    Key(120);
    EXPECT_TRUE(desktop.calls.empty());
    EXPECT_TRUE(dialogs.shown().empty());
    QWidget *panel = FindChildByName(page, "PreviewPanel");
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->width(), page->contentsRect().width() / 4);
    auto *browser = panel->findChild<PreviewBrowser *>(QStringLiteral("PreviewBrowser"));
    EXPECT_EQ(browser->toPlainText(), QStringLiteral("Текст документа"));
}

TEST_F(SoftCommandWindow, TheConsoleSendsItsLineAndShowsTheAnswer)
{
    QTextEdit *console = test::Named<QTextEdit>(form, "CMDRichEdit");
    answers["R bal"] = "Баланс\r\nстрока\r\n"_w;
    console->setPlainText(QStringLiteral("first\n  r bal  "));
    QTextCursor caret = console->textCursor();
    caret.movePosition(QTextCursor::End);
    console->setTextCursor(caret);
    const std::size_t first = link.sent.size();
    test::Press(form, console, Qt::Key_Return);
    ASSERT_GT(link.sent.size(), first);
    const test::FakeLink::Sent sent = link.sent[first];
    EXPECT_EQ(sent.request, "R bal");
    EXPECT_EQ(sent.kind, 'E');
    EXPECT_EQ(sent.context, "R");
    TMyTabSheet *page = Page("BAL");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(main.pages.ActiveSheet(), page);
    EXPECT_EQ(List(page)->LineText(1), WinToQString("строка"_w));
    // Enter never breaks the line; the next command gets a line of its own.
    EXPECT_EQ(console->toPlainText(), QStringLiteral("first\n  r bal  \n"));

    // A journal command: the journal gets it in place of the status line.
    std::vector<std::string> journal;
    QObject::connect(&dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { journal.push_back(a); });
    answers["J O KEY=ABAA-001"] = "OK";
    console->setPlainText(QStringLiteral("j KEY=ABAA-001\nlast"));
    caret.movePosition(QTextCursor::Start);
    console->setTextCursor(caret);
    const std::size_t before = link.sent.size();
    test::Press(form, console, Qt::Key_Return);
    EXPECT_EQ(SentSince(before), std::vector<std::string>{"J O KEY=ABAA-001"});
    EXPECT_EQ(journal, std::vector<std::string>{"J O KEY=ABAA-001\r\n"});
    EXPECT_EQ(console->toPlainText(), QStringLiteral("j KEY=ABAA-001\nlast")); // not the last line
    // A blank line sends nothing.
    console->setPlainText(QStringLiteral("   "));
    const std::size_t blank = link.sent.size();
    test::Press(form, console, Qt::Key_Return);
    EXPECT_EQ(link.sent.size(), blank);
}

// The function-button timer (1 ms, on from the start) hands a deferred key
// to the key map once; the close button is Esc, handed over at once, with
// no second delivery by the timer.
TEST_F(SoftCommandWindow, DeferredKeysAndTheCloseButtonReachTheKeyMapOnce)
{
    auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    int deletes = 0;
    QObject::connect(commands[Command::DeleteButton], &QAction::triggered, [&] { ++deletes; });
    {
        // A key map of its own, fresh: its timer as the program starts it.
        CommandActions own;
        QObject::connect(own[Command::DeleteButton], &QAction::triggered, [&] { ++deletes; });
        MainKeyMap keys(form, own, interaction.Commands(), dispatcher);
        QTimer *timer = keys.findChild<QTimer *>("FunctionButtonClickTimer");
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 1);
        EXPECT_TRUE(timer->isActive());
        runFor(20); // the start tick hands over key 0, which runs nothing
        EXPECT_TRUE(dialogs.shown().empty());
        keys.DeferKey(119);
        runFor(200);
        EXPECT_EQ(deletes, 1); // F8
        EXPECT_FALSE(timer->isActive());
    }

    TMyTabSheet *page = PageWith("");
    ASSERT_TRUE(page->TabVisible());
    QTimer *timer = interaction.Keys().findChild<QTimer *>("FunctionButtonClickTimer");
    commands[Command::CloseButton]->trigger();
    EXPECT_EQ(interaction.Keys().DeferredKey(), 27);
    EXPECT_FALSE(page->TabVisible());
    EXPECT_FALSE(timer->isActive());
    runFor(20);
    EXPECT_EQ(deletes, 1);
}
