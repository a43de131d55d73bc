/*
 * Generates the eddy-current inspection report from the document's setup, probe, patches and
 * sectors. Build reads the platform and module records and then runs the main template, whose tags
 * come back through GetSectionId, OutputKeyword and OutputSection. Each block method fills its
 * section and runs a template of its own, so calls nest, and a section already being written is
 * refused. The methods share the current setup, probe, sector and patch as members. The setup loop
 * selects the sector that the element and alarm-zone blocks then read, so those depend on it
 * having run.
 */
#include "Application/Report/ReportECT.h"

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Com/ComError.h"
#include "Platform/Kernel/Files.h"
#include "System/Boardaccess/ModuleIdentification.h"

using report::LoadReportString;
using report::NotAvailable;
using report::Optional;

namespace {

constexpr int kCaptionReport = 20388;
// Text ids that Seconds and Degrees hand to LoadReportString for the unit written behind the
// number.
constexpr UINT kSeconds = 20540;
constexpr UINT kNoUnit = 20531;

// Kinds of sector signal. GetSectorGroupNumber numbers raw sectors by position, and mix and merge
// sectors each within their own kind.
constexpr long kRaw = 1;
constexpr long kMix = 2;
constexpr long kMerge = 3;

// Mechanical synchronisation: 0 timer, 1 one counter, 2 both counters, 4 top turn, 5 top turn
// and one counter.
constexpr long kTimer = 0;
// In both top-turn modes the index axis is one turn shown in degrees. They differ on the scan
// axis, which is time in mode 4 and a length in mode 5.
constexpr long kTopTurn = 4;
constexpr long kTopTurnOneCounter = 5;

constexpr long kViewLayout = 1;

// Alarm-zone shapes by pass: pies first, then rectangles and rings.
constexpr long kPieShapes[] = {1, 4};
// Together with the pies this covers shapes 1 to 6. A zone with any other value falls into neither
// pass and is not listed.
constexpr long kOtherShapes[] = {2, 3, 5, 6};

CString WithSet(const CString& root, const CString& set) { return root + set + u"\\"; }

// The section is being written: its own block requested again is an error, written where it stands.
bool Busy(const CReportSection& section) {
  // Callers ask this before they construct their report::BusySection, so the answer reflects an
  // enclosing call and not their own guard.
  if (!section.IsActive()) return false;
  ReportRecursion(section.GetCaptionId());
  return true;
}

// The array length is deduced from the argument, so shape lists of different sizes can be passed
// without a separate count.
template <size_t N>
bool IsIn(long value, const long (&values)[N]) {
  for (long v : values) {
    if (v == value) return true;
  }
  return false;
}

}  // namespace

// ---- Readings --------------------------------------------------------------------------------

void CECTReadingsSection::SetData(const CString& lengthUnitText, const int& imageKind, HWND owner,
                                  IECTPackagePtr package, int synchronisation, _eAmplitudeUnit amplitudeUnit,
                                  const CString& imageFolder, CECAReadingUtil* readingUtil,
                                  CECAReadingUtil::SReadingInfo* readings) {
  CReadingsSection::SetData(lengthUnitText, imageKind, owner);
  m_package = std::move(package);
  m_synchronisation = synchronisation;
  m_amplitudeUnit = amplitudeUnit;
  m_imageFolder = imageFolder;
  // Both pointers are borrowed and may be null, in which case the readings are shown as not
  // available. Otherwise they have to stay valid while the layout template runs.
  m_readingUtil = readingUtil;
  m_readings = readings;
}

void CECTReadingsSection::WriteImage(const CString& name) {
  // TRUE makes the copy fail if the file already exists, and the result is ignored. A second
  // reading with the same arrow thus reuses the picture copied for the first one.
  CopyFile(m_imageFolder + name, m_absoluteFilesFolder + name, TRUE);
  // The copy goes to the absolute folder, while the page refers to the picture by the relative
  // one.
  WriteHtml(ImageTag(m_relativeFilesFolder + name));
}

