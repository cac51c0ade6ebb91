/*
 * Handles what the user does in a form page's list. A click reports the line in the status bar,
 * asks the server for the line's function menu and account, and rebuilds the page's function
 * buttons. A double-click, Enter or Space picks a line: on a lookup page it fills the control that
 * opened the lookup, and on the request list it sends the line as a request. A typed character
 * moves to the search edit. Lists get their handlers when `FormPages` makes a sheet with a list.
 * The key map and soft-command runner are set from outside, and each may be absent.
 */
#include "mainwindow/ui/FormListActions.h"

#include "core/MachineQueries.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/ui/AccountEditor.h"
#include "mainwindow/FormLineCommands.h"
#include "mainwindow/Questions.h"
#include "mainwindow/ui/FormControls.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/MainKeyMap.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/SoftCommandRunner.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "widgets/CaptionedEdit.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TMultiline.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qdm {
namespace {

// Frees, last first, the children of Panel that Free accepts: what the
// click of the line before made on the panel.
template <class Pred> void FreeMadeByClick(QWidget *Panel, Pred Free)
{
    // The children are copied first and walked from the last one, so freeing one does not upset
    // the walk.
    const std::vector<QWidget *> children = ChildWidgets(Panel);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Free(*it))
            FreeControl(*it);
    }
}

// The function panel's flow: the search field's label follows its edit and
// takes no place of its own.
void LayOutFunctionPanel(QWidget *Panel, CaptionedEdit *Search)
{
    // Search may be null; then only the flow layout runs.
    QLabel *label = Search ? Search->EditLabel() : nullptr;
    FlowLayout(Panel, false, 5);
    if (label) {
        // After the flow layout, the label is raised and the edit put back at the left edge at its
        // own height, so the label takes no place in the flow.
        label->raise();
        Search->move(0, Search->y());
        label->show();
    }
}

std::string LineText(const TMyListBox *List, int Row)
{
    return QStringToWin(List->LineText(Row));
}

std::string RequestListCaption()
{
    // Compared with the current page's caption to tell the request-list page apart.
    return "Список запросов"_w;
}

} // namespace

FormListActions::FormListActions(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                                 PreviewPanel &Preview, QObject *parent)
    : QObject(parent), m_form(Form), m_dispatcher(Dispatcher), m_pages(Pages),
      m_session(Dispatcher.session()), m_preview(Preview)
{
    // A sheet made with a list gets its handlers at once; a sheet without one has nothing to
    // attach.
    connect(&Pages, &FormPages::SheetMade, this, [this](TMyTabSheet *Sheet) {
        if (TMyListBox *list = Sheet->Parts().List)
            AttachList(list);
    });
    connect(&Dispatcher, &AnswerDispatcher::FormListFilled, this,
            &FormListActions::ClickSelectedLineOfPage);
}

// The list of a filled page is clicked as if the user chose its current line, so its buttons and
// account match the new lines. A page without a sheet or a list is skipped.
void FormListActions::ClickSelectedLineOfPage(int Index)
{
    TMyTabSheet *sheet = m_pages.SheetOf(Index);
    if (TMyListBox *list = sheet ? sheet->Parts().List.data() : nullptr)
        ListBoxClick(list);
}

TMyTabSheet *FormListActions::SheetOf(const TMyListBox *List) const
{
    // A list belongs to a sheet only when its direct parent is a `TMyTabSheet`; otherwise the
    // result is null and the handlers below do nothing.
    return List ? qobject_cast<TMyTabSheet *>(List->parentWidget()) : nullptr;
}

void FormListActions::AttachList(TMyListBox *List)
{
    // Each call adds its own connections; they end when the list or this object is destroyed.
    connect(List, &TMyListBox::Clicked, this, [this, List] { ListBoxClick(List); });
    connect(List, &TMyListBox::DoubleClicked, this, [this, List] { ListBoxDblClick(List); });
    connect(
        List, &TMyListBox::KeyPressed, this,
        [this, List](int key, Qt::KeyboardModifiers shift) { ListBoxKeyDown(List, key, shift); });
    connect(List, &TMyListBox::CharacterTyped, this,
            [this, List](const QString &text) { ListBoxKeyPress(List, text); });
}

