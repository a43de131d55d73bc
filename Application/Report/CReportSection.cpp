/*
 * Sends each tag of a report section to its title or value handler, but only while the section is
 * active. The base handlers answer that the tag is not supported, and derived sections override
 * the ones they need. A builder has to set the context and the active flag before tags arrive.
 */
#include "Application/Report/CReportSection.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"

CReportSection::CReportSection(int captionId) : m_captionId(captionId) {}
CReportSection::~CReportSection() = default;

void CReportSection::GetTitle(const CString& keyword, const CString& parameters) {
  UnsupportedKeyword(keyword, parameters);
}

void CReportSection::GetValue(const CString& keyword, const CString& parameters) {
  UnsupportedKeyword(keyword, parameters);
}

void CReportSection::HandleKeyword(const CString& keyword, const CString& parameters) {
  if (!m_active) {
    ReportTagOutsideTemplate(m_captionId);
    return;
  }
  // The prefix decides alone: TITLE_MAIN_COLORS goes to GetTitle, MAIN_COLORS to GetValue.
  if (keyword.Left(6) == u"TITLE_") {
    GetTitle(keyword, parameters);
  } else {
    GetValue(keyword, parameters);
  }
}

void CReportSection::SetContext(const CString& absoluteFilesFolder, const CString& relativeFilesFolder,
                                const int& decimals) {
  m_absoluteFilesFolder = absoluteFilesFolder;
  m_relativeFilesFolder = relativeFilesFolder;
  m_decimals = decimals;
}

void CReportSection::UnsupportedKeyword(const CString&, const CString&) { ReportUnsupportedTag(); }
void CReportSection::IgnoredKeyword(const CString&, const CString&) {}

CHtmlHeadSection::CHtmlHeadSection() : CReportSection(IDS_REPORT_HTML_HEAD) {}

// GetTitle is not overridden, so a title keyword in the head is reported as unsupported.
void CHtmlHeadSection::GetValue(const CString& keyword, const CString& parameters) {
  if (keyword == u"ENCODING") {
    WriteText(report::LoadReportString(IDS_REPORT_ENCODING));
  } else if (keyword == u"FONT_SIZE") {
    WriteText(report::LoadReportString(IDS_REPORT_FONT_SIZE));
  } else {
    UnsupportedKeyword(keyword, parameters);
  }
}
