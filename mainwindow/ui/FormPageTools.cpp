/*
 * Builds the helpers of the form pages and ties them together. The preview panel is made first,
 * because the list actions and the soft command runner take it. The key map is made last, because
 * it takes the command runner. A desktop is made and owned here when none is passed. Connect then
 * routes each new sheet to the preview, reload requests to the list actions and focus questions to
 * the key map. The destructor takes the preview panel back out of the page factory.
 */
#include "mainwindow/ui/FormPageTools.h"

#include "mainwindow/ui/CommandConsole.h"
#include "mainwindow/ui/DesktopServices.h"
#include "mainwindow/ui/FormListActions.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/MainKeyMap.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/QuestionsPanel.h"
#include "mainwindow/ui/SoftCommandRunner.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"

namespace qdm {

FormPageTools::FormPageTools(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                             DesktopServices *Desktop)
    : m_form(Form), m_dispatcher(Dispatcher), m_pages(Pages)
{
    // m_ownDesktop is declared before m_preview, so a desktop made here is destroyed after every
    // panel that was given a reference to it.
    if (!Desktop) {
        m_ownDesktop = std::make_unique<QtDesktopServices>();
        Desktop = m_ownDesktop.get();
    }
    m_preview = std::make_unique<PreviewPanel>(Pages, *Desktop);
    m_questions = std::make_unique<QuestionsPanel>(Form, Dispatcher, Pages);
    m_lists = std::make_unique<FormListActions>(Form, Dispatcher, Pages, *m_preview);
    m_commands = std::make_unique<SoftCommandRunner>(Form, Dispatcher, Pages, *Desktop, *m_preview);
    m_console = std::make_unique<CommandConsole>(Form, Dispatcher);
    m_keys = std::make_unique<MainKeyMap>(Form, Form.Actions(), *m_commands, Dispatcher);
    // The list actions are made before the runner and the key map exist, so they get both
    // afterwards through these setters.
    m_lists->SetSoftCommandRunner(m_commands.get());
    m_lists->SetKeyMap(m_keys.get());
    Connect();
}

FormPageTools::~FormPageTools()
{
    // Clears the factory's preview panel, so the factory holds no pointer to the panel that is
    // destroyed with this object.
    m_pages.Factory().SetPreviewPanel(nullptr);
}

void FormPageTools::Connect()
{
    PreviewPanel *preview = m_preview.get();
    // From now on, every sheet the pages make gets its content attached to the preview.
    connect(&m_pages, &FormPages::SheetMade, preview,
            [preview](TMyTabSheet *sheet) { preview->AttachContent(sheet); });
    connect(m_questions.get(), &QuestionsPanel::ReloadRequested, m_lists.get(),
            [this](bool withoutAnswers, bool refreshOthers) {
                // A reload refreshes the lists, without answers if asked; only with refreshOthers
                // does the dispatcher also refresh the forms.
                m_lists->BceButtonClick(withoutAnswers);
                if (refreshOthers)
                    m_dispatcher.RefreshForms();
            });
    // The console and a question of a form page take Enter themselves.
    m_keys->SetFocusQuery([console = m_console.get(), questions = m_questions.get()] {
        // The console is checked first, so it wins even when a question control also holds focus.
        if (console->HasFocus())
            return KeyFocus::Console;
        return questions->HoldsFocus() ? KeyFocus::QuestionControl : KeyFocus::Other;
    });
}

} // namespace qdm
