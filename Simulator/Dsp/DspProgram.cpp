#include "Simulator/Dsp/DspProgram.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>
#include <string>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/Clock.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspAcquisition.h"
#include "Simulator/Dsp/DspEcAcquisition.h"
#include "Simulator/Modules/EddyCurrentModule.h"
#include "Simulator/Scene/AcousticScene.h"

namespace sim {
namespace {

// A control's count; false with the reason when the value is none.
bool ParseCount(std::string_view value, unsigned& count, const char* control, std::string* error) {
  unsigned parsed = 0;
  auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  if (value.empty() || status != std::errc() || end != value.data() + value.size()) {
    if (error) *error = std::string(control) + " takes a count";
    return false;
  }
  count = parsed;
  return true;
}

// "own", "none" or eight hex digits, as dsp.later_version takes it.
bool ParseLaterVersion(std::string_view value, std::optional<std::optional<uint32_t>>& later) {
  if (value == "own") {
    later.reset();
    return true;
  }
  if (value == "none") {
    later = std::optional<uint32_t>();
    return true;
  }
  uint32_t version = 0;
  auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), version, 16);
  if (value.size() != 8 || status != std::errc() || end != value.data() + value.size()) return false;
  later = std::optional<uint32_t>(version);
  return true;
}

constexpr uint32_t kReplyMarker = kDspReplyMarker;
constexpr uint32_t kHeaderBytes = kDspMessageHeaderSize;
// What the program reports of itself (kRequestAcqCaps): the A-scan points it takes from all the
// contexts of a sequence together (the acquisition module's shared budget, not one A-scan's
// largest), laws, view ports.
constexpr uint32_t kAcqCaps[] = {163840, 256, 16};
constexpr uint32_t kEnvelopeWords = (dspcode::UtSize(dspcode::kRequestAScanEnvelope) - kHeaderBytes) / 4;
constexpr uint32_t kPxAlarmWords = (dspcode::kPxAlarmDefineSize - kHeaderBytes) / 4;
// A context's C-scan processing set-up: the message's words after the context number.
constexpr uint32_t kCScanProcessingWords = (dspcode::UtSize(dspcode::kCScanProcessing) - kHeaderBytes) / 4 - 1;
constexpr uint32_t kAlarmOutputs = 16;
// Processing times of the eddy-current program in 20 ns ticks: 0.4 ms and 0.1 ms of them make
// one cycle, a maximum rate of 2000 Hz.
const std::vector<uint32_t> kEcTicks = {1000, 20000, 1000, 1000, 5000, 1000};

uint32_t At(const std::vector<uint32_t>& words, size_t index) {
  return index < words.size() ? words[index] : 0;
}

std::vector<uint32_t> WithCode(uint32_t code, const std::vector<uint32_t>& payload) {
  std::vector<uint32_t> words = {code};
  words.insert(words.end(), payload.begin(), payload.end());
  return words;
}

}  // namespace

DspProgram::DspProgram(LocalBoard& board, DspBridge& bridge)
    : m_board(board),
      m_bridge(bridge),
      m_scene(std::make_unique<AcousticScene>()),
      m_acquisition(std::make_unique<DspAcquisition>(board)),
      m_display(std::make_unique<DisplayDsp>()),
      m_ecModule(std::make_shared<EddyCurrentModule>()),
      m_ecAcquisition(std::make_unique<DspEcAcquisition>(board, m_ecModule)) {
  const std::string* silent = board.Profile().Find("dsp.silent_boots");
  if (silent) m_silentBoots = static_cast<unsigned>(std::stoul(*silent));
  if (const std::string* later = board.Profile().Find("dsp.later_version")) ParseLaterVersion(*later, m_laterVersion);
  if (const std::string* own = board.Profile().Find("dsp.own_version_answers"))
    m_ownVersionAnswers = static_cast<unsigned>(std::stoul(*own));
  m_acquisition->SetEchoSource(m_scene.get());
  m_acquisition->SetCycleObserver(
      [this](std::span<const DspContextSetup> contexts, const uint8_t* ascan, const int32_t* encoders,
             uint64_t milliseconds, std::span<const DspGateEdges> edges) {
        m_display->TakeCycle(contexts, ascan, encoders, milliseconds, edges);
      });
  FollowScene();
  m_scene->RegisterControls(board.Controls(), [this] {
    m_acquisition->SetEchoSource(m_scene.get());
    std::lock_guard bus(m_board.Bus());
    FollowScene();
  });
  RegisterControls();
  bridge.SetCore(this);
}

