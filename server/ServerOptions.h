// The command line of qdm-server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdm::server {

struct ServerOptions {
    std::string dir;                   // exchange directory; empty: no exchange-directory link
    std::optional<std::uint16_t> port; // TCP bridge port; 0 picks a free one
    std::string listen = "127.0.0.1";
    std::string books = "qdm-books.sqlite";
    int generate = 300;       // operations generated into new books beside the reference ones
    int workers = 4;          // threads that answer requests from the books
    int maxConnections = 256; // bridge connections served at once
    int deadlineSeconds = 30; // a bridge request's whole time, first byte to answer
    bool help = false;
};

// Parses the arguments after the program name. On a bad argument returns
// nullopt and puts the message in `error`.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string> &args,
                                                std::string *error);

// The text of --help.
std::string ServerUsage();

} // namespace qdm::server
