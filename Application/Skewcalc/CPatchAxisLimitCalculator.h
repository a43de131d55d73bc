// Classifies a probe skew into the orientation of the probe axes on the patch.
#pragma once

class CPatchAxisLimitCalculator {
 public:
  enum ePatchAxisType : int { eAlongPatchAxes = 0, eCrossedWithPatchAxes = 1, eNotDetermined = 2 };

  CPatchAxisLimitCalculator() = default;
  CPatchAxisLimitCalculator(const CPatchAxisLimitCalculator&) = default;
  CPatchAxisLimitCalculator& operator=(const CPatchAxisLimitCalculator&) = default;
  virtual ~CPatchAxisLimitCalculator() = default;

  // Angles in tenths of a degree; the sum wraps at a full turn and is corrected to the nearest
  // quarter turn.
  void GetPatchAxisTypeAndCorrectedSkew(const unsigned long& skew, const unsigned long& addedSkew,
                                        unsigned long& correctedSkew, ePatchAxisType& type) const;
  ePatchAxisType GetPatchAxisType(const unsigned long& skew, const unsigned long& addedSkew) const;
};
