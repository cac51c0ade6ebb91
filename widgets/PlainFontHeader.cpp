/*
 * Measures header sections in the header's own font rather than the bold one. When there is no
 * model or sections are highlighted, the base measurement stands. Otherwise the model's size hint
 * wins; failing that, a header option with the section's font, text, picture and sort indicator is
 * passed to the style's `CT_HeaderSection` size.
 */
#include "widgets/PlainFontHeader.h"

#include <QIcon>
#include <QPixmap>
#include <QStyleOptionHeader>

namespace qdm {

PlainFontHeader::PlainFontHeader(Qt::Orientation Orientation, QWidget *parent)
    : QHeaderView(Orientation, parent)
{
}

QSize PlainFontHeader::sectionSizeFromContents(int LogicalIndex) const
{
    if (!model() || highlightSections())
        return QHeaderView::sectionSizeFromContents(LogicalIndex);
    // Polishing first, so the style and font measured with are the final ones.
    ensurePolished();
    const auto data = [&](int Role) {
        return model()->headerData(LogicalIndex, orientation(), Role);
    };
    const QVariant hint = data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.toSize();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = LogicalIndex;
    const QVariant font = data(Qt::FontRole);
    option.fontMetrics = QFontMetrics(
        font.isValid() && font.canConvert<QFont>() ? font.value<QFont>() : this->font());
    option.text = data(Qt::DisplayRole).toString();
    const QVariant picture = data(Qt::DecorationRole);
    option.icon = picture.value<QIcon>();
    // The decoration may be a pixmap rather than an icon.
    if (option.icon.isNull())
        option.icon = QIcon(picture.value<QPixmap>());
    // Every section is measured with room for an indicator, whichever section shows it.
    if (isSortIndicatorShown())
        option.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

} // namespace qdm
