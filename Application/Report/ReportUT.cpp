/*
 * Fills the HTML inspection report for ultrasonic data by answering the section and keyword tags
 * of the templates. Build reads the platform and module records and then runs the generator.
 * GetSectionId turns a tag's name into an id, OutputSection loads that section with data and
 * processes its template, and OutputKeyword passes single fields to the section already loaded.
 * The handlers share state through members: m_groupIndex, m_group, m_channel, m_probe0 and
 * m_wedge0 hold the current selection, and m_entryCounter the place in the defect table. An outer
 * section therefore has to set its selection before the sections nested in its template run. Two
 * derived classes supply the template names and the setup and probe sections of their report kind.
 */
#include "Application/Report/ReportUT.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportModuleInformation.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "System/Boardaccess/ModuleIdentification.h"

using report::LoadReportString;
using report::NotAvailable;
using report::Optional;

namespace {

// Marker that LawFileLoaded compares with the package's law filename; any other text there counts
// as a loaded law file.
constexpr char16_t kNoLawFile[] = u"&#&NO_LAW_FILE_LOAD&#&";
// The view constants are compared with IncludeView, which gives -1 without a print setup, so
// neither the table nor the layout is written then.
constexpr long kViewTable = 0;
constexpr long kViewLayout = 1;
// The curve constants are compared with the curve mode of the current channel. The two never hold
// at once, so a channel gets either the TCG sections or the linear one, and neither for any other
// mode.
constexpr long kCurveTcg = 2;
constexpr long kCurveLinearTcg = 4;
// Index of the second probe of a group; index 0 is read for the first one.
constexpr ULONG kReceiverProbe = 1;
// The user folders of the storage devices; the internal memory and the network share are their
// own. A report copies pictures only from the folders the instrument saves them into.
constexpr const char16_t* kUserFolders[] = {u"\\Storage Card\\User\\", u"\\User\\", u"\\Network\\Tessivor\\",
                                            u"\\Hard Disk\\User\\", u"\\Hard Disk2\\User\\"};
// These pieces are appended directly to the user folders above, so they carry a trailing backslash
// but no leading one: "\User\" and "Screen\" give "\User\Screen\".
constexpr char16_t kIndicationFolder[] = u"Indication\\";
constexpr char16_t kScreenFolder[] = u"Screen\\";
constexpr char16_t kCharacterisationFolder[] = u"Probe\\CRS\\";

// The folder beside a data file that holds its pictures: its path without the extension and
// "_files"; none for a bare name.
CString CompanionFolder(const CString& dataFile) {
  // Only a path that starts at the root has a companion folder. A bare name such as "scan.dat"
  // gives an empty string, which the constructor leaves out of the allowed folders.
  if (dataFile.IsEmpty() || dataFile[0] != u'\\') return CString();
  // A dot counts as the start of an extension only when it follows the last backslash.
  // "\User\scan.dat" becomes "\User\scan_files\", while "\User\a.b\scan" keeps its dot and becomes
  // "\User\a.b\scan_files\". ReverseFind gives -1 for no dot, which is below any slash position.
  const int dot = dataFile.ReverseFind(u'.');
  const int slash = dataFile.ReverseFind(u'\\');
  return (dot > slash ? dataFile.Left(dot) : dataFile) + u"_files\\";
}

// The folder has to end in its own backslash already, because none is put between it and the set
// name.
CString WithSet(const CString& folder, const CString& set) { return folder + set + u"\\"; }

// The resource string serves as the format, so it needs exactly one integer conversion for the
// number; a translated text must keep it.
void WriteNumbered(UINT format, int number) {
  CString text;
  text.Format(LoadReportString(format), number);
  WriteText(text);
}

// The section is being copied: its own tag inside it is an error, written once where it stands.
bool Busy(const CReportSection& section) {
  // Callers test this before they hand new data to the section and return at once when it is true.
  // Loading first would replace the data that the outer pass is still writing from.
  if (!section.IsActive()) return false;
  ReportRecursion(section.GetCaptionId());
  return true;
}

}  // namespace

// ---- Group number ----------------------------------------------------------------------------

CReportSectionGroupUT::CReportSectionGroupUT() : CReportSection(33147) {}

