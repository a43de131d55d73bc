// The root's simulated network: the port shift every program of the root reads, the loopback
// network that stands for the instrument's, and an echo that never leaves it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

in_addr Address(const char* text) {
  in_addr address{};
  inet_pton(AF_INET, text, &address);
  return address;
}

TEST(SimulatedNetwork, PortsFollowTheRootsShift) {
  platform::TemporaryRoot root;
  EXPECT_EQ(platform::PortShift(), 0);
  EXPECT_EQ(platform::ShiftedPort(6711), 6711);
  ASSERT_TRUE(platform::SetPortShift(30000));
  EXPECT_EQ(platform::PortShift(), 30000);
  struct Case {
    uint16_t port;
    std::optional<uint16_t> shifted;
  } cases[] = {{67, 30067}, {6710, 36710}, {35535, 65535}, {35536, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(platform::ShiftedPort(c.port), c.shifted) << c.port;
}

TEST(SimulatedNetwork, OnlyTheLoopbackNetworkIsTheInstruments) {
  struct Case {
    const char* address;
    bool simulated;
  } cases[] = {{"127.0.0.1", true},      {"127.255.255.255", true}, {"127.1.2.3", true},
               {"255.255.255.255", false}, {"192.168.1.1", false},   {"10.0.0.1", false},
               {"128.0.0.1", false},       {"0.0.0.0", false}};
  for (const Case& c : cases) EXPECT_EQ(platform::IsOnSimulatedNetwork(Address(c.address)), c.simulated) << c.address;
  char text[INET_ADDRSTRLEN];
  const in_addr broadcast = platform::SimulatedBroadcastAddress();
  EXPECT_STREQ(inet_ntop(AF_INET, &broadcast, text, sizeof text), "127.255.255.255");
}

TEST(SimulatedNetwork, EchoStaysOnTheSimulatedNetwork) {
  EXPECT_FALSE(platform::EchoOnSimulatedNetwork(Address("192.168.1.1"), 100));
  EXPECT_FALSE(platform::EchoOnSimulatedNetwork(Address("255.255.255.255"), 100));
  // The loopback address answers wherever this process may send an echo at all.
  const int probe = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  const int ping = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
  const bool mayEcho = probe >= 0 || ping >= 0;
  if (probe >= 0) close(probe);
  if (ping >= 0) close(ping);
  if (!mayEcho) GTEST_SKIP() << "this user may open no ICMP socket";
  EXPECT_TRUE(platform::EchoOnSimulatedNetwork(Address("127.0.0.1"), 2000));
}

}  // namespace
