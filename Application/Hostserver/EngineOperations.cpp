/*
 * Translates between the server's records and the little-endian byte blocks of the driver, and
 * works out rates from the driver's answers. Set-up calls follow one pattern: send the wanted
 * settings, then copy what the driver reports back into the caller's record, so that the caller
 * sees the values in force. When a write fails, the settings are read back instead and the result
 * is 1. `ApplyEncoder` ends by filling the status block, which carries the configuration counter
 * kept here.
 */
#include "Application/Hostserver/EngineOperations.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

// Driver answers: the status word, then the answer.
constexpr size_t kStatusWord = 4;

uint32_t Le32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}
void PutLe32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Record and block number the sources differently: 1, 2 and 3 become 4, 1 and 2, and anything else
// becomes 0. `SourceOf` is the inverse, so the two tables must change together.
uint8_t SourceCode(int32_t source) {
  switch (source) {
    case 1: return 4;
    case 2: return 1;
    case 3: return 2;
    default: return 0;
  }
}
int32_t SourceOf(uint8_t code) {
  switch (code) {
    case 4: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 0;
  }
}
// Modes 2 and 3 trade places between the record and the block.
uint8_t AxisModeCode(uint16_t mode) { return mode == 1 ? 1 : mode == 2 ? 3 : mode == 3 ? 2 : 0; }

// Byte offsets for axis 0; axis 1 lies one stride further, so its mode is at 40, its start at 48
// and its direction at 52.
constexpr size_t kAxisMode = 24, kAxisStart = 32, kAxisDirection = 36, kAxisStride = 16;

}  // namespace

void WriteEncoderBlock(const EncoderConfigV1& record, EncoderBlock& block) {
  // Only the low three bits are replaced. An old value of 0x0A with axis 0 enabled, axis 1
  // disabled and preset on gives 0x08 | 1 | 4 = 0x0D.
  block[0] = SourceCode(record.source);
  block[1] = static_cast<uint8_t>((block[1] & ~0x07) | (record.axes[0].enabled ? 1 : 0) |
                                  (record.axes[1].enabled ? 2 : 0) | (record.preset ? 4 : 0));
  const uint8_t quadrature = record.quadrature == 1 || record.quadrature == 2 ? static_cast<uint8_t>(record.quadrature) : 0;
  block[2] = block[3] = quadrature;
  PutLe32(&block[4], record.resolution);
  PutLe32(&block[8], record.resolution);
  PutLe32(&block[12], record.pace ? 1 : 0);
  PutLe32(&block[16], 1);
  for (size_t k = 0; k < 2; ++k) {
    block[kAxisMode + kAxisStride * k] = AxisModeCode(record.axes[k].mode);
    PutLe32(&block[kAxisStart + kAxisStride * k], static_cast<uint32_t>(record.axes[k].start));
    PutLe32(&block[kAxisDirection + kAxisStride * k], record.axes[k].direction ? 1 : 0);
  }
}

// Axis start positions are not read back, so the record keeps the ones it came with. Axes beyond
// the first two have no place in the block and are reported as disabled.
void ReadEncoderBlock(const EncoderBlock& block, EncoderConfigV1& record) {
  record.source = SourceOf(block[0]);
  record.axes[0].enabled = block[1] & 1;
  record.axes[1].enabled = block[1] & 2;
  record.preset = block[1] & 4;
  for (size_t k = 2; k < record.axes.size(); ++k) record.axes[k].enabled = false;
  // The second byte wins when both are in range; a code above 2 is skipped, and if both are, the
  // record's old value stays.
  for (uint8_t code : {block[2], block[3]})
    if (code <= 2) record.quadrature = code;
  record.resolution = static_cast<uint16_t>(Le32(&block[4]));
  record.pace = Le32(&block[12]) != 0;
  for (size_t k = 0; k < 2; ++k) {
    const uint8_t mode = block[kAxisMode + kAxisStride * k];
    if (mode <= 3) record.axes[k].mode = AxisModeCode(mode);
    record.axes[k].direction = Le32(&block[kAxisDirection + kAxisStride * k]) != 0;
  }
  record.byteA = record.byteB = 0;
  record.shorts = {};
}

CEngineOperations::CEngineOperations(CIoControlSender& sender, CServerGeneralIo& generalIo, int platformClass)
    : m_sender(sender), m_generalIo(generalIo), m_platformClass(platformClass) {}

bool CEngineOperations::ContextCount(uint16_t& count) { return ReadContextCount(m_sender, count); }

