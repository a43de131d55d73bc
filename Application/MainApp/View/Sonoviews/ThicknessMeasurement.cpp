// Thickness measured between two gate detections: the Thickness submenu of the Measurements menu
// (which gates, the thickness range, the echo quantity) and the definition the acquisition DSP
// measures it with.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Application/TOFD/CTOFDManager.h"
#include "System/Dspmailbox/DspUtCommands.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewReading";
// The kinds of change the handlers here react to: the thickness limits are applied on both, the
// gate pair and the echo quantity on kAccept alone.
constexpr unsigned char kAccept = 2, kDelay = 1;
constexpr unsigned int kSourceText = 5352, kMinText = 5311, kMaxText = 5312, kEchoQtyText = 5313;
constexpr unsigned long kSourceHelp = 10132, kMinHelp = 10133, kMaxHelp = 10134, kEchoQtyHelp = 10135;
// The depth palette axis of the scans: one start and range per group, displayed unit.
constexpr uint32_t kDepthPaletteAxisId = sonoplot::axes::kDepthPaletteAxis;
// Serves as the control's maximum and again as the upper bound when an accepted quantity is
// stored.
constexpr unsigned long kLargestEchoQty = 10;

struct SThicknessPair {
  // Two equal gates stand for a mode with a single gate, which the menu then names once.
  EGate first, second;
};
// By CVQDUTViewClass2::EThicknessMode: A, A - I, B, B - I, B - A, I.
constexpr SThicknessPair kThicknessGates[] = {{eGate_A, eGate_A}, {eGate_A, eGate_I}, {eGate_B, eGate_B},
                                              {eGate_B, eGate_I}, {eGate_B, eGate_A}, {eGate_I, eGate_I}};

// Turns a failed setter into a _com_error. The steps after it are skipped and the menu's handlers
// report the error in their catch.
void Put(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

const WCHAR* GateName(EGate gate) {
  switch (gate) {
    case eGate_I: return u"I";
    case eGate_A: return u"A";
    case eGate_B: return u"B";
    default: return u"";
  }
}

// A thickness (m) as the round trip (ns) at the velocity, toward zero, within the DSP's 32 bits.
DWORD RoundTripNs(double thickness, double velocity) {
  // The factor 2 is the way there and back, 1e9 turns seconds into ns. A thickness of 0.01 m at
  // 5900 m/s gives 3389.8 and is sent as 3389.
  const double ns = std::trunc(thickness / velocity * 2 * 1e9);
  // Written as a negation so that NaN ends up as 0 together with zero and negative times.
  if (!(ns > 0)) return 0;
  // Limited before the cast, because converting a double beyond the DWORD range is undefined. The
  // limit is 4294967295 ns, about 4.29 s.
  return static_cast<DWORD>(std::min(ns, static_cast<double>(std::numeric_limits<DWORD>::max())));
}

}  // namespace

bool CVQDUTViewClass2::GetThicknessDefinition(const double& minimum, const double& maximum, const double& velocity,
                                              const EGate& gate1, const EGate& gate2,
                                              const EGateMeasurementMode& mode1, const EGateMeasurementMode& mode2,
                                              const unsigned long& echoQty, SThicknessDefinition& definition) {
  // Zero, negative, infinite and NaN velocities are all refused here, before anything is written,
  // so the caller's definition is untouched when the answer is false.
  if (!(velocity > 0) || !std::isfinite(velocity)) return false;
  definition.minimumNs = RoundTripNs(minimum, velocity);
  definition.maximumNs = RoundTripNs(maximum, velocity);
  definition.gate1 = static_cast<WORD>(gate1);
  definition.gate2 = static_cast<WORD>(gate2);
  // The modes are translated to the DSP's own numbering, whereas the gates above go out with their
  // enumeration values.
  definition.mode1 = static_cast<WORD>(ConvertGateMeasurementModeToDSP(mode1));
  definition.mode2 = static_cast<WORD>(ConvertGateMeasurementModeToDSP(mode2));
  // Limited rather than just cast: 65536 would otherwise wrap to 0 echoes.
  definition.echoQty = static_cast<WORD>(std::min<unsigned long>(echoQty, std::numeric_limits<WORD>::max()));
  return true;
}

