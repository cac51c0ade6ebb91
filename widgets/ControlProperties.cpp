/*
 * Sets properties on controls named at run time: a tool button's hint, a list box's source editor,
 * and a date picker's range.
 */
#include "widgets/ControlProperties.h"

#include "core/Win1251.h"
#include "widgets/TMultiline.h"
#include "widgets/TMyListBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QToolBar>

namespace qdm {

void SetToolButtonHint(QToolBar *ToolBar, const std::string &ButtonName, const std::string &Value)
{
    if (!ToolBar)
        return;
    QString hint = WinToQString(Value);
    // Each "%20" in the hint becomes a space.
    hint.replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive);
    const QString name = WinToQString(ButtonName);
    // Actions and button widgets with that object name both get the hint; when nothing matches,
    // nothing changes.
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
    // Only a combo box or a TMultiline becomes the list's source; any other editor, or a ListBox
    // that is not a TMyListBox, is left as it is.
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
        // If any part fails to parse, such as day "x", the QDate is invalid, as is day 31 in month
        // 4. Either way, that bound is left as it was.
        return okD && okM && okY ? QDate(yy, mm, dd) : QDate();
    };
    const QDate from = date(D1, M1, Y1);
    const QDate to = date(D2, M2, Y2);
    if (from.isValid())
        Picker->setMinimumDate(from);
    if (to.isValid())
        Picker->setMaximumDate(to);
}

} // namespace qdm
