// The ultrasound scans container's structure, its groups and their contexts.
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/StripChartScan.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/GdiObject.h"
#include "System/Videochip/Videochip.h"

namespace {

using sonoplot::Fail;
using namespace sonoplot::axes;

// Create lays the scans out with this layout first, so it is the one in force until another is
// set.
constexpr uint32_t kBScanAloneLayout = 3010;
// Both ends belong to the range: SetGroupQty shows and places the scans again when the present
// layout is 3013, 3014, 3015 or 3016.
constexpr uint32_t kFirstMultipleGroupLayout = 3013;
constexpr uint32_t kLastMultipleGroupLayout = 3016;
constexpr size_t kPaletteQty = 3;
// The title bar's layout names are strings 90 to 94 of the library's table.
constexpr UINT kFirstTitleBarName = 90;

// A table of `count` values, or none when it cannot be had.
std::shared_ptr<SContextTables> NewTable(uint16_t count) {
  // Values start at zero. Running out of memory comes back as a null pointer instead of an
  // exception, so the caller must test the result before it records a size for the table.
  try {
    auto table = std::make_shared<SContextTables>();
    table->values.assign(count, 0.0);
    return table;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// Each public event is built on the address of the private handler list it stands for, so the two
// share one lifetime and handlers added through the event are released by the destructor through
// the list. The two processors are kept as plain pointers that the destructor does not delete. A
// null one is reported, but construction still completes.
CGViewScansUT::CGViewScansUT(CAScanDataProcessorUltrasound* ascanProcessor,
                             CCScanDataProcessorUltrasound* cscanProcessor)
    : RectificationChangeEvent(&m_rectificationChange),
      CurveColorChangeEvent(&m_curveColorChange),
      SoundPathChangeEvent(&m_soundPathChange),
      BeamAndWedgeDelayChangeEvent(&m_beamAndWedgeDelayChange),
      InspectionTypeChangeEvent(&m_inspectionTypeChange),
      ScanAxisPositioningChangeEvent(&m_scanAxisPositioningChange),
      IndexAxisPositioningChangeEvent(&m_indexAxisPositioningChange),
      IndexOffsetChangeEvent(&m_indexOffsetChange),
      ScanOffsetChangeEvent(&m_scanOffsetChange),
      CoderXResolutionChangeEvent(&m_coderXResolutionChange),
      CoderYResolutionChangeEvent(&m_coderYResolutionChange),
      CoderPositionChangeEvent(&m_coderPositionChange),
      SkewAngleChangeEvent(&m_skewAngleChange),
      ScanningModeChangeEvent(&m_scanningModeChange),
      PATOFDLayoutShownEvent(&m_patofdLayoutShown),
      DSPAScanParamChangeEvent(&m_dspAScanParamChange),
      AScanAxisUpdateEvent(&m_ascanAxisUpdate),
      AScanProjectionChangeEvent(&m_ascanProjectionChange),
      MultipleAScanShownEvent(&m_multipleAScanShown),
      CalibrationLimitsUpdateEvent(&m_calibrationLimitsUpdate),
      CalibrationScansAxisEvent(&m_calibrationScansAxis),
      SScanAxisUpdateEvent(&m_sscanAxisUpdate),
      DSPSScanParamChangeEvent(&m_dspSScanParamChange),
      SScanPolarLimitsUpdateEvent(&m_sscanPolarLimitsUpdate),
      MultipleSScanShownEvent(&m_multipleSScanShown),
      StripChartRealTimeRangeChangeEvent(&m_stripChartRealTimeRangeChange),
      m_ascanProcessor(ascanProcessor),
      m_cscanProcessor(cscanProcessor) {
  if (!m_ascanProcessor || !m_cscanProcessor) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
}

CGViewScansUT::~CGViewScansUT() {
  // The components' handlers go first, while everything they may look at still stands.
  m_rectificationChange.RemoveAndDeleteAll();
  m_curveColorChange.RemoveAndDeleteAll();
  m_soundPathChange.RemoveAndDeleteAll();
  m_beamAndWedgeDelayChange.RemoveAndDeleteAll();
  m_inspectionTypeChange.RemoveAndDeleteAll();
  m_scanAxisPositioningChange.RemoveAndDeleteAll();
  m_indexAxisPositioningChange.RemoveAndDeleteAll();
  m_indexOffsetChange.RemoveAndDeleteAll();
  m_scanOffsetChange.RemoveAndDeleteAll();
  m_coderXResolutionChange.RemoveAndDeleteAll();
  m_coderYResolutionChange.RemoveAndDeleteAll();
  m_coderPositionChange.RemoveAndDeleteAll();
  m_skewAngleChange.RemoveAndDeleteAll();
  m_scanningModeChange.RemoveAndDeleteAll();
  m_patofdLayoutShown.RemoveAndDeleteAll();
  m_dspAScanParamChange.RemoveAndDeleteAll();
  m_ascanAxisUpdate.RemoveAndDeleteAll();
  m_ascanProjectionChange.RemoveAndDeleteAll();
  m_multipleAScanShown.RemoveAndDeleteAll();
  m_calibrationLimitsUpdate.RemoveAndDeleteAll();
  m_calibrationScansAxis.RemoveAndDeleteAll();
  m_sscanAxisUpdate.RemoveAndDeleteAll();
  m_dspSScanParamChange.RemoveAndDeleteAll();
  m_sscanPolarLimitsUpdate.RemoveAndDeleteAll();
  m_multipleSScanShown.RemoveAndDeleteAll();
  m_stripChartRealTimeRangeChange.RemoveAndDeleteAll();
  // The window is destroyed before the object that wraps it. The handle test covers a title bar
  // whose window was not created or is already gone.
  if (m_commonTitleBar) {
    if (m_commonTitleBar->m_hWnd) m_commonTitleBar->DestroyWindow();
    delete m_commonTitleBar;
    m_commonTitleBar = nullptr;
  }
  // The owner records are deleted through m_utScans alone. The C-scan list is just emptied, as
  // nothing is deleted through it here.
  for (SScanOwner* record : m_utScans) delete record;
  m_utScans.clear();
  m_cscans.clear();
  m_utGroups.clear();
  // Slots that were not filled hold null, as Create leaves them, and are skipped. The GDI palette
  // is released before its CPalette wrapper is deleted; a failed release is reported and the
  // wrapper is deleted all the same.
  for (CPalette*& palette : m_palettes) {
    if (!palette) continue;
    if (!CGdiObjectUtil::DeleteCPalette(*palette)) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    delete palette;
    palette = nullptr;
  }
  m_palettes.clear();
  // This balances the single LoadLibrary in Create and comes after the title bar, scans and
  // palettes have been released.
  if (m_resourceModule) FreeLibrary(m_resourceModule);
  m_resourceModule = nullptr;
  m_pendingLinkMessages.clear();
  m_dspViewPorts.clear();
  // RemoveLayout gets the raw pointer while the layout still exists, and reset destroys it only
  // afterwards. The other way round, the layout would be withdrawn through a dangling pointer.
  for (std::unique_ptr<CGdiLayout>* layout : {&m_stripChartAScanLayout, &m_stripChartOnlyLayout}) {
    if (*layout) RemoveLayout(layout->get());
    layout->reset();
  }
  for (SDefinitionQueue* queue : {&m_ascanDefinitions, &m_bscanDefinitions, &m_sscanDefinitions, &m_probeAxisMessages}) {
    queue->groups.clear();
    queue->clearAll.clear();
  }
}

// The quantity can be set once, before Create, which refuses to run while it is 0. A value out of
// range leaves it at 0, so the call can be repeated with a good one. Keeping it fixed keeps the
// pair and source indexing of GetCScanUTPointer stable.
PLOTCORE_STATUS CGViewScansUT::SetCScanPairQuantity(uint8_t quantity) {
  if (m_cscanPairQty != 0) return Fail(__LINE__, kPlotcoreNotApplicable);
  if (quantity == 0 || quantity > kMaxCScanPairQty) return Fail(__LINE__, kPlotcoreBadArgument);
  m_cscanPairQty = quantity;
  return kPlotcoreDone;
}

// SetCScanPairQuantity must have succeeded before this call. The base window comes first, then the
// palette slots, the layout, the title bar names and the title bar itself. The first failure ends
// the sequence, and steps already done are not undone here.
PLOTCORE_STATUS CGViewScansUT::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                      CViewportManager* manager) {
  try {
    if (m_cscanPairQty == 0) return Fail(__LINE__, kPlotcoreNotApplicable);
    // The module is loaded only when none is held, so calling Create again after a later step
    // failed does not add a second reference that the destructor would not release.
    if (!m_resourceModule) m_resourceModule = LoadLibrary(u"Sonoplot.dll");
    PLOTCORE_STATUS status = CGViewScans::Create(rect, parent, id, type, manager);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The amplitude, depth and TOFD palettes.
    m_palettes.resize(kPaletteQty, nullptr);
    SetDoubleBuffering(0);
    // The layout is set before the scans are placed, because the placing reads it back through
    // GetLayout.
    status = SetLayout(kBScanAloneLayout);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateScansPosVSLayout(GetLayout());
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    {
      // The resource handle is switched just for reading the names. A string that fails breaks out
      // of the loop instead of returning, so the saved handle is restored before the status is
      // examined.
      HINSTANCE saved = nullptr;
      InitResourceHandle(saved);
      for (size_t i = 0; i < std::size(m_titleBarLayoutNames); ++i) {
        // Name i comes from string 90 + i: the first entry reads string 90 and the fifth reads
        // string 94.
        status = GetString(kFirstTitleBarName + static_cast<UINT>(i), m_titleBarLayoutNames[i]);
        if (PlotcoreFailed(status)) break;
      }
      RestoreResourceHandle(saved);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = UpdateCommonTitleBar();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The flag is raised only once every step above has succeeded, so a failed Create does not
    // mark the container as created.
    m_created = true;
    return kPlotcoreDone;
  } catch (...) {
    // Exceptions from the steps above end here as a status, so callers need only test the returned
    // value. The other methods with such a handler follow the same rule.
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The base arrays, the ultrasound records and the axis links must all have the same number of
// groups, so they are resized together. Records of groups that remain keep their values, and those
// above the new count are dropped, which ends the validity of pointers got earlier from
// GetGroupInformation.
PLOTCORE_STATUS CGViewScansUT::ResizeGroupInformationArrays(uint8_t count) {
  PLOTCORE_STATUS status = CGViewScans::ResizeGroupInformationArrays(count);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  m_utGroups.resize(count);
  for (CAxisObjectLink& links : m_links) {
    status = links.SetGroupQty(count);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Both ends of the range are included. Fields not assigned here, such as ascanSynchro and the
// context tables, keep what they hold; the tables follow the context count through
// ResizeContextTables.
PLOTCORE_STATUS CGViewScansUT::DefaultInitGroupInformationArrays(uint8_t first, uint8_t last) {
  PLOTCORE_STATUS status = CGViewScans::DefaultInitGroupInformationArrays(first, last);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // The counter is wider than uint8_t, so a last of 255 cannot make it wrap round and loop for
  // ever. The size test cuts off a range that is too long: with first 2, last 5 and four records,
  // groups 2 and 3 are reset.
  for (unsigned group = first; group <= last && group < m_utGroups.size(); ++group) {
    SGroupInformationUT& record = m_utGroups[group];
    record.skewAngle = 0;
    record.requestedSkewAngle = 0;
    record.rectified = false;
    record.ascanProjection = false;
    record.ascanProjectionInForce = false;
    record.ascanProjectionForced = false;
    record.converterFactor = 1.0;
    record.zeroAngleConverterFactor = 1.0;
    record.gateShown[0] = record.gateShown[1] = record.gateShown[2] = true;
    record.scanningMode = ePlotcore_UT_Sectorial;
    record.soundPath = eHalfPath;
    record.distanceFactor = 1.0;
    record.specimenLength = 1.0;
    record.scanResolution = 1.0;
    record.indexResolution = 1.0;
    record.contextIndexStep = 1.0;
    record.scanOffset = 0;
    record.indexOffset = 0;
    record.tofdCalibrated = false;
  }
  return kPlotcoreDone;
}

// The base class renews its pointers first, and the context angles of the ultrasound scans are
// then refreshed on top of them. Empty records and records without a scan are passed over.
PLOTCORE_STATUS CGViewScansUT::UpdateScansPointersToParentStructre() {
  PLOTCORE_STATUS status = CGViewScans::UpdateScansPointersToParentStructre();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  for (SScanOwner* record : m_utScans) {
    if (!record || !record->scan) continue;
    status = UpdateUTScanContextAngle(record->scan);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGViewScansUT::SetGroupQty(uint8_t count) {
  try {
    PLOTCORE_STATUS status = CGViewScans::SetGroupQty(count);
    // An unchanged count is handed back as it is, not reported as a failure, and none of the
    // dependent updates below is run. The other setters that compare with kPlotcoreUnchanged do
    // the same.
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateCScanGroupIndex();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The limits of the index and scan axes are recomputed here only when there are several
    // groups. With a count of 1 the work goes straight on to the group axis.
    if (count > 1) {
      status = UpdateIndexAxisLimits();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = UpdateScanAxisLimits();
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = UpdateGroupAxisLimitsForAllGroup();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdatePatchAxisZoomableState();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    const uint32_t layout = GetLayout();
    // Only the multiple-group layouts are shown and placed again for the new count. Scans are
    // shown before they are placed; any other layout stays as it is.
    if (layout >= kFirstMultipleGroupLayout && layout <= kLastMultipleGroupLayout) {
      status = ShowScansVSLayout(layout);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = UpdateScansPosVSLayout(layout);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // The columns are brought to the new number before they are coloured, so that the colouring
    // meets the final set of columns.
    status = UpdateCommonTitleBarColumnQuantity();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateCommonTitleBarColumnColor();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (m_stripChart) {
      status = SetStripChartGroupQty(count);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The base class changes the group first, and everything after it brings indicators, limits, title
// bar and scans into line with that group. A failure part of the way leaves the earlier updates in
// force, and a second call with the same group may then return kPlotcoreUnchanged without
// finishing the rest.
PLOTCORE_STATUS CGViewScansUT::SetCurrentGroup(uint8_t group, bool updateContexts) {
  try {
    PLOTCORE_STATUS status = CGViewScans::SetCurrentGroup(group, updateContexts);
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // These two steps share one signature and run in table order, after the B-scan group indicator
    // and before the C-scan one. A step added here must take the group as its only argument.
    PLOTCORE_STATUS (CGViewScansUT::*const ofGroup[])(uint8_t) = {
        &CGViewScansUT::UpdateBAndDScanOptimumState, &CGViewScansUT::UpdateCScanFirstContextIndex};
    status = UpdateBScanCurrentGroupIndicator();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (auto step : ofGroup) {
      status = (this->*step)(group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = UpdateCScanCurrentGroupIndicator();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateFFTLimits(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateScanRectificationFromCurrentGroup(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateCommonTitleBarColumnColor();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateVolumetricScanAxisResolutions();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // A group without an ultrasound record falls back to the normal synchronisation instead of
    // reading past the end of the array.
    const EGdiAScanSynchro synchro = group < m_utGroups.size() ? m_utGroups[group].ascanSynchro : eGdiAScanSynchroNormal;
    // By index: a scan's update may register or remove others.
    for (size_t i = 0; i < m_utScans.size(); ++i) {
      CGScan* scan = m_utScans[i] ? m_utScans[i]->scan : nullptr;
      // Only active scans that now show this group take its synchronisation and gate visibility.
      // Scans on another group keep their own settings.
      if (!scan || !scan->IsActive() || scan->GetCurrentGroup() != group) continue;
      status = SetUTScanAScanSynchro(scan, synchro);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      status = UpdateUTScanGateVisibilityState(scan);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Once the base class has accepted the new context, the cursors of the context, angle and index
// axes are moved, and then the FFT limits are renewed for the group. The first step that fails
// stops those after it.
PLOTCORE_STATUS CGViewScansUT::SetCurrentContextIndex(SContextIndexs context, uint8_t group) {
  try {
    PLOTCORE_STATUS status = CGViewScans::SetCurrentContextIndex(context, group);
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (auto step : {&CGViewScansUT::UpdateContextAxisContextDataCursor, &CGViewScansUT::UpdateAngleAxisContextDataCursor,
                      &CGViewScansUT::UpdateIndexAxisContextDataCursor, &CGViewScansUT::UpdateFFTLimits}) {
      status = (this->*step)(group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Tables are replaced, not resized in place, so values from the old count are not carried over.
// With a count of 64 held and 64 asked for, the present tables stay with their contents; asking
// for 128 gives new ones filled with zeros.
void CGViewScansUT::ResizeContextTables(SGroupInformationUT& record, uint16_t count) {
  // Scans holding the old tables keep them alive until they let go; new readers get the new ones.
  if (record.beamAndWedgeDelayCount != count || !record.beamAndWedgeDelays) {
    record.beamAndWedgeDelays = NewTable(count);
    // The count is recorded only when the table exists, so a reader never sees a size without
    // storage. After a failed allocation it is 0 with a null table, and the next call tries again.
    record.beamAndWedgeDelayCount = record.beamAndWedgeDelays ? count : 0;
  }
  // Converters A and B share one count and are valid only as a pair, so if either is absent both
  // are made anew.
  if (record.soundPathConverterCount != count || !record.soundPathConverterA || !record.soundPathConverterB) {
    record.soundPathConverterA = NewTable(count);
    record.soundPathConverterB = NewTable(count);
    // When just one of the two could be allocated it is given up as well, which keeps the rule of
    // both or none and lets the count below be judged from A alone.
    if (!record.soundPathConverterA || !record.soundPathConverterB) {
      record.soundPathConverterA.reset();
      record.soundPathConverterB.reset();
    }
    record.soundPathConverterCount = record.soundPathConverterA ? count : 0;
  }
}

// The base class takes the new context range first. The angle and context axes are then rebuilt,
// followed by the index axis and the C-scan's first context, and the strip chart and the
// per-context tables come last. A failure before that point leaves the tables at their former
// count.
PLOTCORE_STATUS CGViewScansUT::SetContextQty(SContextIndexs first, SContextIndexs last, const double* angles,
                                             uint8_t group) {
  try {
    PLOTCORE_STATUS status = CGViewScans::SetContextQty(first, last, angles, group);
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (auto step : {&CGViewScansUT::UpdateAngleAndContextAxisFromScanningMode,
                      &CGViewScansUT::UpdateAngleAxisContextDataCursor}) {
      status = (this->*step)(group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // The index axis resolution is renewed before the limits of its data cursor in the loop that
    // follows, so the cursor is limited against the present axis.
    status = UpdateIndexAxisResol(group, m_indexPatchLength);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    for (auto step : {&CGViewScansUT::UpdateIndexAxisDataCursorLimits, &CGViewScansUT::UpdateCScanFirstContextIndex}) {
      status = (this->*step)(group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // The count is read back from the base class instead of being worked out from first and last,
    // so the strip chart and the tables use the number actually stored.
    uint16_t count = 0;
    status = GetContextQty(group, count);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (m_stripChart) {
      status = SetStripChartContextQty(group, count);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    // The record is about to be indexed directly, so a group beyond the array has to be turned
    // away first.
    if (group >= m_utGroups.size()) return Fail(__LINE__, kPlotcoreBadArgument);
    ResizeContextTables(m_utGroups[group], count);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// A new number of points touches the frequency axis and both ultrasound axes of the group.
// UpdateFFTLimits runs first, before m_maxFFTFrequency is used as the upper limit of the frequency
// axis.
PLOTCORE_STATUS CGViewScansUT::SetPointsQty(uint16_t count, uint8_t group) {
  try {
    PLOTCORE_STATUS status = CGViewScans::SetPointsQty(count, group);
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateFFTLimits(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The frequency axis is optional here: without one its limits are skipped and the ultrasound
    // resolutions are still renewed.
    if (CAxis* frequency = GetAxisPtr(kFrequencyAxis)) {
      status = frequency->SetLimits(0, m_maxFFTFrequency, false, true, true, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    for (uint32_t axisId : {kUltrasoundAxis, kSecondUltrasoundAxis}) {
      status = UpdateUSoundResols(axisId, group);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The caller supplies an array of at least count entries. In the strip chart case every one of
// them is set to true, whatever the number of groups; otherwise the answer is left to the base
// class.
PLOTCORE_STATUS CGViewScansUT::GetCurrentlyShownGroupIndexs(bool* shown, uint8_t count) {
  // A strip chart of every group's lane shows them all.
  if (m_stripChart && m_stripChart->IsActive() && GetStripChartMode() == 0) {
    if (!shown) return Fail(__LINE__, kPlotcoreBadArgument);
    for (uint8_t group = 0; group < count; ++group) shown[group] = true;
    return kPlotcoreDone;
  }
  return CGViewScans::GetCurrentlyShownGroupIndexs(shown, count);
}

PLOTCORE_STATUS CGViewScansUT::SetUpdateState(ePlotcore_Update_State state) {
  try {
    PLOTCORE_STATUS status = CGViewScans::SetUpdateState(state);
    if (status == kPlotcoreUnchanged) return status;
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdateScansPosVSLayout(GetLayout());
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = UpdatePatchAxisZoomableState();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // The index axis resolution is renewed for each group, not just the current one, because the
    // state applies to the whole container.
    for (uint8_t group = 0; group < GetGroupQty(); ++group) {
      status = UpdateIndexAxisResol(group, m_indexPatchLength);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
    status = UpdateStripChartScanAxis();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Live, the data cursors follow the acquisition and the mouse leaves them alone.
    const ePlotcore_Update_State stored = GetUpdateState();
    // The state is read back from the base class, so the locks follow what was stored and not what
    // was asked for. States other than acquisition and analysis leave the locks as they were.
    if (stored == ePlotcore_Update_Acquisition || stored == ePlotcore_Update_Analysis) {
      const int lock = stored == ePlotcore_Update_Acquisition ? 1 : 0;
      status = LockCursorMouseInput(kScanAxis, CGScan::eDataCursor, lock);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      // Locking the index axis is limited to raster scans, but unlocking is done for any
      // inspection type. Acquisition with another type thus locks the scan axis alone, while
      // analysis frees both, even if the type has changed since the lock was set.
      if (lock == 0 || GetInspectionType() == eGdiRasterScan) {
        status = LockCursorMouseInput(kIndexAxis, CGScan::eDataCursor, lock);
        if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      }
    }
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Null means there is no such group, so callers must test the result. The pointer leads into the
// vector and must not be kept across a change in the number of groups.
const SGroupInformationUT* CGViewScansUT::GetGroupInformation(uint8_t group) const {
  if (group >= m_utGroups.size() || group >= GetGroupQty()) return nullptr;
  return &m_utGroups[group];
}

CGScan* CGViewScansUT::GetCScanUTPointer(uint8_t pair, eCScanIndexBySource source) const {
  // A pair or source out of range is reported as a caller's error. A valid pair whose scan is not
  // in the list yields null further down without a report.
  if (pair >= m_cscanPairQty || source < eCScanSource0 || source > eCScanSource1) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    return nullptr;
  }
  // The two sources of a pair lie side by side, so with source values 0 and 1, pair 0 takes
  // entries 0 and 1, and pair 1 with the second source takes entry 3.
  const size_t index = size_t{pair} * 2 + static_cast<size_t>(source);
  return index < m_cscans.size() ? m_cscans[index] : nullptr;
}

// An absent scan counts as off, and is reported too. For a pair or source out of range this report
// comes on top of the one made by GetCScanUTPointer.
bool CGViewScansUT::IsCScanOn(uint8_t pair, eCScanIndexBySource source) const {
  CGScan* scan = GetCScanUTPointer(pair, source);
  if (!scan) {
    PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
    return false;
  }
  return scan->IsActive();
}

// A type belongs to the ultrasound scans if it lies in the fixed range, both ends included, or
// equals one of the four identifiers kept in members, which may lie outside that range.
bool CGViewScansUT::IsAnUTScanTypeID(uint32_t typeId) const {
  if (typeId >= kUTScanTypeFirst && typeId <= kUTScanTypeLast) return true;
  // An unregistered kind keeps identifier 0, which no scan carries.
  return typeId != 0 && (typeId == m_ascanTypeId || typeId == m_sscanTypeId ||
                         typeId == m_calibrationPositionTypeId || typeId == m_calibrationSensitivityTypeId);
}
