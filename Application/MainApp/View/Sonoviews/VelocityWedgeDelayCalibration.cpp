// The velocity and wedge-delay calibrations: the echoes the user types (radius, depth or
// thickness), their times of flight read in gate A, the velocity from two echoes and the delay
// in wedge of every context from one, written into the setup and the module, and the resets
// with the values kept at the start.
#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CalibrationMath.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/TOFD/CTOFDManager.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewCalibrationUltrasound";
using sonoviews::Required;
using CScan = CCScanDataProcessorUltrasound;
namespace calibration = sonoviews::calibration;

// The position and tolerance edits skip this kind of event and take the others, while the echo
// type list reacts to kEventAccept alone.
constexpr unsigned char kEventDelay = 1;
constexpr unsigned int kEchoTypeText = 5513, kRadiusText = 5514, kDepthText = 5515, kThicknessText = 5544;
constexpr unsigned int kToleranceText = 5816, kCalibratedVelocityText = 5496;
constexpr unsigned int kNoPeak = 5549, kNoSignal = 5548, kNoEnvelopePeak = 5568, kSamePeaks = 5550;
// Indexed by echo type, in the order radius, depth, thickness.
constexpr unsigned int kSamePositions[3] = {5594, 5505, 5528};
constexpr unsigned int kNoPeakForGateA = 5825, kNoSignalInGateA = 5826;
constexpr unsigned int kInvalidVelocity = 5507, kCalibratingWedgeDelay = 5519, kInvalidWedgeDelay = 5569,
                       kNoPeakInGate = 5567, kResettingVelocity = 5508, kResettingWedgeDelay = 5520;
constexpr unsigned long kEchoTypeHelp = 10147, kEchoPositionHelp = 10148, kToleranceHelp = 10158,
                        kCalibratedVelocityHelp = 10151;
// Descriptions of the echo positions: [echo 1 of a velocity mode, echo 1 of the other modes,
// echo 2] by echo type.
constexpr unsigned int kPositionTexts[3][3] = {{5536, 5538, 5545}, {5511, 5494, 5546}, {5537, 5539, 5547}};

// The refracted angles read from the setup are in degrees, while std::cos takes radians.
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

using CProgress = sonoviews::CProgressBox;

}  // namespace

// ---- the echo controls ----

double CVQDUTViewClass2::EchoPosition(const EEchoID& echo) const {
  // Positions are kept in metres. Depth and thickness share one array, so switching between those
  // two keeps the typed values, while radius has its own.
  const int i = echo == eEchoID_2 ? 1 : 0;
  return m_ucal.echoType == eEchoType_Radius ? m_ucal.radius[i] : m_ucal.depth[i];
}

void CVQDUTViewClass2::SetUltrasoundEchoTypeControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kEchoTypeText), kEchoTypeHelp);
  // The order must follow EEchoType, because the selected row is cast to it and back.
  CString items[3] = {GetString(kRadiusText), GetString(kDepthText), GetString(kThicknessText)};
  control->SetListItems(items, 3);
  control->EnableAutoAccept();
  if (m_ucal.echoTypeLocked) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateUltrasoundEchoTypeControl(CVQDControl* control) {
  if (control) control->SetListSelection(static_cast<unsigned char>(m_ucal.echoType));
}

void CVQDUTViewClass2::OnUltrasoundEchoTypeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control || m_ucal.echoTypeLocked) return;
  const int selection = control->GetListSelection();
  // The echo type indexes kPositionTexts and kSamePositions, which have three entries per row, so
  // a row outside 0 to 2 must never be stored.
  if (selection < 0 || selection > 2 || selection == m_ucal.echoType) return;
  // Stored before anything is sent, because both references are computed from the current type.
  // The envelope is cleared last, as its peaks were collected under the previous type.
  m_ucal.echoType = static_cast<EEchoType>(selection);
  UpdateParam(true);
  SendEcho1CalibrationReferenceAndToleranceToGDI();
  SendEcho2CalibrationReferenceAndToleranceToGDI();
  SendEchoTypeToGDI(m_ucal.echoType);
  UpdateEnvelopeDisplayAccordingToEchoType();
  OnClearEnvelopeClick(false);
}

