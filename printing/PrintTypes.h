// The small value types that print jobs, canvases and previews share.
//
// Lengths on a page are printer pixels (device units of the printer at its
// own resolution) with the paper's top-left corner as origin, unless a
// routine says otherwise.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qdm {

// Unit of a length setting of a job.
enum TUnits : int {
    unPixels,   // printer pixels
    unPercents, // percent of a base length given with the conversion
    unInches,
    unMillimeters,
};

enum TPageMode : int {
    pmDefault, // the page size follows the printer's paper
    pmCustom,  // the page size as set
};

enum TPageOrientation : int {
    orDefault, // leave the printer's orientation as it is
    orPortrait,
    orLandscape,
};

// What the margin check does with margins outside the printable area.
enum TMarginsError : int {
    meNone,
    meAutoFix,
    meMessageBox,
    meException,
};

// Bits of `TJobOptionsSet`: which of margins, header and footer take effect.
enum TJobOptions : unsigned {
    joMargins = 1u << 0,
    joHeader = 1u << 1,
    joFooter = 1u << 2,
};
using TJobOptionsSet = unsigned;

// Bits of `TDrawAreas`.
enum TDrawArea : unsigned {
    daHeader = 1u << 0,
    daPage = 1u << 1,
    daFooter = 1u << 2,
};
using TDrawAreas = unsigned;
inline constexpr TDrawAreas kAllDrawAreas = daHeader | daPage | daFooter;

// Where a drawing routine draws: 0 the printer, 2 a preview sheet, 3 any other
// canvas handed to `DrawPageTo`.
using TDrawTarget = int;
inline constexpr TDrawTarget kTargetPrinter = 0;
inline constexpr TDrawTarget kTargetPreview = 2;
inline constexpr TDrawTarget kTargetOther = 3;

// Flags of one print run.
inline constexpr int kPrintReverse = 1;  // last page first
inline constexpr int kPrintMultiDoc = 2; // every page a document of its own

// The pages a print run takes, From to To (1-based); 0 to 0 all of them.
struct PageRange {
    int From = 0;
    int To = 0;
};

// A rectangle in whole pixels: left and top inside, right and bottom just
// outside, as the page geometry counts them.
struct PxRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    PxRect moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const PxRect &) const = default;
};

// The four margins of a job, each in the job's `MarginsUnits`.
struct TMargins {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    bool operator==(const TMargins &) const = default;
};

// Raised by the margin check in mode `meException`.
class EPrintJobException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Stores `value` in `field` when they differ; true when it did. Setters
// react only to a real change.
template <typename T> bool ChangeValue(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A colour as 0xRRGGBB.
using RgbValue = std::uint32_t;
inline constexpr RgbValue kBlack = 0x000000;
inline constexpr RgbValue kWhite = 0xFFFFFF;

} // namespace qdm
