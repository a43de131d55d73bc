/*
 * Answers I/O controls from a size table, the configuration and a shared module. IoControl checks
 * the buffers against SizesOf, takes the lock and zeroes the reply; it then answers from its own
 * state or, for the codes of IsModuleControl, hands the record to Program. Program edits a copy of
 * the module's settings and applies it only once the record has been accepted. Failures therefore
 * come in two kinds: a malformed call returns FALSE with a last error, while a refused value
 * returns TRUE with a status in the reply.
 */
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DriverStatus.h"
#include "Platform/Kernel/WinError.h"

namespace sim {
namespace {

// This and kBadSelector travel in the reply's u32; the call that carries them still returns TRUE.
constexpr uint32_t kBadValue = kDriverOutOfRange;
constexpr uint32_t kBadSelector = kDriverBadSelection;
constexpr uint8_t kInterruptLine = 10;
constexpr uint16_t kFamilyCode = 0x800A;
constexpr uint8_t kMaxSelector = 5;
constexpr uint8_t kMaxInput = 4;
constexpr DWORD kSlots = EddyCurrentSettings::kSlots;
// Byte offset of the per-context f64 levels in the second-generator record, behind two blocks of
// four bytes per slot: 2 x 64 x 4 = 512.
constexpr DWORD kContextLevels = 2 * kSlots * 4;

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Records are plain bytes, so fields are copied out with memcpy, whatever their alignment. Nothing
// is checked here: the size test in IoControl must already cover offset + sizeof(T).
template <typename T>
T Get(const BYTE* record, DWORD offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// The type of `value` decides how many bytes are written, which is why callers convert explicitly
// where a field is wider than its source.
template <typename T>
void Put(BYTE* record, DWORD offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

struct Sizes {
  DWORD in;
  DWORD out;       // the least the caller must give
  DWORD full = 0;  // what is answered when there is room (0: `out`)
};

// The list of accepted codes: one without a row here is answered ERROR_NOT_SUPPORTED. Each `in`
// must cover every offset that the code's handler reads, and each `out` every offset it writes.
bool SizesOf(DWORD code, Sizes* sizes) {
  switch (code) {
    case IOCTL_ECT_GET_BASE_ADDRESS: *sizes = {0, 8}; return true;
    // The DSP link reads the sub-unit count as 16 bits and the inputs as a byte; the
    // acquisition engine gives 4 bytes for both.
    case IOCTL_ECT_PARSING_QUANTITY: *sizes = {0, 2, 4}; return true;
    case IOCTL_ECT_GET_ACTIVE_INPUT: *sizes = {0, 1, 4}; return true;
    case IOCTL_ECT_GET_N1_VALUE:
    case IOCTL_ECT_GET_N1_SHIFT_VALUE: *sizes = {2, kEctN1ReplySize}; return true;
    case IOCTL_ECT_RATE_LIMITER_PREPARE: *sizes = {0, 4}; return true;
    case IOCTL_ECT_RATE_LIMITER_RECORD: *sizes = {0, kEctRateLimiterRecordSize}; return true;
    case IOCTL_ECT_BOARD_INFORMATION: *sizes = {kEctBoardInformationSize, 1}; return true;
    case IOCTL_ECT_SET_FREQUENCY:
    case IOCTL_ECT_SET_DRIVE_LEVEL:
    case IOCTL_ECT_SET_ENTRY_GAIN: *sizes = {kEctContextRecordSize, kEctContextReplySize}; return true;
    case IOCTL_ECT_SET_MULTIPLEXER: *sizes = {kEctMultiplexerRecordSize, kEctContextReplySize}; return true;
    case IOCTL_ECT_PROBE_CONNECTION_STATUS: *sizes = {0, kEctReplyProbeStatus + 1}; return true;
    case IOCTL_ECT_SELECT_INPUT: *sizes = {1, 4}; return true;
    case IOCTL_ECT_ENABLE_ENTRIES: *sizes = {2, 4}; return true;
    case IOCTL_ECT_BALANCE: *sizes = {0, kEctBalanceReplySize}; return true;
    case IOCTL_ECT_BALANCE_SECOND_GENERATOR: *sizes = {kEctSecondGeneratorRecordSize, kEctBalanceReplySize}; return true;
    case IOCTL_ECT_BALANCE_OFFSETS: *sizes = {4, kEctOffsetsReplySize}; return true;
    case IOCTL_ECT_ENABLE_PROBE_CONNECTION: *sizes = {2, 4}; return true;
    case IOCTL_ECT_CONTEXT_QUANTITY: *sizes = {2, 4}; return true;
    case IOCTL_ECT_GENERATORS: *sizes = {8, 4}; return true;
    // The output is optional here: without room for four bytes the pace still changes and the
    // status is simply not reported.
    case IOCTL_ECT_PACE_ON:
    case IOCTL_ECT_PACE_OFF: *sizes = {0, 0, 4}; return true;
    case kAcqIoConstructionStatus: *sizes = {0, 4}; return true;   // status kept from construction
    case kAcqIoCheckModuleSelect: *sizes = {1, 4}; return true;
    case kAcqIoGetZeroByte: *sizes = {0, 1}; return true;
    case kAcqIoSetSelector: *sizes = {1, 4}; return true;   // selector byte
    case kAcqIoGetSelector: *sizes = {0, 1}; return true;
    case kAcqIoGetInterruptLine: *sizes = {0, 1}; return true;   // interrupt line
    case kAcqIoGetBoardType: *sizes = {0, 2}; return true;   // family code
    default: return false;
  }
}

// Codes whose reply starts with a status and whose work is done in Program. A code handled there
// but missing from this list would fall to the default case of IoControl and answer zeros without
// reaching the module.
bool IsModuleControl(DWORD code) {
  switch (code) {
    case IOCTL_ECT_SET_FREQUENCY:
    case IOCTL_ECT_SET_DRIVE_LEVEL:
    case IOCTL_ECT_SET_MULTIPLEXER:
    case IOCTL_ECT_PROBE_CONNECTION_STATUS:
    case IOCTL_ECT_SELECT_INPUT:
    case IOCTL_ECT_ENABLE_ENTRIES:
    case IOCTL_ECT_SET_ENTRY_GAIN:
    case IOCTL_ECT_BALANCE:
    case IOCTL_ECT_BALANCE_SECOND_GENERATOR:
    case IOCTL_ECT_BALANCE_OFFSETS:
    case IOCTL_ECT_ENABLE_PROBE_CONNECTION:
    case IOCTL_ECT_CONTEXT_QUANTITY:
    case IOCTL_ECT_GENERATORS:
    case IOCTL_ECT_PACE_ON:
    case IOCTL_ECT_PACE_OFF:
      return true;
    default:
      return false;
  }
}

}  // namespace

// m_module is never null, here or after Bind, so Program dereferences it without a test.
EddyCurrentDevice::EddyCurrentDevice(EddyCurrentConfig config, std::shared_ptr<EddyCurrentModule> module)
    : m_config(std::move(config)),
      m_module(module ? std::move(module) : std::make_shared<EddyCurrentModule>()) {}

BOOL EddyCurrentDevice::IoControl(DWORD code, const BYTE* in, DWORD inSize, BYTE* out, DWORD outSize,
                                  DWORD* returned) {
  Sizes sizes{};
  if (!SizesOf(code, &sizes)) return Fail(ERROR_NOT_SUPPORTED);
  // Input is judged first: a call short on both sides gets ERROR_INVALID_PARAMETER. Larger buffers
  // are accepted and the excess is ignored.
  if (inSize < sizes.in || (sizes.in && !in)) return Fail(ERROR_INVALID_PARAMETER);
  if (outSize < sizes.out || (sizes.out && !out)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // The parsing quantity, for example, answers 2 bytes into a buffer of 2 or 3 and 4 bytes into
  // anything larger.
  DWORD size = sizes.full && out && outSize >= sizes.full ? sizes.full : sizes.out;
  std::lock_guard lock(m_lock);
  uint16_t subUnit = 0;
  if (code == IOCTL_ECT_GET_N1_VALUE || code == IOCTL_ECT_GET_N1_SHIFT_VALUE) {
    std::memcpy(&subUnit, in, sizeof subUnit);
    const std::vector<uint16_t>& values = code == IOCTL_ECT_GET_N1_VALUE ? m_config.n1 : m_config.n1Shift;
    // Both bounds are needed, since the configuration's word lists may be shorter than its
    // sub-unit count. The test comes before the reply is cleared, so a failed call leaves the
    // output as it was.
    if (subUnit >= m_config.subUnits || subUnit >= values.size()) return Fail(ERROR_INVALID_PARAMETER);
  }
  // The handlers write only the fields they have; reserved bytes, unused slots and the answers of
  // status-only codes rely on this clearing.
  if (size) std::memset(out, 0, size);
  if (IsModuleControl(code)) {
    // A null `out` can only reach the pace controls, which write nothing through it; the other
    // module controls have a minimum reply above zero.
    uint32_t status = Program(code, in, size ? out : nullptr);
    if (size >= 4) Put(out, 0, status);
    if (returned) *returned = size;
    return TRUE;
  }
  switch (code) {
    case IOCTL_ECT_GET_BASE_ADDRESS:
      Put(out, 0, m_config.baseAddress[0]);
      Put(out, 4, m_config.baseAddress[1]);
      break;
    case IOCTL_ECT_PARSING_QUANTITY:
      if (size == 4) {
        Put(out, 0, uint32_t{m_config.subUnits});
      } else {
        Put(out, 0, m_config.subUnits);
      }
      break;
    // One byte is enough for the 4-byte form too, because the other three are already zero.
    case IOCTL_ECT_GET_ACTIVE_INPUT: out[0] = m_config.activeInputs; break;
    case IOCTL_ECT_GET_N1_VALUE:
    case IOCTL_ECT_GET_N1_SHIFT_VALUE:
      // Reply of 12 bytes: the sub-unit echoed at 4, its word at 10, the rest zero.
      Put(out, 4, subUnit);
      Put(out, 10, code == IOCTL_ECT_GET_N1_VALUE ? m_config.n1[subUnit] : m_config.n1Shift[subUnit]);
      break;
    case IOCTL_ECT_BOARD_INFORMATION:
      m_boardInformation.assign(in, in + kEctBoardInformationSize);
      out[0] = 1;
      break;
    case kAcqIoCheckModuleSelect: Put(out, 0, in[0] == 0 ? 0u : kBadValue); break;
    case kAcqIoSetSelector:
      // A refused selector leaves the previous one in place.
      if (in[0] > kMaxSelector) {
        Put(out, 0, kBadSelector);
      } else {
        m_selector = in[0];
        Put(out, 0, uint32_t{m_selector});
      }
      break;
    case kAcqIoGetSelector: out[0] = m_selector; break;
    case kAcqIoGetInterruptLine: out[0] = kInterruptLine; break;
    case kAcqIoGetBoardType: Put(out, 0, kFamilyCode); break;
    default: break;  // status 0 and nothing else
  }
  if (returned) *returned = size;
  return TRUE;
}

// Runs with m_lock held, so reading the settings, changing the copy and applying it is one step
// among this device's controls. A refusal returns early and drops the copy, which is how nothing
// changes; the pure queries also return before Apply.
uint32_t EddyCurrentDevice::Program(DWORD code, const BYTE* in, BYTE* out) {
  EddyCurrentSettings settings = m_module->Settings();
  // The limit is the number of contexts that exist, not the quantity in use, so a context can be
  // programmed before the quantity includes it.
  auto context = [&]() -> EddyCurrentContext* {
    uint16_t index = Get<uint16_t>(in, 0);
    return index < EddyCurrentSettings::kContexts ? &settings.contexts[index] : nullptr;
  };
  // The context's state as the frequency, level and multiplexer replies give it.
  auto answerContext = [&](const EddyCurrentContext& c, double value) {
    Put(out, kEctReplyIndex, Get<uint16_t>(in, 0));
    Put(out, kEctReplyFrequency, c.frequency);
    Put(out, kEctReplyValue, value);
  };
  switch (code) {
    case IOCTL_ECT_SET_FREQUENCY: {
      EddyCurrentContext* c = context();
      double bandwidth = Get<double>(in, 8);
      if (!c || !std::isfinite(bandwidth) || bandwidth < 0) return kEctStatusRefused;
      // The field is signed and is widened before clamping: -7 becomes the minimum, 5 Hz. Taken as
      // unsigned it would be 4294967289 and end at the maximum instead.
      int64_t hertz = Get<int32_t>(in, 4);
      c->frequency = static_cast<uint32_t>(std::clamp<int64_t>(hertz, kEctMinFrequency, kEctMaxFrequency));
      c->bandwidth = bandwidth;
      // A balance holds only for the frequency, level and multiplexer setting it was made with, so
      // these three controls cancel it. Gains, entries and pace leave it standing.
      settings.balanced = false;
      answerContext(*c, c->bandwidth);
      break;
    }
    case IOCTL_ECT_SET_DRIVE_LEVEL: {
      EddyCurrentContext* c = context();
      double level = Get<double>(in, 8);
      // Infinite values and NaN are refused first, because std::clamp would let a NaN through
      // unchanged.
      if (!c || !std::isfinite(level)) return kEctStatusRefused;
      c->doubleLevel = std::clamp(level, 0.0, kEctMaxDoubleLevel);
      settings.balanced = false;
      answerContext(*c, c->doubleLevel);
      break;
    }
    case IOCTL_ECT_SET_MULTIPLEXER: {
      EddyCurrentContext* c = context();
      if (!c) return kEctStatusRefused;
      // Byte 2 of the record is not read: {1, 0, 2, 1, 2, 3} gives context 1 the entries 1 and 2
      // and transmitter 3.
      c->positiveEntry = in[3];
      c->negativeEntry = in[4];
      c->transmitter = in[5];
      settings.balanced = false;
      answerContext(*c, c->doubleLevel);
      out[kEctReplyEntries] = c->positiveEntry;
      out[kEctReplyEntries + 1] = c->negativeEntry;
      out[kEctReplyEntries + 2] = c->transmitter;
      break;
    }
    case IOCTL_ECT_PROBE_CONNECTION_STATUS:
      out[kEctReplyProbeStatus] = m_config.probeConnected;
      return 0;
    case IOCTL_ECT_SELECT_INPUT:
      if (in[0] > kMaxInput) return kEctStatusRefused;
      settings.input = in[0];
      break;
    case IOCTL_ECT_ENABLE_ENTRIES: {
      uint16_t mask = Get<uint16_t>(in, 0);
      // With four entries 0x000F passes, while 0x0010 leaves a bit after the shift and is refused.
      if (mask >> EddyCurrentSettings::kEntries) return kEctStatusRefused;
      settings.entryMask = mask;
      break;
    }
    case IOCTL_ECT_SET_ENTRY_GAIN: {
      uint16_t entry = Get<uint16_t>(in, 0);
      double gain = Get<double>(in, 8);
      if (entry < 1 || entry > EddyCurrentSettings::kEntries || !std::isfinite(gain)) return kEctStatusRefused;
      // Entries count from 1 in this record but from 0 in the array, and as bit 0 upwards in the
      // entry mask.
      settings.entryGain[entry - 1] = std::clamp(gain, 0.0, kEctMaxEntryGain);
      Put(out, kEctReplyIndex, entry);
      Put(out, kEctReplyValue, settings.entryGain[entry - 1]);
      break;
    }
    // The levels only have to be finite; they are not stored, and the reply is computed as for the
    // plain balance.
    case IOCTL_ECT_BALANCE_SECOND_GENERATOR:
      for (DWORD context = 0; context < EddyCurrentSettings::kContexts; ++context) {
        if (!std::isfinite(Get<double>(in, kContextLevels + 8 * context))) return kEctStatusRefused;
      }
      [[fallthrough]];
    case IOCTL_ECT_BALANCE:
      settings.balanced = true;
      Balance(out, settings);
      break;
    case IOCTL_ECT_BALANCE_OFFSETS: {
      uint32_t which = Get<uint32_t>(in, 0);
      if (which > 1) return kEctStatusRefused;
      for (DWORD slot = 0; slot < kSlots; ++slot) {
        if (!settings.SlotUsed(slot)) continue;
        // Word 1 asks for the offsets, which depend on whether the probe is balanced; word 0 asks
        // for the noise, which does not.
        EddyCurrentPair pair =
            which == 1 ? EddyCurrentModule::Offset(slot, settings.balanced) : EddyCurrentModule::Noise(slot);
        Put(out, kEctOffsetPairs + 4 * slot, pair.real);
        Put(out, kEctOffsetPairs + 4 * slot + 2, pair.imaginary);
      }
      return 0;
    }
    case IOCTL_ECT_ENABLE_PROBE_CONNECTION:
      // The flag is sent twice, and the two bytes must agree.
      if (in[0] != in[1] || in[0] > 1) return kEctStatusRefused;
      settings.probeConnection = in[0];
      break;
    case IOCTL_ECT_CONTEXT_QUANTITY: {
      uint16_t quantity = Get<uint16_t>(in, 0);
      // A count, not an index: kContexts itself is valid, and so is 0.
      if (quantity > EddyCurrentSettings::kContexts) return kEctStatusRefused;
      settings.contextQuantity = quantity;
      break;
    }
    case IOCTL_ECT_GENERATORS: {
      uint32_t second = Get<uint32_t>(in, 4);
      if (second > 1) return kEctStatusRefused;
      settings.generator = Get<uint32_t>(in, 0);
      settings.secondGenerator = second;
      break;
    }
    case IOCTL_ECT_PACE_ON:
    case IOCTL_ECT_PACE_OFF:
      settings.paceOn = code == IOCTL_ECT_PACE_ON;
      break;
    default:
      return 0;
  }
  m_module->Apply(settings);
  return 0;
}

// Fills two tables of f64, ratios and phases, each indexed by slot. Unused slots are skipped and
// keep the zeros IoControl put there, so a caller cannot tell them from a slot with no unbalance.
void EddyCurrentDevice::Balance(BYTE* out, const EddyCurrentSettings& settings) const {
  for (DWORD slot = 0; slot < kSlots; ++slot) {
    if (!settings.SlotUsed(slot)) continue;
    Put(out, kEctBalanceRatios + 8 * slot, EddyCurrentModule::UnbalanceRatio(slot));
    Put(out, kEctBalancePhases + 8 * slot, EddyCurrentModule::UnbalancePhase(slot));
  }
}

std::shared_ptr<EddyCurrentModule> EddyCurrentDevice::Module() const {
  std::lock_guard lock(m_lock);
  return m_module;
}

// Waits for a control in progress, which finishes on the old module. The configuration, selector
// and board information are kept; a caller still holding the old module keeps it alive.
void EddyCurrentDevice::Bind(std::shared_ptr<EddyCurrentModule> module) {
  std::lock_guard lock(m_lock);
  m_module = module ? std::move(module) : std::make_shared<EddyCurrentModule>();
}

std::vector<uint8_t> EddyCurrentDevice::BoardInformation() const {
  std::lock_guard lock(m_lock);
  return m_boardInformation;
}

}  // namespace sim
