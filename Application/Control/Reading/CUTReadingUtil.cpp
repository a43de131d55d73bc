/*
 * Turns raw measured values into the texts of a reading: caption, unit and number.
 * FormatValueForDisplay is the main path: it screens out missing values, has
 * ConvertInDisplayedUnit turn seconds or metres into the displayed unit, then writes either a
 * class letter or a number with the decimals from GetNeededDecimalQty. Lists of reading numbers
 * decide how a reading is treated, and the caption, unit, decimals and conversion methods draw on
 * them. kNoValue travels through the conversions as the mark for nothing to show and ends as
 * "---". The constructor fills the tables that the class rating looks up.
 */
#include "Application/Control/Reading/CUTReadingUtil.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "Application/Control/Reading/ReadingResources.h"
#include "Platform/Kernel/Printf.h"

namespace {


// Indexed by EReading, so the order must follow that enum. Each id is the caption's, and the id
// after it is the detail text's (see GetReadingDetail). The ids do not rise evenly, for example
// entry 9 is 2131, so they cannot be computed from the reading. A list that is too short would
// still compile and leave zero ids at the end.
constexpr UINT kCaptionIds[eReading_Qty] = {
    2001, 2003, 2005, 2007, 2009, 2011, 2013, 2016, 2019, 2131, 2023, 2025, 2027, 2029, 2031, 2033, 2035, 2037, 2039, 2041, 2043, 2045, 2047, 2049, 2051, 2053, 2055, 2057, 2059, 2061, 2063, 2065, 2067, 2069, 2071, 2077, 2079, 2081, 2083, 2085, 2087, 2089, 2091, 2093, 2095, 2097, 2099, 2101, 2103, 2105, 2107, 2109, 2111, 2113, 2115, 2117, 2119, 2121, 2123, 2073, 2075, 2125, 2127, 2129};

// An absolute tolerance, whatever the size of the numbers compared. It suits displayed values,
// angles and the no-value mark, but is too coarse for raw times in seconds, where 0.5 ns would
// count as equal.
constexpr double kEpsilon = 5e-10;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWaterVelocity = 1480.0;
// As the first limit of a class cell this lets any rating up to INT32_MAX through as A.
constexpr int32_t kEmpty = INT32_MAX;

bool Equal(double a, double b) { return std::fabs(a - b) < kEpsilon; }
bool IsNoValue(double value) { return Equal(value, CUTReadingUtil::kNoValue); }
bool Known(EReading reading) { return reading >= 0 && reading < eReading_Qty; }

template <size_t N>
bool In(EReading reading, const int (&list)[N]) {
  for (int r : list) {
    if (r == reading) return true;
  }
  return false;
}

bool InRange(EReading reading, int first, int last) { return reading >= first && reading <= last; }

// The lists below hold EReading numbers, so renumbering the enum means revising them all. A
// reading may stand in several lists, since each answers a different question: 40 takes gate A's
// mark, the ultrasound unit and the gate time conversion.
const int kGateAMark[] = {6, 27, 29, 31, 33, 35, 37, 40, 59};
const int kGateBMark[] = {7, 28, 30, 32, 34, 36, 38, 60};
const int kGateIMark[] = {8, 9};
const int kPercentUnit[] = {0, 3, 11, 12, 13, 14, 39, 62, 63};
const int kDbUnit[] = {1, 2, 4, 5, 47, 48};
const int kUltrasoundClass[] = {6, 7, 8, 9, 15, 16, 17, 18, 19, 20, 40};
const int kDistanceOutsideRuns[] = {10, 55, 56, 57, 59, 60};
const int kOneDecimal[] = {0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 39, 47, 48, 50, 62, 63};
const int kGateTime[] = {6, 7, 8, 9, 40};
const int kCursorTime[] = {15, 16, 18, 19};
const int kCursorDifference[] = {17, 20};
const int kClassReadings[] = {51, 52, 53, 54};

// Readings in metres: 21-36, 41-46, 55-57, 59, 60 (and the thickness, which has its own rule).
bool IsDistance(EReading reading) {
  return InRange(reading, 21, 36) || InRange(reading, 41, 46) || In(reading, kDistanceOutsideRuns);
}

const char16_t* Mark(EGateMeasurementMode mode) {
  switch (mode) {
    case eGateMeasurementMode_Peak:
      return u"^";
    case eGateMeasurementMode_Edge:
      return u"/";
    default:
      return u"";
  }
}

const char16_t* GateName(EGate gate) {
  switch (gate) {
    case eGate_I:
      return u"I";
    case eGate_A:
      return u"A";
    case eGate_B:
      return u"B";
    default:
      return u"";
  }
}

EGateMeasurementMode ModeOf(const CUTReadingUtil::SGatesMeasurementMode& modes, EGate gate) {
  return gate >= eGate_I && gate <= eGate_B ? modes.mode[gate] : eGateMeasurementMode_Unused;
}

}  // namespace

