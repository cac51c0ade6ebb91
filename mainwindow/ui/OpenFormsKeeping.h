// What the main window keeps of its form pages beyond the moment:
// * at the end of a run the open pages are recorded in the per-user file
//   ([OpenForms], settings/OpenFormsRecord.h) for the next login to reopen
//   them (`RestoreOpenForms`), and the cache directory is emptied;
// * the pin button stores the pin of the active page's form (section named
//   after the form, key "Pin"), so that every page of that form, in this
//   run and later ones, shows it pinned.
//
// The record goes to the file of the user whose login brought the pages
// (the login's last step names it, `SetUserFile`), never to the file of a
// user whose login failed since, and not at all before a login has
// completed: a run that never logged in leaves the last record as it was.
#pragma once

#include <QObject>
#include <string>

namespace qdm {

class OpenPages;
class TForm1;

class OpenFormsKeeper : public QObject {
    Q_OBJECT
public:
    // Joins Form's `RunEnding` (the open forms recorded), `RunEnded` (the
    // cache directory emptied) and the pin button's click; a child of Form.
    // Pages: the open pages it records and pins.
    OpenFormsKeeper(TForm1 &Form, OpenPages &Pages);

    // The per-user file of the completed login whose pages are shown.
    void SetUserFile(const std::string &Path) { m_userFile = Path; }
    const std::string &UserFile() const { return m_userFile; }

    // Records the open pages (pages/OpenPagesRecord.h) in that file; false (nothing written) before
    // a completed login, and false after an error box when the file could not be written.
    bool SaveOpenForms();
    // The pin button was pressed: on the journal page it is released again
    // (the journal cannot be pinned); on a form page its state is stored for
    // the form, "1" pressed, "0" released. A write that fails puts the
    // button back and says so.
    void PinButtonClick();

private:
    TForm1 &m_form;
    OpenPages &m_pages;
    std::string m_userFile;
};

} // namespace qdm
