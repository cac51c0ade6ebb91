// The defaults of an operation record from the session's login state and
// today's date of the system clock (journal/OperationRecord.h).
#pragma once

#include "journal/OperationRecord.h"

namespace qdm {

class Session;

OperationDefaults OperationDefaultsOf(const Session &S);

} // namespace qdm
