/*
 * Builds the system information page from identification records that Build reads once, before the
 * page is generated. OutputSection gives a section object its current data and runs that section's
 * own template, whose tags come back through OutputKeyword to the same object. Section ties the
 * two together by mapping an id to its object. Ids and names not known here go to the base class.
 */
#include "Application/Report/CSystemInfoReportBuilder.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"
#include "System/Boardaccess/ModuleIdentification.h"

namespace {

constexpr int kBoardDescriptors = 4;

// Each id in this table needs a case in Section as well, because PrepareSections uses the returned
// pointer without testing it.
constexpr report::SectionName kSections[] = {
    {u"DISKSTORAGE", CSystemInfoReportBuilder::kSectionDiskStorage},
    {u"EXE", CSystemInfoReportBuilder::kSectionExe},
    {u"SYSTEMINFO", CSystemInfoReportBuilder::kSectionSystemInfo},
    {u"KEYBOARD", CSystemInfoReportBuilder::kSectionKeyboard},
    {u"REPORT_HEADER", CSystemInfoReportBuilder::kSectionReportHeader},
    {u"ACQMODULE", CSystemInfoReportBuilder::kSectionAcqModule},
    {u"ACQBOARDS", CSystemInfoReportBuilder::kSectionAcqBoards}};

}  // namespace

CSystemInfoReportBuilder::CSystemInfoReportBuilder(HWND owner, const CString& templateFolder1,
                                                   const CString& templateFolder2, const CString& moduleType,
                                                   const CString& updateProgramPath, const CString& updateImagePath,
                                                   const bool& threeDecimals, HANDLE keyboard)
    : CInspectionReportBuilder(owner, templateFolder1, templateFolder2, IHXTIFF50Ptr(), moduleType, threeDecimals,
                               CString()),
      m_updateProgramPath(updateProgramPath),
      m_updateImagePath(updateImagePath),
      m_keyboard(keyboard) {}

CSystemInfoReportBuilder::~CSystemInfoReportBuilder() = default;

bool CSystemInfoReportBuilder::Build(const CString& outputPath) {
  // Only the low 16 bits of the result are taken as the state.
  m_platformState = ReadInfo(&m_platform) & 0xFFFF;
  // Bad checksum and missing are kept; any other result is folded into valid, so the sections have
  // just three platform states to deal with.
  if (m_platformState != kPlatformRecordBadChecksum && m_platformState != kPlatformRecordMissing) {
    m_platformState = kPlatformRecordValid;
  }
  // Kept as returned, without such folding. A failed read does not stop the page: the state
  // travels with the record to the sections that show it.
  m_moduleState = moduleID_ReadModuleInfo(&m_module);
  return Generate(outputPath, u"TemplateSystemInfo.htm", IDS_REPORT_SYSTEM);
}

void CSystemInfoReportBuilder::PrepareSections() {
  CInspectionReportBuilder::PrepareSections();
  for (const auto& section : kSections) {
    Section(section.id)->SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  }
}

// Null means that the id is not one of this class's sections, and OutputKeyword relies on that to
// pass the tag to the base class.
CReportSection* CSystemInfoReportBuilder::Section(int id) {
  switch (id) {
    case kSectionDiskStorage: return &m_diskStorage;
    case kSectionExe: return &m_executables;
    case kSectionKeyboard: return &m_keyboardSection;
    case kSectionAcqModule: return &m_acquisitionModule;
    case kSectionAcqBoards: return &m_acquisitionBoard;
    case kSectionReportHeader: return &m_header;
    case kSectionSystemInfo: return &m_platformSection;
    default: return nullptr;
  }
}

// An empty name becomes the unknown id at once; the base class is asked only about a name that is
// not in the table.
void CSystemInfoReportBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName.IsEmpty()) {
    id = kSectionUnknown;
  } else if (!report::FindSectionId(kSections, sectionName, id)) {
    CInspectionReportBuilder::GetSectionId(sectionName, id);
  }
}

void CSystemInfoReportBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  if (CReportSection* section = Section(id)) {
    section->HandleKeyword(keyword, parameters);
  } else {
    CInspectionReportBuilder::OutputKeyword(id, keyword, parameters);
  }
}

// Where a section takes data, SetData must come before its template is processed, since the tags
// are answered during that processing and would otherwise show the data of an earlier request.
void CSystemInfoReportBuilder::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kSectionDiskStorage:
      ProcessSectionTemplate(m_diskStorage, u"TemplateSystemInfo_DiskStorage.htm", IDS_REPORT_SYSTEM);
      break;
    case kSectionExe: {
      // The program's information is read again at each request.
      CSystemInfo system;
      system.GetMainProcessInfo(&m_processInfo);
      m_executables.SetData(m_processInfo, m_updateProgramPath, m_updateImagePath);
      ProcessSectionTemplate(m_executables, u"TemplateSystemInfo_Exe.htm", IDS_REPORT_SYSTEM);
      break;
    }
    case kSectionSystemInfo:
      m_platformSection.SetData(m_platformState, &m_platform);
      ProcessSectionTemplate(m_platformSection, u"TemplateSystemInfo_GSystemInfo.htm", IDS_REPORT_SYSTEM);
      break;
    case kSectionKeyboard:
      m_keyboardSection.SetData(m_keyboard, m_platformState);
      ProcessSectionTemplate(m_keyboardSection, u"TemplateSystemInfo_Keyboard.htm", IDS_REPORT_SYSTEM);
      break;
    case kSectionReportHeader:
      m_header.SetData(m_platformState, &m_platform, ResolveTemplatePath(u"Logo.jpg"));
      ProcessSectionTemplate(m_header, u"TemplateSystemInfo_ReportHeader.htm", IDS_REPORT_HEADER_CAPTION);
      break;
    case kSectionAcqModule:
      m_acquisitionModule.SetData(m_moduleState, &m_module, m_moduleType);
      ProcessSectionTemplate(m_acquisitionModule, u"TemplateSystemInfo_AcqModule.htm", IDS_REPORT_SYSTEM);
      break;
    case kSectionAcqBoards:
      OutputBoards();
      break;
    default:
      CInspectionReportBuilder::OutputSection(id, parameters);
      break;
  }
}

// Runs one template per board and refills the same section object each time. The active flag also
// guards against recursion: a board template that asks for ACQBOARDS again is reported instead of
// expanding itself without end.
void CSystemInfoReportBuilder::OutputBoards() {
  if (m_acquisitionBoard.IsActive()) {
    ReportRecursion(IDS_REPORT_SYSTEM);
    return;
  }
  // The record has room for four descriptors; a larger count is a damaged record.
  const int boards = m_module.boardCount < kBoardDescriptors ? m_module.boardCount : kBoardDescriptors;
  m_acquisitionBoard.SetActive(1);
  try {
    // A count of 6 gives four passes, a count of 0 none.
    for (int i = 0; i < boards; ++i) {
      // Opened afresh for each board. If that fails, the board is reported and skipped, and the
      // loop goes on with the next.
      TemplateStream stream = OpenTemplate(u"TemplateSystemInfo_AcqBoards.htm");
      if (!stream) {
        ReportTemplateNotFound(IDS_REPORT_SYSTEM);
        continue;
      }
      m_acquisitionBoard.SetData(m_moduleState, &m_module, i);
      ProcessTemplate(stream.get());
    }
  } catch (...) {
    // A flag left at 1 would make every later request for the boards look like recursion.
    m_acquisitionBoard.SetActive(0);
    throw;
  }
  m_acquisitionBoard.SetActive(0);
}