void CECTReadingsSection::GetReadingTitle(const int& row, const int& reading, CString& text) {
  if (m_readings == nullptr) {
    text = NotAvailable();
    return;
  }
  try {
    // The readings form a flat table with four entries per row: row 2, reading 3 is entry 3 + 4 *
    // 2 = 11. The pointer carries no length, so row and reading must lie within the table.
    const CECAReadingUtil::SReadingInfo& entry = m_readings[reading + 4 * row];
    // The arrow of a horizontal or vertical reading is shown as a picture.
    const char16_t* picture = entry.reading == eECT_PPHorizontal ? u"ArrowRight.jpg"
                              : entry.reading == eECT_PPVertical || entry.reading == eECT_MaxVertical
                                  ? u"ArrowUp.jpg"
                                  : nullptr;
    if (picture == nullptr) {
      text = entry.caption;
      return;
    }
    // The image tag is written to the page at once, whereas the text is only returned, so the
    // arrow comes out in front of it. Mid(1) drops the caption's first character, whose place the
    // picture takes.
    WriteImage(picture);
    text = entry.caption.Mid(1);
  } catch (...) {
    text = NotAvailable();
  }
}

void CECTReadingsSection::GetReadingValue(const int& row, const int& reading, CString& text) {
  if (m_readings == nullptr || m_readingUtil == nullptr) {
    text = NotAvailable();
    return;
  }
  try {
    const CECAReadingUtil::SReadingInfo& entry = m_readings[reading + 4 * row];
    text = entry.value;
    // The unit is added to the copy in text, so the table entry stays as it is. The flag before
    // text is 1 for timer synchronisation and 0 for every other mode, top turn included.
    m_readingUtil->AddUnitToDisplayedValue(entry.reading, m_lengthUnit, 0, static_cast<int>(m_amplitudeUnit),
                                           m_synchronisation == kTimer ? 1 : 0, text);
  } catch (...) {
    text = NotAvailable();
  }
}

// ---- Probe -----------------------------------------------------------------------------------

CECTReportProbeSection::CECTReportProbeSection() : CReportSection(20386) {}

void CECTReportProbeSection::SetData(IProbeECTPtr probe) {
  // A missing probe raises a COM error here, which lets GetValue use m_probe without a check.
  if (!probe) _com_issue_error(E_POINTER);
  m_probe = std::move(probe);
}

void CECTReportProbeSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_SECTION", 20316}, {u"TITLE_PROBE_MODEL", 32866}, {u"TITLE_PROBE_SERIAL_NUMBER", 32867}};
  // WriteTableString returns false for a keyword that is not in the table, and only then is the
  // keyword reported.
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CECTReportProbeSection::GetValue(const CString& keyword, const CString& parameters) {
  CString text;
  if (keyword == u"PROBE_MODEL") {
    text = static_cast<LPCWSTR>(m_probe->GetModelNumberValue());
  } else if (keyword == u"PROBE_SERIAL_NUMBER") {
    text = static_cast<LPCWSTR>(m_probe->GetSerialNumberValue());
  } else {
    UnsupportedKeyword(keyword, parameters);
    // Leaves before the final write; otherwise an unsupported keyword would also print the
    // not-available text.
    return;
  }
  // A probe that carries no model or serial number shows the not-available text and not an empty
  // cell.
  WriteText(text.IsEmpty() ? NotAvailable() : text);
}

// ---- Scan area -------------------------------------------------------------------------------

void CECTScanAreaSection::SetData(IPatchPtr patch, IMechanicalPtr mechanical, const double& lengthUnitFactor,
                                  const CString& lengthUnitText, double acquisitionClock) {
  CScanAreaSection::SetData(std::move(patch), std::move(mechanical), lengthUnitFactor, lengthUnitText);
  // Divisor for the time texts, so it must not be zero when the scan axis is timed.
  m_acquisitionClock = acquisitionClock;
}

long CECTScanAreaSection::Synchronisation() {
  return static_cast<long>(m_mechanical->GetSynchro_UseOnlyToConvertValue());
}
// Timer (0) and top turn (4) leave no counter for the scan axis, so its positions are times. In
// modes 1, 2 and 5 they are lengths.
bool CECTScanAreaSection::ScanIsTime() {
  const long s = Synchronisation();
  return s == kTimer || s == kTopTurn;
}
bool CECTScanAreaSection::IndexIsTurn() {
  const long s = Synchronisation();
  return s == kTopTurn || s == kTopTurnOneCounter;
}

