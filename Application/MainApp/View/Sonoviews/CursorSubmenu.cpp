// The Cursor submenu of the ultrasound views: which cursor of an axis a control edits, the steps
// its value is dialled with, how a typed value moves the cursors, and where the typed value of
// each position goes for each cursor selection.
#include <cmath>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace {

using sonoplot::axes::kAngleAxis, sonoplot::axes::kVpaAxis, sonoplot::axes::kIndexAxis, sonoplot::axes::kScanAxis;
constexpr uint32_t kStripScanAxis = 3015;
// Positions of the cursors within an axis, as its GetPos, SetPos and GetPosResol take them; they
// are not the values of ECursorType.
constexpr uint32_t kReferenceIndex = 2, kMeasureIndex = 3, kDataIndex = 5;

using Route = CVQDUTViewClass::SCursorTextRoute;
using Worker = CVQDUTViewClass::ECursorWorker;
constexpr auto kRef = CVQDUTViewClass::eCursorType_Reference;
constexpr auto kMeas = CVQDUTViewClass::eCursorType_Measure;
constexpr auto kBoth = CVQDUTViewClass::eCursorType_ReferenceAndMeasure;
constexpr auto kData = CVQDUTViewClass::eCursorType_Data;
// The route for a control with no value behind it. Its worker tells it apart; the reference cursor
// in it is only a filler.
constexpr Route kNothing{Worker::eNone, kRef, 0, 0};

}  // namespace

// A COLORREF holds blue, green and red from the high byte down, so 0x0000FF is red, 0x008000 green
// and 0xFF0000 blue. The pair of cursors has no colour of its own and takes the ruler's.
COLORREF CVQDUTViewClass::GetCursorColour(const ECursorType& type, COLORREF ruler) {
  switch (type) {
    case eCursorType_Reference: return 0x0000FF;
    case eCursorType_Measure: return 0x008000;
    case eCursorType_Data: return 0xFF0000;
    default: return ruler;
  }
}

uint32_t CVQDUTViewClass::GetCurrentCursorControlIndex(const ECursorType& type, const uint32_t& axisId) {
  switch (type) {
    case eCursorType_Reference: return kReferenceIndex;
    // Both cursors move together; the measure cursor is the one shown and typed.
    case eCursorType_Measure:
    case eCursorType_ReferenceAndMeasure: return kMeasureIndex;
    case eCursorType_Data:
      // The data cursor has an index on these four axes alone; for another axis the caller gets
      // kNoCursorIndex and has to allow for it.
      return axisId == kAngleAxis || axisId == kVpaAxis || axisId == kIndexAxis || axisId == kScanAxis ? kDataIndex
                                                                                                        : kNoCursorIndex;
    default: return kNoCursorIndex;
  }
}

// Writes kCursorSteps values, so the caller's array must have at least that room.
HRESULT CVQDUTViewClass::GetPatchCursorDefaultIncrementTable(double* steps, bool inch) {
  if (!steps) return E_UNEXPECTED;
  static constexpr double kInch[kCursorSteps] = {0.005, 0.05, 0.5, 1};
  static constexpr double kMetric[kCursorSteps] = {0.01, 0.1, 1, 10};
  for (int i = 0; i < kCursorSteps; ++i) steps[i] = inch ? kInch[i] : kMetric[i];
  return S_OK;
}

HRESULT CVQDUTViewClass::GetPatchCursorDefaultIncrementTable(double* steps) {
  return GetPatchCursorDefaultIncrementTable(steps, IsInchDisplay());
}

// Builds steps ten times apart from the resolution and returns how many are usable, that is, below
// the range. With resolution 0.5, range 100 and room for 4, it writes 0.5, 5, 50 and 500 and
// returns 3. All `most` entries are written, also those past the count, and the first is counted
// even when the range is smaller than it.
unsigned long CVQDUTViewClass::DataCursorSteps(double resolution, double range, double* steps, unsigned long most) {
  if (!steps || most == 0) return 0;
  steps[0] = resolution;
  unsigned long count = 1;
  for (unsigned long i = 1; i < most; ++i) {
    steps[i] = steps[i - 1] * 10;
    if (steps[i] < range) count = i + 1;
  }
  return count;
}

