// The setup values a document brings that the view does not offer.
#include <gtest/gtest.h>

#include "Application/MainApp/View/Sonoviews/tests/ReadingFixture.h"

namespace gatereadingtest {

using DocumentDefaults = GateReading;

// The File menu offers indication, screen, report and inspection data (4, 5, 6, 8); any other
// mode of a setup becomes the first of them.
TEST_F(DocumentDefaults, ASaveModeNotOfferedBecomesTheFirstOffered) {
  struct Case {
    EUltrasoundSaveMode stored, kept;
  };
  const Case cases[] = {
      {eUltrasoundSaveMode_Indication, eUltrasoundSaveMode_Indication},
      {eUltrasoundSaveMode_Screen, eUltrasoundSaveMode_Screen},
      {eUltrasoundSaveMode_Report, eUltrasoundSaveMode_Report},
      {eUltrasoundSaveMode_InspectionData, eUltrasoundSaveMode_InspectionData},
      {eUltrasoundSaveMode_AScan_UseOnlyToConvert, eUltrasoundSaveMode_Indication},
      {eUltrasoundSaveMode_RealTimeCScan, eUltrasoundSaveMode_Indication},
      {eUltrasoundSaveMode_SScan_UseOnlyToConvert, eUltrasoundSaveMode_Indication},
  };
  IUTPackagePtr package = document.root->GetUTPackagePointerValue();
  for (const Case& c : cases) {
    ASSERT_EQ(package->SetSaveMode(c.stored), S_OK);
    view.ValidateSaveMode();
    EXPECT_EQ(package->GetSaveModeValue(), c.kept) << "stored " << c.stored;
  }
}

}  // namespace gatereadingtest
