/*
 * Turns the caller's eddy-current settings into fixed-layout messages for the DSP. A typical
 * setter checks its arguments, converts real values to scaled integers, puts them at byte offsets
 * the DSP expects and sends; a rejected argument returns a status before anything goes out.
 * Starting and initialising also query the module driver, because the data-format table is built
 * from its sub-units. Stop, start and simulation commands are followed by a separate apply
 * command. The requests at the end wait for a reply, and the rate limiter combines them with the
 * driver and the board's pace limiter.
 */
#include "System/Dspmailbox/DspEctCommands.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Devices/EddyCurrentIoControl.h"
#include "Platform/Kernel/DeviceIo.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspMessage.h"

namespace {

using dspmailbox::Message;
namespace ec = dspcode::ec;

constexpr double kDegreesToRadians = 0.017453292519943295;
// Maps 14.14 to 32767, the largest value Clamp16 lets through.
constexpr double kCorrectionScale = 32767 / 14.14;
constexpr double kAreaScale = 2316.9767899026474;  // 32767 / sqrt(200)
constexpr LONG kMaxRadius = 46341;                   // its square still fits 32 bits
constexpr DWORD kMaxSubUnits = 16;                   // entries of the data-format table
constexpr DWORD kMaxFirTaps = 200;
constexpr DWORD kMaxWindow = 200;
constexpr DWORD kMaxDelayLine = 400;
constexpr DWORD kMaxAreaWindow = 400;
constexpr double kMaxAreaLength = 10;
constexpr WORD kAlarmOutputs = 16;
constexpr WORD kOverrides = 64;

// I/O controls of the eddy-current module driver.
constexpr DWORD kBaseAddress = IOCTL_ECT_GET_BASE_ADDRESS;
constexpr DWORD kParsingQuantity = IOCTL_ECT_PARSING_QUANTITY;
constexpr DWORD kActiveInput = IOCTL_ECT_GET_ACTIVE_INPUT;
constexpr DWORD kN1Value = IOCTL_ECT_GET_N1_VALUE;
constexpr DWORD kN1Shift = IOCTL_ECT_GET_N1_SHIFT_VALUE;
constexpr DWORD kRateLimiterFirst = IOCTL_ECT_RATE_LIMITER_PREPARE;
constexpr DWORD kRateLimiterLast = IOCTL_ECT_RATE_LIMITER_RECORD;
constexpr DWORD kN1ReplySize = kEctN1ReplySize;
constexpr DWORD kN1ReplyOffset = kEctN1ReplyValue;
constexpr DWORD kRateLimiterLastSize = kEctRateLimiterRecordSize;

void SendBare(DWORD code) {
  Message message;
  message.BeginEc(code).Send();
}

// A result with only the status set; the result words, report and corrections stay zero.
TSEctDspLinkReturn Status(DWORD status) {
  TSEctDspLinkReturn result{};
  result.status = status;
  return result;
}

// Header-only forms of the group commands (kinds 3 and 4).
bool HeaderOnly(WORD kind) { return kind == 3 || kind == 4; }

// Keeps the two's complement bits, so -1 goes out as 0xFFFFFFFF.
DWORD Signed(LONG value) { return static_cast<DWORD>(value); }

// Toward zero, held in the range of the destination.
LONG TruncClamp(double value, double low, double high) {
  // A NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  return static_cast<LONG>(std::clamp(std::trunc(value), low, high));
}
// Out-of-range values saturate instead of wrapping: 40000 becomes 32767.
DWORD Clamp16(double value) { return Signed(TruncClamp(value, -32768, 32767)); }
// As TruncClamp, but for the full unsigned range; negative values become 0.
DWORD TruncUnsigned(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<DWORD>(std::clamp(std::trunc(value), 0.0, double{std::numeric_limits<DWORD>::max()}));
}

// The four rotated gains, mantissas at `mantissas` and shifts 16 bytes further.
void PutFixedPoints(Message& message, DWORD mantissas, const double (&values)[4]) {
  for (DWORD i = 0; i < 4; ++i) {
    EctFixedPoint point = EctToFixedPoint(values[i]);
    message.Put(mantissas + 4 * i, Signed(point.mantissa));
    message.Put(mantissas + 16 + 4 * i, point.shift);
  }
}

class DriverCall {
 public:
  explicit DriverCall(HANDLE driver) : m_driver(driver) {}
  // A null or invalid handle fails here, so callers can pass on the handle they were given without
  // a check of their own.
  bool Ask(DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize) const {
    DWORD returned = 0;
    return m_driver && m_driver != INVALID_HANDLE_VALUE &&
           DeviceIoControl(m_driver, code, const_cast<void*>(in), inSize, out, outSize, &returned, nullptr);
  }
  bool SubUnits(WORD* count) const {
    *count = 0;
    return Ask(kParsingQuantity, nullptr, 0, count, sizeof *count);
  }
  // Asks for one figure of one sub-unit. The index fills the first two of four input bytes, the
  // rest being zero, and the answer is copied out of the middle of the reply. On failure value is
  // left as it was.
  bool N1Word(DWORD code, WORD subUnit, WORD* value) const {
    BYTE input[4] = {};
    std::memcpy(input, &subUnit, sizeof subUnit);
    BYTE reply[kN1ReplySize] = {};
    if (!Ask(code, input, sizeof input, reply, sizeof reply)) return false;
    std::memcpy(value, reply + kN1ReplyOffset, sizeof *value);
    return true;
  }

