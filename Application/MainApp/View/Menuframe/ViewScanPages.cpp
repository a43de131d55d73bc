// The Encoder and Start pages of the Scan menu. Encoder: the encoder chosen, its counting
// direction, type, resolution and origin, and its counter set to that origin. Start: what a start
// resets, the switch between live acquisition and the analysis of the stored data, and the stop
// and start of a scan.
#include <cstdint>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "System/Interface/Setuplinks/CDrvLink.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewScanPages";

// In the order of the setup's values.
const char16_t* const kPolarities[] = {u"Normal", u"Inverse"};
// The position in this list is the type's value in both directions: the page selects the item by
// the stored type, and the handler casts the chosen position back. Moving an entry would make the
// page store another type than the one shown.
const char16_t* const kEncoderTypes[] = {u"Clock Direction",   u"Quadrature",           u"Up",
                                         u"Down",              u"Clock Direction Up",   u"Clock Direction Down",
                                         u"Quadrature Up",     u"Quadrature Down",      u"Clicker"};
// Selected by the stored reset mode as an index, so the order must follow eResetModeAll to
// eResetModeData.
const char16_t* const kResetModes[] = {u"All", u"Encoder", u"Data"};

// N comes from the array itself, so the number of items cannot drift from the table. It is passed
// on as an unsigned char, which limits a list to 255 entries.
template <size_t N>
void SetList(CVQDControl* control, const char16_t* caption, const char16_t* const (&texts)[N]) {
  control->SetControl(caption, VQD_NO_HELP_ID);
  CString items[N];
  for (size_t i = 0; i < N; ++i) items[i] = texts[i];
  control->SetListItems(items, static_cast<unsigned char>(N));
}

}  // namespace

// ---- Encoder ----------------------------------------------------------------------------------------------

void CVQDViewClass::UpdateMenuScanSubMenu1(const bool& describe) {
  // One handler covers the whole page: the first control that throws ends the update, and those
  // after it keep what they showed.
  try {
    // Captions, lists and ranges are set before the values below, so that a selection or number
    // goes to a control already described. The sixth control is a plain button and has no value to
    // refresh.
    if (describe) {
      SetSelectEncoderControl(m_params[0]);
      SetEncoderPolarityControl(m_params[1]);
      SetEncoderTypeControl(m_params[2]);
      SetEncoderResolutionControl(m_params[3]);
      SetEncoderOriginControl(m_params[4]);
      SetEncoderPresetControl(m_params[5]);
    }
    UpdateSelectEncoderControl(m_params[0]);
    UpdateEncoderPolarityControl(m_params[1]);
    UpdateEncoderTypeControl(m_params[2]);
    UpdateEncoderResolutionControl(m_params[3]);
    UpdateEncoderOriginControl(m_params[4]);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::SetEncoderPolarityControl(CVQDControl* control) { SetList(control, u"Polarity,2", kPolarities); }

void CVQDViewClass::SetEncoderTypeControl(CVQDControl* control) { SetList(control, u"Type,2", kEncoderTypes); }

void CVQDViewClass::SetEncoderResolutionControl(CVQDControl* control) {
  control->SetControl(u"Resolution,1", VQD_NO_HELP_ID);
  // From one step a metre to the counter's largest count a metre, in steps per display unit.
  double steps[4] = {1, 10, 100, 0.1};
  // The limits are in steps per displayed unit, so the factor must not be zero. In millimetres
  // they run from 1 / 1000 = 0.001 to 2147483647 / 1000 = 2147483.647 steps, with three decimals.
  control->InitControl(1.0 / m_distanceFactor, INT32_MAX / m_distanceFactor, 4, steps, 0, 3,
                       CString(u"Step/") + m_unitText);
}

void CVQDViewClass::SetEncoderPresetControl(CVQDControl* control) { control->SetControl(u"Preset,3", VQD_NO_HELP_ID); }

void CVQDViewClass::UpdateEncoderPolarityControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  const long polarity = file->GetMechanicalPointerValue()->GetEncoderValue(m_currentEncoder)->GetPolarityValue();
  // Any value other than zero selects the second item, Inverse.
  control->SetListSelection(polarity ? 1 : 0);
}

void CVQDViewClass::UpdateEncoderTypeControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  const EEncoderType type = file->GetMechanicalPointerValue()->GetEncoderValue(m_currentEncoder)->GetTypeValue();
  // A stored type outside the list leaves the selection as it was instead of picking an item that
  // does not exist.
  if (type >= 0 && type <= eEncoderType_Clicker) control->SetListSelection(static_cast<unsigned char>(type));
}

