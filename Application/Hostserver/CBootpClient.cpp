/*
 * Broadcasts one BOOTP request and takes the instrument's address from the reply that matches it.
 * SendRequest draws a new transaction id, has BuildBootpRequest lay out the message, and hands the
 * datagrams received before the deadline to AcceptBootpAnswer. The id and the hardware address tie
 * the two together: both are written into the request and both must come back unchanged. An
 * accepted answer fills the members that the getters read.
 */
#include "Application/Hostserver/CBootpClient.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>

#include "Platform/Kernel/SimulatedNetwork.h"

namespace hostserver {
namespace {

// Offsets of the message's fields.
constexpr size_t kOp = 0;
constexpr size_t kXid = 4;
constexpr size_t kYourAddress = 16;
constexpr size_t kClientHardwareAddress = 28;
constexpr size_t kBootFile = 108;
constexpr size_t kBootFileSize = 128;
constexpr uint8_t kBootRequest = 1;
constexpr uint8_t kBootReply = 2;

// Zero marks that no id was drawn yet, so a drawn zero is drawn again and 0 is never returned.
// When getrandom does not fill all four bytes, std::random_device supplies the value.
uint32_t NewTransactionId() {
  uint32_t xid = 0;
  while (xid == 0) {
    if (getrandom(&xid, sizeof xid, 0) != static_cast<ssize_t>(sizeof xid)) xid = std::random_device{}();
  }
  return xid;
}

std::string Dotted(in_addr address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

}  // namespace

std::array<uint8_t, kBootpMessageSize> BuildBootpRequest(uint32_t xid, const HardwareAddress& hardware) {
  std::array<uint8_t, kBootpMessageSize> request{};
  request[kOp] = kBootRequest;
  // The id goes out high byte first: 0x01020304 becomes 01 02 03 04 at offsets 4 to 7.
  for (int i = 0; i < 4; ++i) request[kXid + i] = static_cast<uint8_t>(xid >> (24 - 8 * i));
  std::memcpy(&request[kClientHardwareAddress], hardware.data(), hardware.size());
  return request;
}

std::optional<BootpAnswer> AcceptBootpAnswer(std::span<const uint8_t> bytes, uint32_t xid,
                                             const HardwareAddress& hardware) {
  // The length test comes first because the later reads rely on it: 108 + 128 = 236 bytes cover
  // the fields used, so a reply shorter than 300 bytes can pass.
  if (bytes.size() < kBootFile + kBootFileSize || bytes[kOp] != kBootReply) return std::nullopt;
  uint32_t answeredXid = 0;
  for (int i = 0; i < 4; ++i) answeredXid = answeredXid << 8 | bytes[kXid + i];
  if (answeredXid != xid || std::memcmp(&bytes[kClientHardwareAddress], hardware.data(), hardware.size()) != 0)
    return std::nullopt;
  BootpAnswer answer;
  std::memcpy(&answer.yourAddress.s_addr, &bytes[kYourAddress], 4);
  if (answer.yourAddress.s_addr == 0) return std::nullopt;
  const char* file = reinterpret_cast<const char*>(&bytes[kBootFile]);
  // A name that fills all 128 bytes has no ending zero; strnlen stops at the field's end.
  answer.bootFile.assign(file, strnlen(file, kBootFileSize));
  return answer;
}

CBootpClient::CBootpClient(HardwareAddress hardware, std::function<bool(const std::string&)> applyAddress)
    : m_hardware(hardware), m_applyAddress(std::move(applyAddress)) {}

std::string CBootpClient::GetServerText() const { return Dotted(m_server); }
std::string CBootpClient::GetAddressText() const { return Dotted(m_address); }

bool CBootpClient::SendRequest(unsigned waitMilliseconds) {
  const std::optional<uint16_t> clientPort = platform::ShiftedPort(kBootpClientPort);
  const std::optional<uint16_t> serverPort = platform::ShiftedPort(kBootpServerPort);
  if (!clientPort || !serverPort) return false;
  const int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  const int on = 1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(*clientPort);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr = platform::SimulatedBroadcastAddress();
  target.sin_port = htons(*serverPort);
  const uint32_t xid = NewTransactionId();
  const auto request = BuildBootpRequest(xid, m_hardware);
  bool registered = false;
  // The first step that fails skips the rest, and the socket is still closed below. SO_BROADCAST
  // must be set before sendto may use a broadcast address.
  if (setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
      setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
      bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
      sendto(s, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target) ==
          static_cast<ssize_t>(request.size())) {
    // Answers meant for others are passed over until ours comes or the wait is over.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
    while (!registered) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      pollfd wait{s, POLLIN, 0};
      // poll gets only what is left of the whole wait, so unrelated datagrams cannot prolong it. A
      // remainder under one millisecond counts as 0 and ends the loop, as a timeout or a poll
      // error does.
      if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) break;
      uint8_t answer[kBootpMessageSize];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t got = recvfrom(s, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got <= 0) continue;
      const std::optional<BootpAnswer> accepted =
          AcceptBootpAnswer(std::span<const uint8_t>(answer, static_cast<size_t>(got)), xid, m_hardware);
      if (!accepted) continue;
      m_address = accepted->yourAddress;
      // The server is the datagram's sender, not a field of the message.
      m_server = from.sin_addr;
      m_bootFile = accepted->bootFile;
      registered = !m_applyAddress || m_applyAddress(GetAddressText());
    }
  }
  close(s);
  return registered;
}

}  // namespace hostserver
