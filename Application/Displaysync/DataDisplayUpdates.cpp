/*
 * Copies display settings from the inspection document, together with converter factors and
 * picture limits from the DSP, into the view container and its components. The change handlers
 * work out what a new group, context, layout, offset or skew affects, then run the single pushes
 * in dependency order. A push reads the document afresh, converts the value to display units or
 * codes, and turns the resulting status into a flag that often decides whether a dependent push
 * follows. The group and layout handlers also lock definitions while they work and send them to
 * the DSP afterwards. Components and converter pointers have to be set beforehand, because missing
 * ones turn pushes into reported failures or no-ops.
 */
#include "Application/Displaysync/DataDisplayUpdates.h"

#include <cmath>
#include <functional>
#include <vector>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Displaysync/DisplayTargets.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/Skewcalc/CPatchAxisLimitCalculator.h"
#include "Hxtiff.h"
#include "Platform/Window/WindowManager.h"

namespace {

constexpr WCHAR kSource[] = u"DataDisplayUpdates.cpp";
// Length of the shown-group arrays. A group numbered 8 or higher has no flag in them and is
// treated as not shown.
constexpr uint8_t kShownGroupQty = 8;
// The port id of an S-scan that has no DSP view port; the probe axis limits skip such an S-scan.
constexpr uint32_t kNoViewPort = 0xFFFFFFFF;
// Display values of the gates, measurements and axis types.
constexpr int32_t kNoGate = 3;
constexpr int32_t kNoMeasurement = 2;
constexpr uint32_t kAlongPatchAxisType = 13;
constexpr uint32_t kCrossedPatchAxisType = 7;
constexpr uint32_t kPaletteSize = 256;

// Reporting does not end the calling method by itself, so callers choose whether to return, raise
// or carry on afterwards.
void Report(unsigned long line) { ShowFatalError(kSource, line, nullptr); }

// A setup object that came back null is reported, then raised as the document's own error.
template <typename P>
P Need(P object, unsigned long line) {
  if (!object) {
    Report(line);
    // This throws, so the return below is reached only with a usable object and callers can
    // dereference the result without a check.
    _com_issue_error(E_POINTER);
  }
  return object;
}

// The table of these rows is searched by either column, so a value may occur only once per column;
// a duplicate would make the second row unreachable in that direction.
struct SLayoutRow {
  uint32_t setup;
  uint32_t display;
};
// The fixed rows; the A-scan and phased-array component layouts are asked of the components.
constexpr SLayoutRow kLayoutRows[] = {
    {1, 3010},  {3, 3011},  {4, 3000},  {5, 3008},  {6, 3009},  {7, 3004},  {8, 3002},
    {9, 3005},  {12, 3007}, {13, 3020}, {16, 3006}, {17, 3019}, {18, 3013}, {19, 3014},
    {20, 3015}, {21, 3016}, {23, 3001}, {24, 3021}, {25, 3012}, {26, 3017}, {27, 3018},
    {28, 3022}, {29, 3023},
};

}  // namespace

// RefreshEvent is given the address of m_refreshEvent, the event that NotifyRefreshWhenAnalysing
// fires.
CDataDisplayUpdates::CDataDisplayUpdates() : RefreshEvent(&m_refreshEvent) {}

CDataDisplayUpdates::~CDataDisplayUpdates() = default;

// The phased-array component may be null. The S-scan access is then null too, and the S-scan
// cursor, interpolation and probe axis pushes do nothing.
void CDataDisplayUpdates::InitializeGDIModules(CGViewScansUT* container, CUTBaseComponent* ascan,
                                               IPAComponentSetupControl* pa) {
  m_container = container;
  m_ascan = ascan;
  m_pa = pa;
  m_sscanAccess = pa ? pa->GetSScanAccess() : nullptr;
}

// Keeps the addresses, not the values, so a changed factor takes effect at the next push and the
// arrays must outlive their use here. The first two are indexed by group; the distance factor is
// one value shared by all groups.
void CDataDisplayUpdates::InitializeConverterPointers(const double* angleCorrected, const double* probeAxis,
                                                      const double* distance) {
  m_angleCorrectedFactors = angleCorrected;
  m_probeAxisFactors = probeAxis;
  m_distanceFactor = distance;
}

// Takes the caller's line so that the report points at the method that needed the setup. The
// instrument is tested before its file is asked for.
bool CDataDisplayUpdates::HasSetup(unsigned long line) {
  if (!m_container || !m_instrument || !m_instrument->GetInspectionFile()) {
    Report(line);
    return false;
  }
  return true;
}

// Does not test m_instrument, so HasSetup must have succeeded first.
uint8_t CDataDisplayUpdates::CurrentGroup() {
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  ISetupPtr setup = Need(document->GetSetupGroupValue(), __LINE__);
  return setup->GetCurrentGroupValue();
}

// A failed status is reported and then counts as a change, so dependent updates still run after a
// failure. Only kPlotcoreUnchanged gives false.
bool CDataDisplayUpdates::Changed(PLOTCORE_STATUS status, unsigned long line) {
  if (PlotcoreFailed(status)) {
    Report(line);
    return true;
  }
  return status != kPlotcoreUnchanged;
}

