/*
 * Turns pace ticks of the general I/O into acquisition cycles in host memory. Start maps the
 * declared storage or pipes onto two halves and reads the module's contexts. CatchUp then compares
 * the pace count with the ticks already served, hands out slots under the bus, draws the echoes
 * with the bus free, and takes the bus again to publish counts, latch alarms and raise interrupts.
 * The run number ties these phases together: a start or stop between them makes the later phases
 * drop their results.
 */
#include "Simulator/Dsp/DspAcquisition.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

#include "Platform/Kernel/Clock.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/AcquisitionIo.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Modules/Array32Module.h"
#include "Simulator/Modules/ConventionalUtModule.h"
#include "Simulator/Modules/PhasedArrayModule.h"

namespace sim {
namespace {

// Set in the status word of the first position record written after a top turn was counted.
constexpr uint32_t kTopTurnBit = 1u << 25;

// atomic_ref needs a slot aligned to its size; MapHalves and Playback turn down odd addresses
// before one gets here.
uint16_t LoadCount(uint16_t* slot) { return std::atomic_ref<uint16_t>(*slot).load(std::memory_order_acquire); }
// The release order makes the cycle data written earlier visible to a host thread that reads this
// count with acquire.
void StoreCount(uint16_t* slot, uint16_t value) {
  std::atomic_ref<uint16_t>(*slot).store(value, std::memory_order_release);
}

// The pipes' counterpart of LoadCount, for 32-bit word counts; MapPipes refuses count addresses
// that are not multiples of four.
uint32_t LoadWords(uint32_t* slot) { return std::atomic_ref<uint32_t>(*slot).load(std::memory_order_acquire); }
void StoreWords(uint32_t* slot, uint32_t value) {
  std::atomic_ref<uint32_t>(*slot).store(value, std::memory_order_release);
}

// Writes the lowest byte first, one byte at a time, so out needs no alignment: 0x02000000 is
// stored as 00 00 00 02.
void PutWord(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

DspAcquisition::DspAcquisition(LocalBoard& board) : m_board(board) {
  RegisterControls();
}

// m_catchingUp is declared after m_worker and so is destroyed before it. The worker has to be
// stopped here, ahead of the members' destruction, or a catch-up could lock a mutex that is gone.
DspAcquisition::~DspAcquisition() { m_worker.Stop(); }

bool DspAcquisition::Running() {
  std::lock_guard bus(m_board.Bus());
  return m_running;
}

// Resolves the regions and the count slot of both halves. An absent region leaves an empty view,
// which CatchUp takes as nothing to write. On false some views may already be replaced; Start has
// lowered m_running by then, so no catch-up uses them.
bool DspAcquisition::MapHalves(const DspStorage& storage) {
  uint32_t sizes[3] = {storage.PerCycle(storage.ascan) * storage.capacity,
                       storage.PerCycle(storage.cscan) * storage.capacity,
                       storage.PerCycle(storage.position) * storage.capacity};
  const DspRegion* regions[3] = {&storage.ascan, &storage.cscan, &storage.position};
  for (unsigned h = 0; h < 2; ++h) {
    Half& half = m_halves[h];
    RamView* views[3] = {&half.ascan, &half.cscan, &half.position};
    for (unsigned r = 0; r < 3; ++r) {
      *views[r] = {};
      if (!regions[r]->Present()) continue;
      *views[r] = m_board.FindRam(regions[r]->half[h], sizes[r]);
      if (!*views[r]) return false;
    }
    RamView count = m_board.FindRam(storage.counts.half[h], 2);
    if (!count || (storage.counts.half[h] & 1)) return false;
    half.count = reinterpret_cast<uint16_t*>(count.Data());
  }
  return true;
}

bool DspAcquisition::MapPipes(const std::map<uint32_t, std::vector<uint32_t>>& pipes, std::string& error) {
  // Words: enable, pipe, area words, latency, then count and area of bank 0 and of bank 1. A pipe
  // takes the cycles when it is enabled and its area holds one; at least one must.
  const uint32_t perCycle[2] = {(m_ascanBytes + 3) & ~3u, static_cast<uint32_t>(m_contexts.size()) * kCScanRecordBytes};
  const std::vector<uint32_t>* taking[2] = {};
  // The capacity starts at its ceiling of 65535 and shrinks to the smallest taking pipe: areas for
  // 10 and for 40 cycles give 10, so that both pipes fill a bank together.
  uint64_t capacity = 0xFFFF;
  uint64_t latency = 0;
  for (uint32_t p = 0; p < 2; ++p) {
    auto it = pipes.find(p);
    // A zero cycle size, as pipe 0 has when no context yields A-scans, skips the pipe and keeps
    // the division below from dividing by zero.
    if (it == pipes.end() || it->second.size() < 8 || it->second[0] == 0 || perCycle[p] == 0) continue;
    // A-scans of 1001 bytes are padded to 1004; an area of 2510 words is 10040 bytes and so holds
    // 10 cycles.
    const uint64_t cycles = uint64_t{it->second[2]} * 4 / perCycle[p];
    if (cycles == 0) continue;
    taking[p] = &it->second;
    capacity = std::min(capacity, cycles);
    // Pipe 0's latency wins when both pipes take cycles. A zero there lets pipe 1's stand, and
    // zero in both falls back to kLatencyMilliseconds.
    if (!latency) latency = it->second[3];
  }
  if (!taking[0] && !taking[1]) {
    error = "no pipe holds a whole cycle";
    return false;
  }
  DspStorage storage;
  storage.capacity = static_cast<uint32_t>(capacity);
  for (unsigned h = 0; h < 2; ++h) {
    Half& half = m_halves[h];
    // This also nulls count, which is how Held and Publish tell a pipe's bank from a half of
    // declared storage.
    half = {};
    RamView* areas[2] = {&half.ascan, &half.cscan};
    DspRegion* regions[2] = {&storage.ascan, &storage.cscan};
    for (unsigned p = 0; p < 2; ++p) {
      if (!taking[p]) continue;
      // Bank 0 is described by words 4 and 5, bank 1 by words 6 and 7; the size check above
      // guarantees that all eight exist.
      const uint32_t countAt = (*taking[p])[4 + 2 * h], areaAt = (*taking[p])[5 + 2 * h];
      RamView count = m_board.FindRam(countAt, 4);
      *areas[p] = m_board.FindRam(areaAt, storage.capacity * perCycle[p]);
      if (!count || (countAt & 3) || !*areas[p]) {
        error = "a pipe's bank is not host memory";
        return false;
      }
      half.words[p] = reinterpret_cast<uint32_t*>(count.Data());
      regions[p]->half[h] = areaAt;
    }
  }
  m_storage = storage;
  m_ascanStride = perCycle[0];
  // Pipes carry no position records, so WritePosition is not reached and Playback takes no
  // position either.
  m_positionBytes = 0;
  m_latency = latency ? latency : kLatencyMilliseconds;
  return true;
}

// Checks the declaration against the contexts already read, then maps it. The storage, strides and
// latency are replaced only once every check has passed.
bool DspAcquisition::MapStorage(const DspStorage& storage, std::string& error) {
  auto fail = [&error](const char* text) {
    error = text;
    return false;
  };
  if (storage.PerCycle(storage.cscan) != m_contexts.size() * kCScanRecordBytes)
    return fail("the C-scan region does not hold the module's contexts");
  if (storage.ascan.Present() && storage.PerCycle(storage.ascan) != m_ascanBytes)
    return fail("the A-scan region does not hold the module's A-scans");
  uint32_t position = storage.PerCycle(storage.position);
  // A record is a status word alone, with one encoder, or with two. WritePosition relies on this
  // limit, as its encoder order has just two entries.
  if (position != 0 && position != 4 && position != 8 && position != 12)
    return fail("the position region holds no whole position record");
  if (!MapHalves(storage)) return fail("a region of the storage is not host memory");
  m_storage = storage;
  m_positionBytes = position;
  m_ascanStride = m_ascanBytes;
  m_latency = kLatencyMilliseconds;
  return true;
}

// A count slot takes precedence, since pointers in words may remain from an earlier run on pipes.
// A bank with two pipes stays held until the host has cleared both of its counts.
bool DspAcquisition::Held(const Half& half) const {
  if (half.count) return LoadCount(half.count) != 0;
  return (half.words[0] && LoadWords(half.words[0]) != 0) || (half.words[1] && LoadWords(half.words[1]) != 0);
}

// Hands a half to the host, so its data must be complete before this call. For pipes the count is
// in words: 10 cycles with a stride of 1004 bytes are posted as 2510.
void DspAcquisition::Publish(const Posting& posting) {
  const Half& half = *posting.half;
  if (half.count) {
    StoreCount(half.count, static_cast<uint16_t>(posting.cycles));
    return;
  }
  const uint32_t cscanBytes = static_cast<uint32_t>(m_contexts.size()) * kCScanRecordBytes;
  if (half.words[0]) StoreWords(half.words[0], posting.cycles * m_ascanStride / 4);
  if (half.words[1]) StoreWords(half.words[1], posting.cycles * cscanBytes / 4);
}

// m_run changes under the bus, which the caller holds, and m_observedRun under the observer's
// lock. CatchUp can thus check for a dropped run in either phase with just the lock that phase
// holds.
void DspAcquisition::NewRun() {
  ++m_run;
  // A copy for the display under way ends first; the cycles of the old run after it are dropped.
  std::lock_guard observing(m_observerLock);
  m_observedRun = m_run;
}

// NewRun comes first, so that a catch-up still drawing for the previous run posts nothing,
// whatever becomes of this start.
bool DspAcquisition::Start(const DspUtState& state) {
  NewRun();
  m_running = false;
  m_half = 0;
  m_filled = 0;
  auto fail = [this](std::string text) {
    m_error = std::move(text);
    return false;
  };
  std::string error;
  // The remote server defines pipes and no storage.
  const bool pipes = state.storage.empty() && !state.pipes.empty();
  std::optional<DspStorage> storage;
  if (!pipes) {
    storage = ParseDataStorage(state.storage, &error);
    if (!storage) return fail(error);
  }
  // The phased-array module is preferred, then the conventional one, then the 32-channel one. At
  // most one of the three pointers is set, and ReadContexts depends on that.
  PhasedArrayModule* module = m_board.FindModel<PhasedArrayModule>();
  ConventionalUtModule* utModule = module ? nullptr : m_board.FindModel<ConventionalUtModule>();
  Array32Module* array32 = module || utModule ? nullptr : m_board.FindModel<Array32Module>();
  AcquisitionIo* mainboard = m_board.FindModel<AcquisitionIo>();
  if ((!module && !utModule && !array32) || !mainboard) return fail("no acquisition module to acquire from");
  m_module = module;
  m_utModule = utModule;
  m_array32 = array32;
  m_settings = module ? module->SettingsGeneration() : 0;
  std::vector<DspContextSetup> contexts = ReadContexts();
  // Unchanged contexts keep what they measured.
  if (contexts != m_contexts) SetContexts(std::move(contexts));
  m_alarms = ReadAlarmSetup(state.alarms, state.alarmBindings);
  m_alarmsChanged = true;
  // The mapping takes its sizes from m_contexts and m_ascanBytes, so the contexts must be in place
  // before it.
  if (!(pipes ? MapPipes(state.pipes, error) : MapStorage(*storage, error))) return fail(error);
  m_mainboard = mainboard;
  // Ticks and top turns counted before the start become the baseline: no cycles are owed for them
  // and the first record does not flag them.
  m_paces = mainboard->PaceCount();
  m_topTurns = mainboard->TopTurns(0) + mainboard->TopTurns(1);
  m_error.clear();
  m_running = true;
  // The worker comes with the first acquisition, so that a board that never acquires keeps no
  // thread for it.
  if (!m_worker.Wake()) return fail("no event for the acquisition's worker");
  return true;
}

// Falls through to the phased-array module without testing its pointer, so one of the three must
// have been set by Start.
std::vector<DspContextSetup> DspAcquisition::ReadContexts() const {
  if (Array32Module* array32 = m_array32)
    return ReadArray32ContextSetups([array32](uint32_t offset) { return array32->Word(offset); });
  if (ConventionalUtModule* ut = m_utModule)
    return ReadContextSetups([ut](uint32_t offset) { return ut->RegisterWord(offset); }, {}, kConventionalUtLayout);
  PhasedArrayModule* module = m_module;
  return ReadContextSetups([module](uint32_t offset) { return module->RegisterWord(offset); }, module->GainTables());
}

// Keeps m_ascanBytes equal to the sum over m_contexts. The synthesiser is not touched, as a
// catch-up may be drawing with it while the bus is free; the flag makes the next catch-up hand the
// list over.
void DspAcquisition::SetContexts(std::vector<DspContextSetup> contexts) {
  m_contexts = std::move(contexts);
  m_ascanBytes = 0;
  for (const DspContextSetup& setup : m_contexts) m_ascanBytes += setup.AScanBytes();
  m_contextsChanged = true;
}

// Runs at the head of each catch-up, before its slots are handed out, so that changed settings
// apply from the cycles taken there.
void DspAcquisition::FollowSettings() {
  // The other modules count no changes: their contexts are read again each time.
  if (m_module) {
    uint64_t generation = m_module->SettingsGeneration();
    if (generation == m_settings) return;
    m_settings = generation;
  }
  std::vector<DspContextSetup> contexts = ReadContexts();
  if (contexts == m_contexts) return;
  uint32_t ascan = 0;
  for (const DspContextSetup& setup : contexts) ascan += setup.AScanBytes();
  // The number of contexts fixes a cycle's C-scan bytes and the A-scan total its stride. Contexts
  // of 500 and 300 bytes may become 400 and 400, but not 500 and 500 while an A-scan region is
  // present.
  bool fits = contexts.size() == m_contexts.size() && (!m_storage.ascan.Present() || ascan == m_ascanBytes);
  if (!fits) {
    m_error = "the module's cycle changed size; the layout of the start is kept";
    return;
  }
  SetContexts(std::move(contexts));
}

void DspAcquisition::Stop() {
  // A half not yet posted is dropped: the host clears both counts before the next start.
  NewRun();
  m_running = false;
  m_filled = 0;
}

void DspAcquisition::Halt() {
  // A program that starts again knows nothing of the outputs the previous one held.
  Stop();
  m_alarmOutputs = 0;
  std::fill(std::begin(m_alarmLeds), std::end(m_alarmLeds), 0);
  std::fill(std::begin(m_alarmTtl), std::end(m_alarmTtl), 0);
  // With every latch at zero this drives both masks to 0, which switches off what earlier alarms
  // had lit.
  DriveAlarms();
}

// Clears the flag alone: the lost total stays, and neither Start nor Stop resets the counters.
void DspAcquisition::ResetOverrun() { m_counters.overrun = false; }

void DspAcquisition::WritePosition(uint8_t* out) {
  AcquisitionIo* mainboard = m_mainboard;
  uint32_t words = m_positionBytes / 4;
  if (!mainboard || words == 0) return;
  uint64_t turns = mainboard->TopTurns(0) + mainboard->TopTurns(1);
  // m_topTurns moves only here and in Start, so a turn that passes while cycles are being lost is
  // still flagged, once, in the next record written.
  uint32_t status = turns != m_topTurns ? kTopTurnBit : 0;
  m_topTurns = turns;
  PutWord(out, status);
  // After the status, the encoders the general I/O produces; with one slot and both producing,
  // or neither, encoder 1 comes first.
  uint8_t producers = mainboard->DataProducers();
  unsigned order[2] = {0, 1};
  // With room for one encoder and a producer mask whose low bits are 2, the record carries index
  // 1, the second encoder; masks 0, 1 and 3 leave index 0 first.
  if (words == 2 && (producers & 3) == 2) order[0] = 1;
  for (uint32_t w = 1; w < words; ++w)
    PutWord(out + 4 * w, static_cast<uint32_t>(mainboard->EncoderPosition(order[w - 1])));
}

// Closes the half being filled and moves on to the other. The host sees nothing yet: CatchUp
// publishes the posting after the echoes are drawn. It must not be called with an empty half.
void DspAcquisition::Post(std::vector<Posting>& postings) {
  postings.push_back({&m_halves[m_half], m_filled});
  m_filled = 0;
  m_half ^= 1;
}

// The first lock makes whole catch-ups run one after another, so m_synth has a single user at a
// time and halves are posted in the order they were filled.
void DspAcquisition::CatchUp() {
  std::lock_guard catchingUp(m_catchingUp);
  std::vector<Slot> slots;
  std::vector<Posting> postings;
  int32_t encoders[2] = {};
  uint64_t run = 0;
  std::optional<std::vector<DspContextSetup>> contexts;
  std::optional<DspAlarmSetup> alarms;
  EchoSource* source = nullptr;
  uint64_t now = 0;
  {
    std::lock_guard bus(m_board.Bus());
    // The main board is the one the run started on; the worker never looks models up, as they
    // may be going while it runs.
    AcquisitionIo* mainboard = m_mainboard;
    if (!m_running || !mainboard) return;
    FollowSettings();
    if (m_contextsChanged) contexts = m_contexts;
    if (m_alarmsChanged) alarms = m_alarms;
    if (m_sourceChanged) source = m_source;
    // Once the flags are down, the copies are the only notice of the change. They are handed to
    // the synthesiser below even if the run is dropped meanwhile.
    m_contextsChanged = m_alarmsChanged = m_sourceChanged = false;
    run = m_run;
    uint64_t paces = mainboard->PaceCount();
    uint64_t due = paces - m_paces;
    m_paces = paces;
    // More than two halves behind: the rest is lost, as a program that cannot keep up loses it.
    uint64_t limit = 2ull * m_storage.capacity;
    // With a capacity of 100 and 250 ticks due, 50 count as lost here and 200 go on to look for a
    // slot.
    if (due > limit) {
      m_counters.lost += due - limit;
      m_counters.overrun = true;
      due = limit;
    }
    now = platform::KernelMilliseconds();
    encoders[0] = mainboard->EncoderPosition(0);
    encoders[1] = mainboard->EncoderPosition(1);
    uint32_t cscanBytes = static_cast<uint32_t>(m_contexts.size()) * kCScanRecordBytes;
    // A half is taken while the host holds it, or once this catch-up has filled it.
    auto taken = [&](const Half& half) {
      if (Held(half)) return true;
      // Counts are published after the drawing, so Held alone would call a half filled just now
      // free. With 30 of 100 cycles in A and 200 due, 70 finish A, 100 fill B, and the last 30
      // find A in postings and are lost.
      return std::any_of(postings.begin(), postings.end(), [&](const Posting& p) { return p.half == &half; });
    };
    for (uint64_t i = 0; i < due; ++i) {
      Half& half = m_halves[m_half];
      // Ownership is settled at the first cycle of a half. Later cycles need not ask, because the
      // host gets the half only through a posting.
      if (m_filled == 0) {
        if (taken(half)) {
          // m_half stays where it is: the halves are used strictly in turn, even when the other
          // one is free.
          ++m_counters.lost;
          m_counters.overrun = true;
          continue;
        }
        m_firstCycleAt = now;
      }
      Slot slot;
      // m_filled is still the index of this cycle: with a stride of 1004 bytes the third cycle
      // starts 2008 bytes into the area.
      if (half.ascan) slot.ascan = {half.ascan.region, half.ascan.offset + m_filled * m_ascanStride};
      if (half.cscan) slot.cscan = {half.cscan.region, half.cscan.offset + m_filled * cscanBytes};
      slots.push_back(std::move(slot));
      if (half.position) WritePosition(half.position.Data() + static_cast<size_t>(m_filled) * m_positionBytes);
      if (++m_filled == m_storage.capacity) Post(postings);
    }
    // Reached even when no tick was due, so a half begun at 1000 ms with a latency of 50 is posted
    // by the first catch-up at or after 1050 ms, though the pace has stopped.
    if (m_filled > 0 && now - m_firstCycleAt >= m_latency) Post(postings);
  }

  // The echoes are drawn with the bus free; the slots keep their memory alive meanwhile.
  if (source) m_synth.SetSource(*source);
  // Settings changed and changed back between two catch-ups set the flag but compare equal here,
  // and the synthesiser is left undisturbed.
  if (contexts && *contexts != m_synth.Contexts()) m_synth.SetContexts(std::move(*contexts));
  if (alarms) m_synth.SetAlarms(std::move(*alarms));
  uint16_t raised = 0;
  for (const Slot& slot : slots) raised |= m_synth.Synthesize(encoders, slot.ascan.Data(), slot.cscan.Data());
  {
    // The display copies each cycle with the bus free, before the halves are posted to the host;
    // what a stop or a start meanwhile dropped never reaches it (the host may have redefined or
    // cleared its scans since).
    std::lock_guard observing(m_observerLock);
    if (m_observer && run == m_observedRun) {
      // The observer must not wait for the bus: a stop holding the bus may itself be waiting in
      // NewRun for the lock held here.
      for (const Slot& slot : slots)
        m_observer(m_synth.Contexts(), slot.ascan ? slot.ascan.Data() : nullptr, encoders, now, m_synth.Edges());
    }
  }

  std::vector<unsigned> interrupts;
  {
    std::lock_guard bus(m_board.Bus());
    // A stop or a start meanwhile: what was drawn is dropped with the run.
    if (run != m_run) return;
    // Each posting points into m_halves, which a start may have mapped anew; the run check above
    // ensures that they are still the halves just drawn.
    for (const Posting& posting : postings) {
      Publish(posting);
      m_counters.cycles += posting.cycles;
      ++m_counters.halves;
      interrupts.push_back(kInterruptLine);
    }
    // The hardware is driven only for a newly raised output: with 0b0001 latched, 0b0001 changes
    // nothing, while 0b0011 latches and drives output 1 as well.
    if (raised & ~m_alarmOutputs) {
      m_alarmOutputs |= raised;
      DriveAlarms();
    }
  }
  // Raised with the counts in place and the bus released, once per half; a catch-up that posts
  // both halves raises the line twice.
  for (unsigned line : interrupts) m_board.RaiseInterrupt(line);
}

// Words 1 to 4 of the payload are the addresses of the count slot, A-scans, C-scan records and
// position; missing words read as 0. The sizes come from the latest layout, so before the first
// start every part is kept empty.
void DspAcquisition::Playback(const std::vector<uint32_t>& payload) {
  auto at = [&payload](size_t i) { return i < payload.size() ? payload[i] : 0u; };
  RamView header = m_board.FindRam(at(1), 2);
  if (!header || (at(1) & 1)) return;
  uint16_t* count = reinterpret_cast<uint16_t*>(header.Data());
  if (LoadCount(count) == 0) return;
  // A part that has no address or is not host memory is left empty; the playback still counts and
  // its slot is still cleared.
  auto take = [this](uint32_t address, uint32_t size, std::vector<uint8_t>& into) {
    into.clear();
    if (address == 0 || size == 0) return;
    RamView view = m_board.FindRam(address, size);
    if (view) into.assign(view.Data(), view.Data() + size);
  };
  take(at(2), m_ascanBytes, m_played.ascan);
  take(at(3), static_cast<uint32_t>(m_contexts.size()) * kCScanRecordBytes, m_played.cscan);
  take(at(4), m_positionBytes, m_played.position);
  ++m_counters.playbacks;
  // Cleared last, since a zero tells the host that it may overwrite the cycle; the release order
  // keeps the copies above ahead of it.
  StoreCount(count, 0);
}

// Replaces the whole table: outputs without a definition of at least three words drive nothing.
// Outputs already latched take their new LEDs and TTL lines at once.
void DspAcquisition::SetAlarmHardware(const std::map<uint32_t, std::vector<uint32_t>>& outputs) {
  for (uint32_t n = 0; n < 16; ++n) {
    auto it = outputs.find(n);
    bool defined = it != outputs.end() && it->second.size() >= 3;
    m_alarmLeds[n] = defined ? it->second[1] : 0;
    m_alarmTtl[n] = defined ? it->second[2] : 0;
  }
  DriveAlarms();
}

// Clears one latch, for output 3 the bit 0x0008. If the alarm's condition persists, the next cycle
// that raises it latches it again.
void DspAcquisition::ResetAlarmOutput(uint32_t output) {
  if (output >= 16) return;
  m_alarmOutputs &= static_cast<uint16_t>(~(1u << output));
  DriveAlarms();
}

void DspAcquisition::TriggerAlarmOutput(uint32_t output) {
  if (output >= 16) return;
  m_alarmOutputs |= static_cast<uint16_t>(1u << output);
  DriveAlarms();
}

uint16_t DspAcquisition::AlarmOutputs() const {
  std::lock_guard bus(m_board.Bus());
  return m_alarmOutputs;
}

// The masks of all latched outputs are combined, so an LED shared by two outputs stays lit until
// both are reset. Before the first successful start m_mainboard is null and the board is looked up
// instead.
void DspAcquisition::DriveAlarms() {
  AcquisitionIo* mainboard = m_mainboard ? m_mainboard : m_board.FindModel<AcquisitionIo>();
  if (!mainboard) return;
  uint32_t leds = 0, ttl = 0;
  for (uint32_t n = 0; n < 16; ++n) {
    if (!(m_alarmOutputs & (1u << n))) continue;
    leds |= m_alarmLeds[n];
    ttl |= m_alarmTtl[n];
  }
  mainboard->DriveAlarmOutputs(leds, ttl);
}

// Returns a copy made under the bus, so the figures belong to one moment and do not mix two
// postings.
DspAcquisitionCounters DspAcquisition::Counters() const {
  std::lock_guard bus(m_board.Bus());
  return m_counters;
}

std::string DspAcquisition::LastError() const {
  std::lock_guard bus(m_board.Bus());
  return m_error;
}

DspPlayedCycle DspAcquisition::LastPlayed() const {
  std::lock_guard bus(m_board.Bus());
  return m_played;
}

// A catch-up may be drawing from the old source with the bus free, so the switch is left to the
// next one. While nothing runs the flag simply waits, as CatchUp returns before reading it.
void DspAcquisition::SetEchoSource(EchoSource* source) {
  std::lock_guard bus(m_board.Bus());
  m_source = source ? source : &m_backWall;
  m_sourceChanged = true;
}

void DspAcquisition::RegisterControls() {
  m_board.Controls().Register(
      "dsp.acquisition", "the DSP's acquisition: running, cycles and halves posted, cycles lost, overrun, last error",
      [](std::string_view, std::string* error) {
        if (error) *error = "dsp.acquisition is read-only";
        return false;
      },
      [this] {
        // The alarm latches are printed as a decimal mask, so outputs 0 and 2 read as alarms=5.
        return "running=" + std::to_string(m_running ? 1 : 0) + " cycles=" + std::to_string(m_counters.cycles) +
               " halves=" + std::to_string(m_counters.halves) + " lost=" + std::to_string(m_counters.lost) +
               " overrun=" + std::to_string(m_counters.overrun ? 1 : 0) +
               " alarms=" + std::to_string(m_alarmOutputs) +
               (m_error.empty() ? std::string() : " error=" + m_error);
      });
}

}  // namespace sim
