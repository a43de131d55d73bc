// The working half of the phased-array component: its scan sets, the container's events, the
// multiple S-scan layout and its title bar, and the DSP's S-scan definition.
#include <algorithm>
#include <cmath>
#include <new>

#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/Paplot/MultipleSScanLayout.h"
#include "Application/Plotcore/Paplot/PABaseComponent.h"
#include "Application/Plotcore/Paplot/PABaseComponentSupport.h"
#include "Application/Plotcore/Paplot/PaplotResources.h"
#include "Platform/Mfc/Wnd.h"
#include "System/Dspmailbox/DspUtCommands.h"

using namespace pacomponent;

namespace {

// Compared with GetViewportID to recognise an S-scan that has no viewport and so nothing to define
// on the DSP.
constexpr uint32_t kNoViewport = 0xFFFFFFFF;
// This and the tables below hold one colour per SchemeEntry value: entries 0 and 1 for scheme set
// 0, entries 2 and 3 for set 1.
constexpr uint32_t kCurrentGroupBorder[4] = {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75};
constexpr uint32_t kOtherGroupBorder[4] = {0x646464, 0xC8C8C8, 0x646464, 0xC8C8C8};
constexpr uint32_t kTitleBarWindow[4] = {0x739E47, 0xDAFAC3, 0x9E7347, 0xFADAC3};
constexpr uint32_t kTitleBarBorder[4] = {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75};
constexpr uint32_t kTitleBarText[4] = {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000};
constexpr uint32_t kTitleBarBackground1[4] = {0x646464, 0xC8C8C8, 0x646464, 0xC8C8C8};

// Splits a packed event value into its halves. 0x00020005 gives first = 5 and second = 2. The
// unsigned cast keeps the right shift from copying a sign bit into the high half.
SContextIndexs Unpacked(long packed) {
  const auto value = static_cast<uint32_t>(packed);
  return SContextIndexs{static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(value >> 16)};
}

bool SameContext(const SContextIndexs& a, const SContextIndexs& b) { return a.first == b.first && a.second == b.second; }

// Values outside the 16-bit range stick at its ends instead of wrapping: 70000 becomes 65535 and
// -1 becomes 0.
WORD ClampedWord(long value) { return static_cast<WORD>(std::clamp<long>(value, 0, 0xFFFF)); }

}  // namespace

// Gives the colour table entry as set * 2 plus 0 or 1, so set 1 with index 0 gives 2 and set 0
// with index 3 gives 1. The clamp on the set keeps the result within the four entries whatever the
// scheme event delivered.
uint32_t CPABaseComponent::SchemeEntry() const {
  const int32_t set = std::clamp<int32_t>(m_schemeSet, 0, 1);
  return static_cast<uint32_t>(set * 2 + (m_schemeIndex ? 1 : 0));
}

// The range is inclusive, hence the minus one: a first context of {10, 20} with quantity 5 ends at
// {14, 24}. A quantity of 0 gives a span of 0 rather than an underflow to 65535.
SContextIndexs CPABaseComponent::LastContext(uint8_t group) const {
  const SPAGroupInformation& record = m_groups[group];
  const uint16_t span = record.contextQuantity ? static_cast<uint16_t>(record.contextQuantity - 1) : 0;
  // Each half counts on its own.
  return SContextIndexs{static_cast<uint16_t>(record.firstContext.first + span),
                        static_cast<uint16_t>(record.firstContext.second + span)};
}

// --- Scan sets ------------------------------------------------------------------------------

