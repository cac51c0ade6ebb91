#include "journal/ui/JournalActions.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/JournalFilter.h"
#include "journal/OperationLine.h"
#include "journal/OperationRequests.h"
#include "journal/ui/FilterPanelSource.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationTreeView.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/PageRequests.h"
#include "widgets/ControlSearch.h"
#include "widgets/TPageControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMouseEvent>
#include <QToolButton>

namespace qdm {

JournalActions::JournalActions(TForm1 &Form, AnswerDispatcher &Dispatcher, OperationTreeView &Tree,
                               JournalGrid &Grid, QObject *parent)
    : QObject(parent), m_form(Form), m_dispatcher(Dispatcher), m_session(Form.session()),
      m_tree(Tree), m_grid(Grid), m_requests(Form.link())
{
    Connect();
}

void JournalActions::Connect()
{
    connect(&m_form, &TForm1::AutotrackDelayTimerTicked, this, &JournalActions::AutotrackJournal);
    connect(&m_grid, &JournalGrid::RowClicked, this, [this] {
        if (m_form.TraceButton()->isChecked())
            RestartAutotrack();
    });
    connect(&m_grid, &JournalGrid::RowDoubleClicked, this, &JournalActions::RestartAutotrack);
    connect(m_form.TraceButton(), &QToolButton::clicked, this, &JournalActions::RestartAutotrack);
    m_form.TraceButton()->installEventFilter(this);
    connect(m_form.LeafButton(), &QToolButton::clicked, this, &JournalActions::LeafButtonClick);
    connect(m_form.SpeedButton8(), &QToolButton::clicked, this, &JournalActions::SpeedButton8Click);
}

// The trace button's mouse-up comes before the button changes its state.
bool JournalActions::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_form.TraceButton() && Event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        QToolButton *button = m_form.TraceButton();
        if (mouse->button() == Qt::LeftButton && button->isEnabled() &&
            button->rect().contains(mouse->position().toPoint()))
            TraceButtonMouseUp();
    }
    return false;
}

JournalCollectMode JournalActions::CollectMode() const
{
    return {m_form.ForceOneOperationCheckBox()->isChecked(),
            m_form.CollectGroupOperationCheckBox()->isChecked()};
}

std::vector<std::string> JournalActions::CollectJournalLines() const
{
    return qdm::CollectJournalLines(m_grid.Rows(), m_grid.CurrentRow(), CollectMode());
}

std::string JournalActions::ChosenOperationKey()
{
    const std::string key = TrimCopy(m_grid.Rows().KeyAt(m_grid.CurrentRow()));
    if (IsRegisteredOperationKey(key))
        return key;
    m_session.StatusMessageBeep("Нет выбранной операции."_w);
    return {};
}

// ---- The filter ------------------------------------------------------------

void JournalActions::JournalToolButtonClick(QAbstractButton *Sender)
{
    QWidget *panel = Sender ? Sender->parentWidget() : nullptr;
    if (!panel)
        return;
    if (!Sender->isChecked()) {
        ClearFilter();
        return;
    }
    if (!FindPageByCaption(m_form.PageControl1(), JournalPageCaption()))
        return;
    const JournalFilterResult filter = ComposeJournalFilter(FilterSourceOf(panel, Sender));
    if (!filter.Ok()) {
        RefuseFilter(Sender, filter.Refusal);
        return;
    }
    const std::string previous = m_session.JournalFilter;
    m_session.JournalFilter = filter.Filter;
    const LinkReply reply = m_requests.Journal(JournalQuery(m_session));
    m_dispatcher.ProcessServerAnswer(reply, 'J', "J");
    if (!reply.Answered()) {
        // The journal kept its rows (the dispatcher said why): so does the filter.
        m_session.JournalFilter = previous;
        Sender->setChecked(false);
        return;
    }
    m_dispatcher.Pages().SetJournalFreshness(PageFreshness::Marked);
    m_grid.ShowFiltered(true);
    m_form.update();
}

