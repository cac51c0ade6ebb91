#include "link/LoginSequence.h"

#include "core/ExeDir.h"
#include "core/MachineQueries.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/UserMessage.h"
#include "core/Win1251.h"
#include "link/LocalPath.h"
#include "link/LoginAnswers.h"
#include "platform/Qddll.h"
#include "settings/FormFonts.h"
#include "settings/JournalLook.h"
#include "settings/OptionsHeader.h"
#include "settings/ReportPeriod.h"
#include "settings/SessionValues.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace qdm {

namespace {

const std::string CRLF = "\r\n";
const char Dot = '\xB7';

std::string Quoted(const std::string &s)
{
    return "\"" + s + "\"";
}

bool Contains(const std::vector<std::string> &items, const std::string &s)
{
    return std::find(items.begin(), items.end(), s) != items.end();
}

// The lines of one section, read one after the other.
class SectionLines {
public:
    explicit SectionLines(std::string text) : m_text(std::move(text)) {}
    std::string Next() { return NextToken(m_pos, m_text, CRLF); }

private:
    std::string m_text;
    int m_pos = 1;
};

LoginResult Outcome(LoginOutcome o, DialogField focus = DialogField::None)
{
    LoginResult r;
    r.Outcome = o;
    r.Focus = focus;
    return r;
}

// A step either goes on (nothing) or ends the login with a result.
using Stop = std::optional<LoginResult>;

// The steps of one login, in groups. Each group is one member function; the
// state they share is the session and the members below.
class LoginSteps {
public:
    LoginSteps(Session &S, RequestLink &Link, LoginDialogFields &Fields, LoginHooks &Hooks,
               const QDate &Today, const std::function<void()> &HideDialog)
        : S(S), m_link(Link), F(Fields), H(Hooks), m_today(Today), m_hideDialog(HideDialog)
    {
    }
    LoginResult Run();

private:
    LoginResult RunSteps();
    // A box for the dialog to show once the login returns.
    void Tell(UserMessage Message) { m_told.push_back(std::move(Message)); }
    Stop PrepareHome();
    void SetExchangeDirectory();
    Stop CheckLink();
    Stop ProbeBridge();
    void BuildCredentials();
    Stop SendBatch1();
    Stop ReadBatch1();
    Stop ReadYears(SectionLines &section2);
    Stop ChooseYearMode(const std::string &markLine);
    Stop SendBatch2();
    void SaveDialogState();
    void ShowBatch2();
    void FillClientForms();
    void OpenServerForms();
    void RestoreUserSettings();
    LoginResult Abandon(LoginOutcome o, DialogField focus);
    LinkReply Send(const std::string &request, char kind, const std::string &context,
                   const std::string &dir = {});

