// The view's side of the skew readings: positions between probe and patch coordinates.
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/SkewReadingCalculator.h"
#include "Application/Skewcalc/CProbePatchPositionConverter.h"

namespace {

void Convert(int direction, const double& x, const double& y, const double& baseX, const double& baseY,
             const double& skewDegrees, double& outX, double& outY) {
  CProbePatchPositionConverter::SConversionInformation information;
  information.offset = CDoublePoint(baseX, baseY);
  information.conversionKind = 0;
  information.skew = CSkewReadingCalculator::ToTenths(skewDegrees) % 3600;
  information.position = CDoublePoint(x, y);
  information.direction = direction;
  CProbePatchPositionConverter().ConvertPosition(information);
  outX = information.result.point.GetXValue();
  outY = information.result.point.GetYValue();
}

}  // namespace

void CVQDUTViewClass::ConvertProbePositionToPatchPosition(const double& x, const double& y, const double& baseX,
                                                          const double& baseY, const double& skewDegrees,
                                                          double& outX, double& outY) {
  Convert(1, x, y, baseX, baseY, skewDegrees, outX, outY);
}

void CVQDUTViewClass::ConvertPatchPositionToProbePosition(const double& x, const double& y, const double& baseX,
                                                          const double& baseY, const double& skewDegrees,
                                                          double& outX, double& outY) {
  Convert(0, x, y, baseX, baseY, skewDegrees, outX, outY);
}
