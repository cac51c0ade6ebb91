/*
 * Turns each server answer into what the main window shows. `ProcessServerAnswer` reduces the sent
 * command, frames errors and picks a route from the letter and context: a form page, a text page,
 * the command-line page, a pop-up window, the journal, the user list or the operation tree.
 * `FindOrCreateFormPage` finds or adds a form page, and `PrepareFormPage` builds its panels,
 * search edit and list or text edit once, then reapplies the list's palette, font and buttons on
 * every call. `ShowServerForm` parses a form answer into coloured lines and commands, keeps the
 * selection and scroll position, stamps the page and runs follow-up requests. `RefreshFormSheet`
 * resends a page's request when its stamp differs from `DataStamp`. Widget work goes through
 * `g_form`, which `SetDispatcherWindow` sets, and each hook of `AnswerHooks` is skipped when it is
 * unset.
 */
#include "mainwindow/ui/ServerAnswers.h"

#include "core/AnswerChecks.h"
#include "core/LoginState.h"
#include "core/SettingsFiles.h"
#include "core/UserDialogs.h"
#include "core/Win1251.h"
#include "core/ui/ControlHelpers.h"
#include "core/ui/FormPageHelpers.h"
#include "core/ui/LabeledEdit.h"
#include "mainwindow/AnswerRouting.h"
#include "mainwindow/ServerFormText.h"
#include "mainwindow/ui/TForm1.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace qdm {
namespace {

// QPointer becomes null once the window is destroyed, so every use below checks it before touching
// the window's timer, grid or status bar.
QPointer<TForm1> g_form;
// Shared by all calls of RunFollowUps, because processing a follow-up's answer can run further
// follow-ups inside the same call chain.
int g_followUpDepth = 0;

constexpr char kCrLf[] = "\r\n";
constexpr char kPopupProperty[] = "PopupAnswer";

// Without a SendRequest hook the send yields the error text "E-00" instead of a server answer.
// Otherwise the request goes out with the global Credentials and ExchangeDir.
std::string Send(const std::string &request, char letter, const std::string &context,
                 const std::string &header)
{
    if (!AnswerHooks().SendRequest)
        return "E-00";
    return AnswerHooks().SendRequest(request, letter, context, Credentials, header, ExchangeDir);
}

// Rebuilds the command in the form ProcessServerAnswer expects as Cmd: credentials, options
// header, separator, then the request.
std::string SentCommand(const std::string &request)
{
    return Credentials + OptionsHeader + "·"_w + request;
}

// FixedSys is asked for first; the system fixed-pitch family is the fallback when FixedSys is not
// installed.
QFont FixedFont(int pointSize)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFamilies({QStringLiteral("FixedSys"), f.family()});
    f.setPointSize(pointSize);
    return f;
}

// The value keeps red in its lowest byte: 0x0000FF gives QColor(255, 0, 0), and 0xFF0000 gives
// QColor(0, 0, 255).
QColor ColourOf(std::uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// Splits on CRLF only, so a lone LF stays inside its line. "a\r\nb\r\n" gives "a" and "b" with no
// empty last line, "a\r\n\r\nb" keeps the empty middle line, and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find(kCrLf, pos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        // Steps over both CRLF bytes; when no CRLF was found, pos passes the end and the loop
        // stops.
        pos = end + 2;
    }
    return lines;
}

bool ActivePageIsJournal()
{
    const QTabWidget *pc = MainParts().PageControl1;
    return pc && pc->currentIndex() >= 0 &&
           QStringToWin(pc->tabText(pc->currentIndex())) == JournalPageCaption();
}

// Only a widget that is a tab of the page control is made current; a null or foreign widget is
// ignored.
void Activate(QWidget *page)
{
    if (QTabWidget *pc = MainParts().PageControl1; pc && page && pc->indexOf(page) >= 0)
        pc->setCurrentWidget(page);
}

// The whole text is replaced on each call. noWrap keeps long lines unbroken, and the page is then
// made the current tab.
void ShowTextPage(QObject *sender, const std::string &caption, const std::string &request,
                  const std::string &answer, bool noWrap)
{
    auto *edit =
        qobject_cast<QTextEdit *>(PrepareFormPage(sender, "", caption, "RichEdit", request));
    if (!edit)
        return;
    edit->clear();
    edit->setReadOnly(true);
    if (noWrap)
        edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setPlainText(WinToQString(answer));
    Activate(edit->parentWidget());
}

