// The palette range of a view: its table, with a start past the end kept as given.
#include "Application/HXTiff/Setupmodel/tests/LeafClassFixture.h"
#include "CoInfoPalette.h"

namespace leafclass_test {
namespace {

using IP = IInfoPalette;

// Describes one group for the shared SetupClassTest: its ids, its four values and its expected
// sizes. The start of 4.5 lies past the end of -2.0, and both must come back as given. The last
// two numbers add up from the rows: two doubles of 8 bytes make 16, four values and the name at 16
// bytes each make 80.
SetupClass Range() {
  return {"InfoPalette",
          &CLSID_InfoPalette,
          &hxtiff::OperationsOf<IInfoPalette>(),
          15845,
          u"InfoPalette_GROUP",
          {
              Row<&IP::SetPaletteIndex, &IP::GetPaletteIndex>("PaletteIndex", 0x40E5, hxt_TYPE_UCHAR, 0, 255),
              Row<&IP::SetPaletteStart, &IP::GetPaletteStart>("PaletteStart", 0x3EE5, hxt_TYPE_DOUBLE, 0.0, 4.5),
              Row<&IP::SetPaletteEnd, &IP::GetPaletteEnd>("PaletteEnd", 0x3FE5, hxt_TYPE_DOUBLE, 1.0, -2.0),
              Row<&IP::SetPaletteCompression_UseOnlyToConvert, &IP::GetPaletteCompression_UseOnlyToConvert>(
                  "PaletteCompression_UseOnlyToConvert", 0x41E5, hxt_TYPE_ULONG, 1, -1),
          },
          16,
          80};
}

INSTANTIATE_TEST_SUITE_P(InfoPalette, SetupClassTest, ::testing::Values(Range()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace leafclass_test
