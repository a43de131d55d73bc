// The base of every inspection report: the document groups that all reports read, and the
// sections of the user fields and of the alarm and alarm-output settings.
#pragma once

#include "Application/Report/CHtmlReportBuilder.h"
#include "Application/Report/ReportSections.h"

class CInspectionReportBuilder : public CHtmlReportBuilder {
 public:
  enum : int { kSectionUser = 50, kSectionUserField = 51, kSectionAlarmSetting = 62, kSectionAlarm = 63,
               kSectionAlarmOutput = 64 };

  CInspectionReportBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                           IHXTIFF50Ptr document, const CString& moduleType, const bool& threeDecimals,
                           const CString& setupFileName);
  ~CInspectionReportBuilder() override;

  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
  // Called before an alarm's block; the block is written only when it answers true.
  virtual bool SetCurrentAlarm(IAlarmPtr alarm, int index);

  // Not owned: a report that shows alarms supplies the section that names their groups.
  void SetAlarmSection(CAlarmSection* section) { m_alarmSection = section; }

 protected:
  void OutputUserBlock();
  void OutputUserField(const CString& parameters);
  void OutputAlarmSetting();
  void OutputAlarms();
  void OutputAlarmOutputs();
  bool IsAlarmOutputInUse(ULONG output);
  bool IsAlarmBound(ULONG alarm);

  ISetupPtr m_setup;
  IGeneralInformationPtr m_generalInformation;
  IMechanicalPtr m_mechanical;
  IGenInfoUserFieldPtr m_currentUserField;
  IReportPrintSetupPtr m_reportPrintSetup;
  IPreviewPtr m_preview;
  CString m_setupFileName;
  CString m_moduleType;
  int m_userFieldNumber = 0;
  int m_userBusy = 0;
  CReportUserFieldSection m_userFieldSection;
  CAlarmSettingSection m_alarmSettingSection;
  CAlarmOutputSection m_alarmOutputSection;
  CAlarmSection* m_alarmSection = nullptr;
};
