/*
 * Supplies the file extensions and folder paths the ultrasound application uses for data, setups,
 * focal laws, probes and wedges. The data and setup extensions follow the mode stored by
 * SetApplicationMode, through ByMode. The folder getters instead take a parent path from the base
 * class or from this class and pass it to CreatedFolder with one more name, so a change to a
 * parent moves what lies below it.
 */
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"

CStorageInformationUltrasound::CStorageInformationUltrasound(const CString& systemRoot)
    : CStorageInformation(systemRoot) {}

CStorageInformationUltrasound::~CStorageInformationUltrasound() = default;

CString CStorageInformationUltrasound::ByMode(const char16_t* phasedArray,
                                              const char16_t* conventional) const {
  // With the mode at PA, GetDataFileExtension gets ".tpd" and GetSetupFileExtension ".tps"; at UT
  // they get ".tud" and ".tus".
  switch (m_applicationMode) {
    case eUltrasoundApplicationMode_PA:
      return CString(phasedArray);
    case eUltrasoundApplicationMode_UT:
      return CString(conventional);
    default:
      return CString();
  }
}

CString CStorageInformationUltrasound::GetDataFileExtension() const { return ByMode(u".tpd", u".tud"); }
CString CStorageInformationUltrasound::GetSetupFileExtension() const { return ByMode(u".tps", u".tus"); }
CString CStorageInformationUltrasound::GetApplicationFolderName() const { return CString(u"ZPQ"); }
CString CStorageInformationUltrasound::GetProvidedProbePath() const { return CString(); }

CString CStorageInformationUltrasound::GetGroupWizardHelpPath() const { return GetWizardHelpPath(); }
CString CStorageInformationUltrasound::GetLawWizardHelpPath() const { return GetWizardHelpPath(); }
CString CStorageInformationUltrasound::GetProvidedLawPath() const {
  return CreatedFolder(GetSamplePath(), u"Law");
}

// The base class's probe folder: this class's own override answers none.
CString CStorageInformationUltrasound::GetProvidedProbePathPA() const {
  // The class name before the call switches off virtual dispatch. A plain call would reach the
  // override above and hand CreatedFolder an empty parent.
  return CreatedFolder(CStorageInformation::GetProvidedProbePath(), u"PA");
}
CString CStorageInformationUltrasound::GetProvidedProbePathUT() const {
  return CreatedFolder(CStorageInformation::GetProvidedProbePath(), u"UT");
}
CString CStorageInformationUltrasound::GetProvidedWedgePath() const {
  return CreatedFolder(GetModelPath(), u"Wedge");
}
CString CStorageInformationUltrasound::GetProvidedWedgePathPA() const {
  // GetProvidedWedgePath is virtual, so a derived class that overrides it moves the PA and UT
  // wedge folders together.
  return CreatedFolder(GetProvidedWedgePath(), u"PA");
}
CString CStorageInformationUltrasound::GetProvidedWedgePathUT() const {
  return CreatedFolder(GetProvidedWedgePath(), u"UT");
}
CString CStorageInformationUltrasound::GetUserWedgePath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Wedge");
}
CString CStorageInformationUltrasound::GetUserLawPath(const TStorageDevice& device) const {
  return CreatedFolder(GetUserPath(device), u"Law");
}

CString CStorageInformationUltrasound::GetPhasedArrayProbeFileExtension() const { return CString(u".tpp"); }
CString CStorageInformationUltrasound::GetConventionalUltrasoundProbeFileExtension() const {
  return CString(u".tup");
}
CString CStorageInformationUltrasound::GetPhasedArrayWedgeFileExtension() const { return CString(u".tpw"); }
CString CStorageInformationUltrasound::GetConventionalUltrasoundWedgeFileExtension() const {
  return CString(u".tuw");
}
CString CStorageInformationUltrasound::GetLawFileExtension() const { return CString(u".law"); }
CString CStorageInformationUltrasound::GetLawDefaultFilename() const {
  // Gives "Law.law"; the extension comes from the getter, so the default name follows if the
  // extension changes.
  return u"Law" + GetLawFileExtension();
}