DspProgram::~DspProgram() {
  m_bridge.SetCore(nullptr);
  // The acquisition's worker outlives the display it draws into by a few members.
  std::lock_guard bus(m_board.Bus());
  m_acquisition->SetCycleObserver({});
}

void DspProgram::FollowScene() {
  SceneDescription scene = m_scene->Scene();
  DisplayProbe probe;
  probe.velocity = scene.SpecimenVelocity();
  probe.pitch = scene.pitch;
  probe.wedge = scene.wedge;
  probe.wedgeAngle = scene.wedgeAngle;
  probe.wedgeVelocity = scene.wedgeVelocity;
  probe.wedgeHeight = scene.wedgeHeight;
  m_display->SetProbe(probe);
}

bool DspProgram::CaptureField(uint8_t* out, unsigned lines, unsigned lineBytes) {
  if (!m_running || m_running->kind != DspProgramKind::Ultrasound) return false;
  m_display->CatchUp(platform::KernelMilliseconds());
  m_display->CopyField(out, lines, lineBytes);
  return true;
}

std::optional<DspProgramIdentity> DspProgram::Running() const {
  std::lock_guard bus(m_board.Bus());
  return m_running;
}

unsigned DspProgram::Boots() const {
  std::lock_guard bus(m_board.Bus());
  return m_boots;
}

unsigned DspProgram::MessagesTaken() const {
  std::lock_guard bus(m_board.Bus());
  return m_taken;
}

DspUtState DspProgram::UtState() const {
  std::lock_guard bus(m_board.Bus());
  return m_ut;
}

DspEcState DspProgram::EcState() const {
  std::lock_guard bus(m_board.Bus());
  return m_ec;
}

void DspProgram::SetEcPlayBackCycles(uint32_t cycles) {
  std::lock_guard bus(m_board.Bus());
  m_ecPlayBackCycles = cycles;
}

void DspProgram::SetEcProcessingTicks(const std::vector<uint32_t>& ticks) {
  std::lock_guard bus(m_board.Bus());
  m_ecTicks = ticks;
  m_ecTicks.resize(6, 0);
}

void DspProgram::SetSilentBoots(unsigned count) {
  std::lock_guard bus(m_board.Bus());
  m_silentBoots = m_boots + count;
}

void DspProgram::OnReset(bool held) {
  m_running.reset();
  m_acquisition->Halt();
  m_ecAcquisition->Halt();
  m_collecting = !held;
  m_boot.Restart();
}

void DspProgram::OnBootWord(uint16_t word) {
  if (!m_collecting) return;
  DspBootStream::State state = m_boot.Add(word);
  if (state == DspBootStream::State::Collecting) return;
  m_collecting = false;
  if (state == DspBootStream::State::Rejected) return;
  ++m_boots;
  if (m_boots <= m_silentBoots) return;
  m_versionAnswers = 0;
  // A program starts with an empty mailbox and knows nothing of what an earlier one was told.
  m_running = m_boot.Program();
  m_acquisition->Halt();
  m_ecAcquisition->Halt();
  m_ut = DspUtState();
  m_ec = DspEcState();
  m_display->Reset();
  PutWord(kMailboxStatus, 0);
}

uint32_t DspProgram::Word(uint32_t offset) const {
  uint32_t value;
  std::memcpy(&value, m_bridge.DspRam()->Data() + offset, 4);
  return value;
}

void DspProgram::PutWord(uint32_t offset, uint32_t value) {
  std::memcpy(m_bridge.DspRam()->Data() + offset, &value, 4);
}

