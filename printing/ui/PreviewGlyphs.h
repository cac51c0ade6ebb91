// The 16 x 16 glyphs of the preview tool bar's buttons, drawn in code.
#pragma once

#include <QPixmap>

namespace qdm {

// Glyph of button kind `kind` (a `TButtonKind`); the user button has none.
QPixmap PreviewButtonGlyph(int kind);

} // namespace qdm
