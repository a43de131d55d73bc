/*
 * Builds preview pages for single probe and wedge files by reading the file into a record and
 * running an HTML template whose tags are answered from that record. The concrete constructors
 * load the record and note the outcome in a flag, and Build refuses to write a page when the flag
 * is false. During generation the tag names become ids in GetSectionId, and OutputKeyword and
 * OutputSection route those ids to the parameters section or on to CFilePreviewBuilder. The probe
 * and wedge base classes hold this flow, while their subclasses supply the record type, its
 * section and the template name.
 */
#include "Application/Report/ProbeWedgePreviewBuilders.h"

#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Report/FilePreviewStrings.h"
#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Application/Report/HtmlWriter.h"

namespace {

// Reads a record of any file kind; only a record that was taken whole counts.
template <class Record>
std::unique_ptr<Record> ReadRecord(const CString& path) {
  auto record = std::make_unique<Record>();
  // Success is exactly 1, so this is not a test for non-zero. With any other result the partly
  // filled record is destroyed and the caller receives null, which the loaders turn into false.
  if (record->Read(path) != 1) record.reset();
  return record;
}

}  // namespace

// The characterisation is looked up in the "CRS" folder beside the probe file, under the probe
// file's name; the folder is never made here, since a preview leaves the medium as it found it.
CProbePreviewBuilder::CProbePreviewBuilder(HWND owner, const CString& templateFolder1,
                                           const CString& templateFolder2, double unitFactor,
                                           const CString& unitName, const bool& threeDecimals,
                                           const CString& probePath)
    : CFilePreviewBuilder(owner, templateFolder1, templateFolder2, IHXTIFF50Ptr(), threeDecimals),
      m_unitFactor(unitFactor),
      m_unitName(unitName),
      m_characterizationFolder(CFilenameUtil::GetPath(probePath) + u"CRS\\") {
  // For a probe file P7 in folder Probes this reads Probes\CRS\P7.crs. The assignment stands in
  // the body because m_characterization is declared before m_characterizationFolder, and an
  // initializer for it would run before the folder text exists. A failed read leaves null, which
  // only suppresses the characterization block and does not stop the probe page.
  m_characterization = ReadRecord<CUTProbeCharacterisation2>(
      m_characterizationFolder + CFilenameUtil::GetFilenameWithoutExtension(probePath) + u".crs");
}

// Defaulted here and not in the header, because destroying the unique_ptr needs the complete
// CUTProbeCharacterisation2 type, which the header only declares.
CProbePreviewBuilder::~CProbePreviewBuilder() = default;

void CProbePreviewBuilder::PrepareSections() {
  PreparePreviewSections();
  // ProbeSection() is virtual, so this reaches the section owned by the concrete builder. It must
  // not be called from this class's constructor, where the derived part does not exist yet.
  ProbeSection().SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

// Names are matched exactly, including case. A name not known here goes to the base class, which
// then decides what id receives.
void CProbePreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName == u"PREVIEW_PROBE") {
    id = kSectionPreviewProbe;
  } else if (sectionName == u"PREVIEW_PROBE_CHARACTERIZATION") {
    id = kSectionPreviewProbeCharacterization;
  } else {
    CFilePreviewBuilder::GetSectionId(sectionName, id);
  }
}

void CProbePreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  if (id == kSectionPreviewProbe) {
    ProbeSection().HandleKeyword(keyword, parameters);
  } else if (id == kSectionPreviewProbeCharacterization) {
    m_characterizationSection.HandleKeyword(keyword, parameters);
  } else {
    CFilePreviewBuilder::OutputKeyword(id, keyword, parameters);
  }
}

void CProbePreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  if (id == kSectionPreviewProbe) {
    // PREVIEW_PROBE supplies fields only and has no block template of its own, so a request for it
    // as a block is reported.
    ReportUnsupportedTag();
  } else if (id == kSectionPreviewProbeCharacterization) {
    // Without a characterisation record the tag writes nothing.
    if (!HasProbe() || !m_characterization) return;
    // The section gets a raw pointer while the builder keeps ownership of the record. Data has to
    // be set before the template runs, since the template's keywords are answered from it through
    // OutputKeyword.
    m_characterizationSection.SetCharacterization(m_characterization.get(), m_characterizationFolder,
                                                  ProbeSerialNumber());
    ProcessSectionTemplate(m_characterizationSection, u"TemplatePreviewProbeUT_Characterization.htm");
  } else {
    CFilePreviewBuilder::OutputSection(id, parameters);
  }
}