void DspProgram::OnHostAccessDone() {
  if (!m_running) return;
  if (m_running->kind == DspProgramKind::Ultrasound) m_display->CatchUp(platform::KernelMilliseconds());
  uint32_t status = Word(kMailboxStatus);
  if (status == 0 || (status & kReplyMarker)) return;
  ++m_taken;
  if (status < kHeaderBytes || status > kMailboxCapacity) {
    PutWord(kMailboxStatus, 0);  // nothing it can read: dropped
    return;
  }
  uint32_t code = Word(kMailboxBuffer + 4);
  std::vector<uint32_t> payload((status - kHeaderBytes) / 4);
  if (!payload.empty())
    std::memcpy(payload.data(), m_bridge.DspRam()->Data() + kMailboxBuffer + kHeaderBytes, payload.size() * 4);
  if (m_running->kind == DspProgramKind::Ultrasound) {
    if (m_ut.log.size() == DspUtState::kLogLimit) m_ut.log.erase(m_ut.log.begin());
    m_ut.log.emplace_back(code, payload);
  }
  std::optional<std::vector<uint32_t>> reply = Answer(code, payload);
  if (!reply) {
    if (m_running->kind == DspProgramKind::Ultrasound) {
      Take(code, payload);
    } else {
      TakeEc(code, payload);
    }
    PutWord(kMailboxStatus, 0);
    return;
  }
  uint32_t length = kHeaderBytes + static_cast<uint32_t>(reply->size() * 4);
  PutWord(kMailboxBuffer, length);
  PutWord(kMailboxBuffer + 4, code);
  if (!reply->empty())
    std::memcpy(m_bridge.DspRam()->Data() + kMailboxBuffer + kHeaderBytes, reply->data(), reply->size() * 4);
  PutWord(kMailboxStatus, kReplyMarker | length);
}

std::optional<std::vector<uint32_t>> DspProgram::Answer(uint32_t code, const std::vector<uint32_t>& payload) {
  if (code == dspcode::kRequestVersion) {
    if (++m_versionAnswers <= m_ownVersionAnswers || !m_laterVersion) return std::vector<uint32_t>{m_running->version};
    if (!*m_laterVersion) return std::nullopt;  // taken without an answer
    return std::vector<uint32_t>{**m_laterVersion};
  }
  if (m_running->kind == DspProgramKind::EddyCurrent) {
    if (code == dspcode::ec::kRequestPlayBackCycles) return std::vector<uint32_t>{m_ecPlayBackCycles};
    if (code == dspcode::ec::kRequestCpuLoad) return m_ecTicks.empty() ? kEcTicks : m_ecTicks;
    return std::nullopt;
  }
  if (m_running->kind != DspProgramKind::Ultrasound) return std::nullopt;
  if (std::optional<std::vector<uint32_t>> drawn = m_display->Answer(code, payload)) return drawn;
  uint32_t viewport = At(payload, 0);
  auto port = m_ut.viewPorts.find(viewport);
  bool defined = port != m_ut.viewPorts.end();
  switch (code) {
    case dspcode::kRequestSScanDimension:
    case dspcode::kRequestSScanCursors:
    case dspcode::kRequestBScanPosition:
      // The display answers these for the S-scan or B-scan it draws; of a view port without one
      // the request is taken without an answer.
      return std::nullopt;
    case dspcode::kRequestViewPortImage:
      return std::vector<uint32_t>{defined ? 1u : 0u};
    case dspcode::kRequestAScanEnvelope:
      return std::vector<uint32_t>(kEnvelopeWords, 0);
    case dspcode::kRequestAcqRunning:
      return std::vector<uint32_t>{m_ut.running ? 1u : 0u};
    case dspcode::kRequestAcqCaps:
      return std::vector<uint32_t>(std::begin(kAcqCaps), std::end(kAcqCaps));
    case dspcode::kRequestViewPortQuantity:
      return std::vector<uint32_t>{static_cast<uint32_t>(m_ut.viewPorts.size())};
    case dspcode::kRequestCScanProcessing: {
      auto setup = m_ut.cscanProcessing.find(viewport);
      return setup != m_ut.cscanProcessing.end() ? setup->second : std::vector<uint32_t>(kCScanProcessingWords, 0);
    }
    case dspcode::kRequestPxAlarmDefine: {
      std::vector<uint32_t> record(kPxAlarmWords, 0);
      auto alarm = m_ut.alarms.find(viewport);
      if (alarm != m_ut.alarms.end() && alarm->second.size() == kPxAlarmWords) record = alarm->second;
      return record;
    }
    default:
      return std::nullopt;
  }
}

