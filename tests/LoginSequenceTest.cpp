/*
 * Tests drive RunLoginSequence against a FakeServer that answers each LinkRequest the way the
 * accounting server does, while RecordingHooks logs every window step the login asks for, in
 * order. The fixture wires a FakeLink to FakeServer::Answer, so each request the login sends is
 * stored in server.sent with its kind, context, credentials, rendered header and directory. The
 * tests then check the Session, the LoginResult, the recorded calls and the written qdm.ini.
 * Table-driven tests call Afresh between cases so that each case starts from the fixture's first
 * state. The free tests at the end check the batch texts, the library version check, the
 * server-forms tree builder and the directory lookup on their own.
 */
#include "link/LoginSequence.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/LinkTexts.h"
#include "link/LocalPath.h"
#include "link/RequestText.h"
#include "platform/ProfileFile.h"
#include "settings/OptionsHeader.h"
#include "settings/ReportPeriod.h"
#include "settings/UserSettingsFile.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// Separator the login puts after each credential part and between the header and a command, as the
// Credentials and dispatched-command checks below show.
const std::string Dot = "\xB7";
// Answer to a bare "E" in a batch; Batch1 and Batch2 put it between the answers of the commands it
// separates.
const std::string Break = "E-04: непpавильная команда\r\n"_w;

// Answers the login's requests as the accounting server does: each command of
// a batch answered in turn, a bare "E" answered with the section break.
class FakeServer {
public:
    // One recorded request: its text, kind and context, the session's credentials at the moment of
    // sending, the header as RequestHeaderText renders it, and the directory from RequestDir.
    struct Sent {
        std::string request;
        char kind;
        std::string context, credentials, header, dir;
    };

    // Probe answer; the version-conflict case replaces it with a banner the client does not
    // expect.
    std::string version = BridgeBanner + "v. 1.8 Crypt";
    // Batch 1.
    std::string yearAnswer = "2006\r\n";
    // Only an accepting access line lets the login go on; the cases "NO" and "no" give the "Доступ
    // запрещен" refusal.
    std::string accessLine = "OK";
    // A mark of the form "(Old: YYYY)" here either opens the second year or ends the program,
    // depending on the computer's year.
    std::string markLine = "Сервер бухгалтерии"_w;
    // Fallback source of the working year when the first line of batch 1 holds no usable year (see
    // WorkingYearSources).
    std::string yearLine3 = "2006";
    // Tenth line of the "I" answer; only exactly "T" offers the operation tree.
    std::string treeLine = "T";
    // "KEY=VALUE" lines become aliases and "N:" lines become start commands; both commands here
    // have answers in the map below.
    std::string definitions = "T=T ALT\r\nN:R PLAN\r\nF=F MAIN\r\nN:R BAL\r\n"
                              "JOURNAL=J1\r\n";
    // Batch 2.
    std::string tree = "Виды операций\r\n"_w;
    // Answer to the "J O" journal command of batch 2.
    std::string journal = "01.01.2006\r\n";
    std::string users = "IVANOV\r\nPETROV\r\n";
    // The login passes over the first two lines; each later row gives a name and a caption for the
    // forms registry, with a leading '*' dropped from the caption.
    std::string formsList = "Формы на сервере\r\n"_w
                            "     Балансы\r\n"_w
                            "PLAN2    *План 2\r\n"_w
                            "BAL      Баланс\r\n"_w;
    // Comes straight after the forms list with no break, because batch 2 sends "G TEMP" right
    // after "F"; its names follow the forms in the registry.
    std::string chart = "01       Основные средства\r\n"_w;
    // The "F" request and the start commands.
    std::map<std::string, std::string> answers = {
        {"F MAIN", "Формы на сервере\r\n"_w
                   "     Балансы\r\n"_w
                   "PLAN2    План 2\r\n"_w
                   "BAL      Баланс\r\n"_w
                   "     Отчеты\r\n"_w
                   "Формы отсутствуют\r\n"_w
                   "REP1     Отчет 1\r\n"_w},
        {"R PLAN", "План счетов\r\n"_w},
        {"R BAL", "Баланс\r\n"_w},
    };
    // Replaces a whole answer when set (a server's text, or a link failure).
    std::optional<test::FakeReply> batch1Override, batch2Override, probeOverride;

    std::vector<Sent> sent;

    std::string Batch1() const
    {
        return yearAnswer + Break + accessLine + "\r\n" + markLine + "\r\n" + yearLine3 +
               "\r\nl4\r\nl5\r\nl6\r\nl7\r\nl8\r\nl9\r\n" + treeLine + "\r\n" + Break + definitions;
    }
    // Follows LoginBatch2: the tree, the journal and the users each end with a Break, and the
    // forms list runs straight into the chart.
    std::string Batch2() const
    {
        return tree + Break + journal + Break + users + Break + formsList + chart;
    }

    // Each request is recorded before it is routed, so requests answered by an override or a link
    // failure are still in `sent`. The probe is matched by its "VERSION" directory before any text
    // check. Batch 1 is matched by its exact text, batch 2 only by a fragment because its text
    // carries the period and the user, and any other request comes from `answers` or gets the
    // bad-command error.
    test::FakeReply Answer(const Session &S, const LinkRequest &q)
    {
        const std::string &r = q.Request;
        sent.push_back({r, q.Kind, q.Context, S.Credentials, RequestHeaderText(S, q.Header),
                        RequestDir(S, q)});
        if (q.Dir == "VERSION")
            return probeOverride ? *probeOverride : version;
        if (r == LoginBatch1())
            return batch1Override ? *batch1Override : Batch1();
        if (r.find("\r\nU:\r\nE\r\nF\r\nG TEMP") != std::string::npos)
            return batch2Override ? *batch2Override : Batch2();
        const auto it = answers.find(r);
        return it == answers.end() ? "E-04: непpавильная команда\r\n"_w : it->second;
    }

