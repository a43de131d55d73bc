#include "Application/Skewcalc/CPatchAxisLimitCalculator.h"

void CPatchAxisLimitCalculator::GetPatchAxisTypeAndCorrectedSkew(const unsigned long& skew,
                                                                 const unsigned long& addedSkew,
                                                                 unsigned long& correctedSkew,
                                                                 ePatchAxisType& type) const {
  // Each quarter turn owns the 90 degrees centred on it.
  const unsigned long s = (skew % 3600 + addedSkew % 3600) % 3600;
  const unsigned long quarter = ((s + 450) / 900) % 4;
  correctedSkew = quarter * 900;
  type = quarter % 2 == 0 ? eAlongPatchAxes : eCrossedWithPatchAxes;
}

CPatchAxisLimitCalculator::ePatchAxisType CPatchAxisLimitCalculator::GetPatchAxisType(
    const unsigned long& skew, const unsigned long& addedSkew) const {
  unsigned long corrected = 0;
  ePatchAxisType type = eNotDetermined;
  GetPatchAxisTypeAndCorrectedSkew(skew, addedSkew, corrected, type);
  return type;
}
