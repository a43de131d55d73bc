// The eddy-current inspection report: header and footer, the screen with its four readings, the
// probe, the scan areas, one setup block per active channel with its elements and alarm zones,
// and the alarms. The display conventions are the requesting application's.
#pragma once

#include <cstdint>

#include "Application/Control/Reading/CECAReadingUtil.h"
#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ECTDisplayConventions.h"
#include "Application/Report/ReportECTSections.h"
#include "Application/Report/ReportSharedSections.h"
#include "System/Boardaccess/IdentificationRecords.h"

// Adds the eddy-current package and the reading table to the shared readings block. It answers the
// two text requests of the base class by row and reading number, so its data has to be set before
// a readings template is processed.
class CECTReadingsSection : public CReadingsSection {
 public:
  // The reading table holds at least four entries, the layout's readings 1 to 4.
  void SetData(const CString& lengthUnitText, const int& imageKind, HWND owner, IECTPackagePtr package,
               int synchronisation, _eAmplitudeUnit amplitudeUnit, const CString& imageFolder,
               CECAReadingUtil* readingUtil, CECAReadingUtil::SReadingInfo* readings);
  void GetReadingTitle(const int& row, const int& reading, CString& text) override;
  void GetReadingValue(const int& row, const int& reading, CString& text) override;

 private:
  // Copies the picture of the template folder beside the page once and writes its tag.
  void WriteImage(const CString& name);

  IECTPackagePtr m_package;
  int m_synchronisation = 0;
  _eAmplitudeUnit m_amplitudeUnit = eAmplitudeUnitVoltage;
  CString m_imageFolder;
  // Borrowed, not owned: the class declares no destructor that frees it, so the caller keeps the
  // utility alive for as long as the section may be asked for a value.
  CECAReadingUtil* m_readingUtil = nullptr;
  // Points to the first entry of the caller's table. No entry count is kept beside it, so an index
  // cannot be checked here against the real length.
  CECAReadingUtil::SReadingInfo* m_readings = nullptr;
};

class CECTReportProbeSection : public CReportSection {
 public:
  CECTReportProbeSection();
  void SetData(IProbeECTPtr probe);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IProbeECTPtr m_probe;
};

class CECTScanAreaSection : public CScanAreaSection {
 public:
  void SetData(IPatchPtr patch, IMechanicalPtr mechanical, const double& lengthUnitFactor,
               const CString& lengthUnitText, double acquisitionClock);
  void GetScanStartText(CString& text) override;
  void GetScanLengthText(CString& text) override;
  void GetScanResolutionText(CString& text) override;
  void GetIndexStartText(CString& text) override;
  void GetIndexLengthText(CString& text) override;
  void GetIndexResolutionText(CString& text) override;
  // Answers the base class's request for the rate with the stored acquisition clock. The value is
  // 0.0 until one is stored, so code that divides by it has to run after SetData.
  double GetScanRate() override { return m_acquisitionClock; }

 private:
  long Synchronisation();
  bool ScanIsTime();
  bool IndexIsTurn();
  CString Seconds(const char16_t* format, double cycles) const;
  CString Degrees(double value) const;

  double m_acquisitionClock = 0.0;
};

class CECTAlarmSection : public CAlarmSection {
 public:
  void SetData(IAlarmPtr alarm, int alarmIndex, CUserInterfaceFormatECT* format);
  void GetGroupAText(CString& text) override;
  void GetGroupAConditionText(CString& text) override;
  void GetGroupBText(CString& text) override;
  void GetGroupBConditionText(CString& text) override;

 private:
  // Borrowed from the caller and null until it is set; the group texts are asked for after
  // SetData.
  CUserInterfaceFormatECT* m_format = nullptr;
};

class CECTReportBuilder : public CInspectionReportBuilder {
 public:
  // A plain enum with a fixed int type, so the ids pass as the const int& of the section hooks
  // without a cast. The numbers 55 to 60 do not occur here; the conductivity and thickness reports
  // use them for their own blocks.
  enum : int {
    kSectionElement = 6, kSectionLayout = 11, kSectionProbe = 37, kSectionFooter = 38, kSectionHeader = 39,
    kSectionScanArea = 40, kSectionSetup = 41, kSectionAlarmZone = 61
  };

  CECTReportBuilder(HWND owner, const CString& templateRoot1, const CString& templateRoot2,
                    const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                    const double& lengthUnitFactor, const CString& lengthUnitText, const bool& threeDecimals,
                    const CString& setupFileName, CAngleUnit* angleUnit, _eAmplitudeUnit amplitudeUnit,
                    CAmplitudeUnit& amplitudeConverter, CUserInterfaceFormatECT& displayFormat,
                    CECAReadingUtil* readingUtil, CECAReadingUtil::SReadingInfo* readings);
  ~CECTReportBuilder() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
  bool SetCurrentAlarm(IAlarmPtr alarm, int alarmIndex) override;
  // The channel's number among the probe's sectors of its signal type.
  int GetSectorGroupNumber(int sectorIndex);

 private:
  bool IncludesSetup();
  bool IncludesProbe();
  void FetchSetupECT();
  // Opens the block's template, gives the section its data and copies the template into the
  // page; a template that does not open writes the not-found text when `reportMissing`.
  template <class SetData>
  void ProcessBlock(CReportSection& section, const CString& templateName, bool reportMissing, SetData setData);

  void OutputLayout();
  void OutputProbe();
  void OutputFooter();
  void OutputHeader();
  void OutputScanAreas();
  void OutputSetups();
  void OutputElements();
  void OutputAlarmZones();

  IECTPackagePtr m_package;
  IPatchPtr m_patch;
  ISetupECTPtr m_setupECT;
  IProbeECTPtr m_probe;
  IProbeECTSectorPtr m_sector;
  uint16_t m_platformReadResult = 0;
  // Zeroed on construction, like the module record below, so a read that fills nothing leaves
  // zeros and not stray bytes. The result code beside each record is what tells the two cases
  // apart.
  tPlatformIdInformation2 m_platformRecord{};
  int m_moduleReadResult = 0;
  SModuleInformations m_moduleRecord{};
  // Has no initialiser, and neither have the unit, format and reading members below, so the
  // constructor has to set each of them before anything reads them.
  double m_lengthUnitFactor;
  CString m_lengthUnitText;
  int m_scanAreaNumber = 0;
  int m_scanAreaCount = 0;
  CAngleUnit* m_angleUnit;
  CAmplitudeUnit* m_amplitudeConverter;
  _eAmplitudeUnit m_amplitudeUnit;
  CUserInterfaceFormatECT* m_displayFormat;
  CECAReadingUtil* m_readingUtil;
  CECAReadingUtil::SReadingInfo* m_readings;

  // The sections are held by value and live as long as the builder. A block that repeats, such as
  // a scan area or an alarm zone, reuses the same object, so its data must be replaced before each
  // copy of the template is written.
  CECTSetupSection m_setupSection;
  CECTReadingsSection m_readingsSection;
  CECTReportProbeSection m_probeSection;
  CReportNotesSection m_notesSection;
  CReportHeaderSection m_headerSection;
  CECTScanAreaSection m_scanAreaSection;
  CECTElementSection m_elementSection;
  CECTAlarmZoneSection m_alarmZoneSection;
  CECTAlarmSection m_alarmSection;
};
