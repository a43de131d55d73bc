/*
 * Runs the software validators and then the hardware ones over one document, chained with && so
 * that the first false skips the rest. A validator returns true when the check may go on, even if
 * it has just repaired or refused something; what it found goes into m_results. ValidationError is
 * the way to stop: it records its finding and returns false. The verdict is therefore read through
 * GetCompatibilityResults after ValidateSetup, not from the return value alone. Virtual hooks let
 * a derived check supply the data size and the template name.
 */
#include "Application/Setupcheck/CCompatibilityCheck.h"

#include <cstdarg>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/Instrument/CAnalogOutput.h"
#include "Application/Setupcheck/SetupcheckResources.h"
#include "Platform/Com/ComError.h"
#include "System/Boardservices/CMemoryInfo.h"

using namespace setupcheck;

namespace {

constexpr unsigned long kMegabyte = 1024ul * 1024ul;
const char16_t* const kDefaultReportTemplate = u"Complete";

// The setup group, or none when the document has none.
ISetupPtr SetupGroupOf(IHXTIFF50Ptr& document) {
  ISetup* raw = nullptr;
  if (FAILED(document->GetSetupGroup(&raw)) || raw == nullptr) return nullptr;
  // False makes the smart pointer take over the reference the getter returned, without adding
  // another that nobody would release.
  return ISetupPtr(raw, false);
}

// Null when the getter fails or yields nothing; the callers treat that as a validation error.
// Ownership is taken as in SetupGroupOf.
IAlarmOutputPtr AlarmOutputOf(ISetupPtr& setup, unsigned long index) {
  IAlarmOutput* raw = nullptr;
  if (FAILED(setup->GetAlarmOutput(index, &raw)) || raw == nullptr) return nullptr;
  return IAlarmOutputPtr(raw, false);
}

}  // namespace

CCompatibilityCheck::CCompatibilityCheck(const CString& templateFolder1, const CString& templateFolder2)
    : m_memoryInfo(std::make_unique<CMemoryInfo>()),
      m_strTemplateFolder1(templateFolder1),
      m_strTemplateFolder2(templateFolder2) {}

// Defined here, where CMemoryInfo is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
CCompatibilityCheck::~CCompatibilityCheck() { ResetCompatibilityResultMember(); }

bool CCompatibilityCheck::ValidateSetup(IHXTIFF50Ptr document, SValidationObjects& objects, CString extension) {
  // Kept before the validators run, since ValidateRAMDataFileSize hands it to GetDataSize.
  m_strFileExtension = extension;
  // Findings belong to one check, so those of the previous file must go first.
  ResetCompatibilityResultMember();
  // Checked once here, so the validators use the document and these pointers without testing them
  // again.
  if (!document || !objects.pAlarm || !objects.pAlarmOutput || !objects.pAnalogOutput || !objects.pDoc)
    return ValidationError();
  if (!ValidateSoftwareCompatibility(document, objects)) return false;
  // A file the check could not read is refused anyway: its hardware is not worth looking at.
  if (HasResult(eCompatibilityState_ValidationError)) return true;
  if (!ValidateHardwareCompatibility(document, objects)) return false;
  // Compatible is added only when none of the other four states is present, so it stands alone in
  // the list.
  if (!HasResult(eCompatibilityState_ValidationError) && !HasResult(eCompatibilityState_Modified) &&
      !HasResult(eCompatibilityState_NotLoadable) && !HasResult(eCompatibilityState_ModuleAdjusted))
    return SetCompatibilityResultMember(eCompatibilityState_Compatible, GetString(IDS_FULLY_COMPATIBLE));
  return true;
}

bool CCompatibilityCheck::GetCompatibilityResults(CCompatibilityResults& results) const {
  results.RemoveAll();
  for (INT_PTR i = 0; i < m_results.GetSize(); ++i) results.Add(m_results[i]);
  return true;
}