// The limits are indexed by weld type, angle and thickness range, in that order, and the lookup in
// FormatValueForDisplayForAWS_D_Class relies on it. In a cell {5, 6, 7, 8} a rating of 5 is A, 6
// is B, 7 is C and 8 is D.
CUTReadingUtil::CUTReadingUtil() {
  // Class limits of the standard, A/B/C and the lowest D; empty cells rate everything A.
  static const int32_t kLimits[2][3][5][4] = {
      {{{kEmpty, kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty, kEmpty}, {3, 5, 7, 8}, {0, 2, 4, 5}, {-1, 1, 3, 4}},
       {{kEmpty, kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty, kEmpty}, {1, 3, 5, 6}, {-2, 0, 2, 3}, {-4, -2, 2, 3}},
       {{5, 6, 7, 8}, {2, 3, 4, 5}, {-2, 0, 2, 3}, {-5, -3, 2, 3}, {-7, -5, 2, 3}}},
      {{{kEmpty, kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty, kEmpty}, {9, 11, 13, 14}, {6, 8, 10, 11}, {3, 5, 7, 8}},
       {{kEmpty, kEmpty, kEmpty, kEmpty}, {kEmpty, kEmpty, kEmpty, kEmpty}, {7, 9, 11, 12}, {4, 6, 8, 9}, {1, 3, 5, 6}},
       {{10, 11, 12, 13}, {8, 9, 10, 11}, {4, 6, 8, 9}, {1, 3, 5, 6}, {-2, 0, 2, 3}}}};
  // Lower and upper bounds in metres, the metric row first, then the inch row: 0.0079375 m is 5/16
  // inch. Each range starts where the one before ends, so there are no gaps.
  static const double kRanges[2][5][2] = {
      {{0.008, 0.020}, {0.020, 0.038}, {0.038, 0.060}, {0.060, 0.100}, {0.100, 0.200}},
      {{0.0079375, 0.01905}, {0.01905, 0.0381}, {0.0381, 0.0635}, {0.0635, 0.1016}, {0.1016, 0.2032}}};
  // The copies below are bytewise. The check catches a change of total size, but not a change in
  // the order of the dimensions.
  static_assert(sizeof kLimits == sizeof m_classLimits && sizeof kRanges == sizeof m_thicknessRanges);
  std::memcpy(m_classLimits, kLimits, sizeof kLimits);
  std::memcpy(m_thicknessRanges, kRanges, sizeof kRanges);
}

CUTReadingUtil::~CUTReadingUtil() = default;

CString CUTReadingUtil::GetString(UINT id) { return reading::LoadReadingString(id); }

CString CUTReadingUtil::GetReadingCaption(EReading reading, SGatesMeasurementMode modes, SThicknessGates gates) const {
  if (!Known(reading)) return CString();
  CString caption = GetString(kCaptionIds[reading]);
  if (In(reading, kGateAMark)) {
    caption += Mark(ModeOf(modes, eGate_A));
  } else if (In(reading, kGateBMark)) {
    caption += Mark(ModeOf(modes, eGate_B));
  } else if (In(reading, kGateIMark)) {
    caption += Mark(ModeOf(modes, eGate_I));
  } else if (reading == eReading_Thickness) {
    caption += u" (";
    caption += GateName(gates.first);
    caption += Mark(ModeOf(modes, gates.first));
    if (gates.second != gates.first) {
      caption += u" - ";
      caption += GateName(gates.second);
      caption += Mark(ModeOf(modes, gates.second));
    }
    caption += u")";
  }
  return caption;
}

CString CUTReadingUtil::GetReadingCaption(EReading reading, SIndicationReadingInfo info) const {
  // Gates the indication does not name stay unused and so add no mark. When both gates are the
  // same, the second mode replaces the first.
  SGatesMeasurementMode modes{{eGateMeasurementMode_Unused, eGateMeasurementMode_Unused, eGateMeasurementMode_Unused}};
  if (info.firstGate >= eGate_I && info.firstGate <= eGate_B) modes.mode[info.firstGate] = info.firstMode;
  if (info.secondGate >= eGate_I && info.secondGate <= eGate_B) modes.mode[info.secondGate] = info.secondMode;
  return GetReadingCaption(reading, modes, SThicknessGates{info.firstGate, info.secondGate});
}