 private:
  HANDLE m_driver;
};

// Describes the data to the DSP, then names its producers, and applies both together. A failed
// driver or board query returns before the apply, though the data format may already have been
// sent.
bool ConfigurationStep(HANDLE driver) {
  if (!DspEctGenDataFormat(driver)) return false;
  TSGeneralIoConfig config{};
  if (GetGeneralIoConfig(&config) != 0) return false;
  Message message;
  message.BeginEc(ec::kDataProducers).Words({config.dataProducers}).Send();
  SendBare(ec::kApply);
  return true;
}

int StartWith(HANDLE driver, DWORD code) {
  // The DSP is stopped before it is reconfigured. If the configuration fails, it stays stopped and
  // 0 is returned.
  DspEctStop();
  if (!ConfigurationStep(driver)) return 0;
  SendBare(code);
  SendBare(ec::kApply);
  return 1;
}

// The filter body from +24 on, with the result words; a status other than 0 sends nothing.
TSEctDspLinkReturn FilterBody(TEctFilterDefinition& filter, Message& message) {
  TSEctDspLinkReturn result{};
  // The body starts at +24 because the four header words of DspEctSetFilter take +8 to +23.
  message.Put(24, filter.type);
  switch (filter.type) {
    case 1: {
      if (filter.length < 4) return Status(kEctTooFewTaps);
      if (filter.length > kMaxFirTaps) return Status(kEctOutOfRange);
      EctFirDesign design = EctDesignFirFilter(filter.band, filter.length, filter.fir);
      if (design.status != kEctFirOk) return Status(design.status);
      message.Put(28, 1);
      message.Put(32, design.tapCount);
      // Taps from +36 have room for 200 before the scales: 36 + 4 * 200 is 836.
      for (DWORD i = 0; i < design.tapCount; ++i) message.Put(36 + 4 * i, Signed(design.q[i]));
      message.Put(836, design.scale[0]);
      message.Put(840, design.scale[1]);
      // The delay of the symmetric length, rounded to a whole sample: 21 taps give 10.5, cut to
      // 10, and 20 taps also give 10.
      result.result1 = result.result2 = static_cast<DWORD>(std::trunc((design.tapCount - 1) * 0.5 + 0.5));
      std::copy(design.report.begin(), design.report.end(), result.report);
      return result;
    }
    case 2:
    case 3: {
      if (filter.band > 1) return Status(kEctBadBandKind);
      if (filter.length < 2 || filter.length > kMaxWindow) return Status(kEctOutOfRange);
      // Only band 1 has a delay, just past the middle of the window: length 10 gives 6.
      DWORD delay = filter.band == 1 ? filter.length / 2 + 1 : 0;
      message.Put(28, filter.band);
      message.Put(32, filter.length);
      message.Put(36, delay);
      result.result1 = delay;
      result.result2 = filter.length;
      return result;
    }
    case 4:
      if (filter.length < 2 || filter.length > kMaxDelayLine) return Status(kEctOutOfRange);
      message.Put(28, filter.length);
      result.result1 = result.result2 = filter.length;
      return result;
    case 5: {
      double* pairs = filter.pairs;
      // These entries count by size only. The caller's own definition is changed, and the
      // corrections reported below carry the changed values.
      for (int index : {0, 1, 6, 7, 8, 9}) pairs[index] = std::fabs(pairs[index]);
      for (DWORD j = 0; j < 2; ++j) {
        message.Put(28 + 4 * j, Clamp16(std::fabs(pairs[2 + j] * kCorrectionScale)));
        message.Put(36 + 4 * j, Clamp16(pairs[4 + j] * kCorrectionScale));
        message.Put(44 + 4 * j, Clamp16(std::fabs(pairs[6 + j] * kCorrectionScale)));
        message.Put(52 + 4 * j, Clamp16(std::fabs(pairs[8 + j] * kCorrectionScale)));
        double v = std::fabs(pairs[j] * kCorrectionScale);
        // A step above one count is sent whole with divider 0. A smaller one would truncate to 0
        // or lose its size, so it goes out as a step of 1 with a divider. For 0.0001, v is about
        // 0.232, 1 / v about 4.3 and n is 5.
        if (v > 1) {
          message.Put(60 + 4 * j, TruncUnsigned(v));
          message.Put(68 + 4 * j, 0);
          result.correction[j] = pairs[j];
        } else {
          // One step every n samples; a value of 0 would need an endless divider.
          double n = std::ceil(1 / v);
          // The negated test also catches NaN, which compares false with everything.
          if (!(v > 0) || n > std::numeric_limits<DWORD>::max()) return Status(kEctOutOfRange);
          message.Put(60 + 4 * j, 1);
          message.Put(68 + 4 * j, static_cast<DWORD>(n));
          // Reports the step really in effect after rounding n up: for 0.0001 that is about
          // 0.0000863.
          result.correction[j] = (1 / kCorrectionScale) / n;
        }
      }
      for (int index = 2; index < 10; ++index) result.correction[index] = pairs[index];
      return result;
    }
    default:
      return Status(kEctBadFilterType);
  }
}

// An angle in tenths of a degree, 0 to 3599.
LONG Tenths(double degrees) {
  // Reduced first, so that large angles wrap round instead of being clamped: 370 gives 100, and
  // -10 gives -100, turned into 3500.
  if (std::fabs(degrees) >= 360) degrees = std::fmod(degrees, 360);
  LONG t = TruncClamp(10 * degrees, -3600, 3600);
  return t < 0 ? t + 3600 : t;
}

// Multiplied in 64 bits: 46341 squared is 2147488281, too large for a LONG but not for a DWORD.
DWORD Square(LONG radius) { return static_cast<DWORD>(static_cast<int64_t>(radius) * radius); }

}  // namespace