// The filter is released: the journal shows everything again at once, not
// only at the next refresh, so a white grid never shows filtered rows.
void JournalActions::ClearFilter()
{
    const bool wasFiltered = !m_session.JournalFilter.empty();
    m_session.JournalFilter.clear();
    m_grid.ShowFiltered(false);
    m_form.EnableBceButtonClickTimer();
    if (wasFiltered)
        ReloadJournal();
}

void JournalActions::ReloadJournal()
{
    if (!FindPageByCaption(m_form.PageControl1(), JournalPageCaption()))
        return;
    m_dispatcher.SendAndProcess(JournalQuery(m_session), 'J', "J");
    m_dispatcher.Pages().SetJournalFreshness(PageFreshness::Current);
}

void JournalActions::RefuseFilter(QAbstractButton *Sender, const std::string &Why)
{
    Sender->setChecked(false);
    m_session.Dialogs().ShowWarning(Why);
    ClearFilter();
}

// ---- Autotrack -------------------------------------------------------------

void JournalActions::TraceButtonMouseUp()
{
    if (m_form.TraceButton()->isChecked())
        return; // switched off: nothing more
    m_session.CurrentOperationKey.clear();
    const OpenPages &pages = m_dispatcher.Pages();
    if (pages.JournalActive())
        m_grid.StringGrid1Click();
    else if (pages.Current() && pages.Current()->Content == PageContent::List)
        emit AutotrackStartedOnFormPage(pages.CurrentIndex());
}

void JournalActions::RestartAutotrack()
{
    m_form.AutotrackDelayTimer()->start();
}

void JournalActions::AutotrackJournal()
{
    if (m_tree.empty())
        return;
    const int row = AutotrackIndex(m_grid.Rows(), m_session.AutotrackRow);
    if (row < 0)
        return;
    m_session.AutotrackRow = row + 1;
    const std::string key = TrimCopy(m_grid.Rows().KeyAt(row));
    if (key == m_session.CurrentOperationKey)
        return;
    m_session.CurrentOperationKey = key;
    OpenOperation();
}

// The editor opens on the node of the first collected line, with the lines.
void JournalActions::OpenOperation()
{
    const std::vector<std::string> lines = CollectJournalLines();
    const OperationNodeRef node = lines.empty() ? nullptr : m_tree.FindNodeByPath(lines.front());
    m_tree.CollapseAndSelect(node.get());
    if (node)
        emit OperationChosen(node, lines);
}

// ---- Requests about one operation --------------------------------------------

void JournalActions::LeafButtonClick()
{
    const std::string key = ChosenOperationKey();
    if (key.empty())
        return;
    m_dispatcher.SendAndProcess(PostingsRequest(key), 'R', key);
}

void JournalActions::SpeedButton8Click()
{
    const std::string key = ChosenOperationKey();
    if (key.empty())
        return;
    m_dispatcher.SendAndProcess(DocumentRequest(key), 'L', "TabSheet");
}

bool JournalActions::JumpToOperation(const std::string &OperationAnswer)
{
    const ParsedOperation p =
        ParseOperationLine(OperationAnswer, m_tree.Tree().get(), OperationDefaultsOf(m_session));
    const std::string key = TrimCopy(p.Rec.Key);
    if (!IsRegisteredOperationKey(key)) {
        m_session.StatusMessageBeep(TextBefore(OperationAnswer, "\r\n"));
        return false;
    }
    m_session.CurrentOperationKey = key;
    const std::string dir = m_session.ReportYear == m_session.FirstYear
                                ? m_session.BaseExchangeDir
                                : m_session.NewYearExchangeDir;
    const LinkReply reply =
        m_requests.Journal(JournalDayQuery(p.Rec, m_session.JournalFilter), dir);
    m_dispatcher.ProcessServerAnswer(reply, 'J', "J");
    m_grid.SelectJournalRowByStamp(key);
    const OperationNodeRef node = m_tree.FindNodeByPath(OperationAnswer);
    m_tree.CollapseAndSelect(node.get());
    if (node)
        emit OperationChosen(node, CollectJournalLines());
    return true;
}

} // namespace qdm
