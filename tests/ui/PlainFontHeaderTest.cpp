// A header that highlights no section measures its sections in its own
// font, with everything else QHeaderView counts: the text, the sort
// indicator, the model's picture and size hint. In a monospaced font whose
// bold is as wide and as tall, the sizes are QHeaderView's own.
#include "widgets/PlainFontHeader.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace qdm {
namespace {

// Qt's header and ours, set up alike so that their measures compare.
void SetUpAlike(QHeaderView &Theirs, PlainFontHeader &Ours, QAbstractItemModel &Model,
                const QFont &Font, bool Highlight, bool SortIndicator = false)
{
    for (QHeaderView *h : {&Theirs, static_cast<QHeaderView *>(&Ours)}) {
        h->setModel(&Model);
        h->setFont(Font);
        h->setHighlightSections(Highlight);
        h->setSortIndicatorShown(SortIndicator);
    }
}

TEST(PlainFontHeader, MeasuresAsQtDoesInItsOwnFont)
{
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Сумма"),
                                     QStringLiteral("Хоз. операция"), QString()});
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    model.setHeaderData(1, Qt::Horizontal, picture, Qt::DecorationRole);
    model.setHeaderData(3, Qt::Horizontal, QSize(77, 31), Qt::SizeHintRole);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSize(10);
    QFont bold = mono;
    bold.setBold(true);
    const QString widest = QStringLiteral("Хоз. операция");
    if (QFontMetrics(bold).horizontalAdvance(widest) !=
            QFontMetrics(mono).horizontalAdvance(widest) ||
        QFontMetrics(bold).height() != QFontMetrics(mono).height())
        GTEST_SKIP() << "no monospaced font whose bold measures as its regular";
    for (const bool sortIndicator : {false, true}) {
        SCOPED_TRACE(sortIndicator ? "with the sort indicator" : "without it");
        QHeaderView qt(Qt::Horizontal);
        PlainFontHeader plain(Qt::Horizontal);
        SetUpAlike(qt, plain, model, mono, false, sortIndicator);
        for (int section = 0; section < model.columnCount(); ++section)
            EXPECT_EQ(plain.sectionSizeHint(section), qt.sectionSizeHint(section))
                << "section " << section;
        EXPECT_EQ(plain.sizeHint(), qt.sizeHint());
    }
}

TEST(PlainFontHeader, MeasuresHighlightedSectionsInBold)
{
    QStandardItemModel model(1, 1);
    model.setHorizontalHeaderLabels({QStringLiteral("Хозяйственная операция")});
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPointSize(10);
    QHeaderView qt(Qt::Horizontal);
    PlainFontHeader plain(Qt::Horizontal);
    SetUpAlike(qt, plain, model, sans, true);
    EXPECT_EQ(plain.sectionSizeHint(0), qt.sectionSizeHint(0));
    plain.setHighlightSections(false);
    EXPECT_LT(plain.sectionSizeHint(0), qt.sectionSizeHint(0));
}

} // namespace
} // namespace qdm
