/*
 * Walks the interface list once and reports off line only when no up, non-loopback interface has
 * an IPv4 or IPv6 address. A failed getifaddrs reports on line.
 */
#include "platform/NetworkState.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace qdm {

bool MachineIsOffline()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return false; // cannot tell: do not warn
    bool online = false;
    for (const ifaddrs *a = list; a && !online; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP))
            continue;
        const int family = a->ifa_addr->sa_family;
        online = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return !online;
}

} // namespace qdm
