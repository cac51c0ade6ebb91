// The application's style, drawing large primitive elements (the frame of
// the tab pages) in tiles.
//
// Why: the raster engine hands every blend of a semi-transparent colour of
// more than about a hundred spans (a span per scan line of a vertical line,
// per pixel of a horizontal one) to the global thread pool, one task per 64
// spans, and waits for them. The styles draw the highlight lines of frames in
// such colours, so painting one page's frame woke several pool threads; on a
// busy machine those wake-ups cost more than the rest of showing a new form
// page. Clipped to tiles of fewer pixels a side, each blend stays on the
// painting thread; the pixels are the same. A header section, which the
// style paints on a picture of its own, is drawn in narrow strips for the
// same reason.
#pragma once

class QStyle;
class QWidget;

namespace qdm {

// A new banded style drawing through Base, which it takes over.
QStyle *NewBandedStyle(QStyle *Base);

// Draws Widget (not its children) through the banded style. The style is
// one for the application, made on first use over a style of the
// application's style's kind; when the style factory cannot make one, the
// widget keeps the application's style.
void UseBandedPainting(QWidget *Widget);

} // namespace qdm