void DspProgram::Take(uint32_t code, const std::vector<uint32_t>& payload) {
  DspUtState& ut = m_ut;
  uint32_t first = At(payload, 0);
  uint32_t second = At(payload, 1);
  m_display->Take(code, payload);
  switch (code) {
    case dspcode::kInit: ut.init = payload; break;
    case dspcode::kDataFormat: ut.dataFormat = payload; break;
    case dspcode::kContextFormat: ut.contextFormats[{first, second}] = payload; break;
    case dspcode::kLawFormationDefine:
    case dspcode::kLawFormationTrackingDefine: ut.formations[{code, first}] = payload; break;
    case dspcode::kStart:
      // A live acquisition ends a playback of stored data.
      ut.running = true;
      ut.playback = false;
      // A storage it cannot use leaves it started but silent. The display knows its beams from
      // here on, before their first cycle.
      if (m_acquisition->Start(ut)) m_display->TakeContexts(m_acquisition->Contexts());
      break;
    case dspcode::kStartPlayback: ut.playback = true; break;
    case dspcode::kPlayback:
      ut.other[code] = payload;
      m_acquisition->Playback(payload);
      break;
    case dspcode::kStop:
      ut.running = false;
      ut.playback = false;
      m_acquisition->Stop();
      break;
    case dspcode::kResetOverrun:
      ut.other[code] = payload;
      m_acquisition->ResetOverrun();
      break;
    case dspcode::kLawFormationRemove:
      if (first == 0xFFFFFFFF) {
        ut.formations.clear();
      } else {
        ut.formations.erase({dspcode::kLawFormationDefine, first});
        ut.formations.erase({dspcode::kLawFormationTrackingDefine, first});
      }
      break;
    case dspcode::kDataStorage: ut.storage = payload; break;
    case dspcode::kDataServerPipeDefine: ut.pipes[second] = payload; break;
    case dspcode::kCScanProcessing:
      ut.cscanProcessing[first] =
          std::vector<uint32_t>(payload.begin() + std::min<size_t>(1, payload.size()), payload.end());
      ut.cscanProcessing[first].resize(kCScanProcessingWords, 0);
      break;
    case dspcode::kCGatePeakShifting: ut.cgatePeakShift = first; break;
    case dspcode::kViewPortDefine:
      // A view port outside the DSP's screen is refused.
      if (DisplayDsp::Fits(At(payload, 1), At(payload, 2), At(payload, 3), At(payload, 4)))
        ut.viewPorts[first] = {At(payload, 1), At(payload, 2), At(payload, 3), At(payload, 4), At(payload, 5)};
      break;
    case dspcode::kViewPortRemove: ut.viewPorts.erase(first); break;
    case dspcode::kPaletteDefine: ut.palettes[first] = std::vector<uint32_t>(payload.begin() + (payload.empty() ? 0 : 1), payload.end()); break;
    case dspcode::kAScanDefine:
    case dspcode::kSScanDefine:
    case dspcode::kBScanDefine: ut.scans[second] = WithCode(code, payload); break;
    case dspcode::kScanRemove: ut.scans.erase(first); break;
    case dspcode::kLawDefine:
      ut.laws[first] = {static_cast<int32_t>(At(payload, 1)), static_cast<int32_t>(At(payload, 2)), static_cast<int32_t>(At(payload, 4))};
      m_display->SetLaw(first, ut.laws[first].angle, ut.laws[first].delay);
      break;
    case dspcode::kDefineComplete: ++ut.defineCompletes; break;
    case dspcode::kAScanReferenceAcquire:
    case dspcode::kAScanReferenceDisplay: ut.references[second] = WithCode(code, payload); break;
    case dspcode::kSScanZoom:
    case dspcode::kBScanUtAxisZoom:
    case dspcode::kBScanScanAxisZoom:
    case dspcode::kAScanUtAxisZoom:
    case dspcode::kAScanAmplitudeZoom: ut.zooms[{code, second}] = payload; break;
    case dspcode::kVipHeight: ut.vipHeight = first; break;
    case dspcode::kAlarmDefine: ut.alarms[first] = payload; break;
    case dspcode::kAlarmOutputDefine:
      ut.alarmOutputs[first] = payload;
      m_acquisition->SetAlarmHardware(ut.alarmOutputs);
      break;
    case dspcode::kAlarmBind: ut.alarmBindings[{first, second}] = payload; break;
    case dspcode::kAlarmOutputReset:
      for (uint32_t output = 0; output < kAlarmOutputs; ++output) {
        if (At(payload, output) != 1) continue;
        ut.alarmResets.push_back(output);
        m_acquisition->ResetAlarmOutput(output);
      }
      break;
    case dspcode::kAlarmOutputTrigger:
      ut.alarmTriggers.push_back(first);
      m_acquisition->TriggerAlarmOutput(first);
      break;
    case dspcode::kEncoderInfo: ut.encoders = payload; break;
    case dspcode::kAnalogOutput: ut.analogOutputs[first] = payload; break;
    case dspcode::kAnalogSpan: ut.analogSpan = payload; break;
    default: ut.other[code] = payload; break;
  }
}

