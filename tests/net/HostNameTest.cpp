// Host:port to an IPv4 endpoint, as both TCP connectors use it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "net/HostName.h"

using namespace net;

namespace {

TEST(HostName, DottedAddressesAndLocalNamesGiveTheEndpointInNetworkOrder) {
  const struct {
    const char* host;
    std::uint16_t port;
    std::uint32_t address;  // host order
  } cases[] = {
      {"127.0.0.1", 18611, 0x7F000001},
      {"10.1.2.3", 80, 0x0A010203},
      {"localhost", 443, 0x7F000001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    sockaddr_in endpoint;
    ASSERT_TRUE(ResolveIpv4(c.host, c.port, endpoint));
    EXPECT_EQ(endpoint.sin_family, AF_INET);
    EXPECT_EQ(ntohs(endpoint.sin_port), c.port);
    EXPECT_EQ(ntohl(endpoint.sin_addr.s_addr), c.address);
  }
}

}  // namespace
