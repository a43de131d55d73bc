// The sensitivity calibration of a group against one reflector (every beam's echo brought to the
// reference amplitude, the common part moved into the group gain) and the TCG calibration that
// adds, in every context of the section, a point where the echo lies with the gain that brings it
// to the TCG reference amplitude. The points added by one pass are remembered per context so that
// they can be taken back.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CalibrationScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewCalibration";
// Half a nanosecond where times are compared. The same figure also serves as the smallest usable
// axis factor when positions are converted.
constexpr double kSame = 5e-10;
// A context that already holds this many points refuses another one, and the refusal stops the
// whole section.
constexpr unsigned long kLargestTCGPointQty = 16;
// The TCG point lies a little before the measured peak and a little above the computed gain, so
// that the echo's own peak falls on the corrected side of the curve.
constexpr double kTCGPointAdvance = 2e-9, kTCGPointGainMargin = 0.05;
constexpr WORD kAllContexts = 0xFFFF;

// String ids of the messages shown when a reading or a gain is refused, and of the questions asked
// before a calibration is dropped.
constexpr unsigned int kEnvelopeInvalid = 5827, kPeakZero = 5563, kPeakOver = 5564, kBeforeFirstPoint = 5566,
                       kNegativeTCGIncreaseOffset = 5655, kNegativeTCGDecreaseGain = 5695, kSignalTooHigh = 5561,
                       kSignalTooLow = 5562, kMaximumTCGPoints = 5447, kCompensationTooHigh = 5819,
                       kLoseSensitivity = 5821, kResetTCG = 5446;
constexpr unsigned int kPreparingText = 5560, kCalibratingText = 5822, kClearingText = 5820, kResettingText = 5823,
                       kComputingTCGText = 5449, kRemovingTCGPointText = 5565;

// Turns a failed property write into a _com_error. CalibrateSensitivity catches it itself; from
// the other methods here it passes on to their caller.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// Amplitude ratio to decibels: 2 gives about +6.02 dB and 0.5 about -6.02 dB. The ratio must be
// above 0, which is why zero peaks are refused before any gain is computed.
double ToDB(double ratio) { return 20.0 * std::log10(ratio); }

IVqdUT_BeamPtr Beam(IGroupUT* group, unsigned long context) {
  return Required(Required(group->GetContextValue(context))->GetBeamGroupValue());
}

IVqdUT_TCGPtr TCGOf(IGroupUT* group, unsigned long context) {
  return Required(Required(group->GetContextValue(context))->GetTCGGroupValue());
}

}  // namespace

// ---- reading the reflector ----

void CVQDUTViewClass2::GetCalibrationSection(unsigned short* first, unsigned short* last) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const unsigned long contexts = g->GetContextQtyValue();
  // Both limits are inclusive and are cut to the contexts that exist. With 61 contexts, a wizard
  // section of 50 to 80 becomes 50 to 60.
  if (IsAPhasedArrayGroup(group) && IsUltrasoundCalibrationRunning() && contexts) {
    // The wizard's section.
    *first = std::min<unsigned short>(m_ucal.firstContext, static_cast<unsigned short>(contexts - 1));
    *last = std::clamp<unsigned short>(m_ucal.lastContext, *first, static_cast<unsigned short>(contexts - 1));
    return;
  }
  // Outside the wizard the section is the whole array. The cap of 0xFFFE matters to callers that
  // loop with an unsigned short up to and including last: at 0xFFFF the counter would wrap and the
  // loop would not end.
  if (IsAPhasedArrayGroup(group)) {
    *first = 0;
    *last = static_cast<unsigned short>(contexts ? std::min<unsigned long>(contexts - 1, 0xFFFE) : 0);
    return;
  }
  *first = *last = static_cast<unsigned short>(g->GetCurrentContextValue());
}

