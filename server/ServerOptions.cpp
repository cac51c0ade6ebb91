#include "server/ServerOptions.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>

namespace qdm::server {

std::string ServerUsage()
{
    return "Usage: qdm-server [--dir DIR] [--port N [--listen ADDR]] [--books FILE]\n"
           "\n"
           "Stand-in accounting server for the QDM client.\n"
           "\n"
           "  --dir DIR      serve the exchange directory DIR: answer every <n>.IN with\n"
           "                 <n>.OUT and keep the file DIR/duvo; the year-change\n"
           "                 database DIR/_NY_/ is served too when that directory exists\n"
           "  --port N       serve the TCP/IP bridge on port N (0 picks a free port;\n"
           "                 the port bound is printed as \"listening on ADDR:PORT\")\n"
           "  --listen ADDR  IPv4 address the bridge binds to (default 127.0.0.1)\n"
           "  --books FILE   SQLite books file (default qdm-books.sqlite in the working\n"
           "                 directory); a missing file is created from the demo books.\n"
           "                 The year-change database uses FILE with \"_NY_\" before\n"
           "                 its extension\n"
           "  --help         show this text\n"
           "\n"
           "--dir and --port may be given together; at least one of them is needed.\n"
           "A bad argument ends the program with exit status 2.\n";
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string> &args,
                                                std::string *error)
{
    ServerOptions o;
    auto fail = [&](const std::string &msg) -> std::optional<ServerOptions> {
        if (error)
            *error = msg;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a != "--dir" && a != "--port" && a != "--listen" && a != "--books")
            return fail("unknown argument: " + a);
        if (i + 1 >= args.size() || args[i + 1].empty())
            return fail(a + " needs a value");
        const std::string &v = args[++i];
        if (a == "--dir") {
            o.dir = v;
        } else if (a == "--listen") {
            in_addr probe{};
            if (::inet_pton(AF_INET, v.c_str(), &probe) != 1)
                return fail("--listen needs an IPv4 address such as 127.0.0.1, not " + v);
            o.listen = v;
        } else if (a == "--books") {
            o.books = v;
        } else {
            char *end = nullptr;
            errno = 0;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || n < 0 || n > 65535)
                return fail("--port needs a number from 0 to 65535, not " + v);
            o.port = static_cast<std::uint16_t>(n);
        }
    }
    if (o.dir.empty() && !o.port)
        return fail("nothing to serve: give --dir DIR, --port N or both");
    return o;
}

} // namespace qdm::server
