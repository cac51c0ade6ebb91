/*
 * Looks up controls among a widget's direct children by name, by class, as a list box or as a
 * button with a given tag, and pages of a tab widget by caption. Each lookup starts from
 * `ChildWidgets`, which keeps only the widget children of a parent. Only `FindButtonByTag`
 * recurses into each child in turn, so it alone reaches deeper levels. Names go through
 * `WinToQString` before the exact compare.
 */
#include "widgets/ControlSearch.h"

#include "widgets/ControlState.h"

#include <QTabWidget>

namespace qdm {

std::vector<QWidget *> ChildWidgets(const QWidget *parent)
{
    std::vector<QWidget *> out;
    if (!parent)
        return out;
    // `children()` also holds objects that are not widgets; the `isWidgetType` test makes the
    // static cast valid.
    for (QObject *o : parent->children())
        if (o->isWidgetType())
            out.push_back(static_cast<QWidget *>(o));
    return out;
}

QWidget *FindChildByName(const QWidget *Parent, const std::string &Name)
{
    const QString name = WinToQString(Name);
    for (QWidget *w : ChildWidgets(Parent))
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QListView *FindListBox(const QWidget *Parent)
{
    return FindControlByClass<QListView>(Parent);
}

QAbstractButton *FindButtonByTag(const QWidget *Parent, int Tag)
{
    for (QWidget *w : ChildWidgets(Parent)) {
        // `Tag` gives 0 for a button whose tag was never set, so asking for Tag 0 also finds the
        // first untagged button.
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && qdm::Tag(b) == Tag)
            return b;
        if (QAbstractButton *inner = FindButtonByTag(w, Tag))
            return inner;
    }
    return nullptr;
}

QWidget *FindPageByCaption(const QTabWidget *PageControl, const std::string &Caption,
                           bool (*Skip)(const QWidget *))
{
    if (!PageControl)
        return nullptr;
    // Trimmed and upper-cased on both sides: Caption " log" finds the tab "LOG ".
    const QString wanted = WinToQString(Caption).trimmed().toUpper();
    for (int i = 0; i < PageControl->count(); ++i) {
        if (Skip && Skip(PageControl->widget(i)))
            continue;
        if (PageControl->tabText(i).trimmed().toUpper() == wanted) {
            return PageControl->widget(i);
        }
    }
    return nullptr;
}

int PageIndexOf(const QTabWidget *PageControl, const QWidget *Page)
{
    if (!PageControl || !Page)
        return -1;
    // `indexOf` takes a non-const pointer; the result is -1 when Page is not in PageControl.
    return PageControl->indexOf(const_cast<QWidget *>(Page));
}

} // namespace qdm