// Either argument may be null when that array is not wanted. The arrays are indexed by context
// from 0, not from the start of the section. In the cases handled here the returned pointers refer
// to member vectors, so the next reading can overwrite or move what they point to.
bool CVQDUTViewClass2::GetSensitivityAndPositionEnvelopeArray(const double** amplitudes, const double** positions) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const unsigned long contexts = g->GetContextQtyValue();
  // During the ultrasound calibration, radius and thickness echoes of a conventional group, and
  // every law of an array group without calibration scans, are gate A's peaks of the newest datum.
  if (IsInWizardMode() && m_wizardKind == kWizardKindUltrasoundCalibration) {
    if (IsAConventionalUltrasoundGroup(group) && m_ucal.echoType != eEchoType_Depth)
      return ReadGateAPeakOfCurrentContext(amplitudes, positions);
    if (IsAPhasedArrayGroup(group) && !sonoviews::HasCalibrationScans(m_scanGraphics))
      return ReadGateAPeaksOfEveryContext(amplitudes, positions);
  }
  if (IsAPhasedArrayGroup(group)) {
    // The per-law envelopes are those the calibration scans record while the probe is swept.
    const double *amplitude = nullptr, *position = nullptr;
    const bool haveAmplitudes = m_scanGraphics.GetCalibrationEnvelope(0, &amplitude);
    const bool havePositions = m_scanGraphics.GetCalibrationEnvelope(1, &position);
    // Just the arrays asked for have to exist. CalibrateSensitivity passes null for the positions,
    // so missing positions do not stop it.
    if ((amplitudes && !haveAmplitudes) || (positions && !havePositions)) {
      ShowOkMessage(GetString(kEnvelopeInvalid));
      return false;
    }
    if (amplitudes) {
      // Copied into the view's own vector, so the caller works on values that stay put while gains
      // are changed. One value per context is read from the recorded envelope.
      m_amplitudeEnvelope.assign(amplitude, amplitude + contexts);
      *amplitudes = m_amplitudeEnvelope.data();
    }
    if (positions) {
      // Zero stands for an unknown position and stays wherever the loop skips a beam.
      m_positionEnvelope.assign(contexts, 0.0);
      const double factor = GetUSoundAxisFactor(group);
      const bool trueDepth = g->GetSoundPathValue() == eTrueDepth;
      const bool onGateI = g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition;
      IHXTIFF50Ptr file = Required(GetInspectionFile());
      for (unsigned long c = 0; c < contexts; ++c) {
        double k = factor;
        // In true depth the axis shows the depth, which is the sound path times the cosine of the
        // refracted angle, so the factor shrinks with it. At 60 degrees the cosine is 0.5 and a
        // depth of 10 stands for a path of 20.
        if (trueDepth) k *= std::cos(Required(file->GetUTBeamPointerValue(group, c))->GetRefractedAngleValue() * M_PI / 180);
        // A beam along the surface has no depth: its position stays unknown (0).
        if (std::fabs(k) < kSame) continue;
        // Division by the factor takes the axis value back to time. With the A-scan synchronised
        // on gate I, the gate's position is taken off here and AddAScanReferenceInSecond adds it
        // again later.
        m_positionEnvelope[c] = position[c] / k - (onGateI ? GetGateIPosition(group, c, 0) : 0.0);
      }
      *positions = m_positionEnvelope.data();
    }
    return true;
  }
  double position = 0;
  const double amplitude = GetGateEnvelopeAmplitudePeakInPercent(CCScanDataProcessorUltrasound::eGateA);
  // The amplitude read just before is used only if this succeeds; otherwise the user gets the
  // message and both vectors keep their old content.
  if (!GetGateEnvelopePeakAndPosition(CCScanDataProcessorUltrasound::eGateA, &position)) {
    ShowOkMessage(GetString(kEnvelopeInvalid));
    return false;
  }
  // One value, held for whichever context the section names.
  m_amplitudeEnvelope.assign(std::max<unsigned long>(contexts, 1), amplitude);
  // At least one element is stored even for a group without contexts, so the pointers handed out
  // refer to real storage.
  m_positionEnvelope.assign(std::max<unsigned long>(contexts, 1), position);
  if (amplitudes) *amplitudes = m_amplitudeEnvelope.data();
  if (positions) *positions = m_positionEnvelope.data();
  return true;
}

// Runs before anything is changed, so a refusal leaves gains and points as they were. Sensitivity
// needs amplitudes alone; TCG needs positions too, because the gain in force depends on where the
// echo lies.
bool CVQDUTViewClass2::ValidIfSensitivityOrTCGCalibrationCanBeProcessed(
    const unsigned char& group, const unsigned short& first, const unsigned short& last, const double* amplitudes,
    const double* positions, const double& reference, const bool& sensitivity) {
  IGroupUTPtr g = Required(Group(group));
  // These refusals show no message. The test on last also keeps the later indexing within the
  // arrays, which hold one value per context.
  if (!amplitudes || (!sensitivity && !positions) || first > last || last >= g->GetContextQtyValue()) return false;
  sonoviews::CProgressBox progress(kPreparingText, static_cast<long>(last - first) + 4);
  // The strongest and the weakest echo are remembered with their contexts, because the gain limits
  // further down are tested on these two: the strongest needs the least gain and the weakest the
  // most.
  double highest = amplitudes[first], lowest = amplitudes[first];
  unsigned short highContext = first, lowContext = first;
  bool zero = false, over = false, beforeFirst = false;
  // The loop ends at the first refusal. The position is looked at after both amplitude tests pass,
  // so at most one of the three flags is set and one message appears.
  for (unsigned short c = first; c <= last && !zero && !over && !beforeFirst; ++c) {
    const double a = amplitudes[c];
    if (a > highest) highest = a, highContext = c;
    if (a < lowest) lowest = a, lowContext = c;
    // A peak of zero has no finite ratio to the reference, so no gain could be computed from it.
    if (a <= 0) zero = true;
    // A peak at full scale may be clipped. Its real height would then be unknown, and the gain
    // computed from it too large.
    if (a >= 100) over = true;
    if (positions && !zero && !over) {
      double time = positions[c];
      AddAScanReferenceInSecond(positions[c], group, c, &time);
      unsigned short index = 0;
      // A new point is inserted behind an existing one, so each echo needs a TCG point at or
      // before its time.
      if (!FindTCGPointIndexBeforeAPosition(time, TCGOf(g, c), c, &index)) beforeFirst = true;
    }
    progress.Step();
  }
  // These two texts carry a printf percent sign.
  CString text;
  if (zero) return text.Format(static_cast<LPCTSTR>(GetString(kPeakZero))), ShowOkMessage(text), false;
  if (over) return text.Format(static_cast<LPCTSTR>(GetString(kPeakOver))), ShowOkMessage(text), false;
  if (beforeFirst) return ShowOkMessage(GetString(kBeforeFirstPoint)), false;

  // Gain change that brings each extreme to the reference. With a reference of 80 %, a highest
  // echo of 40 % needs about +6.02 dB and a lowest of 20 % about +12.04 dB.
  const double high = ToDB(reference / highest), low = ToDB(reference / lowest);
  const double gain = g->GetGainValue();
  double highTCG = 0, lowTCG = 0;
  if (sensitivity) {
    // No positions are needed for sensitivity, so the largest TCG gain of the group stands in for
    // both beams.
    highTCG = lowTCG = GetMaximumAppliedTCGGain(group);
  } else {
    GetApplyedTCGGainAtPosition(group, highContext, positions[highContext], &highTCG);
    GetApplyedTCGGainAtPosition(group, lowContext, positions[lowContext], &lowTCG);
    // This sum is the gain the new point would get at the strongest echo, before the small margin,
    // and it must be above 0. A curve gain of 4 dB with a change of -6.02 dB and no offset gives
    // -2.02 dB and is refused.
    if (!(highTCG + high + m_tcgGainOffset > 0)) {
      // The advice follows the control that SetCalibrationGainControl offers in TCG mode: the
      // plain gain while there is one point, the gain offset once there are more.
      ShowOkMessage(GetString(IsAllLawsHave1TCGPoint() ? kNegativeTCGDecreaseGain : kNegativeTCGIncreaseOffset));
      return false;
    }
  }
  // Total gain of the strongest beam after the correction: correction, TCG gain, beam offset and
  // group gain. Exactly 0 dB is still accepted.
  if (high + highTCG + Beam(g, highContext)->GetGainOffsetValue() + gain < 0) {
    ShowOkMessage(GetString(kSignalTooHigh));
    return false;
  }
  progress.Step();
  // The same sum for the weakest beam, against the upper limit. With a correction of 12 dB, no TCG
  // gain, a beam offset of 2 dB and a group gain of 60 dB, the module must offer at least 74 dB.
  if (low + lowTCG + Beam(g, lowContext)->GetGainOffsetValue() + gain > GetModuleMaximumGain()) {
    ShowOkMessage(GetString(kSignalTooLow));
    return false;
  }
  return true;
}