// The index counts from 0 and the page from 1, so group index 0 is written as 1.
void CReportSectionGroupUT::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"GROUP_NUMBER") {
    WriteNumbered(21650, m_groupIndex + 1);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// ---- Linear TCG ------------------------------------------------------------------------------

CReportSectionLinearTCG::CReportSectionLinearTCG() : CReportSection(21651) {}

// The unit names and factors are kept as pointers to arrays and not copied. The arrays have to
// outlive the use of the section and need an element for groupIndex.
void CReportSectionLinearTCG::SetContext(IGroupUTPtr group, ISpecimenInformationPtr information,
                                         const int& groupIndex, const CString* groupUnitNames,
                                         const double* linearTcgFactors, const bool& threeDecimals) {
  m_group = std::move(group);
  m_information = std::move(information);
  m_groupIndex = groupIndex;
  m_groupUnitNames = groupUnitNames;
  m_linearTcgFactors = linearTcgFactors;
  m_threeDecimals = threeDecimals;
}

void CReportSectionLinearTCG::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_LINEAR_TCG", 21651}, {u"TITLE_SLOPE", 21652}, {u"TITLE_DELAY", 21653}};
  // WriteTableString writes the title itself when it finds the keyword, so only an unknown keyword
  // is left to report here.
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CReportSectionLinearTCG::GetValue(const CString& keyword, const CString& parameters) {
  // Rejecting other keywords first means that the code below handles just two cases, and an
  // unknown keyword never touches the group.
  if (keyword != u"SLOPE" && keyword != u"DELAY") {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  // The sound path setting of the group decides both the precision and the way the slope is
  // scaled.
  const bool time = m_group->GetSoundPathValue() == eTime;
  // The third decimal applies to distances only; a time axis stays at two decimals even when
  // m_threeDecimals is set.
  const int decimals = m_threeDecimals && !time ? 3 : 2;
  const double factor = m_linearTcgFactors != nullptr ? m_linearTcgFactors[m_groupIndex] : 0.0;
  const CString unit = m_groupUnitNames != nullptr ? m_groupUnitNames[m_groupIndex] : CString();
  CString text;
  if (keyword == u"SLOPE") {
    // A slope is a value per unit, so it is divided by the unit factor, whereas the delay below is
    // multiplied by it. With a time axis the divisor is fixed at 1000000 and the factor is not
    // used: an attenuation of 2000000 is written as 2.00. On a distance axis 500 with a factor of
    // 1000 gives 0.50, or 0.500 with three decimals.
    const double attenuation = m_information->GetAttenuationValue();
    text.Format(u"%.*f dB/%s", decimals, time ? attenuation / 1000000.0 : attenuation / factor,
                static_cast<LPCWSTR>(unit));
  } else {
    // The delay uses the group's factor for time and distance alike. The decimals are passed as
    // the argument of the "*" in the format, so 2.5 with a factor of 4 and two decimals gives
    // "10.00" and the unit.
    text.Format(u"%.*f %s", decimals, m_group->GetLinearSizingCurveDelayValue() * factor,
                static_cast<LPCWSTR>(unit));
  }
  WriteText(text);
}

// ---- Header and scan area --------------------------------------------------------------------

void CReportSectionHeaderUT::GetTitle(const CString& keyword, const CString& parameters) {
  if (keyword == u"TITLE_SAVE_MODE") {
    WriteText(LoadReportString(21654));
  } else if (keyword == u"TITLE_FILENAME_TEMPLATE") {
    WriteText(LoadReportString(21655));
  } else {
    // Other titles go to the base header section instead of being reported here, because this
    // class only adds two keywords to the base's set.
    CReportHeaderSection::GetTitle(keyword, parameters);
  }
}

void CReportSectionHeaderUT::GetValue(const CString& keyword, const CString& parameters) {
  // The two added keywords need the package; everything else is left to the base class before the
  // package is looked at.
  if (keyword != u"SAVE_MODE" && keyword != u"FILENAME_TEMPLATE") {
    CReportHeaderSection::GetValue(keyword, parameters);
    return;
  }
  // Without a package the mode is -1, which matches none of the values below. Both keywords then
  // write the "N/A" text, and the filename branches never dereference a null package.
  const long mode = m_package ? static_cast<long>(m_package->GetSaveModeValue()) : -1;
  if (keyword == u"SAVE_MODE") {
    // An id of 0 stands for a mode without a name here and is turned into "N/A", so it is never
    // loaded as a string.
    const UINT id = mode == 4 ? 21656 : mode == 5 ? 21657 : mode == 6 ? 21658 : mode == 8 ? 21659 : 0;
    WriteText(id == 0 ? NotAvailable() : LoadReportString(id));
    return;
  }
  CString text;
  // Each mode reads its own template from the package. Mode 4 has a name under SAVE_MODE but no
  // filename template, so it ends in the last branch with "N/A".
  if (mode == 8) {
    text = static_cast<LPCWSTR>(m_package->GetInspectionDataFilenameTemplateValue());
  } else if (mode == 6) {
    text = static_cast<LPCWSTR>(m_package->GetReportFilenameTemplateValue());
  } else if (mode == 5) {
    text = static_cast<LPCWSTR>(m_package->GetScreenFilenameTemplateValue());
  } else {
    text = NotAvailable();
  }
  WriteText(text);
}

void CReportSectionScanAreaUT::GetScanStartText(CString& text) {
  // The text is cleared first, so without a patch the caller gets an empty string and not what the
  // variable held before.
  text.Empty();
  if (m_patch) FormatLength(m_patch->GetScanStartValue(), text);
}

void CReportSectionScanAreaUT::GetScanLengthText(CString& text) {
  text.Empty();
  if (m_patch) {
    // One increment is taken off the distance between start and end. With start 10, end 111 and
    // increment 1 the length shown is 100, not 101.
    FormatLength(m_patch->GetScanEndValue() - m_patch->GetScanIncrementValue() - m_patch->GetScanStartValue(), text);
  }
}

void CReportSectionScanAreaUT::GetScanResolutionText(CString& text) {
  text.Empty();
  if (m_patch) FormatLength(m_patch->GetScanIncrementValue(), text);
}

// Climbs from the mechanical group to its parent's parent, asks that for the document interface,
// and goes down again through application and instrument to the package that holds the acquisition
// rate. Any missing link ends in 0.0.
double CReportSectionScanAreaUT::GetScanRate() {
  if (!m_mechanical) return 0.0;
  IHXTGroupPtr self;
  // The result codes of the QueryInterface calls are not looked at; a failed call leaves a null
  // pointer, and the null tests that follow carry it through to the 0.0 result.
  m_mechanical->QueryInterface(IID_IHXTGroup, reinterpret_cast<void**>(&self));
  IHXTGroupPtr parent = self ? self->GetParentValue() : IHXTGroupPtr();
  IHXTGroupPtr root = parent ? parent->GetParentValue() : IHXTGroupPtr();
  IHXTIFF50Ptr document;
  if (root) root->QueryInterface(IID_IHXTIFF50, reinterpret_cast<void**>(&document));
  if (!document) return 0.0;
  IApplicationPtr application = document->GetApplicationGroupValue();
  ITessivorPtr instrument = application ? application->GetTessivorGroupValue() : ITessivorPtr();
  IUTPackagePtr package = instrument ? instrument->GetUTPackageGroupValue() : IUTPackagePtr();
  return package ? static_cast<double>(package->GetAcquisitionRateValue()) : 0.0;
}

// ---- The report ------------------------------------------------------------------------------

CReportUTBase::CReportUTBase(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                             const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                             const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                             const CString* groupUnitNames, const bool& threeDecimals,
                             const CString& inspectionFileName, const int& characterisationFlag,
                             const int& headerValue1, const int& headerValue2, const eProbeFrequency& probeFrequency,
                             const BYTE& currentGroup, const CUTReadingUtil& readingUtil,
                             const CUTReadingUtil::SReadingInfo* readingTable, const double* linearTcgUnitFactors,
                             std::unique_ptr<CGroupSection> setupSection,
                             std::unique_ptr<CReportSectionProbe> probeSection)
    : CInspectionReportBuilder(owner, WithSet(templateFolder1, templateSet), WithSet(templateFolder2, templateSet),
                               std::move(document), headerText, threeDecimals, inspectionFileName),
      m_unitFactor(unitFactor),
      m_unitName(unitName),
      m_groupUnitFactors(groupUnitFactors),
      m_groupUnitNames(groupUnitNames),
      m_linearTcgUnitFactors(linearTcgUnitFactors),
      m_characterisationFlag(characterisationFlag),
      m_headerValue1(headerValue1),
      m_headerValue2(headerValue2),
      m_probeFrequency(probeFrequency),
      m_currentGroup(currentGroup),
      m_readingUtil(readingUtil),
      m_readingTable(readingTable),
      m_setupSection(std::move(setupSection)),
      m_probeSection(std::move(probeSection)) {
  // The document argument has been moved into the base class by now, so the lookup has to use
  // m_document. Each step runs only if the one before found its object; a document without a
  // package leaves m_package and m_defectTable null, and later code tests for that.
  if (m_document) {
    IApplicationPtr application =
        Optional<IApplicationPtr>([&](IApplication** out) { return m_document->GetApplicationGroup(out); });
    ITessivorPtr instrument =
        application ? Optional<ITessivorPtr>([&](ITessivor** out) { return application->GetTessivorGroup(out); })
                    : ITessivorPtr();
    m_package = instrument ? Optional<IUTPackagePtr>([&](IUTPackage** out) { return instrument->GetUTPackageGroup(out); })
                           : IUTPackagePtr();
    if (m_package) m_defectTable = m_package->GetDefectTableUTGroupValue();
  }
  // Two lists are built from the same user folders: indication and screen folders for the table
  // section, characterisation folders for the probe section. Each section thus accepts pictures
  // only from the folders of its own kind.
  CStringArray characterisationFolders;
  for (const char16_t* user : kUserFolders) {
    m_imageFolders.Add(CString(user) + kIndicationFolder);
    m_imageFolders.Add(CString(user) + kScreenFolder);
    characterisationFolders.Add(CString(user) + kCharacterisationFolder);
  }
  // Pictures may also lie beside the inspection file itself. For "\User\scan.dat" this adds
  // "\User\scan_files\" to the table section's list; it has to be added before SetImageFolders is
  // called below.
  const CString companion = CompanionFolder(inspectionFileName);
  if (!companion.IsEmpty()) m_imageFolders.Add(companion);
  m_tableSection.SetImageFolders(m_imageFolders);
  if (m_probeSection) m_probeSection->SetImageFolders(characterisationFolders);
}

CReportUTBase::~CReportUTBase() = default;

bool CReportUTBase::Build(const CString& outputPath) {
  // Only the low 16 bits of the result are kept, so 0x00012345 becomes 0x2345. The records are
  // read before Generate because the header and setup sections are handed their contents while the
  // page is written.
  m_platformWord = static_cast<uint16_t>(ReadInfo(&m_platformRecord) & 0xFFFF);
  m_moduleReadResult = moduleID_ReadModuleInfo(&m_moduleRecord);
  // The read result goes along with the record, so that generation and voltages are worked out
  // with knowledge of whether the read succeeded.
  m_moduleInformation.generation = report::ModuleGeneration(m_moduleReadResult, m_moduleRecord);
  m_moduleInformation.voltages = report::ModuleVoltages(m_moduleReadResult, m_moduleRecord);
  // The main template name comes from the derived class, which is what makes one Build serve both
  // report kinds.
  return Generate(outputPath, GetMainTemplateName(), 20317);
}

void CReportUTBase::PrepareSections() {
  CInspectionReportBuilder::PrepareSections();
  // Called through the base pointer, SetContext is the common overload for output folders and
  // decimals. The data of each section is set later, by its Output method. A new section member
  // has to be added to this list or it will not get the folders.
  CReportSection* sections[] = {&m_groupSection,         &m_layoutSection,        &m_partSection,
                                &m_footerSection,        &m_headerSection,        &m_scanAreaSection,
                                &m_tableSection,         &m_overviewSection,      &m_overviewGroupSection,
                                &m_overviewDetailSection, &m_tcgSection,          &m_tcgPointSection,
                                &m_linearTcgSection,     &m_calculatorSection,    &m_lawSection,
                                m_setupSection.get(),    m_probeSection.get()};
  for (CReportSection* section : sections) {
    // The setup and probe sections are handed in by the derived class and may be null, hence the
    // test.
    if (section != nullptr) section->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
}

void CReportUTBase::GetSectionId(const CString& sectionName, int& id) {
  static const struct {
    const char16_t* name;
    int id;
  } kSections[] = {
      {u"GROUP_UT", kGroupUT},     {u"LAYOUT", kLayout},
      {u"PART", kPart},            {u"PROBE", kProbe},
      {u"REPORT_FOOTER", kFooter}, {u"REPORT_HEADER", kHeader},
      {u"SCAN_AREA", kScanArea},   {u"SETUP", kSetup},
      {u"TABLE", kTable},          {u"TABLE_OVERVIEW", kOverview},
      {u"TABLE_OVERVIEW_GROUP", kOverviewGroup}, {u"TABLE_OVERVIEW_GROUP_DETAIL", kOverviewDetail},
      {u"TCG", kTCG},              {u"TCG_POINT", kTCGPoint},
      {u"LINEAR_TCG", kLinearTCG},
  };
  // An empty name is settled here and is not passed to the base class.
  if (sectionName.IsEmpty()) {
    id = kSectionUnknown;
    return;
  }
  // The comparison is exact, including case. A name found here hides one of the same spelling in
  // the base class, which is asked last.
  for (const auto& section : kSections) {
    if (sectionName == section.name) {
      id = section.id;
      return;
    }
  }
  // These two names exist only for report kinds with law sections. For the others they go to the
  // base class like any name this class does not know.
  if (HasLawSections() && sectionName == u"CALCULATOR") {
    id = kCalculator;
  } else if (HasLawSections() && sectionName == u"LAW") {
    id = kLaw;
  } else {
    CInspectionReportBuilder::GetSectionId(sectionName, id);
  }
}

void CReportUTBase::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  CReportSection* section = nullptr;
  switch (id) {
    case kGroupUT: section = &m_groupSection; break;
    case kLayout: section = &m_layoutSection; break;
    case kPart: section = &m_partSection; break;
    case kProbe:
      // Without a probe section the keyword is dropped and nothing is written; the setup case
      // below does the same.
      if (!m_probeSection) return;
      section = m_probeSection.get();
      break;
    case kFooter: section = &m_footerSection; break;
    case kHeader: section = &m_headerSection; break;
    case kScanArea: section = &m_scanAreaSection; break;
    case kSetup:
      if (!m_setupSection) return;
      section = m_setupSection.get();
      break;
    case kTable: section = &m_tableSection; break;
    case kOverview: section = &m_overviewSection; break;
    case kOverviewGroup: section = &m_overviewGroupSection; break;
    case kOverviewDetail: section = &m_overviewDetailSection; break;
    case kTCG: section = &m_tcgSection; break;
    case kTCGPoint: section = &m_tcgPointSection; break;
    case kLinearTCG: section = &m_linearTcgSection; break;
    case kCalculator: section = &m_calculatorSection; break;
    case kLaw: section = &m_lawSection; break;
    default:
      CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
      return;
  }
  // The keyword is answered from the data the section was last given, so its Output method has to
  // have run before for the fields to be current.
  section->HandleKeyword(keyword, parameters);
}

void CReportUTBase::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kGroupUT: OutputGroups(); break;
    case kLayout: OutputLayout(); break;
    case kPart: OutputPart(); break;
    case kProbe: OutputProbe(); break;
    case kFooter:
      if (Busy(m_footerSection)) return;
      // The footer is the one section loaded right here. It does not depend on the include options
      // of the print setup.
      m_footerSection.SetData(m_reportPrintSetup, m_generalInformation);
      ProcessSectionTemplate(m_footerSection, u"Template_ReportFooter.htm");
      break;
    case kHeader: OutputHeader(); break;
    case kScanArea: OutputScanAreas(); break;
    case kSetup: OutputSetup(parameters); break;
    case kTable: OutputTable(); break;
    case kOverview: OutputOverview(); break;
    case kOverviewGroup: OutputOverviewGroup(); break;
    case kOverviewDetail: OutputOverviewDetail(); break;
    case kTCG: OutputTCG(); break;
    case kTCGPoint: OutputTCGPoints(); break;
    case kLinearTCG: OutputLinearTCG(); break;
    case kCalculator: OutputCalculator(); break;
    default:
      // LAW has fields only; its SECTION tag is unknown like any other.
      CInspectionReportBuilder::OutputSection(id, parameters);
      break;
  }
}

