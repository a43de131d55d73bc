/*
 * Keeps what an ultrasound scan window derives from its axes, rulers, patch size and mode in step
 * with them: the X and Y position tables, the 16-bit colours, the Y resolution and the zoom. Many
 * overrides let CGScanUT act first, return early on failure, then recompute what depends on the
 * change. UpdateLUT only works out a table's parameters and marks it pending; RequestLUTIndex
 * later exchanges the table in the pool. Zoom leaves by two routes: a record sent to the parent
 * window, and a pair of commands to the signal processor.
 */
#include "Application/Plotcore/Sonoplot/GBScan.h"

#include <cmath>
#include <limits>
#include <new>

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Application/Foundation/Drawlayer/CDrawingInterfaceHDC.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/Sonoplot/GBScanReport.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Application/Plotcore/TickGenerator.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Platform/Mfc/GdiObject.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

namespace axes = sonoplot::axes;
// Doubles closer than this count as equal. It also serves as the smallest usable converter factor
// and the smallest zoom window.
constexpr double kTolerance = 5e-10;
constexpr int kXDataCursor = 4;
constexpr int kYDataCursor = 5;
// Change bits of a ruler zoom bar: the axis limits (1, 2) and the ruler limits (4, 8).
constexpr uint32_t kRulerChanges = 0x0C;
// All four limit bits, 1 + 2 + 4 + 8 = 15. Any one of them moves entries on the screen and so
// calls for new tables, while only the ruler pair also sends a zoom.
constexpr uint32_t kLimitChanges = 0x0F;
// Contains the limit bits, so passing it refreshes tables and arcs even though no limit has moved.
constexpr uint32_t kAllChanges = 0x7F;
// Pixels given to entries before and beyond the data area.
constexpr int16_t kBeforeScreen = -2;
// One past the last column of an 800-pixel screen, and likewise 601 for the rows, so such entries
// fall outside what can be seen.
constexpr int16_t kAfterScreenX = 801;
constexpr int16_t kAfterScreenY = 601;
constexpr double kNanoseconds = 1e9;
constexpr double kMillimetres = 1000;

// True for either direction of the scanned patch. A missing axis counts as no patch axis, so
// callers need not test for null.
bool IsPatchAxis(CAxis* axis) {
  return axis && (axis->GetRegisteredID() == axes::kScanAxis || axis->GetRegisteredID() == axes::kIndexAxis);
}

// The DSP takes unsigned 32-bit zoom bounds: anything outside is held at the nearest bound.
DWORD ToDspWord(double value, bool& clamped) {
  clamped = false;
  // Written as a negation so that NaN is caught along with negative values. Converting either to
  // an unsigned word would be undefined behaviour.
  if (!(value >= 0)) {
    clamped = true;
    return 0;
  }
  if (value > 4294967295.0) {
    clamped = true;
    return 0xFFFFFFFF;
  }
  // In range, the fraction is simply cut off: 2000.5 becomes 2000. Callers who want rounding add
  // the half beforehand.
  return static_cast<DWORD>(value);
}

}  // namespace

CGBScan::CGBScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources,
                 CAScanDataProcessorUltrasound* processor)
    : CGScanUT(scanTypeId, x, y, z, resources, processor) {
  // This one is only a starting value: UpdateZoomOnObjectState switches it on and off with the
  // axes and the update state.
  m_zoomTypes[eZoomCentredOnObject] = true;
  m_zoomTypes[eZoomStartEndOnce] = true;
  m_zoomTypes[eZoomStartEndOnceAgain] = true;
}

// The z-order is told about each arc while the arc still exists; deleting first would pass it a
// dangling pointer. Create may have stopped early, so null entries are skipped. The position
// tables go back to the pool last.
CGBScan::~CGBScan() {
  for (CGHyperbolicCursor*& cursor : m_hyperbolic) {
    if (!cursor) continue;
    SetZOrderedObjectIndex(cursor, -1);
    delete cursor;
    cursor = nullptr;
  }
  ReleaseLUTs();
}

void CGBScan::ReleaseLUTs() {
  for (SLUTInfo* info : {&m_xLUT, &m_yLUT}) {
    if (info->index == kNoTable) continue;
    unsigned long held = static_cast<unsigned long>(info->index);
    if (!m_lutPool || !m_lutPool->ReleaseLUT(held)) PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    // Cleared even when the release failed, so the same index is never given back twice.
    info->index = kNoTable;
  }
}

bool CGBScan::IsEncoderPositioning() const {
  return m_positioning == eGdiPositioningEncoder1 || m_positioning == eGdiPositioningEncoder2;
}

// --- Plain settings -------------------------------------------------------------------------

bool CGBScan::SetMode(ePlotcore_BScan_Mode mode) {
  if (mode < 0 || mode >= ePlotcore_BScan_Mode_None) return false;
  m_mode = mode;
  return true;
}

