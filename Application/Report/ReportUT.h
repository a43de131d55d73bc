// The conventional UT and phased-array inspection reports: which tags they know, which template
// each section copies, when a section is written and what each section is given.
#pragma once

#include <cstdint>
#include <memory>

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportOverviewSections.h"
#include "Application/Report/ReportProbeSection.h"
#include "Application/Report/ReportSharedSections.h"
#include "Application/Report/ReportUTSections.h"
#include "System/Boardaccess/IdentificationRecords.h"

// The frequency class of the probe, as the automatic band-pass filter picks its range.
enum eProbeFrequency : int32_t {};

// Its only state of its own is the group index, which starts at 0 and is set through SetContext.
// Title tags are left to CReportSection, since only GetValue is overridden.
class CReportSectionGroupUT : public CReportSection {
 public:
  CReportSectionGroupUT();
  // An overload declared here hides the base class overloads of the same name, so the
  // using-declaration that follows is needed for callers to reach both. CReportSectionLinearTCG
  // does the same.
  void SetContext(const int& groupIndex) { m_groupIndex = groupIndex; }
  using CReportSection::SetContext;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  int m_groupIndex = 0;
};

class CReportSectionLinearTCG : public CReportSection {
 public:
  CReportSectionLinearTCG();
  // One call replaces the whole context, so group and groupIndex have to belong together: the
  // index picks the unit name and factor that go with the group.
  void SetContext(IGroupUTPtr group, ISpecimenInformationPtr information, const int& groupIndex,
                  const CString* groupUnitNames, const double* linearTcgFactors, const bool& threeDecimals);
  using CReportSection::SetContext;
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IGroupUTPtr m_group;
  ISpecimenInformationPtr m_information;
  int m_groupIndex = 0;
  // Both arrays are held as plain pointers, neither owned nor copied, so they must stay alive
  // while the section is in use. They are null until set.
  const CString* m_groupUnitNames = nullptr;
  const double* m_linearTcgFactors = nullptr;
  bool m_threeDecimals = false;
};

// Extends the shared header section with the UT package, which stays null until SetPackage is
// called.
class CReportSectionHeaderUT : public CReportHeaderSection {
 public:
  void SetPackage(IUTPackagePtr package) { m_package = std::move(package); }
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IUTPackagePtr m_package;
};

// Keeps no state of its own: it fills four hooks of CScanAreaSection, three handing back text
// through the reference argument and one returning the rate as a number.
class CReportSectionScanAreaUT : public CScanAreaSection {
 public:
  void GetScanStartText(CString& text) override;
  void GetScanLengthText(CString& text) override;
  void GetScanResolutionText(CString& text) override;
  double GetScanRate() override;
};

// Holds the sections, the data being walked and the output steps common to both reports. A derived
// class supplies the two template names and the setup section's context. Ids tie the steps
// together: GetSectionId yields one for a section name, and OutputSection and OutputKeyword take
// it to tell the sections apart.
class CReportUTBase : public CInspectionReportBuilder {
 public:
  // The enum is unscoped, so its ids convert directly to the int parameters of OutputSection and
  // OutputKeyword. Decimal and hexadecimal are mixed: 9, 0x0A and 0x0B are consecutive, so a new
  // id must not take 10 or 11.
  enum : int {
    kCalculator = 2, kGroupUT = 9, kLaw = 0x0A, kLayout = 0x0B, kPart = 0x24, kProbe = 0x25, kFooter = 0x26,
    kHeader = 0x27, kScanArea = 0x28, kSetup = 0x29, kTable = 0x2B, kOverview = 0x2C, kOverviewGroup = 0x2D,
    kOverviewDetail = 0x2E, kTCG = 0x2F, kTCGPoint = 0x30, kLinearTCG = 0x31
  };

  // The arrays are the caller's, indexed by group; the reading table holds eight readings.
  CReportUTBase(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
                const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
                const CString* groupUnitNames, const bool& threeDecimals, const CString& inspectionFileName,
                const int& characterisationFlag, const int& headerValue1, const int& headerValue2,
                const eProbeFrequency& probeFrequency, const BYTE& currentGroup, const CUTReadingUtil& readingUtil,
                const CUTReadingUtil::SReadingInfo* readingTable, const double* linearTcgUnitFactors,
                std::unique_ptr<CGroupSection> setupSection, std::unique_ptr<CReportSectionProbe> probeSection);
  ~CReportUTBase() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
  virtual CString GetMainTemplateName() = 0;
  // Left to the derived class because the setup sections take different data:
  // CGroupSectionPA::SetDataPA accepts true-depth factors, for which CGroupSection::SetData has no
  // parameter.
  virtual void SetSetupSectionContext(bool lawFileLoaded) = 0;
  virtual CString GetGroupTemplateName() = 0;

 protected:
  // CReportUT_PA overrides this with true; CReportUT_UT keeps the default.
  virtual bool HasLawSections() const { return false; }
  bool IncludeSetup();
  bool IncludeProbe();
  long IncludeView();
  bool LawFileLoaded();
  IGroupUTPtr CurrentGroup();
  ULONG EntryCount();
  IDefectUTPtr Entry(int number);
  void EntryReferences(IDefectUTPtr entry);

