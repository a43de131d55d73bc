// The points of a DAC or TCG curve edited one by one in Edit mode of the Sizing Curves submenu:
// selected, moved in time, given an amplitude or gain, added and deleted, each change sent to
// the module and drawn at once. Only a curve that every law holds alike is edited by hand.
#include <cmath>
#include <exception>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewAlarm";
// The kinds of edit notification the handlers tell apart: a change still under way and the
// accepted value.
constexpr unsigned char kChange = 0, kAccept = 2;
constexpr unsigned int kPointText = 5309, kPositionText = 5310, kAmplitudeText = 5357, kGainText = 5366,
                       kAddText = 5314, kDeleteText = 5315, kDACNotEditable = 5872, kTCGNotEditable = 5873,
                       kMaximumPoints = 5334, kDeletePoint = 5448, kLastTCGPoint = 5335, kLastDACPoint = 5336,
                       kFirstPoint = 5392;
constexpr unsigned long kPointHelp = 10125, kPositionHelp = 10126, kAmplitudeHelp = 10127, kGainHelp = 10128,
                        kAddHelp = 10129, kDeleteHelp = 10130;
// Tested before a point is added, so a curve of 16 points takes no more.
constexpr unsigned long kLargestPointQty = 16;
constexpr double kDBSteps[5] = {1, 2, 6, 0.1, 0.5};
// Differences below this count as equal, for times in seconds (half a nanosecond) and gains in dB
// alike.
constexpr double kSame = 5e-10;
// Without the module's figure, the latest a point may lie: the longest A-scan it acquires.
constexpr double kLargestUltrasoundTime = 81.92e-6;

}  // namespace

// More gain at a point means a lower amplitude on the curve: with a reference of 80 %, no offset
// and 20 dB, the result is 80 × 10^-1 = 8 %.
double CVQDUTViewClass2::GetDACPointAmplitude(const double& reference, const double& offset, const double& gain) {
  return reference * std::pow(10.0, (offset - gain) * 0.05);
}

// Turns a typed amplitude back into the point's gain, also counting how far the group's gain is
// from its reference gain. With the two equal, no offset and a reference of 80 %, 8 % gives 20 dB.
// The absolute value keeps the result from being negative. Amplitude and reference must both be
// above zero for the logarithm.
double CVQDUTViewClass2::GetDACPointGain(const double& amplitude, const double& gain, const double& referenceGain,
                                         const double& offset, const double& reference) {
  return std::fabs((gain - referenceGain + offset) - 20 * std::log10(amplitude / reference));
}

// The curve of the law the group currently shows. Other laws may hold a different curve until the
// manual edition check has passed.
IVqdUT_TCGPtr CVQDUTViewClass2::CurrentTCG(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  return Required(Required(g->GetContextValue(g->GetCurrentContextValue()))->GetTCGGroupValue());
}

// Compares each law with the first: the same number of active points, and the same time and gain
// at each of them. A group with a single law passes without a comparison.
bool CVQDUTViewClass2::IsTCGValidForManualEdition(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  const unsigned long contexts = g->GetContextQtyValue();
  if (contexts <= 1) return true;
  IVqdUT_TCGPtr first = Required(Required(g->GetContextValue(0))->GetTCGGroupValue());
  const unsigned long points = first->GetActivePointQtyValue();
  for (unsigned long c = 1; c < contexts; ++c) {
    IVqdUT_TCGPtr other = Required(Required(g->GetContextValue(c))->GetTCGGroupValue());
    // The counts are compared first, so that the loop asks both curves only for points they have.
    if (other->GetActivePointQtyValue() != points) return false;
    for (unsigned long p = 0; p < points; ++p) {
      IVqdUT_TCGPointPtr a = Required(first->GetTCGPointValue(p)), b = Required(other->GetTCGPointValue(p));
      // Written as a negated "less than" so that a NaN counts as a difference; a plain "greater or
      // equal" would let it through.
      if (!(std::fabs(b->GetTimeValue() - a->GetTimeValue()) < kSame)) return false;
      if (!(std::fabs(b->GetGainValue() - a->GetGainValue()) < kSame)) return false;
    }
  }
  return true;
}