int CEngineOperations::SetParameters(ParameterList& parameters) {
  constexpr size_t kChannels = 256;
  uint16_t count = 0;
  if (!ContextCount(count)) return 1;
  const uint16_t first = std::min<uint16_t>(parameters.first, kChannels - 1);
  // A first channel at or past the last context leaves nothing to write.
  const size_t room = count > first ? static_cast<size_t>(count - first) : 0;
  // The count is bounded by the values given, the contexts left and the 256 channels. With first
  // 10, 12 contexts and 5 values, room is 2, so two values are written and last is 11.
  const size_t n = std::min({parameters.values.items.size(), room, kChannels - first});
  parameters.first = first;
  parameters.values.items.resize(n);
  if (n == 0) return 0;
  std::array<uint8_t, 4 + 2 * kChannels> block{};
  const uint16_t last = static_cast<uint16_t>(first + n - 1);
  block[0] = static_cast<uint8_t>(first);
  block[1] = static_cast<uint8_t>(first >> 8);
  block[2] = static_cast<uint8_t>(last);
  block[3] = static_cast<uint8_t>(last >> 8);
  for (size_t i = 0; i < n; ++i) {
    block[4 + 2 * i] = static_cast<uint8_t>(parameters.values.items[i]);
    block[5 + 2 * i] = static_cast<uint8_t>(parameters.values.items[i] >> 8);
  }
  std::vector<uint8_t> answer(kAcqIoAnswerSize);
  int result = 0;
  // A refused write still answers 1, but the query that follows fetches the values in force for
  // the caller. If that fails too, the list keeps the requested values, already cut to n.
  if (!m_sender.SendIoControl(kAcqIoSetGains, block.data(), block.size(), answer.data(), kAcqIoAnswerSize)) {
    result = 1;
    if (!m_sender.SendIoControl(kAcqIoGetGains, block.data(), block.size(), answer.data(), kAcqIoAnswerSize)) return 1;
  }
  // The values start at byte 8 of the answer, after the status word and four further bytes.
  const uint8_t* applied = &answer[kStatusWord + 4];
  for (size_t i = 0; i < n; ++i) {
    parameters.values.items[i] = static_cast<uint16_t>(applied[2 * i] | applied[2 * i + 1] << 8);
  }
  return result;
}

double CEngineOperations::CurrentRate() {
  uint8_t config[2] = {};
  const bool limiter = m_generalIo.GetConfig(config) && config[0] != 0;
  return limiter ? m_generalIo.GetPaceLimiter() : m_generalIo.GetPaceFrequency();
}

int CEngineOperations::FillStatus(Status& status) {
  status = Status{};
  const double rate = CurrentRate();
  // The field has 16 bits, so the rate is held between 1 and 65535 before the cast.
  status.rate = rate < 1 ? 1 : static_cast<u16>(std::min(rate, 65535.0));
  uint8_t config[2] = {};
  if (m_generalIo.GetConfig(config)) {
    status.words[0] = config[1] & 1;
    status.words[1] = (config[1] >> 1) & 1;
  }
  int result = 0;
  uint16_t count = 0;
  if (!ContextCount(count)) {
    result = 1;
  } else {
    std::vector<uint8_t> answer(kAcqIoAnswerSize);
    for (uint16_t c = 0; c < std::min<uint16_t>(count, 256); ++c) {
      const uint16_t input = c;
      // A failure part-way keeps the entries already filled; the remaining ones stay zero from the
      // reset at the top.
      if (!m_sender.SendIoControl(kAcqIoContextDescription, &input, sizeof input, answer.data(), kAcqIoAnswerSize)) {
        result = 1;
        break;
      }
      const uint8_t state = answer[16];
      const uint8_t width = answer[17];
      const uint32_t samples = Le32(&answer[8]);
      // The low three bits come from three separate answer bytes and the top two from the state:
      // state 1 with only byte 28 set gives 0x41.
      status.contextFlags[c] = static_cast<u8>((answer[28] ? 1 : 0) | (answer[44] ? 2 : 0) | (answer[60] ? 4 : 0) |
                                               (state == 1 ? 0x40 : 0) | (state == 2 ? 0x80 : 0));
      if (state == 0) continue;
      status.sampleWidths[c] = width == 8 ? 1 : 10;
      if (state == 1 || state == 2) {
        const uint32_t extra = state == 2 ? 2 : 0;
        // Samples are packed four to a unit at width 8 and two otherwise, after state 2 has added
        // two samples. For 100 samples in state 2 that is 102 / 4 = 25 or 102 / 2 = 51.
        status.sampleWords[c] = static_cast<u16>((samples + extra) / (width == 8 ? 4 : 2));
      }
    }
  }
  status.configCounter = m_counter;
  return result;
}