void CVQDUTViewClass2::SetUltrasoundEchoPositionControl(CVQDControl* control, const EEchoType& type, const EEchoID& echo) {
  if (!control) return;
  const int32_t mode = m_ultrasoundCalibrationMode;
  const bool velocity = mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay;
  // Echo 2 has one wording for all modes; echo 1 is worded differently when a velocity is
  // measured, since it is then the first of two echoes.
  const int row = echo == eEchoID_2 ? 2 : velocity ? 0 : 1;
  control->SetControl(GetString(kPositionTexts[row][type]), kEchoPositionHelp);
  // Serves as the upper limit too: the factor is one metre in the displayed unit, so the range is
  // 0 to 1000 mm, or 0 to about 39.37 in.
  const double factor = GetDistanceFactor();
  if (IsInchDisplay()) {
    double steps[] = {1, 10, 0.1, 0.01, 0.001};
    control->InitControl(0, factor, 5, steps, 3, 3, IsInchDisplay() ? CString(u"in") : CString(u"mm"));
  } else {
    double steps[] = {1, 10, 0.1, 0.01};
    control->InitControl(0, factor, 4, steps, 0, 2, IsInchDisplay() ? CString(u"in") : CString(u"mm"));
  }
}

void CVQDUTViewClass2::UpdateUltrasoundEchoPositionControl(CVQDControl* control, const EEchoType& type, const EEchoID& echo) {
  if (!control) return;
  const int i = echo == eEchoID_2 ? 1 : 0;
  // The type comes from the caller and may differ from the one in force, so EchoPosition cannot be
  // used here.
  control->SetValue((type == eEchoType_Radius ? m_ucal.radius[i] : m_ucal.depth[i]) * GetDistanceFactor());
}

void CVQDUTViewClass2::OnEchoPositionTextChange(const unsigned char& kind, CVQDControl* control, const EEchoType& type,
                                                 const EEchoID& echo) {
  if (kind == kEventDelay || !control || !(GetDistanceFactor() > 0)) return;
  // Back to metres: 50 typed on a millimetre display is 50 / 1000 = 0.05. The factor was checked
  // above, so the division is never by zero.
  const double metres = control->GetDoubleValue(VQD_SELECTED_ITEM) / GetDistanceFactor();
  const int i = echo == eEchoID_2 ? 1 : 0;
  (type == eEchoType_Radius ? m_ucal.radius[i] : m_ucal.depth[i]) = metres;
  if (echo == eEchoID_2)
    SendEcho2CalibrationReferenceAndToleranceToGDI();
  else
    SendEcho1CalibrationReferenceAndToleranceToGDI();
}

void CVQDUTViewClass2::SetWedgeDelayCalibrationToleranceControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kToleranceText), kToleranceHelp);
  const double factor = GetDistanceFactor();
  if (IsInchDisplay()) {
    double steps[] = {1, 10, 0.1, 0.01, 0.001};
    control->InitControl(0, factor, 5, steps, 3, 3, IsInchDisplay() ? CString(u"in") : CString(u"mm"));
  } else {
    double steps[] = {1, 10, 0.1, 0.01};
    control->InitControl(0, factor, 4, steps, 0, 2, IsInchDisplay() ? CString(u"in") : CString(u"mm"));
  }
}

void CVQDUTViewClass2::UpdateWedgeDelayCalibrationToleranceControl(CVQDControl* control) {
  if (control) control->SetValue(m_ucal.wedgeDelayTolerance * GetDistanceFactor());
}

void CVQDUTViewClass2::OnWedgeDelayCalibrationToleranceTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventDelay || !control || !(GetDistanceFactor() > 0)) return;
  m_ucal.wedgeDelayTolerance = control->GetDoubleValue(VQD_SELECTED_ITEM) / GetDistanceFactor();
  // The tolerance has no message of its own; it travels with the reference of echo 1, and only for
  // a phased-array group in wedge-delay mode.
  SendEcho1CalibrationReferenceAndToleranceToGDI();
}

void CVQDUTViewClass2::SetCalibratedVelocityControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kCalibratedVelocityText), kCalibratedVelocityHelp);
  double steps[] = {1};
  if (IsInchDisplay())
    control->InitControl(0, 1, 1, steps, 0, 3, u"in/\u00b5s");
  else
    control->InitControl(0, 20000, 1, steps, 0, 1, u"m/s");
  control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateCalibratedVelocityControl(CVQDControl* control) {
  if (control) control->SetValue(VelocityToDisplay(CTOFDManager(GetInspectionFile()).GetVelocity(GetCurrentGroupIndex())));
}