// Finds the mantissa and shift for which mantissa / 2^shift is nearest x from the side of zero,
// with the shift as large as 16 bits and the limit of 15 allow. For 1.0 the loop doubles up to
// 32768 at shift 15, which is too large, so one step back gives 16384 and shift 14. For 0.5 it
// ends at 16384 and shift 15. NaN and 0 give {0, 0}.
EctFixedPoint EctToFixedPoint(double x) {
  if (std::isnan(x)) return {0, 0};
  x = std::clamp(x, -32768.0, 32767.0);
  if (x == 0) return {0, 0};
  // The negative side reaches one further, as in a 16-bit integer.
  double limit = x > 0 ? 32767 : 32768;
  double t = std::trunc(x);
  int shift = 0;
  while (std::fabs(t) <= limit && shift < 15) {
    x *= 2;
    t = std::trunc(x);
    ++shift;
  }
  if (std::fabs(t) >= limit) {
    t = std::trunc(x * 0.5);
    --shift;
  }
  return {static_cast<short>(t), static_cast<WORD>(shift)};
}

// Keeps the sign and does not move negative angles into 0 to 360; the sine and cosine taken of the
// result need no such step.
double EctReduceAngle(double degrees) {
  if (std::fabs(degrees) >= 360) degrees = std::fmod(degrees, 360);
  return degrees * kDegreesToRadians;
}

// Tells the DSP the module's base addresses and the FPGA's before the first configuration, which
// needs them to have been sent. Returns 0 if the driver does not answer or the configuration
// fails.
int DspEctInit(HANDLE driver) {
  DWORD base[2] = {};
  if (!DriverCall(driver).Ask(kBaseAddress, nullptr, 0, base, sizeof base)) return 0;
  DWORD bar0 = 0, bar1 = 0;
  GetFpgaIoBar(&bar0, &bar1);
  Message message;
  message.BeginEc(ec::kInit).Words({base[0], base[1], bar0, bar1}).Send();
  return ConfigurationStep(driver) ? 1 : 0;
}

