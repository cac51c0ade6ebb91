// The options against the stand-in server program and its demo books: a
// period chosen in the options window reaches the next request's header and
// the journal query; a second login of the same user brings back what the
// first one left; the idle time-out drops the password; the login leaves no
// stale status texts.
#ifdef QDM_SERVER_BIN

#include "DemoLogin.h"
#include "EventLoopWaits.h"
#include "MainWindowParts.h"
#include "NamedControls.h"
#include "TabClicks.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/JournalReloads.h"
#include "link/Link.h"
#include "link/LoginSequence.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/IdleTimers.h"
#include "mainwindow/ui/LinkStatusDisplay.h"
#include "mainwindow/ui/LoginWindowSide.h"
#include "mainwindow/ui/OptionsWindowJoints.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "platform/ProfileFile.h"
#include "server/ServerProcess.h"
#include "settings/OpenFormsRecord.h"
#include "settings/UserSettingsFile.h"
#include "settings/ui/TOptionsForm.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlState.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <regex>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// The program's link, with every exchange recorded as it went out.
class RecordingLink : public RequestLink {
public:
    explicit RecordingLink(Link &Inner) : m_inner(Inner) {}
    LinkReply SendRequest(const LinkRequest &Request) override
    {
        LinkReply reply = m_inner.SendRequest(Request);
        sent.push_back({Request.Request, reply.Prefix, reply.Answer});
        return reply;
    }
    struct Sent {
        std::string request, prefix, answer;
    };
    std::vector<Sent> sent;

private:
    Link &m_inner;
};

// One run of the client: a session, the link, the main window, the options
// window and the login's hooks, as the program joins them.
struct Client {
    explicit Client(std::uint16_t Port, const fs::path &Box) : port(Port), box(Box)
    {
        ConnectLinkToMainWindow(link, form);
        ConnectLinkToIdleTimers(link, *idle);
        ConnectOptionsWindow(options, form, dispatcher);
        hooks.SetOptionsForm(&options);
        hooks.SetIdleTimers(idle);
        QObject::connect(&S, &Session::StatusPosted, [this](const std::string &t, int panel) {
            statusTexts.push_back({panel, t});
        });
    }
    LoginOutcome LogIn()
    {
        LoginDialogFields fields = test::DemoLoginFields(port, box);
        return RunLoginSequence(S, recorder, fields, hooks).Outcome;
    }
    TMyTabSheet *Page(const std::string &caption) const
    {
        return qobject_cast<TMyTabSheet *>(
            FindPageByCaption(test::Named<PageTabs>(form, "PageControl1"), caption));
    }
    std::string StatusPanel(int i) const
    {
        return QStringToWin(test::StatusPanel(form, i)->text());
    }

    std::uint16_t port;
    fs::path box;
    Session S;
    test::ScriptedDialogs dialogs{S};
    Link link{S};
    RecordingLink recorder{link};
    CommandActions commands;
    test::MainWindowParts main{S, recorder, commands};
    TForm1 &form = main.form;
    AnswerDispatcher &dispatcher = main.dispatcher;
    OpenPages &pages = main.pageModel;
    JournalReloads reloads{dispatcher, link};
    IdleTimers *idle = new IdleTimers(form, dispatcher);
    TOptionsForm options{S};
    LoginWindowSide hooks{form, dispatcher};
    std::vector<std::pair<int, std::string>> statusTexts;
};

class SettingsAgainstServer : public ::testing::Test {
protected:
    SettingsAgainstServer()
        : server({"--dir", Box().string(), "--port", "0", "--books",
                  (work.path() / "books.sqlite").string()})
    {
        InitExeDir();
    }
    fs::path Box()
    {
        const fs::path box = work.path() / "Box";
        fs::create_directories(box);
        return box;
    }
    std::unique_ptr<Client> LoggedInClient()
    {
        auto c = std::make_unique<Client>(server.Port(), Box());
        EXPECT_EQ(c->LogIn(), LoginOutcome::LoggedIn)
            << ::testing::PrintToString(c->dialogs.shownTextsUtf8()) << server.Output();
        return c;
    }

    test::TempHome home;
    test::TempDir work;
    server::test::ServerProcess server;
};

