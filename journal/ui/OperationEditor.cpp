/*
 * Builds and runs the operation editor on a given panel: opening an operation kind clears the
 * panel's owned controls and creates, in this order, the position-in-day button, the date picker,
 * the breadcrumb filter buttons, the entry grid over an EntryGridModel and the comment field, then
 * lays them out and shows them. The widget pointers stay null until an operation is opened and are
 * reset by ClearPanel, so the accessors and actions check them before use. Reading the editor
 * through CurrentGrid or State first commits any cell edit still open. Column widths are restored
 * per kind path from settings and saved back whenever the grid's events report a change.
 */
#include "journal/ui/OperationEditor.h"

#include "core/ColorRef.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/EntryGridModel.h"
#include "journal/EntryRows.h"
#include "journal/JournalAccess.h"
#include "journal/LongAccountNames.h"
#include "journal/MultilineColumnWidths.h"
#include "journal/MultilineRecord.h"
#include "journal/OperationEntry.h"
#include "journal/OperationKinds.h"
#include "journal/OperationRequests.h"
#include "journal/ui/EntryGridEvents.h"
#include "link/AccountTitle.h"
#include "link/RequestLink.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/OptionsHeader.h"
#include "settings/ReportPeriod.h"
#include "widgets/ControlSearch.h"
#include "widgets/DrawnPicture.h"
#include "widgets/OwnedControls.h"
#include "widgets/TMultiline.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace qdm {

namespace {

// Object names set on the controls the editor creates.
constexpr char kPositionButton[] = "PositioninADay";
constexpr char kDatePicker[] = "OperDateTimePicker";
constexpr char kBranchButton[] = "ButtonBranch";
constexpr char kEntryGridName[] = "Mult";
constexpr char kCommentFieldName[] = "CommentField";
// Buttons and the date picker: with the grid at the panel's height − 75 and the
// comment field of 30 below it, the controls fill the panel exactly.
constexpr int kButtonSize = 22;

// The position-in-day glyphs: -1 the day's start, 0 within it, 1 its end.
QIcon PositionIcon(int position)
{
    // Any other value gets an empty icon.
    if (position < -1 || position > 1)
        return {};
    return QIcon(DrawnPicture(16, 16, [position](QPainter &painter) {
        painter.setBrush(QColor(0, 0, 128));
        painter.setPen(Qt::NoPen);
        if (position == 0) {
            painter.drawEllipse(4, 4, 8, 8);
        } else {
            // -1 draws a triangle pointing up (tip at y 2, base at 12), 1 one pointing down (tip
            // at 14, base at 4); 0 is a centred dot.
            const int tip = position < 0 ? 2 : 14;
            const int base = position < 0 ? 12 : 4;
            painter.drawPolygon(QPolygon({QPoint(8, tip), QPoint(2, base), QPoint(14, base)}));
        }
    }));
}

// A node's text as a button caption: the first "&" doubled, so that it shows
// and is no accelerator mark.
QString CaptionOf(const std::string &text)
{
    std::string caption = text;
    // Only the first & is doubled: "A&B&C" becomes "A&&B&C".
    if (const size_t amp = caption.find('&'); amp != std::string::npos)
        caption.insert(amp, 1, '&');
    return WinToQString(caption);
}

std::chrono::year_month_day YmdOf(const QDate &d)
{
    using namespace std::chrono;
    // QDate's month and day are 1-based like chrono's, so the fields map one to one.
    return year{d.year()} / month{static_cast<unsigned>(d.month())} /
           day{static_cast<unsigned>(d.day())};
}

int AbsoluteIndex(const OperationTree &tree, const OperationTreeNode &node)
{
    // Position of node in the tree's ForEach order, counted from 0; -1 if the node is not in this
    // tree. The index names the node's branch button.
    int index = 0;
    int found = -1;
    tree.ForEach([&](const OperationTreeNode &n) {
        if (&n == &node)
            found = index;
        ++index;
    });
    return found;
}

std::vector<const OperationTreeNode *> LevelsOf(const OperationTreeNode &node)
{
    std::vector<const OperationTreeNode *> levels;
    // Ancestors from just below the root down to node itself; the node without a parent is left
    // out, so a direct child of the root gives one level.
    for (const OperationTreeNode *n = &node; n && n->Parent; n = n->Parent)
        levels.insert(levels.begin(), n);
    return levels;
}

} // namespace

