// The Sizing Curves submenu of the Gate/Alarm menu: the curve of the current group (none, DAC,
// TCG and their linear forms) and its references in Setup mode, the curve itself in Edit mode.
#include <cmath>
#include <exception>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/Plotcore/GRuler.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using sonoviews::Required;

namespace {

// Lays out, fills and answers the page on which a group's sizing curve is chosen and tuned.
// UpdateMenuAlarmSubmenu4 is the entry: on request it rebuilds the rows through
// DescribeSizingCurveControls, then writes their values through RefreshSizingCurveControls. Both
// choose the rows by config mode and curve, and the change handlers dispatch on the same row
// numbers, so a row moved in one place has to move in all. Handlers turn a displayed value back
// into its stored unit, write it to the setup, inform the module where needed and redraw the
// curves.
constexpr WCHAR kSource[] = u"UTViewAlarm";
// Kinds of a change reported by a control. The list handlers for mode and curve act on kAccept
// alone; the DAC reference amplitude, offset and curve step, the attenuation and the linear delay
// ignore kDelay.
constexpr unsigned char kAccept = 2, kDelay = 1;

constexpr unsigned int kModeText = 5396, kCurveText = 5304, kRefAmplitudeText = 5397, kRefOffsetText = 5402,
                       kCurveStepText = 5398, kRefGainText = 5399, kAttenuationText = 5864, kDelayText = 5874,
                       kReferenceGainWillBeSet = 5400;
constexpr unsigned long kModeHelp = 10119, kCurveHelp = 10120, kRefAmplitudeHelp = 10121, kRefOffsetHelp = 10122,
                        kCurveStepHelp = 10123, kRefGainHelp = 10124, kAttenuationHelp = 10131, kDelayHelp = 10495;
// Item texts by curve mode: None, DAC, TCG, Linear DAC, Linear TCG.
constexpr unsigned int kCurveItemText[eSizingCurve_Qty] = {5859, 5860, 5862, 5861, 5863};
// The order is part of the behaviour: m_sizingIncrements remembers an index into such a list, so
// reordering it changes the step a remembered index selects.
constexpr double kDBSteps[5] = {1, 2, 6, 0.1, 0.5};
// The largest attenuation of a material the instrument corrects, dB per microsecond.
constexpr double kLargestMaterialAttenuation = 10.0;
// In seconds, so 100 us; the control shows it multiplied by the sound axis factor.
constexpr double kLargestLinearDelay = 0.0001;
// The ruler colours of axis type 16 stand for the unit a value is per.
constexpr int32_t kUnitAxisType = 16;
// Differences below this count as no change, since a value that went through the axis factor and
// back need not be bit-identical.
constexpr double kSame = 5e-10;

// A linear DAC answers true here and in IsLinear: it has the DAC references in Setup mode and the
// linear rows in Edit mode.
bool IsDAC(ESizingCurve c) { return c == eSizingCurve_DAC || c == eSizingCurve_LinearDAC; }
bool IsLinear(ESizingCurve c) { return c == eSizingCurve_LinearDAC || c == eSizingCurve_LinearTCG; }

// The unit-type colour of a value per sound path: time 1, half path 11, true depth 11 for an
// attenuation and 12 for a delay; none for the other paths.
void SetUnitBorder(CVQDControl* control, ePathID path, bool delay) {
  // 0 stands for a path without a unit colour; the control then keeps the border it has.
  int32_t unit = 0;
  if (path == eTime) unit = 1;
  if (path == eHalfPath) unit = 11;
  if (path == eTrueDepth) unit = delay ? 12 : 11;
  if (unit == 0) return;
  CGRuler ruler;
  control->SetBorderColor(ruler.GetBkgndColorFromAxisType(kUnitAxisType, unit));
}

}  // namespace

// This is the order of the list, with each linear form next to its point form. It differs from the
// order of the enumeration, so a list position must not be used as a curve mode.
void CVQDUTViewClass2::InitDisplayedSizingCurves() {
  m_offeredCurves = {eSizingCurve_None, eSizingCurve_DAC, eSizingCurve_LinearDAC, eSizingCurve_TCG,
                     eSizingCurve_LinearTCG};
}