// An empty lookup result is not kept, so a failed lookup is tried again on the next click.
std::string FormListActions::LocalAddress()
{
    // Looked up once: the lookup may wait for the name service.
    if (m_localAddress.empty())
        m_localAddress = LocalIpAddress();
    return m_localAddress;
}

void FormListActions::ListBoxClick(TMyListBox *List)
{
    TMyTabSheet *sheet = SheetOf(List);
    // Nothing happens while the journal page is active, or for a list that is not on a sheet.
    if (!List || !sheet || m_pages.Model().JournalActive())
        return;
    // Paints the new selection now, before the requests below wait on the server.
    List->repaint();
    const int row = List->currentRow();
    const bool chosen = row >= 0 && row < List->count();
    if (List->count() > 0) {
        const int n = row + 1;
        m_session.ShowStatus("Строка  "_w + std::to_string(n) + " (" +
                                 std::to_string(n * 100 / List->count()) + "%)",
                             0);
    }
    // The row is stored as the page's selected line even when it is -1.
    m_pages.Model().SetSelectedLine(sheet->Index(), row);
    QWidget *custom = sheet->Parts().CustomPanel;
    QWidget *function = sheet->Parts().FunctionPanel;
    CaptionedEdit *search = sheet->Parts().SearchEdit;
    // On the function panel everything except the search edit and its label goes. On the custom
    // panel only function buttons go, so its other controls stay.
    FreeMadeByClick(function, [search](const QWidget *w) {
        return w != search && (!search || w != search->EditLabel());
    });
    FreeMadeByClick(custom,
                    [](QWidget *w) { return dynamic_cast<FunctionButton *>(w) != nullptr; });
    // Without a chosen line nothing is reported or asked.
    if (chosen)
        m_dispatcher.Requests().Send(
            {FunctionMenuText(LocalAddress(), m_session.UserName, LineText(List, row)),
             'E',
             "E",
             HeaderKind::Options,
             {}});
    // With no line chosen, the buttons are built from row 0's commands.
    MakeFunctionButtons(List, custom, chosen ? row : 0);
    // Updated again at the end, because the account query below may enable New and Replace.
    UpdateDeleteHint(m_form.Actions());
    m_form.update();
    // The account is asked for only for a chosen line; otherwise the account choice is set to
    // `NotAnAccountText`.
    if (chosen)
        QueryAccount(LineText(List, row), function);
    else
        m_form.Actions().ChooseAccount(NotAnAccountText());
    // Each panel is laid out and shown only after its new controls exist.
    if (function) {
        LayOutFunctionPanel(function, search);
        SetOwnedVisible(function, true);
    }
    if (custom) {
        FlowLayout(custom, false, 5);
        SetOwnedVisible(custom, true);
    }
    UpdateDeleteHint(m_form.Actions());
}

