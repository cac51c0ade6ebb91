// The login dialog's fields for the stand-in server's demo user REG over the
// bridge on Port, with the exchange directory Box.
#pragma once

#include "core/Win1251.h"
#include "link/ConnectionSettings.h"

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