// The absolute index is the group's first context plus the current one within the group: a first
// context of 40 and a current one of 3 give 43. A missing group raises in Need instead of
// returning false.
bool CDataDisplayUpdates::ReadContextIndexes(uint8_t group, uint16_t& inGroup, uint16_t& absolute) {
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  inGroup = groupUT->GetCurrentContextValue();
  absolute = static_cast<uint16_t>(groupUT->GetFirstContextValue() + inGroup);
  return true;
}

// The block carries the two active flags from here to EndInit, so the same block must be passed to
// both.
void CDataDisplayUpdates::BeginInit(SInitBlock& block, unsigned long line) {
  Changed(displaysync::BeginGDIInit(m_container, block.ownerActive, block.rulerActive), line);
}

void CDataDisplayUpdates::EndInit(const SInitBlock& block, unsigned long line) {
  Changed(displaysync::EndGDIInit(m_container, block.ownerActive, block.rulerActive), line);
}

// Switches the four locks on and keeps their former states. There is one set of slots, so calls
// must not nest: a second Lock before Restore would save the locked state and the first states
// would be lost.
void CDataDisplayUpdates::Lock() {
  using namespace displaysync;
  m_savedLocks[0] = SetDefinitionLock(m_container, eAScanDefinitionLock, true);
  m_savedLocks[1] = SetDefinitionLock(m_container, eBScanDefinitionLock, true);
  m_savedLocks[2] = SetDefinitionLock(m_container, eSScanDefinitionLock, true);
  m_savedLocks[3] = SetDefinitionLock(m_container, eProbeAxisMessageLock, true);
}

// Leaves the probe axis lock alone, which lets the layout handler send the scan definitions while
// probe axis messages are still held back.
void CDataDisplayUpdates::RestoreDefinitionLocks() {
  using namespace displaysync;
  SetDefinitionLock(m_container, eAScanDefinitionLock, m_savedLocks[0]);
  SetDefinitionLock(m_container, eBScanDefinitionLock, m_savedLocks[1]);
  SetDefinitionLock(m_container, eSScanDefinitionLock, m_savedLocks[2]);
}

void CDataDisplayUpdates::RestoreProbeAxisLock() {
  displaysync::SetDefinitionLock(m_container, displaysync::eProbeAxisMessageLock, m_savedLocks[3]);
}

void CDataDisplayUpdates::Restore() {
  RestoreDefinitionLocks();
  RestoreProbeAxisLock();
}

// ---- Change handlers ----

void CDataDisplayUpdates::UpdateFromGroupChange() {
  if (!HasSetup(__LINE__)) return;
  uint8_t group = CurrentGroup();
  // The container already has this group, so neither locks nor DSP messages are needed.
  if (displaysync::CurrentGroupOf(m_container) == group) return;
  bool shown[kShownGroupQty] = {};
  Changed(displaysync::ShownGroupsOf(m_container, shown), __LINE__);
  // The bound is tested first because the group number may lie beyond the array.
  const bool wasShown = group < kShownGroupQty && shown[group];
  SInitBlock block;
  // A group that is already on screen only becomes the current one. The init block, palette, axis
  // limits and cursor are needed just for a group that was not shown.
  if (!wasShown) BeginInit(block, __LINE__);
  Lock();
  UpdateGDIProjectionStateFromHXTIFF(group);
  UpdateGDIBScanOptimumFromHXTIFF(group);
  Changed(displaysync::SetCurrentGroup(m_container, group), __LINE__);
  if (!wasShown) UpdateGDIPaletteColorsFromHXTIFF(group);
  // The locks return to their saved states before the definitions go out, so the sends below
  // describe the finished switch and not a half-updated group.
  Restore();
  displaysync::SendDSPAScanDefinition(m_container, 0, true);
  Changed(displaysync::SendDSPBScanDefinition(m_container, 0, true, !wasShown), __LINE__);
  displaysync::SendDSPSScanDefinition(m_container, 0, true);
  displaysync::SendProbeAxisUpdateMessage(m_container, 0, true);
  if (!wasShown) {
    // The limits and the cursor come from the DSP, so they are read after the new definitions have
    // been sent and before the init block closes.
    UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
    UpdateGDISScanCursorFromDSP(group);
    EndInit(block, __LINE__);
  }
}

void CDataDisplayUpdates::UpdateFromContextChange() {
  if (!HasSetup(__LINE__)) return;
  uint8_t group = CurrentGroup();
  uint16_t inGroup = 0, absolute = 0;
  ReadContextIndexes(group, inGroup, absolute);
  // When the indexes are the same as before, the axes and the DSP definitions are left as they
  // are.
  if (!Changed(displaysync::SetCurrentContextIndex(m_container, inGroup, absolute, group), __LINE__)) return;
  // The axis limits are products of this factor, so they are recomputed once the new factor is in
  // place.
  if (UpdateGDIAngleCorrectedUSoundConverters(group)) UpdateGDIAngleCorrectedUSoundAxisLimitsFromHXTIFF(group);
  if (UpdateGDIProbeAxisTypeFromHXTIFF(group)) UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
  // Passes the group itself and false, where the group and layout handlers pass 0 and true.
  displaysync::SendDSPAScanDefinition(m_container, group, false);
  Changed(displaysync::SendDSPBScanDefinition(m_container, group, false, true), __LINE__);
}

