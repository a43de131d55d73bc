// The previews of setup and data files: the file facts of the preview group, then the channel
// quantity of an ultrasound file or the inspected area and cell resolution of an eddy-current
// file.
#pragma once

#include "Application/Report/CFilePreviewBuilder.h"

class CUTSetupSection : public CReportSection {
 public:
  CUTSetupSection();
  void SetPreview(IPreviewUTPtr preview) { m_preview = std::move(preview); }
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IPreviewUTPtr m_preview;
};

class CECTAcquisitionSection : public CReportSection {
 public:
  CECTAcquisitionSection();
  // Reads the clock and the synchronisation of the group as they are now.
  void SetData(IPreviewECTPtr preview, double unitFactor, const CString& unitName);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  // The text of an extent (`increment` false) or of an increment along the scan or index axis.
  CString ScanText(double value, bool increment) const;
  CString LengthText(double value) const;

  IPreviewECTPtr m_preview;
  double m_unitFactor = 1000.0;
  CString m_unitName;
  double m_clockFrequency = 0.0;
  int m_synchro = 0;
};

class CUTSetupPreviewBuilder : public CFilePreviewBuilder {
 public:
  enum : int { kSectionPreviewUT = 19 };

  CUTSetupPreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                         IHXTIFF50Ptr document, const bool& threeDecimals, const CString& fileName);
  ~CUTSetupPreviewBuilder() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

 private:
  IPreviewUTPtr m_previewUT;
  CUTSetupSection m_section;
  CString m_fileName;
};

class CECTSetupPreviewBuilder : public CFilePreviewBuilder {
 public:
  enum : int { kSectionPreviewECT = 20, kSectionAcquisition = 21, kSectionSetupRaw = 23, kSectionSetupMix = 24 };

  CECTSetupPreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                          IHXTIFF50Ptr document, const double& unitFactor, const CString& unitName,
                          const bool& threeDecimals);
  ~CECTSetupPreviewBuilder() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;

 private:
  void OutputAcquisition();

  IPreviewECTPtr m_previewECT;
  CECTAcquisitionSection m_acquisitionSection;
  double m_unitFactor;
  CString m_unitName;
};