void ShowCommandLinePage(QObject *sender, const std::string &reduced, const std::string &answer)
{
    auto *list = qobject_cast<TMyListBox *>(
        PrepareFormPage(sender, kFreeCommandsForm, CommandLinePageCaption(), "ListBox", reduced));
    if (!list)
        return;
    // With updates off, the list is repainted once after all lines are added, not once per added
    // line.
    list->setUpdatesEnabled(false);
    list->clear();
    QStringList lines;
    for (const std::string &l : SplitLines(answer))
        lines << WinToQString(l);
    list->addItems(lines);
    list->setUpdatesEnabled(true);
    Activate(list->parentWidget());
}

// Reuses the pop-up whose title equals the context; otherwise it makes a new tool window that
// stays on top. New windows cascade 20 pixels right and down from the position of the last pop-up
// passed over in the loop. Without any pop-up, the start is below DocPanel and right of the tree
// view.
void ShowPopupAnswer(const std::string &context, const std::string &answer)
{
    TForm1 *form = g_form;
    if (!form)
        return;
    const QPoint doc = form->DocPanel->mapTo(form, QPoint(0, 0));
    int top = doc.y() + form->DocPanel->height();
    int left = form->TreeView1->width();
    QWidget *target = nullptr;
    const QString caption = WinToQString(context);
    // The loop leaves top and left at the last pop-up it passed. Example: DocPanel ends at y 100,
    // the tree is 200 wide and no pop-up exists, so the first window opens at (220, 120) and the
    // next new one at (240, 140). A matching window keeps its stored position, since the 20-pixel
    // step applies only to new windows.
    for (QObject *o : form->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || !w->property(kPopupProperty).toBool())
            continue;
        top = w->property("PopupTop").toInt();
        left = w->property("PopupLeft").toInt();
        if (w->windowTitle() == caption) {
            target = w;
            break;
        }
    }
    QTextEdit *edit = nullptr;
    if (target) {
        edit = target->findChild<QTextEdit *>();
    } else {
        target = new QWidget(form, Qt::Tool | Qt::WindowStaysOnTopHint);
        target->setProperty(kPopupProperty, true);
        top += 20;
        left += 20;
        target->setProperty("PopupTop", top);
        target->setProperty("PopupLeft", left);
        target->setFont(FixedFont(12));
        target->setWindowTitle(caption);
        auto *layout = new QVBoxLayout(target);
        layout->setContentsMargins(0, 0, 0, 0);
        edit = new QTextEdit(target);
        layout->addWidget(edit);
    }
    edit->setReadOnly(true);
    edit->setFont(target->font());
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->clear();
    edit->setPlainText(WinToQString(answer));

    // The width is the widest line plus 30. The height is the line count times the line height,
    // capped so it ends at 480 pixels from the form's top. Example: 16-pixel lines, 40 lines and
    // top 300 give min(640, 180) = 180; with top 500 the cap is -20, so max keeps 16.
    const QFontMetrics fm(target->font());
    const std::vector<std::string> lines = SplitLines(answer);
    int widest = 0;
    for (const std::string &l : lines)
        widest = std::max(widest, fm.horizontalAdvance(WinToQString(l)));
    const int lineHeight = fm.height();
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    // However far the windows are cascaded, the text keeps one line.
    const int textHeight = std::max(lineHeight, std::min(lineHeight * count, 480 - top));
    const QPoint at = form->mapToGlobal(QPoint(left, top));
    target->setGeometry(at.x(), at.y(), widest + 30, textHeight + 50);
    target->show();
}

// Only runs while the journal tab is active. The answer goes back through ProcessServerAnswer as
// letter 'J' with context "J", so this call nests in the one that routed here.
void ReloadJournal(char letter, const std::string &context)
{
    if (!ActivePageIsJournal())
        return;
    const std::string query = JournalReloadQuery();
    const std::string answer = Send(query, letter, context, OptionsHeader);
    ProcessServerAnswer(SentCommand(query), answer, 'J', "J", nullptr);
}

// When parsing fails, the list falls back to the current user alone. Each name equal to UserName
// is marked.
void ShowUsers(const std::string &answer)
{
    bool isError = false;
    std::vector<std::string> names = ParseUsersList(answer, isError);
    if (isError)
        names = {UserName};
    std::vector<bool> marked;
    for (const std::string &n : names)
        marked.push_back(n == UserName);
    if (AnswerHooks().FillUsersList)
        AnswerHooks().FillUsersList(names, marked);
}