    // Returns the first request sent with that exact text, or nullptr; the pointer goes into
    // `sent` and stays usable only until the next request or until `server` is reassigned.
    const Sent *Find(const std::string &request) const
    {
        for (const Sent &s : sent)
            if (s.request == request)
                return &s;
        return nullptr;
    }
};

// Records what the login asks of the windows, in order.
class RecordingHooks : public LoginHooks {
public:
    // Holds a pointer to the session so that LoadRegimes can write the regimes and
    // RestoreOpenForms can take the header as it stands at that step.
    explicit RecordingHooks(Session &S) : S(&S) {}
    Session *S;
    std::vector<std::string> calls;
    std::vector<std::string> userFiles;   // of `BeginUserSession`
    std::vector<std::string> timerEvents; // "stop" / "start"
    bool treeEnabled = false;
    ServerFormsNode shownForms;
    // Command, answer, kind and context of each answer handed to the dispatcher, in order.
    std::vector<std::tuple<std::string, std::string, char, std::string>> processed;
    // Header at the moment the open forms are reopened; it shows whether the header was rebuilt
    // after the user's regimes were loaded.
    std::string headerAtRestore;
    // Copied into the session by LoadRegimes only when loadsRegimes is set, in the way a per-user
    // file would turn regimes on.
    HeaderRegimes regimesToLoad = {};
    bool loadsRegimes = false;

    void BeginUserSession(const std::string &UserFile) override
    {
        calls.push_back("BeginUserSession");
        userFiles.push_back(UserFile);
    }
    void HideActivePage() override { calls.push_back("HideActivePage"); }
    void ShowActivePage() override { calls.push_back("ShowActivePage"); }
    // Timer events go to their own list, so the ordered `calls` checks do not depend on them.
    void StopTimeOutTimer() override { timerEvents.push_back("stop"); }
    void StartTimeOutTimer() override { timerEvents.push_back("start"); }
    void SetMainCaption(const std::string &) override { calls.push_back("SetMainCaption"); }
    void ApplyFormFont(const FontInfo &) override { calls.push_back("ApplyFormFont"); }
    void ShowOperationTree(bool e) override
    {
        calls.push_back("ShowOperationTree");
        treeEnabled = e;
    }
    void ClearUserList() override { calls.push_back("ClearUserList"); }
    void ScanClientForms(const std::string &) override { calls.push_back("ScanClientForms"); }
    void ApplyJournalView(bool, bool) override { calls.push_back("ApplyJournalView"); }
    void ShowServerForms(const ServerFormsNode &r) override
    {
        calls.push_back("ShowServerForms");
        shownForms = r;
    }
    void ProcessServerAnswer(const LinkReply &r, char k, const std::string &x) override
    {
        calls.push_back("ProcessServerAnswer");
        processed.emplace_back(r.Command, r.Answer, k, x);
    }
    void LoadRegimes(const std::string &) override
    {
        calls.push_back("LoadRegimes");
        if (loadsRegimes)
            S->CurrentHeaderRegimes = regimesToLoad;
    }
    void RestoreOpenForms(const std::string &) override
    {
        calls.push_back("RestoreOpenForms");
        headerAtRestore = S->OptionsHeader;
    }
    void LoadSounds(const std::string &) override { calls.push_back("LoadSounds"); }

    // Number of times a step was asked for; Count("BeginUserSession") == 0 shows that a refused
    // login never began a user session.
    int Count(const std::string &name) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }
};

// Members are built in the order they are declared: S comes before dialogs, link and hooks, which
// take it by reference. The link's lambda captures `this` so that each request reaches the current
// `server`, even after Afresh replaces it. qdm.ini and the cache directory end up under `home`.
class LoginSequenceTest : public ::testing::Test {
public:
    test::TempHome home;
    test::TempDir box;
    Session S;
    test::ScriptedDialogs dialogs{S};
    FakeServer server;
    test::FakeLink link{S, [this](const LinkRequest &q) { return server.Answer(S, q); }};
    RecordingHooks hooks{S};
    LoginDialogFields fields;
    // Its year matches the server's 2006, so the default run uses normal one-year operation with a
    // period of 15 March.
    QDate today{2006, 3, 15};

    // The session as a fresh one starts (the cases of one test run again).
    void SetUp() override
    {
        // The session object outlives the cases of a table test, so the login state, the tables,
        // the period, the regimes, the mode flags and the TCP client are all reset here.
        S.ResetLoginState();
        S.ClearLoginTables();
        S.OptionsPeriod.Reset();
        S.CurrentHeaderRegimes = {};
        S.TcpMode = false;
        S.IdleFlag = false;
        S.IdTCPClient1 = {};
        fields.TcpChecked = false;
        fields.BoxChecked = true;
        fields.Dir = box.dir(); // mixed case: the login upper-cases it
        fields.User = "ivanov";
        fields.Password = "secret";
        // Used only when TcpChecked is set; in exchange-directory mode no host:port is written.
        fields.HostPort = "127.0.0.5:3000";
    }
    // Server, hooks, fields and session as at the start of a test: each
    // case of a table starts from there.
    void Afresh()
    {
        // Reassigning the server empties `sent` and drops the overrides. The hooks are rebuilt on
        // the same session, and the fields are emptied before SetUp fills in the defaults again.
        server = FakeServer{};
        hooks = RecordingHooks{S};
        fields = LoginDialogFields{};
        SetUp();
    }
    // The dialog's own step is recorded with the hooks' steps.
    LoginResult Login()
    {
        // The hide-dialog callback writes into hooks.calls, so the dialog's own step shows up in
        // the same ordered list as the hook calls.
        return RunLoginSequence(S, link, fields, hooks, today,
                                [this] { hooks.calls.push_back("HideDialog"); });
    }

    // The box path in the session's code page, because the login keeps its directory strings in
    // that encoding.
    std::string BoxDir() const { return Utf8ToWin(box.path().string()); }
    std::string UpperBoxDir() const
    {
        // Upper-cases only ASCII letters and adds a backslash, which matches how the login stores
        // the directory; for example "/tmp/ab" becomes "/TMP/AB\".
        std::string s = BoxDir();
        for (char &c : s)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return s + "\\";
    }
};

} // namespace

