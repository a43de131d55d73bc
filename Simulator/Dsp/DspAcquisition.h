// The acquisition half of the DSP's ultrasound program: while started, one cycle per pace tick of
// the general I/O board (simulated time), written into the host's common buffer as the storage
// declaration laid it out, halves A then B in turn.
//
// A half is posted by writing its 16-bit cycle count into its slot after its data, then raising
// interrupt line 10, once per half. A half is posted when it is full, or with fewer cycles when
// its oldest cycle has waited kLatencyMilliseconds. The program never writes into a half whose
// count the host has not cleared: cycles that find no free half are lost and the overrun flag
// is set (command 0xB clears it); a backlog longer than two halves is dropped the same way. The
// cycles are drawn without the bus: a catch-up picks its slots and the settings under the bus,
// synthesises into the slots with the bus free, and posts under the bus again, so that register
// accesses never wait for the echoes to be drawn. Start and quick start begin again with half A. Settings the
// driver changes while the cycles run (gain, gates, focal laws) are followed; a change of a
// cycle's size waits for the next start, which lays the buffers out again.
//
// Data-server pipes (0x12, used when no storage is declared): pipe 0 takes the cycles' A-scans,
// each padded to a whole word, pipe 1 their C-scan records. A pipe takes the cycles when it is
// enabled and its area holds at least one; a bank holds as many whole cycles as every taking
// pipe's area allows. A bank is posted by writing the 32-bit count of words it holds into each
// taking pipe's word-count slot, then raising line 10; the program writes into a bank again only
// once the host has set its counts back to 0. The pipes' latency word (ms) replaces
// kLatencyMilliseconds.
//
// Playback (command 0x8): the program takes the one cycle the host left at the given addresses
// (count slot 1) and keeps it for drawing; the slot is cleared.
//
// Controls: "dsp.acquisition" (read: running, cycles, halves, lost, overrun, alarm outputs, last
// error).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "Platform/Devices/Board.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"
#include "Simulator/Dsp/TickWorker.h"

namespace sim {

class LocalBoard;
class AcquisitionIo;
class PhasedArrayModule;
class ConventionalUtModule;
class Array32Module;
struct DspUtState;

struct DspAcquisitionCounters {
  uint64_t cycles = 0;       // cycles posted to the host
  uint64_t halves = 0;       // halves posted (one interrupt each)
  uint64_t lost = 0;         // cycles that found no free half
  bool overrun = false;
  uint64_t playbacks = 0;
};

struct DspPlayedCycle {
  std::vector<uint8_t> ascan, cscan, position;
};

class DspAcquisition {
 public:
  static constexpr unsigned kInterruptLine = 10;
  static constexpr uint64_t kLatencyMilliseconds = 50;

  explicit DspAcquisition(LocalBoard& board);
  ~DspAcquisition();
  DspAcquisition(const DspAcquisition&) = delete;
  DspAcquisition& operator=(const DspAcquisition&) = delete;

  // The program's commands; called with the bus held. Start reads the module's registers, the
  // storage declaration and the alarms; false (and nothing acquired) when they cannot be used.
  bool Start(const DspUtState& state);
  void Stop();
  void ResetOverrun();
  // Alarm outputs: a cycle that raises one latches it on until a reset names it; a trigger sets
  // it by hand. The hardware definitions (0x402) say which LEDs and TTL outputs each drives.
  void SetAlarmHardware(const std::map<uint32_t, std::vector<uint32_t>>& outputs);
  void ResetAlarmOutput(uint32_t output);
  void TriggerAlarmOutput(uint32_t output);
  uint16_t AlarmOutputs() const;
  void Playback(const std::vector<uint32_t>& payload);
  // The program was reloaded or reset: nothing runs any more.
  void Halt();

  bool Running() const { return m_running; }
  // The contexts the last start read from the module (under the bus lock).
  const std::vector<DspContextSetup>& Contexts() const { return m_contexts; }
  // Produces what the pace has asked for up to now (the worker does it every millisecond).
  void CatchUp();
  bool Running();