// Builds the table of where each sub-unit's data lies. All driver answers are gathered before the
// send, so a failed query leaves the DSP with its earlier table.
int DspEctGenDataFormat(HANDLE driver) {
  DriverCall call(driver);
  WORD count = 0;
  BYTE active = 0;
  if (!call.SubUnits(&count) || !call.Ask(kActiveInput, nullptr, 0, &active, sizeof active)) return 0;
  // The table has room for 16 sub-units; more would overrun the message.
  if ((active & 0x0F) == 0 || count == 0 || count > kMaxSubUnits) return 0;
  Message message;
  message.BeginEc(ec::kDataFormat);
  message.Put(8, count);
  // The low four bits flag the active inputs and the DSP gets their number: 0x0B gives 3.
  message.Put(12, static_cast<DWORD>(std::popcount(static_cast<unsigned>(active & 0x0F))));
  DWORD sum = 0;
  for (WORD i = 0; i < count; ++i) {
    WORD n1 = 0, shift = 0;
    if (!call.N1Word(kN1Value, i, &n1) || !call.N1Word(kN1Shift, i, &shift)) return 0;
    // Each entry gets the running total before it: sizes 3 and 5 give offsets 0 and 3, and 8 as
    // the total at +16.
    message.Put(20 + 12 * i, sum);
    // Shifting a 32-bit value by 32 or more is undefined, so such shifts give the largest divisor
    // instead.
    message.Put(24 + 12 * i, shift < 32 ? DWORD{1} << shift : std::numeric_limits<DWORD>::max());
    message.Put(28 + 12 * i, n1);
    sum += n1;
  }
  message.Put(16, sum);
  DWORD limiter = 0;
  GetPaceLimiter(&limiter);
  // Sixteen entries of 12 bytes from +20 end exactly here, at 212.
  message.Put(212, count * limiter);
  message.Send();
  return 1;
}

int DspEctStart(HANDLE driver) { return StartWith(driver, ec::kStart); }
int DspEctStartPlayBack(HANDLE driver) { return StartWith(driver, ec::kStartPlayBack); }

void DspEctStop() {
  SendBare(ec::kStop);
  SendBare(ec::kApply);
}
void DspEctStopPlayBack() { DspEctStop(); }

void DspEctStartSimulation() {
  DspEctStop();
  SendBare(ec::kSimulation);
  SendBare(ec::kApply);
}

void DspEctResetOverrun() { SendBare(ec::kResetOverrun); }
void DspEctResetSaturation() { SendBare(ec::kResetSaturation); }

// The size comes last in the call but first in the message.
int DspEctSetDataStorage(DWORD p1, DWORD p2, DWORD p3, DWORD p4, DWORD p5, DWORD p6, DWORD p7, DWORD p8, DWORD size) {
  Message message;
  message.BeginEc(ec::kDataStorage).Words({size, p1, p2, p3, p4, p5, p6, p7, p8}).Send();
  return 1;
}

TSEctDspLinkReturn DspEctSetRotationGain(DWORD group, WORD kind, WORD b, WORD c, double rotation, const double* gains) {
  Message message;
  message.BeginEc(ec::kRotationGain).Words({kind, group, b, c});
  // Kinds 3 and 4 send the header alone, so gains may be null for them; rotation is not read
  // either.
  if (!HeaderOnly(kind)) {
    if (!gains) return Status(kEctOutOfRange);
    double theta = EctReduceAngle(rotation);
    // Gains come in decibels: 0 gives a factor of 1, and 20 gives 10.
    double g1 = std::pow(10.0, 0.05 * gains[0]), g2 = std::pow(10.0, 0.05 * gains[1]);
    PutFixedPoints(message, 24,
                   {g1 * std::cos(theta), g1 * std::sin(theta), g2 * std::cos(theta), g2 * std::sin(theta)});
  }
  message.Send();
  return Status(kEctSent);
}

