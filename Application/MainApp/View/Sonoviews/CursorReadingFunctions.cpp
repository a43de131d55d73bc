// The readings taken from the graphics: cursor positions on the scans' axes, the TOFD depth
// cursors, the A-scan under the ultrasound cursor and the gate-A envelope.
#include <cmath>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::kReadingEpsilon;
using sonoviews::Required;

namespace {

// Identifies this code in the failure reports. ShowFatalError gets it together with a line number,
// and the two together locate the failed query.
constexpr const WCHAR* kCursorSource = u"ReadingCalculationFunctions";
constexpr uint32_t kIndexAxisId = 3004;
constexpr uint32_t kScanAxisId = 3008;
constexpr uint32_t kUSoundAxisId = 3010;
constexpr uint32_t kTOFDDepthAxisId = 3012;
// Starting value for a cell not yet looked up. It is positive, so it passes a test for negative
// cells, and a lookup that fails leaves it in place.
constexpr long kNoCell = 2147483647;

// The cursor readings accept just these two positions. Other axis positions, such as the data
// cursor, are read through Position directly.
bool IsCursor(const ePlotcore_Axis_Base_Pos_Index& index) {
  return index == ePlotcore_Axis_Base_Pos_Index_ReferenceCursor ||
         index == ePlotcore_Axis_Base_Pos_Index_MeasureCursor;
}

// An axis query that failed is reported; its number is used all the same.
void Checked(PLOTCORE_STATUS status, unsigned long line) {
  if (PlotcoreFailed(status)) ShowFatalError(kCursorSource, line, nullptr);
}

// Reads one position in the axis's own displayed unit; callers divide by a unit factor where they
// need one. The status starts as done and goes through Checked, so a failed query is reported but
// still returns a number, and the caller's reading still counts as successful.
double Position(const CAxis& axis, uint32_t index, uint8_t group, unsigned long line) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double position = axis.GetPos(index, status, group);
  Checked(status, line);
  return position;
}

// |measure - reference| of a pair of cursor readings.
template <class Reading>
bool Difference(double* value, Reading reading) {
  *value = CUTReadingUtil::kNoValue;
  double measure = 0, reference = 0;
  if (!reading(ePlotcore_Axis_Base_Pos_Index_MeasureCursor, &measure)) return false;
  if (!reading(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, &reference)) return false;
  *value = std::abs(measure - reference);
  return true;
}

}  // namespace

// Follows the pattern of the readings below: the output is first set to kNoReadingValue, so a
// caller that ignores a false return still finds the marker and no stale number. The amplitude
// needs no unit factor; the axis position is the reading itself.
bool CVQDUTViewClass::GetReadingValue_AmplitudeCursor(const ePlotcore_Axis_Base_Pos_Index& index, double* value) {
  *value = kNoReadingValue;
  CAxis* axis = m_scanGraphics.AmplitudeAxis();
  if (!IsCursor(index) || !axis) return false;
  *value = Position(*axis, index, GetCurrentGroupIndex(), __LINE__);
  return true;
}

bool CVQDUTViewClass::GetReadingValue_AMR(double* value) {
  *value = kNoReadingValue;
  if (!m_scanGraphics.AmplitudeAxis()) return false;
  return Difference(value, [this](ePlotcore_Axis_Base_Pos_Index index, double* v) {
    return GetReadingValue_AmplitudeCursor(index, v);
  });
}

// The axis shows a scaled unit, so the position is divided by the group's factor to get a time,
// and the beam and wedge delay is then added. An axis position of 30 with a factor of 10 and a
// delay of 2 gives 5. A factor of zero is refused before the division.
bool CVQDUTViewClass::GetReadingValue_UltrasoundCursor(const unsigned char& group,
                                                       const ePlotcore_Axis_Base_Pos_Index& index, double* value) {
  *value = kNoReadingValue;
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kUSoundAxisId) : nullptr;
  const double factor = GetUSoundAxisFactor(group);
  if (!IsCursor(index) || !axis || factor == 0) return false;
  // The cursor's time from the pulse.
  *value = Position(*axis, index, group, __LINE__) / factor +
           GetBeamAndWedgeDelay(group, GetCurrentContextIndex(group, true));
  return true;
}