TEST_F(LoginSequenceTest, ExchangeDirectoryLoginFillsTheSession)
{
    // Drops any earlier steps, so the order check at the end sees only this login.
    hooks.calls.clear();
    const LoginResult r = Login();
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn)
        << ::testing::PrintToString(test::TextsUtf8(r.Messages));
    EXPECT_TRUE(r.Messages.empty());

    // S.Credentials: both parts upper-cased; the password field emptied.
    EXPECT_EQ(S.UserName, "IVANOV");
    // Built from the upper-cased user and password, each followed by Dot: "IVANOV" Dot "SECRET"
    // Dot.
    EXPECT_EQ(S.Credentials, "IVANOV" + Dot + "SECRET" + Dot);
    EXPECT_EQ(fields.User, "IVANOV");
    EXPECT_TRUE(fields.Password.empty());
    EXPECT_TRUE(S.LoggedIn);

    // No version probe over the exchange directory; batches go to the box.
    EXPECT_EQ(server.Find("nil"), nullptr);
    ASSERT_NE(server.Find(LoginBatch1()), nullptr);
    EXPECT_EQ(server.Find(LoginBatch1())->kind, '_');
    EXPECT_EQ(server.Find(LoginBatch1())->context, "_");
    EXPECT_EQ(server.Find(LoginBatch1())->dir, UpperBoxDir());

    // Years and directories of normal operation.
    EXPECT_EQ(S.ExchangeDir, UpperBoxDir());
    EXPECT_EQ(S.BaseExchangeDir, UpperBoxDir());
    EXPECT_EQ(fields.Dir, UpperBoxDir());
    EXPECT_EQ(S.FirstYear, 2006);
    EXPECT_EQ(S.SecondYear, 2006);
    EXPECT_EQ(S.ReportYear, 2006);
    EXPECT_EQ(S.ReportYearText, "2006");
    EXPECT_FALSE(S.OptionsPeriod.SecondYearEnabled);
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.MinDate, QDate(2006, 1, 1));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.MaxDate, QDate(2006, 12, 31));
    EXPECT_TRUE(S.TreeEnabled);
    // The caption names the user, the working year and the upper-cased exchange directory.
    EXPECT_EQ(r.MainCaption, "IVANOV, база: год: 2006, директоря обмена: "_w + UpperBoxDir());

    // The session: today is the period, default regimes in the header.
    EXPECT_EQ(S.PeriodFromDay, 15);
    EXPECT_EQ(S.PeriodToMonth, 3);
    EXPECT_EQ(S.DayText, "15");
    EXPECT_EQ(S.MonthText, "3");
    // The default header built from empty regimes; compare "630C1COO" in
    // HeaderIsRebuiltAfterTheUsersRegimes.
    EXPECT_EQ(S.OptionsHeader, "620C0COO");
    EXPECT_EQ(S.ModeKey, std::string(24, ' '));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 3, 15));
    EXPECT_EQ(S.OptionsPeriod.ReportRangeCaption, "____________ - __|_________");

    // Definitions and start commands.
    EXPECT_EQ(S.LookupAlias("T"), "T ALT");
    // Lookup ignores case: "f" finds the key F from the definition "F=F MAIN".
    EXPECT_EQ(S.LookupAlias("f"), "F MAIN");
    EXPECT_EQ(S.LookupAlias("JOURNAL"), "J1");
    EXPECT_EQ(r.StartCommands, (std::vector<std::string>{"R PLAN", "R BAL"}));

    // Batch 2 carries the period and the user, after the definitions.
    const auto *b2 = server.Find(LoginBatch2(S));
    ASSERT_NE(b2, nullptr);
    // The period comes from today, 15 March: months 3,3 and days 15,15, followed by the user's
    // name.
    EXPECT_NE(b2->request.find("J O MC=3,3 15,15 USER=IVANOV\r\nE\r\n"), std::string::npos);
    EXPECT_EQ(b2->header, "620C0COO");

    // The tree and the users go to the dispatcher with their commands, before
    // the start commands.
    EXPECT_TRUE(hooks.treeEnabled);
    // Four answers are dispatched: the tree, the users, then the two start commands.
    ASSERT_EQ(hooks.processed.size(), 4u);
    // The dispatched command is credentials + header + Dot + command, and its context is the
    // command itself.
    EXPECT_EQ(hooks.processed[0], std::make_tuple(S.Credentials + S.OptionsHeader + Dot + "T",
                                                  server.tree, 'T', std::string("T")));
    EXPECT_EQ(hooks.processed[1], std::make_tuple(S.Credentials + S.OptionsHeader + Dot + "U:",
                                                  server.users, 'U', std::string("U:")));

    // The registry: built-ins, the forms after the two passed lines, the
    // chart's names, then the client part.
    EXPECT_EQ(S.FormsRegistry[3].Name, "PLAN2");
    EXPECT_EQ(S.FormsRegistry[3].Caption, "План 2"_w);
    EXPECT_EQ(S.FormsRegistry[4].Name, "BAL");
    EXPECT_EQ(S.FormsRegistry[4].Caption, "Баланс"_w);
    EXPECT_EQ(S.FormsRegistry[5].Name, "01");
    EXPECT_EQ(S.FormsRegistry[5].Caption, "Основные средства"_w);
    EXPECT_EQ(S.FormsRegistry[6].Name, " ");
    EXPECT_EQ(S.FormsRegistry[6].Caption, "На клиенте"_w);
    EXPECT_EQ(S.FormsCount, 8);
    EXPECT_EQ(S.FormsRegistry[8].Name, "temp~~~");
    EXPECT_EQ(S.FormsRegistry[8].Caption, "Командная строка"_w);
    EXPECT_EQ(S.FormCaptionByName("BAL"), "Баланс"_w);
    // Client forms are looked up in the executable's directory.
    EXPECT_EQ(S.ClientFormsDir, ExeDir);

    // The server-forms tree from the alias of "F".
    const auto *f = server.Find("F MAIN");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, 'F');
    EXPECT_EQ(f->context, "F");
    // Indented lines become groups and the "Формы отсутствуют" line is passed over; form rows keep
    // their whole line as text and get image index 20.
    EXPECT_EQ(r.ServerForms.Text, "Формы на сервере"_w);
    ASSERT_EQ(r.ServerForms.Children.size(), 2u);
    EXPECT_EQ(r.ServerForms.Children[0].Text, "Балансы"_w);
    ASSERT_EQ(r.ServerForms.Children[0].Children.size(), 2u);
    EXPECT_EQ(r.ServerForms.Children[0].Children[1].Text, "BAL      Баланс"_w);
    EXPECT_EQ(r.ServerForms.Children[0].Children[1].ImageIndex, 20);
    ASSERT_EQ(r.ServerForms.Children[1].Children.size(), 1u); // "отсутствуют" passed over
    EXPECT_EQ(hooks.shownForms.Children.size(), 2u);

    // The start commands, sent and dispatched.
    EXPECT_EQ(std::get<0>(hooks.processed[2]), S.Credentials + S.OptionsHeader + Dot + "R PLAN");
    EXPECT_EQ(std::get<1>(hooks.processed[2]), "План счетов\r\n"_w);
    EXPECT_EQ(std::get<2>(hooks.processed[2]), 'R');
    EXPECT_EQ(std::get<3>(hooks.processed[2]), "TabSheet");
    EXPECT_EQ(server.Find("R BAL")->context, "R");

    // "qdm.ini" keeps the connection; no host:port in exchange-directory mode.
    const ProfileFile ini(QdmIniPath());
    EXPECT_FALSE(ini.ReadBool("Connection", "TCP", true));
    EXPECT_TRUE(ini.ReadBool("Connection", "BOX", false));
    EXPECT_EQ(ini.ReadString("Common Definitions", "FinBox", ""), UpperBoxDir());
    EXPECT_EQ(ini.ReadString("Boxes", "FinBox0", ""), UpperBoxDir());
    EXPECT_EQ(ini.ReadString("Common Definitions", "User", ""), "IVANOV");
    EXPECT_EQ(ini.ReadString("Users", "User0", ""), "IVANOV");
    EXPECT_FALSE(ini.ValueExists("Common Definitions", "HostPort"));
    // Reading back gives the saved box directory as the only history item.
    const LoginDialogFields again = ReadConnectionSettings();
    EXPECT_TRUE(again.BoxChecked);
    EXPECT_EQ(again.DirItems, (std::vector<std::string>{UpperBoxDir()}));

    // The window steps in their order.
    const std::vector<std::string> order = {
        "HideDialog",          "HideActivePage",   "ShowActivePage",      "BeginUserSession",
        "SetMainCaption",      "SetMainCaption",   "ApplyFormFont",       "ShowOperationTree",
        "ProcessServerAnswer", "ClearUserList",    "ProcessServerAnswer", "ScanClientForms",
        "ApplyJournalView",    "ShowServerForms",  "ProcessServerAnswer", "ProcessServerAnswer",
        "LoadRegimes",         "RestoreOpenForms", "LoadSounds"};
    EXPECT_EQ(hooks.calls, order);
    // The idle timer: stopped around batch 1, running after a good answer.
    EXPECT_EQ(hooks.timerEvents, (std::vector<std::string>{"stop", "start"}));
    EXPECT_FALSE(S.IdleFlag);
    // A successful login creates the cache directory under the home directory.
    EXPECT_TRUE(std::filesystem::is_directory(home.path() / "qdmcache"));
}

