// Judges whether software was built for this hardware: a check file or a wrapped component
// descriptor against the platform's identification and the plugged acquisition modules. It
// shows no message of its own except for an unreadable descriptor; the callers choose theirs.
#pragma once

#include <functional>
#include <vector>

#include "Application/Bootpanel/Compatibility/CUpdateStorageCardException.h"
#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Bootpanel/Descriptors/CWrapperDescriptor.h"
#include "Application/Bootpanel/Descriptors/PackedVersion.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"
#include "System/Boardaccess/IdentificationRecords.h"

// Where the identification comes from: the board services, unless a test gives its own.
struct SIdentificationSource {
  std::function<WORD(tPlatformIdInformation2*)> readPlatform;
  std::function<int(int*)> moduleQuantity;
  std::function<int(int, SModuleInformations*)> readModule;
  static SIdentificationSource Board();
};

class CSystemCompatibilityCheck {
 public:
  static constexpr size_t kPlatformRecordBytes = 304;
  static constexpr size_t kModuleRecordBytes = 336;
  static constexpr int kMaxParts = 4;

  // Reads the platform identification; throws CCompatibilityGeneralFailure when it answers
  // anything but success or the older layout.
  CSystemCompatibilityCheck();
  explicit CSystemCompatibilityCheck(SIdentificationSource source);

  BYTE GetPlatformModel() const { return m_model; }
  BYTE GetPlatformRevision() const { return m_revision; }
  TPackedVersion GetPlatformVersion() const { return m_version; }

  bool IsSystemCompatible(const CCheckFile& check);
  bool IsPlatformSupported(const CCheckFile& check);
  bool IsPlatformVersionCompatible(const CCheckFile& check);
  bool AreExtensionsCompatible(const CCheckFile& check);
  bool IsModuleCompatible(const CCheckFile& check);
  // The records of the plugged modules, read once.
  const std::vector<BYTE>& LoadModules();
  int GetModuleCount() const { return m_moduleCount; }
  bool CheckDependencies(const CWrapperDescriptor& descriptor, CString* report);
  // Judges a descriptor file by its extension ("WRP" or "CHK"); the wrapped descriptor's trailer
  // goes to `trailer` when asked.
  bool CheckFile(LPCWSTR path, CString* report, SWrapperTrailer* trailer);

 private:
  struct SPart {
    BYTE kind;
    WCHAR revision;
    TPackedVersion version;
  };
  std::vector<SPart> Parts();
  static void RequireReading(const CCheckFile& check);
  bool CheckDependency(const CWrapperDescriptor& descriptor, uint32_t id, TPackedVersion version, CString* report);
  bool JudgeCheckFile(LPCWSTR path);

  SIdentificationSource m_source;
  BYTE m_platform[kPlatformRecordBytes] = {};
  BYTE m_model = 0;
  BYTE m_revision = 0;
  TPackedVersion m_version = 0;
  int m_moduleCount = 0;
  std::vector<BYTE> m_modules;
};
