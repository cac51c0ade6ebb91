/*
 * Implements the session's routines on the login state, its status cache, its dialogs door and two
 * free text helpers. The login calls ClearLoginTables first, then fills Aliases and FormsRegistry,
 * and AppendFormsRegistryRow continues at FormsCount. Lookups take the first matching row. Every
 * message routine ends in a signal, so with no window connected a call only updates the session.
 */
#include "core/Session.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <filesystem>
#include <system_error>

namespace qdm {

std::string StartOptionsHeader()
{
    std::string h = "600A2L@@";
    h.resize(32, ' ');
    return h;
}

std::string FormNameFromCaption(const std::string &S)
{
    // The page marker is converted to Windows-1251 so that it compares byte for byte with the
    // stored texts.
    const std::string dot = "·"_w;
    if (S == dot + "F")
        return "F";
    std::string rest = S;
    // For "·R BAL·X" the text after "R " is "BAL·X", and cutting it at the next marker leaves
    // "BAL"; a text without "R " is cut at its first marker instead.
    if (const auto r = rest.find("R "); r != std::string::npos)
        rest = rest.substr(r + 2);
    if (const auto d = rest.find(dot); d != std::string::npos)
        rest.resize(d);
    rest = TrimCopy(rest);
    return rest.empty() ? "temp~~~" : rest;
}

Session::Session(QObject *parent) : QObject(parent)
{
}

Session::~Session() = default;

void Session::ResetLoginState()
{
    // Only the login state is reset: the link's settings, the options, the dialogs and the kept
    // status texts stay as they are.
    Aliases.clear();
    FormsRegistry.clear();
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
    OperatorFilter.clear();
    m_editorEntered = false;
    FormFont = FontInfo{};
}

void Session::ClearLoginTables()
{
    Aliases.clear();
    FormsRegistry.clear();
    // Rows 0..2 are the built-in forms, and with FormsCount at 3 the next AppendFormsRegistryRow
    // writes row 3.
    FormsRegistry[0] = {"ПЛАН"_w, "План счетов"_w, {}};
    FormsRegistry[1] = {"PLAN", "План счетов"_w, {}};
    FormsRegistry[2] = {"F", "Формы на сервере"_w, {}};
    FormsCount = BuiltInForms;
}

std::string Session::LookupAlias(const std::string &Name) const
{
    const std::string key = UpperCaseLatin(Name);
    // The rows in use end at the first without a value.
    const AliasRow *row =
        Aliases.FindFirst([&key](const AliasRow &r) { return r.Value.empty() || r.Key == key; });
    // The search also stops at the first row without a value, which ends the rows in use; landing
    // on that row, or on none, gives Name back unchanged.
    return row && !row->Value.empty() ? row->Value : Name;
}

std::string Session::FormCaptionByName(const std::string &Name) const
{
    std::string text = Name;
    // Client forms are looked up by a local path; its last component counts.
    const auto sep = Name.find_last_of("\\/");
    // At most 1024 characters after the separator are kept, so "C:\FORMS\bal" looks up "BAL".
    if (sep != std::string::npos)
        text = Name.substr(sep + 1, 1024);
    text = UpperCaseLatin(text);
    const FormRow *row =
        FormsRegistry.FindFirst([&text](const FormRow &r) { return r.Name == text; });
    // The first match wins, so a later row with a built-in name never hides rows 0..2.
    return row ? row->Caption : "TEMP~~~";
}

bool Session::AppendFormsRegistryRow(const std::string &Name, const std::string &Caption)
{
    if (FormsCount < 0 || FormsCount >= RegistryRows)
        return false;
    FormsRegistry[static_cast<std::size_t>(FormsCount)] = {Name, Caption, {}};
    ++FormsCount;
    return true;
}

UserDialogs &Session::Dialogs() const
{
    return m_dialogs ? *m_dialogs : m_fallbackDialogs;
}

UserDialogs *Session::SetDialogs(UserDialogs *d)
{
    UserDialogs *old = m_dialogs;
    m_dialogs = d;
    return old;
}

void Session::ShowStatus(const std::string &Text, int Panel)
{
    if (Panel >= 0) {
        if (m_statusTexts.size() <= static_cast<std::size_t>(Panel))
            m_statusTexts.resize(static_cast<std::size_t>(Panel) + 1);
        m_statusTexts[static_cast<std::size_t>(Panel)] = Text;
    }
    // A negative Panel is announced but not kept, so StatusText never returns it.
    emit StatusPosted(Text, Panel);
}

const std::string &Session::StatusText(int Panel) const
{
    // The static empty text keeps the returned reference valid for a panel that was never written.
    static const std::string none;
    return Panel >= 0 && static_cast<std::size_t>(Panel) < m_statusTexts.size()
               ? m_statusTexts[static_cast<std::size_t>(Panel)]
               : none;
}

void Session::StatusMessageBeep(const std::string &Text)
{
    ShowStatus(Text, 0);
    emit BeepRequested();
}

void Session::SetMainCaption()
{
    emit MainCaptionChanged(UserName + ", " + "база"_w + ": ");
}

void Session::PlaySoundFile(const std::string &FileName)
{
    std::error_code ec;
    // The name is checked in its UTF-8 form with an error code, so a bad path is skipped without
    // an exception; the signal still carries the Windows-1251 name.
    if (FileName.empty() || !std::filesystem::is_regular_file(WinToUtf8(FileName), ec))
        return;
    emit SoundRequested(FileName);
}

void Session::SetReportRangeCaption(const std::string &Caption)
{
    OptionsPeriod.ReportRangeCaption = Caption;
    emit ReportRangeChanged(Caption);
}

} // namespace qdm
