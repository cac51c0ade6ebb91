// How far one band of painting reaches. The raster engine hands every blend
// of a semi-transparent colour of more than 96 spans (a span per scan line
// of a vertical line, per pixel of a horizontal one) to the global thread
// pool and waits for it; painting clipped to bands under that keeps each
// blend on the painting thread, with the same pixels (widgets/
// BandedPaintStyle.h).
#pragma once

namespace qdm {

// The most lines (or pixels of a line) one band of painting covers: under
// the engine's threshold of 96 spans, and as few bands as that allows.
inline constexpr int kBandLines = 88;

} // namespace qdm
