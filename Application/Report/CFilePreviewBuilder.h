// The base of every file preview: the file information and the preview's user fields.
#pragma once

#include "Application/Report/CHtmlReportBuilder.h"
#include "Application/Report/ReportSections.h"

// Stays abstract: Build and PrepareSections are left to the concrete preview.
class CFilePreviewBuilder : public CHtmlReportBuilder {
 public:
  // The ids share one number space with the base, which uses 0 and 1. A derived class that reuses
  // one of these takes the tag before this class sees it.
  enum : int { kSectionPreview = 18, kSectionPreviewUser = 32, kSectionPreviewUserField = 33 };

  CFilePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                      IHXTIFF50Ptr document, const bool& threeDecimals);
  ~CFilePreviewBuilder() override;

  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

 protected:
  // What each concrete preview's PrepareSections calls first.
  void PreparePreviewSections();
  void OutputPreviewUserBlock();
  void OutputPreviewUserField(const CString& parameters);

  // Null when there is no document.
  IPreviewPtr m_preview;
  CPreviewFileSection m_fileSection;
  IPreviewUserFieldPtr m_currentPreviewUserField;
  int m_previewUserFieldNumber = 0;
  // Nonzero while the PREVIEW_USER block is being written; a second request in that time is
  // reported as recursion.
  int m_previewUserBusy = 0;
  CPreviewUserFieldSection m_previewUserFieldSection;
};
