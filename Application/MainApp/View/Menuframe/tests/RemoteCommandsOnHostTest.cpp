// The view's remote commands as the manager sends them: each message with its argument text, the
// reply text byte for byte, and what the command did to the keyboard controller, the module's
// identification memory and the storage.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Instrument/tests/TestStorageControl.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Winsock.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Boardservices/CSystemInfo.h"

namespace menuframetest {
namespace {

using Device = CStorageInformation::TStorageDevice;

struct SCommand {
  UINT message;
  const char16_t* line;
  const char16_t* reply;
};

class RemoteCommandsOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    AttachUltrasoundStorage();
    instrument->SetHxtiffFileVersion();
    std::filesystem::create_directories(root.path() + "/Storage Card");
  }
  void TearDown() override {
    SetServiceMode(false);
    ViewOnHost::TearDown();
  }
  std::u16string Send(UINT message, const char16_t* line) {
    CString text(line);
    const LRESULT result = ::SendMessage(view->m_hWnd, message, reinterpret_cast<WPARAM>(&text), 0);
    return result ? std::u16string(reinterpret_cast<const CString*>(result)->GetString()) : u"<no reply>";
  }
  void SetServiceMode(bool on) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD value = on ? 1 : 0;
    RegSetValueEx(key, u"SERVICE_MODE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(key);
  }
  short ControllerMaximum() {
    short raw = 0;
    EXPECT_TRUE(app.FrontalKeyboard()->GetMaximumTemperature(&raw));
    return raw;
  }
  std::u16string UserSetup(const char16_t* name) {
    return std::u16string(storage->GetUserSetupPath(Device::eStorageCard).GetString()) + u"\\" + name;
  }
  bool HostFileExists(const std::u16string& path) {
    std::u16string relative(path.substr(1));
    for (char16_t& c : relative)
      if (c == u'\\') c = u'/';
    return std::filesystem::exists(root.path() + "/" + platform::ToUtf8(relative));
  }

  // The view's thread sleeps on the manual clock between the memory's write cycles: the clock
  // moves on in steps of 5 ms, each after 5 ms of real time, so that the simulated memory's own
  // write cycle (real time in the device host) has passed before the next byte.
  std::u16string SendWhileTimePasses(UINT message, const std::u16string& line) {
    std::atomic<bool> done{false};
    std::thread ticker([&] {
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        driver->Clock().Advance(5);
      }
    });
    const std::u16string reply = Send(message, line.c_str());
    done = true;
    ticker.join();
    return reply;
  }
  bool IsAnalysis() { return view->GetAcquisition() && view->GetAcquisition()->IsInAnalysisMode(); }
  IPatchPtr Patch() { return document->GetPatchPointerValue(); }
  IEncoderPtr Encoder(ULONG index) { return document->GetMechanicalPointerValue()->GetEncoderValue(index); }
  size_t Calls(const char* name) { return static_cast<size_t>(std::count(view->calls.begin(), view->calls.end(), name)); }

};

TEST_F(RemoteCommandsOnHost, RepliesOfTheViewsCommands) {
  ASSERT_TRUE(control->Set("keyboard.temperature0", "3000")) << control->Error();
  ASSERT_TRUE(control->Set("keyboard.temperature1", "3105"));
  ASSERT_TRUE(control->Set("keyboard.temperature2", "2730"));
  ASSERT_TRUE(control->Set("keyboard.temperature3", "2725"));
  ASSERT_TRUE(control->Set("keyboard.external", "0"));
  ASSERT_TRUE(control->Set("keyboard.battery.a", "50"));
  ASSERT_TRUE(control->Set("keyboard.battery.b", "80"));
  ASSERT_TRUE(control->Set("keyboard.battery.a.temperature", "3030"));
  ASSERT_TRUE(control->Set("keyboard.battery.b.temperature", "2980"));
  // Remaining minutes: 240 for a full battery; nothing charges without the external supply.
  const SCommand commands[] = {
      {2104, u"Remote", u"0"},
      {2204, u"DisplayMessage \"Scan done\"", u"0"},
      {2524, u"SetActiveDevice 3", u"1"},
      {2534, u"GetActiveDevice", u"0, 0"},
      {3388, u"GetHeat", u"0, 27.00, 37.50, 0.00, -0.50"},
      {3388, u"GetInternalTemperature", u"0, 27.00, 37.50, 0.00, -0.50"},
      {3389, u"GetBatteryInfo", u"0, 30.00, 50, 0, 120, 25.00, 80, 0, 192"},
      {2114, u"Local", u"0"},
  };
  for (const SCommand& command : commands)
    EXPECT_EQ(Send(command.message, command.line), command.reply) << platform::ToUtf8(command.line);
  EXPECT_EQ(Send(2344, u"GetVersion"),
            u"0, " + std::u16string(CSystemInfo::GetFormatedCurrentApplicationVersion().GetString()));
  CAcquisition* acquisition = view->GetAcquisition();
  ASSERT_NE(acquisition, nullptr);
  EXPECT_EQ(Send(2294, u"GetAcquisitionState"), acquisition->IsRunning() ? u"0, 1" : u"0, 0");
}