// ClosePage entries close the page with that caption and do not count toward the depth. 'A'
// answers are processed with context "AUTO", 'O' is sent and its answer dropped, and 'R' answers
// are processed as a tab sheet. Any other letter sends nothing.
void RunFollowUps(const std::vector<FormFollowUp> &followUps)
{
    for (const FormFollowUp &f : followUps) {
        if (f.kind == FormFollowUp::ClosePage) {
            if (QWidget *page = FindPageByCaption(MainParts().PageControl1, f.Text))
                CloseFormPage(page);
            continue;
        }
        // Each send raises the shared depth until its answer, including that answer's own
        // follow-ups, is processed. A chain of forms that keep asking for each other therefore
        // stops at kMaxFollowUpDepth nested sends, and each dropped request is logged.
        if (g_followUpDepth >= kMaxFollowUpDepth) {
            DebugLog("N:AUTO: too deep, not sent: " + f.Text);
            continue;
        }
        ++g_followUpDepth;
        if (f.Letter == 'A') {
            const std::string answer = Send(f.Text, 'A', "AUTO", OptionsHeader);
            ProcessServerAnswer(SentCommand(f.Text), answer, 'A', "AUTO", nullptr);
        } else if (f.Letter == 'O') {
            Send(f.Text, 'O', "J", OptionsHeader);
        } else if (f.Letter == 'R') {
            const std::string answer = Send(f.Text, 'R', "TabSheet", OptionsHeader);
            ProcessServerAnswer(SentCommand(f.Text), answer, 'R', "TabSheet", nullptr);
        }
        --g_followUpDepth;
    }
}

