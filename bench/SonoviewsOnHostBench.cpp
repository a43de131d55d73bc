// The views of the ultrasound application on the board in the device host, as their tests run
// them: the acquisition running, the view on the manual clock.
// A gain step on the UT Settings menu's gain control as the operator makes it on the conventional
// UT module's view: one notch of the front-panel wheel through the keyboard driver in the device
// host, the view's change through the module's driver link, up to the stepped gain in the setup
// and the control repainted. Goal: 1 ms. The time splits into "delivery_us" (the simulated
// keyboard controller, its driver in the device host and the injection into the view's queue)
// and "view_us" (from the notch waiting in the view's queue to the view idle again).
// "cycles_to_echo" counts the cycles the engine acquired after a 6 dB step until gate A's echo of
// its newest cycle had changed by it (goal: the next displayed cycle).
// A gate start typed on the Gate submenu of the phased-array view, up to the gate drawn again on
// the A-scan, the module and the DSP told and the view idle. Goal: 2 ms.
// One tick of the 30 ms display pump of the phased-array view in its default layout (A-scan,
// S-scan, four readings) with the acquisition running: the timer message through the view's
// window procedure to the live scans and readings repainted. Goal: 3 ms of the user-interface
// thread ("CPU"), no heap allocation of that thread per tick.
// The software C-scan of gate A rebuilt in analysis over a 300 MB primary storage, from the user's
// change of the gate's start: goal at least half the speed of a plain copy of the A-scans it
// reads ("speed_vs_memcpy").
// The readings of one refresh on the conventional UT module's view with the acquisition running:
// the view's current C-scan datum taken from the newest cycle, and each of the 64 readings computed
// from its gate data and formatted with its unit through the view's reading path (goal: 50 us, and
// at most 1.5 times 64 snprintf of the same values, timed in the same run: "snprintf_us",
// "ratio_to_snprintf"); and the view's reading fields filled the same way and repainted (goal:
// within the 30 ms display pump).
// The fixture is the tests' own, so the program runs the benchmarks from inside its one test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"
#include "bench/AllocationCount.h"

namespace {

using Clock = std::chrono::steady_clock;

// The tests' fixture, started and stopped by a benchmark.
template <class View, sonoviewstest::Module kModule>
class OnHost : public sonoviewstest::MainViewOnHost<View, kModule> {
 public:
  using Base = sonoviewstest::MainViewOnHost<View, kModule>;
  explicit OnHost(const char* board = "") : Base(board) {}
  using Base::document;
  using Base::driver;
  using Base::run;
  using Base::view;
  bool Start() {
    Base::SetUp();
    return this->view && this->initialised && !::testing::Test::HasFailure();
  }
  void Stop() {
    Base::TearDown();
    for (const std::u16string& where : this->fatal) ADD_FAILURE() << "fatal error at " << platform::ToUtf8(where);
  }
  void TestBody() override {}
};

class GainStepOnHost : public OnHost<CUTMainView, sonoviewstest::Module::Conventional> {
 public:
  bool Start() {
    if (!OnHost::Start()) return false;
    keys = std::make_unique<sim::Control>();
    if (!keys->Connected()) return false;
    view->SetDrvLink(link.get());
    view->SetUTLimitsSource(limits.get());
    return true;
  }
  void Stop() {
    if (run) run->engine.Stop();
    keys.reset();
    OnHost::Stop();
  }

  // A key sent to the keyboard, the view's messages pumped until `done`.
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

