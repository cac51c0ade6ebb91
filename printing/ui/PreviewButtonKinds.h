// The kinds of the preview tool bar's buttons, in the bar's order, and sets
// of them (a bit per kind).
#pragma once

namespace qdm {

enum TButtonKind : int {
    btnPrint,
    btnPrintDialog,
    btnPrinterSetupDialog,
    btnFirstPage,
    btnPrevPage,
    btnNextPage,
    btnLastPage,
    btnWholePage,
    btnPageWidth,
    btnZoomOut,
    btnZoomIn,
    btnRefresh,
    btnClose,
    btnUser,
};
inline constexpr int kButtonKinds = btnUser + 1;
using TButtons = unsigned;
constexpr TButtons ButtonBit(TButtonKind k)
{
    return 1u << k;
}
// Every kind from `first` to `last`.
constexpr TButtons ButtonRange(TButtonKind first, TButtonKind last)
{
    TButtons b = 0;
    for (int k = first; k <= last; ++k)
        b |= ButtonBit(static_cast<TButtonKind>(k));
    return b;
}

} // namespace qdm