TEST_F(LoginSequenceTest, BridgeLoginProbesTheVersionFirst)
{
    fields.TcpChecked = true;
    fields.BoxChecked = false;
    fields.Dir = "c:\\books";
    // The bound IP goes into the TCP client as it stands.
    fields.BoundIPChecked = true;
    fields.BoundIP = "127.0.0.9";
    // The first history item is saved as the current HostPort and the second as HostPort1.
    fields.HostPortItems = {"127.0.0.5:3000", "127.0.0.6:3000"};
    const LoginResult r = Login();
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn);
    EXPECT_TRUE(S.TcpMode);
    EXPECT_EQ(S.IdTCPClient1.Host, "127.0.0.5");
    EXPECT_EQ(S.IdTCPClient1.Port, 3000);
    EXPECT_EQ(S.IdTCPClient1.BoundIP, "127.0.0.9");
    ASSERT_FALSE(server.sent.empty());
    // The probe goes first, with the start header and no credentials.
    EXPECT_EQ(server.sent[0].request, "nil");
    EXPECT_EQ(server.sent[0].kind, ' ');
    EXPECT_EQ(server.sent[0].context, "");
    EXPECT_EQ(server.sent[0].credentials, "");
    EXPECT_EQ(server.sent[0].header, StartOptionsHeader());
    EXPECT_EQ(server.sent[0].dir, "VERSION");
    // In TCP mode too the directory is upper-cased and given a trailing backslash.
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\");

    const ProfileFile ini(QdmIniPath());
    EXPECT_TRUE(ini.ReadBool("Connection", "TCP", false));
    EXPECT_EQ(ini.ReadString("Common Definitions", "HostPort", ""), "127.0.0.5:3000");
    EXPECT_EQ(ini.ReadString("HostPort", "HostPort1", ""), "127.0.0.6:3000");
}

