// Every section and key of the two settings files, named once with its
// default: "qdm.ini" (the machine's settings, `QdmIniPath`) and the per-user
// file (`UserIniPath`, settings/UserSettingsFile.h). Routines read and write
// the files through these names only (platform/ProfileFile.h):
//
//     ini.ReadString(keys::FinBox.Section, keys::FinBox.Key, keys::FinBox.Default)
//
// Section names match without regard to case. Numbers are written in
// decimal, flags as "1" and "0". Sections whose name is made at run time
// (a form's name, a window's name, a path) have a function giving the name.
#pragma once

#include <string>

namespace qdm::keys {

struct TextKey {
    const char *Section;
    const char *Key;
    const char *Default;
};
struct IntKey {
    const char *Section;
    const char *Key;
    int Default;
};
struct BoolKey {
    const char *Section;
    const char *Key;
    bool Default;
};
// A history list of the login dialog: keys Prefix + "0", "1", ... up to the
// first missing or empty one.
struct HistoryList {
    const char *Section;
    const char *Prefix;
};

// ---- "qdm.ini" --------------------------------------------------------------

// The login dialog's connection.
inline constexpr char CommonDefinitions[] = "Common Definitions";
inline constexpr TextKey HostPort{CommonDefinitions, "HostPort", "192.168.0.10:3000"};
inline constexpr TextKey FinBox{CommonDefinitions, "FinBox", "C:\\_REG_"};
inline constexpr TextKey User{CommonDefinitions, "User", "REG"};
inline constexpr HistoryList HostPortHistory{"HostPort", "HostPort"};
inline constexpr HistoryList FinBoxHistory{"Boxes", "FinBox"};
inline constexpr HistoryList UserHistory{"Users", "User"};
inline constexpr BoolKey ConnectionTcp{"Connection", "TCP", true};
inline constexpr BoolKey ConnectionBox{"Connection", "BOX", false};

// The journal's look and its column widths (pixels). A missing width is the
// pixel width of its sample text in the grid's font, a fixed number, or the
// rest of the grid's width.
inline constexpr BoolKey JournalTraditional{"Journal View", "Traditional", true};
inline constexpr BoolKey JournalTable{"Journal View", "Table", false};
inline constexpr char TraditionalViewSection[] = "TraditionalView";
inline constexpr char TableViewSection[] = "TableView";
struct JournalColumnKey {
    const char *Key;
    const char *Sample; // '' when the width is a number or the rest
    int Pixels;         // the width without a sample; -1: the rest
};
inline constexpr JournalColumnKey JcAdjust{"jcAdjust", "", 18};
inline constexpr JournalColumnKey JcOper{"jcOper", "000", 0};
inline constexpr JournalColumnKey JcDate{"jcDate", "00.00", 0};
inline constexpr JournalColumnKey JcSum{"jcSum", " 0000000000 ", 0};
inline constexpr JournalColumnKey JcTraditional{"jcTraditional", "", -1};
inline constexpr JournalColumnKey JcStamp1{"jcStamp1", " SUPERVISOR ", 0};
inline constexpr JournalColumnKey JcStamp2{"jcStamp2", " 9999999999 ", 0};
inline constexpr JournalColumnKey JcStamp3{"jcStamp3", " AAAA-999 ", 0};
inline constexpr JournalColumnKey JcText{"jcText", "", -1};
inline constexpr JournalColumnKey JcComment{"jcComment", "", -1};

// Fonts: the default font, the journal's font and one section per form,
// named by the form's name. A key missing in a form's or the journal's
// section takes the [FormDefault] value; the defaults below are those of
// [FormDefault] (its screen width defaults to the current screen's).
inline constexpr char DefaultFontSection[] = "FormDefault";
inline constexpr char JournalFontSection[] = "JOP~FONT";
inline constexpr char FontName[] = "FontName";
inline constexpr char FontSize[] = "FontSize";
inline constexpr char FontPitch[] = "FontPitch";
inline constexpr char FontStyle[] = "FontStyle";
inline constexpr char FontScreenWidth[] = "ScreenWidth";
inline constexpr char DefaultFontName[] = "Courier";
inline constexpr int DefaultFontSize = 10;
inline constexpr int DefaultFontPitch = 1; // fixed pitch
inline constexpr int DefaultFontStyle = 0; // regular

// Window positions: section "Form_" + the window's component name +
// "_Position". ScreenResolution is written, never read.
inline std::string FormPositionSection(const std::string &ComponentName)
{
    return "Form_" + ComponentName + "_Position";
}
inline constexpr char PositionScreenResolution[] = "ScreenResolution";
inline constexpr char PositionTop[] = "Top";
inline constexpr char PositionLeft[] = "Left";
inline constexpr char PositionHeight[] = "Height";
inline constexpr char PositionWidth[] = "Width";
inline constexpr int DefaultTop = 0;
inline constexpr int DefaultLeft = 0;
inline constexpr int DefaultHeight = 600;
inline constexpr int DefaultWidth = 800;

// [Workbooks]: the directory the workbooks named by report blocks are looked
// up in ("C:\REPORTS\BAL.XLS" is "REPORTS/BAL.XLS" there, letters in any
// case); a relative directory is taken under the program's directory.
inline constexpr TextKey WorkbooksDirectory{"Workbooks", "Directory", "workbooks"};

// ---- The per-user file -----------------------------------------------------

// [Regimes]: one key per control of the options window's regimes tab, named
// after the control, in the order they are stored, with the control's
// default ("1"/"0" for switches, the text for edits).
struct RegimeKey {
    const char *Key;
    const char *Default;
};
inline constexpr char RegimesSection[] = "Regimes";
inline constexpr RegimeKey Regimes[] = {
    {"SumsWithCommas", "0"},
    {"SumsWithPoint", "1"},
    {"SaveSourceDocument", "0"},
    {"UseServerCache", "0"},
    {"F7SafeOpeartion", "0"}, // the check box's name as stored files spell it
    {"SafeDUVO", "0"},
    {"PingBeforeRequestCheckBox", "0"},
    {"ShowHTMLCheckBox", "0"},
    {"ShowNCheckBox", "0"},
    {"AutoRefreshNo", "1"},
    {"AutoRefreshActiveForm", "0"},
    {"AutoRefreshAll", "0"},
    {"TimeoutValue", "5"},
    {"LongAccountNameChkBox", "0"},
    {"ClientFormsEdit", ""},
    {"CheckBoxCreateDirSystemButtons", "1"},
    {"CheckBoxCreateDirSoftButtons", "0"},
    {"LabeledEditAutoCloseForm", "15"},
    {"LabeledEditMinOpenForms", "20"},
    {"CheckBoxUsePreviewBrowserWindow", "1"},
    {"EditListProgramsForSidePanel", ""},
};

// [Path]: the client forms' directory; a missing key means `ExeDir`.
inline constexpr TextKey ClientFormsDir{"Path", "ClientFormsDir", ""};

// [Layout]: the active page of the main window's left page control.
inline constexpr IntKey TreeOrCMD{"Layout", "TreeOrCMD", 0};

// [OpenForms]: the form pages open at the end of the run; the numbered keys
// are the key + i in decimal, from 0 (texts in code page 866).
inline constexpr IntKey OpenFormsCount{"OpenForms", "Count", -1};
inline constexpr IntKey OpenFormsActive{"OpenForms", "ActiveForm", -1};
inline constexpr TextKey OpenFormCaption{"OpenForms", "FormCaption", "-"};
inline constexpr TextKey OpenFormHint{"OpenForms", "FormHint", "-"};
inline constexpr TextKey OpenFormPredok{"OpenForms", "FormPredok", ""};
// A count beyond the pages a page control can hold is read no further.
inline constexpr int MaxOpenFormsRecorded = 1000;

// [Sounds]: one key per sound edit of the options window.
inline constexpr TextKey OperRegSuccessSound{"Sounds", "OperRegSuccessEdit", "A,C,"};
inline constexpr TextKey GeneralErrorSound{"Sounds", "GeneralErrorSoundEdit", "A,C,"};

// The function-key arguments of a form: section FormName + " Arguments",
// keys "1" to "255" (lines in code page 866).
inline std::string ArgumentsSection(const std::string &FormName)
{
    return FormName + " Arguments";
}
inline constexpr int MaxArgumentRows = 255;

// The pin of a form: section named by the form's name.
inline constexpr char Pin[] = "Pin";
inline constexpr bool DefaultPin = false;

// The entry grid's column widths: section named by the operation kind's
// path (`NodePath`), one key per column heading.
inline constexpr int DefaultGridColumnWidth = 125;

} // namespace qdm::keys
