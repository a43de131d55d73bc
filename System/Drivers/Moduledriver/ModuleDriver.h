// The stream entry points that every acquisition-module driver exports under its prefix: one
// device, always device context 1, opened by one handle at a time. A driver gives the factory of
// its board object and forwards its XXX_ entry points here.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "Platform/Kernel/WinTypes.h"

class CAcqBoard;

namespace acqdriver {

class ModuleDriver {
 public:
  static constexpr DWORD kDeviceContext = 1;
  static constexpr DWORD kTableSize = 5;

  explicit ModuleDriver(std::function<std::unique_ptr<CAcqBoard>()> factory);
  ~ModuleDriver();

  DWORD Init();
  BOOL Deinit(DWORD deviceContext);
  DWORD Open(DWORD deviceContext);
  BOOL Close(DWORD openContext);
  DWORD Read(DWORD openContext, void* buffer, DWORD size);
  DWORD Write(DWORD openContext, const void* buffer, DWORD size);
  DWORD Seek(DWORD openContext, long distance, WORD method);
  BOOL IoControl(DWORD openContext, DWORD code, const BYTE* in, DWORD inSize, BYTE* out,
                 DWORD outSize, DWORD* returned);

 private:
  std::shared_ptr<CAcqBoard> Find(DWORD context);

  std::function<std::unique_ptr<CAcqBoard>()> m_factory;
  std::mutex m_lock;
  std::shared_ptr<CAcqBoard> m_devices[kTableSize];
  std::shared_ptr<CAcqBoard> m_opens[kTableSize];
};

}  // namespace acqdriver