void CVQDUTViewClass2::SetCalibratedWedgeDelayControl(CVQDControl* control) {
  if (!control) return;
  SetWedgeDelayControl(control);
  // Set after the shared wedge-delay setup, so that the calibrated value is shown like the
  // editable one but cannot be typed.
  control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateCalibratedWedgeDelayControl(CVQDControl* control) { UpdateWedgeDelayControl(control); }

// ---- references drawn by the calibration displays ----

void CVQDUTViewClass2::ValidAndAdjustEchoTypeForWedgeDelayCalibration() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  // One depth lies at a different half path for each angle of a sectorial scan, so no single
  // reference could be drawn for it, whereas a radius is the same path for all angles. In that
  // case the type is forced to radius and locked; otherwise the type and the lock stay as they
  // are.
  if (g->GetLawConfigurationValue() != eLawConfiguration_Sectorial || g->GetSoundPathValue() != eHalfPath ||
      g->GetContextQtyValue() <= 1)
    return;
  m_ucal.echoType = eEchoType_Radius;
  m_ucal.echoTypeLocked = true;
  SendEchoTypeToGDI(m_ucal.echoType);
  OnClearEnvelopeClick(false);
}

// Converts the typed echo position into the quantity the sound axis shows, using the refracted
// angle of the current context. A result of 0 stands for a position that has no single place on
// the axis.
double CVQDUTViewClass2::GetReferencePositionInDisplayedUnit(const EEchoID& echo) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const ePathID path = g->GetSoundPathValue();
  const eLawConfiguration configuration = g->GetLawConfigurationValue();
  const unsigned long contexts = g->GetContextQtyValue();
  // True when one angle holds for the whole group, so that a single cosine converts between depth
  // and path.
  const bool single = configuration == eLawConfiguration_Linear || configuration == eLawConfiguration_Linear0Degree ||
                      (configuration == eLawConfiguration_Sectorial && contexts == 1);
  const uint16_t context = GetCurrentContextIndex(group, false);
  const double angle =
      Radians(Required(Required(g->GetContextValue(context))->GetBeamGroupValue())->GetRefractedAngleValue());
  double p = EchoPosition(echo) * GetDistanceFactor();
  // Depth or thickness. Only a half-path axis needs converting: a depth of 25 mm at 60 degrees
  // lies 25 / 0.5 = 50 mm along the beam. Near 90 degrees the beam never reaches the depth, and
  // dividing by the tiny cosine would give a huge number, hence 0.
  if (m_ucal.echoType != eEchoType_Radius) {
    if (path != eHalfPath) return p;
    if (!single) return 0;
    const double cosine = std::cos(angle);
    return std::abs(cosine) < calibration::kTolerance ? 0 : p / cosine;
  }
  // Radius. Only a true-depth axis needs converting: a radius of 50 mm at 60 degrees lies 50 * 0.5
  // = 25 mm deep. A sectorial scan with several contexts keeps the radius itself, and
  // ValidIfWedgeDelayCalibrationCanBeProcessed likewise leaves out the cosine there.
  if (path != eTrueDepth) return p;
  if (IsAConventionalUltrasoundGroup(group) || single) return p * std::cos(angle);
  if (configuration == eLawConfiguration_Custom) return 0;
  return p;
}

