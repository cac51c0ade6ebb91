#include "mainwindow/ui/FormPageFactory.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/PageAnswers.h"
#include "pages/PageLifetime.h"
#include "settings/FormFonts.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlSetters.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TLabeledEdit.h"
#include "widgets/TMyListBox.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qdm {
namespace {

std::string Trimmed(const std::string &s)
{
    return QStringToWin(WinToQString(s).trimmed());
}

// `MyListBoxEnter` and `MyListBoxMouseMove` of a form list: entering the
// list ends editing; moving the pointer more than 10 pixels over it (while
// no editor has the focus) gives it the focus.
class FormListEvents : public QObject {
public:
    FormListEvents(Session &S, QObject *parent) : QObject(parent), m_session(S) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        auto *list = qobject_cast<QWidget *>(parent());
        if (e->type() == QEvent::FocusIn) {
            m_session.EditorEntered = false;
        } else if (e->type() == QEvent::MouseMove && list) {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            if (!m_session.EditorEntered &&
                (std::abs(p.x() - m_last.x()) > 10 || std::abs(p.y() - m_last.y()) > 10)) {
                list->setFocus();
                m_last = p;
            }
        }
        return false;
    }

private:
    Session &m_session;
    QPoint m_last{-1000, -1000};
};

} // namespace

FormPageFactory::FormPageFactory(AnswerDispatcher &Dispatcher)
    : m_dispatcher(Dispatcher), m_session(Dispatcher.session()), m_form(Dispatcher.form())
{
}

FormPageFactory::~FormPageFactory() = default;

void FormPageFactory::PrepareSpareList()
{
    if (!m_spareList)
        m_spareList = std::make_unique<TMyListBox>();
}

TMyListBox *FormPageFactory::NewFormList(TMyTabSheet *Page)
{
    if (!m_spareList)
        return new TMyListBox(Page);
    TMyListBox *list = m_spareList.release();
    list->setParent(Page);
    return list;
}

TMyTabSheet *FormPageFactory::FindOrCreateFormPage(const std::string &Caption,
                                                   const std::string &Name)
{
    FormPages &pages = m_form.Pages();
    const QDateTime closeTime = PageCloseTime(m_session);
    const std::string activeCaption = pages.ActiveCaption();
    QWidget *found = pages.FindPageByCaption(Caption);
    if (found && pages.PageControl()->indexOf(found) == 0)
        found = nullptr; // the journal page is no form page
    auto *sheet = qobject_cast<TMyTabSheet *>(found);
    if (sheet) {
        sheet->SetTabVisible(true);
        sheet->SetCloseTime(closeTime);
        if (pages.ActivePage() != sheet)
            sheet->SetHelpKeyword(activeCaption);
    } else {
        sheet = pages.AddFormPage(Caption, Name);
        sheet->SetHelpKeyword(activeCaption);
        sheet->SetCloseTime(closeTime);
    }
    m_form.SelectServerFormNode(Caption);
    return sheet;
}

QWidget *FormPageFactory::PrepareFormPage(QObject *Sender, const std::string &Name,
                                          const std::string &Caption,
                                          const std::string &ElementKind,
                                          const std::string &Request)
{
    TMyTabSheet *page = FindOrCreateFormPage(Trimmed(Caption), Trimmed(Name));
    if (!page)
        return nullptr;
    QWidget *content = nullptr;
    for (QWidget *w : ChildWidgets(page)) {
        if (qobject_cast<QTextEdit *>(w) || qobject_cast<QListWidget *>(w)) {
            content = w;
            break;
        }
    }
    if (content) {
        BindListBoxToEditor(qobject_cast<QWidget *>(Sender), content);
    } else {
        CreatePagePanels(page);
        m_dispatcher.PreviewPanel().CreatePreviewPanel(page);
        content = CreateContent(page, Sender, ElementKind);
        m_dispatcher.AnnounceContent(page, content);
    }
    StyleFormList(content, Name);
    if (QWidget *custom = FindChildByName(page, "CustomPanel")) {
        m_dispatcher.QuestionsPanel().AddFormButtons(page, custom, Name);
        FlowLayout(custom, false, 10);
    }
    page->SetRequest(Request);
    return content;
}

// The custom, questions and function panels, and the search field.
void FormPageFactory::CreatePagePanels(TMyTabSheet *page)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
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
                     [this, search] { SearchEditChange(search); });
    // The label follows its edit, over the panel's other controls (made
    // last, it is over them already on a new panel).
    FlowLayout(functionPanel, false, 10);
    if (functionPanel->children().constLast() != search->EditLabel())
        search->EditLabel()->raise();
    search->move(0, search->y());
    functionPanel->setFixedHeight(search->y() + search->height() + search->LabelSize().height() +
                                  2);
}

