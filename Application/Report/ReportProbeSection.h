// The probe, wedge and characterisation of one ultrasound group. The two report kinds differ
// only in how the probe's aperture is found.
#pragma once

#include "Application/Report/CReportSection.h"
#include "Hxtiff.h"
#include "Platform/Mfc/StringArray.h"

class CReportSectionProbe : public CReportSection {
 public:
  CReportSectionProbe();
  // Any of the objects may be missing; what cannot be read is written as "N/A".
  void SetContext(IProbeUTPtr probe0, IProbeUTPtr probe1, IProbeUTCharacterisationPtr characterisation,
                  IWedgeUTPtr wedge, const double& unitFactor, const CString& unitName,
                  const int& characterisationFlag, const int& probeMode, ICalculatorPtr calculator);
  using CReportSection::SetContext;
  // Spectrum pictures are copied into the report only from these folders.
  void SetImageFolders(const CStringArray& folders);
  void GetTitle(const CString& keyword, const CString& parameters) override;
  void GetValue(const CString& keyword, const CString& parameters) override;
  virtual void GetProbeAperture(CString& text) = 0;

 protected:
  bool ProbeValid();
  bool WedgeValid();
  bool CharacterisationAvailable() const;
  CString Value(const CString& keyword, bool& handled, bool& html);
  CString SpectrumImage();

  IProbeUTPtr m_probe0;
  IProbeUTPtr m_probe1;
  IProbeUTCharacterisationPtr m_characterisation;
  IWedgeUTPtr m_wedge;
  ICalculatorPtr m_calculator;
  double m_unitFactor = 0.0;
  CString m_unitName;
  int m_characterisationFlag = 0;
  int m_probeMode = 1;
  CStringArray m_imageFolders;
};

// Conventional probe: the element's own size.
class CReportSectionProbeUT : public CReportSectionProbe {
 public:
  void GetProbeAperture(CString& text) override;
};

// Phased-array probe: the elements the calculator uses, at the probe's pitch.
class CReportSectionProbePA : public CReportSectionProbe {
 public:
  void GetProbeAperture(CString& text) override;
};