namespace {

// A definition kept by its key as the message's action says: 0 to 2 define, 3 removes one,
// 4 removes every one that `all` selects.
template <typename Map, typename Key, typename All>
void Keep(Map& map, const Key& key, const std::vector<uint32_t>& payload, All all) {
  switch (At(payload, 0)) {
    case 0:
    case 1:
    case 2: map[key] = payload; break;
    case 3: map.erase(key); break;
    case 4: std::erase_if(map, all); break;
    default: break;
  }
}

}  // namespace

void DspProgram::TakeEc(uint32_t code, const std::vector<uint32_t>& payload) {
  DspEcState& ec = m_ec;
  uint32_t first = At(payload, 1);
  uint32_t second = At(payload, 2);
  auto every = [](const auto&) { return true; };
  switch (code) {
    case dspcode::ec::kStop:
      ec.running = ec.playback = ec.simulation = false;
      m_ecAcquisition->Stop();
      m_ecAcquisition->SetFreeRunning(false);
      break;
    case dspcode::ec::kStart:
    case dspcode::ec::kStartPlayBack:
      ec.running = true;
      ec.playback = code == dspcode::ec::kStartPlayBack;
      // The layout is what was defined before the start; a storage it cannot use leaves it
      // started but silent.
      ec.last[code] = payload;
      m_ecAcquisition->Start(ec, ec.playback, m_ecPlayBackCycles);
      break;
    case dspcode::ec::kRotationGain:
      Keep(ec.rotations, DspEcState::Key{second, first}, payload,
           [second](const auto& item) { return item.first.first == second; });
      break;
    case dspcode::ec::kApply: ++ec.applies; break;
    case dspcode::ec::kResetOverrun:
      ++ec.overrunResets;
      m_ecAcquisition->ResetOverrun();
      break;
    case dspcode::ec::kFilter:
      // The remove-all form names the source kind whose filters go.
      Keep(ec.filters, first, payload, [second](const auto& item) { return At(item.second, 2) == second; });
      break;
    case dspcode::ec::kOverride:
      if (At(payload, 0) == 1) {
        ec.overrides[first] = static_cast<int32_t>(second);
      } else {
        ec.overrides.erase(first);
      }
      break;
    case dspcode::ec::kMix: Keep(ec.mixes, first, payload, every); break;
    case dspcode::ec::kOffsetVector: Keep(ec.offsets, first, payload, every); break;
    case dspcode::ec::kAlarm: Keep(ec.alarms, first, payload, every); break;
    case dspcode::ec::kSimulation:
      // Cycles of the scene alone, at its rate, whatever the module's pace.
      ec.simulation = true;
      m_ecAcquisition->SetFreeRunning(true);
      m_ecAcquisition->Start(ec, false, m_ecPlayBackCycles);
      break;
    case dspcode::ec::kProbeBlock: Keep(ec.blocks, second, payload, [second](const auto& item) { return item.first == second; }); break;
    case dspcode::ec::kResetSaturation: ++ec.saturationResets; break;
    case dspcode::ec::kArea: Keep(ec.areas, DspEcState::Key{second, first}, payload, every); break;
    default: break;
  }
  ec.last[code] = payload;
  if (ec.log.size() == DspEcState::kLogLimit) ec.log.erase(ec.log.begin());
  ec.log.emplace_back(code, payload);
  m_ecAcquisition->Follow(ec);
}