// ---- sensitivity ----

void CVQDUTViewClass2::KeepSensitivityCalibrationStart() {
  // Takes the snapshot that ResetSensitivityCalibration restores, so it has to run before the
  // first offset is changed. The stored group gain is the value as read, with any reference gain
  // still in it.
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  m_keptSensitivityGain = g->GetGainValue();
  m_keptGainOffsets.assign(g->GetContextQtyValue(), 0.0);
  for (unsigned long c = 0; c < m_keptGainOffsets.size(); ++c) m_keptGainOffsets[c] = Beam(g, c)->GetGainOffsetValue();
  InitDefaultCompensationGain();
}

// Returns true once the new offsets and group gain have been set. A refused reading or a COM error
// gives false.
bool CVQDUTViewClass2::CalibrateSensitivity() {
  const unsigned char group = GetCurrentGroupIndex();
  bool done = false;
  try {
    IGroupUTPtr g = Required(Group(group));
    unsigned short first = 0, last = 0;
    GetCalibrationSection(&first, &last);
    // The two loops below take 2 * last - first + 2 steps together; the rest of the range is for
    // the single steps around them.
    sonoviews::CProgressBox progress(kCalibratingText, 2L * last - first + 11);
    {
      // The pause ends with this block, so the envelope is cleared after the pause object is gone.
      CAcquisitionPause pause(*this);
      progress.At(1);
      const double* amplitudes = nullptr;
      const bool read = GetSensitivityAndPositionEnvelopeArray(&amplitudes, nullptr);
      progress.At(2);
      if (read && ValidIfSensitivityOrTCGCalibrationCanBeProcessed(group, first, last, amplitudes, nullptr,
                                                                   m_sensitivityReference, true)) {
        progress.At(3);
        // The echo was measured with the beam's present offset in force, so the correction is
        // added to that offset and does not replace it. Reference 80 %, echo 40 % and offset 1 dB
        // give about 7.02 dB.
        for (unsigned short c = first; c <= last; ++c) {
          IVqdUT_BeamPtr beam = Beam(g, c);
          Put(
              beam->SetGainOffset(beam->GetGainOffsetValue() + ToDB(m_sensitivityReference / amplitudes[c])));
          progress.Step();
        }
        // The smallest offset becomes 0 and the difference goes into the group gain.
        const double shift = GetSmallestBeamGainOffsetIndB(0, last);
        // Starts at 0 and not at first, because the laws of earlier sections must move with the
        // group gain to keep their total. Offsets of 7, 3 and 5 dB become 4, 0 and 2 while the
        // group gain rises by 3. Laws after last keep their offsets.
        for (unsigned short c = 0; c <= last; ++c) {
          IVqdUT_BeamPtr beam = Beam(g, c);
          Put(beam->SetGainOffset(beam->GetGainOffsetValue() - shift));
          progress.Step();
        }
        const double reference = g->GetReferenceGainActiveValue() != 0 ? g->GetReferenceGainValue() : 0.0;
        // An active reference gain is part of the gain read from the group and is taken off before
        // the value is handed on. A gain of 50 dB, a shift of 3 and a reference of 10 pass 43.
        ChangeGeneralGain(g->GetGainValue() + shift - reference);
        progress.Step();
        // The offsets were written to the group's beams above; the driver is told once for all
        // contexts when they are final. A missing driver link takes the same error path as a
        // failed call.
        if (!m_drvLink || m_drvLink->SetHXTIFFBeamGainOffset2Drv(group, kAllContexts, true) != S_OK)
          ShowFatalError(kSource, __LINE__, nullptr);
        progress.Step();
        // UpdateParam(true) runs for the first calibration of a step. Accepting a gain, or
        // clearing from the reference amplitude page, resets the flag. UpdateParam(false) follows
        // every successful calibration.
        if (!m_calibratedInThisStep) {
          m_calibratedInThisStep = true;
          UpdateParam(true);
        }
        progress.Step();
        UpdateParam(false);
        progress.Step();
        done = true;
      }
    }
    progress.Step();
    // Reached after a refused reading too, so the next attempt does not start from the peaks that
    // were just refused.
    OnClearEnvelopeClick(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return done;
}

// Both ends are inclusive, and contexts that do not exist are left out. An empty range gives
// DBL_MAX, so callers must name at least one existing context before they compute with the result.
double CVQDUTViewClass2::GetSmallestBeamGainOffsetIndB(const unsigned short& from, const unsigned short& to) {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  const unsigned long contexts = g->GetContextQtyValue();
  double smallest = DBL_MAX;
  for (unsigned long c = from; c <= to && c < contexts; ++c) smallest = std::min(smallest, Beam(g, c)->GetGainOffsetValue());
  return smallest;
}

// The laws before the current section count as calibrated, so its first index is also their
// number: a section of 20 to 39 gives 20. This relies on the sections being worked through from
// law 0 upward.
unsigned short CVQDUTViewClass2::GetSensitivityCalibratedContextQty() {
  unsigned short first = 0, last = 0;
  GetCalibrationSection(&first, &last);
  return first;
}

double CVQDUTViewClass2::GetSmallestCalibratedBeamGainOffsetIndB() {
  const unsigned short calibrated = GetSensitivityCalibratedContextQty();
  // The test for 0 keeps calibrated - 1 from wrapping to 65535, which would search the whole
  // group.
  return calibrated == 0 ? 0.0 : GetSmallestBeamGainOffsetIndB(0, static_cast<unsigned short>(calibrated - 1));
}

// Changes the group gain while laws of earlier sections keep their result. Each event kind changes
// the gain; accepting also clears the envelope and opens a new calibration step.
void CVQDUTViewClass2::SensitivityCalibrationGainChange(const unsigned char& kind, const double& gain) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const double before = g->GetGainValue();
  ChangeGeneralGain(gain);
  // The change is measured on the group and not taken from the argument, so the offsets follow
  // what the gain really became.
  const double delta = g->GetGainValue() - before;
  const unsigned short calibrated = GetSensitivityCalibratedContextQty();
  if (calibrated > 0) {
    // The laws already calibrated keep their total gain.
    for (unsigned short c = 0; c < calibrated; ++c) {
      IVqdUT_BeamPtr beam = Beam(g, c);
      // From 40 to 43 dB the delta is 3 and an offset of 5 becomes 2, a total of 45 both times.
      // The maximum set in SetCalibrationGainControl is the point where the smallest of these
      // offsets reaches 0.
      Put(beam->SetGainOffset(beam->GetGainOffsetValue() - delta));
    }
    if (!m_drvLink || m_drvLink->SetHXTIFFBeamGainOffset2Drv(group, kAllContexts, true) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
  }
  if (kind == kEventAccept) {
    OnClearEnvelopeClick(true);
    m_calibratedInThisStep = false;
    UpdateParam(true);
  }
}

// Sets every beam offset to 0 and leaves the group gain alone. Returns false, with nothing
// changed, when the user declines.
bool CVQDUTViewClass2::ClearSensitivityCalibration(const bool& notifyLoss) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  sonoviews::CProgressBox progress(kClearingText, static_cast<long>(g->GetContextQtyValue()) + 3);
  if (!AskYesNo(kLoseSensitivity)) return false;
  {
    CAcquisitionPause pause(*this);
    for (unsigned long c = 0; c < g->GetContextQtyValue(); ++c) {
      Put(Beam(g, c)->SetGainOffset(0));
      progress.Step();
    }
    if (!m_drvLink || m_drvLink->SetHXTIFFBeamGainOffset2Drv(group, kAllContexts, true) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    progress.Step();
  }
  OnClearEnvelopeClick(true);
  // The indicator follows the flag.
  if (notifyLoss) OnSensitivityCalibrationLoss(group);
  return true;
}

void CVQDUTViewClass2::ResetSensitivityCalibration() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  CAcquisitionPause pause(*this);
  sonoviews::CProgressBox progress(kResettingText, static_cast<long>(g->GetContextQtyValue()) + 2);
  // The snapshot may have been taken with another number of contexts, so just those present in
  // both are restored.
  const unsigned long contexts = std::min<unsigned long>(g->GetContextQtyValue(), m_keptGainOffsets.size());
  for (unsigned long c = 0; c < contexts; ++c) {
    Put(Beam(g, c)->SetGainOffset(m_keptGainOffsets[c]));
    progress.Step();
  }
  const double reference = g->GetReferenceGainActiveValue() != 0 ? g->GetReferenceGainValue() : 0.0;
  // The snapshot holds the total gain, so the reference gain active now is taken off, as in
  // CalibrateSensitivity.
  ChangeGeneralGain(m_keptSensitivityGain - reference);
  if (!m_drvLink || m_drvLink->SetHXTIFFBeamGainOffset2Drv(group, kAllContexts, true) != S_OK)
    ShowFatalError(kSource, __LINE__, nullptr);
}

// ---- compensation gain: more gain for the beams that travel longer in the wedge ----

void CVQDUTViewClass2::InitDefaultCompensationGain() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  // In dB per second of wedge delay: 2e6 is 2 dB/µs for a sectorial scan and 3e5 is 0.3 dB/µs for
  // the others.
  m_compensationGain = g->GetLawConfigurationValue() == eLawConfiguration_Sectorial ? 2e6 : 3e5;
}