TSEctDspLinkReturn DspEctSetMix(DWORD group, WORD kind, const TEctMixDefinition* mix) {
  Message message;
  message.BeginEc(ec::kMix).Words({kind, group, 1});
  if (!HeaderOnly(kind)) {
    // Group 0 is refused only here, so the header-only kinds can still use it.
    if (group == 0) return Status(kEctNoGroup);
    if (kind > 4) return Status(kEctBadKind);
    // Written as !(gain >= 0) so that NaN is refused along with negative gains. Both gains are
    // checked even when a fixed gain replaces them.
    if (!mix || (mix->type != 1 && mix->type != 2) || !(mix->gain1 >= 0) || !(mix->gain2 >= 0)) {
      return Status(kEctOutOfRange);
    }
    // About 1.122, which is 1 dB by the conversion in DspEctSetRotationGain. The other gains of a
    // mix are used as plain factors.
    const double fixedGain = std::pow(10.0, 0.05);
    double g1 = mix->fixedGain1 == 1 ? fixedGain : mix->gain1;
    double g2 = mix->fixedGain2 == 1 ? fixedGain : mix->gain2;
    double t1 = EctReduceAngle(mix->rotation1), t2 = EctReduceAngle(mix->rotation2);
    message.Put(20, mix->type);
    message.Put(24, mix->secondType);
    message.Put(28, mix->firstSource);
    message.Put(32, mix->secondSource);
    // The second gain goes sine first.
    PutFixedPoints(message, 36, {g1 * std::cos(t1), g1 * std::sin(t1), g2 * std::sin(t2), g2 * std::cos(t2)});
  }
  message.Send();
  return Status(kEctSent);
}

// Sends one message per header entry, all with the same filter body. Kind 4 sends only the first
// entry and kind 3 needs no filter, so both accept a null one. The result words describe the
// filter as it was sent, after rounding.
TSEctDspLinkReturn DspEctSetFilter(const TEctCmdHeader* header, TEctFilterDefinition* filter) {
  if (!header) return Status(kEctOutOfRange);
  if (header->kind == 4) {
    const TEctCmdEntry& entry = header->entries[0];
    Message message;
    message.BeginEc(ec::kFilter).Words({4, entry.group, entry.first, entry.second}).Send();
    return Status(kEctSent);
  }
  if (header->kind == 0 || header->kind > 4) return Status(kEctOutOfRange);
  Message message;
  TSEctDspLinkReturn result{};
  if (header->kind != 3) {
    if (!filter) return Status(kEctOutOfRange);
    // The body is built before the header so that a bad filter returns with nothing sent. This
    // call may also change the caller's pairs.
    result = FilterBody(*filter, message);
    if (result.status != kEctSent) return result;
  }
  if (header->count > kEctMaxEntries) return Status(kEctOutOfRange);
  message.BeginEc(ec::kFilter);
  for (WORD i = 0; i < header->count; ++i) {
    const TEctCmdEntry& entry = header->entries[i];
    // An entry out of range is passed over without failing the call; the others are still sent.
    if (entry.second >= kEctMaxEntries) continue;
    message.Words({header->kind, entry.group, entry.first, entry.second});
    message.Send();
  }
  return result;
}

// Only a full definition is followed by an apply command; the header-only kinds end after their
// own message. All fields are checked before the first pair is put.
TSEctDspLinkReturn DspEctSetOffsetVector(DWORD group, WORD kind, DWORD vector, const TEctOffsetVectorDefinition* def) {
  if (vector > 2) return Status(kEctOutOfRange);
  Message message;
  message.BeginEc(ec::kOffsetVector).Words({kind, group, vector});
  if (HeaderOnly(kind)) {
    message.Send();
    return Status(kEctSent);
  }
  if (kind > 4) return Status(kEctBadKind);
  if (group == 0) return Status(kEctNoGroup);
  if (!def || def->count == 0 || def->count > kEctMaxEntries || def->mode1 < 1 || def->mode1 > 4 || def->mode2 < 1 ||
      def->mode2 > 4) {
    return Status(kEctOutOfRange);
  }
  message.Put(20, def->count);
  for (DWORD i = 0; i < def->count; ++i) {
    message.Put(24 + 8 * i, def->pairs[i][0]);
    message.Put(28 + 8 * i, def->pairs[i][1]);
  }
  // Pairs of 8 bytes from +24 have room for 64 before this word: 24 + 8 * 64 is 536.
  message.Put(536, def->mode1);
  message.Put(540, def->mode2);
  // Limited as LONG before the conversion, so that negative offsets keep their sign.
  message.Put(544, Signed(std::clamp<LONG>(def->offset1, -32768, 32767)));
  message.Put(548, Signed(std::clamp<LONG>(def->offset2, -32768, 32767)));
  message.Send();
  SendBare(ec::kApply);
  return Status(kEctSent);
}

