// BOOTP on the root's simulated network: the request's bytes, which answers are taken, and a fake
// BOOTP server that sends forged answers before the real one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Application/Hostserver/CBootpClient.h"
#include "Application/Hostserver/CBootpRegistrationThread.h"
#include "Platform/Kernel/SimulatedNetwork.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Waitable.h"

namespace hostserver {
namespace {

using Message = std::vector<uint8_t>;
// The client's hardware address in these tests. The address of `other` below differs from it in
// the last byte only, so a comparison that stopped early would let that reply through.
const HardwareAddress kHardware{0x00, 0x50, 0xC2, 0x11, 0x22, 0x33};

// A reply as a BOOTP server writes it, field by field at the RFC 951 offsets.
Message Reply(uint8_t op, uint32_t xid, const HardwareAddress& hardware, const char* yourAddress,
              const char* file = "") {
  // Fields not set below stay zero, among them the server address at bytes 20 to 23. The
  // transaction number goes in high byte first, so 0x01020304 becomes 1, 2, 3, 4 at bytes 4 to 7.
  Message m(300, 0);
  m[0] = op;
  m[1] = 1;  // Ethernet
  m[2] = 6;
  m[4] = static_cast<uint8_t>(xid >> 24);
  m[5] = static_cast<uint8_t>(xid >> 16);
  m[6] = static_cast<uint8_t>(xid >> 8);
  m[7] = static_cast<uint8_t>(xid);
  in_addr address{};
  inet_pton(AF_INET, yourAddress, &address);
  std::memcpy(&m[16], &address, 4);
  std::memcpy(&m[28], hardware.data(), 6);
  // The file field is 128 bytes long. At most 127 are copied, so its last byte keeps the zero from
  // above and the name stays terminated.
  std::strncpy(reinterpret_cast<char*>(&m[108]), file, 127);
  return m;
}

// Reads back the number that Reply writes. The message must have at least 8 bytes, which both
// callers check first by its length of 300. The casts come before the shifts because a byte of
// 0x80 or more, promoted to int, would be shifted into the sign bit.
uint32_t XidOf(const Message& m) {
  return static_cast<uint32_t>(m[4]) << 24 | static_cast<uint32_t>(m[5]) << 16 | static_cast<uint32_t>(m[6]) << 8 |
         m[7];
}

// Compares the whole message, so a stray non-zero byte anywhere fails. Bytes 1 and 2, which Reply
// sets to 1 and 6, have to be zero in the request.
TEST(Bootp, RequestCarriesOpXidAndHardwareAddressOnly) {
  const auto request = BuildBootpRequest(0xA1B2C3D4, kHardware);
  Message expected(300, 0);
  expected[0] = 1;
  expected[4] = 0xA1;
  expected[5] = 0xB2;
  expected[6] = 0xC3;
  expected[7] = 0xD4;
  const uint8_t chaddr[] = {0x00, 0x50, 0xC2, 0x11, 0x22, 0x33};
  std::memcpy(&expected[28], chaddr, 6);
  EXPECT_EQ(Message(request.begin(), request.end()), expected);
}

// Each refused case differs from an acceptable reply in one point, so that a check missing from
// AcceptBootpAnswer shows up under the name of its case.
TEST(Bootp, OnlyTheReplyToOurRequestIsTaken) {
  const uint32_t xid = 0x01020304;
  const HardwareAddress other{0x00, 0x50, 0xC2, 0x11, 0x22, 0x34};
  struct Case {
    const char* name;
    Message bytes;
    bool accepted;
  };
  Message shortReply = Reply(2, xid, kHardware, "10.20.30.40");
  // The file field ends at 108 + 128 = 236, so 235 bytes cut off its last byte.
  shortReply.resize(235);
  const Case cases[] = {
      {"ours", Reply(2, xid, kHardware, "10.20.30.40", "boot.bin"), true},
      {"a request", Reply(1, xid, kHardware, "10.20.30.40"), false},
      {"another transaction", Reply(2, xid + 1, kHardware, "10.20.30.40"), false},
      {"another client", Reply(2, xid, other, "10.20.30.40"), false},
      {"no address", Reply(2, xid, kHardware, "0.0.0.0"), false},
      {"cut short", shortReply, false},
  };
  for (const Case& c : cases) {
    const auto answer = AcceptBootpAnswer(c.bytes, xid, kHardware);
    EXPECT_EQ(answer.has_value(), c.accepted) << c.name;
    if (answer) {
      char text[INET_ADDRSTRLEN];
      EXPECT_STREQ(inet_ntop(AF_INET, &answer->yourAddress, text, sizeof text), "10.20.30.40");
      EXPECT_EQ(answer->bootFile, "boot.bin");
    }
  }
}

// A BOOTP server on the simulated network, on the root's shifted port 67. It answers each request
// with the forged replies first, then (unless told not to) the real one.
class FakeBootpServer {
 public:
  explicit FakeBootpServer(bool answers) : m_answers(answers) {
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    // The port in `address` is still 0, so the system picks a free one; getsockname then tells
    // which. Tests running side by side therefore do not compete for a fixed port.
    bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because Serve uses the socket as soon as it runs.
    m_thread = std::thread([this] { Serve(); });
  }
  // The thread is joined before the socket is closed; the other way round it could poll a
  // descriptor number that has been closed or given to something else.
  ~FakeBootpServer() {
    m_stop = true;
    m_thread.join();
    close(m_socket);
  }
  // The shift that puts port 67 of the root where this server listens.
  uint16_t Shift() const { return static_cast<uint16_t>(m_port - kBootpServerPort); }
  // Returns a copy made under the lock, since the server thread may be appending at the same time.
  std::vector<Message> Requests() {
    std::lock_guard lock(m_lock);
    return m_requests;
  }

