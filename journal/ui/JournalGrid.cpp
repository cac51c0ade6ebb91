#include "journal/ui/JournalGrid.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/JournalColumnLayout.h"
#include "journal/JournalGroups.h"
#include "journal/JournalModel.h"
#include "journal/OperationRecord.h"
#include "journal/OperationRequests.h"
#include "journal/ui/JournalDelegate.h"
#include "platform/FreedMemory.h"
#include "platform/ProfileFile.h"
#include "widgets/BandedPaintStyle.h"
#include "widgets/ColorRefQt.h"
#include "widgets/CommandActions.h"
#include "widgets/PlainFontHeader.h"
#include "widgets/ScreenFonts.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <array>
#include <utility>

namespace qdm {

namespace {

constexpr int kPositionColumnWidth = 18;
// Texts measured for a column's width: the longest ones by characters.
constexpr size_t kMeasuredCandidates = 16;
// Comments measured exactly at most, the widest by their estimates first.
constexpr size_t kMeasuredComments = 256;

// The pixel width of the widest amount of the rows, measured on the longest
// few (by characters) only.
int WidestAmount(const JournalRows &rows, const QFont &font)
{
    int widest = 0;
    for (const int i : rows.LongestAmounts(kMeasuredCandidates))
        widest = std::max(widest, TextWidthForFont(font, std::string(rows[i].AmountText())));
    return widest;
}

// The pixel width of the widest comment of all the rows, without reading
// them. Every comment is estimated as the sum of its characters' advances,
// exactly so in a font of fixed pitch; in another, kerning moves a width by
// a few pixels, so every comment whose estimate comes that near the widest
// measured is measured too. The widest is then read to make sure its
// comment is the one its line holds (a line of a kind the tree lacks shows
// none); if not, the next widest is looked for.
int WidestComment(const JournalRows &rows, const QFont &font)
{
    const QFontMetrics metrics(font);
    const bool fixedPitch = QFontInfo(font).fixedPitch();
    std::array<int, 256> advance{};
    for (int c = 0; c < 256; ++c)
        advance[static_cast<size_t>(c)] = metrics.horizontalAdvance(
            QChar(static_cast<char32_t>(Win1251ToUnicode(static_cast<unsigned char>(c)))));
    auto estimateOf = [&](int row) {
        int width = 0;
        for (const char c : rows.CommentOfLine(row))
            width += advance[static_cast<unsigned char>(c)];
        return width;
    };
    auto measure = [&](int row) {
        return TextWidthForFont(font, std::string(rows.CommentOfLine(row)));
    };
    std::vector<int> estimates(static_cast<size_t>(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        estimates[static_cast<size_t>(i)] = estimateOf(i);
    for (int tries = 0; tries < 16; ++tries) {
        const auto top = std::max_element(estimates.begin(), estimates.end());
        if (top == estimates.end() || *top <= 0)
            return 0;
        int winner = static_cast<int>(top - estimates.begin());
        int widest = measure(winner);
        size_t measured = 1;
        for (int i = 0; i < rows.size() && measured < kMeasuredComments; ++i) {
            const int estimate = estimates[static_cast<size_t>(i)];
            const int slack = fixedPitch ? 0 : std::max(4, estimate / 32);
            if (i == winner || estimate + slack <= widest)
                continue;
            ++measured;
            if (const int width = measure(i); width > widest) {
                widest = width;
                winner = i;
            }
        }
        const std::string held(rows.CommentOfLine(winner));
        if (rows[winner].Comment() == held)
            return widest;
        estimates[static_cast<size_t>(winner)] = estimateOf(winner); // now read
    }
    return 0;
}

} // namespace

JournalGrid::JournalGrid(Session &S, CommandActions &Actions, QObject *parent)
    : QObject(parent), m_session(S), m_actions(Actions), m_view(new QTableView)
{
    m_view->setObjectName(QStringLiteral("StringGrid1"));
    m_model = new JournalModel(this);
    m_delegate = new JournalDelegate(m_view, m_model, this);
    QTableView *v = m_view;
    // The journal's header highlights no section, so it is measured in the
    // journal's font alone; its wide sections are painted in strips.
    auto *header = new PlainFontHeader(Qt::Horizontal, v);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(1);
    v->setHorizontalHeader(header);
    UseBandedPainting(header);
    v->setModel(m_model);
    v->setItemDelegate(m_delegate);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setTabKeyNavigation(false); // Tab leaves the journal; the arrows move in it
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    v->setWordWrap(false);
    v->verticalHeader()->hide();
    v->verticalHeader()->setMinimumSectionSize(1);
    v->setColumnHidden(kJournalLine, true);
    v->setMouseTracking(true);
    v->viewport()->installEventFilter(this);
    v->installEventFilter(this);
    ShowFiltered(false);
    Connect();
    ApplyJournalView(true, false);
}

JournalGrid::~JournalGrid()
{
    // Placed on the main window, the window owns the grid.
    if (m_view && !m_view->parent())
        delete m_view;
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
    QTableView *v = m_view;
    connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { CurrentRowChanged(); });
    connect(v, &QTableView::clicked, this, [this] { StringGrid1Click(); });
    connect(v, &QTableView::doubleClicked, this, [this] { emit RowDoubleClicked(); });
    QScrollBar *bar = v->verticalScrollBar();
    // The rows that come into view are fitted once the view has moved, never
    // while it is moving: heights changed in the middle of a scroll leave
    // stale pictures of rows behind.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (m_fitting)
            return; // the fitting moves the view after the rows it follows
        m_followEnd = value > 0 && value == bar->maximum();
        // The current row stays in view while rows grow if it is in view
        // now (the keys move it there); a view scrolled away from it lets
        // it go.
        m_followCurrent = CurrentRowInView();
        ScheduleFit();
    });
    // Rows measured at the end of the journal grow and push the last rows
    // out of view; a view that was at the end stays there.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followEnd && bar->value() != maximum)
            bar->setValue(maximum);
    });
    connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (column == kJournalBlock || column == kJournalText)
            ScheduleFit();
    });
}

