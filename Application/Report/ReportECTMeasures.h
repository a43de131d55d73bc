// The conductivity and coating-thickness reports of an eddy-current measurement series: the
// probe frequency, the calibration materials, each measured value classified against two
// thresholds with a colour, and a legend of the three classes. Both reports share one design and
// differ in the document group they read, their units and their texts.
#pragma once

#include <cstdint>

#include "Application/Report/CInspectionReportBuilder.h"
#include "Application/Report/ReportSharedSections.h"
#include "Platform/Mfc/Array.h"
#include "System/Boardaccess/IdentificationRecords.h"

// Only pointers to this class appear below, so the forward declaration is enough here.
class CMaterialConductivityTextParser;

// What distinguishes the two measures: their unit texts and the conversion to them.
enum class EMeasureKind { Conductivity, Thickness };

class CECTFrequencySection : public CReportSection {
 public:
  CECTFrequencySection();
  void SetData(double frequency);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  double m_frequency = 0.0;  // Hz
};

// The titles of a block that knows only the display unit.
class CECTMeasureTitleSection : public CReportSection {
 public:
  // The kind is fixed for the object's lifetime, while the unit arrives later through SetData.
  // Each of the four title classes below passes its own caption and kind from a default
  // constructor.
  CECTMeasureTitleSection(int captionId, EMeasureKind kind);
  void SetData(int unit);
  void GetValue(const CString& keyword, const CString& parameters) override;

 protected:
  // It has no default initialiser, so the constructor must set it. It is protected, like the unit
  // and its text, so that the derived GetTitle overrides can read it.
  EMeasureKind m_kind;
  int m_unit = 0;
  CString m_unitText;
};

class CConductivityMaterialTitleSection : public CECTMeasureTitleSection {
 public:
  CConductivityMaterialTitleSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
};

class CThicknessMaterialTitleSection : public CECTMeasureTitleSection {
 public:
  CThicknessMaterialTitleSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
};

class CConductivityTitleSection : public CECTMeasureTitleSection {
 public:
  CConductivityTitleSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
};

class CThicknessTitleSection : public CECTMeasureTitleSection {
 public:
  CThicknessTitleSection();
  void GetTitle(const CString& keyword, const CString& parameters) override;
};

// One calibration material per SetData call: the same object serves every line of the list, so
// each call has to replace the name, value and unit of the line before.
class CConductivityMaterialListSection : public CReportSection {
 public:
  CConductivityMaterialListSection();
  void SetData(const CString& name, double value, int unit);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  int m_unit = 0;
  CString m_unitText;
  CString m_name;
  double m_value = 0.0;
};

// Unlike its conductivity counterpart, this line holds neither a name nor a unit, so its SetData
// takes the value alone.
class CThicknessMaterialListSection : public CReportSection {
 public:
  CThicknessMaterialListSection();
  void SetData(double value);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  double m_value = 0.0;
};

// Keeps the value together with both thresholds, because the class of a line depends on all three.
// The value and the thresholds must be in the same unit for the comparison to mean anything.
class CConductivityListSection : public CReportSection {
 public:
  CConductivityListSection();
  void SetData(double value, int unit, double threshold1, double threshold2);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  double m_value = 0.0;
  double m_threshold1 = 0.0;
  double m_threshold2 = 0.0;
  int m_unit = 0;
  CString m_unitText;
};

// SetData takes no unit here, so the value and thresholds must already be in the form in which
// they are to be shown and compared.
class CThicknessListSection : public CReportSection {
 public:
  CThicknessListSection();
  void SetData(double value, double threshold1, double threshold2);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  double m_value = 0.0;
  double m_threshold1 = 0.0;
  double m_threshold2 = 0.0;
};

// Holds the same two thresholds as the measure lines, which split the values into three classes.
// They must match the ones given to the lines, or the legend would describe other limits than the
// colours follow.
class CECTLegendSection : public CReportSection {
 public:
  explicit CECTLegendSection(EMeasureKind kind);
  void SetData(int unit, double threshold1, double threshold2);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  EMeasureKind m_kind;
  int m_unit = 0;
  CString m_unitText;
  double m_threshold1 = 0.0;
  double m_threshold2 = 0.0;
};

class CConductivityLegendSection : public CECTLegendSection {
 public:
  CConductivityLegendSection() : CECTLegendSection(EMeasureKind::Conductivity) {}
};

class CThicknessLegendSection : public CECTLegendSection {
 public:
  CThicknessLegendSection() : CECTLegendSection(EMeasureKind::Thickness) {}
};

// The report's blocks, in common; each measure supplies its group's values and its sections.
class CECTMeasureReportBuilder : public CInspectionReportBuilder {
 public:
  // These ids are the same for both measures. The ids of the measure title, the measure list and
  // the legend differ per measure and come from SMeasureNames instead, so a new id here must not
  // collide with those.
  enum : int { kSectionHeader = 39, kSectionFrequency = 52, kSectionMaterial = 53, kSectionMaterialList = 54 };

  // Names, Kind and the group functions are pure virtual at this level, so this constructor must
  // not call them; they become usable once the derived builder is being constructed.
  CECTMeasureReportBuilder(HWND owner, const CString& templateRoot1, const CString& templateRoot2,
                           const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                           const CString& setupFileName, CArray<double, double>* values);
  ~CECTMeasureReportBuilder() override;

  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  // The id comes back through the reference, and it is the number by which OutputKeyword and
  // OutputSection tell the blocks apart.
  void GetSectionId(const CString& sectionName, int& id) override;

