#include "core/SystemUtils.h"

#include "core/TextHelpers.h"

#include <arpa/inet.h>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qdm {
namespace {

bool IsLoopback(const in_addr &a)
{
    return (ntohl(a.s_addr) >> 24) == 127;
}

std::string Dotted(const in_addr &a)
{
    char buf[INET_ADDRSTRLEN] = "";
    if (!inet_ntop(AF_INET, &a, buf, sizeof buf))
        return {};
    return buf;
}

} // namespace

std::string HostOfAddress(const std::string &Address)
{
    const std::string a = TrimCopy(Address);
    const auto colon = a.find(':');
    if (colon == std::string::npos)
        return "nil";
    return a.substr(0, colon);
}

int PortOfAddress(const std::string &Address)
{
    const std::string a = TrimCopy(Address);
    const auto colon = a.find(':');
    if (colon == std::string::npos)
        return 0;
    const std::string text = a.substr(colon + 1, 255);
    // Decimal digits, optionally after leading blanks and a sign.
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return 0;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return 0;
        value = value * 10 + (text[i] - '0');
        if (value > 65535)
            return 0;
    }
    if (negative || value < 1)
        return 0;
    return static_cast<int>(value);
}

std::string LocalIpAddress()
{
    std::string loopback;

    char host[256] = "";
    if (gethostname(host, sizeof host - 1) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *list = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &list) == 0) {
            for (addrinfo *p = list; p; p = p->ai_next) {
                const in_addr a = reinterpret_cast<sockaddr_in *>(p->ai_addr)->sin_addr;
                if (!IsLoopback(a)) {
                    const std::string s = Dotted(a);
                    freeaddrinfo(list);
                    return s.empty() ? "0.0.0.0" : s;
                }
                if (loopback.empty())
                    loopback = Dotted(a);
            }
            freeaddrinfo(list);
        }
    }

    ifaddrs *ifs = nullptr;
    if (getifaddrs(&ifs) == 0) {
        for (ifaddrs *p = ifs; p; p = p->ifa_next) {
            if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !(p->ifa_flags & IFF_UP))
                continue;
            const in_addr a = reinterpret_cast<sockaddr_in *>(p->ifa_addr)->sin_addr;
            if (!IsLoopback(a)) {
                const std::string s = Dotted(a);
                freeifaddrs(ifs);
                return s.empty() ? "0.0.0.0" : s;
            }
            if (loopback.empty())
                loopback = Dotted(a);
        }
        freeifaddrs(ifs);
    }
    return loopback.empty() ? "0.0.0.0" : loopback;
}

} // namespace qdm