void FormListActions::MakeFunctionButtons(TMyListBox *List, QWidget *CustomPanel, int Row)
{
    if (!CustomPanel)
        return;
    // The texts are indexed by slot, 1 to 20; a slot with an empty text gets no button.
    const auto texts = CollectSlotTexts(List->Commands(), Row);
    const QAction *trace = m_form.Actions()[Command::TraceButton];
    for (int slot = 1; slot <= 20; ++slot) {
        const std::string &text = texts[static_cast<std::size_t>(slot)];
        if (text.empty())
            continue;
        const std::string command = SplitSlotText(text).SoftCommand;
        const std::string caption = FunctionButtonCaption(slot, text);
        auto *button = new FunctionButton(slot, command, WinToQString(caption), CustomPanel);
        button->setToolTip(WinToQString(command));
        // Width is the caption's text width plus 20 pixels; height is the button's own size hint.
        button->resize(TextWidthForFont(m_form.font(), caption) + 20, button->sizeHint().height());
        // Slot 20's button has red text.
        if (slot == 20) {
            QPalette p = button->palette();
            p.setColor(QPalette::ButtonText, Qt::red);
            button->setPalette(p);
        }
        // Buttons are made hidden; `SetOwnedVisible` on the panel in `ListBoxClick` shows them.
        button->hide();
        connect(button, &QPushButton::clicked, this,
                [this, button] { FunctionButtonClick(button); });
        // The account choice is cleared before each button and the stamp set from its command, so
        // after the loop the stamp is the last button's.
        m_form.Actions().ChooseAccount({});
        // A command containing "KEY=" in any case runs at once while the trace button is checked.
        if (UpperCaseWin(command).find("KEY=") != std::string::npos && trace && trace->isChecked())
            FunctionButtonClick(button);
        m_form.Actions().ChooseStamp(StampOfSoftCommand(command));
        // A command that starts with "DIR " also shows its directory in the preview, trimmed: "DIR
        // /tmp " shows "/tmp".
        if (command.compare(0, 4, "DIR ") == 0)
            m_preview.ShowDirectory(TrimCopy(command.substr(4)));
    }
}

void FormListActions::QueryAccount(const std::string &Line, QWidget *FunctionPanel)
{
    const std::string x = AccountWordOfLine(Line);
    // A line without an account word gives no query; then nothing is sent and the account choice
    // becomes `NotAnAccountText`.
    const std::optional<std::string> query = AccountQuery(x);
    if (!query) {
        m_form.Actions().ChooseAccount(NotAnAccountText());
        return;
    }
    const LinkReply reply =
        m_dispatcher.Requests().Send({*query, 'E', "E", HeaderKind::Options, {}});
    // `ReadAccountAnswer` is told whether the link failed. An editor is made only for an editable
    // account with a function panel to hold it.
    const AccountAnswer a = ReadAccountAnswer(x, reply.Answer, reply.LinkFailed());
    m_form.Actions().ChooseAccount(a.SelectedAccount);
    if (a.Outcome == AccountAnswer::Account && a.Editable && FunctionPanel)
        MakeAccountEditor(FunctionPanel, x, a);
}

void FormListActions::MakeAccountEditor(QWidget *FunctionPanel, const std::string &X,
                                        const AccountAnswer &A)
{
    // The editor lives on the function panel, so the next click's `FreeMadeByClick` removes it.
    AccountEditor *editor =
        AccountEditor::Make(*FunctionPanel, m_form.font(), X, A.Parent, A.Title, A.Deletable);
    editor->SetReplaceHint(ReplaceAccountHint(X, A));
    // Focus entering any account edit reaches `eventFilter` below.
    for (QLineEdit *edit : editor->Edits())
        edit->installEventFilter(this);
    connect(editor, &AccountEditor::Changed, this, &FormListActions::AccountEditChanged);
    // New and Replace act on the account while its edits have the focus.
    CommandActions &actions = m_form.Actions();
    actions[Command::NewButton]->setEnabled(true);
    actions.SetHint(Command::NewButton, NewAccountHint());
    actions[Command::ReplaceButton]->setEnabled(true);
    actions.SetHint(Command::ReplaceButton, editor->ReplaceHint());
}

bool FormListActions::eventFilter(QObject *, QEvent *Event)
{
    // Focus entering an account edit counts as input for the session; the event is never consumed.
    if (Event->type() == QEvent::FocusIn)
        m_session.NoteInputEntered();
    return false;
}

