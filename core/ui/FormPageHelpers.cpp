/*
 * Holds the main window's shared parts and uses them to switch, close, pin-check and refresh form
 * pages on the main page control. A page finds its caller by the caption stored in its
 * HelpKeyword. Refreshing and pin checks go through optional callbacks in MainWindowParts. When
 * there is no pin callback, the Pin key of the user's ini file decides instead.
 */
#include "core/ui/FormPageHelpers.h"

#include "core/LoginState.h"
#include "core/SettingsFiles.h"
#include "core/Win1251.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/MyComponents.h"
#include "platform/ProfileFile.h"

#include <vector>

namespace qdm {

MainWindowParts &MainParts()
{
    // Created on first call; every caller shares this one instance, so the window must fill it
    // before the helpers find anything.
    static MainWindowParts parts;
    return parts;
}

std::string JournalPageCaption()
{
    return "* Журнал операций *"_w;
}

bool FormIsPinnedInUserFile(const std::string &FormName)
{
    const std::string path = UserIniPath();
    // Without a user ini path the form counts as unpinned, and no file is opened.
    return !path.empty() && TIniFile(path).ReadBool(FormName, "Pin", false);
}

void ReturnToCallerPage(TMyTabSheet *Page)
{
    if (!Page)
        return;
    QTabWidget *own = Page->PageControl();
    // The caller is looked up on the main page control but selected only if the page's own control
    // holds it.
    QWidget *caller = FindPageByCaption(MainParts().PageControl1, Page->HelpKeyword());
    if (own && caller && own->indexOf(caller) >= 0)
        own->setCurrentWidget(caller);
}

void ActivatePageByCaption(QTabWidget *PageControl, const std::string &Caption)
{
    QWidget *page = FindPageByCaption(MainParts().PageControl1, Caption);
    if (PageControl && page && PageControl->indexOf(page) >= 0)
        PageControl->setCurrentWidget(page);
}

void CloseFormPage(QWidget *Page)
{
    if (!Page)
        return;
    auto *sheet = qobject_cast<TMyTabSheet *>(Page);
    QTabWidget *pc = MainParts().PageControl1;
    // Selection moves only when the closing page is the current one. A caller that is the page
    // itself or whose tab is hidden is passed over for the first tab.
    if (pc && pc->currentWidget() == Page) {
        QWidget *caller = sheet ? FindPageByCaption(pc, sheet->HelpKeyword()) : nullptr;
        const int callerIndex = caller ? pc->indexOf(caller) : -1;
        if (caller && caller != Page && pc->isTabVisible(callerIndex))
            pc->setCurrentIndex(callerIndex);
        else if (pc->count() > 0)
            pc->setCurrentIndex(0);
    }
    if (QWidget *questions = FindChildByName(Page, "QuestionsPanel"))
        FreeOwnedComponents(questions);
    // The page is hidden, not deleted. It keeps a request naming its form, which is also its hint.
    if (sheet) {
        sheet->SetTabVisible(false);
        sheet->hide();
        const std::string request = "·R "_w + sheet->FormName() + "·"_w;
        SetHint(sheet, request);
        sheet->SetRequest(request);
    }
}

void RefreshPinButton(TMyTabSheet *Page)
{
    QAbstractButton *pin = MainParts().PinButton;
    if (!pin)
        return;
    bool pinned = false;
    // Unnamed pages and the free-commands form are never shown as pinned.
    if (Page && !Page->FormName().empty() && Page->FormName() != kFreeCommandsForm) {
        pinned = MainParts().IsFormPinned ? MainParts().IsFormPinned(Page->FormName())
                                          : FormIsPinnedInUserFile(Page->FormName());
    }
    pin->setChecked(pinned);
}

void RefreshForms()
{
    QTabWidget *pc = MainParts().PageControl1;
    if (!pc)
        return;
    const auto &parts = MainParts();
    // A missing callback counts as false.
    const bool active = parts.AutoRefreshActiveForm && parts.AutoRefreshActiveForm();
    const bool all = parts.AutoRefreshAll && parts.AutoRefreshAll();
    if (active && parts.RefreshFormSheet)
        parts.RefreshFormSheet(pc->currentWidget());

    // A refresh re-enters the dispatcher, which may add or close pages: work
    // on a guarded snapshot.
    std::vector<QPointer<QWidget>> pages;
    // Index 0 is skipped; the snapshot's guarded pointers become null for pages deleted during a
    // refresh, and those fail the cast below.
    for (int i = 1; i < pc->count(); ++i)
        pages.emplace_back(pc->widget(i));
    for (const QPointer<QWidget> &page : pages) {
        auto *sheet = qobject_cast<TMyTabSheet *>(page.data());
        if (!sheet)
            continue;
        // A page whose stamp differs from DataStamp gets image 0.
        if (sheet->PageStamp() != DataStamp)
            sheet->SetImageIndex(0);
        if (!all)
            continue;
        if (sheet->TabVisible()) {
            if (parts.RefreshFormSheet)
                parts.RefreshFormSheet(sheet);
        } else {
            // A closed page stays closed; it is asked again when reopened.
            sheet->SetPageStamp("0");
            sheet->SetImageIndex(0);
        }
    }
}

} // namespace qdm
