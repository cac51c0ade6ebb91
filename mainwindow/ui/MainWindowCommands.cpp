#include "mainwindow/ui/MainWindowCommands.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/HelpPage.h"
#include "mainwindow/ui/CommandDesktop.h"
#include "mainwindow/ui/FormListActions.h"
#include "mainwindow/ui/MainMenu.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/FormFonts.h"
#include "widgets/ScreenCapture.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TPageControl.h"

#include <QAction>
#include <QTextEdit>
#include <QToolButton>

namespace qdm {

namespace {

constexpr int kClientFormsPage = 2;
constexpr int kConsolePage = 3;
const char kJournalFontSection[] = "JOP~FONT";

} // namespace

MainWindowCommands::MainWindowCommands(TForm1 &Form, AnswerDispatcher &Dispatcher,
                                       CommandDesktop *Desktop)
    : QObject(&Form), m_form(Form), m_dispatcher(Dispatcher), m_session(Form.session()),
      m_ownDesktop(Desktop ? nullptr : std::make_unique<CommandDesktop>()),
      m_desktop(Desktop ? Desktop : m_ownDesktop.get())
{
    ConnectMenu();
    ConnectToolBar();
}

MainWindowCommands::~MainWindowCommands() = default;

void MainWindowCommands::ConnectMenu()
{
    const MainMenu *menu = m_form.MainMenu1();
    auto join = [this](QAction *item, void (MainWindowCommands::*handler)()) {
        connect(item, &QAction::triggered, this, handler);
    };
    join(menu->Registration(), &MainWindowCommands::RegistrationClick);
    join(menu->N11(), &MainWindowCommands::N11Click);
    join(menu->N4(), &MainWindowCommands::N4Click);
    join(menu->N6(), &MainWindowCommands::N6Click);
    join(menu->N7(), &MainWindowCommands::N7Click);
    join(menu->N18(), &MainWindowCommands::N18Click);
    join(menu->Help1(), &MainWindowCommands::Help1Click);
}

void MainWindowCommands::ConnectToolBar()
{
    auto join = [this](QToolButton *button, void (MainWindowCommands::*handler)()) {
        connect(button, &QToolButton::clicked, this, handler);
    };
    join(m_form.SpeedButton2(), &MainWindowCommands::SpeedButton2Click);
    join(m_form.SpeedButton9(), &MainWindowCommands::SpeedButton9Click);
    join(m_form.SpeedButton11(), &MainWindowCommands::SpeedButton11Click);
    join(m_form.FontButton(), &MainWindowCommands::FontButtonClick);
}

void MainWindowCommands::ConnectFormLists(FormListActions &Lists)
{
    connect(m_form.MainMenu1()->N5(), &QAction::triggered, &Lists, &FormListActions::N5Click);
    connect(m_form.ReloadButton(), &QToolButton::clicked, &Lists,
            [&Lists] { Lists.BceButtonClick(); });
}

void MainWindowCommands::RegistrationClick()
{
    QWidget *dialog = m_form.LoginDialog();
    if (!dialog)
        return;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindowCommands::N11Click()
{
    m_form.close();
}

void MainWindowCommands::N4Click()
{
    m_form.SpeedButton1()->click();
}

// The page is chosen by the program, not by the user: the left pane's
// page-change handler does not run, and [Layout] keeps the user's choice.
void MainWindowCommands::N6Click()
{
    m_form.PageControl2()->setCurrentIndex(kClientFormsPage);
}

void MainWindowCommands::N7Click()
{
    m_session.Dialogs().ShowInfo("Запрос еще не обрабатывается"_w);
}

void MainWindowCommands::SpeedButton9Click()
{
    N7Click();
}

void MainWindowCommands::N18Click()
{
    CopyMainFormImage(&m_form);
}

void MainWindowCommands::Help1Click()
{
    HelpFailure failure = CheckHelpPage(ExeDir);
    if (failure == HelpFailure::None && !m_desktop->OpenDocument(HelpIndexPath(ExeDir)))
        failure = HelpFailure::NoAssociation;
    if (failure != HelpFailure::None)
        m_session.Dialogs().ShowError(HelpFailureMessage(failure, ExeDir));
}

void MainWindowCommands::SpeedButton2Click()
{
    const std::string request = "R " + m_session.LookupAlias("__SYS001");
    const LinkReply reply =
        m_dispatcher.Requests().Send({request, 'R', "R", HeaderKind::Options, {}});
    // The button asked: the report's page comes to the front.
    m_dispatcher.ProcessServerAnswer(reply, 'R', "TabSheet", Asker::User);
}

void MainWindowCommands::SpeedButton11Click()
{
    m_form.PageControl2()->setCurrentIndex(kConsolePage);
    m_form.CMDRichEdit()->setFocus();
}

void MainWindowCommands::FontButtonClick()
{
    OpenPages &pages = m_dispatcher.Pages();
    const FormPage *page = pages.Current();
    const bool journal = pages.JournalActive();
    if (!journal && !page)
        return;
    const std::string section =
        journal ? std::string(kJournalFontSection) : FormNameFromCaption(page->FormName);
    LoadFormFont(m_session, section, m_session.FormFont);
    QFont font = ToQFont(m_session.FormFont, m_form.font());
    if (!m_desktop->ChooseFont(&m_form, font))
        return;
    m_session.FormFont = FontInfoOf(font);
    if (journal)
        m_form.ApplyFormFont(m_session.FormFont);
    else if (page->Content == PageContent::List)
        pages.SetFont(pages.CurrentIndex(), m_session.FormFont);
    SaveFormFont(section, m_session.FormFont, m_session.CurrentScreenWidth);
}

} // namespace qdm
