// The sections every inspection report and every file preview shares: user fields, alarm
// settings, alarms, alarm outputs and the file information of a preview.
#pragma once

#include "Application/Report/CReportSection.h"
#include "Hxtiff.h"

// Only GetValue is overridden here, so title keywords for a user field are left to CReportSection.
class CReportUserFieldSection : public CReportSection {
 public:
  CReportUserFieldSection();
  // The pointer is taken by value and moved, so the section holds its own reference until the next
  // SetField replaces it.
  void SetField(IGenInfoUserFieldPtr field) { m_field = std::move(field); }
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IGenInfoUserFieldPtr m_field;
};

// Built like CReportUserFieldSection, but the field comes from a file preview and has another
// interface type, so the two sections cannot stand in for each other.
class CPreviewUserFieldSection : public CReportSection {
 public:
  CPreviewUserFieldSection();
  void SetField(IPreviewUserFieldPtr field) { m_field = std::move(field); }
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IPreviewUserFieldPtr m_field;
};

class CAlarmSettingSection : public CReportSection {
 public:
  CAlarmSettingSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
};

// The texts of an alarm's groups and conditions belong to the report that knows the setup kind.
class CAlarmSection : public CReportSection {
 public:
  CAlarmSection();
  void SetAlarm(IAlarmPtr alarm, int index);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  // This and the next three functions are pure virtual: a report has to implement all four before
  // it can create an alarm section. Each hands its result back through text.
  virtual void GetGroupAText(CString& text) = 0;
  virtual void GetGroupAConditionText(CString& text) = 0;
  virtual void GetGroupBText(CString& text) = 0;
  virtual void GetGroupBConditionText(CString& text) = 0;

 protected:
  IAlarmPtr m_alarm;
  int m_index = 0;
};

// Adds no pure virtual function of its own, unlike CAlarmSection, so the output texts need no help
// from a report's subclass.
class CAlarmOutputSection : public CReportSection {
 public:
  CAlarmOutputSection();
  void SetItem(IAlarmOutputPtr output, int index);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IAlarmOutputPtr m_output;
  int m_index = 0;
};

class CPreviewFileSection : public CReportSection {
 public:
  CPreviewFileSection();
  // Preview and path arrive in one call, which keeps the two members describing the same file.
  void SetSource(IPreviewPtr preview, const CString& path);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IPreviewPtr m_preview;
  CString m_path;
};