  // One notch: the view idle, the wheel turned, the notch waited for in the view's queue without
  // pumping (as the view's thread would wait in its loop), then pumped until `done`.
  template <class Done>
  bool Notch(const char* steps, Done done, double* delivery, double* handling) {
    driver->PumpUntilIdle();
    const Clock::time_point turned = Clock::now();
    if (!keys->Set("keyboard.wheel", steps)) return false;
    MSG waiting{};
    int spins = 0;
    while (!::PeekMessage(&waiting, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_NOREMOVE)) {
      if (++spins > 2000000) return false;
      std::this_thread::yield();
    }
    const Clock::time_point queued = Clock::now();
    for (int i = 0; i < 200000; ++i) {
      driver->PumpUntilIdle();
      if (done()) {
        *delivery += std::chrono::duration<double, std::micro>(queued - turned).count();
        *handling += std::chrono::duration<double, std::micro>(Clock::now() - queued).count();
        return true;
      }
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
    IGroupUTPtr group = document->GetGroupUTPointerValue(0);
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
    double delivery = 0, handling = 0;
    for (auto _ : state) {
      const double before = group->GetGainValue();
      if (!Notch(up ? "1" : "-1", [&] { return group->GetGainValue() != before; }, &delivery, &handling)) {
        state.SkipWithError("the notch did not reach the gain");
        return;
      }
      up = !up;
    }
    state.counters["delivery_us"] = benchmark::Counter(delivery, benchmark::Counter::kAvgIterations);
    state.counters["view_us"] = benchmark::Counter(handling, benchmark::Counter::kAvgIterations);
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

void GainStepToTheModule(benchmark::State& state) {
  GainStepOnHost host;
  if (host.Start()) {
    host.Measure(state);
  } else {
    state.SkipWithError("the view did not start on the device host");
  }
  host.Stop();
}
BENCHMARK(GainStepToTheModule)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The fixture's clock is a manual one, moved on by a millisecond only once it has stood still for
// a while: the acquisition's thread, which sleeps on it between polls of the DSP, would answer a
// pause at a tenth of its pace. While this lives, the clock keeps up with the real one, as the
// instrument's does.
class RealTimePace {
 public:
  explicit RealTimePace(platform::ManualClock& clock) : m_clock(clock), m_thread([this] { Run(); }) {}
  ~RealTimePace() {
    m_running = false;
    m_thread.join();
  }
  RealTimePace(const RealTimePace&) = delete;
  RealTimePace& operator=(const RealTimePace&) = delete;

 private:
  void Run() {
    const auto start = Clock::now();
    uint64_t given = 0;
    while (m_running) {
      const auto elapsed =
          static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
      if (elapsed > given) {
        m_clock.Advance(elapsed - given);
        given = elapsed;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  platform::ManualClock& m_clock;
  std::atomic<bool> m_running{true};
  std::thread m_thread;
};

void GateStartToTheScreen(benchmark::State& state) {
  OnHost<CPAMainView, sonoviewstest::Module::PhasedArray> host;
  if (!host.Start()) {
    state.SkipWithError("the view did not start on the device host");
    host.Stop();
    return;
  }
  host.view->UTCurrentGateChange(eGuiGate_A);
  host.view->SetSelectedGatePage(0);
  // The Start control is the one being edited: its accepted text is what the view takes.
  host.view->OnHotKey(eMenu_GateAlarm, eSubMenu_1, eParam_3, false);
  host.driver->PumpUntilIdle();
  CVQDControl* start = host.view->GetParamControl(2);
  const double starts[2] = {10.0, 12.0};
  int turn = 0;
  {
    RealTimePace pace(host.driver->Clock());
    for (auto _ : state) {
      start->SetValue(starts[turn ^= 1]);
      host.view->OnMenuAlarmSubmenu1TextChange(2);
      host.driver->PumpUntilIdle();
    }
  }
  // The last start typed is the setup's: otherwise nothing was timed.
  IVqdUT_GatePtr gate = host.document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(eGate_A);
  const double shown = gate->GetStartValue() * host.view->GetUSoundAxisFactor(0);
  state.counters["setup_start"] = shown;
  if (std::fabs(shown - starts[turn]) > 0.1) state.SkipWithError("the typed start did not reach the setup");
  host.Stop();
}
BENCHMARK(GateStartToTheScreen)->Unit(benchmark::kMillisecond);

void DisplayPumpTickOnThePhasedArrayLayout(benchmark::State& state) {
  OnHost<CPAMainView, sonoviewstest::Module::PhasedArray> host;
  if (!host.Start()) {
    state.SkipWithError("the view did not start on the device host");
    host.Stop();
    return;
  }
  if (!acq_test::WaitFor([&] { return host.run->engine.GetAcquisitionQuantity() >= 5; }, 10000)) {
    state.SkipWithError("nothing acquired");
    host.Stop();
    return;
  }
  // The first ticks make what the later ones reuse.
  auto tick = [&] {
    host.view->SendMessage(WM_TIMER, CVQDViewClass::kTimerDisplay, 0);
    host.driver->PumpUntilIdle();
  };
  for (int i = 0; i < 4; ++i) tick();
  const unsigned long long before = HeapAllocationsOfThisThread();
  for (auto _ : state) tick();
  state.counters["allocations_per_tick"] =
      static_cast<double>(HeapAllocationsOfThisThread() - before) / static_cast<double>(state.iterations());
  host.Stop();
}
BENCHMARK(DisplayPumpTickOnThePhasedArrayLayout)->Unit(benchmark::kMicrosecond);

// The conventional view on a board of 512 MB, whose 300 MB of primary storage the patch fills:
// 1 mm cells along a scan of 1000 km, held by the engine to what the storage takes.
class FullStorageOnHost : public OnHost<CUTMainView, sonoviewstest::Module::Conventional> {
 public:
  FullStorageOnHost() : OnHost("platform.sdram = T\n") {}
  void DescribeSetup() override {
    IPatchPtr patch = document->GetPatchPointerValue();
    patch->SetScanStart(0.0);
    patch->SetScanIncrement(0.001);
    patch->SetScanEnd(1.0e6);
  }
};

void SoftCScanRebuildOfTheFullStorage(benchmark::State& state) {
  FullStorageOnHost host;
  if (!host.Start()) {
    state.SkipWithError("the view did not start on the device host");
    host.Stop();
    return;
  }
  CUTAcquisition& engine = host.run->engine;
  // The patch laid out again as the Area submenu does after a change.
  host.view->ApplyPatchToAcquisition();
  host.driver->PumpUntilIdle();
  if (!acq_test::WaitFor([&] { return engine.GetAcquisitionQuantity() >= 5; }, 10000)) {
    state.SkipWithError("nothing acquired");
    host.Stop();
    return;
  }
  host.view->ToggleAnalysisMode();
  host.driver->PumpUntilIdle();
  const unsigned long long cells = static_cast<unsigned long long>(engine.GetColumnQty()) * engine.GetRowQty();
  const unsigned long long ascanBytes = cells * engine.GetAScanCycleByteQty();
  const unsigned long long storage = cells * (engine.GetAScanCycleByteQty() + engine.GetCScanCycleByteQty());
  if (!engine.IsInAnalysisMode() || storage < 250ull * 1024 * 1024) {
    const std::string why = "the patch does not fill the primary storage: " + std::to_string(engine.GetColumnQty()) +
                            " x " + std::to_string(engine.GetRowQty()) + " cells of " +
                            std::to_string(engine.GetAScanCycleByteQty() + engine.GetCScanCycleByteQty()) +
                            " bytes in " + std::to_string(engine.GetPrimaryStorageSize()) + " bytes";
    state.SkipWithError(why.c_str());
    host.Stop();
    return;
  }
  // What a plain copy of the A-scans the rebuild reads takes, through a 16 MB buffer.
  const BYTE* stored = engine.GetCScanDataPointer() + static_cast<size_t>(engine.GetColumnQty()) * engine.GetRowQty() *
                                                         engine.GetCScanCycleByteQty();
  std::vector<BYTE> buffer(16u << 20);
  const auto copyStart = Clock::now();
  for (unsigned long long done = 0; done < ascanBytes; done += buffer.size()) {
    const size_t chunk = static_cast<size_t>(std::min<unsigned long long>(buffer.size(), ascanBytes - done));
    std::memcpy(buffer.data(), stored + done, chunk);
    benchmark::DoNotOptimize(buffer.data());
  }
  const double copySeconds = std::chrono::duration<double>(Clock::now() - copyStart).count();

  // The user moves gate A's start in analysis: the module, the setup and the gate's C-scan
  // rebuilt from every stored A-scan.
  IVqdUT_GatePtr gate = host.document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetGateValue(eGate_A);
  const double factor = host.view->GetUSoundAxisFactor(0);
  const double starts[2] = {gate->GetStartValue() * factor, gate->GetStartValue() * factor + 1.0};
  int turn = 0;
  double rebuildSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    host.view->ChangeGateStart(2, starts[turn ^= 1], CCScanDataProcessorUltrasound::eGateA);
    host.driver->PumpUntilIdle();
    rebuildSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double perRebuild = rebuildSeconds / static_cast<double>(state.iterations());
  // The share of the software C-scan itself: the same gate rebuilt, forced, without the change.
  const auto forcedStart = Clock::now();
  host.view->BuildCScanSoft(0, CCScanDataProcessorUltrasound::eGateA, nullptr, false, true);
  state.counters["rebuild_alone_ms"] = std::chrono::duration<double>(Clock::now() - forcedStart).count() * 1e3;
  state.counters["storage_MB"] = static_cast<double>(storage) / (1024.0 * 1024.0);
  state.counters["ascans_MB"] = static_cast<double>(ascanBytes) / (1024.0 * 1024.0);
  state.counters["memcpy_ms"] = copySeconds * 1e3;
  // Goal: at least 0.5, the rebuild at half a plain copy's speed or better.
  state.counters["speed_vs_memcpy"] = perRebuild > 0 ? copySeconds / perRebuild : 0;
  host.Stop();
}
BENCHMARK(SoftCScanRebuildOfTheFullStorage)->Unit(benchmark::kMillisecond)->Iterations(4);

// The conventional view started with the acquisition running; false with the benchmark skipped.
template <class Host>
bool StartAcquiring(Host& host, benchmark::State& state) {
  if (!host.Start()) {
    state.SkipWithError("the view did not start on the device host");
    return false;
  }
  if (!acq_test::WaitFor([&] { return host.run->engine.GetAcquisitionQuantity() >= 5; }, 10000)) {
    state.SkipWithError("nothing acquired");
    return false;
  }
  host.driver->PumpUntilIdle();
  return true;
}

void SixtyFourReadingsFromTheGateData(benchmark::State& state) {
  OnHost<CUTMainView, sonoviewstest::Module::Conventional> host;
  if (!StartAcquiring(host, state)) {
    host.Stop();
    return;
  }
  HDATA request{};
  double values[eReading_Qty];
  if (!host.view->GetCurrentCScanData(request)) {
    state.SkipWithError("no C-scan datum");
    host.Stop();
    return;
  }
  for (int reading = 0; reading < eReading_Qty; ++reading) {
    // A reading without a value shows a placeholder; its yardstick formats a zero.
    if (!host.view->GetReadingValue(static_cast<EReading>(reading), request, &values[reading])) values[reading] = 0;
  }
  host.run->cscans.CloseHDATA(request);
  CString text;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    // One refresh of readings, as the view's reading fields make it.
    const CVQDUTViewClass::ReadingPass pass(*host.view);
    host.view->GetCurrentCScanData(request);
    for (int reading = 0; reading < eReading_Qty; ++reading) {
      host.view->GetFormatedReadingValue(static_cast<EReading>(reading), request, &text);
      benchmark::DoNotOptimize(text.GetString());
    }
    host.run->cscans.CloseHDATA(request);
  }
  const auto rounds = static_cast<double>(state.iterations());
  const double readingsUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
  // The yardstick: the same values made into text by the C library, as many rounds.
  char buffer[64];
  start = Clock::now();
  for (benchmark::IterationCount round = 0; round < state.iterations(); ++round) {
    for (double value : values) {
      benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.2f", value));
      benchmark::ClobberMemory();
    }
  }
  const double snprintfUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
  state.counters["snprintf_us"] = snprintfUs;
  state.counters["ratio_to_snprintf"] = readingsUs / snprintfUs;
  state.SetItemsProcessed(state.iterations() * eReading_Qty);
  host.Stop();
}
BENCHMARK(SixtyFourReadingsFromTheGateData)->Unit(benchmark::kMicrosecond);

void ReadingFieldsRepainted(benchmark::State& state) {
  OnHost<CUTMainView, sonoviewstest::Module::Conventional> host;
  if (!StartAcquiring(host, state)) {
    host.Stop();
    return;
  }
  // Each refresh finds every field showing something else, as when the echo moves.
  std::vector<CReadingControl*> fields;
  for (ULONG position = 0; position < CVQDUTViewClass::kReadingFields; ++position) {
    CReadingControl* field =
        host.view->GetReading(static_cast<EReadingControl>(CVQDUTViewClass::kFirstReadingField + position));
    if (field) fields.push_back(field);
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (CReadingControl* field : fields) field->SetValue(u"0");
    host.driver->PumpUntilIdle();
    state.ResumeTiming();
    host.view->UpdateReadingsValue();
    host.driver->PumpUntilIdle();
  }
  state.counters["fields"] = static_cast<double>(fields.size());
  int refilled = 0;
  for (CReadingControl* field : fields) refilled += field->GetValue() != CString(u"0");
  if (refilled == 0) state.SkipWithError("the refresh left every field as it was");
  host.Stop();
}
BENCHMARK(ReadingFieldsRepainted)->Unit(benchmark::kMicrosecond);

// The default phased-array setup opened from its file as the File menu opens it, through every
// check up to the acquisition running again with it. Goal: at most 3 times the document's own
// open of the file plus the push of the setup to the module's driver, each timed alone in the same
// run ("document_open_ms", "driver_push_ms", "ratio").
class OpenFileOnHost : public OnHost<CPAMainView, sonoviewstest::Module::PhasedArray> {
 public:
  using OnHost::instrument;
  using OnHost::link;
};

void OpenFileOfTheDefaultSetup(benchmark::State& state) {
  OpenFileOnHost host;
  if (!host.Start()) {
    state.SkipWithError("the view did not start on the device host");
    host.Stop();
    return;
  }
  host.instrument->SetHxtiffFileVersion();
  const CString path = u"\\Temp\\Default.tps";
  // Saved as the instrument saves it, naming its module: a file of no module would stop every
  // load on the compatibility message.
  host.view->SetHXTIFFDeviceModel();
  if (!host.view->OnSaveHxtiff(path, false)) {
    state.SkipWithError("the default setup could not be saved");
    host.Stop();
    return;
  }
  const ULONG version = host.instrument->GetAppFileVersion();
  double loadSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int loaded = host.view->OpenFile(path, true, true);
    host.driver->PumpUntilIdle();
    loadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (loaded != 1 || !host.run->engine.IsRunning()) {
      state.SkipWithError("the setup was not loaded and acquired");
      break;
    }
  }
  // The document's open of the file into a document of the instrument's, alone.
  const auto openStart = Clock::now();
  IHXTIFF50Ptr opened, copy;
  opened.CreateInstance(CLSID_HXTIFF50);
  opened->InitHXTIFF(version, E_HXTIFF_MODE_FILE_OPEN, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  const bool open = opened->OpenFile(_bstr_t(path.GetString())) == S_OK;
  copy.CreateInstance(CLSID_HXTIFF50);
  copy->InitHXTIFF(version, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  copy->CreateStandardTree();
  if (open) opened->Transfert(copy, 0);
  opened->CloseFile(0);
  const double openSeconds = std::chrono::duration<double>(Clock::now() - openStart).count();
  // The push of the open setup to the module's driver, alone, as the load makes it: with the
  // acquisition stopped, so that no cycle of the running one shares the module with it.
  CAcquisition* acquisition = host.view->GetAcquisition();
  if (acquisition) acquisition->Stop();
  const auto pushStart = Clock::now();
  const bool pushed = host.link->ResetDriverWithAllHXTIFF() == S_OK;
  const double pushSeconds = std::chrono::duration<double>(Clock::now() - pushStart).count();
  if (acquisition) acquisition->Start(false);
  if (!open || !pushed) state.SkipWithError("the parts could not be timed alone");
  const double perLoad = loadSeconds / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["document_open_ms"] = openSeconds * 1e3;
  state.counters["driver_push_ms"] = pushSeconds * 1e3;
  state.counters["ratio"] = openSeconds + pushSeconds > 0 ? perLoad / (openSeconds + pushSeconds) : 0;
  host.Stop();
}
BENCHMARK(OpenFileOfTheDefaultSetup)->Unit(benchmark::kMillisecond)->Iterations(5);

TEST(SonoviewsOnHost, Benchmarks) { benchmark::RunSpecifiedBenchmarks(); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