// Overwrites the curves of the other laws with that of law 0, then sends the result to the module.
// The curves are made alike before anything is sent, and the drawing comes last. What the other
// laws held is lost, which is why the user is asked beforehand.
void CVQDUTViewClass2::ApplyFirstLawTCGOnAllLaws(const unsigned char& group) {
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_TCGPtr first = Required(Required(g->GetContextValue(0))->GetTCGGroupValue());
  const unsigned long contexts = g->GetContextQtyValue();
  for (unsigned long c = 1; c < contexts; ++c) first->Transfert(Required(g->GetContextValue(c))->GetTCGGroupValue());
  // The curve has changed by another way than typing, so a repeat of the last typed gain must not
  // be taken for a duplicate.
  ResetLastSizingGainEntry();
  SendTCGToDriver(group);
  const unsigned long points = first->GetActivePointQtyValue();
  for (unsigned long p = 0; m_drvLink && p < points; ++p) {
    IVqdUT_TCGPointPtr point = Required(first->GetTCGPointValue(p));
    // Local copies, because the link takes these by reference and may alter them; the stored point
    // is not touched through them. Without a link the loop does not run.
    double gain = point->GetGainValue(), time = point->GetTimeValue();
    if (m_drvLink->SetTCGGain2Drv(group, 0, true, static_cast<WORD>(p), gain) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    if (m_drvLink->SetTCGPointPosition2Drv(group, 0, true, static_cast<WORD>(p), true, time) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
  }
  ApplyTCG(group);
  OnClearEnvelopeClick(false);
}

// Decides whether the group may stay in Edit mode. Laws that differ are only made alike after a
// yes, and only for a DAC or TCG curve. A no, another curve type or a mode other than Edit puts
// the group in Setup mode.
void CVQDUTViewClass2::ValidSizingCurveManualEditionAvailability(const unsigned char& group) {
  bool allowed = false;
  if (GetSizingCurveConfigMode(group) == eSizingCurveConfig_Edit) {
    allowed = IsTCGValidForManualEdition(group);
    if (!allowed) {
      const ESizingCurve curve = CurrentTCG(group)->GetCurveModeValue();
      if ((curve == eSizingCurve_DAC || curve == eSizingCurve_TCG) &&
          AskYesNo(curve == eSizingCurve_DAC ? kDACNotEditable : kTCGNotEditable)) {
        ApplyFirstLawTCGOnAllLaws(group);
        allowed = true;
      }
    }
  }
  if (allowed) {
    Required(Group(group))->SetSizingCurveManualEditionAvailable(1);
  } else {
    SetSizingCurveConfigMode(group, eSizingCurveConfig_Setup);
  }
}

void CVQDUTViewClass2::SetDACTCGPointSelectedControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kPointText), kPointHelp);
  const unsigned long points = CurrentTCG(GetCurrentGroupIndex())->GetActivePointQtyValue();
  std::vector<CString> items;
  for (unsigned long p = 1; p <= points; ++p) {
    CString item;
    // The list shows points from 1 while the selection counts from 0, so item "3" is point 2 in
    // the code.
    item.Format(u"%d", static_cast<int>(p));
    items.push_back(item);
  }
  if (!items.empty()) control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
}

void CVQDUTViewClass2::UpdateDACTCGPointSelectedControl(CVQDControl* control) {
  if (control) control->SetListSelection(static_cast<unsigned char>(GetSelectedSizingPoint(GetCurrentGroupIndex())));
}

// Sets the limits that keep the points in order of time: a point moves between its neighbours.
// Times are stored in seconds and shown multiplied by the group's axis factor, so each limit taken
// from a time is multiplied too. The limits depend on the selected point and have to be set again
// when the selection changes.
void CVQDUTViewClass2::SetDACTCGPointPositionControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_TCGPtr tcg = CurrentTCG(group);
  const double factor = GetUSoundAxisFactor(group);
  const unsigned long selected = GetSelectedSizingPoint(group), points = tcg->GetActivePointQtyValue();
  const bool time = g->GetSoundPathValue() == eTime;
  control->SetControl(GetString(kPositionText), kPositionHelp);
  control->SetUnitString(GetUSoundAxisUnit(group));
  // Three decimals serve only distances in inches; a time path keeps two in either unit system.
  control->SetDecimalQty(IsInchDisplay() && !time ? 3 : 2);
  const std::vector<double> steps = GetGateStartAndWidthSteps(group);
  control->SetSteps(static_cast<unsigned long>(steps.size()), steps.data());
  control->SetIncrementIndex(m_sizingIncrements.pointPosition);
  auto timeOf = [&](unsigned long p) { return Required(tcg->GetTCGPointValue(p))->GetTimeValue(); };
  const double known = GetMaximumUltrasoundTime();
  const double latest = (known > 0 ? known : kLargestUltrasoundTime) * factor;
  control->SetMinValue(selected == 0 ? (IsInchDisplay() ? 0.0005 : 0.005) : timeOf(selected - 1) * factor);
  // With points at 10, 20 and 30 µs, the second may go from 10 to 30 and the third from 20 to the
  // latest time. The first is not held by the second, because moving it carries the whole curve
  // along.
  control->SetMaxValue(selected == 0 || selected + 1 >= points ? latest : timeOf(selected + 1) * factor);
  control->EnableAutoAccept();
}