// Both cursors are read for the same group and context, so the delay added to each cancels out and
// only the time between them is left. Positions 30 and 20 with a factor of 10 give 1.
bool CVQDUTViewClass::GetReadingValue_UMR(double* value) {
  *value = kNoReadingValue;
  if (!m_scans || !m_scans->GetAxisPtr(kUSoundAxisId)) return false;
  const unsigned char group = GetCurrentGroupIndex();
  return Difference(value, [this, group](ePlotcore_Axis_Base_Pos_Index index, double* v) {
    return GetReadingValue_UltrasoundCursor(group, index, v);
  });
}

// Uses the same conversion as the ultrasound cursor, but takes the position from the probe axis
// and works on the current group only.
bool CVQDUTViewClass::GetReadingValue_ProbeCursor(const ePlotcore_Axis_Base_Pos_Index& index, double* value) {
  *value = kNoReadingValue;
  CAxis* axis = m_scanGraphics.ProbeAxis();
  if (!IsCursor(index)) return false;
  const unsigned char group = GetCurrentGroupIndex();
  const double factor = GetUSoundAxisFactor(group);
  if (!axis || factor == 0) return false;
  *value = Position(*axis, index, group, __LINE__) / factor +
           GetBeamAndWedgeDelay(group, GetCurrentContextIndex(group, true));
  return true;
}

// As both probe positions carry the same delay, the result is their distance on the axis divided
// by the ultrasound factor.
bool CVQDUTViewClass::GetReadingValue_PMR(double* value) {
  *value = kNoReadingValue;
  if (!m_scanGraphics.ProbeAxis()) return false;
  return Difference(value, [this](ePlotcore_Axis_Base_Pos_Index index, double* v) {
    return GetReadingValue_ProbeCursor(index, v);
  });
}

// Scan positions are lengths, so they are divided by the distance factor and carry no delay. A
// distance factor of zero gives no reading.
bool CVQDUTViewClass::GetReadingValue_ScanAxisCursor(const unsigned char& group,
                                                     const ePlotcore_Axis_Base_Pos_Index& index, double* value) {
  *value = kNoReadingValue;
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kScanAxisId) : nullptr;
  if (!IsCursor(index) || !axis || GetDistanceFactor() == 0) return false;
  *value = Position(*axis, index, group, __LINE__) / GetDistanceFactor();
  return true;
}

// The group is fetched once and captured, so both cursors are read for the same group.
bool CVQDUTViewClass::GetReadingValue_SMR(double* value) {
  *value = kNoReadingValue;
  if (!m_scans || !m_scans->GetAxisPtr(kScanAxisId)) return false;
  const unsigned char group = GetCurrentGroupIndex();
  return Difference(value, [this, group](ePlotcore_Axis_Base_Pos_Index index, double* v) {
    return GetReadingValue_ScanAxisCursor(group, index, v);
  });
}

// The counterpart of GetReadingValue_ScanAxisCursor for the index axis, with the same distance
// factor and the same refusals.
bool CVQDUTViewClass::GetReadingValue_IndexAxisCursor(const unsigned char& group,
                                                      const ePlotcore_Axis_Base_Pos_Index& index, double* value) {
  *value = kNoReadingValue;
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kIndexAxisId) : nullptr;
  if (!IsCursor(index) || !axis || GetDistanceFactor() == 0) return false;
  *value = Position(*axis, index, group, __LINE__) / GetDistanceFactor();
  return true;
}