// Builds one definition from two sources: gates, gate modes and velocity come from the current
// group, the thickness limits and the echo quantity from the package that all groups share. It
// reads the stored values, so a caller has to store its change before calling.
void CVQDUTViewClass2::SendThickness2DSP() {
  IHXTIFF50Ptr file = GetInspectionFile();
  IGroupUTPtr group = Group(GetCurrentGroupIndex());
  if (!file || !group) return;
  IUTPackagePtr package = Required(file->GetUTPackagePointerValue());
  const EGate gate1 = group->GetThicknessGate1Value(), gate2 = group->GetThicknessGate2Value();
  IVqdUT_ContextPtr law0 = Required(group->GetContextValue(0));
  // Only gates from eGate_I to eGate_B are looked up in context 0; any other value counts as peak
  // instead of asking the context for a gate it may not have.
  auto mode = [&](EGate gate) {
    return gate >= eGate_I && gate <= eGate_B ? Required(law0->GetGateValue(gate))->GetMeasurementModeValue()
                                              : eGateMeasurementMode_Peak;
  };
  SThicknessDefinition definition;
  // Without a velocity there is no time to measure in: the DSP keeps its last definition.
  if (!GetThicknessDefinition(package->GetDepthMinThicknessValue(), package->GetDepthMaxThicknessValue(),
                              group->GetMaterialVelocityValue(), gate1, gate2, mode(gate1), mode(gate2),
                              package->GetEchoQtyValue(), definition))
    return;
  SendThicknessDefinition(definition);
}

void CVQDUTViewClass2::SendThicknessDefinition(const SThicknessDefinition& d) {
  DspUtThicknessDefine(d.minimumNs, d.maximumNs, d.gate1, d.gate2, d.mode1, d.mode2, d.echoQty);
}

// ---- The Thickness submenu --------------------------------------------------------------------

bool CVQDUTViewClass2::ConvertThicknessTo2Gates(const EThicknessMode& mode, EGate gates[2]) {
  // Guards the table index. When it answers false the caller's gates keep their values.
  if (mode < eThicknessMode_A || mode >= eThicknessMode_Invalid) return false;
  gates[0] = kThicknessGates[mode].first;
  gates[1] = kThicknessGates[mode].second;
  return true;
}

// The reverse of ConvertThicknessTo2Gates, by searching the same table. The order of the gates
// counts: B with A is a mode, A with B is in no row and gives eThicknessMode_Invalid.
CVQDUTViewClass2::EThicknessMode CVQDUTViewClass2::Convert2GatesToThickness(const EGate& gate1, const EGate& gate2) {
  for (int mode = eThicknessMode_A; mode < eThicknessMode_Invalid; ++mode) {
    if (kThicknessGates[mode].first == gate1 && kThicknessGates[mode].second == gate2)
      return static_cast<EThicknessMode>(mode);
  }
  return eThicknessMode_Invalid;
}

