// The compatibility check of a setup or data file against the platform: the validators run in a
// fixed order, repair what they can inside the document and report each finding once, with its
// severity. The ultrasound check derives from it and adds the module's validators.
#pragma once

#include <memory>

#include "Application/Setupcheck/SCompatibilityResult.h"
#include "Hxtiff.h"
#include "Platform/Kernel/CString.h"

class CAlarm;
class CAlarmOutput;
class CAnalogOutput;
class CMemoryInfo;
class CVQDDocClass;

class CCompatibilityCheck {
 public:
  // Borrowed for one check.
  struct SValidationObjects {
    CAlarm* pAlarm = nullptr;
    CAlarmOutput* pAlarmOutput = nullptr;
    CAnalogOutput* pAnalogOutput = nullptr;
    CVQDDocClass* pDoc = nullptr;
  };

  CCompatibilityCheck(const CString& templateFolder1, const CString& templateFolder2);
  virtual ~CCompatibilityCheck();
  CCompatibilityCheck(const CCompatibilityCheck&) = delete;
  CCompatibilityCheck& operator=(const CCompatibilityCheck&) = delete;

  // True when the check ran to its end, whatever it found; false when it stopped on a failure.
  virtual bool ValidateSetup(IHXTIFF50Ptr document, SValidationObjects& objects, CString extension);
  bool GetCompatibilityResults(CCompatibilityResults& results) const;
  // Appends unless a result of the same state and text is already there.
  bool SetCompatibilityResultMember(const eCompatibilityState& state, const CString& message);
  // Text `id` of this library's table, formatted with the arguments (texts as const WCHAR*).
  static CString GetString(unsigned int id, ...);
  static bool FindResult(const CCompatibilityResults& results, const eCompatibilityState& state, const long& start,
                         long& found);
  static bool FindResult(const CCompatibilityResults& results, const eCompatibilityState& state,
                         const CString& message, const long& start, long& found);

  // The acquisition memory that the platform reserves for a physical memory size, in bytes.
  static unsigned long AcquisitionMemoryLimit(unsigned long totalPhysicalBytes);

 protected:
  void ResetCompatibilityResultMember() { m_results.RemoveAll(); }
  bool HasResult(eCompatibilityState state) const;

  virtual bool ValidateSoftwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects);
  virtual bool ValidateHardwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects);
  virtual bool IsDataFile(IHXTIFF50Ptr document, const CString& extension);
  virtual unsigned long GetDataSize(IHXTIFF50Ptr document, const CString& extension);
  virtual CString GetReportTemplateName(IHXTIFF50Ptr document);
  virtual void SetReportTemplateName(IHXTIFF50Ptr document, const CString& name);

  bool ValidateReportTemplate(IHXTIFF50Ptr document);
  bool ValidateAlarmQuantity(IHXTIFF50Ptr document, SValidationObjects& objects);
  bool ValidateRAMDataFileSize(IHXTIFF50Ptr document);
  bool ValidateAlarmOutputQuantity(IHXTIFF50Ptr document, SValidationObjects& objects);
  bool ValidateAnalogOutputQuantity(IHXTIFF50Ptr document, SValidationObjects& objects);
  bool ValidateAudioOutputSupports(IHXTIFF50Ptr document, SValidationObjects& objects);
  bool ValidateAudioOutputFrequency(IHXTIFF50Ptr document, SValidationObjects& objects);
  bool ValidateBuzzerOutputSupports(IHXTIFF50Ptr document, SValidationObjects& objects);

  std::unique_ptr<CMemoryInfo> m_memoryInfo;
  CString m_strFileExtension;
  CCompatibilityResults m_results;
  CString m_strTemplateFolder1;
  CString m_strTemplateFolder2;

 private:
  enum class EQuantity { eAlarm, eAlarmOutput, eAnalogOutput };
  bool ValidateQuantity(IHXTIFF50Ptr document, EQuantity which, unsigned long supported);
  bool ValidateOutputSwitch(IHXTIFF50Ptr document, bool buzzer);
  bool ValidationError();
};