// Returns true in every case, so a validator can record its finding and let the chain go on in one
// return statement.
bool CCompatibilityCheck::SetCompatibilityResultMember(const eCompatibilityState& state, const CString& message) {
  long found = -1;
  FindResult(m_results, state, message, 0, found);
  if (found < 0) m_results.Add(SCompatibilityResult{state, message});
  return true;
}

CString CCompatibilityCheck::GetString(unsigned int id, ...) {
  // An id without a text gives an empty format, and so an empty message.
  const CString format = LoadSetupcheckString(id);
  va_list args;
  va_start(args, id);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  return text;
}

// The return value is always true; a miss shows only as found == -1. A negative start counts as 0.
// To walk all matches, call again with start = found + 1.
bool CCompatibilityCheck::FindResult(const CCompatibilityResults& results, const eCompatibilityState& state,
                                     const long& start, long& found) {
  found = -1;
  for (long i = start < 0 ? 0 : start; i < static_cast<long>(results.GetSize()); ++i) {
    if (results[i].state == state) {
      found = i;
      break;
    }
  }
  return true;
}

bool CCompatibilityCheck::FindResult(const CCompatibilityResults& results, const eCompatibilityState& state,
                                     const CString& message, const long& start, long& found) {
  found = -1;
  for (long i = start < 0 ? 0 : start; i < static_cast<long>(results.GetSize()); ++i) {
    if (results[i].state == state && results[i].message == message) {
      found = i;
      break;
    }
  }
  return true;
}

// The bounds are strict: exactly 128 MB still gives 64 MB, 200 MB gives 160 MB, exactly 256 MB
// gives 160 MB and 512 MB gives 300 MB.
unsigned long CCompatibilityCheck::AcquisitionMemoryLimit(unsigned long totalPhysicalBytes) {
  if (totalPhysicalBytes > 256 * kMegabyte) return 300 * kMegabyte;
  if (totalPhysicalBytes > 128 * kMegabyte) return 160 * kMegabyte;
  return 64 * kMegabyte;
}

bool CCompatibilityCheck::HasResult(eCompatibilityState state) const {
  long found = -1;
  FindResult(m_results, state, 0, found);
  return found >= 0;
}

bool CCompatibilityCheck::ValidationError() {
  SetCompatibilityResultMember(eCompatibilityState_ValidationError, GetString(IDS_VALIDATION_ERROR));
  return false;
}

bool CCompatibilityCheck::ValidateSoftwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects) {
  return ValidateReportTemplate(document) && ValidateAlarmQuantity(document, objects);
}

// The order matters: surplus alarm outputs are removed before the audio and buzzer validators walk
// the rest, and audio support is settled before the frequencies are looked at.
bool CCompatibilityCheck::ValidateHardwareCompatibility(IHXTIFF50Ptr document, SValidationObjects& objects) {
  return ValidateRAMDataFileSize(document) && ValidateAlarmOutputQuantity(document, objects) &&
         ValidateAnalogOutputQuantity(document, objects) && ValidateAudioOutputSupports(document, objects) &&
         ValidateAudioOutputFrequency(document, objects) && ValidateBuzzerOutputSupports(document, objects);
}

bool CCompatibilityCheck::IsDataFile(IHXTIFF50Ptr document, const CString&) {
  return document->IsADataFileValue() != 0;
}

// Zero for a file that holds no data, which lets ValidateRAMDataFileSize pass it without asking
// for the memory figures.
unsigned long CCompatibilityCheck::GetDataSize(IHXTIFF50Ptr document, const CString& extension) {
  if (!IsDataFile(document, extension)) return 0;
  return document->GetDataArraySizeValue();
}

// This class has no name to give; a derived check overrides this together with
// SetReportTemplateName.
CString CCompatibilityCheck::GetReportTemplateName(IHXTIFF50Ptr) { return CString(); }

void CCompatibilityCheck::SetReportTemplateName(IHXTIFF50Ptr, const CString&) {}

