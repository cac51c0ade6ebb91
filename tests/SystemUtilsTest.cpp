#include "core/SystemUtils.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using namespace qdm;

TEST(SystemUtils, HostAndPortOfAddress)
{
    struct Case {
        std::string address, host;
        int port;
    } cases[] = {
        {"server:8080", "server", 8080},
        {"server", "nil", 0},
        {"server:abc", "server", 0},
        {"  server:80 ", "server", 80},
        {"10.0.0.1:1", "10.0.0.1", 1},
        {"h:65535", "h", 65535},
        {"h:65536", "h", 0},
        {"h:0", "h", 0},
        {"h:-80", "h", 0},
        {"h:99999999999999999999", "h", 0},
        {"h:", "h", 0},
        {":80", "", 80},
        {"h:80:90", "h", 0},
        {"h:80x", "h", 0},
        {"", "nil", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HostOfAddress(c.address), c.host) << c.address;
        EXPECT_EQ(PortOfAddress(c.address), c.port) << c.address;
    }
}

TEST(SystemUtils, LocalIpAddressIsDottedIPv4)
{
    const std::string ip = LocalIpAddress();
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &a), 1) << ip;
}