int CEngineOperations::ApplyEncoder(EncoderConfigV1& record) {
  uint8_t answer[kStatusWord + sizeof(EncoderBlock)] = {};
  EncoderBlock block{};
  auto readBlock = [&] {
    if (!m_sender.SendIoControl(kAcqIoGetGeneralIoConfig, nullptr, 0, answer, sizeof answer)) return false;
    std::memcpy(block.data(), answer + kStatusWord, block.size());
    return true;
  };
  // The present block is read before anything is changed, because `WriteEncoderBlock` sets only
  // some of its bytes and the rest must go back as they were.
  if (!readBlock()) return 1;
  int result = 0;
  if (!record.read) {
    // The counter goes up before the write, so a refused set-up is counted too; a pure read leaves
    // it alone.
    ++m_counter;
    WriteEncoderBlock(record, block);
    if (m_sender.SendIoControl(kAcqIoSetGeneralIoConfig, block.data(), static_cast<DWORD>(block.size()), answer,
                               sizeof answer)) {
      std::memcpy(block.data(), answer + kStatusWord, block.size());
      // Encoders are reset only after the driver has accepted the new settings.
      for (uint8_t k = 0; k < 2; ++k)
        if (record.axes[k].reset) m_generalIo.ResetEncoder(k, 0);
    } else {
      if (!readBlock()) return 1;
      result = 1;
    }
  } else if (!readBlock()) {
    result = 1;
  }
  // This runs for a pure read as well as for a set-up.
  m_generalIo.SetSlowPace(0);
  ReadEncoderBlock(block, record);
  record.counter = m_counter;
  if (FillStatus(record.status) != 0) result = 1;
  return result;
}

std::optional<double> CEngineOperations::SetRate(double hertz) {
  // The driver takes whole millihertz: 1234.5678 Hz is sent as 1234567, and a negative rate as 0.
  const uint32_t milli = static_cast<uint32_t>(std::max(0.0, hertz * 1000.0));
  uint8_t answer[kStatusWord + 4] = {};
  if (!m_sender.SendIoControl(kAcqIoSetFrequencyMilli, &milli, sizeof milli, answer, sizeof answer)) return std::nullopt;
  return Le32(answer + kStatusWord) * 0.001;
}

std::optional<uint64_t> CEngineOperations::PerPulse(uint16_t count) {
  uint8_t input[36] = {};
  input[2] = static_cast<uint8_t>(count);
  input[3] = static_cast<uint8_t>(count >> 8);
  std::vector<uint8_t> sizes(kAcqIoAnswerSize);
  if (!m_sender.SendIoControl(kAcqIoSequenceAmounts, input, sizeof input, sizes.data(), kAcqIoAnswerSize))
    return std::nullopt;
  // The four amounts are weighted 1, 1, 2 and 4: 100, 20, 10 and 5 give 100 + 20 + 20 + 20 = 160.
  // The 64-bit factors prevent overflow, and the minimum of 1 keeps the division in `CheckRate`
  // valid.
  return std::max<uint64_t>(
      1, uint64_t{Le32(&sizes[8])} + Le32(&sizes[36]) + 2ull * Le32(&sizes[28]) + 4ull * Le32(&sizes[20]));
}

std::optional<uint64_t> CEngineOperations::DataPerPulse() {
  uint16_t count = 0;
  ContextCount(count);
  return PerPulse(count);
}

double CEngineOperations::CheckRate() {
  uint16_t count = 0;
  ContextCount(count);
  const double current = CurrentRate();
  std::vector<uint8_t> format(kAcqIoAnswerSize);
  const bool video = m_sender.SendIoControl(kAcqIoGetSyncPeriod, nullptr, 0, format.data(), kAcqIoAnswerSize) &&
                     format[kStatusWord] != 0;
  const std::optional<uint64_t> perPulse = PerPulse(count);
  if (!perPulse) return current;
  // With 2000 per pulse the limit is 2000 Hz for class 1 and 1500 Hz otherwise. When the byte
  // tested above is set, the limit is compared with 20 instead of the current rate.
  const double highest = (m_platformClass == 1 ? 4000000.0 : 3000000.0) / static_cast<double>(*perPulse);
  const bool lower = video ? highest < 20 : highest < current;
  if (!lower) return current;
  return SetRate(highest).value_or(current);
}

}  // namespace hostserver