CString CUTReadingUtil::GetReadingCaptionList(const ReadingArray& readings, SGatesMeasurementMode modes,
                                              SThicknessGates gates) const {
  CString list;
  for (INT_PTR i = 0; i < readings.GetSize(); ++i) {
    // An unknown reading adds an empty caption but still its comma, so positions in the list keep
    // matching those in the array.
    list += GetReadingCaption(readings[i], modes, gates);
    list += u",";
  }
  if (!list.IsEmpty()) list = list.Left(list.GetLength() - 1);
  return list;
}

CString CUTReadingUtil::GetReadingDetail(EReading reading) const {
  return Known(reading) ? GetString(kCaptionIds[reading] + 1) : CString();
}

void CUTReadingUtil::GetReadingDetailList(const ReadingArray& readings, CStringArray& details) const {
  // The array is grown but not shrunk: entries beyond the number of readings keep their old text.
  if (details.GetSize() < readings.GetSize()) details.SetSize(readings.GetSize());
  for (INT_PTR i = 0; i < readings.GetSize(); ++i) details[i] = GetReadingDetail(readings[i]);
}

CString CUTReadingUtil::GetReadingUnit(EReading reading, const CString& distanceUnit,
                                       const CString& ultrasoundUnit) const {
  if (!Known(reading)) return CString();
  if (In(reading, kPercentUnit)) return u"%";
  if (In(reading, kDbUnit)) return u"dB";
  // Distances and ultrasound readings take the caller's unit, because it depends on the settings;
  // the other units are fixed. An empty result means the reading has no unit, as for the class
  // readings.
  if (IsDistance(reading)) return distanceUnit;
  if (In(reading, kUltrasoundClass)) return ultrasoundUnit;
  if (reading == eReading_ScaleFactor) return u"X";
  return CString();
}

void CUTReadingUtil::GetNeededDecimalQty(EReading reading, ePathID path, bool inch, int& decimals) const {
  if (!Known(reading)) {
    decimals = 0;
  } else if (In(reading, kOneDecimal)) {
    decimals = 1;
  } else if (In(reading, kUltrasoundClass) || reading == eReading_Thickness) {
    // Times are in microseconds and unaffected by the inch setting, so a gate position has 2
    // decimals on the time path but 3 on a sound path in inches.
    decimals = path == eTime ? 2 : (inch ? 3 : 2);
  } else if (IsDistance(reading)) {
    decimals = inch ? 3 : 2;
  } else {
    decimals = 0;
  }
}

double CUTReadingUtil::ConvertDataTimeValueInTimeUnitValue(double time, double timeOrigin) {
  return (time - timeOrigin) * 1000000.0;
}

double CUTReadingUtil::ConvertDataTimeValueInFullPathUnitValue(double time, double unitFactor, double timeOrigin,
                                                               double velocity) {
  // Seconds times metres per second gives metres, which unitFactor scales to the displayed unit.
  // 10 µs after the origin at 5900 m/s with a factor of 1000 gives 59 mm; the half path is then
  // 29.5 mm and the true depth at 60 degrees 14.75 mm.
  return (time - timeOrigin) * velocity * unitFactor;
}

double CUTReadingUtil::ConvertDataTimeValueInHalfPathUnitValue(double time, double unitFactor, double timeOrigin,
                                                               double velocity) {
  return ConvertDataTimeValueInFullPathUnitValue(time, unitFactor, timeOrigin, velocity) / 2.0;
}

double CUTReadingUtil::ConvertDataTimeValueInTrueDepthUnitValue(double time, double unitFactor, double timeOrigin,
                                                                double velocity, double refractedAngle) {
  return ConvertDataTimeValueInHalfPathUnitValue(time, unitFactor, timeOrigin, velocity) *
         std::cos(refractedAngle * kPi / 180.0);
}

double CUTReadingUtil::ConvertDataTimeValueInUSoundUnitValue(double time, double unitFactor, double timeOrigin,
                                                             double velocity, double refractedAngle,
                                                             ePathID path) const {
  switch (path) {
    case eTime:
      return ConvertDataTimeValueInTimeUnitValue(time, timeOrigin);
    case eFullPath:
      return ConvertDataTimeValueInFullPathUnitValue(time, unitFactor, timeOrigin, velocity);
    case eHalfPath:
      return ConvertDataTimeValueInHalfPathUnitValue(time, unitFactor, timeOrigin, velocity);
    case eTrueDepth:
      return ConvertDataTimeValueInTrueDepthUnitValue(time, unitFactor, timeOrigin, velocity, refractedAngle);
    default:
      return kNoValue;
  }
}

