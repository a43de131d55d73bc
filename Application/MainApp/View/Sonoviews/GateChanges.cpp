// A change of one gate of the current group: start, width, level, threshold mode and the gate it
// follows, into the module and the setup through the settings link, and into the gate graphics
// of every group that shows it.
#include <cmath>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::Required;

namespace {

constexpr const WCHAR* kGateSource = u"Application/MainApp/View/Sonoviews/UTViewAlarm";
constexpr UINT kNoAScanDataMessage = 5391;
// The gate markers are kept on both of these ultrasound axes; the offset and lock functions below
// do nothing unless both exist.
constexpr uint32_t kUSoundAxes[2] = {3010, 3011};
// The event kind of a value still being edited: it moves the graphics but never reaches the
// module. Any other kind is treated as final.
constexpr unsigned char kEditing = 0;
constexpr int kUltrasoundCalibrationWizard = 3;

// The two positions of a gate's markers on an ultrasound axis.
void GatePositions(CScan::eGate gate, uint32_t positions[2]) {
  // Each gate owns two neighbouring positions, and the pairs do not overlap: gate number 0 gives 6
  // and 5, number 1 gives 8 and 7, number 2 gives 10 and 9.
  const uint32_t first = 6 + 2 * static_cast<uint32_t>(gate);
  positions[0] = first;
  positions[1] = first - 1;
}

// Anything but S_OK is shown, success codes such as S_FALSE included. It does not throw, so the
// caller goes on with the steps that follow.
void Report(HRESULT result, unsigned long line) {
  if (result != S_OK) ShowFatalError(kGateSource, line, nullptr);
}

}  // namespace

// Returns 1 when the selection really changed and 0 when there is nothing to refresh. The group is
// tested first because it indexes the array of selected gates.
int CVQDUTViewClass2::UTCurrentGateChange(const EGuiGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  if (group >= kMaxGroups || m_selectedGate[group] == gate) return 0;
  m_selectedGate[group] = gate;
  return 1;
}

// Fills the list of sources offered for a gate, where eGate_Invalid stands for the pulse. Since a
// gate is offered just the gates before it, choices made from this list cannot form a loop. An
// unknown gate leaves the list empty.
void CVQDUTViewClass2::InitDisplayedGateSynchronisation(const EGuiGate& gate) {
  m_offeredSynchronisation.clear();
  // A gate follows the pulse or a gate before it.
  switch (ConvertGuiGateToGate(gate)) {
    case CScan::eGateI: m_offeredSynchronisation = {eGate_Invalid}; break;
    case CScan::eGateA: m_offeredSynchronisation = {eGate_Invalid, eGate_I}; break;
    case CScan::eGateB: m_offeredSynchronisation = {eGate_Invalid, eGate_I, eGate_A}; break;
    default: break;
  }
}

// Recomputes the gate's C-scan from the stored A-scans. A file that holds C-scans alone has
// nothing to compute from, so the user gets a message and the data stays as it is.
void CVQDUTViewClass2::RebuildSoftCScan(const CScan::eGate& gate) {
  if (Required(GetInspectionFile())->GetUTPackagePointerValue()->GetInspectionDataValue() ==
      eUltrasoundInspectionData_All_C_Scan) {
    ShowOkMessage(GetString(kNoAScanDataMessage));
    return;
  }
  // The DSP reads the stored cycles in the format of the current setup.
  CAcquisition* acquisition = GetAcquisition();
  // The application's own driver handle, when it has one, takes precedence over the acquisition's.
  // The handle stays null if neither exists.
  HANDLE driver = acquisition ? acquisition->GetDriver() : nullptr;
  if (auto* app = dynamic_cast<CVQDAppClass*>(AfxGetApp()); app && app->GetAcquisitionDriverIOControlHandle())
    driver = app->GetAcquisitionDriverIOControlHandle();
  // Must come before the build, which relies on the format set here.
  DspUtDataFormat(driver);
  CGateList built;
  if (!BuildCScanSoft(GetCurrentGroupIndex(), gate, &built, true, false)) ShowFatalError(kGateSource, __LINE__, nullptr);
}

