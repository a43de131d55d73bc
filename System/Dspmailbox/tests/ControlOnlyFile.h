// A stand-in for a module driver's device file that answers I/O controls only.
#pragma once

#include "Platform/Kernel/DeviceIo.h"

namespace dsp_test {

class ControlOnlyFile : public platform::DeviceFile {
 public:
  BOOL Read(LPVOID, DWORD, LPDWORD) override { return FALSE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return FALSE; }
  DWORD Seek(LONG, PLONG, DWORD) override { return 0; }
  void Close() override {}
};

}  // namespace dsp_test
