// The blocks several inspection reports show alike: the readings with a picture of the screen,
// the notes and signatures, the report header, the scan area and the inspected part. What
// depends on the report kind is left to the report's own subclass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Report/CReportSection.h"
#include "Hxtiff.h"
#include "Platform/Kernel/WinTypes.h"

// Asked of the main view for a picture of the current screen.
constexpr UINT kSaveScreenShotForReportMessage = 1227;

class CReadingsSection : public CReportSection {
 public:
  CReadingsSection();
  void SetData(const CString& lengthUnit, const int& imageKind, HWND owner);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetReadingTitle(const int& row, const int& reading, CString& text) = 0;
  virtual void GetReadingValue(const int& row, const int& reading, CString& text) = 0;

 protected:
  CString m_lengthUnit;
  int m_imageKind = 0;
  HWND m_owner = nullptr;
};

class CReportNotesSection : public CReportSection {
 public:
  CReportNotesSection();
  void SetData(IReportPrintSetupPtr printSetup, IGeneralInformationPtr generalInformation);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  bool IncludesNotes();

  IReportPrintSetupPtr m_printSetup;
  IGeneralInformationPtr m_generalInformation;
};

class CReportHeaderSection : public CReportSection {
 public:
  static constexpr int kNoPlatformRecord = 2;

  CReportHeaderSection();
  // The records are their memories' bytes; a null record or a size of 0 is no record.
  void SetData(IGeneralInformationPtr generalInformation, IPreviewPtr preview, IReportPrintSetupPtr printSetup,
               const CString& setupFileName, const int& platformRecordStatus, const uint8_t* platformRecord,
               size_t platformRecordSize, const int& moduleRecordMissing, const uint8_t* moduleRecord,
               size_t moduleRecordSize, const int& inspectionFlag1, const int& inspectionFlag2,
               const CString& moduleType, const CString& logoSource);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetSetupFileName(CString& text);
  virtual void GetInspectionDate(CString& text);
  virtual void GetHeaderText(CString& text);

 protected:
  bool FromDocument() const { return m_inspectionFlag1 != 0 && m_inspectionFlag2 != 0; }
  CString InspectionVersion();

  IGeneralInformationPtr m_generalInformation;
  IPreviewPtr m_preview;
  IReportPrintSetupPtr m_printSetup;
  CString m_setupFileName;
  int m_platformRecordStatus = kNoPlatformRecord;
  const uint8_t* m_platformRecord = nullptr;
  size_t m_platformRecordSize = 0;
  int m_moduleRecordMissing = 1;
  const uint8_t* m_moduleRecord = nullptr;
  size_t m_moduleRecordSize = 0;
  int m_inspectionFlag1 = 0;
  int m_inspectionFlag2 = 0;
  CString m_moduleType;
  CString m_logoSource;
};

class CScanAreaSection : public CReportSection {
 public:
  CScanAreaSection();
  void SetData(IPatchPtr patch, IMechanicalPtr mechanical, const double& unitFactor, const CString& unitText);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetScanStartText(CString& text) = 0;
  virtual void GetScanLengthText(CString& text) = 0;
  virtual void GetScanResolutionText(CString& text) = 0;
  virtual void GetIndexStartText(CString& text);
  virtual void GetIndexLengthText(CString& text);
  virtual void GetIndexResolutionText(CString& text);
  // Scan positions a second.
  virtual double GetScanRate() = 0;

 protected:
  void FormatLength(const double& value, CString& text);
  // The positioning of the scan (0) or index (1) axis; -1 without a patch or axis.
  int Positioning(ULONG axis);
  IEncoderPtr EncoderOf(int positioning);
  CString EncoderText(ULONG axis, const CString& keyword);

  IPatchPtr m_patch;
  IMechanicalPtr m_mechanical;
  double m_unitFactor = 0.0;
  CString m_unitText;
};

class CPartSection : public CReportSection {
 public:
  CPartSection();
  void SetData(ISpecimenPtr specimen, const double& unitFactor, const CString& unitText);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  CString Length(double value) const;

  ISpecimenPtr m_specimen;
  ISpecimenDimensionPtr m_dimension;
  ISpecimenInformationPtr m_information;
  double m_unitFactor = 0.0;
  CString m_unitText;
};
