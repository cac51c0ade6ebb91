#include "journal/ui/JournalGrid.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/JournalColumnLayout.h"
#include "journal/JournalGroups.h"
#include "journal/JournalModel.h"
#include "journal/OperationRequests.h"
#include "journal/ui/JournalDelegate.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/TForm1.h"
#include "platform/FreedMemory.h"
#include "platform/ProfileFile.h"
#include "widgets/ColorRefQt.h"
#include "widgets/ScreenFonts.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>

namespace qdm {

namespace {

constexpr int kPositionColumnWidth = 18;
// Texts measured for a column's width: the longest ones by characters.
constexpr size_t kMeasuredCandidates = 16;

// The pixel width of the widest of the texts that Field picks from the rows,
// measured on the longest few (by characters) only.
int WidestText(const JournalRows &rows, std::string_view (JournalRow::*field)() const,
               const QFont &font)
{
    size_t longest = 0;
    for (int i = 0; i < rows.size(); ++i)
        longest = std::max(longest, (rows[i].*field)().size());
    int widest = 0;
    size_t measured = 0;
    for (int i = rows.size() - 1; i >= 0 && measured < kMeasuredCandidates; --i) {
        const std::string text((rows[i].*field)());
        if (text.size() + 1 < longest)
            continue;
        widest = std::max(widest, TextWidthForFont(font, text));
        ++measured;
    }
    return widest;
}

} // namespace

JournalGrid::JournalGrid(TForm1 &Form, QObject *parent)
    : QObject(parent), m_form(Form), m_session(Form.session()), m_view(Form.StringGrid1())
{
    m_model = new JournalModel(this);
    m_delegate = new JournalDelegate(m_view, m_model, this);
    QTableView *v = m_view;
    v->setModel(m_model);
    v->setItemDelegate(m_delegate);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setWordWrap(false);
    v->verticalHeader()->hide();
    v->verticalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setHighlightSections(false);
    v->setColumnHidden(kJournalLine, true);
    v->setMouseTracking(true);
    v->viewport()->installEventFilter(this);
    v->installEventFilter(this);
    ShowFiltered(false);
    Connect();
    ApplyJournalView(true, false);
}

QTableView *JournalGrid::View() const
{
    return m_view;
}

const JournalRows &JournalGrid::Rows() const
{
    return m_model->Rows();
}

void JournalGrid::Connect()
{
    connect(&m_form.Dispatcher(), &AnswerDispatcher::JournalAnswer, this,
            &JournalGrid::LoadJournal);
    connect(&m_form, &TForm1::FitJournalColumns, this, &JournalGrid::FitJournalColumns);
    connect(&m_form, &TForm1::ApplyJournalView, this, &JournalGrid::ApplyJournalView);
    QTableView *v = m_view;
    connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CurrentRowChanged(); });
    connect(v, &QTableView::clicked, this, [this] { StringGrid1Click(); });
    connect(v, &QTableView::doubleClicked, this, [this] { emit RowDoubleClicked(); });
    QScrollBar *bar = v->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        m_followEnd = value > 0 && value == bar->maximum();
        FitVisibleRowHeights();
    });
    // Rows measured at the end of the journal grow and push the last rows
    // out of view; a view that was at the end stays there.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followEnd && bar->value() != maximum)
            bar->setValue(maximum);
    });
    connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kJournalBlock || column == kJournalText) {
            ForgetRowHeights();
            FitVisibleRowHeights();
        }
    });
}

bool JournalGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    if (!m_view)
        return false;
    if (Watched == m_view->viewport()) {
        if (Event->type() == QEvent::MouseMove && !m_session.EditorEntered && !m_view->hasFocus())
            m_view->setFocus(Qt::MouseFocusReason);
        else if (Event->type() == QEvent::Wheel)
            StringGrid1Click(); // the row current before the turn, as a click takes it
        else if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show)
            FitVisibleRowHeights();
    } else if (Watched == m_view && Event->type() == QEvent::FocusIn) {
        m_session.EditorEntered = false;
    } else if (Watched == m_view && Event->type() == QEvent::Resize) {
        // The grid is resized by more than the window's relayout (the left
        // pane widening, for one): its text column follows every time.
        FitJournalColumns();
    }
    return false;
}

