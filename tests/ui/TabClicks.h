// What the user does to a page control's tabs, for window tests.
#pragma once

#include "widgets/PageTabs.h"
#include "widgets/TabRows.h"

#include <QApplication>
#include <QMouseEvent>

namespace qdm::test {

// A left click on the tab of page Index, as the user makes it.
inline void ClickTab(PageTabs *PageControl, int Index)
{
    TabRows *tabs = PageControl->Tabs();
    const QPointF at = tabs->TabRect(Index).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, tabs->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(tabs, &e);
    }
}

} // namespace qdm::test
