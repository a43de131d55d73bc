// The running program's folder and version texts, and the operating system's version.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CSystemInfo {
 public:
  struct SMainProcessInfo {
    CString folder;   // the running program's folder, ending in a backslash
    CString version;  // its product version
    DWORD osMajorVersion;
    DWORD osMinorVersion;
    DWORD osBuildNumber;
  };

  CSystemInfo() = default;
  virtual ~CSystemInfo() = default;

  // FALSE for a null record.
  BOOL GetMainProcessInfo(SMainProcessInfo* info);

  // The product version: high and low words of its most significant part, then of its least
  // significant part; all 0 without a version record.
  static void GetCurrentApplicationVersion(DWORD& major, DWORD& minor, DWORD& build, DWORD& revision);
  // The product version string; "N/A" when the record has none, empty without a record.
  static CString GetFormatedCurrentApplicationVersion();
  // "%d.%d%s%d" of major, minor, release letter and build, then "T%d" of the test number when
  // bit 3 of the flags is set.
  static CString FormatFileVersionOfOldFileVersionStandard(const int& major, const int& minor, const int& build,
                                                           const int& testNumber, const int& flags);
};