bool CVQDUTViewClass::GetReadingValue_IMR(double* value) {
  *value = kNoReadingValue;
  if (!m_scans || !m_scans->GetAxisPtr(kIndexAxisId)) return false;
  const unsigned char group = GetCurrentGroupIndex();
  return Difference(value, [this, group](ePlotcore_Axis_Base_Pos_Index index, double* v) {
    return GetReadingValue_IndexAxisCursor(group, index, v);
  });
}

// A depth exists only when the current group is TOFD and has been calibrated; both are checked
// before the axis is touched.
bool CVQDUTViewClass::GetReadingValue_TOFDCursor(const ePlotcore_Axis_Base_Pos_Index& index, double* value) {
  *value = kNoReadingValue;
  const unsigned char current = GetCurrentGroupIndex();
  if (!IsCursor(index) || !IsGroupTOFD(current) || GetDistanceFactor() == 0) return false;
  if (!Required(Group(current))->GetIsTOFDCalibratedValue()) return false;
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kTOFDDepthAxisId) : nullptr;
  if (!axis) return false;
  const double p = Position(*axis, index, current, __LINE__);
  // The limits are in the same displayed unit as the position, so the comparison has to come
  // before the division by the distance factor. The small tolerance keeps a cursor that sits
  // exactly on an end from being dropped by rounding.
  double start = 0, end = 0;
  Checked(axis->GetAxisStart(start, current), __LINE__);
  Checked(axis->GetAxisEnd(end, current), __LINE__);
  // A depth cursor off the axis shows no depth.
  if (p < start - kReadingEpsilon || p > end + kReadingEpsilon) return false;
  *value = p / GetDistanceFactor();
  return true;
}

// Needs both depth cursors on the axis: if either one is off it, GetReadingValue_TOFDCursor
// returns false and there is no length.
bool CVQDUTViewClass::GetReadingValue_TOFDLength(double* value) {
  *value = kNoReadingValue;
  if (!m_scans || !m_scans->GetAxisPtr(kTOFDDepthAxisId)) return false;
  return Difference(value, [this](ePlotcore_Axis_Base_Pos_Index index, double* v) {
    return GetReadingValue_TOFDCursor(index, v);
  });
}

// Turns a displayed scan or index position into a cell number; other axes are refused. On failure
// the cell is left untouched, so the caller must give it a starting value.
bool CVQDUTViewClass::ConvertPositionInDisplayedUnitToCorrectedPatchIndex(const unsigned char& group,
                                                                          const uint32_t& axisId,
                                                                          const double& position, long* cell) {
  if (axisId != kScanAxisId && axisId != kIndexAxisId) return false;
  int32_t found = 0;
  if (!sonoviews::GetPatchCell(m_scans, group, axisId == kScanAxisId, position, found)) return false;
  *cell = found;
  return true;
}

