// The acquisition half of the DSP's eddy-current program. The host's common buffer, as the data
// storage command (0x6) declares it, holds two acquisition halves with 16-bit cycle counts and
// two playback halves with 32-bit counts:
//
//   count A (16-bit) . count B . half A (H bytes) . half B . playback count A (32-bit) .
//   playback count B . playback half A (P bytes, at most 32 KB) . playback half B
//
// While started and while the module's pace generation is on, one cycle per pace of the module
// (the scene's rate, in simulated time) goes into the halves A then B in turn. A half is posted
// by writing its count, then raising interrupt line 10, once per half: when it is full, or with
// fewer cycles when its oldest cycle has waited kLatencyMilliseconds. A half whose count the host
// has not cleared takes nothing: those cycles are lost and the overrun flag is set.
//
// One cycle, little-endian:
//   position header  4 + 4 per data producer (encoders 1 and 2, turn marker): status word 0,
//                    then the encoder positions and the turn count
//   raw data         (parsings + raw channels) x 4: one status word per parsing (the first is
//                    the cycle status, bits 29-31), then per raw channel the module's point
//                    {i16 X, i16 Y}; raw channel k = parsing k / inputs, the (k mod inputs)-th
//                    active input
//   channel block    per raw channel {i16 X, i16 Y} after the program's offset vectors,
//                    rotation and gain, and its first filter; an overridden channel holds its
//                    value in both
//   mix, merge, block 1, block 2, block 3, area, block 4, block 5
//                    {i16 X, i16 Y} per defined mix, per channel of each probe block and per
//                    area (no merge channels)
//   alarm word       4 bytes when an alarm is defined
//
// Simulation (command 0x16) starts the cycles at the scene's rate without the module's pace.
//
// Playback (command 0xF): the program takes the playback half whose count is not 0, processes
// its raw parts as if acquired into the acquisition halves, posts them and gives the playback
// half back by clearing its count.
//
// Controls: "ec.scene" (the scene, EddyCurrentScene.h), "ec.acquisition" (read: running,
// playback, cycles, halves, lost, overrun, played halves, last error).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "Platform/Devices/Board.h"
#include "Simulator/Scene/EddyCurrentScene.h"
#include "Simulator/Dsp/TickWorker.h"

namespace sim {

class EddyCurrentModule;
class LocalBoard;
struct EddyCurrentSettings;
class AcquisitionIo;
struct DspEcState;

// Sizes of one cycle, from what the program was told.
struct DspEcLayout {
  enum Block { kChannels, kMix, kMerge, kBlock1, kBlock2, kBlock3, kArea, kBlock4, kBlock5, kBlocks };
  uint32_t producers = 0;      // bits 0 to 2: encoder 1, encoder 2, turn marker
  uint32_t positionBytes = 4;
  uint32_t parsings = 0;
  uint32_t inputs = 0;
  uint32_t rawChannels = 0;
  uint32_t blockBytes[kBlocks] = {};
  uint32_t alarmBytes = 0;

  static DspEcLayout From(const DspEcState& state);
  uint32_t RawBytes() const { return positionBytes + (parsings + rawChannels) * 4; }
  uint32_t BlockOffset(Block block) const;
  uint32_t CycleBytes() const;
};

struct DspEcCounters {
  uint64_t cycles = 0;         // cycles posted to the host
  uint64_t halves = 0;         // halves posted (one interrupt each)
  uint64_t lost = 0;
  bool overrun = false;
  uint64_t playedHalves = 0;   // playback halves taken and given back
  uint64_t playedCycles = 0;
};

class DspEcAcquisition {
 public:
  static constexpr unsigned kInterruptLine = 10;
  static constexpr uint64_t kLatencyMilliseconds = 50;
  static constexpr uint32_t kMaxPlaybackBytes = 0x8000;
  static constexpr uint32_t kMaxRawChannels = 64;

  DspEcAcquisition(LocalBoard& board, std::shared_ptr<EddyCurrentModule> module);
  ~DspEcAcquisition();
  DspEcAcquisition(const DspEcAcquisition&) = delete;
  DspEcAcquisition& operator=(const DspEcAcquisition&) = delete;

  // The program's commands, with the bus held. Start lays the halves out from the data storage
  // and the cycle from the definitions; false (nothing acquired, the error kept) when they cannot
  // be used. `playbackCycles` is what the program answers for a playback half.
  bool Start(const DspEcState& state, bool playback, uint32_t playbackCycles);
  // Definitions changed while running: followed from the next cycle (not the cycle's size).
  void Follow(const DspEcState& state);
  void Stop();
  void ResetOverrun();
  void Halt();
  // Simulation: cycles at the scene's rate without the module's pace.
  void SetFreeRunning(bool on);

  // Produces what the pace asked for up to now and serves the playback halves (the worker does
  // it every millisecond).
  void CatchUp();
  bool Running();

  bool Running() const;
  DspEcCounters Counters() const;
  DspEcLayout Layout() const;
  std::string LastError() const;
  EddyCurrentScene Scene() const;
  void SetScene(const EddyCurrentScene& scene);

 private:
  // The pointers are into host memory the halves keep: a program may free its buffers while the
  // model still writes them, and the memory stays until the model lets go.
  struct Half {
    uint8_t* data = nullptr;
    uint16_t* count = nullptr;
    std::shared_ptr<RamRegion> dataMemory, countMemory;
  };
  struct PlayHalf {
    uint8_t* data = nullptr;
    uint32_t* count = nullptr;
    std::shared_ptr<RamRegion> dataMemory, countMemory;
  };
  class Processor;

  bool Map(const std::vector<uint32_t>& storage, uint32_t playbackCycles);
  // A free slot for the next cycle in the half being filled; null when the host holds it.
  uint8_t* NextCycle(uint64_t now);
  void Post(std::vector<unsigned>& interrupts);
  void Acquire(uint64_t cycles, uint64_t now, std::vector<unsigned>& interrupts);
  void Play(uint64_t now, std::vector<unsigned>& interrupts);
  void WriteRaw(uint8_t* cycle, const EddyCurrentSettings& module);
  void RegisterControls();

  LocalBoard& m_board;
  std::shared_ptr<EddyCurrentModule> m_module;
  AcquisitionIo* m_mainboard = nullptr;
  std::unique_ptr<Processor> m_processor;
  EddyCurrentScene m_scene;
  DspEcLayout m_layout;
  bool m_running = false;
  bool m_playback = false;
  bool m_freeRunning = false;
  uint32_t m_capacity = 0;       // cycles per acquisition half
  uint32_t m_playCapacity = 0;   // cycles per playback half
  Half m_halves[2];
  PlayHalf m_playHalves[2];
  unsigned m_half = 0;
  uint32_t m_filled = 0;
  uint32_t m_playTaken = 0;      // cycles of the current playback half already processed
  uint64_t m_firstCycleAt = 0;
  bool m_paced = false;          // the pace was on at the last look
  uint64_t m_paceOrigin = 0;     // when it came on (ms)
  uint64_t m_paces = 0;          // paces served since then
  uint64_t m_cycle = 0;          // cycles produced since the start: the scene's time
  DspEcCounters m_counters;
  std::string m_error;

  TickWorker m_worker{[this] { return Running(); }, [this] { CatchUp(); }};
  // Held through a whole catch-up, the interrupts it raises included: whoever catches up after
  // the worker sees what the worker's catch-up raised.
  std::mutex m_catchingUp;
};

}  // namespace sim