// Takes the steps from the axis's range and its resolution at the data cursor, both for the
// current group. `steps` needs room for `most` values. On E_UNEXPECTED neither `steps` nor `count`
// has been written.
HRESULT CVQDUTViewClass::ValidatePatchIncrement(const uint32_t& axisId, double* steps, unsigned long most,
                                                unsigned long* count) {
  if (!steps || !count) return E_UNEXPECTED;
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(axisId) : nullptr;
  if (!axis) return E_UNEXPECTED;
  const unsigned char group = GetCurrentGroupIndex();
  double range = 0, resolution = 0;
  if (PlotcoreFailed(axis->GetAxisRange(range, group)) ||
      PlotcoreFailed(axis->GetPosResol(GetCurrentCursorControlIndex(eCursorType_Data, axisId), group, resolution)))
    return E_UNEXPECTED;
  *count = DataCursorSteps(resolution, range, steps, most);
  return S_OK;
}

// Rebuilds the steps as the resolution itself followed by multiples of five times it: a resolution
// of 0.2 with four steps gives 0.2, 1, 2 and 3.
void CVQDUTViewClass::CorrectCursorIncrements(double resolution, double* steps, unsigned long count,
                                              unsigned char& incrementIndex) {
  if (!steps || count == 0) return;
  steps[0] = resolution;
  for (unsigned long i = 1; i < count; ++i) steps[i] = 5.0 * static_cast<double>(i) * resolution;
  // The chosen step must stay inside the table: with four steps, an index of 6 becomes 3.
  if (incrementIndex >= count) incrementIndex = static_cast<unsigned char>(count - 1);
}

// Fills four steps, from the fixed table unless the path is in time. For time, a range of 10 over
// 500 points gives 0.505, 0.025, 1.01 and 2.525: the second is the fine step, close to one point,
// so the values do not ascend.
bool CVQDUTViewClass::UltrasoundCursorSteps(bool timePath, double range, unsigned long points, bool inch,
                                            double* steps) {
  if (!steps) return false;
  if (!timePath) return GetPatchCursorDefaultIncrementTable(steps, inch) == S_OK;
  // The point count divides the range below.
  if (points == 0) return false;
  const double step = 0.05 * range + 0.005;
  steps[0] = step;
  steps[1] = range / static_cast<double>(points) + 0.005;
  steps[2] = 2 * step;
  steps[3] = 5 * step;
  return true;
}

// Returns 0 when a cursor was set and 1 otherwise. The data cursor is not moved here and ends in
// the default case. A status other than kPlotcoreDone counts as not set, even if it is no failure.
int CVQDUTViewClass::CursorChange(CAxis* axis, const unsigned char& group, const ECursorType& type,
                                  const double& value, const bool& notify) {
  if (!axis) return 1;
  switch (type) {
    case eCursorType_Reference: return axis->SetPos(kReferenceIndex, value, true, notify, group) == kPlotcoreDone ? 0 : 1;
    case eCursorType_Measure: return axis->SetPos(kMeasureIndex, value, true, notify, group) == kPlotcoreDone ? 0 : 1;
    case eCursorType_ReferenceAndMeasure: {
      PLOTCORE_STATUS status = kPlotcoreDone;
      // Both positions are read before either is set, so a failed read leaves the two cursors
      // where they were. With the measure cursor at 40, the reference at 25 and 50 typed, the
      // shift is 10 and they go to 50 and 35.
      const double measure = axis->GetPos(kMeasureIndex, status, group);
      if (PlotcoreFailed(status)) return 1;
      const double reference = axis->GetPos(kReferenceIndex, status, group);
      if (PlotcoreFailed(status)) return 1;
      // Both by the same distance, so that their gap stays.
      const double shift = value - measure;
      const bool measureMoved = axis->SetPos(kMeasureIndex, measure + shift, true, notify, group) == kPlotcoreDone;
      const bool referenceMoved =
          axis->SetPos(kReferenceIndex, reference + shift, true, notify, group) == kPlotcoreDone;
      // Success here means that at least one of the two was set.
      return measureMoved || referenceMoved ? 0 : 1;
    }
    default: return 1;
  }
}

