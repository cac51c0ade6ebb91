/*
 * Keeps a caption label just below its line edit: every move, resize and show of the edit
 * re-places and re-sizes the label, and label sizes come from a small cache shared by all edits.
 */
#include "widgets/CaptionedEdit.h"

#include "widgets/OwnedControls.h"

#include <QStyle>
#include <vector>

namespace qdm {

// The label's parent is the edit's parent, which makes it a sibling that can sit outside the
// edit's rectangle.
CaptionedEdit::CaptionedEdit(QWidget *parent) : QLineEdit(parent), m_label(new QLabel(parent))
{
    SetFollower(m_label); // a flow of the owner's controls leaves it to its edit
    PlaceLabel();
}

QSize CaptionedEdit::LabelSize() const
{
    if (!m_label)
        return {};
    struct Kept {
        QString Text;
        QFont Font;
        QPointer<QStyle> Style; // a style that went matches no label
        int Margin, Indent, Frame;
        bool Wrap;
        QSize Size;
        bool Fits(const QLabel &L) const
        {
            return Style == L.style() && Margin == L.margin() && Indent == L.indent() &&
                   Frame == L.frameWidth() && Wrap == L.wordWrap() && Text == L.text() &&
                   Font == L.font();
        }
    };
    // One cache for every CaptionedEdit in the run; a hit needs the style, margins, indent, frame,
    // wrap, text and font all to match.
    static std::vector<Kept> kept;
    const QLabel &label = *m_label;
    for (const Kept &k : kept)
        if (k.Fits(label))
            return k.Size;
    constexpr std::size_t kTexts = 16;
    // At most 16 entries: a seventeenth text drops the oldest entry before it is added.
    if (kept.size() == kTexts)
        kept.erase(kept.begin());
    // A plain label's adjusted size is its size hint.
    kept.push_back({label.text(), label.font(), label.style(), label.margin(), label.indent(),
                    label.frameWidth(), label.wordWrap(), label.sizeHint()});
    return kept.back().Size;
}

void CaptionedEdit::PlaceLabel()
{
    if (!m_label)
        return;
    m_label->resize(LabelSize());
    // The edit's geometry is in its parent's coordinates, which are the label's too, as siblings.
    m_label->move(x(), y() + height());
}

void CaptionedEdit::moveEvent(QMoveEvent *e)
{
    QLineEdit::moveEvent(e);
    PlaceLabel();
}

void CaptionedEdit::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    PlaceLabel();
}

void CaptionedEdit::showEvent(QShowEvent *e)
{
    QLineEdit::showEvent(e);
    if (m_label)
        m_label->show();
    PlaceLabel();
}

void CaptionedEdit::hideEvent(QHideEvent *e)
{
    QLineEdit::hideEvent(e);
    if (m_label)
        m_label->hide();
}

} // namespace qdm
