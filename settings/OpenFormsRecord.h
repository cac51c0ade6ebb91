// The record of the form pages open at the end of a run, in the per-user
// file, section [OpenForms] (settings/SettingsKeys.h): Count, ActiveForm and
// per page i (from 0) FormCaption + i, FormHint + i (the page's request
// without its leading "·") and FormPredok + i (the caption of the page it
// was opened from), texts in code page 866. The next login reopens the pages
// from it.
#pragma once

#include <string>
#include <vector>

namespace qdm {

struct SavedFormPage {
    std::string Caption;
    std::string Hint; // the request without its leading "·"
    std::string Predok;
    bool operator==(const SavedFormPage &) const = default;
};

struct OpenFormsRecord {
    int Count = -1;  // -1 when there is none
    int Active = -1; // the page that was active; -1 none
    std::vector<SavedFormPage> Pages;
};

// Writes the record. A value is one line of the file: a text of several
// lines (a client form's request carries the whole form after its first
// line) is stored up to its first line break. False when IniPath is '' or a
// write failed.
bool WriteOpenFormsRecord(const std::string &IniPath, const std::vector<SavedFormPage> &Pages,
                          int Active);
// Reads the record: Count and Active as stored (missing: -1), and pages 0 to
// Count - 1 (a missing caption or hint reads as "-").
OpenFormsRecord ReadOpenFormsRecord(const std::string &IniPath);

// The form name of a saved request: the text from its third character up to
// the first "·" or line break, trimmed ("R PLAN·..." gives "PLAN"); the
// whole request when that is ''.
std::string SavedFormName(const std::string &Hint);

} // namespace qdm