void CVQDViewClass::UpdateEncoderResolutionControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  // The setup keeps steps per metre, so this divides where a length would be multiplied: 20000
  // steps per metre are 20 steps per millimetre.
  control->SetValue(file->GetMechanicalPointerValue()->GetEncoderValue(m_currentEncoder)->GetResolutionValue() /
                    m_distanceFactor);
}

void CVQDViewClass::OnSelectEncoderSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  // The switch comes before the refresh, because the page's values are read for the encoder that
  // is current at that moment.
  SetCurrentEncoder(control->GetListSelection());
  UpdateParam(false);
}

void CVQDViewClass::OnEncoderPolaritySelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  // Taken once, so that the setup, the cached values and the board are all addressed with the same
  // encoder number.
  const int e = m_currentEncoder;
  const uint32_t polarity = control->GetListSelection() ? 1 : 0;
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    if (!file) _com_issue_error(E_POINTER);
    IMechanicalPtr mechanical = file->GetMechanicalPointerValue();
    IEncoderPtr encoder = mechanical->GetEncoderValue(e);
    // The direction is held twice, in the setup and in m_encoderPolarity. A difference in either
    // one is enough to program it again, which also brings the two back in line.
    if (static_cast<uint32_t>(encoder->GetPolarityValue() ? 1 : 0) != polarity || m_encoderPolarity[e] != polarity) {
      // Lives until the end of this block, so the engine, the setup and the board are all changed
      // within its lifetime; it is destroyed as well when one of the calls throws.
      CAcquisitionPause pause(*this);
      SetEncoderCountingDirection(e, polarity);
      ThrowIfFailed(encoder->SetPolarity(static_cast<long>(polarity)));
      // The board keeps the preset as counts in its own direction: written again in the new one.
      if (CDrvLink* link = GetDrvLink()) {
        double preset = encoder->GetPresetValue();
        // A resolution of zero is replaced by 1.0, so the board is never given zero steps per
        // metre.
        const double resolution = m_encoderResolution[e] != 0.0 ? m_encoderResolution[e] : 1.0;
        // Compared with S_OK and not through FAILED, so success codes such as S_FALSE are reported
        // as well.
        if (link->SetEncoderResol2Drv(resolution, preset, IHXTGroupPtr(mechanical), static_cast<BYTE>(e),
                                      static_cast<int>(polarity)) != S_OK)
          ShowFatalError(kSource, __LINE__, nullptr);
      }
      UpdateDspEncoderInfo();
    }
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  // Outside the try block, so it also runs after an error and the list returns to the direction
  // the setup really holds.
  UpdateParam(false);
}

