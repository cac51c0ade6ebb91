// The login state of the one logged-in user, and the two tables the login
// fills: the alias table and the registry of form names and captions.
//
// Everything here lives for the whole run and is used from the GUI thread
// only. Texts are Windows-1251. `ResetLoginState` puts every variable back to
// its start value (the main window calls it when it is created).
//
// `ExeDir` (the program's home) is in core/ExeDir.h; it is fixed for the run
// and not touched by `ResetLoginState`. There is no shared settings-file
// object: every routine that reads or writes a settings file opens its own.
#pragma once

#include "core/CommandsNArray.h"
#include "core/ExeDir.h"
#include "core/FontInfo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace qdm {

struct AliasRow {
    std::string Key;   // trimmed, Latin letters upper-cased
    std::string Value; // trimmed; '' ends the rows in use
};

struct FormRow {
    std::string Name; // upper case
    std::string Caption;
    std::string Third; // kept, never used
};

constexpr int AliasRows = 1001;    // rows 0..1000
constexpr int RegistryRows = 1001; // rows 0..1000
constexpr int BuiltInForms = 3;    // rows 0..2 of the registry

extern std::array<AliasRow, AliasRows> Aliases;
extern std::array<FormRow, RegistryRows> FormsRegistry;
extern int FormsCount;

// "600A2L@@" padded with blanks to 32 characters.
std::string StartOptionsHeader();

extern std::string UserName;
extern std::string Credentials;
extern std::string OptionsHeader;
extern std::string ModeKey;
extern std::string FormArgs;
extern std::string ExchangeDir;
extern std::string BaseExchangeDir;
extern std::string NewYearExchangeDir;
extern std::string ClientFormsDir;
extern std::string DataStamp;
extern bool LoggedIn;
extern bool TreeEnabled;
extern std::uint16_t FirstYear;
extern std::uint16_t SecondYear;
extern std::uint16_t ReportYear;
extern std::uint16_t PeriodFromDay;
extern std::uint16_t PeriodFromMonth;
extern std::uint16_t PeriodToDay;
extern std::uint16_t PeriodToMonth;
extern std::uint16_t TodayDay;
extern std::uint16_t TodayMonth;
extern std::string DayText;
extern std::string MonthText;
extern std::string ReportYearText;
extern int PeriodColor; // background of new form pages, 0xRRGGBB
extern std::string CurrentOperationKey;
extern std::string AccountToSelect;
extern std::string SelectedAccount;
extern std::string SelectedStamp;
extern std::string JournalFilter;
extern std::string OperatorFilter;
extern int AutotrackRow;
extern std::uint16_t KeyHeld; // 16 while Shift is held, else 0
extern bool EditorEntered;
extern int ConnectionIcon;
extern int RateIcon;
extern std::string RateText;
extern std::string RateUnitText;
extern FontInfo FormFont;
extern int WindowsVersionCode;
extern std::string AboutExtraText;

// Every variable above (not `ExeDir`) back to its start value: texts '',
// numbers 0, flags off, both tables empty, `FormsCount` 0, and
// `OptionsHeader` = `StartOptionsHeader()`.
void ResetLoginState();

// Empties `Aliases` and the server and client rows (3..1000) of
// `FormsRegistry`, writes the three built-in rows and sets `FormsCount` to 3.
// The login calls it before it fills the tables, so a second login never
// sees the first one's definitions or forms.
void ClearLoginTables();

// The alias of Name: the Value of the first row in use whose Key equals Name
// with its Latin letters upper-cased; Name itself when there is none.
std::string LookupAlias(const std::string &Name);

// The Caption of the first registry row whose Name equals the last path
// component of Name (after the last "\" or "/"), Latin letters upper-cased;
// "TEMP~~~" when no row matches.
std::string FormCaptionByName(const std::string &Name);

// The form name in a page's request text or caption ("·R BAL·X" -> "BAL");
// "·F" gives "F"; an empty result gives "temp~~~".
std::string FormNameFromCaption(const std::string &S);

// The request sender that `AccountTitle` uses: (Request, CommandLetter,
// Context, Credentials, OptionsHeader, ExchangeDir) -> answer. The link
// installs the real `SendRequest`; with none installed the request fails.
using RequestSender = std::function<std::string(
    const std::string &Request, char Kind, const std::string &Context,
    const std::string &Credentials, const std::string &OptionsHeader, const std::string &Dir)>;
void SetRequestSender(RequestSender Sender);
// Sends through the installed sender; with none installed the answer is
// "Error#0 - Unknown error." (a link failure).
std::string SendThroughRequestSender(const std::string &Request, char Kind,
                                     const std::string &Context, const std::string &Credentials,
                                     const std::string &OptionsHeader, const std::string &Dir);

// The title of an account or form code: the Caption of the first registry
// row 1..1000 whose Name equals Code; otherwise the server's answer to
// "E [n2 Code]". A server error ("E-..."), a link failure or no sender gives
// Code back.
std::string AccountTitle(const std::string &Code);

} // namespace qdm
