/*
 * Finds, frees, shows and arranges run-time controls, almost all through ChildWidgets, which keeps
 * only the widget children of a parent. Name, class and list lookups look only at direct children.
 * FindButtonByTag and SetToolButtonHint's button pass search deeper. Tree paths are split on the
 * Windows-1251 "·" byte, and node texts are converted to Windows-1251 before they are compared.
 * FindPageByCaption also refreshes the main window's pin button on every successful lookup, so
 * callers that only want a page still change that button.
 */
#include "core/ui/ControlHelpers.h"

#include "core/TextHelpers.h"
#include "core/ui/FormPageHelpers.h"
#include "core/ui/MyComponents.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLayout>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace qdm {

std::vector<QWidget *> ChildWidgets(const QWidget *parent)
{
    std::vector<QWidget *> out;
    if (!parent)
        return out;
    // children() also lists non-widget objects such as actions, layouts and timers; isWidgetType
    // filters them out, which is what makes the static_cast valid.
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

QListWidget *FindListBox(const QWidget *Parent)
{
    return FindControlByClass<QListWidget>(Parent);
}

QAbstractButton *FindButtonByTag(const QWidget *Parent, int Tag)
{
    for (QWidget *w : ChildWidgets(Parent)) {
        if (auto *b = qobject_cast<QAbstractButton *>(w); b && qdm::Tag(b) == Tag)
            return b;
        // Every child is searched, including a button whose tag did not match, so a nested button
        // can win over a later sibling.
        if (QAbstractButton *inner = FindButtonByTag(w, Tag))
            return inner;
    }
    return nullptr;
}

QWidget *FindPageByCaption(const QTabWidget *PageControl, const std::string &Caption)
{
    if (!PageControl)
        return nullptr;
    const QString wanted = WinToQString(Caption).trimmed().toUpper();
    for (int i = 0; i < PageControl->count(); ++i) {
        if (PageControl->tabText(i).trimmed().toUpper() == wanted) {
            QWidget *page = PageControl->widget(i);
            // A page that is not a TMyTabSheet casts to null, and RefreshPinButton then unchecks
            // the pin.
            RefreshPinButton(qobject_cast<TMyTabSheet *>(page));
            return page;
        }
    }
    return nullptr;
}

int PageIndexOf(const QTabWidget *PageControl, const QWidget *Page)
{
    if (!PageControl || !Page)
        return -1;
    return PageControl->indexOf(const_cast<QWidget *>(Page));
}

QTreeWidgetItem *FindTreeNodeByPath(const std::string &Path, QTreeWidget *Tree)
{
    QTreeWidget *tree = Tree ? Tree : MainParts().TreeView1.data();
    if (!tree || tree->topLevelItemCount() == 0)
        return nullptr;
    std::string path = Path;
    // The leading separator is optional. The first field is then dropped, because the search
    // always starts at the first top-level item: "·Root·A·B·" becomes "Root·A·B·" and then "A·B·".
    // A path with no second separator leaves nothing to search and returns null.
    if (!path.empty() && path[0] == '\xB7')
        path.erase(0, 1);
    const std::size_t firstDot = path.find('\xB7');
    path = firstDot == std::string::npos ? std::string() : path.substr(firstDot + 1);
    QTreeWidgetItem *current = tree->topLevelItem(0);
    QTreeWidgetItem *result = nullptr;
    while (!path.empty()) {
        unsigned char len = 255;
        std::string segment;
        NextPathSegment(path, len, segment);
        if (segment.empty())
            break; // a last level without a closing "·" is never read
        QTreeWidgetItem *match = nullptr;
        for (int i = 0; i < current->childCount() && !match; ++i) {
            const std::string text = QStringToWin(current->child(i)->text(0));
            // A child matches when the first len bytes of its text equal the segment, so a node
            // with a longer text can match.
            if (text.substr(0, len) == segment)
                match = current->child(i);
        }
        if (!match)
            break;
        // result changes only on a match, so when a deeper level fails, the last node matched is
        // returned.
        result = current = match;
    }
    return result;
}

std::string NodePath(const QTreeWidgetItem *Node)
{
    if (!Node)
        return {};
    std::string path = QStringToWin(Node->text(0));
    // The loop stops before the top-level item, so the root's text is never part of the path; for
    // a top-level node the path is its own text alone.
    for (const QTreeWidgetItem *n = Node->parent(); n && n->parent(); n = n->parent())
        path = QStringToWin(n->text(0)) + "ъ"_w + path;
    return QStringToWin(WinToQString(path).trimmed());
}

int TextWidthForFont(const QFont &Font, const std::string &Text)
{
    if (Text.empty())
        return 0;
    return QFontMetrics(Font).horizontalAdvance(WinToQString(Text));
}

void FreeOwnedComponents(QWidget *Component)
{
    std::vector<QWidget *> owned = ChildWidgets(Component);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        QWidget *w = *it;
        w->hide();
        w->setParent(nullptr);
        // Reversing makes the last-created control go first.
        w->deleteLater();
    }
}