// The editable dates run from 1 January of the first year to the end of the later year; with two
// distinct years the end is 30 November of the second. Example: years Y and Y+1 give 1 Jan Y to 30
// Nov Y+1; a first year of 0 or less gives two null dates, which callers treat as no range.
std::pair<QDate, QDate> OperationDateRange(int FirstYear, int SecondYear)
{
    if (FirstYear <= 0)
        return {};
    // A second year below the first is ignored: the range then ends on 31 December of the first
    // year.
    const int last = std::max(FirstYear, SecondYear);
    return {QDate(FirstYear, 1, 1),
            SecondYear > FirstYear ? QDate(last, 11, 30) : QDate(last, 12, 31)};
}

// The model is parented to the editor and serves every grid built later; ClearPanel empties it
// rather than replacing it.
OperationEditor::OperationEditor(Session &S, RequestLink &Link, QWidget &Panel,
                                 OperationKinds &Kinds, QObject *parent)
    : QObject(parent), m_session(S), m_link(Link), m_panel(Panel), m_kinds(Kinds),
      m_rows(new EntryGridModel(this))
{
}

OperationEditor::~OperationEditor() = default;

TMultiline *OperationEditor::Grid() const
{
    return m_grid;
}

QDateEdit *OperationEditor::DatePicker() const
{
    return m_picker;
}

QTextEdit *OperationEditor::CommentField() const
{
    return m_comment;
}

QToolButton *OperationEditor::PositionButton() const
{
    return m_positionButton;
}

std::vector<QToolButton *> OperationEditor::BranchButtons() const
{
    // Buttons in creation order: the filter button first, then one per level of the kind.
    std::vector<QToolButton *> buttons;
    for (const Breadcrumb &crumb : m_crumbs)
        if (crumb.Button)
            buttons.push_back(crumb.Button);
    return buttons;
}

// Describes the filter the pressed branch button asks for, with the comment and the amount bounds
// typed into the editor.
JournalFilterSource OperationEditor::FilterSource(const QAbstractButton *Pressed) const
{
    JournalFilterSource source;
    // Buttons after the pressed one are left out; a Pressed that is not among the buttons gives
    // all of them.
    for (const Breadcrumb &crumb : m_crumbs) {
        if (!crumb.Button)
            continue;
        JournalFilterButton b;
        b.NodeText = crumb.NodeText;
        b.IsFilterButton = crumb.NodeText == "Фильтр"_w;
        b.Visible = !crumb.Button->isHidden();
        source.Buttons.push_back(std::move(b));
        if (crumb.Button == Pressed)
            break;
    }
    if (m_comment)
        source.Comment = QStringToWin(m_comment->toPlainText());
    // The amount column's bounds: its first two rows.
    if (m_rows->rowCount() > 1 && TrimCopy(m_rows->Cell(1, 0)) == "Сумма"_w) {
        source.HasAmountColumn = true;
        source.AmountLow = TrimCopy(m_rows->Cell(1, 1));
        source.AmountHigh = TrimCopy(m_rows->Cell(1, 2));
    }
    return source;
}

QFont OperationEditor::BoldCanvasFont() const
{
    // The main window's font made bold, used to measure texts and for the date picker.
    QFont f = m_panel.window()->font();
    f.setBold(true);
    return f;
}

void OperationEditor::OpenOperation(const std::vector<std::string> &Lines)
{
    const OperationTree *tree = m_kinds.Tree();
    // The first line is the path of the operation's kind in the tree.
    const OperationTreeNode *node =
        tree && !Lines.empty() ? FindTreeNodeByPath(*tree, Lines.front()) : nullptr;
    // With no tree loaded, no lines or no matching node, the status line beeps and nothing opens.
    if (!node) {
        m_session.StatusMessageBeep("Beep");
        return;
    }
    OpenOperationEditor(node, Lines);
}