// Finds which A-scan point lies under the cursor, fetches the A-scan for the current cell into a
// member buffer and converts that one point to percent. The time must be brought back to the
// A-scan's own origin first, because the cursor reading includes the delay.
bool CVQDUTViewClass::GetReadingValue_AmplitudeAtUSoundCursorPosition(const unsigned char& group,
                                                                      const ePlotcore_Axis_Base_Pos_Index& index,
                                                                      double* value) {
  *value = kNoReadingValue;
  if (!IsCursor(index)) return false;
  double t = 0;
  if (!GetReadingValue_UltrasoundCursor(group, index, &t)) return false;
  const uint16_t smartContext = GetCurrentContextIndex(group, true);
  // Removes the delay that GetReadingValue_UltrasoundCursor added. It must use the same context,
  // the one fetched with true, or the two would not cancel. The A-scan settings and the data come
  // from the context fetched with false.
  double r = t - GetBeamAndWedgeDelay(group, smartContext);
  IGroupUTPtr g = Required(Group(group));
  const uint16_t context = GetCurrentContextIndex(group, false);
  IVqdUT_ContextPtr c = Required(g->GetContextValue(context));
  IVqdUT_AscanPtr ascan = Required(c->GetAscanGroupValue());
  const unsigned long points = ascan->GetPointQtyValue();
  // Points are counted from the start of the A-scan, not from zero time.
  r -= ascan->GetStartValue();
  double range = 0;
  // The axis pointer needs no test here: the cursor reading above succeeded, which requires both
  // m_scans and this axis.
  Checked(m_scans->GetAxisPtr(kUSoundAxisId)->GetAxisRange(range, group), __LINE__);
  const double factor = GetUSoundAxisFactor(group);
  // No points, no range or no axis unit: no point to read.
  if (points == 0 || factor == 0 || range == 0) return false;
  // A range of 50 with a factor of 10 and 500 points gives 0.01 per point. A time of 1.234 after
  // the start is then sample 123.4, which is point 123.
  const double secondsPerPoint = range / factor / points;
  const double sample = r / secondsPerPoint;
  // Written as a negated comparison so that a NaN is refused along with a cursor before the A-scan
  // start.
  if (!(sample >= 0)) return false;
  // The sample is limited to the point count before the cast, since converting a double too large
  // for the integer type is undefined. A cursor at or past the end therefore gives exactly points,
  // which the next test refuses.
  const unsigned long point = static_cast<unsigned long>(std::min(sample, static_cast<double>(points)));
  if (point >= points) return false;

  // The buffer is kept between calls and replaced only when the point count changes. It holds one
  // byte per point, and the old buffer is released before the new one is allocated.
  if (points != m_ascanPointQty) {
    m_ascanPoints.reset();
    m_ascanPoints = std::make_unique<BYTE[]>(points);
    m_ascanPointQty = points;
  }
  auto* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition());
  if (!acquisition || !m_ascans) return false;
  // The data is addressed by a hardware context index, so the group and its context are translated
  // first.
  const unsigned long hardwareContext = acquisition->TransformToHardwareContextIndex(group, context);
  long scanCell = kNoCell, indexCell = kNoCell;
  // In analysis mode the A-scan is the one at the data cursor. Otherwise it is the last patch
  // point in the acquisition buffer.
  if (acquisition->IsInAnalysisMode()) {
    CAxis* scanAxis = m_scans->GetAxisPtr(kScanAxisId);
    CAxis* indexAxis = m_scans->GetAxisPtr(kIndexAxisId);
    if (scanAxis)
      ConvertPositionInDisplayedUnitToCorrectedPatchIndex(
          group, kScanAxisId, Position(*scanAxis, ePlotcore_Axis_Base_Pos_Index_DataCursor, group, __LINE__),
          &scanCell);
    if (indexAxis)
      ConvertPositionInDisplayedUnitToCorrectedPatchIndex(
          group, kIndexAxisId, Position(*indexAxis, ePlotcore_Axis_Base_Pos_Index_DataCursor, group, __LINE__),
          &indexCell);
  } else {
    const POINT last = acquisition->GetPatchLastPointInBuffer();
    scanCell = last.x;
    indexCell = last.y;
  }
  // Negative cells must be refused before the casts below, which would turn them into very large
  // unsigned numbers.
  if (scanCell < 0 || indexCell < 0) return false;
  if (!acquisition->GetAScanData(hardwareContext, static_cast<unsigned long>(scanCell),
                                 static_cast<unsigned long>(indexCell), m_ascanPoints.get()))
    return false;
  // The conversion to percent depends on the rectification: state 0 is treated as a bipolar
  // signal, any other state as rectified.
  const CAScanDataProcessorUltrasound::eAScanDataType kind =
      c->GetRectificationStateValue() == 0 ? CAScanDataProcessorUltrasound::eBipolar
                                           : CAScanDataProcessorUltrasound::eRectified;
  double percent = 0;
  if (!m_ascans->ConvertRAWAscanDataInPercent(m_ascanPoints[point], kind, percent)) return false;
  *value = percent;
  return true;
}

// The envelope.