// Positions along a timed scan axis count acquisition cycles.
CString CECTScanAreaSection::Seconds(const char16_t* format, double cycles) const {
  CString text;
  // With a clock value of 2000, 500 cycles give 500 * 1000 / 2000 = 250.
  text.Format(format, cycles * 1000.0 / m_acquisitionClock, static_cast<LPCWSTR>(LoadReportString(kSeconds)));
  return text;
}

CString CECTScanAreaSection::Degrees(double value) const {
  CString text;
  // One decimal is kept, so a seventh of a turn, 51.43 degrees, prints as 51.4.
  text.Format(u"%.1f %s", value, static_cast<LPCWSTR>(LoadReportString(kNoUnit)));
  return text;
}

void CECTScanAreaSection::GetScanStartText(CString& text) {
  // Cleared first because the caller's string may still hold an earlier text; without a patch the
  // result is empty.
  text.Empty();
  if (!m_patch) return;
  if (ScanIsTime()) {
    text = Seconds(u"%.2f %s", m_patch->GetScanStartValue());
  } else {
    FormatLength(m_patch->GetScanStartValue(), text);
  }
}

void CECTScanAreaSection::GetScanLengthText(CString& text) {
  text.Empty();
  if (!m_patch) return;
  const double length = m_patch->GetScanEndValue() - m_patch->GetScanStartValue();
  if (ScanIsTime()) {
    text = Seconds(u"%.2f %s", length);
    return;
  }
  // On encoders the last position is the start of the last cell.
  const long s = Synchronisation();
  // With start 0, end 100 and increment 0.5, modes 1, 2 and 5 give 99.5. The timed modes have
  // already returned, and any other mode keeps the full 100.
  const bool lessOneCell = s == 1 || s == 2 || s == kTopTurnOneCounter;
  FormatLength(lessOneCell ? length - m_patch->GetScanIncrementValue() : length, text);
}

void CECTScanAreaSection::GetScanResolutionText(CString& text) {
  text.Empty();
  if (!m_patch) return;
  if (ScanIsTime()) {
    // Uses four decimals where start and length use two, since one increment can be tiny: 0.0025
    // would otherwise print as 0.00.
    text = Seconds(u"%.4f %s", m_patch->GetScanIncrementValue());
  } else {
    FormatLength(m_patch->GetScanIncrementValue(), text);
  }
}

void CECTScanAreaSection::GetIndexStartText(CString& text) {
  if (IndexIsTurn()) {
    // A turn begins at zero degrees by definition, so the patch's own index start is not
    // consulted.
    text = Degrees(0.0);
  } else {
    CScanAreaSection::GetIndexStartText(text);
  }
}

void CECTScanAreaSection::GetIndexLengthText(CString& text) {
  if (IndexIsTurn()) {
    text = Degrees(360.0);
  } else {
    CScanAreaSection::GetIndexLengthText(text);
  }
}

void CECTScanAreaSection::GetIndexResolutionText(CString& text) {
  if (!IndexIsTurn()) {
    CScanAreaSection::GetIndexResolutionText(text);
    return;
  }
  // One turn is 360 degrees, shared by the turn's cells.
  const double cells = (m_patch->GetIndexEndValue() - m_patch->GetIndexStartValue()) / m_patch->GetIndexIncrementValue();
  // An index range from 0 to 180 with increment 1 has 180 cells, so each covers 360 / 180 = 2.0
  // degrees.
  text = Degrees(360.0 / cells);
}

// ---- Alarms ----------------------------------------------------------------------------------

void CECTAlarmSection::SetData(IAlarmPtr alarm, int alarmIndex, CUserInterfaceFormatECT* format) {
  SetAlarm(std::move(alarm), alarmIndex);
  // Borrowed pointer. When it is null, the group and condition texts come out empty.
  m_format = format;
}

