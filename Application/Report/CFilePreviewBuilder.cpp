/*
 * Answers the template tags that file previews share: file information and the user fields of the
 * document's preview group. The base's ProcessTemplate turns a tag's section name into an id
 * through GetSectionId and passes it to OutputSection or OutputKeyword; ids not handled here go on
 * to the base. Writing a block runs another template whose tags come back to these same methods,
 * so they are re-entered while an outer template is still being copied. PreparePreviewSections has
 * to run before that, once the page's folders are known.
 */
#include "Application/Report/CFilePreviewBuilder.h"

#include "Application/Report/HtmlWriter.h"
#include "Application/Report/ReportResources.h"
#include "Application/Report/ReportSupport.h"

CFilePreviewBuilder::CFilePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                                         IHXTIFF50Ptr document, const bool& threeDecimals)
    : CHtmlReportBuilder(owner, templateFolder1, templateFolder2, std::move(document), threeDecimals) {
  // The argument was moved into the base, so only m_document may be read here. Without a document
  // m_preview stays null, and the user field methods then write nothing.
  if (m_document) m_preview = m_document->GetPreviewGroupValue();
}

CFilePreviewBuilder::~CFilePreviewBuilder() = default;

void CFilePreviewBuilder::PreparePreviewSections() {
  CHtmlReportBuilder::PrepareSections();
  m_fileSection.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
  m_previewUserFieldSection.SetContext(m_absoluteFilesFolder, m_relativeFilesFolder, GetDecimals());
}

void CFilePreviewBuilder::GetSectionId(const CString& sectionName, int& id) {
  if (sectionName.IsEmpty()) {
    id = kSectionUnknown;
  } else if (sectionName == u"PREVIEW") {
    id = kSectionPreview;
  } else if (sectionName == u"PREVIEW_USER") {
    id = kSectionPreviewUser;
  } else if (sectionName == u"PREVIEW_USER_FIELD") {
    id = kSectionPreviewUserField;
  } else {
    CHtmlReportBuilder::GetSectionId(sectionName, id);
  }
}

void CFilePreviewBuilder::OutputSection(const int& id, const CString& parameters) {
  switch (id) {
    case kSectionPreview:
      // PREVIEW has keywords but no template of its own; PREVIEW_USER is the reverse.
      ReportUnsupportedTag();
      break;
    case kSectionPreviewUser:
      OutputPreviewUserBlock();
      break;
    case kSectionPreviewUserField:
      OutputPreviewUserField(parameters);
      break;
    default:
      CHtmlReportBuilder::OutputSection(id, parameters);
      break;
  }
}

void CFilePreviewBuilder::OutputKeyword(const int& id, const CString& keyword, const CString& parameters) {
  switch (id) {
    case kSectionPreview:
      m_fileSection.HandleKeyword(keyword, parameters);
      break;
    case kSectionPreviewUser:
      ReportUnsupportedTag();
      break;
    case kSectionPreviewUserField:
      m_previewUserFieldSection.HandleKeyword(keyword, parameters);
      break;
    default:
      CHtmlReportBuilder::OutputKeyword(id, keyword, parameters);
      break;
  }
}

void CFilePreviewBuilder::OutputPreviewUserBlock() {
  if (m_previewUserBusy) {
    ReportRecursion(IDS_REPORT_PREVIEW_USER);
    return;
  }
  // A member flag is needed because the CReportSection below is new on each call and cannot show
  // that an outer call is still running.
  m_previewUserBusy = 1;
  bool found = false;
  try {
    // Stops at the first enabled field: one is enough to write the block, and with none the
    // template is not even opened.
    for (ULONG i = 0; m_preview && !found && i < m_preview->GetPreviewUserFieldQtyValue(); ++i) {
      IPreviewUserFieldPtr field = m_preview->GetPreviewUserFieldValue(i);
      found = field && field->GetEnableValue() != 0;
    }
    if (found) {
      CReportSection busy(IDS_REPORT_USER);
      ProcessSectionTemplate(busy, u"TemplatePreviewUser.htm");
    }
  } catch (...) {
    m_previewUserBusy = 0;
    throw;
  }
  m_previewUserBusy = 0;
}

void CFilePreviewBuilder::OutputPreviewUserField(const CString& parameters) {
  // Tested before SetField, so that a nested tag cannot replace the field the outer template is
  // still showing.
  if (m_previewUserFieldSection.IsActive()) {
    ReportRecursion(IDS_REPORT_USER_FIELD);
    return;
  }
  const int number = report::UserFieldNumber(parameters);
  // Zero means no field; going on would turn number - 1 into the largest ULONG.
  if (number == 0) return;
  m_previewUserFieldNumber = number;
  // Tags count fields from 1 and the document from 0: number 3 reads index 2.
  m_currentPreviewUserField =
      m_preview ? report::Optional<IPreviewUserFieldPtr>([&](IPreviewUserField** out) {
        return m_preview->GetPreviewUserField(static_cast<ULONG>(number - 1), out);
      })
                : IPreviewUserFieldPtr();
  if (!m_currentPreviewUserField || m_currentPreviewUserField->GetEnableValue() == 0) return;
  m_previewUserFieldSection.SetField(m_currentPreviewUserField);
  // A missing template is named by the preview user field's own caption.
  const CString path = ResolveTemplatePath(u"TemplatePreviewUserField.htm");
  // Only the emptiness of the path matters; ProcessSectionTemplate finds the template again by
  // name.
  if (path.IsEmpty()) {
    ReportTemplateNotFound(IDS_REPORT_PREVIEW_USER_FIELD);
    return;
  }
  ProcessSectionTemplate(m_previewUserFieldSection, u"TemplatePreviewUserField.htm");
}
