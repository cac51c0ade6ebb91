// A tab widget with an image list, so a page's image index picks its tab
// icon, and with its tabs in as many rows as they need (`TabRows`), so that
// no number of pages makes it wider. `PageChosen` tells the pages the user
// chose (a tab clicked, the header's keys, Ctrl+Tab) from the changes the
// program makes; `currentChanged` tells both.
//
// The pages not shown keep their updates off (`setUpdatesEnabled`): the page
// stack turns updates off and on again over all its pages at every change of
// page, which with many pages open cost more than showing the new one.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTabWidget>

namespace qdm {

class TabRows;

class PageTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit PageTabs(QWidget *parent = nullptr);
    // Icons by image index; an index outside the list shows no icon.
    QList<QIcon> Images;
    QIcon ImageAt(int index) const;
    TabRows *Tabs() const;

signals:
    // The user made page Index the current page; after `currentChanged`.
    void PageChosen(int Index);
    // Page was put into the control at Index (by whoever added it).
    void PageInserted(QWidget *Page, int Index);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void initStyleOption(QStyleOptionTabWidgetFrame *option) const override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Page Index is about to be shown: its updates on again.
    void Showing(int Index);
    // Page Index is shown: the page shown before turns its updates off.
    void Shown(int Index);
    void Quieten(QWidget *Page);

    QPointer<QWidget> m_shown;
    QList<QPointer<QWidget>> m_quiet; // pages whose updates this control turned off
};

} // namespace qdm