bool CCompatibilityCheck::ValidateReportTemplate(IHXTIFF50Ptr document) {
  // The name is read before the repair below, because the message quotes the old one beside its
  // replacement.
  const CString name = GetReportTemplateName(document);
  // A report template is a folder.
  if (CFilenameUtil::IsPathExist(m_strTemplateFolder1 + name) || CFilenameUtil::IsPathExist(m_strTemplateFolder2 + name))
    return true;
  SetReportTemplateName(document, kDefaultReportTemplate);
  return SetCompatibilityResultMember(eCompatibilityState_Modified,
                                      GetString(IDS_REPORT_TEMPLATE, name.GetString(), kDefaultReportTemplate));
}

// Trims one kind of entry to the supported count. However many entries are removed, one Modified
// finding is recorded.
bool CCompatibilityCheck::ValidateQuantity(IHXTIFF50Ptr document, EQuantity which, unsigned long supported) {
  ISetupPtr setup = SetupGroupOf(document);
  if (!setup) return ValidationError();
  unsigned long count = 0;
  UINT message = 0;
  switch (which) {
    case EQuantity::eAlarm:
      count = setup->GetAlarmQtyValue();
      message = IDS_ALARM_QUANTITY;
      break;
    case EQuantity::eAlarmOutput:
      count = setup->GetAlarmOutputQtyValue();
      message = IDS_ALARM_OUTPUT_QUANTITY;
      break;
    case EQuantity::eAnalogOutput:
      count = setup->GetAnalogOutputQtyValue();
      message = IDS_ANALOG_OUTPUT_QUANTITY;
      break;
  }
  if (count <= supported) return true;
  // The last first, so that the first `supported` entries keep their places.
  for (unsigned long index = count; index-- > supported;) {
    switch (which) {
      case EQuantity::eAlarm: platform::CheckResult(setup->RemoveAlarm(index), setup, IID_ISetup); break;
      case EQuantity::eAlarmOutput: platform::CheckResult(setup->RemoveAlarmOutput(index), setup, IID_ISetup); break;
      case EQuantity::eAnalogOutput: platform::CheckResult(setup->RemoveAnalogOutput(index), setup, IID_ISetup); break;
    }
  }
  return SetCompatibilityResultMember(eCompatibilityState_Modified, GetString(message));
}

bool CCompatibilityCheck::ValidateAlarmQuantity(IHXTIFF50Ptr document, SValidationObjects& objects) {
  return ValidateQuantity(document, EQuantity::eAlarm, objects.pAlarm->GetSupportedQuantity());
}

bool CCompatibilityCheck::ValidateAlarmOutputQuantity(IHXTIFF50Ptr document, SValidationObjects& objects) {
  unsigned long supported = 0;
  // A COM error from the platform object becomes a validation error before the document is
  // touched.
  try {
    supported = objects.pAlarmOutput->GetSupportedQuantity();
  } catch (const _com_error&) {
    return ValidationError();
  }
  return ValidateQuantity(document, EQuantity::eAlarmOutput, supported);
}

bool CCompatibilityCheck::ValidateAnalogOutputQuantity(IHXTIFF50Ptr document, SValidationObjects& objects) {
  unsigned long supported = 0;
  try {
    supported = objects.pAnalogOutput->GetSupportedQuantity();
  } catch (const _com_error&) {
    return ValidationError();
  }
  return ValidateQuantity(document, EQuantity::eAnalogOutput, supported);
}

bool CCompatibilityCheck::ValidateRAMDataFileSize(IHXTIFF50Ptr document) {
  // A file without data fits whatever the memory; the memory's figures cost a walk of the
  // process's address space.
  const unsigned long size = GetDataSize(document, m_strFileExtension);
  if (size == 0) return true;
  CMemoryInfo::SMemoryInfo memory{};
  if (!m_memoryInfo->GetMemoryInfo(&memory)) return ValidationError();
  const unsigned long limit = AcquisitionMemoryLimit(memory.totalPhysical);
  // Nothing can be repaired here, so the file is only marked and the check goes on. With 128 MB of
  // memory, a file of exactly 64 MB passes and one byte more does not.
  if (size > limit)
    return SetCompatibilityResultMember(eCompatibilityState_NotLoadable, GetString(IDS_DATA_QUANTITY));
  return true;
}