// Without a print setup the setup and probe parts count as switched off.
bool CReportUTBase::IncludeSetup() { return m_reportPrintSetup && m_reportPrintSetup->GetIncludeSetupValue() != 0; }
bool CReportUTBase::IncludeProbe() { return m_reportPrintSetup && m_reportPrintSetup->GetIncludeProbeValue() != 0; }

long CReportUTBase::IncludeView() {
  return m_reportPrintSetup ? static_cast<long>(m_reportPrintSetup->GetIncludeViewValue()) : -1;
}

bool CReportUTBase::LawFileLoaded() {
  // Without a package no law file counts as loaded. The comparison ignores case.
  return m_package && CString(static_cast<LPCWSTR>(m_package->GetLoadedLawFilenameValue())).CompareNoCase(kNoLawFile) != 0;
}

// The group at m_groupIndex, or null when there is no setup or the lookup fails. Callers have to
// test the result, unlike in OutputSetupChannel, which fetches the group directly.
IGroupUTPtr CReportUTBase::CurrentGroup() {
  if (!m_setup) return IGroupUTPtr();
  return Optional<IGroupUTPtr>(
      [&](IGroupUT** out) { return m_setup->GetGroupUT(static_cast<ULONG>(m_groupIndex), out); });
}

// Gives 0 without a defect table, so loops up to this count never call Entry in that case.
ULONG CReportUTBase::EntryCount() { return m_defectTable ? m_defectTable->GetDefectUTQtyValue() : 0; }

