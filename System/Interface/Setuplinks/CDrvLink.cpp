/*
 * Sends control codes to the module driver through one DeviceIoControl wrapper that turns failure
 * into E_FAIL. The maximum gain is kept for the process after the first successful read, until
 * ForgetModuleInformation clears it.
 */
#include "System/Interface/Setuplinks/CDrvLink.h"

#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/WinError.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

namespace {


// One value for the whole process: every link talks to the same module.
bool g_maximumGainRead = false;
double g_maximumGain = 0.0;

}  // namespace

CDrvLink::CDrvLink(HANDLE& hDriver) : m_hDriver(hDriver) {}

CDrvLink::~CDrvLink() = default;

HRESULT CDrvLink::CallDriver(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) const {
  DWORD returned = 0;
  return CallDriver(code, in, inSize, out, outSize, returned);
}

HRESULT CDrvLink::CallDriver(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
                             DWORD& returned) const {
  returned = 0;
  BOOL ok = DeviceIoControl(m_hDriver, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
  return ok ? S_OK : E_FAIL;
}

HRESULT CDrvLink::GetBoardType(eBoardType& type) {
  WORD answer = 0;
  HRESULT hr = CallDriver(kAcqIoGetBoardType, nullptr, 0, &answer, sizeof answer);
  // On failure the caller's type keeps its old value.
  if (SUCCEEDED(hr)) type = static_cast<eBoardType>(answer);
  return hr;
}

double CDrvLink::GetModuleMaximumGain() const {
  if (!g_maximumGainRead) {
    TUtAnswer answer{};
    if (SUCCEEDED(CallDriver(kAcqIoModuleInformation, nullptr, 0, &answer, sizeof answer))) {
      WORD tenths = 0;
      // The gain is a 16-bit count of tenths at byte 6, so 485 gives 48.5.
      std::memcpy(&tenths, reinterpret_cast<const BYTE*>(&answer) + 6, sizeof tenths);
      g_maximumGain = tenths * 0.1;
      // Set only on success: a failed read returns 0.0 and the next call asks again.
      g_maximumGainRead = true;
    }
  }
  return g_maximumGain;
}

void CDrvLink::ForgetModuleInformation() {
  g_maximumGainRead = false;
  g_maximumGain = 0.0;
}
