// The base of every settings-to-driver link: the handle of the acquisition-module driver, the one
// way to call it, the board type and the module's maximum gain.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CDrvLink {
 public:
  // The driver's board type codes; no operation of the library interprets them.
  enum eBoardType : WORD { eBoardTypeUnknown = 0 };

  virtual ~CDrvLink();
  CDrvLink(const CDrvLink& other) = default;
  CDrvLink& operator=(const CDrvLink& other) = default;

  HRESULT GetBoardType(eBoardType& type);
  // The module's maximum gain in dB; 0.0 until one module-information read has succeeded.
  double GetModuleMaximumGain() const;
  // Forgets the cached module values (the module was replaced, or a test starts afresh).
  static void ForgetModuleInformation();

 protected:
  explicit CDrvLink(HANDLE& hDriver);

  // S_OK when the device call succeeds, E_FAIL otherwise; the byte count is not used.
  HRESULT CallDriver(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) const;
  // The same, with the number of answer bytes the driver reported.
  HRESULT CallDriver(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD& returned) const;

  HANDLE m_hDriver;
};