// Shows a server form answer on its page. False when the form closed its
// own page ("N:AUTO:#CLOSE"): processing then ends at once.
bool ShowServerForm(const std::string &reduced, std::string answer, char letter, QObject *sender)
{
    const FormIdentity id = FormNameAndCaption(reduced, letter);
    // The prepended N:ENTER line is the first thing the parser reads, ahead of the server's own
    // lines.
    if (id.PrependEnterCommand)
        answer = "N:ENTER:R #1\r\n" + answer;
    auto *list = qobject_cast<TMyListBox *>(
        PrepareFormPage(sender, id.Name, id.Caption, "ListBox", reduced));
    // No list means the page could not be made or holds a text edit; processing then carries on as
    // for a shown form.
    if (!list)
        return true;
    auto *page = qobject_cast<TMyTabSheet *>(list->parentWidget());
    if (list->count() == 0)
        list->addItem(QStringLiteral("Waiting for input..."));
    if (sender)
        Activate(page);

    // Captures answer by reference, so the questions step sees the answer after any N:ENTER prefix
    // and receives at most its first 200 characters.
    auto showQuestions = [&] {
        if (AnswerHooks().ShowQuestions)
            AnswerHooks().ShowQuestions(page, answer.substr(0, 200), sender);
    };
    // A questions answer ("Q-") only feeds the questions step; the list keeps its lines and the
    // page keeps its stamp.
    if (answer.compare(0, 2, "Q-") == 0) {
        showQuestions();
        return true;
    }
    if (QWidget *questions = FindChildByName(page, "QuestionsPanel"))
        questions->hide();
    // Row at the list's top-left before clearing; it is scrolled back to the top once the new
    // lines are in, so a reload keeps the view.
    const int topIndex = list->indexAt(QPoint(1, 1)).row();

    ServerFormOptions options;
    options.ShowNLines = AnswerHooks().ShowNLines && AnswerHooks().ShowNLines();
    options.AccountToSelect = AccountToSelect;
    options.StripReportTags = AnswerHooks().StripReportTags;
    options.FormSection = FormNameFromCaption(reduced);
    options.Progress = [](int percent, bool overflow) {
        ShowStatus((overflow ? "Обработано_"_w : "Processed   ") + std::to_string(percent) + "%",
                   1);
    };
    DebugLog("Items.Clear");
    DebugLog("N:=1");
    ServerFormParse parsed = ParseServerForm(answer, options);
    // A line picked by the parser becomes the list's wanted row; AccountToSelect is cleared so the
    // account chosen by an AccountCreated answer is selected only once.
    if (parsed.SelectLine >= 0) {
        SetTag(list, parsed.SelectLine);
        AccountToSelect.clear();
    }
    if (parsed.ErrorForm && g_form)
        g_form->BceButtonClickTimer->stop();

    list->setUpdatesEnabled(false);
    list->clear();
    for (const ServerFormParse::Line &line : parsed.Lines) {
        auto *item = new QListWidgetItem(WinToQString(line.Text));
        item->setData(Qt::UserRole, static_cast<uint>(line.Colour));
        if (line.Colour != 0)
            item->setForeground(ColourOf(line.Colour));
        list->addItem(item);
    }
    // Collects whole lines from the end, each followed by CRLF, until the tail reaches 200 bytes.
    // Example: with 150-byte lines, the first pass gives 152 bytes and the second 304, so the last
    // two lines are checked.
    const bool conditional = [&] {
        std::string tail;
        for (int i = static_cast<int>(parsed.Lines.size()) - 1; i >= 0 && tail.size() < 200; --i)
            tail = parsed.Lines[static_cast<std::size_t>(i)].Text + kCrLf + tail;
        return FormIsConditional(tail);
    }();
    const bool errorForm = parsed.ErrorForm;
    DebugLog("BEFORE: SendMessage(Handle, LB_SETHORIZONTALEXTENT, MaxItem, 0)");
    DebugLog("AFTER: SendMessage(Handle, LB_SETHORIZONTALEXTENT, MaxItem, 0)");
    DebugLog("BEFORE (DisplayElement as TMyListBox).Commands := MBA;");
    list->SetCommands(std::move(parsed.Commands));
    DebugLog("AFTER (DisplayElement as TMyListBox).Commands := MBA;");
    // Clamps the wanted row to the last line: a tag of 12 with 5 lines becomes 4, and an empty
    // list gives -1, which leaves no current row.
    int tag = Tag(list);
    if (tag > list->count() - 1)
        tag = list->count() - 1;
    SetTag(list, tag);
    DebugLog("AFTER if Tag > Items.Count - 1");
    list->setCurrentRow(tag);
    DebugLog("AFTER ItemIndex := Tag;");
    DebugLog("CurrentTopIndex=" + std::to_string(topIndex));
    DebugLog("TopIndex=" + std::to_string(list->indexAt(QPoint(1, 1)).row()));
    if (topIndex >= 0 && topIndex < list->count())
        list->scrollToItem(list->item(topIndex), QAbstractItemView::PositionAtTop);
    DebugLog("AFTER TopIndex := CurrentTopIndex");
    DebugLog("Items.EndUpdate; BEFORE");
    list->setUpdatesEnabled(true);
    DebugLog("Items.EndUpdate; SUCCESS");
    DebugLog("Items.EndUpdate; AFTER");
    DebugLog("Form1.ListBoxClick(DisplayElement);");
    // The click hook runs with the new current row, as if the user had clicked it.
    if (AnswerHooks().ListBoxClick)
        AnswerHooks().ListBoxClick(list);
    if (QListWidgetItem *current = list->currentItem())
        current->setSelected(true);

    // All parser messages are joined with CRLF into a single error shown once.
    if (!parsed.Messages.empty()) {
        std::string text;
        for (const std::string &m : parsed.Messages)
            text += (text.empty() ? "" : kCrLf) + m;
        ShowError(text);
    }

    // The form closed itself: its follow-ups run first, then the page is closed. The page named by
    // the now-current page's HelpKeyword is activated, the stamp of whatever is current afterwards
    // is cleared so the next refresh reloads it, and the refresh timer is started. Returning false
    // makes ProcessServerAnswer return at once.
    if (parsed.CloseSelf) {
        RunFollowUps(parsed.FollowUps);
        CloseFormPage(page);
        QTabWidget *pc = MainParts().PageControl1;
        if (auto *active = pc ? qobject_cast<TMyTabSheet *>(pc->currentWidget()) : nullptr) {
            ActivatePageByCaption(pc, active->HelpKeyword());
        }
        if (auto *active = pc ? qobject_cast<TMyTabSheet *>(pc->currentWidget()) : nullptr)
            active->SetPageStamp("");
        if (g_form)
            EnableTimer(g_form->BceButtonClickTimer);
        return false;
    }

    showQuestions();
    if (page) {
        // A conditional form that is no error form gets an empty stamp, so it stays stale and the
        // timer will refresh it. Any other form gets DataStamp, so RefreshFormSheet skips it until
        // DataStamp changes.
        if (conditional && !errorForm) {
            page->SetPageStamp("");
            page->SetImageIndex(5);
            if (g_form)
                EnableTimer(g_form->BceButtonClickTimer);
        } else {
            page->SetPageStamp(DataStamp);
            page->SetImageIndex(3);
        }
    }
    // Follow-ups run only after the page shows its new lines and stamp.
    RunFollowUps(parsed.FollowUps);
    return true;
}

