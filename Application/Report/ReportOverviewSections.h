// The readings of the ultrasound reports: the eight readings beside the picture of the current
// layout, and the overview of the indication table, where consecutive entries with the same
// readings share one header row.
#pragma once

#include "Application/Control/Reading/CUTReadingUtil.h"
#include "Application/Report/ReportSharedSections.h"
#include "Hxtiff.h"

namespace report {

using SReferenceSource = CCScanDataProcessorUltrasound::SReferenceSource;
inline constexpr int kReadingCount = 8;

// The reference of each of the channel's three gates: the gate it is synchronised on and that
// gate's measurement mode. Without a channel no gate is synchronised.
void GateReferenceSources(IVqdUT_ContextPtr channel, SReferenceSource (&references)[3]);
// A reading as the reading bar and the tables show it, in the reading's displayed unit.
CString DisplayedValue(const CUTReadingUtil& util, double value, EReading reading, bool inch, double unitFactor,
                       IGroupUTPtr group, IVqdUT_BeamPtr beam, ISpecimenDimensionPtr dimension,
                       const SReferenceSource* references);
// The caption of a reading stored with an indication, from the gates stored with it.
CString IndicationCaption(const CUTReadingUtil& util, IReadingPtr reading);
// An entry of the indication table has a page of its own when it has an image or a comment.
bool HasOwnPage(IDefectUTPtr entry);
// True when every reading of `entry` is the reading of the same place in `first`.
bool SameReadings(IDefectUTPtr entry, IDefectUTPtr first);

}  // namespace report

class CReportSectionLayoutUT : public CReadingsSection {
 public:
  // The reading table holds the eight readings of the bar and belongs to the caller.
  void SetContext(const CString& unitName, const CString* groupUnitNames, const int& displayDefectTable, HWND owner,
                  IUTPackagePtr package, ISetupPtr setup, const BYTE& currentGroup, const CUTReadingUtil* readingUtil,
                  const bool& threeDecimals, const double& unitFactor,
                  const CUTReadingUtil::SReadingInfo* readingTable);
  using CReportSection::SetContext;
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  void GetReadingTitle(const int& row, const int& reading, CString& text) override;
  void GetReadingValue(const int& row, const int& reading, CString& text) override;

 private:
  const CString* m_groupUnitNames = nullptr;
  IUTPackagePtr m_package;
  BYTE m_currentGroup = 0;
  IGroupUTPtr m_group;
  IVqdUT_ContextPtr m_channel;
  IVqdUT_BeamPtr m_beam;
  ISpecimenDimensionPtr m_dimension;
  BYTE m_setupCurrentGroup = 0;
  const CUTReadingUtil* m_readingUtil = nullptr;
  bool m_threeDecimals = false;
  double m_unitFactor = 0.0;
  const CUTReadingUtil::SReadingInfo* m_readingTable = nullptr;
  report::SReferenceSource m_references[3]{};
};

class CReportSectionTableOverview : public CReportSection {
 public:
  CReportSectionTableOverview();
  void GetTitle(const CString& keyword, const CString& parameters) override;
};

class CReportSectionTableOverviewGroup : public CReportSection {
 public:
  CReportSectionTableOverviewGroup();
  void SetContext(const CString& unitName, const CString* groupUnitNames, IDefectUTPtr first, IUTPackagePtr package,
                  const CUTReadingUtil* readingUtil);
  using CReportSection::SetContext;
  void GetTitle(const CString& keyword, const CString& parameters) override;

 private:
  CString m_unitName;
  const CString* m_groupUnitNames = nullptr;
  IDefectUTPtr m_first;
  IUTPackagePtr m_package;
  const CUTReadingUtil* m_readingUtil = nullptr;
};

class CReportSectionTableOverviewGroupDetail : public CReportSection {
 public:
  CReportSectionTableOverviewGroupDetail();
  void SetContext(IDefectUTPtr entry, const int& entryNumber, const bool& threeDecimals, const ULONG& channelCount,
                  const double& unitFactor, ISetupPtr setup, const CUTReadingUtil* readingUtil,
                  const report::SReferenceSource* references);
  using CReportSection::SetContext;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  CString Value(const CString& keyword, bool& handled);

  IDefectUTPtr m_entry;
  int m_entryNumber = 0;
  bool m_threeDecimals = false;
  ULONG m_channelCount = 0;
  double m_unitFactor = 0.0;
  const CUTReadingUtil* m_readingUtil = nullptr;
  const report::SReferenceSource* m_references = nullptr;
  IGroupUTPtr m_group;
  IVqdUT_BeamPtr m_beam;
  ISpecimenDimensionPtr m_dimension;
};
