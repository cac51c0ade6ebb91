// Finding run-time controls again, freeing and showing them, laying rows of
// buttons out, and small control utilities.
//
// "Children" of a control are the widgets whose parent it is, in creation
// order. In Qt the owner of a control is its parent, so the "owned
// components" of a control are its child widgets too.
// Names are component names (`objectName`), compared exactly.
#pragma once

#include "core/Win1251.h"

#include <QAbstractButton>
#include <QFont>
#include <QListWidget>
#include <QWidget>
#include <string>
#include <vector>

class QDateEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QTabWidget;
class QToolBar;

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
QListWidget *FindListBox(const QWidget *Parent);
// Depth-first: children in order, a button with that Tag wins, a container
// is searched before its next sibling.
QAbstractButton *FindButtonByTag(const QWidget *Parent, int Tag);
// The first page whose caption, trimmed and upper-cased, equals Caption
// trimmed and upper-cased; none when there is none. A form page found this
// way refreshes the pin button.
QWidget *FindPageByCaption(const QTabWidget *PageControl, const std::string &Caption);
int PageIndexOf(const QTabWidget *PageControl, const QWidget *Page);
// The node of `Tree` (the main tree of operation kinds when none is given)
// that a "·"-separated path names: the first field is skipped, each further
// level is sought among the children of the last node matched. The deepest
// node matched; none when the first level fails.
QTreeWidgetItem *FindTreeNodeByPath(const std::string &Path, QTreeWidget *Tree = nullptr);
// The texts of the node's ancestors below the top level and of the node,
// joined with "ъ" and trimmed.
std::string NodePath(const QTreeWidgetItem *Node);
// Pixel width of Text in Font on the screen; 0 for ''.
int TextWidthForFont(const QFont &Font, const std::string &Text);

// Frees the owned controls, last first. The controls leave the parent at
// once (so lookups no longer find them) but are deleted only when control
// returns to the event loop: one of them may be running its own handler.
void FreeOwnedComponents(QWidget *Component);
void FreeAllControls(QWidget *Control);
void SetOwnedVisible(QWidget *Owner, bool Visible);
// Lays the owned controls out in rows from (5,5), touching; a wrapped row
// starts at Indent + 5. With Fit the owner's height fits the rows, without
// it the height only grows.
void FlowLayout(QWidget *Owner, bool Fit, int Indent);
// Gives every tool bar button named ButtonName the hint Value, with each
// "%20" (any case) replaced by a blank.
void SetToolButtonHint(QToolBar *ToolBar, const std::string &ButtonName, const std::string &Value);
// Binds a combo box or entry grid to the list as the control its chosen line
// fills; any other editor leaves the list unchanged.
void BindListBoxToEditor(QWidget *Editor, QWidget *ListBox);
// Earliest, then latest selectable date from day/month/year texts; a text
// that is not a date leaves that end unchanged.
void SetPickerRange(QDateEdit *Picker, const std::string &D1, const std::string &M1,
                    const std::string &Y1, const std::string &D2, const std::string &M2,
                    const std::string &Y2);
// The picture of `mainForm` (as on screen) onto the clipboard.
void CopyMainFormImage(QWidget *mainForm);

} // namespace qdm