unsigned long CVQDUTViewClass::EnvelopeSpanBelowFraction(const std::vector<double>& percent, double fraction) {
  if (percent.empty()) return 0;
  // The strict comparison keeps the first of several equal peaks.
  size_t peak = 0;
  for (size_t i = 1; i < percent.size(); ++i) {
    if (percent[i] > percent[peak]) peak = i;
  }
  const double level = percent[peak] * fraction;
  size_t left = peak, right = peak;
  while (left > 0 && percent[left] >= level) --left;
  while (right + 1 < percent.size() && percent[right] >= level) ++right;
  // If the envelope ends while still at or above the level, the width is unknown and 0 is
  // returned. With 60, 100, 20 and a level of 50 the left side never drops below it.
  if (percent[left] >= level || percent[right] >= level) return 0;
  return static_cast<unsigned long>(right - left);
}

// Returns 0 for a gate other than A and for a missing or empty envelope, so callers cannot tell
// these from a true zero peak.
double CVQDUTViewClass::GetGateEnvelopeAmplitudePeakInPercent(const CScan::eGate& gate) {
  std::vector<double> percent;
  double first = 0, step = 0;
  if (gate != CScan::eGateA || !GetGateAEnvelope(percent, first, step) || percent.empty()) return 0;
  double peak = percent.front();
  for (double p : percent) peak = std::max(peak, p);
  return peak;
}

// The position is rebuilt from the index of the highest point: with a first position of 2.0, a
// step of 0.1 and the peak at index 15 it is 3.5. On failure the output is not written.
bool CVQDUTViewClass::GetGateEnvelopePeakAndPosition(const CScan::eGate& gate, double* position) {
  std::vector<double> percent;
  double first = 0, step = 0;
  if (gate != CScan::eGateA || !GetGateAEnvelope(percent, first, step) || percent.empty()) return false;
  size_t peak = 0;
  for (size_t i = 1; i < percent.size(); ++i) {
    if (percent[i] > percent[peak]) peak = i;
  }
  *position = first + step * static_cast<double>(peak);
  return true;
}

// The span in points times the step gives a time, and the ultrasound factor turns it into the axis
// unit. A result of 0 means that no width could be measured.
double CVQDUTViewClass::GetGateADistanceBetweenEnvelopeLowerPoints(const eEnvelopeReading& kind) {
  // The enum value indexes this table directly, so the order here must match the enum. The entries
  // are the amplitude ratios for drops of about 3, 6, 12 and 20 dB.
  static constexpr double kFractions[] = {0.707, 0.5, 0.25, 0.1};
  if (kind < eEnvelope3dB || kind > eEnvelope20dB) return 0;
  std::vector<double> percent;
  double first = 0, step = 0;
  if (!GetGateAEnvelope(percent, first, step)) return 0;
  return EnvelopeSpanBelowFraction(percent, kFractions[kind]) * step * GetUSoundAxisFactor(GetCurrentGroupIndex());
}

namespace {

// A missing file or view counts as no envelope, so callers need a single test.
E_ASCAN_ENVELOPE EnvelopeKind(const IHXTIFF50Ptr& file, unsigned char group) {
  IAScanViewPtr view = file ? file->GetAScanViewPointerValue(group) : nullptr;
  return view ? view->GetEnvelopeValue() : E_ASCAN_ENVELOPE_NONE;
}

}  // namespace

// Once an envelope is switched on the reading succeeds, even when the peak comes back as 0.
bool CVQDUTViewClass::GetReadingValue_EPercent(double* value) {
  *value = kNoReadingValue;
  if (EnvelopeKind(GetInspectionFile(), GetCurrentGroupIndex()) == E_ASCAN_ENVELOPE_NONE) return false;
  *value = GetGateEnvelopeAmplitudePeakInPercent(CScan::eGateA);
  return true;
}

