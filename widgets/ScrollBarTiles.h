// A scroll bar painted in tiles: the bar drawn once for each tile of what is
// to be painted, each time by a painter of its own on the window's image
// whose system clip is that tile (a clip the style cannot widen, as it can
// any clip a painter is given). The pixels are those of the bar's own
// painting.
//
// Why: the styles draw a scroll bar's groove and slider with gradients and
// semi-transparent lines, and the raster engine hands every such blend of
// more than about a hundred spans (a span per line of a vertical line, per
// pixel of a horizontal one) to the global thread pool and waits for it; a
// page's scroll bars woke the pool several times on every paint, which on a
// busy machine cost more than the rest of the page. Within a tile no blend
// is that long.
//
// A bar painted whole over the same pixels as a recent bar of the same look
// (size, range, slider, state, palette, style) takes that bar's pixels
// instead: the bars of the form lists share a few looks, and each tile
// draws the whole bar again.
//
// While the mouse is over the bar or a button is down, for transient scroll
// bars, and whenever the bar is not painted into an image, it paints as
// usual: its pressed and hovered parts are known only to its own painting.
#pragma once

class QScrollBar;

namespace qdm {

// From now on, Bar paints in tiles.
void PaintInTiles(QScrollBar *Bar);

} // namespace qdm