  void OutputGroups();
  void OutputLayout();
  void OutputPart();
  void OutputProbe();
  void OutputHeader();
  void OutputScanAreas();
  void OutputSetup(const CString& parameters);
  void OutputSetupChannel(ULONG index);
  void OutputTable();
  void OutputOverview();
  void OutputOverviewGroup();
  void OutputOverviewDetail();
  IVqdUT_TCGPtr CurrentTCG();
  void OutputTCG();
  void OutputTCGPoints();
  void OutputLinearTCG();
  void OutputCalculator();

  double m_unitFactor;
  CString m_unitName;
  // Like the unit names and linear TCG factors below, this is only a pointer, so the array must
  // outlive the report and have an element for each group index used.
  const double* m_groupUnitFactors;
  const CString* m_groupUnitNames;
  const double* m_linearTcgUnitFactors;
  int m_characterisationFlag;
  int m_headerValue1;
  int m_headerValue2;
  eProbeFrequency m_probeFrequency;
  BYTE m_currentGroup;
  // A reference member does not extend the life of the caller's object, so the reading utility
  // must outlive the report.
  const CUTReadingUtil& m_readingUtil;
  const CUTReadingUtil::SReadingInfo* m_readingTable;

  IUTPackagePtr m_package;
  IDefectTableUTPtr m_defectTable;
  IGroupUTPtr m_group;
  IVqdUT_ContextPtr m_channel;
  IProbeUTPtr m_probe0;
  IWedgeUTPtr m_wedge0;
  IDefectUTPtr m_firstOfGroup;
  int m_groupIndex = 0;
  // Numbering starts at 1 here, while m_groupIndex starts at 0 because it indexes the per-group
  // arrays.
  int m_entryCounter = 1;

  uint16_t m_platformWord = 0;
  tPlatformIdInformation2 m_platformRecord{};
  int m_moduleReadResult = 1;
  SModuleInformations m_moduleRecord{};
  SReportModuleInformation m_moduleInformation;
  // No module and no setting of this instrument hides the skew: the setup section shows it.
  bool m_hideSkew = false;
  // CIndicationTableSection keeps only a pointer to the references it is given. This array is
  // declared before the sections and is therefore destroyed after them.
  report::SReferenceSource m_references[3]{};
  CStringArray m_imageFolders;

  // The setup and probe sections are handed in through the constructor and owned by pointer, so a
  // derived class can choose their concrete type. The other sections are plain members.
  std::unique_ptr<CGroupSection> m_setupSection;
  std::unique_ptr<CReportSectionProbe> m_probeSection;
  CReportSectionGroupUT m_groupSection;
  CReportSectionLayoutUT m_layoutSection;
  CPartSection m_partSection;
  CReportNotesSection m_footerSection;
  CReportSectionHeaderUT m_headerSection;
  CReportSectionScanAreaUT m_scanAreaSection;
  CIndicationTableSection m_tableSection;
  CReportSectionTableOverview m_overviewSection;
  CReportSectionTableOverviewGroup m_overviewGroupSection;
  CReportSectionTableOverviewGroupDetail m_overviewDetailSection;
  CTCGSection m_tcgSection;
  CTCGPointSection m_tcgPointSection;
  CReportSectionLinearTCG m_linearTcgSection;
  CCalculatorSection m_calculatorSection;
  CLawSection m_lawSection;
};

// Adds no state to the base: its constructor takes the same arguments except for the setup and
// probe sections.
class CReportUT_UT : public CReportUTBase {
 public:
  CReportUT_UT(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
               const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
               const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
               const CString* groupUnitNames, const bool& threeDecimals, const CString& inspectionFileName,
               const int& characterisationFlag, const int& headerValue1, const int& headerValue2,
               const eProbeFrequency& probeFrequency, const BYTE& currentGroup, const CUTReadingUtil& readingUtil,
               const CUTReadingUtil::SReadingInfo* readingTable, const double* linearTcgUnitFactors);
  CString GetMainTemplateName() override;
  void SetSetupSectionContext(bool lawFileLoaded) override;
  CString GetGroupTemplateName() override;
};

// Differs from the conventional report in its law sections and in the extra true-depth factors it
// carries for the setup section.
class CReportUT_PA : public CReportUTBase {
 public:
  // The true-depth factors go to the setup section, indexed by group like the others.
  CReportUT_PA(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
               const CString& templateSet, IHXTIFF50Ptr document, const CString& headerText,
               const double& unitFactor, const CString& unitName, const double* groupUnitFactors,
               const double* trueDepthUnitFactors, const CString* groupUnitNames, const bool& threeDecimals,
               const CString& inspectionFileName, const int& characterisationFlag, const int& headerValue1,
               const int& headerValue2, const eProbeFrequency& probeFrequency, const BYTE& currentGroup,
               const CUTReadingUtil& readingUtil, const CUTReadingUtil::SReadingInfo* readingTable,
               const double* linearTcgUnitFactors);
  CString GetMainTemplateName() override;
  void SetSetupSectionContext(bool lawFileLoaded) override;
  CString GetGroupTemplateName() override;

 protected:
  bool HasLawSections() const override { return true; }

 private:
  // Not owned; the array must outlive the report, as the base class's per-group arrays must.
  const double* m_trueDepthUnitFactors;
};
