// The eddy-current views as tables of their persisted properties, for their own tests and for the
// package that holds them.
#pragma once

#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"

namespace leafclass_test {

SetupClass ImpedanceViewClass();
SetupClass ImpedanceStripViewClass();
SetupClass ActiveChannelClass();
SetupClass ViewECTChannelClass();
SetupClass ViewECTScanClass();

// What `object` reads for each property of `c`.
std::vector<double> Read(IUnknown* object, const SetupClass& c);

}  // namespace leafclass_test
