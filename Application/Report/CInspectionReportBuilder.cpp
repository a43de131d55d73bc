/*
 * Answers the tags that inspection reports share: user fields, alarm settings, alarms and alarm
 * outputs. The constructor fetches the document groups once, and the output methods later read
 * them, leaving a block out when its group is missing. Each block method checks that it is not
 * already running, marks itself busy, and runs its template through the base, whose tags return to
 * OutputKeyword for the values. The alarm blocks repeat one template per item, with the section
 * pointed at the current item before each pass.
 */
#include "Application/Report/CInspectionReportBuilder.h"

#include <memory>

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Kernel/CStreams.h"

CInspectionReportBuilder::CInspectionReportBuilder(HWND owner, const CString& templateFolder1,
                                                   const CString& templateFolder2, IHXTIFF50Ptr document,
                                                   const CString& moduleType, const bool& threeDecimals,
                                                   const CString& setupFileName)
    : CHtmlReportBuilder(owner, templateFolder1, templateFolder2, std::move(document), threeDecimals),
      m_setupFileName(setupFileName),
      m_moduleType(moduleType) {
  // Without a document the group pointers all stay null, and the block methods test for that. The
  // parameter itself was moved into the base and must not be read here.
  if (!m_document) return;
  m_setup = m_document->GetSetupGroupValue();
  m_generalInformation = m_document->GetGeneralInformationGroupValue();
  if (m_setup) m_mechanical = m_setup->GetMechanicalGroupValue();
  // A document without instrument settings has no print setup: the report leaves out what
  // depends on it.
  IApplicationPtr application =
      report::Optional<IApplicationPtr>([&](IApplication** out) { return m_document->GetApplicationGroup(out); });
  // The print setup lies three steps down, and each step is taken only if the one before gave an
  // object. If one is absent, m_reportPrintSetup stays null and the USER block is left out.
  ITessivorPtr instrument =
      application ? report::Optional<ITessivorPtr>([&](ITessivor** out) { return application->GetTessivorGroup(out); })
                  : ITessivorPtr();
  if (instrument) {
    m_reportPrintSetup = report::Optional<IReportPrintSetupPtr>(
        [&](IReportPrintSetup** out) { return instrument->GetReportPrintSetupGroup(out); });
  }
  m_preview = m_document->GetPreviewGroupValue();
}

CInspectionReportBuilder::~CInspectionReportBuilder() = default;

void CInspectionReportBuilder::PrepareSections() {
  CHtmlReportBuilder::PrepareSections();
  m_userFieldSection.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CInspectionReportBuilder::GetSectionId(const CString& sectionName, int& id) {
  static const report::SectionName kSections[] = {{u"USER", kSectionUser},
                                                  {u"USER_FIELD", kSectionUserField},
                                                  {u"ALARM_SETTING", kSectionAlarmSetting},
                                                  {u"ALARM", kSectionAlarm},
                                                  {u"ALARM_OUTPUT", kSectionAlarmOutput}};
  if (sectionName.IsEmpty()) {
    id = kSectionUnknown;
  } else if (!report::FindSectionId(kSections, sectionName, id)) {
    // The base sets the id in each of its branches, so the caller gets a defined id for unknown
    // names too.
    CHtmlReportBuilder::GetSectionId(sectionName, id);
  }
}

void CInspectionReportBuilder::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kSectionUser:
      OutputUserBlock();
      break;
    case kSectionUserField:
      OutputUserField(parameters);
      break;
    case kSectionAlarmSetting:
      OutputAlarmSetting();
      break;
    case kSectionAlarm:
      OutputAlarms();
      break;
    case kSectionAlarmOutput:
      OutputAlarmOutputs();
      break;
    default:
      CHtmlReportBuilder::OutputSection(id, parameters);
      break;
  }
}

void CInspectionReportBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  switch (id) {
    case kSectionUser:
      // Keywords of USER are accepted and write nothing.
      break;
    case kSectionUserField:
      m_userFieldSection.HandleKeyword(keyword, parameters);
      break;
    case kSectionAlarmSetting:
      m_alarmSettingSection.HandleKeyword(keyword, parameters);
      break;
    case kSectionAlarm:
      // The section is supplied through SetAlarmSection; until then alarm keywords write nothing.
      if (m_alarmSection != nullptr) m_alarmSection->HandleKeyword(keyword, parameters);
      break;
    case kSectionAlarmOutput:
      m_alarmOutputSection.HandleKeyword(keyword, parameters);
      break;
    default:
      CHtmlReportBuilder::OutputKeyword(id, keyword, parameters);
      break;
  }
}

// The answer false means that no alarm block is written unless a derived report overrides this.
bool CInspectionReportBuilder::SetCurrentAlarm(IAlarmPtr alarm, int) {
  alarm = nullptr;
  return false;
}

void CInspectionReportBuilder::OutputUserBlock() {
  if (m_userBusy) {
    ReportRecursion(IDS_REPORT_USER);
    return;
  }
  m_userBusy = 1;
  bool found = false;
  // The block needs both the print setup's consent and at least one enabled field.
  if (m_reportPrintSetup && m_generalInformation && m_reportPrintSetup->GetIncludeUserFieldValue() != 0) {
    for (ULONG i = 0; !found && i < m_generalInformation->GetGenInfoUserFieldQtyValue(); ++i) {
      m_currentUserField = m_generalInformation->GetGenInfoUserFieldValue(i);
      found = m_currentUserField && m_currentUserField->GetEnableValue() != 0;
    }
  }
  // The scan used this member as its loop variable. It is cleared so that the template starts with
  // no current field; each USER_FIELD tag then selects its own.
  m_currentUserField = nullptr;
  if (found) {
    // This object only carries the caption and the active flag that ProcessSectionTemplate wants.
    // Being new on each call it cannot detect recursion, which is why m_userBusy exists.
    CReportSection busy(IDS_REPORT_USER);
    try {
      ProcessSectionTemplate(busy, u"Template_User.htm");
    } catch (...) {
      m_userBusy = 0;
      throw;
    }
  }
  m_userBusy = 0;
}

