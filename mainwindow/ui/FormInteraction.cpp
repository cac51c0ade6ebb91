/*
 * Builds the form-page helpers (preview, questions panel, list actions, soft-command runner,
 * console and key map) and wires them to the dispatcher and to each other. The order of
 * construction follows their needs: the list actions and runner take the preview, and the key map
 * takes the runner. `Connect` runs last, once every helper exists. The destructor clears the
 * dispatcher's panel slots only while they still point at this object's panels.
 */
#include "mainwindow/ui/FormInteraction.h"

#include "mainwindow/ui/AnswerDispatcher.h"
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
#include "widgets/TMyListBox.h"

namespace qdm {

FormInteraction::FormInteraction(TForm1 &Form, DesktopServices *Desktop) : m_form(Form)
{
    // Without a desktop from the caller, the object makes and owns a `QtDesktopServices`. One that
    // is passed in is only borrowed and must outlive this object.
    if (!Desktop) {
        m_ownDesktop = std::make_unique<QtDesktopServices>();
        Desktop = m_ownDesktop.get();
    }
    m_preview = std::make_unique<PreviewPanel>(Form, *Desktop);
    m_questions = std::make_unique<QuestionsPanel>(Form);
    m_lists = std::make_unique<FormListActions>(Form, *m_preview);
    m_commands = std::make_unique<SoftCommandRunner>(Form, *Desktop, *m_preview);
    m_console = std::make_unique<CommandConsole>(Form);
    m_keys = std::make_unique<MainKeyMap>(Form, Form.Actions(), *m_commands);
    m_lists->SetSoftCommandRunner(m_commands.get());
    m_lists->SetKeyMap(m_keys.get());
    Connect();
}

FormInteraction::~FormInteraction()
{
    AnswerDispatcher &d = m_form.Dispatcher();
    // The dispatcher gets nullptr, and so its do-nothing part, only while it still holds this
    // object's panel; a panel installed since is left alone. The `unique_ptr` members are
    // destroyed after this body, so the dispatcher never points at a freed panel.
    if (&d.QuestionsPanel() == m_questions.get())
        d.SetQuestionsPanel(nullptr);
    if (&d.PreviewPanel() == m_preview.get())
        d.SetPreviewPanel(nullptr);
}

void FormInteraction::Connect()
{
    AnswerDispatcher &d = m_form.Dispatcher();
    d.SetQuestionsPanel(m_questions.get());
    d.SetPreviewPanel(m_preview.get());
    QuestionsPanel *questions = m_questions.get();
    FormListActions *lists = m_lists.get();
    PreviewPanel *preview = m_preview.get();
    connect(&d, &AnswerDispatcher::QuestionsArrived, questions, &QuestionsPanel::ShowQuestions);
    connect(&d, &AnswerDispatcher::FormListFilled, lists, &FormListActions::ListBoxClick);
    // New page content goes to the preview first; a form list also gets its click, key and
    // double-click handlers.
    connect(&d, &AnswerDispatcher::FormContentCreated, lists,
            [lists, preview](TMyTabSheet *page, QWidget *content) {
                preview->AttachContent(page, content);
                if (auto *list = qobject_cast<TMyListBox *>(content))
                    lists->AttachList(list);
            });
    connect(questions, &QuestionsPanel::ReloadRequested, lists,
            [this, lists](QObject *sender, bool refreshOthers) {
                lists->BceButtonClick(sender);
                if (refreshOthers)
                    m_form.Pages().RefreshForms();
            });
    // The console and a question of a form page take Enter themselves.
    m_keys->SetFocusQuery([console = m_console.get(), questions] {
        // The console is checked before the questions panel, so focus in the console wins.
        if (console->HasFocus())
            return KeyFocus::Console;
        return questions->HoldsFocus() ? KeyFocus::QuestionControl : KeyFocus::Other;
    });
}

} // namespace qdm
