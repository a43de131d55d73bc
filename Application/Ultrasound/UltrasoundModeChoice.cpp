#include "Application/Ultrasound/UltrasoundModeChoice.h"

namespace ultrasound {

eUltrasoundApplicationMode ModeFromCommandLine(const CString& word) {
  if (word.CompareNoCase(u"UT") == 0) return eUltrasoundApplicationMode_UT;
  if (word.CompareNoCase(u"PA") == 0) return eUltrasoundApplicationMode_PA;
  return eUltrasoundApplicationMode_None;
}

eUltrasoundApplicationMode ModeToStart(eUltrasoundApplicationMode fromCommandLine, uint32_t lastUsed) {
  if (fromCommandLine != eUltrasoundApplicationMode_None) return fromCommandLine;
  return lastUsed == eUltrasoundApplicationMode_UT ? eUltrasoundApplicationMode_UT : eUltrasoundApplicationMode_PA;
}

eUltrasoundApplicationMode ValidateModeSupport(eUltrasoundApplicationMode mode, const std::function<bool()>& paSupported,
                                               const std::function<bool()>& utSupported) {
  try {
    if (mode == eUltrasoundApplicationMode_PA && !paSupported()) return eUltrasoundApplicationMode_UT;
    if (mode == eUltrasoundApplicationMode_UT && !utSupported()) return eUltrasoundApplicationMode_PA;
  } catch (...) {
    // The module's answer is unknown: start in the mode asked for.
  }
  return mode;
}

ePackageSchemeSet PackageSetOfMode(eUltrasoundApplicationMode mode) {
  return mode == eUltrasoundApplicationMode_UT ? ePackageSchemeSet_Green : ePackageSchemeSet_Blue;
}

CString InterfaceModeName(eUltrasoundApplicationMode mode) {
  switch (mode) {
    case eUltrasoundApplicationMode_PA:
      return CString(kPAInterfaceModeName);
    case eUltrasoundApplicationMode_UT:
      return CString(kUTInterfaceModeName);
    default:
      return CString();
  }
}

}  // namespace ultrasound