// What the end of a run records of the open pages (the shown pages, in
// order, and the active one).
void RecordOpenPages(Client &c)
{
    const PageTabs *pc = test::Named<PageTabs>(c.form, "PageControl1");
    std::vector<SavedFormPage> pages;
    int active = 0;
    for (int i = 0; i < pc->count(); ++i) {
        if (!pc->isTabVisible(i))
            continue;
        QWidget *w = pc->widget(i);
        if (w == pc->currentWidget())
            active = static_cast<int>(pages.size());
        const auto *sheet = qobject_cast<const TMyTabSheet *>(w);
        const std::string hint = sheet ? sheet->Hint() : std::string();
        pages.push_back({QStringToWin(pc->tabText(i)), hint.empty() ? hint : hint.substr(1),
                         sheet ? sheet->HelpKeyword() : std::string()});
    }
    ASSERT_TRUE(WriteOpenFormsRecord(UserIniPath(c.S), pages, active));
}

} // namespace

TEST_F(SettingsAgainstServer, APeriodChangeReachesTheHeaderAndTheJournalQuery)
{
    auto c = LoggedInClient();
    ASSERT_TRUE(c->S.LoggedIn);
    std::string journal;
    QObject::connect(&c->dispatcher, &AnswerDispatcher::JournalArrived,
                     [&](const std::string &a) { journal = a; });

    c->options.ShowOptions(TOptionsForm::Period);
    auto *months = c->options.findChild<QListWidget *>("CheckListBox1");
    months->item(10)->setCheckState(months->item(10)->checkState() == Qt::Checked ? Qt::Unchecked
                                                                                  : Qt::Checked);
    ASSERT_EQ(c->S.PeriodFromMonth, 11);
    ASSERT_EQ(c->S.PeriodToDay, 30);
    c->options.findChild<QPushButton *>("Button1")->click();

    c->recorder.sent.clear();
    c->dispatcher.RefreshFormSheet(kJournalPage);
    ASSERT_EQ(c->recorder.sent.size(), 1u);
    const RecordingLink::Sent &sent = c->recorder.sent[0];
    EXPECT_EQ(sent.request.rfind("J O MC=11,11 1,30 ", 0), 0u) << sent.request;
    EXPECT_NE(sent.prefix.find("620K0K@@"), std::string::npos) << sent.prefix;
    EXPECT_EQ(WinToUtf8(journal).rfind("Операций за период 01.11 - 30.11: ", 0), 0u)
        << WinToUtf8(journal);
    const std::string marks = c->commands[Command::ReportRange]->text().toStdString();
    EXPECT_EQ(marks.size(), 27u);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), '|'), 1) << marks;

    // December: the next journal query carries that month, and its
    // operations only.
    months->item(11)->setCheckState(Qt::Checked);
    c->options.Button1Click();
    c->dispatcher.RefreshFormSheet(kJournalPage);
    EXPECT_NE(c->recorder.sent.back().prefix.find("620L0L@@"), std::string::npos);
    EXPECT_EQ(WinToUtf8(journal).rfind("Операций за период 01.12 - 31.12: ", 0), 0u);
    EXPECT_TRUE(c->dialogs.shown().empty())
        << ::testing::PrintToString(c->dialogs.shownTextsUtf8());
}

TEST_F(SettingsAgainstServer, ASecondLoginOfTheSameUserBringsBackWhatTheFirstLeft)
{
    const std::string formsDir = Utf8ToWin((work.path() / "forms").string()) + "/";
    {
        auto first = LoggedInClient();
        TOptionsForm &o = first->options;
        o.ShowOptions(TOptionsForm::Regimes);
        o.findChild<QCheckBox *>("UseServerCache")->click();
        o.findChild<QCheckBox *>("LongAccountNameChkBox")->click();
        o.findChild<QLineEdit *>("TimeoutValue")->setText("7");
        o.findChild<QLineEdit *>("ClientFormsEdit")->setText(WinToQString(formsDir));
        o.Button1Click();
        first->dispatcher.SendAndProcess("R BALANS", 'R', "TabSheet");
        TMyTabSheet *balans = first->Page(first->S.FormCaptionByName("BALANS"));
        ASSERT_NE(balans, nullptr);
        first->pages.SetCurrent(balans->Index());
        ProfileFile(UserIniPath(first->S)).WriteString("BALANS", "Pin", "1");
        test::ClickTab(test::Named<PageTabs>(first->form, "PageControl2"),
                       2); // the user chooses the left page
        RecordOpenPages(*first);
    }

    auto second = LoggedInClient();
    Session &S = second->S;
    EXPECT_TRUE(S.CurrentHeaderRegimes.UseServerCache);
    EXPECT_TRUE(S.Regimes.LongAccountNames);
    EXPECT_TRUE(second->options.findChild<QCheckBox *>("UseServerCache")->isChecked());
    EXPECT_EQ(test::Named<QTimer>(second->form, "TimeOutTimer")->interval(), 7 * 60000);
    EXPECT_EQ(S.OptionsHeader.substr(4, 1), "1"); // the server cache in the header
    EXPECT_EQ(S.ClientFormsDir, formsDir);
    EXPECT_EQ(QStringToWin(second->options.findChild<QLineEdit *>("ClientFormsEdit")->text()),
              formsDir);
    EXPECT_EQ(test::Named<PageTabs>(second->form, "PageControl2")->currentIndex(), 2);

    // The pages come back, the one that was active filled and active, with
    // its pin.
    TMyTabSheet *balans = second->Page(S.FormCaptionByName("BALANS"));
    ASSERT_NE(balans, nullptr);
    EXPECT_EQ(test::Named<PageTabs>(second->form, "PageControl1")->currentWidget(), balans);
    EXPECT_EQ(balans->PageStamp(), S.DataStamp);
    auto *list = FindControlByClassAndName<TMyListBox>(balans, "MyListBox");
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->count(), 2);
    EXPECT_TRUE(test::Named<QToolButton>(second->form, "PinButton")->isChecked());
    EXPECT_NE(second->Page(S.FormCaptionByName("PLAN")), nullptr);
    EXPECT_TRUE(second->dialogs.shown().empty())
        << ::testing::PrintToString(second->dialogs.shownTextsUtf8());
}