// Unlike the polarity handler, this one writes the setup itself only when there is no link;
// otherwise it hands the mechanical group to the link together with the type.
void CVQDViewClass::OnEncoderTypeSelectionChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  const int e = m_currentEncoder;
  EEncoderType type = static_cast<EEncoderType>(control->GetListSelection());
  try {
    IHXTIFF50Ptr file = GetInspectionFile();
    if (!file) _com_issue_error(E_POINTER);
    IMechanicalPtr mechanical = file->GetMechanicalPointerValue();
    IEncoderPtr encoder = mechanical->GetEncoderValue(e);
    // Choosing the type already stored costs neither a pause nor any programming.
    if (encoder->GetTypeValue() != type) {
      CAcquisitionPause pause(*this);
      // The board may count a type its own way: the setup takes the type the board applied.
      if (CDrvLink* link = GetDrvLink()) {
        if (link->SetEncoderType2Drv(type, IHXTGroupPtr(mechanical), static_cast<BYTE>(e)) != S_OK)
          ShowFatalError(kSource, __LINE__, nullptr);
      } else {
        // With no board to answer, the chosen type is stored as it is.
        ThrowIfFailed(encoder->SetType(type));
      }
      UpdateDspEncoderInfo();
    }
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  UpdateParam(false);
}

void CVQDViewClass::OnEncoderResolutionTextChange(unsigned char kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  try {
    // The number is passed on as typed, in steps per displayed unit; it is not converted to steps
    // per metre here.
    EncoderResolutionChange(control->GetDoubleValue(), m_currentEncoder);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
  UpdateParam(false);
}

void CVQDViewClass::OnEncoderPresetClick() {
  // The counter is set first and the readings are refreshed after it, so that the display shows
  // the position that follows from the preset.
  EncoderSetReset(m_currentEncoder);
  UpdateSpeedAndPositionsReadings();
}

// ---- Start ------------------------------------------------------------------------------------------------

void CVQDViewClass::UpdateMenuScanSubMenu4(const bool& describe, unsigned char mask) {
  // Bit n of the mask stands for the control at position n: a mask of 5 (binary 101) touches Reset
  // and Start/Stop and leaves the Pause/Resume button alone.
  auto chosen = [mask](int position) { return (mask & (1u << position)) != 0; };
  if (describe) {
    if (chosen(0)) SetResetModeControl(m_params[0]);
    if (chosen(1)) {
      // Named after what it does now: to the stored data, or back to live acquisition.
      CAcquisition* acquisition = GetAcquisition();
      // Without an engine the button is named as for live acquisition, Pause.
      const bool analysis = acquisition && acquisition->IsInAnalysisMode();
      m_params[1]->SetControl(analysis ? u"Resume,3" : u"Pause,3", VQD_NO_HELP_ID);
    }
    if (chosen(2)) m_params[2]->SetControl(u"Start/Stop,3", VQD_NO_HELP_ID);
    // Positions from 3 on have no use on this page; those the mask selects are cleared of what
    // another page may have left there.
    for (int i = 3; i < kParams; ++i)
      if (chosen(i)) SetEmptyParam(m_params[i]);
  }
  try {
    // Only the reset list shows a stored value, so it is the only one refreshed when describe is
    // false.
    if (chosen(0)) UpdateResetModeControl(m_params[0]);
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}

void CVQDViewClass::SetResetModeControl(CVQDControl* control) { SetList(control, u"Reset,2", kResetModes); }

void CVQDViewClass::UpdateResetModeControl(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  const long mode = static_cast<long>(file->GetTessivorPointerValue()->GetResetModeValue());
  // A mode beyond the three known ones leaves the selection unchanged.
  if (mode >= eResetModeAll && mode <= eResetModeData) control->SetListSelection(static_cast<unsigned char>(mode));
}

// The same button stops and starts: in live acquisition it goes to the stored data, and from there
// it returns to live and then performs a start.
void CVQDViewClass::OnStartStopClick() {
  CAcquisition* acquisition = GetAcquisition();
  // An engine that was not created has nothing to stop or start, and the click is ignored.
  if (!acquisition || !acquisition->IsCreated()) return;
  if (!acquisition->IsInAnalysisMode()) {
    ToggleAnalysisMode();
    return;
  }
  // A start is live: the reset comes after the return from the stored data, which it would not
  // touch.
  ToggleAnalysisMode();
  try {
    OnStartClick();
  } catch (const _com_error& error) {
    ReportComError(kSource, __LINE__, error);
  }
}
