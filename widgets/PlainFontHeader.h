// A header view that measures its sections in its own font.
//
// QHeaderView measures every section in the bold of its font, for sections
// it may highlight; a header that highlights none would load the bold face
// of its font (a font file and its engine, about 0.3 MiB for the forms'
// Courier) only to measure with it. Sections are measured as QHeaderView
// measures them otherwise: the model's size hint if it gives one, else the
// style's size for the section's text, picture and sort indicator.
#pragma once

#include <QHeaderView>

namespace qdm {

class PlainFontHeader : public QHeaderView {
public:
    explicit PlainFontHeader(Qt::Orientation Orientation, QWidget *parent = nullptr);

protected:
    // Measured in the bold font while highlighted sections are shown.
    QSize sectionSizeFromContents(int LogicalIndex) const override;
};

} // namespace qdm