void OperationEditor::OpenOperationEditor(const OperationTreeNode *Node,
                                          const std::vector<std::string> &Lines)
{
    const OperationTree *tree = m_kinds.Tree();
    // A node under the tree's hot-keys branch stands for another kind: it is replaced by the node
    // found for its text.
    if (Node && tree && Node->Parent && Node->Parent == tree->HotKeys())
        Node = FindHotKeyTarget(*tree, Node->Text);
    // Opening needs the tree enabled and a node with a parent and a record; a hot key with no
    // target fails here too.
    if (!m_session.TreeEnabled || !tree || !Node || !Node->Parent || !Node->Record) {
        m_session.StatusMessageBeep("Beep");
        return;
    }
    std::vector<std::string> path;
    for (const OperationTreeNode *n : LevelsOf(*Node))
        path.push_back(n->Text);
    // The kind is selected in the tree before the panel is cleared; with no lines, that selection
    // and an empty panel are all that happens.
    m_kinds.SelectKind(path);
    ClearPanel();
    if (Lines.empty())
        return;
    OpenedOperation opened = OpenOperationRows(
        *Node, Lines, *tree, OperationDefaultsOf(m_session),
        [this](const std::string &field) { return AccountTitle(m_session, m_link, field); });
    // Set only once rows are opened, after ClearPanel emptied it; the column widths are loaded and
    // saved under this path.
    m_kindPath = std::move(path);
    AddPositionButton(opened.Position);
    AddDatePicker(opened.Date.Date, opened.Date.Message);
    AddBranchButtons(*Node);
    if (m_session.Regimes.LongAccountNames)
        AskLongNames(opened.Grid, opened.LongNameCells);
    AddGrid(opened.Grid);
    AddCommentField(opened.Comment);
    FitColumnsToTexts();
    // The layout runs after every control has its fixed size, and the saved widths are loaded
    // after the grid has been placed.
    FlowLayout(&m_panel, false, 5);
    LoadMultilineColumnWidths();
    SetOwnedVisible(&m_panel, true);
    // Levels that ask a question were given zero width; they are hidden again after the panel's
    // owned controls were made visible.
    for (const Breadcrumb &crumb : m_crumbs)
        if (crumb.Question && crumb.Button)
            crumb.Button->hide();
    m_panel.window()->update();
    emit Opened();
}

void OperationEditor::ClearPanel()
{
    // Focus is taken from the panel's controls before they are freed, so none of them keeps focus
    // while it waits to be deleted.
    QWidget *focus = QApplication::focusWidget();
    if (focus && m_panel.isAncestorOf(focus))
        focus->clearFocus();
    FreeOwnedComponents(&m_panel);
    // The freed controls go at the next turn of the event loop; from now on
    // the editor shows none.
    m_positionButton = nullptr;
    m_picker = nullptr;
    // The breadcrumbs hold pointers to the freed buttons, so they are emptied with the rest.
    m_crumbs.clear();
    m_grid = nullptr;
    m_gridEvents = nullptr;
    m_comment = nullptr;
    m_rows->Clear();
    m_kindPath.clear();
    m_dateNote.clear();
}

bool OperationEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    // Focus entering the date picker or the comment field counts as the user entering input; the
    // event is always passed on.
    if (Event->type() == QEvent::FocusIn && Watched &&
        (Watched == m_picker.data() || Watched == m_comment.data()))
        m_session.NoteInputEntered();
    return QObject::eventFilter(Watched, Event);
}

std::string OperationEditor::TakenDateNote() const
{
    // Without a date picker no operation is open, and there is no note to show.
    return DatePicker() ? m_dateNote : std::string();
}

void OperationEditor::AddPositionButton(int Position)
{
    auto *b = new QToolButton(&m_panel);
    m_positionButton = b;
    b->setObjectName(QLatin1String(kPositionButton));
    b->setAutoRaise(true);
    b->setToolTip(WinToQString("Положение в течении дня"_w));
    b->setFixedSize(kButtonSize, kButtonSize);
    // The position lives in m_position; the button only shows it.
    m_position = Position;
    b->setIcon(PositionIcon(Position));
    b->hide();
    connect(b, &QToolButton::clicked, this, [this, b] { ButtonClick(b); });
}