// The four group getters turn the stored ids into display names through m_format. They read
// m_alarm directly, so SetData must have supplied an alarm first.
void CECTAlarmSection::GetGroupAText(CString& text) {
  text = m_format ? m_format->GetChannelName(static_cast<int>(m_alarm->GetGroupA_IDValue())) : CString();
}
void CECTAlarmSection::GetGroupAConditionText(CString& text) {
  text = m_format ? m_format->GetAlarmConditionText(static_cast<int>(m_alarm->GetGroupAConditionValue())) : CString();
}
void CECTAlarmSection::GetGroupBText(CString& text) {
  text = m_format ? m_format->GetChannelName(static_cast<int>(m_alarm->GetGroupB_IDValue())) : CString();
}
void CECTAlarmSection::GetGroupBConditionText(CString& text) {
  text = m_format ? m_format->GetAlarmConditionText(static_cast<int>(m_alarm->GetGroupBConditionValue())) : CString();
}

// ---- The report ------------------------------------------------------------------------------

CECTReportBuilder::CECTReportBuilder(HWND owner, const CString& templateRoot1, const CString& templateRoot2,
                                     const CString& templateSetName, IHXTIFF50Ptr document,
                                     const CString& moduleType, const double& lengthUnitFactor,
                                     const CString& lengthUnitText, const bool& threeDecimals,
                                     const CString& setupFileName, CAngleUnit* angleUnit,
                                     _eAmplitudeUnit amplitudeUnit, CAmplitudeUnit& amplitudeConverter,
                                     CUserInterfaceFormatECT& displayFormat, CECAReadingUtil* readingUtil,
                                     CECAReadingUtil::SReadingInfo* readings)
    : CInspectionReportBuilder(owner, WithSet(templateRoot1, templateSetName), WithSet(templateRoot2, templateSetName),
                               std::move(document), moduleType, threeDecimals, setupFileName),
      m_lengthUnitFactor(lengthUnitFactor),
      m_lengthUnitText(lengthUnitText),
      m_angleUnit(angleUnit),
      m_amplitudeConverter(&amplitudeConverter),
      m_amplitudeUnit(amplitudeUnit),
      m_displayFormat(&displayFormat),
      m_readingUtil(readingUtil),
      m_readings(readings) {
  // The document, its application group and its instrument node must exist.
  IApplicationPtr application = m_document->GetApplicationGroupValue();
  ITessivorPtr instrument = application->GetTessivorGroupValue();
  m_package = Optional<IECTPackagePtr>([&](IECTPackage** out) { return instrument->GetECTPackageGroup(out); });
  // Gives the base builder the section that SetCurrentAlarm fills, so alarm output in the base
  // works with the eddy-current texts.
  SetAlarmSection(&m_alarmSection);
}

CECTReportBuilder::~CECTReportBuilder() = default;

bool CECTReportBuilder::Build(const CString& outputPath) {
  // Both records are read before Generate, because the header block is written while it runs. The
  // results are not judged here but passed on to the header section together with the record
  // bytes.
  m_platformReadResult = ReadInfo(&m_platformRecord);
  m_moduleReadResult = moduleID_ReadModuleInfo(&m_moduleRecord);
  return Generate(outputPath, u"TemplateECT.htm", kCaptionReport);
}

void CECTReportBuilder::PrepareSections() {
  CInspectionReportBuilder::PrepareSections();
  // A section added to OutputKeyword also belongs in this list; without its context it lacks the
  // file folders and decimals, which WriteImage for one depends on.
  CReportSection* sections[] = {&m_readingsSection, &m_probeSection, &m_notesSection,   &m_headerSection,
                                &m_scanAreaSection, &m_setupSection, &m_elementSection, &m_alarmZoneSection};
  for (CReportSection* section : sections) section->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CECTReportBuilder::GetSectionId(const CString& sectionName, int& id) {
  static const report::SectionName kSections[] = {
      {u"ELEMENT", kSectionElement},     {u"LAYOUT", kSectionLayout},        {u"PROBE", kSectionProbe},
      {u"REPORT_FOOTER", kSectionFooter}, {u"REPORT_HEADER", kSectionHeader}, {u"SCAN_AREA", kSectionScanArea},
      {u"SETUP", kSectionSetup},          {u"ALARM_ZONE", kSectionAlarmZone}};
  if (sectionName.IsEmpty()) {
    // An empty name is settled here and is not offered to the base class.
    id = kSectionUnknown;
  } else if (!report::FindSectionId(kSections, sectionName, id)) {
    CInspectionReportBuilder::GetSectionId(sectionName, id);
  }
}

// Answers a single field. Only the section is chosen here; its data must have been set by the
// matching block method beforehand. LAYOUT is served by the readings section and REPORT_FOOTER by
// the notes section.
void CECTReportBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  CReportSection* section = nullptr;
  switch (id) {
    case kSectionElement: section = &m_elementSection; break;
    case kSectionLayout: section = &m_readingsSection; break;
    case kSectionProbe: section = &m_probeSection; break;
    case kSectionFooter: section = &m_notesSection; break;
    case kSectionHeader: section = &m_headerSection; break;
    case kSectionScanArea: section = &m_scanAreaSection; break;
    case kSectionSetup: section = &m_setupSection; break;
    case kSectionAlarmZone: section = &m_alarmZoneSection; break;
    default:
      CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
      return;
  }
  section->HandleKeyword(keyword, parameters);
}

