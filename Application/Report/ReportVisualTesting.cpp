#include "Application/Report/ReportVisualTesting.h"

#include "Platform/Kernel/SystemTime.h"
#include "System/Boardaccess/ModuleIdentification.h"

namespace {

constexpr int kReportCaption = 20317;

CString WithSet(const CString& folder, const CString& set) { return folder + set + u"\\"; }

}  // namespace

// ---- Sections --------------------------------------------------------------------------------

void CReportSectionLayoutVT::GetReadingTitle(const int&, const int&, CString& text) { text.Empty(); }
void CReportSectionLayoutVT::GetReadingValue(const int&, const int&, CString& text) { text.Empty(); }

void CReportSectionHeaderVT::GetSetupFileName(CString& text) { text = u"Default.jpg"; }

void CReportSectionHeaderVT::GetInspectionDate(CString& text) {
  // What is inspected is in front of the camera now.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  text.Format(u"%04d / %02d / %02d", now.wYear, now.wMonth, now.wDay);
}

void CReportSectionHeaderVT::GetHeaderText(CString& text) { text.Empty(); }

// ---- The report ------------------------------------------------------------------------------

CReportVisualTesting::CReportVisualTesting(HWND owner, const CString& templateFolder1,
                                           const CString& templateFolder2, const CString& templateSet,
                                           const CString& headerText, const bool& threeDecimals,
                                           const CString& inspectionFileName)
    : CInspectionReportBuilder(owner, WithSet(templateFolder1, templateSet), WithSet(templateFolder2, templateSet),
                               IHXTIFF50Ptr(), headerText, threeDecimals, inspectionFileName) {}

CReportVisualTesting::~CReportVisualTesting() = default;

bool CReportVisualTesting::Build(const CString& outputPath) {
  m_platformWord = static_cast<uint16_t>(ReadInfo(&m_platformRecord) & 0xFFFF);
  m_moduleReadResult = moduleID_ReadModuleInfo(&m_moduleRecord);
  return Generate(outputPath, u"TemplateVT.htm", kReportCaption);
}

void CReportVisualTesting::PrepareSections() {
  CInspectionReportBuilder::PrepareSections();
  CReportSection* sections[] = {&m_layoutSection, &m_footerSection, &m_headerSection};
  for (CReportSection* section : sections) {
    section->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
}

void CReportVisualTesting::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName.IsEmpty()) {
    id = kSectionUnknown;
  } else if (sectionName == u"LAYOUT") {
    id = kLayout;
  } else if (sectionName == u"REPORT_FOOTER") {
    id = kFooter;
  } else if (sectionName == u"REPORT_HEADER") {
    id = kHeader;
  } else {
    CInspectionReportBuilder::GetSectionId(sectionName, id);
  }
}

void CReportVisualTesting::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  switch (id) {
    case kLayout: m_layoutSection.HandleKeyword(keyword, parameters); break;
    case kFooter: m_footerSection.HandleKeyword(keyword, parameters); break;
    case kHeader: m_headerSection.HandleKeyword(keyword, parameters); break;
    default: CInspectionReportBuilder::OutputKeyword(id, keyword, parameters); break;
  }
}

void CReportVisualTesting::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kLayout:
      if (!m_layoutSection.IsActive()) m_layoutSection.SetData(CString(), 0, m_owner);
      ProcessSectionTemplate(m_layoutSection, u"Template_Layout_VT.htm");
      break;
    case kFooter:
      if (!m_footerSection.IsActive()) m_footerSection.SetData(IReportPrintSetupPtr(), IGeneralInformationPtr());
      ProcessSectionTemplate(m_footerSection, u"Template_ReportFooter.htm");
      break;
    case kHeader:
      if (!m_headerSection.IsActive()) {
        m_headerSection.SetData(IGeneralInformationPtr(), IPreviewPtr(), IReportPrintSetupPtr(), m_setupFileName,
                                m_platformWord, reinterpret_cast<const uint8_t*>(&m_platformRecord),
                                sizeof m_platformRecord, m_moduleReadResult,
                                reinterpret_cast<const uint8_t*>(&m_moduleRecord), sizeof m_moduleRecord, 0, 0,
                                CString(), ResolveTemplatePath(u"Logo.jpg"));
      }
      ProcessSectionTemplate(m_headerSection, u"Template_ReportHeader.htm");
      break;
    default:
      CInspectionReportBuilder::OutputSection(id, parameters);
      break;
  }
}
