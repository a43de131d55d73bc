/*
 * Writes the conductivity and thickness reports of an eddy-current setup by filling HTML
 * templates. Build reads the identification records and starts the main template; section names
 * found there become ids, OutputSection loads the matching section with data and processes that
 * block's own template, and the keywords inside it come back through OutputKeyword to the same
 * section. Stored values are converted to the display unit before they reach a section, so
 * sections format and classify but do not convert. The two concrete builders at the end supply the
 * names, ids, setup group and section objects, which have to be bound before Build runs.
 */
#include "Application/Report/ReportECTMeasures.h"

#include "Application/Fileformats/CMaterialConductivityTextParser.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "System/Boardaccess/ModuleIdentification.h"

using report::LoadReportString;

namespace {

constexpr int kCaptionReport = 20388;
constexpr int kCaptionHeader = 32865;
constexpr UINT kKilohertz = 20529;
// First of three consecutive strings in class order. The class number is added to it, so a value
// over the second threshold (class 2) takes 33221 + 2 = 33223.
constexpr UINT kColorStrings = 33221;  // blue, green, red

// Adds a backslash after the set but none between root and set, so the root must already end with
// one: "T\" and "A" give "T\A\".
CString WithSet(const CString& root, const CString& set) { return root + set + u"\\"; }

// The display unit's text; a unit the document does not define has none.
CString UnitText(EMeasureKind kind, int unit) {
  // Without this test the choices below would give any unit other than 0 the text of unit 1.
  if (unit != 0 && unit != 1) return CString();
  if (kind == EMeasureKind::Conductivity) return LoadReportString(unit == 0 ? 33196 : 33197);
  return LoadReportString(unit == 0 ? 33213 : 33214);
}

// A stored value in the display unit: %IACS or MS/m, millimetres or inches.
double Shown(EMeasureKind kind, double stored, int unit) {
  // Stored conductivity is in %IACS and 100 %IACS is 58 MS/m, hence the factor: a stored 50 shows
  // as 29 in unit 1. Any other unit leaves the number as stored.
  if (kind == EMeasureKind::Conductivity) return unit == 1 ? stored * 0.58 : stored;
  // Stored thickness is in metres: 0.002 shows as 2 in unit 0 and as about 0.0787 in unit 1. An
  // undefined unit falls through to the plain metres, and UnitText then gives an empty text.
  if (unit == 0) return stored * 1000.0;
  if (unit == 1) return stored * 39.3700787401575;
  return stored;
}

// 0 under the first threshold, 1 between both (both included), 2 over the second.
int ClassOf(double value, double threshold1, double threshold2) {
  // With thresholds 10 and 20, a value of 9.99 gives 0, both 10 and 20 give 1, and 20.01 gives 2.
  // The comparison uses the unrounded value, so 20.001 is class 2 although two decimals print it
  // as 20.00. The first threshold is expected not to exceed the second; with 20 and 10 no value
  // would reach class 1.
  if (value < threshold1) return 0;
  return value <= threshold2 ? 1 : 2;
}

// Indexed by the result of ClassOf, as are the colour names below, so the order has to stay under,
// between, over. The legend writes the same signs, which is how a reader matches a row to its
// range.
constexpr const char16_t* kSigns[] = {u"<", u"<>", u">"};
// Fixed words for callers that do not want the resource strings; the conductivity rows use them.
constexpr const char16_t* kColorNames[] = {u"blue", u"green", u"red"};

// The format must hold exactly one conversion for a double, since Format cannot check its
// arguments.
void WriteNumber(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  WriteText(text);
}

// The resource string is itself the format and must contain one string conversion for the unit.
// The cast hands Format a plain character pointer, which a variable argument list needs in place
// of a CString object.
void WriteWithUnit(UINT format, const CString& unitText) {
  CString text;
  text.Format(LoadReportString(format), static_cast<LPCWSTR>(unitText));
  WriteText(text);
}

// The class of a measured value: its sign or its colour.
bool WriteClass(const CString& keyword, double value, double threshold1, double threshold2, bool colorStrings) {
  const int c = ClassOf(value, threshold1, threshold2);
  if (keyword == u"THRESHOLD_VALUE") {
    WriteText(kSigns[c]);
  } else if (keyword == u"COLOR_VALUE") {
    WriteText(colorStrings ? LoadReportString(kColorStrings + static_cast<UINT>(c)) : CString(kColorNames[c]));
  } else {
    // False means the keyword is not a class keyword. Nothing has been written by then, so the
    // caller can still report it as unsupported.
    return false;
  }
  return true;
}

}  // namespace