// `MyListBoxEnter` and `MyListBoxMouseMove` of a form list: entering the
// list ends editing; moving the pointer more than 10 pixels over it (while
// no editor has the focus) gives it the focus.
class FormListEvents : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on both the list and its viewport. Focus entering clears the shared EditorEntered
    // flag. m_last moves only when the focus is given, so small moves add up: from (0,0), moves to
    // (5,5) and then (11,3) give the focus at (11,3).
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        auto *list = qobject_cast<QWidget *>(parent());
        if (e->type() == QEvent::FocusIn) {
            EditorEntered = false;
        } else if (e->type() == QEvent::MouseMove && list) {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            if (!EditorEntered &&
                (std::abs(p.x() - m_last.x()) > 10 || std::abs(p.y() - m_last.y()) > 10)) {
                list->setFocus();
                m_last = p;
            }
        }
        return false;
    }

private:
    // Starts far outside the widget so the first pointer move over the list counts as more than 10
    // pixels.
    QPoint m_last{-1000, -1000};
};

} // namespace

// A function-local static, built on first use and shared by every caller.
AnswerHookSet &AnswerHooks()
{
    static AnswerHookSet hooks;
    return hooks;
}

void SetDispatcherWindow(TForm1 *form)
{
    g_form = form;
}

void ProcessServerAnswer(const std::string &Cmd, std::string Answer, char Letter,
                         const std::string &Context, QObject *Sender)
{
    // The guard exists only when a window is set and is released on every return, including the
    // early one after a self-closing form.
    std::optional<TForm1::QuietGuard> quiet;
    if (g_form)
        quiet.emplace(g_form);
    ShowStatus("Обработка ответа сервера..."_w, 1);
    const std::string reduced = ReduceCommand(Cmd, Sender != nullptr);
    // Answers shorter than two bytes are reported as empty, and no route is tried.
    if (Answer.size() < 2) {
        ShowErrorBox("Ошибка!\r\nОтвет сервера пуст!"_w);
    } else {
        if (NeedsErrorFrame(Answer, Context))
            Answer = FrameServerError(reduced, Answer, LoggedIn);
        switch (RouteAnswer(Letter, Context)) {
        case AnswerRoute::Nothing:
            break;
        case AnswerRoute::AccountCreated:
            // The account taken from the answer is selected by the next ShowServerForm, which then
            // clears it.
            AccountToSelect = AccountFromAnswer(Answer);
            if (CheckAnswer(reduced, Answer))
                ShowInfo(Answer);
            if (g_form)
                EnableTimer(g_form->BceButtonClickTimer);
            break;
        case AnswerRoute::CommandLinePage:
            ShowCommandLinePage(Sender, reduced, Answer);
            break;
        case AnswerRoute::UserList:
            ShowUsers(Answer);
            break;
        case AnswerRoute::JournalReload:
            ReloadJournal(Letter, Context);
            break;
        case AnswerRoute::DeleteAnswer:
            // Only an answer containing the expected deletion word reloads the journal; any other
            // answer is shown as an error.
            if (Answer.find("удалено"_w) != std::string::npos)
                ReloadJournal(Letter, Context);
            else
                ShowErrorBox("Ошибка!\r\n"_w + Answer);
            break;
        case AnswerRoute::JournalGrid:
            ShowStatus("Идет загрузка журнала операций......"_w, 1);
            if (AnswerHooks().LoadJournal)
                AnswerHooks().LoadJournal(Answer);
            // The grid's first row is not an operation, so it is left out of the count; max keeps
            // an empty grid at 0.
            if (g_form)
                ShowStatus("Кол-во операций: "_w +
                               std::to_string(std::max(0, g_form->StringGrid1->rowCount() - 1)),
                           1);
            break;
        case AnswerRoute::JournalTextPage:
            // The journal page is no text page: such an answer is shown in
            // a pop-up window under the journal's caption.
            ShowPopupAnswer(JournalPageCaption(), Answer);
            break;
        case AnswerRoute::BuiltInFormsPage:
            ShowTextPage(Sender, BuiltInFormsPageCaption(), "N", Answer, false);
            break;
        case AnswerRoute::FormPage:
            // A form that closed its own page ends processing here, before the status bar repaint
            // below.
            if (!ShowServerForm(reduced, Answer, Letter, Sender))
                return;
            break;
        case AnswerRoute::PopupWindow:
            ShowPopupAnswer(Context, Answer);
            break;
        case AnswerRoute::OperationTree:
            ShowStatus("Идет загрузка дерева операций..."_w, 0);
            if (AnswerHooks().LoadOperationTree)
                AnswerHooks().LoadOperationTree(Answer);
            if (g_form)
                g_form->update();
            break;
        case AnswerRoute::TreeTextPage:
            ShowTextPage(Sender, TreeTextPageCaption(), "T", Answer, false);
            break;
        case AnswerRoute::UnhandledPage:
            ShowTextPage(Sender, UnhandledPageCaption(), "", Answer, true);
            break;
        }
    }
    DebugLog("Refresh");
    if (g_form)
        g_form->StatusBar1->repaint();
    DebugLog("Proc End");
}