void CVQDUTViewClass2::SendEcho1CalibrationReferenceAndToleranceToGDI() {
  const unsigned char group = GetCurrentGroupIndex();
  const int32_t mode = m_ultrasoundCalibrationMode;
  const double position = GetReferencePositionInDisplayedUnit(eEchoID_1);
  // Starts true so that a mode without a reference for echo 1 is not reported as an error.
  bool sent = true;
  if (IsAPhasedArrayGroup(group)) {
    if (mode == eUltrasoundCalibrationMode_Velocity) sent = sonoviews::SetAScanEchoReference(m_scanGraphics, group, 1, position);
    // Wedge delays of a phased array are judged across all its contexts, so the reference goes to
    // the calibration scan with the tolerance, not to a single A-scan.
    if (mode == eUltrasoundCalibrationMode_WedgeDelay)
      sent = sonoviews::SetCalibrationScanEchoReference(m_scanGraphics, position, m_ucal.wedgeDelayTolerance * GetDistanceFactor());
  } else if (mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_WedgeDelay ||
             mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay) {
    sent = sonoviews::SetAScanEchoReference(m_scanGraphics, group, 1, position);
  }
  if (!sent) ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::SendEcho2CalibrationReferenceAndToleranceToGDI() {
  const unsigned char group = GetCurrentGroupIndex();
  const int32_t mode = m_ultrasoundCalibrationMode;
  const bool pa = IsAPhasedArrayGroup(group);
  // Echo 2 exists only where a velocity is measured. A phased-array group has it in the velocity
  // mode alone, a conventional group in the combined mode as well. The position is computed only
  // when it will be sent.
  const bool send = pa ? mode == eUltrasoundCalibrationMode_Velocity
                       : mode == eUltrasoundCalibrationMode_Velocity || mode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay;
  if (send && !sonoviews::SetAScanEchoReference(m_scanGraphics, group, 2, GetReferencePositionInDisplayedUnit(eEchoID_2)))
    ShowFatalError(kSource, __LINE__, nullptr);
}

void CVQDUTViewClass2::SendEchoTypeToGDI(const EEchoType& type) {
  // The display knows two kinds only: depth and thickness are both sent as 1.
  sonoviews::SendCalibrationEchoType(m_scanGraphics, type == eEchoType_Radius ? 0 : 1);
}

// ---- reading the echoes ----

bool CVQDUTViewClass2::ValidEchosPositionForVelocityCalibration() {
  // Two echoes at the same place give no distance to divide by the time between them.
  if (std::abs(EchoPosition(eEchoID_1) - EchoPosition(eEchoID_2)) >= calibration::kTolerance) return true;
  ShowOkMessage(GetString(kSamePositions[m_ucal.echoType]));
  return false;
}

// Called once per echo. Any number but 1 stores the first time of flight and ends there; 1 stores
// the second and runs the calibration, so the first echo must have been read before. False means
// that a message was shown or the calibration did not succeed.
bool CVQDUTViewClass2::VelocityCalibrationGetPosition(const unsigned long& echo) {
  const unsigned char group = GetCurrentGroupIndex();
  double t = 0;
  // A depth is taken from the peak of the gate A envelope; radius and thickness use the latest
  // reading of the current context.
  if (m_ucal.echoType == eEchoType_Depth) {
    if (!GetGateEnvelopePeakAndPosition(CScan::eGateA, &t)) {
      ShowOkMessage(GetString(kNoEnvelopePeak));
      return false;
    }
  } else {
    HDATA request = 0;
    if (!GetCurrentCScanData(request)) {
      ShowOkMessage(GetString(kNoPeak));
      return false;
    }
    CScan::ECScanDataState state = CScan::eNoData;
    const bool read = GetGatePositionInCurrentContext(request, group, eGate_A, &state, &t);
    // Closed before the results are examined, so that none of the returns below leaves the request
    // open.
    if (m_cscans) m_cscans->CloseHDATA(request);
    // A failed read has two messages: a state other than detection or no data means that gate A
    // saw no signal, anything else that there was no peak to read.
    if (!read && state != CScan::eDetection && state != CScan::eNoData) {
      ShowOkMessage(GetString(kNoSignal));
      return false;
    }
    if (!read) {
      ShowOkMessage(GetString(kNoPeak));
      return false;
    }
    if (state != CScan::eDetection) {
      ShowOkMessage(GetString(kNoSignal));
      return false;
    }
  }
  if (echo != 1) {
    m_ucal.peakTime[0] = t;
    return true;
  }
  // Checked only now, because the user may still correct the positions between the two echoes.
  if (!ValidEchosPositionForVelocityCalibration()) return false;
  m_ucal.peakTime[1] = t;
  // Equal times would mean an infinite velocity.
  if (std::abs(m_ucal.peakTime[1] - m_ucal.peakTime[0]) < calibration::kTolerance) {
    ShowOkMessage(GetString(kSamePeaks));
    return false;
  }
  // Held over both steps of the combined mode, so that acquisition does not resume between the new
  // velocity and the new wedge delay.
  CAcquisitionPause pause(*this);
  const double* positions = nullptr;
  // The positions are fetched before CalibrateVelocity changes the setup. Missing positions do not
  // stop the velocity step; they skip the delay step and make the result false.
  const bool valid = m_ultrasoundCalibrationMode != eUltrasoundCalibrationMode_VelocityAndWedgeDelay ||
                     (GetSensitivityAndPositionEnvelopeArray(nullptr, &positions) && positions);
  bool calibrated = CalibrateVelocity();
  if (calibrated && m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_VelocityAndWedgeDelay) {
    calibrated = valid && CalibrateWedgeDelay(eEchoID_2, positions, valid);
    sonoviews::UpdateSScanSectorCursor(m_scanGraphics);
  }
  return calibrated;
}

// ---- velocity ----

bool CVQDUTViewClass2::CalibrateVelocity() {
  // Derives the velocity from the distance between the two echoes and the difference of their
  // times. All checks come before the first write, so an unusable result leaves the setup as it
  // was.
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  CAcquisitionPause pause(*this);
  const uint16_t context = GetCurrentContextIndex(group, false);
  const double angle = Required(Required(g->GetContextValue(context))->GetBeamGroupValue())->GetRefractedAngleValue();
  double distance = 0, velocity = 0;
  // The angle goes in as degrees. It matters for depths and thicknesses, whose distance along the
  // beam depends on it.
  if (!calibration::EchoDistance(m_ucal.echoType == eEchoType_Radius, EchoPosition(eEchoID_1), EchoPosition(eEchoID_2),
                                 angle, distance) ||
      !calibration::VelocityFromTwoEchoes(distance, m_ucal.peakTime[0], m_ucal.peakTime[1], velocity)) {
    ShowOkMessage(GetString(kSamePeaks));
    return false;
  }
  if (!calibration::IsVelocityInRange(velocity)) {
    const bool inch = IsInchDisplay();
    const int precision = inch ? 3 : 1;
    const CString unit = inch ? CString(u"in/\u00b5s") : CString(u"m/s");
    CString text;
    // The text takes three sets of precision, value and unit: the velocity found, the lowest and
    // the highest allowed. The arguments must keep that order.
    text.Format(static_cast<LPCTSTR>(GetString(kInvalidVelocity)), precision, VelocityToDisplay(velocity),
                static_cast<LPCTSTR>(unit), precision, VelocityToDisplay(calibration::kMinVelocity),
                static_cast<LPCTSTR>(unit), precision, VelocityToDisplay(calibration::kMaxVelocity),
                static_cast<LPCTSTR>(unit));
    ShowOkMessage(text);
    return false;
  }
  // The wave type must change first: SetWaveType initializes the velocity, which the comparison
  // below then reads afresh before the calibrated value, in m/s, is written.
  if (g->GetWaveTypeValue() != WAVE_TYPE_USER_DEFINED) SetWaveType(WAVE_TYPE_USER_DEFINED, false, group);
  if (std::abs(g->GetMaterialVelocityValue() - velocity) >= calibration::kTolerance)
    SetMaterialVelocity(velocity, 0, group, false);
  return true;
}

// ---- wedge delay ----

bool CVQDUTViewClass2::ValidIfWedgeDelayCalibrationCanBeProcessed(const unsigned short& first, const unsigned short& last,
                                                                  const double* positions) {
  // Checks that the measured time of every context from first to last lies inside gate A. The gate
  // is found in units of the sound axis, from one of three sources, and is converted to seconds
  // for each context. A single context outside refuses the whole calibration, with one message.
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  double start = 0, end = 0;
  bool window = false;
  const uint16_t current = GetCurrentContextIndex(group, false);
  IVqdUT_GatePtr gateA = Required(Required(g->GetContextValue(current))->GetGateValue(eGate_A));
  if (sonoviews::HasCalibrationScans(m_scanGraphics) && gateA->GetSynchronisationValue() == eGate_Invalid) {
    // Gate A on the pulse, as the setup holds it: the calibration scan's limits are drawn along
    // the current law, which need not be the unit the section's positions are compared in.
    start = gateA->GetStartValue() * GetUSoundAxisFactor(group);
    end = start + gateA->GetRangeValue() * GetUSoundAxisFactor(group);
    window = true;
  } else if (sonoviews::HasCalibrationScans(m_scanGraphics)) {
    window = sonoviews::CalibrationScanSoundLimits(m_scanGraphics, start, end);
  } else {
    // The offset is refreshed before the limits are read, because it shifts both ends of the gate.
    UpdateGateStartOffset(group, current, CScan::eGateA);
    double gateStart = 0, width = 0, offset = 0;
    window = sonoviews::CalibrationGateLimits(m_scanGraphics, group, CScan::eGateA, gateStart, width, offset);
    start = gateStart + offset;
    end = start + width;
  }
  const ePathID path = g->GetSoundPathValue();
  const double k = GetUSoundAxisFactor(group);
  bool inside = window && k > 0;
  // Nothing is tested when the window is unknown or the axis factor is not positive; both count as
  // outside.
  for (unsigned c = first; inside && c <= last; ++c) {
    // Axis units per second. With k at 2.5e6 mm/s, a gate from 20 to 30 mm is 8 to 12 µs. On a
    // true-depth axis at 60 degrees the scale halves to 1.25e6, and the same gate is 16 to 24 µs.
    double scale = k;
    if (path == eTrueDepth && !(m_ucal.echoType == eEchoType_Radius && g->GetContextQtyValue() > 1))
      scale = k * std::cos(Radians(Required(Required(g->GetContextValue(c))->GetBeamGroupValue())->GetRefractedAngleValue()));
    // A beam along the surface gains no depth, so its gate has no time window and the division
    // below must not happen.
    if (!(std::abs(scale) > 0)) {
      inside = false;
      break;
    }
    // The window in seconds from the material start of the context.
    const double low = start / scale, high = end / scale;
    const double t = positions[c];
    // The smaller end is looked up because a negative cosine swaps the two. A peak exactly on an
    // edge is outside, and the negated comparisons refuse a NaN as well.
    if (!(t > std::min(low, high)) || !(t < std::max(low, high))) inside = false;
  }
  if (inside) return true;
  ShowOkMessage(GetString(kNoPeakInGate));
  return false;
}

// Compares the measured time of each context with the time its echo should take at the present
// velocity, lets ComputeWedgeDelays correct the delays, then writes them. The velocity must
// therefore be right beforehand, which is why the combined mode calibrates it first.
bool CVQDUTViewClass2::CalibrateWedgeDelay(const EEchoID& echo, const double* positions, const bool& envelopeValid) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const unsigned long count = std::min<unsigned long>(g->GetContextQtyValue(), kMaxCalibrationContexts);
  if (!positions || count == 0) return false;
  // Forces the chosen range into the existing contexts: with 10 contexts, a choice of 12 to 20
  // becomes 9 to 9. So n is at least 1, and the mean change below never divides by zero.
  const uint16_t first = std::min<uint16_t>(m_ucal.firstContext, static_cast<uint16_t>(count - 1));
  const uint16_t last = std::clamp<uint16_t>(m_ucal.lastContext, first, static_cast<uint16_t>(count - 1));
  const unsigned n = last - first + 1u;
  CProgress progress(kCalibratingWedgeDelay, static_cast<long>(2 * n + 6));
  CAcquisitionPause pause(*this);
  progress.Step();
  if (!envelopeValid) return false;
  progress.Step();
  if (!ValidIfWedgeDelayCalibrationCanBeProcessed(first, last, positions)) return false;
  progress.Step();

  const double velocity = g->GetMaterialVelocityValue();
  // The expected times are divided by it.
  if (!(velocity > 0)) return false;
  const bool radius = m_ucal.echoType == eEchoType_Radius;
  // Several angles on a true-depth axis need the fit in displayed depth, because the same time
  // error shifts each angle by a different depth. With a radius, a single context or another axis,
  // plain times do.
  const bool trueDepthFit = n > 1 && g->GetLawConfigurationValue() == eLawConfiguration_Sectorial &&
                            g->GetSoundPathValue() == eTrueDepth && !radius;
  const double k = GetUSoundAxisFactor(group);
  std::vector<calibration::SWedgeDelayContext> contexts(n);
  std::vector<bool> noPath(n, false);
  for (unsigned i = 0; i < n; ++i) {
    const unsigned c = first + i;
    IVqdUT_BeamPtr beam = Required(Required(g->GetContextValue(c))->GetBeamGroupValue());
    const double cosine = std::cos(Radians(beam->GetRefractedAngleValue()));
    double distance = EchoPosition(echo);
    if (!radius) {
      if (std::abs(cosine) < calibration::kTolerance) {
        // The entry stays in the list so that indexes still match the contexts; its delay is
        // discarded after the computation.
        noPath[i] = true;
        distance = 0;
      } else {
        distance /= cosine;
      }
    }
    // The positions are indexed by the context's number in the group, the local lists from the
    // first chosen context.
    contexts[i].measured = positions[c];
    // There and back: an echo 50 mm along the beam at 5000 m/s is expected after 2 * 0.05 / 5000 =
    // 20 µs.
    contexts[i].expected = 2 * distance / velocity;
    contexts[i].delay = beam->GetDelayInWedgeValue();
    // Time times this scale is the depth shown on the axis, the same factor the gate check applies
    // to a true-depth axis.
    contexts[i].scale = trueDepthFit ? cosine * k : 1;
    progress.Step();
  }
  calibration::SWedgeDelayResult result = calibration::ComputeWedgeDelays(contexts, first, trueDepthFit);
  progress.Step();
  // A context whose delay is not written keeps its delay; the others are written together and
  // sent to the module once: when the module refuses them the setup gets the kept delays back.
  bool allValid = result.allValid;
  std::vector<double> before(n);
  for (unsigned i = 0; i < n; ++i) {
    if (noPath[i]) {
      result.valid[i] = false;
      allValid = false;
    }
    // Kept for every context before it is written, as the way back if the module refuses the whole
    // set.
    before[i] = contexts[i].delay;
    if (result.valid[i] && m_drvLink &&
        FAILED(m_drvLink->SetAScanBeamDelay2Drv(group, static_cast<WORD>(first + i), result.delays[i], false)))
      result.valid[i] = false;
    progress.Step();
  }
  if (m_drvLink && FAILED(m_drvLink->SetAScanDelay2Drv(group, first))) {
    // Only contexts still marked valid received a new delay, so only those are put back.
    for (unsigned i = 0; i < n; ++i)
      if (result.valid[i]) m_drvLink->SetAScanBeamDelay2Drv(group, static_cast<WORD>(first + i), before[i], false);
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
  if (allValid) {
    // The display moves by the mean change over the calibrated contexts.
    ApplyNewBeamDelaysFromHXTIFF(group, GetCurrentContextIndex(group, false), result.sumChange / n);
    AfterCalibrateWedgeDelay();
  }
  progress.Step();
  if (!allValid) {
    ShowOkMessage(GetString(kInvalidWedgeDelay));
    return false;
  }
  return true;
}

void CVQDUTViewClass2::ApplyNewBeamDelaysFromHXTIFF(const unsigned char& group, const unsigned short& context,
                                                   const double& meanChange) {
  IGroupUTPtr g = Required(Group(group));
  // Read before the display is updated, so that the secondary change further down receives the
  // start that was valid with the old delays.
  const double start = Required(Required(g->GetContextValue(context))->GetAscanGroupValue())->GetStartValue();
  UpdateDisplayWithTheNewBeamDelays(meanChange, group, context);
  UTUpdateGDIBeamAndWedgeDelays(group);
  UTBeamAndWedgeDelaySecondaryChange(context, g->GetApplyGateParametersByContextValue() == 0, start, false);
  // The envelope was collected with the old delays and no longer fits.
  OnClearEnvelopeClick(false);
}

void CVQDUTViewClass2::AfterCalibrateWedgeDelay() {
  // Refreshes the parameters once per step for a phased array. The flag is set before the refresh,
  // so a call made during it returns at once.
  if (!IsAPhasedArrayGroup(GetCurrentGroupIndex()) || m_calibratedInThisStep) return;
  m_calibratedInThisStep = true;
  UpdateParam(true);
}

// ---- gate A's peaks as the calibration's envelope ----

bool CVQDUTViewClass2::ReadGateAPeakOfCurrentContext(const double** amplitudes, const double** positions) {
  // Uses one reading of gate A in place of an envelope. The request is closed once position and
  // amplitude are both read and before either is judged, so every return leaves it closed.
  const unsigned char group = GetCurrentGroupIndex();
  HDATA request = 0;
  if (!GetCurrentCScanData(request)) {
    ShowOkMessage(GetString(kNoPeakForGateA));
    return false;
  }
  CScan::ECScanDataState state = CScan::eNoData, amplitudeState = CScan::eNoData;
  double t = 0;
  const bool read = GetGatePositionInCurrentContext(request, group, eGate_A, &state, &t);
  LONG amplitude = 0;
  if (m_cscans) {
    m_cscans->GetAmplitude(request, CScan::eGateA, amplitudeState, amplitude);
    m_cscans->CloseHDATA(request);
  }
  if (!read) {
    ShowOkMessage(GetString(kNoPeakForGateA));
    return false;
  }
  // The position and the amplitude carry separate states, and both must report a detection.
  if (state != CScan::eDetection || amplitudeState != CScan::eDetection) {
    ShowOkMessage(GetString(kNoSignalInGateA));
    return false;
  }
  // One context: the value stands for the section, whichever context it names.
  const uint16_t context = GetCurrentContextIndex(group, false);
  // The beam and wedge delay is taken off, leaving the time in the material: 25 µs read with a
  // delay of 10 µs gives 15 µs.
  const double position = t - GetBeamAndWedgeDelay(group, context);
  for (unsigned c = 0; c < kMaxCalibrationContexts; ++c) {
    m_ucal.envelopePosition[c] = position;
    // Scales the raw amplitude down by a hundred: 8000 becomes 80.
    m_ucal.envelopeAmplitude[c] = amplitude * 0.01;
  }
  // The caller gets pointers into the view's own arrays, not copies, so the next read overwrites
  // what they show. Either pointer may be null when that array is not wanted.
  if (positions) *positions = m_ucal.envelopePosition;
  if (amplitudes) *amplitudes = m_ucal.envelopeAmplitude;
  return true;
}

// Reads gate A for each context at the newest acquired point and fills the same arrays as
// ReadGateAPeakOfCurrentContext, one entry per context. One context without a detected peak ends
// the whole read, and the entries filled before it stay overwritten.
bool CVQDUTViewClass2::ReadGateAPeaksOfEveryContext(const double** amplitudes, const double** positions) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  CAcquisition* acquisition = GetAcquisition();
  const unsigned long count = std::min<unsigned long>(g->GetContextQtyValue(), kMaxCalibrationContexts);
  if (!m_cscans || !acquisition || acquisition->GetAcquisitionQuantity() == 0 || count == 0) {
    ShowOkMessage(GetString(kNoPeakForGateA));
    return false;
  }
  const POINT newest = acquisition->GetPatchLastPointInBuffer();
  // A negative coordinate names no point, and the cast to DWORD below would turn it into a huge
  // one.
  if (newest.x < 0 || newest.y < 0) {
    ShowOkMessage(GetString(kNoPeakForGateA));
    return false;
  }
  for (unsigned long c = 0; c < count; ++c) {
    HDATA request = 0;
    m_cscans->SetCurrentPosition(static_cast<DWORD>(newest.x), static_cast<DWORD>(newest.y), group, c, request);
    // Asked for in each context, as gate A may measure differently from one to the next.
    const EGateMeasurementMode mode =
        Required(Required(g->GetContextValue(c))->GetGateValue(eGate_A))->GetMeasurementModeValue();
    CScan::ECScanDataState state = CScan::eNoData;
    double t = 0;
    // Without a request nothing is read, and the context is reported as having no peak.
    const bool read = request != 0 && GetGatePositionInSecond(request, eGate_A, mode, &state, &t);
    LONG amplitude = 0;
    CScan::ECScanDataState amplitudeState = CScan::eNoData;
    if (request) {
      m_cscans->GetAmplitude(request, CScan::eGateA, amplitudeState, amplitude);
      // Each context opens its own request, so each is closed within its turn, ahead of the check
      // that may return.
      m_cscans->CloseHDATA(request);
    }
    if (!read || state != CScan::eDetection) {
      ShowOkMessage(GetString(read ? kNoSignalInGateA : kNoPeakForGateA));
      return false;
    }
    m_ucal.envelopePosition[c] = t - GetBeamAndWedgeDelay(group, c);
    m_ucal.envelopeAmplitude[c] = amplitude * 0.01;
  }
  if (positions) *positions = m_ucal.envelopePosition;
  if (amplitudes) *amplitudes = m_ucal.envelopeAmplitude;
  return true;
}

