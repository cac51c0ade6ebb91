/*
 * Reads the operation editor's panel into a `JournalFilterSource`. It takes the buttons among the
 * panel's child widgets up to the pressed one, the comment field's text and the two amount bounds
 * of the entry grid. Every text is converted to Windows-1251 on the way.
 */
#include "journal/ui/FilterPanelSource.h"

#include "core/Win1251.h"
#include "widgets/ControlSearch.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace qdm {

namespace {

std::string CommentOf(const QWidget *panel)
{
    // The comment field may be any of three edit kinds. Another kind, or no field, gives an empty
    // comment.
    const QWidget *field = FindChildByName(panel, kCommentFieldName);
    if (const auto *e = qobject_cast<const QTextEdit *>(field))
        return QStringToWin(e->toPlainText());
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(field))
        return QStringToWin(e->toPlainText());
    if (const auto *e = qobject_cast<const QLineEdit *>(field))
        return QStringToWin(e->text());
    return {};
}

QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    // A missing item reads as empty; a present one is trimmed.
    return item ? item->text().trimmed() : QString();
}

// The amount column of the entry grid: its heading in row 0 (or in the
// grid's header when the rows hold data only) and the two bounds below it.
void ReadAmount(const QWidget *panel, JournalFilterSource &source)
{
    const auto *grid = qobject_cast<const QTableWidget *>(FindChildByName(panel, kEntryGridName));
    if (!grid || grid->columnCount() < 2)
        return;
    const QString amount = WinToQString("Сумма"_w);
    int first = -1;
    // A heading in row 0 needs rows 1 and 2 for the bounds, hence more than two rows. A heading in
    // the grid's header puts the bounds in rows 0 and 1, hence more than one row.
    if (grid->rowCount() > 2 && CellText(grid, 0, 1) == amount)
        first = 1;
    else if (grid->rowCount() > 1 && grid->horizontalHeaderItem(1) &&
             grid->horizontalHeaderItem(1)->text().trimmed() == amount)
        first = 0;
    if (first < 0)
        return;
    source.HasAmountColumn = true;
    source.AmountLow = QStringToWin(CellText(grid, first, 1));
    source.AmountHigh = QStringToWin(CellText(grid, first + 1, 1));
}

} // namespace

std::string BreadcrumbNodeText(const QAbstractButton *Button)
{
    const QVariant stored = Button->property(kNodeTextProperty);
    // A set property wins even when it holds an empty text.
    if (stored.isValid())
        return QStringToWin(stored.toString());
    QString caption = Button->text();
    // Only doubled ampersands are undone: "A&&B" reads as "A&B", and a single "&" stays.
    caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return QStringToWin(caption);
}

JournalFilterSource FilterSourceOf(const QWidget *Panel, const QAbstractButton *Pressed)
{
    JournalFilterSource source;
    const std::vector<QWidget *> controls = ChildWidgets(Panel);
    // The first child widget is skipped even when it is a button.
    for (size_t i = 1; i < controls.size(); ++i) {
        const auto *button = qobject_cast<const QAbstractButton *>(controls[i]);
        if (!button)
            continue;
        JournalFilterButton b;
        b.NodeText = BreadcrumbNodeText(button);
        b.IsFilterButton = b.NodeText == "Фильтр"_w;
        b.Visible = !button->isHidden();
        source.Buttons.push_back(std::move(b));
        // The pressed button is the last one listed. If Pressed is not among the children, every
        // button is listed.
        if (button == Pressed)
            break;
    }
    source.Comment = CommentOf(Panel);
    ReadAmount(Panel, source);
    return source;
}

} // namespace qdm
