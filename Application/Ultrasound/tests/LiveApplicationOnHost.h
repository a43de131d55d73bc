// The ultrasound application started as the program starts it, live on the phased-array module in
// the device host, with what the tests that drive it need: the remote-control manager registered
// (its port free on the loopback), a TCP client of that port, the front-panel keys through the
// keyboard driver, gate A's echo of the acquired cycles and a saved data file's gain.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Application/Ultrasound/tests/UltrasoundAppOnHost.h"
#include "Platform/Devices/Control.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Winsock.h"

namespace ultrasound_test {

inline void WriteRemoteControlSetting(const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, nullptr, 0, 0, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

class LiveApplicationOnHost : public UltrasoundAppOnHost {
 protected:
  LiveApplicationOnHost() : UltrasoundAppOnHost("", Module::PhasedArray16x128) {}

  // `port` 0: a free one of the loopback.
  void RegisterRemoteControl(USHORT fixed = 0) {
    // The manager's server registered as the system's start registers it.
    console = LoadLibrary(u"Remoteconsole.dll");
    ASSERT_NE(console, nullptr) << GetLastError();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(console, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
    port = fixed ? fixed : remoteconsole_test::FreePort();
    ASSERT_NO_FATAL_FAILURE(WriteRemoteControlSetting(u"PORT", port));
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UltrasoundAppOnHost::SetUp());
    ASSERT_NO_FATAL_FAILURE(RegisterRemoteControl());
  }

  void TearDown() override {
    if (client != INVALID_SOCKET) closesocket(client);
    keys.reset();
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

  // The setup describes the probe of the simulated board's scene, 16 elements 0.6 mm apart (the
  // default setup's has 128 elements 1 mm apart), so that the laws aim where their angles say;
  // the live display starts again on the laws made for it.
  void DescribeTheScenesProbe() {
    IHXTIFF50Ptr file = app.GetInstrumentContainerUltrasound()->GetInspectionFile();
    IProbeUTPtr probe = file->GetGroupUTPointerValue(0)->GetProbeValue(eTxProbe);
    ASSERT_EQ(probe->SetElementQty(16), S_OK);
    ASSERT_EQ(probe->SetElementPitch(0.6e-3), S_OK);
    engine->Stop();
    ASSERT_TRUE(app.GetMainView()->GenerateLaw(file, 0));
    ASSERT_TRUE(app.GetMainView()->StartLiveDisplay());
    ASSERT_TRUE(engine->IsRunning());
  }
  // The context whose gate A holds the largest echo (511 full scale) of the cycles acquired now.
  size_t LawWithTheLargestEchoInGateA(double* amplitude) {
    const std::vector<double> inGate = GateAAmplitudes(10);
    size_t law = 0;
    for (size_t c = 1; c < inGate.size(); ++c)
      if (inGate[c] > inGate[law]) law = c;
    *amplitude = inGate.empty() ? 0 : inGate[law];
    return law;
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

  // What an encoder scan over the patch acquired: the C-scan records and the A-scans of its
  // cells, in order, and the bytes of one cycle of each.
  struct Scanned {
    unsigned long cBytes = 0, aBytes = 0;
    std::vector<BYTE> records, ascans;
  };
  // The probe moved by encoder 1 (io.encoder0) over the `cells` cells of the patch: `first` counts
  // to the patch's start, then `cell` counts a cell; each move after the first paces one cycle
  // into its cell (before the patch's start, each count paced a cycle too). Every cell has its
  // cycle.
  void ScanThePatch(int cells, int first, int cell, Scanned* scanned) {
    if (!keys) keys = std::make_unique<sim::Control>();
    ASSERT_TRUE(keys->Connected()) << keys->Error();
    CCScanDataProcessorUltrasound* processor = app.GetInstrumentContainerUltrasound()->GetCScanDataProcessor();
    auto filled = [&](DWORD column) {
      HDATA handle = 0;
      processor->SetCurrentPosition(column, 0, 0, 0, handle);
      CCScanDataProcessorUltrasound::ECScanDataState state = CCScanDataProcessorUltrasound::eNoData;
      LONG amplitude = 0;
      processor->GetAmplitude(handle, CCScanDataProcessorUltrasound::eGateA, state, amplitude);
      processor->CloseHDATA(handle);
      return state != CCScanDataProcessorUltrasound::eNoData;
    };
    for (int move = 0; move < cells; ++move) {
      SCOPED_TRACE(move);
      const unsigned long paced = engine->GetAcquisitionQuantity();
      ASSERT_TRUE(keys->Set("io.encoder0", std::to_string(move == 0 ? first : cell))) << keys->Error();
      // The cycles come in the order of the counts: once the move's own cell is filled, every
      // cycle the move paced has come (the first move's counts before the patch may pace several).
      Pump([&] { return engine->GetAcquisitionQuantity() > paced && filled(static_cast<DWORD>(move)); }, 10000);
      if (move > 0) {
        EXPECT_EQ(engine->GetAcquisitionQuantity(), paced + 1) << "one cycle a cell";
      }
    }
    for (DWORD column = 0; column < static_cast<DWORD>(cells); ++column) {
      EXPECT_TRUE(filled(column)) << "cell " << column;
    }
    scanned->cBytes = engine->GetCScanCycleByteQty();
    scanned->aBytes = engine->GetAScanCycleByteQty();
    ASSERT_GT(scanned->aBytes, 0u) << "the default setup stores A-scans";
    const BYTE* stored = engine->GetCScanDataPointer();
    ASSERT_TRUE(stored);
    const size_t c = cells * scanned->cBytes, a = cells * scanned->aBytes;
    scanned->records.assign(stored, stored + c);
    scanned->ascans.assign(stored + c, stored + c + a);
  }

  // 6 dB more between `before` and `after`: gate A's echo in every context where it stands clear
  // of the smallest steps and stays below full scale grows by 20 log10 of the amplitude ratio.
  static void ExpectSixDecibelsMore(const std::vector<double>& before, const std::vector<double>& after) {
    ASSERT_EQ(after.size(), before.size());
    int measured = 0;
    for (size_t c = 0; c < before.size(); ++c) {
      if (before[c] < 40 || before[c] > 240) continue;
      ++measured;
      EXPECT_NEAR(20 * std::log10(after[c] / before[c]), 6.0, 0.5)
          << "context " << c << ": " << before[c] << " -> " << after[c];
    }
    EXPECT_GE(measured, 5) << "an echo in gate A of several beams";
  }

  // The data file at `path` opened as the instrument opens it, or nothing when it is no data file.
  static IHXTIFF50Ptr OpenDataFile(const CString& path) {
    IHXTIFF50Ptr file;
    if (FAILED(file.CreateInstance(CLSID_HXTIFF50)) ||
        FAILED(file->InitHXTIFF(CInstrumentContainerUltrasound::kFileVersion, E_HXTIFF_MODE_FILE_OPEN,
                                E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0)) ||
        file->OpenFile(_bstr_t(path.GetString())) != S_OK)
      return nullptr;
    LONG data = 0;
    if (FAILED(file->IsADataFile(&data)) || !data) {
      file->CloseFile(0);
      return nullptr;
    }
    return file;
  }

  // The first group's gain in the data file at `path`; NaN when it is no data file.
  static double SavedGain(const CString& path) {
    IHXTIFF50Ptr file = OpenDataFile(path);
    if (!file) return std::nan("");
    double gain = std::nan("");
    try {
      gain = file->GetSetupGroupValue()->GetGroupUTValue(0)->GetGainValue();
    } catch (const _com_error&) {
    }
    file->CloseFile(0);
    return gain;
  }

  // Every window of this thread, recorded from now on.
  std::vector<std::shared_ptr<platform::MessageLog>> RecordAll() { return screen->RecordThreadWindows(); }
  // A front-panel key (`wheel`: that many notches of the wheel) through the keyboard driver: the
  // host posts what it does from its own thread, so the test waits, bounded in real time, until
  // some window of this thread had the key's release (or the notch), then lets the long-press time
  // pass on the manual clock.
  void Input(const char* control, const std::string& value, UINT message) {
    if (!keys) keys = std::make_unique<sim::Control>();
    ASSERT_TRUE(keys->Connected()) << keys->Error();
    auto logs = RecordAll();
    std::vector<size_t> seen;
    for (const auto& one : logs) seen.push_back(one->Count(message));
    auto arrived = [&] {
      for (size_t i = 0; i < logs.size(); ++i)
        if (logs[i]->Count(message) > seen[i]) return true;
      return false;
    };
    ASSERT_TRUE(keys->Set(control, value)) << keys->Error();
    for (int i = 0; i < 2000 && !arrived(); ++i) {
      screen->PumpUntilIdle();
      if (!arrived()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(arrived()) << control << " " << value << " did not arrive";
    screen->Advance(400);
    screen->PumpUntilIdle();
  }
  void Key(const char* name) { ASSERT_NO_FATAL_FAILURE(Input("keyboard.key", name, WM_KEYUP)); }
  void Wheel(int notches) { ASSERT_NO_FATAL_FAILURE(Input("keyboard.wheel", std::to_string(notches), WM_MOUSEWHEEL)); }
  // The digits and the point of a number, each a key, then Enter, into the control being edited.
  void TypeNumber(const std::string& number) {
    for (char c : number) ASSERT_NO_FATAL_FAILURE(Key(c == '.' ? "point" : std::string(1, c).c_str()));
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
  }

  HMODULE console = nullptr;
  USHORT port = 0;
  SOCKET client = INVALID_SOCKET;
  CUTAcquisition* engine = nullptr;
  std::unique_ptr<sim::Control> keys;
};

}  // namespace ultrasound_test
