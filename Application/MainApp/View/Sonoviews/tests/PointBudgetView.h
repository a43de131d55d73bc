// A main view whose DSP point figure a test may set; without one it asks the board's DSP.
#pragma once

template <class View>
class CPointBudgetView : public View {
 public:
  unsigned long GetMaximumAScanPointQuantitySupportedByDSP() override {
    return points ? points : View::GetMaximumAScanPointQuantitySupportedByDSP();
  }
  unsigned long points = 0;
};