void CVQDUTViewClass2::UpdateDACTCGPointPositionControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IVqdUT_TCGPtr tcg = CurrentTCG(group);
  const unsigned long selected = GetSelectedSizingPoint(group);
  // The selection can lie past the active points; the control then keeps the value it had.
  if (selected < tcg->GetActivePointQtyValue())
    control->SetValue(Required(tcg->GetTCGPointValue(selected))->GetTimeValue() * GetUSoundAxisFactor(group));
}

// Shows one stored gain in two ways: as a percentage for a DAC curve, as dB otherwise. The two
// forms have separate steps and separate remembered increments.
void CVQDUTViewClass2::SetDACTCGPointGainAmplitudeControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_TCGPtr tcg = CurrentTCG(group);
  const double largest = GetTCGMaximumGain();
  if (tcg->GetCurveModeValue() == eSizingCurve_DAC) {
    static constexpr double kSteps[4] = {1, 0.1, 0.01, 10};
    const double reference = g->GetTcgCalibrationAmplitudeValue();
    const double offset = Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDacReferenceAmplitudeOffsetValue();
    const double first = Required(tcg->GetTCGPointValue(0))->GetGainValue();
    control->SetControl(GetString(kAmplitudeText), kAmplitudeHelp);
    control->SetUnitString(u"%");
    // Amplitude falls as gain rises, so the largest gain gives the lower limit and the first
    // point's gain the upper one. With a reference of 80 %, no offset, a largest gain of 40 dB and
    // a first point at 0 dB, the limits are 0.805 and 80. The added 0.005 is half of the last
    // decimal shown.
    control->SetMinValue(GetDACPointAmplitude(reference, offset, largest) + 0.005);
    control->SetMaxValue(GetDACPointAmplitude(reference, offset, first));
    control->SetDecimalQty(2);
    control->SetSteps(4, kSteps);
    control->SetIncrementIndex(m_sizingIncrements.pointAmplitude);
  } else {
    control->SetControl(GetString(kGainText), kGainHelp);
    control->SetUnitString(u"dB");
    control->SetMinValue(0.0);
    control->SetMaxValue(largest);
    control->SetDecimalQty(1);
    control->SetSteps(5, kDBSteps);
    control->SetIncrementIndex(m_sizingIncrements.pointGain);
  }
  control->EnableAutoAccept();
  // The first point's gain is shown but not typed; on a DAC curve it also sets the upper limit of
  // the other points.
  if (GetSelectedSizingPoint(group) == 0) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateDACTCGPointGainAmplitudeControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_TCGPtr tcg = CurrentTCG(group);
  const unsigned long selected = GetSelectedSizingPoint(group);
  if (selected >= tcg->GetActivePointQtyValue()) return;
  const double gain = Required(tcg->GetTCGPointValue(selected))->GetGainValue();
  // A curve other than DAC shows the stored gain as it is; a DAC gain goes through the same
  // conversion as the control's limits.
  if (tcg->GetCurveModeValue() != eSizingCurve_DAC) return control->SetValue(gain);
  const double offset = Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDacReferenceAmplitudeOffsetValue();
  control->SetValue(GetDACPointAmplitude(g->GetTcgCalibrationAmplitudeValue(), offset, gain));
}

void CVQDUTViewClass2::SetDACTCGPointAddControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kAddText), kAddHelp);
}

void CVQDUTViewClass2::SetDACTCGPointDeleteControl(CVQDControl* control) {
  if (control) control->SetControl(GetString(kDeleteText), kDeleteHelp);
}