// Lays out its pairs as DspEctSetOffsetVector does, but has no trailing fields and sends no apply
// command.
TSEctDspLinkReturn DspEctSetProbeBlock(DWORD group, WORD kind, DWORD block, const TEctProbeDefinition* def) {
  if (block > 5) return Status(kEctOutOfRange);
  Message message;
  message.BeginEc(ec::kProbeBlock).Words({kind, group, block});
  if (!HeaderOnly(kind)) {
    if (kind > 4) return Status(kEctBadKind);
    if (group == 0) return Status(kEctNoGroup);
    if (!def || def->count == 0 || def->count > kEctMaxEntries) return Status(kEctOutOfRange);
    message.Put(20, def->count);
    for (DWORD i = 0; i < def->count; ++i) {
      message.Put(24 + 8 * i, def->pairs[i][0]);
      message.Put(28 + 8 * i, def->pairs[i][1]);
    }
  }
  message.Send();
  return Status(kEctSent);
}

TSEctDspLinkReturn DspEctSetArea(DWORD group, WORD kind, DWORD area, const TEctAreaDefinition* def) {
  if (area > 1) return Status(kEctOutOfRange);
  Message message;
  message.BeginEc(ec::kArea).Words({kind, group, area});
  if (!HeaderOnly(kind)) {
    if (kind > 4) return Status(kEctBadKind);
    if (group == 0) return Status(kEctNoGroup);
    // The negated comparisons refuse NaN lengths too.
    if (!def || def->element > 64 || def->signalType > 3 || !(def->maxCloseLength <= kMaxAreaLength) ||
        !(def->defectThreshold <= kMaxAreaLength) || def->windowLength > kMaxAreaWindow) {
      return Status(kEctOutOfRange);
    }
    // Lengths are scaled, rounded by the added half and sent squared. A length of 1 gives
    // 2317.477, whose square is cut to 5370698.
    double a = std::fabs(def->maxCloseLength * kAreaScale + 0.5);
    double b = std::fabs(def->defectThreshold * kAreaScale + 0.5);
    message.Put(20, 1);
    message.Put(24, def->signalType);
    message.Put(28, def->element);
    message.Put(536, def->deglitch);
    message.Put(540, def->defectPoints);
    message.Put(544, def->windowLength);
    message.Put(548, TruncUnsigned(a * a));
    message.Put(552, TruncUnsigned(b * b));
  }
  message.Send();
  return Status(kEctSent);
}

// Kinds 1 and 2 both set one override, kind 3 clears one, and kind 4 clears all 64 with a message
// each. The index is checked for kind 4 as well, though it is not used there.
TSEctDspLinkReturn DspEctSetOveride(WORD kind, WORD index, short value) {
  if (index >= kOverrides) return Status(kEctOutOfRange);
  Message message;
  message.BeginEc(ec::kOverride);
  switch (kind) {
    case 1:
    case 2:
      message.Words({1, index, Signed(value)}).Send();
      break;
    case 3:
      message.Words({0, index, 0}).Send();
      break;
    case 4:
      for (WORD i = 0; i < kOverrides; ++i) message.Words({0, i, 0}).Send();
      break;
    default:
      return Status(kEctBadField);
  }
  return Status(kEctSent);
}

TSEctDspLinkReturn DspEctSetSaturationDetectConfig(const TDspEctSaturationDefinition* def) {
  if (!def) return Status(kEctOutOfRange);
  DWORD words[2] = {};
  for (DWORD g = 0; g < 16; ++g) {
    DWORD nibble = 0;
    // With flags of 0 or 1, each group takes four bits and eight groups fill a word. Flag 2 of
    // group 9 lands in words[1] as 4 << 4, or 0x40.
    for (DWORD k = 0; k < 4; ++k) nibble |= (def->flags[g][k] & 0xFFFF) << k;
    words[g / 8] |= nibble << (4 * (g % 8));
  }
  Message message;
  message.BeginEc(ec::kSaturation).Words({words[0], words[1]}).Send();
  return Status(kEctSent);
}

