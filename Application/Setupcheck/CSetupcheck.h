// What the loading code holds for one file's check: the two report template folders and the
// platform objects the check borrows.
#pragma once

#include "Application/Setupcheck/CCompatibilityCheck.h"

class CSetupcheck {
 public:
  CSetupcheck(const CString& templateFolder1, const CString& templateFolder2);
  CSetupcheck(const CSetupcheck& other) = default;
  CSetupcheck& operator=(const CSetupcheck& other) = default;
  virtual ~CSetupcheck();

  void Initialize(CAlarm* alarm, CAlarmOutput* alarmOutput, CAnalogOutput* analogOutput, CVQDDocClass* document);
  static bool FindResult(const CCompatibilityResults& results, const eCompatibilityState& state, const long& start,
                         long& found) {
    return CCompatibilityCheck::FindResult(results, state, start, found);
  }

  CString m_strTemplateFolder1;
  CString m_strTemplateFolder2;
  CAlarm* pAlarm = nullptr;
  CAlarmOutput* pAlarmOutput = nullptr;
  CAnalogOutput* pAnalogOutput = nullptr;
  CVQDDocClass* pDoc = nullptr;
};
