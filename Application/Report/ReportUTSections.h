// The sections of the ultrasound inspection report: the law calculator and the law file of a
// phased-array group, the acquisition setup of a group, an entry of the indication table and
// the TCG points.
#pragma once

#include <vector>

#include "Application/Report/CReportSection.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Hxtiff.h"
#include "Platform/Mfc/StringArray.h"

// What the report knows of the acquisition module: its hardware generation and the pulser
// voltages it supports.
struct SReportModuleInformation {
  enum EGeneration : int { eUnknown = 0, eFirst = 1, eVariant = 2, eLater = 3 };
  EGeneration generation = eUnknown;
  std::vector<int> voltages;
};

class CCalculatorSection : public CReportSection {
 public:
  CCalculatorSection();
  void SetData(ICalculatorPtr calculator, IGroupUTPtr group, double lengthFactor, const CString& lengthUnit,
               bool inch);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  ICalculatorPtr m_calculator;
  IGroupUTPtr m_group;
  double m_lengthFactor = 0.0;
  CString m_lengthUnit;
  bool m_inch = false;
};

class CLawSection : public CReportSection {
 public:
  CLawSection();
  void SetData(IUTPackagePtr package, IGroupUTPtr group);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IUTPackagePtr m_package;
  IGroupUTPtr m_group;
};

class CGroupSection : public CReportSection {
 public:
  CGroupSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  // The factor and unit arrays hold one entry per group of the document.
  virtual void SetData(IVqdUT_ContextPtr context, IProbeUTPtr probe, IWedgeUTPtr wedge, const double& lengthFactor,
                       const CString& lengthUnit, const double* axisFactors, const CString* axisUnits,
                       IGroupUTPtr group, const bool& inch, const int& soundPath, const int& automaticFilterOffset,
                       const bool& hideSkew, const int& groupIndex, const SReportModuleInformation* module,
                       IPatchPtr patch);
  virtual CString GetStartTitle() = 0;
  virtual CString GetRangeTitle() = 0;
  virtual CString GetVoltage() = 0;
  virtual long GetReceiverMode() = 0;
  virtual long GetMode() = 0;
  virtual CString GetStart() = 0;
  virtual CString GetRange() = 0;
  virtual UINT GetFilterRangeBase() = 0;
  virtual UINT GetFilterFirstRow() { return GetFilterRangeBase() + 2; }

 protected:
  CString BandPassFilter();
  CString GateText(int gate, const CString& item);
  double AxisFactor() const;
  CString AxisUnit() const;
  CString AxisLength(double value) const;
  CString Length(double value) const;
  CString Velocity();

  IVqdUT_ContextPtr m_context;
  IProbeUTPtr m_probe;
  IGroupUTPtr m_group;
  double m_lengthFactor = 0.0;
  CString m_lengthUnit;
  const double* m_axisFactors = nullptr;
  const CString* m_axisUnits = nullptr;
  bool m_inch = false;
  int m_soundPath = 0;
  int m_automaticFilterOffset = 0;
  bool m_hideSkew = false;
  int m_groupIndex = -1;
  const SReportModuleInformation* m_module = nullptr;
  IPatchPtr m_patch;
};

class CGroupSectionUT : public CGroupSection {
 public:
  CString GetStartTitle() override;
  CString GetRangeTitle() override;
  CString GetVoltage() override;
  long GetReceiverMode() override;
  long GetMode() override;
  CString GetStart() override;
  CString GetRange() override;
  UINT GetFilterRangeBase() override;
};

class CGroupSectionPA : public CGroupSection {
 public:
  virtual void SetDataPA(IVqdUT_ContextPtr context, IProbeUTPtr probe, IWedgeUTPtr wedge, const double& lengthFactor,
                         const CString& lengthUnit, const double* axisFactors, const double* trueDepthAxisFactors,
                         const CString* axisUnits, IGroupUTPtr group, const bool& inch, const int& soundPath,
                         const int& automaticFilterOffset, const bool& hideSkew, const int& groupIndex,
                         const SReportModuleInformation* module, IPatchPtr patch);
  CString GetStartTitle() override;
  CString GetRangeTitle() override;
  CString GetVoltage() override;
  long GetReceiverMode() override;
  long GetMode() override;
  CString GetStart() override;
  CString GetRange() override;
  UINT GetFilterRangeBase() override;

 private:
  const double* m_trueDepthAxisFactors = nullptr;
};

class CIndicationTableSection : public CReportSection {
 public:
  CIndicationTableSection();
  void SetData(IDefectUTPtr entry, double lengthFactor, const CString& lengthUnit, const CString* groupUnits,
               int entryNumber, bool inch, ISetupPtr setup, int assembly,
               const CCScanDataProcessorUltrasound::SReferenceSource* references);
  // Entry images are copied into the report only from these folders; a path elsewhere is not
  // the entry's image.
  void SetImageFolders(const CStringArray& folders);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IReadingPtr Reading(int number);
  CString ReadingCaption(int number);
  CString ReadingValue(int number);
  CString Image();
  bool IsImageAllowed(const CString& path) const;

  IDefectUTPtr m_entry;
  double m_lengthFactor = 0.0;
  CString m_lengthUnit;
  const CString* m_groupUnits = nullptr;
  int m_entryNumber = 0;
  bool m_inch = false;
  IGroupUTPtr m_group;
  IVqdUT_BeamPtr m_beam;
  ISpecimenDimensionPtr m_dimension;
  const CCScanDataProcessorUltrasound::SReferenceSource* m_references = nullptr;
  int m_assembly = 0;
  CStringArray m_imageFolders;
};

class CTCGSection : public CReportSection {
 public:
  CTCGSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
};

class CTCGPointSection : public CReportSection {
 public:
  CTCGPointSection();
  void SetData(IVqdUT_TCGPointPtr point, IUTPackagePtr package, const double* axisFactors, const CString* axisUnits,
               int pointNumber, bool inch, int groupIndex);
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  IVqdUT_TCGPointPtr m_point;
  IUTPackagePtr m_package;
  const double* m_axisFactors = nullptr;
  const CString* m_axisUnits = nullptr;
  int m_pointNumber = 0;
  bool m_inch = false;
  int m_groupIndex = -1;
};
