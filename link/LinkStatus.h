// The speed of a transfer as the status bar shows it. (The connection icon,
// the rate texts and "On-line" are set by `Link`, link/Link.h.)
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qdm {

using LinkClock = std::chrono::steady_clock;

// Bits per second of Bytes moved between T0 and T1, or -1. Only the
// minutes, seconds and milliseconds of T1 - T0 count (whole hours are
// dropped), so a transfer of exactly one hour gives -1 like one of 0 ms.
// A rate beyond the 32-bit range gives -1 too.
std::int32_t TransferRate(LinkClock::time_point T0, LinkClock::time_point T1, std::int64_t Bytes);

// The number and unit texts of Rate; false (texts untouched) for a rate
// outside -1 and 0..999999999.
bool TransferRateTexts(std::int32_t Rate, std::string &Text, std::string &Unit);

} // namespace qdm