// ---- resets ----

void CVQDUTViewClass2::ResetVelocityCalibration() {
  // Puts back the wave type first and the velocity second, because SetWaveType initializes the
  // velocity and would undo the kept one.
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  CProgress progress(kResettingVelocity, 4);
  CAcquisitionPause pause(*this);
  progress.Step();
  if (g->GetWaveTypeValue() != m_ucal.keptWaveType) SetWaveType(static_cast<enumWaveType>(m_ucal.keptWaveType), false, group);
  progress.Step();
  // Compared after the wave type is back, so nothing is written when that step already restored
  // the velocity. A kept velocity of zero or less is never written.
  if (std::abs(g->GetMaterialVelocityValue() - m_ucal.keptVelocity) >= calibration::kTolerance && m_ucal.keptVelocity > 0)
    SetMaterialVelocity(m_ucal.keptVelocity, 0, group, false);
  progress.Step();
}

void CVQDUTViewClass2::ResetWedgeDelayCalibration() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  // Limited to the delays that were kept, so a group that has more contexts than that leaves the
  // rest unchanged.
  const unsigned long count = std::min<unsigned long>(g->GetContextQtyValue(), m_ucal.keptDelayInWedge.size());
  CProgress progress(kResettingWedgeDelay, static_cast<long>(count) + 3);
  CAcquisitionPause pause(*this);
  progress.Step();
  double sum = 0;
  for (unsigned long c = 0; c < count; ++c) {
    // Read before the kept delay is written, since the difference is what the display has to move
    // by.
    const double now = Required(Required(g->GetContextValue(c))->GetBeamGroupValue())->GetDelayInWedgeValue();
    sum += m_ucal.keptDelayInWedge[c] - now;
    if (m_drvLink) m_drvLink->SetAScanBeamDelay2Drv(group, static_cast<WORD>(c), m_ucal.keptDelayInWedge[c], false);
    progress.Step();
  }
  // The delays go to the module in one call after the loop, as in CalibrateWedgeDelay.
  if (m_drvLink && count && FAILED(m_drvLink->SetAScanDelay2Drv(group, 0))) ShowFatalError(kSource, __LINE__, nullptr);
  // Without contexts there is no mean to divide. Changes of -0.2 and -0.4 µs move the display by
  // -0.3 µs.
  if (count) ApplyNewBeamDelaysFromHXTIFF(group, GetCurrentContextIndex(group, false), sum / static_cast<double>(count));
  progress.Step();
}