double CUTReadingUtil::ConvertReadingThicknessFromSecondToDisplayedUnit(double time, double unitFactor,
                                                                        double timeOrigin, double velocity,
                                                                        double refractedAngle, bool relative) {
  const double k = std::cos(refractedAngle * kPi / 180.0) * unitFactor * velocity * 0.5;
  double thickness = k * time;
  // A relative thickness does not depend on the origin, so nothing is subtracted. A thickness of
  // zero also stays zero instead of turning negative by the origin's share. With k = 2950000, a
  // time of 10 µs and an origin of 2 µs, the result is 29.5 - 5.9 = 23.6.
  if (!relative && !Equal(thickness, 0.0)) thickness -= k * timeOrigin;
  return thickness;
}

double CUTReadingUtil::ConvertInDisplayedUnit(double value, EReading reading, double unitFactor, double timeOrigin,
                                              double velocity, double refractedAngle, bool relativeThickness,
                                              ePathID path, const SReferenceSource references[3]) const {
  if (!Known(reading)) return kNoValue;
  double result;
  if (In(reading, kGateTime)) {
    double time = value;
    const int gate = reading == eReading_BPosition ? eGate_B
                     : (reading == eReading_IPosition || reading == eReading_IPositionWater) ? eGate_I
                                                                                               : eGate_A;
    // The conversion below subtracts the origin again, so for a synchronized gate the two cancel
    // and the value counts as it stands. On the time path the origin is not added. A null
    // references array means that no gate is treated as synchronized.
    if (path != eTime && references != nullptr && references[gate].synchronized != 0) time = timeOrigin + value;
    const double v = reading == eReading_IPositionWater ? kWaterVelocity : velocity;
    result = ConvertDataTimeValueInUSoundUnitValue(time, unitFactor, timeOrigin, v, refractedAngle, path);
  } else if (In(reading, kCursorTime)) {
    result = ConvertDataTimeValueInUSoundUnitValue(value, unitFactor, timeOrigin, velocity, refractedAngle, path);
  } else if (In(reading, kCursorDifference)) {
    // A difference between two times has no origin of its own; adding it here cancels the
    // subtraction in the conversion. A difference of 4 µs stays 4 µs whatever the origin.
    result = ConvertDataTimeValueInUSoundUnitValue(timeOrigin + value, unitFactor, timeOrigin, velocity,
                                                   refractedAngle, path);
  } else if (reading == eReading_Thickness) {
    result = ConvertReadingThicknessFromSecondToDisplayedUnit(value, unitFactor, timeOrigin, velocity,
                                                              refractedAngle, relativeThickness);
  } else if (IsDistance(reading)) {
    result = value * unitFactor;
  } else {
    result = value;
  }
  // Infinity and NaN become the no-value mark, so they are displayed as "---" and not as a number.
  return std::isfinite(result) ? result : kNoValue;
}

int32_t CUTReadingUtil::GetAWSD_ThicknessRange(double thickness, E_AWSD_System system) const {
  const int s = system == eAWSD_Inch ? 1 : 0;
  if (thickness < m_thicknessRanges[s][0][0] || thickness > m_thicknessRanges[s][4][1]) return eAWSD_RangeOutside;
  for (int32_t range = 0; range < 5; ++range) {
    // A thickness on a shared bound belongs to the lower range: a metric 0.020 gives range 0, and
    // 0.021 gives range 1.
    if (thickness <= m_thicknessRanges[s][range][1]) return range;
  }
  // Reached only by NaN, which passes both comparisons above and fits no range.
  return eAWSD_RangeOutside;
}

CUTReadingUtil::E_AWSD_Angle CUTReadingUtil::GetAWSD_AngleFor_CLASS_CL(double angle) const {
  // The sign of the angle does not matter. Each nominal angle accepts 2 degrees either way, bounds
  // included, with a small tolerance for rounding; 47.5 degrees fits none.
  const double a = std::fabs(angle);
  auto within = [a](double low, double high) {
    return (a > low || Equal(a, low)) && (a < high || Equal(a, high));
  };
  if (within(43.0, 47.0)) return eAWSD_Angle45;
  if (within(58.0, 62.0)) return eAWSD_Angle60;
  if (within(68.0, 72.0)) return eAWSD_Angle70;
  return eAWSD_AngleOther;
}

