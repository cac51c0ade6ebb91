// The login dialog's fields for the demo user REG of the stand-in server on
// the loopback bridge port Port, with exchange directory Box.
#pragma once

#include "core/Win1251.h"
#include "link/LoginSequence.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace qdm::test {

inline LoginDialogFields DemoLoginFields(std::uint16_t Port, const std::filesystem::path &Box)
{
    LoginDialogFields fields;
    fields.TcpChecked = true;
    fields.BoxChecked = false;
    fields.HostPort = "127.0.0.1:" + std::to_string(Port);
    fields.Dir = Utf8ToWin(Box.string());
    fields.User = "REG";
    fields.Password = "1";
    return fields;
}

} // namespace qdm::test
