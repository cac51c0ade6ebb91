#include "link/LoginSequence.h"

#include "core/AnswerChecks.h"
#include "core/LinkFailure.h"
#include "core/LoginState.h"
#include "core/SettingsFiles.h"
#include "core/SystemUtils.h"
#include "core/TextHelpers.h"
#include "core/UserDialogs.h"
#include "core/Win1251.h"
#include "link/LinkHooks.h"
#include "link/LinkState.h"
#include "link/LocalPath.h"
#include "link/SessionValues.h"
#include "platform/ProfileFile.h"
#include "platform/Qddll.h"
#include "settings/OptionsHeader.h"
#include "settings/ReportPeriod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>

namespace qdm {

namespace {

const std::string CRLF = "\r\n";
const char Dot = '\xB7';

// The server's answer to the bare "E" between two batched commands.
std::string SectionBreak()
{
    return "E-04: непpавильная команда\r\n"_w;
}

std::string Piece(const std::string &S, int I, int N)
{
    const int L = static_cast<int>(S.size());
    if (I < 1)
        I = 1;
    if (I > L || N <= 0)
        return {};
    return S.substr(static_cast<std::size_t>(I - 1), static_cast<std::size_t>(N));
}

// `Fetch` returning the head.
std::string FetchHead(std::string &S, const std::string &Delim)
{
    std::string head;
    Fetch(S, Delim, head);
    return head;
}

bool StartsWith(const std::string &s, const std::string &p)
{
    return s.compare(0, p.size(), p) == 0;
}

// A decimal number without sign; false for anything else or above 65535.
bool ParseYear(const std::string &text, int &value)
{
    if (text.empty())
        return false;
    const char *b = text.data();
    const char *e = b + text.size();
    const auto r = std::from_chars(b, e, value);
    return r.ec == std::errc() && r.ptr == e && value >= 0 && value <= 65535;
}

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

// The definitions and start commands of the users' answer.
void ReadDefinitionLines(std::string rest, std::vector<std::string> &startCommands)
{
    constexpr std::size_t MaxStartCommands = 100;
    int count = 0;
    while (!rest.empty() && count < AliasRows) {
        rest = TrimCopy(rest);
        if (StartsWith(rest, "N:")) {
            const std::string command = TrimCopy(TrimCopy(FetchHead(rest, CRLF)).substr(2));
            // An empty "N:" line names no command; more than the table holds
            // are dropped.
            if (!command.empty() && startCommands.size() < MaxStartCommands)
                startCommands.push_back(command);
        }
        const std::string key = UpperCaseLatin(TrimCopy(FetchHead(rest, "=")));
        rest = TrimCopy(rest);
        const std::string value = TrimCopy(FetchHead(rest, CRLF));
        if (key.empty() && value.empty())
            continue;
        Aliases[static_cast<std::size_t>(count)] = {key, value};
        ++count;
    }
}

// The forms list and the chart's names, from Pos on, into `FormsRegistry`.
void ReadServerFormsList(const std::string &answer, int pos)
{
    const int L = static_cast<int>(answer.size());
    while (pos <= L) {
        const std::string name = UpperCaseWin(TrimCopy(NextToken(pos, answer, " ")));
        if (name.empty())
            continue;
        std::string caption = TrimCopy(NextToken(pos, answer, CRLF));
        if (StartsWith(caption, "*"))
            caption = TrimCopy(caption.substr(1));
        if (caption.empty())
            caption = name;
        // A full table takes no more rows; the login goes on.
        if (!AppendFormsRegistryRow(name, caption))
            break;
    }
}

std::vector<std::string> SplitAnswerLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto p = text.find(CRLF, start);
        if (p == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, p - start));
        start = p + 2;
    }
    return lines;
}

void SaveConnection(const LoginDialogFields &f)
{
    TIniFile ini(QdmIniPath());
    ini.WriteBool("Connection", "TCP", f.TcpChecked);
    ini.WriteBool("Connection", "BOX", f.BoxChecked);
    auto writeList = [&](const std::string &section, const std::string &prefix,
                         const std::vector<std::string> &items) {
        for (std::size_t i = 0; i < items.size(); ++i)
            ini.WriteString(section, prefix + std::to_string(i), items[i]);
    };
    if (f.TcpChecked) {
        ini.WriteString("Common definitions", "HostPort", f.HostPort);
        writeList("HostPort", "HostPort", f.HostPortItems);
    }
    ini.WriteString("Common definitions", "FinBox", BaseExchangeDir);
    writeList("Boxes", "FinBox", f.DirItems);
    ini.WriteString("Common definitions", "User", UserName);
    writeList("Users", "User", f.UserItems);
}

