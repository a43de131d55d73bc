// An eddy-current engine on a fake module: the module answers the engine's controls and records
// its DSP commands; the test plays the DSP by filling acquisition halves of the common buffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Application/Acqengine/CECTAcquisition.h"
#include "Application/Acqengine/tests/AcqengineTestSupport.h"
#include "Application/Acqengine/tests/HeapModule.h"
#include "Platform/Kernel/Sync.h"

namespace ect_test {

// Engine calls may come from several threads: the trace is guarded by m_lock, and the two flags
// are atomic so that a test can poll them. The other fields are plain, so set the answers before
// the engine starts using them.
class FakeModule : public acq::EctModule {
 public:
  bool Control(DWORD code, DWORD* answer) override {
    // "control " plus eight hex digits and the terminator take 17 bytes, so every 32-bit code fits
    // without truncation.
    char text[24];
    std::snprintf(text, sizeof text, "control %08X", static_cast<unsigned>(code));
    Note(text);
    if (code == CECTAcquisition::kControlParsingQty) *answer = parsing;
    else if (code == CECTAcquisition::kControlActiveInput) *answer = inputs;
    else *answer = 0;
    // The flag follows the command, not its outcome: with failPaceOn set, paceOn still becomes
    // true while the call returns false. The command is in the trace either way.
    if (code == CECTAcquisition::kControlPaceOn) paceOn = true;
    if (code == CECTAcquisition::kControlPaceOff) paceOn = false;
    return !(failPaceOn && code == CECTAcquisition::kControlPaceOn);
  }
  // Note returns nothing; the comma operator records the call first and then yields true as the
  // result.
  bool DspInit() override { return Note("init"), true; }
  bool DspStart() override { return Note("start"), true; }
  void DspStop() override { Note("stop"); }
  bool DspStartPlayBack() override {
    playing = true;
    return Note("playback start"), true;
  }
  void DspStopPlayBack() override {
    playing = false;
    Note("playback stop");
  }
  bool DspSetDataStorage(const DWORD (&a)[8], DWORD cycles) override {
    // The parameter is a reference to an array of exactly eight DWORDs, so the size of the member
    // is also the size of the source.
    std::memcpy(addresses, a, sizeof addresses);
    cyclesPerHalf = cycles;
    return Note("storage"), true;
  }
  bool DspGetPlayBackCycles(DWORD* cycles) override {
    *cycles = playback;
    return true;
  }
  // Returns a copy made under the lock, so a test can walk it while the engine goes on adding
  // entries.
  std::vector<std::string> Trace() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_trace;
  }

  DWORD parsing = 1, inputs = 0b0001, playback = 16;
  bool failPaceOn = false;
  std::atomic<bool> paceOn{false}, playing{false};
  DWORD addresses[8] = {};
  DWORD cyclesPerHalf = 0;

 private:
  void Note(const std::string& what) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_trace.push_back(what);
  }
  std::mutex m_lock;
  std::vector<std::string> m_trace;
};

class FakeSettings : public acq::EctSettings {
 public:
  FakeSettings() {
    for (int& e : enabled) e = 1;
  }
  void GetActiveGroups(acq::EctTable table, unsigned long* groups, unsigned long entries) override {
    // Neither index is checked: entries must not exceed kEctMaxTableEntries and table must be
    // below eTableCount.
    for (unsigned long i = 0; i < entries; ++i) groups[i] = tables[table][i];
  }
  unsigned long GetSampleDelay(unsigned long s) override { return s < 24 ? delay[s] : 0; }
  unsigned long GetStabTime(unsigned long s) override { return s < 24 ? stab[s] : 0; }
  int IsChannelEnable(unsigned long channel) override {
    // Keeps the highest channel number ever queried, noted before the range check, so a query
    // beyond the 64 known channels shows up here as well as getting -1.
    asked = std::max(asked, channel);
    return channel < 64 ? enabled[channel] : -1;
  }
  double GetDspRateLimiterHz() override { return rate; }