// Looks up which worker, cursor and axis id a typed value belongs to. The tables are indexed by
// control order, so a change in the submenu's order has to be made here too. An axis id of 0
// appears in the routes that name no axis.
CVQDUTViewClass::SCursorTextRoute CVQDUTViewClass::GetCursorTextRoute(const ECursorSelector& selection,
                                                                       int position) {
  // Position 1 is the second control of the submenu; the first is the selector itself.
  if (position < 1 || position > 5) return kNothing;
  // Positions 1 to 5 become table entries 0 to 4.
  const int p = position - 1;
  switch (selection) {
    case eCursorSelector_AScan: {
      static constexpr Route kRoutes[5] = {{Worker::eAmplitude, kRef, 0, 0x02},
                                           {Worker::eAmplitude, kMeas, 0, 0x04},
                                           {Worker::eUltrasound, kRef, 0, 0},
                                           {Worker::eUltrasound, kMeas, 0, 0},
                                           kNothing};
      return kRoutes[p];
    }
    case eCursorSelector_BScan: {
      static constexpr Route kRoutes[5] = {{Worker::eScan, kRef, kScanAxis, 0},
                                           {Worker::eScan, kMeas, kScanAxis, 0},
                                           {Worker::eUltrasound, kRef, 0, 0},
                                           {Worker::eUltrasound, kMeas, 0, 0},
                                           kNothing};
      return kRoutes[p];
    }
    case eCursorSelector_CScan: {
      static constexpr Route kRoutes[5] = {{Worker::eScan, kRef, kScanAxis, 0},
                                           {Worker::eScan, kMeas, kScanAxis, 0},
                                           {Worker::eIndex, kRef, kIndexAxis, 0},
                                           {Worker::eIndex, kMeas, kIndexAxis, 0},
                                           kNothing};
      return kRoutes[p];
    }
    case eCursorSelector_StripChart: {
      // The strip chart has a scan axis id of its own, and its third control moves both cursors
      // together.
      static constexpr Route kRoutes[5] = {{Worker::eScan, kRef, kStripScanAxis, 0},
                                           {Worker::eScan, kMeas, kStripScanAxis, 0},
                                           {Worker::eScan, kBoth, kStripScanAxis, 0x08},
                                           kNothing,
                                           kNothing};
      return kRoutes[p];
    }
    case eCursorSelector_RAndM:
    case eCursorSelector_Reference:
    case eCursorSelector_Measure: {
      const ECursorType type = selection == eCursorSelector_RAndM       ? kBoth
                               : selection == eCursorSelector_Reference ? kRef
                                                                        : kMeas;
      // One layout serves three selections and differs only in the cursor type. It is built on
      // each call, because a static table would keep the type of the first call for good.
      const Route routes[5] = {{Worker::eChannel, type, 0, 0x0A},
                               {Worker::eAmplitude, type, 0, 0x04},
                               {Worker::eUltrasound, type, 0, 0},
                               {Worker::eScan, type, kScanAxis, 0x10},
                               {Worker::eIndex, type, kIndexAxis, 0x20}};
      return routes[p];
    }
    case eCursorSelector_Data: {
      static constexpr Route kRoutes[5] = {{Worker::eChannel, kData, 0, 0x0A},
                                           {Worker::eScan, kData, kScanAxis, 0x04},
                                           {Worker::eIndex, kData, kIndexAxis, 0x0A},
                                           kNothing,
                                           kNothing};
      return kRoutes[p];
    }
    case eCursorSelector_SScan: {
      // Here the channel goes to the data cursor, while the ultrasound and probe axes are set
      // through the reference and measure cursors.
      static constexpr Route kRoutes[5] = {{Worker::eChannel, kData, 0, 0x0A},
                                           {Worker::eUltrasound, kRef, 0, 0},
                                           {Worker::eUltrasound, kMeas, 0, 0},
                                           {Worker::eProbeAxis, kRef, 0, 0x10},
                                           {Worker::eProbeAxis, kMeas, 0, 0x20}};
      return kRoutes[p];
    }
    default: return kNothing;
  }
}
