// The storage locations of the ultrasound application: what depends on its mode (phased array or
// conventional UT) and the focal-law, probe and wedge folders.
#pragma once

#include "Application/MainApp/View/Menuframe/CStorageInformation.h"

enum eUltrasoundApplicationMode : int32_t {
  eUltrasoundApplicationMode_PA = 0,
  eUltrasoundApplicationMode_UT = 1,
  eUltrasoundApplicationMode_None = 2,
};

class CStorageInformationUltrasound : public CStorageInformation {
 public:
  // The mode is none until the application sets it.
  explicit CStorageInformationUltrasound(const CString& systemRoot);
  CStorageInformationUltrasound(const CStorageInformationUltrasound&) = default;
  CStorageInformationUltrasound& operator=(const CStorageInformationUltrasound&) = default;
  ~CStorageInformationUltrasound() override;

  // By mode; empty while no mode is set, so that nothing is named for a kind not yet known.
  CString GetDataFileExtension() const override;
  // Empty: probes are provided per kind only (GetProvidedProbePathPA / UT).
  CString GetProvidedProbePath() const override;
  CString GetSetupFileExtension() const override;
  CString GetApplicationFolderName() const override;

  void SetApplicationMode(const eUltrasoundApplicationMode& mode) { m_applicationMode = mode; }
  eUltrasoundApplicationMode GetApplicationMode() const { return m_applicationMode; }

  CString GetGroupWizardHelpPath() const;
  CString GetLawWizardHelpPath() const;
  CString GetProvidedLawPath() const;
  CString GetProvidedProbePathPA() const;
  CString GetProvidedProbePathUT() const;
  CString GetProvidedWedgePathPA() const;
  CString GetProvidedWedgePathUT() const;
  CString GetUserWedgePath(const TStorageDevice& device) const;
  CString GetUserLawPath(const TStorageDevice& device) const;

  // Probe and wedge files do not follow the mode: a phased-array setup may hold UT probes.
  CString GetPhasedArrayProbeFileExtension() const;
  CString GetConventionalUltrasoundProbeFileExtension() const;
  CString GetPhasedArrayWedgeFileExtension() const;
  CString GetConventionalUltrasoundWedgeFileExtension() const;
  CString GetLawFileExtension() const;
  CString GetLawDefaultFilename() const;

 protected:
  virtual CString GetProvidedWedgePath() const;

 private:
  // The entry of the mode in a two-entry table (phased array first); empty for any other mode.
  CString ByMode(const char16_t* phasedArray, const char16_t* conventional) const;

  eUltrasoundApplicationMode m_applicationMode = eUltrasoundApplicationMode_None;
};