// Gives the range of groups that share a gate change. Multi-probe and multi-gain groups are
// chained; the first group of a multi group is chained too, unless the group after it is a
// multi-gate one. If group 2 is such a first group and group 3 is multi-gate, the range is just 2
// to 2.
void CVQDUTViewClass2::GateChain(const unsigned char& group, unsigned char& first, unsigned char& last) {
  first = last = group;
  eGroupLink link = Required(Group(group))->GetGroupLinkValue();
  bool chained = link == eGroupLinkMultiProbe || link == eGroupLinkMultiGain;
  if (link == eGroupLinkFirstInMultiGroup) {
    chained = !(group + 1 < GetGroupQty() && Required(Group(group + 1))->GetGroupLinkValue() == eGroupLinkMultiGate);
  }
  // Without a chain or without the link, the range stays the group itself, so callers can loop
  // over it in every case.
  if (!chained || !m_drvLink) return;
  BYTE from = group, to = group;
  m_drvLink->GetGroupIndexDependingOnLink(group, from, to);
  first = from;
  last = to;
}

// The common path of start, width and level changes. A final value goes to the module through the
// link, then to what depends on the gate, then to the graphics, and last to the stored C-scan; a
// value being edited goes to the graphics alone. Returns 1 when the control should show its value
// again, because the request was refused or the kept value may differ from the entered one.
int CVQDUTViewClass2::ChangeGateValue(EGateValue what, const unsigned char& kind, const double& value,
                                      const CScan::eGate& gate, const unsigned char& group, const long& context,
                                      const bool& allContexts, bool current) {
  if (!ValidateCscanbuilderRequest(kind)) return 1;
  int result = 0;
  // In the axis's display unit, like `value`; replaced below by what the link kept, so that the
  // graphics draw the kept start or width.
  double shown = value;
  try {
    IGroupUTPtr g = Required(Group(group));
    const double factor = GetUSoundAxisFactor(group);
    if (kind != kEditing) {
      // Holds until the end of this block, so the gate and everything that depends on it change
      // within one pause.
      CAcquisitionPause pause(*this);
      if (m_drvLink) {
        const WORD ctx = static_cast<WORD>(context);
        if (what == EGateValue::Level) {
          // The module takes whole levels: 49.6 is sent as 50. The result is 1 for every level
          // change, so the control reads the level back.
          signed char level = static_cast<signed char>(std::lround(value));
          Report(m_drvLink->SetGateLevel2Drv(group, static_cast<BYTE>(gate), ctx, allContexts, level), __LINE__);
          result = 1;
        } else if (factor != 0) {
          // The factor is display units per second, and the branch is skipped when it is zero to
          // avoid the division. With a factor of 1e6, 12.5 becomes 0.0000125 s; if the link keeps
          // 0.000012 s, `shown` becomes 12.0 and the result 1.
          double seconds = value / factor;
          Report(what == EGateValue::Start
                     ? m_drvLink->SetGateStart2Drv(group, static_cast<BYTE>(gate), ctx, allContexts, seconds)
                     : m_drvLink->SetGateRange2Drv(group, static_cast<BYTE>(gate), ctx, allContexts, seconds),
                 __LINE__);
          shown = seconds * factor;
          // The link keeps the value in the module's limits: the control shows what it kept.
          if (std::abs(shown - value) > sonoviews::kReadingEpsilon * std::max(1.0, std::abs(value))) result = 1;
        }
      }
      // When the group is synchronised on gate I, moving that gate shifts the origin the sizing
      // curve is drawn from.
      if (gate == CScan::eGateI && IsGroupSynchroOnGateI(group)) UpdateSizingCurve();
      // Here the A-scan's own origin follows gate I, so a new start affects the whole group's
      // display and not just the gate.
      if (what == EGateValue::Start && gate == CScan::eGateI &&
          g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition)
        UpdateGDIGroupFromHXTIFF(group);
      // A level has no extent in time, so it leaves the pulse rate alone; start and width may
      // change it.
      if (what != EGateValue::Level) UTPRFSpeedUpdateWithHXTIFF();
      if (gate == CScan::eGateA && m_wizardKind == kUltrasoundCalibrationWizard && m_ultrasoundCalibrationMode == 3)
        OnClearEnvelopeClick(false);
    }
    // `current` is false for a change to a group or context that is not the one shown: the module
    // has been updated, but the graphics keep showing the current one.
    if (m_scans && m_scanGraphics.HasAScanComponent() && current) {
      unsigned char first = group, last = group;
      GateChain(group, first, last);
      // The counter is wider than the group number, so it cannot wrap round at 255, and the second
      // test keeps it within the groups the view supports.
      for (unsigned g2 = first; g2 <= last && g2 < kMaxGroups; ++g2) {
        const auto chainGroup = static_cast<uint8_t>(g2);
        // While editing, the offset is renewed before the marker is drawn, since the reference may
        // be an echo that has moved since the last event.
        if (kind == kEditing) UpdateGateStartOffset(chainGroup, static_cast<uint16_t>(context), gate);
        // The temporary gate shows during editing and is hidden by the final event.
        if (!m_scanGraphics.SetTempGateVisible(gate, chainGroup, kind == kEditing))
          ShowFatalError(kGateSource, __LINE__, nullptr);
        bool drawn = true;
        switch (what) {
          case EGateValue::Start: drawn = m_scanGraphics.SetGateStart(gate, shown, chainGroup); break;
          case EGateValue::Width: drawn = m_scanGraphics.SetGateRange(gate, shown, chainGroup); break;
          case EGateValue::Level: drawn = m_scanGraphics.SetGateLevel(gate, value, chainGroup); break;
        }
        if (!drawn) ShowFatalError(kGateSource, __LINE__, nullptr);
      }
    }
    CAcquisition* acquisition = GetAcquisition();
    // With the acquisition running, the stored data is left alone. Otherwise it is rebuilt, but
    // not for each editing step.
    if (acquisition && (acquisition->IsInAnalysisMode() || !acquisition->IsRunning()) && kind != kEditing)
      RebuildSoftCScan(gate);
  } catch (...) {
    ShowFatalError(kGateSource, __LINE__, nullptr);
  }
  return result;
}

