// The platform's stream drivers opened in the fuzz target's own process: the driver's source is
// compiled into the target, which calls its entry points as the device manager would.
#pragma once

#include "Platform/Kernel/WinTypes.h"

extern "C" {
DWORD DSK_Init(LPCWSTR, LPCVOID);
BOOL DSK_Deinit(DWORD);
DWORD DSK_Open(DWORD, DWORD, DWORD);
BOOL DSK_Close(DWORD);
BOOL DSK_IOControl(DWORD, DWORD, PBYTE, DWORD, PBYTE, DWORD, PDWORD);
DWORD NDS_Init(LPCWSTR, LPCVOID);
BOOL NDS_Deinit(DWORD);
DWORD NDS_Open(DWORD, DWORD, DWORD);
BOOL NDS_Close(DWORD);
BOOL NDS_IOControl(DWORD, DWORD, PBYTE, DWORD, PBYTE, DWORD, PDWORD);
}

namespace fuzzing {

struct StreamEntries {
  DWORD (*init)(LPCWSTR, LPCVOID);
  BOOL (*deinit)(DWORD);
  DWORD (*open)(DWORD, DWORD, DWORD);
  BOOL (*close)(DWORD);
  BOOL (*ioControl)(DWORD, DWORD, PBYTE, DWORD, PBYTE, DWORD, PDWORD);
};

// One device of the driver, opened once, for as long as the object lives.
class StreamDriver {
 public:
  explicit StreamDriver(const StreamEntries& entries) : m_entries(entries) {
    m_device = m_entries.init(nullptr, nullptr);
    m_open = m_device ? m_entries.open(m_device, 0, 0) : 0;
    if (!m_open) __builtin_trap();
  }
  ~StreamDriver() {
    if (!m_entries.close(m_open) || !m_entries.deinit(m_device)) __builtin_trap();
  }
  StreamDriver(const StreamDriver&) = delete;
  StreamDriver& operator=(const StreamDriver&) = delete;

  BOOL Call(DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize, PDWORD returned) {
    return m_entries.ioControl(m_open, code, in, inSize, out, outSize, returned);
  }

 private:
  StreamEntries m_entries;
  DWORD m_device = 0;
  DWORD m_open = 0;
};

class FlashDiskDriver : public StreamDriver {
 public:
  FlashDiskDriver() : StreamDriver({DSK_Init, DSK_Deinit, DSK_Open, DSK_Close, DSK_IOControl}) {}
};

class NetworkDriver : public StreamDriver {
 public:
  NetworkDriver() : StreamDriver({NDS_Init, NDS_Deinit, NDS_Open, NDS_Close, NDS_IOControl}) {}
};

}  // namespace fuzzing
