// One property of a management class, answered from the machine's files
// (there is no management service here): the classes and properties the
// system-information window asks, each with its provider.
#pragma once

#include "platform/MachineFiles.h"

#include <string>

namespace qdm {

// The failure text of a query.
std::string WmiFailureText();

// The value of PropertyName of the last instance of ClassName (names
// compare without regard to case) on Server ('' or "." is this machine):
// "null" when that instance has no value, '' when the class has no
// instance, the failure text for another server, an unknown class or
// property, or a class whose source cannot be read at all.
std::string WmiQueryProperty(const std::string &Server, const std::string &ClassName,
                             const std::string &PropertyName,
                             const MachineFiles &Machine = MachineFiles());

// False when the processor class cannot be queried.
bool WmiAvailable(const MachineFiles &Machine = MachineFiles());

} // namespace qdm
