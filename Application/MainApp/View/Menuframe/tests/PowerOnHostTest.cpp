// The view and the keyboard controller: the temperature warnings and fans driven by the
// controller's sensors, the emergency shutdown that a heat failure starts (its reason and the
// emergency copy of the setup read back after the power went), and the offer to save a modified
// setup before the application closes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"

namespace menuframetest {
namespace {

constexpr const char16_t* kTessivorKey = u"SOFTWARE\\KestrixNDT\\Tessivor";

// The board goes off: its host ends, within six seconds.
bool PowerWentOff() {
  for (int i = 0; i < 300; ++i) {
    if (!sim::Control().Connected()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Tenths of a kelvin of a temperature in degrees Celsius.
std::string Raw(double celsius) { return std::to_string(static_cast<int>(2730 + celsius * 10 + 0.5)); }

const std::u16string kHigh =
    u"WARNING: The internal temperature is high (66.5\u00B0c).\n\nDecrease the acquisition rate to avoid an automatic "
    u"shutdown on maximum temperature (70.0\u00B0c).";
const std::u16string kVeryHigh =
    u"WARNING: The internal temperature is very high (68.5\u00B0c).\n\nDecrease the acquisition rate to avoid an "
    u"automatic shutdown on maximum temperature (70.0\u00B0c). This is the last warning.";

// The main board with fans.
class PowerOnHost : public ViewOnHost {
 public:
  PowerOnHost() : ViewOnHost("mainboard.board = 2001\n") {}

 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    AttachUltrasoundStorage();
    instrument->SetHxtiffFileVersion();
  }
  void TearDown() override {
    ViewOnHost::TearDown();
  }
  // The check as the readings' resumption runs it.
  void Check() {
    view->SuspendUpdateReadingsAndIndicators();
    view->ResumeUpdateReadingsAndIndicators();
  }
  void Heat(double celsius) {
    ASSERT_TRUE(control->Set("keyboard.temperature0", Raw(celsius))) << control->Error();
    Check();
  }
  unsigned Fans() {
    const std::optional<std::string> value = control->Get("io.fans");
    return value ? static_cast<unsigned>(std::stoul(*value)) : 0xFF;
  }
  // A document counts its changes once it belongs to a window.
  void Modify() {
    document->SetMainWnd(view);
    const std::u16string value = u"CHANGED" + platform::FromUtf8(std::to_string(++changes));
    document->GetGeneralInformationGroupValue()->SetDeviceModelName(_bstr_t(value.c_str()));
  }
  bool Modified() {
    LONG modified = 0;
    document->IsModified(&modified);
    return modified != 0;
  }

  int changes = 0;
};

// With a maximum of 70.0 degrees: the first warning above 66, the last above 68, each once; the
// last again after a fall to 65, the first again after a fall below 64 whole degrees. The fans run
// above 55 and stop below 50.
TEST_F(PowerOnHost, TemperatureWarningsAndFansFollowTheSensors) {
  ASSERT_TRUE(app.FrontalKeyboard()->SetMaximumTemperature(3430));
  view->ForgetMaximumTemperature();
  struct Step {
    double celsius;
    std::vector<std::u16string> shown;
    unsigned fans;
  } steps[] = {
      {40.0, {}, 0}, {56.0, {}, 1}, {66.0, {}, 1}, {66.5, {kHigh}, 1}, {67.0, {}, 1}, {68.5, {kVeryHigh}, 1},
      {69.0, {}, 1}, {68.5, {}, 1}, {65.0, {}, 1}, {68.5, {kVeryHigh}, 1}, {66.5, {}, 1}, {64.0, {}, 1},
      {66.5, {}, 1}, {63.5, {}, 1}, {66.5, {kHigh}, 1}, {52.0, {}, 1}, {49.0, {}, 0}, {54.0, {}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.celsius);
    view->okMessages.clear();
    ASSERT_NO_FATAL_FAILURE(Heat(step.celsius));
    EXPECT_EQ(view->okMessages, step.shown);
    EXPECT_EQ(Fans() & 1u, step.fans);
  }
  EXPECT_EQ(view->GetMaximumTemperature(), 70.0);
}

// A maximum set back below 0 (as the remote commands that change it do) is read again.
TEST_F(PowerOnHost, AForgottenMaximumIsReadAgain) {
  ASSERT_TRUE(app.FrontalKeyboard()->SetMaximumTemperature(3480));
  view->ForgetMaximumTemperature();
  Check();
  EXPECT_EQ(view->GetMaximumTemperature(), 75.0);
}

// A heat failure: the reason and the emergency copy's name stay in the registry, the copy is a
// whole setup, and the power goes; a new host on the same root finds them.
TEST_F(PowerOnHost, HeatFailureLeavesItsReasonAndCopyForTheNextStart) {
  Modify();
  ASSERT_TRUE(Modified());
  SYSTEMTIME before{};
  ::GetLocalTime(&before);
  view->PostMessage(1256, 0, 0);
  driver->PumpUntilIdle();
  EXPECT_EQ(view->shutdownBoxes, std::vector<UINT>{560});
  ASSERT_TRUE(PowerWentOff()) << "the power stayed on";
  platform::StopUsingDeviceHost();

  std::string error;
  ASSERT_TRUE(host_test::UseHostedBoard(root.path(), "platform = Mainboard\nmainboard.board = 2001\nmodule = PhasedArray16x128\n", DEVICE_HOST,
                                        &error))
      << error;
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyEx(HKEY_LOCAL_MACHINE, kTessivorKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD reason = 0, size = sizeof(reason), kind = 0;
  EXPECT_EQ(::RegQueryValueEx(key, u"EmergencyShutdown", nullptr, &kind, reinterpret_cast<BYTE*>(&reason), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(kind, DWORD{REG_DWORD});
  EXPECT_EQ(reason, 2u);
  char16_t path[512] = {};
  size = sizeof(path);
  EXPECT_EQ(::RegQueryValueEx(key, u"EmergencySetup", nullptr, &kind, reinterpret_cast<BYTE*>(path), &size),
            ERROR_SUCCESS);
  ::RegCloseKey(key);
  const std::string saved = platform::ToUtf8(path);
  // The user setup folder, the local time without padding, the setup extension.
  const std::string folder = platform::ToUtf8(
      std::u16string(storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice).GetString()));
  ASSERT_EQ(saved.rfind(folder, 0), 0u) << saved;
  const std::string name = saved.substr(folder.size());
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(name, parts, std::regex(R"(EmergencySave\[(\d+)-([1-9]\d?)-([1-9]\d?)\]\[([1-9]?\d)-([1-9]?\d)-([1-9]?\d)\]\.tus)")))
      << name;
  EXPECT_EQ(std::stoi(parts[1]), before.wYear);
  EXPECT_EQ(std::stoi(parts[2]), before.wMonth);
  EXPECT_EQ(::GetFileAttributes(path) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_NE(::GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
}

// The power button: the modified setup is offered, the shutdown program is started; without it
// the board goes off directly. The view asks to be closed either way.
TEST_F(PowerOnHost, TheOrderlyShutdownFallsBackToTheDirectOne) {
  const std::u16string program(view->GetShutdownServiceName().GetString());
  ASSERT_EQ(::GetFileAttributes(program.c_str()), INVALID_FILE_ATTRIBUTES) << "the image has its own program";
  Modify();
  ::SendMessage(view->m_hWnd, 1259, 0, 0);
  EXPECT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->okMessages, std::vector<std::u16string>{u"Shutdown service (" + program + u") not found. "});
  MSG close{};
  EXPECT_TRUE(::PeekMessage(&close, view->m_hWnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  EXPECT_TRUE(PowerWentOff()) << "the power stayed on";
}

// The image's shutdown program switches the board off through the keyboard controller.
TEST_F(PowerOnHost, TheShutdownProgramSwitchesTheBoardOff) {
  // The power going ends the program too: its exit code is then the host's.
  EXPECT_NE(host_test::RunProgram(u"\\Windows\\Poweroff.exe /P=1", 99), 99u) << "it did not start or end";
  EXPECT_TRUE(PowerWentOff()) << "the power stayed on";
}

TEST_F(PowerOnHost, EnteredSetupNamesTakeTheSetupExtension) {
  struct Case {
    const char16_t* entered;
    const char16_t* saved;
  } cases[] = {
      {u"Weld1", u"Weld1.tus"},       {u"Weld1.txt", u"Weld1.tus"}, {u"Weld1.tus", u"Weld1.tus"},
      {u"Weld1.TUS", u"Weld1.tus"},   {u"a.b.c", u"a.b.tus"},       {u"", u".tus"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(view->WithSetupExtension(c.entered).GetString()), std::u16string(c.saved))
        << platform::ToUtf8(c.entered);
}

// Before the application closes: Yes with a name saves it in the user setup folder; No saves
// nothing; both clear the modified flag. After a fatal error nothing is asked and the modified
// setup goes to an emergency copy of its own.
TEST_F(PowerOnHost, AModifiedSetupIsOfferedForSavingBeforeClosing) {
  const CString folder = storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice);
  Modify();
  view->answers = {u"Weld1"};
  view->SaveSetupBeforeClosingOrSwitching();
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0].first, 564u);
  EXPECT_NE(::GetFileAttributes(folder + u"Weld1.tus"), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(Modified());

  Modify();
  view->asked.clear();
  view->SaveSetupBeforeClosingOrSwitching();
  EXPECT_EQ(view->asked.size(), 1u);
  EXPECT_FALSE(Modified());

  // A name the file system refuses is asked again.
  Modify();
  view->asked.clear();
  view->answers = {u"We|ld", u"Weld2"};
  view->SaveSetupBeforeClosingOrSwitching();
  EXPECT_EQ(view->asked.size(), 2u);
  EXPECT_EQ(view->saveMessages, std::vector<UINT>{101});
  EXPECT_NE(::GetFileAttributes(folder + u"Weld2.tus"), INVALID_FILE_ATTRIBUTES);

  Modify();
  view->asked.clear();
  HANDLE marker = ::CreateFileW(u"\\Temp\\FatalError.msg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(marker, INVALID_HANDLE_VALUE);
  ::CloseHandle(marker);
  view->answers = {u"Weld3"};
  view->SaveSetupBeforeClosingOrSwitching();
  EXPECT_TRUE(view->asked.empty());
  EXPECT_EQ(::GetFileAttributes(folder + u"Weld3.tus"), INVALID_FILE_ATTRIBUTES);
  bool copy = false;
  std::string host = platform::ToUtf8(std::u16string(folder.GetString() + 1));
  for (char& c : host)
    if (c == '\\') c = '/';
  for (const auto& entry : std::filesystem::directory_iterator(root.path() + "/" + host))
    copy = copy || entry.path().filename().string().rfind("EmergencySave[", 0) == 0;
  EXPECT_TRUE(copy);
  EXPECT_FALSE(Modified());
  ::DeleteFileW(u"\\Temp\\FatalError.msg");

  // The open setup's name is that of a read-only file where setups are saved: the question for a
  // new name comes with a name of the current minute, and the read-only file stays.
  ASSERT_TRUE(::SetFileAttributesW(folder + u"Weld1.tus", FILE_ATTRIBUTE_READONLY));
  instrument->SetInspectionFilePathAndFilename(u"\\Storage Card\\Elsewhere\\Weld1.tus");
  Modify();
  view->asked.clear();
  view->answers.clear();
  SYSTEMTIME before{};
  ::GetLocalTime(&before);
  view->SaveSetupBeforeClosingOrSwitching();
  ASSERT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(view->asked[0].first, 565u);
  const std::string proposed = platform::ToUtf8(view->asked[0].second);
  std::smatch parts;
  ASSERT_TRUE(std::regex_match(proposed, parts, std::regex(R"(Setup_(\d{4})-(\d{2})-(\d{2})_(\d{2})h(\d{2})\.tus)")))
      << proposed;
  EXPECT_EQ(std::stoi(parts[1]), before.wYear);
  EXPECT_EQ(std::stoi(parts[2]), before.wMonth);
  EXPECT_NE(::GetFileAttributes(folder + u"Weld1.tus") & FILE_ATTRIBUTE_READONLY, 0u);
}

// Before the application closes or switches its mode the acquisition lets the open file go: its
// reference to the document is released, once, whatever the answer to the save question.
TEST_F(PowerOnHost, ClosingDetachesTheOpenFileFromTheAcquisition) {
  auto references = [&] {
    document->AddRef();
    return document->Release();
  };
  const ULONG attached = references();
  Modify();
  view->SaveSetupBeforeClosingOrSwitching();
  EXPECT_EQ(view->asked.size(), 1u);
  EXPECT_EQ(references(), attached - 1);
  view->SaveSetupBeforeClosingOrSwitching();
  EXPECT_EQ(references(), attached - 1);
  EXPECT_EQ(run->engine.GetUTSettings().contextCount, document->GetSetupGroupValue()->GetContextQtyValue())
      << "the settings read from it stay";
}

}  // namespace
}  // namespace menuframetest