  unsigned long tables[acq::eTableCount][acq::kEctMaxTableEntries] = {};
  unsigned long delay[24] = {}, stab[24] = {};
  int enabled[64];
  unsigned long asked = 0;
  double rate = 1000.0;
};

// A probe of raw groups, one per entry of `elements`, each with that many elements `pitch` apart.
inline acq::EctProbe RawProbe(std::vector<unsigned long> elements, double pitch) {
  // Sector ids count from 1, while geoId and position restart at 0 in each group. RawProbe({3, 2},
  // 0.5) gives sector 1 with elements at 0, 0.5 and 1.0, and sector 2 with elements at 0 and 0.5.
  acq::EctProbe probe;
  for (size_t g = 0; g < elements.size(); ++g) {
    acq::EctSector sector;
    sector.sectorId = static_cast<unsigned long>(g + 1);
    for (unsigned long e = 0; e < elements[g]; ++e) {
      acq::EctElement element;
      element.geoId = e;
      element.indexPosition = e * pitch;
      sector.elements.push_back(element);
    }
    probe.sectors.push_back(sector);
  }
  return probe;
}

class TestEngine : public acq_test::HeapModule<acq_test::ReportingEngine<CECTAcquisition>> {
 public:
  explicit TestEngine(CAcquisitionDataLink* link = nullptr)
      : acq_test::HeapModule<acq_test::ReportingEngine<CECTAcquisition>>(link) {
    m_handshakeTimeoutMs = 3000;
    m_replayWaitMs = 3000;
    m_replayFinalWaitMs = 300;
    // module and settings are members of this class, constructed before this body runs, so the
    // engine can be given their addresses here.
    SetModule(&module);
    SetECTDrvLink(&settings);
  }
  ~TestEngine() override {
    // Must happen here and not in a base destructor: module and settings are destroyed right after
    // this body, and a thread still running could call into them. It also makes the stray count
    // final before it is checked.
    EndThreads();
    EXPECT_EQ(strays, 0) << "a buffer or an interrupt line that the module never gave";
  }

  // Lays the engine out for the given axes, as the instrument does when a setup is given.
  void Configure(const acq::EctProbe& probe, const acq::EctPatch& patch, int scan, int index) {
    SetProbe(probe);
    SetPatchSettings(patch);
    SetAxes(acq_test::Axes(scan, index));
    InitACQMgr(nullptr, u"\\Temp", nullptr);
  }
  // Runs only the layout steps on the calling thread, after Configure has supplied probe, patch
  // and axes. The result is that of LayOutStorage alone.
  bool LayOut() {
    GetHXTIFFSettings();
    GetMaxCycleDSPTransferAllowed();
    return LayOutStorage();
  }

