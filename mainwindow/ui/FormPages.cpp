#include "mainwindow/ui/FormPages.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/FormPagePanelParts.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PagePins.h"
#include "widgets/CommandActions.h"
#include "widgets/OwnedControls.h"
#include "widgets/PageTabs.h"

#include <QAction>
#include <QTabWidget>

namespace qdm {

FormPages::FormPages(TForm1 &Form, AnswerDispatcher &Dispatcher)
    : QObject(&Form), m_session(Dispatcher.session()), m_form(Form), m_model(Dispatcher.Pages()),
      m_factory(Dispatcher.session(), Dispatcher.Pages()), m_pageControl(&Form.PageControl1()),
      m_pinButton(Form.Actions()[Command::PinButton])
{
    connect(&m_model, &OpenPages::PageOpened, this, &FormPages::PageOpened);
    connect(&m_model, &OpenPages::CurrentChanged, this, &FormPages::CurrentChanged);
    connect(&m_model, &OpenPages::JournalFreshnessChanged, this, &FormPages::DrawJournalImage);
    connect(m_pageControl, &QTabWidget::currentChanged, this, &FormPages::PageControlChanged);
    connect(&Dispatcher, &AnswerDispatcher::FormPagePrepared, this, &FormPages::PagePrepared);
    connect(&Dispatcher, &AnswerDispatcher::NewPageAwaited, this,
            [this] { m_factory.PrepareSpareList(); });
    for (int i = 0; i < m_model.Count(); ++i)
        PageOpened(i);
}

TMyTabSheet *FormPages::SheetOf(int Index) const
{
    return Index >= 0 && Index < static_cast<int>(m_sheets.size())
               ? m_sheets[static_cast<std::size_t>(Index)].data()
               : nullptr;
}

TMyTabSheet *FormPages::ActiveSheet() const
{
    return SheetOf(m_model.CurrentIndex());
}

// A page new to the view gets its sheet, its controls and its tab; a page
// opened again shows its tab (its sheet draws that itself).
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
    m_factory.MakeControls(sheet);
    m_pageControl->addTab(sheet, WinToQString(sheet->Caption()));
    sheet->DrawTab();
    emit SheetMade(sheet);
}

void FormPages::CurrentChanged(int Index)
{
    QWidget *page = Index == kJournalPage ? m_pageControl->widget(0) : SheetOf(Index);
    if (page && m_pageControl->currentWidget() != page)
        m_pageControl->setCurrentWidget(page);
}

// Whoever chose the tab, the model's active page follows, and the pin
// button with it.
void FormPages::PageControlChanged(int TabIndex)
{
    const auto *sheet = qobject_cast<const TMyTabSheet *>(m_pageControl->widget(TabIndex));
    m_model.SetCurrent(sheet ? sheet->Index() : kJournalPage);
    RefreshPinButton();
}

// The page answers for form Name: the list takes the period's colour, the
// form's buttons are added, the catalogue shows the form.
void FormPages::PagePrepared(int Index, const std::string &Name)
{
    TMyTabSheet *sheet = SheetOf(Index);
    if (!sheet)
        return;
    m_factory.StyleList(sheet);
    if (QWidget *custom = sheet->Parts().CustomPanel; custom && m_formButtons) {
        m_formButtons->AddFormButtons(sheet, custom, Name);
        FlowLayout(custom, false, 10);
    }
    m_form.SelectServerFormNode(sheet->Caption());
    if (Index == m_model.CurrentIndex())
        RefreshPinButton();
}

void FormPages::DrawJournalImage()
{
    auto *pc = qobject_cast<PageTabs *>(m_pageControl.data());
    if (pc && pc->count() > 0)
        pc->setTabIcon(0, pc->ImageAt(static_cast<int>(m_model.JournalFreshness())));
}

void FormPages::RefreshPinButton()
{
    if (m_pinButton)
        m_pinButton->setChecked(ReadActivePagePin(m_session, m_model));
}

QWidget *FormPages::JournalPage() const
{
    return m_pageControl ? m_pageControl->widget(0) : nullptr;
}

} // namespace qdm
