// The ultrasound engine on a fake DSP: the test is the DSP, which fills the halves of the common
// buffer at the addresses the engine declared and raises the interrupt; C-scan records are read by
// a record link whose rules are easy to script (byte 0 amplitude, byte 1 data state, byte 2 the
// alarm outputs 0..7).
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/Acqengine/tests/HeapModule.h"
#include "Platform/Kernel/Sync.h"

namespace acq_test {

inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 3000) {
  for (int waited = 0; waited < milliseconds; waited += 1) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}

class ScriptedRecords : public CUTRecordLink {
 public:
  void Amplitude(const BYTE* record, unsigned long, int& state, long& amplitude) const override {
    state = record[1];
    amplitude = record[0];
  }
  void Thickness(const BYTE* record, unsigned long, const acq::ThicknessSpec&, int& state, long& thickness) const override {
    state = record[1];
    thickness = record[0];
  }
  bool AlarmOutputState(const BYTE* record, BYTE output, bool& on) const override {
    if (output >= 8) return false;
    on = (record[2] >> output) & 1;
    return true;
  }
  void SetStorage(BYTE* cscans, BYTE* ascans, short* offsets) override {
    this->cscans = cscans;
    this->ascans = ascans;
    this->offsets = offsets;
  }
  BYTE* cscans = nullptr;
  BYTE* ascans = nullptr;
  short* offsets = nullptr;
};

// One context of one cycle as the fake DSP writes it.
struct ContextData {
  BYTE amplitude = 50;
  BYTE state = acq::kDataStateDetection;
  BYTE alarms = 0;
  BYTE tag = 0;  // fills the rest of the record and the A-scan
  const BYTE* record = nullptr;  // when given, the whole 36-byte record instead
};

// The engine without a module driver: a 128 MB instrument, the module's board type and interrupt
// line answered here, fatal-error reports recorded.
class DriverlessEngine : public ModuleQueries<ReportingEngine<CUTAcquisition>> {
 public:
  DriverlessEngine(CAcquisitionDataLink* link, CUTRecordLink* records)
      : ModuleQueries<ReportingEngine<CUTAcquisition>>(link, records) {
    m_handshakeTimeoutMs = 2000;
  }
  using CAcquisition::PrimaryStorage;

 protected:
  unsigned long long GetPhysicalMemorySize() override { return 0x8000000ULL; }
};

class FakeDspEngine : public HeapBuffer<DriverlessEngine> {
 public:
  explicit FakeDspEngine(CAcquisitionDataLink* link, CUTRecordLink* records)
      : HeapBuffer<DriverlessEngine>(link, records) {}
  ~FakeDspEngine() override { EndThreads(); }

  bool Setup(const UTSettings& settings) {
    if (!SetUTSettings(settings)) return false;
    InitACQMgr(nullptr, u"\\Temp", nullptr);
    return true;
  }

  // The DSP: `cycles` into the half that is due, at the declared addresses, then its count.
  void Transfer(const std::vector<std::vector<ContextData>>& cycles, bool interrupt = true) {
    const bool halfA = m_nextHalfA;
    m_nextHalfA = !m_nextHalfA;
    DWORD regions[9];
    {
      std::lock_guard<std::mutex> lock(m_lock);
      std::memcpy(regions, declared, sizeof(regions));
    }
    const int shift = halfA ? 0 : 4;
    BYTE* cscan = Cpu(regions[2 + shift]);
    BYTE* ascan = Cpu(regions[1 + shift]);
    for (const auto& cycle : cycles) {
      for (unsigned long j = 0; j < cycle.size(); ++j) {
        const ContextData& d = cycle[j];
        std::memset(cscan, d.tag, acq::kCScanRecordBytes);
        cscan[0] = d.amplitude;
        cscan[1] = d.state;
        cscan[2] = d.alarms;
        if (d.record) std::memcpy(cscan, d.record, acq::kCScanRecordBytes);
        cscan += acq::kCScanRecordBytes;
        if (ascan) {
          std::memset(ascan, d.tag, GetAScanContextByteQty(j));
          ascan += GetAScanContextByteQty(j);
        }
      }
    }
    SetCount(halfA, static_cast<std::uint16_t>(cycles.size()));
    if (interrupt) RaiseInterrupt();
  }
  bool Taken(unsigned long quantity) {
    return WaitFor([&] { return GetAcquisitionQuantity() >= quantity && Count(true) == 0 && Count(false) == 0; });
  }
  const BYTE* CScan(unsigned long cell, unsigned long context) {
    return PrimaryStorage() + cell * GetCScanCycleByteQty() + context * acq::kCScanRecordBytes;
  }
  const BYTE* AScan(unsigned long cell, unsigned long context) {
    return PrimaryStorage() + GetColumnQty() * GetRowQty() * GetCScanCycleByteQty() + cell * GetAScanCycleByteQty() +
           GetAScanDataOffset(context);
  }
  BYTE* Cpu(DWORD physical) { return physical ? CommonBuffer() + (physical - kPhysical) : nullptr; }
  bool DueHalfA() const { return IsHalfASelected(); }
  std::vector<DWORD> Controls() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_controls;
  }

  using CUTAcquisition::ProcessData;
  using CAcquisition::SetupError;

  std::atomic<int> starts{0}, quickStarts{0}, stops{0}, inits{0}, playbacks{0}, images{0};
  std::atomic<bool> acquiring{true};
  std::atomic<bool> failControls{false};
  DWORD declared[9] = {};

 protected:
  void DspLinkInit() override { ++inits; }
  void DspStart(bool quick) override {
    ++starts;
    if (quick) ++quickStarts;
    m_nextHalfA = true;
  }
  void DspStop() override { ++stops; }
  int DspAcquiring() override { return acquiring ? 1 : 0; }
  void DspDeclareStorage(const DWORD (&regions)[9]) override {
    std::lock_guard<std::mutex> lock(m_lock);
    std::memcpy(declared, regions, sizeof(declared));
  }
  void DspPlayback(DWORD, DWORD, DWORD, DWORD, WORD) override { ++playbacks; }
  int DspViewPortImage(WORD, DWORD) override {
    ++images;
    return 1;
  }
  bool DriverControl(DWORD code, const void*, DWORD) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_controls.push_back(code);
    return !failControls;
  }

 private:
  std::mutex m_lock;
  std::vector<DWORD> m_controls;
  std::atomic<bool> m_nextHalfA{true};
};

// Groups of one context each, 8-bit A-scans of `points` points, on a time/time patch.
inline UTSettings OneContextGroups(unsigned long groups, unsigned long columns, unsigned long rows,
                                   unsigned long points = 4, bool helicoidal = false) {
  UTSettings settings;
  settings.groupCount = groups;
  settings.contextCount = groups;
  for (unsigned long g = 0; g < groups; ++g) {
    settings.groups[g].contextCount = 1;
    settings.groups[g].lawConfiguration = 0;
    settings.groups[g].elementPitch = 0.5;
    settings.contexts[g].pointQty = points;
  }
  settings.patch.scanStart = 0;
  settings.patch.scanEnd = columns;
  settings.patch.scanIncrement = 1;
  settings.patch.indexStart = 0;
  settings.patch.indexEnd = rows;
  settings.patch.indexIncrement = 1;
  settings.axes = Axes(acq::eTime, acq::eTime, 1, helicoidal);
  return settings;
}

}  // namespace acq_test
