// Whether this machine is off line, in place of the system's internet-state
// call: off line when no network interface other than loopback is up with an
// address.
#pragma once

namespace qdm {

bool MachineIsOffline();

} // namespace qdm