// Turns off the buzzer or the audio, as the flag says, on each alarm output of the setup.
bool CCompatibilityCheck::ValidateOutputSwitch(IHXTIFF50Ptr document, bool buzzer) {
  ISetupPtr setup = SetupGroupOf(document);
  if (!setup) return ValidationError();
  const unsigned long outputs = setup->GetAlarmOutputQtyValue();
  bool changed = false;
  for (unsigned long i = 0; i < outputs; ++i) {
    IAlarmOutputPtr output = AlarmOutputOf(setup, i);
    if (!output) return ValidationError();
    // Outputs already off are passed over, so a setup that never used the feature gets no Modified
    // finding.
    if ((buzzer ? output->GetBuzzerOnValue() : output->GetAudioOnValue()) == 0) continue;
    platform::CheckResult(buzzer ? output->SetBuzzerOn(0) : output->SetAudioOn(0), output, IID_IAlarmOutput);
    changed = true;
  }
  if (!changed) return true;
  return SetCompatibilityResultMember(eCompatibilityState_Modified, GetString(buzzer ? IDS_BUZZER_OUTPUT : IDS_AUDIO_OUTPUT));
}

bool CCompatibilityCheck::ValidateAudioOutputSupports(IHXTIFF50Ptr document, SValidationObjects& objects) {
  bool supported = false;
  try {
    supported = objects.pAlarmOutput->IsAudioSupported();
  } catch (const _com_error&) {
    return ValidationError();
  }
  // The outputs are visited only when the platform lacks audio; otherwise the document stays as it
  // is.
  return supported || ValidateOutputSwitch(document, false);
}

bool CCompatibilityCheck::ValidateBuzzerOutputSupports(IHXTIFF50Ptr document, SValidationObjects& objects) {
  bool supported = false;
  try {
    supported = objects.pAlarmOutput->IsBuzzerSupported();
  } catch (const _com_error&) {
    return ValidationError();
  }
  return supported || ValidateOutputSwitch(document, true);
}

bool CCompatibilityCheck::ValidateAudioOutputFrequency(IHXTIFF50Ptr document, SValidationObjects& objects) {
  bool changed = false;
  try {
    // Without audio output the switch validator has turned the outputs off.
    if (!objects.pAlarmOutput->IsAudioSupported()) return true;
    ISetupPtr setup = SetupGroupOf(document);
    if (!setup) return ValidationError();
    const unsigned long outputs = setup->GetAlarmOutputQtyValue();
    bool found = false;
    // The frequency at index 0 replaces each unsupported one.
    const unsigned long first = objects.pAlarmOutput->ConvertFreqeuncyIndexInFrequency(0, found);
    for (unsigned long i = 0; i < outputs; ++i) {
      IAlarmOutputPtr output = AlarmOutputOf(setup, i);
      if (!output) return ValidationError();
      // The cast drops the fraction, so 1000.7 is looked up as 1000.
      const unsigned long hertz = static_cast<unsigned long>(output->GetAudioFrequencyValue());
      // Zero is left alone and not looked up.
      if (hertz == 0 || objects.pAlarmOutput->IsAudioFrequencySupported(hertz)) continue;
      platform::CheckResult(output->SetAudioFrequency(static_cast<double>(first)), output, IID_IAlarmOutput);
      changed = true;
    }
  } catch (const _com_error&) {
    return ValidationError();
  }
  if (!changed) return true;
  return SetCompatibilityResultMember(eCompatibilityState_Modified, GetString(IDS_AUDIO_FREQUENCY));
}
