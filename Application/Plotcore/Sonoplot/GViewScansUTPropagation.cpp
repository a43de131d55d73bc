// Keeping each scan in step with the group it shows: one setting of that group pushed into one
// scan, and the pushes that go to every scan of a group (rectification, first context, the
// B-scan's accelerated parsing, the A-scan projection), and which group each C-scan pair shows.
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/GScanUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"

namespace {

using sonoplot::Fail;

// These ids are looked up through GetAxisPtr and set as a scan's Z axis. Amplitude serves
// rectified data, TOFD unrectified data, and depth a C-scan whose source is not amplitude.
constexpr uint32_t kAmplitudePaletteAxis = 3005, kDepthPaletteAxis = 3006, kTofdPaletteAxis = 3007;
// The layouts whose first C-scan pair always shows the first group.
constexpr uint32_t kFirstGroupCScanLayouts[] = {3013, 3014, 3016};
constexpr uint32_t kProjectionLayout = 3008;
// The group whose B-scan the PA-TOFD layout shows.
constexpr uint8_t kPATOFDBScanGroup = 2;

// A step that reported its own failure: passed on as it is.
#define SONOPLOT_PASS_ON(expression)              \
  do {                                            \
    const PLOTCORE_STATUS passed_ = (expression); \
    if (PlotcoreFailed(passed_)) return passed_;  \
  } while (false)

}  // namespace

PLOTCORE_STATUS CGViewScansUT::GetShownUTRecord(CGScan* scan, const SGroupInformationUT*& record) const {
  // Cleared before any test, so a caller that gets a failure holds a null record and not a stale
  // one.
  record = nullptr;
  if (!scan) return Fail(__LINE__, kPlotcoreBadArgument);
  // A scan left on a group the container no longer has takes nothing.
  const uint8_t group = scan->GetCurrentGroup();
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // The pointer leads into m_utGroups itself, not to a copy. The callers here use it within the
  // same call and do not keep it.
  record = &m_utGroups[group];
  return kPlotcoreDone;
}

namespace {

template <class Scan>
PLOTCORE_STATUS AsScan(CGScan* scan, Scan*& typed) {
  // The cast gives null both for a null scan and for a scan of another class, so one test covers
  // the two.
  typed = dynamic_cast<Scan*>(scan);
  return typed ? kPlotcoreDone : Fail(__LINE__, kPlotcoreBadArgument);
}

// One setting of the record `found` gave into the scan, as the scan class takes it. The record
// is read only once `found` says it is there.
template <class Scan, class Apply>
PLOTCORE_STATUS PushSetting(PLOTCORE_STATUS found, const SGroupInformationUT* const& record, CGScan* scan,
                            Apply apply) {
  // The record comes in as a reference to the caller's pointer because C++ does not fix the order
  // in which arguments are evaluated. Passed by value, it could be copied while still null, before
  // GetShownUTRecord has filled it.
  SONOPLOT_PASS_ON(found);
  Scan* typed = nullptr;
  SONOPLOT_PASS_ON(AsScan(scan, typed));
  SONOPLOT_CHECK(apply(*typed, *record));
  return kPlotcoreDone;
}

}  // namespace