// Takes the number shown on the page, which starts at 1, and turns it into the table's index:
// entry 1 is index 0. The table is not tested, so the number has to lie between 1 and
// EntryCount().
IDefectUTPtr CReportUTBase::Entry(int number) { return m_defectTable->GetDefectUTValue(static_cast<ULONG>(number - 1)); }

// Follows the entry's own group and channel indexes, not the current group, to find the gate
// references for its readings. A group or channel that cannot be found is passed on as null.
// Callers make sure that m_setup exists and call this just before they give m_references to a
// section.
void CReportUTBase::EntryReferences(IDefectUTPtr entry) {
  IGroupUTPtr group = Optional<IGroupUTPtr>(
      [&](IGroupUT** out) { return m_setup->GetGroupUT(entry->GetGroupUTIndexValue(), out); });
  IVqdUT_ContextPtr channel =
      group ? Optional<IVqdUT_ContextPtr>(
                  [&](IVqdUT_Context** out) { return group->GetContext(entry->GetContextIndexValue(), out); })
            : IVqdUT_ContextPtr();
  report::GateReferenceSources(channel, m_references);
}

void CReportUTBase::OutputGroups() {
  if (Busy(m_groupSection)) return;
  // The group template is wanted when either part is switched on; the probe and setup handlers
  // each test their own option again.
  if (!m_setup || !(IncludeProbe() || IncludeSetup())) return;
  const ULONG count = m_setup->GetGroupUTQtyValue();
  for (ULONG i = 0; i < count; ++i) {
    // The index is a member because the probe, setup, calculator and TCG handlers read it. Those
    // that run while this group's template is processed work on this group, so it has to be set
    // before the call. After the loop it stays at the last group.
    m_groupIndex = static_cast<int>(i);
    m_groupSection.SetContext(m_groupIndex);
    ProcessSectionTemplate(m_groupSection, GetGroupTemplateName());
  }
}

