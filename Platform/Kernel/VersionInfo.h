// Version records: every program and library of the image carries its product and file version
// strings, read back through GetFileVersionInfo and VerQueryValue.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

#define VS_FFI_SIGNATURE 0xFEEF04BDL
#define VS_FFI_STRUCVERSION 0x00010000L
#define VOS__WINDOWS32 0x00000004L
#define VFT_APP 0x00000001L
#define VFT_DLL 0x00000002L

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

DWORD GetFileVersionInfoSize(LPCWSTR fileName, LPDWORD handle);
BOOL GetFileVersionInfo(LPCWSTR fileName, DWORD handle, DWORD length, LPVOID data);
BOOL VerQueryValue(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length);

namespace platform {

using VersionStrings = std::vector<std::pair<std::u16string, std::u16string>>;

// Reads the version record of an ELF file on the host. Returns false (with a Win32 error in
// GetLastError) when the file cannot be read, is no ELF file or carries no record.
bool ReadVersionRecord(const std::string& hostPath, VersionStrings& strings, bool& isProgram);

// The block GetFileVersionInfo hands out, built from a record.
std::vector<BYTE> BuildVersionBlock(const VersionStrings& strings, bool isProgram);

}  // namespace platform