// The window lets the user before go (his pages to his own file, then
// closed) once the server took the new one, and before anything of the new
// one is shown, his caption included; a refused login leaves them be.
TEST_F(LoginSequenceTest, TheUserBeforeIsLetGoOnceTheServerTookTheNewOne)
{
    // `begun` says whether the server accepted the user, and so whether BeginUserSession must be
    // called.
    struct Case {
        const char *name;
        std::function<void(LoginSequenceTest &)> arrange;
        bool begun;
    };
    // A server error at batch 2 still comes after the server took the user, so that session has
    // begun; a refusal in batch 1, a link failure there or a bad name has not.
    const std::vector<Case> cases = {
        {"logged in", [](LoginSequenceTest &) {}, true},
        {"server error at batch 2",
         [](LoginSequenceTest &t) {
             t.server.batch2Override = test::FakeReply("E-25: нет базы\r\n"_w);
         },
         true},
        {"wrong password",
         [](LoginSequenceTest &t) {
             t.server.batch1Override = test::FakeReply("E-11: неверный пароль\r\n"_w);
         },
         false},
        {"access denied", [](LoginSequenceTest &t) { t.server.accessLine = "NO"; }, false},
        {"link failure at batch 1",
         [](LoginSequenceTest &t) {
             t.server.batch1Override =
                 test::FakeReply("Error#0 - Unknown error.", LinkOutcome::RequestNotWritten);
         },
         false},
        {"unusable user name", [](LoginSequenceTest &t) { t.fields.User = "a/b"; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's first state, so no override or fields of the case
        // before carry over.
        Afresh();
        c.arrange(*this);
        Login();
        if (!c.begun) {
            EXPECT_EQ(hooks.Count("BeginUserSession"), 0);
            continue;
        }
        // The user's pages go to the file UserIniPath gives for the new session, and this happens
        // once only.
        ASSERT_EQ(hooks.userFiles, (std::vector<std::string>{UserIniPath(S)}));
        const auto begun = std::find(hooks.calls.begin(), hooks.calls.end(), "BeginUserSession");
        // Searching up to `begun` returns `begun` only if no caption was set and nothing was
        // dispatched before the user session began.
        EXPECT_EQ(std::find(hooks.calls.begin(), begun, "SetMainCaption"), begun);
        EXPECT_EQ(std::find(hooks.calls.begin(), begun, "ProcessServerAnswer"), begun);
    }
}

TEST_F(LoginSequenceTest, FailureRowsShowTheirMessageAndSendTheUserOn)
{
    struct Case {
        const char *name;
        std::function<void(LoginSequenceTest &)> arrange;
        LoginOutcome outcome;
        DialogField focus;
        std::string message; // UTF-8; '' for no box
        BoxKind kind;
    };
    const std::string year =
        "Ошибка определения года на сервере\r\nПродолжение работы не возможно.";
    // A message of "" with the Error kind means no box at all; "" with the Warning kind means one
    // box whose text is not compared.
    const std::vector<Case> cases = {
        {"wrong password",
         [](LoginSequenceTest &t) {
             t.server.batch1Override = test::FakeReply("E-11: неверный пароль\r\n"_w);
         },
         LoginOutcome::DialogAgain, DialogField::User, "Ошибка\rE-11: неверный пароль\r\n",
         BoxKind::Error},
        {"access denied", [](LoginSequenceTest &t) { t.server.accessLine = "no"; },
         LoginOutcome::DialogAgain, DialogField::User, "Доступ запрещен", BoxKind::Error},
        {"no working year",
         [](LoginSequenceTest &t) {
             t.server.yearAnswer = "abc\r\n";
             t.server.yearLine3 = "abc";
         },
         LoginOutcome::ProgramEnds, DialogField::None, year, BoxKind::Error},
        {"year zero names no database",
         [](LoginSequenceTest &t) {
             t.server.yearAnswer = "0\r\n";
             t.server.yearLine3 = "0";
         },
         LoginOutcome::ProgramEnds, DialogField::None, year, BoxKind::Error},
        {"old year after the computer's year",
         [](LoginSequenceTest &t) { t.server.markLine = "Сервер (Old: 2007)"_w; },
         LoginOutcome::ProgramEnds, DialogField::None,
         "Год на клиентской машине меньше чем \"старый год\" на сервере.\r\nПродолжение работы не "
         "возможно.\r\nClient year=2006\r\nOld Server Year=2007",
         BoxKind::Error},
        {"missing exchange directory",
         [](LoginSequenceTest &t) { t.fields.Dir = t.box.dir() + "missing"; },
         LoginOutcome::DialogAgain, DialogField::Directory, "", BoxKind::Warning},
        {"bridge version conflict",
         [](LoginSequenceTest &t) {
             t.fields.TcpChecked = true;
             t.server.version = "ZRK-IP Bridge v.1.8, DLL: v. 1.8 Crypt";
         },
         LoginOutcome::ProgramEnds, DialogField::None,
         "Конфликт версий. Продолжение работы не возможно.\r\nОтклик ЖМТ-IP моста: \"ZRK-IP Bridge "
         "v.1.8, DLL: v. 1.8 Crypt\"\r\n не соответствует ожиданиям Клиента-QD: \"ZRK-IP Bridge "
         "v.1.9U, DLL: v. 1.8 Crypt\"\r\nДля продолжения работы приведите в соответствие версии "
         "ЖМТ-IP моста, Клиента-QD и библиотеки QDDLL.DLL.",
         BoxKind::Error},
        {"empty probe answer",
         [](LoginSequenceTest &t) {
             t.fields.TcpChecked = true;
             t.server.probeOverride = test::FakeReply("");
         },
         LoginOutcome::DialogAgain, DialogField::HostPort, "", BoxKind::Error},
        {"probe reports a link failure",
         [](LoginSequenceTest &t) {
             t.fields.TcpChecked = true;
             t.server.probeOverride =
                 test::FakeReply("Error#9 Unable to connect", LinkOutcome::NoConnection);
         },
         LoginOutcome::DialogAgain, DialogField::HostPort,
         "Ошибка!\r\nError#9 Unable to connect\r\n", BoxKind::Error},
        {"no answer to the probe is no version conflict",
         [](LoginSequenceTest &t) {
             t.fields.TcpChecked = true;
             t.server.probeOverride = test::FakeReply(NoReplyAnswer(), LinkOutcome::NoReply);
         },
         LoginOutcome::DialogAgain, DialogField::HostPort,
         "Ошибка!\r\nE-00: Can not get a reply from server.\r\n", BoxKind::Error},
        {"link failure at batch 1 is no year error",
         [](LoginSequenceTest &t) {
             t.server.batch1Override =
                 test::FakeReply("Error#0 - Unknown error.", LinkOutcome::RequestNotWritten);
         },
         LoginOutcome::DialogAgain, DialogField::Directory,
         "Ошибка!\r\nError#0 - Unknown error.\r\n", BoxKind::Error},
        {"link failure at batch 2",
         [](LoginSequenceTest &t) {
             t.server.batch2Override = test::FakeReply("Failure to read C:\\X\\1.OUT file.",
                                                       LinkOutcome::AnswerFileError);
         },
         LoginOutcome::DialogAgain, DialogField::Directory,
         "Ошибка!\r\nFailure to read C:\\X\\1.OUT file.\r\n", BoxKind::Error},
        {"server error at batch 2",
         [](LoginSequenceTest &t) {
             t.server.batch2Override = test::FakeReply("E-25: нет базы\r\n"_w);
         },
         LoginOutcome::EndedHidden, DialogField::None, "Ошибка\rE-25: нет базы\r\n",
         BoxKind::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Afresh();
        c.arrange(*this);
        const LoginResult r = Login();
        EXPECT_EQ(r.Outcome, c.outcome);
        EXPECT_EQ(r.Focus, c.focus);
        // Only a complete login leaves the user logged in, or the idle timer on.
        EXPECT_FALSE(S.LoggedIn);
        // If the timer was touched at all, it must end stopped.
        if (!hooks.timerEvents.empty()) {
            EXPECT_EQ(hooks.timerEvents.back(), "stop");
        }
        // A page hidden around batch 1 is shown again, whatever came of it.
        const auto hidden = std::find(hooks.calls.rbegin(), hooks.calls.rend(), "HideActivePage");
        if (hidden != hooks.calls.rend()) {
            EXPECT_NE(std::find(hooks.calls.rbegin(), hidden, "ShowActivePage"), hidden);
        }
        // Cases with no expected text and no warning must produce no message at all.
        if (c.message.empty() && c.kind != BoxKind::Warning) {
            EXPECT_TRUE(r.Messages.empty());
            continue;
        }
        ASSERT_EQ(r.Messages.size(), 1u);
        EXPECT_EQ(r.Messages[0].Kind, c.kind);
        if (!c.message.empty()) {
            EXPECT_EQ(test::TextsUtf8(r.Messages)[0], c.message);
        }
    }
}

TEST_F(LoginSequenceTest, MissingDirectoryWarningNamesTheDirectory)
{
    // The warning names the upper-cased path with a trailing backslash, and no request is sent to
    // the server.
    fields.Dir = "/no/such/dir";
    const LoginResult r = Login();
    EXPECT_EQ(r.Outcome, LoginOutcome::DialogAgain);
    ASSERT_EQ(r.Messages.size(), 1u);
    EXPECT_EQ(test::TextsUtf8(r.Messages)[0],
              "Директория /NO/SUCH/DIR\\ не существует или не доступна. Проверьте правильность "
              "указанного пути или обратитесь к системному администратору для восстановления "
              "сетевого подключения.");
    EXPECT_TRUE(server.sent.empty());
}

TEST_F(LoginSequenceTest, UserNamesThatCannotNameAFileAreRefused)
{
    // Slashes, backslashes, "..", the separator Dot and line breaks are refused before anything is
    // sent or any window step is taken.
    const std::vector<std::string> names = {"IV/AN",           "IV\\AN", "IV..AN",
                                            "IV" + Dot + "AN", "IV\rAN", "IV\nAN"};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        fields.User = name;
        const LoginResult r = Login();
        EXPECT_EQ(r.Outcome, LoginOutcome::DialogAgain);
        EXPECT_EQ(r.Focus, DialogField::User);
        ASSERT_EQ(r.Messages.size(), 1u);
        EXPECT_NE(test::TextsUtf8(r.Messages)[0].find("Имя пользователя"), std::string::npos);
        EXPECT_TRUE(server.sent.empty());
        EXPECT_TRUE(hooks.calls.empty()); // the dialog stays where it is
    }
    // Cyrillic letters and a single dot are accepted.
    EXPECT_FALSE(UserNameRefusal("ИВАНОВ.А"_w));
}

TEST_F(LoginSequenceTest, WorkingYearSources)
{
    struct Case {
        std::string line1, line3;
        int year;
    };
    const Case cases[] = {{"2006.01", "abc", 2006}, {"0", "2006", 2006}, {"abc", " 2007 ", 2007}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line1);
        server.yearAnswer = c.line1 + "\r\n";
        server.yearLine3 = c.line3;
        today = QDate(c.year, 5, 5);
        ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
        EXPECT_EQ(S.ReportYear, c.year);
        EXPECT_EQ(S.ReportYearText, std::to_string(c.year));
    }
}

TEST_F(LoginSequenceTest, TreeNotOfferedIsHiddenAndNotLoaded)
{
    // Lower-case "t" does not offer the tree, so the tree is shown disabled and its answer is
    // never dispatched.
    server.treeLine = "t"; // only "T" exactly offers the tree
    ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
    EXPECT_FALSE(S.TreeEnabled);
    EXPECT_EQ(hooks.Count("ShowOperationTree"), 1);
    EXPECT_FALSE(hooks.treeEnabled);
    for (const auto &p : hooks.processed)
        EXPECT_NE(std::get<2>(p), 'T');
}

TEST_F(LoginSequenceTest, OldYearMarkOpensTheYearChange)
{
    // Old year 2006 with a computer in 2007 opens the year change: the first year is 2006, the
    // second and report year 2007, and the exchange directory gets "_NY_\" appended.
    server.markLine = "Сервер ... (Old: 2006)"_w;
    today = QDate(2007, 1, 20);
    const LoginResult r = Login();
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(S.FirstYear, 2006);
    EXPECT_EQ(S.SecondYear, 2007);
    EXPECT_EQ(S.ReportYear, 2007);
    EXPECT_EQ(S.ReportYearText, "2007");
    EXPECT_EQ(S.ExchangeDir, UpperBoxDir() + "_NY_\\");
    EXPECT_EQ(S.NewYearExchangeDir, S.ExchangeDir);
    EXPECT_EQ(S.BaseExchangeDir, UpperBoxDir());
    EXPECT_TRUE(S.OptionsPeriod.SecondYearEnabled);
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.MinDate, QDate(2006, 1, 1));
    // The "to" range of the second year ends at 30 November, not at the year's end.
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.MaxDate, QDate(2007, 11, 30));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2007, 1, 20));
    EXPECT_EQ(S.PeriodColor, SecondYearColor);
    // Batch 2 and everything after it go to the second year's books.
    EXPECT_EQ(server.Find(LoginBatch2(S))->dir, UpperBoxDir() + "_NY_\\");
    EXPECT_NE(r.MainCaption.find("2007, "), std::string::npos);

    // The same mark on a computer in the server's year: normal operation.
    today = QDate(2006, 12, 20);
    ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(S.FirstYear, 2006);
    EXPECT_EQ(S.SecondYear, 2006);
    EXPECT_EQ(S.ExchangeDir, UpperBoxDir());
    EXPECT_FALSE(S.OptionsPeriod.SecondYearEnabled);
}

