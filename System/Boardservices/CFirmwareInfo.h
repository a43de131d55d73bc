// Versions of the acquisition FPGAs and of the DSP program, and the text of a version word:
// bits 28..24 major, 23..16 minor, 31..30 release kind (none, "D", "B", "R"), 15..8 build,
// bit 29 test flag, 7..0 test number; 0xFFFFFFFF is no version ("N/A").
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CFirmwareInfo {
 public:
  CFirmwareInfo() = default;
  virtual ~CFirmwareInfo() = default;

  static void VersionDwordToString(DWORD version, CString& text);

  // "N/A" when the plugged module is of another kind (or none is plugged).
  void GetAcquisitionPAVersion(CString& text);
  void GetAcquisitionPA32Version(CString& text);
  void GetAcquisitionUTVersion(CString& text);
  void GetAcquisitionECTVersion(CString& text);
  // The first of the four that is not "N/A".
  void GetAcquisitionFPGAVersion(CString& text);

  // The running DSP program's version; 0xFFFFFFFF ("N/A") when it cannot be asked.
  void GetDSPVersion(CString& text);
  void GetDSPVersion(DWORD& version);

 private:
  // The version word of the module kind that `types` lists, or false for another module.
  bool ReadModuleWord(const BYTE* types, int count, DWORD physical, DWORD& version);
  DWORD ReadEctVersion();

  const BYTE* m_registers = nullptr;  // the eddy-current module's window, while it is read
};
