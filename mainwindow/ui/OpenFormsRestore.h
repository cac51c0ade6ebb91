// The login's last step on the main window: the layout of the left pane and
// the form pages the user had open, from the per-user file ([Layout],
// [OpenForms], settings/OpenFormsRecord.h). The reopened pages are stale;
// the one that was active becomes active again and is asked for at once,
// the others when they are shown.
#pragma once

#include "settings/OpenFormsRecord.h"

#include <optional>
#include <string>

namespace qdm {

class AnswerDispatcher;
class TForm1;

// The left pane's page, then every saved page (the active one last), in
// the dispatcher's pages.
void RestoreOpenForms(TForm1 &Form, AnswerDispatcher &Dispatcher, const std::string &Path);
// One saved page made or found again, stale, with its return caption: its
// index among the pages, `kJournalPage` for the journal page; none when its
// form is unknown.
std::optional<int> RestoreOpenForm(AnswerDispatcher &Dispatcher, const SavedFormPage &Saved);
// The request of a saved client-form page ("G " + the form's path): the
// first line is all the record keeps, so the form's text is read again from
// its file (found whatever the case of its name); the saved line alone when
// the file is gone.
std::string ClientFormRequest(const std::string &SavedHint);

} // namespace qdm
