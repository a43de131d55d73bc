// What the inspection reports learn of the acquisition module from its identification record:
// the hardware generation and the pulser voltages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Report/ReportEntryUT.h"
#include "Application/Report/ReportModuleInformation.h"
#include "Application/Report/tests/ReportTestSupport.h"
#include "Hxtiff.h"
#include "Platform/Kernel/Image.h"

namespace {

using reporttest::Get;
using reporttest::Put;

TEST(ReportModuleInformation, TheFirstBoardOfAReadableRecordTellsIt) {
  using G = SReportModuleInformation;
  struct Case {
    int result;
    uint16_t boards;
    uint8_t type;
    char revision;
    G::EGeneration generation;
    std::vector<int> voltages;
  } cases[] = {
      {eModuleID_Success, 1, 1, 'B', G::eFirst, {80}},          // 16/128 phased array
      {eModuleID_Success, 1, 1, 'C', G::eFirst, {40, 80}},      // with its low voltage
      {eModuleID_Checksum, 1, 1, 'D', G::eFirst, {40, 80}},     // delivered all the same
      {eModuleID_Success, 1, 2, 'C', G::eFirst, {}},            // its conventional board
      {eModuleID_Success, 1, 126, 'A', G::eVariant, {80}},      // 16/16M
      {eModuleID_Success, 1, 127, 'C', G::eVariant, {40, 80}},  // 16/64M
      {eModuleID_Success, 1, 12, 'C', G::eLater, {40, 80}},     // 16/16
      {eModuleID_Success, 1, 4, 'C', G::eLater, {}},            // conventional module
      {eModuleID_Success, 4, 10, 'A', G::eLater, {}},           // 32-channel phased array
      {eModuleID_Success, 0, 1, 'C', G::eUnknown, {}},          // no board described
      {eModuleID_ReadFailed, 1, 1, 'C', G::eUnknown, {}},
      {eModuleID_BadLength, 1, 1, 'C', G::eUnknown, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << "/" << c.boards << "/" << int{c.type} << c.revision);
    SModuleInformations record{};
    record.boardCount = c.boards;
    record.boards[0].boardType = c.type;
    record.boards[0].boardRevision = static_cast<uint16_t>(c.revision);
    EXPECT_EQ(report::ModuleGeneration(c.result, record), c.generation);
    EXPECT_EQ(report::ModuleVoltages(c.result, record), c.voltages);
  }
}

// The default setup reported on the simulated instrument with each of its modules.
class ReportModuleTest : public reporttest::DocumentTest {
 protected:
  void PowerOn(const char* module) {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    instrument.PowerOn(root.path(), module);
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T\\S", nullptr));
    IReportPrintSetupPtr print =
        document->GetApplicationGroupValue()->GetTessivorGroupValue()->GetReportPrintSetupGroupValue();
    ASSERT_EQ(print->SetIncludeSetup(1), S_OK);
    Put(u"\\Temp\\T\\S\\TemplateUT.htm", "<&GROUP_UT/SECTION>");
    Put(u"\\Temp\\T\\S\\TemplatePA.htm", "<&GROUP_UT/SECTION>");
    Put(u"\\Temp\\T\\S\\TemplateUT_GroupUT_UT.htm", "<&SETUP/SECTION?CHANNEL=1>");
    Put(u"\\Temp\\T\\S\\TemplateUT_GroupUT_PA.htm", "<&SETUP/SECTION?CHANNEL=1>");
    Put(u"\\Temp\\T\\S\\TemplateUT_Setup.htm", "<&SETUP/VOLTAGE>|<&SETUP/BAND_PASS_FILTER>");
    group = document->GetSetupGroupValue()->GetGroupUTValue(0);
    ASSERT_EQ(group->SetVoltage(80.0), S_OK);
  }
  void TearDown() override {
    group = nullptr;
    instrument.PowerOff();
    DocumentTest::TearDown();
  }
  std::string Report(bool pa) {
    const double factors[1] = {1000000.0};
    const CString units[1] = {u"us"};
    const CUTReadingUtil util;
    const CUTReadingUtil::SReadingInfo readings[8] = {};
    const bool built =
        pa ? report_BuildReportUT_PA(nullptr, u"\\Temp\\T\\", u"", u"S", document, u"PA", 1000.0, u"mm", factors,
                                     factors, units, false, u"Weld.tpd", 1, 1, 1, u"\\Temp\\Out.htm",
                                     eProbeFrequency{}, 0, util, readings, factors)
           : report_BuildReportUT_UT(nullptr, u"\\Temp\\T\\", u"", u"S", document, u"UT", 1000.0, u"mm", factors,
                                     units, false, u"Weld.tud", 1, 1, 1, u"\\Temp\\Out.htm", eProbeFrequency{}, 0,
                                     util, readings, factors);
    EXPECT_TRUE(built);
    return Get(u"\\Temp\\Out.htm");
  }

  reporttest::SimulatedInstrument instrument;
  IGroupUTPtr group;
};

TEST_F(ReportModuleTest, ThePhasedArrayModuleOfTheFirstGeneration) {
  PowerOn("PhasedArray16x128");
  // Its board of revision B has the one pulser voltage of 80 V, the high one.
  EXPECT_EQ(Report(true), "80 (High)|None (0.52 - 19 MHz)");
  ASSERT_EQ(group->SetVoltage(40.0), S_OK);
  EXPECT_EQ(Report(true), "40|None (0.52 - 19 MHz)");
  // A conventional group of the same module takes the ranges of the earlier hardware.
  EXPECT_EQ(Report(false), "40 V|None (2.1 - 22 MHz)");
}

TEST_F(ReportModuleTest, TheConventionalModuleIsLaterHardware) {
  PowerOn("ConventionalUt");
  EXPECT_EQ(Report(false), "80 V|None (2.1 - 29 MHz)");
  // A phased-array group on it: the ranges of the later hardware, no voltages to compare with.
  EXPECT_EQ(Report(true), "80|None (0.54 - 22 MHz)");
}

}  // namespace