// The change covers all contexts unless the group applies its gate parameters by context.
int CVQDUTViewClass2::ChangeGateStart(const unsigned char& kind, const double& start, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  const bool allContexts = g && g->GetApplyGateParametersByContextValue() == 0;
  return ChangeGateStart(kind, start, gate, group, GetCurrentContextIndex(group, false), allContexts);
}

// For callers that name the group and context themselves; whether these are the ones shown decides
// if the graphics follow.
int CVQDUTViewClass2::ChangeGateStart(const unsigned char& kind, const double& start, const CScan::eGate& gate,
                                      const unsigned char& group, const long& context, const bool& allContexts) {
  const bool current = group == GetCurrentGroupIndex() && context == GetCurrentContextIndex(group, false);
  return ChangeGateValue(EGateValue::Start, kind, start, gate, group, context, allContexts, current);
}

int CVQDUTViewClass2::UTGateWidthChange(const unsigned char& kind, const double& width, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  const bool allContexts = g && g->GetApplyGateParametersByContextValue() == 0;
  // The group and context were just read as the current ones, so the graphics are always meant to
  // follow.
  return ChangeGateValue(EGateValue::Width, kind, width, gate, group, GetCurrentContextIndex(group, false), allContexts,
                         true);
}

int CVQDUTViewClass2::UTGateThresholdLevelChange(const unsigned char& kind, const long& level, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  const bool allContexts = g && g->GetApplyGateParametersByContextValue() == 0;
  return ChangeGateValue(EGateValue::Level, kind, static_cast<double>(level), gate, group,
                         GetCurrentContextIndex(group, false), allContexts, true);
}

// Returns 1 when the controls must be refreshed: the link applied another mode than the one asked
// for, or the level was mirrored.
int CVQDUTViewClass2::UTGateThresholdModeChange(const VqdUTGate_enumThresholdType& type, const CScan::eGate& gate) {
  int result = 0;
  try {
    const unsigned char group = GetCurrentGroupIndex();
    const uint16_t context = GetCurrentContextIndex(group, false);
    IGroupUTPtr g = Required(Group(group));
    IVqdUT_GatePtr stored = Required(Required(g->GetContextValue(context))->GetGateValue(static_cast<EGate>(gate)));
    if (stored->GetThresholdTypeValue() == type) return 0;
    ValidateCscanbuilderRequest(2);
    const bool allContexts = g->GetApplyGateParametersByContextValue() == 0;
    {
      // Spans the mode and the mirrored level, so the acquisition does not run between them with a
      // level on the wrong side for the new mode.
      CAcquisitionPause pause(*this);
      // The link may replace this with another mode; the level check below goes by the mode
      // applied, not the one asked for.
      VqdUTGate_enumThresholdType applied = type;
      if (m_drvLink) {
        Report(m_drvLink->SetGateMode2Drv(group, static_cast<BYTE>(gate), context, allContexts, &applied), __LINE__);
        if (applied != type) result = 1;
      }
      // A level on the other side of the baseline than the mode detects is mirrored.
      const long level = static_cast<signed char>(stored->GetLevelValue());
      const bool positive = applied == VqdUTGate_THRESHOLD_TYPE_ABS || applied == VqdUTGate_THRESHOLD_TYPE_POS;
      // A level of -40 becomes 40 under a positive or absolute mode, and 40 becomes -40 under the
      // negative one. Zero is left as it is. The kind 2 passed on is not the editing kind, so the
      // new level reaches the module.
      if ((positive && level < 0) || (applied == VqdUTGate_THRESHOLD_TYPE_NEG && level > 0)) {
        UTGateThresholdLevelChange(2, -level, gate);
        result = 1;
      }
    }
    CAcquisition* acquisition = GetAcquisition();
    // Runs after the pause has ended, and uses the mode and level as they now stand.
    if (acquisition && acquisition->IsInAnalysisMode()) RebuildSoftCScan(gate);
  } catch (...) {
    ShowFatalError(kGateSource, __LINE__, nullptr);
  }
  return result;
}