int JournalGrid::CurrentRow() const
{
    if (!m_view)
        return -1;
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void JournalGrid::SetCurrentRow(int Index)
{
    if (!m_view)
        return;
    const QScopedValueRollback<bool> programmatic(m_programmatic, true);
    if (Index < 0 || Index >= Rows().size()) {
        m_view->selectionModel()->clear();
    } else {
        const QModelIndex index = m_model->index(Index, kJournalDate);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
        m_followCurrent = true;
        m_view->scrollTo(index);
    }
    ShowOperationSummary();
}

bool JournalGrid::SelectJournalRowByStamp(const std::string &Stamp)
{
    const int row = FindRowByStamp(Rows(), Stamp);
    if (row < 0)
        return false;
    SetCurrentRow(row);
    return true;
}

void JournalGrid::ShowFiltered(bool Filtered)
{
    m_filtered = Filtered;
    if (!m_view)
        return;
    QPalette p = m_view->palette();
    p.setColor(QPalette::Base, QColorOf(Filtered ? kColorYellow : kColorWhite));
    m_view->setPalette(p);
}

void JournalGrid::LoadJournal(const std::string &Answer, LinkOutcome Outcome)
{
    if (!m_view)
        return;
    if (Outcome != LinkOutcome::Answered) {
        // The journal on the screen stays; what went wrong is said.
        m_session.Dialogs().ShowErrorBox(Answer);
        return;
    }
    JournalLoadResult r = ParseJournalAnswer(
        Answer, OperationDefaultsOf(m_session), m_session.CurrentOperationKey,
        [this](int n) { m_session.ShowStatus("Операция "_w + std::to_string(n), 0); });
    m_session.ShowStatus(r.StatusText, 1);
    if (m_view->isVisible() && m_view->isEnabled())
        m_view->setFocus();
    {
        const QScopedValueRollback<bool> programmatic(m_programmatic, true);
        m_model->SetRows(std::move(r.Rows));
    }
    ForgetRowHeights();
    PlaceColumns();
    FitJournalColumns();
    SetCurrentRow(r.CurrentRow >= 0 ? r.CurrentRow : (Rows().empty() ? -1 : 0));
    FitVisibleRowHeights();
    // The answer's buffers are freed once this request is done with; a
    // year's journal leaves megabytes of them behind.
    if (Answer.size() >= kLargeAnswerBytes)
        QTimer::singleShot(0, this, [] { ReturnFreedMemory(); });
    ShowLoadProblems(r);
}

void JournalGrid::ShowLoadProblems(const JournalLoadResult &Result)
{
    if (!Result.TruncatedMessage.empty())
        m_session.Dialogs().ShowWarning(Result.TruncatedMessage);
    if (!Result.BadLinesMessage.empty())
        m_session.Dialogs().ShowErrorBox(Result.BadLinesMessage);
}

// The widths the rows ask for: the number and the amount grow to their
// widest text, the date takes the last row's, the comment (table look) grows
// to the widest comment.
void JournalGrid::PlaceColumns()
{
    const JournalRows &rows = Rows();
    const QFont font = m_view->font();
    auto grow = [this](int column, int width) {
        if (width > Width(column))
            SetWidth(column, width);
    };
    SetWidth(kJournalPosition, kPositionColumnWidth);
    if (rows.empty())
        return;
    grow(kJournalNumber, TextWidthForFont(font, std::to_string(rows.size())) + 5);
    SetWidth(kJournalDate,
             TextWidthForFont(font, std::string(rows[rows.size() - 1].DateText())) + 2);
    grow(kJournalAmount, WidestText(rows, &JournalRow::AmountText, font) + 20);
    if (m_model->Look() == JournalLook::Traditional)
        SetWidth(kJournalComment, 0);
    else
        grow(kJournalComment, WidestText(rows, &JournalRow::Comment, font));
}

void JournalGrid::FitJournalColumns()
{
    if (!m_view)
        return;
    const JournalLook look = m_model->Look();
    if (look == JournalLook::Traditional)
        SetWidth(kJournalNumber, 0);
    std::array<int, kJournalShownColumns> current{};
    for (int c = 0; c < kJournalShownColumns; ++c)
        current[static_cast<size_t>(c)] = Width(c);
    const int text = look == JournalLook::Traditional ? kJournalBlock : kJournalText;
    SetWidth(text, FittedTextColumnWidth(look, m_view->width(), current));
}

void JournalGrid::ApplyJournalView(bool Traditional, bool Table)
{
    if (!m_view)
        return;
    const JournalLook look = Table || !Traditional ? JournalLook::Table : JournalLook::Traditional;
    m_model->SetLook(look);
    m_view->setShowGrid(look == JournalLook::Table);
    const QFont font = m_view->font();
    const TIniFile ini(QdmIniPath());
    const JournalColumnWidths widths =
        JournalViewWidths(look, m_view->width(), ini,
                          [&font](const std::string &s) { return TextWidthForFont(font, s); });
    for (int c = 0; c < kJournalShownColumns; ++c)
        if (const auto &w = widths[static_cast<size_t>(c)])
            SetWidth(c, *w);
    ForgetRowHeights();
    if (!Rows().empty()) {
        PlaceColumns();
        FitJournalColumns();
    }
    FitVisibleRowHeights();
}

void JournalGrid::ShowOperationSummary()
{
    const int current = CurrentRow();
    m_session.AutotrackRow = current >= 0 ? current + 1 : 1;
    m_model->SetSummary(Rows().Summary(m_session.AutotrackRow - 1));
}

void JournalGrid::CurrentRowChanged()
{
    ShowOperationSummary();
    if (!m_programmatic)
        StringGrid1Click();
}

void JournalGrid::StringGrid1Click()
{
    m_session.SelectedStamp = Rows().KeyAt(CurrentRow());
    m_form.UpdateDeleteButtonHint();
    ShowOperationSummary();
    emit RowClicked();
}

void JournalGrid::SetWidth(int Column, int Width)
{
    if (Width <= 0) {
        m_view->setColumnHidden(Column, true);
        return;
    }
    if (m_view->isColumnHidden(Column))
        m_view->setColumnHidden(Column, false);
    m_view->setColumnWidth(Column, Width);
}

int JournalGrid::Width(int Column) const
{
    return m_view->isColumnHidden(Column) ? 0 : m_view->columnWidth(Column);
}

void JournalGrid::ForgetRowHeights()
{
    m_measured.assign(static_cast<size_t>(Rows().size()), false);
}

// Each row in view gets the height its text needs at the present widths,
// once; rows out of view keep theirs until they come into view.
void JournalGrid::FitVisibleRowHeights()
{
    if (m_fitting || !m_view || Rows().empty())
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    if (m_measured.size() != static_cast<size_t>(Rows().size()))
        ForgetRowHeights();
    const int bottom = m_view->viewport()->height();
    bool grew = false;
    for (int row = std::max(0, m_view->rowAt(0)); row < Rows().size(); ++row) {
        if (!m_measured[static_cast<size_t>(row)]) {
            m_view->resizeRowToContents(row);
            m_measured[static_cast<size_t>(row)] = true;
            grew = true;
        }
        if (m_view->rowViewportPosition(row) + m_view->rowHeight(row) >= bottom)
            break;
    }
    // Rows that grew move the others (and a view kept at the end scrolls)
    // once the view has laid itself out again: the rows in view then are
    // looked at once more. A row the program has just made current is
    // brought back into view after each pass; a pass that measures nothing
    // ends it.
    if (!grew) {
        m_followCurrent = false;
        return;
    }
    if (m_followCurrent) {
        const QModelIndex current = m_view->selectionModel()->currentIndex();
        if (current.isValid())
            m_view->scrollTo(current);
    }
    QTimer::singleShot(0, this, [this] { FitVisibleRowHeights(); });
}

} // namespace qdm
