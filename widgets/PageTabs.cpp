#include "widgets/PageTabs.h"

#include "widgets/BandedPaintStyle.h"
#include "widgets/TabRows.h"

#include <QKeyEvent>
#include <QStyleOptionTabWidgetFrame>

namespace qdm {

PageTabs::PageTabs(QWidget *parent) : QTabWidget(parent)
{
    auto *tabs = new TabRows(this);
    // Before the tab widget shows the page (it connects in setTabBar).
    connect(tabs, &QTabBar::currentChanged, this, &PageTabs::Showing);
    setTabBar(tabs);
    connect(this, &QTabWidget::currentChanged, this, &PageTabs::Shown);
    setUsesScrollButtons(false);
    UseBandedPainting(this); // the pages' frame
    connect(tabs, &TabRows::TabChosen, this, &PageTabs::PageChosen);
}

QIcon PageTabs::ImageAt(int index) const
{
    return index >= 0 && index < Images.size() ? Images[index] : QIcon();
}

TabRows *PageTabs::Tabs() const
{
    return static_cast<TabRows *>(tabBar());
}

void PageTabs::initStyleOption(QStyleOptionTabWidgetFrame *option) const
{
    QTabWidget::initStyleOption(option);
    // The frame's gap under the current tab, where the rows put it.
    option->selectedTabRect = Tabs()->TabRect(currentIndex()).translated(Tabs()->pos());
}

void PageTabs::keyPressEvent(QKeyEvent *e)
{
    const int before = currentIndex();
    QTabWidget::keyPressEvent(e); // Ctrl+Tab, Ctrl+PgUp/PgDn and their reverses
    if (currentIndex() != before)
        emit PageChosen(currentIndex());
}

void PageTabs::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    if (index != currentIndex())
        Quieten(widget(index));
    emit PageInserted(widget(index), index);
}

void PageTabs::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    // A page taken out draws again wherever it goes.
    for (auto it = m_quiet.begin(); it != m_quiet.end();) {
        if (*it && indexOf(*it) >= 0) {
            ++it;
            continue;
        }
        if (*it)
            (*it)->setUpdatesEnabled(true);
        it = m_quiet.erase(it);
    }
}

void PageTabs::Quieten(QWidget *Page)
{
    if (!Page || !Page->updatesEnabled())
        return; // off already, by whoever turned it off
    Page->setUpdatesEnabled(false);
    m_quiet.append(Page);
}

void PageTabs::Showing(int Index)
{
    QWidget *page = widget(Index);
    if (page && m_quiet.removeAll(page) > 0)
        page->setUpdatesEnabled(true);
}

void PageTabs::Shown(int Index)
{
    QWidget *page = widget(Index);
    if (m_shown && m_shown != page && indexOf(m_shown) >= 0)
        Quieten(m_shown);
    m_shown = page;
}

} // namespace qdm