// Writes whole blocks. Each method called here opens a template whose tags may lead back to this
// switch, which is why every one of them starts with the Busy test.
void CECTReportBuilder::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kSectionLayout: OutputLayout(); break;
    case kSectionProbe: OutputProbe(); break;
    case kSectionFooter: OutputFooter(); break;
    case kSectionHeader: OutputHeader(); break;
    case kSectionScanArea: OutputScanAreas(); break;
    case kSectionSetup: OutputSetups(); break;
    case kSectionAlarmZone: OutputAlarmZones(); break;
    default:
      // ELEMENT has fields only; its blocks come from the setup blocks.
      CInspectionReportBuilder::OutputSection(id, parameters);
      break;
  }
}

bool CECTReportBuilder::SetCurrentAlarm(IAlarmPtr alarm, int alarmIndex) {
  // The display format goes along each time, because the alarm section needs it to turn group and
  // condition ids into text.
  m_alarmSection.SetData(std::move(alarm), alarmIndex, m_displayFormat);
  return true;
}

// Gives the number shown for m_sector, which must be the sector at sectorIndex. For the kinds raw,
// mix, merge, mix, index 3 finds one earlier mix and yields 2, while a raw sector at index 3 would
// yield 4. Any other kind yields 1.
int CECTReportBuilder::GetSectorGroupNumber(int sectorIndex) {
  const long type = static_cast<long>(m_sector->GetTypeOfSignalValue());
  if (type == kRaw) return sectorIndex + 1;
  if (type != kMix && type != kMerge) return 1;
  int number = 1;
  for (int j = 0; j < sectorIndex; ++j) {
    if (static_cast<long>(m_probe->GetProbeECTSectorValue(static_cast<ULONG>(j))->GetTypeOfSignalValue()) == type) {
      ++number;
    }
  }
  return number;
}

bool CECTReportBuilder::IncludesSetup() {
  // A missing print setup counts as not included, so the block is left out.
  return m_reportPrintSetup && m_reportPrintSetup->GetIncludeSetupValue() != 0;
}
bool CECTReportBuilder::IncludesProbe() {
  return m_reportPrintSetup && m_reportPrintSetup->GetIncludeProbeValue() != 0;
}

// Takes the first eddy-current setup, index 0, and its probe. The probe hangs on the setup, so the
// order matters, and both members are overwritten: if the setup is missing, both become null.
void CECTReportBuilder::FetchSetupECT() {
  m_setupECT = m_setup ? Optional<ISetupECTPtr>([&](ISetupECT** out) { return m_setup->GetSetupECT(0, out); })
                       : ISetupECTPtr();
  m_probe = m_setupECT ? Optional<IProbeECTPtr>([&](IProbeECT** out) { return m_setupECT->GetProbeECTGroup(out); })
                       : IProbeECTPtr();
}

// Common frame of the blocks. The data is passed as a callable so that it is fetched only once the
// template is open; a missing template then costs nothing and cannot raise errors from SetData.
template <class SetData>
void CECTReportBuilder::ProcessBlock(CReportSection& section, const CString& templateName, bool reportMissing,
                                     SetData setData) {
  TemplateStream stream = OpenTemplate(templateName);
  if (!stream) {
    // Blocks that make up a report part of their own ask for this message. Those repeated per
    // sector, element or zone pass false and are skipped silently.
    if (reportMissing) ReportTemplateNotFound(section.GetCaptionId());
    return;
  }
  // Must precede ProcessTemplate, whose keywords are answered from the section's data.
  setData();
  ProcessTemplate(stream.get());
}