TEST_F(LoginSequenceTest, DefinitionLinesAndStartCommands)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> aliases;
        std::vector<std::string> commands;
    };
    // Keys are trimmed and upper-cased, while values are only trimmed. In the second case only "R
    // X" becomes a command: the line "N:R Y" is read together with the next line as one key. An
    // empty "N:" gives no command, and a last line without CRLF still counts.
    const std::vector<Case> cases = {
        {"A=1\r\nN:R PLAN\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}, {"R PLAN"}},
        {"N:R X\r\nN:R Y\r\nC=3\r\n", {{"N:R Y\r\nC", "3"}}, {"R X"}},
        {"  key = some value \r\n", {{"KEY", "some value"}}, {}},
        {"N:\r\nD=4", {{"D", "4"}}, {}}, // an empty command is no command
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        server.definitions = c.text;
        const LoginResult r = Login();
        ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn);
        for (std::size_t i = 0; i < c.aliases.size(); ++i) {
            EXPECT_EQ(S.Aliases[i].Key, c.aliases[i].first);
            EXPECT_EQ(S.Aliases[i].Value, c.aliases[i].second);
        }
        // The slot after the last alias is empty, so the aliases of an earlier login are gone.
        EXPECT_EQ(S.Aliases[c.aliases.size()].Value, ""); // nothing left from the last login
        EXPECT_EQ(r.StartCommands, c.commands);
    }
}