    Session &S;
    RequestLink &m_link;
    LoginDialogFields &F;
    LoginHooks &H;
    const QDate m_today;
    const std::function<void()> &m_hideDialog;
    DialogField m_linkField = DialogField::Directory;
    LoginResult m_result;
    UserMessages m_told;
    std::string m_answer1;
    std::string m_answer2;
};

LinkReply LoginSteps::Send(const std::string &request, char kind, const std::string &context,
                           const std::string &dir)
{
    LinkRequest r;
    r.Request = request;
    r.Kind = kind;
    r.Context = context;
    r.Dir = dir;
    return m_link.SendRequest(r);
}

// A login refused after batch 1 leaves no session behind: not logged in,
// and no idle timer re-requesting pages for the refused user.
LoginResult LoginSteps::Abandon(LoginOutcome o, DialogField focus)
{
    S.LoggedIn = false;
    H.StopTimeOutTimer();
    return Outcome(o, focus);
}

LoginResult LoginSteps::Run()
{
    LoginResult result = RunSteps();
    result.Messages = std::move(m_told);
    return result;
}

LoginResult LoginSteps::RunSteps()
{
    for (auto step : {&LoginSteps::PrepareHome, &LoginSteps::CheckLink, &LoginSteps::SendBatch1,
                      &LoginSteps::ReadBatch1, &LoginSteps::SendBatch2})
        if (Stop stop = (this->*step)())
            return *stop;
    SaveDialogState();
    ShowBatch2();
    FillClientForms();
    OpenServerForms();
    RestoreUserSettings();
    m_result.Outcome = LoginOutcome::LoggedIn;
    return m_result;
}

// The user name check, then steps 1-3: a fresh log, the dialog out of the
// way, the cache directory.
Stop LoginSteps::PrepareHome()
{
    // The user name becomes a file name and a protocol field: refuse it in
    // the dialog before anything else happens.
    if (MaybeMessage refusal = UserNameRefusal(F.User)) {
        Tell(std::move(*refusal));
        return Outcome(LoginOutcome::DialogAgain, DialogField::User);
    }
    QFile::remove(QString::fromStdString(QdmLogPath()));
    if (m_hideDialog)
        m_hideDialog();
    std::string cache = CacheDirPath();
    if (!cache.empty() && cache.back() == '/')
        cache.pop_back();
    const QString cachePath = QString::fromStdString(cache);
    if (!QFileInfo(cachePath).isDir() && !QDir().mkpath(cachePath)) {
        Tell(ErrorBoxMessage(
            "Не возможно создать кэш директорию. Вероятно у вас серьезные проблемы с жестким "
            "диском или в рабочей директории Клиента-QD присутствует файл qdmcache, что не "
            "допустимо. Продолжение работы не возможно. Обратитесь за помощью к системному "
            "администратору."_w));
        return Outcome(LoginOutcome::ProgramEnds);
    }
    return {};
}

// Step 4: the exchange directory, ending in "\" (a final "/" typed on this
// system becomes that "\"). An empty field stays empty.
void LoginSteps::SetExchangeDirectory()
{
    std::string dir = UpperCaseWin(F.Dir);
    if (!dir.empty() && dir.back() == '/')
        dir.back() = '\\';
    if (!dir.empty() && dir.back() != '\\')
        dir += '\\';
    SetLoginExchangeDir(S, dir);
    F.Dir = dir;
}

// Steps 4-6: the directory, the link (the bridge's version or the
// directory), the credentials.
Stop LoginSteps::CheckLink()
{
    SetExchangeDirectory();
    ChooseProtocol(S, F.TcpChecked);
    m_linkField = F.TcpChecked ? DialogField::HostPort : DialogField::Directory;
    if (S.TcpMode) {
        if (Stop stop = ProbeBridge())
            return stop;
    } else if (!H.DirectoryExists(S.ExchangeDir)) {
        Tell(WarningMessage(
            "Директория "_w + S.ExchangeDir +
            " не существует или не доступна. Проверьте правильность указанного пути или "
            "обратитесь к системному администратору для восстановления сетевого "
            "подключения."_w));
        return Outcome(LoginOutcome::DialogAgain, DialogField::Directory);
    }
    BuildCredentials();
    return {};
}

Stop LoginSteps::ProbeBridge()
{
    S.IdTCPClient1.Host = HostOfAddress(F.HostPort);
    S.IdTCPClient1.Port = PortOfAddress(F.HostPort);
    if (F.BoundIPChecked)
        S.IdTCPClient1.BoundIP = F.BoundIP;
    const LinkReply probe = Send("nil", ' ', "", "VERSION");
    // A failed link says nothing about the bridge's version: back to the
    // dialog so the user can correct the address or retry.
    if (probe.LinkFailed()) {
        Tell(ErrorMessage(probe.Answer));
        return Outcome(LoginOutcome::DialogAgain, DialogField::HostPort);
    }
    if (probe.Answer.empty())
        return Outcome(LoginOutcome::DialogAgain, DialogField::HostPort);
    const std::string expected = BridgeBanner + H.LibraryVersion();
    if (probe.Answer != expected) {
        Tell(ErrorBoxMessage(
            "Конфликт версий. Продолжение работы не возможно.\r\nОтклик ЖМТ-IP моста: "_w +
            Quoted(probe.Answer) + "\r\n не соответствует ожиданиям Клиента-QD: "_w +
            Quoted(expected) + CRLF +
            "Для продолжения работы приведите в соответствие версии ЖМТ-IP моста, "
            "Клиента-QD и библиотеки QDDLL.DLL."_w));
        return Outcome(LoginOutcome::ProgramEnds);
    }
    return {};
}

// Step 6: both parts upper-cased; the password field emptied.
void LoginSteps::BuildCredentials()
{
    F.User = UpperCaseWin(F.User);
    S.UserName = F.User;
    const std::string password = UpperCaseWin(F.Password);
    F.Password.clear();
    S.Credentials = S.UserName + Dot + password + Dot;
}

// Steps 7-10: batch 1 and the state around it.
Stop LoginSteps::SendBatch1()
{
    const LinkReply reply = Send(LoginBatch1(), '_', "_");
    H.HideActivePage();
    H.StopTimeOutTimer();
    S.LoggedIn = false;
    // A failed link is no statement about the user or the year: show it and
    // let the user retry from the dialog.
    // The page hidden for the batch comes back whatever the answer: a failed
    // login takes nothing away from what the window shows.
    if (reply.LinkFailed()) {
        H.ShowActivePage();
        Tell(ErrorMessage(reply.Answer));
        return Outcome(LoginOutcome::DialogAgain, m_linkField);
    }
    if (reply.Outcome == LinkOutcome::ServerError) {
        H.ShowActivePage();
        Tell(ErrorBoxMessage("Ошибка\r"_w + reply.Answer));
        return Outcome(LoginOutcome::DialogAgain, DialogField::User);
    }
    m_answer1 = reply.Answer;
    S.LoggedIn = true;
    H.ShowActivePage();
    S.IdleFlag = false;
    H.StartTimeOutTimer();
    return {};
}

// Steps 11-18: the year, the access, the caption, the year change, the tree
// flag, the definitions.
Stop LoginSteps::ReadBatch1()
{
    int pos = 1;
    const std::string breakText = SectionBreak();
    SectionLines section1(NextToken(pos, m_answer1, breakText));
    SectionLines section2(NextToken(pos, m_answer1, breakText));
    const std::string section3 = NextToken(pos, m_answer1, breakText);

    // 11: the working year, before its first ".".
    std::string year = TrimCopy(section1.Next());
    if (const auto dot = year.find('.'); dot != std::string::npos)
        year.resize(dot);
    TakeWorkingYear(S, year);

    if (Stop stop = ReadYears(section2))
        return stop;

    // 17: the tree of operation kinds is offered when line 10 is "T".
    for (int line = 4; line <= 9; ++line)
        section2.Next();
    S.TreeEnabled = section2.Next() == "T";

    // 18: the definitions and start commands, into emptied tables.
    S.ClearLoginTables();
    m_result.StartCommands = ReadDefinitionLines(S, section3);
    return {};
}

// Steps 12-16 from section 2: access, the mark line, the year of the "I"
// answer, the year change and the caption.
Stop LoginSteps::ReadYears(SectionLines &section2)
{
    if (UpperCaseLatin(TrimCopy(section2.Next())) == "NO") {
        Tell(ErrorBoxMessage("Доступ запрещен"_w));
        return Abandon(LoginOutcome::DialogAgain, DialogField::User);
    }
    // From here on the window shows this user: whatever it shows of another
    // goes first.
    H.BeginUserSession(UserIniPath(S));
    const std::string markLine = section2.Next();
    m_result.MainCaption = S.UserName + ", " + "база"_w + ": ";
    H.SetMainCaption(m_result.MainCaption);

    // 14: the year from the "I" answer when "E YC" gave none. Year 0 names
    // no database either.
    const std::string line3 = section2.Next();
    if (S.ReportYear == 0) {
        TakeWorkingYear(S, TrimCopy(line3));
        if (S.ReportYear == 0) {
            Tell(ErrorBoxMessage(
                "Ошибка определения года на сервере\r\nПродолжение работы не возможно."_w));
            return Abandon(LoginOutcome::ProgramEnds, DialogField::None);
        }
    }
    if (Stop stop = ChooseYearMode(markLine))
        return stop;

    // 16: the caption's tail.
    m_result.MainCaption +=
        "год"_w + ": " + S.ReportYearText + ", " + "директоря обмена"_w + ": " + S.ExchangeDir;
    H.SetMainCaption(m_result.MainCaption);
    return {};
}

// Step 15: the year change, decided by the server's old year and the
// computer's year.
Stop LoginSteps::ChooseYearMode(const std::string &markLine)
{
    std::string clientYear, oldYear;
    if (const auto p = markLine.find("(Old:"); p != std::string::npos) {
        clientYear = std::to_string(m_today.year());
        // Four characters from five after the start of "Old:".
        oldYear = TrimCopy(Piece(markLine, static_cast<int>(p) + 2 + 5, 4));
    }
    if (oldYear < clientYear) {
        OpenTwoYears(S);
    } else if (oldYear == clientYear) {
        KeepOneYear(S);
    } else {
        Tell(ErrorBoxMessage("Год на клиентской машине меньше чем "_w + Quoted("старый год"_w) +
                             " на сервере.\r\nПродолжение работы не возможно.\r\nClient "
                             "year="_w +
                             clientYear + CRLF + "Old Server Year=" + oldYear));
        return Abandon(LoginOutcome::ProgramEnds, DialogField::None);
    }
    return {};
}

// Steps 19-21: the session's values and batch 2.
Stop LoginSteps::SendBatch2()
{
    if (MaybeMessage refusal = InitSessionValues(S, m_today))
        Tell(std::move(*refusal));
    const LinkReply reply = Send(LoginBatch2(S), '_', "_");
    if (reply.LinkFailed()) {
        Tell(ErrorMessage(reply.Answer));
        return Abandon(LoginOutcome::DialogAgain, m_linkField);
    }
    if (reply.Outcome == LinkOutcome::ServerError) {
        Tell(ErrorBoxMessage("Ошибка\r"_w + reply.Answer));
        return Abandon(LoginOutcome::EndedHidden, DialogField::None);
    }
    m_answer2 = reply.Answer;
    return {};
}

// Steps 22-24: the histories, "qdm.ini" and the fonts.
void LoginSteps::SaveDialogState()
{
    if (!Contains(F.DirItems, F.Dir))
        F.DirItems.push_back(F.Dir);
    if (!Contains(F.UserItems, S.UserName))
        F.UserItems.push_back(S.UserName);
    SaveConnection(S, F);
    LoadFormFont(S, keys::JournalFontSection, S.FormFont);
    H.ApplyFormFont(S.FormFont);
}

// Steps 25-27: the tree, the users and the forms list of batch 2.
void LoginSteps::ShowBatch2()
{
    int pos = 1;
    const std::string breakText = SectionBreak();
    const std::string treeText = NextToken(pos, m_answer2, breakText);
    NextToken(pos, m_answer2, breakText); // the journal
    const std::string usersText = NextToken(pos, m_answer2, breakText);
    H.ShowOperationTree(S.TreeEnabled);
    if (S.TreeEnabled)
        H.ProcessServerAnswer(MakeReply(S, {"T", 'T', "T", HeaderKind::Options, {}}, treeText), 'T',
                              "T");
    H.ClearUserList();
    H.ProcessServerAnswer(MakeReply(S, {"U:", 'U', "U:", HeaderKind::Options, {}}, usersText), 'U',
                          "U:");

    NextToken(pos, m_answer2, CRLF);
    NextToken(pos, m_answer2, CRLF);
    ReadServerFormsList(S, m_answer2, pos);
}

// Steps 28-30: the client forms (one row is passed over before the
// console's) and the journal look.
void LoginSteps::FillClientForms()
{
    LoadClientFormsDir(S, UserIniPath(S));
    S.AppendFormsRegistryRow(" ", "На клиенте"_w);
    H.ScanClientForms(S.ClientFormsDir);
    if (S.FormsCount < RegistryRows) {
        ++S.FormsCount;
        if (S.FormsCount < RegistryRows)
            S.FormsRegistry[static_cast<std::size_t>(S.FormsCount)] = {
                "temp~~~", "Командная строка"_w, {}};
    }
    const JournalView view = LoadJournalView();
    H.ApplyJournalView(view.Traditional, view.Table);
}

// Steps 31-32: the server-forms tree and the start commands.
void LoginSteps::OpenServerForms()
{
    const std::string f = S.LookupAlias("F");
    const LinkReply forms = Send(f, f.empty() ? ' ' : f[0], "F");
    m_result.ServerForms = BuildServerFormsTree(forms.Answer);
    H.ShowServerForms(m_result.ServerForms);

    for (const std::string &c : m_result.StartCommands)
        H.ProcessServerAnswer(Send(c, c[0], "R"), c[0], "TabSheet");
}

// Step 33: the user's own settings. The regimes change the header's
// switches, so the header is built again before the reopened forms are
// requested.
void LoginSteps::RestoreUserSettings()
{
    const std::string userIni = UserIniPath(S);
    H.LoadRegimes(userIni);
    RebuildOptionsHeader(S);
    H.RestoreOpenForms(userIni);
    H.LoadSounds(userIni);
}

} // namespace