// The factory maximum is 75.0 degrees (3480): a remote maximum may lower it, never raise it.
TEST_F(RemoteCommandsOnHost, MaximumTemperatureBoundedByTheFactoryOne) {
  const struct {
    const char16_t* line;
    const char16_t* reply;
    short raw;
  } cases[] = {
      {u"SetMaxTemperature 60.9", u"0", 3341},
      {u"SetMaxTemperature 80", u"1", 3341},
      {u"SetMaxTemperature 73.9", u"0", 3471},
      {u"SetMaxTemperature 74", u"1", 3471},
      {u"SetMaxTemperature -300", u"1", 3471},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(Send(2209, each.line), each.reply) << platform::ToUtf8(each.line);
    EXPECT_EQ(ControllerMaximum(), each.raw) << platform::ToUtf8(each.line);
  }
}

TEST_F(RemoteCommandsOnHost, ServiceCommandsRefusedOutsideServiceMode) {
  EXPECT_EQ(Send(3499, u"NoEmergencyShutdown"), u"Unable to change Emergency Shutdown value");
  EXPECT_EQ(ControllerMaximum(), 3480);
  const std::u16string before = Send(2996, u"GetMidTechInfo 0");
  EXPECT_EQ(Send(2997, u"SetMidTechInfo \"a1b2\" 0"), u"1");
  EXPECT_EQ(Send(2996, u"GetMidTechInfo 0"), before);

  SetServiceMode(true);
  EXPECT_EQ(Send(3499, u"NoEmergencyShutdown"), u"Emergency Shutdown Temperature set to 140c");
  EXPECT_EQ(ControllerMaximum(), 4141);
  EXPECT_EQ(view->GetMaximumTemperature(), -1.0);
}

TEST_F(RemoteCommandsOnHost, ModuleRecordAsLowerCaseHexadecimal) {
  const std::u16string reply = Send(2995, u"GetMidInfo");
  ASSERT_EQ(reply.size(), 672u) << platform::ToUtf8(reply);
  EXPECT_EQ(reply.find_first_not_of(u"0123456789abcdef"), std::u16string::npos);
}

TEST_F(RemoteCommandsOnHost, HexadecimalConversions) {
  const BYTE bytes[] = {0x00, 0x0F, 0x10, 0xAB, 0xFF};
  CString text(u"unchanged");
  EXPECT_EQ(CVQDViewClass::ByteArrayToHexaString(bytes, 5, text), S_OK);
  EXPECT_EQ(std::u16string(text.GetString()), u"000f10abff");
  EXPECT_EQ(CVQDViewClass::ByteArrayToHexaString(nullptr, 5, text), E_INVALIDARG);
  EXPECT_EQ(CVQDViewClass::ByteArrayToHexaString(bytes, 0, text), E_INVALIDARG);

  const struct {
    const char16_t* text;
    BYTE expected[4];
  } cases[] = {
      {u"0fA1b2C3", {0x0F, 0xA1, 0xB2, 0xC3}},
      {u"zZ9g", {0x00, 0x90, 0x00, 0x00}},
      {u"7", {0x70, 0x00, 0x00, 0x00}},
      {u"", {0x00, 0x00, 0x00, 0x00}},
  };
  for (const auto& each : cases) {
    BYTE out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(CVQDViewClass::HexaStringToByteArray(CString(each.text), out, 4), S_OK);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], each.expected[i]) << platform::ToUtf8(each.text) << " byte " << i;
  }
  EXPECT_EQ(CVQDViewClass::HexaStringToByteArray(CString(u"00"), nullptr, 1), E_INVALIDARG);
}