void CReportUTBase::OutputLayout() {
  if (Busy(m_layoutSection)) return;
  if (IncludeView() != kViewLayout) return;
  // Without a package the display setting of the defect table is taken as 0.
  m_layoutSection.SetContext(m_unitName, m_groupUnitNames,
                             m_package ? static_cast<int>(m_package->GetDisplayDefectTableValue()) : 0, m_owner,
                             m_package, m_setup, m_currentGroup, &m_readingUtil, m_threeDecimals, m_unitFactor,
                             m_readingTable);
  ProcessSectionTemplate(m_layoutSection, u"Template_Layout.htm");
}

void CReportUTBase::OutputPart() {
  if (Busy(m_partSection)) return;
  if (!IncludeSetup() || !m_setup) return;
  // The part section always describes the first specimen of the setup.
  m_partSection.SetData(m_setup->GetSpecimenValue(0), m_unitFactor, m_unitName);
  ProcessSectionTemplate(m_partSection, u"Template_Part.htm");
}

void CReportUTBase::OutputProbe() {
  if (!m_probeSection || Busy(*m_probeSection)) return;
  if (!IncludeProbe()) return;
  m_group = CurrentGroup();
  IProbeUTPtr probe1;
  IProbeUTCharacterisationPtr characterisation;
  ICalculatorPtr calculator;
  // The members still hold the probe and wedge of an earlier call. Clearing them first keeps a
  // group that cannot be found from showing the previous group's data.
  m_probe0 = nullptr;
  m_wedge0 = nullptr;
  // Mode 1 is what the probe section gets when there is no group to ask.
  int mode = 1;
  if (m_group) {
    m_probe0 = Optional<IProbeUTPtr>([&](IProbeUT** out) { return m_group->GetProbe(0, out); });
    probe1 = Optional<IProbeUTPtr>([&](IProbeUT** out) { return m_group->GetProbe(kReceiverProbe, out); });
    // The characterisation hangs on the first probe, so it is looked up only when that probe
    // exists and stays null otherwise.
    if (m_probe0) {
      characterisation = Optional<IProbeUTCharacterisationPtr>(
          [&](IProbeUTCharacterisation** out) { return m_probe0->GetProbeUTCharacterisation(0, out); });
    }
    m_wedge0 = Optional<IWedgeUTPtr>([&](IWedgeUT** out) { return m_group->GetWedge(0, out); });
    calculator = m_group->GetCalculatorGroupValue();
    mode = static_cast<int>(m_group->GetProbeModeValue());
  }
  m_probeSection->SetContext(m_probe0, probe1, characterisation, m_wedge0, m_unitFactor, m_unitName,
                             m_characterisationFlag, mode, calculator);
  ProcessSectionTemplate(*m_probeSection, u"TemplateUT_ProbeUT.htm");
}

