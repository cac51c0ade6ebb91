// A form list draws its lines from laid-out text it keeps: what it shows
// must be exactly what the style's own delegate shows, for plain, coloured,
// selected, current and right-aligned lines, a line too long for its room
// and a line of its own font, again after the font changed, and in rows of
// alternate colours.
#include "widgets/FormLineDelegate.h"

#include "widgets/TMyListBox.h"

#include <QApplication>
#include <QImage>
#include <QListWidgetItem>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <gtest/gtest.h>

namespace qdm {
namespace {

QImage Shot(TMyListBox &list, QAbstractItemDelegate *delegate)
{
    list.setItemDelegate(delegate);
    QApplication::processEvents();
    return list.viewport()->grab().toImage();
}

TEST(FormLineDelegate, DrawsEveryLineAsTheStyleDoes)
{
    TMyListBox list;
    list.resize(360, 260);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.setUniformItemSizes(true);
    QStandardItemModel lines;
    for (const QString &text :
         {QStringLiteral("  41.1  Счет покупателя 1      12 345.67"),
          QStringLiteral("Окрашенная строка"), QStringLiteral("Выделенная строка"),
          QStringLiteral("Текущая строка с рамкой"),
          QStringLiteral("Очень длинная строка, которая не помещается в отведенное ей "
                         "место и обрезается многоточием в конце"),
          QStringLiteral("Строка своим шрифтом"), QString(), QStringLiteral("Две\nстроки"),
          QStringLiteral("Строка справа")})
        lines.appendRow(new QStandardItem(text));
    list.setModel(&lines);
    lines.item(1)->setForeground(QColor(200, 30, 30));
    list.selectionModel()->select(lines.index(2, 0), QItemSelectionModel::Select);
    lines.item(5)->setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    lines.item(8)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    list.show();
    list.setFocus();
    list.selectionModel()->setCurrentIndex(lines.index(3, 0), QItemSelectionModel::NoUpdate);
    QApplication::processEvents();

    auto *cached = new FormLineDelegate(&list);
    auto *stock = new QStyledItemDelegate(&list);
    EXPECT_EQ(Shot(list, cached), Shot(list, stock));
    EXPECT_GT(cached->CachedLines(), 3);
    // Kept lines drawn again, and then in another font.
    EXPECT_EQ(Shot(list, cached), Shot(list, stock));
    list.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    EXPECT_EQ(Shot(list, cached), Shot(list, stock));
    // Rows of alternate colours have a background of their own.
    const QImage single = Shot(list, stock);
    list.setAlternatingRowColors(true);
    EXPECT_EQ(Shot(list, cached), Shot(list, stock));
    EXPECT_NE(Shot(list, stock), single);
}

} // namespace
} // namespace qdm
