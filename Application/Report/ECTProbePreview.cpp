/*
 * Shows an eddy-current probe file as a page of nested templates: the probe, its groups and the
 * elements of each group. The constructor loads the probe and keeps it only if it could be read,
 * and Build generates the page from it. OutputGroups sets the current group and runs the group
 * template, and an element section inside that template leads to OutputElements, which works on
 * the group just set. The builder owns the probe record; the three sections hold plain pointers
 * into it.
 */
#include "Application/Report/ECTProbePreview.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Application/Fileformats/CECTProbeInformation.h"
#include "Application/Report/FilePreviewStrings.h"
#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "Platform/Kernel/CStreams.h"

using report::LoadReportString;

namespace {

constexpr int kCaptionPreviewProbeECT = 32956;
constexpr char16_t kGroupTemplate[] = u"TemplatePreviewProbeECTGroup.htm";
constexpr char16_t kElementTemplate[] = u"TemplatePreviewProbeECTElement.htm";

// Keywords the probe section knows and leaves empty: the record has no such values.
constexpr const char16_t* kEmptyProbeValues[] = {
    u"PROBE_NUMBER_ELEMENT",        u"PROBE_LOWER_FREQUENCY",       u"PROBE_HIGHER_FREQUENCY",
    u"PROBE_BANDWITH",              u"PROBE_CHARACTERIZATION_DATE", u"PROBE_CHARACTERIZATION_TIME",
    u"PROBE_GAIN_REFERENCE",        u"PROBE_BLOCK_NAME",            u"PROBE_PROCEDURE_NAME"};

// The format must hold exactly one conversion, and it must be for a double, since the arguments of
// Format are not converted to match it.
void WriteFormatted(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  WriteText(text);
}

void WriteNumber(int value) {
  CString text;
  text.Format(u"%d", value);
  WriteText(text);
}

}  // namespace

// ---- Sections --------------------------------------------------------------------------------

CECTProbeSection::CECTProbeSection() : CReportSection(kCaptionPreviewProbeECT) {}

// The pointer is null when no probe was loaded. GetValue uses it untested and depends on
// OutputKeyword, which drops all tags in that case.
void CECTProbeSection::SetProbe(const CECTProbeInformation* probe, double unitFactor, const CString& unitName) {
  m_probe = probe;
  m_unitFactor = unitFactor;
  m_unitName = unitName;
}

void CECTProbeSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_PROBE_MODEL", IDS_PREVIEW_PROBE_MODEL},
      {u"TITLE_PROBE_SERIAL_NUMBER", IDS_PREVIEW_PROBE_SERIAL},
      {u"TITLE_PROBE_NUMBER_ELEMENT", IDS_PREVIEW_PROBE_ELEMENT_QTY},
      {u"TITLE_PROBE_LOWER_FREQ", IDS_PREVIEW_LOWER_FREQUENCY},
      {u"TITLE_PROBE_HIGHER_FREQ", IDS_PREVIEW_HIGHER_FREQUENCY},
      {u"TITLE_PROBE_BANDWIDTH", IDS_PREVIEW_BANDWIDTH_MHZ},
      {u"TITLE_PROBE_CHARACTERIZATION_DATE", IDS_PREVIEW_DATE},
      {u"TITLE_PROBE_CHARACTERIZATION_TIME", IDS_PREVIEW_TIME},
      {u"TITLE_PROBE_GAIN_REFERENCE", IDS_PREVIEW_GAIN_REFERENCE},
      {u"TITLE_PROBE_BLOCK_NAME", IDS_PREVIEW_BLOCK_NAME},
      {u"TITLE_PROBE_PROCEDURE_NAME", IDS_PREVIEW_PROCEDURE_NAME},
  };
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CECTProbeSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"PROBE_MODEL") {
    WriteText(m_probe->m_model);
  } else if (keyword == u"PROBE_SERIAL_NUMBER") {
    WriteText(m_probe->m_serialNumber);
  } else if (report::IsOneOf(keyword, kEmptyProbeValues)) {
    // Writing an empty text still answers the tag, so it is not reported as unsupported.
    WriteText(CString());
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// Called before each run of the group template. The number is the group's position counted from 1,
// and the pointer must stay valid while that template is processed.
void CECTProbeGroupSection::SetGroup(const CECTProbeGroup* group, int number, double unitFactor,
                                     const CString& unitName) {
  m_group = group;
  m_groupNumber = number;
  m_unitFactor = unitFactor;
  m_unitName = unitName;
}

// Also answers the headings for the element, scan offset and index offset, because the element
// section writes nothing for title tags.
void CECTProbeGroupSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {
      {u"TITLE_PROBE_NUMBER_ELEMENT", IDS_PREVIEW_PROBE_ELEMENT_QTY},
      {u"TITLE_PROBE_BANDWIDTH", IDS_PREVIEW_BANDWIDTH_MHZ},
      {u"TITLE_PROBE_GROUP", 33100},
      {u"TITLE_PROBE_SCAN_OFFSET", 33101},
      {u"TITLE_PROBE_INDEX_OFFSET", 33102},
      {u"TITLE_PROBE_ELEMENT", 33103},
  };
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CECTProbeGroupSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"PROBE_NUMBER_ELEMENT") {
    WriteNumber(m_group->m_elementCount);
  } else if (keyword == u"PROBE_BANDWIDTH") {
    // The record holds the band in hundredths of a kilohertz.
    CString text;
    // A band held as 10000 to 250000 is written as 100.000 - 2500.000 Khz.
    text.Format(u"%.3f - %.3f Khz", m_group->m_lowerFrequency * 0.01, m_group->m_higherFrequency * 0.01);
    WriteText(text);
  } else if (keyword == u"PROBE_GROUP") {
    WriteNumber(m_groupNumber);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

void CECTProbeElementSection::SetElement(const CECTProbeElement* element, int number, double unitFactor,
                                         const CString& unitName) {
  m_element = element;
  m_elementNumber = number;
  m_unitFactor = unitFactor;
  m_unitName = unitName;
}

// Overrides the base so that a title tag in an element template writes nothing instead of being
// reported as unsupported.
void CECTProbeElementSection::GetTitle(const CString&, const CString&) {}

void CECTProbeElementSection::GetValue(const CString& keyword, const CString& parameters) {
  // Offsets are held in tenths.
  if (keyword == u"PROBE_SCAN_OFFSET") {
    // With the six decimals of %f, a held offset of 125 is written as 12.500000.
    WriteFormatted(u"%f", m_element->m_scanOffset * 0.1);
  } else if (keyword == u"PROBE_INDEX_OFFSET") {
    WriteFormatted(u"%f", m_element->m_indexOffset * 0.1);
  } else if (keyword == u"PROBE_ELEMENT") {
    WriteNumber(m_elementNumber);
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}

// ---- The builder -----------------------------------------------------------------------------

CECTProbePreviewBuilder::CECTProbePreviewBuilder(HWND owner, const CString& templateFolder1,
                                                 const CString& templateFolder2, const CString&,
                                                 double unitFactor, const CString& unitName,
                                                 const bool& threeDecimals, const CString& probePath)
    : CFilePreviewBuilder(owner, templateFolder1, templateFolder2, IHXTIFF50Ptr(), threeDecimals),
      m_unitFactor(unitFactor),
      m_unitName(unitName) {
  // The file is read once, here; Build works from the record in memory and does not see later
  // changes to the file.
  LoadProbe(probePath);
}

CECTProbePreviewBuilder::~CECTProbePreviewBuilder() = default;

// Checks the version word before the whole file is read. The first two bytes, low byte first, must
// give 1 or 2: 02 00 gives 2 and passes, 00 01 gives 256 and is refused. A file refused here
// leaves m_probe untouched, which is null when the constructor calls.
void CECTProbePreviewBuilder::LoadProbe(const CString& path) {
  uint8_t version[2] = {};
  size_t read = 0;
  if (FILE* file = _wfopen(path, u"rb")) {
    read = std::fread(version, 1, sizeof version, file);
    std::fclose(file);
  }
  const int word = version[0] | (version[1] << 8);
  // The length has to be tested too: a file of the single byte 01 would otherwise pass as version
  // 1, as the second byte starts at 0. A file that could not be opened has a length of 0 and ends
  // here as well.
  if (read != sizeof version || (word != 1 && word != 2)) return;
  if (!m_probe) m_probe = std::make_unique<CECTProbeInformation>();
  // A cut file is no probe to show.
  if (m_probe->ReadFile(path) == 0) m_probe.reset();
}

// Generates a page even without a probe; the tags then write nothing.
bool CECTProbePreviewBuilder::Build(const CString& outputPath) {
  // HandleKeyword answers only for an active section, so this guard has to live until Generate has
  // returned.
  report::BusySection busy(m_probeSection);
  m_probeSection.SetProbe(m_probe.get(), m_unitFactor, m_unitName);
  return Generate(outputPath, u"TemplatePreviewProbeECT.htm", IDS_PREVIEW_PROBE);
}

void CECTProbePreviewBuilder::PrepareSections() {
  PreparePreviewSections();
  // The group and element sections get no context, as their values use neither the folders nor the
  // number of decimals.
  m_probeSection.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CECTProbePreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  static const report::SectionName kSections[] = {{u"PREVIEW_PROBE", kSectionPreviewProbe},
                                                  {u"PREVIEW_PROBE_GROUP", kSectionPreviewProbeGroup},
                                                  {u"PREVIEW_PROBE_ELEMENT", kSectionPreviewProbeElement}};
  if (!report::FindSectionId(kSections, sectionName, id)) CFilePreviewBuilder::GetSectionId(sectionName, id);
}

void CECTProbePreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  // Keeps the sections away from a null record. It comes before the switch, so the tags that would
  // go to the base class are dropped too.
  if (!m_probe) return;
  switch (id) {
    case kSectionPreviewProbe: m_probeSection.HandleKeyword(keyword, parameters); break;
    case kSectionPreviewProbeGroup: m_groupSection.HandleKeyword(keyword, parameters); break;
    case kSectionPreviewProbeElement: m_elementSection.HandleKeyword(keyword, parameters); break;
    default: CFilePreviewBuilder::OutputKeyword(id, keyword, parameters); break;
  }
}

void CECTProbePreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  if (!m_probe) return;
  switch (id) {
    // Nothing to expand: the probe's tags are answered directly from the page template that Build
    // starts.
    case kSectionPreviewProbe: break;
    case kSectionPreviewProbeGroup: OutputGroups(); break;
    case kSectionPreviewProbeElement: OutputElements(); break;
    default: CFilePreviewBuilder::OutputSection(id, parameters); break;
  }
}