// The beam with the shortest wedge delay is the base and gets 0 dB. At 2 dB/µs, delays of 10 and
// 13 µs give 0 and 6 dB. The base value is returned even when the check fails.
bool CVQDUTViewClass2::ValidIfGainCompensationCanBeDone(const unsigned short& first, const unsigned short& last,
                                                        double* smallestCompensation) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  // The present beam offsets are left out of this total because applying the compensation replaces
  // them.
  const double total = g->GetGainValue() + GetMaximumAppliedTCGGain(group);
  double shortest = DBL_MAX;
  for (unsigned short c = first; c <= last; ++c) shortest = std::min(shortest, Beam(g, c)->GetDelayInWedgeValue());
  *smallestCompensation = shortest * m_compensationGain;
  const double maximum = GetModuleMaximumGain();
  for (unsigned short c = first; c <= last; ++c) {
    if (Beam(g, c)->GetDelayInWedgeValue() * m_compensationGain - *smallestCompensation + total > maximum) return false;
  }
  return true;
}

void CVQDUTViewClass2::OnApplyCompensationGainClick() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  unsigned short first = 0, last = 0;
  GetCalibrationSection(&first, &last);
  double smallest = 0;
  if (!ValidIfGainCompensationCanBeDone(first, last, &smallest)) return ShowOkMessage(GetString(kCompensationTooHigh));
  {
    CAcquisitionPause pause(*this);
    for (unsigned short c = first; c <= last; ++c) {
      IVqdUT_BeamPtr beam = Beam(g, c);
      // The offset is set and not added to, so a second click gives the same result. It also
      // overwrites offsets left by a sensitivity calibration.
      Put(beam->SetGainOffset(beam->GetDelayInWedgeValue() * m_compensationGain - smallest));
    }
    if (!m_drvLink || m_drvLink->SetHXTIFFBeamGainOffset2Drv(group, kAllContexts, true) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
  }
  OnClearEnvelopeClick(true);
}