 private:
  void Serve() {
    while (!m_stop) {
      pollfd wait{m_socket, POLLIN, 0};
      // The 10 ms limit lets the loop look at m_stop even when no request comes, which keeps the
      // join in the destructor short.
      if (poll(&wait, 1, 10) <= 0) continue;
      // Twice the expected size, so a request that is somewhat too long is recorded with its real
      // length instead of being cut to a valid-looking 300 bytes.
      Message request(600);
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t got = recvfrom(m_socket, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got <= 0) continue;
      request.resize(static_cast<size_t>(got));
      {
        std::lock_guard lock(m_lock);
        m_requests.push_back(request);
      }
      // A request of another length is recorded above for the test to see but gets no answer. The
      // check also covers the reads at bytes 4 to 7 and 28 to 33 below.
      if (got != 300) continue;
      HardwareAddress client;
      std::memcpy(client.data(), &request[28], 6);
      HardwareAddress stranger = client;
      stranger[5] ^= 0xFF;
      const uint32_t xid = XidOf(request);
      // One forgery each for the transaction number, the hardware address, the operation and the
      // missing address. The first three carry addresses of their own, so a wrongly accepted one
      // can be told from the value that was applied.
      std::vector<Message> replies = {Reply(2, xid ^ 0x80000000u, client, "10.9.9.9"),
                                      Reply(2, xid, stranger, "10.9.9.8"), Reply(1, xid, client, "10.9.9.7"),
                                      Reply(2, xid, client, "0.0.0.0")};
      if (m_answers) replies.push_back(Reply(2, xid, client, "10.20.30.40", "instrument.cfg"));
      for (const Message& reply : replies)
        sendto(m_socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  bool m_answers;
  int m_socket = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::mutex m_lock;
  std::vector<Message> m_requests;
  std::thread m_thread;
};

// The server has to be started before the port shift is set, because the shift is worked out from
// the port it was given: a server on port 40067 needs a shift of 40000.
class BootpOnSimulatedNetwork : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
};

TEST_F(BootpOnSimulatedNetwork, ForgedAnswersArePassedOverForTheRealOne) {
  FakeBootpServer server(true);
  ASSERT_TRUE(platform::SetPortShift(server.Shift()));
  std::vector<std::string> applied;
  CBootpClient client(kHardware, [&](const std::string& address) {
    applied.push_back(address);
    return true;
  });
  ASSERT_TRUE(client.SendRequest(2000));
  // Exactly one entry: the callback ran for the real answer and for none of the four sent before
  // it.
  EXPECT_EQ(applied, (std::vector<std::string>{"10.20.30.40"}));
  EXPECT_EQ(client.GetAddressText(), "10.20.30.40");
  // The reply's own bytes name no server, so this has to be the loopback address the exchange ran
  // over.
  EXPECT_EQ(client.GetServerText(), "127.0.0.1");
  EXPECT_EQ(client.GetBootFile(), "instrument.cfg");

  ASSERT_TRUE(client.SendRequest(2000));
  const std::vector<Message> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const Message& request : requests) {
    ASSERT_EQ(request.size(), 300u);
    EXPECT_EQ(request[0], 1);
    EXPECT_NE(XidOf(request), 0u);
    EXPECT_EQ(Message(request.begin() + 28, request.begin() + 34), Message(kHardware.begin(), kHardware.end()));
  }
  // A new number for each request keeps a late answer to the first from being taken for an answer
  // to the second.
  EXPECT_NE(XidOf(requests[0]), XidOf(requests[1]));
}

TEST_F(BootpOnSimulatedNetwork, OnlyForgedAnswersGiveNoAddress) {
  FakeBootpServer server(false);
  ASSERT_TRUE(platform::SetPortShift(server.Shift()));
  bool applied = false;
  // The assignment is also the callback's result, so it would report success if it were called.
  CBootpClient client(kHardware, [&](const std::string&) { return applied = true; });
  EXPECT_FALSE(client.SendRequest(300));
  EXPECT_FALSE(applied);
  EXPECT_EQ(client.GetAddress().s_addr, 0u);
  // Forged answers do not make SendRequest ask again; it sends once and waits out its 300 ms.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(BootpOnSimulatedNetwork, RegistrationSignalsItsEventOnceRegistered) {
  FakeBootpServer server(true);
  ASSERT_TRUE(platform::SetPortShift(server.Shift()));
  CServerMessages messages;
  std::string applied;
  // Declared after the queue and the string that it uses, so it is destroyed before them.
  CBootpRegistrationThread thread(kHardware, &messages, [&](const std::string& address) {
    applied = address;
    return true;
  });
  ASSERT_NE(thread.GetRegisteredEvent(), nullptr);
  EXPECT_EQ(WaitForSingleObject(thread.GetRegisteredEvent(), 0), WAIT_TIMEOUT);
  thread.Start("Bootp Thread", 3);
  ASSERT_EQ(WaitForSingleObject(thread.GetRegisteredEvent(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(applied, "10.20.30.40");
  // Read without waiting, so the thread must have applied the address and queued its message
  // before it set the event.
  std::optional<ServerMessage> text = messages.PopFront();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, u"BootP registration success. IP address: 10.20.30.40");
  EXPECT_EQ(text->kind, MessageKind::Information);
  // Stop is not called here: the thread has to end by itself after registering, within about 500 x
  // 10 ms = 5 s.
  for (int i = 0; i < 500 && thread.IsRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(thread.IsRunning());
}

TEST_F(BootpOnSimulatedNetwork, WithoutAServerEveryAttemptIsReportedAndNothingIsSignalled) {
  FakeBootpServer server(false);
  ASSERT_TRUE(platform::SetPortShift(server.Shift()));
  CServerMessages messages;
  CBootpRegistrationThread thread(kHardware, &messages, [](const std::string&) { return true; });
  thread.Start("Bootp Thread", 3);
  // The first attempt waits its 2 s for an answer.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Ends at the first message or after 10 s; in the second case the queue is empty and the check
  // of `text` fails.
  while (messages.Count() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  thread.Stop();
  std::optional<ServerMessage> text = messages.PopFront();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, u"BootP registration failed");
  EXPECT_EQ(text->kind, MessageKind::Error);
  EXPECT_EQ(WaitForSingleObject(thread.GetRegisteredEvent(), 0), WAIT_TIMEOUT);
}

}  // namespace
}  // namespace hostserver