// Unreadable controller: a failure status of its own, not what the command before left.
TEST_F(RemoteCommandsOnHost, UnreadableControllerAnswersFailure) {
  EXPECT_EQ(Send(2534, u"GetActiveDevice"), u"0, 0");
  app.FrontalKeyboard()->SetKeyboardHandle(INVALID_HANDLE_VALUE);
  EXPECT_EQ(Send(3388, u"GetHeat"), u"1");
  EXPECT_EQ(Send(2534, u"GetActiveDevice"), u"0, 0");
  EXPECT_EQ(Send(3388, u"GetInternalTemperature"), u"1");
  EXPECT_EQ(Send(2524, u"SetActiveDevice 0"), u"1");
  EXPECT_EQ(Send(3389, u"GetBatteryInfo"), u"1");
  EXPECT_EQ(Send(3499, u"NoEmergencyShutdown"), u"Unable to change Emergency Shutdown value");
}

TEST_F(RemoteCommandsOnHost, SetupPathsOnlyInsideTheUserFolders) {
  ASSERT_EQ(Send(2104, u"Remote"), u"0");
  const std::u16string good = UserSetup(u"remote.tus");
  EXPECT_EQ(Send(2144, (u"SaveSetup \"" + good + u"\"").c_str()), u"0");
  EXPECT_TRUE(HostFileExists(good));

  const std::u16string refused[] = {
      UserSetup(u"..\\..\\..\\Windows\\remote.tus"),
      u"C:" + UserSetup(u"remote.tus"),
      UserSetup(u"COM1.tus"),
      UserSetup(u"nul.tus"),
      UserSetup(u"remote.txt"),
      UserSetup(u"sub/remote.tus"),
      u"\\Windows\\remote.tus",
      u"remote.tus",
  };
  for (const std::u16string& path : refused) {
    // E_ACCESSDENIED
    EXPECT_EQ(Send(2144, (u"SaveSetup \"" + path + u"\"").c_str()), u"2147942405") << platform::ToUtf8(path);
    EXPECT_EQ(Send(2134, (u"LoadSetup \"" + path + u"\"").c_str()), u"76") << platform::ToUtf8(path);
  }
  EXPECT_FALSE(HostFileExists(u"\\Windows\\remote.tus"));
}

// The unit: 0 millimetres, 1 inches; the unit in force changes and refreshes nothing.
TEST_F(RemoteCommandsOnHost, UnitsAndTheirDisplays) {
  ASSERT_FALSE(view->IsInchDisplay());
  view->calls.clear();
  EXPECT_EQ(Send(2124, u"SetUnit 0"), u"0");
  EXPECT_EQ(Calls("UpdateParam"), 0u);
  EXPECT_EQ(Calls("UpdateSpeedAndPositionsReadings"), 0u);
  // 0x80640017
  EXPECT_EQ(Send(2124, u"SetUnit 2"), u"2154037271");
  EXPECT_EQ(Send(2124, u"SetUnit -1"), u"2154037271");
  EXPECT_FALSE(view->IsInchDisplay());

  EXPECT_EQ(Send(2124, u"SetUnit 1"), u"0");
  EXPECT_TRUE(view->IsInchDisplay());
  EXPECT_EQ(view->GetDistanceFactor(), 39.36996);
  EXPECT_GE(Calls("UpdateParam"), 1u);
  CWindowsRegistry registry;
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\System", u"Unit", DWORD{7}), 1u);
  EXPECT_EQ(Send(2124, u"SetUnit 0"), u"0");
  EXPECT_FALSE(view->IsInchDisplay());
  EXPECT_EQ(view->GetDistanceFactor(), 1000.0);
}