// ---- TCG support ----

void CVQDUTViewClass2::AddAScanReferenceInSecond(const double& position, const unsigned char& group,
                                                 const unsigned short& context, double* time) {
  IGroupUTPtr g = Required(Group(group));
  // Moves a position measured from the A-scan's own zero onto the time base used to search TCG
  // points. With any other synchronisation the output is not written, so callers set it to the
  // position beforehand.
  switch (g->GetAScanSynchronisationValue()) {
    case eAScanSynchronisation_Pulse: *time = position + GetBeamAndWedgeDelay(group, context); break;
    case eAScanSynchronisation_IPosition: *time = position + GetGateIPosition(group, context, 0); break;
    default: break;
  }
}

// Finds the last point at or before the given time. With points at 0, 10 and 20 µs, a time of 15
// µs gives index 1. The points must be in time order, and index is not written when the result is
// false.
bool CVQDUTViewClass2::FindTCGPointIndexBeforeAPosition(const double& time, IVqdUT_TCG* tcg,
                                                        const unsigned short& context, unsigned short* index) {
  if (!tcg) return false;
  const unsigned char group = GetCurrentGroupIndex();
  const double reference = IsGroupSynchroOnGateI(group) ? GetGateIPosition(group, context, 0)
                                                        : GetBeamAndWedgeDelay(group, context);
  // The counter is signed so that it can pass below 0 and end the loop. A curve without points
  // starts at -1 and yields false.
  for (long p = static_cast<long>(tcg->GetActivePointQtyValue()) - 1; p >= 0; --p) {
    const double pointTime = Required(tcg->GetTCGPointValue(static_cast<ULONG>(p)))->GetTimeValue() + reference;
    // The tolerance lets a point at the same time count as before it despite rounding.
    if (pointTime <= time + kSame) {
      *index = static_cast<unsigned short>(p);
      return true;
    }
  }
  return false;
}

// Reads the curve as straight lines between points. Before the first point the result is false
// with a gain of 0; after the last one its gain holds. Linear TCG curves are not accepted here,
// although GetMaximumAppliedTCGGain counts them.
bool CVQDUTViewClass2::GetApplyedTCGGainAtPosition(const unsigned char& group, const unsigned short& context,
                                                   const double& position, double* gain) {
  *gain = 0;
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_TCGPtr tcg = TCGOf(g, context);
  if (tcg->GetCurveModeValue() != eSizingCurve_TCG) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
  double time = position;
  AddAScanReferenceInSecond(position, group, context, &time);
  unsigned short index = 0;
  if (!FindTCGPointIndexBeforeAPosition(time, tcg, context, &index)) return false;
  IVqdUT_TCGPointPtr before = Required(tcg->GetTCGPointValue(index));
  if (static_cast<unsigned long>(index) + 1 >= tcg->GetActivePointQtyValue()) {
    *gain = before->GetGainValue();
    return true;
  }
  IVqdUT_TCGPointPtr after = Required(tcg->GetTCGPointValue(index + 1ul));
  const double t1 = before->GetTimeValue(), t2 = after->GetTimeValue();
  // The search used the shifted time, but the interpolation uses the plain position because point
  // times are relative as well. Points of 4 dB at 10 µs and 10 dB at 20 µs give 7 dB at 15 µs.
  const double g1 = before->GetGainValue(), g2 = after->GetGainValue();
  // Two points at one time: the first one's gain holds up to it.
  *gain = std::fabs(t2 - t1) < kSame ? g1 : g1 + (g2 - g1) * (position - t1) / (t2 - t1);
  return true;
}

double CVQDUTViewClass2::GetMaximumAppliedTCGGain(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  double largest = 0;
  bool any = false;
  for (unsigned long c = 0; c < g->GetContextQtyValue(); ++c) {
    IVqdUT_TCGPtr tcg = TCGOf(g, c);
    const ESizingCurve mode = tcg->GetCurveModeValue();
    if (mode != eSizingCurve_TCG && mode != eSizingCurve_LinearTCG) continue;
    for (unsigned long p = 0; p < tcg->GetActivePointQtyValue(); ++p) {
      const double gain = Required(tcg->GetTCGPointValue(p))->GetGainValue();
      // The flag lets the first gain replace the starting 0, so a curve with just negative gains
      // returns its largest negative one. Without points the result stays 0.
      largest = any ? std::max(largest, gain) : gain;
      any = true;
    }
  }
  return largest;
}

unsigned short CVQDUTViewClass2::GetMaxActiveTCGPointQty(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  // The curve mode is tested on context 0 alone and stands for the whole group.
  if (TCGOf(g, 0)->GetCurveModeValue() != eSizingCurve_TCG) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return 0;
  }
  unsigned long largest = 0;
  for (unsigned long c = 0; c < g->GetContextQtyValue(); ++c)
    largest = std::max<unsigned long>(largest, TCGOf(g, c)->GetActivePointQtyValue());
  return static_cast<unsigned short>(largest);
}