ESizingCurve CVQDUTViewClass2::GetSizingCurveOfContext(const unsigned char& group, const unsigned long& context) {
  return Required(Required(Required(Group(group))->GetContextValue(context))->GetTCGGroupValue())->GetCurveModeValue();
}

// Without a curve there is nothing to edit, so the group is put back into Setup mode. This keeps
// the Edit layout from being reached with eSizingCurve_None.
void CVQDUTViewClass2::AdjustSizingCurveConfigMode() {
  const unsigned char group = GetCurrentGroupIndex();
  if (GetSizingCurveOfContext(group, 0) == eSizingCurve_None)
    SetSizingCurveConfigMode(group, eSizingCurveConfig_Setup);
}

// With describe the rows are built anew, which is needed when the mode or the curve has changed;
// without it only the values are rewritten.
void CVQDUTViewClass2::UpdateMenuAlarmSubmenu4(const bool& describe) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    IVqdUT_TCGPtr tcg = Required(Required(g->GetContextValue(g->GetCurrentContextValue()))->GetTCGGroupValue());
    ValidSizingCurveManualEditionAvailability(group);
    const unsigned long active = tcg->GetActivePointQtyValue();
    // Keeps the selection on an existing point: with 3 active points a selection of 5 becomes 2,
    // and with none it becomes 0. The curve is drawn again because its highlighted point follows
    // the selection.
    if (active <= GetSelectedSizingPoint(group)) {
      SetSelectedSizingPoint(group, active ? active - 1 : 0);
      UpdateSizingCurve();
    }
    if (describe) {
      // Row 0 is left out because the mode selector is present in both layouts and is set up right
      // after. The others are emptied so that a shorter layout leaves no rows of the former one.
      for (int i = 1; i < kParams; ++i) SetEmptyParam(p[i]);
      SetSizingCurveConfigModeControl(p[0]);
      // Has to come before the rows are described, as it may change the mode that decides the
      // layout.
      AdjustSizingCurveConfigMode();
      DescribeSizingCurveControls(p);
      const int last = GetCurrentParam();
      // The row that had the focus may have become inactive in the new layout, and row 0 takes the
      // focus then.
      if (last >= 0 && last < kParams && p[last]->GetState() == eState_Inactive) p[0]->SetFocus();
      // Comes after the description so that it covers the rows just set up.
      if (IsAnalysis()) SetAllParamReadOnly();
    }
    UpdateSizingCurveConfigModeControl(p[0]);
    RefreshSizingCurveControls(p);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The curve kind the page is laid out for: the current context's in Setup mode, law 0's in Edit.
ESizingCurve CVQDUTViewClass2::GetSizingCurveOfPage(const unsigned char& group) {
  // Layout and refresh both ask here, so they agree on the curve even when the current context is
  // not context 0.
  IGroupUTPtr g = Required(Group(group));
  return GetSizingCurveOfContext(
      group, GetSizingCurveConfigMode(group) == eSizingCurveConfig_Setup ? g->GetCurrentContextValue() : 0);
}

