#include "Simulator/Dsp/DspEcAcquisition.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/Clock.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/AcquisitionIo.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/Modules/EddyCurrentModule.h"

namespace sim {
namespace {

constexpr uint32_t kCyclesPerTurn = 100;
// The scene's amplitudes are those of an entry at 20 dB of hardware gain.
constexpr double kSceneGain = 20;
constexpr size_t kHistory = 401;  // the longest filter (400 samples of delay) and the newest

uint32_t At(const std::vector<uint32_t>& words, size_t index) { return index < words.size() ? words[index] : 0; }

uint16_t LoadCount(uint16_t* slot) { return std::atomic_ref<uint16_t>(*slot).load(std::memory_order_acquire); }
void StoreCount(uint16_t* slot, uint16_t value) {
  std::atomic_ref<uint16_t>(*slot).store(value, std::memory_order_release);
}
uint32_t LoadCount(uint32_t* slot) { return std::atomic_ref<uint32_t>(*slot).load(std::memory_order_acquire); }
void StoreCount(uint32_t* slot, uint32_t value) {
  std::atomic_ref<uint32_t>(*slot).store(value, std::memory_order_release);
}

void PutWord(uint8_t* out, uint32_t value) { std::memcpy(out, &value, 4); }

int16_t Saturate(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

EddyCurrentPoint Read(const uint8_t* at) {
  int16_t xy[2];
  std::memcpy(xy, at, 4);
  return {static_cast<double>(xy[0]), static_cast<double>(xy[1])};
}

void Write(uint8_t* at, EddyCurrentPoint point) {
  int16_t xy[2] = {Saturate(point.x), Saturate(point.y)};
  std::memcpy(at, xy, 4);
}

// A fixed-point value of the DSP link: a 16-bit mantissa and its shift.
double Fixed(uint32_t mantissa, uint32_t shift) {
  return static_cast<int16_t>(mantissa & 0xFFFF) / std::ldexp(1.0, static_cast<int>(std::min(shift, 31u)));
}

struct Matrix {
  double a = 1, b = 0, c = 0, d = 1;  // x' = a x + b y, y' = c x + d y
  EddyCurrentPoint Apply(EddyCurrentPoint p) const { return {a * p.x + b * p.y, c * p.x + d * p.y}; }
};

// The rotated gains of a rotation-gain message: {g1 cos, g1 sin, g2 cos, g2 sin} from payload word 4,
// their shifts from word 8.
Matrix RotationGain(const std::vector<uint32_t>& words) {
  double v[4];
  for (unsigned i = 0; i < 4; ++i) v[i] = Fixed(At(words, 4 + i), At(words, 8 + i));
  return {v[0], -v[1], v[3], v[2]};
}

// The bytes of the channel block and of each derived block, in cycle order: "32,16,0,...".
std::string BlockBytesText(const DspEcLayout& layout) {
  std::string text;
  for (uint32_t bytes : layout.blockBytes) text += (text.empty() ? "" : ",") + std::to_string(bytes);
  return text;
}

}  // namespace

DspEcLayout DspEcLayout::From(const DspEcState& state) {
  DspEcLayout layout;
  auto last = [&state](uint32_t code) {
    auto it = state.last.find(code);
    return it == state.last.end() ? std::vector<uint32_t>() : it->second;
  };
  layout.producers = At(last(dspcode::ec::kDataProducers), 0) & 7;
  layout.positionBytes = 4 + 4 * static_cast<uint32_t>(std::popcount(layout.producers));
  std::vector<uint32_t> format = last(dspcode::ec::kDataFormat);
  layout.parsings = At(format, 0);
  layout.inputs = At(format, 1);
  layout.rawChannels = layout.parsings * layout.inputs;
  layout.blockBytes[kChannels] = layout.rawChannels * 4;
  layout.blockBytes[kMix] = static_cast<uint32_t>(state.mixes.size()) * 4;
  const Block blocks[] = {kBlock1, kBlock2, kBlock3, kBlock4, kBlock5};
  for (const auto& [index, words] : state.blocks) {
    if (index >= 1 && index <= 5) layout.blockBytes[blocks[index - 1]] += std::min(At(words, 3), 64u) * 4;
  }
  layout.blockBytes[kArea] = static_cast<uint32_t>(state.areas.size()) * 4;
  layout.alarmBytes = state.alarms.empty() ? 0 : 4;
  return layout;
}

uint32_t DspEcLayout::BlockOffset(Block block) const {
  uint32_t offset = RawBytes();
  for (unsigned b = 0; b < block; ++b) offset += blockBytes[b];
  return offset;
}

uint32_t DspEcLayout::CycleBytes() const { return BlockOffset(kBlocks) + alarmBytes; }

// What the program computes from the raw part of a cycle: the channel block and the blocks
// derived from it, with the definitions it holds and the history its filters need.
class DspEcAcquisition::Processor {
 public:
  Processor(const DspEcLayout& layout, const DspEcState& state) : m_layout(layout) {
    m_history.assign(layout.rawChannels, {});
    Follow(state);
  }