void OperationEditor::AddDatePicker(std::chrono::year_month_day Date, const std::string &Note)
{
    // The note from opening the rows; it is replaced below when the date has to be clamped.
    m_dateNote = Note;
    auto *picker = new QDateEdit(&m_panel);
    m_picker = picker;
    picker->setObjectName(QLatin1String(kDatePicker));
    picker->setToolTip(WinToQString("Дата операции"_w));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    picker->setFont(BoldCanvasFont());
    // Width: a sample date with five extra characters in the bold font, plus 20 pixels.
    picker->setFixedSize(
        QFontMetrics(BoldCanvasFont()).horizontalAdvance(QStringLiteral("00.00.0000_____")) + 20,
        kButtonSize);
    const auto [from, to] = OperationDateRange(m_session.FirstYear, m_session.SecondYear);
    if (from.isValid())
        picker->setDateRange(from, to);
    // A QDateEdit clamps a date outside its range silently: the date is
    // built and checked here, and a change is told.
    QDate date(static_cast<int>(Date.year()), static_cast<int>(static_cast<unsigned>(Date.month())),
               static_cast<int>(static_cast<unsigned>(Date.day())));
    // A date that does not exist, such as a zero year_month_day, falls back to today.
    if (!date.isValid())
        date = QDate::currentDate();
    // Example: with a range of 1 Jan Y to 30 Nov Y+1, a date in December Y+1 becomes 30 Nov Y+1
    // and the note says so.
    if (from.isValid() && (date < from || date > to)) {
        const QDate clamped = date < from ? from : to;
        m_dateNote = "Дата операции "_w + DateText(YmdOf(date)) +
                     " вне периода проводок; взята дата "_w + DateText(YmdOf(clamped)) + ".";
        date = clamped;
    }
    if (!m_dateNote.empty())
        m_session.ShowStatus(m_dateNote, 0);
    picker->setDate(date);
    picker->installEventFilter(this);
    picker->hide();
    // The panel colour follows the session's report year; it is set again each time the date
    // changes.
    SetPanelColour();
    connect(picker, &QDateEdit::dateChanged, this, [this] {
        m_dateNote.clear(); // the user's own date from now on
        OperDateTimePickerChange();
    });
}

void OperationEditor::AddBranchButtons(const OperationTreeNode &Node)
{
    const QFontMetrics bold(BoldCanvasFont());
    // Each button is recorded in the breadcrumbs with the node text it filters by and whether its
    // level asks a question.
    auto button = [this](const QString &name, const QString &caption, const std::string &hint,
                         const std::string &nodeText, bool question) {
        auto *b = new QToolButton(&m_panel);
        m_crumbs.push_back({b, nodeText, question});
        b->setObjectName(name);
        b->setText(caption);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setToolTip(WinToQString(hint));
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, b] { BranchToggled(b); });
        return b;
    };
    const QString filter = WinToQString("Фильтр"_w);
    // The plain filter button comes first, named with 0; its width is the window's normal font
    // plus 30 pixels.
    QToolButton *first = button(QString::fromLatin1(kBranchButton) + QLatin1Char('0'), filter,
                                "Фильтрация по "_w + kDot, "Фильтр"_w, false);
    first->setFixedSize(QFontMetrics(m_panel.window()->font()).horizontalAdvance(filter) + 30,
                        kButtonSize);
    // The path starts as kDot and gains each level's text and another kDot, so each level's hint
    // lists every level from the top down to it.
    std::string path(1, kDot);
    for (const OperationTreeNode *n : LevelsOf(Node)) {
        path += n->Text + kDot;
        // Buttons are named by the node's index in the whole tree, not by its depth.
        const int index = AbsoluteIndex(*m_kinds.Tree(), *n);
        // A level that asks a question has a hidden button, which takes no
        // room in the row.
        const bool question = n->Record && !n->Record->Info[1].empty();
        QToolButton *b = button(QString::fromLatin1(kBranchButton) + QString::number(index),
                                CaptionOf(n->Text), "Фильтрация по "_w + path, n->Text, question);
        b->setFixedSize(question ? 0 : bold.horizontalAdvance(WinToQString(n->Text)) + 10 + 8,
                        kButtonSize);
    }
}

