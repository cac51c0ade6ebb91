/*
 * Installs TabRows as the header and reports a page the user chose, by a click or key on the
 * header or by a key on the control, as PageChosen, and each inserted page as PageInserted.
 */
#include "widgets/TPageControl.h"

#include "widgets/BandedPaintStyle.h"
#include "widgets/TabRows.h"

#include <QKeyEvent>
#include <QStyleOptionTabWidgetFrame>

namespace qdm {

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent)
{
    auto *tabs = new TabRows(this);
    setTabBar(tabs);
    setUsesScrollButtons(false);
    UseBandedPainting(this); // the pages' frame
    connect(tabs, &TabRows::TabChosen, this, &TPageControl::PageChosen);
}

QIcon TPageControl::ImageAt(int index) const
{
    return index >= 0 && index < Images.size() ? Images[index] : QIcon();
}

TabRows *TPageControl::Tabs() const
{
    // The cast holds because the constructor installs a TabRows.
    return static_cast<TabRows *>(tabBar());
}

void TPageControl::initStyleOption(QStyleOptionTabWidgetFrame *option) const
{
    // The base computes the gap from the plain tab bar's geometry; it is then replaced, moved from
    // header into control coordinates by the header's position.
    QTabWidget::initStyleOption(option);
    // The frame's gap under the current tab, where the rows put it.
    option->selectedTabRect = Tabs()->TabRect(currentIndex()).translated(Tabs()->pos());
}

void TPageControl::keyPressEvent(QKeyEvent *e)
{
    const int before = currentIndex();
    QTabWidget::keyPressEvent(e); // Ctrl+Tab, Ctrl+PgUp/PgDn and their reverses
    if (currentIndex() != before)
        emit PageChosen(currentIndex());
}

void TPageControl::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    emit PageInserted(widget(index), index);
}

} // namespace qdm
