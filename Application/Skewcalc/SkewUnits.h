// The setup document holds a skew in degrees; the skew conversions and the scan graphics take
// whole tenths of a degree within one turn. A skew crosses from one to the other here, once.
#pragma once

namespace skewcalc {

// The nearest whole tenth of a degree, within 0 to 3599: a negative skew turns the other way.
// 0 for a value that is not a finite number.
unsigned long SkewTenthsFromDegrees(double degrees);

}  // namespace skewcalc