// Returns true when the layout work was carried through, and false when the setup is missing, the
// layout id is invalid or the layout was already in place.
bool CDataDisplayUpdates::UpdateFromLayoutChange() {
  if (!HasSetup(__LINE__)) return false;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IUTPackagePtr package = Need(document->GetUTPackagePointerValue(), __LINE__);
  const uint32_t layoutId = HXTIFFLayoutIDToGDILayoutID(static_cast<uint32_t>(package->GetCurrentLayoutValue()));
  // Checked before the init block and the locks are taken, so this early return has nothing to
  // undo.
  if (!displaysync::IsValidLayoutID(m_container, layoutId)) {
    Report(__LINE__);
    return false;
  }
  SInitBlock block;
  BeginInit(block, __LINE__);
  Lock();
  const PLOTCORE_STATUS applied = displaysync::SetLayout(m_container, layoutId);
  if (PlotcoreFailed(applied)) Report(__LINE__);
  // Read after SetLayout, so the flags describe the groups of the layout now in place.
  bool shown[kShownGroupQty] = {};
  Changed(displaysync::ShownGroupsOf(m_container, shown), __LINE__);
  // Even with the same layout, the C-scan sources may differ in the document, so they are pushed
  // before leaving. This exit has to restore the locks and close the init block itself.
  if (applied == kPlotcoreUnchanged) {
    Restore();
    UpdateGDICScanSourcesForAllGroupFromHXTIFF(shown);
    EndInit(block, __LINE__);
    return false;
  }
  bool projectionChanged = false;
  // Whether the A-scan projection is active depends on the layout, so it is worked out again for
  // the shown groups. The loop does not stop at the first change, because the remaining groups
  // need their state pushed too.
  for (uint8_t g = 0; g < kShownGroupQty; ++g) {
    if (shown[g] && UpdateGDIProjectionStateFromHXTIFF(g)) projectionChanged = true;
  }
  UpdateGDICScanSourcesForAllGroupFromHXTIFF(shown);
  // A projection change alters the views even when SetLayout returned something other than
  // kPlotcoreDone, so either one calls for the layout update.
  if (applied == kPlotcoreDone || projectionChanged) {
    Changed(displaysync::UpdateLayoutWithoutValidating(m_container), __LINE__);
  }
  // The locks are released in two steps: the scan definitions go out first, and the probe axis
  // lock is lifted just before its own message.
  RestoreDefinitionLocks();
  displaysync::SendDSPAScanDefinition(m_container, 0, true);
  Changed(displaysync::SendDSPBScanDefinition(m_container, 0, true, true), __LINE__);
  displaysync::SendDSPSScanDefinition(m_container, 0, true);
  RestoreProbeAxisLock();
  displaysync::SendProbeAxisUpdateMessage(m_container, 0, true);
  if (m_pa) {
    for (uint8_t g = 0; g < kShownGroupQty; ++g) {
      if (shown[g]) UpdateGDISScanCursorFromDSP(g);
    }
  }
  EndInit(block, __LINE__);
  return true;
}

void CDataDisplayUpdates::UpdateFromProbeScanOffsetChange() {
  if (!HasSetup(__LINE__)) return;
  uint8_t group = CurrentGroup();
  // The scan offset moves the probe axis only when that axis runs along the patch axes. In the
  // crossed case the index offset does, which the index handler covers.
  if (UpdateGDIProbeScanOffsetFromHXTIFF(group) && m_pa &&
      ReadPatchAxisType(group) == CPatchAxisLimitCalculator::eAlongPatchAxes) {
    UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
  }
}

void CDataDisplayUpdates::UpdateFromProbeIndexOffsetChange() {
  if (!HasSetup(__LINE__)) return;
  uint8_t group = CurrentGroup();
  uint16_t before = 0, absolute = 0;
  // The context is read before the push so that it can be compared with the one in force
  // afterwards.
  ReadContextIndexes(group, before, absolute);
  if (UpdateGDIProbeIndexOffsetFromHXTIFF(group)) {
    uint16_t after = 0;
    ReadContextIndexes(group, after, absolute);
    if (after != before) {
      if (!m_mainWindow) {
        Report(__LINE__);
        return;
      }
      // SendMessage returns only after the window has handled the message, so listeners have dealt
      // with the new context before the axis limits below are refreshed. The message carries the
      // group and the previous context within it.
      SendMessage(m_mainWindow, kContextChangedMessage, group, static_cast<LPARAM>(before));
    }
  }
  // Runs whether or not the offset push reported a change, unlike the scan offset handler.
  if (m_pa && ReadPatchAxisType(group) == CPatchAxisLimitCalculator::eCrossedWithPatchAxes) {
    UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
  }
}

void CDataDisplayUpdates::UpdateFromProbeSkewAngleChange() {
  if (!HasSetup(__LINE__)) return;
  uint8_t group = CurrentGroup();
  // An unchanged skew leaves the axis type as it was, so the three steps below are skipped.
  // Otherwise the type is set first, then the limits, then the cursor.
  if (!UpdateGDIProbeSkewAngleFromHXTIFF(group)) return;
  UpdateGDIProbeAxisTypeFromHXTIFF(group);
  UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(group);
  UpdateGDISScanCursorFromDSP(group);
}