void OperationEditor::BranchToggled(QToolButton *Button)
{
    // One group that may be all up: a button pressed releases the others.
    if (Button->isChecked())
        for (QToolButton *b : BranchButtons())
            if (b != Button)
                b->setChecked(false);
    // The filter is sent with the buttons up to this one, whether the button was just pressed down
    // or released.
    emit BranchButtonClicked(Button, FilterSource(Button));
}

void OperationEditor::AddGrid(const EntryGrid &Grid)
{
    // The grid shows m_rows; EntryGridEvents handles its editing and reports width changes and
    // lookups.
    auto *grid = new TMultiline(&m_panel);
    m_grid = grid;
    grid->setObjectName(QLatin1String(kEntryGridName));
    grid->hide();
    QFont font = grid->font();
    font.setPointSize(10);
    grid->setFont(font);
    grid->verticalHeader()->hide();
    m_rows->SetGrid(Grid);
    grid->setModel(m_rows);
    grid->horizontalHeader()->setDefaultSectionSize(64);
    grid->horizontalHeader()->setMinimumSectionSize(4);
    // Column 0 holds the row marks and starts 10 wide; FitColumnsToTexts widens it as needed.
    grid->setColumnWidth(0, 10);
    const int rowHeight = QFontMetrics(font).height() + 2;
    grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(true);
    // Sized to the panel less 75 pixels for the controls and the comment field, but never less
    // than 100 high.
    grid->resize(m_panel.contentsRect().width() - 15,
                 std::max(m_panel.contentsRect().height() - 75, 100));
    m_gridEvents = new EntryGridEvents(*m_rows, *grid);
    // Width changes are saved for the kind right away; a lookup request opens the column's list
    // page.
    connect(m_gridEvents, &EntryGridEvents::ColumnWidthsMayHaveChanged, this,
            &OperationEditor::SaveMultilineColumnWidths);
    connect(m_gridEvents, &EntryGridEvents::LookupWanted, this, &OperationEditor::OpenLookup);
}

// Opens the list page for a grid column's lookup; without a dispatcher or an open grid nothing
// happens.
void OperationEditor::OpenLookup(int Column)
{
    AnswerDispatcher *dispatcher = m_dispatcher;
    TMultiline *grid = Grid();
    if (!dispatcher || !grid)
        return;
    if (m_journal)
        m_journal->ReleaseTraceButton();
    Session &S = m_session;
    OpenPages &pages = dispatcher->Pages();
    // Column must index the editor's columns; its record names the list to look up.
    const TMultCellRecord &rec = *Columns()[static_cast<size_t>(Column)].Record;
    // Before a list is asked for or refreshed, the open edit is committed and the current row's
    // record is passed to the session as the chosen form's arguments, together with the editor's
    // date.
    auto multilineRecord = [&] {
        CommitOpenEdit();
        const MultilineRecordResult m = BuildMultilineRecord(CurrentGrid(), grid->currentColumn(),
                                                             grid->currentRow() + 1, Date());
        TakeEditorDate(S, m.ReportYearText, m.MonthText, m.DayText);
        ChooseFormArgs(S, m.Text);
    };
    const std::string caption = S.FormCaptionByName(rec.ListTitle);
    int page = pages.IndexOf(caption);
    // No page of that caption is open: the list is requested and its answer routed as the user's
    // request; the page is shown only if that answer opened it.
    if (page < 0) {
        multilineRecord();
        const LinkReply reply = m_requests.LookupList(rec.ListTitle);
        dispatcher->ProcessServerAnswer(reply, 'R', "TabSheet", Asker::User);
        if ((page = pages.IndexOf(caption)) >= 0)
            emit LookupPageShown(page, grid);
        return;
    }
    dispatcher->RefreshForms();
    // An open page built from data older than the session's stamp is refreshed with the current
    // row's record; an up-to-date page is only shown.
    if (pages.At(page).Stamp != S.DataStamp) {
        multilineRecord();
        dispatcher->RefreshFormSheet(page);
    }
    emit LookupPageShown(page, grid);
    pages.SetCurrent(page);
}