  void Follow(const DspEcState& state) {
    m_offsets.assign(m_layout.rawChannels, {});
    for (const auto& [vector, words] : state.offsets) {
      EddyCurrentPoint offset{static_cast<double>(static_cast<int32_t>(At(words, 134))),
                              static_cast<double>(static_cast<int32_t>(At(words, 135)))};
      for (uint32_t i = 0; i < std::min(At(words, 3), 64u); ++i) {
        uint32_t channel = At(words, 5 + 2 * i);
        if (At(words, 4 + 2 * i) == 1 && channel < m_offsets.size()) {
          m_offsets[channel].x += offset.x;
          m_offsets[channel].y += offset.y;
        }
      }
    }
    m_rotations.assign(m_layout.rawChannels, {});
    m_mixRotations.clear();
    for (const auto& [key, words] : state.rotations) {
      // Channel numbers count from 1.
      if (key.first == 1 && key.second >= 1 && key.second <= m_rotations.size()) {
        m_rotations[key.second - 1] = RotationGain(words);
      } else if (key.first == 2) {
        m_mixRotations[key.second] = RotationGain(words);
      }
    }
    m_filters.assign(m_layout.rawChannels, {});
    for (const auto& [output, words] : state.filters) {
      uint32_t channel = At(words, 3);
      // The first filter of a raw channel (the lowest output number) shapes its entry.
      if (At(words, 2) == 1 && channel < m_filters.size() && m_filters[channel].empty()) m_filters[channel] = words;
    }
    m_overrides.assign(m_layout.rawChannels, std::nullopt);
    for (const auto& [channel, value] : state.overrides) {
      if (channel < m_overrides.size()) m_overrides[channel] = static_cast<double>(value);
    }
    m_mixes.clear();
    for (const auto& [number, words] : state.mixes) m_mixes.push_back({number, words});
    m_blocks.clear();
    for (const auto& [index, words] : state.blocks) m_blocks[index] = words;
    m_areas.clear();
    for (const auto& [key, words] : state.areas) m_areas.push_back(words);
  }