// Resolutions in steps per display unit, stored in steps per metre: 12.5 steps/mm is 12,500
// steps/m and 317.5 steps/in; 254 steps/in is 10,000 steps/m (1 in = 25.4 mm).
TEST_F(RemoteCommandsOnHost, EncodersInEitherUnit) {
  const SCommand commands[] = {
      {2444, u"SetEncoder 0, 10, 1", u"11"},
      {2444, u"SetEncoder 3, 10, 1", u"11"},
      {2454, u"GetEncoder 3", u"11, 0, 0"},
      {2454, u"GetEncoder 0", u"11, 0, 0"},
      {2444, u"SetEncoder 1, 12.5, 2", u"0"},
      {2454, u"GetEncoder 1", u"0, 12.5, 2"},
      // E_INVALIDARG: no such encoder type, no resolution that counts.
      {2444, u"SetEncoder 1, 20, 9", u"2147942487"},
      {2444, u"SetEncoder 1, 0, 1", u"2147942487"},
      {2444, u"SetEncoder 1, -4, 1", u"2147942487"},
      {2454, u"GetEncoder 1", u"0, 12.5, 2"},
      {2124, u"SetUnit 1", u"0"},
      {2444, u"SetEncoder 2, 254, 6", u"0"},
      {2454, u"GetEncoder 2", u"0, 254.0, 6"},
      {2454, u"GetEncoder 1", u"0, 317.5, 2"},
  };
  const double before = Encoder(1)->GetResolutionValue();
  for (const SCommand& command : commands)
    EXPECT_EQ(Send(command.message, command.line), command.reply) << platform::ToUtf8(command.line);
  EXPECT_EQ(Encoder(0)->GetResolutionValue(), 12500.0);
  EXPECT_EQ(Encoder(0)->GetTypeValue(), 2);
  EXPECT_NEAR(Encoder(1)->GetResolutionValue(), 10000.0, 0.05);
  EXPECT_NE(Encoder(1)->GetResolutionValue(), before);
  EXPECT_EQ(Encoder(1)->GetTypeValue(), 6);
  EXPECT_NEAR(view->GetEncoderResolution(1), 10000.0, 0.05);
}

// The patch from start, length and step of each axis; the end takes one step more.
TEST_F(RemoteCommandsOnHost, ScanAreaInEitherUnit) {
  EXPECT_EQ(Send(2464, u"SetScan 10, 200, 1, 0, 50, 2"), u"0");
  EXPECT_DOUBLE_EQ(Patch()->GetScanStartValue(), 0.010);
  EXPECT_DOUBLE_EQ(Patch()->GetScanEndValue(), 0.211);
  EXPECT_DOUBLE_EQ(Patch()->GetScanIncrementValue(), 0.001);
  EXPECT_DOUBLE_EQ(Patch()->GetIndexStartValue(), 0.0);
  EXPECT_DOUBLE_EQ(Patch()->GetIndexEndValue(), 0.052);
  EXPECT_DOUBLE_EQ(Patch()->GetIndexIncrementValue(), 0.002);
  EXPECT_EQ(Send(2474, u"GetScan"), u"0, 10.0, 201.0, 1.0, 0.0, 52.0, 2.0");

  // No step, or a negative length: refused, the patch as it was (E_INVALIDARG).
  const char16_t* refused[] = {u"SetScan 0, 100, 0, 0, 10, 1", u"SetScan 0, 100, 1, 0, 10, -1", u"SetScan 0, -5, 1, 0, 10, 1"};
  for (const char16_t* line : refused) EXPECT_EQ(Send(2464, line), u"2147942487") << platform::ToUtf8(line);
  EXPECT_EQ(Send(2474, u"GetScan"), u"0, 10.0, 201.0, 1.0, 0.0, 52.0, 2.0");

  // Inches: 1 in = 0.0254 m.
  ASSERT_EQ(Send(2124, u"SetUnit 1"), u"0");
  EXPECT_EQ(Send(2464, u"SetScan 1, 10, 0.5, 0, 2, 0.5"), u"0");
  EXPECT_NEAR(Patch()->GetScanStartValue(), 0.0254, 1e-5);
  EXPECT_NEAR(Patch()->GetScanEndValue(), 11.5 * 0.0254, 1e-5);
  EXPECT_EQ(Send(2474, u"GetScan"), u"0, 1.0, 10.5, 0.5, 0.0, 2.5, 0.5");

  // An end beyond the largest the patch keeps, 2147.483647 m.
  ASSERT_EQ(Send(2124, u"SetUnit 0"), u"0");
  EXPECT_EQ(Send(2464, u"SetScan 0, 3000000, 1, 0, 10, 1"), u"0");
  EXPECT_DOUBLE_EQ(Patch()->GetScanEndValue(), 2147.483647);
}

