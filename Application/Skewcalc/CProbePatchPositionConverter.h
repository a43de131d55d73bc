// Converts positions between the coordinates of a probe turned by a skew angle on the part and
// the coordinates of the inspection patch.
#pragma once

#include "Application/Skewcalc/CDoublePoint.h"

class CProbePatchPositionConverter {
 public:
  struct SPositionInformation {
    CDoublePoint point;
    int valid = 0;  // 1 once a conversion filled the point
  };

  struct SConversionInformation {
    CDoublePoint offset;        // of the probe origin on the patch
    int conversionKind = 0;     // 0 offset as given, 1 offset turned by the skew first
    unsigned long skew = 0;     // tenths of a degree, counter-clockwise
    CDoublePoint position;
    int direction = 0;          // 0 patch to probe, 1 probe to patch
    SPositionInformation result;
  };

  static const CDoublePoint OriginOfRotation;

  CProbePatchPositionConverter() = default;
  CProbePatchPositionConverter(const CProbePatchPositionConverter&) = default;
  CProbePatchPositionConverter& operator=(const CProbePatchPositionConverter&) = default;
  virtual ~CProbePatchPositionConverter() = default;

  // False for an unknown conversion kind (nothing changed) or direction (the offset may
  // already be turned).
  bool ConvertPosition(SConversionInformation& information) const;

 protected:
  void ConvertPatchToProbe(const unsigned long& skew, CDoublePoint& offset, CDoublePoint& position,
                           SPositionInformation& result) const;
  void ConvertProbeToPatch(const unsigned long& skew, CDoublePoint& offset, CDoublePoint& position,
                           SPositionInformation& result) const;
};
