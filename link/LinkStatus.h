// The link's state on the status bar: the connection icon, the speed of the
// last transfer and the "On-line" text. The values live in the login-state
// globals (`ConnectionIcon`, `RateIcon`, `RateText`, `RateUnitText`); the
// status bar draws them.
#pragma once

#include <chrono>
#include <cstdint>

namespace qdm {

using LinkClock = std::chrono::steady_clock;

// Connection icons: 0 failed, 4 connecting, 5 waiting for the answer,
// 3 connected or done.
void SetConnectionIcon(int Index);

// Bits per second of Bytes moved between T0 and T1, or -1. Only the
// minutes, seconds and milliseconds of T1 - T0 count (whole hours are
// dropped), so a transfer of exactly one hour gives -1 like one of 0 ms.
// A rate beyond the 32-bit range gives -1 too.
std::int32_t TransferRate(LinkClock::time_point T0, LinkClock::time_point T1, std::int64_t Bytes);

// Direction 0 sent, 1 received. Rates of -1 and 0..999999999 are shown;
// any other changes nothing.
void ShowTransferRate(std::int32_t Rate, int Direction);

// "On-line" into status panel 2.
void SetOnline();

} // namespace qdm