// Row numbers fixed here are repeated in the refresh and in the handlers. In Setup mode row 1
// selects the curve, and rows 2 to 5 exist only for the two DAC forms.
void CVQDUTViewClass2::DescribeSizingCurveControls(CVQDControl* const* p) {
  const unsigned char group = GetCurrentGroupIndex();
  const ESizingCurve curve = GetSizingCurveOfPage(group);
  const int mode = GetSizingCurveConfigMode(group);
  if (mode == eSizingCurveConfig_Setup) {
    // Rejects a mode beyond the last known curve before it can select a row layout.
    if (curve > eSizingCurve_LinearTCG) return ShowFatalError(kSource, __LINE__, nullptr);
    SetSizingCurveControl(p[1]);
    if (!IsDAC(curve)) return;
    SetDACReferenceAmplitudeControl(p[2]);
    SetDACReferenceAmplitudeOffsetControl(p[3]);
    SetDACCurveStepControl(p[4]);
    SetDACReferenceGainControl(p[5]);
  } else if (mode == eSizingCurveConfig_Edit) {
    // The point curves use rows 1 to 3 for the selected point and rows 4 and 5 as buttons. The
    // linear ones need just an attenuation and a delay.
    if (curve == eSizingCurve_DAC || curve == eSizingCurve_TCG) {
      SetDACTCGPointSelectedControl(p[1]);
      SetDACTCGPointPositionControl(p[2]);
      SetDACTCGPointGainAmplitudeControl(p[3]);
      SetDACTCGPointAddControl(p[4]);
      SetDACTCGPointDeleteControl(p[5]);
    } else if (IsLinear(curve)) {
      SetMaterialAttenuationControl(p[1]);
      SetLinearSizingCurveDelayControl(p[2]);
    } else {
      // Reached in Edit mode without a usable curve, which AdjustSizingCurveConfigMode rules out
      // for a group that has none.
      ShowFatalError(kSource, __LINE__, nullptr);
    }
  } else {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Mirrors the layout and only writes values, so it must not touch a row that was not described.
// The add and delete rows of the point curves carry no value and are left out.
void CVQDUTViewClass2::RefreshSizingCurveControls(CVQDControl* const* p) {
  const unsigned char group = GetCurrentGroupIndex();
  const ESizingCurve curve = GetSizingCurveOfPage(group);
  const int mode = GetSizingCurveConfigMode(group);
  if (mode == eSizingCurveConfig_Setup) {
    UpdateSizingCurveControl(p[1]);
    if (!IsDAC(curve)) return;
    UpdateDACReferenceAmplitudeControl(p[2]);
    UpdateDACReferenceAmplitudeOffsetControl(p[3]);
    UpdateDACCurveStepControl(p[4]);
    UpdateDACReferenceGainControl(p[5]);
  } else if (curve == eSizingCurve_DAC || curve == eSizingCurve_TCG) {
    UpdateDACTCGPointSelectedControl(p[1]);
    UpdateDACTCGPointPositionControl(p[2]);
    UpdateDACTCGPointGainAmplitudeControl(p[3]);
  } else if (IsLinear(curve)) {
    UpdateMaterialAttenuationControl(p[1]);
    UpdateLinearSizingCurveDelayControl(p[2]);
  }
}

// Sends an edited number to its handler by row and config mode, since one row carries different
// values in the two modes. The answer is 1 whatever happened, including a missing control or a
// reported failure.
long CVQDUTViewClass2::OnMenuAlarmSubmenu4TextChange(unsigned char kind) {
  const unsigned char group = GetCurrentGroupIndex();
  try {
    const int mode = GetSizingCurveConfigMode(group);
    const bool setup = mode == eSizingCurveConfig_Setup, edit = mode == eSizingCurveConfig_Edit;
    const int param = GetCurrentParam();
    CVQDControl* control = param >= 0 && param < kParams ? GetParamControl(param) : nullptr;
    // The current row can be negative or beyond the page, in which case there is no control to
    // read from.
    if (!control) return 1;
    const double value = control->GetDoubleValue(VQD_SELECTED_ITEM);
    if (param == 1 && edit && IsLinear(GetSizingCurveOfContext(group, 0))) OnMaterialAttenuationTextChange(kind, control);
    if (param == 2 && setup && kind != kDelay) OnDACReferenceAmplitudeTextChange(control);
    if (param == 2 && edit) OnDACTCGPointPositionTextChange(kind, GetSelectedSizingPoint(group), value);
    if (param == 3 && setup && kind != kDelay) OnDACReferenceAmplitudeOffsetTextChange(control);
    if (param == 3 && edit) OnDACTCGPointGainAmplitudeTextChange(kind, GetSelectedSizingPoint(group), value);
    if (param == 4 && setup && kind != kDelay) OnDACCurveStepTextChange(control);
    // The kind is passed on unfiltered here, unlike for the other Setup rows, and the handler does
    // not look at it.
    if (param == 5 && setup) OnDACReferenceGainTextChange(kind, control);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return 1;
}

void CVQDUTViewClass2::OnMenuAlarmSubmenu4SelectionChange(unsigned char kind) {
  const int param = GetCurrentParam();
  const int mode = GetSizingCurveConfigMode(GetCurrentGroupIndex());
  if (param == 0) OnSizingCurveConfigModeSelectionChange(kind, GetParamControl(0));
  if (param == 1 && mode == eSizingCurveConfig_Setup) OnSizingCurveSelectionChange(kind, GetParamControl(1));
  if (param == 1 && mode == eSizingCurveConfig_Edit) OnDACTCGPointSelectedSelectionChange(kind, GetParamControl(1));
}

// The two buttons exist only in Edit mode; in Setup mode rows 4 and 5 are numbers, so a click on
// them must not add or delete a point.
void CVQDUTViewClass2::OnMenuAlarmSubmenu4ParamClick() {
  if (GetSizingCurveConfigMode(GetCurrentGroupIndex()) != eSizingCurveConfig_Edit) return;
  if (GetCurrentParam() == 4) OnDACTCGAddClick();
  if (GetCurrentParam() == 5) OnDACTCGDeleteClick();
}

void CVQDUTViewClass2::SetSizingCurveConfigModeControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kModeText), kModeHelp);
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  // Locks the Edit entry while the current context has no curve, so the operator cannot enter a
  // mode with nothing to show.
  if (GetSizingCurveOfContext(group, g->GetCurrentContextValue()) == eSizingCurve_None)
    control->LockListItem(eSizingCurveConfig_Edit, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateSizingCurveConfigModeControl(CVQDControl* control) {
  if (control) control->SetListSelection(static_cast<unsigned char>(GetSizingCurveConfigMode(GetCurrentGroupIndex())));
}

void CVQDUTViewClass2::SetSizingCurveControl(CVQDControl* control) {
  if (!control) return;
  if (m_offeredCurves.empty()) InitDisplayedSizingCurves();
  CString text = GetString(kCurveText) + u",0";
  // The texts are looked up by curve mode but appended in the offered order, so the third entry is
  // the linear DAC with text 5861.
  for (ESizingCurve curve : m_offeredCurves) text += CString(u",") + GetString(kCurveItemText[curve]);
  control->SetControl(text, kCurveHelp);
  // Ties each list position to its curve mode: position 2 carries eSizingCurve_LinearDAC. The
  // handler and the refresh work through this data, which lets the offered list change without
  // touching them.
  for (size_t i = 0; i < m_offeredCurves.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredCurves[i]));
  if (m_offeredCurves.empty()) control->SetReadOnly(true, eReadOnlyReason_None);
}

// Selects by item data and not by position, because the list order differs from the enumeration.
void CVQDUTViewClass2::UpdateSizingCurveControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  if (control)
    control->SelectListItemData(
        static_cast<unsigned long>(GetSizingCurveOfContext(group, Required(Group(group))->GetCurrentContextValue())));
}