// With init the controls are first described (caption, limits, steps, list) and then filled;
// without it only their values are refreshed. Describing comes first so that a value meets the
// limits and the list it belongs to.
void CVQDUTViewClass2::UpdateMenuMeasurementsSubmenuThickness(const bool& init) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    InitTOFDCalibrationManager();
    if (init) {
      SetThicknessModeControl(p[0]);
      SetMinThicknessControl(p[1]);
      SetMaxThicknessControl(p[2]);
      SetEchoQtyControl(p[3]);
      SetEmptyParam(p[4]);
      SetEmptyParam(p[5]);
    }
    UpdateThicknessModeControl(p[0]);
    UpdateMinThicknessControl(p[1]);
    UpdateMaxThicknessControl(p[2]);
    UpdateEchoQtyControl(p[3]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Serves the three typed parameters, 1 to 3. Parameter 0 is a list and goes through the selection
// handler. The answer is true whether or not there was a control or an error was reported.
bool CVQDUTViewClass2::OnMenuMeasurementsSubmenuThicknessTextChange(const unsigned char& kind) {
  try {
    const int param = GetCurrentParam();
    // The param is checked before it is used, so a menu without a current parameter ends quietly
    // at the null test.
    CVQDControl* control = param >= 0 && param < kParams ? GetParamControl(param) : nullptr;
    if (!control) return true;
    if (param == 1) OnMinThicknessTextChange(kind, control->GetDoubleValue());
    if (param == 2) OnMaxThicknessTextChange(kind, control->GetDoubleValue());
    if (param == 3) OnEchoQtyTextChange(kind, control);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return true;
}

void CVQDUTViewClass2::OnMenuMeasurementsSubmenuThicknessSelectionChange(const unsigned char& kind) {
  try {
    // The gate pair is the only list of this submenu.
    if (GetCurrentParam() == 0) OnThicknessModeSelectionChange(kind, GetParamControl(0));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Writes the list as one comma-separated text in the order of EThicknessMode, then ties each item
// to its mode. The names depend on the gates' measurement modes in context 0, so they are right
// only until one of those changes and the control is set again.
void CVQDUTViewClass2::SetThicknessModeControl(CVQDControl* control) {
  if (!control) return;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  IVqdUT_ContextPtr law0 = Required(g->GetContextValue(0));
  auto named = [&](EGate gate) {
    const EGateMeasurementMode mode = Required(law0->GetGateValue(gate))->GetMeasurementModeValue();
    return CString(GateName(gate)) + (mode == eGateMeasurementMode_Peak ? u"^" : u"/");
  };
  CString text = GetString(kSourceText) + u",0";
  for (int mode = eThicknessMode_A; mode < eThicknessMode_Invalid; ++mode) {
    const SThicknessPair& pair = kThicknessGates[mode];
    CString item = named(pair.first);
    if (pair.second != pair.first) item += CString(u" - ") + named(pair.second);
    text += CString(u",") + item;
  }
  control->SetControl(text, kSourceHelp);
  // The mode travels as item data: UpdateThicknessModeControl selects by it and
  // OnThicknessModeSelectionChange reads it back.
  for (int mode = eThicknessMode_A; mode < eThicknessMode_Invalid; ++mode)
    control->SetListItemData(static_cast<unsigned char>(mode), static_cast<unsigned long>(mode));
}

void CVQDUTViewClass2::UpdateThicknessModeControl(CVQDControl* control) {
  if (!control) return;
  IGroupUTPtr g = Required(Group(GetCurrentGroupIndex()));
  // A gate pair that fits no mode asks for eThicknessMode_Invalid, a value none of the items
  // carries.
  control->SelectListItemData(
      static_cast<unsigned long>(Convert2GatesToThickness(g->GetThicknessGate1Value(), g->GetThicknessGate2Value())));
}

// Both limits share the unit, the decimals and the steps of the unit system.
static void DescribeThicknessLimit(CVQDUTViewClass2& view, CVQDControl* control, unsigned char increment) {
  static constexpr double kMmSteps[4] = {0.01, 0.1, 1, 10}, kInchSteps[4] = {0.005, 0.05, 0.5, 1};
  const bool inch = view.IsInchDisplay();
  control->SetUnitString(inch ? u"in" : u"mm");
  // Enough decimals for the smallest step: 0.005 in needs three, 0.01 mm two.
  control->SetDecimalQty(inch ? 3 : 2);
  control->SetSteps(4, inch ? kInchSteps : kMmSteps);
  // Both limits are given the same m_thicknessIncrement, so they start with the same choice among
  // the four steps.
  control->SetIncrementIndex(increment);
}

void CVQDUTViewClass2::SetMinThicknessControl(CVQDControl* control) {
  if (!control) return;
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  const double factor = GetDistanceFactor();
  control->SetControl(GetString(kMinText), kMinHelp);
  DescribeThicknessLimit(*this, control, m_thicknessIncrement);
  control->SetMinValue(CTOFDManager(GetInspectionFile()).GetThicknessMinValue() * factor);
  // Stops one first step below the present maximum, so the two limits cannot meet. With a maximum
  // of 50 and a first step of 0.01 the minimum goes up to 49.99. The bound is worked out here, so
  // it is stale once the maximum changes until this method runs again.
  control->SetMaxValue(package->GetDepthMaxThicknessValue() * factor - GetThicknessFirstStep());
}

void CVQDUTViewClass2::UpdateMinThicknessControl(CVQDControl* control) {
  if (control)
    control->SetValue(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDepthMinThicknessValue() *
                      GetDistanceFactor());
}

void CVQDUTViewClass2::SetMaxThicknessControl(CVQDControl* control) {
  if (!control) return;
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  const double factor = GetDistanceFactor();
  control->SetControl(GetString(kMaxText), kMaxHelp);
  DescribeThicknessLimit(*this, control, m_thicknessIncrement);
  // The counterpart of the minimum's upper bound: one first step above the present minimum.
  control->SetMinValue(package->GetDepthMinThicknessValue() * factor + GetThicknessFirstStep());
  // No thickness beyond what the part can have.
  const double largest = CTOFDManager(GetInspectionFile()).GetThicknessMaxValue();
  // A largest thickness of 0 or less sets no upper bound here.
  if (largest > 0) control->SetMaxValue(largest * factor);
}

void CVQDUTViewClass2::UpdateMaxThicknessControl(CVQDControl* control) {
  if (control)
    control->SetValue(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetDepthMaxThicknessValue() *
                      GetDistanceFactor());
}

void CVQDUTViewClass2::SetEchoQtyControl(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kEchoQtyText), kEchoQtyHelp);
  control->SetCharMode(VQD_CHARMODE_UNSIGNED);
  control->SetMinValue(1ul);
  control->SetMaxValue(kLargestEchoQty);
}

void CVQDUTViewClass2::UpdateEchoQtyControl(CVQDControl* control) {
  if (control)
    control->SetValue(
        static_cast<unsigned long>(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->GetEchoQtyValue()));
}

void CVQDUTViewClass2::OnThicknessModeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kAccept || !control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  // Filled with the present pair, which ConvertThicknessTo2Gates overwrites when the mode is
  // valid.
  EGate gates[2] = {g->GetThicknessGate1Value(), g->GetThicknessGate2Value()};
  const auto mode = static_cast<EThicknessMode>(control->GetListItemData(control->GetListSelection()));
  if (!ConvertThicknessTo2Gates(mode, gates)) return;
  // Choosing the same pair again leaves before the acquisition is paused or anything is sent.
  if (gates[0] == g->GetThicknessGate1Value() && gates[1] == g->GetThicknessGate2Value()) return;
  CAcquisitionPause pause(*this);
  Put(g->SetThicknessGate1(gates[0]));
  Put(g->SetThicknessGate2(gates[1]));
  UpdateForThicknessChange(group);
  // The event goes out after the group is complete, and only when the instrument container is an
  // ultrasound one.
  if (auto* container = dynamic_cast<CInstrumentContainerUltrasound*>(GetInstrumentContainer()))
    container->FireDataGroupChangedEvent();
}

void CVQDUTViewClass2::OnMinThicknessTextChange(const unsigned char& kind, const double& value) {
  if (kind != kDelay && kind != kAccept) return;
  // The control works in the displayed unit, the stored limits in metres: with a factor of 1000,
  // 12.5 becomes 0.0125.
  MinThicknessTextChange(value / GetDistanceFactor());
  // Kept for the accepted value. The parameters are refreshed because the maximum's lower bound is
  // derived from this minimum.
  if (kind == kAccept) UpdateParam(true);
}

void CVQDUTViewClass2::OnMaxThicknessTextChange(const unsigned char& kind, const double& value) {
  if (kind != kDelay && kind != kAccept) return;
  MaxThicknessTextChange(value / GetDistanceFactor());
  if (kind == kAccept) UpdateParam(true);
}

// Moves the start of every group's depth palette axis, stores what each axis really took in the
// group's palette, then stores the limit in the package and sends it on. Without scans there is no
// axis and the typed thickness is stored as it is.
void CVQDUTViewClass2::MinThicknessTextChange(const double& thickness) {
  const double factor = GetDistanceFactor();
  const unsigned char groups = GetGroupQty();
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kDepthPaletteAxisId) : nullptr;
  double last = 0;
  for (unsigned char g = 0; g < groups; ++g) {
    // Taken from the argument again for each group, so the value one axis took does not carry over
    // to the next.
    double start = thickness * factor;
    if (axis) {
      double oldStart = 0, oldRange = 0;
      if (axis->GetAxisStart(oldStart, g) < 0 || axis->GetAxisRange(oldRange, g) < 0)
        ShowFatalError(kSource, __LINE__, nullptr);
      // The end stays; an axis not yet set to the package's range ends at the package's maximum.
      double end = oldStart + oldRange;
      // With an old axis from 0 to 20 and a new start of 5 the end stays 20 and the range becomes
      // 15. If the new start were 25, the range would be negative, so the end is taken from the
      // package instead.
      if (!(end > start)) end = package->GetDepthMaxThicknessValue() * factor;
      // Reads the start back into the same variable: the axis may hold another value than the one
      // asked for, and the palette and the package are to agree with the axis.
      if (axis->SetLimits(start, end - start, true, true, true, g) < 0 || axis->GetAxisStart(start, g) < 0)
        ShowFatalError(kSource, __LINE__, nullptr);
    }
    last = start / factor;
    Put(Required(Required(Required(Group(g))->GetGroupBaseGroupValue())->GetInfoPaletteValue(1))->SetPaletteStart(last));
  }
  // The package has one minimum for all groups and gets that of the last group. It must be stored
  // before the two calls below, which read it from the package.
  Put(package->SetDepthMinThickness(last));
  SendThickness2DSP();
  SendThicknessInfoToStripChart();
  // Without the test, no groups would make the last index 255.
  if (groups) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 2, 0, 0);
}

