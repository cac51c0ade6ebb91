// The login dialog's fields for a login over the TCP bridge of a stand-in
// server on this machine.
#pragma once

#include "link/LoginSequence.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qdm::test {

LoginDialogFields TcpLoginFields(std::uint16_t Port, const std::filesystem::path &Box,
                                 const std::string &User = "REG",
                                 const std::string &Password = "1");

} // namespace qdm::test