void CVQDUTViewClass2::SetDACReferenceAmplitudeControl(CVQDControl* control) {
  if (!control) return;
  static constexpr double kSteps[3] = {1, 10, 0.1};
  control->SetControl(GetString(kRefAmplitudeText), kRefAmplitudeHelp);
  control->SetUnitString(u"%");
  control->SetMinValue(0.0);
  control->SetMaxValue(100.0);
  control->SetDecimalQty(2);
  control->SetSteps(3, kSteps);
  control->SetIncrementIndex(m_sizingIncrements.referenceAmplitude);
}

void CVQDUTViewClass2::UpdateDACReferenceAmplitudeControl(CVQDControl* control) {
  if (control) control->SetValue(Required(Group(GetCurrentGroupIndex()))->GetTcgCalibrationAmplitudeValue());
}

void CVQDUTViewClass2::SetDACReferenceAmplitudeOffsetControl(CVQDControl* control) {
  if (!control) return;
  // The offset may raise or lower the curve by as much as the module's whole gain. Without a
  // driver link the maximum is 0 and the range shrinks to the single value 0.
  const double largest = GetModuleMaximumGain();
  control->SetControl(GetString(kRefOffsetText), kRefOffsetHelp);
  control->SetUnitString(u"dB");
  control->SetMinValue(-largest);
  control->SetMaxValue(largest);
  control->SetDecimalQty(1);
  control->SetSteps(5, kDBSteps);
  control->SetIncrementIndex(m_sizingIncrements.referenceOffset);
}

void CVQDUTViewClass2::UpdateDACReferenceAmplitudeOffsetControl(CVQDControl* control) {
  if (control) control->SetValue(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDacReferenceAmplitudeOffsetValue());
}

