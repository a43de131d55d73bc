// A PC drives the running ultrasound application over TCP: the application's document starts the
// remote-control listener where remote control is switched on, the client's commands reach the
// live main view on the board in the device host, and a gain command changes the echo the module
// acquires.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Application/Ultrasound/tests/UltrasoundAppOnHost.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Winsock.h"

namespace {

using remoteconsole_test::FreePort;
using ultrasound_test::UltrasoundAppOnHost;

void WriteSetting(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

class RemoteControlOnHost : public UltrasoundAppOnHost {
 protected:
  RemoteControlOnHost() : UltrasoundAppOnHost("", Module::PhasedArray16x128) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UltrasoundAppOnHost::SetUp());
    // The manager's server registered as the system's start registers it.
    console = LoadLibrary(u"Remoteconsole.dll");
    ASSERT_NE(console, nullptr) << GetLastError();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(console, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
    port = FreePort();
    ASSERT_NO_FATAL_FAILURE(WriteSetting(u"PORT", port));
  }

  void TearDown() override {
    if (client != INVALID_SOCKET) closesocket(client);
    app.ReleaseApplication();
    if (console) FreeLibrary(console);
    UltrasoundAppOnHost::TearDown();
  }

  // The application's own start-up road, to the live view.
  void StartApplication() {
    app.Start(eUltrasoundApplicationMode_PA, driver);
    app.CreateComponentsUltrasound();
    ASSERT_NE(app.GetDocument(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    app.CreateApplication();
    ASSERT_NE(app.GetMainView(), nullptr);
    ASSERT_TRUE(app.InitApplicationUltrasound());
    engine = app.GetUTAcquisition();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->IsRunning());
  }

  bool Connect() {
    client = socket(AF_INET, SOCK_STREAM, 0);
    timeval patience{20, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }

  // One command and its reply; the user-interface thread serves the view's window meanwhile.
  std::string Command(const std::string& line) {
    std::future<std::string> reply = std::async(std::launch::async, [&] {
      send(client, line.c_str(), line.size() + 1, MSG_NOSIGNAL);
      std::string text;
      char c = 1;
      while (recv(client, &c, 1, 0) == 1 && c != '\0') text += c;
      return c == '\0' ? text : std::string("<closed>");
    });
    Pump([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 30000);
    return reply.get();
  }

  template <typename Done>
  void Pump(Done done, int ms) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
      MSG message;
      while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Gate A's amplitude in each context of the newest complete cycles, 511 full scale, averaged
  // over `cycles` cycles acquired after this call.
  std::vector<double> GateAAmplitudes(unsigned cycles) {
    constexpr unsigned long kRecordBytes = 36, kGateBytes = 12;
    const unsigned long cBytes = engine->GetCScanCycleByteQty();
    const unsigned long contexts = cBytes / kRecordBytes;
    std::vector<double> sum(contexts, 0.0);
    unsigned taken = 0;
    unsigned long seen = engine->GetAcquisitionQuantity();
    std::vector<BYTE> cycle(cBytes);
    while (taken < cycles) {
      Pump([&] { return engine->GetAcquisitionQuantity() > seen; }, 5000);
      if (engine->GetAcquisitionQuantity() == seen) break;
      seen = engine->GetAcquisitionQuantity();
      std::memcpy(cycle.data(), engine->GetLastCScanCycle(), cBytes);
      for (unsigned long c = 0; c < contexts; ++c) {
        DWORD words[3];
        std::memcpy(words, cycle.data() + c * kRecordBytes + kGateBytes, sizeof words);
        sum[c] += words[2] & 0x3FF;
      }
      ++taken;
    }
    for (double& each : sum) each /= std::max(taken, 1u);
    return sum;
  }

  // The first group's gain in the data file at `path`, opened as the instrument opens it; NaN when
  // it is no data file.
  double SavedGain(const CString& path) {
    IHXTIFF50Ptr file;
    if (FAILED(file.CreateInstance(CLSID_HXTIFF50)) ||
        FAILED(file->InitHXTIFF(CInstrumentContainerUltrasound::kFileVersion, E_HXTIFF_MODE_FILE_OPEN,
                                E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0)) ||
        file->OpenFile(_bstr_t(path.GetString())) != S_OK)
      return std::nan("");
    double gain = std::nan("");
    try {
      LONG data = 0;
      if (SUCCEEDED(file->IsADataFile(&data)) && data)
        gain = file->GetSetupGroupValue()->GetGroupUTValue(0)->GetGainValue();
    } catch (const _com_error&) {
    }
    file->CloseFile(0);
    return gain;
  }

  HMODULE console = nullptr;
  USHORT port = 0;
  SOCKET client = INVALID_SOCKET;
  CUTAcquisition* engine = nullptr;
};

// 6 dB more on the wire: gate A's echo in every context where it stands clear of the smallest
// steps and stays below full scale grows by 20 log10 of its amplitude ratio = 6 dB.
TEST_F(RemoteControlOnHost, GainCommandRaisesTheLiveEchoInGateA) {
  ASSERT_NO_FATAL_FAILURE(WriteSetting(u"ENABLE", 1));
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  ASSERT_TRUE(Connect()) << "the application's listener";
  EXPECT_EQ(Command("SetGeneralGain 26"), "2147549183") << "not in remote mode yet";
  ASSERT_EQ(Command("Remote"), "0");
  ASSERT_EQ(Command("GetGeneralGain"), "0, 20.0") << "the default setup's gain";
  const std::vector<double> before = GateAAmplitudes(10);
  ASSERT_EQ(Command("setgeneralgain 26"), "0");
  EXPECT_EQ(Command("GetGeneralGain"), "0, 26.0");
  // Saved from afar: the card's first data file of the default template, a data file that holds
  // the gain the client set.
  const CString saved = u"\\Storage Card\\User\\Data\\Data0001.tpd";
  ASSERT_EQ(GetFileAttributes(saved), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(Command("SaveData"), "0");
  EXPECT_EQ(SavedGain(saved), 26.0);
  GateAAmplitudes(3);  // the cycles under way when the gain changed
  const std::vector<double> after = GateAAmplitudes(10);
  ASSERT_EQ(after.size(), before.size());
  int measured = 0;
  for (size_t c = 0; c < before.size(); ++c) {
    if (before[c] < 40 || before[c] > 240) continue;
    ++measured;
    EXPECT_NEAR(20 * std::log10(after[c] / before[c]), 6.0, 0.5)
        << "context " << c << ": " << before[c] << " -> " << after[c];
  }
  EXPECT_GE(measured, 5) << "an echo in gate A of several beams";

  // Analysing the stored data, the gain stays as it is, as its control is read-only then.
  ASSERT_EQ(Command("Pause"), "0");
  EXPECT_EQ(Command("SetGeneralGain 10"), "2147942405");  // E_ACCESSDENIED
  EXPECT_EQ(Command("GetGeneralGain"), "0, 26.0");
  EXPECT_EQ(Command("Resume"), "0");
  EXPECT_EQ(Command("Local"), "0");
  EXPECT_EQ(Command("SetGeneralGain 10"), "2147549183");
}

// Remote control switched off: the application opens no port.
TEST_F(RemoteControlOnHost, NoListenerWhileRemoteControlIsOff) {
  ASSERT_NO_FATAL_FAILURE(StartApplication());
  EXPECT_FALSE(Connect());
}

}  // namespace