// All zones are checked in a first pass and laid out in a second, so one bad zone rejects the
// whole alarm. Kinds 3 and 4 need no definition.
TSEctDspLinkReturn DspEctSetAlarm(const TEctAlarmHdr* header, const TEctAlarmDefinition* def) {
  if (!header) return Status(kEctBadField);
  Message message;
  message.BeginEc(ec::kAlarm).Words({header->kind, header->alarm, 1});
  if (header->kind == 3 || header->kind == 4) {
    message.Send();
    return Status(kEctSent);
  }
  if (header->kind > 4) return Status(kEctBadKind);
  // The message holds 64 zones.
  if (!def || def->count == 0 || def->count > kEctMaxZones) return Status(kEctBadField);
  for (WORD i = 0; i < def->count; ++i) {
    const TEctAlarmZone& zone = def->zones[i];
    if (zone.value3 > 3 || zone.shape > 1) return Status(kEctBadField);
    // Widened before std::abs, because the lowest LONG has no positive counterpart.
    if (zone.shape == 1 && (std::abs(int64_t{zone.ring.radius[0]}) > kMaxRadius ||
                            std::abs(int64_t{zone.ring.radius[1]}) > kMaxRadius)) {
      return Status(kEctBadField);
    }
  }
  message.Put(20, def->count);
  message.Put(24, def->valueA);
  for (WORD i = 0; i < def->count; ++i) {
    const TEctAlarmZone& zone = def->zones[i];
    DWORD at = 28 + 40 * i;
    message.Put(at + 0, zone.value3);
    message.Put(at + 4, zone.value4);
    message.Put(at + 8, zone.value2);
    message.Put(at + 12, zone.value1);
    message.Put(at + 16, zone.shape);
    if (zone.shape == 0) {
      // Shape 0 uses the four words from +24 for coordinates; a ring uses the same words for its
      // angles and squared radii.
      for (DWORD k = 0; k < 4; ++k) message.Put(at + 24 + 4 * k, Signed(zone.coordinates[k]));
      continue;
    }
    message.Put(at + 32, Square(zone.ring.radius[0]));
    message.Put(at + 36, Square(zone.ring.radius[1]));
    LONG t1 = Tenths(zone.ring.angle[0]), t2 = Tenths(zone.ring.angle[1]);
    // A sector across 0 is turned to start at 0; the DSP gets the turn.
    DWORD turn = 0;
    // For 350 to 10 degrees, t1 is 3500 and t2 is 100: the turn is 100 and the sector becomes 0 to
    // 200.
    if (t1 > t2) {
      turn = static_cast<DWORD>(3600 - t1);
      t2 = t2 + 3600 - t1;
      t1 = 0;
    }
    message.Put(at + 20, turn);
    message.Put(at + 24, Signed(t1));
    message.Put(at + 28, Signed(t2));
  }
  // Zones of 40 bytes from +28 end at 2588 for 64 of them, below this fixed position.
  message.Put(2600, def->valueB);
  for (DWORD k = 0; k < 4; ++k) message.Put(2604 + 4 * k, def->c[k]);
  message.Send();
  return Status(kEctSent);
}

void DspEctResetAlarm(const TEctAlarmHdr* header) {
  if (!header) return;
  Message message;
  // The kind word is always 5; header->kind is not used.
  message.BeginEc(ec::kResetAlarm).Words({5, header->alarm, 1}).Send();
}

TSEctDspLinkReturn DspEctAlarmHardwareOutputDefine(WORD output, DWORD ledMask, int audioState, DWORD audioMask,
                                                   DWORD a, DWORD b) {
  if (output >= kAlarmOutputs) return Status(kEctOutOfRange);
  Message message;
  message.BeginEc(ec::kAlarmOutput)
      .Words({output, ledMask, 0, 0, static_cast<DWORD>(audioState), audioMask, a, b})
      .Send();
  return Status(kEctSent);
}

TSEctDspLinkReturn DspEctAlarmHardwareReset(WORD output) {
  if (output >= kAlarmOutputs) return Status(kEctOutOfRange);
  Message message;
  // Each output has its own word in the message, so output 3 is marked at +20.
  message.BeginEc(ec::kAlarmOutputReset).Put(8 + 4 * output, 1);
  message.Send();
  return Status(kEctSent);
}

TSEctDspLinkReturn DspEctAlarmBind(LONG first, int second, WORD output) {
  if (output >= kAlarmOutputs) return Status(kEctOutOfRange);
  Message message;
  message.BeginEc(ec::kAlarmBind).Words({0, Signed(first), 1, static_cast<DWORD>(second), output}).Send();
  return Status(kEctSent);
}

