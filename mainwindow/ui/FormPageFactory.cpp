/*
 * Builds a form page's controls on its sheet, from the top down: the custom, questions and
 * function panels, the search field on the function panel, the optional side preview, and then
 * either a read-only text or a form list. The list is bound to its page through a FormLinesModel
 * and through OpenPages signals filtered by the sheet's index, so fills, selection and font reach
 * the list, and the list's current and marked rows go back to the page. A list may be made ahead
 * of time with PrepareSpareList, and the next MakeList takes it. The search field marks matching
 * lines and shows how many it found.
 */
#include "mainwindow/ui/FormPageFactory.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/ui/FormLinesModel.h"
#include "mainwindow/ui/FormPagePanelParts.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "widgets/CaptionedEdit.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TMyListBox.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

namespace qdm {
namespace {

// `MyListBoxEnter` and `MyListBoxMouseMove` of a form list: entering the
// list ends editing; moving the pointer more than 10 pixels over it (while
// no editor has the focus) gives it the focus.
class FormListEvents : public QObject {
public:
    // The parent is the list this filter serves; it is installed on both the list and its
    // viewport, so eventFilter ignores Watched and reads the list from parent().
    FormListEvents(Session &S, QObject *parent) : QObject(parent), m_session(S) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        auto *list = qobject_cast<QWidget *>(parent());
        if (e->type() == QEvent::FocusIn) {
            m_session.NoteListEntered();
        } else if (e->type() == QEvent::MouseMove && list) {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            // m_last starts far off screen, so the first move over the list gives it the focus; it
            // is updated only when focus is given, so small moves add up. For example, from (0,0)
            // a move to (5,12) has dy 12 > 10, so the list takes the focus and m_last becomes
            // (5,12).
            if (!m_session.EditorEntered() &&
                (std::abs(p.x() - m_last.x()) > 10 || std::abs(p.y() - m_last.y()) > 10)) {
                list->setFocus();
                m_last = p;
            }
        }
        // Returning false lets the list still handle every event.
        return false;
    }

private:
    Session &m_session;
    QPoint m_last{-1000, -1000};
};

// The list as its page stands: the lines' extent, the command table and
// the line to select.
void ShowPage(TMyListBox *List, const FormPage &Page)
{
    List->SetHorizontalExtent(Page.Widest);
    List->SetCommands(Page.Commands);
    List->setCurrentRow(Page.SelectedLine);
}

// The list drawn again from its page after a fill: the lines (the model
// follows the page), their extent, the command table, the line to select
// and the top line shown before.
void DrawFilledList(TMyListBox *List, const FormPage &Page, int TopRow)
{
    DebugLog("BEFORE: SendMessage(Handle, LB_SETHORIZONTALEXTENT, MaxItem, 0)");
    List->SetHorizontalExtent(Page.Widest);
    DebugLog("AFTER: SendMessage(Handle, LB_SETHORIZONTALEXTENT, MaxItem, 0)");
    DebugLog("BEFORE (DisplayElement as TMyListBox).Commands := MBA;");
    List->SetCommands(Page.Commands);
    DebugLog("AFTER (DisplayElement as TMyListBox).Commands := MBA;");
    DebugLog("AFTER if Tag > Items.Count - 1");
    List->setCurrentRow(Page.SelectedLine);
    DebugLog("AFTER ItemIndex := Tag;");
    DebugLog("CurrentTopIndex=" + std::to_string(TopRow));
    List->LayOutLines();
    DebugLog("TopIndex=" + std::to_string(List->indexAt(QPoint(1, 1)).row()));
    // TopRow is -1 when no line was at the top before the reset, and a new fill may have fewer
    // lines. A top row of 40 with only 30 new lines leaves the scroll where the list put it.
    if (TopRow >= 0 && TopRow < List->count())
        List->scrollTo(List->model()->index(TopRow, 0), QAbstractItemView::PositionAtTop);
    DebugLog("AFTER TopIndex := CurrentTopIndex");
    DebugLog("Items.EndUpdate; BEFORE");
    // This pairs with the modelAboutToBeReset handler, which turns updates off, so the list is
    // drawn once it is laid out and scrolled.
    List->setUpdatesEnabled(true);
    DebugLog("Items.EndUpdate; SUCCESS");
    DebugLog("Items.EndUpdate; AFTER");
}

// The list follows its page: the lines of each fill, the line the page
// selects, its font; the page follows the list's current and marked lines.
void FollowPage(TMyListBox *List, OpenPages &Pages, int Index)
{
    auto *model = new FormLinesModel(Pages, Index, List);
    List->setModel(model);
    // Shared by the reset and fill handlers: the reset records the old top line, and the fill
    // restores it. Being shared, it lives as long as the connections do.
    auto topRow = std::make_shared<int>(-1);
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, List, [List, topRow] {
        *topRow = List->indexAt(QPoint(1, 1)).row();
        List->setUpdatesEnabled(false);
    });
    QObject::connect(&Pages, &OpenPages::PageFilled, List, [List, &Pages, Index, topRow](int i) {
        // Every list hears every page's signals; only its own page index counts.
        if (i != Index)
            return;
        DrawFilledList(List, Pages.At(Index), *topRow);
    });
    QObject::connect(&Pages, &OpenPages::SelectionChanged, List, [List, &Pages, Index](int i) {
        // A row is set only when it differs, so a selection that came from this list does not go
        // round again.
        if (i == Index && List->currentRow() != Pages.At(Index).SelectedLine)
            List->setCurrentRow(Pages.At(Index).SelectedLine);
    });
    QObject::connect(&Pages, &OpenPages::FontChanged, List, [List, &Pages, Index](int i) {
        if (i == Index)
            List->setFont(FormListFont(Pages.At(Index).Font));
    });
    // The list's changes flow back into the page, the reverse of the signals above.
    QObject::connect(List, &TMyListBox::CurrentRowChanged, &Pages,
                     [&Pages, Index](int Row) { Pages.SetSelectedLine(Index, Row); });
    QObject::connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, &Pages,
                     [&Pages, Index, List] { Pages.SetMarkedLines(Index, List->SelectedRows()); });
    List->setFont(FormListFont(Pages.At(Index).Font));
    ShowPage(List, Pages.At(Index));
}

} // namespace

