/*
 * Keeps the scaling state of a colour map window in step with its axes, rulers, palette, size and
 * activity. The overrides run the base class first, then refresh what the change touches. For X
 * and Y, UpdateLUTParameters rewrites the axis description and marks a table request as pending;
 * RequestLUTIndex later settles it by trading the held pool table for a new one. For Z,
 * UpdateZLimits compares four limits with the stored ones and, on a change, runs UpdateLUT and
 * then Clear.
 */
#include "Application/Plotcore/GCScan.h"

#include <cmath>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Application/Plotcore/GRuler.h"
#include "Application/Plotcore/LUTPool.h"
#include "Application/Plotcore/TickGenerator.h"

namespace {

const WCHAR* const kSource = PLOTCORE_SOURCE(u"GCScan");
constexpr double kTolerance = 5e-10;
// Cells outside the view land outside the 800 x 600 screen.
constexpr int16_t kBeforeScreen = -2;
constexpr int16_t kAfterScreenX = 801;
constexpr int16_t kAfterScreenY = 601;

// Reports the caller's line and hands the status back. A failure that climbs through several
// methods is reported at each: one in UpdateZLimits reached from SetAxis gives two sites.
PLOTCORE_STATUS Fail(unsigned long line, PLOTCORE_STATUS status) {
  PlotcoreReport(kSource, line);
  return status;
}

// Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where trunc(value +
// 0.5) alone would give -2.
double RoundHalfAway(double value) { return value >= 0 ? std::trunc(value + 0.5) : std::trunc(value - 0.5); }

}  // namespace

CGCScan::CGCScan(const unsigned long& scanTypeId, CAxis* x, CAxis* y, CAxis* z, const HINSTANCE& resources)
    : CGScan(scanTypeId, x, y, z, resources) {}