// Without the hook the text is "15". Text that is not a whole number gives 5: " 30 " gives 30,
// while "abc" or an empty text gives 5.
int AutoCloseMinutes()
{
    const std::string text =
        AnswerHooks().AutoCloseMinutesText ? AnswerHooks().AutoCloseMinutesText() : "15";
    bool ok = false;
    const int minutes = QString::fromLatin1(text.c_str()).trimmed().toInt(&ok);
    return ok ? minutes : 5;
}

// Each found or new page gets a close time of now plus AutoCloseMinutes. Tab 0 is never reused, so
// a form whose caption matches it gets a new tab. A found sheet is made visible again. Afterwards
// the first server-forms tree item whose text contains the caption is selected.
TMyTabSheet *FindOrCreateFormPage(const std::string &Caption, const std::string &Name)
{
    QTabWidget *pc = MainParts().PageControl1;
    if (!pc)
        return nullptr;
    const QDateTime closeTime = QDateTime::currentDateTime().addSecs(60LL * AutoCloseMinutes());
    const std::string activeCaption =
        pc->currentIndex() >= 0 ? QStringToWin(pc->tabText(pc->currentIndex())) : std::string();
    QWidget *found = FindPageByCaption(pc, Caption);
    if (found && pc->indexOf(found) == 0)
        found = nullptr; // the journal page is no form page
    if (auto *sheet = qobject_cast<TMyTabSheet *>(found)) {
        sheet->SetTabVisible(true);
        sheet->SetCloseTime(closeTime);
        // HelpKeyword keeps the caption that was active before; ShowServerForm activates the page
        // with that caption when a form closes itself.
        if (pc->currentWidget() != sheet)
            sheet->SetHelpKeyword(activeCaption);
    } else {
        auto *sheet2 = new TMyTabSheet;
        sheet2->SetCaption(Caption);
        sheet2->SetFormName(Name);
        RefreshPinButton(sheet2);
        sheet2->SetHelpKeyword(activeCaption);
        pc->addTab(sheet2, WinToQString(Caption));
        sheet2->SyncTab();
        sheet2->SetCloseTime(closeTime);
        found = sheet2;
    }
    if (TForm1 *form = g_form) {
        const QString wanted = WinToQString(Caption);
        for (QTreeWidgetItemIterator it(form->ServerFormsTreeView); *it; ++it) {
            if ((*it)->text(0).contains(wanted)) {
                form->ServerFormsTreeView->setCurrentItem(*it);
                break;
            }
        }
    }
    return qobject_cast<TMyTabSheet *>(found);
}

