// The regimes of the options window in the per-user file: section
// [Regimes], one key per control of the regimes tab (named after the
// control, in the tab's order, settings/SettingsKeys.h), and [Path]
// ClientFormsDir.
//
// The values live in the session (`CurrentHeaderRegimes`, `Regimes`,
// core/Regimes.h); the options window shows them through the accessors
// below, so the window and the file agree on one list of regimes.
#pragma once

#include <string>

namespace qdm {

class Session;

// The kind of control a regime is shown by; it decides how the value is
// stored and what a missing key reads as.
enum class RegimeKind {
    CheckBox,    // "1"/"0"; missing: unchanged
    RadioButton, // "1"/"0"; missing: unchanged; one of a group of three
    LabeledEdit, // the text; missing: unchanged
    Edit,        // the text; missing: "cgi"
};

// The number of regimes, and the key and kind of regime I (0-based, in the
// tab's order).
int RegimeCount();
const char *RegimeKey(int I);
RegimeKind RegimeKindOf(int I);
// The caption of its control (check box, radio button or the edit's label;
// '' for the plain edit, which has none).
std::string RegimeCaption(int I);
// The session value of regime I: a switch (check box, radio button) or a
// text (edits); the other pointer is null.
bool *RegimeSwitch(Session &S, int I);
std::string *RegimeText(Session &S, int I);
// The value as stored: "1"/"0" or the text.
std::string RegimeValueText(Session &S, int I);

// Switches radio button I on and the other buttons of its group off.
void CheckRegimeRadio(Session &S, int I);

// Writes every regime under [Regimes], then [Path] ClientFormsDir := the
// text of "ClientFormsEdit", and `ClientFormsDir` := the same text. False
// when IniPath is '' or a write failed.
bool SaveRegimes(Session &S, const std::string &IniPath);

// Reads [Regimes] back: a switch missing from the file keeps its value, a
// labelled edit keeps its text, the plain edit reads as "cgi". A radio
// button read as on switches the others of its group off. IniPath '' reads
// nothing.
void LoadRegimes(Session &S, const std::string &IniPath);

// The whole number a labelled edit's Text holds, spaces around it allowed;
// false when the text is not one.
bool RegimeNumber(const std::string &Text, long long &Value);

// The interval of the idle time-out in milliseconds: "Отключение от сервера
// после (минут)" × 60000; 0 (the time-out is off) when the text is not a
// number above 0. Very large values are held at the longest interval a timer
// takes.
int TimeOutIntervalMs(const Session &S);

} // namespace qdm