void OperationEditor::AddCommentField(const std::string &Comment)
{
    auto *edit = new QTextEdit(&m_panel);
    m_comment = edit;
    edit->setObjectName(QLatin1String(kCommentFieldName));
    edit->setAcceptRichText(false);
    edit->setToolTip(WinToQString("Комментарий"_w));
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setTabChangesFocus(true); // Tab moves on, as everywhere in the editor
    edit->resize(m_panel.contentsRect().width() - 15, 30);
    // The stored comment uses CRLF line ends; the field takes LF.
    edit->setPlainText(WinToQString(ReplaceAllRescan(Comment, "\r\n", "\n")));
    edit->installEventFilter(this);
    edit->hide();
}

void OperationEditor::AskLongNames(EntryGrid &Grid, const std::vector<std::pair<int, int>> &Cells)
{
    // Asked also without a cell to name: the server learns that the editor
    // was opened with long names on.
    const std::string request = LongNamesRequest(Grid, Cells);
    // A failed link leaves the grid's names as they were opened.
    const LinkReply reply = m_requests.Evaluate(request);
    if (!reply.LinkFailed())
        ApplyLongNames(Grid, Cells, reply.Answer);
}

const std::vector<EntryColumn> &OperationEditor::Columns() const
{
    return m_rows->Grid().Columns;
}

void OperationEditor::CommitOpenEdit() const
{
    // With no grid events there is no open edit to commit.
    if (m_gridEvents)
        m_gridEvents->CommitOpenEdit();
}

EntryGrid OperationEditor::CurrentGrid() const
{
    CommitOpenEdit();
    // The copy is taken after the commit, so it holds the cell still being typed.
    return m_rows->Grid();
}

std::chrono::year_month_day OperationEditor::Date() const
{
    const QDateEdit *picker = DatePicker();
    // With no picker the result is a default year_month_day, which is not a valid date.
    return picker ? YmdOf(picker->date()) : std::chrono::year_month_day{};
}

OperationEditorState OperationEditor::State() const
{
    OperationEditorState e;
    // Position is set only when the button exists; otherwise the state keeps its default.
    if (m_positionButton)
        e.Position = m_position;
    e.Date = Date();
    e.KindPath = m_kindPath;
    if (const QTextEdit *comment = CommentField())
        e.Comment = QStringToWin(comment->toPlainText());
    return e;
}

void OperationEditor::WriteRowMarks(const std::vector<std::string> &Marks)
{
    // Mark i goes to column 0 of row i+1, row 0 being the headings; marks stop at the model's row
    // count.
    for (size_t i = 0; i < Marks.size() && static_cast<int>(i) < m_rows->rowCount(); ++i)
        m_rows->SetCell(0, static_cast<int>(i) + 1, Marks[i]);
}