PLOTCORE_STATUS CPABaseComponent::CreateScans() {
  // Stops at the first set that fails and hands its status on. The axes must exist by now, since
  // the scans take axis pointers in their constructors.
  PLOTCORE_STATUS status = SetCalibrationScanQuantity(eWedgeDelay, 1);
  if (!PlotcoreFailed(status)) status = SetCalibrationScanQuantity(eSensitivity, 1);
  if (!PlotcoreFailed(status)) status = SetSScanQuantity(kMaximumSScans);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

// Registration goes through a virtual method so that a derived component can enter its S-scans
// elsewhere; SetSScanQuantity never calls the container's list directly.
PLOTCORE_STATUS CPABaseComponent::RegisterSScan(CGSScan* scan, unsigned long scanTypeId) {
  return m_utContainer->AddSScanPointer(scan, static_cast<uint32_t>(scanTypeId));
}

// Out of the container's S-scan list as well as its scans: it must hold no S-scan that is gone.
PLOTCORE_STATUS CPABaseComponent::UnregisterSScan(CGSScan* scan) { return m_utContainer->RemoveSScanPointer(scan); }

// The window, name, title formats, skip names and zoom cursors every scan of the component gets.
PLOTCORE_STATUS CPABaseComponent::PrepareScan(CGScanPA& scan, UINT windowId, const std::u16string& name) {
  // An existing window is kept, so a second call only renews the names, formats and cursors.
  // m_module must be set, as it supplies the cursors.
  if (!scan.m_hWnd) {
    RECT client{0, 0, 0, 0};
    if (m_utContainer->m_hWnd) m_utContainer->GetClientRect(&client);
    // Size updates are switched off around the window's creation and on again before the handle is
    // tested, so a failed creation does not leave them off.
    scan.SetAutoSizeUpdatesState(0);
    scan.Create(client, m_utContainer, windowId, m_windowType, m_viewportManager);
    scan.SetAutoSizeUpdatesState(1);
    if (!scan.m_hWnd) return kPlotcoreNoWindow;
  }
  scan.SetName(name);
  // The scan base formats the numbered form as its title and the named form with a context name.
  scan.SetFormatTitleString(Text(paplot::kStringTitleFormatContext));
  scan.SetFormatTitleStringContext(Text(paplot::kStringTitleFormat));
  scan.SetFormatTitleStringCoderPartMillimeter(Text(paplot::kStringCoderPartMillimetre));
  scan.SetFormatTitleStringCoderPartInch(Text(paplot::kStringCoderPartInch));
  scan.SetSkipBottomName(Text(paplot::kStringSkipBottom));
  scan.SetSkipTopName(Text(paplot::kStringSkipTop));
  // One hand cursor serves both hovering and grabbing, so it is loaded once and passed twice.
  const HCURSOR hand = LoadCursor(m_module, MAKEINTRESOURCE(paplot::kCursorHand));
  scan.SetZoomActiveCursor(LoadCursor(m_module, MAKEINTRESOURCE(paplot::kCursorZoomActive)));
  scan.SetZoomHandOver(hand);
  scan.SetZoomHandGrab(hand);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::SetCalibrationScanQuantity(uint32_t type, uint32_t quantity) {
  if (!m_utContainer) return kPlotcoreUnchanged;
  // The type indexes two-element arrays further down, so it is checked before any of them is
  // touched.
  if (type >= 2 || quantity != 1) return Fail(__LINE__, kPlotcoreBadArgument);
  std::vector<CGCalibScan*>& list = m_calibrationScans[type];
  std::vector<unsigned long>& ids = m_calibrationIds[type];
  if (list.size() == quantity) return kPlotcoreUnchanged;
  while (list.size() > quantity) {
    CGCalibScan* scan = list.back();
    if (scan) {
      // The container and the access object hold plain pointers to the scan, so both let go of it,
      // and its window is destroyed, before the delete.
      m_utContainer->RemoveScan(scan);
      m_calibrationAccess.RemoveCalibrationScan(scan);
      if (scan->m_hWnd) scan->DestroyWindow();
      delete scan;
    }
    list.pop_back();
    ids.pop_back();
  }
  // The slots exist before the scans do. If a creation fails its slot stays null, which is why
  // loops over the list test each entry.
  list.resize(quantity, nullptr);
  ids.resize(quantity, 0);
  const uint32_t typeIndex = type == eWedgeDelay ? eWedgeDelayScanType : eSensitivityScanType;
  m_scanTypeIds[typeIndex] = m_setupIds[4] + typeIndex;
  CAxis* angle = m_axes[eAngleAxis].axis;
  // The vertical axis is what tells the two kinds apart at construction: wedge delay uses the
  // calibration ultrasound axis, sensitivity the amplitude axis.
  CAxis* y = m_axes[type == eWedgeDelay ? eCalibrationUSoundAxis : eAmplitudeAxis].axis;
  CAxis* z = m_axes[eAmplitudeAxis2].axis;
  const auto soundSpeedId = static_cast<uint32_t>(m_axes[eSoundSpeedAxis].registeredId);
  const std::u16string name = Text(type == eWedgeDelay ? paplot::kStringWedgeDelay : paplot::kStringSensitivity);
  for (uint32_t i = 0; i < quantity; ++i) {
    ids[i] = m_scanIdBase[typeIndex] + i;
    // A reference to the slot, so a new scan is owned by the list at once and does not leak when a
    // later step returns early.
    CGCalibScan*& scan = list[i];
    if (!scan && angle && y) {
      scan = new (std::nothrow) CGCalibScan(m_scanTypeIds[typeIndex], angle, y, z, soundSpeedId, m_module,
                                            m_ascanProcessor, m_cscanProcessor);
    }
    if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
    scan->SetMode(type == eWedgeDelay ? CGCalibScan::eWedgeDelay : CGCalibScan::eSensitivity);
    PLOTCORE_STATUS status = PrepareScan(*scan, static_cast<UINT>(ids[i]), name);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    // Scan number i starts on group i, which is group 0 with the single scan allowed.
    // UpdateCalibrationCurrentGroupAndContext moves it to the current group later.
    scan->SetCurrentGroup(static_cast<uint8_t>(i));
    status = m_utContainer->AddScan(scan, true);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (!m_calibrationAccess.AddCalibrationScan(scan)) return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  return kPlotcoreDone;
}

// Brings the set to the wanted size, from the end when it shrinks. After any growth the loop runs
// over the whole set, so scans that were there already are prepared and registered again along
// with the new ones.
PLOTCORE_STATUS CPABaseComponent::SetSScanQuantity(uint32_t quantity) {
  if (!m_utContainer) return kPlotcoreUnchanged;
  if (quantity == 0 || quantity > kMaximumSScans) return Fail(__LINE__, kPlotcoreBadArgument);
  if (quantity == m_sscans.size()) return kPlotcoreUnchanged;
  while (m_sscans.size() > quantity) {
    CGSScan* scan = m_sscans.back();
    if (scan) {
      // The layout, the container's list and the access object each keep a pointer to the scan,
      // and all must drop it before the delete. The layout may not exist yet, hence the test.
      if (m_layouts[eMultipleSScanLayout]) m_layouts[eMultipleSScanLayout]->RemoveScan(scan);
      UnregisterSScan(scan);
      m_sscanAccess.RemoveSScan(scan);
      if (scan->m_hWnd) scan->DestroyWindow();
      delete scan;
    }
    m_sscans.pop_back();
    m_sscanIds.pop_back();
  }
  m_sscans.resize(quantity, nullptr);
  m_sscanIds.resize(quantity, 0);
  m_scanTypeIds[eSScanType] = m_setupIds[4] + eSScanType;
  CAxis* usound = m_axes[eUSoundAxis].axis;
  CAxis* angle = m_axes[eAngleAxis].axis;
  CAxis* amplitude2 = m_axes[eAmplitudeAxis2].axis;
  CAxis* vpa = m_axes[eVpaAxis].axis;
  const auto probeId = static_cast<uint32_t>(m_axes[eProbeAxis].registeredId);
  const std::u16string name = Text(paplot::kStringSScan);
  const std::u16string centreLine = Text(paplot::kStringCentreLine);
  // The slot is filled before the window is made and the scan registered, so a failure partway
  // leaves the scan in the list, still owned by the component.
  for (uint32_t i = 0; i < quantity; ++i) {
    m_sscanIds[i] = m_scanIdBase[eSScanType] + i;
    CGSScan*& scan = m_sscans[i];
    if (!scan) {
      // The axes are needed only to construct a scan, so a missing one is an error only when a
      // slot is empty.
      if (!usound || !angle || !amplitude2 || !vpa) return Fail(__LINE__, kPlotcoreMissingObject);
      scan = new (std::nothrow) CGSScan(m_scanTypeIds[eSScanType], usound, angle, amplitude2, angle, vpa, probeId,
                                        m_module, m_ascanProcessor);
      if (!scan) return Fail(__LINE__, kPlotcoreMissingObject);
    }
    PLOTCORE_STATUS status = PrepareScan(*scan, static_cast<UINT>(m_sscanIds[i]), name);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    scan->SetCenterLineIndicatorName(centreLine);
    scan->SetCurrentGroup(m_currentGroup);
    status = RegisterSScan(scan, m_scanTypeIds[eSScanType]);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (!m_sscanAccess.AddSScan(scan)) return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  // Every scan was just put on the current group, so one pass for that group reaches all of them.
  // While no group exists there is no record to read, and SetGroupQuantity brings the values
  // later.
  if (ValidGroup(m_currentGroup)) {
    UpdateSScanSecondToDistanceMultiplicator(m_currentGroup);
    UpdateSScanFirstAndLastContextIndexs(m_currentGroup);
    UpdateSScanInterpolation(m_currentGroup);
  }
  return kPlotcoreDone;
}

// Changes the number of group records and brings all that depends on it back in line. Records of
// groups that remain keep their values, and only added groups start from defaults. The steps run
// from records and axes to layout, scans, title bar and links, since the later ones read what the
// earlier ones set.
PLOTCORE_STATUS CPABaseComponent::SetGroupQuantity(uint8_t quantity) {
  if (quantity == 0) return Fail(__LINE__, kPlotcoreBadArgument);
  if (quantity == GetGroupQuantity()) return kPlotcoreUnchanged;
  // Must run before the resize, while the old and the new current group both still have records.
  // With four groups, current group 3 and a new quantity of 2, the current group moves to 1 first.
  // The test for an empty vector covers the first call.
  if (!m_groups.empty() && quantity <= m_currentGroup) OnCurrentGroupChange(quantity - 1, 0);
  const uint8_t previous = GetGroupQuantity();
  m_groups.resize(quantity);
  // Clearing the links loses those of the remaining groups too, which is why the last loop
  // rebuilds them for every group and not just for the added ones.
  m_links.ClearLinks();
  m_links.SetGroupQty(quantity);
  for (SAxisRecord& record : m_axes) {
    // Only axes marked as created here are resized; the container's axes are left alone.
    if (record.create && record.axis) record.axis->SetGroupQty(quantity);
  }
  for (uint8_t group = previous; group < quantity; ++group) {
    m_groups[group] = SPAGroupInformation{};
    const PLOTCORE_STATUS status = InitGroupAxes(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // Comes before the scans are assigned to groups, and creates or removes the title bar that the
  // column update below needs.
  PLOTCORE_STATUS status = UpdateMultipleSScanLayout();
  if (!PlotcoreFailed(status)) status = UpdateSScanCurrentGroupAndContext();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  // Needed besides the layout update, which stops early when the scan count is unchanged. Going
  // from four groups to five keeps three scans in the layout, yet the title bar needs a fifth
  // column.
  UpdateTitleBarColumns();
  status = UpdateProbeAxisZoomableState();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  for (uint8_t group = 0; group < quantity; ++group) {
    status = UpdateCoderToProbeLinks(group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// --- Calibration operations -----------------------------------------------------------------

namespace {

// Runs a step on each scan, skips empty slots and stops at the first failure, so scans after the
// failing one are not reached. The line comes from the caller, so a failure is tied to the calling
// operation rather than to this template.
template <typename Scan, typename Step>
PLOTCORE_STATUS ForEach(const std::vector<Scan*>& scans, unsigned long line, Step step) {
  for (Scan* scan : scans) {
    if (!scan) continue;
    const PLOTCORE_STATUS status = step(*scan);
    if (PlotcoreFailed(status)) return Fail(line, status);
  }
  return kPlotcoreDone;
}

}  // namespace

// Handles the wedge-delay scans first and then the sensitivity scans; a failure in the first list
// keeps the second from being updated.
PLOTCORE_STATUS CPABaseComponent::UpdateCalibrationSignals(uint32_t scanPosition, uint32_t indexPosition) {
  for (const auto& list : m_calibrationScans) {
    const PLOTCORE_STATUS status =
        ForEach(list, __LINE__, [&](CGCalibScan& s) { return s.UpdateSignal(scanPosition, indexPosition); });
    if (PlotcoreFailed(status)) return status;
  }
  return kPlotcoreDone;
}

// Turns a reference and a tolerance into two limits, index 0 for the lower and index 1 for the
// upper: 80 with 5 gives 75 and 85. That order holds only for a tolerance that is not negative.
// The upper limit is not set if the lower one fails.
PLOTCORE_STATUS CPABaseComponent::SetCalibrationAmplitudePeakReference(double reference, double tolerance) {
  return ForEach(m_calibrationScans[eSensitivity], __LINE__, [&](CGCalibScan& s) {
    PLOTCORE_STATUS status = s.SetToleranceValue(static_cast<CGCalibScan::eToleranceIndex>(0), reference - tolerance);
    if (!PlotcoreFailed(status)) {
      status = s.SetToleranceValue(static_cast<CGCalibScan::eToleranceIndex>(1), reference + tolerance);
    }
    return status;
  });
}

// Works like the amplitude version, but on the wedge-delay scans, since the limits here are for a
// position and not for a height.
PLOTCORE_STATUS CPABaseComponent::SetCalibrationAmplitudePeakPositionReference(double reference, double tolerance) {
  return ForEach(m_calibrationScans[eWedgeDelay], __LINE__, [&](CGCalibScan& s) {
    PLOTCORE_STATUS status = s.SetToleranceValue(static_cast<CGCalibScan::eToleranceIndex>(0), reference - tolerance);
    if (!PlotcoreFailed(status)) {
      status = s.SetToleranceValue(static_cast<CGCalibScan::eToleranceIndex>(1), reference + tolerance);
    }
    return status;
  });
}

PLOTCORE_STATUS CPABaseComponent::ShowCalibrationAmplitudePeakReference(bool shown) {
  return ForEach(m_calibrationScans[eSensitivity], __LINE__, [&](CGCalibScan& s) { return s.ShowTolerance(shown); });
}

PLOTCORE_STATUS CPABaseComponent::ShowCalibrationAmplitudePeakPositionReference(bool shown) {
  return ForEach(m_calibrationScans[eWedgeDelay], __LINE__, [&](CGCalibScan& s) { return s.ShowTolerance(shown); });
}

// Changes only the name of the sensitivity scan, which serves both kinds. The kind is checked
// first, so a bad value leaves the present name in place.
PLOTCORE_STATUS CPABaseComponent::SetCalibrationAmplitudePeakScanTitle(int32_t kind) {
  UINT text = 0;
  if (kind == ePeakSensitivity) {
    text = paplot::kStringSensitivity;
  } else if (kind == ePeakTcg) {
    text = paplot::kStringTcg;
  } else {
    return Fail(__LINE__, kPlotcoreBadArgument);
  }
  const std::u16string name = Text(text);
  return ForEach(m_calibrationScans[eSensitivity], __LINE__, [&](CGCalibScan& s) { return s.SetName(name); });
}

// Gives the calibration ultrasound axis the unit that fits the group's sound path.
// OnSoundPathChange calls it after storing the path, and OnScanningModeChange calls it because the
// true-depth case also depends on the scanning mode.
PLOTCORE_STATUS CPABaseComponent::UpdateCalibrationUSoundAxisSoundPath(uint8_t group) {
  CAxis* axis = m_axes[eCalibrationUSoundAxis].axis;
  // The axis may exist before the container knows it. Until it is registered there this is no
  // error, just nothing to do.
  if (!m_utContainer || !axis || !m_utContainer->GetAxisPtr(axis->GetRegisteredID())) return kPlotcoreUnchanged;
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  int32_t unit = 11;
  switch (m_groups[group].soundPath) {
    case eHalfPath:
      unit = 11;
      break;
    case eTimePath:
      unit = 1;
      break;
    case eTrueDepth: {
      const CGCalibScan* wedge =
          m_calibrationScans[eWedgeDelay].empty() ? nullptr : m_calibrationScans[eWedgeDelay][0];
      // On true depth the unit is 12 when the wedge-delay scan is not sectorial or has a non-zero
      // echo type. A sectorial scan with echo type 0 gives 11, and so does a missing wedge-delay
      // scan.
      unit = wedge && (wedge->GetScanningMode() != ePlotcore_UT_Sectorial || wedge->GetEchoType() != 0) ? 12 : 11;
      break;
    }
    case eFullPath:
      unit = 10;
      break;
    default:
      return Fail(__LINE__, kPlotcoreNotApplicable);
  }
  const PLOTCORE_STATUS status = axis->SetUnitType(unit, true, group);
  return PlotcoreFailed(status) ? Fail(__LINE__, status) : kPlotcoreDone;
}

// Moves all calibration scans to the current group. Scans for which SetCurrentGroup reports
// anything but a change are passed over, so the container is asked to resend group information
// only where it is needed.
PLOTCORE_STATUS CPABaseComponent::UpdateCalibrationCurrentGroupAndContext() {
  for (const auto& list : m_calibrationScans) {
    for (CGCalibScan* scan : list) {
      if (!scan) continue;
      if (scan->SetCurrentGroup(m_currentGroup) != kPlotcoreDone) continue;
      SendToContainer(kSendGroupInformationMessage, reinterpret_cast<WPARAM>(scan), 0);
      // The context belongs to the group, so it is set after the group has changed.
      if (ValidGroup(m_currentGroup)) scan->SetCurrentContext(m_groups[m_currentGroup].currentContext);
    }
  }
  return kPlotcoreDone;
}

// Only active scans take the new context, and the title is formatted again only when the context
// really changed.
PLOTCORE_STATUS CPABaseComponent::UpdateCalibrationCurrentContext(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  for (CGCalibScan* scan : CalibrationScansOf(group)) {
    if (!scan->IsActive()) continue;
    if (scan->SetCurrentContext(m_groups[group].currentContext) == kPlotcoreDone) scan->FormatTitle();
  }
  return kPlotcoreDone;
}

// Chooses the horizontal axis for each scan by its own scanning mode, angle for sectorial and VPA
// otherwise. A scan whose axis the container lacks keeps the one it has.
PLOTCORE_STATUS CPABaseComponent::UpdateCalibAxis() {
  for (const auto& list : m_calibrationScans) {
    for (CGCalibScan* scan : list) {
      if (!scan) continue;
      CAxis* x = ContainerAxis(scan->GetScanningMode() == ePlotcore_UT_Sectorial ? axes::kAngleAxis : axes::kVpaAxis);
      if (!x) continue;
      const PLOTCORE_STATUS status = scan->SetAxis(CGScan::eXAxis, x, 0, true);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::UpdateCalibrationStartRange() {
  if (!m_utContainer) return Fail(__LINE__, kPlotcoreMissingObject);
  CAxis* usound = ContainerAxis(axes::kUltrasoundAxis);
  if (!usound) return kPlotcoreUnchanged;
  for (CGCalibScan* scan : m_calibrationScans[eWedgeDelay]) {
    if (!scan) continue;
    PLOTCORE_STATUS status = kPlotcoreDone;
    // The start and end of the axis are read for the group the scan shows, so two scans on
    // different groups would get different limits.
    const double start = usound->GetPos(7, status, scan->GetCurrentGroup());
    if (PlotcoreFailed(status)) continue;
    const double end = usound->GetPos(8, status, scan->GetCurrentGroup());
    if (PlotcoreFailed(status)) continue;
    // SetPositionLimits takes a start and a length, not an end: positions 2 and 10 give (2, 8). An
    // empty or reversed range is passed over, and the scan keeps its former limits.
    if (end - start > 0) scan->SetPositionLimits(start, end - start);
  }
  return kPlotcoreDone;
}

// --- S-scan operations ----------------------------------------------------------------------

PLOTCORE_STATUS CPABaseComponent::UpdateSScanSignal(uint16_t* image, size_t count, uint32_t width, uint32_t height,
                                                    const uint8_t& group) {
  // Only active S-scans of the group are drawn. With none, the image is not even checked and the
  // result is kPlotcoreUnchanged. The size test is made per scan, so earlier scans may already be
  // drawn when a later one fails.
  bool drew = false;
  for (CGSScan* scan : SScansOf(group, true)) {
    const RECT data = scan->GetClientDataRect();
    // A reversed rectangle counts as zero wide; without the clamp, its negative width would become
    // a huge unsigned number. For a data zone of 400 by 300 the image must hold exactly 120000
    // pixels.
    const auto dataWidth = static_cast<uint32_t>(std::max<LONG>(0, data.right - data.left));
    const auto dataHeight = static_cast<uint32_t>(std::max<LONG>(0, data.bottom - data.top));
    // An image of another size would be read past its end or drawn skewed.
    if (!image || width != dataWidth || height != dataHeight ||
        count != static_cast<size_t>(width) * static_cast<size_t>(height)) {
      return Fail(__LINE__, kPlotcoreBadArgument);
    }
    const PLOTCORE_STATUS status = scan->OutputImage(image);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (status == kPlotcoreDone) drew = true;
  }
  return drew ? kPlotcoreDone : kPlotcoreUnchanged;
}

// Inactive S-scans are included, so that they are up to date when a layout shows them.
// OnUpdateSScanPolarLimits does the same for all groups at once.
PLOTCORE_STATUS CPABaseComponent::UpdateContextCursorFromDSP(uint8_t group) {
  return ForEach(SScansOf(group, false), __LINE__, [](CGSScan& s) { return s.UpdatePolarLimits(); });
}

PLOTCORE_STATUS CPABaseComponent::UpdateSScanRotatingCursorLockedState(uint8_t group) {
  if (!ValidGroup(group)) return Fail(__LINE__, kPlotcoreBadArgument);
  // Sends the stored state to the scans and does not change the record.
  for (CGSScan* scan : SScansOf(group, false)) scan->LockRotatingCursorMouseInput(m_groups[group].rotatingCursorLocked);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::SetSScanInterpolation(uint8_t group, bool interpolate) {
  if (!ValidGroup(group)) return kPlotcoreUnchanged;
  // Stored in the record before it is applied, so an S-scan that moves to this group later gets
  // the same state from SetCurrentGroupToSScan.
  m_groups[group].interpolation = interpolate;
  return UpdateSScanInterpolation(group);
}

PLOTCORE_STATUS CPABaseComponent::UpdateSScanInterpolation(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  return ForEach(SScansOf(group, false), __LINE__, [&](CGSScan& s) {
    const PLOTCORE_STATUS status = s.SetInterpolationState(m_groups[group].interpolation);
    return PlotcoreFailed(status) ? status : kPlotcoreDone;
  });
}

PLOTCORE_STATUS CPABaseComponent::UpdateSScanSecondToDistanceMultiplicator(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  for (CGSScan* scan : SScansOf(group, false)) scan->SetSecToDistFactor(m_groups[group].probeToDspMultiplicator);
  return kPlotcoreDone;
}

// Changes the context of all S-scans on the group, active or not. The title and the beam cursor
// are renewed only for scans that report a change, as both follow from the context.
PLOTCORE_STATUS CPABaseComponent::UpdateSScanCurrentContext(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  for (CGSScan* scan : SScansOf(group, false)) {
    if (scan->SetCurrentContext(m_groups[group].currentContext) == kPlotcoreDone) {
      scan->FormatTitle();
      scan->UpdateRotatingCursor(CGSScan::eBeamCursor);
    }
  }
  return kPlotcoreDone;
}

// Called when either the first context or the quantity changes, because the end of the range is
// derived from both.
PLOTCORE_STATUS CPABaseComponent::UpdateSScanFirstAndLastContextIndexs(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  const SContextIndexs last = LastContext(group);
  for (CGSScan* scan : SScansOf(group, false)) scan->SetContextRange(m_groups[group].firstContext, last);
  return kPlotcoreDone;
}

// Gives the active S-scans of a group the axes and mode that its sound path calls for. True depth
// uses the probe axis with the container's second ultrasound axis; the other paths use the first
// ultrasound axis with angle or VPA. It returns kPlotcoreDone only if something changed, and
// UpdateSScanAxisWithMessages relies on that to decide whether to send messages.
PLOTCORE_STATUS CPABaseComponent::UpdateSScanAxis(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  const SPAGroupInformation& record = m_groups[group];
  CAxis* probe = m_axes[eProbeAxis].axis;
  bool changed = false;
  for (CGSScan* scan : SScansOf(group, true)) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    CGSScan::eMode mode = CGSScan::eBeamRows;
    if (record.soundPath == eTrueDepth) {
      CAxis* depth = ContainerAxis(axes::kSecondUltrasoundAxis);
      // If an axis is missing the scan keeps both its axes and its mode, so the mode never changes
      // without the axes that go with it.
      if (!probe || !depth) continue;
      status = scan->Set2Axis(probe, depth, 1);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      if (status == kPlotcoreDone) changed = true;
      if (record.probeAxisType != kScanDirection && record.probeAxisType != kIndexDirection) {
        return Fail(__LINE__, kPlotcoreNotApplicable);
      }
      // The probe axis is shared by the scans, so its type and name are set for this group alone.
      if (probe->SetAxisType(record.probeAxisType, true, group) == kPlotcoreDone) changed = true;
      if (probe->SetName(group, record.probeAxisType == kScanDirection ? m_probeSScanName : m_probeIndexName) ==
          kPlotcoreDone) {
        changed = true;
      }
      mode = CGSScan::eTrueDepthSector;
    } else {
      CAxis* x = ContainerAxis(axes::kUltrasoundAxis);
      CAxis* y = ContainerAxis(scan->GetScanningMode() == ePlotcore_UT_Sectorial ? axes::kAngleAxis : axes::kVpaAxis);
      if (!x || !y) continue;
      status = scan->Set2Axis(x, y, 1);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      if (status == kPlotcoreDone) changed = true;
    }
    // The mode is set after the axes, and only when it differs, so a repeated call with nothing
    // new reports no change.
    if (scan->GetMode() != mode) {
      status = scan->SetMode(mode);
      if (PlotcoreFailed(status)) return Fail(__LINE__, status);
      changed = true;
    }
  }
  if (!changed) return kPlotcoreUnchanged;
  // The start of the probe axis and its links to the coders depend on the type just set, so they
  // are worked out again after the loop, once for the group.
  UpdateProbeAxisStart(group);
  UpdateCoderToProbeLinks(group);
  return kPlotcoreDone;
}

// The messages go out only on a real change. That keeps a repeated event from making the container
// define the S-scan on the DSP again for nothing.
PLOTCORE_STATUS CPABaseComponent::UpdateSScanAxisWithMessages(uint8_t group) {
  const PLOTCORE_STATUS status = UpdateSScanAxis(group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status == kPlotcoreDone) {
    SendToContainer(kProbeAxisUpdateMessage, group, 0);
    SendToContainer(kDefineAgainMessage, group, 0);
  }
  return status;
}

// Spreads the groups over the S-scans: scan i shows group i, and scans beyond the last group
// repeat that group. With two groups and three scans the result is groups 0, 1 and 1.
PLOTCORE_STATUS CPABaseComponent::UpdateSScanCurrentGroupAndContext() {
  if (m_groups.empty()) return kPlotcoreUnchanged;
  const auto last = static_cast<uint8_t>(GetGroupQuantity() - 1);
  for (uint32_t i = 0; i < m_sscans.size(); ++i) {
    uint8_t group = static_cast<uint8_t>(std::min<uint32_t>(i, last));
    // When neither multi-scan layout is shown, the first S-scan is the one that follows the
    // current group. In those layouts it stays on group 0.
    if (i == 0 && !m_multipleShown && !m_patofdShown) group = m_currentGroup;
    const PLOTCORE_STATUS status = SetCurrentGroupToSScan(i, group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return kPlotcoreDone;
}

// Does the full change of group for one S-scan. If the scan is already on the group it stops
// early, so the values below are sent only when the group is new to the scan.
PLOTCORE_STATUS CPABaseComponent::SetCurrentGroupToSScan(uint32_t index, uint8_t group) {
  if (index >= m_sscans.size()) return Fail(__LINE__, kPlotcoreBadArgument);
  CGSScan* scan = m_sscans[index];
  if (!scan || !ValidGroup(group)) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = scan->SetCurrentGroup(group);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (status != kPlotcoreDone) return kPlotcoreUnchanged;
  const SPAGroupInformation& record = m_groups[group];
  // The scan still holds the values of its former group, so each per-group value is replaced from
  // the new record.
  scan->SetCurrentContext(record.currentContext);
  scan->SetContextRange(record.firstContext, LastContext(group));
  scan->SetInterpolationState(record.interpolation);
  scan->SetSecToDistFactor(record.probeToDspMultiplicator);
  SendToContainer(kSendGroupInformationMessage, reinterpret_cast<WPARAM>(scan), 0);
  // Comes last because UpdateSScanAxis finds its scans by group, and this scan counts as one of
  // the group's only after the change above.
  UpdateSScanAxisWithMessages(group);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CPABaseComponent::SendSScanDefineToDsp(uint8_t group) {
  if (!ValidGroup(group)) return kPlotcoreBadArgument;
  const SPAGroupInformation& record = m_groups[group];
  bool defined = false;
  for (CGSScan* scan : SScansOf(group, true)) {
    const uint32_t viewport = scan->GetViewportID();
    // The skip must come before the clamp: the marker for no viewport, turned into a 32-bit long,
    // is -1, which ClampedWord would send as viewport 0.
    if (viewport == kNoViewport) continue;
    const SContextIndexs last = LastContext(group);
    // The DSP takes 16-bit values: nothing wider reaches it unclamped.
    DspUtSScanDefine(ClampedWord(static_cast<long>(viewport)), ClampedWord(static_cast<long>(viewport)),
                     record.firstContext.second, last.second, record.soundPath == eTrueDepth ? 1 : 0,
                     scan->GetInterpolationState() ? 1 : 0);
    // Sent after the definition for the same scan, so the DSP has the S-scan defined before its
    // zoom arrives.
    scan->SendZoomToDSP();
    SendToContainer(kPaletteTableMessage, 0, group);
    defined = true;
  }
  return defined ? kPlotcoreDone : kPlotcoreUnchanged;
}

// --- Multiple S-scan layout, title bar, borders ---------------------------------------------

PLOTCORE_STATUS CPABaseComponent::UpdateMultipleSScanLayout() {
  CGdiLayout* layout = m_layouts[eMultipleSScanLayout];
  if (!layout) return kPlotcoreUnchanged;
  const auto n = static_cast<uint32_t>(std::min<size_t>(GetGroupQuantity(), m_sscans.size()));
  const auto held = static_cast<uint32_t>(layout->GetCurrentScanQuantity());
  if (held == n) return kPlotcoreUnchanged;
  // Shrinking empties the layout and fills it again from the start; growing keeps the scans it
  // already holds and adds the rest.
  if (held > n) layout->RemoveAll();
  for (uint32_t i = 0; i < n; ++i) {
    if (!m_sscans[i]) continue;
    // A scan the layout holds already stays where it is in the list.
    const PLOTCORE_STATUS added = layout->AddScan(m_sscans[i]);
    if (PlotcoreFailed(added)) return Fail(__LINE__, added);
    // Positions depend on the total as well as on the scan's own number, so they are set again for
    // every scan and not only for those just added.
    const PLOTCORE_STATUS status =
        layout->SetScanPosition(m_sscanIds[i], CalculateMultipleGroupLayoutScansPosition(i, n, kMaximumSScans));
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // A single scan needs no common title bar, so the bar is removed again when the count falls
  // below two.
  const PLOTCORE_STATUS status = CreateMultipleSScanLayoutTitleBar(n >= 2);
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  SendToContainer(kReapplyLayoutMessage, static_cast<WPARAM>(m_layoutIds[eMultipleSScanLayout]), 0);
  return kPlotcoreDone;
}

// Creates or restyles the title bar, or destroys it when create is false. Calls can be repeated:
// an existing bar and window are reused, and only the colours, font, text and columns are set
// again.
PLOTCORE_STATUS CPABaseComponent::CreateMultipleSScanLayoutTitleBar(bool create) {
  if (!create) {
    if (m_titleBar) {
      // The window goes before the object that wraps it, and the pointer is cleared because the
      // other title bar methods use it to tell whether the bar exists.
      if (m_titleBar->m_hWnd) m_titleBar->DestroyWindow();
      delete m_titleBar;
      m_titleBar = nullptr;
    }
    return kPlotcoreDone;
  }
  if (!m_titleBar) {
    m_titleBar = new (std::nothrow) CGTitle;
    if (!m_titleBar) return Fail(__LINE__, kPlotcoreMissingObject);
  }
  const uint32_t scheme = SchemeEntry();
  if (!m_titleBar->m_hWnd) {
    if (!m_utContainer) return Fail(__LINE__, kPlotcoreMissingObject);
    RECT rect{0, 0, 0, 0};
    if (m_utContainer->m_hWnd) m_utContainer->GetClientRect(&rect);
    // The bar spans the container's client width and is 20 pixels high at creation.
    rect.bottom = 20;
    m_titleBar->Create(rect, m_utContainer, 0, m_windowType, m_viewportManager);
    m_titleBar->SetBackgroundStyle(CGTitle::eBackgroundPerColumn, 0, 0);
    // Two background colours are enough: index 0 for ordinary columns and index 1 for the column
    // of the current group, as chosen in UpdateTitleBarColumns.
    m_titleBar->SetBackgroundColorQuantity(2);
  }
  if (!m_titleBar->m_hWnd) return Fail(__LINE__, kPlotcoreNoWindow);
  // The bar stays hidden after each call here, and ShowMultipleSScanLayoutTitleBar makes it
  // visible when the layout is applied.
  m_titleBar->ShowWindow(SW_HIDE);
  if (!m_sscans.empty() && m_sscans[0]) {
    CGSScan& first = *m_sscans[0];
    m_titleBar->SetDoubleClickMessageState(true);
    // A double click on the bar reports the window id of the first S-scan, so the receiver can
    // handle it as a click on that scan's title.
    m_titleBar->SetDoubleClickMessageParams(0, static_cast<LPARAM>(m_sscanIds[0]));
    SCompatibleFontSettings font;
    // The font is copied from the first S-scan's title so that both look alike. If that scan has
    // no title or gives no font, the bar keeps its own.
    if (first.GetTitlePtr() && first.GetTitlePtr()->GetFont(font)) m_titleBar->SetFont(font);
    m_titleBar->SetColorListSchemeIndex(m_schemeSet, m_schemeIndex);
    m_titleBar->SetColor(kTitleBarWindow[scheme]);
    m_titleBar->SetBorderColor(kTitleBarBorder[scheme]);
    m_titleBar->SetTextColor(kTitleBarText[scheme]);
    m_titleBar->SetBackgroundColor(1, kTitleBarBackground1[scheme]);
    m_titleBar->SetText(Text(paplot::kStringMultipleSScan));
  }
  UpdateTitleBarColumns();
  return kPlotcoreDone;
}

// One column stands for each group, even where there are more groups than S-scans. With three
// groups and current group 1 the brush indexes are 0, 1, 0. It does nothing without a bar, so
// callers need not test for one.
void CPABaseComponent::UpdateTitleBarColumns() {
  if (!m_titleBar || !m_titleBar->m_hWnd) return;
  m_titleBar->SetColQty(GetGroupQuantity(), false);
  for (uint8_t column = 0; column < GetGroupQuantity(); ++column) {
    m_titleBar->SetColumnBrushIndex(column, column == m_currentGroup ? 1 : 0);
  }
  m_titleBar->Invalidate(FALSE);
}

void CPABaseComponent::ShowMultipleSScanLayoutTitleBar(bool shown) {
  if (!m_titleBar || !m_titleBar->m_hWnd) return;
  // The window is raised without being moved or resized; the flags make the four zeros count for
  // nothing.
  if (shown) {
    ::SetWindowPos(m_titleBar->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_titleBar->ShowWindow(SW_SHOW);
  } else {
    m_titleBar->ShowWindow(SW_HIDE);
  }
}

// Double borders mark the layouts that show several S-scans, thin ones the rest. The redraw is
// held back while the scans change, so one message at the end replaces one for each scan.
PLOTCORE_STATUS CPABaseComponent::UpdateSScansBorderLineStyle() {
  const CGScan::eBorderStyle style = (m_multipleShown || m_patofdShown) ? CGScan::eDoubleBorder : CGScan::eThinBorder;
  uint8_t hold = 0;
  // The address of a local variable is passed, so the container must answer before the call
  // returns. If it does not write anything, the hold counts as 0.
  SendToContainer(kReadRedrawHoldMessage, reinterpret_cast<WPARAM>(&hold), 0);
  SendToContainer(kWriteRedrawHoldMessage, 1, 0);
  bool changed = false;
  for (CGSScan* scan : m_sscans) {
    if (scan && scan->SetBorderStyle(style) == kPlotcoreDone) changed = true;
  }
  // Puts back the value that was read and not simply 0, so a hold already placed by a caller
  // survives this method.
  SendToContainer(kWriteRedrawHoldMessage, hold, 0);
  if (changed) SendToContainer(kRedrawMessage, 0, 0);
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CPABaseComponent::UpdateSScanCurrentGroupIndicator() {
  const uint32_t scheme = SchemeEntry();
  const bool several = m_multipleShown || m_patofdShown;
  for (CGSScan* scan : m_sscans) {
    if (!scan || !scan->IsActive()) continue;
    // With a single S-scan in view there is nothing to tell apart, so it always gets the colour of
    // the current group. Otherwise two scans on the same group are both marked.
    const bool current = !several || scan->GetCurrentGroup() == m_currentGroup;
    scan->SetBorderPenColor(current ? kCurrentGroupBorder[scheme] : kOtherGroupBorder[scheme]);
  }
  return kPlotcoreDone;
}

void CPABaseComponent::ShowSScanDecorations(CGSScan& scan, bool cursorBoxes) {
  for (CGScan::eGraphicalAxisIndex axis : {CGScan::eXAxis, CGScan::eYAxis, CGScan::eZAxis}) {
    scan.ActivateGraphicalAxisObjects(axis, true);
  }
  scan.ShowPalette(true, false);
  // False leaves the boxes as they are and does not hide them.
  if (cursorBoxes) {
    scan.ShowCursorTextBox(0, true);
    scan.ShowCursorTextBox(1, true);
  }
  scan.ShowTitle(true, false);
}

// This layout uses the first S-scan only. Its axes are settled before the axis objects, palette
// and title are switched on.
void CPABaseComponent::OnSScanLayoutApplied(long, long) {
  if (m_sscans.empty() || !m_sscans[0]) return;
  UpdateSScanAxisWithMessages(m_sscans[0]->GetCurrentGroup());
  ShowSScanDecorations(*m_sscans[0], true);
}

void CPABaseComponent::OnMultipleSScanLayoutApplied(long, long) {
  // Set before OnMultipleSScanShown is called, which combines it with the event's value. From here
  // on a false event cannot end the multiple display while the layout is in force.
  m_multipleLayoutApplied = true;
  for (CGSScan* scan : m_sscans) {
    if (!scan || !scan->IsActive()) continue;
    ShowSScanDecorations(*scan, true);
    UpdateSScanAxisWithMessages(scan->GetCurrentGroup());
  }
  OnMultipleSScanShown(true, 0);
  ShowMultipleSScanLayoutTitleBar(true);
}

void CPABaseComponent::OnMultipleSScanLayoutUnApplied(long, long) {
  // Has to be cleared first. If it were still true, the call below with false would leave
  // m_multipleShown set, and the borders and group assignment would stay those of the multiple
  // layout.
  m_multipleLayoutApplied = false;
  for (CGSScan* scan : m_sscans) {
    if (scan) ShowSScanDecorations(*scan, false);
  }
  OnMultipleSScanShown(false, 0);
  ShowMultipleSScanLayoutTitleBar(false);
}

// --- Event handlers -------------------------------------------------------------------------

void CPABaseComponent::OnSetGroupQuantity(long quantity, long) {
  // The quantity is narrowed to 8 bits, so the range is tested on the wide value: 256 would
  // otherwise turn into 0 and 257 into 1.
  if (quantity < 1 || quantity > 255) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  if (PlotcoreFailed(SetGroupQuantity(static_cast<uint8_t>(quantity)))) PlotcoreReport(kSource, __LINE__);
}

void CPABaseComponent::OnCurrentGroupChange(long group, long) {
  const auto g = static_cast<uint8_t>(group);
  if (group < 0 || !ValidGroup(g) || g == m_currentGroup) return;
  // Stored before the four updates because each of them reads it. SetGroupQuantity also calls this
  // handler directly, before it drops group records.
  m_currentGroup = g;
  UpdateCalibrationCurrentGroupAndContext();
  UpdateSScanCurrentGroupAndContext();
  UpdateSScanCurrentGroupIndicator();
  UpdateTitleBarColumns();
}

void CPABaseComponent::OnCurrentContextChange(long group, long packed) {
  const auto g = static_cast<uint8_t>(group);
  if (!ValidGroup(g)) return;
  const SContextIndexs context = Unpacked(packed);
  // An unchanged context ends here, which spares the scans a new title and a cursor update when
  // the container repeats the event.
  if (SameContext(m_groups[g].currentContext, context)) return;
  m_groups[g].currentContext = context;
  UpdateCalibrationCurrentContext(g);
  UpdateSScanCurrentContext(g);
}

void CPABaseComponent::OnContextQuantityChange(long group, long quantity) {
  const auto g = static_cast<uint8_t>(group);
  if (!ValidGroup(g)) return;
  // Limited to 16 bits, so 70000 is kept as 65535 and a negative quantity as 0, which LastContext
  // handles like a single context.
  m_groups[g].contextQuantity = static_cast<uint16_t>(std::clamp<long>(quantity, 0, 0xFFFF));
  UpdateSScanFirstAndLastContextIndexs(g);
}

void CPABaseComponent::OnFirstContextIndexChange(long group, long packed) {
  const auto g = static_cast<uint8_t>(group);
  if (!ValidGroup(g)) return;
  m_groups[g].firstContext = Unpacked(packed);
  UpdateSScanFirstAndLastContextIndexs(g);
}

void CPABaseComponent::OnUpdateStateChange(long, long state) {
  if (state != ePlotcore_Update_Acquisition && state != ePlotcore_Update_Analysis) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  if (state == m_updateState) return;
  m_updateState = static_cast<ePlotcore_Update_State>(state);
  // The state decides which events feed the coder positions, so on a switch the probe axis is
  // placed again for all groups, and whether it can be zoomed is worked out anew.
  for (uint8_t group = 0; group < GetGroupQuantity(); ++group) UpdateProbeAxisStart(group);
  UpdateProbeAxisZoomableState();
}

// Writes both coordinates to every group and moves the probe axis of those that changed. Each
// value is compared with the stored one, not with the last event, so many tiny steps still add up
// to a change once they reach kTolerance.
PLOTCORE_STATUS CPABaseComponent::UpdateCoderPositions(double scan, double index) {
  bool changed = false;
  for (uint8_t group = 0; group < GetGroupQuantity(); ++group) {
    SPAGroupInformation& record = m_groups[group];
    bool groupChanged = false;
    if (std::fabs(record.coderScanPosition - scan) >= kTolerance) {
      record.coderScanPosition = scan;
      groupChanged = true;
    }
    if (std::fabs(record.coderIndexPosition - index) >= kTolerance) {
      record.coderIndexPosition = index;
      groupChanged = true;
    }
    if (groupChanged) {
      UpdateProbeAxisStart(group);
      changed = true;
    }
  }
  return changed ? kPlotcoreDone : kPlotcoreUnchanged;
}

void CPABaseComponent::OnIndexIndexChange(long, double value) {
  if (m_updateState != ePlotcore_Update_Analysis || m_groups.empty()) return;
  // Only the index position is new. The scan position is taken from group 0, which stands for all
  // groups, and handed back unchanged.
  UpdateCoderPositions(m_groups[0].coderScanPosition, value);
}

void CPABaseComponent::OnScanIndexChange(long, double value) {
  if (m_updateState != ePlotcore_Update_Analysis || m_groups.empty()) return;
  UpdateCoderPositions(value, m_groups[0].coderIndexPosition);
}

void CPABaseComponent::OnCoderPositionChange(OBJ_POINT position, int32_t) {
  // The reverse of the test in the two handlers above: during analysis the chosen scan and index
  // positions count, and live coder positions are ignored.
  if (m_updateState == ePlotcore_Update_Analysis || m_groups.empty()) return;
  UpdateCoderPositions(position.x, position.y);
}

void CPABaseComponent::OnColorSchemeChange(long index, long set) {
  if (static_cast<uint8_t>(index) == m_schemeIndex && set == m_schemeSet) return;
  m_schemeIndex = static_cast<uint8_t>(index);
  m_schemeSet = static_cast<int32_t>(set);
  UpdateSScanCurrentGroupIndicator();
}

void CPABaseComponent::OnSoundPathChange(eSoundPath path, uint8_t group) {
  // The range test relies on eHalfPath being the lowest and eFullPath the highest value of the
  // enumeration.
  if (!ValidGroup(group) || path < eHalfPath || path > eFullPath) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  if (m_groups[group].soundPath == path) return;
  // Stored first, because UpdateCalibrationUSoundAxisSoundPath reads the path from the record to
  // choose the unit.
  m_groups[group].soundPath = path;
  for (CGCalibScan* scan : CalibrationScansOf(group)) scan->SetUSoundPath(path);
  UpdateCalibrationUSoundAxisSoundPath(group);
  // The links between coders and probe axis matter only while the S-scans use the probe axis,
  // which is the true-depth case.
  m_links.SetEnable(group, path == eTrueDepth);
}

void CPABaseComponent::OnBeamAndWedgeDelayChange(const SBeamAndWedgeDelayInfo* info, int32_t) {
  // Both the structure and its delay array are needed, so either one missing is reported and no
  // scan is touched.
  if (!info || !info->delays) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  for (CGCalibScan* scan : CalibrationScansOf(info->group)) {
    scan->SetBeamAndWedgeDelays(info->group, info->delays, info->count);
  }
}

void CPABaseComponent::SetInspectionAndPositioning(EGdiInspectionType type, EGdiAxisPositioning scan,
                                                   EGdiAxisPositioning index) {
  // The three event handlers below each replace one value and pass the other two as stored, so
  // this one comparison filters out repeats for all of them.
  if (type == m_inspectionType && scan == m_scanPositioning && index == m_indexPositioning) return;
  m_inspectionType = type;
  m_scanPositioning = scan;
  m_indexPositioning = index;
  // Inspection type and positioning are not per group, so every S-scan gets them, active or not.
  for (CGSScan* s : m_sscans) {
    if (s) s->SetInspectionTypeAndPositioning(m_inspectionType, m_scanPositioning, m_indexPositioning);
  }
  UpdateProbeAxisZoomableState();
}

void CPABaseComponent::OnInspectionTypeChange(uint32_t type, int32_t) {
  // The value is still unsigned here, so this single test covers all numbers outside the
  // enumeration before the cast.
  if (type >= static_cast<uint32_t>(kGdiInspectionTypeCount)) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  SetInspectionAndPositioning(static_cast<EGdiInspectionType>(type), m_scanPositioning, m_indexPositioning);
}

void CPABaseComponent::OnScanAxisPositioningChange(uint32_t positioning, int32_t) {
  if (positioning >= static_cast<uint32_t>(kGdiAxisPositioningCount)) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  SetInspectionAndPositioning(m_inspectionType, static_cast<EGdiAxisPositioning>(positioning), m_indexPositioning);
}

void CPABaseComponent::OnIndexAxisPositioningChange(uint32_t positioning, int32_t) {
  if (positioning >= static_cast<uint32_t>(kGdiAxisPositioningCount)) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  SetInspectionAndPositioning(m_inspectionType, m_scanPositioning, static_cast<EGdiAxisPositioning>(positioning));
}

// The pointer to member lets the offset and resolution handlers share one path. It returns true
// only for a stored change, so a caller can go on to inform the scans on that basis.
bool CPABaseComponent::ChangeGroupValue(uint8_t group, double SPAGroupInformation::*field, double value,
                                        bool tolerant) {
  if (!ValidGroup(group)) {
    PlotcoreReport(kSource, __LINE__);
    return false;
  }
  double& stored = m_groups[group].*field;
  // In the tolerant case the old value stays stored when the difference is small, so a slow drift
  // is noticed once it reaches kTolerance from the last stored value. The exact case reacts to any
  // difference.
  if (tolerant ? std::fabs(stored - value) < kTolerance : stored == value) return false;
  stored = value;
  UpdateProbeAxisStart(group);
  return true;
}

void CPABaseComponent::OnIndexOffsetChange(uint8_t group, double offset) {
  // False means either no real change or a group out of range, and in both cases the S-scans are
  // left alone. The record is updated even when no S-scan shows the group.
  if (!ChangeGroupValue(group, &SPAGroupInformation::indexOffset, offset, true)) return;
  for (CGSScan* scan : SScansOf(group, false)) scan->SetIndexOffset(offset);
}

void CPABaseComponent::OnScanOffsetChange(uint8_t group, double offset) {
  if (!ChangeGroupValue(group, &SPAGroupInformation::scanOffset, offset, true)) return;
  for (CGSScan* scan : SScansOf(group, false)) scan->SetScanOffset(offset);
}

void CPABaseComponent::OnCoderXResolutionChange(uint8_t group, double resolution) {
  ChangeGroupValue(group, &SPAGroupInformation::coderXResolution, resolution, false);
}

void CPABaseComponent::OnCoderYResolutionChange(uint8_t group, double resolution) {
  ChangeGroupValue(group, &SPAGroupInformation::coderYResolution, resolution, false);
}

void CPABaseComponent::OnSkewAngleChangeChange(uint8_t group, double angle) {
  // Negative or huge angles never wrap into the unsigned whole units the S-scans take.
  const double whole = std::trunc(std::clamp(angle, 0.0, 4294967295.0));
  if (PlotcoreFailed(SetInterfaceSkewAngle(group, static_cast<unsigned long>(whole)))) {
    PlotcoreReport(kSource, __LINE__);
  }
}

void CPABaseComponent::OnScanningModeChange(uint8_t group, int32_t) {
  // The scanning mode affects three choices: the true-depth unit of the calibration axis, the
  // vertical axis of the S-scans, and the horizontal axis of the calibration scans. Each has its
  // own update here.
  UpdateCalibrationUSoundAxisSoundPath(group);
  // The S-scans of the named group are the ones whose axes depend on its scanning mode.
  if (ValidGroup(group)) UpdateSScanAxisWithMessages(group);
  UpdateCalibAxis();
}

// Shared by both multi-scan displays. An unchanged flag ends it at once, so borders, groups and
// messages are handled only on a real switch.
void CPABaseComponent::OnLayoutShownChange(bool& flag, bool shown) {
  if (flag == shown) return;
  // Written through the reference before the updates, because they read m_multipleShown and
  // m_patofdShown to choose the borders, groups and colours.
  flag = shown;
  UpdateSScansBorderLineStyle();
  // Comes before the indicator and the messages below, as it may move S-scans to other groups and
  // both depend on the group each scan ends up with.
  UpdateSScanCurrentGroupAndContext();
  UpdateSScanCurrentGroupIndicator();
  for (CGSScan* scan : m_sscans) {
    if (scan && scan->IsActive()) SendToContainer(kProbeAxisUpdateMessage, scan->GetCurrentGroup(), 0);
  }
}

void CPABaseComponent::OnUpdatePATOFDLayoutShown(bool shown, int32_t) { OnLayoutShownChange(m_patofdShown, shown); }

void CPABaseComponent::OnMultipleSScanShown(bool shown, int32_t) {
  // A layout in force outweighs the event, so the multiple display ends only when the event says
  // so and the layout has been taken away.
  OnLayoutShownChange(m_multipleShown, shown || m_multipleLayoutApplied);
}

void CPABaseComponent::OnUpdateCalibrationLimits(uint32_t, int32_t) {
  if (PlotcoreFailed(UpdateCalibrationStartRange())) PlotcoreReport(kSource, __LINE__);
}

void CPABaseComponent::OnCalibrationScansAxis(uint32_t, int32_t) {
  if (PlotcoreFailed(UpdateCalibAxis())) PlotcoreReport(kSource, __LINE__);
}

void CPABaseComponent::OnUpdateSScanAxis(uint8_t group, int32_t) {
  // An unknown group comes back as a failure from the update, so it needs no test of its own here.
  if (PlotcoreFailed(UpdateSScanAxisWithMessages(group))) PlotcoreReport(kSource, __LINE__);
}

void CPABaseComponent::OnDSPSScanParamChange(uint8_t group, int32_t) {
  // No S-scan to define is not a failure, so the event passes without a report when the group is
  // not on view.
  if (PlotcoreFailed(SendSScanDefineToDsp(group))) PlotcoreReport(kSource, __LINE__);
}

void CPABaseComponent::OnUpdateSScanPolarLimits(uint32_t, int32_t) {
  // The event names no group, so all S-scans renew their polar limits, including inactive ones.
  for (CGSScan* scan : m_sscans) {
    if (scan) scan->UpdatePolarLimits();
  }
}
