// The fixed pages that the file manager shows when a file has no preview: one message each, from
// its own template.
#pragma once

#include "Application/Report/CHtmlReportBuilder.h"

// The page with the general message. Its constructor takes no document, unlike the other builders,
// so it can be made when none could be opened.
class CNotAvailablePreviewBuilder : public CHtmlReportBuilder {
 public:
  CNotAvailablePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2);
  bool Build(const CString& outputPath) override;
  // Adds nothing to the base's part, but must be present because the base declares it pure
  // virtual.
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
};

// The variant for network data files. It derives straight from the base, not from the class above,
// so a change to one class does not reach the others.
class CNetworkFileNotAvailablePreviewBuilder : public CHtmlReportBuilder {
 public:
  CNetworkFileNotAvailablePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2);
  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
};

// The variant for unsupported files. The declarations must stay alike in all three classes, as one
// macro defines them.
class CUnsupportedFilePreviewBuilder : public CHtmlReportBuilder {
 public:
  CUnsupportedFilePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2);
  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
};
