/*
 * Converts one point between probe and patch coordinates with a turn about a fixed origin and a
 * shift by the offset. ConvertPosition checks the kind, turns the offset when asked, then picks
 * one of two inverse helpers by direction. Probe to patch turns and then shifts; patch to probe
 * must undo these in reverse order.
 */
#include "Application/Skewcalc/CProbePatchPositionConverter.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

// Turns p about c by `tenths` tenths of a degree, counter-clockwise for a positive angle.
CDoublePoint Rotate(const CDoublePoint& p, const CDoublePoint& c, double tenths) {
  const double theta = kPi * (tenths * 0.1) / 180.0;
  const double dx = p.GetXValue() - c.GetXValue();
  const double dy = p.GetYValue() - c.GetYValue();
  const double cosine = std::cos(theta);
  const double sine = std::sin(theta);
  return CDoublePoint(dx * cosine - dy * sine + c.GetXValue(), dy * cosine + dx * sine + c.GetYValue());
}

}  // namespace

const CDoublePoint CProbePatchPositionConverter::OriginOfRotation(0.0, 0.0);

bool CProbePatchPositionConverter::ConvertPosition(SConversionInformation& information) const {
  if (information.conversionKind != 0 && information.conversionKind != 1) return false;
  // The turned offset is written back to the caller's record, so a second call with the same
  // record would turn it again.
  if (information.conversionKind == 1) {
    information.offset = Rotate(information.offset, OriginOfRotation, static_cast<double>(information.skew));
  }
  switch (information.direction) {
    case 0:
      ConvertPatchToProbe(information.skew, information.offset, information.position, information.result);
      return true;
    case 1:
      ConvertProbeToPatch(information.skew, information.offset, information.position, information.result);
      return true;
    default:
      return false;
  }
}

void CProbePatchPositionConverter::ConvertPatchToProbe(const unsigned long& skew, CDoublePoint& offset,
                                                       CDoublePoint& position, SPositionInformation& result) const {
  CDoublePoint relative = position;
  relative -= offset;
  // The skew is unsigned, so it becomes a double before the minus sign; negating it first would
  // wrap. With skew 2700, (1, 0) turns by -270 degrees to (0, 1).
  result.point = Rotate(relative, OriginOfRotation, -static_cast<double>(skew));
  result.valid = 1;
}

void CProbePatchPositionConverter::ConvertProbeToPatch(const unsigned long& skew, CDoublePoint& offset,
                                                       CDoublePoint& position, SPositionInformation& result) const {
  result.point = Rotate(position, OriginOfRotation, static_cast<double>(skew));
  result.point += offset;
  result.valid = 1;
}
