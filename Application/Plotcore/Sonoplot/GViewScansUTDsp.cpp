// The ultrasound scans container and the DSP: the view ports it draws into, the height of its
// video area, the scan definitions it is sent and the probe-axis message to the owner.
#include <algorithm>
#include <cmath>
#include <string>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GScan.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GViewScansUT.h"
#include "Application/Plotcore/Sonoplot/GViewScansUTReport.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Videochip/Videochip.h"

namespace {

using sonoplot::Fail;

// AdjustVIPHeight leaves out its scan search for this layout, so the video area gets height 0.
constexpr uint32_t kAnalysisOnlyLayout = 3002;
constexpr int32_t kUltrasoundPathAxisType = 16;
// DSP coordinates start this far right of and below the container window's corner.
constexpr LONG kDspOrigin = 20;
// Upper bound applied after scaling to output units. It is even itself, so capping cannot undo the
// rounding to an even height.
constexpr int64_t kMaxVIPHeight = 400;
constexpr DWORD kBScanDefinitionFixedValue = 3;

// Drops the fraction towards zero and clamps to the 32-bit range, because casting a double outside
// that range is undefined in C++. The negated comparison also catches NaN, which gives INT32_MIN.
// So 12.9 becomes 12 and -12.9 becomes -12.
int32_t Truncated(double value) {
  const double t = std::trunc(value);
  if (!(t >= INT32_MIN)) return INT32_MIN;
  if (t > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(t);
}

bool IsPositioned(EGdiAxisPositioning positioning) {
  return positioning == eGdiPositioningEncoder1 || positioning == eGdiPositioningEncoder2;
}

}  // namespace

// A type id of 0 stands for a type that is not set, so the tests against 0 keep it from matching a
// scan. The B-scan counts only during acquisition, so a change of update state alters the result
// for the same scan, and with it the numbering and the view port list.
bool CGViewScansUT::IsDspDrawnType(uint32_t typeId) const {
  return (m_ascanTypeId != 0 && typeId == m_ascanTypeId) || (m_sscanTypeId != 0 && typeId == m_sscanTypeId) ||
         (typeId == kBScanTypeId && GetUpdateState() == ePlotcore_Update_Acquisition);
}

// Numbers run on from the first pass into the second without a gap. With active scans listed as C,
// A, S, the A-scan gets 0, the S-scan 1 and the C-scan 2. An inactive scan uses up no number. A
// record without a scan ends the numbering at once, and the scans not yet reached keep the number
// they had.
void CGViewScansUT::AdjustViewportID() {
  uint32_t next = 0;
  // The scans the DSP draws take the first numbers, the other active scans the next ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan) {
        Fail(__LINE__, kPlotcoreMissingObject);
        return;
      }
      CGScan* scan = record->scan;
      // Pass 0 takes the scans the DSP draws and pass 1 the others, so a scan is handled in
      // exactly one of the passes.
      if (IsDspDrawnType(scan->GetScanTypeID()) != (pass == 0)) continue;
      if (!scan->IsActive()) {
        scan->SetViewportID(kNoViewport);
        continue;
      }
      // A scan drawn by the DSP that is about to get number 8 or higher is reported, but it is
      // still given that number.
      if (pass == 0 && next > 7) PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
      scan->SetViewportID(next++);
    }
  }
}