std::string LoginHooks::LibraryVersion()
{
    return qddll::qddllver();
}

bool LoginHooks::DirectoryExists(const std::string &Dir)
{
    return !Dir.empty() && QFileInfo(QString::fromStdString(LocalDirPath(Dir))).isDir();
}

MaybeMessage UserNameRefusal(const std::string &Name)
{
    bool bad = Name.find("..") != std::string::npos;
    for (const char ch : Name) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || ch == Dot || c < 32 || c == 127)
            bad = true;
    }
    if (!bad)
        return std::nullopt;
    return ErrorBoxMessage(
        "Имя пользователя не может содержать символы / \\ · , две точки подряд и "
        "переводы строки: из имени составляется имя файла настроек и поле запроса."_w);
}

MaybeMessage LibraryVersionRefusal(const std::string &Version)
{
    if (Version == RequiredLibraryVersion)
        return std::nullopt;
    return ErrorMessage("QDDLL.DLL не подходящей версии.\r\nтребуется v. 1.8 Crypt"_w);
}

std::string LoginBatch1()
{
    return "E YC\r\nE\r\nI\r\nE\r\nR USERS";
}

std::string LoginBatch2(const Session &S)
{
    std::string b;
    b += S.LookupAlias("T") + CRLF + "E" + CRLF;
    b += "J O MC=" + std::to_string(S.PeriodFromMonth) + "," + std::to_string(S.PeriodToMonth) +
         " " + std::to_string(S.PeriodFromDay) + "," + std::to_string(S.PeriodToDay) +
         " USER=" + S.UserName + CRLF + "E" + CRLF;
    b += "U:" + CRLF + "E" + CRLF;
    b += "F" + CRLF;
    // The chart's names: one script whose lines are joined by LF alone, so
    // the request composer prefixes it once.
    b += "G TEMP"
         "\n#План"_w
         "\n! [as #] < 1 goto SKIP"
         "\nna=[cp [na #],1,25]"
         "\n" +
         std::string(9, '^') + "na" + std::string(38, '^') + "\n:SKIP\n#";
    return b;
}

LoginResult RunLoginSequence(Session &S, RequestLink &Link, LoginDialogFields &Fields,
                             LoginHooks &Hooks, const QDate &Today,
                             const std::function<void()> &HideDialog)
{
    return LoginSteps(S, Link, Fields, Hooks, Today, HideDialog).Run();
}

} // namespace qdm