// Caption and Name are trimmed first. A page that already has a text edit or list widget only
// binds it to the sender. A new page gets its panels, search edit, preview and content once. Every
// call then reapplies the list's palette and font, adds the custom buttons again and sets the hint
// and request.
QWidget *PrepareFormPage(QObject *Sender, const std::string &Name, const std::string &Caption,
                         const std::string &ElementKind, const std::string &Request)
{
    auto trim = [](const std::string &s) { return QStringToWin(WinToQString(s).trimmed()); };
    TMyTabSheet *page = FindOrCreateFormPage(trim(Caption), trim(Name));
    if (!page)
        return nullptr;
    auto *senderWidget = qobject_cast<QWidget *>(Sender);
    QWidget *content = nullptr;
    for (QWidget *w : ChildWidgets(page)) {
        if (qobject_cast<QTextEdit *>(w) || qobject_cast<QListWidget *>(w)) {
            content = w;
            break;
        }
    }
    if (content) {
        BindListBoxToEditor(senderWidget, content);
    } else {
        auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
        if (!layout) {
            layout = new QVBoxLayout(page);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        // Each panel is created only when missing, in this order. The questions panel starts
        // hidden until a questions answer shows it.
        for (const char *name : {"CustomPanel", "QuestionsPanel", "FunctionPanel"}) {
            if (FindChildByName(page, name))
                continue;
            auto *panel = new QWidget(page);
            panel->setObjectName(QString::fromLatin1(name));
            panel->setVisible(std::string(name) != "QuestionsPanel");
            panel->setFixedHeight(0); // grows with what is laid out on it
            layout->addWidget(panel);
        }
        QWidget *functionPanel = FindChildByName(page, "FunctionPanel");
        auto *search = new TLabeledEdit(functionPanel);
        search->setObjectName(QStringLiteral("SearchEdit"));
        search->EditLabel()->setObjectName(QStringLiteral("SearchEditLabel"));
        search->EditLabel()->setText(WinToQString("Найдено: 0"_w));
        search->setBackgroundRole(QPalette::Button);
        search->resize(200, search->sizeHint().height());
        QObject::connect(search, &QLineEdit::textChanged, search,
                         [search] { SearchEditChange(search); });
        // The label is no control of the flow: it follows its edit.
        search->EditLabel()->setParent(nullptr);
        // With the label detached, the flow places only the search edit. The label is then put
        // back and the edit moved to the left edge, and the panel's height covers the edit, the
        // label and 2 more pixels.
        FlowLayout(functionPanel, false, 10);
        search->EditLabel()->setParent(functionPanel);
        search->move(0, search->y());
        functionPanel->setFixedHeight(search->y() + search->height() +
                                      search->EditLabel()->sizeHint().height() + 2);

        if (AnswerHooks().CreatePreviewPanel)
            AnswerHooks().CreatePreviewPanel(page);

        if (ElementKind == "RichEdit") {
            auto *edit = new QTextEdit(page);
            edit->setObjectName(QStringLiteral("RichEdit"));
            edit->setReadOnly(true);
            edit->setFont(FixedFont(10));
            edit->setLineWrapMode(QTextEdit::NoWrap);
            edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            layout->addWidget(edit, 1);
            content = edit;
        } else {
            auto *list = new TMyListBox(page);
            list->setObjectName(QStringLiteral("MyListBox"));
            list->hide();
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
            list->setUniformItemSizes(true);
            layout->addWidget(list, 1);
            BindListBoxToEditor(senderWidget, list);
            list->setMouseTracking(true);
            list->viewport()->setMouseTracking(true);
            auto *events = new FormListEvents(list);
            list->installEventFilter(events);
            list->viewport()->installEventFilter(events);
            list->show();
            content = list;
        }
    }
    // Reapplied on every call, so the period colour and the form's saved font take effect on each
    // reload. A PeriodColor of 0 leaves the default background.
    if (auto *list = qobject_cast<TMyListBox *>(content)) {
        QPalette p = list->palette();
        // A line is drawn in its own colour, and white while selected.
        p.setColor(QPalette::HighlightedText, Qt::white);
        if (PeriodColor != 0)
            p.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(PeriodColor)));
        list->setPalette(p);
        FontInfo font = FormFont;
        // Starts from the general FormFont; settings saved under the form's Name may override its
        // family or size, and empty or non-positive values leave the list's own.
        LoadFormFont(Name, font);
        QFont f = list->font();
        if (!font.Name.empty())
            f.setFamily(WinToQString(font.Name));
        if (font.Size > 0)
            f.setPointSize(font.Size);
        list->setFont(f);
    }
    if (QWidget *custom = FindChildByName(page, "CustomPanel")) {
        if (AnswerHooks().AddFormButtons)
            AnswerHooks().AddFormButtons(page, custom, Name);
        FlowLayout(custom, false, 10);
    }
    SetHint(page, Request);
    page->SetRequest(Request);
    return content;
}

// Options header and mode key are cut to 56 bytes together before FormArgs is added. A 50-byte
// header with a 10-byte key keeps only the key's first 6 bytes.
std::string FormRequestHeader()
{
    return (OptionsHeader + ModeKey).substr(0, 56) + FormArgs;
}