void FreeAllControls(QWidget *Control)
{
    FreeOwnedComponents(Control);
}

void SetOwnedVisible(QWidget *Owner, bool Visible)
{
    for (QWidget *w : ChildWidgets(Owner))
        w->setVisible(Visible);
}

void FlowLayout(QWidget *Owner, bool Fit, int Indent)
{
    const std::vector<QWidget *> owned = ChildWidgets(Owner);
    if (owned.empty())
        return;
    int x = 5;
    int y = 5;
    int rowHeight = 0;
    for (QWidget *c : owned) {
        const QWidget *parent = c->parentWidget();
        // The parent is Owner itself, since the controls are its children.
        const int clientWidth = parent ? parent->contentsRect().width() : 0;
        // The test holds for the first control too: one that does not fit
        // starts a second row at Y = 10.
        if (clientWidth - 5 < x + c->width()) {
            // Example: a client width of 100 and controls 40 wide place the first two at x 5 and
            // 45. The third needs 85 + 40 = 125 > 95, so it wraps to y = 5 + height + 5 and x =
            // Indent + 5.
            y = y + rowHeight + 5;
            if (y > 5)
                x = Indent + 5;
        }
        c->move(x, y);
        // The next control starts at this one's right edge, with no gap.
        x = c->x() + c->width();
        rowHeight = c->height(); // the last control's height, not the row's tallest
    }
    const int h = owned.back()->height();
    // Example: one row (y 5) of controls 25 high gives 40 with Fit. Without Fit it gives max(38,
    // current height).
    const int height = Fit ? y + 5 + h + 5 : std::max(y + h + 8, Owner->height());
    // A panel in a layout keeps its height only as a fixed one.
    Owner->setFixedHeight(height);
}

void SetToolButtonHint(QToolBar *ToolBar, const std::string &ButtonName, const std::string &Value)
{
    if (!ToolBar)
        return;
    QString hint = WinToQString(Value);
    hint.replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive);
    const QString name = WinToQString(ButtonName);
    // A tool bar holds both actions and widget buttons, so the hint is set on each kind that
    // carries the name; findChildren searches the whole tool bar, not only its direct children.
    for (QAction *a : ToolBar->actions())
        if (a->objectName() == name)
            a->setToolTip(hint);
    for (QAbstractButton *b : ToolBar->findChildren<QAbstractButton *>())
        if (b->objectName() == name)
            b->setToolTip(hint);
}

void BindListBoxToEditor(QWidget *Editor, QWidget *ListBox)
{
    auto *list = qobject_cast<TMyListBox *>(ListBox);
    if (!list)
        return;
    if (qobject_cast<QComboBox *>(Editor) || qobject_cast<TMultiline *>(Editor))
        list->SetSourceControl(Editor);
}

void SetPickerRange(QDateEdit *Picker, const std::string &D1, const std::string &M1,
                    const std::string &Y1, const std::string &D2, const std::string &M2,
                    const std::string &Y2)
{
    if (!Picker)
        return;
    auto date = [](const std::string &d, const std::string &m, const std::string &y) {
        bool okD = false, okM = false, okY = false;
        const int dd = QString::fromLatin1(d.c_str()).trimmed().toInt(&okD);
        const int mm = QString::fromLatin1(m.c_str()).trimmed().toInt(&okM);
        const int yy = QString::fromLatin1(y.c_str()).trimmed().toInt(&okY);
        // A text that is not a number makes toInt fail, and an impossible date such as day 31 of
        // month 2 gives an invalid QDate; either way, isValid below leaves that end of the range
        // alone.
        return okD && okM && okY ? QDate(yy, mm, dd) : QDate();
    };
    const QDate from = date(D1, M1, Y1);
    const QDate to = date(D2, M2, Y2);
    if (from.isValid())
        Picker->setMinimumDate(from);
    if (to.isValid())
        Picker->setMaximumDate(to);
}

void CopyMainFormImage(QWidget *mainForm)
{
    if (!mainForm)
        return;
    // grab renders the form and its children as they are drawn now, and the pixmap replaces the
    // clipboard's contents.
    QApplication::clipboard()->setPixmap(mainForm->grab());
}

} // namespace qdm