QWidget *FormPageFactory::CreateContent(TMyTabSheet *page, QObject *Sender,
                                        const std::string &ElementKind)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (ElementKind == "RichEdit") {
        auto *edit = new QTextEdit(page);
        edit->setObjectName(QStringLiteral("RichEdit"));
        edit->setReadOnly(true);
        edit->setFont(FixedFont(10));
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(edit, 1);
        return edit;
    }
    auto *list = NewFormList(page);
    list->setObjectName(QStringLiteral("MyListBox"));
    list->hide();
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    layout->addWidget(list, 1);
    BindListBoxToEditor(qobject_cast<QWidget *>(Sender), list);
    list->setMouseTracking(true);
    list->viewport()->setMouseTracking(true);
    auto *events = new FormListEvents(m_session, list);
    list->installEventFilter(events);
    list->viewport()->installEventFilter(events);
    list->show();
    return list;
}

// A form list: the period's colour, white selected lines, the form's font
// (loaded into the session's `FormFont`).
void FormPageFactory::StyleFormList(QWidget *content, const std::string &Name)
{
    auto *list = qobject_cast<TMyListBox *>(content);
    if (!list)
        return;
    QPalette p = list->palette();
    // A line is drawn in its own colour, and white while selected.
    p.setColor(QPalette::HighlightedText, Qt::white);
    if (m_session.PeriodColor != 0)
        p.setColor(QPalette::Base, QColor::fromRgb(static_cast<QRgb>(m_session.PeriodColor)));
    list->setPalette(p);
    // The shared form font takes the form's own: later readers of
    // `FormFont` (the report markup, the console) see what the page shows.
    LoadFormFont(m_session, Name, m_session.FormFont);
    list->setFont(ToQFont(m_session.FormFont, list->font()));
}

// The page's answer and lines go to its page in the model; that page, or
// none when Content is on no form page.
const FormPage *FormPageFactory::KeepAnswer(QWidget *Content, PageContent Kind,
                                            const std::string &Answer, const ArrivedAnswer &Arrived)
{
    const auto *sheet = qobject_cast<const TMyTabSheet *>(Content->parentWidget());
    if (!sheet)
        return nullptr;
    m_dispatcher.Answers().FillLinesPage(sheet->Index(), Kind, Answer, Arrived);
    return &sheet->Page();
}

void FormPageFactory::ShowTextPage(QObject *Sender, const std::string &Caption,
                                   const std::string &Request, const std::string &Answer,
                                   bool NoWrap, const ArrivedAnswer &Arrived)
{
    auto *edit =
        qobject_cast<QTextEdit *>(PrepareFormPage(Sender, "", Caption, "RichEdit", Request));
    if (!edit)
        return;
    edit->clear();
    edit->setReadOnly(true);
    if (NoWrap)
        edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->setPlainText(WinToQString(Answer));
    KeepAnswer(edit, PageContent::Text, Answer, Arrived);
    m_form.Pages().Activate(edit->parentWidget());
}

void FormPageFactory::ShowCommandLinePage(QObject *Sender, const std::string &Reduced,
                                          const std::string &Answer, const ArrivedAnswer &Arrived)
{
    auto *list = qobject_cast<TMyListBox *>(
        PrepareFormPage(Sender, kFreeCommandsForm, CommandLinePageCaption(), "ListBox", Reduced));
    if (!list)
        return;
    // The list draws the lines the page keeps.
    const FormPage *page = KeepAnswer(list, PageContent::List, Answer, Arrived);
    if (!page)
        return;
    list->setUpdatesEnabled(false);
    list->clear();
    QStringList lines;
    for (const FormPageLine &l : page->Lines)
        lines << WinToQString(l.Text);
    list->addItems(lines);
    list->setUpdatesEnabled(true);
    m_form.Pages().Activate(list->parentWidget());
}

void FormPageFactory::SearchEditChange(QWidget *SearchEdit)
{
    auto *edit = qobject_cast<QLineEdit *>(SearchEdit);
    QWidget *active = m_form.Pages().ActivePage();
    if (!edit || !active)
        return;
    const QString pattern = edit->text().trimmed().toUpper();
    TMyListBox *list = nullptr;
    for (QWidget *w : ChildWidgets(active)) {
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