// Shared body of both probe Build methods. The section is activated and given its record before
// Generate, because the keywords are resolved while Generate runs. The result is kept in a local
// so that the section is switched off again whether Generate returns true or false.
bool CProbePreviewBuilder::BuildProbePage(const CString& outputPath, const CString& templateName) {
  if (!m_probeLoaded) return false;
  ProbeSection().SetActive(1);
  SetProbeOnSection();
  const bool written = Generate(outputPath, templateName, IDS_PREVIEW_PROBE);
  ProbeSection().SetActive(0);
  return written;
}

CPAProbePreviewBuilder::CPAProbePreviewBuilder(HWND owner, const CString& templateFolder1,
                                               const CString& templateFolder2, const CString& documentRoot,
                                               double unitFactor, const CString& unitName,
                                               const bool& threeDecimals, const CString& probePath)
    : CProbePreviewBuilder(owner, templateFolder1, templateFolder2, unitFactor, unitName, threeDecimals,
                           probePath) {
  // The load has to happen in this constructor and not in the base one: LoadProbe is pure virtual
  // there, and m_probe is constructed only after the base class is finished.
  m_probeLoaded = LoadProbe(probePath);
}
CPAProbePreviewBuilder::~CPAProbePreviewBuilder() = default;

bool CPAProbePreviewBuilder::LoadProbe(const CString& path) {
  // The assignment replaces any earlier record, also when the new read fails, so m_probe is either
  // a completely read record or null.
  m_probe = ReadRecord<CUT_PAProbeInformation>(path);
  return m_probe != nullptr;
}
CString CPAProbePreviewBuilder::ProbeSerialNumber() const {
  // Without a record the serial number is an empty string, so callers need no check of their own.
  return m_probe ? m_probe->GetProbeSerialNumber() : CString();
}
// Length values are stored without conversion here; the factor and the unit name travel together
// so that the section can show both consistently.
void CPAProbePreviewBuilder::SetProbeOnSection() { m_probeSection.SetProbe(m_probe.get(), m_unitFactor, m_unitName); }
bool CPAProbePreviewBuilder::Build(const CString& outputPath) {
  return BuildProbePage(outputPath, u"TemplatePreviewProbeUT_PA.htm");
}

CUTProbePreviewBuilder::CUTProbePreviewBuilder(HWND owner, const CString& templateFolder1,
                                               const CString& templateFolder2, const CString& documentRoot,
                                               double unitFactor, const CString& unitName,
                                               const bool& threeDecimals, const CString& probePath)
    : CProbePreviewBuilder(owner, templateFolder1, templateFolder2, unitFactor, unitName, threeDecimals,
                           probePath) {
  // Loaded here for the same reason as in the phased-array builder: the virtual call and m_probe
  // are usable only once the base constructor is done.
  m_probeLoaded = LoadProbe(probePath);
}
CUTProbePreviewBuilder::~CUTProbePreviewBuilder() = default;

bool CUTProbePreviewBuilder::LoadProbe(const CString& path) {
  m_probe = ReadRecord<CUT_UTProbeInformation>(path);
  return m_probe != nullptr;
}
CString CUTProbePreviewBuilder::ProbeSerialNumber() const {
  return m_probe ? m_probe->GetProbeSerialNumber() : CString();
}
void CUTProbePreviewBuilder::SetProbeOnSection() { m_probeSection.SetProbe(m_probe.get(), m_unitFactor, m_unitName); }
bool CUTProbePreviewBuilder::Build(const CString& outputPath) {
  return BuildProbePage(outputPath, u"TemplatePreviewProbeUT_UT.htm");
}

CWedgePreviewBuilder::CWedgePreviewBuilder(HWND owner, const CString& templateFolder1,
                                           const CString& templateFolder2, double unitFactor,
                                           const CString& unitName, const bool& threeDecimals)
    : CFilePreviewBuilder(owner, templateFolder1, templateFolder2, IHXTIFF50Ptr(), threeDecimals),
      m_unitFactor(unitFactor),
      m_unitName(unitName) {}