  // A cycle of the current layout: position words, raw data (cycle status word first) and one
  // X/Y pair per channel entry; the alarm word last.
  std::vector<BYTE> Cycle(std::int32_t w1, std::int32_t w2, const std::vector<std::pair<short, short>>& xy,
                          std::uint32_t alarm = 0, std::uint32_t status = 0) const {
    std::vector<BYTE> cycle(m_ulCycleByteQty, 0);
    const std::int32_t words[3] = {0, w1, w2};
    // The first position word is always 0, and the layout decides how many words are copied: with
    // 8 position bytes, 0 and w1 go in and w2 is dropped.
    std::memcpy(cycle.data(), words, std::min<size_t>(m_positionBytes, 12));
    std::memcpy(cycle.data() + m_positionBytes, &status, 4);
    // m_ulRawCycleByteQty is the offset of the first pair from the start of the cycle. Pairs that
    // would run past the end are dropped: with an offset of 20 and a cycle of 32 bytes, pairs land
    // at 20, 24 and 28, and a fourth would need 36.
    for (size_t i = 0; i < xy.size() && m_ulRawCycleByteQty + 4 * i + 4 <= m_ulCycleByteQty; ++i) {
      std::memcpy(cycle.data() + m_ulRawCycleByteQty + 4 * i, &xy[i].first, 2);
      std::memcpy(cycle.data() + m_ulRawCycleByteQty + 4 * i + 2, &xy[i].second, 2);
    }
    // Written last, so when the layout has an alarm word it replaces any pair that reached the
    // final four bytes.
    if (m_ulAlarmByteQty) std::memcpy(cycle.data() + m_ulCycleByteQty - 4, &alarm, 4);
    return cycle;
  }
  // Feeds one cycle straight to ProcessDSP on the caller's thread, holding the acquisition lock
  // around the call, with no need to fill a half of the common buffer.
  void Process(const std::vector<BYTE>& cycle) {
    EnterCriticalSection(AcquisitionLock());
    ProcessDSP(cycle.data());
    LeaveCriticalSection(AcquisitionLock());
  }
  std::pair<std::int32_t, std::int32_t> XY(unsigned long plane, long column, long row) const {
    std::int32_t v[2];
    // Cells are 8 bytes, two 32-bit values, ordered by plane, then row, then column. With 4 rows
    // and 10 columns, plane 1, row 2, column 3 is cell (1 * 4 + 2) * 10 + 3 = 63, at byte 504.
    // Indices are not range-checked.
    std::memcpy(v, m_pXYStorage + ((plane * m_rows + row) * m_columns + column) * 8, 8);
    return {v[0], v[1]};
  }
  const BYTE* Raw() const { return m_pRawStorage; }
  const BYTE* Alarms() const { return m_pAlarmStorage; }
  const BYTE* Display() const { return m_pDisplayStorage; }
  // The second half follows the first directly. The pointer is writable although the method is
  // const, which lets a test fill in the data as the DSP would.
  BYTE* HalfData(bool halfA) const { return m_acquisitionHalfA + (halfA ? 0 : m_acquisitionHalfBytes); }
  BYTE* PlaybackHalf(int half) const { return m_playbackHalfA + half * m_playbackHalfBytes; }
  // Counts lie apart from the playback data, one slot of kCountSlotBytes per half; half is 0 or 1,
  // as in PlaybackHalf.
  BYTE* PlaybackCount(int half) const { return m_playbackCounts + half * kCountSlotBytes; }
  unsigned long ChannelQty() const { return m_contextsPerCycle; }
  unsigned long MaxCycles() const { return MaxCyclesPerHalf(); }
  unsigned long StorageNeeded() const { return m_storageNeeded; }
  double FinestPitch() const { return m_dFinestElementPitch; }
  unsigned long FinestQty() const { return m_byFinestGroupElementQty; }
  double IndexIncrement() const { return m_patch.indexIncrement; }
  double GroupPitch(unsigned long g) const { return m_GroupElementPitch[g]; }
  unsigned long BlockBytes(int table) const { return m_BlockByteQty[table]; }
  unsigned long Stabilisation(unsigned long g) const { return m_StabilisationCount[g]; }
  // Sets the engine's counters directly, bypassing the stab and delay tables of the settings.
  void SetStabilisation(unsigned long g, unsigned long count, unsigned long step) {
    m_StabilisationCount[g] = count;
    m_ulTopTurnCyclesPerRow = step;
  }
  void SetQuantity(unsigned long quantity) { SetAcquisitionQuantity(quantity); }
  void SetTurnCount(unsigned long turns) { m_TopTurn.m_turnCount = turns; }
  using CECTAcquisition::PrimaryStorage;
  using CECTAcquisition::ProcessData;

  FakeModule module;
  FakeSettings settings;

 protected:
  // A fixed 128 MiB, so that sizes derived from physical memory do not vary with the machine
  // running the tests.
  unsigned long long GetPhysicalMemorySize() override { return 0x8000000ULL; }
};

}  // namespace ect_test
