#include "Platform/Kernel/SimulatedNetwork.h"

#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "Platform/Kernel/SystemRoot.h"

namespace platform {
namespace {

constexpr char kShiftFile[] = "/network-port-shift";
constexpr uint32_t kLoopbackNetwork = 0x7F000000;
constexpr uint32_t kLoopbackMask = 0xFF000000;

uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

uint16_t PortShift() {
  const std::string state = PlatformStateDir();
  if (state.empty()) return 0;
  std::ifstream file(state + kShiftFile);
  unsigned long shift = 0;
  if (!(file >> shift) || shift > 0xFFFF) return 0;
  return static_cast<uint16_t>(shift);
}

bool SetPortShift(uint16_t shift) {
  const std::string state = PlatformStateDir();
  if (state.empty()) return false;
  const std::string path = state + kShiftFile;
  const std::string partial = path + ".new";
  {
    std::ofstream file(partial, std::ios::trunc);
    file << shift << "\n";
    if (!file.flush()) return false;
  }
  return std::rename(partial.c_str(), path.c_str()) == 0;
}

std::optional<uint16_t> ShiftedPort(uint16_t port) {
  const uint32_t shifted = static_cast<uint32_t>(port) + PortShift();
  if (shifted > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(shifted);
}

in_addr SimulatedBroadcastAddress() { return in_addr{htonl(kLoopbackNetwork | ~kLoopbackMask)}; }

bool IsOnSimulatedNetwork(in_addr address) { return (ntohl(address.s_addr) & kLoopbackMask) == kLoopbackNetwork; }

bool EchoOnSimulatedNetwork(in_addr address, DWORD timeoutMilliseconds) {
  if (!IsOnSimulatedNetwork(address)) return false;
  // A ping socket where the system allows it to this user, else a raw one (root).
  bool raw = false;
  int s = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s < 0) {
    s = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
    raw = true;
  }
  if (s < 0) return false;
  static uint16_t sequence = 0;
  const uint16_t identifier = static_cast<uint16_t>(getpid());
  const uint16_t number = ++sequence;
  uint8_t request[8] = {ICMP_ECHO, 0, 0, 0, static_cast<uint8_t>(identifier >> 8), static_cast<uint8_t>(identifier),
                        static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number)};
  const uint16_t sum = Checksum(request, sizeof request);
  request[2] = static_cast<uint8_t>(sum >> 8);
  request[3] = static_cast<uint8_t>(sum);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr = address;
  bool answered = false;
  if (sendto(s, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&target), sizeof target) ==
      static_cast<ssize_t>(sizeof request)) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!answered) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd wait{s, POLLIN, 0};
      if (poll(&wait, 1, static_cast<int>(left)) <= 0) break;
      uint8_t reply[1500];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t got = recvfrom(s, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got <= 0 || from.sin_addr.s_addr != address.s_addr) continue;
      // A raw socket gives the IP header first; a ping socket matches the identifier itself.
      const size_t at = raw ? static_cast<size_t>(reply[0] & 0x0F) * 4 : 0;
      if (static_cast<size_t>(got) < at + 8 || reply[at] != ICMP_ECHOREPLY || reply[at + 1] != 0) continue;
      const uint16_t replyNumber = static_cast<uint16_t>(reply[at + 6] << 8 | reply[at + 7]);
      const uint16_t replyIdentifier = static_cast<uint16_t>(reply[at + 4] << 8 | reply[at + 5]);
      answered = replyNumber == number && (!raw || replyIdentifier == identifier);
    }
  }
  close(s);
  return answered;
}

}  // namespace platform