bool JournalGrid::eventFilter(QObject *Watched, QEvent *Event)
{
    if (!m_view)
        return false;
    if (Watched == m_view->viewport()) {
        if (Event->type() == QEvent::MouseMove && !m_session.EditorEntered() && !m_view->hasFocus())
            m_view->setFocus(Qt::MouseFocusReason);
        else if (Event->type() == QEvent::Wheel)
            StringGrid1Click(); // the row current before the turn, as a click takes it
        else if (Event->type() == QEvent::Resize || Event->type() == QEvent::Show)
            ScheduleFit();
    } else if (Watched == m_view && Event->type() == QEvent::FocusIn) {
        m_session.NoteListEntered();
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
        m_view->scrollTo(index);
        m_followCurrent = true;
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

void JournalGrid::LoadJournal(const std::string &Answer, LinkOutcome Outcome,
                              const std::string &CurrentOperationKey)
{
    if (!m_view)
        return;
    if (Outcome != LinkOutcome::Answered) {
        // The journal on the screen stays; what went wrong is said.
        m_session.Dialogs().ShowErrorBox(Answer);
        ShowRowCount();
        return;
    }
    JournalLoadResult r = ParseJournalAnswer(
        Answer, OperationDefaultsOf(m_session), CurrentOperationKey,
        [this](int n) { m_session.ShowStatus("Операция "_w + std::to_string(n), 0); });
    // After a Replace or a Delete (the key "ZZZZ-999") the journal stays at
    // the row the user was on, not at its first operation.
    const int before = CurrentRow();
    m_session.ShowStatus(r.StatusText, 1);
    if (m_view->isVisible() && m_view->isEnabled())
        m_view->setFocus();
    {
        const QScopedValueRollback<bool> programmatic(m_programmatic, true);
        m_model->SetRows(std::move(r.Rows));
    }
    PlaceColumns();
    FitJournalColumns();
    int current = r.CurrentRow;
    if (current < 0 && before >= 0 && CurrentOperationKey == kSentinelOperationKey)
        current = std::min(before, Rows().size() - 1);
    SetCurrentRow(current >= 0 ? current : (Rows().empty() ? -1 : 0));
    FitVisibleRowHeights();
    // The answer's buffers are freed once this request is done with; a
    // year's journal leaves megabytes of them behind.
    if (Answer.size() >= kLargeAnswerBytes)
        QTimer::singleShot(0, this, [] { ReturnFreedMemory(); });
    ShowLoadProblems(r);
    ShowRowCount();
}

void JournalGrid::ShowRowCount()
{
    m_session.ShowStatus("Кол-во операций: "_w + std::to_string(m_model->rowCount()), 1);
}

void JournalGrid::ShowLoadProblems(const JournalLoadResult &Result)
{
    if (!Result.TruncatedMessage.empty())
        m_session.Dialogs().ShowWarning(Result.TruncatedMessage);
    if (!Result.BadLinesMessage.empty())
        m_session.Dialogs().ShowErrorBox(Result.BadLinesMessage);
}

// The widths the rows ask for: the number, the amount and (table look) the
// comment grow to their widest text, the date takes the last row's.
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
    grow(kJournalAmount, WidestAmount(rows, font) + 20);
    if (m_model->Look() == JournalLook::Traditional)
        SetWidth(kJournalComment, 0);
    else
        grow(kJournalComment, WidestComment(rows, font));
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
    const ProfileFile ini(QdmIniPath());
    const JournalColumnWidths widths =
        JournalViewWidths(look, m_view->width(), ini,
                          [&font](const std::string &s) { return TextWidthForFont(font, s); });
    for (int c = 0; c < kJournalShownColumns; ++c)
        if (const auto &w = widths[static_cast<size_t>(c)])
            SetWidth(c, *w);
    if (!Rows().empty()) {
        PlaceColumns();
        FitJournalColumns();
    }
    FitVisibleRowHeights();
}

void JournalGrid::ShowOperationSummary()
{
    const int current = CurrentRow();
    m_autotrackRow = current >= 0 ? current + 1 : 1;
    m_model->SetSummary(Rows().Summary(m_autotrackRow - 1));
}

int JournalGrid::TakeAutotrackRow()
{
    const int row = AutotrackIndex(Rows(), m_autotrackRow);
    if (row >= 0)
        m_autotrackRow = row + 1;
    return row;
}

void JournalGrid::CurrentRowChanged()
{
    ShowOperationSummary();
    if (!m_programmatic)
        StringGrid1Click();
}

void JournalGrid::StringGrid1Click()
{
    m_actions.ChooseStamp(Rows().KeyAt(CurrentRow()));
    UpdateDeleteHint(m_actions);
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

// What the delegate asks for the row's shown cells, and the grid line.
int JournalGrid::WantedRowHeight(int Row) const
{
    const QFont font = m_view->font();
    int height = 0;
    for (int c = 0; c < kJournalShownColumns; ++c)
        if (!m_view->isColumnHidden(c))
            height = std::max(height, m_delegate->HeightFor(m_model->index(Row, c), font));
    return height + (m_view->showGrid() ? 1 : 0);
}

void JournalGrid::ScheduleFit()
{
    if (!std::exchange(m_fitScheduled, true))
        QTimer::singleShot(0, this, [this] {
            m_fitScheduled = false;
            FitVisibleRowHeights();
        });
}

bool JournalGrid::CurrentRowInView() const
{
    const int row = CurrentRow();
    if (row < 0)
        return false;
    const int top = m_view->rowViewportPosition(row);
    return top < m_view->viewport()->height() && top + m_view->rowHeight(row) > 0;
}

// Each row in view gets the height its text needs at the present widths;
// rows out of view keep theirs until they come into view. A row's height is
// looked at every time it is in view, so no width change, reload or reset
// of the view's sections can leave it short.
bool JournalGrid::FitPass()
{
    const int bottom = m_view->viewport()->height();
    bool changed = false;
    for (int row = std::max(0, m_view->rowAt(0)); row < Rows().size(); ++row) {
        const int wanted = WantedRowHeight(row);
        if (wanted > 0 && m_view->rowHeight(row) != wanted) {
            m_view->setRowHeight(row, wanted);
            changed = true;
        }
        if (m_view->rowViewportPosition(row) + m_view->rowHeight(row) >= bottom)
            break;
    }
    return changed;
}

// Rows that changed move the others: the rows in view then are looked at
// again, the row that is followed brought back into view after each pass,
// and the whole view drawn anew once, so that no picture of a row at its
// old place or height stays.
void JournalGrid::FitVisibleRowHeights()
{
    constexpr int kMaxPasses = 8;
    if (m_fitting || !m_view || Rows().empty())
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    bool changed = false;
    for (int pass = 0; pass < kMaxPasses && FitPass(); ++pass) {
        changed = true;
        // The scroll range of the new heights now, not at the view's next
        // turn: the row followed may lie beyond the old range's end.
        m_view->doItemsLayout();
        if (m_followCurrent)
            m_view->scrollTo(m_view->selectionModel()->currentIndex());
        else if (m_followEnd)
            m_view->scrollToBottom();
        AlignRowsToScrollValue();
    }
    if (changed)
        m_view->viewport()->update();
}

// The view scrolls by whole rows: the first row in view at its top, or, at
// the end of the range, the last row at its bottom. Rows that grew above the
// first leave the rows where they were, in the middle of a row.
void JournalGrid::AlignRowsToScrollValue()
{
    const QScrollBar *bar = m_view->verticalScrollBar();
    QHeaderView *rows = m_view->verticalHeader();
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        rows->setOffsetToLastSection();
    else
        rows->setOffsetToSectionPosition(bar->value());
}

} // namespace qdm