 protected:
  // The texts are plain pointers that own nothing, so they must point to storage that outlives the
  // builder, such as string literals.
  struct SMeasureNames {
    const char16_t* mainTemplate;
    const char16_t* measureSection;
    int measureId;
    int measureListId;
    int legendId;
    const char16_t* materialTitleTemplate;
    const char16_t* materialListTemplate;
    const char16_t* measureTitleTemplate;
    const char16_t* measureListTemplate;
  };
  // Returns a reference, so an override must hand out an object that outlives the call, for
  // example a static table, and not a local.
  virtual const SMeasureNames& Names() const = 0;
  virtual EMeasureKind Kind() const = 0;
  virtual int GroupUnit() = 0;
  virtual double GroupThreshold(int n) = 0;
  // Material n, 1 to 5, as stored.
  virtual double GroupMaterial(int n) = 0;
  // Takes the value already converted for display, whereas GroupMaterial returns it as stored; the
  // conversion belongs between the two calls.
  virtual void SetMaterialLine(double shown, int unit) = 0;
  // Value and thresholds are passed together so that a line can be classified without going back
  // to the document group.
  virtual void SetMeasureLine(double shown, int unit, double threshold1, double threshold2) = 0;

  ISetupECTPtr SetupECT();
  // The measure's own sections, which the measure's builder owns.
  void BindSections(CECTMeasureTitleSection& materialTitle, CReportSection& materialList,
                    CECTMeasureTitleSection& measureTitle, CReportSection& measureList, CECTLegendSection& legend);

 private:
  // The block's template copied into the page once its section is given its data; a block
  // asked for inside itself, or without its template, writes nothing.
  template <class SetData>
  void OutputBlock(CReportSection& section, const CString& templateName, SetData setData);
  void OutputHeader();
  void OutputMaterialLines();
  void OutputMeasureLines();

  uint16_t m_platformReadResult = 0;
  tPlatformIdInformation2 m_platformRecord{};
  // The result of each identification read is kept beside its record, so that a failed read can be
  // told from a record that merely holds its initial values.
  int m_moduleReadResult = 0;
  SModuleInformations m_moduleRecord{};
  // Has no default initialiser, so it holds whatever the constructor gives it.
  CArray<double, double>* m_values;
  // These five pointers refer to members of the derived builder and are null until BindSections
  // runs. Those members are constructed after this base and destroyed before it, so neither this
  // class's constructor nor its destructor may use the sections through them.
  CECTMeasureTitleSection* m_materialTitleSection = nullptr;
  CReportSection* m_materialListSection = nullptr;
  CECTMeasureTitleSection* m_measureTitleSection = nullptr;
  CReportSection* m_measureListSection = nullptr;
  CECTLegendSection* m_legendSection = nullptr;
  // The frequency and header blocks are the same for both measures, so they are owned here and
  // need no binding.
  CECTFrequencySection m_frequencySection;
  CReportHeaderSection m_headerSection;
};

// The unit and thresholds that both measure groups hold alike.
template <class GroupPtr>
class CECTMeasureGroupReportBuilder : public CECTMeasureReportBuilder {
 protected:
  using CECTMeasureReportBuilder::CECTMeasureReportBuilder;
  // Dereferences m_group without a check, as GroupThreshold does, so the group must be set before
  // either is called.
  int GroupUnit() override { return static_cast<int>(m_group->GetUnitValue()); }
  // Any n other than 1 selects the second threshold: 1 gives threshold 1, while 2, and also 0 or
  // 3, gives threshold 2.
  double GroupThreshold(int n) override { return n == 1 ? m_group->GetThreshold1Value() : m_group->GetThreshold2Value(); }

  GroupPtr m_group;
};

class CConductivityReportBuilder : public CECTMeasureGroupReportBuilder<IECTConductivityPtr> {
 public:
  CConductivityReportBuilder(HWND owner, const CString& templateRoot1, const CString& templateRoot2,
                             const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                             const CString& setupFileName, CMaterialConductivityTextParser* materials,
                             CArray<double, double>* values);
  ~CConductivityReportBuilder() override;

 protected:
  const SMeasureNames& Names() const override;
  EMeasureKind Kind() const override { return EMeasureKind::Conductivity; }
  // The shared template leaves this one open, because the materials, unlike the unit and
  // thresholds, are not read alike from both groups.
  double GroupMaterial(int n) override;
  void SetMaterialLine(double shown, int unit) override;
  void SetMeasureLine(double shown, int unit, double threshold1, double threshold2) override;

 private:
  CMaterialConductivityTextParser* m_materials;
  // BindSections hands addresses of these members to the base class, so they must stay members of
  // this object and must not be replaced while a report is being built.
  CConductivityMaterialTitleSection m_materialTitle;
  CConductivityMaterialListSection m_materialList;
  CConductivityTitleSection m_measureTitle;
  CConductivityListSection m_measureList;
  CConductivityLegendSection m_legend;
};

class CThicknessReportBuilder : public CECTMeasureGroupReportBuilder<IECTThicknessPtr> {
 public:
  CThicknessReportBuilder(HWND owner, const CString& templateRoot1, const CString& templateRoot2,
                          const CString& templateSetName, IHXTIFF50Ptr document, const CString& moduleType,
                          const CString& setupFileName, CArray<double, double>* values);
  ~CThicknessReportBuilder() override;

 protected:
  const SMeasureNames& Names() const override;
  EMeasureKind Kind() const override { return EMeasureKind::Thickness; }
  double GroupMaterial(int n) override;
  // The signature is common to both measures, but the thickness material line has no place for a
  // unit: its SetData accepts only the value.
  void SetMaterialLine(double shown, int unit) override;
  void SetMeasureLine(double shown, int unit, double threshold1, double threshold2) override;

 private:
  CThicknessMaterialTitleSection m_materialTitle;
  CThicknessMaterialListSection m_materialList;
  CThicknessTitleSection m_measureTitle;
  CThicknessListSection m_measureList;
  CThicknessLegendSection m_legend;
};