void DspProgram::RegisterControls() {
  BoardControls& controls = m_board.Controls();
  controls.Register(
      "dsp.program", "the DSP's running program: none, or its kind (ut, ec) and version",
      [](std::string_view, std::string* error) {
        if (error) *error = "dsp.program is read-only";
        return false;
      },
      [this] {
        if (!m_running) return std::string("none");
        char version[16];
        std::snprintf(version, sizeof version, "%08X", m_running->version);
        return std::string(m_running->kind == DspProgramKind::Ultrasound ? "ut " : "ec ") + version;
      });
  controls.Register(
      "dsp.silent_boots", "programs that boot from now on without answering (a count)",
      [this](std::string_view value, std::string* error) {
        unsigned count = 0;
        if (!ParseCount(value, count, "dsp.silent_boots", error)) return false;
        m_silentBoots = m_boots + count;
        return true;
      },
      [this] { return std::to_string(m_silentBoots > m_boots ? m_silentBoots - m_boots : 0); });
  controls.Register(
      "dsp.later_version", "what the program answers to its later version requests: own, none or a version in hex",
      [this](std::string_view value, std::string* error) {
        if (ParseLaterVersion(value, m_laterVersion)) return true;
        if (error) *error = "dsp.later_version takes own, none or 8 hex digits";
        return false;
      },
      [this] {
        if (!m_laterVersion) return std::string("own");
        if (!*m_laterVersion) return std::string("none");
        char version[16];
        std::snprintf(version, sizeof version, "%08X", static_cast<unsigned>(**m_laterVersion));
        return std::string(version);
      });
  controls.Register(
      "dsp.own_version_answers", "how many version requests a program answers with its own version (a count)",
      [this](std::string_view value, std::string* error) {
        return ParseCount(value, m_ownVersionAnswers, "dsp.own_version_answers", error);
      },
      [this] { return std::to_string(m_ownVersionAnswers); });
  controls.Register(
      "dsp.running", "whether the DSP program acquires (0 or 1)",
      [](std::string_view, std::string* error) {
        if (error) *error = "dsp.running is read-only";
        return false;
      },
      [this] { return std::string(m_ut.running || m_ec.running ? "1" : "0"); });
  controls.Register(
      "dsp.playback", "whether the DSP program was told to play stored data back (0 or 1)",
      [](std::string_view, std::string* error) {
        if (error) *error = "dsp.playback is read-only";
        return false;
      },
      [this] { return std::string(m_ut.playback ? "1" : "0"); });
  controls.Register(
      "dsp.state", "what the DSP program was told: counts of its view ports, scans, palettes, laws and more",
      [](std::string_view, std::string* error) {
        if (error) *error = "dsp.state is read-only";
        return false;
      },
      [this] {
        const DspUtState& ut = m_ut;
        auto count = [](const char* name, size_t n) { return std::string(name) + "=" + std::to_string(n) + " "; };
        std::string text = count("viewports", ut.viewPorts.size()) + count("scans", ut.scans.size()) +
                           count("palettes", ut.palettes.size()) + count("zooms", ut.zooms.size()) +
                           count("laws", ut.laws.size()) + count("formations", ut.formations.size()) +
                           count("contexts", ut.contextFormats.size()) + count("alarms", ut.alarms.size()) +
                           count("alarm_outputs", ut.alarmOutputs.size()) +
                           count("analog_outputs", ut.analogOutputs.size());
        text += "storage=" + std::string(ut.storage.empty() ? "0" : "1") + " encoders=" + (ut.encoders.empty() ? "0" : "1");
        return text;
      });
}

}  // namespace sim
