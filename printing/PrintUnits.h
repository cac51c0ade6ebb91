// Lengths of a print job between its four units.
//
// Every result is rounded to the precision of its unit: pixels to whole
// numbers, percents and inches to 3 decimals, millimetres to 2; halves go to
// the even neighbour. A value that is not a finite number (a NaN, an
// infinity, or what a percent of a zero base gives) comes out as 0, so that a
// degenerate page never reaches the layout as a huge or undefined length.
#pragma once

#include "printing/PrintTypes.h"

namespace qdm {

// Decimals a value in `u` keeps.
int UnitDecimals(TUnits u);

// `value` rounded to `decimals` places, halves to even; 0 for a value that is
// not finite or whose scaled form does not fit a double's exact range.
double RoundHalfEven(double value, int decimals);

double InchesToMillimeters(double inches);
double MillimetersToInches(double mm);
// `dpi` is the printer's resolution in the direction of the length.
double MillimetersToPixels(double mm, double dpi);
double PixelsToMillimeters(double px, double dpi);

// `value` from `from` into `to`, rounded to the precision of `to` (also when
// the units are the same). `dpi` is the resolution in the direction of the
// length; `base` is the length in printer pixels that 100 percent stands for.
double ConvertUnits(TUnits from, TUnits to, double value, double dpi, double base);

// A pixel length from a double that `ConvertUnits` rounded: clamped to the
// range of an int.
int PixelsToInt(double px);

} // namespace qdm