TSEctDspLinkReturn DspEctSetAnalog(DWORD kind, DWORD output, const TEctAnalogDefinition* def) {
  if (kind > 4) return Status(kEctBadField);
  Message message;
  message.BeginEc(ec::kAnalog).Words({kind, output, 1});
  // Only kinds below 3 carry a definition; for 3 and 4, def may be null.
  if (kind < 3) {
    if (!def || output > 1 || def->source > 1 || def->selector > 3) return Status(kEctBadField);
    message.Put(20, def->selector);
    message.Put(24, def->value);
    message.Put(28, def->source);
  }
  message.Send();
  return Status(kEctSent);
}

namespace {

// A bare request; the reply's word at +8 on success.
int RequestWord(DWORD code, DWORD* value) {
  // Cleared first, so a failed request leaves 0 rather than an old figure. A null value only tests
  // whether the DSP answers.
  if (value) *value = 0;
  Message request, reply;
  if (!request.BeginEc(code).Request(reply, kDspEcMessageSize)) return 0;
  if (value) *value = reply.Get(8);
  return 1;
}

}  // namespace

int DspEctGetDspVersion(DWORD* version) { return RequestWord(dspcode::kRequestVersion, version); }
int DspEctGetDspPlayBackCycles(DWORD* cycles) { return RequestWord(ec::kRequestPlayBackCycles, cycles); }

// Returns 0 on a failed request, with load untouched, and also when the cycle time is 0, with the
// times filled in but maxRate unchanged.
int DspEctGetCpuLoad(TDspEctCpuLoad* load) {
  if (!load) return 0;
  Message request, reply;
  if (!request.BeginEc(ec::kRequestCpuLoad).Request(reply, kDspEcMessageSize)) return 0;
  // Ticks of 20 ns, in milliseconds.
  for (DWORD k = 0; k < 6; ++k) load->time[k] = reply.Get(8 + 4 * k) * 2e-8 * 1000;
  double cycle = load->time[1] + load->time[4];
  if (cycle == 0) return 0;
  // Milliseconds per cycle become cycles per second: 0.25 ms in each of the two times gives about
  // 2000.
  load->maxRate = TruncUnsigned(1000 / cycle);
  return 1;
}

// Measures what the DSP can manage in simulation and sets the pace limiter to suit. The order
// matters: the sub-units' share is read before the limiter is changed, and the load is requested
// once simulation runs. The DSP is still in simulation on return; DspEctStart stops it before
// starting.
DWORD DspEctSetAcqRateLimiter(HANDLE driver, TEctAcqRateStatus* status) {
  DriverCall call(driver);
  BYTE first[4] = {};
  if (!call.Ask(kRateLimiterFirst, nullptr, 0, first, sizeof first)) return kEctRateDriverFailed;
  WORD count = 0;
  // Without sub-units there is no rate to share out.
  if (!call.SubUnits(&count) || count == 0) return kEctRateDriverFailed;
  DWORD limiter = 0;
  GetPaceLimiter(&limiter);
  DWORD perSubUnit = limiter / count;
  DspEctStartSimulation();
  TDspEctCpuLoad load{};
  // The result need not be checked: load starts at zero, so a failed request shows up as a rate of
  // 0 below.
  DspEctGetCpuLoad(&load);
  DWORD dspRate = load.maxRate;
  if (dspRate == 0) return kEctRateNoFigures;
  std::vector<BYTE> last(kRateLimiterLastSize);
  call.Ask(kRateLimiterLast, nullptr, 0, last.data(), kRateLimiterLastSize);
  DWORD applied = 0;
  TEctAcqRateStatus record{};
  // Requires 18 percent in reserve. With 10000 per sub-unit the limit is 11800: a DSP rate of
  // 12000 keeps 10000, while 9000 is cut to 9000 - 1500, or 7500.
  if (std::trunc(1.18 * perSubUnit) > dspRate) {
    // The DSP cannot keep up: run somewhat below what it manages.
    LONG reduced = TruncClamp(dspRate - 0.15 * perSubUnit, 1, std::numeric_limits<LONG>::max());
    SetPaceLimiter(static_cast<DWORD>(reduced));
    // Read back so that the record holds the rate in force, which may differ from the one asked
    // for.
    GetPaceLimiter(&applied);
    record = {{applied, applied, perSubUnit}};
  } else {
    SetPaceLimiter(perSubUnit);
    GetPaceLimiter(&applied);
    record = {{applied, dspRate, applied}};
  }
  if (status) *status = record;
  return 0;
}