void OperationEditor::ShowRegistered(const std::vector<std::string> &Marks, const std::string &Key)
{
    if (!m_grid)
        return;
    // The key and the operator go only to rows whose mark is all digits; a column number of 0 or
    // below means the heading was not found, or is the marks column, and is skipped.
    const EntryGrid g = CurrentGrid();
    const int keyColumn = ColumnOf(g, KeyHeading());
    const int operatorColumn = ColumnOf(g, OperatorHeading());
    for (size_t i = 0; i < Marks.size() && static_cast<int>(i) < m_rows->rowCount(); ++i) {
        const std::string &mark = Marks[i];
        if (mark.empty() ||
            !std::all_of(mark.begin(), mark.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue; // a row left out of the registration
        const int row = static_cast<int>(i) + 1;
        if (keyColumn > 0)
            m_rows->SetCell(keyColumn, row, Key);
        if (operatorColumn > 0)
            m_rows->SetCell(operatorColumn, row, m_session.UserName);
    }
}

// Every column at least as wide as its widest text, the heading included,
// measured bold; never narrower than it is.
void OperationEditor::FitColumnsToTexts()
{
    TMultiline *grid = Grid();
    if (!grid)
        return;
    const QFontMetrics bold(BoldCanvasFont());
    for (int c = 0; c < grid->columnCount(); ++c) {
        // Starting from the present width keeps a column from shrinking; 6 pixels pad each text.
        int widest = grid->columnWidth(c);
        for (int r = 0; r <= grid->rowCount(); ++r)
            widest = std::max(widest, bold.horizontalAdvance(WinToQString(m_rows->Cell(c, r))) + 6);
        grid->setColumnWidth(c, widest);
    }
}

void OperationEditor::SetPanelColour()
{
    // Old year: the session's report year equals a non-zero first year. The command buttons read
    // this through OldYearPanel to ask before replacing and to choose the exchange folder.
    m_oldYearPanel = m_session.FirstYear != 0 && m_session.ReportYear == m_session.FirstYear;
    QPalette p = m_panel.palette();
    const Rgb c = RgbOf(m_oldYearPanel ? kColorSkyBlue : kColorMoneyGreen);
    p.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    m_panel.setPalette(p);
    m_panel.setAutoFillBackground(true);
}

void OperationEditor::ButtonClick(QObject *Sender)
{
    auto *b = qobject_cast<QToolButton *>(Sender);
    if (!b) {
        m_session.Dialogs().ShowError("Invalid Sender type");
        return;
    }
    // The cycle runs -1, 0, 1, -1; a position outside that range stays as it is, and its icon is
    // empty.
    if (m_position >= -1 && m_position <= 1)
        m_position = m_position == 1 ? -1 : m_position + 1;
    b->setIcon(PositionIcon(m_position));
}

void OperationEditor::OperDateTimePickerChange()
{
    SetPanelColour();
}

void OperationEditor::LoadMultilineColumnWidths()
{
    TMultiline *grid = Grid();
    if (!grid)
        return;
    std::vector<std::string> headings;
    // Column 0 has no saved width; the headings from column 1 on select the saved list.
    for (int c = 1; c < grid->columnCount(); ++c)
        headings.push_back(grid->GridCell(c, 0));
    // Saved widths for this kind and these headings are used as they are.
    if (const auto saved =
            ReadMultilineColumnWidths(m_session, MultilineWidthsSection(m_kindPath), headings)) {
        for (int c = 1; c < grid->columnCount(); ++c)
            grid->setColumnWidth(c, (*saved)[static_cast<size_t>(c - 1)]);
        return;
    }
    // Otherwise the grid is fitted to the panel and its width is shared among the columns, given
    // their present widths and which of them have a list request.
    grid->resize(m_panel.width() - 20, grid->height());
    std::vector<int> widths;
    std::vector<bool> lists;
    for (int c = 0; c < grid->columnCount(); ++c) {
        widths.push_back(grid->columnWidth(c));
        lists.push_back(!grid->ColumnListRequest(c).empty());
    }
    const std::vector<int> shared = ShareColumnWidths(grid->width(), widths, lists);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, shared[static_cast<size_t>(c)]);
}

void OperationEditor::SaveMultilineColumnWidths()
{
    const TMultiline *grid = Grid();
    if (!grid)
        return;
    std::vector<std::string> headings;
    std::vector<int> widths;
    for (int c = 1; c < grid->columnCount(); ++c) {
        headings.push_back(grid->GridCell(c, 0));
        widths.push_back(grid->columnWidth(c));
    }
    // Stored under the kind path's section, the one LoadMultilineColumnWidths reads.
    WriteMultilineColumnWidths(m_session, MultilineWidthsSection(m_kindPath), headings, widths);
}

void OperationEditor::SetDateToday()
{
    // The dateChanged handler then clears the taken-date note and recolours the panel.
    if (QDateEdit *picker = DatePicker())
        picker->setDate(QDate::currentDate());
}

void OperationEditor::OperSplitterMoved()
{
    TMultiline *grid = Grid();
    if (!grid)
        return;
    // The grid takes the panel's new height less the 75 pixels kept for the other controls, and
    // the row of controls is laid out again.
    grid->resize(grid->width(), m_panel.contentsRect().height() - 75);
    FlowLayout(&m_panel, false, 5);
}

} // namespace qdm