// ---- Single pushes ----

bool CDataDisplayUpdates::IsAScanProjectionActivated(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  // Projection needs a true-depth sound path and one of the two combined A-scan and S-scan
  // layouts; failing either ends the test.
  if (groupUT->GetSoundPathValue() != eTrueDepth) return false;
  IUTPackagePtr package = Need(document->GetUTPackagePointerValue(), __LINE__);
  const eLayoutID layout = package->GetCurrentLayoutValue();
  if (layout != eLayoutID_A_S_Scan && layout != eLayoutID_Multiple_A_S_Scan) return false;
  const eLawConfiguration law = groupUT->GetLawConfigurationValue();
  // Linear laws project without consulting the view. Other laws need the view's own projection
  // switch or the all-laws source.
  if (law == eLawConfiguration_Linear || law == eLawConfiguration_Linear0Degree) return true;
  IAScanViewPtr view = Need(document->GetAScanViewPointerFromGroupUTValue(groupUT), __LINE__);
  return view->GetProjectionValue() != 0 || view->GetSourceValue() == E_UT_ASCAN_SOURCE_ALL_LAWS;
}

bool CDataDisplayUpdates::UpdateGDIProjectionStateFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  const bool active = IsAScanProjectionActivated(group);
  return Changed(displaysync::SetAScanProjectionState(m_container, group, active), __LINE__);
}

// True means that the state was pushed, not that it differed from the previous one.
bool CDataDisplayUpdates::UpdateGDIBScanOptimumFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IUTViewPtr view = Need(document->GetUTViewPointerValue(group), __LINE__);
  IBScanViewPtr bscan = Need(view->GetBScanViewValue(0), __LINE__);
  Changed(displaysync::SetBScanAcceleratedParsingState(m_container, group, bscan->GetOptimumValue() != 0), __LINE__);
  return true;
}

// A null array selects all groups of the setup. With an array, groups that are not flagged or lie
// beyond its eight entries are skipped.
bool CDataDisplayUpdates::UpdateGDICScanSourcesForAllGroupFromHXTIFF(const bool* groups) {
  if (!HasSetup(__LINE__)) return false;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  ISetupPtr setup = Need(document->GetSetupGroupValue(), __LINE__);
  const ULONG quantity = setup->GetGroupUTQtyValue();
  bool changed = false;
  // The limit of 256 keeps the cast to an 8-bit group number lossless.
  for (ULONG g = 0; g < quantity && g < 256; ++g) {
    if (groups && (g >= kShownGroupQty || !groups[g])) continue;
    uint8_t group = static_cast<uint8_t>(g);
    if (UpdateGDICScanSourcesFromHXTIFF(group)) changed = true;
  }
  return changed;
}

bool CDataDisplayUpdates::UpdateGDICScanSourcesFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IUTViewPtr view = Need(document->GetUTViewPointerValue(group), __LINE__);
  const ULONG quantity = view->GetCScanViewQtyValue();
  bool changed = false;
  for (ULONG c = 0; c < quantity && c < 256; ++c) {
    ICScanViewPtr cscan = Need(view->GetCScanViewValue(c), __LINE__);
    if (UpdateGDICScanSourcesFromHXTIFF(group, static_cast<uint8_t>(c), cscan->GetDataSourceValue())) changed = true;
  }
  return changed;
}

bool CDataDisplayUpdates::UpdateGDICScanSourcesFromHXTIFF(uint8_t& group, uint8_t cscan, int32_t dataSource) {
  if (!HasSetup(__LINE__)) return false;
  // Thickness is taken from two gates and their modes, so it has its own path. The other sources
  // reduce to one gate and one source number.
  if (dataSource == eCScanDataSource_Thickness) return UpdateGDICScanThicknessSourcesFromHXTIFF(group, cscan);
  int32_t gate = 0, source = 0;
  switch (dataSource) {
    case eCScanDataSource_AAmplitude:
      gate = 1;
      break;
    case eCScanDataSource_BAmplitude:
      gate = 2;
      break;
    case eCScanDataSource_IPosition: {
      IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
      IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
      // The measurement mode is read from context 0 and used for the whole group.
      IVqdUT_ContextPtr context = Need(groupUT->GetContextValue(0), __LINE__);
      IVqdUT_GatePtr gateI = Need(context->GetGateValue(eGate_I), __LINE__);
      gate = 0;
      // With gate 0, the source number tells how the position is measured: 1 for peak, 2 for any
      // other mode.
      source = gateI->GetMeasurementModeValue() == eGateMeasurementMode_Peak ? 1 : 2;
      break;
    }
    default:
      Report(__LINE__);
      return false;
  }
  bool changed = false;
  // The source is written to each C-scan pair the container has, and a change in one pair is
  // enough to return true.
  const uint8_t pairs = displaysync::CScanPairQuantityOf(m_container);
  for (uint8_t p = 0; p < pairs; ++p) {
    if (Changed(displaysync::SetCScanSource(m_container, p, cscan, group, gate, source), __LINE__)) changed = true;
  }
  return changed;
}