// Makes a gate follow the pulse or another gate. Returns 1 when the change went through and 0 in
// analysis, on failure, or when the source is already set; `force` repeats all the steps for an
// unchanged source.
int CVQDUTViewClass2::SetUTGateSynchro(const CScan::eGate& gate, const EGate& source, const bool& force) {
  try {
    if (IsAnalysis()) return 0;
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Required(Group(group));
    const uint16_t context = g->GetCurrentContextValue();
    IVqdUT_ContextPtr c = Required(g->GetContextValue(context));
    if (Required(c->GetGateValue(static_cast<EGate>(gate)))->GetSynchronisationValue() == source && !force) return 0;
    const bool allContexts = g->GetApplyGateParametersByContextValue() == 0;
    // Lasts until the function returns, so the module, the graphics and the acquisition's
    // references all change within the pause.
    CAcquisitionPause pause(*this);
    EGate applied = source;
    if (m_drvLink)
      Report(m_drvLink->SetGateSynchronisation2Drv(group, static_cast<EGate>(gate), context, allContexts, applied),
             __LINE__);
    // The reference the scans and the C-scan data follow: the source gate's measurement, or the
    // pulse.
    const bool synchronised = applied >= eGate_I && applied <= eGate_B && applied != static_cast<EGate>(gate);
    // The source gate's measurement mode decides which point of its echo is followed. For the
    // pulse, or a gate that names itself, there is no measurement.
    const int measurement =
        synchronised ? static_cast<int>(Required(c->GetGateValue(applied))->GetMeasurementModeValue()) : CScan::eNoMeasurement;
    unsigned char first = group, last = group;
    GateChain(group, first, last);
    // Every group of the chain gets the same reference in the graphics.
    for (unsigned g2 = first; g2 <= last && g2 < kMaxGroups; ++g2) {
      if (m_scanGraphics.IsCreated() &&
          !m_scanGraphics.SetGateRef(gate, synchronised ? 1 : 0, synchronised ? static_cast<int>(applied) : CScan::eNoGate,
                                     measurement,
                                     static_cast<uint8_t>(g2)))
        ShowFatalError(kGateSource, __LINE__, nullptr);
    }
    if (auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition())) acquisition->UpdateAllGateReferences();
    ApplyTCG(group);
    UpdateGateStartOffsetLockedState(group, context, gate);
    return 1;
  } catch (...) {
    ShowFatalError(kGateSource, __LINE__, nullptr);
    return 0;
  }
}

