#include "Application/Foundation/Dialogkit/CSubServiceInterface.h"

#include "Platform/Devices/Services.h"
#include "Platform/Kernel/DeviceIo.h"

CSubServiceInterface::CSubServiceInterface() : m_hService(nullptr) {}

CSubServiceInterface::~CSubServiceInterface() = default;

void CSubServiceInterface::InitializeServiceHANDLE(const HANDLE& service) { m_hService = service; }

bool CSubServiceInterface::IsInitialized() { return m_hService != nullptr && IsServiceRunning(); }

bool CSubServiceInterface::IsServiceRunning() {
  DWORD state = SERVICE_STATE_UNKNOWN;
  return CallService(IOCTL_SERVICE_STATUS, nullptr, 0, &state, sizeof state, nullptr) &&
         state == SERVICE_STATE_ON;
}

bool CSubServiceInterface::CallService(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                       LPDWORD returned) {
  if (m_hService == nullptr) return false;
  DWORD got = 0;
  if (!DeviceIoControl(m_hService, code, in, inSize, out, outSize, &got, nullptr)) return false;
  // A short answer would leave the caller reading what the service never wrote.
  if (out && got != outSize) return false;
  if (returned) *returned = got;
  return true;
}
