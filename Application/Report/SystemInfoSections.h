// The sections of the system information page: storage, software versions, platform, keyboard
// controller, the page's header, the acquisition module and each of its boards.
#pragma once

#include "Application/Report/CReportSection.h"
#include "System/Boardaccess/IdentificationRecords.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Boardservices/CSystemInfo.h"

// What the platform record reader answered, as the page distinguishes it.
enum : int { kPlatformRecordValid = 0, kPlatformRecordBadChecksum = 1, kPlatformRecordMissing = 2 };

class CDiskStorageSection : public CReportSection {
 public:
  CDiskStorageSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
  // TOTAL and FREE measure the volume of the folder that the tag's parameters name.
  void GetValue(const CString& keyword, const CString& parameters) override;
};

class CExecutablesSection : public CReportSection {
 public:
  CExecutablesSection();
  void SetData(const CSystemInfo::SMainProcessInfo& process, const CString& updateProgramPath,
               const CString& updateImagePath);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

  CString OperatingSystemVersion() const;
  // From the header of the system image that the last update installed; "N/A" without one.
  CString InstalledSystemVersion() const;
  // The product version of the update program's version resource; "N/A" without one.
  CString UpdateProgramVersion() const;

 private:
  CSystemInfo::SMainProcessInfo m_process{};
  CString m_updateProgramPath;
  CString m_updateImagePath;
};

class CPlatformSection : public CReportSection {
 public:
  CPlatformSection();
  void SetData(int state, const tPlatformIdInformation2* record);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  int m_state = kPlatformRecordMissing;
  const tPlatformIdInformation2* m_record = nullptr;
};

class CKeyboardSection : public CReportSection {
 public:
  CKeyboardSection();
  void SetData(HANDLE keyboard, int platformState);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  CFrontalKeyboard m_keyboard;
  int m_platformState = kPlatformRecordMissing;
};

class CSystemInfoHeaderSection : public CReportSection {
 public:
  CSystemInfoHeaderSection();
  void SetData(int platformState, const tPlatformIdInformation2* record, const CString& logoPath);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  int m_state = kPlatformRecordMissing;
  const tPlatformIdInformation2* m_record = nullptr;
  CString m_logoPath;
};

class CAcquisitionModuleSection : public CReportSection {
 public:
  CAcquisitionModuleSection();
  void SetData(int moduleState, const SModuleInformations* record, const CString& moduleType);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  int m_state = eModuleID_ReadFailed;
  const SModuleInformations* m_record = nullptr;
  CString m_moduleType;
};

class CAcquisitionBoardSection : public CReportSection {
 public:
  CAcquisitionBoardSection();
  void SetData(int moduleState, const SModuleInformations* record, int boardIndex);
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  int m_state = eModuleID_ReadFailed;
  const SModuleInformations* m_record = nullptr;
  int m_boardIndex = 0;
};