FormPageFactory::FormPageFactory(Session &S, OpenPages &Pages) : m_session(S), m_pages(Pages)
{
}

FormPageFactory::~FormPageFactory() = default;

void FormPageFactory::PrepareSpareList()
{
    // An already kept list is left as it is.
    if (!m_spareList)
        m_spareList = std::make_unique<TMyListBox>();
}

TMyListBox *FormPageFactory::NewFormList(TMyTabSheet *Sheet)
{
    if (!m_spareList)
        return new TMyListBox(Sheet);
    // Ownership passes from the unique_ptr to Sheet as Qt parent; the kept slot is now empty, so
    // the next list is made fresh unless PrepareSpareList runs again.
    TMyListBox *list = m_spareList.release();
    list->setParent(Sheet);
    return list;
}

void FormPageFactory::MakeControls(TMyTabSheet *Sheet)
{
    // Made first because MakePanels, MakeText and MakeList cast Sheet->layout() to QVBoxLayout,
    // and the order of addWidget calls gives the top-to-bottom order.
    auto *layout = new QVBoxLayout(Sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MakePanels(Sheet);
    MakeSearchEdit(Sheet);
    // A null part means pages get no preview.
    if (m_preview)
        m_preview->CreatePreviewPanel(Sheet);
    if (Sheet->Page().Content == PageContent::Text)
        MakeText(Sheet);
    else
        MakeList(Sheet);
}

// The custom, questions and function panels, in this order from the top.
void FormPageFactory::MakePanels(TMyTabSheet *Sheet)
{
    auto *layout = qobject_cast<QVBoxLayout *>(Sheet->layout());
    const auto panel = [Sheet, layout](const char *Name, bool Visible) {
        auto *p = new QWidget(Sheet);
        p->setObjectName(QString::fromLatin1(Name));
        p->setVisible(Visible);
        p->setFixedHeight(0); // grows with what is laid out on it
        layout->addWidget(p);
        return p;
    };
    TMyTabSheet::Controls &parts = Sheet->Parts();
    parts.CustomPanel = panel("CustomPanel", true);
    // Starts hidden; only the QuestionsShownChanged signal for this sheet's index shows or hides
    // it, following the page's QuestionsShown.
    QWidget *questions = panel("QuestionsPanel", false);
    parts.QuestionsPanel = questions;
    parts.FunctionPanel = panel("FunctionPanel", true);
    QObject::connect(&m_pages, &OpenPages::QuestionsShownChanged, questions,
                     [questions, Sheet](int i) {
                         // Index() is read at each signal, not captured once.
                         if (i == Sheet->Index())
                             questions->setVisible(Sheet->Page().QuestionsShown);
                     });
}

void FormPageFactory::MakeSearchEdit(TMyTabSheet *Sheet)
{
    QWidget *functionPanel = Sheet->Parts().FunctionPanel;
    auto *search = new CaptionedEdit(functionPanel);
    search->setObjectName(QStringLiteral("SearchEdit"));
    search->EditLabel()->setObjectName(QStringLiteral("SearchEditLabel"));
    search->EditLabel()->setText(WinToQString("Найдено: 0"_w));
    search->setBackgroundRole(QPalette::Button);
    search->resize(200, search->sizeHint().height());
    Sheet->Parts().SearchEdit = search;
    // Each keystroke runs the search again over the whole list.
    QObject::connect(search, &QLineEdit::textChanged, search,
                     [this, Sheet] { SearchEditChange(Sheet); });
    // The label follows its edit, over the panel's other controls (made
    // last, it is over them already on a new panel).
    FlowLayout(functionPanel, false, 10);
    search->move(0, search->y());
    // The panel's height is the edit's bottom plus its label and 2 pixels: y 20, height 22 and
    // label 16 give 60.
    functionPanel->setFixedHeight(search->y() + search->height() + search->LabelSize().height() +
                                  2);
}

void FormPageFactory::MakeText(TMyTabSheet *Sheet)
{
    auto *edit = new QTextEdit(Sheet);
    edit->setObjectName(QStringLiteral("RichEdit"));
    edit->setReadOnly(true);
    edit->setFont(TextPageFont());
    edit->setLineWrapMode(QTextEdit::NoWrap);
    // Lines are neither wrapped nor scrollable sideways.
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    qobject_cast<QVBoxLayout *>(Sheet->layout())->addWidget(edit, 1);
    Sheet->Parts().Text = edit;
    // Lines are joined by "\n", with none before the first, and converted from Windows-1251 once
    // per draw.
    const auto draw = [edit, Sheet] {
        std::string text;
        for (const FormPageLine &l : Sheet->Page().Lines)
            text += (text.empty() ? "" : "\n") + l.Text;
        edit->setPlainText(WinToQString(text));
    };
    QObject::connect(&m_pages, &OpenPages::PageFilled, edit, [draw, Sheet](int i) {
        if (i == Sheet->Index())
            draw();
    });
    // The first draw shows what the page holds now; later fills redraw through PageFilled.
    draw();
}

void FormPageFactory::MakeList(TMyTabSheet *Sheet)
{
    auto *list = NewFormList(Sheet);
    list->setObjectName(QStringLiteral("MyListBox"));
    // Hidden while it is set up, and shown at the end of MakeList.
    list->hide();
    // Extended selection lets the page keep several marked lines and lets the search mark many.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    qobject_cast<QVBoxLayout *>(Sheet->layout())->addWidget(list, 1);
    Sheet->Parts().List = list;
    // FollowPage replaces the model, so the selectionModel it connects to is the new one.
    FollowPage(list, m_pages, Sheet->Index());
    // Without tracking, MouseMove arrives only while a button is held; the viewport needs it too
    // because the lines receive events there.
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    auto *events = new FormListEvents(m_session, list);
    list->installEventFilter(events);
    list->viewport()->installEventFilter(events);
    StyleList(Sheet);
    list->show();
}

// A line is drawn in its own colour, and white while selected, on the
// period's colour.
void FormPageFactory::StyleList(TMyTabSheet *Sheet)
{
    TMyListBox *list = Sheet->Parts().List;
    if (!list)
        return;
    QPalette p = list->palette();
    p.setColor(QPalette::HighlightedText, Qt::white);
    // A period colour of 0 keeps the palette's own base colour.
    if (m_session.PeriodColor != 0)
        p.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(m_session.PeriodColor)));
    list->setPalette(p);
}