// The title depends on the type and is formatted again. SetPatchSize reads the type to tell lines
// from depth, so the type has to be set before the patch size.
PLOTCORE_STATUS CGBScan::SetType(ePlotcore_BScan_Type type) {
  if (type < 0 || type >= ePlotcore_BScan_None) return sonoplot::BScanFail(__LINE__, kPlotcoreBadArgument);
  if (type == m_type) return kPlotcoreUnchanged;
  m_type = type;
  const PLOTCORE_STATUS status = FormatTitle();
  return PlotcoreFailed(status) ? sonoplot::BScanFail(__LINE__, status) : kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::SetScanAxisPositioning(EGdiAxisPositioning positioning) {
  if (positioning < 0 || positioning > 5) return sonoplot::BScanFail(__LINE__, kPlotcoreBadArgument);
  if (positioning == m_positioning) return kPlotcoreUnchanged;
  m_positioning = positioning;
  // Encoder positioning on a live scan affects the zoom area. In the other cases the time axis may
  // need a new range, and CalculateSampleAxisDims does nothing unless positioning is by time.
  const PLOTCORE_STATUS status = IsEncoderPositioning() && IsLive() ? UpdateZoomArea() : CalculateSampleAxisDims();
  return PlotcoreFailed(status) ? sonoplot::BScanFail(__LINE__, status) : kPlotcoreDone;
}

// Answers 1 for a change and 0 for none, not a PLOTCORE_STATUS.
int32_t CGBScan::SetEnvelope(int32_t envelope) {
  if (envelope == m_envelope) return 0;
  m_envelope = envelope;
  return 1;
}

PLOTCORE_STATUS CGBScan::SetDistanceFactor(double factor) {
  if (std::fabs(factor - m_distanceFactor) < kTolerance) return kPlotcoreUnchanged;
  // Scan zooms go to the processor divided by the factor.
  if (!(factor > 0)) return sonoplot::BScanFail(__LINE__, kPlotcoreBadArgument);
  // No zoom is sent from here: the new factor counts from the next call of GetDSPScanZoomValues.
  // The arcs keep their own copy of the setting and are told at once.
  m_distanceFactor = factor;
  for (CGHyperbolicCursor* cursor : m_hyperbolic) {
    if (!cursor) continue;
    const PLOTCORE_STATUS status = cursor->SetDistanceFactor(factor);
    if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::SetPRF(uint32_t linesPerSecond) {
  // The limit is applied before the value is narrowed to a byte. A bare cast would turn 300 lines
  // per second into 44.
  const uint8_t rate = static_cast<uint8_t>(linesPerSecond >= kMaximumLineRate ? kMaximumLineRate : linesPerSecond);
  if (rate == m_lineRate) return kPlotcoreUnchanged;
  m_lineRate = rate;
  const PLOTCORE_STATUS status = CalculateSampleAxisDims();
  return PlotcoreFailed(status) ? sonoplot::BScanFail(__LINE__, status) : kPlotcoreDone;
}

// Entry 0 of the colour table stands for missing data. It is replaced directly, without rebuilding
// the rest, and the 24-bit colour is kept so that UpdateColorPaletteLUT can restore the entry
// after loading a palette.
PLOTCORE_STATUS CGBScan::SetNoDataColor(COLORREF color) {
  m_noDataColor = color;
  m_colorTable[0] = CColorUtil::Convert24BitTo16Bit(color);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::SetCompRatio(double ratio, bool force) {
  // With force set, an equal ratio still goes through and the zoom area is sent again.
  if (std::fabs(ratio - m_compressionRatio) < kTolerance && !force) return kPlotcoreUnchanged;
  // A negative ratio is reported but not refused: the window falls back to 1.0, which means no
  // compression.
  if (ratio < 0) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    ratio = 1.0;
  }
  // Going from 2 to 4 takes this branch; going from 1 to 2 or from 2 to 1 does not, because one
  // side is uncompressed.
  if (std::fabs(m_compressionRatio - 1.0) >= kTolerance && std::fabs(ratio - 1.0) >= kTolerance) {
    // Between two compressions the scan zoom starts again from the axis origin.
    CGRuler* ruler = GetRuler(eYAxis, 0);
    CAxis* axis = GetAxis(eYAxis, 0);
    if (!ruler || !axis) return sonoplot::BScanFail(__LINE__, kPlotcoreMissingObject);
    double range = 0;
    PLOTCORE_STATUS status = axis->GetRulerRange(range, ruler->GetCurrentGroup());
    if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
    status = SetZoomStruct(&m_zoomRecord, eYAxis, 0, range);
    if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
    // SendMessage returns only after the parent has handled the record. That matters because
    // UpdateZoomArea below may fill the same m_zoomRecord again.
    if (m_parent) m_parent->SendMessage(plotcore_msg::kZoomRequest, reinterpret_cast<WPARAM>(&m_zoomRecord), 0);
  }
  // Stored before the call below, which multiplies the zoom length by it.
  m_compressionRatio = ratio;
  const PLOTCORE_STATUS status = UpdateZoomArea();
  return PlotcoreFailed(status) ? status : kPlotcoreDone;
}

// --- Patch, lines and resolutions -----------------------------------------------------------

PLOTCORE_STATUS CGBScan::SetPatchSize(uint32_t scanCells, uint32_t indexCells) {
  // "Along" is the direction in which lines follow each other. A patch of 100 scan cells by 20
  // index cells gives 100 along for a B-scan and 20 along for a D-scan. Other types leave both
  // counts as they were.
  if (m_type == ePlotcore_BScan) {
    m_cellsAlong = scanCells;
    m_cellsAcross = indexCells;
  } else if (m_type == ePlotcore_DScan) {
    m_cellsAlong = indexCells;
    m_cellsAcross = scanCells;
  }
  // The line quantity has to be settled first, since the Y resolution divides by it and the tables
  // take their size from it.
  UpdateAdjustedPatchEntryQuantity();
  UpdateZoomArea();
  UpdateYResolutions();
  return ResizeLUTs();
}

PLOTCORE_STATUS CGBScan::UpdateAdjustedPatchEntryQuantity() {
  if (m_type == ePlotcore_DScan && m_contextQty != 0) {
    // A D-scan has a set of lines for each context: 3 contexts over 20 cells make 60 lines. With
    // no contexts, or in another type, the cells along are the lines.
    m_lineQty = m_contextQty * m_cellsAlong;
    UpdateZoomArea();
    UpdateYResolutions();
    ResizeLUTs();
    return kPlotcoreDone;
  }
  m_lineQty = m_cellsAlong;
  return kPlotcoreDone;
}

// Works out how much of the Y axis one entry covers. Lines run down the window normally and data
// points do when it is rotated, so a range of 0.2 over 100 lines gives 0.002. With no entries yet,
// the previous resolution stays and a division by zero is avoided.
PLOTCORE_STATUS CGBScan::UpdateYResolutions() {
  CGRuler* ruler = GetRuler(eYAxis, 0);
  CAxis* axis = GetAxis(eYAxis, 0);
  if (!ruler || !axis) return kPlotcoreMissingObject;
  const uint32_t divisor = m_rotated ? m_dataQty : m_lineQty;
  if (divisor == 0) return kPlotcoreUnchanged;
  double range = 0;
  const PLOTCORE_STATUS status = axis->GetAxisRange(range, ruler->GetCurrentGroup());
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  m_yResolution = range / divisor;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::CalculateSampleAxisDims() {
  CAxis* axis = GetAxis(eYAxis, 0);
  CGRuler* ruler = GetRuler(eYAxis, 0);
  const long height = m_dataRect.bottom - m_dataRect.top;
  // Applies only when the Y axis is time and positioning is by time. The tests for the rate and
  // height also rule out a division by zero and an empty range before the window has its size.
  if (!axis || !ruler || axis->GetRegisteredID() != axes::kTimeAxis || m_positioning != eGdiPositioningTime ||
      m_lineRate == 0 || height <= 0) {
    return kPlotcoreUnchanged;
  }
  // One pixel row per line: 300 rows at 60 lines per second make the axis 5 seconds long.
  const PLOTCORE_STATUS status =
      axis->SetRange(static_cast<double>(height) / m_lineRate, false, true, true, ruler->GetCurrentGroup());
  return PlotcoreFailed(status) ? sonoplot::BScanFail(__LINE__, status) : kPlotcoreDone;
}

// --- Orientation and axes -------------------------------------------------------------------

void CGBScan::UpdateCompressedArrayUsedSize() {
  // Takes the window's size in the direction of the data points: its height when rotated, its
  // width otherwise. An empty rectangle gives 0, and a large one is held at the array's capacity.
  const long size = m_rotated ? m_dataRect.bottom - m_dataRect.top : m_dataRect.right - m_dataRect.left;
  m_compressedUsed = size <= 0 ? 0 : size > static_cast<long>(kCompressedSize) ? kCompressedSize : size;
}

// The type of the X axis decides the orientation. The flag must be set before the two calls that
// follow, because it selects which side is measured and which count belongs to X and which to Y.
PLOTCORE_STATUS CGBScan::UpdateRotatedFlagsAndGeneratorPointers() {
  CAxis* x = GetAxis(eXAxis, 0);
  if (!x) return kPlotcoreMissingObject;
  CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
  const PLOTCORE_STATUS status = x->GetAxisType(type, m_currentGroup);
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  m_rotated = IsRotated(type);
  UpdateCompressedArrayUsedSize();
  return ResizeLUTs();
}

PLOTCORE_STATUS CGBScan::CreateDefaultZoombars() {
  const PLOTCORE_STATUS base = CGScanUT::CreateDefaultZoombars();
  if (PlotcoreFailed(base)) return base;
  // Done after the base call because UpdateLUT silently skips a direction whose ruler, axis or
  // tick generator is missing.
  const PLOTCORE_STATUS status = UpdateRotatedFlagsAndGeneratorPointers();
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  return base;
}

PLOTCORE_STATUS CGBScan::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS base = CGScanUT::SetAxis(index, axis, entry, update);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // The orientation comes before the work on single axes, as both the table sizes and the Y
  // resolution depend on it.
  PLOTCORE_STATUS status = UpdateRotatedFlagsAndGeneratorPointers();
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  if (index == eXAxis) {
    UpdateXLUT();
  } else if (index == eYAxis) {
    // An entry outside the rulers is reported but does not stop the method, so the resolution and
    // table are still refreshed.
    if (entry < 0 || static_cast<size_t>(entry) >= GetRulerQty(eYAxis)) {
      PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    } else if (CGRuler* ruler = GetRuler(eYAxis, entry)) {
      CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
      if (axis) axis->GetAxisType(type, m_currentGroup);
      // Ultrasound and scan axes grow downwards from pixel 0; others, such as time, run the
      // opposite way. UpdateValidLUTStarts later reads this direction from the ruler.
      const bool ascending = type == kUltrasoundAxisType || (axis && axis->GetRegisteredID() == axes::kScanAxis);
      ruler->SetAscendant(ascending, true);
      if (axis && axis->GetRegisteredID() == axes::kTimeAxis && m_positioning == eGdiPositioningTime) {
        CalculateSampleAxisDims();
      }
    }
    UpdateYResolutions();
    UpdateYLUT();
  } else if (index == eZAxis) {
    UpdateColorPaletteLUT();
    // What is already drawn used the colours of the former Z axis.
    Clear();
  }
  UpdateDataCursorVisibleState();
  UpdateZoomOnObjectState();
  if (index == eXAxis || index == eYAxis) {
    // An arc's values are times: a turned curve lays them across, where this window has its
    // ultrasound path when it is not rotated.
    for (CGHyperbolicCursor* cursor : m_hyperbolic) {
      if (cursor) cursor->SetRotated(!m_rotated);
    }
  }
  return kPlotcoreDone;
}

// Zooming on an object is offered only outside live mode and with a patch axis on X or Y. The type
// is withdrawn first and then restored, and wasCurrent lets a user's selection survive when it is
// still allowed. If it is not, the selection falls back to eZoomStartEnd.
PLOTCORE_STATUS CGBScan::UpdateZoomOnObjectState() {
  const bool wasCurrent = m_zoomType == eZoomCentredOnObject;
  m_zoomTypes[eZoomCentredOnObject] = false;
  if (wasCurrent) m_zoomType = eZoomStartEnd;
  if (!IsLive() && (IsPatchAxis(GetAxis(eXAxis, 0)) || IsPatchAxis(GetAxis(eYAxis, 0)))) {
    m_zoomTypes[eZoomCentredOnObject] = true;
    if (wasCurrent) m_zoomType = eZoomCentredOnObject;
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::UpdateDataCursorVisibleState() {
  // On a live, encoder-driven scan, the data cursor of a patch axis is hidden. The X and Y cursors
  // are decided separately, so the one on the ultrasound axis stays.
  const bool hideOnPatch = IsLive() && IsEncoderPositioning();
  ShowCursorByIndex(kXDataCursor, !(hideOnPatch && IsPatchAxis(GetAxis(eXAxis, 0))));
  ShowCursorByIndex(kYDataCursor, !(hideOnPatch && IsPatchAxis(GetAxis(eYAxis, 0))));
  return kPlotcoreDone;
}

// --- Replaced hooks -------------------------------------------------------------------------

PLOTCORE_STATUS CGBScan::Create(const RECT& rect, CWnd* parent, const UINT& id, const eWindowType& type,
                                CViewportManager* manager) {
  PLOTCORE_STATUS status = CGScanUT::Create(rect, parent, id, type, manager);
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  for (CGHyperbolicCursor*& cursor : m_hyperbolic) {
    // Arcs left from an earlier call are used again. If a later step fails, they stay in
    // m_hyperbolic and the destructor deletes them.
    if (!cursor) cursor = new (std::nothrow) CGHyperbolicCursor(m_drawingInterface);
    if (!cursor) return sonoplot::BScanFail(__LINE__, kPlotcoreMissingObject);
  }
  CGRuler* x = GetRuler(eXAxis, 0);
  CGRuler* y = GetRuler(eYAxis, 0);
  if (!x || !y) return sonoplot::BScanFail(__LINE__, kPlotcoreMissingObject);
  for (CGHyperbolicCursor* cursor : m_hyperbolic) {
    // Each step runs only if the one before succeeded, so the status tested at the end is that of
    // the first failure. The arcs start hidden.
    status = cursor->Create(this, 0, x, y, ePlotcore_Curve_Double, ePlotcore_Curve_Double);
    if (!PlotcoreFailed(status)) status = cursor->SetOnBkgnd(true);
    if (!PlotcoreFailed(status)) status = cursor->ShowObj(false);
    if (!PlotcoreFailed(status)) status = SetZOrderedObjectIndex(cursor, 0);
    if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
    cursor->SetRotated(!m_rotated);
    cursor->SetContRect(m_dataRect, false);
  }
  // Arc 0 follows the measure cursors, arc 1 the reference cursors.
  const COLORREF colours[kHyperbolicCursorCount] = {0x008000, 0x0000FF};
  const COLORREF shadows[kHyperbolicCursorCount] = {0xC0FFC0, 0xFFFFFF};
  for (int i = 0; i < kHyperbolicCursorCount; ++i) {
    status = m_hyperbolic[i]->SetColor(colours[i]);
    if (!PlotcoreFailed(status)) status = m_hyperbolic[i]->EnableShadow(true);
    if (!PlotcoreFailed(status)) status = m_hyperbolic[i]->SetShadowColor(shadows[i]);
    if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  }
  return kPlotcoreDone;
}

void CGBScan::SetActive(bool active) {
  const bool was = m_active;
  CGScanUT::SetActive(active);
  // UpdateLUT marks a table as pending only in an active window. Tables worked out while inactive
  // were never requested, so a change of state has to go through them again.
  if (was == m_active) return;
  UpdateXLUT();
  UpdateYLUT();
}

PLOTCORE_STATUS CGBScan::SizeChanged() {
  const PLOTCORE_STATUS base = CGScanUT::SizeChanged();
  if (PlotcoreFailed(base)) return base;
  UpdateColorPaletteLUT();
  UpdateXLUT();
  UpdateYLUT();
  return base;
}

PLOTCORE_STATUS CGBScan::SetCurrentGroup(const uint8_t& group) {
  const PLOTCORE_STATUS base = CGScanUT::SetCurrentGroup(group);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // Only a B-scan tells the parent about the new group, and only after the base has really changed
  // it.
  if (m_type == ePlotcore_BScan && m_parent) m_parent->SendMessage(kBScanGroupChanged, group, 0);
  return base;
}

PLOTCORE_STATUS CGBScan::SetDataQty(uint16_t quantity) {
  const PLOTCORE_STATUS base = CGScanUT::SetDataQty(quantity);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // The data quantity divides the Y range when the window is rotated, and it sizes one of the two
  // tables in either orientation.
  UpdateYResolutions();
  ResizeLUTs();
  return base;
}

PLOTCORE_STATUS CGBScan::SetContextNamesAndQuantity(const std::u16string* names, const uint16_t& count) {
  const PLOTCORE_STATUS base = CGScanUT::SetContextNamesAndQuantity(names, count);
  if (PlotcoreFailed(base)) return base;
  // In a D-scan the number of lines is a multiple of the context count, so it must follow the base
  // call that takes the new count.
  UpdateAdjustedPatchEntryQuantity();
  return FormatTitle();
}

bool CGBScan::ShowReferenceAndMeasureCursors(bool show) {
  const bool base = CGScanUT::ShowReferenceAndMeasureCursors(show);
  // Showing the cursors as a group could bring back data cursors that a live encoder scan hides,
  // so that rule is applied again.
  UpdateDataCursorVisibleState();
  return base;
}

PLOTCORE_STATUS CGBScan::UpdateFromZoomComplete(const unsigned long& first, const unsigned long& second) {
  eGraphicalAxisIndex shown = eNoAxis;
  // The two identifiers are the axes that were zoomed. One of them belonging to this window is
  // enough to send both of its zooms.
  if (IsScanAxis(first, shown) || IsScanAxis(second, shown)) SendZoomToDSP();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateXRulerZoombar(changes, entry);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // Only the first ruler drives the tables and the signal processor, so changes to the others end
  // here.
  return entry == 0 ? AfterRulerZoombar(eXAxis, changes) : kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateYRulerZoombar(changes, entry);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  return entry == 0 ? AfterRulerZoombar(eYAxis, changes) : kPlotcoreDone;
}

// Common end of the X and Y zoom bar updates. Changes of 0x03, axis limits only, renew the table
// without sending anything; 0x04 can do both.
PLOTCORE_STATUS CGBScan::AfterRulerZoombar(eGraphicalAxisIndex index, uint32_t changes) {
  // The scan ruler only follows the encoder's travel: other positionings leave its zoom alone.
  const bool sendable = index == eXAxis || IsEncoderPositioning();
  // SendZoomToDSP checks the type, live state and suspensions again for its other callers. The
  // test of the ruler bits and of the direction exists only here.
  if ((changes & kRulerChanges) && m_type == ePlotcore_BScan && IsLive() && m_dspZoomSuspensions == 0 && sendable) {
    SendZoomToDSP();
  }
  if (changes & kLimitChanges) {
    if (index == eXAxis) {
      UpdateXLUT();
    } else {
      UpdateYResolutions();
      UpdateYLUT();
    }
    // Entering a live state hides the arcs, so they need to follow the limits only outside it.
    if (!IsLive()) {
      for (CGHyperbolicCursor* cursor : m_hyperbolic) {
        if (cursor) cursor->Update();
      }
    }
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::UpdateZRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScanUT::UpdateZRulerZoombar(changes, entry);
  // Unlike the X and Y versions, an unchanged status does not end the method: the colours are
  // rebuilt anyway.
  if (PlotcoreFailed(base)) return base;
  UpdateColorPaletteLUT();
  if (m_active) Clear();
  return base;
}

PLOTCORE_STATUS CGBScan::UpdateToolsPos() {
  const PLOTCORE_STATUS base = CGScanUT::UpdateToolsPos();
  // The arcs are moved even if the base call failed; its status is still what the caller gets.
  for (CGHyperbolicCursor* cursor : m_hyperbolic) {
    if (cursor) cursor->Update();
  }
  return base;
}

PLOTCORE_STATUS CGBScan::SetPalette(CPalette* palette) {
  const PLOTCORE_STATUS base = CGScanUT::SetPalette(palette);
  if (PlotcoreFailed(base)) return base;
  UpdateColorPaletteLUT();
  // Pixels already drawn hold 16-bit colours from the former palette and would not change by
  // themselves.
  Clear();
  return base;
}

PLOTCORE_STATUS CGBScan::SetUpdateState(ePlotcore_Update_State state) {
  const PLOTCORE_STATUS base = CGScanUT::SetUpdateState(state);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  if (state == ePlotcore_Update_Analysis) {
    CAxis* x = GetAxis(eXAxis, 0);
    CAxis::eAxisType type = static_cast<CAxis::eAxisType>(CAxis::eAxisNone);
    if (x) x->GetAxisType(type, m_currentGroup);
    // Picks the direction that does not carry the ultrasound path: Y when ultrasound lies across,
    // X otherwise.
    const bool ultrasoundAcross = type == kUltrasoundAxisType;
    const eGraphicalAxisIndex index = ultrasoundAcross ? eYAxis : eXAxis;
    for (size_t entry = 0; entry < GetRulerQty(index); ++entry) {
      // Every ruler of that direction is treated as wholly changed, so that tables and arcs match
      // the axis limits on entering analysis.
      const PLOTCORE_STATUS status = ultrasoundAcross ? UpdateYRulerZoombar(kAllChanges, static_cast<long>(entry))
                                                      : UpdateXRulerZoombar(kAllChanges, static_cast<long>(entry));
      if (PlotcoreFailed(status)) return status;
    }
  } else {
    for (CGHyperbolicCursor* cursor : m_hyperbolic) {
      if (cursor) cursor->ShowObj(false);
    }
    if (IsEncoderPositioning()) UpdateZoomArea();
  }
  // Comes last because it depends on whether the scan is live, which the new state may have
  // changed.
  UpdateZoomOnObjectState();
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::RecalcObjPos() {
  try {
    const PLOTCORE_STATUS base = CGScanUT::RecalcObjPos();
    if (PlotcoreFailed(base)) return base;
    // This may give the time axis a new range from the window's height, so it has to precede the
    // tables, which read the axis limits.
    CalculateSampleAxisDims();
    UpdateXLUT();
    UpdateYLUT();
    for (CGHyperbolicCursor* cursor : m_hyperbolic) {
      if (cursor) cursor->SetContRect(m_dataRect, true);
    }
    UpdateCompressedArrayUsedSize();
    return base;
  } catch (...) {
    // An exception thrown while positions are recalculated ends here as a status, so it does not
    // reach the caller.
    return sonoplot::BScanFail(__LINE__, kPlotcoreExceptionCaught);
  }
}

PLOTCORE_STATUS CGBScan::UpdateRulerZoombarsGroupID() {
  CGRuler* x = GetRuler(eXAxis, 0);
  CGRuler* y = GetRuler(eYAxis, 0);
  // The groups are noted before the base call so that only a direction whose group really moved is
  // recalculated. A missing ruler gives -1 and is skipped below.
  const int xGroup = x ? x->GetCurrentGroup() : -1;
  const int yGroup = y ? y->GetCurrentGroup() : -1;
  const PLOTCORE_STATUS base = CGScanUT::UpdateRulerZoombarsGroupID();
  if (x && x->GetCurrentGroup() != xGroup) UpdateXLUT();
  if (y && y->GetCurrentGroup() != yGroup) {
    UpdateYResolutions();
    UpdateYLUT();
  }
  return base;
}

PLOTCORE_STATUS CGBScan::SetDataRectified(bool rectified) {
  const PLOTCORE_STATUS base = CGScanUT::SetDataRectified(rectified);
  if (base == kPlotcoreUnchanged || PlotcoreFailed(base)) return base;
  // The palette table was worked out for the former kind of data, so it is renewed once the base
  // has accepted the change.
  UpdateColorPaletteLUT();
  return base;
}

// --- Zoom towards the signal processor ------------------------------------------------------

PLOTCORE_STATUS CGBScan::UpdateZoomArea() {
  CAxis* y = GetAxis(eYAxis, 0);
  // The zoom area matters only to an active, live window that follows an encoder along a scan axis
  // on Y. Otherwise the method answers unchanged, which callers do not treat as a failure.
  if (!y || y->GetRegisteredID() != axes::kScanAxis || !IsEncoderPositioning() || !IsLive() || !m_active) {
    return kPlotcoreUnchanged;
  }
  // Lines run along X when the window is rotated and along Y when it is not.
  const eGraphicalAxisIndex index = m_rotated ? eXAxis : eYAxis;
  CGRuler* ruler = GetRuler(index, 0);
  CAxis* axis = GetAxis(index, 0);
  CTickGenerator* generator = GetTickGenerator(index, 0);
  if (!ruler || !axis || !generator) return kPlotcoreMissingObject;
  const uint8_t group = ruler->GetCurrentGroup();
  double start = 0, range = 0;
  PLOTCORE_STATUS status = axis->GetRulerStart(start, group);
  if (!PlotcoreFailed(status)) status = axis->GetRulerRange(range, group);
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  long p0 = 0, p1 = 0;
  if (PlotcoreFailed(generator->PositionToPixel(start, p0)) ||
      PlotcoreFailed(generator->PositionToPixel(start + range, p1))) {
    return kPlotcoreMissingObject;
  }
  // The length comes from pixels, not from the ruler range: 200 pixels at a resolution of 0.002
  // and a compression of 2 cover 0.8 of the axis.
  status = SetZoomStruct(&m_zoomRecord, index, start, (p1 - p0) * m_yResolution * m_compressionRatio);
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  if (m_parent) m_parent->SendMessage(plotcore_msg::kZoomRequest, reinterpret_cast<WPARAM>(&m_zoomRecord), 0);
  return kPlotcoreDone;
}

// Gives the ruler's limits in thousandths of the axis unit, with the distance factor taken out:
// 0.05 becomes 50 with a factor of 1 and 25 with a factor of 2. An axis that is not zoomed gives 0
// and 0, which SendZoomToDSP takes as the whole axis.
PLOTCORE_STATUS CGBScan::GetDSPScanZoomValues(CGRuler* ruler, double& start, double& end) {
  CAxis* axis = ruler ? ruler->GetAxis() : nullptr;
  if (!axis) return sonoplot::BScanFail(__LINE__, kPlotcoreBadArgument);
  const uint8_t group = ruler->GetCurrentGroup();
  PLOTCORE_STATUS status = kPlotcoreDone;
  const bool zoomed = axis->IsZoomed(status, group);
  if (PlotcoreFailed(status)) return status;
  start = end = 0;
  if (!zoomed) return kPlotcoreDone;
  double rulerStart = 0, rulerEnd = 0;
  status = axis->GetRulerStart(rulerStart, group);
  if (!PlotcoreFailed(status)) status = axis->GetRulerEnd(rulerEnd, group);
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  start = rulerStart / m_distanceFactor * kMillimetres;
  end = rulerEnd / m_distanceFactor * kMillimetres;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::GetDSPUSoundZoomValues(CGRuler* ruler, double& start, double& end) {
  CAxis* axis = ruler ? ruler->GetAxis() : nullptr;
  if (!axis) return kPlotcoreBadArgument;
  if (axis->GetRegisteredID() != axes::kUltrasoundAxis) return sonoplot::BScanFail(__LINE__, kPlotcoreBadArgument);
  const double factor = m_converterFactor;
  // The factor is a divisor below, so a value near zero is refused before either output is
  // touched.
  if (std::fabs(factor) < kTolerance) return sonoplot::BScanFail(__LINE__, kPlotcoreNotApplicable);
  const uint8_t group = ruler->GetCurrentGroup();
  PLOTCORE_STATUS status = kPlotcoreDone;
  const bool zoomed = axis->IsZoomed(status, group);
  if (PlotcoreFailed(status)) return status;
  // Both results stay 0 for an axis that is not zoomed, which again means the whole axis.
  start = end = 0;
  if (!zoomed) return kPlotcoreDone;
  double axisStart = 0, rulerStart = 0, rulerRange = 0;
  status = axis->GetAxisStart(axisStart, group);
  if (!PlotcoreFailed(status)) status = axis->GetRulerStart(rulerStart, group);
  if (!PlotcoreFailed(status)) status = axis->GetRulerRange(rulerRange, group);
  if (PlotcoreFailed(status)) return sonoplot::BScanFail(__LINE__, status);
  // Nanoseconds of sound path from the axis origin; the half rounds both to the nearest unit.
  start = (rulerStart - axisStart) / factor * kNanoseconds + 0.5;
  const double length = rulerRange / factor * kNanoseconds + 0.5;
  constexpr double kLargest = 4294967295.0;
  // Only reported here. ToDspWord later holds such values at the nearest bound, so the command is
  // still sent.
  if (start < 0 || start > kLargest || length < 0 || length > kLargest) PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  end = start + length;
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGBScan::SendZoomToDSP() {
  // These conditions cover callers such as UpdateFromZoomComplete, which test none of them. While
  // any suspension is counted, nothing is sent.
  if (m_type != ePlotcore_BScan || !IsLive() || m_dspZoomSuspensions != 0 || m_viewportId == 0xFFFFFFFF) {
    return kPlotcoreUnchanged;
  }
  // The parent receives its zoom request before the signal processor gets the two windows.
  PLOTCORE_STATUS status = UpdateZoomArea();
  if (PlotcoreFailed(status)) return status;
  double scanStart = 0, scanEnd = 0, soundStart = 0, soundEnd = 0;
  status = GetDSPScanZoomValues(GetRuler(eYAxis, 0), scanStart, scanEnd);
  if (PlotcoreFailed(status)) return status;
  status = GetDSPUSoundZoomValues(GetRuler(eXAxis, 0), soundStart, soundEnd);
  if (PlotcoreFailed(status)) return status;
  const WORD port = static_cast<WORD>(m_viewportId);
  struct SWindow {
    double start, end;
    DWORD first = 0, last = 0;
    bool zoomed = false;
  } windows[2] = {{scanStart, scanEnd}, {soundStart, soundEnd}};
  for (SWindow& w : windows) {
    bool clampedStart = false, clampedEnd = false;
    w.first = ToDspWord(w.start, clampedStart);
    w.last = ToDspWord(w.end, clampedEnd);
    if (clampedStart || clampedEnd) PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    // An empty or inverted window shows the whole axis.
    w.zoomed = w.end - w.start >= kTolerance && w.last > w.first;
    // The comparison of whole words matters as well: 10.2 to 10.8 is wide enough as doubles, but
    // both ends are cut to 10 and the window counts as empty.
    if (!w.zoomed) w.first = w.last = 0;
  }
  // Both commands are sent each time, so an axis whose zoom was released is told so by a flag of
  // 0.
  DspUtBScanScanAxisZoomDefine(port, port, windows[0].zoomed ? 1 : 0, windows[0].first, windows[0].last);
  DspUtBScanUtAxisZoomDefine(port, port, windows[1].zoomed ? 1 : 0, windows[1].first, windows[1].last);
  return kPlotcoreDone;
}

// --- Colours --------------------------------------------------------------------------------

PLOTCORE_STATUS CGBScan::UpdateColorPaletteLUT() {
  if (!m_palette) return kPlotcoreUnchanged;
  // Starts zeroed, so a palette with fewer entries than the table leaves the rest black instead of
  // undefined.
  PALETTEENTRY entries[kLookUpTableSize] = {};
  m_palette->GetPaletteEntries(0, kLookUpTableSize, entries);
  for (uint32_t i = 0; i < kLookUpTableSize; ++i) {
    m_colorTable[i] = CColorUtil::Create16BPPColor(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
  }
  // Must follow the loop, which has just written the palette's own first colour into entry 0.
  m_colorTable[0] = CColorUtil::Convert24BitTo16Bit(m_noDataColor);
  CGRuler* ruler = GetRuler(eZAxis, 0);
  CAxis* axis = GetAxis(eZAxis, 0);
  if (!ruler || !axis) return sonoplot::BScanFail(__LINE__, kPlotcoreMissingObject);
  // Without a processor the limit is taken as 100 percent.
  const double limit = m_ascanProcessor ? m_ascanProcessor->GetDataPercentLimit() : 100;
  return UpdatePaletteLUT(axis, ruler->GetCurrentGroup(), limit, 0, 128, 256, m_paletteLUT);
}

// --- Position tables ------------------------------------------------------------------------

PLOTCORE_STATUS CGBScan::ResizeLUTs() {
  // Lines and data points change places with the orientation. With 60 lines of 500 points, X has
  // 500 cells and Y 60; rotated, X has 60 and Y 500.
  const uint32_t x = m_rotated ? m_lineQty : m_dataQty;
  const uint32_t y = m_rotated ? m_dataQty : m_lineQty;
  m_xLUT.parameters.cellCount = x;
  m_yLUT.parameters.cellCount = y;
  UpdateXLUT();
  UpdateYLUT();
  return kPlotcoreDone;
}

// Describes where the first ruler's axis begins and how many pixels it spans, without asking the
// pool for anything. If a part is missing or a conversion fails, the pending mark is not set here.
void CGBScan::UpdateLUT(eGraphicalAxisIndex index, SLUTInfo& info) {
  CTickGenerator* generator = GetTickGenerator(index, 0);
  CGRuler* ruler = GetRuler(index, 0);
  CAxis* axis = GetAxis(index, 0);
  if (!generator || !ruler || !axis) return;
  UpdateValidLUTStarts(index, info.parameters);
  const uint8_t group = ruler->GetCurrentGroup();
  double start = 0, end = 0;
  if (PlotcoreFailed(axis->GetAxisStart(start, group)) || PlotcoreFailed(axis->GetAxisEnd(end, group))) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    return;
  }
  double p0 = 0, p1 = 0;
  if (PlotcoreFailed(generator->PositionToPixelHiPrecision(start, p0)) ||
      PlotcoreFailed(generator->PositionToPixelHiPrecision(end, p1))) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    return;
  }
  info.parameters.spanStart = std::round(p0);
  // Both ends are included, hence 1.5 and not 0.5.
  const double d = p1 - p0;
  // From pixel 0 to 299 this gives 300.5, cut to 300 pixels. In the other direction -299 - 1.5 is
  // cut to -300, and the sign tells which way the table runs.
  info.parameters.spanLength = d >= 0 ? std::trunc(d + 1.5) : std::trunc(d - 1.5);
  // An inactive window does not request a table; SetActive repeats the calculation once it becomes
  // active.
  info.pending = m_active;
}

void CGBScan::UpdateValidLUTStarts(eGraphicalAxisIndex index, SLUTParameters& parameters) {
  CGRuler* ruler = GetRuler(index, 0);
  if (!ruler) return;
  const long size = index == eXAxis ? m_dataRect.right - m_dataRect.left : m_dataRect.bottom - m_dataRect.top;
  bool ascending = true;
  if (PlotcoreFailed(ruler->GetAscendant(ascending))) PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  const int16_t after = index == eXAxis ? kAfterScreenX : kAfterScreenY;
  // With 300 pixels, an ascending ruler starts at 0 with length 300 and a descending one at 299
  // with length -300. The outside values swap too, because the low end of a descending axis lies
  // at the right or bottom edge.
  if (ascending) {
    parameters.visibleStart = 0;
    parameters.visibleLength = static_cast<double>(size);
    parameters.belowValue = kBeforeScreen;
    parameters.aboveValue = after;
  } else {
    parameters.visibleStart = static_cast<double>(size - 1);
    parameters.visibleLength = -static_cast<double>(size);
    parameters.belowValue = after;
    parameters.aboveValue = kBeforeScreen;
  }
}

// Carries out what UpdateLUT prepared, once per change. Any number of updates before it cost a
// single exchange in the pool.
void CGBScan::RequestLUTIndex(SLUTInfo& info) {
  if (!info.pending) return;
  // Cleared before anything can fail, so a failed request is not repeated until UpdateLUT marks
  // the table again.
  info.pending = false;
  if (!m_lutPool) {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    return;
  }
  // The former table is given back before another is requested; overwriting the index would lose
  // the only record of it.
  if (info.index != kNoTable) {
    unsigned long held = static_cast<unsigned long>(info.index);
    if (!m_lutPool->ReleaseLUT(held)) PlotcoreReport(sonoplot::BScanSource(), __LINE__);
    info.index = kNoTable;
  }
  // A table of no entries or no pixels has nothing to give the redraw.
  if (info.parameters.cellCount == 0 || info.parameters.spanLength == 0 || info.parameters.visibleLength == 0) return;
  unsigned long obtained = 0;
  // The index is stored only on success. After a failure it stays at kNoTable, so there is nothing
  // to release later.
  if (m_lutPool->RequestLUT(info.parameters, obtained)) {
    info.index = static_cast<long>(obtained);
  } else {
    PlotcoreReport(sonoplot::BScanSource(), __LINE__);
  }
}