// The rectification goes into the scan before the palette axis is chosen, because that choice
// reads the state back from the scan and not from the group record. In the other order the axis
// would match the previous state.
PLOTCORE_STATUS CGViewScansUT::UpdateUTScanRectification(CGScan* scan) {
  const SGroupInformationUT* record = nullptr;
  SONOPLOT_PASS_ON(GetShownUTRecord(scan, record));
  CGScanUT* ultrasound = nullptr;
  SONOPLOT_PASS_ON(AsScan(scan, ultrasound));
  SONOPLOT_CHECK(ultrasound->SetDataRectified(record->rectified));
  return UpdateScansPaletteAxisFromRectification(scan);
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTCScanRectification(CGScan* cscan) {
  const SGroupInformationUT* record = nullptr;
  SONOPLOT_PASS_ON(GetShownUTRecord(cscan, record));
  CGCScanUT* typed = nullptr;
  SONOPLOT_PASS_ON(AsScan(cscan, typed));
  const PLOTCORE_STATUS status = typed->SetDataRectified(record->rectified);
  // A C-scan that already had this rectification keeps its Z axis as it is, and the caller is told
  // that nothing changed.
  if (status == kPlotcoreUnchanged) return status;
  SONOPLOT_CHECK(status);
  return UpdateCScansPaletteAxisFromRectificationAndSource(cscan);
}

PLOTCORE_STATUS CGViewScansUT::PlacePaletteAxis(CGScan* scan, uint32_t axisId) {
  // The axis is looked up before the scan is touched, so a missing one leaves the scan's present
  // axis in place.
  CAxis* axis = GetAxisPtr(axisId);
  if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
  SONOPLOT_CHECK(scan->SetAxis(CGScan::eZAxis, axis, 0, true));
  // Must follow SetAxis: this call is given only the scan, so the new axis has to be on it by
  // then.
  SONOPLOT_CHECK(UpdatePaletteFromAxisType(scan));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateScansPaletteAxisFromRectification(CGScan* scan) {
  CGScanUT* ultrasound = nullptr;
  SONOPLOT_PASS_ON(AsScan(scan, ultrasound));
  // A scan that needs no palette counts as done, not as a failure. The cast above still refuses a
  // scan that is not a CGScanUT.
  if (!scan->IsAPaletteNeeded()) return kPlotcoreDone;
  // Unrectified data runs from -100 to +100 %: the signed palette.
  return PlacePaletteAxis(scan, ultrasound->IsDataRectified() ? kAmplitudePaletteAxis : kTofdPaletteAxis);
}

PLOTCORE_STATUS CGViewScansUT::UpdateCScansPaletteAxisFromRectificationAndSource(CGScan* cscan) {
  CGCScanUT* typed = nullptr;
  SONOPLOT_PASS_ON(AsScan(cscan, typed));
  CCScanDataProcessorUltrasound::eGate gate{};
  CGCScanUT::ESourceValue value = CGCScanUT::eAmplitude;
  SONOPLOT_CHECK(typed->GetSource(gate, value));
  uint32_t wanted = kDepthPaletteAxis;
  // Rectification matters for the amplitude source alone: rectified amplitude gives 3005,
  // unrectified amplitude 3007, and any other source stays on 3006 whatever the rectification.
  if (value == CGCScanUT::eAmplitude) wanted = typed->IsDataRectified() ? kAmplitudePaletteAxis : kTofdPaletteAxis;
  uint32_t current = 0;
  // The axis is placed again only if it differs. If the present id cannot be read, the scan is
  // treated as having the wrong axis and gets the wanted one.
  if (!PlotcoreFailed(cscan->GetAxisID(CGScan::eZAxis, 0, current)) && current == wanted) return kPlotcoreDone;
  return PlacePaletteAxis(cscan, wanted);
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTScanUSoundAngleCorrectedFactor(CGScan* scan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGScanUT>(GetShownUTRecord(scan, record), record, scan,
                               [](CGScanUT& typed, const SGroupInformationUT& group) {
                                 return typed.SetUltrasoundConverterFactorSecondToDisplayUnit(group.converterFactor);
                               });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTCScanUSoundAngleCorrectedFactor(CGScan* cscan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGCScanUT>(GetShownUTRecord(cscan, record), record, cscan,
                                [](CGCScanUT& typed, const SGroupInformationUT& group) {
                                  return typed.SetUltrasoundConverterFactorSecondToDisplayUnit(group.converterFactor);
                                });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTScanUSoundLowerAngleFactor(CGScan* scan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGScanUT>(
      GetShownUTRecord(scan, record), record, scan, [](CGScanUT& typed, const SGroupInformationUT& group) {
        // Takes zeroAngleConverterFactor, a separate field from the converterFactor used above;
        // the scan holds both, so a change of one does not replace the other.
        return typed.SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(group.zeroAngleConverterFactor);
      });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTScanGateVisibilityState(CGScan* scan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGScanUT>(
      GetShownUTRecord(scan, record), record, scan, [](CGScanUT& typed, const SGroupInformationUT& group) {
        // The index serves both as the eGate value and as the position in gateShown, so the two
        // must keep the same order.
        for (int32_t gate = 0; gate < 3; ++gate) {
          const PLOTCORE_STATUS status = typed.ShowGate(static_cast<CGScanUT::eGate>(gate), group.gateShown[gate]);
          // Stops at the first failure: if gate 1 fails, gate 0 already has its new state and gate
          // 2 keeps its old one. PushSetting handles the returned status.
          if (PlotcoreFailed(status)) return status;
        }
        return kPlotcoreDone;
      });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTScanScanningMode(CGScan* scan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGScanUT>(
      GetShownUTRecord(scan, record), record, scan,
      [](CGScanUT& typed, const SGroupInformationUT& group) { return typed.SetScanningMode(group.scanningMode); });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTCScanScanningMode(CGScan* cscan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGCScanUT>(
      GetShownUTRecord(cscan, record), record, cscan,
      [](CGCScanUT& typed, const SGroupInformationUT& group) { return typed.SetScanningMode(group.scanningMode); });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTCScanSkewAngle(CGScan* cscan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGCScanUT>(GetShownUTRecord(cscan, record), record, cscan,
                                [](CGCScanUT& typed, const SGroupInformationUT& group) {
                                  return typed.SetInterfaceSkewAngle(group.requestedSkewAngle);
                                });
}

PLOTCORE_STATUS CGViewScansUT::UpdateUTScanSpecimenLength(CGScan* scan) {
  const SGroupInformationUT* record = nullptr;
  return PushSetting<CGScanUT>(
      GetShownUTRecord(scan, record), record, scan,
      [](CGScanUT& typed, const SGroupInformationUT& group) { return typed.SetSpecimenLength(group.specimenLength); });
}

PLOTCORE_STATUS CGViewScansUT::PushGroupRectification(uint8_t group) {
  for (CGScan* scan : GetUTScansOfGroup(group)) SONOPLOT_CHECK(UpdateUTScanRectification(scan));
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) SONOPLOT_CHECK(UpdateUTCScanRectification(cscan));
  // Colors and palette table come after the loops, once the group's scans have their new
  // rectification and Z axis.
  SONOPLOT_CHECK(SendSpecialColorsToScans(group));
  SONOPLOT_CHECK(CalculDSPPaletteLUT(group, true));
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateScanRectificationFromCurrentGroup(uint8_t group) {
  // The range is tested here because PushGroupRectification does not test it.
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  return PushGroupRectification(group);
}

PLOTCORE_STATUS CGViewScansUT::UpdateCScanFirstContextIndex(uint8_t group) {
  // The group also indexes m_groups below, so it is checked against that list's size as well.
  if (!IsValidUTGroup(group) || group >= m_groups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  std::vector<CGScan*> cscans;
  SONOPLOT_CHECK(GetCScansOfGroup(group, cscans));
  for (CGScan* cscan : cscans) {
    CGCScanUT* typed = nullptr;
    SONOPLOT_PASS_ON(AsScan(cscan, typed));
    // A C-scan whose group has no contexts yet has no table to shift; it starts at 0 with one.
    const PLOTCORE_STATUS status = typed->SetGroupFirstContext(m_groups[group].first);
    // Skips this C-scan only; the remaining ones of the group still get their first context.
    if (status == kPlotcoreMissingObject) continue;
    SONOPLOT_CHECK(status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateBAndDScanOptimumState(uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  for (CGScan* scan : {m_bscan, m_dscan}) {
    auto* bscan = dynamic_cast<CGBScan*>(scan);
    // Either pointer may be null or of another class, which the cast turns into null. A scan that
    // shows another group keeps its own state.
    if (bscan && bscan->GetCurrentGroup() == group) {
      bscan->SetAcceleratedParsingState(m_utGroups[group].bscanAcceleratedParsing);
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::UpdateAScanProjectionState(uint8_t group) {
  if (!IsValidUTGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  SGroupInformationUT& record = m_utGroups[group];
  // Without true depth the projection is never shown. With it, a forced projection shows in every
  // layout; otherwise layout 3008 is required, plus a linear mode or the group's own
  // ascanProjection. So a linear group in true depth shows it in 3008 but not in 3005 unless
  // forced.
  const bool linear = record.scanningMode == ePlotcore_UT_Linear || record.scanningMode == ePlotcore_UT_Linear_0Deg;
  const bool shown =
      record.soundPath == eTrueDepth &&
      (record.ascanProjectionForced || (GetLayout() == kProjectionLayout && (linear || record.ascanProjection)));
  if (shown == record.ascanProjectionInForce) return kPlotcoreUnchanged;
  // Stored before the zoom link is updated and the event fires, so code that reads the record from
  // there sees the new state, and a repeated call for the same state ends at the test above.
  record.ascanProjectionInForce = shown;
  SONOPLOT_CHECK(UpdateUSoundZoomLinkState(group));
  m_ascanProjectionChange.Fire(group, shown);
  return kPlotcoreDone;
}

uint8_t CGViewScansUT::GetCScanPairGroup(uint8_t pair) const {
  // Only pair 0 follows the current group; the other pairs are tied to the group of their own
  // index.
  if (pair == 0) {
    for (uint32_t layout : kFirstGroupCScanLayouts) {
      if (GetLayout() == layout) return 0;
    }
    return GetCurrentGroup();
  }
  // A pair past the groups shows the last one.
  const uint8_t quantity = GetGroupQty();
  // With 3 groups, pair 1 shows group 1 and pair 5 shows group 2. With no groups the answer is 0,
  // which avoids wrapping 0 - 1 round to 255.
  return pair < quantity ? pair : static_cast<uint8_t>(quantity ? quantity - 1 : 0);
}

PLOTCORE_STATUS CGViewScansUT::UpdateScansGroupIndex() {
  // The PA-TOFD layout keeps the B-scan on the TOFD group; the C-scans follow their pairs.
  const bool bscanStays = IsPATOFDLayoutShown() && GetGroupQty() >= 3;
  for (size_t i = 0; i < m_scans.size(); ++i) {
    CGScan* scan = m_scans[i] ? m_scans[i]->scan : nullptr;
    // C-scans are left out because the call at the end gives them their pair's group, which may
    // differ from the current one. Scans the container does not own are not moved either.
    if (!scan || !m_scans[i]->owned || IsOwnCScan(scan) || (bscanStays && scan == m_bscan)) continue;
    // The group's settings are sent only when SetCurrentGroup reports a real change.
    if (scan->SetCurrentGroup(GetCurrentGroup()) == kPlotcoreDone) SONOPLOT_CHECK(SendScanGroupInformations(scan));
  }
  return UpdateCScanGroupIndex();
}

PLOTCORE_STATUS CGViewScansUT::UpdateBScanGroupIndex() {
  if (!m_bscan) return Fail(__LINE__, kPlotcoreMissingObject);
  // The PA-TOFD group is index 2, the third group, which is why UpdateScansGroupIndex asks for at
  // least 3 groups before it leaves the B-scan alone.
  const uint8_t group = IsPATOFDLayoutShown() ? kPATOFDBScanGroup : GetCurrentGroup();
  const PLOTCORE_STATUS status = m_bscan->SetCurrentGroup(group);
  SONOPLOT_CHECK(status);
  if (status == kPlotcoreDone) {
    SONOPLOT_CHECK(SendScanGroupInformations(m_bscan));
    return kPlotcoreDone;
  }
  // The B-scan was already on this group, so the full set of settings is not sent again; only the
  // accelerated parsing state is refreshed.
  SONOPLOT_CHECK(UpdateBAndDScanOptimumState(group));
  return kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGViewScansUT::UpdateCScanGroupIndex() {
  for (uint8_t pair = 0; pair < m_cscanPairQty; ++pair) {
    const uint8_t group = GetCScanPairGroup(pair);
    for (eCScanIndexBySource source : {eCScanSource0, eCScanSource1}) {
      CGScan* cscan = GetCScanUTPointer(pair, source);
      if (!cscan) continue;
      const PLOTCORE_STATUS status = cscan->SetCurrentGroup(group);
      // Both sources of a pair get the same group but are judged separately: one that did not
      // change is passed over while the other still takes its settings.
      if (status != kPlotcoreDone) continue;
      SONOPLOT_CHECK(SendScanGroupInformations(cscan));
      // Follows the group settings because those hand over the context table; a C-scan without a
      // table cannot take a first context.
      SONOPLOT_CHECK(UpdateCScanFirstContextIndex(group));
    }
  }
  // The indicator and the axes are updated even if no C-scan changed group.
  SONOPLOT_CHECK(UpdateCScanCurrentGroupIndicator());
  SONOPLOT_CHECK(UpdateCScanAxis());
  return kPlotcoreDone;
}
