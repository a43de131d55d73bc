// A test application of the ultrasound base started on the simulated board: it programs the
// firmware of the system image, tells what the plugged module offers, reports an injected
// failure in the words the user reads, and releases the hardware again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/MainApp/App/Appframe/CVQDUTAppClass.h"
#include "Platform/Kernel/Image.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

constexpr const char* kPhasedArray = "module = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n";

class CBoardApp : public CVQDUTAppClass {
 public:
  std::vector<std::u16string> m_shown;

 protected:
  long ShowMessage(const CString& text, eMessageType) override {
    m_shown.push_back(std::u16string(static_cast<LPCTSTR>(text)));
    return 0;
  }
};

TEST(BoardStartTest, ProgramsThePhasedArrayModuleAndReleasesIt) {
  PoweredBoard board(kPhasedArray);
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  CBoardApp app;
  ASSERT_TRUE(app.ProgramFirmwares(u"\\UT"));
  EXPECT_TRUE(app.m_shown.empty());
  EXPECT_NE(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  EXPECT_TRUE(app.IsPAModeSupported());
  app.ReleaseFirmwares();
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
}

TEST(BoardStartTest, AMissingAcquisitionImageIsReportedToTheUser) {
  PoweredBoard board(kPhasedArray);
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  std::filesystem::remove(board.Root() + "/Storage Card/App/UT/Hardware/KBRW464/GFRW419.bit");
  CBoardApp app;
  EXPECT_FALSE(app.ProgramFirmwares(u"\\UT"));
  ASSERT_EQ(app.m_shown.size(), 1u);
  EXPECT_EQ(app.m_shown[0], u"Acquisition module FPGA file not found.");
  EXPECT_EQ(app.GetAcquisitionDriverIOControlHandle(), nullptr);
  EXPECT_FALSE(app.IsPAModeSupported());
  app.ReleaseFirmwares();
}

TEST(BoardStartTest, UnreadablePlatformRecordsStopTheStart) {
  PoweredBoard board("eeprom.platform = erased\nmodule = PhasedArray16x128\nmainboard.fpgas = absent\n");
  CBoardApp app;
  EXPECT_FALSE(app.ProgramFirmwares(u"\\UT"));
  ASSERT_EQ(app.m_shown.size(), 1u);
  EXPECT_EQ(app.m_shown[0], u"Unable to read platform information.");
}

}  // namespace