// The three known gates keep their number and any other value becomes kNoGate, so an unknown gate
// cannot reach the display.
int32_t CDataDisplayUpdates::ConvertGateFromHXTIFF2GDI(int32_t gate) {
  return gate == eGate_I || gate == eGate_A || gate == eGate_B ? gate : kNoGate;
}

// Peak and edge keep their number; any other mode becomes kNoMeasurement.
int32_t CDataDisplayUpdates::ConvertMeasurementFromHXTIFF2GDI(int32_t mode) {
  return mode == eGateMeasurementMode_Peak || mode == eGateMeasurementMode_Edge ? mode : kNoMeasurement;
}

bool CDataDisplayUpdates::ReadThicknessSource(uint8_t group, SThicknessSource& source) {
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  const EGate first = groupUT->GetThicknessGate1Value();
  const EGate second = groupUT->GetThicknessGate2Value();
  IVqdUT_ContextPtr context = Need(groupUT->GetContextValue(0), __LINE__);
  auto modeOf = [&](EGate gate) -> int32_t {
    // Tested before the lookup, because a gate outside the range has no object in the context and
    // Need would raise.
    if (gate < eGate_I || gate >= eGate_Qty) return kNoMeasurement;
    IVqdUT_GatePtr setupGate = Need(context->GetGateValue(static_cast<ULONG>(gate)), __LINE__);
    return ConvertMeasurementFromHXTIFF2GDI(setupGate->GetMeasurementModeValue());
  };
  source.gate1 = ConvertGateFromHXTIFF2GDI(first);
  source.mode1 = modeOf(first);
  source.gate2 = ConvertGateFromHXTIFF2GDI(second);
  source.mode2 = modeOf(second);
  // The same gate in the same mode twice is one measurement, so the second half is cleared: gate A
  // in peak mode for both leaves gate A with peak, then 3 and 2. The same gate in two different
  // modes stays as a pair.
  if (source.gate1 == source.gate2 && source.mode1 == source.mode2) {
    source.gate2 = kNoGate;
    source.mode2 = kNoMeasurement;
  }
  return true;
}

bool CDataDisplayUpdates::UpdateGDICScanThicknessSourcesFromHXTIFF(uint8_t& group, uint8_t cscan) {
  if (!HasSetup(__LINE__)) return false;
  SThicknessSource source{};
  ReadThicknessSource(group, source);
  bool changed = false;
  const uint8_t pairs = displaysync::CScanPairQuantityOf(m_container);
  for (uint8_t p = 0; p < pairs; ++p) {
    if (Changed(displaysync::SetCScanThicknessSource(m_container, p, cscan, group, source.gate1, source.mode1,
                                                     source.gate2, source.mode2),
                __LINE__)) {
      changed = true;
    }
  }
  return changed;
}

// Like the B-scan optimum push, this returns true once the source was pushed, even when nothing
// changed.
bool CDataDisplayUpdates::UpdateGDIStripChartThicknessFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  SThicknessSource source{};
  ReadThicknessSource(group, source);
  Changed(displaysync::SetStripChartThicknessSource(m_container, group, source.gate1, source.mode1, source.gate2,
                                                    source.mode2),
          __LINE__);
  return true;
}

bool CDataDisplayUpdates::UpdateGDISScanCursorFromDSP(uint8_t& group) {
  if (!m_pa) return false;
  return Changed(m_pa->UpdateContextCursorFromDSP(group), __LINE__);
}

void CDataDisplayUpdates::UpdateGDISScanInterpolationFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__) || !m_pa) return;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  ISScanViewPtr view = Need(document->GetSScanViewPointerValue(group), __LINE__);
  Changed(m_pa->SetSScanInterpolation(group, view->GetInterpolationValue() != 0), __LINE__);
}

