// A vertical scroll bar painted in strips: each strip of what is to be
// painted goes through a painter of its own on just those lines of the
// window's image. The pixels are those of the bar's own painting.
//
// Why: the styles draw a scroll bar's groove and slider with gradients and
// semi-transparent lines, and the raster engine hands every such blend of
// more than about a hundred spans (a span per line of a vertical line) to
// the global thread pool and waits for it; a page's scroll bar woke the pool
// several times on every paint, which on a busy machine cost more than the
// rest of the page. On a device of fewer lines no blend is that long. (The
// style cannot merely be clipped to strips: it sets clips of its own while
// drawing a scroll bar. Horizontal bars are not cut: a cut across a
// semi-transparent outline changes how its corners are drawn.)
//
// While the mouse is over the bar or a button is down, for transient scroll
// bars, and whenever the bar is not painted into an image, it paints as
// usual: its pressed and hovered parts are known only to its own painting.
#pragma once

class QScrollBar;

namespace qdm {

// From now on, Bar (a vertical scroll bar) paints in strips.
void PaintInStrips(QScrollBar *Bar);

} // namespace qdm