// The mirror of MinThicknessTextChange: the end of each group's axis moves, and the same order of
// axis, palette, package and sending holds.
void CVQDUTViewClass2::MaxThicknessTextChange(const double& thickness) {
  const double factor = GetDistanceFactor();
  const unsigned char groups = GetGroupQty();
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kDepthPaletteAxisId) : nullptr;
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  double last = 0;
  for (unsigned char g = 0; g < groups; ++g) {
    double end = thickness * factor;
    if (axis) {
      double start = 0, range = 0;
      if (axis->GetAxisStart(start, g) < 0) ShowFatalError(kSource, __LINE__, nullptr);
      // The start stays; an axis not yet set to the package's range starts at the package's minimum.
      PLOTCORE_STATUS status = 0;
      // A start of 2 and a new end of 10 give a range of 8. When the end is not above the start,
      // as with 8 and 5, the start is replaced by the package's minimum and both limits are set
      // together.
      if (end > start) {
        status = axis->SetRange(end - start, false, true, true, g);
      } else {
        start = package->GetDepthMinThicknessValue() * factor;
        status = axis->SetLimits(start, end - start, false, true, true, g);
      }
      if (status < 0 || axis->GetAxisStart(start, g) < 0 || axis->GetAxisRange(range, g) < 0)
        ShowFatalError(kSource, __LINE__, nullptr);
      // Worked out from the start and range the axis now reports, so the stored end is the one
      // shown.
      end = start + range;
    }
    last = end / factor;
    Put(Required(Required(Required(Group(g))->GetGroupBaseGroupValue())->GetInfoPaletteValue(1))->SetPaletteEnd(last));
  }
  Put(package->SetDepthMaxThickness(last));
  SendThickness2DSP();
  SendThicknessInfoToStripChart();
  if (groups) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 2, 0, 0);
}