void FormListActions::ListBoxDblClick(TMyListBox *List, bool FromEnter)
{
    OpenPages &pages = m_pages.Model();
    const int row = List->currentRow();
    const std::string line = LineText(List, row);
    // On the request-list page a line is itself a request, sent with its first character as the
    // kind. An empty line sends nothing, and nothing else happens either.
    if (pages.CurrentCaption() == RequestListCaption()) {
        if (!line.empty())
            m_dispatcher.SendAndProcess(line, line[0], "TabSheet");
        return;
    }
    QWidget *target = List->SourceControl();
    // Without a source control the page is no lookup. A double-click or Space then defers key 13
    // to the key map; Enter does not, since the key map has already run it.
    if (!target) {
        if (!FromEnter && m_keys)
            m_keys->DeferKey(13);
        return;
    }
    if (row < 0 || row >= List->count())
        return; // no line chosen: nothing to fill
    const std::string value = LookupValueOfLine(line);
    // An editable combo gets the value as its edit text; a non-editable one also gets it as its
    // current item. Its width is the value's text width plus 30, but at least 50 pixels, and its
    // parent is laid out again.
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        combo->setEditText(WinToQString(value));
        if (!combo->isEditable())
            combo->setCurrentText(WinToQString(value));
        combo->resize(std::max(50, TextWidthForFont(m_form.font(), value) + 30), combo->height());
        FlowLayout(combo->parentWidget(), true, 5);
    } else if (auto *grid = qobject_cast<TMultiline *>(target)) {
        FillGrid(grid, SheetOf(List), value);
    }
    // After filling, a pinned lookup page switches back to the page named by its return caption;
    // an unpinned one closes.
    if (const FormPage *active = pages.Current()) {
        if (m_form.Actions()[Command::PinButton]->isChecked())
            pages.ActivateByCaption(active->ReturnCaption);
        else
            pages.ClosePage(pages.CurrentIndex());
    }
    m_session.NoteInputEntered();
    m_dispatcher.RefreshFormsSoon();
    // The keyboard goes back to the question the line answered, or to the
    // list of the page that opened the lookup once its form has answered
    // (the entry grid has taken it already).
    if (!qobject_cast<QComboBox *>(target))
        return;
    if (target->isVisible())
        target->setFocus();
    else if (TMyTabSheet *active = m_pages.ActiveSheet(); active && active->Parts().List)
        active->Parts().List->setFocus();
}

void FormListActions::FillGrid(TMultiline *Grid, const TMyTabSheet *ListPage,
                               const std::string &Value)
{
    // A marked column with no list request takes no value: a beep, and the grid is left as it is.
    const std::string request = Grid->ColumnListRequest(Grid->MarkCol());
    if (request.empty()) {
        QApplication::beep(); // the marked column takes no list
        return;
    }
    const std::string pageRequest = ListPage ? ListPage->Request() : std::string();
    // The lookup was opened from another column when the page's request does not contain the
    // marked column's request. The first column whose heading names a request in the page's
    // request becomes the marked one: a heading "Code [K1]" matches a page request containing
    // "K1".
    if (pageRequest.find(request) == std::string::npos) {
        // The lookup was opened from another column: fill that one.
        if (Grid->MarkRow() > 0 &&
            !m_form.Actions()[Command::ForceOneOperationCheckBox]->isChecked())
            Grid->SetMarkRow(Grid->GridRowCount() - 1);
        for (int c = 1; c < Grid->columnCount(); ++c) {
            const std::string name = TextBetweenChars(Grid->GridCell(c, 0), '[', ']');
            if (!name.empty() && pageRequest.find(name) != std::string::npos) {
                Grid->SetMarkCol(c);
                break;
            }
        }
    }
    // Mark row 0, the heading, fills every data row of the column: with 4 grid rows, rows 1 to 3
    // get the value. Any other mark row fills only that cell.
    if (Grid->MarkRow() == 0) {
        for (int r = 1; r < Grid->GridRowCount(); ++r)
            Grid->SetGridCell(Grid->MarkCol(), r, Value);
    } else {
        Grid->SetGridCell(Grid->MarkCol(), Grid->MarkRow(), Value);
    }
    Grid->setFocus();
}

