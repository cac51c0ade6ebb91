/*
 * Joins four command actions (the request list, help, account turnover and font) to handlers of
 * its own when it is made. The server-forms list and reload actions are joined to a
 * `FormListActions` only when `ConnectFormLists` is called. The handlers show a "not yet" box,
 * open the help index through the desktop, send the turnover report request and pass its reply to
 * the dispatcher, or let the user choose a page font and store it. `m_desktop` points either at
 * the desktop passed in or at one this object owns.
 */
#include "mainwindow/ui/MainWindowCommands.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/HelpPage.h"
#include "mainwindow/ui/FormListActions.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/FormFonts.h"
#include "widgets/CommandActions.h"
#include "widgets/CommandDesktop.h"
#include "widgets/ScreenFonts.h"

#include <QAction>

namespace qdm {

namespace {

// The font section used for the journal, in place of a form name.
const char kJournalFontSection[] = "JOP~FONT";

} // namespace

MainWindowCommands::MainWindowCommands(TForm1 &Form, AnswerDispatcher &Dispatcher,
                                       CommandDesktop *Desktop)
    : QObject(&Form), m_form(Form), m_dispatcher(Dispatcher), m_session(Form.session()),
      m_ownDesktop(Desktop ? nullptr : std::make_unique<CommandDesktop>()),
      m_desktop(Desktop ? Desktop : m_ownDesktop.get())
{
    ConnectCommands();
}

MainWindowCommands::~MainWindowCommands() = default;

void MainWindowCommands::ConnectCommands()
{
    CommandActions &actions = m_form.Actions();
    // `this` is the connection's context, so every joined handler stops being called once this
    // object is destroyed.
    auto join = [this, &actions](Command C, void (MainWindowCommands::*handler)()) {
        connect(actions[C], &QAction::triggered, this, handler);
    };
    // The calculator (`SpeedButton9`) runs this one too.
    join(Command::N7, &MainWindowCommands::N7Click);
    join(Command::Help1, &MainWindowCommands::Help1Click);
    join(Command::SpeedButton2, &MainWindowCommands::SpeedButton2Click);
    join(Command::FontButton, &MainWindowCommands::FontButtonClick);
}

void MainWindowCommands::ConnectFormLists(FormListActions &Lists)
{
    CommandActions &actions = m_form.Actions();
    connect(actions[Command::N5], &QAction::triggered, &Lists, &FormListActions::N5Click);
    connect(actions[Command::ReloadButton], &QAction::triggered, &Lists,
            [&Lists] { Lists.BceButtonClick(); });
}

void MainWindowCommands::N7Click()
{
    m_session.Dialogs().ShowInfo("Запрос еще не обрабатывается"_w);
}

void MainWindowCommands::Help1Click()
{
    // The help page is checked first, and the index is opened only if that check passes. A failed
    // open counts as `NoAssociation`. Any failure ends in exactly one error box built from its
    // reason.
    HelpFailure failure = CheckHelpPage(ExeDir);
    if (failure == HelpFailure::None && !m_desktop->OpenDocument(HelpIndexPath(ExeDir)))
        failure = HelpFailure::NoAssociation;
    if (failure != HelpFailure::None)
        m_session.Dialogs().ShowError(HelpFailureMessage(failure, ExeDir));
}

void MainWindowCommands::SpeedButton2Click()
{
    // The request is "R " followed by whatever alias the session maps to "__SYS001".
    const std::string request = "R " + m_session.LookupAlias("__SYS001");
    const LinkReply reply =
        m_dispatcher.Requests().Send({request, 'R', "R", HeaderKind::Options, {}});
    // Handed on without a sender: the report's page is filled where it
    // stands among the tabs, and the page the user is on stays in front.
    m_dispatcher.ProcessServerAnswer(reply, 'R', "TabSheet", Asker::Program);
}

void MainWindowCommands::FontButtonClick()
{
    OpenPages &pages = m_dispatcher.Pages();
    const FormPage *page = pages.Current();
    const bool journal = pages.JournalActive();
    // There is nothing to change when the journal is not active and no form page is current.
    if (!journal && !page)
        return;
    // The journal uses its fixed section; a form page uses the form name taken from its caption.
    const std::string section =
        journal ? std::string(kJournalFontSection) : FormNameFromCaption(page->FormName);
    // The stored font for that section is loaded first, so the dialog opens showing it.
    LoadFormFont(m_session, section, m_session.FormFont);
    const std::optional<QFont> font =
        m_desktop->ChooseFont(&m_form, ToQFont(m_session.FormFont, m_form.font()));
    // If the dialog is cancelled, nothing is changed or saved.
    if (!font)
        return;
    UseFormFont(m_session, FontInfoOf(*font));
    // The journal applies the font to the window, and a list page applies it to its list. Any
    // other page only has the font saved. In every case the font is saved together with the
    // current screen width.
    if (journal)
        m_form.ApplyFormFont(m_session.FormFont);
    else if (page->Content == PageContent::List)
        pages.SetFont(pages.CurrentIndex(), m_session.FormFont);
    SaveFormFont(section, m_session.FormFont, m_session.CurrentScreenWidth);
}

} // namespace qdm
