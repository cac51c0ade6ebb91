/*
 * Turns the command-line arguments into ServerOptions, checks each value against its range, and
 * holds the usage text. Every option except --help takes the next argument as its value, and a
 * repeated option keeps its last value. On the first bad argument, the message goes to `error`
 * when that is given, and no options are returned.
 */
#include "server/ServerOptions.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace qdm::server {

std::string ServerUsage()
{
    return "Usage: qdm-server [--dir DIR] [--port N [--listen ADDR]] [--books FILE]\n"
           "                  [--generate N] [--workers N] [--max-connections N]\n"
           "                  [--deadline SECONDS]\n"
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
           "  --generate N   when the books file is made: N operations generated over\n"
           "                 January to October beside the demo's reference ones\n"
           "                 (default 300; 25000 and more for benchmarks). An existing\n"
           "                 books file is used as it is\n"
           "  --workers N    threads that answer requests from the books (default 4)\n"
           "  --max-connections N\n"
           "                 bridge connections served at once (default 256); more\n"
           "                 wait in the system's queue\n"
           "  --deadline SECONDS\n"
           "                 a bridge connection's whole time, from its first byte to\n"
           "                 the answer (default 30); a slower client is cut off\n"
           "  --help         show this text\n"
           "\n"
           "--dir and --port may be given together; at least one of them is needed.\n"
           "A bad argument ends the program with exit status 2.\n";
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string> &args,
                                                std::string *error)
{
    // Starts from the defaults of ServerOptions; each option found overwrites its field.
    ServerOptions o;
    auto fail = [&](const std::string &msg) -> std::optional<ServerOptions> {
        if (error)
            *error = msg;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Help ends parsing at once: later arguments go unchecked and the serving check below is
        // skipped.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        static const char *const kValued[] = {
            "--dir",      "--port",    "--listen",          "--books",
            "--generate", "--workers", "--max-connections", "--deadline"};
        // Anything missing from this list is an unknown argument, including a bare value without
        // its option.
        if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued))
            return fail("unknown argument: " + a);
        // An empty next argument counts as a missing value.
        if (i + 1 >= args.size() || args[i + 1].empty())
            return fail(a + " needs a value");
        // Advancing i here consumes the value, so the loop resumes at the next option.
        const std::string &v = args[++i];
        if (a == "--dir") {
            o.dir = v;
        } else if (a == "--listen") {
            in_addr probe{};
            // inet_pton returns 1 only for a complete dotted IPv4 address; the text itself is kept
            // as given.
            if (::inet_pton(AF_INET, v.c_str(), &probe) != 1)
                return fail("--listen needs an IPv4 address such as 127.0.0.1, not " + v);
            o.listen = v;
        } else if (a == "--books") {
            o.books = v;
        } else if (a != "--port") {
            struct Limit {
                const char *name;
                int *value;
                long low, high;
            };
            const Limit limits[] = {{"--generate", &o.generate, 0, 5000000},
                                    {"--workers", &o.workers, 1, 256},
                                    {"--max-connections", &o.maxConnections, 1, 100000},
                                    {"--deadline", &o.deadlineSeconds, 1, 3600}};
            // Exactly one entry matches, since the option already passed the kValued check.
            for (const Limit &l : limits) {
                if (a != l.name)
                    continue;
                char *end = nullptr;
                errno = 0;
                const long n = std::strtol(v.c_str(), &end, 10);
                // errno catches overflow of long, and *end catches trailing text such as "4x".
                // strtol still allows leading spaces and a sign, so "+8" reads 8.
                if (errno != 0 || *end != '\0' || n < l.low || n > l.high)
                    return fail(a + " needs a number from " + std::to_string(l.low) + " to " +
                                std::to_string(l.high) + ", not " + v);
                *l.value = static_cast<int>(n);
            }
        } else {
            char *end = nullptr;
            errno = 0;
            const long n = std::strtol(v.c_str(), &end, 10);
            // These are the same checks as for the limited numbers, with the port range 0 to
            // 65535.
            if (errno != 0 || *end != '\0' || n < 0 || n > 65535)
                return fail("--port needs a number from 0 to 65535, not " + v);
            o.port = static_cast<std::uint16_t>(n);
        }
    }
    // At least one of the exchange directory and the bridge must be served.
    if (o.dir.empty() && !o.port)
        return fail("nothing to serve: give --dir DIR, --port N or both");
    return o;
}

} // namespace qdm::server
