// The hardware of an older application of a hardware kind, on the 16/128 phased-array board
// powered in the process: each road stops at its first failure with its own code and text.
#include <gtest/gtest.h>

#include "Application/Bootpanel/CApplicationHardwareInit.h"
#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Application/Bootpanel/tests/BootpanelTestSupport.h"

namespace bootpanel_test {
namespace {

constexpr const char16_t* kFirmware = u"\\Storage Card\\App\\UT\\Hardware\\KBRW464";
constexpr const char16_t* kFolder = u"\\Storage Card\\App\\PA";

class HardwareInitTest : public BootpanelFixture {
 protected:
  // The image's firmware comes back with its application folders.
  void SetUp() override {
    BootpanelFixture::SetUp();
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  // The application folder's FPGA files: the board FPGA and the module's acquisition FPGA, when
  // asked for, taken from the image's own firmware.
  void LayFpgas(bool board, bool acquisition) {
    MakePath(CString(kFolder) + u"\\Hardware\\FPGA");
    if (board) {
      ASSERT_TRUE(CopyFile(CString(kFirmware) + u"\\GFRN419.bit", CString(kFolder) + u"\\Hardware\\FPGA\\GFRN419.bit",
                           FALSE));
    }
    if (acquisition) {
      ASSERT_TRUE(CopyFile(CString(kFirmware) + u"\\GFRW419.bit", CString(kFolder) + u"\\Hardware\\FPGA\\GFRW419.bit",
                           FALSE));
    }
  }
};

TEST_F(HardwareInitTest, EachRoadStopsAtItsFirstFailure) {
  struct Case {
    const char* name;
    int kind;
    bool boardFpga, acquisitionFpga;
    int result;
    const char16_t* text;
  };
  const Case cases[] = {
      {"kind 25 without the board FPGA's file", 25, false, false, 7, u"Unable to open the specified FPGA bit file."},
      {"kind 25 without the acquisition FPGA's file", 25, true, false, 1, u"Acquisition module FPGA file not found."},
      {"kind 25 with both files but no driver key", 25, true, true, 10, u"Error initializing the phased array driver."},
      {"kind 26 on a module without a UT board", 26, true, true, 9, u"Wrong module for the software or module not found."},
      {"kind 28 without the eddy-current FPGA's file", 28, true, true, 1, u"Acquisition module FPGA file not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(kFolder);
    LayFpgas(c.boardFpga, c.acquisitionFpga);
    CApplicationHardwareInit hardware;
    HANDLE driver = nullptr, activation = nullptr;
    int result = -1;
    switch (c.kind) {
      case 25: result = hardware.InitialiseKind25(kFolder, &driver, &activation); break;
      case 26: result = hardware.InitialiseKind26(kFolder, &driver, &activation); break;
      default: result = hardware.InitialiseKind28(kFolder, &driver, &activation); break;
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(U(hardware.GetErrorMessage(result)), c.text);
    EXPECT_EQ(driver, nullptr);
  }
}

// The module's driver of the image reports the version 1.2R4; these programs expect 1.2B0.
TEST_F(HardwareInitTest, TheWholeRoadEndsAtTheDriversVersion) {
  LayFpgas(true, true);
  SetText(u"Drivers\\Halvex\\PADriver", u"Dll", u"Arraycard.dll");
  SetText(u"Drivers\\Halvex\\PADriver", u"Prefix", u"PHA");
  SetDword(u"Drivers\\Halvex\\PADriver", u"Index", 1);
  CApplicationHardwareInit hardware;
  HANDLE driver = nullptr, activation = nullptr;
  const int result = hardware.InitialiseKind25(kFolder, &driver, &activation);
  EXPECT_EQ(result, CApplicationHardwareInit::eDriverVersion);
  EXPECT_EQ(U(hardware.GetErrorMessage(result)),
            u"Driver version mismatch;\n\nCurrent version: 1.2R4\nExpected version: 1.2B0");
  EXPECT_NE(driver, nullptr) << "the device was opened";
  CDriverManager manager;
  manager.CloseHandleWrapper(&driver);
  manager.DeactivateDeviceWrapper(&activation);
}

TEST_F(HardwareInitTest, TheTextsOfTheOtherResults) {
  struct Case {
    int result;
    const char16_t* text;
  };
  const Case cases[] = {
      {0, u""},
      {2, u"Failed to download acquisition module FPGA code."},
      {3, u"Unable to allocate GFRN352."},
      {4, u"Unable to allocate GFRN419."},
      {5, u"The specified FPGA ID is not supported or does not exist."},
      {6, u"Timeout reached while initializing the FPGA programmation."},
      {8, u"Unable to find GPIO base address."},
      {11, u"Driver version match"},  // no version read: both are 0
      {12, u"FPGA version match"},
      {13, u"Unknown error"},
      {14, u"Unknown error"},
      {15, u"Unknown error"},
  };
  CApplicationHardwareInit hardware;
  for (const Case& c : cases) EXPECT_EQ(U(hardware.GetErrorMessage(c.result)), c.text) << c.result;
}

}  // namespace
}  // namespace bootpanel_test