// Tests that the largest point count of any law is 1, meaning no law has gone beyond a single
// point.
bool CVQDUTViewClass2::IsAllLawsHave1TCGPoint() { return GetMaxActiveTCGPointQty(GetCurrentGroupIndex()) == 1; }

void CVQDUTViewClass2::ResetAddedTCGPointIndexArray() {
  // No Required here: without a current group the array simply becomes empty.
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  m_addedTCGPoint.assign(g ? g->GetContextQtyValue() : 0, kNoAddedTCGPoint);
}

// TCGCalibrationAddPoint puts the offset into the gain of the new points. It must then leave the
// group gain, or it would count twice.
void CVQDUTViewClass2::ResetCalibrationGainOffset() {
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  if (m_tcgGainOffset != 0) {
    const double reference = g->GetReferenceGainActiveValue() != 0 ? g->GetReferenceGainValue() : 0.0;
    ChangeGeneralGain(g->GetGainValue() - reference - m_tcgGainOffset);
  }
  m_tcgGainOffset = 0;
}

void CVQDUTViewClass2::CalibrationGainOffsetChange(const unsigned char& kind, const double& offset) {
  m_tcgGainOffset = offset;
  // Each change starts from the fixed calibration gain, so offsets do not pile up: over 40 dB, an
  // offset of 3 and then 5 gives 43 and then 45.
  ChangeGeneralGain(offset + m_calibrationGain);
  if (kind == kEventAccept) OnClearEnvelopeClick(true);
}

// ---- TCG points ----

bool CVQDUTViewClass2::TCGCalibrationAddPoint() {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  if (TCGOf(g, 0)->GetCurveModeValue() != eSizingCurve_TCG) return false;
  const unsigned long contexts = g->GetContextQtyValue();
  // Growing the array keeps the indexes already remembered, while new entries start as having no
  // added point.
  if (m_addedTCGPoint.size() != contexts) m_addedTCGPoint.resize(contexts, kNoAddedTCGPoint);
  const double reference = g->GetTcgCalibrationAmplitudeValue();
  unsigned short first = 0, last = 0;
  GetCalibrationSection(&first, &last);
  bool done = false;
  sonoviews::CProgressBox progress(kComputingTCGText, static_cast<long>(last - first) + 8);
  {
    CAcquisitionPause pause(*this);
    progress.At(1);
    const double *amplitudes = nullptr, *positions = nullptr;
    const bool read = GetSensitivityAndPositionEnvelopeArray(&amplitudes, &positions) && positions;
    progress.At(2);
    bool valid = read && ValidIfSensitivityOrTCGCalibrationCanBeProcessed(group, first, last, amplitudes, positions,
                                                                         reference, false);
    progress.At(3);
    // Every context is checked before the first point is added, so a full curve in one of them
    // leaves the whole section untouched.
    for (unsigned short c = first; valid && c <= last; ++c) {
      if (TCGOf(g, c)->GetActivePointQtyValue() >= kLargestTCGPointQty) {
        ShowOkMessage(GetString(kMaximumTCGPoints));
        valid = false;
      }
    }
    if (valid) {
      for (unsigned short c = first; c <= last; ++c) {
        double time = positions[c];
        AddAScanReferenceInSecond(positions[c], group, c, &time);
        time -= kTCGPointAdvance;
        IVqdUT_GatePtr gateA = Required(Required(g->GetContextValue(c))->GetGateValue(eGate_A));
        // The driver call below gets the point's position relative to its reference, so the
        // reference that was added to reach an absolute time is taken off again.
        double position = gateA->GetSynchronisationValue() == eGate_I ? time - GetGateIPosition(group, c, 0)
                                                                       : time - GetBeamAndWedgeDelay(group, c);
        IVqdUT_TCGPtr tcg = TCGOf(g, c);
        unsigned short index = 0;
        progress.Step();
        // The small advance can move the time in front of the first point although the check above
        // passed. Such a context gets no point and nothing is remembered for it.
        if (!FindTCGPointIndexBeforeAPosition(time, tcg, c, &index)) continue;
        // The new point comes directly after the one found, so its index is one higher. The driver
        // is given the earlier index to insert and the new one to place and set the gain.
        const WORD added = static_cast<WORD>(index + 1);
        if (!m_drvLink || m_drvLink->AddTCGPoint2Drv(group, c, false, index) != S_OK)
          ShowFatalError(kSource, __LINE__, nullptr);
        if (!m_drvLink || m_drvLink->SetTCGPointPosition2Drv(group, c, false, added, true, position) != S_OK)
          ShowFatalError(kSource, __LINE__, nullptr);
        // The gain the new point already has is the base, so it is read after the point was
        // inserted and placed. A base of 6 dB, a reference of 80 %, an echo of 40 % and no offset
        // give 6 + 6.02 + 0.05, about 12.07 dB.
        double gain = ToDB(reference / std::fabs(amplitudes[c])) + m_tcgGainOffset +
                      Required(tcg->GetTCGPointValue(added))->GetGainValue() + kTCGPointGainMargin;
        if (!m_drvLink || m_drvLink->SetTCGGain2Drv(group, c, false, added, gain) != S_OK)
          ShowFatalError(kSource, __LINE__, nullptr);
        // UndoTCGCalibrationPoint deletes by this index.
        m_addedTCGPoint[c] = added;
      }
      const unsigned long current = g->GetCurrentContextValue();
      if (current < m_addedTCGPoint.size() && m_addedTCGPoint[current] != kNoAddedTCGPoint)
        SetSelectedSizingPoint(group, m_addedTCGPoint[current]);
      progress.Step();
      // Applied once, after all contexts have their points.
      ApplyTCG(group);
      progress.Step();
      done = true;
    }
  }
  progress.Step();
  if (done) {
    // Done after a successful pass alone, since the offset is then part of the points. After a
    // refusal it stays, and the user can go on adjusting it.
    ResetCalibrationGainOffset();
    UpdateParam(false);
    m_tcgPointAdded = true;
  }
  OnClearEnvelopeClick(true);
  return done;
}

