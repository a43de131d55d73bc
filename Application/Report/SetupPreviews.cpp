#include "Application/Report/SetupPreviews.h"

#include <cmath>

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"

using report::LoadReportString;

namespace {

constexpr int kCaptionPreviewUT = 20384;
constexpr int kCaptionPreviewECT = 20455;
constexpr UINT kSeconds = 20540;

}  // namespace

// ---- Sections --------------------------------------------------------------------------------

CUTSetupSection::CUTSetupSection() : CReportSection(kCaptionPreviewUT) {}

void CUTSetupSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {{u"TITLE_CHANNEL_QTY", 20227}};
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

void CUTSetupSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword != u"CHANNEL_QTY") {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  CString text;
  text.Format(u"%d", static_cast<int>(m_preview->GetChannelQtyValue()));
  WriteText(text);
}

CECTAcquisitionSection::CECTAcquisitionSection() : CReportSection(kCaptionPreviewECT) {}

void CECTAcquisitionSection::SetData(IPreviewECTPtr preview, double unitFactor, const CString& unitName) {
  m_preview = std::move(preview);
  m_unitFactor = unitFactor;
  m_unitName = unitName;
  m_clockFrequency = m_preview->GetFreqAcqClockValue();
  m_synchro = static_cast<int>(m_preview->GetSynchro_UseOnlyToConvertValue());
}

void CECTAcquisitionSection::GetTitle(const CString& keyword, const CString& parameters) {
  static const report::Keyword kTitles[] = {{u"TITLE_ACQUISITION", 33143},
                                            {u"TITLE_ACQUISITION_AREA", 33141},
                                            {u"TITLE_ACQUISITION_CELL_RESOLUTION", 33142}};
  if (!report::WriteTableString(kTitles, keyword)) UnsupportedKeyword(keyword, parameters);
}

CString CECTAcquisitionSection::LengthText(double value) const {
  const double shown = value * m_unitFactor;
  if (!std::isfinite(shown)) return report::NotAvailable();
  CString text;
  text.Format(u"%.*f %s", m_decimals, shown, static_cast<LPCWSTR>(m_unitName));
  return text;
}

CString CECTAcquisitionSection::ScanText(double value, bool increment) const {
  // On a timer the scan axis counts acquisition cycles, shown as time.
  if (m_synchro != 0) return LengthText(value);
  const double seconds = 1000.0 / m_clockFrequency * value;
  if (!std::isfinite(seconds)) return report::NotAvailable();
  CString text;
  text.Format(increment ? u"%.4f %s" : u"%.2f %s", seconds, static_cast<LPCWSTR>(LoadReportString(kSeconds)));
  return text;
}

void CECTAcquisitionSection::GetValue(const CString& keyword, const CString& parameters) {
  CString scan;
  CString index;
  if (keyword == u"ACQUISITION_AREA") {
    scan = ScanText(m_preview->GetScanEndValue() - m_preview->GetScanStartValue(), false);
    index = LengthText(m_preview->GetIndexEndValue() - m_preview->GetIndexStartValue());
  } else if (keyword == u"ACQUISITION_CELL_RESOLUTION") {
    scan = ScanText(m_preview->GetScanIncrementValue(), true);
    index = LengthText(m_preview->GetIndexIncrementValue());
  } else {
    UnsupportedKeyword(keyword, parameters);
    return;
  }
  CString text;
  text.Format(u"%s x %s", static_cast<LPCWSTR>(scan), static_cast<LPCWSTR>(index));
  WriteText(text);
}

// ---- Ultrasound files ------------------------------------------------------------------------

CUTSetupPreviewBuilder::CUTSetupPreviewBuilder(HWND owner, const CString& templateFolder1,
                                               const CString& templateFolder2, IHXTIFF50Ptr document,
                                               const bool& threeDecimals, const CString& fileName)
    : CFilePreviewBuilder(owner, templateFolder1, templateFolder2, std::move(document), threeDecimals),
      m_fileName(fileName) {
  if (m_document && m_preview) {
    m_previewUT = report::Optional<IPreviewUTPtr>([&](IPreviewUT** out) { return m_preview->GetPreviewUTGroup(out); });
  }
}

