// The BOOTP client that gets the instrument its network address from the PC's BOOTP server, on the
// root's simulated network: one request broadcast there, and only the answer to it is taken.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace hostserver {

inline constexpr size_t kBootpMessageSize = 300;
inline constexpr uint16_t kBootpServerPort = 67;
inline constexpr uint16_t kBootpClientPort = 68;
// The hardware address sent when the platform record gives none.
inline constexpr std::array<uint8_t, 6> kFallbackHardwareAddress{0x00, 0x50, 0xC2, 0x25, 0xD0, 0x00};

using HardwareAddress = std::array<uint8_t, 6>;

struct BootpAnswer {
  in_addr yourAddress{};
  std::string bootFile;
};

// The 300-byte request: op 1, the transaction id, the hardware address; every other byte zero.
std::array<uint8_t, kBootpMessageSize> BuildBootpRequest(uint32_t xid, const HardwareAddress& hardware);
// The answer to our request, or nullopt: a reply (op 2) with our transaction id and hardware
// address and a real address for us. Anything else is another client's, forged or useless.
std::optional<BootpAnswer> AcceptBootpAnswer(std::span<const uint8_t> bytes, uint32_t xid,
                                             const HardwareAddress& hardware);

class CBootpClient {
 public:
  // `applyAddress` sets and applies the instrument's address (dotted text); false when it could not.
  CBootpClient(HardwareAddress hardware, std::function<bool(const std::string&)> applyAddress);

  // One request, a wait of at most `waitMilliseconds` for its answer, and the address applied.
  bool SendRequest(unsigned waitMilliseconds = 2000);

  in_addr GetServerAddress() const { return m_server; }
  std::string GetServerText() const;
  in_addr GetAddress() const { return m_address; }
  std::string GetAddressText() const;
  const std::string& GetBootFile() const { return m_bootFile; }

 private:
  HardwareAddress m_hardware;
  std::function<bool(const std::string&)> m_applyAddress;
  in_addr m_server{};
  in_addr m_address{};
  std::string m_bootFile;
};

}  // namespace hostserver
