// Moving between form pages of the main window's `PageControl1`, closing a
// form page, the pin button, and the refresh of stale pages.
//
// The main window registers the parts these routines work on in
// `MainParts()`. A missing part makes a routine do nothing; an option switch
// that is not registered reads as off.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <string>

namespace qdm {

class TMyTabSheet;

struct MainWindowParts {
    QPointer<QWidget> MainForm;
    QPointer<QTabWidget> PageControl1;
    QPointer<QAbstractButton> PinButton;
    QPointer<QTreeWidget> TreeView1; // the tree of operation kinds
    // Asks the server again for a page that is not current.
    std::function<void(QWidget *page)> RefreshFormSheet;
    // The auto-refresh switches of the options window.
    std::function<bool()> AutoRefreshActiveForm;
    std::function<bool()> AutoRefreshAll;
    // Whether the per-user file pins the form; unregistered: read the file.
    std::function<bool(const std::string &formName)> IsFormPinned;
};
MainWindowParts &MainParts();

// The caption of the journal page, page 0 of `PageControl1`.
std::string JournalPageCaption();
// The form name of the page of free commands.
inline constexpr char kFreeCommandsForm[] = "temp~~~";

// True when the per-user file holds "Pin" true in the form's section.
bool FormIsPinnedInUserFile(const std::string &FormName);

// Activates, in Page's own page control, the page whose caption Page keeps
// as its return caption, when there is one.
void ReturnToCallerPage(TMyTabSheet *Page);
void ActivatePageByCaption(QTabWidget *PageControl, const std::string &Caption);
// Leaves the page (to its caller's page when that is shown, else the
// journal page), empties its questions panel, hides page and tab, and
// resets its request to "·R " + FormName + "·".
void CloseFormPage(QWidget *Page);
// The pin button shows whether the page's form is pinned; released for no
// page, a page without a form name and the page of free commands.
void RefreshPinButton(TMyTabSheet *Page);
// Refreshes the active page or every shown page as the auto-refresh switch
// says, and marks stale (image 0) every page whose stamp is not the current
// one. A hidden (closed) page is never brought back: it is only marked.
void RefreshForms();

} // namespace qdm
