// The visual-testing report: a header, the picture of the current screen and a footer, built
// without a setup document.
#pragma once

#include <cstdint>

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportSharedSections.h"
#include "System/Boardaccess/IdentificationRecords.h"

// The current-layout block of a visual inspection: the picture only, no readings.
class CReportSectionLayoutVT : public CReadingsSection {
 public:
  void GetReadingTitle(const int& row, const int& reading, CString& text) override;
  void GetReadingValue(const int& row, const int& reading, CString& text) override;
};

// The common header of a report that has no document: a fixed setup name, today's date and no
// header text.
class CReportSectionHeaderVT : public CReportHeaderSection {
 public:
  void GetSetupFileName(CString& text) override;
  void GetInspectionDate(CString& text) override;
  void GetHeaderText(CString& text) override;
};

class CReportVisualTesting : public CInspectionReportBuilder {
 public:
  enum : int { kLayout = 0x0B, kFooter = 0x26, kHeader = 0x27 };

  CReportVisualTesting(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                       const CString& templateSet, const CString& headerText, const bool& threeDecimals,
                       const CString& inspectionFileName);
  ~CReportVisualTesting() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

 private:
  CReportSectionLayoutVT m_layoutSection;
  CReportNotesSection m_footerSection;
  CReportSectionHeaderVT m_headerSection;
  uint16_t m_platformWord = 0;
  tPlatformIdInformation2 m_platformRecord{};
  int m_moduleReadResult = 1;
  SModuleInformations m_moduleRecord{};
};
