// Finding run-time controls again: by name, by class, by class and name, a
// list box, a button by its tag, a page by its caption.
//
// "Children" of a control are the widgets whose parent it is, in creation
// order. In Qt the owner of a control is its parent, so the "owned
// components" of a control are its child widgets too. Names are component
// names (`objectName`), compared exactly.
#pragma once

#include "core/Win1251.h"

#include <QAbstractButton>
#include <QListView>
#include <QWidget>
#include <string>
#include <vector>

class QTabWidget;

namespace qdm {

// The direct child widgets of `parent`, in order; empty for none.
std::vector<QWidget *> ChildWidgets(const QWidget *parent);

QWidget *FindChildByName(const QWidget *Parent, const std::string &Name);

template <class T> T *FindControlByClass(const QWidget *Parent)
{
    for (QWidget *w : ChildWidgets(Parent))
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

template <class T> T *FindControlByClassAndName(const QWidget *Parent, const std::string &Name)
{
    const QString name = WinToQString(Name);
    for (QWidget *w : ChildWidgets(Parent))
        if (auto *t = qobject_cast<T *>(w); t && w->objectName() == name)
            return t;
    return nullptr;
}

// The first child that is a list box of any kind.
QListView *FindListBox(const QWidget *Parent);
// Depth-first: children in order, a button with that Tag wins, a container
// is searched before its next sibling.
QAbstractButton *FindButtonByTag(const QWidget *Parent, int Tag);
// The first page whose caption, trimmed and upper-cased, equals Caption
// trimmed and upper-cased; none when there is none. (On the main window's
// page control use `FormPages::FindPageByCaption`, which also sets the pin
// button.)
// Pages for which Skip (when given) is true are passed over unread.
QWidget *FindPageByCaption(const QTabWidget *PageControl, const std::string &Caption,
                           bool (*Skip)(const QWidget *) = nullptr);
int PageIndexOf(const QTabWidget *PageControl, const QWidget *Page);

} // namespace qdm
