#include "mainwindow/ui/FormPages.h"

#include "core/EnableTimer.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "widgets/ControlSearch.h"
#include "widgets/OwnedControls.h"
#include "widgets/TPageControl.h"

#include <QAction>
#include <QListWidget>
#include <QTabWidget>
#include <vector>

namespace qdm {

std::string JournalPageCaption()
{
    return "* Журнал операций *"_w;
}

FormPages::FormPages(Session &S, QTabWidget *PageControl1, QAction *PinButton, OpenPages &Model,
                     QObject *parent)
    : QObject(parent), m_session(S), m_model(Model), m_pageControl(PageControl1),
      m_pinButton(PinButton)
{
    m_bceButtonClick.setObjectName(QStringLiteral("BceButtonClickTimer"));
    m_bceButtonClick.setInterval(1000);
    m_bceButtonClick.setSingleShot(true);
    connect(&m_bceButtonClick, &QTimer::timeout, this, &FormPages::RefreshForms);
    if (!PageControl1)
        return;
    connect(&Model, &OpenPages::PageOpened, this, &FormPages::PageOpened);
    connect(&Model, &OpenPages::CurrentChanged, this, &FormPages::CurrentChanged);
    connect(PageControl1, &QTabWidget::currentChanged, this, &FormPages::PageControlChanged);
    for (int i = 0; i < Model.Count(); ++i)
        PageOpened(i);
}

TMyTabSheet *FormPages::SheetOf(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(m_sheets.size())
               ? m_sheets[static_cast<std::size_t>(Index)].data()
               : nullptr;
}

// A page new to the view gets its sheet and tab; a page opened again shows
// its tab (its sheet draws that itself).
void FormPages::PageOpened(int Index)
{
    if (SheetOf(Index) || !m_pageControl)
        return;
    if (m_sheets.size() <= static_cast<std::size_t>(Index))
        m_sheets.resize(static_cast<std::size_t>(Index) + 1);
    // Made inside the control (the tab moves it to its page stack): a
    // sheet made as a window of its own costs a window's set-up, undone at
    // once.
    auto *sheet = new TMyTabSheet(m_model, Index, m_pageControl);
    m_sheets[static_cast<std::size_t>(Index)] = sheet;
    m_model.SetPinned(Index, ReadFormPin(m_session, sheet->FormName()));
    m_pageControl->addTab(sheet, WinToQString(sheet->Caption()));
    sheet->DrawTab();
}

void FormPages::CurrentChanged(int Index)
{
    if (TMyTabSheet *sheet = SheetOf(Index); sheet && m_pageControl->currentWidget() != sheet)
        m_pageControl->setCurrentWidget(sheet);
}

// Whoever chose the tab, the model's active page follows, and the pin
// button with it.
void FormPages::PageControlChanged(int TabIndex)
{
    const auto *sheet = qobject_cast<const TMyTabSheet *>(m_pageControl->widget(TabIndex));
    m_model.SetCurrent(sheet ? sheet->Index() : -1);
    RefreshPinButton(qobject_cast<TMyTabSheet *>(ActivePage()));
}

QWidget *FormPages::ActivePage() const
{
    return m_pageControl ? m_pageControl->currentWidget() : nullptr;
}

bool FormPages::IsJournalPage(QWidget *Page) const
{
    const QTabWidget *pc = m_pageControl;
    const int index = pc && Page ? pc->indexOf(Page) : -1;
    return index >= 0 && QStringToWin(pc->tabText(index)) == JournalPageCaption();
}

bool FormPages::JournalPageActive() const
{
    return IsJournalPage(ActivePage());
}

void FormPages::Activate(QWidget *Page)
{
    if (!m_pageControl || !Page || m_pageControl->indexOf(Page) < 0)
        return;
    if (const auto *sheet = qobject_cast<const TMyTabSheet *>(Page))
        m_model.SetCurrent(sheet->Index());
    // The journal page, or a page the model holds as current already.
    if (m_pageControl->currentWidget() != Page)
        m_pageControl->setCurrentWidget(Page);
}

TMyTabSheet *FormPages::AddFormPage(const std::string &Caption, const std::string &FormName)
{
    return SheetOf(m_model.Add(Caption, FormName));
}

void FormPages::FollowList(TMyTabSheet *Page, QWidget *Content)
{
    auto *list = qobject_cast<QListWidget *>(Content);
    if (!Page || !list)
        return;
    connect(list, &QListWidget::currentRowChanged, this,
            [this, index = Page->Index()](int row) { m_model.SetSelectedLine(index, row); });
}

void FormPages::SetPageImage(QWidget *Page, int Image)
{
    if (auto *sheet = qobject_cast<TMyTabSheet *>(Page)) {
        sheet->SetImageIndex(Image); // a form page's image is its freshness
        return;
    }
    auto *pc = qobject_cast<TPageControl *>(m_pageControl.data());
    const int index = pc ? pc->indexOf(Page) : -1;
    if (index >= 0)
        pc->setTabIcon(index, pc->ImageAt(Image));
}

std::string FormPages::ActiveCaption() const
{
    if (const FormPage *page = m_model.Current())
        return page->Caption;
    const QTabWidget *pc = m_pageControl;
    return pc && pc->currentIndex() >= 0 ? QStringToWin(pc->tabText(pc->currentIndex()))
                                         : std::string();
}

QWidget *FormPages::FindPageByCaption(const std::string &Caption)
{
    QWidget *page = SheetOf(m_model.IndexOf(Caption));
    if (!page) {
        // The journal page, which is no page of the model: the sheets, which
        // the model has just answered for, are not read again.
        page = qdm::FindPageByCaption(m_pageControl, Caption, [](const QWidget *w) {
            return qobject_cast<const TMyTabSheet *>(w) != nullptr;
        });
    }
    if (page && page == ActivePage())
        RefreshPinButton(qobject_cast<TMyTabSheet *>(page));
    return page;
}

void FormPages::ReturnToCallerPage(TMyTabSheet *Page)
{
    if (!Page)
        return;
    QTabWidget *own = Page->PageControl();
    QWidget *caller = FindPageByCaption(Page->HelpKeyword());
    if (own && own == m_pageControl)
        Activate(caller);
}

void FormPages::ActivatePageByCaption(QTabWidget *PageControl, const std::string &Caption)
{
    QWidget *page = FindPageByCaption(Caption);
    if (PageControl && PageControl == m_pageControl)
        Activate(page);
}

void FormPages::CloseFormPage(QWidget *Page)
{
    if (!Page)
        return;
    auto *sheet = qobject_cast<TMyTabSheet *>(Page);
    QTabWidget *pc = m_pageControl;
    if (pc && pc->currentWidget() == Page) {
        QWidget *caller = sheet ? FindPageByCaption(sheet->HelpKeyword()) : nullptr;
        const int callerIndex = caller ? pc->indexOf(caller) : -1;
        if (caller && caller != Page && pc->isTabVisible(callerIndex))
            Activate(caller);
        else
            Activate(pc->widget(0));
    }
    if (QWidget *questions = FindChildByName(Page, "QuestionsPanel"))
        FreeOwnedComponents(questions);
    if (sheet)
        m_model.Close(sheet->Index());
}

void FormPages::RefreshPinButton(TMyTabSheet *Page)
{
    // The button is the active page's: a page found or made in the
    // background must not change it, or a press would store the pin of one
    // form under the name of another.
    if (!m_pinButton || (Page && Page != ActivePage()))
        return;
    const int index = Page ? Page->Index() : -1;
    if (index >= 0)
        m_model.SetPinned(index, ReadFormPin(m_session, Page->FormName()));
    m_pinButton->setChecked(index >= 0 && m_model.At(index).Pinned);
}

void FormPages::RefreshFormsSoon()
{
    EnableTimer(&m_bceButtonClick);
}

void FormPages::DropPendingRefresh()
{
    m_bceButtonClick.stop();
}

QWidget *FormPages::JournalPage() const
{
    return m_pageControl ? m_pageControl->widget(0) : nullptr;
}

void FormPages::RefreshForms()
{
    QTabWidget *pc = m_pageControl;
    if (!pc)
        return;
    const OptionRegimes &r = m_session.Regimes;
    if (r.AutoRefreshActiveForm)
        emit RefreshOfPageAsked(nullptr, pc->currentWidget());

    // The pages as they stand now: a refresh re-enters the dispatcher, which
    // may open more pages or close some.
    const int count = m_model.Count();
    for (int i = 0; i < count; ++i) {
        const FormPage &page = m_model.At(i);
        if (page.Stamp != m_session.DataStamp)
            m_model.SetFreshness(i, page.Stamp, PageFreshness::Stale);
        if (!r.AutoRefreshAll)
            continue;
        if (page.Shown) {
            if (QPointer<TMyTabSheet> sheet = SheetOf(i))
                emit RefreshOfPageAsked(nullptr, sheet);
        } else {
            // A closed page stays closed; it is asked again when reopened.
            m_model.SetFreshness(i, "0", PageFreshness::Stale);
        }
    }
}

} // namespace qdm