void CECTProbePreviewBuilder::OutputGroups() {
  // A group template that asks for the groups again gets nothing; without this test it would
  // expand itself without end.
  if (m_groupSection.IsActive()) return;
  report::BusySection busy(m_groupSection);
  // The members may claim more groups than the record has tables for.
  const int count = std::min<int>(m_probe->m_groupCount, CECTProbeInformation::kMaxGroups);
  for (int g = 0; g < count; ++g) {
    // Set before the template is processed, because OutputElements reads it when the template
    // reaches the element section.
    m_currentGroup = &m_probe->m_groups[g];
    TemplateStream stream = OpenTemplate(kGroupTemplate);
    // A template that cannot be opened skips this group without a message.
    if (!stream) continue;
    m_groupSection.SetGroup(m_currentGroup, g + 1, m_unitFactor, m_unitName);
    ProcessTemplate(stream.get());
  }
}

void CECTProbePreviewBuilder::OutputElements() {
  // The group is null until OutputGroups has set one, so an element section placed ahead of the
  // groups writes nothing. The second test stops an element template from expanding itself.
  if (m_currentGroup == nullptr || m_elementSection.IsActive()) return;
  report::BusySection busy(m_elementSection);
  // By index offset taken as a whole number; equal offsets keep their record order.
  const int count = std::min<int>(m_currentGroup->m_elementCount, CECTProbeGroup::kMaxElements);
  // Indexes are sorted and not the elements, so the record stays as read and each element can
  // still be shown with its own number.
  std::vector<int> order(static_cast<size_t>(count));
  for (int e = 0; e < count; ++e) order[static_cast<size_t>(e)] = e;
  const auto wholeIndexOffset = [&](int e) {
    return static_cast<int64_t>(m_currentGroup->m_elements[e].m_indexOffset);
  };
  // Index offsets 30, 10, 30, 20 give the order 1, 3, 0, 2, so the rows show elements 2, 4, 1 and
  // 3. A plain sort could swap the two equal ones.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return wholeIndexOffset(a) < wholeIndexOffset(b); });
  for (int e : order) {
    m_currentElement = &m_currentGroup->m_elements[e];
    TemplateStream stream = OpenTemplate(kElementTemplate);
    if (!stream) continue;
    // The number is the element's place in the record, not its row in the sorted list.
    m_elementSection.SetElement(m_currentElement, e + 1, m_unitFactor, m_unitName);
    ProcessTemplate(stream.get());
  }
}