// ---- Sections --------------------------------------------------------------------------------

CECTFrequencySection::CECTFrequencySection() : CReportSection(33192) {}
void CECTFrequencySection::SetData(double frequency) { m_frequency = frequency; }

void CECTFrequencySection::GetTitle(const CString& keyword, const CString& parameters) {
  // The block title and the frequency label share one string, so changing that resource changes
  // both.
  static const report::Keyword kTitles[] = {{u"TITLE_SECTION", 33192}, {u"TITLE_FREQUENCY", 33192}};
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CECTFrequencySection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword != u"VALUE_FREQUENCY") {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  CString text;
  // The stored frequency is in hertz: 250000 becomes 250.00 followed by the unit. The loaded
  // string is a temporary that lives until the end of this statement, so its pointer stays valid
  // during Format.
  text.Format(u"%.2f %s", m_frequency * 0.001, static_cast<LPCWSTR>(LoadReportString(kKilohertz)));
  WriteText(text);
}

// Common base of the title blocks. The derived constructor fixes the caption and the kind, and the
// kind later decides which unit text SetData picks.
CECTMeasureTitleSection::CECTMeasureTitleSection(int captionId, EMeasureKind kind)
    : CReportSection(captionId), m_kind(kind) {}

// Resolves the unit text once, ahead of the template, because GetTitle puts the finished text into
// its captions. A title written before this call would lack its unit.
void CECTMeasureTitleSection::SetData(int unit) {
  m_unit = unit;
  m_unitText = UnitText(m_kind, unit);
}

// Title blocks have no values.
void CECTMeasureTitleSection::GetValue(const CString&, const CString&) {}

CConductivityMaterialTitleSection::CConductivityMaterialTitleSection()
    : CECTMeasureTitleSection(33193, EMeasureKind::Conductivity) {}

void CConductivityMaterialTitleSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_SECTION_CALIBRATION", 33210}, {u"TITLE_SECTION_MATERIAL", 33193}, {u"TITLE_MATERIAL_NAME", 33194}};
  // The conductivity caption is a format that needs the unit, so it is handled apart from the
  // table, whose strings are written as they are.
  if (keyword == u"TITLE_MATERIAL_CONDUCTIVITY") {
    WriteWithUnit(33195, m_unitText);
  } else if (!report::WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

CThicknessMaterialTitleSection::CThicknessMaterialTitleSection()
    : CECTMeasureTitleSection(33193, EMeasureKind::Thickness) {}

// Thickness references carry no names, so a template that asks for TITLE_MATERIAL_NAME here ends
// in the unsupported-keyword branch.
void CThicknessMaterialTitleSection::GetTitle(const CString& keyword, const CString& parameters) {
  if (keyword == u"TITLE_MATERIAL_THICKNESS") {
    WriteWithUnit(33212, m_unitText);
  } else if (keyword == u"TITLE_SECTION_CALIBRATION") {
    WriteText(LoadReportString(33210));
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

CConductivityTitleSection::CConductivityTitleSection() : CECTMeasureTitleSection(33198, EMeasureKind::Conductivity) {}

void CConductivityTitleSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {{u"TITLE_SECTION", 33198}, {u"TITLE_THRESHOLD", 33202}};
  if (keyword == u"TITLE_MEASURE_CONDUCTIVITY") {
    WriteWithUnit(33195, m_unitText);
  } else if (!report::WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

CThicknessTitleSection::CThicknessTitleSection() : CECTMeasureTitleSection(33215, EMeasureKind::Thickness) {}

void CThicknessTitleSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {{u"TITLE_SECTION", 33215}, {u"TITLE_THRESHOLD", 33202}};
  if (keyword == u"TITLE_MEASURE_THICKNESS") {
    WriteWithUnit(33212, m_unitText);
  } else if (!report::WriteTableString(kTitles, keyword)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

CConductivityMaterialListSection::CConductivityMaterialListSection() : CReportSection(33199) {}

// Expects the value already converted. The unit serves to pick the text and does not change the
// number.
void CConductivityMaterialListSection::SetData(const CString& name, double value, int unit) {
  m_name = name;
  m_value = value;
  m_unit = unit;
  m_unitText = UnitText(EMeasureKind::Conductivity, unit);
}

// List blocks have no titles.
void CConductivityMaterialListSection::GetTitle(const CString&, const CString&) {}

void CConductivityMaterialListSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"VALUE_MATERIAL_NAME") {
    // A value no table entry has is a material of the user's own.
    WriteText(m_name.IsEmpty() ? LoadReportString(33201) : m_name);
  } else if (keyword == u"VALUE_MATERIAL_CONDUCTIVITY") {
    WriteNumber(u"%.2f", m_value);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

CThicknessMaterialListSection::CThicknessMaterialListSection() : CReportSection(33199) {}
// Takes the thickness in the display unit; the row prints three decimals, where conductivity rows
// print two.
void CThicknessMaterialListSection::SetData(double value) { m_value = value; }
// A title keyword in a row template is dropped silently and is not reported as unsupported.
void CThicknessMaterialListSection::GetTitle(const CString&, const CString&) {}

void CThicknessMaterialListSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"VALUE_MATERIAL_THICKNESS") {
    WriteNumber(u"%.3f", m_value);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

CConductivityListSection::CConductivityListSection() : CReportSection(33200) {}

// The value and both thresholds must be in the same display unit, because the class is found by
// comparing them directly.
void CConductivityListSection::SetData(double value, int unit, double threshold1, double threshold2) {
  m_value = value;
  m_unit = unit;
  m_unitText = UnitText(EMeasureKind::Conductivity, unit);
  m_threshold1 = threshold1;
  m_threshold2 = threshold2;
}

void CConductivityListSection::GetTitle(const CString&, const CString&) {}

void CConductivityListSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"VALUE_CONDUCTIVITY") {
    WriteNumber(u"%.2f", m_value);
  } else if (!WriteClass(keyword, m_value, m_threshold1, m_threshold2, false)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

CThicknessListSection::CThicknessListSection() : CReportSection(33216) {}

// Needs no unit, as the row prints a bare number and its class. Value and thresholds must still
// share one unit for the comparison to hold.
void CThicknessListSection::SetData(double value, double threshold1, double threshold2) {
  m_value = value;
  m_threshold1 = threshold1;
  m_threshold2 = threshold2;
}

void CThicknessListSection::GetTitle(const CString&, const CString&) {}

void CThicknessListSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"VALUE_THICKNESS") {
    WriteNumber(u"%.3f", m_value);
  } else if (!WriteClass(keyword, m_value, m_threshold1, m_threshold2, true)) {
    UnsupportedKeyword(keyword, parameters);
  }
}

// One class serves both reports; the kind given here selects the range texts and the unit text.
CECTLegendSection::CECTLegendSection(EMeasureKind kind) : CReportSection(33211), m_kind(kind) {}

// The thresholds arrive converted to the unit given beside them, since the range texts print the
// numbers next to that unit's text.
void CECTLegendSection::SetData(int unit, double threshold1, double threshold2) {
  m_unit = unit;
  m_unitText = UnitText(m_kind, unit);
  m_threshold1 = threshold1;
  m_threshold2 = threshold2;
}

void CECTLegendSection::GetTitle(const CString& keyword, const CString& parameters) {
  if (keyword == u"TITLE_SECTION_LEGEND") {
    WriteText(LoadReportString(33203));
  } else if (keyword == u"TITLE_THRESHOLD_UNDER") {
    WriteText(kSigns[0]);
  } else if (keyword == u"TITLE_THRESHOLD_BETWEEN") {
    WriteText(kSigns[1]);
  } else if (keyword == u"TITLE_THRESHOLD_OVER") {
    WriteText(kSigns[2]);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

void CECTLegendSection::GetValue(const CString& keyword, const CString& parameters) {
  const bool conductivity = m_kind == EMeasureKind::Conductivity;
  // Points into m_unitText and stays valid as long as that member is not changed. Format needs
  // this plain pointer for its string conversions.
  const LPCWSTR unit = m_unitText;
  CString text;
  if (keyword == u"VALUE_THRESHOLD_UNDER") {
    // The resource string must take a double and then a string, in that order. Editing the text of
    // any range means keeping the order and types of its conversions.
    text.Format(LoadReportString(conductivity ? 33204 : 33218), m_threshold1, unit);
  } else if (keyword == u"VALUE_THRESHOLD_BETWEEN") {
    // The unit is passed twice because both limits carry it: with 10 and 20 the arguments run 10,
    // unit, 20, unit.
    text.Format(LoadReportString(conductivity ? 33205 : 33219), m_threshold1, unit, m_threshold2, unit);
  } else if (keyword == u"VALUE_THRESHOLD_OVER") {
    text.Format(LoadReportString(conductivity ? 33206 : 33220), m_threshold2, unit);
  } else if (keyword == u"COLOR_VALUE_UNDER" || keyword == u"COLOR_VALUE_BETWEEN" || keyword == u"COLOR_VALUE_OVER") {
    // Gives the same numbers as ClassOf, so the legend's colours line up with the classes. The
    // last case needs no test of its own, as the outer condition admits just these three keywords.
    const UINT c = keyword == u"COLOR_VALUE_UNDER" ? 0 : keyword == u"COLOR_VALUE_BETWEEN" ? 1 : 2;
    text = LoadReportString(kColorStrings + c);
  } else {
    UnsupportedKeyword(keyword, parameters);
    // Leaves before the shared WriteText, which would otherwise run with an empty text.
    return;
  }
  WriteText(text);
}

// ---- The reports -----------------------------------------------------------------------------

CECTMeasureReportBuilder::CECTMeasureReportBuilder(HWND owner, const CString& templateRoot1,
                                                   const CString& templateRoot2, const CString& templateSetName,
                                                   IHXTIFF50Ptr document, const CString& moduleType,
                                                   const CString& setupFileName, CArray<double, double>* values)
    // These reports never use the three-decimals form.
    : CInspectionReportBuilder(owner, WithSet(templateRoot1, templateSetName), WithSet(templateRoot2, templateSetName),
                               std::move(document), moduleType, false, setupFileName),
      m_values(values) {}

CECTMeasureReportBuilder::~CECTMeasureReportBuilder() = default;

// These reports describe channel 0 of the setup. The derived constructors call this, so m_setup
// has to be in place once the base constructors have finished.
ISetupECTPtr CECTMeasureReportBuilder::SetupECT() { return m_setup->GetSetupECTValue(0); }

// Stores the addresses of sections that are members of the derived builder. It is therefore called
// from the derived constructor's body, when those members exist, and must have run before
// PrepareSections or an output method follows the pointers.
void CECTMeasureReportBuilder::BindSections(CECTMeasureTitleSection& materialTitle, CReportSection& materialList,
                                            CECTMeasureTitleSection& measureTitle, CReportSection& measureList,
                                            CECTLegendSection& legend) {
  m_materialTitleSection = &materialTitle;
  m_materialListSection = &materialList;
  m_measureTitleSection = &measureTitle;
  m_measureListSection = &measureList;
  m_legendSection = &legend;
}

bool CECTMeasureReportBuilder::Build(const CString& outputPath) {
  // Both records are read before Generate because the header block is written while it runs. A
  // failed read does not stop the report: the result codes go to the header section together with
  // the records.
  m_platformReadResult = ReadInfo(&m_platformRecord);
  m_moduleReadResult = moduleID_ReadModuleInfo(&m_moduleRecord);
  return Generate(outputPath, Names().mainTemplate, kCaptionReport);
}

void CECTMeasureReportBuilder::PrepareSections() {
  // The base prepares itself before its folders are handed on to the sections below.
  CInspectionReportBuilder::PrepareSections();
  CReportSection* sections[] = {&m_frequencySection,   m_materialTitleSection, m_materialListSection,
                                m_measureTitleSection, m_measureListSection, &m_headerSection};
  for (CReportSection* section : sections) section->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CECTMeasureReportBuilder::GetSectionId(const CString& sectionName, int& id) {
  const SMeasureNames& names = Names();
  // The row block's name is derived from the title block's name: REPORT_CONDUCTIVITY gives
  // REPORT_CONDUCTIVITY_LIST. Renaming the one in the names table renames the other.
  const CString measureList = CString(names.measureSection) + u"_LIST";
  if (sectionName == u"REPORT_HEADER") {
    id = kSectionHeader;
  } else if (sectionName == u"REPORT_FREQUENCY") {
    id = kSectionFrequency;
  } else if (sectionName == u"REPORT_MATERIAL") {
    id = kSectionMaterial;
  } else if (sectionName == u"REPORT_MATERIAL_LIST") {
    id = kSectionMaterialList;
  } else if (sectionName == names.measureSection) {
    id = names.measureId;
  } else if (sectionName == measureList) {
    id = names.measureListId;
  } else if (sectionName == u"REPORT_LEGEND") {
    id = names.legendId;
  } else {
    // A name not known here is left to the base class, which also decides about the id.
    CInspectionReportBuilder::GetSectionId(sectionName, id);
  }
}

void CECTMeasureReportBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  const SMeasureNames& names = Names();
  // Stays null when no branch matches, so the last branch has to return before the call at the
  // end.
  CReportSection* section = nullptr;
  if (id == kSectionHeader) {
    section = &m_headerSection;
  } else if (id == kSectionFrequency) {
    section = &m_frequencySection;
  } else if (id == kSectionMaterial) {
    section = m_materialTitleSection;
  } else if (id == kSectionMaterialList) {
    section = m_materialListSection;
  } else if (id == names.measureId) {
    section = m_measureTitleSection;
  } else if (id == names.measureListId) {
    section = m_measureListSection;
  } else if (id == names.legendId) {
    section = m_legendSection;
  } else {
    CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
    return;
  }
  // The section answers from the data its last SetData left, so a keyword is meaningful while
  // OutputSection is processing that section's template.
  section->HandleKeyword(keyword, parameters);
}

// Shared path for blocks written once per request. A section that is already active is skipped
// silently, which stops a template that names its own block from recursing without end. The
// template is opened before setData runs, so a missing template costs no access to the setup and
// leaves the section's old data in place.
template <class SetData>
void CECTMeasureReportBuilder::OutputBlock(CReportSection& section, const CString& templateName, SetData setData) {
  if (section.IsActive()) return;
  report::BusySection busy(section);
  TemplateStream stream = OpenTemplate(templateName);
  if (!stream) return;
  // Has to come before ProcessTemplate, during which the keywords are answered from this data.
  setData();
  ProcessTemplate(stream.get());
}

void CECTMeasureReportBuilder::OutputSection(const int& id, const CString& parameters) {
  const SMeasureNames& names = Names();
  if (id == kSectionHeader) {
    OutputHeader();
  } else if (id == kSectionFrequency) {
    OutputBlock(m_frequencySection, u"TemplateECT_Frequency.htm", [&] {
      // Takes the frequency of the first sector alone; further sectors of the probe do not appear
      // in these reports.
      m_frequencySection.SetData(SetupECT()->GetProbeECTGroupValue()->GetProbeECTSectorValue(0)->GetFrequencyValue());
    });
  } else if (id == kSectionMaterial) {
    OutputBlock(*m_materialTitleSection, names.materialTitleTemplate,
                [&] { m_materialTitleSection->SetData(GroupUnit()); });
  } else if (id == kSectionMaterialList) {
    OutputMaterialLines();
  } else if (id == names.measureId) {
    OutputBlock(*m_measureTitleSection, names.measureTitleTemplate, [&] { m_measureTitleSection->SetData(GroupUnit()); });
  } else if (id == names.measureListId) {
    OutputMeasureLines();
  } else if (id == names.legendId) {
    OutputBlock(*m_legendSection, u"TemplateECT_Legend.htm", [&] {
      // Read once so that the unit text and both converted thresholds agree.
      const int unit = GroupUnit();
      m_legendSection->SetData(unit, Shown(Kind(), GroupThreshold(1), unit), Shown(Kind(), GroupThreshold(2), unit));
    });
  } else {
    CInspectionReportBuilder::OutputSection(id, parameters);
  }
}

void CECTMeasureReportBuilder::OutputHeader() {
  if (m_headerSection.IsActive()) {
    // Unlike the other blocks, the header reports recursion, and below it a missing template,
    // under its own caption.
    ReportRecursion(kCaptionHeader);
    return;
  }
  report::BusySection busy(m_headerSection);
  TemplateStream stream = OpenTemplate(u"Template_ReportHeader.htm");
  if (!stream) {
    ReportTemplateNotFound(kCaptionHeader);
    return;
  }
  // The records go in as raw bytes with their sizes and result codes. They are members of the
  // builder, so the pointers stay valid while the template is processed.
  m_headerSection.SetData(m_generalInformation, m_preview, m_reportPrintSetup, m_setupFileName, m_platformReadResult,
                          reinterpret_cast<const uint8_t*>(&m_platformRecord), sizeof m_platformRecord,
                          m_moduleReadResult, reinterpret_cast<const uint8_t*>(&m_moduleRecord), sizeof m_moduleRecord,
                          0, 0, m_moduleType, ResolveTemplatePath(u"Logo.jpg"));
  ProcessTemplate(stream.get());
}

void CECTMeasureReportBuilder::OutputMaterialLines() {
  CReportSection& section = *m_materialListSection;
  if (section.IsActive()) return;
  report::BusySection busy(section);
  // The setup group has five numbered references, counted from 1 as in GroupMaterial. Unused ones
  // may lie between used ones, so the loop skips them and does not stop at the first.
  for (int n = 1; n <= 5; ++n) {
    const double stored = GroupMaterial(n);
    // A material of 0 is a calibration point not used.
    if (stored == 0.0) continue;
    const int unit = GroupUnit();
    const double shown = Shown(Kind(), stored, unit);
    // Opened afresh for each row, since processing works through the stream. If it does not open,
    // the row is left out and the loop goes on.
    TemplateStream stream = OpenTemplate(Names().materialListTemplate);
    if (!stream) continue;
    SetMaterialLine(shown, unit);
    ProcessTemplate(stream.get());
  }
}

void CECTMeasureReportBuilder::OutputMeasureLines() {
  CReportSection& section = *m_measureListSection;
  // Without a value array the list is simply empty; the title and legend blocks do not depend on
  // it.
  if (section.IsActive() || m_values == nullptr) return;
  report::BusySection busy(section);
  for (INT_PTR i = 0; i < m_values->GetSize(); ++i) {
    const int unit = GroupUnit();
    const double threshold1 = Shown(Kind(), GroupThreshold(1), unit);
    const double threshold2 = Shown(Kind(), GroupThreshold(2), unit);
    TemplateStream stream = OpenTemplate(Names().measureListTemplate);
    if (!stream) continue;
    // Value and thresholds pass through the same conversion, so they can be compared. With
    // thickness in unit 0, a stored 0.0015 against 0.001 and 0.002 becomes 1.5 against 1 and 2,
    // prints as 1.500 and falls in class 1.
    SetMeasureLine(Shown(Kind(), m_values->GetAt(i), unit), unit, threshold1, threshold2);
    ProcessTemplate(stream.get());
  }
}

CConductivityReportBuilder::CConductivityReportBuilder(HWND owner, const CString& templateRoot1,
                                                       const CString& templateRoot2, const CString& templateSetName,
                                                       IHXTIFF50Ptr document, const CString& moduleType,
                                                       const CString& setupFileName,
                                                       CMaterialConductivityTextParser* materials,
                                                       CArray<double, double>* values)
    : CECTMeasureGroupReportBuilder(owner, templateRoot1, templateRoot2, templateSetName, std::move(document),
                                    moduleType, setupFileName, values),
      m_materials(materials) {
  // Runs in the constructor body because it needs the setup held by the base. The group stays the
  // source of the references, thresholds and unit for the whole report.
  m_group = SetupECT()->GetECTConductivityGroupValue();
  BindSections(m_materialTitle, m_materialList, m_measureTitle, m_measureList, m_legend);
}

CConductivityReportBuilder::~CConductivityReportBuilder() = default;

// Supplies what differs from the thickness report. The table is static, so the returned reference
// outlives the call and callers may keep it.
const CECTMeasureReportBuilder::SMeasureNames& CConductivityReportBuilder::Names() const {
  // Filled by position, so the values must follow the field order of SMeasureNames. The three ids
  // must also differ from the fixed section ids: OutputSection and OutputKeyword test those first,
  // and an equal id would never reach its own branch.
  static const SMeasureNames kNames = {u"TemplateECTConductivity.htm",
                                       u"REPORT_CONDUCTIVITY",
                                       55,
                                       56,
                                       57,
                                       u"TemplateECT_Material_Conductivity_Title.htm",
                                       u"TemplateECT_Material_Conductivity_List.htm",
                                       u"TemplateECT_Conductivity_Title.htm",
                                       u"TemplateECT_Conductivity_List.htm"};
  return kNames;
}

double CConductivityReportBuilder::GroupMaterial(int n) {
  switch (n) {
    case 1: return m_group->GetMaterial1Value();
    case 2: return m_group->GetMaterial2Value();
    case 3: return m_group->GetMaterial3Value();
    case 4: return m_group->GetMaterial4Value();
    // Stands for number 5, but any number outside 1 to 4 also lands here; the caller keeps to 1 to
    // 5.
    default: return m_group->GetMaterial5Value();
  }
}

void CConductivityReportBuilder::SetMaterialLine(double shown, int unit) {
  // The lookup uses the converted value together with its unit, not the stored one. Without a
  // material table the name stays empty, and the list section then writes the text for a user's
  // own material.
  const CString name = m_materials != nullptr
                           ? m_materials->GetMaterialDescriptionbyValue(shown, static_cast<unsigned char>(unit))
                           : CString();
  m_materialList.SetData(name, shown, unit);
}

void CConductivityReportBuilder::SetMeasureLine(double shown, int unit, double threshold1, double threshold2) {
  m_measureList.SetData(shown, unit, threshold1, threshold2);
}

CThicknessReportBuilder::CThicknessReportBuilder(HWND owner, const CString& templateRoot1,
                                                 const CString& templateRoot2, const CString& templateSetName,
                                                 IHXTIFF50Ptr document, const CString& moduleType,
                                                 const CString& setupFileName, CArray<double, double>* values)
    : CECTMeasureGroupReportBuilder(owner, templateRoot1, templateRoot2, templateSetName, std::move(document),
                                    moduleType, setupFileName, values) {
  // Same order as in the conductivity builder: fetch the group, then bind the sections, both after
  // the base and the members are constructed.
  m_group = SetupECT()->GetECTThicknessGroupValue();
  BindSections(m_materialTitle, m_materialList, m_measureTitle, m_measureList, m_legend);
}

CThicknessReportBuilder::~CThicknessReportBuilder() = default;

const CECTMeasureReportBuilder::SMeasureNames& CThicknessReportBuilder::Names() const {
  // Follows the same field order as the conductivity table and takes the next three ids, so the
  // two reports share no measure or legend id.
  static const SMeasureNames kNames = {u"TemplateECTThickness.htm",
                                       u"REPORT_THICKNESS",
                                       58,
                                       59,
                                       60,
                                       u"TemplateECT_Material_Thickness_Title.htm",
                                       u"TemplateECT_Material_Thickness_List.htm",
                                       u"TemplateECT_Thickness_Title.htm",
                                       u"TemplateECT_Thickness_List.htm"};
  return kNames;
}

// Returns the reference thickness in metres, as stored; OutputMaterialLines tests it for 0 and
// then converts it.
double CThicknessReportBuilder::GroupMaterial(int n) {
  switch (n) {
    case 1: return m_group->GetThickness1Value();
    case 2: return m_group->GetThickness2Value();
    case 3: return m_group->GetThickness3Value();
    case 4: return m_group->GetThickness4Value();
    default: return m_group->GetThickness5Value();
  }
}

// The unit is dropped because the row prints a bare number; the title block above the rows names
// the unit.
void CThicknessReportBuilder::SetMaterialLine(double shown, int) { m_materialList.SetData(shown); }

// The thresholds arrive converted like the value, so the row can be classified without knowing the
// unit.
void CThicknessReportBuilder::SetMeasureLine(double shown, int, double threshold1, double threshold2) {
  m_measureList.SetData(shown, threshold1, threshold2);
}
