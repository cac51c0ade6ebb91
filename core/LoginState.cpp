/*
 * Defines the session's global state: alias and form tables, identity, exchange directories,
 * dates, selections and display values, which ResetLoginState sets back together. ClearLoginTables
 * refills the form registry with its built-in rows. Names are looked up through these tables, and
 * requests go through one process-wide RequestSender that SetRequestSender installs; without one,
 * sending gives a link-failure text and AccountTitle falls back to the code itself.
 */
#include "core/LoginState.h"

#include "core/LinkFailure.h"
#include "core/TextHelpers.h"
#include "core/Win1251.h"

#include <utility>

namespace qdm {

std::array<AliasRow, AliasRows> Aliases;
std::array<FormRow, RegistryRows> FormsRegistry;
int FormsCount = 0;

std::string UserName;
std::string Credentials;
// Starts as the same header text that ResetLoginState restores.
std::string OptionsHeader = StartOptionsHeader();
std::string ModeKey;
std::string FormArgs;
std::string ExchangeDir;
std::string BaseExchangeDir;
std::string NewYearExchangeDir;
std::string ClientFormsDir;
std::string DataStamp;
bool LoggedIn = false;
bool TreeEnabled = false;
std::uint16_t FirstYear = 0;
std::uint16_t SecondYear = 0;
std::uint16_t ReportYear = 0;
std::uint16_t PeriodFromDay = 0;
std::uint16_t PeriodFromMonth = 0;
std::uint16_t PeriodToDay = 0;
std::uint16_t PeriodToMonth = 0;
std::uint16_t TodayDay = 0;
std::uint16_t TodayMonth = 0;
std::string DayText;
std::string MonthText;
std::string ReportYearText;
int PeriodColor = 0;
std::string CurrentOperationKey;
std::string AccountToSelect;
std::string SelectedAccount;
std::string SelectedStamp;
std::string JournalFilter;
std::string OperatorFilter;
int AutotrackRow = 0;
std::uint16_t KeyHeld = 0;
bool EditorEntered = false;
int ConnectionIcon = 0;
int RateIcon = 0;
std::string RateText;
std::string RateUnitText;
FontInfo FormFont;
int WindowsVersionCode = 0;
std::string AboutExtraText;

namespace {

// A function-local static is built on first use, so the sender exists whenever it is first asked
// for.
RequestSender &Sender()
{
    static RequestSender sender;
    return sender;
}

bool StartsWith(const std::string &s, const std::string &p)
{
    return s.compare(0, p.size(), p) == 0;
}

} // namespace

std::string StartOptionsHeader()
{
    // The fixed header text padded with blanks to 32 bytes.
    std::string h = "600A2L@@";
    h.resize(32, ' ');
    return h;
}

void ResetLoginState()
{
    for (auto &r : Aliases)
        r = AliasRow{};
    for (auto &r : FormsRegistry)
        r = FormRow{};
    FormsCount = 0;
    UserName.clear();
    Credentials.clear();
    OptionsHeader = StartOptionsHeader();
    ModeKey.clear();
    FormArgs.clear();
    ExchangeDir.clear();
    BaseExchangeDir.clear();
    NewYearExchangeDir.clear();
    ClientFormsDir.clear();
    DataStamp.clear();
    LoggedIn = false;
    TreeEnabled = false;
    FirstYear = SecondYear = ReportYear = 0;
    PeriodFromDay = PeriodFromMonth = PeriodToDay = PeriodToMonth = 0;
    TodayDay = TodayMonth = 0;
    DayText.clear();
    MonthText.clear();
    ReportYearText.clear();
    PeriodColor = 0;
    CurrentOperationKey.clear();
    AccountToSelect.clear();
    SelectedAccount.clear();
    SelectedStamp.clear();
    JournalFilter.clear();
    OperatorFilter.clear();
    AutotrackRow = 0;
    KeyHeld = 0;
    EditorEntered = false;
    ConnectionIcon = RateIcon = 0;
    RateText.clear();
    RateUnitText.clear();
    FormFont = FontInfo{};
    WindowsVersionCode = 0;
    AboutExtraText.clear();
}

void ClearLoginTables()
{
    for (auto &r : Aliases)
        r = AliasRow{};
    for (auto &r : FormsRegistry)
        r = FormRow{};
    // Rows 0..2 are the built-in forms, and FormsCount starts after them at BuiltInForms.
    FormsRegistry[0] = {"ПЛАН"_w, "План счетов"_w, {}};
    FormsRegistry[1] = {"PLAN", "План счетов"_w, {}};
    FormsRegistry[2] = {"F", "Формы на сервере"_w, {}};
    FormsCount = BuiltInForms;
}

std::string LookupAlias(const std::string &Name)
{
    // Names are compared in Latin upper case; the scan stops at the first row with an empty value,
    // and a name not found comes back unchanged.
    const std::string key = UpperCaseLatin(Name);
    for (const auto &row : Aliases) {
        if (row.Value.empty())
            break;
        if (row.Key == key)
            return row.Value;
    }
    return Name;
}

std::string FormCaptionByName(const std::string &Name)
{
    std::string text = Name;
    // Client forms are looked up by a local path; its last component counts.
    const auto sep = Name.find_last_of("\\/");
    if (sep != std::string::npos)
        text = Name.substr(sep + 1, 1024);
    text = UpperCaseLatin(text);
    for (const auto &row : FormsRegistry)
        if (row.Name == text)
            return row.Caption;
    return "TEMP~~~";
}

std::string FormNameFromCaption(const std::string &S)
{
    // "·F" is the server form list; otherwise the name is what follows "R " and precedes "·",
    // trimmed: "R ABC·x" gives "ABC", and an empty result gives "temp~~~".
    const std::string dot = "·"_w;
    if (S == dot + "F")
        return "F";
    std::string rest = S;
    if (const auto r = rest.find("R "); r != std::string::npos)
        rest = rest.substr(r + 2);
    if (const auto d = rest.find(dot); d != std::string::npos)
        rest.resize(d);
    rest = TrimCopy(rest);
    return rest.empty() ? "temp~~~" : rest;
}

void SetRequestSender(RequestSender S)
{
    Sender() = std::move(S);
}

std::string SendThroughRequestSender(const std::string &Request, char Kind,
                                     const std::string &Context, const std::string &Credentials,
                                     const std::string &OptionsHeader, const std::string &Dir)
{
    // This answer starts with "Error#", so IsLinkFailure treats it as a link failure.
    if (!Sender())
        return "Error#0 - Unknown error.";
    return Sender()(Request, Kind, Context, Credentials, OptionsHeader, Dir);
}

std::string AccountTitle(const std::string &Code)
{
    std::string title = Code;
    // The search starts at row 1, so row 0 is never matched, and names are compared exactly,
    // without case folding.
    for (int i = 1; i < RegistryRows; ++i) {
        if (FormsRegistry[static_cast<std::size_t>(i)].Name == Code) {
            title = FormsRegistry[static_cast<std::size_t>(i)].Caption;
            break;
        }
    }
    // A caption equal to the code counts as not found, and the server is asked instead.
    if (title != Code)
        return title;
    if (!Sender())
        return Code;
    const std::string answer =
        Sender()("E [n2 " + Code + "]", 'E', "E", Credentials, OptionsHeader, ExchangeDir);
    // A server error ("E-...") or a link failure leaves the code as the title; any other answer is
    // taken as the title unchanged.
    if (StartsWith(answer, "E-") || IsLinkFailure(answer))
        return Code;
    return answer;
}

} // namespace qdm