std::vector<std::string> ReadHistory(const TIniFile &ini, const std::string &section,
                                     const std::string &prefix)
{
    std::vector<std::string> items;
    for (int i = 0;; ++i) {
        std::string v = ini.ReadString(section, prefix + std::to_string(i), "");
        if (v.empty())
            break;
        items.push_back(std::move(v));
    }
    return items;
}

LoginResult Outcome(LoginOutcome o, DialogField focus = DialogField::None)
{
    LoginResult r;
    r.Outcome = o;
    r.Focus = focus;
    return r;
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

LoginDialogFields ReadConnectionSettings()
{
    const TIniFile ini(QdmIniPath());
    LoginDialogFields f;
    f.HostPort = ini.ReadString("Common Definitions", "HostPort", DefaultHostPort);
    f.HostPortItems = ReadHistory(ini, "HostPort", "HostPort");
    f.TcpChecked = ini.ReadBool("Connection", "TCP", true);
    f.BoxChecked = ini.ReadBool("Connection", "BOX", false);
    f.Dir = ini.ReadString("Common Definitions", "FinBox", "C:\\_REG_");
    f.DirItems = ReadHistory(ini, "Boxes", "FinBox");
    f.User = ini.ReadString("Common Definitions", "User", "REG");
    f.UserItems = ReadHistory(ini, "Users", "User");
    return f;
}

ServerFormsNode BuildServerFormsTree(const std::string &Answer)
{
    ServerFormsNode root;
    const std::vector<std::string> lines = SplitAnswerLines(Answer);
    if (lines.empty())
        return root;
    root.Text = lines[0];
    ServerFormsNode *group = nullptr;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (TrimCopy(line).empty() || line.find("отсутствуют"_w) != std::string::npos)
            continue;
        if (StartsWith(line, "     ")) {
            root.Children.push_back({TrimCopy(line), false, -1, {}});
            group = &root.Children.back();
            continue;
        }
        ServerFormsNode form{line, true, 20, {}};
        (group ? group : &root)->Children.push_back(std::move(form));
    }
    return root;
}

bool AppendFormsRegistryRow(const std::string &Name, const std::string &Caption)
{
    if (FormsCount < 0 || FormsCount >= RegistryRows)
        return false;
    FormsRegistry[static_cast<std::size_t>(FormsCount)] = {Name, Caption, {}};
    ++FormsCount;
    return true;
}

bool AcceptableUserName(const std::string &Name, std::string &Why)
{
    bool bad = Name.find("..") != std::string::npos;
    for (const char ch : Name) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\' || ch == Dot || c < 32 || c == 127)
            bad = true;
    }
    if (!bad)
        return true;
    Why = "Имя пользователя не может содержать символы / \\ · , две точки подряд и "
          "переводы строки: из имени составляется имя файла настроек и поле запроса."_w;
    return false;
}

bool CheckLibraryVersion(const std::string &Version)
{
    if (Version == RequiredLibraryVersion)
        return true;
    ShowError("QDDLL.DLL не подходящей версии.\r\nтребуется v. 1.8 Crypt"_w);
    return false;
}

std::string LoginBatch1()
{
    return "E YC\r\nE\r\nI\r\nE\r\nR USERS";
}