void CVQDUTViewClass2::OnDACTCGPointSelectedSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // _com_error does not derive from std::exception, so each handler needs both catches to keep a
  // failure from leaving it.
  try {
    if (kind != kAccept || !control) return;
    const unsigned char group = GetCurrentGroupIndex();
    const unsigned long index = control->GetListSelection();
    // Choosing the same point again changes nothing, so neither the colour nor the controls are
    // updated.
    if (index == GetSelectedSizingPoint(group)) return;
    SetSelectedSizingPoint(group, index);
    // The A-scan counts the curve's points from 1, hence the added one.
    if (m_scanGraphics.HasAScanComponent() && !m_scanGraphics.SetSizingCurvePointColor(index + 1, group))
      ShowFatalError(kSource, __LINE__, nullptr);
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Moving the first point shifts the whole curve in all laws; moving another changes that point
// alone. `value` is in display units.
void CVQDUTViewClass2::OnDACTCGPointPositionTextChange(const unsigned char& kind, const unsigned long& point,
                                                       const double& value) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    const unsigned long contexts = g->GetContextQtyValue();
    // With several laws, changes still under way are skipped and the curve moves once the edit
    // goes further.
    if (contexts > 1 && kind == kChange) return;
    const double factor = GetUSoundAxisFactor(group);
    // The factor divides the value below; the negated test also refuses a NaN.
    if (!(factor > 0) || !m_drvLink) return;
    // Held until the end of the try block, so it spans the module writes and the redraw.
    CAcquisitionPause pause(*this);
    const WORD context = static_cast<WORD>(g->GetCurrentContextValue());
    // Undoes the display factor: with a factor of 1e6, a typed 50 becomes 50e-6 s.
    double time = value / factor;
    bool refresh = false;
    if (point == 0) {
      // Read before the loop below overwrites it; the shift would otherwise come out as zero.
      const double before = Required(CurrentTCG(group)->GetTCGPointValue(0))->GetTimeValue();
      if (m_drvLink->SetTCGPointPosition2Drv(group, context, false, 0, false, time) != S_OK)
        ShowFatalError(kSource, __LINE__, nullptr);
      // The whole curve follows its first point, in every law.
      const double delta = time - before;
      for (unsigned long c = 0; c < contexts; ++c) {
        IVqdUT_TCGPtr tcg = Required(Required(g->GetContextValue(c))->GetTCGGroupValue());
        const unsigned long points = tcg->GetActivePointQtyValue();
        for (unsigned long p = 0; p < points; ++p) {
          IVqdUT_TCGPointPtr each = Required(tcg->GetTCGPointValue(p));
          // The first point gets the time itself and the rest get the shift: with the first moved
          // from 10 to 12 µs, points at 10, 20 and 30 become 12, 22 and 32. The gaps between
          // points stay.
          each->SetTime(p == 0 ? time : each->GetTimeValue() + delta);
        }
      }
      // While the value is still changing, only the first point goes to the module; the shifted
      // curve is sent as a whole afterwards.
      if (kind != kChange) {
        SendTCGToDriver(group);
        refresh = true;
      }
    } else {
      // The link may hand back another time than the one asked for. Keeping the request shows
      // whether it did, and the controls are then refreshed to show the time in force.
      const double asked = time;
      if (m_drvLink->SetTCGPointPosition2Drv(group, context, true, static_cast<WORD>(point), true, time) != S_OK)
        ShowFatalError(kSource, __LINE__, nullptr);
      refresh = std::fabs(time - asked) >= kSame;
    }
    ResetLastSizingGainEntry();
    ApplyTCG(group);
    // The A-scan draws the curve as being edited until the value is accepted.
    if (m_scanGraphics.HasAScanComponent() && !m_scanGraphics.SetSizingCurveEditionState(group, kind != kAccept))
      ShowFatalError(kSource, __LINE__, nullptr);
    if (refresh) UpdateParam(false);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Forgets the last typed gain, so that the next entry is sent even if it repeats the value. Any
// code that changes the curve other than by typing a gain has to call this.
void CVQDUTViewClass2::ResetLastSizingGainEntry() {
  m_lastGainEntry = SLastGainEntry{};
}

// Sends a typed gain, or the gain worked out from a typed amplitude, for one point of the current
// law. An entry equal to the last one is dropped before it reaches the module.
void CVQDUTViewClass2::OnDACTCGPointGainAmplitudeTextChange(const unsigned char& kind, const unsigned long& point,
                                                            const double& value) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    // As for the position, a change still under way is not applied when the group has several
    // laws.
    if (g->GetContextQtyValue() > 1 && kind == kChange) return;
    IVqdUT_TCGPtr tcg = CurrentTCG(group);
    const ESizingCurve curve = tcg->GetCurveModeValue();
    // The entry is the same only for the same curve of the same law.
    const SLastGainEntry entry{true, group, static_cast<unsigned long>(g->GetCurrentContextValue()), curve, point, value};
    // The typed value is compared, not the gain: on a DAC curve the same amplitude stands for
    // another gain once the group's gain changes.
    if (m_lastGainEntry.valid && m_lastGainEntry.group == entry.group && m_lastGainEntry.context == entry.context &&
        m_lastGainEntry.curve == entry.curve && m_lastGainEntry.point == entry.point && m_lastGainEntry.value == value)
      return;
    m_lastGainEntry = entry;
    double gain = value;
    if (curve == eSizingCurve_DAC) {
      IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
      gain = GetDACPointGain(value, g->GetGainValue(), g->GetReferenceGainValue(),
                             package->GetDacReferenceAmplitudeOffsetValue(), g->GetTcgCalibrationAmplitudeValue());
    } else if (curve != eSizingCurve_TCG) {
      return ShowFatalError(kSource, __LINE__, nullptr);
    }
    if (!m_drvLink) return;
    {
      // The inner braces set how long this lasts: over the module write and the redraw.
      CPaceStop pace(*this);
      const double asked = gain;
      if (m_drvLink->SetTCGGain2Drv(group, static_cast<WORD>(g->GetCurrentContextValue()), true,
                                    static_cast<WORD>(point), gain) != S_OK)
        ShowFatalError(kSource, __LINE__, nullptr);
      ApplyTCG(group);
      // The module's gain can differ from the one asked for; the controls are refreshed only in
      // that case.
      if (std::fabs(gain - asked) >= kSame) UpdateParam(true);
      if (m_scanGraphics.HasAScanComponent() && !m_scanGraphics.SetSizingCurveEditionState(group, kind != kAccept))
        ShowFatalError(kSource, __LINE__, nullptr);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnDACTCGAddClick() {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    // Checked before acquisition is paused, so a refusal does not interrupt it.
    if (CurrentTCG(group)->GetActivePointQtyValue() >= kLargestPointQty) {
      CString text;
      text.Format(static_cast<LPCTSTR>(GetString(kMaximumPoints)), static_cast<int>(kLargestPointQty));
      return ShowOkMessage(text);
    }
    if (!m_drvLink) return;
    CAcquisitionPause pause(*this);
    const unsigned long selected = GetSelectedSizingPoint(group);
    if (m_drvLink->AddTCGPoint2Drv(group, static_cast<WORD>(g->GetCurrentContextValue()), true,
                                   static_cast<WORD>(selected)) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    // The new point follows the selected one and becomes the selection: adding after point 2
    // selects point 3.
    SetSelectedSizingPoint(group, selected + 1);
    ResetLastSizingGainEntry();
    ApplyTCG(group);
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnDACTCGDeleteClick() {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    IVqdUT_TCGPtr tcg = CurrentTCG(group);
    const unsigned long selected = GetSelectedSizingPoint(group), points = tcg->GetActivePointQtyValue();
    CString question;
    // The question counts points from 1, as the list does.
    question.Format(static_cast<LPCTSTR>(GetString(kDeletePoint)), static_cast<int>(selected + 1));
    if (!AskYesNoText(question)) return;
    // This case comes before the test for the first point. The only point left is also the first,
    // and would otherwise be refused instead of leading to the offer to reset the curve.
    if (points <= 1) {
      CString reset;
      reset.Format(static_cast<LPCTSTR>(GetString(tcg->GetCurveModeValue() == eSizingCurve_DAC ? kLastDACPoint : kLastTCGPoint)), 1);
      if (AskYesNoText(reset)) {
        ResetTCG(group);
        ResetLastSizingGainEntry();
        UpdateParam(false);
      }
      return;
    }
    // The first point cannot be deleted while others follow it.
    if (selected == 0) return ShowOkMessage(GetString(kFirstPoint));
    if (!m_drvLink) return;
    CAcquisitionPause pause(*this);
    if (m_drvLink->DeleteTCGPoint2Drv(group, static_cast<WORD>(g->GetCurrentContextValue()), true,
                                      static_cast<WORD>(selected)) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    // Deleting the last point moves the selection back: of 5 points with index 4 selected, index 3
    // becomes the selection. Elsewhere the index stays and now names the point that followed the
    // deleted one.
    if (selected + 1 >= points) SetSelectedSizingPoint(group, selected - 1);
    ResetLastSizingGainEntry();
    ApplyTCG(group);
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}
