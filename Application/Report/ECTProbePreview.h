// The preview of an eddy-current probe file: model and serial number, then one block per coil
// group from the group template and, inside it, one block per element from the element
// template.
#pragma once

#include <memory>

#include "Application/Report/CFilePreviewBuilder.h"

class CECTProbeInformation;
class CECTProbeGroup;
class CECTProbeElement;

class CECTProbeSection : public CReportSection {
 public:
  CECTProbeSection();
  void SetProbe(const CECTProbeInformation* probe, double unitFactor, const CString& unitName);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 protected:
  double m_unitFactor = 1000.0;
  CString m_unitName;
  const CECTProbeInformation* m_probe = nullptr;
};

class CECTProbeGroupSection : public CECTProbeSection {
 public:
  // `number` counts from 1.
  void SetGroup(const CECTProbeGroup* group, int number, double unitFactor, const CString& unitName);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 protected:
  const CECTProbeGroup* m_group = nullptr;
  int m_groupNumber = 0;
};

class CECTProbeElementSection : public CECTProbeGroupSection {
 public:
  // `number` is the element's place in its group's record plus 1.
  void SetElement(const CECTProbeElement* element, int number, double unitFactor, const CString& unitName);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;

 private:
  const CECTProbeElement* m_element = nullptr;
  int m_elementNumber = 0;
};

class CECTProbePreviewBuilder : public CFilePreviewBuilder {
 public:
  enum : int { kSectionPreviewProbe = 27, kSectionPreviewProbeGroup = 29, kSectionPreviewProbeElement = 30 };

  CECTProbePreviewBuilder(HWND owner, const CString& templateFolder1, const CString& templateFolder2,
                          const CString& documentRoot, double unitFactor, const CString& unitName,
                          const bool& threeDecimals, const CString& probePath);
  ~CECTProbePreviewBuilder() override;

  // The page is written whether or not the file held a probe; without one every tag is dropped.
  bool Build(const CString& outputPath) override;
  void PrepareSections() override;
  void OutputKeyword(const int& id, const CString& keyword, const CString& parameters) override;
  void OutputSection(const int& id, const CString& parameters) override;
  void GetSectionId(const CString& sectionName, int& id) override;
  // Reads the file when its version word is 1 or 2; other files leave the builder without a probe.
  void LoadProbe(const CString& path);

 private:
  void OutputGroups();
  void OutputElements();

  std::unique_ptr<CECTProbeInformation> m_probe;
  double m_unitFactor;
  CString m_unitName;
  const CECTProbeGroup* m_currentGroup = nullptr;
  const CECTProbeElement* m_currentElement = nullptr;
  CECTProbeSection m_probeSection;
  CECTProbeGroupSection m_groupSection;
  CECTProbeElementSection m_elementSection;
};