void CVQDUTViewClass2::UndoTCGCalibrationPoint(const unsigned short& first, const unsigned short& last) {
  const unsigned char group = GetCurrentGroupIndex();
  sonoviews::CProgressBox progress(kRemovingTCGPointText, last >= first ? static_cast<long>(last - first) + 3 : 3);
  // The wide counter lets last be 0xFFFF without wrapping.
  for (unsigned long c = first; c <= last && c < m_addedTCGPoint.size(); ++c) {
    progress.Step();
    if (m_addedTCGPoint[c] == kNoAddedTCGPoint) continue;
    if (!m_drvLink || m_drvLink->DeleteTCGPoint2Drv(group, static_cast<WORD>(c), false, m_addedTCGPoint[c]) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    // Forgetting the index keeps a second undo from deleting whichever point has moved into that
    // place.
    m_addedTCGPoint[c] = kNoAddedTCGPoint;
  }
  ApplyTCG(group);
  OnClearEnvelopeClick(true);
}

// ---- the calibration pages' controls ----

namespace {

constexpr unsigned int kReferenceText = 5812, kToleranceText = 5813, kClearCalibrationText = 5814,
                       kCalibrateText = 5815, kCompensationText = 5817, kApplyText = 5818, kGainOffsetText = 5881;
constexpr unsigned long kReferenceHelp = 10154, kToleranceHelp = 10155, kClearCalibrationHelp = 10156,
                        kCalibrateHelp = 10157, kCompensationHelp = 10159, kApplyHelp = 10160;
// The amplitude handlers below ignore events of this kind, so neither the stored value nor the
// display changes on them.
constexpr unsigned char kEventDelay = 1;

// Shared by the percentage controls, which run from 0 to the given limit with step sizes of 1, 10
// and 0.1.
void DescribePercent(CVQDControl* control, const CString& text, unsigned long help, double largest) {
  double steps[] = {1, 10, 0.1};
  control->SetControl(text, help);
  control->InitControl(0, largest, 3, steps, 0, 1, u"%");
}

}  // namespace

void CVQDUTViewClass2::SetSensitivityReferenceAmplitudeControl(CVQDControl* control) {
  if (control) DescribePercent(control, GetString(kReferenceText), kReferenceHelp, 100);
}
void CVQDUTViewClass2::SetSensitivityAmplitudeToleranceControl(CVQDControl* control) {
  if (control) DescribePercent(control, GetString(kToleranceText), kToleranceHelp, 50);
}
void CVQDUTViewClass2::UpdateSensitivityReferenceAmplitudeControl(CVQDControl* control) {
  if (control) control->SetValue(m_sensitivityReference);
}
void CVQDUTViewClass2::UpdateSensitivityAmplitudeToleranceControl(CVQDControl* control) {
  if (control) control->SetValue(m_sensitivityTolerance);
}
void CVQDUTViewClass2::SetSensitivityClearCalibrationControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kClearCalibrationText), kClearCalibrationHelp);
}
void CVQDUTViewClass2::SetCalibrateAndAcceptCalibrateControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kCalibrateText), kCalibrateHelp);
}
void CVQDUTViewClass2::SetApplyCompensationGainControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kApplyText), kApplyHelp);
}
void CVQDUTViewClass2::SetCompensationGainControl(CVQDControl* control) {
  if (!control) return;
  double steps[] = {0.1, 1};
  control->SetControl(GetString(kCompensationText), kCompensationHelp);
  control->InitControl(0, 10, 2, steps, 0, 1, u"dB/\u00b5s");
}
void CVQDUTViewClass2::UpdateCompensationGainControl(CVQDControl* control) {
  // Stored per second but shown per microsecond: 2e6 appears as 2. OnCompensationGainTextChange
  // multiplies by the same factor on the way back.
  if (control) control->SetValue(m_compensationGain / 1e6);
}

void CVQDUTViewClass2::SetCalibrationGainOffsetControl(CVQDControl* control) {
  if (!control) return;
  // The ordinary gain control is set up first, then its caption and range are replaced, so this
  // order must stay.
  SetGainControl(control);
  control->SetCaption(GetString(kGainOffsetText));
  // The limits keep base plus offset between 0 and the module's maximum. With a base of 40 dB and
  // a maximum of 80, the offset runs from -40 to 40.
  control->SetMinValue(-m_calibrationGain);
  control->SetMaxValue(GetModuleMaximumGain() - m_calibrationGain);
}
void CVQDUTViewClass2::UpdateCalibrationGainOffsetControl(CVQDControl* control) {
  if (control) control->SetValue(m_tcgGainOffset);
}

// Used by both calibrations, so the display holds the pair sent last, be it the sensitivity or the
// TCG one.
void CVQDUTViewClass2::SendCalibrationReferenceAmplitudeAndToleranceToGDI(const double& reference,
                                                                          const double& tolerance) {
  const unsigned char group = GetCurrentGroupIndex();
  m_scanGraphics.SetCalibrationAmplitudePeakReference(IsAPhasedArrayGroup(group), group, reference, tolerance);
}

