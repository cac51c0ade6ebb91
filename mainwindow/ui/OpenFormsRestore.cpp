/*
 * Reopens the pages saved for a user. The left pane's page is chosen first from the layout key.
 * Then every saved page except the active one is restored in record order, and the active one is
 * restored last. That page is made current without the usual page-change handling, its stamp is
 * cleared, and it is refreshed at once. Each page goes through `RestoreOpenForm`, which prepares a
 * stale list page; a client form's text is read again from its file.
 */
#include "mainwindow/ui/OpenFormsRestore.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "link/LocalPath.h"
#include "mainwindow/ClientForms.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "widgets/PageTabs.h"

#include <QDir>

namespace qdm {

namespace {

bool IsClientFormRequest(const std::string &Hint)
{
    // `rfind` starting at position 0 only matches at the start, so this tests whether the hint
    // begins with "G ".
    return Hint.rfind("G ", 0) == 0;
}

// The file of a client form's path (Windows-1251, without ".RPT"), found
// with its directories and its name compared without regard to case; ''
// when there is none.
std::string ClientFormFile(const std::string &FormPath)
{
    // A path without a directory separator gives no file.
    const std::size_t slash = FormPath.find_last_of("\\/");
    if (slash == std::string::npos)
        return {};
    // The directory part keeps its trailing separator and is mapped to a local directory.
    const QDir dir(QString::fromStdString(LocalDirPath(FormPath.substr(0, slash + 1))));
    const QString wanted = WinToQString(FormPath.substr(slash + 1)) + QStringLiteral(".RPT");
    // File names are compared without regard to case, and the first matching entry wins.
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry).toStdString();
    return {};
}

} // namespace

std::string ClientFormRequest(const std::string &SavedHint)
{
    // Expects the hint to begin with "G ", as `IsClientFormRequest` checks. Dropping those two
    // characters and trimming gives the form's path.
    const std::string path = TrimCopy(SavedHint.substr(2));
    const std::string file = ClientFormFile(path);
    const std::string text = file.empty() ? std::string() : ClientFormText(file);
    // When the file is missing or its text is empty, only the saved line is sent, behind
    // `kDotText`.
    if (text.empty())
        return kDotText + SavedHint;
    // For example, the hint "G C:\f\A" becomes `kDotText` + "G C:\f\A", CRLF, then the text of the
    // file A.RPT found in C:\f\.
    return kDotText + "G " + path + "\r\n" + text;
}

std::optional<int> RestoreOpenForm(AnswerDispatcher &Dispatcher, const SavedFormPage &Saved)
{
    Session &S = Dispatcher.session();
    // The journal page is never prepared; only its marker is returned.
    if (Saved.Caption == JournalPageCaption())
        return kJournalPage;
    // A page whose request is missing from the record cannot be asked for.
    if (Saved.Hint == keys::OpenFormHint.Default)
        return std::nullopt;
    const std::string name = SavedFormName(Saved.Hint);
    // A form name the session does not know gives no page.
    if (S.FormCaptionByName(name).empty())
        return std::nullopt;
    const std::string request =
        IsClientFormRequest(Saved.Hint) ? ClientFormRequest(Saved.Hint) : kDotText + Saved.Hint;
    const int i = Dispatcher.PrepareFormPage(name, Saved.Caption, PageContent::List, request);
    OpenPages &pages = Dispatcher.Pages();
    // The stamp "000" leaves the page stale, so it is asked for when it is shown.
    pages.SetStamp(i, "000");
    pages.SetReturnCaption(i, Saved.Predok);
    return i;
}

void RestoreOpenForms(TForm1 &Form, AnswerDispatcher &Dispatcher, const std::string &Path)
{
    if (Path.empty())
        return;
    const keys::IntKey &layout = keys::TreeOrCMD;
    // The left pane's page comes from the layout key, or from its default when the key is missing.
    const int left = ProfileFile(Path).ReadInteger(layout.Section, layout.Key, layout.Default);
    Form.ShowLeftPage(left);

    const OpenFormsRecord record = ReadOpenFormsRecord(Path);
    // A record whose count is below 1 restores nothing beyond the left pane's page.
    if (record.Count < 1)
        return;
    const int count = static_cast<int>(record.Pages.size());
    // The active entry is skipped here so that it is restored last.
    for (int i = 0; i < count; ++i)
        if (i != record.Active)
            RestoreOpenForm(Dispatcher, record.Pages[static_cast<std::size_t>(i)]);
    // If the active index lies outside the record, the other pages stay restored but none is made
    // current.
    if (record.Active < 0 || record.Active >= count)
        return;
    const std::optional<int> active =
        RestoreOpenForm(Dispatcher, record.Pages[static_cast<std::size_t>(record.Active)]);
    if (!active)
        return;
    OpenPages &pages = Dispatcher.Pages();
    {
        // The guard lasts only for this block, so changing the current page here does not run the
        // usual page-change handling.
        auto quiet = Form.QuietPageChanges();
        pages.SetCurrent(*active);
    }
    // The reload of the active page.
    if (*active != kJournalPage)
        pages.SetStamp(*active, "");
    Dispatcher.RefreshFormSheet(*active);
}

} // namespace qdm