void CInspectionReportBuilder::OutputUserField(const CString& parameters) {
  // ProcessSectionTemplate makes the same test, but only after SetField would have replaced the
  // field in use by the outer template.
  if (m_userFieldSection.IsActive()) {
    ReportRecursion(IDS_REPORT_USER_FIELD);
    return;
  }
  const int number = report::UserFieldNumber(parameters);
  if (number == 0) return;
  m_userFieldNumber = number;
  m_currentUserField =
      m_generalInformation
          ? report::Optional<IGenInfoUserFieldPtr>([&](IGenInfoUserField** out) {
              // Field numbers in tags start at 1: number 1 reads index 0. Zero was turned away
              // above, as it would wrap round to a huge index.
              return m_generalInformation->GetGenInfoUserField(static_cast<ULONG>(number - 1), out);
            })
          : IGenInfoUserFieldPtr();
  if (!m_currentUserField || m_currentUserField->GetEnableValue() == 0) return;
  m_userFieldSection.SetField(m_currentUserField);
  ProcessSectionTemplate(m_userFieldSection, u"Template_UserField.htm");
}

// An output counts as used when its mask names at least one alarm. The caller must have checked
// m_setup.
bool CInspectionReportBuilder::IsAlarmOutputInUse(ULONG output) {
  IAlarmOutputPtr alarmOutput = m_setup->GetAlarmOutputValue(output);
  return alarmOutput && alarmOutput->GetAlarmAssociatedBitMaskValue() != 0;
}

bool CInspectionReportBuilder::IsAlarmBound(ULONG alarm) {
  // The mask is tested with a 32-bit value, so higher alarms have no bit, and shifting by 32 or
  // more would be undefined.
  if (alarm >= 32) return false;
  for (ULONG i = 0; i < m_setup->GetAlarmOutputQtyValue(); ++i) {
    // Bit n stands for alarm n: a mask of 0x9 binds alarms 0 and 3. One output with the bit set is
    // enough.
    IAlarmOutputPtr output = m_setup->GetAlarmOutputValue(i);
    if (output && (output->GetAlarmAssociatedBitMaskValue() & (1u << alarm)) != 0) return true;
  }
  return false;
}

void CInspectionReportBuilder::OutputAlarmSetting() {
  if (!m_setup) return;
  bool inUse = false;
  // With no output in use the settings block is left out altogether.
  for (ULONG i = 0; !inUse && i < m_setup->GetAlarmOutputQtyValue(); ++i) inUse = IsAlarmOutputInUse(i);
  if (!inUse) return;
  if (m_alarmSettingSection.IsActive()) {
    ReportRecursion(IDS_REPORT_ALARM_SETTING);
    return;
  }
  TemplateStream stream = OpenTemplate(u"Template_AlarmSetting.htm");
  // A missing template drops the block silently; going through ProcessSectionTemplate would report
  // it.
  if (!stream) return;
  m_alarmSettingSection.SetActive(1);
  try {
    ProcessTemplate(stream.get());
  } catch (...) {
    m_alarmSettingSection.SetActive(0);
    throw;
  }
  m_alarmSettingSection.SetActive(0);
}

void CInspectionReportBuilder::OutputAlarms() {
  if (m_alarmSection == nullptr || !m_setup) return;
  if (m_alarmSection->IsActive()) {
    ReportRecursion(IDS_REPORT_ALARM_CAPTION);
    return;
  }
  // Set once around the whole loop, so an alarm template that asks for the ALARM section again is
  // reported instead of starting a second loop.
  m_alarmSection->SetActive(1);
  try {
    for (ULONG k = 0; k < m_setup->GetAlarmQtyValue(); ++k) {
      if (!IsAlarmBound(k)) continue;
      IAlarmPtr alarm = m_setup->GetAlarmValue(k);
      // Opened anew for each alarm because the previous pass read its stream to the end; the bytes
      // come from the page's cache.
      TemplateStream stream = OpenTemplate(u"Template_Alarm.htm");
      // SetCurrentAlarm comes first in the condition, so it is called for each bound alarm even
      // when the template is missing.
      if (SetCurrentAlarm(alarm, static_cast<int>(k)) && stream) ProcessTemplate(stream.get());
    }
  } catch (...) {
    m_alarmSection->SetActive(0);
    throw;
  }
  m_alarmSection->SetActive(0);
}

void CInspectionReportBuilder::OutputAlarmOutputs() {
  if (m_alarmOutputSection.IsActive()) {
    ReportRecursion(IDS_REPORT_ALARM_OUTPUT);
    return;
  }
  if (!m_setup) return;
  m_alarmOutputSection.SetActive(1);
  try {
    for (ULONG i = 0; i < m_setup->GetAlarmOutputQtyValue(); ++i) {
      if (!IsAlarmOutputInUse(i)) continue;
      TemplateStream stream = OpenTemplate(u"Template_AlarmOutput.htm");
      // The item must be set before the template runs, since its keywords read from it. The index
      // is the position in the setup: with outputs 0 and 2 in use, the second block gets 2, not 1.
      m_alarmOutputSection.SetItem(m_setup->GetAlarmOutputValue(i), static_cast<int>(i));
      if (stream) ProcessTemplate(stream.get());
    }
  } catch (...) {
    m_alarmOutputSection.SetActive(0);
    throw;
  }
  m_alarmOutputSection.SetActive(0);
}