// Pause and Stop go to the analysis of the stored data, Resume and Start back; twice is once.
TEST_F(RemoteCommandsOnHost, PauseAndResumeAreEachIdempotent) {
  // Without the engine's thread nothing is live or stored: the commands change nothing.
  EXPECT_EQ(Send(2174, u"Pause"), u"0");
  EXPECT_EQ(view->IsAcquisitionPaused(), 0);
  ASSERT_EQ(run->engine.Start(true), 1);
  ASSERT_FALSE(IsAnalysis());
  const struct {
    UINT message;
    const char16_t* line;
    bool analysis;
  } steps[] = {
      {2174, u"Pause", true},   {2174, u"Pause", true}, {2169, u"Stop", true},   {2184, u"Resume", false},
      {2184, u"Resume", false}, {2168, u"Start", false}, {2169, u"Stop", true}, {2168, u"Start", false},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(Send(step.message, step.line), u"0") << platform::ToUtf8(step.line);
    EXPECT_EQ(IsAnalysis(), step.analysis) << platform::ToUtf8(step.line);
    EXPECT_EQ(view->IsAcquisitionPaused(), step.analysis ? 1 : 0) << platform::ToUtf8(step.line);
    EXPECT_EQ(view->GetAcquisition()->IsPaused(), step.analysis) << platform::ToUtf8(step.line);
  }
}

TEST_F(RemoteCommandsOnHost, FilenameTemplateAsItStands) {
  EXPECT_EQ(Send(3351, u"GetFilenameTemplate"), u"Data####");
  EXPECT_EQ(Send(3350, u"SetFilenameTemplate \"Weld_##\""), u"0");
  EXPECT_EQ(Send(3351, u"GetFilenameTemplate"), u"Weld_##");
  // A way out of the data folder, a separator or two runs of '#' (E_INVALIDARG).
  const char16_t* refused[] = {u"SetFilenameTemplate \"..\\..\\Windows\\x##\"",
                               u"SetFilenameTemplate \"sub\\x##\"", u"SetFilenameTemplate \"a##b##\"",
                               u"SetFilenameTemplate \"\""};
  for (const char16_t* line : refused) EXPECT_EQ(Send(3350, line), u"2147942487") << platform::ToUtf8(line);
  EXPECT_EQ(Send(3351, u"GetFilenameTemplate"), u"Weld_##");
  EXPECT_EQ(std::u16string(static_cast<const WCHAR*>(
                document->GetUTPackagePointerValue()->GetInspectionDataFilenameTemplateValue())),
            u"Weld_##");
}

// The data save answers what the application's storage control did: 0 when it saved, 77 when it
// failed or there is none; no box waits for someone to close it.
TEST_F(RemoteCommandsOnHost, DataSaveAnswersItsStatus) {
  ASSERT_EQ(Send(2104, u"Remote"), u"0");
  view->reports.clear();
  EXPECT_EQ(Send(3340, u"SaveData"), u"77") << "no storage control";
  EXPECT_FALSE(view->reports.empty());

  instrument_test::TestStorageControl storageControl;
  instrument->SetStorageControl(&storageControl);
  const struct {
    HRESULT answer;
    const char16_t* reply;
  } cases[] = {{S_OK, u"0"}, {E_FAIL, u"77"}, {static_cast<HRESULT>(0x80045000), u"77"}, {S_OK, u"0"}};
  for (const auto& each : cases) {
    storageControl.saveAnswer = each.answer;
    EXPECT_EQ(Send(3340, u"SaveData"), each.reply) << std::hex << each.answer;
  }
  EXPECT_EQ(storageControl.saveRequests, 4);
  instrument->SetStorageControl(nullptr);
}

