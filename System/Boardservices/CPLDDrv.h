// Programming of the platform's CPLD through the JTAG port of the general I/O FPGA (bus 0,
// device 13, register 0x4C), and the CPLD's version word (register 0x48). While an image plays,
// the acquisition module's DSP is held in reset; afterwards it runs without its program, which
// must be loaded again before the module is used.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CPLDDrv {
 public:
  typedef void (*PFNPROGRESS)(DWORD percent);

  // LoadProgram's own results beside the player's codes (XsvfPlayer.h).
  enum { ePortNotOpened = -1, eFileNotRead = -2, ePortNotClosed = -3 };

  CPLDDrv();
  CPLDDrv(const CPLDDrv&);
  CPLDDrv& operator=(const CPLDDrv&) = default;
  virtual ~CPLDDrv();

  // Plays the XSVF file at `path`; 0 on success.
  int LoadProgram(LPCWSTR path, PFNPROGRESS progress);
  // 0 when the port cannot be mapped or the CPLD does not answer in time.
  DWORD GetCpldVersion();
};