void CVQDUTViewClass2::SetDACCurveStepControl(CVQDControl* control) {
  if (!control) return;
  static constexpr double kSteps[3] = {1, 0.1, 0.5};
  control->SetControl(GetString(kCurveStepText), kCurveStepHelp);
  control->SetUnitString(u"dB");
  control->SetMinValue(0.0);
  control->SetMaxValue(12.0);
  control->SetDecimalQty(1);
  control->SetSteps(3, kSteps);
  control->SetIncrementIndex(m_sizingIncrements.curveStep);
}

void CVQDUTViewClass2::UpdateDACCurveStepControl(CVQDControl* control) {
  if (control) control->SetValue(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDacCurveStepValue());
}

// The upper bound is the module's maximum gain, read anew each time the row is described; it is 0
// without a driver link.
void CVQDUTViewClass2::SetDACReferenceGainControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kRefGainText), kRefGainHelp);
  control->SetUnitString(u"dB");
  control->SetMinValue(0.0);
  control->SetMaxValue(GetModuleMaximumGain());
  control->SetDecimalQty(1);
  control->SetSteps(5, kDBSteps);
  control->SetIncrementIndex(m_sizingIncrements.referenceGain);
}

void CVQDUTViewClass2::UpdateDACReferenceGainControl(CVQDControl* control) {
  if (control) control->SetValue(Required(Group(GetCurrentGroupIndex()))->GetReferenceGainValue());
}

// Decimals and steps of a value per sound path unit: attenuation and linear delay.
static void DescribeLinearControl(CVQDUTViewClass2& view, CVQDControl* control, bool time) {
  // A time axis has no inch form, so the inch setting counts only for distances.
  const bool inch = view.IsInchDisplay() && !time;
  // Inches need a third decimal because their finest step is 0.001; the finest step elsewhere is
  // 0.01.
  control->SetDecimalQty(inch ? 3 : 2);
  static constexpr double kTimeSteps[3] = {1, 0.1, 0.01}, kMmSteps[4] = {1, 0.1, 0.01, 10}, kInchSteps[4] = {1, 0.1, 0.01, 0.001};
  if (time) {
    control->SetSteps(3, kTimeSteps);
  } else {
    control->SetSteps(4, inch ? kInchSteps : kMmSteps);
  }
}

// The unit, range and steps all depend on the sound path of the group, so the row has to be
// described again when that path changes.
void CVQDUTViewClass2::SetMaterialAttenuationControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const bool time = g->GetSoundPathValue() == eTime;
  control->SetControl(GetString(kAttenuationText), kAttenuationHelp);
  control->SetUnitString(CString(u"dB/") + GetUSoundAxisUnit(group));
  control->SetMinValue(0.0);
  const double factor = GetUSoundAxisFactor(group);
  // The limit of 10 dB per us is 1e7 dB per second, divided by the displayed units per second. A
  // factor of 5e6 gives 2 dB per unit, and a factor of 1e6 gives 10. An unusable factor falls back
  // to the plain limit and avoids the division.
  control->SetMaxValue(time || !(factor > 0) ? kLargestMaterialAttenuation : kLargestMaterialAttenuation * 1e6 / factor);
  DescribeLinearControl(*this, control, time);
  control->SetIncrementIndex(m_sizingIncrements.materialAttenuation);
  SetUnitBorder(control, g->GetSoundPathValue(), false);
}

// The specimen's attenuation is per second of sound path; shown per displayed unit.
static ISpecimenInformationPtr SpecimenInformation(const IHXTIFF50Ptr& file) {
  // The attenuation belongs to specimen 0 of the setup and not to a group, so all groups with a
  // linear curve draw from the same value.
  return Required(Required(Required(Required(file)->GetSetupGroupValue())->GetSpecimenValue(0))->GetSpecimenInformationGroupValue());
}

void CVQDUTViewClass2::UpdateMaterialAttenuationControl(CVQDControl* control) {
  if (!control) return;
  const double factor = GetUSoundAxisFactor(GetCurrentGroupIndex());
  const double stored = SpecimenInformation(GetInspectionFile())->GetAttenuationValue();
  // The inverse of the conversion in OnMaterialAttenuationTextChange: 2e6 dB per second with a
  // factor of 1e6 shows as 2. A factor that is not positive shows 0 in place of a division by
  // zero.
  control->SetValue(factor > 0 ? stored / factor : 0.0);
}