void CECTReportBuilder::OutputLayout() {
  if (Busy(m_readingsSection)) return;
  // A named local, so it lives until the method ends and also covers the early returns below.
  report::BusySection busy(m_readingsSection);
  if (!m_reportPrintSetup || static_cast<long>(m_reportPrintSetup->GetIncludeViewValue()) != kViewLayout) return;
  // The picture folder is derived from where ArrowRight.jpg is found, so ArrowUp.jpg has to lie in
  // the same folder.
  const CString imageFolder = CFilenameUtil::GetPath(ResolveTemplatePath(u"ArrowRight.jpg"));
  ProcessBlock(m_readingsSection, u"Template_Layout.htm", true, [&] {
    const int synchronisation = static_cast<int>(m_mechanical->GetSynchro_UseOnlyToConvertValue());
    m_readingsSection.SetData(m_lengthUnitText, 0, m_owner, m_package, synchronisation, m_amplitudeUnit, imageFolder,
                              m_readingUtil, m_readings);
  });
}

void CECTReportBuilder::OutputProbe() {
  if (Busy(m_probeSection)) return;
  report::BusySection busy(m_probeSection);
  if (!IncludesProbe()) return;
  FetchSetupECT();
  // If the template exists but there is no probe, SetData raises E_POINTER.
  ProcessBlock(m_probeSection, u"TemplateECT_ProbeECT.htm", true, [&] { m_probeSection.SetData(m_probe); });
}

void CECTReportBuilder::OutputFooter() {
  if (Busy(m_notesSection)) return;
  report::BusySection busy(m_notesSection);
  // Footer and header are written without asking the print setup for an include option, unlike the
  // layout, probe, scan-area and setup blocks.
  ProcessBlock(m_notesSection, u"Template_ReportFooter.htm", true,
               [&] { m_notesSection.SetData(m_reportPrintSetup, m_generalInformation); });
}

void CECTReportBuilder::OutputHeader() {
  if (Busy(m_headerSection)) return;
  report::BusySection busy(m_headerSection);
  const CString logo = ResolveTemplatePath(u"Logo.jpg");
  ProcessBlock(m_headerSection, u"Template_ReportHeader.htm", true, [&] {
    // The platform and module records are passed as raw bytes with their sizes, each next to its
    // read result, so the section can tell whether the bytes are valid.
    m_headerSection.SetData(m_generalInformation, m_preview, m_reportPrintSetup, m_setupFileName, m_platformReadResult,
                            reinterpret_cast<const uint8_t*>(&m_platformRecord), sizeof m_platformRecord,
                            m_moduleReadResult, reinterpret_cast<const uint8_t*>(&m_moduleRecord),
                            sizeof m_moduleRecord, 0, 0, m_moduleType, logo);
  });
}

void CECTReportBuilder::OutputScanAreas() {
  if (Busy(m_scanAreaSection)) return;
  report::BusySection busy(m_scanAreaSection);
  m_scanAreaCount = m_mechanical ? static_cast<int>(m_mechanical->GetPatchQtyValue()) : 0;
  // The include option is part of the loop condition: with setups excluded no scan area is
  // written, yet m_scanAreaCount still holds the real number. The shown number starts at 1 and the
  // patch index at 0.
  for (int n = 1; n <= m_scanAreaCount && IncludesSetup(); ++n) {
    m_scanAreaNumber = n;
    m_patch = m_mechanical->GetPatchValue(static_cast<ULONG>(n - 1));
    // Fetched on the first pass and reused for later patches, because the clock belongs to the
    // setup and not to the patch.
    if (!m_setupECT) FetchSetupECT();
    const double clock = m_setupECT->GetFreqAcqClockValue();
    ProcessBlock(m_scanAreaSection, u"Template_ScanArea.htm", true, [&] {
      m_scanAreaSection.SetData(m_patch, m_mechanical, m_lengthUnitFactor, m_lengthUnitText, clock);
    });
  }
}

