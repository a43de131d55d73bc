// Loading of a module's acquisition FPGA by DMA: the enciphered image is read in 512 KB blocks,
// deciphered in place in a common buffer and moved by the module bridge's DMA channel into the
// configuration data port of the module's interface FPGA. The module's DSP is held in reset
// while the load runs and must be loaded again afterwards.
#pragma once

#include <memory>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

namespace platform {
class PhysicalWindow;
}

// The bridge's DMA channel: PCI memory to the bridge's local memory, then on to a PCI address.
class CBridgeDma {
 public:
  CBridgeDma();
  ~CBridgeDma();
  CBridgeDma(const CBridgeDma&) = delete;
  CBridgeDma& operator=(const CBridgeDma&) = delete;

  int Open();  // 0 opened, -1 failed
  void Close();
  // Both phases, each bounded by 1000 ms on the kernel clock; false when not open or late.
  bool Transfer(DWORD source, DWORD destination, DWORD length);

 private:
  bool Phase(DWORD pciAddress, DWORD length, DWORD direction);

  std::shared_ptr<platform::PhysicalWindow> m_registers;
  std::shared_ptr<platform::PhysicalWindow> m_local0;
  bool m_open = false;
};

class CVirtex {
 public:
  enum eErrorCodes {
    eSuccess = 0,
    eNoInterfaceFpga = 1,
    eDmaOpenFailed = 2,
    eDmaTimeout = 3,
    eCannotOpenFile = 4,
    eMappingFailed = 5,
    eConfigurationError = 6,
    eDoneTimeout = 7,
    eNotEnabled = 8,
    eNotDone = 9,
    // The image is not one of ours (length, blocks or stream), or the deciphering settings of
    // the system image are missing: nothing was sent.
    eBadImage = 10,
  };

  CVirtex() = default;
  virtual ~CVirtex() = default;

  int IsVirtexProgrammed();
  // Up to five attempts while a transfer or DONE is late.
  eErrorCodes LoadVirtexCodeDMA(CString& path, WORD deviceId, int force);

 private:
  eErrorCodes PrivateLoadVirtexCodeDMA(CString& path, WORD deviceId, int force);
};