void CVQDUTViewClass2::SetLinearSizingCurveDelayControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  control->SetControl(GetString(kDelayText), kDelayHelp);
  control->SetUnitString(GetUSoundAxisUnit(group));
  control->SetMinValue(0.0);
  // With a factor of 1e6 the largest delay shows as 100.
  control->SetMaxValue(kLargestLinearDelay * GetUSoundAxisFactor(group));
  DescribeLinearControl(*this, control, g->GetSoundPathValue() == eTime);
  control->SetIncrementIndex(m_sizingIncrements.linearDelay);
  // Edits of this row are delivered through the subscribed text object, as
  // OnMenuAlarmSubmenu4TextChange has no case that writes the linear delay. Both events are
  // needed, for accepted text and for changes while editing.
  control->SubscribeEditTextAcceptEvent(m_linearDelayText.get());
  control->SubscribeEditTextChangeEvent(m_linearDelayText.get());
  SetUnitBorder(control, g->GetSoundPathValue(), true);
}

// The delay is stored in seconds and shown in the unit of the sound axis: 0.000005 with a factor
// of 1e6 reads 5.
void CVQDUTViewClass2::UpdateLinearSizingCurveDelayControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  if (control) control->SetValue(Required(Group(group))->GetLinearSizingCurveDelayValue() * GetUSoundAxisFactor(group));
}