TEST_F(LoginSequenceTest, StartCommandsStopAtTheTable)
{
    std::string text;
    // 120 start commands are offered, with an alias after each one.
    for (int i = 0; i < 120; ++i)
        text += "N:R F" + std::to_string(i) + "\r\nK" + std::to_string(i) + "=V\r\n";
    server.definitions = text;
    const LoginResult r = Login();
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn);
    // Start commands stop at 100 ("R F0" to "R F99"), but aliases go on being read, up to K119.
    EXPECT_EQ(r.StartCommands.size(), 100u);
    EXPECT_EQ(r.StartCommands.back(), "R F99");
    EXPECT_EQ(S.LookupAlias("K119"), "V");
}

TEST_F(LoginSequenceTest, FormsListIntoTheRegistry)
{
    struct Case {
        std::string list;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    // A caption of only '*' makes the caption the name, and Cyrillic names are upper-cased. A line
    // without a caption is read together with the next line as one name. Outer spaces are trimmed,
    // while the spaces inside a caption are kept.
    const std::vector<Case> cases = {
        {"PLAN2 *План 2\r\n"_w, {{"PLAN2", "План 2"_w}}},
        {"план *\r\nABC"_w, {{"ПЛАН"_w, "ПЛАН"_w}, {"ABC", "ABC"}}},
        {"ABC\r\nDEF ghi\r\n", {{"ABC\r\nDEF", "ghi"}}},
        {"   X  y z  \r\n", {{"X", "y z"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(WinToUtf8(c.list));
        server.formsList = "root\r\nsecond\r\n" + c.list;
        // With no chart, the client marker row follows the last form directly.
        server.chart.clear();
        ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(S.FormsRegistry[3 + i].Name, c.rows[i].first);
            EXPECT_EQ(S.FormsRegistry[3 + i].Caption, c.rows[i].second);
        }
        EXPECT_EQ(S.FormsRegistry[3 + c.rows.size()].Caption, "На клиенте"_w);
    }
}

TEST_F(LoginSequenceTest, FullRegistryStopsFillingButTheLoginGoesOn)
{
    std::string list = "root\r\nsecond\r\n";
    // 1200 forms are more than the registry holds.
    for (int i = 0; i < 1200; ++i)
        list += "F" + std::to_string(i) + " Form\r\n";
    server.formsList = list;
    const LoginResult r = Login();
    ASSERT_EQ(r.Outcome, LoginOutcome::LoggedIn);
    // The registry is filled to RegistryRows and then stops, but the login still runs its start
    // commands and loads the sounds.
    EXPECT_EQ(S.FormsCount, RegistryRows);
    EXPECT_EQ(S.FormsRegistry[RegistryRows - 1].Name, "F997");
    EXPECT_EQ(hooks.processed.size(), 4u); // the start commands still ran
    EXPECT_EQ(hooks.Count("LoadSounds"), 1);
    // Once the registry is full, a further row is refused.
    EXPECT_FALSE(S.AppendFormsRegistryRow("X", "Y"));
}

TEST_F(LoginSequenceTest, HeaderIsRebuiltAfterTheUsersRegimes)
{
    // The per-user file turns "Числа с запятыми" on and the cache on: the
    // reopened forms must be requested with that header.
    hooks.loadsRegimes = true;
    hooks.regimesToLoad = {true, true, true};
    ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
    // Rebuilt from the loaded regimes before RestoreOpenForms ran, so it differs from the default
    // "620C0COO" in its second and fifth characters.
    EXPECT_EQ(hooks.headerAtRestore, "630C1COO");
    EXPECT_EQ(S.OptionsHeader, "630C1COO");
}

TEST_F(LoginSequenceTest, SecondLoginStartsFromEmptyTables)
{
    ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
    EXPECT_EQ(S.LookupAlias("JOURNAL"), "J1");
    // The second login gets only one alias and one form and no chart.
    server.definitions = "T=T ALT\r\n";
    server.formsList = "root\r\nsecond\r\nONE First\r\n";
    server.chart.clear();
    // A login empties the password field, so it is filled in again here.
    fields.Password = "secret";
    ASSERT_EQ(Login().Outcome, LoginOutcome::LoggedIn);
    // An alias left over from the first login no longer resolves; the lookup returns the key
    // itself.
    EXPECT_EQ(S.LookupAlias("JOURNAL"), "JOURNAL");
    // BAL is gone from the registry; the value asserted here is what an unknown name gives.
    EXPECT_EQ(S.FormCaptionByName("BAL"), "TEMP~~~");
    EXPECT_EQ(S.FormCaptionByName("ONE"), "First");
}

TEST_F(LoginSequenceTest, ConnectionSettingsDefaultsAndHistory)
{
    // With no qdm.ini the defaults are used: TCP mode, the "C:\_REG_" directory, the user "REG"
    // and DefaultHostPort.
    const LoginDialogFields d = ReadConnectionSettings();
    EXPECT_TRUE(d.TcpChecked);
    EXPECT_FALSE(d.BoxChecked);
    EXPECT_EQ(d.Dir, "C:\\_REG_");
    EXPECT_EQ(d.User, "REG");
    EXPECT_EQ(d.HostPort, DefaultHostPort);
    EXPECT_TRUE(d.DirItems.empty());

    // Box history is read from FinBox0 upward and stops at the first gap, so FinBox3 is never
    // read.
    home.writeFile("qdm.ini", "[Boxes]\r\nFinBox0=A\r\nFinBox1=B\r\nFinBox3=D\r\n");
    EXPECT_EQ(ReadConnectionSettings().DirItems, (std::vector<std::string>{"A", "B"}));
}

TEST(LoginBatches, TextsAsSent)
{
    Session S;
    S.ClearLoginTables();
    S.UserName = "IVANOV";
    // "MC=" takes the from and to months, then the from and to days, in that order.
    S.PeriodFromMonth = 3, S.PeriodToMonth = 4, S.PeriodFromDay = 5, S.PeriodToDay = 15;
    EXPECT_EQ(LoginBatch1(), "E YC\r\nE\r\nI\r\nE\r\nR USERS");
    EXPECT_EQ(LoginBatch2(S), "T\r\nE\r\nJ O MC=3,4 5,15 USER=IVANOV\r\nE\r\nU:\r\nE\r\nF\r\n"
                              "G TEMP\n#План\n! [as #] < 1 goto SKIP\nna=[cp [na #],1,25]\n"_w +
                                  std::string(9, '^') + "na" + std::string(38, '^') + "\n:SKIP\n#");
}

TEST(LoginBatches, LibraryVersionCheck)
{
    // Only the exact library version "v. 1.8 Crypt" is accepted; any other version gives an error
    // box that names the one required.
    EXPECT_FALSE(LibraryVersionRefusal("v. 1.8 Crypt"));
    const MaybeMessage refusal = LibraryVersionRefusal("v. 1.7");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->Kind, BoxKind::Error);
    EXPECT_EQ(test::TextsUtf8({*refusal})[0],
              "Ошибка!\r\nQDDLL.DLL не подходящей версии.\r\nтребуется v. 1.8 Crypt\r\n");
}

TEST(ServerFormsTree, BuiltFromTheFormsList)
{
    // A form line before any group hangs from the root. A "Формы отсутствуют" line is passed over,
    // and a last line without CRLF still counts.
    const ServerFormsNode root = BuildServerFormsTree("Формы\r\n"_w
                                                      "LOOSE    Без группы\r\n"_w
                                                      "     Группа 1\r\n"_w
                                                      "A        Форма А\r\n"_w
                                                      "     Группа 2\r\n"_w
                                                      "Формы отсутствуют\r\n"_w
                                                      "B        Форма Б"_w);
    EXPECT_EQ(root.Text, "Формы"_w);
    ASSERT_EQ(root.Children.size(), 3u);
    EXPECT_TRUE(root.Children[0].IsForm);
    EXPECT_EQ(root.Children[0].Text, "LOOSE    Без группы"_w);
    EXPECT_EQ(root.Children[1].Text, "Группа 1"_w);
    EXPECT_FALSE(root.Children[1].IsForm);
    ASSERT_EQ(root.Children[1].Children.size(), 1u);
    ASSERT_EQ(root.Children[2].Children.size(), 1u);
    EXPECT_EQ(root.Children[2].Children[0].Text, "B        Форма Б"_w); // the last line counts
    // An empty list gives a root with no children.
    EXPECT_TRUE(BuildServerFormsTree("").Children.empty());
}

TEST(LoginDirectory, UpperCasedDirectoryIsFound)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.path() / "Books");
    // The mixed-case directory "Books" is asked for upper-cased, in the code page the login uses.
    std::string upper = Utf8ToWin(dir.path().string()) + "\\BOOKS\\";
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    // The base LoginHooks is used here, so its own DirectoryExists does the lookup; it finds the
    // directory despite the case and says no to a missing path or an empty one.
    LoginHooks hooks;
    EXPECT_TRUE(hooks.DirectoryExists(upper));
    EXPECT_FALSE(hooks.DirectoryExists(upper + "MISSING\\"));
    EXPECT_FALSE(hooks.DirectoryExists(""));
}
