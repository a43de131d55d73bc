// The start-up order on a board powered in the test process: which platforms get the touch-screen
// set-up, the development tool that takes the launcher's place, the keyboard controller's driver,
// the CMOS start-up word and clock battery, and the launcher of the program's own folder. The
// test image's child program stands in for the tool and the launcher; it notes how it was started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"
#include "System/Boardservices/CCmos.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Startup/Bootinit/CPlatformInitialiser.h"

namespace {

using Init = CPlatformInitialiser;

constexpr const char16_t* kChild = u"\\Storage Card\\App\\Test\\ProcessChild.exe";
constexpr const char16_t* kOwnPath = u"\\Storage Card\\System\\Bootinit.exe";

class ScriptedInitialiser : public CPlatformInitialiser {
 public:
  BYTE model = 0;
  BYTE touchByte = 0;
  CString modulePath = kOwnPath;
  int answer = kAnswerNo;
  std::vector<SMessage> shown;
  std::vector<int> touchSetUps;

 protected:
  int ShowMessage(const SMessage& message) override {
    shown.push_back(message);
    return message.boxType == kBoxYesNo ? answer : 1;
  }
  WORD ReadPlatformRecord(tPlatformIdInformation2* record) override {
    record->platformType = model;
    reinterpret_cast<BYTE*>(record)[kTouchControllerByte] = touchByte;
    return 0;
  }
  CString ModulePath() override { return modulePath; }
  void ConfigureTouchScreen(int controllerType) override { touchSetUps.push_back(controllerType); }
};

std::vector<UINT> Texts(const std::vector<Init::SMessage>& shown) {
  std::vector<UINT> texts;
  for (const Init::SMessage& message : shown) texts.push_back(message.text);
  return texts;
}

// What the child program noted: its module path and command line; empty when none ran.
std::string ChildRecord() {
  for (int i = 0; i < 250; ++i) {
    HANDLE h = CreateFile(u"\\Temp\\child.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      char16_t text[256] = {};
      DWORD got = 0;
      ReadFile(h, text, sizeof text - 2, &got, nullptr);
      CloseHandle(h);
      if (got > 0) return platform::ToUtf8(std::u16string(text, got / 2));
    }
    Sleep(20);
  }
  return {};
}

class PlatformInitialiserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_board.Powered());
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // No keyboard controller's driver beside the program unless a case puts it there.
    DeleteFile(u"\\Storage Card\\System\\Keyboard.dll");
    DeleteFile(u"\\Storage Card\\System\\Bootpanel.exe");
    ASSERT_TRUE(CopyFile(kChild, u"\\Storage Card\\System\\Bootpanel.exe", FALSE));
    WriteCmos(Init::kSettingsConfirmed | Init::kStartedOnce, 0);
  }
  static void WriteCmos(DWORD startupFlags, BYTE optionFlags) {
    cmos_ConfigParams block{};
    block.startupFlags = startupFlags;
    block.optionFlags = optionFlags;
    CCmos().Write(&block);
  }
  static DWORD StartupFlags() {
    cmos_ConfigParams block{};
    EXPECT_EQ(CCmos().Read(&block), CCmos::eSuccess);
    return block.startupFlags;
  }

  testing_board::PoweredBoard m_board{""};
};

}  // namespace

