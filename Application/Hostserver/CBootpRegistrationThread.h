// Repeats a BOOTP request until the instrument has its address, then signals the named event that
// the server window waits for. A BOOTP server already known only has to answer an echo.
#pragma once

#include <functional>
#include <string>

#include "Application/Hostserver/CBootpClient.h"
#include "Application/Hostserver/CServerMessages.h"
#include "Application/Hostserver/CServerThread.h"
#include "Platform/Kernel/WinTypes.h"

namespace hostserver {

inline constexpr char16_t kBootpRegisteredEventName[] = u"CBootpRegistrationThread_m_hBootpRegistered";

class CBootpRegistrationThread : public CServerThread {
 public:
  // `messages` may be null (no texts); `applyAddress` sets and applies the new address.
  CBootpRegistrationThread(HardwareAddress hardware, CServerMessages* messages,
                           std::function<bool(const std::string&)> applyAddress);
  ~CBootpRegistrationThread() override;

  HANDLE GetRegisteredEvent() const { return m_registered; }
  const CBootpClient& GetClient() const { return m_client; }

 protected:
  void Run() override;

 private:
  CBootpClient m_client;
  CServerMessages* m_messages;
  HANDLE m_registered;
};

}  // namespace hostserver