// The journal tab is reloaded from the period and filter globals and gets image 3. A form sheet
// always has its close time extended. When its stamp equals DataStamp it only gets image 3;
// otherwise it gets image 5 and is asked for again. Its answers are used while the questions panel
// is shown, and its hint otherwise.
void RefreshFormSheet(QObject *Sender, QWidget *Page)
{
    if (!Page)
        return;
    QTabWidget *pc = MainParts().PageControl1;
    const int index = pc ? pc->indexOf(Page) : -1;
    if (index >= 0 && QStringToWin(pc->tabText(index)) == JournalPageCaption()) {
        const std::string query =
            "J O MC=" + std::to_string(PeriodFromMonth) + "," + std::to_string(PeriodToMonth) +
            " " + std::to_string(PeriodFromDay) + "," + std::to_string(PeriodToDay) + " " +
            OperatorFilter + JournalFilter;
        const std::string answer = Send(query, query[0], query.substr(0, 1), OptionsHeader);
        ProcessServerAnswer(SentCommand(query), answer, 'J', "J", nullptr);
        if (auto *images = qobject_cast<TPageControl *>(pc))
            pc->setTabIcon(index, images->ImageAt(3));
        if (g_form)
            g_form->update();
        return;
    }
    auto *sheet = qobject_cast<TMyTabSheet *>(Page);
    if (!sheet)
        return;
    sheet->SetCloseTime(QDateTime::currentDateTime().addSecs(60LL * AutoCloseMinutes()));
    if (sheet->PageStamp() == DataStamp) {
        sheet->SetImageIndex(3);
        if (g_form)
            g_form->update();
        return;
    }
    sheet->SetImageIndex(5);
    sheet->repaint();
    QWidget *questions = FindChildByName(sheet, "QuestionsPanel");
    if (AnswerHooks().BuildModeKey)
        AnswerHooks().BuildModeKey(sheet);
    const std::string hint = HintOf(sheet);
    std::string request = questions && !questions->isHidden() && AnswerHooks().BuildQuestionAnswers
                              ? AnswerHooks().BuildQuestionAnswers(sheet)
                              : hint;
    // A request holding the "·G " marker gets " ·" at the end of its first line: "X·G 1\r\nY"
    // becomes "X·G 1 ·\r\nY".
    if (request.find("·G "_w) != std::string::npos) {
        const std::size_t e = request.find(kCrLf);
        if (e != std::string::npos)
            request = request.substr(0, e) + " ·"_w + kCrLf + request.substr(e + 2);
        else
            request += " ·"_w;
    }
    // The letter is the byte after the first separator byte 0xB7 of the hint, or the hint's first
    // byte when it has none. An empty hint, or a separator at its very end, gives '_'.
    char letter = '_';
    if (!hint.empty()) {
        const std::size_t dot = hint.find('\xB7');
        letter = dot == std::string::npos ? hint[0] : dot + 1 < hint.size() ? hint[dot + 1] : '_';
    }
    const std::string trimmedHint = QStringToWin(WinToQString(hint).trimmed());
    // The context is "_" plus the trimmed hint; the answer is processed as a tab sheet with the
    // letter found above.
    const std::string answer = Send(request, letter, "_" + trimmedHint, FormRequestHeader());
    ProcessServerAnswer(Credentials + OptionsHeader + request, answer, letter, "TabSheet", nullptr);
}

void SearchEditChange(QWidget *searchEdit)
{
    auto *edit = qobject_cast<QLineEdit *>(searchEdit);
    QTabWidget *pc = MainParts().PageControl1;
    if (!edit || !pc)
        return;
    // The match ignores case and surrounding spaces. An empty pattern clears every selection and
    // reports 0 found.
    const QString pattern = edit->text().trimmed().toUpper();
    TMyListBox *list = nullptr;
    for (QWidget *w : ChildWidgets(pc->currentWidget())) {
        // Only the first list or table child counts; a table, or a list that is no TMyListBox,
        // leaves nothing to search.
        if (qobject_cast<QListWidget *>(w) || qobject_cast<QTableWidget *>(w)) {
            list = qobject_cast<TMyListBox *>(w);
            break;
        }
    }
    if (!list || list->count() == 0)
        return;
    int count = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (!pattern.isEmpty() && item->text().toUpper().contains(pattern)) {
            item->setSelected(true);
            list->setCurrentItem(item, QItemSelectionModel::Select);
            // At most 100 lines are selected per change; the label then shows 100.
            if (++count >= 100)
                break; // later lines keep their selection
        } else {
            item->setSelected(false);
        }
    }
    if (auto *labelled = qobject_cast<TLabeledEdit *>(edit); labelled && labelled->EditLabel()) {
        labelled->EditLabel()->setText(WinToQString("Найдено: "_w + std::to_string(count) + "  "));
        labelled->EditLabel()->adjustSize();
    }
}

} // namespace qdm