void CECTReportBuilder::OutputSetups() {
  if (Busy(m_setupSection)) return;
  report::BusySection busy(m_setupSection);
  if (!IncludesSetup()) return;
  const int synchronisation = static_cast<int>(m_mechanical->GetSynchro_UseOnlyToConvertValue());
  if (!m_setupECT) FetchSetupECT();
  const ULONG sectors = m_probe->GetProbeECTSectorQtyValue();
  for (ULONG i = 0; i < sectors; ++i) {
    // Kept as a member, because the group number, the element blocks and the alarm-zone blocks all
    // read the current sector from it.
    m_sector = m_probe->GetProbeECTSectorValue(i);
    // Skipped sectors still count in the index, so with raw sectors 0 and 2 active and 1 inactive
    // the shown numbers are 1 and 3.
    if (m_sector->GetActiveValue() == 0) continue;
    ProcessBlock(m_setupSection, u"TemplateECT_Setup.htm", false, [&] {
      m_setupSection.SetData(m_sector, synchronisation, GetSectorGroupNumber(static_cast<int>(i)), m_angleUnit,
                             m_lengthUnitFactor, m_lengthUnitText);
    });
    // Called after the setup template has finished, so the elements follow their sector's block.
    OutputElements();
  }
}

void CECTReportBuilder::OutputElements() {
  if (Busy(m_elementSection)) return;
  report::BusySection busy(m_elementSection);
  const ULONG elements = m_sector->GetProbeECTElementQtyValue();
  const bool calibrated = static_cast<long>(m_sector->GetCalibratedValue()) != 0;
  // Here k is the place on the probe and m the storage index. With geo ids 2, 0, 1 the places 0,
  // 1, 2 are found at indices 1, 2, 0, and the section is given the index together with the place
  // counted from 1.
  for (ULONG k = 0; k < elements; ++k) {
    // Elements are listed by their place on the probe; a place no element holds ends the page
    // when the search runs past the sector's elements.
    ULONG m = 0;
    while (m_sector->GetProbeECTElementValue(m)->GetGeoIDValue() != k) ++m;
    const CString templateName = !calibrated ? u"TemplateECT_Calib_Not_Done.htm"
                                 : m == 0    ? u"TemplateECT_Element_Title.htm"
                                             : u"TemplateECT_Element.htm";
    ProcessBlock(m_elementSection, templateName, false, [&] {
      m_elementSection.SetData(m_sector, static_cast<int>(m), static_cast<int>(k) + 1, m_package, m_angleUnit);
    });
    // An uncalibrated sector has no element values to list, so its notice is written once and the
    // loop ends.
    if (!calibrated) break;
  }
}

void CECTReportBuilder::OutputAlarmZones() {
  if (m_setup) FetchSetupECT();
  if (Busy(m_alarmZoneSection)) return;
  report::BusySection busy(m_alarmZoneSection);
  // The zones belong to the sector last chosen by OutputSetups, so this block has its place inside
  // a setup block.
  const ULONG zones = m_sector->GetECTAlarmZoneQtyValue();
  // Two passes group the zones by shape without sorting them. Shapes 2, 1, 4, 3 are written as 1,
  // 4, 2, 3, and within a pass the stored order is kept.
  for (int pass = 0; pass < 2; ++pass) {
    bool first = true;
    for (ULONG z = 0; z < zones; ++z) {
      IECTAlarmZonePtr zone = m_sector->GetECTAlarmZoneValue(z);
      const long shape = static_cast<long>(zone->GetShapeValue());
      if (!(pass == 0 ? IsIn(shape, kPieShapes) : IsIn(shape, kOtherShapes))) continue;
      ProcessBlock(m_alarmZoneSection, u"TemplateECT_AlarmZone.htm", false, [&] {
        // The section receives the zone's stored index z and not its position in the output. The
        // variable first is true for the first zone of each pass, so it can be true twice per
        // sector.
        m_alarmZoneSection.SetData(zone, static_cast<int>(z), m_angleUnit, m_amplitudeConverter, first);
      });
      first = false;
    }
  }
}
