// The system information page: what the instrument knows of its platform, its acquisition module
// and boards, its keyboard controller, its storage and its software.
#pragma once

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/SystemInfoSections.h"

class CSystemInfoReportBuilder : public CInspectionReportBuilder {
 public:
  enum : int { kSectionDiskStorage = 3, kSectionExe = 7, kSectionKeyboard = 13, kSectionAcqModule = 14,
               kSectionAcqBoards = 15, kSectionReportHeader = 39, kSectionSystemInfo = 42 };

  // The keyboard driver handle stays the caller's.
  CSystemInfoReportBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                           const CString& moduleType, const CString& updateProgramPath,
                           const CString& updateImagePath, const bool& threeDecimals, HANDLE keyboard);
  ~CSystemInfoReportBuilder() override;

  // Reads the identification records, then makes the page.
  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

 private:
  CReportSection* Section(int id);
  void OutputBoards();

  CSystemInfo::SMainProcessInfo m_processInfo{};
  tPlatformIdInformation2 m_platform{};
  int m_platformState = kPlatformRecordValid;
  SModuleInformations m_module{};
  int m_moduleState = eModuleID_Success;
  CString m_updateProgramPath;
  CString m_updateImagePath;
  HANDLE m_keyboard;
  CDiskStorageSection m_diskStorage;
  CExecutablesSection m_executables;
  CPlatformSection m_platformSection;
  CKeyboardSection m_keyboardSection;
  CSystemInfoHeaderSection m_header;
  CAcquisitionModuleSection m_acquisitionModule;
  CAcquisitionBoardSection m_acquisitionBoard;
};
