// The session: the login state of the one logged-in user, the tables the
// login fills, the link's settings, the option switches the logic reads, the
// dialogs door and the messages the program gives outside its own controls.
//
// One `Session` is made in main() and handed by reference to every window
// and routine that uses it; there is no other program-wide mutable state
// (`ExeDir`, fixed for the run, is in core/ExeDir.h). Tests make a fresh
// session per test. Everything here belongs to the GUI thread.
//
// The members keep the system's own names (`Credentials`, `Aliases`,
// `FormsRegistry`, `DataStamp` ...). At start every text is '', every number
// 0, every flag off, except where a member says otherwise; `ResetLoginState`
// puts the login state back to that (the main window does it when it is
// created). Texts are Windows-1251.
//
// Messages: the status texts are kept here (`StatusText`) and announced as
// they change (`ShowStatus`, `StatusMessageBeep`), and the caption, the
// sounds and the period marks are announced (`SetMainCaption`,
// `PlaySoundFile`, `SetReportRangeCaption`) by the signals below; the main
// window connects them and shows them. Unconnected, they do nothing, so logic and tests run
// without windows. Connect them directly (the arguments are plain C++
// types, not registered for queued connections).
#pragma once

#include "core/FontInfo.h"
#include "core/PeriodControls.h"
#include "core/Regimes.h"
#include "core/SparseRows.h"
#include "core/UserDialogs.h"

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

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

// Where the bridge listens and, optionally, the local address to bind the
// connection to ('' lets the system choose). Set by the login.
struct TcpClientSettings {
    std::string Host; // host name or address, Windows-1251 (in practice ASCII)
    int Port = 0;
    std::string BoundIP;
};

// "600A2L@@" padded with blanks to 32 characters.
std::string StartOptionsHeader();

// The form name in a page's request text or caption ("·R BAL·X" -> "BAL");
// "·F" gives "F"; an empty result gives "temp~~~".
std::string FormNameFromCaption(const std::string &S);

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // --- The login state --------------------------------------------------
    SparseRows<AliasRow, AliasRows> Aliases;
    SparseRows<FormRow, RegistryRows> FormsRegistry;
    int FormsCount = 0;

    std::string UserName;
    std::string Credentials;                          // user, "·", password, "·"
    std::string OptionsHeader = StartOptionsHeader(); // at most 32 characters
    std::string ModeKey;                              // at most 24 characters
    std::string FormArgs;
    std::string ExchangeDir; // upper case, trailing "\"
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
    int PeriodColor = 0; // background of new form pages, 0xRRGGBB
    std::string OperatorFilter;
    FontInfo FormFont;

    // --- The link's settings (not touched by `ResetLoginState`) -------------
    bool TcpMode = false;  // the TCP/IP bridge; off: the exchange directory
    bool IdleFlag = false; // cleared by every exchange, set by the idle timer
    TcpClientSettings IdTCPClient1;
    // How long the TCP link waits for the answer frame before it asks
    // "Нет ответа от сервера. Подождать еще?" (milliseconds).
    int AnswerWaitMs = 120000;

    // --- The options (written by the options window) ----------------------
    HeaderRegimes CurrentHeaderRegimes;
    OptionRegimes Regimes;
    PeriodControls OptionsPeriod;
    SoundFiles Sounds;
    // The screen's width in pixels (the windows keep it up to date); font
    // sizes and window positions are scaled by it.
    int CurrentScreenWidth = 1024;

    // --- Routines on the login state ---------------------------------------
    // Every login-state member above back to its start value: texts '',
    // numbers 0, flags off, both tables empty, `FormsCount` 0, and
    // `OptionsHeader` = `StartOptionsHeader()`. The link's settings, the
    // options and the dialogs stay.
    void ResetLoginState();
    // Empties `Aliases` and the server and client rows (3..1000) of
    // `FormsRegistry`, writes the three built-in rows and sets `FormsCount`
    // to 3. The login calls it before it fills the tables, so a second login
    // never sees the first one's definitions or forms.
    void ClearLoginTables();
    // The alias of Name: the Value of the first row in use whose Key equals
    // Name with its Latin letters upper-cased; Name itself when there is none.
    std::string LookupAlias(const std::string &Name) const;
    // The Caption of the first registry row whose Name equals the last path
    // component of Name (after the last "\" or "/"), Latin letters
    // upper-cased; "TEMP~~~" when no row matches.
    std::string FormCaptionByName(const std::string &Name) const;
    // Appends (Name, Caption) at row `FormsCount` of `FormsRegistry` and
    // counts it; false, and nothing written, when the table is full.
    bool AppendFormsRegistryRow(const std::string &Name, const std::string &Caption);

    // --- Where the keyboard went -------------------------------------------
    // `EditorEntered`: the keyboard went into an input control (a question's
    // control, an account field, the editor's date or comment) and not into
    // a list since (a form list, the journal). While it is on, the mouse
    // moving over a list does not take the keyboard out of the input.
    bool EditorEntered() const { return m_editorEntered; }
    void NoteInputEntered() { m_editorEntered = true; }
    void NoteListEntered() { m_editorEntered = false; }

    // --- Dialogs ------------------------------------------------------------
    // The installed dialogs; never null (`StderrDialogs` until one is set).
    // For window code only: logic hands its messages back instead.
    UserDialogs &Dialogs() const;
    // Installs `d` (not owned); nullptr restores the fallback. Returns the
    // previous one.
    UserDialogs *SetDialogs(UserDialogs *d);

    // --- Messages -----------------------------------------------------------
    // Text into status panel `Panel` (0-based) of the main window: kept as
    // the panel's text and announced (`StatusPosted`).
    void ShowStatus(const std::string &Text, int Panel);
    // The text last put into status panel Panel; '' when none was.
    const std::string &StatusText(int Panel) const;
    // ShowStatus(Text, 0), then the default beep: an action that cannot run.
    void StatusMessageBeep(const std::string &Text);
    // The main caption: `UserName` + ", база: ".
    void SetMainCaption();
    // Plays FileName when the file exists; a missing file is silently skipped.
    void PlaySoundFile(const std::string &FileName);
    // Stores the main menu's period marks and announces them.
    void SetReportRangeCaption(const std::string &Caption);

signals:
    // Text was posted for status panel Panel.
    void StatusPosted(const std::string &Text, int Panel);
    // A status message asked for the system's beep.
    void BeepRequested();
    // The main window's caption changed to Caption.
    void MainCaptionChanged(const std::string &Caption);
    // An existing sound file is to be played without waiting.
    void SoundRequested(const std::string &FileName);
    // The main menu item `ReportRange` shows Caption.
    void ReportRangeChanged(const std::string &Caption);

private:
    mutable StderrDialogs m_fallbackDialogs;
    UserDialogs *m_dialogs = nullptr;
    std::vector<std::string> m_statusTexts; // by panel
    bool m_editorEntered = false;
};

} // namespace qdm
