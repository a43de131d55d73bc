#include "System/Boardservices/CFirmwareInfo.h"

#include <cstring>

#include "Platform/Devices/PhysicalWindow.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Memport/Memport.h"

namespace {

constexpr const char16_t* kNotAvailable = u"N/A";
constexpr DWORD kNoVersion = 0xFFFFFFFF;
constexpr BYTE kPhasedArray[] = {1, 2, 12, 126, 127};
constexpr BYTE kPhasedArray32[] = {10, 11};
constexpr BYTE kUt[] = {4};

}  // namespace

void CFirmwareInfo::VersionDwordToString(DWORD version, CString& text) {
  if (version == kNoVersion) {
    text = kNotAvailable;
    return;
  }
  static const char16_t kKinds[] = {0, u'D', u'B', u'R'};
  DWORD kind = version >> 30;
  text.Format(u"%d.%d", static_cast<int>((version >> 24) & 0x1F), static_cast<int>((version >> 16) & 0xFF));
  if (kind != 0) {
    CString build;
    build.Format(u"%c%d", kKinds[kind], static_cast<int>((version >> 8) & 0xFF));
    text += build;
    if (version & (1u << 29)) {
      CString test;
      test.Format(u"T%d", static_cast<int>(version & 0xFF));
      text += test;
    }
  }
}

bool CFirmwareInfo::ReadModuleWord(const BYTE* types, int count, DWORD physical, DWORD& version) {
  SModuleInformations info;
  std::memset(&info, 0, sizeof info);
  if (moduleID_ReadModuleInfo(&info) != eModuleID_Success) return false;
  BYTE type = info.boards[0].boardType;
  bool mine = false;
  for (int i = 0; i < count; ++i) mine = mine || types[i] == type;
  if (!mine) return false;
  if (!CSystemUtil::ReadPhysicalMemory(physical, &version)) version = kNoVersion;
  return true;
}

void CFirmwareInfo::GetAcquisitionPAVersion(CString& text) {
  DWORD version = kNoVersion;
  if (!ReadModuleWord(kPhasedArray, 5, 0xD1002020, version)) {
    text = kNotAvailable;
    return;
  }
  VersionDwordToString(version, text);
}

void CFirmwareInfo::GetAcquisitionPA32Version(CString& text) {
  DWORD version = kNoVersion;
  if (!ReadModuleWord(kPhasedArray32, 2, 0xD1000004, version)) {
    text = kNotAvailable;
    return;
  }
  VersionDwordToString(version, text);
}

void CFirmwareInfo::GetAcquisitionUTVersion(CString& text) {
  DWORD version = kNoVersion;
  if (!ReadModuleWord(kUt, 1, 0xD1002020, version)) {
    text = kNotAvailable;
    return;
  }
  VersionDwordToString(version, text);
}

DWORD CFirmwareInfo::ReadEctVersion() {
  CSystemUtil util;
  DWORD base = 0, mask = 0xFF;
  WORD device = 0x0300;
  BYTE function = 0, reg = 0x14;
  if (!util.FindPCIBaseAddress(base, device, function, reg, mask)) return kNoVersion;
  // The eddy-current module's registers go through the physical memory library.
  auto window = platform::MapPhysicalWindow(base, 0x10A0);
  if (!window) return kNoVersion;
  m_registers = window->Pointer();
  DWORD version = kNoVersion;
  if (MapRegisters(base, 10000) == 0) {
    if (!ReadMem(0x424, &version)) version = kNoVersion;
    UnmapRegisters();
  }
  m_registers = nullptr;
  return version;
}

void CFirmwareInfo::GetAcquisitionECTVersion(CString& text) {
  SModuleInformations info;
  std::memset(&info, 0, sizeof info);
  if (moduleID_ReadModuleInfo(&info) != eModuleID_Success || info.boards[0].boardType != eAcqBoard_EC) {
    text = kNotAvailable;
    return;
  }
  DWORD version = ReadEctVersion();
  if (version == kNoVersion) {
    text = kNotAvailable;
    return;
  }
  VersionDwordToString(version, text);
}

void CFirmwareInfo::GetAcquisitionFPGAVersion(CString& text) {
  void (CFirmwareInfo::*readers[])(CString&) = {
      &CFirmwareInfo::GetAcquisitionPAVersion, &CFirmwareInfo::GetAcquisitionPA32Version,
      &CFirmwareInfo::GetAcquisitionUTVersion, &CFirmwareInfo::GetAcquisitionECTVersion};
  for (auto reader : readers) {
    (this->*reader)(text);
    if (text != kNotAvailable) return;
  }
}

void CFirmwareInfo::GetDSPVersion(DWORD& version) {
  if (!DspGetDspVersion(&version)) version = kNoVersion;
}

void CFirmwareInfo::GetDSPVersion(CString& text) {
  DWORD version = kNoVersion;
  GetDSPVersion(version);
  VersionDwordToString(version, text);
}