CUTSetupPreviewBuilder::~CUTSetupPreviewBuilder() = default;

bool CUTSetupPreviewBuilder::Build(const CString& outputPath) {
  report::BusySection file(m_fileSection);
  m_fileSection.SetSource(m_preview, m_fileName);
  report::BusySection section(m_section);
  m_section.SetPreview(m_previewUT);
  return Generate(outputPath, u"TemplatePreviewUT.htm", kCaptionPreviewUT);
}

void CUTSetupPreviewBuilder::PrepareSections() {
  PreparePreviewSections();
  m_section.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CUTSetupPreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName == u"PREVIEW_UT") {
    id = kSectionPreviewUT;
  } else {
    CFilePreviewBuilder::GetSectionId(sectionName, id);
  }
}

void CUTSetupPreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  if (id == kSectionPreviewUT) {
    m_section.HandleKeyword(keyword, parameters);
  } else {
    CFilePreviewBuilder::OutputKeyword(id, keyword, parameters);
  }
}

void CUTSetupPreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  if (id == kSectionPreviewUT) {
    ReportUnsupportedTag();
  } else {
    CFilePreviewBuilder::OutputSection(id, parameters);
  }
}

// ---- Eddy-current files ----------------------------------------------------------------------

CECTSetupPreviewBuilder::CECTSetupPreviewBuilder(HWND owner, const CString& templateFolder1,
                                                 const CString& templateFolder2, IHXTIFF50Ptr document,
                                                 const double& unitFactor, const CString& unitName,
                                                 const bool& threeDecimals)
    : CFilePreviewBuilder(owner, templateFolder1, templateFolder2, std::move(document), threeDecimals),
      m_unitFactor(unitFactor),
      m_unitName(unitName) {
  if (m_document && m_preview) {
    m_previewECT =
        report::Optional<IPreviewECTPtr>([&](IPreviewECT** out) { return m_preview->GetPreviewECTGroup(out); });
  }
}

CECTSetupPreviewBuilder::~CECTSetupPreviewBuilder() = default;

bool CECTSetupPreviewBuilder::Build(const CString& outputPath) {
  // This preview is given no file name: the file facts name the page itself.
  report::BusySection file(m_fileSection);
  m_fileSection.SetSource(m_preview, outputPath);
  return Generate(outputPath, u"TemplatePreviewECT.htm", kCaptionPreviewECT);
}

void CECTSetupPreviewBuilder::PrepareSections() {
  PreparePreviewSections();
  m_acquisitionSection.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CECTSetupPreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  static const report::SectionName kSections[] = {{u"PREVIEW_ECT", kSectionPreviewECT},
                                                  {u"PREVIEW_ECT_ACQUISITION", kSectionAcquisition},
                                                  {u"PREVIEW_ECT_SETUP_RAW", kSectionSetupRaw},
                                                  {u"PREVIEW_ECT_SETUP_MIX", kSectionSetupMix}};
  if (!report::FindSectionId(kSections, sectionName, id)) CFilePreviewBuilder::GetSectionId(sectionName, id);
}

void CECTSetupPreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  switch (id) {
    case kSectionAcquisition: m_acquisitionSection.HandleKeyword(keyword, parameters); break;
    case kSectionSetupRaw:
    case kSectionSetupMix: break;
    default: CFilePreviewBuilder::OutputKeyword(id, keyword, parameters); break;
  }
}

void CECTSetupPreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kSectionPreviewECT:
    case kSectionSetupRaw:
    case kSectionSetupMix: break;
    case kSectionAcquisition: OutputAcquisition(); break;
    default: CFilePreviewBuilder::OutputSection(id, parameters); break;
  }
}

void CECTSetupPreviewBuilder::OutputAcquisition() {
  if (m_acquisitionSection.IsActive()) return;
  report::BusySection busy(m_acquisitionSection);
  TemplateStream stream = OpenTemplate(u"TemplatePreviewECTAcquisition.htm");
  if (!stream) return;
  m_acquisitionSection.SetData(m_previewECT, m_unitFactor, m_unitName);
  ProcessTemplate(stream.get());
}