// The share "Tessivor" of the named computer: mapped by the first command, unmapped by the second.
TEST_F(RemoteCommandsOnHost, RemoteComputerShareToggles) {
  const std::filesystem::path share = std::filesystem::path(platform::PlatformStateDir()) / "network" / "LABPC" / "Tessivor";
  std::filesystem::create_directories(share);
  std::ofstream(share / "plan.txt") << "7";
  ASSERT_EQ(Send(2104, u"Remote"), u"0");
  EXPECT_EQ(Send(2205, u"MapRemotePC \"LABPC\""), u"0");
  EXPECT_NE(GetFileAttributes(u"\\Network\\Tessivor\\plan.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Send(2205, u"MapRemotePC \"LABPC\""), u"0");
  EXPECT_EQ(GetFileAttributes(u"\\Network\\Tessivor\\plan.txt"), INVALID_FILE_ATTRIBUTES);
  const char16_t* refused[] = {
      u"MapRemotePC \"OTHERPC\"",            // no such computer: the mapping fails
      u"MapRemotePC \"LABPC\\Other\"",      // a share of its own
      u"MapRemotePC \"..\"", u"MapRemotePC \"\"", u"MapRemotePC \"LAB PC\"",
  };
  for (const char16_t* line : refused) {
    EXPECT_EQ(Send(2205, line), u"74") << platform::ToUtf8(line);
    EXPECT_EQ(GetFileAttributes(u"\\Network\\Tessivor"), INVALID_FILE_ATTRIBUTES) << platform::ToUtf8(line);
  }
  CWindowsRegistry registry;
  EXPECT_EQ(std::u16string(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Network", u"RemotePCName", CString()).GetString()),
            u"OTHERPC");
}

// The board record written in service mode: the other bytes of the memory kept, the text's missing
// digits read as 0; a board the module does not have is refused before anything is written.
TEST_F(RemoteCommandsOnHost, BoardRecordWrittenInServiceMode) {
  SetServiceMode(true);
  const std::u16string module = Send(2995, u"GetMidInfo");
  const std::u16string board = Send(2996, u"GetMidTechInfo 0");
  ASSERT_EQ(module.size(), 672u) << platform::ToUtf8(module);
  ASSERT_EQ(board.size(), 560u) << platform::ToUtf8(board);
  const unsigned boards = std::stoul(platform::ToUtf8(module.substr(34, 2) + module.substr(32, 2)), nullptr, 16);
  ASSERT_EQ(boards, 1u);

  EXPECT_EQ(Send(2997, (u"SetMidTechInfo \"" + board + u"\", 1").c_str()), u"5");
  EXPECT_EQ(Send(2997, (u"SetMidTechInfo \"" + board + u"\", -1").c_str()), u"5");

  // The header (checksum, version, length) is the library's; the text changes bytes 8 to 11 and
  // ends there, so every later byte becomes 0.
  const std::u16string text = board.substr(0, 16) + u"A1b2C3d";
  EXPECT_EQ(SendWhileTimePasses(2997, u"SetMidTechInfo \"" + text + u"\", 0"), u"0");
  const std::u16string written = Send(2996, u"GetMidTechInfo 0");
  ASSERT_EQ(written.size(), 560u) << platform::ToUtf8(written);
  EXPECT_EQ(written.substr(4, 12), board.substr(4, 12));
  EXPECT_EQ(written.substr(16, 8), u"a1b2c3d0");
  EXPECT_EQ(written.substr(24), std::u16string(560 - 24, u'0'));
  EXPECT_EQ(Send(2995, u"GetMidInfo"), module);
}

// A PC on the instrument's TCP port with remote control switched on: the document's console
// listens, forwards each command to the view running on the board and sends its reply back.
TEST_F(RemoteCommandsOnHost, TcpClientDrivesTheView) {
  const HMODULE console = LoadLibrary(u"Remoteconsole.dll");
  ASSERT_NE(console, nullptr) << GetLastError();
  auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(console, "DllRegisterServer"));
  ASSERT_TRUE(registerServer);
  ASSERT_EQ(registerServer(), S_OK);
  // A port nobody listens on now.
  SOCKET probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  closesocket(probe);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, 0, nullptr, &key, nullptr), ERROR_SUCCESS);
  const DWORD port = ntohs(address.sin_port), enable = 1;
  RegSetValueEx(key, u"PORT", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&port), sizeof port);
  RegSetValueEx(key, u"ENABLE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
  RegCloseKey(key);

  const std::string setup = platform::ToUtf8(UserSetup(u"remote.tus"));
  const struct {
    std::string line;
    std::string reply;
  } exchange[] = {
      {"GetScan", "2147549183"},  // not in remote mode yet
      {"Remote", "0"},
      {"SetUnit 1", "0"},
      {"SetEncoder 2, 254, 6", "0"},
      {"GetEncoder 2", "0, 254.0, 6"},
      {"SetScan 1, 10, 0.5, 0, 2, 0.5", "0"},
      {"GetScan", "0, 1.0, 10.5, 0.5, 0.0, 2.5, 0.5"},
      {"SetFilenameTemplate \"Weld##\"", "0"},
      {"GetFilenameTemplate", "Weld##"},
      {"SaveSetup \"" + setup + "\"", "0"},
      {"SetUnit 0", "0"},
      {"Local", "0"},
      {"GetScan", "2147549183"},
  };
  std::vector<std::string> replies;
  {
    auto document = std::make_unique<CTestDocument>();
    document->SetPtrWindow(view);
    std::atomic<bool> done{false};
    std::thread client([&] {
      SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
      timeval patience{20, 0};
      setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
      sockaddr_in to{};
      to.sin_family = AF_INET;
      to.sin_port = htons(static_cast<USHORT>(port));
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        for (const auto& each : exchange) {
          send(s, each.line.c_str(), each.line.size() + 1, MSG_NOSIGNAL);
          std::string reply;
          char c = 1;
          while (recv(s, &c, 1, 0) == 1 && c != '\0') reply += c;
          replies.push_back(c == '\0' ? reply : "<closed>");
        }
      }
      closesocket(s);
      done = true;
    });
    // The view's thread serves the commands sent to its window while the client waits.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < giveUp) {
      MSG message;
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.join();
  }
  FreeLibrary(console);
  ASSERT_EQ(replies.size(), std::size(exchange));
  for (size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i], exchange[i].reply) << exchange[i].line;
  EXPECT_TRUE(HostFileExists(UserSetup(u"remote.tus")));
  EXPECT_DOUBLE_EQ(Encoder(1)->GetTypeValue(), 6);
  EXPECT_NEAR(Patch()->GetScanStartValue(), 0.0254, 1e-5);
}

// Through the manager, as a TCP client's lines reach it.
TEST_F(RemoteCommandsOnHost, ThroughTheManager) {
  remoteconsole::CRemoteCommandInterpreter interpreter;
  interpreter.SetViewWindow(view);
  const struct {
    const char16_t* line;
    const char16_t* reply;
  } lines[] = {
      {u"Remote", u"0"},
      {u"SetMaxTemperature 60.9", u"0"},
      {u"NoEmergencyShutdown", u"Unable to change Emergency Shutdown value"},
      {u"GetActiveDevice", u"0, 0"},
  };
  for (const auto& each : lines)
    EXPECT_EQ(std::u16string(interpreter.RunCommand(CString(each.line), false).GetString()), each.reply)
        << platform::ToUtf8(each.line);
  EXPECT_EQ(ControllerMaximum(), 3341);
}

}  // namespace
}  // namespace menuframetest