TEST_F(PlatformInitialiserTest, OnlyModelThreeWithAControllerGetsTheTouchScreenSetUp) {
  struct Case {
    BYTE model, touchByte;
    std::vector<int> setUps;
  } cases[] = {
      {0, 0x01, {}}, {0, 0x02, {}}, {3, 0x07, {}}, {3, 0x0F, {}}, {3, 0x01, {2}},
      {3, 0x09, {2}}, {3, 0x02, {1}}, {3, 0x00, {1}}, {4, 0x01, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("model " + std::to_string(c.model) + ", byte 64 = " + std::to_string(c.touchByte));
    ScriptedInitialiser init;
    init.model = c.model;
    init.touchByte = c.touchByte;
    init.SetUpTouchScreen();
    EXPECT_EQ(init.touchSetUps, c.setUps);
  }
}

TEST_F(PlatformInitialiserTest, WithoutTheToolTheKeyboardIsTriedAndTheLauncherOfItsOwnFolderStarts) {
  ScriptedInitialiser init;
  init.Run();
  EXPECT_EQ(init.SourceFolder(), CString(u"\\Storage Card\\System\\"));
  // No driver beside the program: the keyboard cannot be activated, said as a warning.
  ASSERT_EQ(Texts(init.shown), std::vector<UINT>{Init::IDS_NO_KEYBOARD});
  EXPECT_EQ(init.shown[0].caption, Init::IDS_WARNING);
  EXPECT_TRUE(init.shown[0].informative);
  EXPECT_EQ(ChildRecord(), "\\Storage Card\\System\\Bootpanel.exe|");
}

TEST_F(PlatformInitialiserTest, WithTheKeyboardDriverBesideItNothingIsSaid) {
  ASSERT_TRUE(CopyFile(u"\\Windows\\Keyboard.dll", u"\\Storage Card\\System\\Keyboard.dll", FALSE));
  ScriptedInitialiser init;
  init.Run();
  EXPECT_TRUE(init.shown.empty()) << init.shown.size() << " messages, the first " << init.shown[0].text;
  EXPECT_EQ(ChildRecord(), "\\Storage Card\\System\\Bootpanel.exe|");
}

TEST_F(PlatformInitialiserTest, TheDevelopmentToolTakesTheLaunchersPlaceButTheCmosChecksStillRun) {
  ASSERT_TRUE(CreateDirectory(u"\\Storage Card\\Tools", nullptr));
  ASSERT_TRUE(CopyFile(kChild, u"\\Storage Card\\Tools\\Devprep.exe", FALSE));
  WriteCmos(Init::kSettingsConfirmed | Init::kStartedOnce, Init::kWeakClockBattery);
  ScriptedInitialiser init;
  init.Run();
  // No keyboard message: the driver was not even tried.
  EXPECT_EQ(Texts(init.shown), std::vector<UINT>{Init::IDS_WEAK_CLOCK_BATTERY});
  EXPECT_EQ(ChildRecord(), "\\Storage Card\\Tools\\Devprep.exe|");
  Sleep(200);
  EXPECT_EQ(ChildRecord(), "\\Storage Card\\Tools\\Devprep.exe|") << "the launcher started too";
}

TEST_F(PlatformInitialiserTest, TheStartupWordOfTheCmosAsksOnlyWhileTheSettingsAreUnconfirmed) {
  struct Case {
    DWORD before;
    int answer;
    DWORD after;
    bool asked;
  } cases[] = {
      {0, Init::kAnswerNo, Init::kStartedOnce, true},
      {0, Init::kAnswerYes, Init::kSettingsConfirmed, true},
      {Init::kStartedOnce, Init::kAnswerYes, Init::kSettingsConfirmed, true},
      {Init::kSettingsConfirmed, Init::kAnswerNo, Init::kSettingsConfirmed | Init::kStartedOnce, false},
      {Init::kSettingsConfirmed | Init::kStartedOnce | 0x5, Init::kAnswerNo,
       Init::kSettingsConfirmed | Init::kStartedOnce | 0x5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("before " + std::to_string(c.before) + ", answer " + std::to_string(c.answer));
    WriteCmos(c.before, 0);
    ScriptedInitialiser init;
    init.answer = c.answer;
    init.CheckPreviousStartup();
    init.CheckClockBattery();
    EXPECT_EQ(StartupFlags(), c.after);
    if (c.asked) {
      ASSERT_EQ(Texts(init.shown), std::vector<UINT>{Init::IDS_DEFAULT_CONFIGURATION});
      EXPECT_EQ(init.shown[0].boxType, Init::kBoxYesNo);
      EXPECT_EQ(init.shown[0].caption, Init::IDS_WARNING);
    } else {
      EXPECT_TRUE(init.shown.empty());
    }
  }
}

TEST_F(PlatformInitialiserTest, AMissingLauncherOrSourceIsAnError) {
  {
    ASSERT_TRUE(DeleteFile(u"\\Storage Card\\System\\Bootpanel.exe"));
    ScriptedInitialiser init;
    init.FindSourceFolder();
    init.StartLauncher();
    ASSERT_EQ(Texts(init.shown), std::vector<UINT>{Init::IDS_LAUNCHER_NOT_FOUND});
    EXPECT_FALSE(init.shown[0].informative);
  }
  {
    ScriptedInitialiser init;
    init.modulePath = u"";
    init.FindSourceFolder();
    init.StartLauncher();
    EXPECT_EQ(Texts(init.shown), (std::vector<UINT>{Init::IDS_NO_SOURCE, Init::IDS_LAUNCHER_NOT_FOUND}));
    EXPECT_TRUE(init.SourceFolder().IsEmpty());
  }
}
