/*
 * Holds two template folders and four borrowed platform pointers, null until Initialize sets them.
 * The destructor clears the pointers without deleting what they point to, so their owner must
 * outlive any use.
 */
#include "Application/Setupcheck/CSetupcheck.h"

CSetupcheck::CSetupcheck(const CString& templateFolder1, const CString& templateFolder2)
    : m_strTemplateFolder1(templateFolder1), m_strTemplateFolder2(templateFolder2) {}

CSetupcheck::~CSetupcheck() {
  pAlarm = nullptr;
  pAlarmOutput = nullptr;
  pAnalogOutput = nullptr;
  pDoc = nullptr;
}

void CSetupcheck::Initialize(CAlarm* alarm, CAlarmOutput* alarmOutput, CAnalogOutput* analogOutput,
                             CVQDDocClass* document) {
  pAlarm = alarm;
  pAlarmOutput = alarmOutput;
  pAnalogOutput = analogOutput;
  pDoc = document;
}