// Zero in either direction, or the pair already held, changes nothing. The new size is stored
// first because the three steps after it take no arguments and find it in the members.
PLOTCORE_STATUS CGCScan::SetPatchSize(unsigned long x, unsigned long y) {
  if (x == 0 || y == 0 || (x == m_patchX && y == m_patchY)) return kPlotcoreUnchanged;
  m_patchX = x;
  m_patchY = y;
  PLOTCORE_STATUS status = UpdateResols();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = ResizeLUTs();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = Clear();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

void CGCScan::UpdateXLUT() { UpdateLUTParameters(eXAxis, m_xParameters, m_xPending); }
void CGCScan::UpdateYLUT() { UpdateLUTParameters(eYAxis, m_yParameters, m_yPending); }
void CGCScan::UpdateXValidLUTStarts() { UpdateValidLUTStarts(eXAxis, m_xParameters); }
void CGCScan::UpdateYValidLUTStarts() { UpdateValidLUTStarts(eYAxis, m_yParameters); }

// Works on entry 0 of the axis. A missing generator, ruler or axis leaves the description and the
// pending flag as they were; a failed read or conversion is reported and counts as 0.
void CGCScan::UpdateLUTParameters(eGraphicalAxisIndex index, SLUTParameters& parameters, bool& pending) {
  CTickGenerator* generator = GetTickGenerator(index, 0);
  CGRuler* ruler = GetRuler(index, 0);
  CAxis* axis = GetAxis(index, 0);
  if (!generator || !ruler || !axis) return;
  if (index == eXAxis) {
    UpdateXValidLUTStarts();
  } else {
    UpdateYValidLUTStarts();
  }
  const uint8_t group = ruler->GetCurrentGroup();
  double start = 0, end = 0;
  if (PlotcoreFailed(axis->GetAxisStart(start, group))) {
    PlotcoreReport(kSource, __LINE__);
    start = 0;
  }
  if (PlotcoreFailed(axis->GetAxisEnd(end, group))) {
    PlotcoreReport(kSource, __LINE__);
    end = 0;
  }
  double p0 = 0, p1 = 0;
  if (PlotcoreFailed(generator->PositionToPixelHiPrecision(start, p0))) {
    PlotcoreReport(kSource, __LINE__);
    p0 = 0;
  }
  if (PlotcoreFailed(generator->PositionToPixelHiPrecision(end, p1))) {
    PlotcoreReport(kSource, __LINE__);
    p1 = 0;
  }
  parameters.spanStart = RoundHalfAway(p0);
  // Both ends are included, hence 1.5 and not 0.5.
  const double d = p1 - p0;
  // The sign keeps the direction. With p0 = 10.2 and p1 = 109.9 the start is 10 and the length
  // trunc(99.7 + 1.5) = 101, pixels 10 to 110; with the ends swapped the start is 110 and the
  // length -101.
  parameters.spanLength = d >= 0 ? std::trunc(d + 1.5) : std::trunc(d - 1.5);
  // An inactive window asks for no table, and a request it still had open is dropped. SetActive
  // runs this again when the state changes, which raises the flag for a window that became active.
  pending = m_active;
}

void CGCScan::UpdateValidLUTStarts(eGraphicalAxisIndex index, SLUTParameters& parameters) {
  CGRuler* ruler = GetRuler(index, 0);
  if (!ruler) return;
  const long size = index == eXAxis ? m_dataRect.right - m_dataRect.left : m_dataRect.bottom - m_dataRect.top;
  bool ascendant = false;
  if (PlotcoreFailed(ruler->GetAscendant(ascendant))) {
    PlotcoreReport(kSource, __LINE__);
    ascendant = false;
  }
  const int16_t after = index == eXAxis ? kAfterScreenX : kAfterScreenY;
  long first = 0, last = size - 1;
  parameters.belowValue = kBeforeScreen;
  parameters.aboveValue = after;
  // A descending ruler starts at the far pixel, so cells below the view leave at the far end and
  // those above it before pixel 0. For a width of 800, first and last are 799 and 0 and the length
  // becomes -800; an ascending ruler gives 0, 799 and 800.
  if (!ascendant) {
    first = size - 1;
    last = 0;
    parameters.belowValue = after;
    parameters.aboveValue = kBeforeScreen;
  }
  parameters.visibleStart = static_cast<double>(first);
  const long length = last - first;
  parameters.visibleLength = static_cast<double>(length >= 0 ? length + 1 : length - 1);
}

// Answers done whether or not the limits moved, so SetAxis and UpdateZRulerZoombar take their own
// answer from the base class's status.
PLOTCORE_STATUS CGCScan::UpdateZLimits() {
  try {
    CGRuler* ruler = GetRuler(eZAxis, 0);
    if (!ruler) return Fail(__LINE__, kPlotcoreMissingObject);
    CAxis* axis = GetAxis(eZAxis, 0);
    if (!axis) return Fail(__LINE__, kPlotcoreMissingObject);
    const uint8_t group = ruler->GetCurrentGroup();
    double values[4] = {0, 0, 0, 0};
    PLOTCORE_STATUS status = axis->GetAxisStart(values[0], group);
    // The reads are chained so that the first failure stops the rest. Nothing is stored until all
    // four have succeeded, which keeps the stored limits a matching set.
    if (!PlotcoreFailed(status)) status = axis->GetAxisRange(values[1], group);
    if (!PlotcoreFailed(status)) status = axis->GetRulerStart(values[2], group);
    if (!PlotcoreFailed(status)) status = axis->GetRulerRange(values[3], group);
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    double* stored[4] = {&m_zAxisStart, &m_zAxisRange, &m_zRulerStart, &m_zRulerRange};
    bool same = true;
    for (int i = 0; i < 4; ++i) same = same && std::fabs(values[i] - *stored[i]) < kTolerance;
    if (same) return kPlotcoreDone;
    // The limits go in before UpdateLUT, which has no parameters to receive them.
    for (int i = 0; i < 4; ++i) *stored[i] = values[i];
    status = UpdateLUT();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    status = Clear();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

void CGCScan::RequestXLUTIndex() { RequestLUTIndex(m_xParameters, m_xPending, m_xIndex); }
void CGCScan::RequestYLUTIndex() { RequestLUTIndex(m_yParameters, m_yPending, m_yIndex); }

// Does nothing unless a request is pending. The old table goes back before the new one is asked
// for, so a failing pool leaves kNoTable and not an index that was already given up.
void CGCScan::RequestLUTIndex(SLUTParameters& parameters, bool& pending, long& index) {
  if (!pending) return;
  // The flag is lowered whatever happens, so that a failing pool is not asked on every drawing.
  struct Lower {
    bool& flag;
    ~Lower() { flag = false; }
  } lower{pending};
  if (!m_lutPool) {
    PlotcoreReport(kSource, __LINE__);
    return;
  }
  if (index != kNoTable) {
    unsigned long held = static_cast<unsigned long>(index);
    if (!m_lutPool->ReleaseLUT(held)) PlotcoreReport(kSource, __LINE__);
    index = kNoTable;
  }
  unsigned long obtained = 0;
  if (m_lutPool->RequestLUT(parameters, obtained)) {
    index = static_cast<long>(obtained);
  } else {
    PlotcoreReport(kSource, __LINE__);
  }
}

PLOTCORE_STATUS CGCScan::SetAxis(eGraphicalAxisIndex index, CAxis* axis, const long& entry, const bool& update) {
  const PLOTCORE_STATUS base = CGScan::SetAxis(index, axis, entry, update);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  if (index == eZAxis) {
    const PLOTCORE_STATUS status = UpdateZLimits();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  return base;
}

PLOTCORE_STATUS CGCScan::UpdateXRulerZoombar(uint32_t changes, long entry) {
  return AfterRulerZoombar(CGScan::UpdateXRulerZoombar(changes, entry), eXAxis, entry);
}

PLOTCORE_STATUS CGCScan::UpdateYRulerZoombar(uint32_t changes, long entry) {
  return AfterRulerZoombar(CGScan::UpdateYRulerZoombar(changes, entry), eYAxis, entry);
}

PLOTCORE_STATUS CGCScan::AfterRulerZoombar(PLOTCORE_STATUS base, eGraphicalAxisIndex index, long entry) {
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  // The descriptions are read from entry 0, so a move of another ruler does not affect them.
  if (entry != 0) return kPlotcoreDone;
  const PLOTCORE_STATUS status = UpdateResols();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  if (index == eXAxis) {
    UpdateXLUT();
  } else {
    UpdateYLUT();
  }
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScan::UpdateZRulerZoombar(uint32_t changes, long entry) {
  const PLOTCORE_STATUS base = CGScan::UpdateZRulerZoombar(changes, entry);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  // The limits are read again even when the bar itself did not move.
  if (entry == 0) {
    const PLOTCORE_STATUS status = UpdateZLimits();
    if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  }
  // Speaks for the bar only: limits that moved while the bar stood still are answered with
  // unchanged.
  return base == kPlotcoreDone ? kPlotcoreDone : kPlotcoreUnchanged;
}

PLOTCORE_STATUS CGCScan::SetPalette(CPalette* palette) {
  const PLOTCORE_STATUS base = CGScan::SetPalette(palette);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  PLOTCORE_STATUS status = UpdateLUT();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  status = Clear();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

PLOTCORE_STATUS CGCScan::SizeChanged() {
  const PLOTCORE_STATUS base = CGScan::SizeChanged();
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  // The visible part is counted in pixels of m_dataRect, so both axes are described anew.
  UpdateXLUT();
  UpdateYLUT();
  const PLOTCORE_STATUS status = UpdateLUT();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}

void CGCScan::SetActive(bool active) {
  // Compared before the base class is told, because m_active may already hold the new state
  // afterwards.
  const bool changed = active != m_active;
  CGScan::SetActive(active);
  if (!changed) return;
  if (PlotcoreFailed(UpdateZLimits())) PlotcoreReport(kSource, __LINE__);
  UpdateLUT();
  UpdateXLUT();
  UpdateYLUT();
}

PLOTCORE_STATUS CGCScan::RecalcObjPos() {
  try {
    const PLOTCORE_STATUS base = CGScan::RecalcObjPos();
    if (PlotcoreFailed(base)) return Fail(__LINE__, base);
    if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
    UpdateXLUT();
    UpdateYLUT();
    return kPlotcoreDone;
  } catch (...) {
    return Fail(__LINE__, kPlotcoreExceptionCaught);
  }
}

// UpdateScanAxis runs once the base class has accepted the new state and is skipped when that
// state brought no change.
PLOTCORE_STATUS CGCScan::SetUpdateState(ePlotcore_Update_State state) {
  const PLOTCORE_STATUS base = CGScan::SetUpdateState(state);
  if (PlotcoreFailed(base)) return Fail(__LINE__, base);
  if (base == kPlotcoreUnchanged) return kPlotcoreUnchanged;
  const PLOTCORE_STATUS status = UpdateScanAxis();
  if (PlotcoreFailed(status)) return Fail(__LINE__, status);
  return kPlotcoreDone;
}
