#include "mainwindow/ui/ServerFormDisplay.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "pages/PageAnswers.h"
#include "pages/ServerFormText.h"
#include "widgets/ColorRefQt.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/TMyListBox.h"

namespace qdm {
namespace {

constexpr char kCrLf[] = "\r\n";

} // namespace

ServerFormDisplay::ServerFormDisplay(AnswerDispatcher &Dispatcher) : m_dispatcher(Dispatcher)
{
}

bool ServerFormDisplay::ShowServerForm(const std::string &Reduced, std::string Answer, char Letter,
                                       QObject *Sender, const ArrivedAnswer &Arrived)
{
    Session &S = m_dispatcher.session();
    TForm1 &form = m_dispatcher.form();
    const FormIdentity id = FormNameAndCaption(S, Reduced, Letter);
    auto *list = qobject_cast<TMyListBox *>(m_dispatcher.PageFactory().PrepareFormPage(
        Sender, id.Name, id.Caption, "ListBox", Reduced));
    if (!list)
        return true;
    auto *page = qobject_cast<TMyTabSheet *>(list->parentWidget());
    if (list->count() == 0) {
        const QString waiting = QStringLiteral("Waiting for input...");
        list->addItem(waiting);
        // Sized as a fill sizes its lines: the text is not measured.
        list->SetHorizontalExtent(static_cast<std::size_t>(waiting.size()));
    }
    if (Sender)
        form.Pages().Activate(page);
    const std::string framed = Answer;
    if (id.PrependEnterCommand)
        Answer = "N:ENTER:R #1\r\n" + Answer; // as the page reads it
    const bool questions = Answer.compare(0, 2, "Q-") == 0;
    QWidget *questionsPanel = FindChildByName(page, "QuestionsPanel");
    if (!questions && questionsPanel)
        questionsPanel->hide();
    const int topIndex = list->indexAt(QPoint(1, 1)).row();
    if (!questions) {
        DebugLog("Items.Clear");
        DebugLog("N:=1");
    }
    const FormAnswerApplied applied = m_dispatcher.Answers().ApplyFormAnswer(
        Reduced, framed, Letter, Arrived, m_dispatcher.ReportMarkup(),
        [&S](int percent, bool overflow) {
            S.ShowStatus(
                (overflow ? "Обработано_"_w : "Processed   ") + std::to_string(percent) + "%", 1);
        });
    if (applied.Questions) {
        // The questions are this answer: the page is current under its stamp.
        m_dispatcher.AnnounceQuestions(page, Answer.substr(0, 200), Sender);
        MarkPage(page, false, false);
        return true;
    }
    const ServerFormParse &parsed = applied.Parsed;
    if (parsed.AccountFound) {
        if (parsed.SelectLine >= 0)
            SetTag(list, parsed.SelectLine);
        S.AccountToSelect.clear();
    }
    if (parsed.ErrorForm)
        form.Pages().DropPendingRefresh();
    FillList(list, m_dispatcher.Answers().Pages().At(applied.Index), parsed.WidestLine, topIndex);
    // The fill is over: its progress ("Processed   NN%") leaves the bar.
    S.ShowStatus({}, 1);

    if (!parsed.Messages.empty()) {
        std::string text;
        for (const std::string &m : parsed.Messages)
            text += (text.empty() ? "" : kCrLf) + m;
        S.Dialogs().ShowError(text);
    }
    if (parsed.CloseSelf) {
        CloseOwnPage(page, parsed);
        return false;
    }
    m_dispatcher.AnnounceQuestions(page, Answer.substr(0, 200), Sender);
    MarkPage(page, applied.Conditional, parsed.ErrorForm);
    m_dispatcher.RunFollowUps(parsed.FollowUps);
    return true;
}

// The shown lines, the command table, the line to select and the top line
// kept; then the list's click handler for the current line.
void ServerFormDisplay::FillList(TMyListBox *list, const FormPage &page, std::size_t widestLine,
                                 int topIndex)
{
    list->setUpdatesEnabled(false);
    list->clear();
    // The lines go in at once (one insertion for the model and the view),
    // then get their colours.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(page.Lines.size()));
    for (const FormPageLine &line : page.Lines)
        texts << WinToQString(line.Text);
    list->addItems(texts);
    // A line's colour (a ColorRef) is kept under Qt::UserRole; black (0)
    // is what a line without one reads, so only coloured lines are touched.
    for (int i = 0; i < list->count(); ++i) {
        const std::uint32_t colour = page.Lines[static_cast<std::size_t>(i)].Colour;
        if (colour == 0)
            continue;
        QListWidgetItem *item = list->item(i);
        item->setData(Qt::UserRole, static_cast<uint>(colour));
        item->setForeground(QColorOf(colour));
    }
    DebugLog("BEFORE: SendMessage(Handle, LB_SETHORIZONTALEXTENT, MaxItem, 0)");
    list->SetHorizontalExtent(widestLine);
    DebugLog("AFTER: SendMessage(Handle, LB_SETHORIZONTALEXTENT, MaxItem, 0)");
    DebugLog("BEFORE (DisplayElement as TMyListBox).Commands := MBA;");
    list->SetCommands(page.Commands);
    DebugLog("AFTER (DisplayElement as TMyListBox).Commands := MBA;");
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
    m_dispatcher.AnnounceListFilled(list);
    if (QListWidgetItem *current = list->currentItem())
        current->setSelected(true);
}

// "N:AUTO:#CLOSE": the follow-ups before it run, the page closes, its caller
// is shown again and asked for anew.
void ServerFormDisplay::CloseOwnPage(TMyTabSheet *page, const ServerFormParse &parsed)
{
    TForm1 &form = m_dispatcher.form();
    FormPages &pages = form.Pages();
    m_dispatcher.RunFollowUps(parsed.FollowUps);
    pages.CloseFormPage(page);
    if (auto *active = qobject_cast<TMyTabSheet *>(pages.ActivePage()))
        pages.ActivatePageByCaption(pages.PageControl(), active->HelpKeyword());
    if (auto *active = qobject_cast<TMyTabSheet *>(pages.ActivePage()))
        active->SetPageStamp("");
    form.Pages().RefreshFormsSoon();
}

// Current under the data stamp, or marked when the form says it is only
// conditionally right (refreshed later).
void ServerFormDisplay::MarkPage(TMyTabSheet *page, bool conditional, bool errorForm)
{
    if (!page)
        return;
    if (conditional && !errorForm) {
        page->SetPageStamp("");
        page->SetImageIndex(kPageImageMarked);
        m_dispatcher.form().Pages().RefreshFormsSoon();
    } else {
        page->SetPageStamp(m_dispatcher.session().DataStamp);
        page->SetImageIndex(kPageImageCurrent);
    }
}

} // namespace qdm