// The time, in seconds, from which the gate's start is counted: the pulse, the measured echo of
// its source gate, or the end of that source gate when it has no echo. Gives 0 when there is no
// current C-scan data.
double CVQDUTViewClass2::GetGateReferencePosition(const unsigned char& group, const uint16_t& context,
                                                  const CScan::eGate& gate) {
  HDATA request = 0;
  if (!GetCurrentCScanData(request)) return 0.0;
  // Closes the data request on every way out, exceptions included. Each recursive call below opens
  // and closes its own.
  struct Closer {
    CScan* processor;
    HDATA request;
    ~Closer() {
      if (processor) processor->CloseHDATA(request);
    }
  } closer{m_cscans, request};
  IGroupUTPtr g = Required(Group(group));
  const bool onIPosition = g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition;
  // When the A-scan starts at gate I's position, that position is subtracted so the result counts
  // from the same origin as the display.
  const double gateI = onIPosition ? GetGateIPosition(group, context, 1) : 0.0;
  SReferenceSource references[3];
  GetAllGateReference(group, context, references);
  const SReferenceSource& reference = references[gate];
  auto fromPulse = [&] { return GetBeamAndWedgeDelay(group, context) - gateI; };
  if (reference.synchronized == 0 || reference.measurement == CScan::eNoMeasurement) return fromPulse();
  LONG position = 0;
  CScan::ECScanDataState state = CScan::eNoData;
  m_cscans->GetPosition(request, reference.gate, reference.measurement, state, position);
  // A peak can be measured without crossing the threshold, so for that measurement data without
  // detection is good enough.
  const bool detected = state == CScan::eDetection ||
                        (reference.measurement == CScan::ePeak && state == CScan::eDataWithoutDetection);
  // The position comes in nanoseconds: 12500 gives 0.0000125 s.
  if (detected) return position / 1e9 - gateI;
  // Without its echo a gate follows the end of the gate it is synchronised on.
  IVqdUT_GatePtr source =
      Required(Required(g->GetContextValue(context))->GetGateValue(static_cast<EGate>(reference.gate)));
  // The source may follow another gate, so its own reference is found the same way; a gate that
  // names itself is counted from the pulse, which stops the recursion. Both branches have gate I's
  // position already taken off, so it is not subtracted again. An origin of 2 µs, a start of 10 µs
  // and a width of 5 µs give 17 µs.
  const double origin = references[reference.gate].synchronized != 0 && reference.gate != gate
                            ? GetGateReferencePosition(group, context, reference.gate)
                            : fromPulse();
  return source->GetStartValue() + source->GetRangeValue() + origin;
}

void CVQDUTViewClass2::UpdateGateStartOffset(const unsigned char& group, const uint16_t& context,
                                             const CScan::eGate& gate) {
  // The axis already counts from the beam and wedge delay, so just the difference is an offset. A
  // reference of 17 µs with a delay of 2 µs and a factor of 1e6 gives 15; a gate on the pulse
  // gives 0 unless the A-scan follows gate I.
  const double offset =
      (GetGateReferencePosition(group, context, gate) - GetBeamAndWedgeDelay(group, context)) * GetUSoundAxisFactor(group);
  SetGateStartOffset(group, gate, offset);
}

void CVQDUTViewClass2::SetGateStartOffset(const unsigned char& group, const CScan::eGate& gate, const double& offset) {
  CAxis* axes[2] = {m_scans ? m_scans->GetAxisPtr(kUSoundAxes[0]) : nullptr,
                    m_scans ? m_scans->GetAxisPtr(kUSoundAxes[1]) : nullptr};
  if (!axes[0] || !axes[1]) return;
  uint32_t positions[2];
  GatePositions(gate, positions);
  // Both markers on both axes get the same offset, so the gate moves as a whole. A failure is
  // shown and the remaining markers are still set.
  for (CAxis* axis : axes) {
    for (uint32_t position : positions) {
      if (PlotcoreFailed(axis->SetPosStartOffset(position, offset, true, true, group)))
        ShowFatalError(kGateSource, __LINE__, nullptr);
    }
  }
}

void CVQDUTViewClass2::SetGateStartOffsetLockedState(const unsigned char& group, const uint16_t& context,
                                                     const CScan::eGate& gate, const bool& locked) {
  CAxis* axes[2] = {m_scans ? m_scans->GetAxisPtr(kUSoundAxes[0]) : nullptr,
                    m_scans ? m_scans->GetAxisPtr(kUSoundAxes[1]) : nullptr};
  if (!axes[0] || !axes[1]) return;
  // Before unlocking, the offset is computed afresh, so the markers do not keep one left from an
  // earlier reference.
  if (!locked) UpdateGateStartOffset(group, context, gate);
  uint32_t positions[2];
  GatePositions(gate, positions);
  for (CAxis* axis : axes) {
    for (uint32_t position : positions) {
      if (PlotcoreFailed(axis->SetPosStartOffsetLockedState(position, locked, true, true, group)))
        ShowFatalError(kGateSource, __LINE__, nullptr);
    }
  }
}

void CVQDUTViewClass2::UpdateGateStartOffsetLockedState(const unsigned char& group, const uint16_t& context,
                                                        const CScan::eGate& gate) {
  SReferenceSource references[3];
  GetAllGateReference(group, context, references);
  // The offset is locked when the gate's origin depends on an echo, through its own source gate or
  // through an A-scan that follows gate I. A gate counted from the pulse in an ordinary A-scan is
  // unlocked.
  const bool locked = references[gate].synchronized != 0 ||
                      Required(Group(group))->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition;
  SetGateStartOffsetLockedState(group, context, gate, locked);
}