// The result tells the context handler whether the axis limits, which use the same factor, have to
// follow.
bool CDataDisplayUpdates::UpdateGDIAngleCorrectedUSoundConverters(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  if (!m_angleCorrectedFactors) {
    Report(__LINE__);
    return false;
  }
  return Changed(displaysync::SetConverterFactor(m_container, m_angleCorrectedFactors[group], group), __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIAngleCorrectedUSoundAxisLimitsFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  if (!m_angleCorrectedFactors) {
    Report(__LINE__);
    return false;
  }
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  // Takes the A-scan of the current context, so the limits are right only after the document has
  // moved to the new context.
  IVqdUT_AscanPtr ascan =
      Need(document->GetAScanPointerFromGroupUTValue(groupUT, groupUT->GetCurrentContextValue()), __LINE__);
  // Start and range are scaled alike: a start of 2000 and a range of 10000 with a factor of 0.003
  // give 6 and 30. The resolutions are refreshed only when the limits changed.
  const double factor = m_angleCorrectedFactors[group];
  const bool changed = Changed(
      displaysync::SetUSoundAxisLimits(m_container, ascan->GetStartValue() * factor, ascan->GetRangeValue() * factor,
                                       group),
      __LINE__);
  if (changed) Changed(displaysync::UpdateUSoundResols(m_container, group), __LINE__);
  return changed;
}

bool CDataDisplayUpdates::UpdateGDIProbeAxisLimitsFromHXTIFFAndDSP(uint8_t& group) {
  if (!m_pa || !m_sscanAccess) return false;
  if (!m_probeAxisFactors) {
    Report(__LINE__);
    return false;
  }
  const uint32_t quantity = displaysync::SScanQuantityOf(m_sscanAccess);
  for (uint32_t s = 0; s < quantity; ++s) {
    uint8_t shownGroup = 0;
    // Looks for the first S-scan that shows this group and has a view port. That one decides the
    // result, and later S-scans are not considered.
    if (!displaysync::SScanGroupOf(m_sscanAccess, s, shownGroup) || shownGroup != group) continue;
    const uint32_t viewPort = m_pa->DspViewPortId(s);
    if (viewPort == kNoViewPort) continue;
    double dimensions[4] = {};
    // When the DSP gives no dimensions, the method leaves before any push, so the present limits
    // stay.
    if (!m_pa->DspUtRequestSScanDimension(viewPort, dimensions)) return false;
    // The DSP answers where its picture starts and ends, across and down, in ns; the probe
    // position takes a start and an extent.
    const double factor = m_probeAxisFactors[group];
    // Nanoseconds become seconds and are then scaled: 2000 and 12000 ns with a factor of 3000 give
    // a start of 0.006 and an end of 0.036, so the extent pushed is 0.03.
    const double start = dimensions[0] / 1e9 * factor, end = dimensions[2] / 1e9 * factor;
    bool changed = Changed(m_pa->SetProbePosition(group, start, end - start), __LINE__);
    // The depth the picture shows is the S-scan's depth axis; an empty span leaves it as it is.
    const double top = dimensions[1] / 1e9 * factor, bottom = dimensions[3] / 1e9 * factor;
    // The threshold also rejects a negative span, where the bottom lies above the top.
    if (m_container && bottom - top >= 5e-10) {
      const bool depth = Changed(
          displaysync::SetUSoundAxisLimits(m_container, top, bottom - top, group, displaysync::kDepthAxisId), __LINE__);
      if (depth) Changed(displaysync::UpdateUSoundResols(m_container, group, displaysync::kDepthAxisId), __LINE__);
      changed = depth || changed;
    }
    return changed;
  }
  return false;
}

// Shared by the scan and index offset pushes. The factor is read through its pointer at each call,
// so the current unit conversion applies.
bool CDataDisplayUpdates::PushProbeOffset(uint8_t group, bool index) {
  if (!HasSetup(__LINE__)) return false;
  if (!m_distanceFactor) {
    Report(__LINE__);
    return false;
  }
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  if (index) {
    return Changed(
        displaysync::SetIndexOffset(m_container, group, groupUT->GetInterfaceIndexOffsetValue() * *m_distanceFactor),
        __LINE__);
  }
  return Changed(
      displaysync::SetScanOffset(m_container, group, groupUT->GetInterfaceScanOffsetValue() * *m_distanceFactor),
      __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIProbeScanOffsetFromHXTIFF(uint8_t& group) { return PushProbeOffset(group, false); }

bool CDataDisplayUpdates::UpdateGDIProbeIndexOffsetFromHXTIFF(uint8_t& group) { return PushProbeOffset(group, true); }

bool CDataDisplayUpdates::UpdateGDIPaletteColorsFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  IGroupBasePtr base = Need(groupUT->GetGroupBaseGroupValue(), __LINE__);
  IDisplayPtr display = Need(document->GetDisplayGroupValue(), __LINE__);
  // A logical palette of version 0x300: its entries follow the version and the count.
  std::vector<PALETTEENTRY> entries(kPaletteSize);
  // The palette call receives only a pointer and no length, so the buffer is sized for the full
  // 256 colours beforehand.
  std::vector<ULONG> colors(kPaletteSize);
  bool changed = false;
  constexpr uint32_t kKinds[] = {1, 0, 2};
  for (uint32_t kind : kKinds) {
    IInfoPalettePtr info = Need(base->GetInfoPaletteValue(kind), __LINE__);
    IPalettePtr palette = Need(display->GetPaletteValue(info->GetPaletteIndexValue()), __LINE__);
    platform::CheckResult(palette->GetPaletteColorArray(colors.data()), palette, __uuidof(IPalette));
    for (uint32_t i = 0; i < kPaletteSize; ++i) {
      // The red component is in the lowest byte of the colour value: 0x00FF8040 gives red 0x40,
      // green 0x80 and blue 0xFF.
      entries[i] = PALETTEENTRY{GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]), 0};
    }
    if (Changed(displaysync::SetPaletteEntries(m_container, kind, entries.data(), kPaletteSize), __LINE__)) {
      changed = true;
    }
    const ULONG size = palette->GetSpecialColorTableSizeValue();
    // The size is in bytes with four per colour, so 64 bytes make 16 colours. A palette without
    // special colours leaves the container's own untouched.
    const ULONG count = size / 4;
    if (count == 0) continue;
    std::vector<BYTE> table(count * 4);
    platform::CheckResult(palette->GetSpecialColorTable(table.data()), palette, __uuidof(IPalette));
    std::vector<PALETTEENTRY> special(count);
    for (ULONG i = 0; i < count; ++i) {
      // The four bytes fill red, green, blue and flags in that order, so the last byte of the
      // table entry is kept, whereas the main colours get zero flags.
      special[i] = PALETTEENTRY{table[i * 4], table[i * 4 + 1], table[i * 4 + 2], table[i * 4 + 3]};
    }
    if (Changed(displaysync::SetSpecialColors(m_container, kind, special.data(), count), __LINE__)) changed = true;
  }
  return changed;
}