void CVQDUTViewClass2::OnEchoQtyTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kAccept || !control) return;
  // Limits the quantity whatever the control let through: 0 becomes 1 and 25 becomes 10. It also
  // keeps the cast to 16 bits below free of loss.
  const unsigned long quantity = std::clamp<unsigned long>(control->GetULongValue(), 1, kLargestEchoQty);
  Put(Required(Required(GetInspectionFile())->GetUTPackagePointerValue())->SetEchoQty(quantity));
  if (!sonoviews::SetScanCScanEchoQty(m_scans, static_cast<uint16_t>(quantity))) ShowFatalError(kSource, __LINE__, nullptr);
  // Follows the store in the package, from which the quantity is read back for the definition.
  SendThickness2DSP();
  SendThicknessInfoToStripChart();
  UpdateStripChartReadingsValue();
}

// Passes both limits on in metres, as the package stores them, without the display factor. Callers
// therefore have to write the package first.
void CVQDUTViewClass2::SendThicknessInfoToStripChart() {
  IUTPackagePtr package = Required(Required(GetInspectionFile())->GetUTPackagePointerValue());
  if (!sonoviews::SetScanStripChartThickness(m_scans, package->GetDepthMinThicknessValue(),
                                             package->GetDepthMaxThicknessValue()))
    ShowFatalError(kSource, __LINE__, nullptr);
}
