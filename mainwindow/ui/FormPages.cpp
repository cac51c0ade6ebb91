#include "mainwindow/ui/FormPages.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/PageModelJoin.h"
#include "pages/OpenPages.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/OwnedControls.h"
#include "widgets/TMyTabSheet.h"
#include "widgets/TPageControl.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <vector>

namespace qdm {

std::string JournalPageCaption()
{
    return "* Журнал операций *"_w;
}

FormPages::FormPages(Session &S, QTabWidget *PageControl1, QAbstractButton *PinButton,
                     OpenPages &Model, QObject *parent)
    : QObject(parent), m_session(S), m_model(Model), m_pageControl(PageControl1),
      m_pinButton(PinButton)
{
    m_join = new PageModelJoin(S, PageControl1, Model);
    // Whoever makes a page active, the pin button follows it.
    if (PageControl1)
        connect(PageControl1, &QTabWidget::currentChanged, this,
                [this] { RefreshPinButton(qobject_cast<TMyTabSheet *>(ActivePage())); });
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
    if (m_pageControl && Page && m_pageControl->indexOf(Page) >= 0)
        m_pageControl->setCurrentWidget(Page);
}

void FormPages::AddFormPage(TMyTabSheet *Page)
{
    if (!m_pageControl || !Page)
        return;
    m_pageControl->addTab(Page, WinToQString(Page->Caption()));
    Page->SyncTab();
}

void FormPages::SetPageImage(QWidget *Page, int Image)
{
    auto *pc = qobject_cast<TPageControl *>(m_pageControl.data());
    const int index = pc ? pc->indexOf(Page) : -1;
    if (index >= 0)
        pc->setTabIcon(index, pc->ImageAt(Image));
}

std::string FormPages::ActiveCaption() const
{
    const QTabWidget *pc = m_pageControl;
    return pc && pc->currentIndex() >= 0 ? QStringToWin(pc->tabText(pc->currentIndex()))
                                         : std::string();
}

QWidget *FormPages::FindPageByCaption(const std::string &Caption)
{
    QWidget *page = qdm::FindPageByCaption(m_pageControl, Caption);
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
    if (own && caller && own->indexOf(caller) >= 0)
        own->setCurrentWidget(caller);
}

void FormPages::ActivatePageByCaption(QTabWidget *PageControl, const std::string &Caption)
{
    QWidget *page = FindPageByCaption(Caption);
    if (PageControl && page && PageControl->indexOf(page) >= 0)
        PageControl->setCurrentWidget(page);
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
            pc->setCurrentIndex(callerIndex);
        else if (pc->count() > 0)
            pc->setCurrentIndex(0);
    }
    if (QWidget *questions = FindChildByName(Page, "QuestionsPanel"))
        FreeOwnedComponents(questions);
    if (sheet) {
        sheet->SetTabVisible(false);
        sheet->hide();
        const std::string request = "·R "_w + sheet->FormName() + "·"_w;
        SetHint(sheet, request);
        sheet->SetRequest(request);
    }
}

void FormPages::RefreshPinButton(TMyTabSheet *Page)
{
    // The button is the active page's: a page found or made in the
    // background must not change it, or a press would store the pin of one
    // form under the name of another.
    if (!m_pinButton || (Page && Page != ActivePage()))
        return;
    const int index = Page ? m_model.IndexOf(Page->Caption()) : -1;
    if (index >= 0)
        m_model.SetPinned(index, ReadFormPin(m_session, Page->FormName()));
    m_pinButton->setChecked(index >= 0 && m_model.At(index).Pinned);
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
        if (page.Stamp != m_session.DataStamp) {
            m_model.SetFreshness(i, page.Stamp, PageFreshness::Stale);
            m_join->DrawFreshness(i);
        }
        if (!r.AutoRefreshAll)
            continue;
        if (page.Shown) {
            if (QPointer<TMyTabSheet> sheet = m_join->SheetOf(i))
                emit RefreshOfPageAsked(nullptr, sheet);
        } else {
            // A closed page stays closed; it is asked again when reopened.
            m_model.SetFreshness(i, "0", PageFreshness::Stale);
            m_join->DrawFreshness(i);
        }
    }
}

} // namespace qdm
