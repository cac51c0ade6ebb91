/*
 * Wires an options window to the main window through Qt connections only, and keeps no state of
 * its own. Menu requests reach the window through a callable, so it can be a window made up front
 * or one made on first use. The window's closing, options-changed and journal-view signals act on
 * the main window and its open pages. ConnectOptionsWindow bundles the pieces for a window that
 * already exists, with the window itself as the context of its menu joints.
 */
#include "mainwindow/ui/OptionsWindowLink.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/FormFonts.h"
#include "settings/ui/TOptionsForm.h"

#include <QDateEdit>
#include <functional>

namespace qdm {

namespace {

// Step 5 of "Close": the list of the active page takes its form's font.
void ApplyActivePageFont(Session &S, OpenPages &Pages)
{
    // With no active page there is nothing to restyle, so the font step ends here.
    const FormPage *page = Pages.Current();
    if (!page)
        return;
    const std::string section = PageFontSection(page->Request);
    // An empty section comes from a request with no "R " in it, or with only spaces after it, and
    // no font is loaded.
    if (section.empty())
        return;
    // The font goes into the session's FormFont for any page that names a section, but only a list
    // page is given it.
    LoadFormFont(S, section, S.FormFont);
    if (page->Content == PageContent::List)
        Pages.SetFont(Pages.CurrentIndex(), S.FormFont);
}

// After the header was rebuilt: the active form page is stale, and the
// pages are refreshed a second later as the auto-refresh regime says.
void MarkActivePageStale(TForm1 &Form, OpenPages &Pages)
{
    // Clearing the stamp is what makes the active page stale; with no active page, only the timer
    // starts.
    if (Pages.Current())
        Pages.SetStamp(Pages.CurrentIndex(), "");
    Form.EnableBceButtonClickTimer();
}

// "Сегодня" of the menu: the period today, the options applied as "Close"
// does, and the editor's operation date today.
void NoNameClick(TOptionsForm &Options, TForm1 &Form)
{
    // The period is set to today before Button1Click applies the options as "Close" does, so the
    // applied options carry today's period.
    Options.TodayOptionsButtonClick();
    Options.Button1Click();
    // The picker is found by its object name; when the multiline panel has no such child, the date
    // step is skipped.
    if (auto *picker =
            Form.PanelMultiline()->findChild<QDateEdit *>(QStringLiteral("OperDateTimePicker")))
        picker->setDate(QDate::currentDate());
}

} // namespace

std::string PageFontSection(const std::string &Request)
{
    // The request must equal kDotText followed by "F" exactly; a longer request goes on to the "R
    // " search.
    if (Request == kDotText + "F")
        return "F";
    // Only the first "R " counts; for "Q R Sales·x" the rest is "Sales·x", cut at the dot and
    // trimmed to "Sales"; with no dot, all of the rest is kept.
    const std::size_t r = Request.find("R ");
    if (r == std::string::npos)
        return {};
    const std::string rest = Request.substr(r + 2);
    return TrimCopy(rest.substr(0, rest.find(kDot)));
}

void ConnectOptionsMenu(TForm1 &Form, QObject *Context,
                        const std::function<TOptionsForm &()> &Options)
{
    MainMenu *menu = Form.MainMenu1();
    QObject::connect(menu, &MainMenu::PeriodOptionsRequested, Context,
                     [Options] { Options().ShowOptions(TOptionsForm::Period); });
    QObject::connect(menu, &MainMenu::OptionsRequested, Context,
                     [Options] { Options().ShowOptions(); });
    QObject::connect(menu, &MainMenu::TodayRequested, Context,
                     [Options, &Form] { NoNameClick(Options(), Form); });
}

void ConnectOptionsWindowToMainWindow(TOptionsForm &Options, TForm1 &Form, OpenPages &Pages)
{
    QObject::connect(&Options, &TOptionsForm::Closing, &Form, [&Form, &Pages] {
        Form.SavePosition();
        ApplyActivePageFont(Form.session(), Pages);
    });
    QObject::connect(&Options, &TOptionsForm::OptionsChanged, &Form,
                     [&Form, &Pages] { MarkActivePageStale(Form, Pages); });
    // Table true chooses the table look and clears the traditional one; false does the reverse.
    QObject::connect(&Options, &TOptionsForm::JournalViewChanged, &Form,
                     [&Form](bool Table) { Form.ChooseJournalView(!Table, Table); });
}

void ConnectOptionsWindow(TOptionsForm &Options, TForm1 &Form, AnswerDispatcher &Dispatcher)
{
    // The window is the context here, so these menu connections end when the window is destroyed.
    ConnectOptionsMenu(Form, &Options, [&Options]() -> TOptionsForm & { return Options; });
    ConnectClockCaptions(Options, *Form.MainMenu1());
    ConnectOptionsWindowToMainWindow(Options, Form, Dispatcher.Pages());
    QObject::connect(&Dispatcher, &AnswerDispatcher::UsersListArrived, &Options,
                     &TOptionsForm::SetUsers);
}

} // namespace qdm