// The envelope position lacks the beam and wedge delay, so that is added first to get an absolute
// position. The gate references are then filled in, and the conversion rewrites the position in
// place relative to them.
bool CVQDUTViewClass::GetReadingValue_EPosition(HDATA& request, double* value) {
  *value = kNoReadingValue;
  const unsigned char current = GetCurrentGroupIndex();
  if (EnvelopeKind(GetInspectionFile(), current) == E_ASCAN_ENVELOPE_NONE) return false;
  const uint16_t context = GetCurrentContextIndex(current, false);
  double position = 0;
  if (!GetGateEnvelopePeakAndPosition(CScan::eGateA, &position)) return false;
  position += GetBeamAndWedgeDelay(current, context);
  SReferenceSource references[3];
  GetAllGateReference(current, context, references);
  if (!ConvertAbsoluteGatePositionToReferenceRelative(request, eGate_A, Required(Group(current))->GetSoundPathValue(),
                                                      references, &position))
    return false;
  *value = position;
  return true;
}

// The width arrives in the ultrasound axis unit and is divided by the distance factor. An
// unmeasurable width gives a successful reading of 0, not a failure.
bool CVQDUTViewClass::GetReadingValue_DistanceBetweenEnvelopeLowerPoints(const eEnvelopeReading& kind,
                                                                         double* value) {
  *value = kNoReadingValue;
  if (EnvelopeKind(GetInspectionFile(), GetCurrentGroupIndex()) == E_ASCAN_ENVELOPE_NONE) return false;
  if (GetDistanceFactor() == 0) return false;
  *value = GetGateADistanceBetweenEnvelopeLowerPoints(kind) / GetDistanceFactor();
  return true;
}

// Multiplies the calibrated K factor, the envelope peak in percent and the width at half the peak.
// With K 0.01, a peak of 80, a width of 4 and a distance factor of 1 the result is 3.2.
bool CVQDUTViewClass::GetReadingValue_APIDL(double* value) {
  *value = kNoReadingValue;
  const unsigned char current = GetCurrentGroupIndex();
  const IHXTIFF50Ptr& file = GetInspectionFile();
  IAScanViewPtr view = file ? file->GetAScanViewPointerValue(current) : nullptr;
  // A missing view is reported as an error here, whereas the other envelope readings treat it as
  // no envelope.
  if (!view) {
    ShowFatalError(kCursorSource, __LINE__, nullptr);
    return false;
  }
  IGroupUTPtr group = Required(Group(current));
  IVqdUT_ContextPtr context = Required(group->GetContextValue(GetCurrentContextIndex(current, false)));
  // The reading requires a rectified signal, a calibrated group and the infinite envelope; with
  // any of these absent there is no value.
  if (context->GetRectificationStateValue() == 0 || !group->GetIsAPI_DL_CodeCalibratedValue() ||
      view->GetEnvelopeValue() != E_ASCAN_ENVELOPE_Infinite || GetDistanceFactor() == 0)
    return false;
  const double width = GetGateADistanceBetweenEnvelopeLowerPoints(eEnvelope6dB);
  const double amplitude = GetGateEnvelopeAmplitudePeakInPercent(CScan::eGateA);
  // Zero is how both helpers signal failure, so it must not be passed on as a measured result of
  // 0.
  if (width == 0 || amplitude == 0) return false;
  *value = group->GetAPI_DL_Factor_KValue() * amplitude * width / GetDistanceFactor();
  return true;
}

// The width at half the peak, given only for a calibrated group. Unlike GetReadingValue_APIDL it
// accepts any envelope kind but none, and does not look at the rectification.
bool CVQDUTViewClass::GetReadingValue_APIHW(double* value) {
  *value = kNoReadingValue;
  if (!Required(Group(GetCurrentGroupIndex()))->GetIsAPI_DL_CodeCalibratedValue()) return false;
  return GetReadingValue_DistanceBetweenEnvelopeLowerPoints(eEnvelope6dB, value);
}