void CVQDUTViewClass2::OnSensitivityReferenceAmplitudeTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventDelay || !control) return;
  m_sensitivityReference = control->GetDoubleValue();
  SendCalibrationReferenceAmplitudeAndToleranceToGDI(m_sensitivityReference, m_sensitivityTolerance);
}
void CVQDUTViewClass2::OnSensitivityAmplitudeToleranceTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventDelay || !control) return;
  m_sensitivityTolerance = control->GetDoubleValue();
  SendCalibrationReferenceAmplitudeAndToleranceToGDI(m_sensitivityReference, m_sensitivityTolerance);
}
void CVQDUTViewClass2::OnTCGReferenceAmplitudeTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventDelay || !control) return;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  // The TCG reference amplitude is stored in the group, whereas the sensitivity reference and both
  // tolerances are members of the view.
  Put(g->SetTcgCalibrationAmplitude(control->GetDoubleValue()));
  SendCalibrationReferenceAmplitudeAndToleranceToGDI(g->GetTcgCalibrationAmplitudeValue(), m_tcgTolerance);
}
void CVQDUTViewClass2::OnTCGToleranceAmplitudeTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kEventDelay || !control) return;
  m_tcgTolerance = control->GetDoubleValue();
  SendCalibrationReferenceAmplitudeAndToleranceToGDI(
      Required(Group(GetCurrentGroupIndex()))->GetTcgCalibrationAmplitudeValue(), m_tcgTolerance);
}
void CVQDUTViewClass2::OnCompensationGainTextChange(const unsigned char& kind, CVQDControl* control) {
  // Takes effect on accept and just stores the rate; the beams change when
  // OnApplyCompensationGainClick runs.
  if (kind == kEventAccept && control) m_compensationGain = control->GetDoubleValue() * 1e6;
}
void CVQDUTViewClass2::OnSensitivityCalibrationGainTextChange(const unsigned char& kind, CVQDControl* control) {
  if (control) SensitivityCalibrationGainChange(kind, control->GetDoubleValue());
}
void CVQDUTViewClass2::OnCalibrationGainOffsetTextChange(const unsigned char& kind, CVQDControl* control) {
  if (control) CalibrationGainOffsetChange(kind, control->GetDoubleValue());
}
void CVQDUTViewClass2::OnSelectModeSensitivityClearCalibrationClick() { ClearSensitivityCalibration(true); }
void CVQDUTViewClass2::OnSetSensitivityReferenceAmplitudeClearCalibrationClick() {
  // If the user declines, the offsets are still there and the step still counts as calibrated.
  if (ClearSensitivityCalibration(false)) m_calibratedInThisStep = false;
}

// ---- the TCG calibration's buttons and the calibration gain of the pages ----

void CVQDUTViewClass2::OnTCGCalibrationResetAllClick() {
  if (AskYesNo(kResetTCG)) ClearCalibTCGPoint();
}

void CVQDUTViewClass2::OnTCGNextPointClick() {
  GetParamControl(1)->SetFocus();
  // Once the indexes are forgotten, the finished points can no longer be taken back by a cancel.
  ResetAddedTCGPointIndexArray();
  InitCalibrationSection();
  // Leaving uses the current step's id and data, so it has to come before stepIndex changes;
  // EnterUltrasoundStep then reads those of the new step.
  LeaveUltrasoundStep(GetCurrentUltrasoundStepID(), eWizardEvent_Next, GetCurrentUltrasoundStepExtraData());
  const EUltrasoundWizardStep again = IsAPhasedArrayGroup(GetCurrentGroupIndex()) ? SetSection : SetGateA;
  const auto found = std::find(m_ucal.steps.begin(), m_ucal.steps.end(), again);
  // When the wanted step is not in the list, the index stays and the present step is entered
  // again.
  if (found != m_ucal.steps.end()) m_ucal.stepIndex = static_cast<size_t>(found - m_ucal.steps.begin());
  EnterUltrasoundStep(GetCurrentUltrasoundStepID(), GetCurrentUltrasoundStepExtraData());
  ResetCalibrationGainOffset();
  OnClearEnvelopeClick(false);
}

void CVQDUTViewClass2::OnTCGCancelPointClick() {
  GetParamControl(1)->SetFocus();
  // Kept across the calls below and put back at the end, so cancelling this point does not change
  // whether a point counts as added.
  const bool added = m_tcgPointAdded;
  const unsigned long contexts = Required(Group(GetCurrentGroupIndex()))->GetContextQtyValue();
  // The upper limit is inclusive, hence the - 1, and the test for contexts keeps it from wrapping.
  // The undo must precede OnTCGNextPointClick, which forgets the indexes it needs.
  if (contexts > 0) UndoTCGCalibrationPoint(0, static_cast<unsigned short>(std::min<unsigned long>(contexts, 0xFFFF) - 1));
  OnTCGNextPointClick();
  m_tcgPointAdded = added;
}

// In sensitivity the gain keeps the laws of earlier sections within the module's gain; in TCG,
// once points exist, the page shows the gain added on top of the calibration gain.
void CVQDUTViewClass2::SetCalibrationGainControl(CVQDControl* control) {
  if (!control) return;
  // A curve with a single point still shows the plain gain; the offset control takes over from the
  // second point on.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TCG && GetMaxActiveTCGPointQty(GetCurrentGroupIndex()) > 1)
    return SetCalibrationGainOffsetControl(control);
  SetGainControl(control);
  // The limit is where the smallest offset of the calibrated laws would reach 0: at a gain of 40
  // dB and a smallest offset of 5, the control stops at 45.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_Sensitivity && GetSensitivityCalibratedContextQty() > 0)
    control->SetMaxValue(Required(Group(GetCurrentGroupIndex()))->GetGainValue() + GetSmallestCalibratedBeamGainOffsetIndB());
}

void CVQDUTViewClass2::UpdateCalibrationGainControl(CVQDControl* control) {
  // Must remain the same condition as in SetCalibrationGainControl, or an offset would be shown in
  // a control set up for the gain, or the reverse.
  if (m_ultrasoundCalibrationMode == eUltrasoundCalibrationMode_TCG && GetMaxActiveTCGPointQty(GetCurrentGroupIndex()) > 1)
    return UpdateCalibrationGainOffsetControl(control);
  UpdateGainControl(control);
}