// With a short interval the time-out drops the password: the open pages are
// stale and asked again without it, and the server asks for the login.
TEST_F(SettingsAgainstServer, TheIdleTimeOutDropsThePasswordAndTheServerAsksForTheLogin)
{
    auto c = LoggedInClient();
    Session &S = c->S;
    TMyTabSheet *plan = c->Page(S.FormCaptionByName("PLAN"));
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->PageStamp(), S.DataStamp);
    c->recorder.sent.clear();
    c->dialogs.clear();

    c->idle->SetTimeOutInterval(50);
    test::RunUntil([&] { return !S.LoggedIn; }, 5000);
    ASSERT_FALSE(S.LoggedIn);
    EXPECT_EQ(S.Credentials, "REG\xB7\xB7");
    ASSERT_FALSE(c->recorder.sent.empty());
    EXPECT_EQ(c->recorder.sent[0].request, plan->Hint());
    EXPECT_EQ(c->recorder.sent[0].prefix.rfind("REG\xB7\xB7", 0), 0u);
    EXPECT_NE(WinToUtf8(c->recorder.sent[0].answer).find("Зарегистрируйтесь снова"),
              std::string::npos)
        << WinToUtf8(c->recorder.sent[0].answer);
    auto *list = FindControlByClassAndName<TMyListBox>(plan, "MyListBox");
    ASSERT_NE(list, nullptr);
    std::string shown;
    for (int i = 0; i < list->count(); ++i)
        shown += QStringToWin(list->LineText(i)) + "\n";
    // The page shows the server's refusal.
    EXPECT_NE(WinToUtf8(shown).find("Зарегистрируйтесь снова"), std::string::npos)
        << WinToUtf8(shown);

    // The next request is refused the same way: the user must log in again.
    c->idle->SetTimeOutInterval(0);
    c->recorder.sent.clear();
    c->dispatcher.SendAndProcess("R BALANS", 'R', "TabSheet");
    ASSERT_EQ(c->recorder.sent.size(), 1u);
    EXPECT_NE(WinToUtf8(c->recorder.sent[0].answer).find("Зарегистрируйтесь снова"),
              std::string::npos);
}

// After the login the status bar shows no text of a link's step that is
// over, and no progress above 100%. (The tree's load tells its end in panel
// 3; panel 0 keeps the text of its start until another replaces it.)
TEST_F(SettingsAgainstServer, TheLoginLeavesNoStaleStatusTexts)
{
    auto c = LoggedInClient();
    c->dispatcher.SendAndProcess("R BALANS", 'R', "TabSheet");
    for (int panel = 0; panel < 4; ++panel)
        for (const char *stale : {"Шифровка...", "Компрессия..."})
            EXPECT_NE(WinToUtf8(c->StatusPanel(panel)), stale) << panel;
    EXPECT_EQ(c->StatusPanel(2), "On-line");
    const std::regex percent(R"((\d+)%)");
    int shown = 0;
    for (const auto &[panel, text] : c->statusTexts) {
        std::smatch m;
        if (std::regex_search(text, m, percent)) {
            ++shown;
            EXPECT_LE(std::stoi(m[1]), 100) << text;
        }
    }
    EXPECT_GT(shown, 0);
}

#endif