std::string LoginBatch2()
{
    std::string b;
    b += LookupAlias("T") + CRLF + "E" + CRLF;
    b += "J O MC=" + std::to_string(PeriodFromMonth) + "," + std::to_string(PeriodToMonth) + " " +
         std::to_string(PeriodFromDay) + "," + std::to_string(PeriodToDay) + " USER=" + UserName +
         CRLF + "E" + CRLF;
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

LoginResult RunLoginSequence(LoginDialogFields &Fields, LoginHooks &Hooks, const QDate &Today)
{
    // The user name becomes a file name and a protocol field: refuse it in
    // the dialog before anything else happens.
    {
        std::string why;
        if (!AcceptableUserName(Fields.User, why)) {
            ShowErrorBox(why);
            return Outcome(LoginOutcome::DialogAgain, DialogField::User);
        }
    }

    // 1-3: a fresh log, the dialog out of the way, the cache directory.
    QFile::remove(QString::fromStdString(QdmLogPath()));
    Hooks.HideDialog();
    {
        std::string cache = CacheDirPath();
        if (!cache.empty() && cache.back() == '/')
            cache.pop_back();
        const QString cachePath = QString::fromStdString(cache);
        if (!QFileInfo(cachePath).isDir() && !QDir().mkpath(cachePath)) {
            ShowErrorBox(
                "Не возможно создать кэш директорию. Вероятно у вас серьезные проблемы с жестким "
                "диском или в рабочей директории Клиента-QD присутствует файл qdmcache, что не "
                "допустимо. Продолжение работы не возможно. Обратитесь за помощью к системному "
                "администратору."_w);
            return Outcome(LoginOutcome::ProgramEnds);
        }
    }

    // 4: the exchange directory, ending in "\" (a final "/" typed on this
    // system becomes that "\"). An empty field stays empty.
    ExchangeDir = UpperCaseWin(Fields.Dir);
    if (!ExchangeDir.empty() && ExchangeDir.back() == '/')
        ExchangeDir.back() = '\\';
    if (!ExchangeDir.empty() && ExchangeDir.back() != '\\')
        ExchangeDir += '\\';
    BaseExchangeDir = NewYearExchangeDir = ExchangeDir;
    Fields.Dir = ExchangeDir;

    // 5: the link.
    TcpMode = Fields.TcpChecked;
    if (TcpMode) {
        IdTCPClient1.Host = HostOfAddress(Fields.HostPort);
        IdTCPClient1.Port = PortOfAddress(Fields.HostPort);
        if (Fields.BoundIPChecked)
            IdTCPClient1.BoundIP = Fields.BoundIP;
        const std::string answer =
            SendThroughRequestSender("nil", ' ', "", Credentials, OptionsHeader, "VERSION");
        // No answer or a failed link: back to the dialog so the user can
        // correct the address or retry.
        if (answer.empty())
            return Outcome(LoginOutcome::DialogAgain, DialogField::HostPort);
        if (StartsWith(answer, "Error")) {
            ShowError(answer);
            return Outcome(LoginOutcome::DialogAgain, DialogField::HostPort);
        }
        const std::string expected = BridgeBanner + Hooks.LibraryVersion();
        if (answer != expected) {
            ShowErrorBox(
                "Конфликт версий. Продолжение работы не возможно.\r\nОтклик ЖМТ-IP моста: "_w +
                Quoted(answer) + "\r\n не соответствует ожиданиям Клиента-QD: "_w +
                Quoted(expected) + CRLF +
                "Для продолжения работы приведите в соответствие версии ЖМТ-IP моста, "
                "Клиента-QD и библиотеки QDDLL.DLL."_w);
            return Outcome(LoginOutcome::ProgramEnds);
        }
    } else if (!Hooks.DirectoryExists(ExchangeDir)) {
        ShowWarning("Директория "_w + ExchangeDir +
                    " не существует или не доступна. Проверьте правильность указанного пути или "
                    "обратитесь к системному администратору для восстановления сетевого "
                    "подключения."_w);
        return Outcome(LoginOutcome::DialogAgain, DialogField::Directory);
    }
    const DialogField linkField =
        Fields.TcpChecked ? DialogField::HostPort : DialogField::Directory;

    // 6: the credentials.
    Fields.User = UpperCaseWin(Fields.User);
    UserName = Fields.User;
    const std::string password = UpperCaseWin(Fields.Password);
    Fields.Password.clear();
    Credentials = UserName + Dot + password + Dot;

    // 7-10: batch 1.
    const std::string answer1 =
        SendThroughRequestSender(LoginBatch1(), '_', "_", Credentials, OptionsHeader, ExchangeDir);
    Hooks.HideActivePage();
    linkhooks::StopTimeOutTimer();
    LoggedIn = false;
    // A failed link is no statement about the user or the year: show it and
    // let the user retry from the dialog.
    if (IsLinkFailure(answer1)) {
        ShowError(answer1);
        return Outcome(LoginOutcome::DialogAgain, linkField);
    }
    if (StartsWith(answer1, "E-")) {
        ShowErrorBox("Ошибка\r"_w + answer1);
        return Outcome(LoginOutcome::DialogAgain, DialogField::User);
    }
    LoggedIn = true;
    Hooks.ShowActivePage();
    IdleFlag = false;
    linkhooks::StartTimeOutTimer();
    // A login refused after this point leaves no session behind: not logged
    // in, and no idle timer re-requesting pages for the refused user.
    const auto abandon = [&](LoginOutcome o, DialogField focus) {
        LoggedIn = false;
        linkhooks::StopTimeOutTimer();
        return Outcome(o, focus);
    };

    int pos = 1;
    const std::string breakText = SectionBreak();
    SectionLines section1(NextToken(pos, answer1, breakText));
    SectionLines section2(NextToken(pos, answer1, breakText));
    const std::string section3 = NextToken(pos, answer1, breakText);

    // 11: the working year, before its first ".".
    {
        std::string year = TrimCopy(section1.Next());
        if (const auto dot = year.find('.'); dot != std::string::npos)
            year.resize(dot);
        ReportYearText = year;
        int y = 0;
        ReportYear = static_cast<std::uint16_t>(ParseYear(year, y) ? y : 0);
    }

    // 12: access.
    if (UpperCaseLatin(TrimCopy(section2.Next())) == "NO") {
        ShowErrorBox("Доступ запрещен"_w);
        return abandon(LoginOutcome::DialogAgain, DialogField::User);
    }

    // 13: the mark line and the caption.
    const std::string markLine = section2.Next();
    LoginResult result;
    result.MainCaption = UserName + ", " + "база"_w + ": ";
    Hooks.SetMainCaption(result.MainCaption);

    // 14: the year from the "I" answer when "E YC" gave none. Year 0 names
    // no database either.
    {
        const std::string line3 = section2.Next();
        if (ReportYear == 0) {
            ReportYearText = TrimCopy(line3);
            int y = 0;
            if (!ParseYear(ReportYearText, y) || y == 0) {
                ShowErrorBox(
                    "Ошибка определения года на сервере\r\nПродолжение работы не возможно."_w);
                return abandon(LoginOutcome::ProgramEnds, DialogField::None);
            }
            ReportYear = static_cast<std::uint16_t>(y);
        }
    }

    // 15: the year change.
    std::string clientYear, oldYear;
    if (const auto p = markLine.find("(Old:"); p != std::string::npos) {
        clientYear = std::to_string(Today.year());
        // Four characters from five after the start of "Old:".
        oldYear = TrimCopy(Piece(markLine, static_cast<int>(p) + 2 + 5, 4));
    }
    if (oldYear < clientYear) {
        const int y = ReportYear;
        FirstYear = static_cast<std::uint16_t>(y);
        SecondYear = static_cast<std::uint16_t>(y + 1);
        OptionsPeriod.SetPickerRange(QDate(y, 1, 1), QDate(y + 1, 11, 30));
        OptionsPeriod.SecondYearEnabled = true;
        ReportYear = SecondYear;
        ReportYearText = std::to_string(ReportYear);
        ExchangeDir = BaseExchangeDir + "_NY_\\";
        NewYearExchangeDir = ExchangeDir;
    } else if (oldYear == clientYear) {
        FirstYear = SecondYear = ReportYear;
        OptionsPeriod.SetPickerRange(QDate(ReportYear, 1, 1), QDate(ReportYear, 12, 31));
        OptionsPeriod.SecondYearEnabled = false;
        ExchangeDir = BaseExchangeDir;
    } else {
        ShowErrorBox("Год на клиентской машине меньше чем "_w + Quoted("старый год"_w) +
                     " на сервере.\r\nПродолжение работы не возможно.\r\nClient year="_w +
                     clientYear + CRLF + "Old Server Year=" + oldYear);
        return abandon(LoginOutcome::ProgramEnds, DialogField::None);
    }

    // 16: the caption's tail.
    result.MainCaption +=
        "год"_w + ": " + ReportYearText + ", " + "директоря обмена"_w + ": " + ExchangeDir;
    Hooks.SetMainCaption(result.MainCaption);

    // 17: the tree of operation kinds is offered when line 10 is "T".
    for (int line = 4; line <= 9; ++line)
        section2.Next();
    TreeEnabled = section2.Next() == "T";

    // 18: the definitions and start commands, into emptied tables.
    ClearLoginTables();
    ReadDefinitionLines(section3, result.StartCommands);

    // 19-21: the session's values and batch 2.
    const std::string userIni = UserIniPath();
    InitSessionValues(userIni, Today);
    const std::string answer2 =
        SendThroughRequestSender(LoginBatch2(), '_', "_", Credentials, OptionsHeader, ExchangeDir);
    if (IsLinkFailure(answer2)) {
        ShowError(answer2);
        return abandon(LoginOutcome::DialogAgain, linkField);
    }
    if (StartsWith(answer2, "E-")) {
        ShowErrorBox("Ошибка\r"_w + answer2);
        return abandon(LoginOutcome::EndedHidden, DialogField::None);
    }

    // 22-23: the histories and "qdm.ini".
    if (!Contains(Fields.DirItems, Fields.Dir))
        Fields.DirItems.push_back(Fields.Dir);
    if (!Contains(Fields.UserItems, UserName))
        Fields.UserItems.push_back(UserName);
    SaveConnection(Fields);

    // 24: fonts.
    LoadFormFont("JOP~FONT", FormFont);
    Hooks.ApplyFormFont(FormFont);

    // 25-26: the tree and the users.
    pos = 1;
    const std::string treeText = NextToken(pos, answer2, breakText);
    NextToken(pos, answer2, breakText); // the journal
    const std::string usersText = NextToken(pos, answer2, breakText);
    Hooks.ShowOperationTree(TreeEnabled);
    if (TreeEnabled)
        Hooks.ProcessServerAnswer(Credentials + OptionsHeader + Dot + "T", treeText, 'T', "T");
    Hooks.ClearUserList();
    Hooks.ProcessServerAnswer(Credentials + OptionsHeader + Dot + "U:", usersText, 'U', "U:");

    // 27: the forms list and the chart's names.
    NextToken(pos, answer2, CRLF);
    NextToken(pos, answer2, CRLF);
    ReadServerFormsList(answer2, pos);

    // 28-29: the client forms; one row is passed over before the console's.
    LoadClientFormsDir(userIni);
    AppendFormsRegistryRow(" ", "На клиенте"_w);
    Hooks.ScanClientForms(ClientFormsDir);
    if (FormsCount < RegistryRows) {
        ++FormsCount;
        if (FormsCount < RegistryRows)
            FormsRegistry[static_cast<std::size_t>(FormsCount)] = {
                "temp~~~", "Командная строка"_w, {}};
    }

    // 30: the journal look.
    {
        const TIniFile ini(QdmIniPath());
        Hooks.ApplyJournalView(ini.ReadBool("Journal View", "Traditional", true),
                               ini.ReadBool("Journal View", "Table", false));
    }

    // 31: the server-forms tree.
    {
        const std::string f = LookupAlias("F");
        const std::string answer = SendThroughRequestSender(
            f, f.empty() ? ' ' : f[0], "F", Credentials, OptionsHeader, ExchangeDir);
        result.ServerForms = BuildServerFormsTree(answer);
        Hooks.ShowServerForms(result.ServerForms);
    }

    // 32: the start commands.
    for (const std::string &c : result.StartCommands) {
        const std::string answer =
            SendThroughRequestSender(c, c[0], "R", Credentials, OptionsHeader, ExchangeDir);
        Hooks.ProcessServerAnswer(Credentials + OptionsHeader + Dot + c, answer, c[0], "TabSheet");
    }

    // 33: the user's own settings. The regimes change the header's switches,
    // so the header is built again before the reopened forms are requested.
    Hooks.LoadRegimes(userIni);
    RebuildOptionsHeader();
    Hooks.RestoreOpenForms(userIni);
    Hooks.LoadSounds(userIni);

    result.Outcome = LoginOutcome::LoggedIn;
    return result;
}

} // namespace qdm