CWedgePreviewBuilder::~CWedgePreviewBuilder() = default;

void CWedgePreviewBuilder::PrepareSections() {
  PreparePreviewSections();
  // Runs after the general preview preparation and gives the concrete wedge section its file
  // folders and number of decimals.
  WedgeSection().SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CWedgePreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName == u"PREVIEW_WEDGE") {
    id = kSectionPreviewWedge;
  } else {
    CFilePreviewBuilder::GetSectionId(sectionName, id);
  }
}

void CWedgePreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  if (id == kSectionPreviewWedge) {
    // Without a loaded wedge the keyword is dropped silently and is not passed to the base class,
    // which does not get to see this id.
    if (m_wedgeLoaded) WedgeSection().HandleKeyword(keyword, parameters);
  } else {
    CFilePreviewBuilder::OutputKeyword(id, keyword, parameters);
  }
}

void CWedgePreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  if (id == kSectionPreviewWedge) {
    if (m_wedgeLoaded) ReportUnsupportedTag();
  } else {
    CFilePreviewBuilder::OutputSection(id, parameters);
  }
}

// Mirrors BuildProbePage: no record means no page, and the section is active only for the duration
// of Generate.
bool CWedgePreviewBuilder::BuildWedgePage(const CString& outputPath, const CString& templateName) {
  if (!m_wedgeLoaded) return false;
  WedgeSection().SetActive(1);
  SetWedgeOnSection();
  const bool written = Generate(outputPath, templateName, IDS_PREVIEW_WEDGE);
  WedgeSection().SetActive(0);
  return written;
}

CPAWedgePreviewBuilder::CPAWedgePreviewBuilder(HWND owner, const CString& templateFolder1,
                                               const CString& templateFolder2, const CString& documentRoot,
                                               double unitFactor, const CString& unitName,
                                               const bool& threeDecimals, const CString& wedgePath)
    : CWedgePreviewBuilder(owner, templateFolder1, templateFolder2, unitFactor, unitName, threeDecimals) {
  m_wedgeLoaded = LoadWedge(wedgePath);
}
CPAWedgePreviewBuilder::~CPAWedgePreviewBuilder() = default;

bool CPAWedgePreviewBuilder::LoadWedge(const CString& path) {
  m_wedge = ReadRecord<CUT_PAWedgeInformation>(path);
  return m_wedge != nullptr;
}
void CPAWedgePreviewBuilder::SetWedgeOnSection() {
  // Unlike the probe sections, the wedge sections also take the three-decimals switch directly, in
  // addition to the decimals given by SetContext.
  m_wedgeSection.SetWedge(m_wedge.get(), m_unitFactor, m_unitName, m_threeDecimals);
}
bool CPAWedgePreviewBuilder::Build(const CString& outputPath) {
  return BuildWedgePage(outputPath, u"TemplatePreviewWedgePA.htm");
}

CUTWedgePreviewBuilder::CUTWedgePreviewBuilder(HWND owner, const CString& templateFolder1,
                                               const CString& templateFolder2, const CString& documentRoot,
                                               double unitFactor, const CString& unitName,
                                               const bool& threeDecimals, const CString& wedgePath)
    : CWedgePreviewBuilder(owner, templateFolder1, templateFolder2, unitFactor, unitName, threeDecimals) {
  // The flag stays false when the file could not be read completely, and Build then returns false
  // without calling Generate.
  m_wedgeLoaded = LoadWedge(wedgePath);
}
CUTWedgePreviewBuilder::~CUTWedgePreviewBuilder() = default;

bool CUTWedgePreviewBuilder::LoadWedge(const CString& path) {
  m_wedge = ReadRecord<CUT_UTWedgeInformation>(path);
  return m_wedge != nullptr;
}
void CUTWedgePreviewBuilder::SetWedgeOnSection() {
  m_wedgeSection.SetWedge(m_wedge.get(), m_unitFactor, m_unitName, m_threeDecimals);
}
bool CUTWedgePreviewBuilder::Build(const CString& outputPath) {
  return BuildWedgePage(outputPath, u"TemplatePreviewWedgeUT.htm");
}