  void Process(uint8_t* cycle) {
    const DspEcLayout& l = m_layout;
    const uint8_t* raw = cycle + l.positionBytes + l.parsings * 4;
    uint8_t* channels = cycle + l.BlockOffset(DspEcLayout::kChannels);
    m_values.resize(l.rawChannels);
    for (uint32_t k = 0; k < l.rawChannels; ++k) {
      EddyCurrentPoint p = Read(raw + 4 * k);
      p = m_rotations[k].Apply({p.x - m_offsets[k].x, p.y - m_offsets[k].y});
      std::vector<EddyCurrentPoint>& history = m_history[k];
      history.insert(history.begin(), p);
      if (history.size() > kHistory) history.pop_back();
      if (!m_filters[k].empty()) p = Filter(m_filters[k], history);
      if (m_overrides[k]) p = {*m_overrides[k], *m_overrides[k]};
      m_values[k] = p;
      Write(channels + 4 * k, p);
    }
    uint8_t* out = cycle + l.BlockOffset(DspEcLayout::kMix);
    m_mixValues.clear();
    for (const auto& [number, words] : m_mixes) {
      EddyCurrentPoint first = Source(At(words, 3), At(words, 5));
      EddyCurrentPoint second = Source(At(words, 4), At(words, 6));
      double v[4];
      for (unsigned i = 0; i < 4; ++i) v[i] = Fixed(At(words, 7 + i), At(words, 11 + i));
      Matrix one{v[0], -v[1], v[1], v[0]}, two{v[3], -v[2], v[2], v[3]};
      EddyCurrentPoint a = one.Apply(first), b = two.Apply(second);
      EddyCurrentPoint mix{a.x - b.x, a.y - b.y};
      auto rotation = m_mixRotations.find(number);
      if (rotation != m_mixRotations.end()) mix = rotation->second.Apply(mix);
      m_mixValues.push_back(mix);
      Write(out, mix);
      out += 4;
    }
    const DspEcLayout::Block blocks[] = {DspEcLayout::kBlock1, DspEcLayout::kBlock2, DspEcLayout::kBlock3,
                                         DspEcLayout::kBlock4, DspEcLayout::kBlock5};
    for (uint32_t index = 1; index <= 5; ++index) {
      auto it = m_blocks.find(index);
      if (it == m_blocks.end()) continue;
      uint8_t* at = cycle + l.BlockOffset(blocks[index - 1]);
      for (uint32_t i = 0; i < std::min(At(it->second, 3), 64u); ++i, at += 4)
        Write(at, Source(At(it->second, 4 + 2 * i), At(it->second, 5 + 2 * i)));
    }
    out = cycle + l.BlockOffset(DspEcLayout::kArea);
    for (const std::vector<uint32_t>& words : m_areas) {
      Write(out, Source(At(words, 4), At(words, 5)));
      out += 4;
    }
    if (l.alarmBytes) PutWord(cycle + l.BlockOffset(DspEcLayout::kBlocks), 0);
  }

 private:
  // A raw channel (kind 1) or a mix (kind 2) computed for this cycle.
  EddyCurrentPoint Source(uint32_t kind, uint32_t channel) const {
    if (kind == 2) return channel < m_mixValues.size() ? m_mixValues[channel] : EddyCurrentPoint{};
    return channel < m_values.size() ? m_values[channel] : EddyCurrentPoint{};
  }

  // The filter message's body from payload word 4: type, then its own fields.
  static EddyCurrentPoint Filter(const std::vector<uint32_t>& words, const std::vector<EddyCurrentPoint>& history) {
    auto back = [&history](size_t n) { return history[std::min(n, history.size() - 1)]; };
    switch (At(words, 4)) {
      case 1: {  // FIR: tap n = q[n] / 32768 x scale 0 / scale 1
        uint32_t taps = std::min(At(words, 6), 200u);
        double scale = At(words, 208) ? static_cast<double>(At(words, 207)) / At(words, 208) / 32768 : 0;
        EddyCurrentPoint sum;
        for (uint32_t n = 0; n < taps; ++n) {
          double q = static_cast<int32_t>(At(words, 7 + n)) * scale;
          sum.x += q * back(n).x;
          sum.y += q * back(n).y;
        }
        return sum;
      }
      case 2:
      case 3: {  // mean or median over the window; band 1 keeps what they take away
        size_t length = std::clamp<size_t>(At(words, 6), 1, std::min<size_t>(200, history.size()));
        EddyCurrentPoint centre;
        if (At(words, 4) == 2) {
          for (size_t n = 0; n < length; ++n) {
            centre.x += history[n].x / length;
            centre.y += history[n].y / length;
          }
        } else {
          std::vector<double> xs(length), ys(length);
          for (size_t n = 0; n < length; ++n) xs[n] = history[n].x, ys[n] = history[n].y;
          std::nth_element(xs.begin(), xs.begin() + length / 2, xs.end());
          std::nth_element(ys.begin(), ys.begin() + length / 2, ys.end());
          centre = {xs[length / 2], ys[length / 2]};
        }
        if (At(words, 5) == 1) return {history[0].x - centre.x, history[0].y - centre.y};
        return centre;
      }
      case 4:  // delay line
        return back(At(words, 5));
      default:
        return history[0];
    }
  }

