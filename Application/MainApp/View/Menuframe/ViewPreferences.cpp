// The framework's part of the Preferences menu's first page: the unit of distances, the
// brightness of the screen, the button that sets the setup code and the colour scheme.
#include <algorithm>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace {

constexpr WCHAR kSource[] = u"ViewPreferences";
constexpr unsigned int kUnitText = 529, kBrightnessText = 530, kSetupCodeText = 550, kSchemeText = 154;
// These positions index m_params, so they fix the order of the controls on the page.
constexpr int kUnitPosition = 0, kBrightnessPosition = 1, kSetupCodePosition = 2, kSchemePosition = 3;
constexpr unsigned long kFullBrightness = 100;

}  // namespace

// With describe true the controls are emptied, labelled and given their ranges before the values
// are filled in; with false only the values are refreshed, which OnBrightness relies on after a
// failure.
void CVQDViewClass::UpdateMenu3SubMenu1(const bool& describe) {
  CVQDControl* unit = m_params[kUnitPosition];
  CVQDControl* brightness = m_params[kBrightnessPosition];
  CVQDControl* scheme = m_params[kSchemePosition];
  if (describe) {
    for (CVQDControl* control : m_params) SetEmptyParam(control);
    unit->SetControl(GetString(kUnitText), VQD_NO_HELP_ID);
    brightness->SetControl(GetString(kBrightnessText), VQD_NO_HELP_ID);
    double steps[] = {1, 10};
    brightness->InitControl(0, static_cast<double>(kFullBrightness), 2, steps, 0, 0, u"%");
    m_params[kSetupCodePosition]->SetControl(GetString(kSetupCodeText), VQD_NO_HELP_ID);
    scheme->SetControl(GetString(kSchemeText), VQD_NO_HELP_ID);
  }
  unit->SetListSelection(static_cast<unsigned char>(m_inch ? 1 : 0));
  CWindowsRegistry registry;
  // A stored level above 100 is shown as 100, so a registry value of 250 cannot put the control
  // outside the range set by InitControl.
  brightness->SetValue(static_cast<double>(
      std::min<DWORD>(registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"Brightness", DWORD{kFullBrightness}),
                      kFullBrightness)));
  scheme->SetListSelection(m_scheme);
}

void CVQDViewClass::OnUnitSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind == 0 || !control) return;
  RegionalPreferenceValidation(control->GetListSelection());
}

void CVQDViewClass::OnBrightness(CVQDControl* control) {
  if (!control) return;
  const double typed = control->GetDoubleValue();
  // Clamping comes before the cast because a negative double has no defined unsigned value. Adding
  // 0.5 rounds to the nearest whole percent: 62.5 gives 63, -5 gives 0 and 250 gives 100.
  const auto level = static_cast<unsigned long>(std::clamp(typed, 0.0, static_cast<double>(kFullBrightness)) + 0.5);
  CFrontalKeyboard* keyboard = Keyboard();
  if (!keyboard || !keyboard->SetBrightness(level)) {
    ReportProblem(kSource, __LINE__, u"The brightness of the screen could not be changed.");
    // The registry still holds the previous level here, as it is written only after the keyboard
    // accepts the new one, so this refresh replaces the typed value with the stored one.
    UpdateParam(false);
    return;
  }
  CWindowsRegistry registry;
  registry.Write(HKEY_LOCAL_MACHINE, kSystemKey, u"Brightness", static_cast<DWORD>(level));
}