bool CUTReadingUtil::IsThicknessSupportedForAngle(E_AWSD_Angle angle, double thickness, E_AWSD_System system) const {
  const int32_t range = GetAWSD_ThicknessRange(thickness, system);
  if (range == eAWSD_RangeOutside) return false;
  switch (angle) {
    case eAWSD_Angle45:
    case eAWSD_Angle60:
      // Mirrors the empty cells of the class limits, which for 45 and 60 degrees are the first two
      // ranges, and must change together with them. A metric 0.030 is range 1, so it is supported
      // for 70 degrees only.
      return range >= 2;
    case eAWSD_Angle70:
      return true;
    default:
      return false;
  }
}

CString CUTReadingUtil::FormatValueForDisplayForAWS_D_Class(EReading reading, double rating, double refractedAngle,
                                                            E_AWSD_WeldType weldType, double thickness,
                                                            bool inch) const {
  const int32_t range = GetAWSD_ThicknessRange(thickness, inch ? eAWSD_Inch : eAWSD_Metric);
  E_AWSD_Angle angle = eAWSD_AngleOther;
  // Three of the class readings fix the angle themselves and ignore the refracted angle; the
  // others derive it from that.
  switch (reading) {
    case eReading_AWS_D_CLASS_45:
      angle = eAWSD_Angle45;
      break;
    case eReading_AWS_D_CLASS_60:
      angle = eAWSD_Angle60;
      break;
    case eReading_AWS_D_CLASS_70:
      angle = eAWSD_Angle70;
      break;
    default:
      angle = GetAWSD_AngleFor_CLASS_CL(refractedAngle);
      break;
  }
  // The table has no cell outside its angles, thicknesses and weld types.
  if (angle == eAWSD_AngleOther || range == eAWSD_RangeOutside ||
      (weldType != eAWSD_WeldTypeCompressive && weldType != eAWSD_WeldTypeTensile)) {
    return u"---";
  }
  const int32_t* limits = m_classLimits[weldType][angle][range];
  // The first limit not exceeded decides, so the limits of a cell must not decrease. With {-5, -3,
  // 2, 3} a rating of -4 is B, 0 is C and 3 is D.
  if (rating <= limits[0]) return u"A";
  if (rating <= limits[1]) return u"B";
  if (rating <= limits[2]) return u"C";
  return u"D";
}

void CUTReadingUtil::FormatValueForDisplay(double value, EReading reading, bool inch, double unitFactor,
                                           double timeOrigin, double velocity, double refractedAngle,
                                           bool relativeThickness, ePathID path,
                                           const SReferenceSource references[3], E_AWSD_WeldType weldType,
                                           double partThickness, CString& text) const {
  text.Truncate(0);  // keeps its buffer: the display pump reuses it at every tick
  if (reading == eReading_None) return;
  // Tested on the raw value, because a conversion would turn the no-value mark into an ordinary
  // number. One class reading also uses INT32_MAX for no rating; truncation ignores a fraction on
  // it.
  if (IsNoValue(value) || (reading == eReading_AWS_D_C && std::trunc(value) == static_cast<double>(INT32_MAX))) {
    text = u"---";
    return;
  }
  const double converted = ConvertInDisplayedUnit(value, reading, unitFactor, timeOrigin, velocity, refractedAngle,
                                                  relativeThickness, path, references);
  // The conversion can itself yield no value, for an unknown reading, an unknown path or a result
  // that is not finite.
  if (IsNoValue(converted)) {
    text = u"---";
    return;
  }
  if (In(reading, kClassReadings)) {
    text = FormatValueForDisplayForAWS_D_Class(reading, converted, refractedAngle, weldType, partThickness, inch);
    return;
  }
  int decimals = 0;
  GetNeededDecimalQty(reading, path, inch, decimals);
  char16_t digits[platform::kFixedTextCapacity];
  text.SetString(digits, static_cast<int>(platform::FormatFixed(digits, converted, decimals)));
}

void CUTReadingUtil::AddUnitToDisplayedValue(EReading reading, const CString& distanceUnit,
                                             const CString& ultrasoundUnit, bool inParentheses,
                                             CString& text) const {
  const CString unit = GetReadingUnit(reading, distanceUnit, ultrasoundUnit);
  // Without a unit the text stays as it is, so no trailing space or empty parentheses appear.
  // Otherwise "12.50" becomes "12.50 mm" or "12.50 (mm)".
  if (unit.IsEmpty()) return;
  text += inParentheses ? u" (" + unit + u")" : u" " + unit;
}