void CReportUTBase::OutputHeader() {
  if (Busy(m_headerSection)) return;
  // The logo is looked up through the template path, so it comes from the template folders and not
  // from the inspection's data.
  const CString logo = ResolveTemplatePath(u"Logo.jpg");
  // The two records are passed as raw bytes with their sizes, and the module record together with
  // its read result.
  m_headerSection.SetData(m_generalInformation, m_preview, m_reportPrintSetup, m_setupFileName, m_platformWord,
                          reinterpret_cast<const uint8_t*>(&m_platformRecord), sizeof m_platformRecord,
                          m_moduleReadResult, reinterpret_cast<const uint8_t*>(&m_moduleRecord), sizeof m_moduleRecord,
                          m_headerValue1, m_headerValue2, m_moduleType, logo);
  // SAVE_MODE and FILENAME_TEMPLATE are answered from this package, so it has to be set before the
  // template is processed.
  m_headerSection.SetPackage(m_package);
  ProcessSectionTemplate(m_headerSection, u"Template_ReportHeader_UT.htm");
}

void CReportUTBase::OutputScanAreas() {
  if (Busy(m_scanAreaSection)) return;
  if (!m_mechanical) return;
  // The template is written once per patch: a count of 3 uses the indexes 0, 1 and 2.
  const ULONG count = m_mechanical->GetPatchQtyValue();
  for (ULONG n = 1; n <= count; ++n) {
    if (!IncludeSetup()) continue;
    m_scanAreaSection.SetData(m_mechanical->GetPatchValue(n - 1), m_mechanical, m_unitFactor, m_unitName);
    ProcessSectionTemplate(m_scanAreaSection, u"Template_ScanArea.htm");
  }
}

void CReportUTBase::OutputSetup(const CString& parameters) {
  if (!m_setupSection || Busy(*m_setupSection)) return;
  CString value;
  int number = 0;
  // "ALL" is tested first, as it is no number. Otherwise the parameter has to be a positive number
  // counted from 1: CHANNEL=3 writes index 2, while CHANNEL=0 or a missing value is reported in
  // the page.
  if (GetTagParameter(parameters, u"CHANNEL=", value) && value == u"ALL") {
    IGroupUTPtr group = m_setup ? m_setup->GetGroupUTValue(static_cast<ULONG>(m_groupIndex)) : IGroupUTPtr();
    // Without a setup or group the count is 0, so ALL writes nothing and reports nothing.
    const ULONG count = group ? group->GetContextQtyValue() : 0;
    for (ULONG index = 0; index < count; ++index) OutputSetupChannel(index);
  } else if (GetIntegerTagParameter(parameters, u"CHANNEL=", number) && number > 0) {
    OutputSetupChannel(static_cast<ULONG>(number - 1));
  } else {
    ReportInvalidParameter();
  }
}

void CReportUTBase::OutputSetupChannel(ULONG index) {
  if (!IncludeSetup() || !m_setup) return;
  // The channel is one of the current group's: a number past them is reported, not looked up.
  IGroupUTPtr group = m_setup->GetGroupUTValue(static_cast<ULONG>(m_groupIndex));
  // In a group of 4 channels CHANNEL=5 arrives as index 4 and is refused; adding 1 again makes the
  // message show the 5 that the template asked for.
  if (index >= group->GetContextQtyValue()) {
    WriteNumbered(21660, static_cast<int>(index) + 1);
    return;
  }
  // These members have to be set before SetSetupSectionContext, which reads them and dereferences
  // m_group. They also keep their values afterwards: CurrentTCG takes its curve from m_channel, so
  // the TCG sections follow the channel chosen last.
  m_group = group;
  m_channel = m_group->GetContextValue(index);
  m_probe0 = Optional<IProbeUTPtr>([&](IProbeUT** out) { return m_group->GetProbe(0, out); });
  m_wedge0 = Optional<IWedgeUTPtr>([&](IWedgeUT** out) { return m_group->GetWedge(0, out); });
  SetSetupSectionContext(LawFileLoaded());
  ProcessSectionTemplate(*m_setupSection, u"TemplateUT_Setup.htm");
}

void CReportUTBase::OutputTable() {
  if (Busy(m_tableSection)) return;
  const ULONG count = EntryCount();
  for (ULONG e = 1; e <= count; ++e) {
    if (IncludeView() != kViewTable || !m_setup) continue;
    IDefectUTPtr entry = Entry(static_cast<int>(e));
    // Skipped entries still use up their number. If entry 2 has no page of its own, the pages
    // carry the numbers 1 and 3, which match the places in the defect table.
    if (!report::HasOwnPage(entry)) continue;
    // m_references is shared by all entries and has to be renewed for this one before SetData
    // passes it on.
    EntryReferences(entry);
    m_tableSection.SetData(entry, m_unitFactor, m_unitName, m_groupUnitNames, static_cast<int>(e), m_threeDecimals,
                           m_setup, 0, m_references);
    ProcessSectionTemplate(m_tableSection, u"TemplateUT_Table.htm");
  }
}

