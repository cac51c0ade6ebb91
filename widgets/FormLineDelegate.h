// How a form list draws its lines: as the style's own item delegate draws
// them, but each line's text laid out once and kept, so that a paint only
// draws glyphs. Laying out (breaking and shaping) the text of every line in
// view again on each paint cost most of opening a form.
//
// Only the plain case is drawn here: one line of text that fits, without
// icon, check box or a font of its own; any other item is drawn by the
// style as before.
#pragma once

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <memory>

namespace qdm {

class FormLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Laid-out lines kept now: their number is bounded.
    int CachedLines() const { return static_cast<int>(m_lines.size()); }

private:
    // Whether the style's item panel would draw anything for the item.
    static bool HasBackground(const QStyleOptionViewItem &opt);
    // The laid-out text, or null when the style must draw the item.
    const QTextLayout *Layout(const QStyleOptionViewItem &option, int width) const;

    // Keyed by the text; all laid out in m_font at m_width.
    mutable QHash<QString, std::shared_ptr<QTextLayout>> m_lines;
    mutable QFont m_font;
    mutable int m_width = -1;
};

} // namespace qdm