// Reads the interface skew of the group and the skew of its beam 0, which stands for all its
// beams. Both results are cut to a tenth of the document's unit; the patch axis type comes from
// the calculator.
bool CDataDisplayUpdates::ReadSkews(uint8_t group, SSkews& skews) {
  IHXTIFF50Ptr document = m_instrument->GetInspectionFile();
  IGroupUTPtr groupUT = Need(document->GetGroupUTPointerValue(group), __LINE__);
  IVqdUT_BeamPtr beam = Need(document->GetUTBeamPointerFromGroupUTValue(groupUT, 0), __LINE__);
  const unsigned long interfaceSkew = static_cast<unsigned long>(static_cast<long>(groupUT->GetInterfaceSkewAngleValue()));
  const unsigned long beamSkew = static_cast<unsigned long>(static_cast<long>(beam->GetSkewAngleValue()));
  unsigned long corrected = 0;
  CPatchAxisLimitCalculator::ePatchAxisType type = CPatchAxisLimitCalculator::eNotDetermined;
  CPatchAxisLimitCalculator().GetPatchAxisTypeAndCorrectedSkew(interfaceSkew, beamSkew, corrected, type);
  skews.corrected = static_cast<uint32_t>(corrected / 10);
  // The sum is wrapped at 3600 before the division: an interface skew of 900 and a beam skew of
  // 2800 give 3700, then 100, then 10.
  skews.sector = static_cast<uint32_t>(((interfaceSkew + beamSkew) % 3600) / 10);
  skews.patchAxisType = type;
  return true;
}

// Computed from the document at each call, so it reflects a skew edited just before.
int CDataDisplayUpdates::ReadPatchAxisType(uint8_t group) {
  SSkews skews{};
  ReadSkews(group, skews);
  return skews.patchAxisType;
}