void CVQDUTViewClass2::OnSizingCurveConfigModeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  try {
    if (kind != kAccept || !control) return;
    const unsigned char group = GetCurrentGroupIndex();
    const int mode = control->GetListSelection();
    // Choosing the mode already in use ends here and avoids rebuilding the page.
    if (mode == GetSizingCurveConfigMode(group)) return;
    SetSizingCurveConfigMode(group, mode);
    ValidSizingCurveManualEditionAvailability(group);
    // The rows of the two modes differ, so the page is described anew after the mode is stored.
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Gives a new curve mode to the whole group and brings the module, the drawing, the page and the
// indicator into line with it. The steps depend on one another: the mode is stored before the
// module is told, and the page is rebuilt last from the stored values.
void CVQDUTViewClass2::OnSizingCurveSelectionChange(const unsigned char& kind, CVQDControl* control) {
  try {
    if (kind != kAccept || !control) return;
    const unsigned char group = GetCurrentGroupIndex();
    const ESizingCurve curve = static_cast<ESizingCurve>(control->GetListItemData(control->GetListSelection()));
    // Context 0 is compared because the loop below gives all contexts of the group the same mode.
    if (curve == GetSizingCurveOfContext(group, 0)) return;
    IGroupUTPtr g = Required(Group(group));
    sonoviews::CWaitBox wait;
    // Both objects last until the method is left, early or by an exception, so acquisition stays
    // paused while the setup and the module disagree.
    CAcquisitionPause pause(*this);
    // A DAC is read against a reference gain. If none is active the operator is told, the
    // reference is switched on and set from the acquired A-scan before the curve comes into use.
    if (IsDAC(curve) && g->GetReferenceGainActiveValue() == 0) {
      ShowOkMessage(GetString(kReferenceGainWillBeSet));
      OndBRef(true);
      OnSetReferenceClick(eAScanToUse_Acquired, false);
    }
    const unsigned long contexts = g->GetContextQtyValue();
    // All contexts have to agree, since other methods read the mode from context 0 or from the
    // current context and take it for the group's.
    for (unsigned long c = 0; c < contexts; ++c)
      Required(Required(g->GetContextValue(c))->GetTCGGroupValue())->SetCurveMode(curve);
    ResetLastSizingGainEntry();
    if (m_drvLink) {
      if (m_drvLink->SendTCGEnable2Drv(group) != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
      if (m_drvLink->SendLinearTCG2Drv(group, IsGroupSynchroOnGateI(group)) != S_OK)
        ShowFatalError(kSource, __LINE__, nullptr);
    }
    IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
    if (curve == eSizingCurve_None) {
      // The display is switched off only when no group has a curve left. This group was already
      // set to none above, so it does not keep the display on by itself.
      bool kept = false;
      for (unsigned long other = 0; other < GetGroupQty() && !kept; ++other) {
        IGroupUTPtr o = Required(Group(other));
        kept = GetSizingCurveOfContext(static_cast<unsigned char>(other), o->GetCurrentContextValue()) != eSizingCurve_None;
      }
      if (!kept) DisplaySizingCurves(false);
    } else {
      // ApplyTCG below does not send this group's own points, so they go out here. With no curve
      // chosen this step is left out.
      SendTCGToDriver(group);
      // Switches the display on only if it was off, which saves setting the flag for each group
      // again.
      if (package->GetDisplaySizingCurvesValue() == 0) DisplaySizingCurves(true);
    }
    ApplyTCG(group);
    // The rows depend on the curve, so they are rebuilt and not merely refreshed.
    UpdateParam(true);
    UpdateSizingCurveIndicator();
    UpdateContextualReadings();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// A reference value of the DAC drawing written when it changed; true then, for the curves to be
// drawn again. The module does not use it.
template <class Get, class Set>
static bool ChangeDACReference(CVQDControl* control, Get get, Set set) {
  // Both the reading and the writing run inside the try, so a COM failure in either is reported
  // here and counts as unchanged; the caller then does not redraw.
  try {
    const double value = control->GetDoubleValue(VQD_SELECTED_ITEM);
    // An equal value is neither written nor drawn, so repeated change events for the same number
    // cost nothing.
    if (value == get()) return false;
    set(value);
    return true;
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
}

// The amplitude is stored per group and is the level from which both DAC forms are calculated, so
// the drawing has to follow it.
void CVQDUTViewClass2::OnDACReferenceAmplitudeTextChange(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!g || !control) return;
  if (ChangeDACReference(
          control, [&] { return g->GetTcgCalibrationAmplitudeValue(); },
          [&](double v) { g->SetTcgCalibrationAmplitude(v); }))
    UpdateSizingCurve();
}

// The offset lies in the package and not in a group, so the redraw covers all shown groups. The
// getter checks the package through Required before the setter uses it.
void CVQDUTViewClass2::OnDACReferenceAmplitudeOffsetTextChange(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file || !control) return;
  IUTPackagePtr package = file->GetUTPackagePointerValue();
  if (ChangeDACReference(
          control, [&] { return Required(package)->GetDacReferenceAmplitudeOffsetValue(); },
          [&](double v) { package->SetDacReferenceAmplitudeOffset(v); }))
    UpdateSizingCurve();
}

void CVQDUTViewClass2::OnDACCurveStepTextChange(CVQDControl* control) {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file || !control) return;
  IUTPackagePtr package = file->GetUTPackagePointerValue();
  if (ChangeDACReference(
          control, [&] { return Required(package)->GetDacCurveStepValue(); },
          [&](double v) { package->SetDacCurveStep(v); }))
    UpdateSizingCurve();
}

double CVQDUTViewClass2::GetGainForReferenceGain(const double& gain, const double& oldReference,
                                                const double& newReference, const double& largest) {
  // The gain moves by the same amount as the reference: a gain of 40 dB with the reference going
  // from 30 to 35 dB becomes 45 dB. With a largest gain of 42 dB it stops at 42, and a negative
  // result becomes 0.
  double result = gain - oldReference + newReference;
  if (result < 0) result = 0;
  // An excess below kSame is rounding and is left as it is.
  if (result > largest && result - largest >= kSame) result = largest;
  return result;
}

// Changes the reference and carries the group gain with it, so the distance between the two stays
// the same unless the gain meets a limit.
void CVQDUTViewClass2::OnDACReferenceGainTextChange(const unsigned char&, CVQDControl* control) {
  try {
    IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
    const double reference = control->GetDoubleValue(VQD_SELECTED_ITEM);
    // The old reference has to be read before the new one is written, as the gain is moved by
    // their difference.
    const double old = g->GetReferenceGainValue();
    g->SetReferenceGain(reference);
    const double gain = GetGainForReferenceGain(g->GetGainValue(), old, reference, GetModuleMaximumGain());
    g->SetGain(gain);
    // Uses the limited gain: 45 dB against a reference of 35 dB gives 10 dB, but a gain held at 42
    // dB gives 7 dB.
    ChangeGeneralGain(gain - reference);
    OnSetReferenceClick(eAScanToUse_Acquired, true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Stores the attenuation per second again: 2 dB per displayed unit with a factor of 1e6 is kept as
// 2e6.
void CVQDUTViewClass2::OnMaterialAttenuationTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == kDelay || !control) return;
  const unsigned char group = GetCurrentGroupIndex();
  ISpecimenInformationPtr specimen = SpecimenInformation(GetInspectionFile());
  const double stored = control->GetDoubleValue(VQD_SELECTED_ITEM) * GetUSoundAxisFactor(group);
  // A value that returns unchanged within the tolerance is neither stored nor sent.
  if (std::fabs(stored - specimen->GetAttenuationValue()) < kSame) return;
  specimen->SetAttenuation(stored);
  // The linear TCG is sent again because the slope of its ramp is the attenuation. The drawing and
  // the readings follow once the new value is stored.
  if (m_drvLink && m_drvLink->SendLinearTCG2Drv(group, IsGroupSynchroOnGateI(group)) != S_OK)
    ShowFatalError(kSource, __LINE__, nullptr);
  UpdateSizingCurve();
  UpdateContextualReadings();
}

void CVQDUTViewClass2::OnLinearSizingCurveDelayTextChange(CEditTextEventArg event) {
  try {
    if (event.m_kind == kDelay) return;
    const unsigned char group = GetCurrentGroupIndex();
    const double factor = GetUSoundAxisFactor(group);
    // The factor divides the entered value next, so the edit is dropped when there is no usable
    // scale.
    if (!(factor > 0)) return;
    IGroupUTPtr g = Required(Group(group));
    // An entry of 5 with a factor of 1e6 is stored as 0.000005 seconds.
    const double delay = event.m_value / factor;
    if (std::fabs(delay - g->GetLinearSizingCurveDelayValue()) < kSame) return;
    // The delay shifts the start of the linear curve and is kept per group. It is stored before
    // the module and the drawing are updated, as the drawing reads it back from the group.
    g->SetLinearSizingCurveDelay(delay);
    if (m_drvLink && m_drvLink->SendLinearTCG2Drv(group, IsGroupSynchroOnGateI(group)) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
    UpdateSizingCurve();
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Remembers the step chosen in a row, so that the row gets the same step when it is described
// again. The position alone is not enough: row 2 is an amplitude, a point position or a linear
// delay, depending on mode and curve.
void CVQDUTViewClass2::OnDACTCGParamIncrementChange(const unsigned char& position, const unsigned char& index) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    const ESizingCurve curve = GetSizingCurveOfContext(group, 0);
    const bool setup = GetSizingCurveConfigMode(group) == eSizingCurveConfig_Setup;
    SSizingIncrements& k = m_sizingIncrements;
    if (setup && IsDAC(curve)) {
      if (position == 2) k.referenceAmplitude = index;
      if (position == 3) k.referenceOffset = index;
      if (position == 4) k.curveStep = index;
      if (position == 5) k.referenceGain = index;
    } else if (!setup && (curve == eSizingCurve_DAC || curve == eSizingCurve_TCG)) {
      if (position == 2) k.pointPosition = index;
      // Row 3 is an amplitude for a DAC and a gain for a TCG, so each keeps its own step and
      // switching curves does not mix them.
      if (position == 3 && curve == eSizingCurve_DAC) k.pointAmplitude = index;
      if (position == 3 && curve == eSizingCurve_TCG) k.pointGain = index;
    } else if (!setup && IsLinear(curve)) {
      if (position == 1) k.materialAttenuation = index;
      if (position == 2) k.linearDelay = index;
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Stores the choice in the package, passes it to each group's A-scan and then redraws.
void CVQDUTViewClass2::DisplaySizingCurves(const bool& shown) {
  Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->SetDisplaySizingCurves(shown ? 1 : 0);
  for (unsigned long group = 0; group < GetGroupQty() && group < kMaxGroups; ++group)
    if (m_scanGraphics.HasAScanComponent() && !m_scanGraphics.SetDisplaySizingCurves(shown, static_cast<uint8_t>(group)))
      ShowFatalError(kSource, __LINE__, nullptr);
  // Comes last, so the curves are built after all groups have been given the new setting.
  UpdateSizingCurve();
}