void FormListActions::ListBoxKeyDown(TMyListBox *List, int QtKey, Qt::KeyboardModifiers Shift)
{
    OpenPages &pages = m_pages.Model();
    const bool ctrl = Shift & Qt::ControlModifier;
    if (QtKey == Qt::Key_Return || QtKey == Qt::Key_Enter) {
        // The key map has run the page's Enter command; the line is chosen
        // once, and the page closes only when it is still the one shown.
        const TMyTabSheet *own = SheetOf(List);
        // The index is taken before `ListBoxDblClick`, which may close or switch pages.
        const int index = own ? own->Index() : -1;
        ListBoxDblClick(List, true);
        if (index >= 0 && pages.CurrentIndex() == index &&
            !m_form.Actions()[Command::PinButton]->isChecked())
            pages.ClosePage(index);
    } else if (QtKey == Qt::Key_Space) {
        ListBoxDblClick(List);
    } else if (ctrl && QtKey == Qt::Key_A) {
        List->selectAll();
    } else if (ctrl && QtKey == Qt::Key_C) {
        // Ctrl+C copies the selected lines, each ended by CR LF; with nothing selected the
        // clipboard is left as it is.
        QString text;
        for (int row : List->SelectedRows())
            text += List->LineText(row) + QStringLiteral("\r\n");
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    } else if (ctrl && QtKey == Qt::Key_R) {
        // Ctrl+R reloads the current page.
        BceButtonClick();
    }
}

void FormListActions::ListBoxKeyPress(TMyListBox *List, const QString &Text)
{
    TMyTabSheet *sheet = SheetOf(List);
    QLineEdit *search = sheet ? sheet->Parts().SearchEdit.data() : nullptr;
    if (!search)
        return;
    // A typed character starts a search: the focus moves to the search edit, its text becomes that
    // character, and the caret goes to its end.
    search->setFocus();
    search->setText(Text);
    search->setCursorPosition(static_cast<int>(Text.size()));
}

void FormListActions::FunctionButtonClick(QAbstractButton *Button)
{
    const std::string caption =
        qobject_cast<QPushButton *>(Button) ? QStringToWin(Button->text()) : std::string();
    const int key = FunctionButtonKey(caption);
    // Keys 126 to 130 stand for slots 15 to 19: key 128 runs slot 17 after a 1 ms timer. Without a
    // runner they are deferred like any other key.
    if (key >= 126 && key <= 130 && m_runner) {
        // No key reaches slots 15..19: their buttons run their commands
        // themselves, after the click, as a deferred key would.
        QTimer::singleShot(1, m_runner,
                           [runner = m_runner, slot = key - 111] { runner->RunSoftButton(slot); });
        return;
    }
    // Every other key is deferred to the key map; without a key map the click does nothing.
    if (m_keys)
        m_keys->DeferKey(key);
}

void FormListActions::BceButtonClick(bool WithoutAnswers)
{
    OpenPages &pages = m_pages.Model();
    if (const FormPage *page = pages.Current()) {
        const int i = pages.CurrentIndex();
        // The current page's stamp is cleared and, when asked, its request stripped of answers
        // before the refresh. The refresh runs even when no page is current.
        pages.SetStamp(i, "");
        if (WithoutAnswers)
            pages.SetRequest(i, RequestWithoutAnswers(page->Request));
    }
    m_dispatcher.RefreshActivePage();
}

void FormListActions::N5Click()
{
    std::string alias = m_session.LookupAlias("F");
    // With no alias the request is "F" itself, so alias[0] below always exists and serves as the
    // kind.
    if (alias.empty())
        alias = "F";
    const LinkReply reply =
        m_dispatcher.Requests().Send({alias, alias[0], "F", HeaderKind::Options, {}});
    // The answer is shown as a page under letter F, as asked by the user.
    m_dispatcher.ProcessServerAnswer(reply, 'F', "TabSheet", Asker::User);
    // Chosen from the menu, the list is what the user works in next: the
    // keyboard goes to it, so that the arrows and Enter choose a form (the
    // pointer gives it the focus by moving over it).
    if (TMyTabSheet *active = m_pages.ActiveSheet(); active && active->Parts().List)
        active->Parts().List->setFocus(Qt::OtherFocusReason);
}

} // namespace qdm