void FormPageFactory::SearchEditChange(TMyTabSheet *Sheet)
{
    CaptionedEdit *edit = Sheet->Parts().SearchEdit;
    TMyListBox *list = Sheet->Parts().List;
    if (!edit || !list || list->count() == 0 || !list->selectionModel())
        return;
    // The search ignores case and surrounding spaces; an empty pattern deselects every line and
    // shows a count of 0.
    const std::string pattern = UpperCaseWin(TrimCopy(QStringToWin(edit->text())));
    const std::vector<FormPageLine> &lines = Sheet->Page().Lines;
    QItemSelectionModel *selection = list->selectionModel();
    int count = 0;
    // Bounded by both the list's rows and the page's lines, in case they differ after a fill.
    for (int i = 0; i < list->count() && i < static_cast<int>(lines.size()); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        if (!pattern.empty() &&
            UpperCaseWin(lines[static_cast<std::size_t>(i)].Text).find(pattern) !=
                std::string::npos) {
            // Each match also becomes the current index, so the current row, and through
            // CurrentRowChanged the page's selected line, ends on the last line marked.
            selection->setCurrentIndex(index, QItemSelectionModel::Select);
            // At 100 matches the loop stops, and lines further down are neither selected nor
            // deselected.
            if (++count >= 100)
                break; // later lines keep their selection
        } else {
            selection->select(index, QItemSelectionModel::Deselect);
        }
    }
    edit->EditLabel()->setText(WinToQString("Найдено: "_w + std::to_string(count) + "  "));
    edit->EditLabel()->adjustSize();
}

} // namespace qdm