void CReportUTBase::OutputOverview() {
  if (Busy(m_overviewSection)) return;
  // An empty defect table leaves out the whole overview.
  if (IncludeView() != kViewTable || EntryCount() == 0) return;
  ProcessSectionTemplate(m_overviewSection, u"TemplateUT_TableOverview.htm");
}

void CReportUTBase::OutputOverviewGroup() {
  if (Busy(m_overviewGroupSection)) return;
  const ULONG count = EntryCount();
  // The counter is shared with OutputOverviewDetail, which moves it on by one per row. With five
  // entries whose readings are A A B B B, the first pass starts at 1 and the rows leave the
  // counter at 3; the second starts at 3 and leaves it at 6, which ends the loop.
  m_entryCounter = 1;
  while (m_entryCounter <= static_cast<int>(count)) {
    const int before = m_entryCounter;
    // The first entry decides which readings the group shows; the detail rows are compared with
    // it.
    m_firstOfGroup = Entry(m_entryCounter);
    if (IncludeView() == kViewTable) {
      m_overviewGroupSection.SetContext(m_unitName, m_groupUnitNames, m_firstOfGroup, m_package, &m_readingUtil);
      ProcessSectionTemplate(m_overviewGroupSection, u"TemplateUT_TableOverviewGroup.htm");
    }
    // A pass that wrote no row still moves on, so the overview always ends.
    if (m_entryCounter == before) ++m_entryCounter;
  }
  // Once this is null, a detail tag outside a group pass writes nothing.
  m_firstOfGroup = nullptr;
}

void CReportUTBase::OutputOverviewDetail() {
  if (Busy(m_overviewDetailSection)) return;
  if (!m_firstOfGroup || IncludeView() != kViewTable || !m_setup) return;
  const ULONG count = EntryCount();
  while (m_entryCounter <= static_cast<int>(count)) {
    IDefectUTPtr entry = Entry(m_entryCounter);
    // Stopping at the first entry with other readings leaves the counter on it, where the next
    // group begins. Only neighbouring entries are joined: readings A B A make three groups. A
    // second detail tag in the same group finds no further rows.
    if (!report::SameReadings(entry, m_firstOfGroup)) break;
    EntryReferences(entry);
    m_overviewDetailSection.SetContext(entry, m_entryCounter, m_threeDecimals, m_setup->GetContextQtyValue(),
                                       m_unitFactor, m_setup, &m_readingUtil, m_references);
    ProcessSectionTemplate(m_overviewDetailSection, u"TemplateUT_TableOverviewGroupDetail.htm");
    // The counter moves on only after the row is written, because the section and its template use
    // it as the number of the entry.
    ++m_entryCounter;
  }
}

// Null until a setup channel has been selected, so the TCG sections write nothing before that.
IVqdUT_TCGPtr CReportUTBase::CurrentTCG() {
  return m_channel ? m_channel->GetTCGGroupValue() : IVqdUT_TCGPtr();
}

void CReportUTBase::OutputTCG() {
  if (Busy(m_tcgSection)) return;
  IVqdUT_TCGPtr tcg = CurrentTCG();
  // The curve mode is tested here and again for the points, so a point tag used outside the TCG
  // template still obeys it.
  if (!tcg || static_cast<long>(tcg->GetCurveModeValue()) != kCurveTcg) return;
  ProcessSectionTemplate(m_tcgSection, u"TemplateUT_TCG.htm");
}

void CReportUTBase::OutputTCGPoints() {
  if (Busy(m_tcgPointSection)) return;
  IVqdUT_TCGPtr tcg = CurrentTCG();
  if (!tcg || static_cast<long>(tcg->GetCurveModeValue()) != kCurveTcg) return;
  const int count = tcg->GetActivePointQtyValue();
  for (int p = 1; p <= count; ++p) {
    // The point number p counts from 1 and is passed on as it is, while the lookup uses p - 1:
    // point 1 is index 0.
    m_tcgPointSection.SetData(tcg->GetTCGPointValue(static_cast<ULONG>(p - 1)), m_package, m_groupUnitFactors,
                              m_groupUnitNames, p, m_threeDecimals, m_groupIndex);
    ProcessSectionTemplate(m_tcgPointSection, u"TemplateUT_TCGPoint.htm");
  }
}

void CReportUTBase::OutputLinearTCG() {
  if (Busy(m_linearTcgSection)) return;
  IVqdUT_TCGPtr tcg = CurrentTCG();
  if (!tcg || static_cast<long>(tcg->GetCurveModeValue()) != kCurveLinearTcg) return;
  // The attenuation comes from the first specimen, the delay from m_group, which is the group last
  // set by the setup or probe output.
  m_linearTcgSection.SetContext(m_group, m_setup->GetSpecimenValue(0)->GetSpecimenInformationGroupValue(),
                                m_groupIndex, m_groupUnitNames, m_linearTcgUnitFactors, m_threeDecimals);
  ProcessSectionTemplate(m_linearTcgSection, u"TemplateUT_LinearTCG.htm");
}

