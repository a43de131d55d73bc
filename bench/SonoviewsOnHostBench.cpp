// A gain step on the UT Settings menu's gain control as the operator makes it on the conventional
// UT module's view: one notch of the front-panel wheel through the keyboard driver in the device
// host, the view's change through the module's driver link, up to the stepped gain in the setup
// and the control repainted. Goal: 1 ms. "cycles_to_echo" counts the cycles the engine acquired
// after a 6 dB step until gate A's echo of its newest cycle had changed by it (goal: the next
// displayed cycle).
// The view runs in its tests' own fixture, so the program is a test program that runs the
// benchmarks from inside its one test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"

namespace {

class GainStepOnHost : public sonoviewstest::MainViewOnHost<CUTMainView, sonoviewstest::Module::Conventional> {
 public:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    keys = std::make_unique<sim::Control>();
    ASSERT_TRUE(keys->Connected()) << keys->Error();
    view->SetDrvLink(link.get());
    view->SetUTLimitsSource(limits.get());
  }
  void TearDown() override {
    if (run) run->engine.Stop();
    keys.reset();
    MainViewOnHost::TearDown();
  }

  IGroupUTPtr Group() { return document->GetGroupUTPointerValue(0); }

  // A key or a wheel notch sent to the keyboard, the view's messages pumped until `done`.
  template <class Done>
  bool Key(const char* name, const char* value, Done done) {
    if (!keys->Set(name, value)) return false;
    for (int i = 0; i < 200000; ++i) {
      driver->PumpUntilIdle();
      if (done()) return true;
      std::this_thread::yield();
    }
    return false;
  }

  // The largest gate A amplitude over the records of the newest cycle the engine kept.
  unsigned long NewestGateA() const {
    const CUTAcquisition& engine = run->engine;
    constexpr unsigned long kRecordBytes = 36, kGateAWords = 12;
    unsigned long largest = 0;
    for (unsigned long record = 0; record + kRecordBytes <= engine.GetCScanCycleByteQty(); record += kRecordBytes) {
      DWORD words[3];
      std::memcpy(words, engine.GetLastCScanCycle() + record + kGateAWords, sizeof(words));
      largest = std::max<unsigned long>(largest, words[2] & 0x3FF);
    }
    return largest;
  }

  // The notches, then the 6 dB step and the cycles until its echo.
  void Measure(benchmark::State& state) {
    IGroupUTPtr group = Group();
    if (!acq_test::WaitFor([&] { return run->engine.GetAcquisitionQuantity() >= 5; }, 10000)) {
      state.SkipWithError("nothing acquired");
      return;
    }
    view->OnHotKey(eMenu_UTSettings, eSubMenu_1, eParam_1, false);
    view->ChangeGeneralGain(20);
    view->GetParamControl(0)->SetFocus();
    driver->PumpUntilIdle();
    // Enter puts the control in edition: each notch is then a Change the module takes.
    auto log = driver->Record(::GetFocus());
    if (!Key("keyboard.key", "enter", [&] { return log->Count(WM_KEYUP) > 0; })) {
      state.SkipWithError("the keypad does not reach the view");
      return;
    }
    bool up = true;
    for (auto _ : state) {
      const double before = group->GetGainValue();
      if (!Key("keyboard.wheel", up ? "1" : "-1", [&] { return group->GetGainValue() != before; })) {
        state.SkipWithError("the notch did not reach the gain");
        return;
      }
      up = !up;
    }
    // From 20 dB, where the echo is well inside the screen, 6 dB down.
    view->ChangeGeneralGain(20);
    const unsigned long settled = run->engine.GetAcquisitionQuantity() + 10;
    acq_test::WaitFor([&] { return run->engine.GetAcquisitionQuantity() >= settled; }, 5000);
    const unsigned long from = NewestGateA();
    const unsigned long acquired = run->engine.GetAcquisitionQuantity();
    view->ChangeGeneralGain(14);
    const auto lowered = static_cast<unsigned long>(from * std::pow(10.0, -5.5 / 20));
    const bool seen = from > 0 && acq_test::WaitFor([&] { return NewestGateA() <= lowered; }, 5000);
    state.counters["gate_a_before"] = static_cast<double>(from);
    state.counters["gate_a_after"] = static_cast<double>(NewestGateA());
    if (seen) state.counters["cycles_to_echo"] = static_cast<double>(run->engine.GetAcquisitionQuantity() - acquired);
  }

  std::unique_ptr<sim::Control> keys;
};

GainStepOnHost* g_host = nullptr;

void GainStepToTheModule(benchmark::State& state) { g_host->Measure(state); }
BENCHMARK(GainStepToTheModule)->Unit(benchmark::kMicrosecond)->UseRealTime();

TEST_F(GainStepOnHost, Benchmarks) {
  g_host = this;
  benchmark::RunSpecifiedBenchmarks();
  g_host = nullptr;
  EXPECT_TRUE(fatal.empty());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