bool CDataDisplayUpdates::UpdateGDIProbeSkewAngleFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__)) return false;
  SSkews skews{};
  ReadSkews(group, skews);
  // Multiplying by 10 restores the scale but not the digit cut off in ReadSkews: 455 is held as 45
  // and pushed as 450.
  return Changed(displaysync::SetInterfaceSkewAngle(m_container, skews.corrected * 10, skews.sector * 10, group),
                 __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIProbeAxisTypeFromHXTIFF(uint8_t& group) {
  if (!HasSetup(__LINE__) || !m_pa) return false;
  SSkews skews{};
  ReadSkews(group, skews);
  uint32_t type = 0;
  if (skews.patchAxisType == CPatchAxisLimitCalculator::eAlongPatchAxes) {
    type = kAlongPatchAxisType;
  } else if (skews.patchAxisType == CPatchAxisLimitCalculator::eCrossedWithPatchAxes) {
    type = kCrossedPatchAxisType;
  } else {
    // An undetermined type has no display counterpart, so it is reported and the present axis type
    // stays.
    Report(__LINE__);
    return false;
  }
  return Changed(m_pa->SetProbeAxisType(group, type), __LINE__);
}

// ---- Strip chart ----

int32_t CDataDisplayUpdates::ConvertStripChartDataTypeFromHXTIFF2GDI(int32_t type) {
  // Values outside the range from APercent to Off become 4, so the display never gets an unlisted
  // data type.
  return type >= eStripChartDataType_APercent && type <= eStripChartDataType_Off ? type : 4;
}

// Any mode other than all or current becomes 2.
int32_t CDataDisplayUpdates::ConvertStripChartModeFromHXTIFF2GDI(int32_t mode) {
  return mode == eStripChartMode_All || mode == eStripChartMode_Current ? mode : 2;
}

// Any orientation other than vertical or horizontal becomes 2.
int32_t CDataDisplayUpdates::ConvertStripChartOrientationFromHXTIFF2GDI(int32_t orientation) {
  return orientation == eStripChartOrientation_Vertical || orientation == eStripChartOrientation_Horizontal
             ? orientation
             : 2;
}

namespace {
// Expects HasSetup to have passed, as it uses the instrument unchecked. The view it returns is
// never null, because Need raises otherwise.
IStripChartViewPtr StripChartOf(CInstrumentContainer* instrument) {
  IHXTIFF50Ptr document = instrument->GetInspectionFile();
  ISetupPtr setup = Need(document->GetSetupGroupValue(), __LINE__);
  return Need(setup->GetStripChartViewGroupValue(), __LINE__);
}
}  // namespace

void CDataDisplayUpdates::NotifyRefreshWhenAnalysing() {
  if (!m_acquisition) {
    Report(__LINE__);
    return;
  }
  // Listeners are told to redraw only in analysis mode; outside it the event stays silent.
  if (m_acquisition->IsInAnalysisMode()) m_refreshEvent.Fire(0, 0);
}

// Common path of the strip chart setters: check the setup, fetch the view, push one value through
// the callback, then optionally notify. The caller's line is passed on so that reports name the
// setter. The notification is sent even when the value was unchanged.
bool CDataDisplayUpdates::PushStripChart(const std::function<PLOTCORE_STATUS(IStripChartView*)>& push, bool refresh,
                                         unsigned long line) {
  if (!HasSetup(line)) return false;
  IStripChartViewPtr view = StripChartOf(m_instrument);
  const bool changed = Changed(push(view), line);
  if (refresh) NotifyRefreshWhenAnalysing();
  return changed;
}

bool CDataDisplayUpdates::UpdateGDIStripChartData1FromHXTIFF() {
  return PushStripChart(
      [this](IStripChartView* view) {
        return displaysync::SetStripChartData1(m_container, ConvertStripChartDataTypeFromHXTIFF2GDI(view->GetData1Value()));
      },
      true, __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIStripChartData2FromHXTIFF() {
  return PushStripChart(
      [this](IStripChartView* view) {
        return displaysync::SetStripChartData2(m_container, ConvertStripChartDataTypeFromHXTIFF2GDI(view->GetData2Value()));
      },
      true, __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIStripChartModeFromHXTIFF() {
  return PushStripChart(
      [this](IStripChartView* view) {
        return displaysync::SetStripChartMode(m_container, ConvertStripChartModeFromHXTIFF2GDI(view->GetModeValue()));
      },
      true, __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIStripChartRealTimeRangeFromHXTIFF() {
  return PushStripChart(
      [this](IStripChartView* view) {
        return displaysync::SetStripChartRealTimeRange(m_container, view->GetRealTimeRangeValue());
      },
      false, __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIStripChartAveragePRFFromHXTIFF() {
  return PushStripChart(
      [this](IStripChartView* view) {
        // Truncated to whole points a second. The setup holds the largest double until a rate
        // was measured: a rate that is no speed leaves the strip chart's own.
        const double prf = view->GetAveragePRFValue();
        // Written as a negated range so that NaN is rejected as well. The upper bound is 2 to the
        // power 32, beyond which the cast to 32 bits would be undefined.
        if (!(prf >= 0 && prf < 4294967296.0)) return kPlotcoreUnchanged;
        return displaysync::SetStripChartPRFSpeed(m_container, static_cast<uint32_t>(prf));
      },
      false, __LINE__);
}

bool CDataDisplayUpdates::UpdateGDIStripChartOrientationFromHXTIFF() {
  return PushStripChart(
      [this](IStripChartView* view) {
        return displaysync::SetStripChartOrientation(
            m_container, ConvertStripChartOrientationFromHXTIFF2GDI(view->GetOrientationValue()));
      },
      true, __LINE__);
}

// ---- Layout ids ----

uint32_t CDataDisplayUpdates::HXTIFFLayoutIDToGDILayoutID(uint32_t layout) {
  unsigned long id = kInvalidLayoutID;
  auto componentLayout = [&](bool pa, unsigned long index) -> uint32_t {
    // Starts as a failure, so a component that is not set gives kInvalidLayoutID without being
    // asked.
    PLOTCORE_STATUS status = kPlotcoreMissingObject;
    if (pa && m_pa) status = m_pa->GetLayoutIDFromLayoutIndex(index, id);
    if (!pa && m_ascan) status = displaysync::AScanLayoutID(m_ascan, index, id);
    return PlotcoreFailed(status) ? kInvalidLayoutID : static_cast<uint32_t>(id);
  };
  // Setup layouts 0 and 15 are the A-scan component's indexes 0 and 1, and 2 and 22 are the
  // phased-array component's indexes 1 and 2. Their display ids are known only to the components.
  switch (layout) {
    case 0: return componentLayout(false, 0);
    case 15: return componentLayout(false, 1);
    case 2: return componentLayout(true, 1);
    case 22: return componentLayout(true, 2);
    default: break;
  }
  for (const SLayoutRow& row : kLayoutRows) {
    if (row.setup == layout) return row.display;
  }
  return kInvalidLayoutID;
}

// Searches in reverse: it asks the components for their ids by index and compares, then falls back
// to the fixed rows. When nothing matches, the result is kHXTIFFLayoutQuantity.
uint32_t CDataDisplayUpdates::GDILayoutIDToHXTIFFLayoutID(uint32_t layoutId) {
  unsigned long id = 0;
  if (m_pa) {
    // The position in this array is the component's layout index, so the order must match the
    // indexes used in HXTIFFLayoutIDToGDILayoutID: index 1 is layout 2 and index 2 is layout 22.
    constexpr uint32_t kPALayouts[] = {30, 2, 22};
    for (unsigned long index = 0; index < 3; ++index) {
      if (!PlotcoreFailed(m_pa->GetLayoutIDFromLayoutIndex(index, id)) && id == layoutId) return kPALayouts[index];
    }
  }
  if (m_ascan) {
    constexpr uint32_t kAScanLayouts[] = {0, 15};
    for (unsigned long index = 0; index < 2; ++index) {
      // The id is compared only after a successful call, since a failed one may leave the value of
      // an earlier round in it.
      if (!PlotcoreFailed(displaysync::AScanLayoutID(m_ascan, index, id)) && id == layoutId) {
        return kAScanLayouts[index];
      }
    }
  }
  for (const SLayoutRow& row : kLayoutRows) {
    if (row.display == layoutId) return row.setup;
  }
  return kHXTIFFLayoutQuantity;
}