  DspEcLayout m_layout;
  std::vector<EddyCurrentPoint> m_offsets;
  std::vector<Matrix> m_rotations;
  std::map<uint32_t, Matrix> m_mixRotations;
  std::vector<std::vector<uint32_t>> m_filters;
  std::vector<std::optional<double>> m_overrides;
  std::vector<std::pair<uint32_t, std::vector<uint32_t>>> m_mixes;
  std::map<uint32_t, std::vector<uint32_t>> m_blocks;
  std::vector<std::vector<uint32_t>> m_areas;
  std::vector<std::vector<EddyCurrentPoint>> m_history;
  std::vector<EddyCurrentPoint> m_values;
  std::vector<EddyCurrentPoint> m_mixValues;
};

DspEcAcquisition::DspEcAcquisition(LocalBoard& board, std::shared_ptr<EddyCurrentModule> module)
    : m_board(board), m_module(std::move(module)) {
  RegisterControls();
}

DspEcAcquisition::~DspEcAcquisition() { m_worker.Stop(); }

bool DspEcAcquisition::Running() {
  std::lock_guard bus(m_board.Bus());
  return m_running;
}

bool DspEcAcquisition::Map(const std::vector<uint32_t>& storage, uint32_t playbackCycles) {
  uint32_t cycleBytes = m_layout.CycleBytes();
  uint32_t rawBytes = m_layout.RawBytes();
  m_capacity = At(storage, 0);
  if (m_capacity == 0 || m_capacity > 0xFFFF || uint64_t{m_capacity} * cycleBytes > kMaxDmaBuffer) return false;
  for (unsigned h = 0; h < 2; ++h) {
    uint32_t countAddress = At(storage, 1 + 2 * h);
    RamView count = m_board.FindRam(countAddress, 2);
    RamView data = m_board.FindRam(At(storage, 2 + 2 * h), m_capacity * cycleBytes);
    if (!count || !data || (countAddress & 1)) return false;
    m_halves[h] = {data.Data(), reinterpret_cast<uint16_t*>(count.Data()), data.region, count.region};
  }
  // Playback halves hold at most 32 KB of raw parts.
  m_playCapacity = std::min(playbackCycles, kMaxPlaybackBytes / rawBytes);
  if (m_playback && m_playCapacity == 0) return false;
  for (unsigned h = 0; h < 2; ++h) {
    m_playHalves[h] = {};
    if (m_playCapacity == 0) continue;
    uint32_t countAddress = At(storage, 5 + 2 * h);
    RamView count = m_board.FindRam(countAddress, 4);
    RamView data = m_board.FindRam(At(storage, 6 + 2 * h), m_playCapacity * rawBytes);
    if (!count || !data || (countAddress & 3)) {
      if (m_playback) return false;
      continue;  // an acquisition without playback halves
    }
    m_playHalves[h] = {data.Data(), reinterpret_cast<uint32_t*>(count.Data()), data.region, count.region};
  }
  return true;
}

bool DspEcAcquisition::Start(const DspEcState& state, bool playback, uint32_t playbackCycles) {
  auto fail = [this](const char* why) {
    m_error = why;
    m_running = false;
    return false;
  };
  m_running = false;
  m_playback = playback;
  m_layout = DspEcLayout::From(state);
  if (m_layout.rawChannels == 0) return fail("no data format");
  if (m_layout.rawChannels > kMaxRawChannels) return fail("more raw channels than the program's 64");
  auto storage = state.last.find(dspcode::ec::kDataStorage);
  if (storage == state.last.end()) return fail("no data storage");
  if (!Map(storage->second, playbackCycles)) return fail("a half of the data storage is not host memory");
  m_processor = std::make_unique<Processor>(m_layout, state);
  m_mainboard = m_board.FindModel<AcquisitionIo>();
  m_half = 0;
  m_filled = 0;
  m_playTaken = 0;
  m_paced = false;
  m_cycle = 0;
  m_error.clear();
  m_running = true;
  // The worker comes with the first acquisition, so that a board that never acquires keeps no
  // thread for it.
  if (!m_worker.Wake()) return fail("no event for the acquisition's worker");
  return true;
}

void DspEcAcquisition::Follow(const DspEcState& state) {
  if (m_running) m_processor->Follow(state);
}

void DspEcAcquisition::Stop() {
  m_running = false;
  m_playback = false;
}

void DspEcAcquisition::ResetOverrun() { m_counters.overrun = false; }

void DspEcAcquisition::Halt() {
  Stop();
  m_freeRunning = false;
}

void DspEcAcquisition::SetFreeRunning(bool on) { m_freeRunning = on; }

uint8_t* DspEcAcquisition::NextCycle(uint64_t now) {
  Half& half = m_halves[m_half];
  if (m_filled == 0) {
    if (LoadCount(half.count) != 0) return nullptr;
    m_firstCycleAt = now;
  }
  return half.data + static_cast<size_t>(m_filled) * m_layout.CycleBytes();
}

void DspEcAcquisition::Post(std::vector<unsigned>& interrupts) {
  StoreCount(m_halves[m_half].count, static_cast<uint16_t>(m_filled));
  m_counters.cycles += m_filled;
  ++m_counters.halves;
  interrupts.push_back(kInterruptLine);
  m_filled = 0;
  m_half ^= 1;
}

void DspEcAcquisition::WriteRaw(uint8_t* cycle, const EddyCurrentSettings& module) {
  const DspEcLayout& l = m_layout;
  std::memset(cycle, 0, l.RawBytes());
  uint32_t words[3] = {m_mainboard ? static_cast<uint32_t>(m_mainboard->EncoderPosition(0)) : 0,
                       m_mainboard ? static_cast<uint32_t>(m_mainboard->EncoderPosition(1)) : 0,
                       static_cast<uint32_t>(m_cycle / kCyclesPerTurn)};
  uint8_t* at = cycle + 4;
  for (uint32_t i = 0; i < 3; ++i) {
    if (!(l.producers >> i & 1)) continue;
    PutWord(at, words[i]);
    at += 4;
  }
  uint8_t* raw = cycle + l.positionBytes + l.parsings * 4;
  for (uint32_t k = 0; k < l.rawChannels; ++k) {
    uint32_t context = k / l.inputs;
    uint32_t entry = k % l.inputs;
    uint32_t slot = context * EddyCurrentSettings::kEntries + entry;
    if (entry >= EddyCurrentSettings::kEntries || !module.SlotUsed(slot)) continue;
    EddyCurrentPoint signal = m_scene.Signal(m_cycle, k, module.contexts[context].frequency);
    double gain = std::pow(10.0, (module.entryGain[entry] - kSceneGain) / 20);
    EddyCurrentPair offset = EddyCurrentModule::Offset(slot, module.balanced);
    Write(raw + 4 * k, {signal.x * gain + offset.real, signal.y * gain + offset.imaginary});
  }
}

void DspEcAcquisition::Acquire(uint64_t cycles, uint64_t now, std::vector<unsigned>& interrupts) {
  EddyCurrentSettings module = m_module->Settings();
  for (uint64_t i = 0; i < cycles; ++i, ++m_cycle) {
    uint8_t* cycle = NextCycle(now);
    if (!cycle) {
      ++m_counters.lost;
      m_counters.overrun = true;
      continue;
    }
    WriteRaw(cycle, module);
    m_processor->Process(cycle);
    if (++m_filled == m_capacity) Post(interrupts);
  }
}

void DspEcAcquisition::Play(uint64_t now, std::vector<unsigned>& interrupts) {
  for (PlayHalf& half : m_playHalves) {
    if (!half.count) continue;
    uint32_t count = LoadCount(half.count);
    if (count == 0) continue;
    if (count > m_playCapacity) {
      m_error = "a playback half holds more cycles than it can";
      m_playTaken = count;
    }
    uint32_t rawBytes = m_layout.RawBytes();
    for (; m_playTaken < count; ++m_playTaken) {
      uint8_t* cycle = NextCycle(now);
      if (!cycle) return;  // the host still holds the acquisition half: taken up again later
      std::memcpy(cycle, half.data + static_cast<size_t>(m_playTaken) * rawBytes, rawBytes);
      m_processor->Process(cycle);
      ++m_counters.playedCycles;
      if (++m_filled == m_capacity) Post(interrupts);
    }
    if (m_filled > 0) Post(interrupts);
    m_playTaken = 0;
    ++m_counters.playedHalves;
    StoreCount(half.count, 0u);
  }
}

void DspEcAcquisition::CatchUp() {
  std::lock_guard catchingUp(m_catchingUp);
  std::vector<unsigned> interrupts;
  {
    std::lock_guard bus(m_board.Bus());
    if (!m_running) return;
    uint64_t now = platform::KernelMilliseconds();
    if (m_playback) {
      Play(now, interrupts);
    } else {
      bool paced = m_freeRunning || m_module->Settings().paceOn;
      if (paced && !m_paced) {
        m_paceOrigin = now;
        m_paces = 0;
      }
      m_paced = paced;
      if (paced) {
        uint64_t due = static_cast<uint64_t>(static_cast<double>(now - m_paceOrigin) * m_scene.rate / 1000);
        uint64_t cycles = due - std::min(due, m_paces);
        m_paces = std::max(due, m_paces);
        // More than two halves behind: the rest is lost, as a program that cannot keep up loses it.
        uint64_t limit = 2ull * m_capacity;
        if (cycles > limit) {
          m_counters.lost += cycles - limit;
          m_counters.overrun = true;
          m_cycle += cycles - limit;
          cycles = limit;
        }
        Acquire(cycles, now, interrupts);
      }
      if (m_filled > 0 && now - m_firstCycleAt >= kLatencyMilliseconds) Post(interrupts);
    }
  }
  for (unsigned line : interrupts) m_board.RaiseInterrupt(line);
}

bool DspEcAcquisition::Running() const {
  std::lock_guard bus(m_board.Bus());
  return m_running;
}

DspEcCounters DspEcAcquisition::Counters() const {
  std::lock_guard bus(m_board.Bus());
  return m_counters;
}

DspEcLayout DspEcAcquisition::Layout() const {
  std::lock_guard bus(m_board.Bus());
  return m_layout;
}

std::string DspEcAcquisition::LastError() const {
  std::lock_guard bus(m_board.Bus());
  return m_error;
}

EddyCurrentScene DspEcAcquisition::Scene() const {
  std::lock_guard bus(m_board.Bus());
  return m_scene;
}

void DspEcAcquisition::SetScene(const EddyCurrentScene& scene) {
  std::lock_guard bus(m_board.Bus());
  m_scene = scene;
}

void DspEcAcquisition::RegisterControls() {
  BoardControls& controls = m_board.Controls();
  controls.Register(
      "ec.scene", "what the eddy-current probe sees: name=value settings (lift-off, defect, noise, rate)",
      [this](std::string_view value, std::string* error) { return m_scene.Parse(value, error); },
      [this] { return m_scene.Text(); });
  controls.Register(
      "ec.acquisition", "the eddy-current program's cycles: running, playback, cycles and halves posted, lost, "
      "overrun, playback halves and cycles taken, the bytes of a cycle and of its parts, last error",
      [](std::string_view, std::string* error) {
        if (error) *error = "ec.acquisition is read-only";
        return false;
      },
      [this] {
        return "running=" + std::to_string(m_running ? 1 : 0) + " playback=" + std::to_string(m_playback ? 1 : 0) +
               " cycles=" + std::to_string(m_counters.cycles) + " halves=" + std::to_string(m_counters.halves) +
               " lost=" + std::to_string(m_counters.lost) + " overrun=" + std::to_string(m_counters.overrun ? 1 : 0) +
               " played=" + std::to_string(m_counters.playedHalves) +
               " played_cycles=" + std::to_string(m_counters.playedCycles) + " cycle_bytes=" +
               std::to_string(m_layout.CycleBytes()) + " raw_bytes=" + std::to_string(m_layout.RawBytes()) +
               " block_bytes=" + BlockBytesText(m_layout) + " alarm_bytes=" + std::to_string(m_layout.alarmBytes) +
               (m_error.empty() ? std::string() : " error=" + m_error);
      });
}

}  // namespace sim