void CReportUTBase::OutputCalculator() {
  // A loaded law file takes the place of the calculator: the CALCULATOR tag then writes the law
  // template, whose fields are answered by the law section. The busy test has to follow this
  // choice, since it concerns only the section about to be written.
  if (LawFileLoaded()) {
    if (Busy(m_lawSection)) return;
    if (!IncludeSetup()) return;
    m_lawSection.SetData(m_package, CurrentGroup());
    ProcessSectionTemplate(m_lawSection, u"TemplateUT_Law.htm");
    return;
  }
  if (Busy(m_calculatorSection)) return;
  if (!IncludeSetup()) return;
  IGroupUTPtr group = CurrentGroup();
  // A group that cannot be found is passed on as null along with a null calculator, and the
  // template is still processed.
  m_calculatorSection.SetData(group ? group->GetCalculatorGroupValue() : ICalculatorPtr(), group, m_unitFactor,
                              m_unitName, m_threeDecimals);
  ProcessSectionTemplate(m_calculatorSection, u"TemplateUT_Calculator.htm");
}

// ---- The two report kinds --------------------------------------------------------------------

CReportUT_UT::CReportUT_UT(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                           const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                           const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                           const CString* groupUnitNames, const bool& threeDecimals,
                           const CString& inspectionFileName, const int& characterisationFlag,
                           const int& headerValue1, const int& headerValue2, const eProbeFrequency& probeFrequency,
                           const BYTE& currentGroup, const CUTReadingUtil& readingUtil,
                           const CUTReadingUtil::SReadingInfo* readingTable, const double* linearTcgUnitFactors)
    : CReportUTBase(owner, templateFolder1, templateFolder2, templateSet, std::move(document), headerText, unitFactor,
                    unitName, groupUnitFactors, groupUnitNames, threeDecimals, inspectionFileName,
                    characterisationFlag, headerValue1, headerValue2, probeFrequency, currentGroup, readingUtil,
                    readingTable, linearTcgUnitFactors, std::make_unique<CGroupSectionUT>(),
                    std::make_unique<CReportSectionProbeUT>()) {}

CString CReportUT_UT::GetMainTemplateName() { return u"TemplateUT.htm"; }
CString CReportUT_UT::GetGroupTemplateName() { return u"TemplateUT_GroupUT_UT.htm"; }

// The law file flag is not used by this report kind. The method relies on m_group, m_channel,
// m_probe0 and m_wedge0 as set by OutputSetupChannel.
void CReportUT_UT::SetSetupSectionContext(bool) {
  // The first patch is passed for every channel, or null when the document has no mechanical part.
  m_setupSection->SetData(m_channel, m_probe0, m_wedge0, m_unitFactor, m_unitName, m_groupUnitFactors,
                          m_groupUnitNames, m_group, m_threeDecimals, static_cast<int>(m_group->GetSoundPathValue()),
                          static_cast<int>(m_probeFrequency), m_hideSkew, m_groupIndex, &m_moduleInformation,
                          m_mechanical ? m_mechanical->GetPatchValue(0) : IPatchPtr());
}

CReportUT_PA::CReportUT_PA(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                           const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                           const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                           const double* trueDepthUnitFactors, const CString* groupUnitNames,
                           const bool& threeDecimals, const CString& inspectionFileName,
                           const int& characterisationFlag, const int& headerValue1, const int& headerValue2,
                           const eProbeFrequency& probeFrequency, const BYTE& currentGroup,
                           const CUTReadingUtil& readingUtil, const CUTReadingUtil::SReadingInfo* readingTable,
                           const double* linearTcgUnitFactors)
    : CReportUTBase(owner, templateFolder1, templateFolder2, templateSet, std::move(document), headerText, unitFactor,
                    unitName, groupUnitFactors, groupUnitNames, threeDecimals, inspectionFileName,
                    characterisationFlag, headerValue1, headerValue2, probeFrequency, currentGroup, readingUtil,
                    readingTable, linearTcgUnitFactors, std::make_unique<CGroupSectionPA>(),
                    std::make_unique<CReportSectionProbePA>()),
      m_trueDepthUnitFactors(trueDepthUnitFactors) {}

CString CReportUT_PA::GetMainTemplateName() { return u"TemplatePA.htm"; }
CString CReportUT_PA::GetGroupTemplateName() { return u"TemplateUT_GroupUT_PA.htm"; }

void CReportUT_PA::SetSetupSectionContext(bool) {
  // The cast is unchecked and holds only because the constructor above creates the setup section
  // as a CGroupSectionPA. Passing another type there would make this call undefined. The separate
  // method exists to carry the true depth factors, which the common SetData does not take.
  static_cast<CGroupSectionPA&>(*m_setupSection)
      .SetDataPA(m_channel, m_probe0, m_wedge0, m_unitFactor, m_unitName, m_groupUnitFactors, m_trueDepthUnitFactors,
                 m_groupUnitNames, m_group, m_threeDecimals, static_cast<int>(m_group->GetSoundPathValue()),
                 static_cast<int>(m_probeFrequency), m_hideSkew, m_groupIndex, &m_moduleInformation,
                 m_mechanical ? m_mechanical->GetPatchValue(0) : IPatchPtr());
}
