// The questions before a change that loses calibrations: each calibration of a group that the
// change loses is named, and the user says whether to go on.
#include <vector>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"

namespace {

// The calibrations by their bit in the mask, with the sentence that names their loss.
struct SCalibration {
  unsigned long bit;
  LONG (IGroupUT::*calibrated)();
  unsigned int text;
};
constexpr SCalibration kCalibrations[] = {
    {1, &IGroupUT::GetIsVelocityCalibratedValue, 10188},
    {2, &IGroupUT::GetIsWedgeDelayCalibratedValue, 10189},
    {4, &IGroupUT::GetIsSensitivityCalibratedValue, 10190},
};
constexpr unsigned int kTOFDLossText = 10191, kContinueText = 10192;

}  // namespace

CString CVQDUTViewClass::LostCalibrationsText(const unsigned char& group, const unsigned long& mask) {
  IGroupUTPtr g = Group(group);
  CString text;
  if (!g) return text;
  const auto line = [&](unsigned int id) {
    CString sentence;
    sentence.Format(static_cast<LPCTSTR>(GetString(id)), group + 1);
    text += sentence + u"\n";
  };
  try {
    for (const SCalibration& c : kCalibrations) {
      if ((mask & c.bit) && ((*g).*c.calibrated)() != 0) line(c.text);
    }
    // A TOFD calibration is lost by any change that is asked about.
    if (g->GetIsTOFDCalibratedValue() != 0) line(kTOFDLossText);
  } catch (const _com_error&) {
  }
  return text;
}

bool CVQDUTViewClass::AskBeforeLostCalibration(const unsigned char& group, const unsigned long& mask) {
  const CString lost = LostCalibrationsText(group, mask);
  return lost.IsEmpty() || AskYesNoText(lost + GetString(kContinueText));
}

bool CVQDUTViewClass::AskBeforeLostAllCalibrationsOnAllGroups() {
  CString lost;
  for (unsigned char g = 0; g < GetGroupQty(); ++g) lost += LostCalibrationsText(g, 0xFFFF);
  return lost.IsEmpty() || AskYesNoText(lost + GetString(kContinueText));
}

bool CVQDUTViewClass::AskYesNoText(const CString& text) {
  if (IsRemoteControlOn()) return false;
  CMessagesWrapper wrapper(this);
  return wrapper.Dialogkit(text, eMT_YES_NO) == 0;
}