// Sets the video height to 0 and fills the buffer before the scans move, then lays out in
// dependent order: the base class first, next the overlays and tools, then the DSP view ports and
// last the real video height. Before the container is created there is nothing to lay out.
PLOTCORE_STATUS CGViewScansUT::RecalcLayout() {
  try {
    if (!m_created) return kPlotcoreUnchanged;
    DspSetVIPHeight(0);
    FillVideoBuffer(0);
    PLOTCORE_STATUS status = CGViewScans::RecalcLayout();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    if (status == kPlotcoreUnchanged) return status;
    for (SScanOwner* record : m_scans) {
      if (!record || !record->scan || !record->scan->IsActive()) continue;
      RECT place{};
      SONOPLOT_CHECK(GetFormatedRect(record->scan->GetQuadPos(), place));
      record->scan->SetOverlayRect(place);
      SONOPLOT_CHECK(record->scan->UpdateToolsPos());
    }
    if (m_hWnd) UpdateWindow();
    // Both calls read the data rectangles of the scans, so they have to follow the base class
    // layout. AdjustVIPHeight replaces the height of 0 set at the start.
    SONOPLOT_CHECK(AdjustDSPLayout());
    SONOPLOT_CHECK(AdjustVIPHeight());
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// Builds the list of view ports the DSP should have and compares it with the list last defined.
// Only a difference leads to work: the existing view ports are all removed and the wanted ones
// defined again, each followed by its scan definition.
PLOTCORE_STATUS CGViewScansUT::AdjustDSPLayout() {
  try {
    RECT window{};
    if (m_hWnd) GetWindowRect(&window);
    // The X axis of the first A-scan decides the flag of every A-scan view port, whichever group
    // that view port shows.
    CGScan* firstAScan = FirstOfType(m_ascanTypeId);
    std::vector<SDSPViewPortInfo> records;
    for (size_t i = 0; i < m_utScans.size(); ++i) {
      CGScan* scan = m_utScans[i] ? m_utScans[i]->scan : nullptr;
      if (!scan || !scan->IsActive() || scan->GetViewportID() == kNoViewport) continue;
      const uint32_t type = scan->GetScanTypeID();
      if (!IsDspDrawnType(type)) continue;
      SDSPViewPortInfo info;
      // The index into m_utScans is kept so that the second loop can find the scan again, so the
      // list must not change between the two loops.
      info.scanIndex = static_cast<int32_t>(i);
      info.scanType = type;
      info.viewportId = static_cast<uint16_t>(scan->GetViewportID());
      if (type == m_ascanTypeId) {
        CAxis* axis = firstAScan ? firstAScan->GetAxis(CGScan::eXAxis, 0) : nullptr;
        if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
        CAxis::eAxisType axisType = CAxis::eAxisNone;
        SONOPLOT_CHECK(axis->GetAxisType(axisType, firstAScan->GetCurrentGroup()));
        info.flag = axisType != kUltrasoundPathAxisType;
      }
      const RECT data = scan->GetDataRect();
      // Makes the rectangle relative to the container window, less the DSP origin. With the
      // window's left edge at 100 and the data's at 150, dx is -120 and the view port starts at
      // 30.
      const LONG dx = -kDspOrigin - window.left, dy = -kDspOrigin - window.top;
      info.rect = RECT{data.left + dx, data.top + dy, data.right + dx, data.bottom + dy};
      records.push_back(info);
    }
    // m_dspViewPorts mirrors what was last defined, so an equal list means that neither view ports
    // nor definitions need sending.
    if (records == m_dspViewPorts) return kPlotcoreUnchanged;
    // The quantity is read once before the removals begin, so the loop bound does not follow them.
    const WORD defined = DspUtRequestViewPortQuantity();
    for (WORD viewport = 0; viewport < defined; ++viewport) DspUtViewPortRemove(viewport);
    // Emptied here and refilled one record at a time after each success. If a step fails, the
    // shorter list differs from the wanted one at the next call, and the whole set is defined
    // again.
    m_dspViewPorts.clear();
    bool sscanDefined = false;
    for (const SDSPViewPortInfo& info : records) {
      SONOPLOT_CHECK(SetDSPViewPort(info.viewportId, info.rect, info.flag));
      CGScan* scan = m_utScans[static_cast<size_t>(info.scanIndex)]->scan;
      if (info.scanType == m_ascanTypeId) {
        // The A-scan and S-scan definitions go through their request queues and may be held back
        // while locked. The B-scan below is sent directly, whatever its lock says, and with a
        // clear of all scans.
        SendDSPAScanDefinition(scan->GetCurrentGroup(), false);
      } else if (info.scanType == kBScanTypeId) {
        SONOPLOT_CHECK(SendBScanDefineToDsp(scan->GetCurrentGroup(), true));
      } else {
        SendDSPSScanDefinition(scan->GetCurrentGroup(), false);
        sscanDefined = true;
      }
      m_dspViewPorts.push_back(info);
    }
    // Fired once after the loop, however many S-scans were defined.
    if (sscanDefined) m_sscanPolarLimitsUpdate.Fire(0, 0);
    DspUtDisplayErase();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CGViewScansUT::ShowDSPRefusal(const std::u16string& text) { CMessagesWrapper::DebugMsg(CString(text.c_str())); }

// Scales the rectangle from screen to output units and truncates each edge, so a left edge of 31
// at a factor of 0.5 becomes 15. When the DSP refuses the view port, the scaled values are shown
// in a message and a status other than done is returned.
PLOTCORE_STATUS CGViewScansUT::SetDSPViewPort(uint16_t viewportId, const RECT& rect, bool flag) {
  const double x = GetScreenToOutputMultiplicatorX(), y = GetScreenToOutputMultiplicatorY();
  const RECT scaled{Truncated(rect.left * x), Truncated(rect.top * y), Truncated(rect.right * x),
                    Truncated(rect.bottom * y)};
  if (DspUtViewPortDefine(viewportId, scaled, flag ? 1 : 0)) return kPlotcoreDone;
  PlotcoreReport(sonoplot::ContainerSource(), __LINE__);
  const std::string text = "DspUtViewPortDefine failed : Parameter are : \r\nTop : " + std::to_string(scaled.top) +
                           "\r\nLeft : " + std::to_string(scaled.left) + "\r\nBottom : " +
                           std::to_string(scaled.bottom) + "\r\nRight : " + std::to_string(scaled.right);
  // Widening char by char is enough, since the text consists of ASCII characters only.
  ShowDSPRefusal(std::u16string(text.begin(), text.end()));
  return static_cast<PLOTCORE_STATUS>(0x80040001);
}

// The status is done in every case, so callers must look at `found`. It stays false when no active
// scan has this window id or when that scan has no view port. A record without a scan ends the
// search.
PLOTCORE_STATUS CGViewScansUT::DspViewPortId(uint32_t windowId, bool& found, uint32_t& viewportId) {
  viewportId = kNoViewport;
  found = false;
  for (SScanOwner* record : m_scans) {
    if (!record || !record->scan) break;
    if (record->scan->GetWndID() != windowId || !record->scan->IsActive()) continue;
    viewportId = record->scan->GetViewportID();
    found = viewportId != kNoViewport;
    break;
  }
  return kPlotcoreDone;
}

// The height reaches from the container's top to the lowest scan window's bottom, less the gap
// between window top and data top. With container top 100, largest bottom 500, window top 120 and
// data top 150, it is 500 - 100 - 30 = 370. A factor of 0.5 makes that 185, rounded up to 186.
PLOTCORE_STATUS CGViewScansUT::AdjustVIPHeight() {
  try {
    int64_t height = 0;
    if (GetLayout() != kAnalysisOnlyLayout) {
      const bool live = GetUpdateState() == ePlotcore_Update_Acquisition;
      bool any = false;
      LONG largestBottom = 0, smallestDataTop = 0, smallestWindowTop = 0;
      for (SScanOwner* record : m_utScans) {
        CGScan* scan = record ? record->scan : nullptr;
        if (!scan || !scan->IsActive()) continue;
        const uint32_t type = scan->GetScanTypeID();
        const bool ascan = m_ascanTypeId != 0 && type == m_ascanTypeId;
        const bool bscan = type == kBScanTypeId && live;
        // In the PA-TOFD layout during analysis the S-scans do not count towards the height,
        // although IsDspDrawnType still accepts them.
        const bool sscan = m_sscanTypeId != 0 && type == m_sscanTypeId &&
                           !(GetLayout() == kPATOFDLayout && GetUpdateState() == ePlotcore_Update_Analysis);
        if (!ascan && !bscan && !sscan) continue;
        RECT place{};
        if (scan->m_hWnd) scan->GetWindowRect(&place);
        const RECT data = scan->GetDataRect();
        // The first scan found seeds all three extremes. Without `any`, the starting zeros would
        // win the comparisons for tops above 0. The two smallest tops may come from different
        // scans.
        largestBottom = any ? std::max(largestBottom, place.bottom) : place.bottom;
        smallestWindowTop = any ? std::min(smallestWindowTop, place.top) : place.top;
        smallestDataTop = any ? std::min(smallestDataTop, data.top) : data.top;
        any = true;
      }
      if (any) {
        RECT window{};
        if (m_hWnd) GetWindowRect(&window);
        // Computed in 64 bits, so the differences of LONG coordinates cannot overflow.
        height = int64_t{largestBottom} - window.top - (int64_t{smallestDataTop} - smallestWindowTop);
      }
    }
    // The order matters: scale and truncate, lift negatives to 0, round odd values up, then cap.
    // So 399 becomes 400, and 401 becomes 402 and then 400.
    height = static_cast<int64_t>(std::trunc(static_cast<double>(height) * GetScreenToOutputMultiplicatorY()));
    if (height < 0) height = 0;
    if (height % 2 != 0) ++height;
    if (height > kMaxVIPHeight) height = kMaxVIPHeight;
    DspSetVIPHeight(static_cast<DWORD>(height));
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// The definition requests.

namespace {

// Gives back the previous lock state, so a caller can restore it later. The queue stores the
// opposite sense, `enabled`. Unlocking sends nothing by itself: the intercepted groups wait for a
// request with flush.
bool SetLocked(bool& enabled, bool locked) {
  const bool previous = !enabled;
  enabled = !locked;
  return previous;
}

// Keeps a group once, at the place of its first request. The quantities reported below therefore
// count waiting groups, not the requests made for them.
void Intercept(std::vector<uint8_t>& groups, uint8_t group) {
  if (std::find(groups.begin(), groups.end(), group) == groups.end()) groups.push_back(group);
}

}  // namespace

bool CGViewScansUT::SetDSPAScanDefineLockedState(bool locked) { return SetLocked(m_ascanDefinitions.enabled, locked); }
bool CGViewScansUT::SetDSPBScanDefineLockedState(bool locked) { return SetLocked(m_bscanDefinitions.enabled, locked); }
bool CGViewScansUT::SetDSPSScanDefineLockedState(bool locked) { return SetLocked(m_sscanDefinitions.enabled, locked); }
bool CGViewScansUT::SetProbeAxisUpdateMessageLockedState(bool locked) {
  return SetLocked(m_probeAxisMessages.enabled, locked);
}
uint32_t CGViewScansUT::GetDSPAScanDefineInterceptedRequestQuantity() const {
  return static_cast<uint32_t>(m_ascanDefinitions.groups.size());
}
uint32_t CGViewScansUT::GetDSPBScanDefineInterceptedRequestQuantity() const {
  return static_cast<uint32_t>(m_bscanDefinitions.groups.size());
}
uint32_t CGViewScansUT::GetDSPSScanDefineInterceptedRequestQuantity() const {
  return static_cast<uint32_t>(m_sscanDefinitions.groups.size());
}
uint32_t CGViewScansUT::GetProbeAxisUpdateMessageInterceptedRequestQuantity() const {
  return static_cast<uint32_t>(m_probeAxisMessages.groups.size());
}

namespace {

// Carries out one request, or all intercepted ones with flush, or intercepts it while locked.
template <typename Action>
void Request(bool enabled, std::vector<uint8_t>& groups, uint8_t group, bool flush, Action action) {
  // The lock comes before flush: a flush request made while locked is queued like any other.
  if (!enabled) {
    Intercept(groups, group);
    return;
  }
  // Only this path uses `group`. With flush it is ignored, and just the queued groups are carried
  // out.
  if (!flush) {
    action(group);
    return;
  }
  // The queue is moved out and cleared before any action runs. A request made from within an
  // action then goes to the emptied queue and cannot disturb this loop.
  const std::vector<uint8_t> queued = std::move(groups);
  groups.clear();
  for (uint8_t queuedGroup : queued) action(queuedGroup);
}

}  // namespace

void CGViewScansUT::SendDSPAScanDefinition(uint8_t group, bool flush) {
  Request(m_ascanDefinitions.enabled, m_ascanDefinitions.groups, group, flush,
          [this](uint8_t g) { m_dspAScanParamChange.Fire(g, 0); });
}

void CGViewScansUT::SendDSPSScanDefinition(uint8_t group, bool flush) {
  Request(m_sscanDefinitions.enabled, m_sscanDefinitions.groups, group, flush,
          [this](uint8_t g) { m_dspSScanParamChange.Fire(g, 0); });
}

void CGViewScansUT::SendProbeAxisUpdateMessage(uint8_t group, bool flush) {
  Request(m_probeAxisMessages.enabled, m_probeAxisMessages.groups, group, flush, [this](uint8_t g) {
    // Without a parent there is no one to tell.
    if (m_parent && m_parent->m_hWnd) m_parent->SendMessage(plotcore_msg::kProbeAxisUpdate, g, 0);
  });
}

// Keeps its own queue handling because a B-scan request also carries the clear flag. Requests for
// one group merge: group 2 asked first without and then with the clear leaves a single entry that
// clears, and a later request without it does not take the flag back.
PLOTCORE_STATUS CGViewScansUT::SendDSPBScanDefinition(uint8_t group, bool flush, bool clearAllScans) {
  SDefinitionQueue& queue = m_bscanDefinitions;
  if (!queue.enabled) {
    const auto found = std::find(queue.groups.begin(), queue.groups.end(), group);
    if (found != queue.groups.end()) {
      const size_t index = static_cast<size_t>(found - queue.groups.begin());
      if (clearAllScans) queue.clearAll[index] = true;
      return kPlotcoreUnchanged;
    }
    // Both vectors grow and are cleared together, since the same index links a group to its flag.
    queue.groups.push_back(group);
    queue.clearAll.push_back(clearAllScans);
    return kPlotcoreDone;
  }
  if (!flush) {
    SONOPLOT_CHECK(SendBScanDefineToDsp(group, clearAllScans));
    return kPlotcoreDone;
  }
  // A failure keeps the whole queue, the definitions already sent included.
  for (size_t i = 0; i < queue.groups.size(); ++i) SONOPLOT_CHECK(SendBScanDefineToDsp(queue.groups[i], queue.clearAll[i]));
  queue.groups.clear();
  queue.clearAll.clear();
  return kPlotcoreDone;
}

// Gives 1 when the scan axis follows no encoder, whatever the index axis does, 2 when only the
// scan axis follows one, and 4 when both do.
uint8_t CGViewScansUT::GetBScanSynchroSource() const {
  if (!IsPositioned(GetScanAxisPositioning())) return 1;
  return IsPositioned(GetIndexAxisPositioning()) ? 4 : 2;
}

// Sends nothing unless the B-scan is active, shows this group and has a view port. A flushed queue
// may therefore hold groups that pass through here unchanged.
PLOTCORE_STATUS CGViewScansUT::SendBScanDefineToDsp(uint8_t group, bool clearAllScans) {
  try {
    if (!m_bscan || !m_bscan->IsActive() || m_bscan->GetCurrentGroup() != group ||
        m_bscan->GetViewportID() == kNoViewport) {
      return kPlotcoreUnchanged;
    }
    SContextIndexs context;
    SONOPLOT_CHECK(GetCurrentContextIndex(group, context));
    // Zero-initialised, so any part not filled below goes out as 0.
    TDspBScanDefine define{};
    define.words[0] = context.second;
    define.words[1] = kBScanDefinitionFixedValue;
    define.words[2] = GetBScanSynchroSource();
    define.words[3] = GetCompressionValidation();
    const WORD viewport = static_cast<WORD>(m_bscan->GetViewportID());
    DspUtBScanDefine(viewport, viewport, &define);
    if (auto* bscan = dynamic_cast<CGBScan*>(m_bscan)) SONOPLOT_CHECK(bscan->SendZoomToDSP());
    SONOPLOT_CHECK(CalculDSPPaletteLUT(group, false));
    // Comes last, so a failure in the zoom or the palette returns before the scans are cleared.
    if (clearAllScans) DspUTClearAllScans();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}