  // For tests and the controls (taken under the bus).
  DspAcquisitionCounters Counters() const;
  std::string LastError() const;
  DspPlayedCycle LastPlayed() const;
  // The scene; null restores the built-in back wall. The source outlives its installation and
  // the catch-up running at the time.
  void SetEchoSource(EchoSource* source);
  // Runs after every cycle synthesised: its contexts, their A-scans (null when the storage has
  // none), the encoders, the clock's milliseconds of the catch-up that took it and what the
  // contexts' gates detected. The display draws from it.
  using CycleObserver = std::function<void(std::span<const DspContextSetup>, const uint8_t*, const int32_t*,
                                           uint64_t milliseconds, std::span<const DspGateEdges>)>;
  // Its calls come from the worker with the bus free; once this returns, the old one is not called.
  void SetCycleObserver(CycleObserver observer) {
    std::lock_guard guard(m_observerLock);
    m_observer = std::move(observer);
  }

 private:
  struct Half {
    RamView ascan, cscan, position;
    uint16_t* count = nullptr;
    // Pipes: the word counts of the A-scan and C-scan pipes (the A-scan one null without A-scans).
    uint32_t* words[2] = {};
  };
  // A cycle to synthesise into, and a half to post once its cycles are there.
  struct Slot {
    RamView ascan, cscan;
  };
  struct Posting {
    const Half* half = nullptr;
    uint32_t cycles = 0;
  };
  bool MapHalves(const DspStorage& storage);
  bool MapStorage(const DspStorage& storage, std::string& error);
  bool MapPipes(const std::map<uint32_t, std::vector<uint32_t>>& pipes, std::string& error);
  bool Held(const Half& half) const;
  void Publish(const Posting& posting);
  void Post(std::vector<Posting>& postings);
  void SetContexts(std::vector<DspContextSetup> contexts);
  void WritePosition(uint8_t* out);
  void RegisterControls();
  void DriveAlarms();
  std::vector<DspContextSetup> ReadContexts() const;
  void FollowSettings();
  // A start or a stop: a catch-up across it posts nothing and shows the display nothing.
  void NewRun();

  LocalBoard& m_board;
  AcquisitionIo* m_mainboard = nullptr;
  // The module the cycles are read from: the 16/128 phased-array one, the conventional one or
  // the 32-channel one.
  PhasedArrayModule* m_module = nullptr;
  ConventionalUtModule* m_utModule = nullptr;
  Array32Module* m_array32 = nullptr;
  uint64_t m_settings = 0;  // the module's settings generation the contexts were read at
  BackWallEchoSource m_backWall;
  // What the cycles are made of, as the bus last set it; a catch-up hands it to the synthesiser,
  // which only the catch-up touches.
  std::vector<DspContextSetup> m_contexts;
  uint32_t m_ascanBytes = 0;
  DspAlarmSetup m_alarms;
  EchoSource* m_source = &m_backWall;
  bool m_contextsChanged = false, m_alarmsChanged = false, m_sourceChanged = false;
  DspCycleSynthesizer m_synth{m_backWall};
  uint64_t m_run = 0;  // counts starts and stops: a catch-up posts nothing across one
  bool m_running = false;
  DspStorage m_storage;
  uint32_t m_ascanStride = 0;  // bytes from one cycle's A-scans to the next
  uint64_t m_latency = kLatencyMilliseconds;
  uint32_t m_positionBytes = 0;
  Half m_halves[2];
  unsigned m_half = 0;        // the half being filled
  uint32_t m_filled = 0;      // cycles in it
  uint64_t m_firstCycleAt = 0;
  uint64_t m_paces = 0;       // pace count already served
  uint64_t m_topTurns = 0;
  DspAcquisitionCounters m_counters;
  std::string m_error;
  DspPlayedCycle m_played;
  std::mutex m_observerLock;  // after the bus, never before it
  CycleObserver m_observer;
  uint64_t m_observedRun = 0;  // m_run, under the observer's lock
  uint16_t m_alarmOutputs = 0;
  uint32_t m_alarmLeds[16] = {}, m_alarmTtl[16] = {};

  TickWorker m_worker{[this] { return Running(); }, [this] { CatchUp(); }};
  // Held through a whole catch-up, the interrupts it raises included: whoever catches up after
  // the worker sees what the worker's catch-up raised.
  std::mutex m_catchingUp;
};

}  // namespace sim
