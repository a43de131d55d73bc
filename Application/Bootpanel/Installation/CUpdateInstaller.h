// Installs software from an update source (a USB drive): every compatible application folder that
// differs from the installed one is staged in a temporary folder, verified against its check file
// and put in place; applications the source no longer carries are removed; a different system is
// staged and handed to the system copy program, which replaces it once the launcher has ended.
#pragma once

#include <functional>
#include <memory>

#include "Application/Bootpanel/Compatibility/CSystemCompatibilityCheck.h"
#include "Application/Bootpanel/Compatibility/CUpdateStorageCardException.h"
#include "Application/Bootpanel/Descriptors/CCheckFile.h"
#include "Application/Foundation/Basekit/CDiskOperation.h"
#include "Platform/Kernel/CString.h"

class CUpdateInstaller : public CDiskOperation {
 public:
  // Where the update comes from.
  enum eSourceType { eNoSource = 0, eFirstDrive = 1, eSecondDrive = 2 };
  // What a progress report is about.
  enum eOperation { eVerifying = 0, eCopyingToTemp = 1, eUpdatingInstalled = 2, eRemoving = 3 };
  // CompareFiles' answers.
  enum eComparison { eSame = 0, eDifferent = 1, eFirstMissing = 2, eSecondMissing = 3 };

  // (percent 0-100, operation, name of the application or "SYSTEM")
  using ProgressCallback = std::function<void(long, int, const CString&)>;
  using NameCallback = std::function<void(const CString&)>;
  using CheckErrorCallback = std::function<void(const CString&, const CUpdateStorageCardException&)>;

  static constexpr const char16_t* kInstalledRoot = u"\\STORAGE CARD\\";
  static constexpr const char16_t* kInstalledApplications = u"\\STORAGE CARD\\APP\\";
  static constexpr const char16_t* kUpdateFolder = u"\\TEMP\\UPDATE\\";
  static constexpr const char16_t* kSystemCheck = u"SYSTEM.CHK";
  static constexpr const char16_t* kBootImage = u"NK.BIN";
  static constexpr const char16_t* kSystemCopyProgram = u"SYSTEM\\STARTUP\\SYSCOPIER.EXE";
  // Where an installed application waits while its new version is copied in.
  static constexpr const char16_t* kSetAside = u"\\STORAGE CARD\\UPDATE.OLD\\";
  static constexpr size_t kCompareBlock = 4096;

  CUpdateInstaller();
  // The compatibility judgements read the identification from `source`.
  explicit CUpdateInstaller(SIdentificationSource source);
  ~CUpdateInstaller() override;

  static CString GetSourceRoot(int type);
  bool FindFirstUpdateSource(int& type);
  bool FindNextUpdateSource(int& type);

  int CompareFiles(const CString& first, const CString& second);
  int CompareFileInFolders(const CString& firstFolder, const CString& secondFolder, const CString& name);
  bool IsDescriptorCompatible(const CString& folder, const CString& name);
  bool VerifyFiles(const CString& folder, const CString& checkFileName, const ProgressCallback& progress);

  // True when the system was staged and its copy program started: the caller must then end.
  bool InstallFromSource(int type, const ProgressCallback& progress, const NameCallback& notCompatible,
                         const CheckErrorCallback& checkError, const NameCallback& invalid);
  void InstallApplication(const CString& sourceFolder, const CString& checkFileName, const ProgressCallback& progress);
  void RemoveApplication(const CString& installedFolder, const ProgressCallback& progress);
  void InstallSystem(const CString& sourceRoot, const ProgressCallback& progress);

 protected:
  void UpdateRemoveFolderProgress(long count) override;
  void UpdateCopyFolderProgress(long count) override;
  bool AllowFileCopy(const CString& folder, const CString& fileName) override;
  // Starts the staged system copy program with the command line; tests watch here.
  virtual bool StartSystemCopy(const CString& program, const CString& commandLine);

 private:
  void ClearUpdateFolder();
  void CopyPackageToTemp(const CString& sourceFolder, const CString& checkFolder, const CString& checkFileName,
                         const ProgressCallback& progress);
  void Report(long percent);
  void EndOperation();
  [[noreturn]] static void Fail(int code, int value = -1);

  SIdentificationSource m_identification;
  ProgressCallback m_progress;
  CString m_operationName;
  int m_operation = eVerifying;
  std::unique_ptr<CCheckFile> m_limit;
  CString m_sourceRoot;
};
