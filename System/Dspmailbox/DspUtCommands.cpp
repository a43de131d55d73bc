/*
 * Builds the ultrasonic command messages and sends them to the DSP, or exchanges a request for a
 * reply and unpacks it. Most functions lay their arguments out as 32-bit words from offset 8, in
 * the DSP's order, which often differs from the parameter order. The data format is the exception:
 * it queries the module driver for each sub-unit and context, sends a message per described
 * context and then one summary. Starting sends that format, the define-complete command and the
 * start command, in that order, and then waits for a version reply.
 */
#include "System/Dspmailbox/DspUtCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/DeviceIo.h"
#include "System/Boardio/Boardio.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"
#include "System/Dspmailbox/DspMessage.h"

namespace {

using dspmailbox::Message;

constexpr DWORD kViewWidth = 640;
constexpr DWORD kViewHeight = 400;
constexpr DWORD kPaletteSize = 256;
constexpr DWORD kAlarmOutputs = 16;
constexpr DWORD kSupportedQuantity = 16;

// Driver I/O controls that the data format reads.
constexpr DWORD kDriverInputSize = 2084;
constexpr DWORD kDriverOutputSize = 2068;
// The data format message has two word slots per sub-unit quantity, at 28 and 32 and at 36 and 40,
// so a third sub-unit would overwrite its neighbour.
constexpr DWORD kMaxSubUnits = 2;
// Board kind of the module identification record's first board descriptor, inside the module
// information reply (record at 540, descriptor 0 at 20 in it).
constexpr DWORD kFirstBoardType = 540 + 20;
constexpr BYTE kArray32FirstBoard = 10;

// The length comes from the code's table entry and not from the number of words given, so words
// left out of the list go out as zero.
void Send(DWORD code, std::initializer_list<DWORD> words = {}) {
  Message message;
  message.BeginUt(code).Words(words).Send();
}

// The version request that follows start and stop: it returns once the DSP has taken them.
void AwaitDsp() {
  DWORD version;
  DspGetDspVersion(&version);
}

// Toward zero, into a signed 32-bit word.
DWORD Truncate(double value) {
  // NaN would pass through the clamp unchanged, and converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // Clamping comes before the cast because an out-of-range conversion is undefined. So -2.7
  // becomes -2, sent as 0xFFFFFFFE, and 1e12 becomes 2147483647.
  double clamped = std::clamp(std::trunc(value), double{std::numeric_limits<int32_t>::min()},
                              double{std::numeric_limits<int32_t>::max()});
  return static_cast<DWORD>(static_cast<int32_t>(clamped));
}

// Copies the bytes because a field may lie at an unaligned offset, where a cast pointer would not
// be valid.
template <typename T>
T At(const BYTE* bytes, DWORD offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// One driver call. The reply buffer is cleared first, so a failed call leaves no stale values.
class Driver {
 public:
  explicit Driver(HANDLE handle) : m_handle(handle) {}

  // Returns false without a call for a null handle. The reply is zero after such a failure, so
  // Status() reads 0 as well; success needs both this result and the status. outputSize must not
  // exceed kDriverOutputSize.
  bool Call(DWORD code, const BYTE* input, DWORD inputSize, DWORD outputSize = kDriverOutputSize) {
    std::memset(m_reply, 0, sizeof m_reply);
    // DeviceIoControl requires this pointer when no OVERLAPPED is passed, even though the count is
    // not used.
    DWORD returned = 0;
    return m_handle && DeviceIoControl(m_handle, code, const_cast<BYTE*>(input), inputSize, m_reply,
                                       outputSize, &returned, nullptr);
  }
  // With the request header of `subUnit` and, from offset 20, first and last context and gate.
  bool CallFor(DWORD code, WORD subUnit, WORD context = 0, BYTE gate = 0, DWORD outputSize = kDriverOutputSize) {
    BYTE input[kDriverInputSize] = {};
    TAcqRequestHeader header{};
    header.size = kAcqHeaderSize;
    header.magic = kAcqHeaderMagic;
    header.version = 1;
    header.subUnit = subUnit;
    std::memcpy(input, &header, sizeof header);
    BYTE sum = 0;
    // Byte 16 carries the 8-bit sum of the 16 bytes before it, so the header must be complete
    // first. The sum wraps: 250 + 10 gives 4.
    for (int i = 0; i < 16; ++i) sum = static_cast<BYTE>(sum + input[i]);
    input[16] = sum;
    // The same context is written as first and last, which narrows the request to that one
    // context.
    std::memcpy(input + 20, &context, 2);
    std::memcpy(input + 22, &context, 2);
    input[24] = gate;
    return Call(code, input, kDriverInputSize, outputSize);
  }
  bool CallOk(DWORD code, WORD subUnit, WORD context = 0, BYTE gate = 0) {
    return CallFor(code, subUnit, context, gate) && Status() == 0;
  }
  DWORD Status() const { return At<DWORD>(m_reply, 0); }
  const BYTE* Reply() const { return m_reply; }

 private:
  HANDLE m_handle;
  BYTE m_reply[kDriverOutputSize];
};

// Gives 1 or 2, and 1 when the module information cannot be read, so callers can divide by it and
// index two-element arrays with anything below it.
DWORD SubUnitCount(Driver& driver) {
  if (!driver.Call(kAcqIoModuleInformation, nullptr, 0) || driver.Status() != 0) return 1;
  // Read everything before the second-sub-unit call replaces the reply.
  const BYTE* information = driver.Reply();
  // Must be read now, together with the capability below: `information` points into the driver's
  // reply buffer, which the next call clears.
  bool secondSubUnit = At<DWORD>(information, 0x30) != 0;
  // The 32-channel module keeps its context quantity where the others give their sub-units.
  DWORD capability = information[kFirstBoardType] == kArray32FirstBoard ? 1 : At<WORD>(information, 0x62);
  DWORD count = 1;
  if (secondSubUnit) {
    driver.CallFor(kAcqIoPrepareLinked, 0);
    count = 2;
  }
  // The larger of the two indications wins, within the limit: no second sub-unit flagged and a
  // capability of 4 gives 2, while a capability of 0 gives 1.
  return std::min(std::max(count, capability), kMaxSubUnits);
}

// The context's format into `message` (words it does not write keep the previous context's);
// false, with nothing written, when the driver could not describe the context.
bool ContextFormat(Driver& driver, Message& message, WORD m, WORD c, DWORD subUnits) {
  // `d` below points into the driver's reply, so everything needed from it has to be taken before
  // the next CallFor overwrites it. False is also returned for a context that is described but
  // inactive, and that one is still sent.
  if (!driver.CallOk(kAcqIoContextDescription, m, c, 2)) return false;
  const BYTE* d = driver.Reply();
  DWORD points = At<DWORD>(d, 8);
  BYTE kind = d[0x10];
  // A context counts as active through its points and kind, or further down through a gate whose
  // first byte is set.
  bool active = points > 0 && kind != 0;
  message.Put(16, points);
  message.Put(20, At<DWORD>(d, 0x0C));
  message.Put(24, kind);
  message.Put(28, d[0x11]);
  message.Put(32, d[0x12]);
  message.Put(40, d[0x13]);
  message.Put(44, d[0x14]);
  message.Put(48, At<WORD>(d, 0x16));
  // Sent less one; a byte of 0 wraps to 0xFFFFFFFF.
  message.Put(52, static_cast<DWORD>(d[0x15]) - 1);
  message.Put(56, At<DWORD>(d, 0x18));
  message.Put(12, c);
  for (DWORD gate = 0; gate < 3; ++gate) {
    // Three 16-byte driver entries, at 0x1C, 0x2C and 0x3C, map to 56-byte message blocks at 76,
    // 132 and 188.
    const BYTE* entry = d + 0x1C + 16 * gate;
    DWORD block = 76 + 56 * gate;
    // The low seven bits select the synchronisation and the top bit is a separate flag. A byte of
    // 0x82 gives sync 2, so the words at +4, +8 and +16 all become 1.
    BYTE sync = entry[1] & 0x7F;
    message.Put(block + 0, entry[0]);
    message.Put(block + 4, (sync == 1 || sync == 2) ? 1 : 0);
    if (sync == 1) message.Put(block + 8, 0);
    if (sync == 2) message.Put(block + 8, 1);
    message.Put(block + 12, m);
    message.Put(block + 16, entry[1] >> 7);
    message.Put(block + 36, At<DWORD>(entry, 4));
    message.Put(block + 40, At<DWORD>(entry, 8));
    message.Put(block + 48, At<WORD>(entry, 12));
    message.Put(block + 52, entry[3]);
    if (entry[0]) {
      // A single word shared by the three gates, so the last enabled gate decides it.
      message.Put(68, entry[2]);
      active = true;
    }
  }
  // The results of this and the next two queries are not tested. A call that cannot be made leaves
  // a zeroed reply, which reads as compression 0, not linked and gain 0.
  driver.CallFor(kAcqIoGetAScanCompression, m, c, 2);
  message.Put(36, At<DWORD>(driver.Reply(), 8));
  driver.CallFor(kAcqIoGetGate, m, c, 2);
  bool linked = At<DWORD>(driver.Reply(), 0x24) != 0;
  message.Put(60, linked ? 0xFFFFFFFF : 0);
  // The partner is the other sub-unit: with two, 0 links to 1 and 1 to 0. With a single sub-unit
  // the remainder is 0.
  message.Put(64, linked ? (m + 1) % subUnits : 0);
  driver.CallFor(kAcqIoGetGain, m, c, 2);
  message.Put(72, At<WORD>(driver.Reply(), 8));
  message.Put(0, dspcode::UtSize(dspcode::kContextFormat));
  message.Put(4, dspcode::kContextFormat);
  message.Send();
  return active;
}

}  // namespace

// The analog span goes out ahead of the init command. With a null driver the two physical
// addresses are sent as zero and the command still goes out.
void DspUtInit(HANDLE driver) {
  TSAnalogOutputBoardSpanConfig span{};
  GetAnalogOutputHardwareLimits(&span);
  Send(dspcode::kAnalogSpan, {span.lowestCode, span.zeroCode, span.highestCode});
  DWORD addresses[2] = {0, 0};
  if (driver) {
    DWORD returned = 0;
    DeviceIoControl(driver, kAcqIoPhysicalAddresses, nullptr, 0, addresses, sizeof addresses, &returned, nullptr);
  }
  DWORD bar0 = 0, bar1 = 0;
  GetFpgaIoBar(&bar0, &bar1);
  Send(dspcode::kInit, {addresses[0], addresses[1], bar0, bar1});
}

void DspUtDataFormat(HANDLE handle) {
  Driver driver(handle);
  // One message serves all the contexts on purpose, because words that ContextFormat leaves alone
  // carry over from the context before.
  Message message;
  DWORD subUnits = SubUnitCount(driver);
  DWORD contexts[kMaxSubUnits] = {};
  DWORD activeSubUnits = 0;
  for (WORD m = 0; m < subUnits; ++m) {
    WORD count = 0;
    // A failed query counts as no contexts, so the sub-unit is neither described nor counted as
    // active.
    if (driver.CallFor(kAcqIoGetParsingQuantity, m, 0, 0, sizeof count)) count = At<WORD>(driver.Reply(), 0);
    contexts[m] = count;
    message.Put(8, m);
    bool active = false;
    // `|=` evaluates its right side each time, so every context is sent. A short-circuiting ||
    // would stop sending after the first active one.
    for (WORD c = 0; c < count; ++c) active |= ContextFormat(driver, message, m, c, subUnits);
    if (active) ++activeSubUnits;
  }

  // Mode 2 sends the pace frequency in the pace word, and other modes send the limiter.
  BYTE mode = 0;
  GetPaceMode(&mode);
  DWORD pace = 0;
  if (mode == 2) {
    GetPaceFrequency(&pace);
  } else {
    GetPaceLimiter(&pace);
  }
  driver.Call(kAcqIoGetGeneralIoConfig, nullptr, 0);
  // The low three bits of reply byte 5; a query that could not be made gives 0.
  DWORD producers = driver.Reply()[5] & 7;

  // Removes the last context's words, which would otherwise remain in the slots that the summary
  // does not write. The summary goes last because the number of active sub-units is known only
  // after the loop.
  message.Clear();
  message.BeginUt(dspcode::kDataFormat).Words({activeSubUnits, contexts[0], contexts[1], pace, producers});
  for (WORD m = 0; m < subUnits; ++m) {
    driver.CallFor(kAcqIoSequenceDuration, m);
    // The duration must be copied before the synchronisation query below replaces the reply.
    message.Put(28 + 4 * m, At<DWORD>(driver.Reply(), 4));
    bool synchronised = driver.Call(kAcqIoGetSyncPeriod, nullptr, 0) && driver.Status() == 0 && driver.Reply()[4] != 0;
    message.Put(36 + 4 * m, synchronised ? 1 : 0);
  }
  message.Send();
}

void DspUtStart(HANDLE driver) {
  DspUtDataFormat(driver);
  Send(dspcode::kDefineComplete);
  Send(dspcode::kStart);
  AwaitDsp();
}

// Sends neither the data format nor define-complete, so the DSP starts on the definitions it
// already holds.
void DspUtQuickStart() {
  Send(dspcode::kStart);
  AwaitDsp();
}

void DspUtStop() {
  Send(dspcode::kStop);
  AwaitDsp();
}

void DspUtStartPlayback(HANDLE) { Send(dspcode::kStartPlayback); }

void DspUtPlayback(WORD a, DWORD b, DWORD c, DWORD d, DWORD e, DWORD f, WORD g) {
  Send(dspcode::kPlayback, {a, b, c, d, e, f, g});
}

void DspUtThicknessDefine(DWORD a, DWORD b, WORD c, WORD d, WORD e, WORD f, WORD g) {
  Send(dspcode::kThicknessDefine, {a, b, c, d, e, f, g});
}

void DspUtResetOverrun() { Send(dspcode::kResetOverrun); }

void DspUtLawFormationDefine(WORD first, WORD second, BYTE formation) {
  Send(dspcode::kLawFormationDefine, {formation, first, second});
}

void DspUtLawFormationTrackingDefine(BYTE formation, TDspTrackingMode mode, int flag, WORD firstLaw, WORD lastLaw) {
  Send(dspcode::kLawFormationTrackingDefine, {formation, firstLaw, lastLaw, static_cast<DWORD>(mode), static_cast<DWORD>(flag)});
}

void DspUtLawFormationRemove(BYTE formation) { Send(dspcode::kLawFormationRemove, {formation}); }
// 0xFFFFFFFF cannot be mistaken for a single formation, whose number is a byte and so at most
// 0xFF.
void DspUtLawFormationRemoveAllLaw() { Send(dspcode::kLawFormationRemove, {0xFFFFFFFF}); }
void DspUtSetExactRange(WORD a, WORD b, DWORD value) { Send(dspcode::kSetExactRange, {0, a, b, value}); }
void DspUtSetExactStart(WORD a, WORD b, DWORD value) { Send(dspcode::kSetExactStart, {0, a, b, value}); }

// Up to four 20-byte entries, at offsets 8, 28, 48 and 68. The first is always written and is the
// one that carries the size. The others need both a start and an end that are not zero, or their
// slot stays zeroed without moving the later ones.
void DspUtSetDataStorage(DWORD start1, DWORD start2, DWORD start3, DWORD start4, DWORD end1, DWORD end2,
                         DWORD end3, DWORD end4, DWORD size) {
  Message message;
  message.BeginUt(dspcode::kDataStorage);
  auto entry = [&message](DWORD index, DWORD kind, DWORD a, DWORD b, DWORD start, DWORD end) {
    DWORD offset = 8 + 20 * index;
    for (DWORD word : {kind, a, b, start, end}) {
      message.Put(offset, word);
      offset += 4;
    }
  };
  entry(0, 1, size, 50, start1, end1);
  if (start2 && end2) entry(1, 1, 0, 0, start2, end2);
  if (start3 && end3) entry(2, 3, 0, 0, start3, end3);
  if (start4 && end4) entry(3, 4, 0, 0, start4, end4);
  message.Send();
}

// Right and bottom are exclusive, so {0, 0, 640, 400} is accepted as the full view. An empty,
// inverted or overhanging rectangle returns false and sends nothing. The DSP gets width and height
// in place of the far corner.
bool DspUtViewPortDefine(WORD viewport, const RECT& rect, int flag) {
  if (rect.left < 0 || rect.top < 0 || rect.left >= rect.right || rect.top >= rect.bottom ||
      rect.right > static_cast<LONG>(kViewWidth) || rect.bottom > static_cast<LONG>(kViewHeight))
    return false;
  Send(dspcode::kViewPortDefine, {viewport, static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top),
                   static_cast<DWORD>(rect.right - rect.left), static_cast<DWORD>(rect.bottom - rect.top),
                   static_cast<DWORD>(flag)});
  return true;
}

// Also removes the scan whose number equals the viewport's.
void DspUtViewPortRemove(WORD viewport) {
  Send(dspcode::kViewPortRemove, {viewport});
  Send(dspcode::kScanRemove, {viewport});
}

// A null table sends the background with a count of 0, and entries past 256 are dropped. Colours
// start at offset 20, after the three leading words, so the last possible one lies at 1040, well
// inside the buffer.
void DspUtPaletteDefine(WORD palette, const DWORD* colors, WORD count, DWORD background) {
  DWORD used = colors ? std::min<DWORD>(count, kPaletteSize) : 0;
  Message message;
  message.BeginUt(dspcode::kPaletteDefine).Words({palette, DspColorWord(background), used});
  for (DWORD i = 0; i < used; ++i) message.Put(20 + 4 * i, DspColorWord(colors[i]));
  message.Send();
}

// Uses the palette command with the viewport as palette number and a fixed count of 12: the
// background, five curve colours, two constants and four scheme colours. The count has to match if
// an entry is added or removed.
void DspUtAScanSetColor(WORD viewport, DWORD curve1, DWORD curve2, DWORD curve3, DWORD curve4, DWORD curve5,
                        DWORD scheme1, DWORD scheme2, DWORD scheme3, DWORD scheme4, DWORD background) {
  DWORD bg = DspColorWord(background);
  // Two entries are fixed, already in the DSP's form: a red and a blue.
  Send(dspcode::kPaletteDefine,
       {viewport, bg, 12, bg, DspColorWord(curve1), DspColorWord(curve2), DspColorWord(curve3),
        DspColorWord(curve4), DspColorWord(curve5), 0x04F1, 0x3E08, DspColorWord(scheme1),
        DspColorWord(scheme2), DspColorWord(scheme3), DspColorWord(scheme4)});
}

void DspUtViewPortCalibrate(int value) { Send(dspcode::kViewPortCalibrate, {static_cast<DWORD>(value)}); }

// The definition follows the two numbers at offset 16. A null definition still sends the command,
// with those words zero.
void DspUtAScanDefine(WORD viewport, WORD scan, const TDspAScanDefine* define) {
  Message message;
  message.BeginUt(dspcode::kAScanDefine).Words({scan, viewport});
  if (define) std::memcpy(message.Bytes() + 16, define, sizeof *define);
  message.Send();
}

void DspUtSScanDefine(WORD viewport, WORD scan, WORD c, WORD d, int e, WORD f) {
  Send(dspcode::kSScanDefine, {scan, viewport, c, d, static_cast<DWORD>(e), f});
}

// The angle is in radians, as std::tan takes it, and its tangent is sent scaled by 2048. An angle
// of 0.5 has tangent 0.5463, giving 1118.8 and so the word 1118.
void DspUtLawDefine(WORD law, double angle, double time, double delay) {
  Send(dspcode::kLawDefine, {law, Truncate(std::tan(angle) * 2048), Truncate(time), 0, Truncate(delay)});
}

void DspDefineComplete() { Send(dspcode::kDefineComplete); }

void DspUtBScanDefine(WORD viewport, WORD scan, const TDspBScanDefine* define) {
  Message message;
  message.BeginUt(dspcode::kBScanDefine).Words({scan, viewport});
  if (define) std::memcpy(message.Bytes() + 16, define->words, sizeof define->words);
  message.Send();
}

void DspUtAScanReferenceAcquire(WORD viewport, WORD scan, int flag) {
  Send(dspcode::kAScanReferenceAcquire, {scan, viewport, static_cast<DWORD>(flag)});
}

void DspUtSScanZoom(WORD viewport, WORD scan, const int enabled[2], const WORD value[2], const LONG start[2],
                    const DWORD range[2]) {
  if (!enabled || !value || !start || !range) return;
  // A zero range is refused only on an enabled axis; a disabled axis may carry one. On refusal
  // nothing is sent and the caller is not told.
  if ((enabled[0] && range[0] == 0) || (enabled[1] && range[1] == 0)) return;
  Send(dspcode::kSScanZoom,
       {scan, viewport, static_cast<DWORD>(enabled[0]), value[0], static_cast<DWORD>(start[0]), range[0],
        static_cast<DWORD>(enabled[1]), value[1], static_cast<DWORD>(start[1]), range[1]});
}

void DspUtAScanReferenceDisplay(WORD viewport, WORD scan, int show) {
  Send(dspcode::kAScanReferenceDisplay, {scan, viewport, static_cast<DWORD>(show)});
}

void DspUtBScanUtAxisZoomDefine(WORD viewport, WORD scan, int enabled, DWORD start, DWORD end) {
  Send(dspcode::kBScanUtAxisZoom, {scan, viewport, static_cast<DWORD>(enabled), start, end});
}

void DspUtBScanScanAxisZoomDefine(WORD viewport, WORD scan, int enabled, DWORD start, DWORD end) {
  Send(dspcode::kBScanScanAxisZoom, {scan, viewport, static_cast<DWORD>(enabled), start, end});
}

void DspUtAScanUtAxisZoomDefine(WORD viewport, WORD scan, int enabled, DWORD start, DWORD end) {
  Send(dspcode::kAScanUtAxisZoom, {scan, viewport, static_cast<DWORD>(enabled), start, end});
}

// Start and end may be negative and travel as two's complement words: -100 is sent as 0xFFFFFF9C.
void DspUtAScanAmplitudeAxisZoomDefine(WORD viewport, WORD scan, int enabled, LONG start, LONG end) {
  Send(dspcode::kAScanAmplitudeZoom, {scan, viewport, static_cast<DWORD>(enabled), static_cast<DWORD>(start), static_cast<DWORD>(end)});
}

void DspUtDisplayErase() { Send(dspcode::kDisplayErase); }
void DspSetVIPHeight(DWORD height) { Send(dspcode::kVipHeight, {height}); }
void DspUTClearAllScans() { Send(dspcode::kClearAllScans); }

// In the message each condition follows its groups and flags, unlike in the parameter list. The
// eleven words end at offset 48, the words from 52 to 68 stay zero and `op` goes to 72.
void DspUtAlarmDefine(WORD alarm, int flag1a, WORD condition1, WORD group1a, WORD group1b, int flag1b, int flag2a,
                      WORD condition2, WORD group2a, WORD group2b, int flag2b, WORD op) {
  Message message;
  message.BeginUt(dspcode::kAlarmDefine).Words({alarm, static_cast<DWORD>(flag1a), group1a, group1b, static_cast<DWORD>(flag1b),
                                  condition1, static_cast<DWORD>(flag2a), group2a, group2b,
                                  static_cast<DWORD>(flag2b), condition2});
  message.Put(72, op);
  message.Send();
}

// Shares its code with DspUtAlarmDefine but has a length of its own, so it uses Begin with that
// constant and not the table's length.
void DspPXAlarmDefine(const TAlarmPxDefine* define) {
  Message message;
  message.Begin(dspcode::kPxAlarmDefineSize, dspcode::kAlarmDefine);
  if (define) std::memcpy(message.Bytes() + 8, define->words, sizeof define->words);
  message.Send();
}

void DspUtDataServerPipeDefine(int enable, DWORD pipe, DWORD words, DWORD latency, DWORD count0, DWORD area0,
                               DWORD count1, DWORD area1) {
  Send(dspcode::kDataServerPipeDefine,
       {static_cast<DWORD>(enable), pipe, words, latency, count0, area0, count1, area1});
}

void DspUtCScanProcessing(WORD context, const TDspCScanProcessing* setup) {
  Message message;
  message.BeginUt(dspcode::kCScanProcessing).Words({context});
  if (setup) std::memcpy(message.Bytes() + 12, setup->words, sizeof setup->words);
  message.Send();
}

// The setup is cleared before the request, so it reads as zeros when there is no reply. The reply
// holds the words from offset 8, whereas the defining command has them from 12, behind the
// context.
int DspUtRequestCScanProcessing(WORD context, TDspCScanProcessing* setup) {
  if (setup) std::memset(setup, 0, sizeof *setup);
  Message request, reply;
  if (!request.BeginUt(dspcode::kRequestCScanProcessing).Words({context}).Request(reply)) return 0;
  if (setup) std::memcpy(setup->words, reply.Bytes() + 8, sizeof setup->words);
  return 1;
}

void DspProdSetCGatePeakShifting(WORD shift) { Send(dspcode::kCGatePeakShifting, {shift}); }

void DspAlarmHardwareOutputDefine(WORD output, DWORD ledMask, int audioState, DWORD audioMask, DWORD a, DWORD b) {
  DspAlarmHardwareOutputDefine(output, 0, ledMask, audioState, audioMask, a, b);
}

// Takes finished LED and audio masks. The two zeros fill the TTL mask and buzzer words, which the
// overload below computes.
void DspAlarmHardwareOutputDefine(WORD output, int reserved, DWORD ledMask, int audioState, DWORD audioMask,
                                  DWORD a, DWORD b) {
  Send(dspcode::kAlarmOutputDefine, {output, ledMask, 0, 0, static_cast<DWORD>(audioState), audioMask, a, b,
                   static_cast<DWORD>(reserved)});
}

// Derives the masks from the requested states through the board library. Null arguments stand for
// zeroed settings. The buzzer and audio structures are written back after the library calls, so
// the caller sees the values actually used, while colour substitutions are not reported.
void DspAlarmHardwareOutputDefine(WORD output, int reserved, const TAlarmTTL* ttl, TAlarmBuzzer* buzzer,
                                  TAlarmAudio* audio, DWORD a, DWORD b, const TAlarmLED* led) {
  // Limiting to 16 keeps the loops inside the arrays even if the board reports more outputs.
  DWORD alarmOutputs = std::min<DWORD>(GetAlarmsOutQty(), kAlarmOutputs);
  DWORD ttlOutputs = std::min<DWORD>(GetTTLOutQty(), kAlarmOutputs);
  TAlarmLED leds = led ? *led : TAlarmLED{};
  TAlarmTTL ttls = ttl ? *ttl : TAlarmTTL{};
  std::fill(leds.colors + alarmOutputs, leds.colors + kAlarmOutputs, 0);
  std::fill(ttls.outputs + ttlOutputs, ttls.outputs + kAlarmOutputs, 0);

  DWORD ledMask = 0;
  for (DWORD i = 0; i < alarmOutputs; ++i) {
    BYTE color = leds.colors[i];
    auto supported = [](BYTE c) { return IsLedColorSupported(static_cast<eGeneralIoLedColors>(c)) != 0; };
    if (color == 1 && !supported(1)) color = 0;
    // Colours 2 and 3 fall back to colour 1, or to off when that is missing too. On a board that
    // supports colour 1 alone, a request for 3 lights 1.
    if ((color == 2 || color == 3) && !supported(color)) color = supported(1) ? 1 : 0;
    TSGeneralIoLedDef def{};
    def.alarmOutput = static_cast<uint8_t>(i);
    def.color = color;
    GetHardwareMaskForLed(&def);
    // One LED can need bits from both masks, and the outputs accumulate into a single word.
    ledMask |= def.maskA | def.maskB;
  }
  DWORD ttlMask = 0;
  for (DWORD i = 0; i < ttlOutputs; ++i) {
    TSGeneralIoTTLDef def{};
    def.ttlOutput = static_cast<uint8_t>(i);
    def.state = ttls.outputs[i];
    GetHardwareMaskForTTL(&def);
    ttlMask |= def.mask;
  }
  TAlarmAudio sound = audio ? *audio : TAlarmAudio{};
  DWORD audioMask = GetHardwareMaskForAudioOut(&sound.state, &sound.volume, &sound.frequency);
  if (audio) *audio = sound;
  int buzzerState = buzzer ? static_cast<int>(buzzer->state) : 0;
  GetHardwareMaskForBuzzerOut(&buzzerState);
  if (buzzer) buzzer->state = static_cast<DWORD>(buzzerState);
  Send(dspcode::kAlarmOutputDefine, {output, ledMask, ttlMask, static_cast<DWORD>(buzzerState), static_cast<DWORD>(sound.state),
                   audioMask, a, b, static_cast<DWORD>(reserved)});
}

void DspUtAlarmBind(WORD alarm, WORD output, int bound, DWORD value) {
  Send(dspcode::kAlarmBind, {alarm, output, static_cast<DWORD>(bound), value});
}

void DspPXUtAlarmBind(const TAlarmPxBinding* binding) {
  Message message;
  message.Begin(dspcode::kPxAlarmBindSize, dspcode::kAlarmBind);
  if (binding) std::memcpy(message.Bytes() + 8, binding->words, sizeof binding->words);
  message.Send();
}

// The message has one word per output, and the chosen one is set to 1: output 3 sets offset 20.
// For 16 or more none is set, yet the message is still sent.
void DspAlarmHardwareReset(WORD output) {
  Message message;
  message.BeginUt(dspcode::kAlarmOutputReset);
  if (output < kAlarmOutputs) message.Put(8 + 4 * output, 1);
  message.Send();
}

void DspAlarmHardwareTrig(WORD output) { Send(dspcode::kAlarmOutputTrigger, {output}); }

// Packs the state of two encoders into one message, with flag1 as bit 1 and flag2 as bit 0. The
// limits are multiplied by their encoder's scale and by 0.000001, then cut toward zero: a limit of
// 12345 with scale 1000 is 12.345 and is sent as 12. The direction words come last, after the
// limits.
void DspEncoderInfo(int flag1, int flag2, DWORD p3, LONG position1, LONG position2, DWORD scale1, DWORD value1,
                    LONG direction1, DWORD scale2, DWORD value2, LONG direction2, LONG limit1a, LONG limit1b,
                    LONG limit2a, LONG limit2b) {
  DWORD flags = (flag1 ? 2 : 0) + (flag2 ? 1 : 0);
  // Widened to 64 bits because the difference of two 32-bit limits can overflow. Limits of -50000
  // and 150000 span 200000, which gives 200 steps.
  int64_t span = static_cast<int64_t>(limit1b) - limit1a;
  DWORD steps = static_cast<DWORD>((span < 0 ? -span : span) / 1000);
  Send(dspcode::kEncoderInfo,
       {flags, 0, 0, p3 - 1, static_cast<DWORD>(position1), static_cast<DWORD>(position2), scale1, value1, scale2,
        value2, steps, Truncate(limit1a * double(scale1) * 0.000001), Truncate(limit1b * double(scale1) * 0.000001),
        Truncate(limit2a * double(scale2) * 0.000001), Truncate(limit2b * double(scale2) * 0.000001),
        static_cast<DWORD>(direction1), static_cast<DWORD>(direction2)});
}

void DspUtAnalogOutput(WORD output, WORD group, WORD data, WORD gate) {
  Send(dspcode::kAnalogOutput, {output, group, data, gate});
}

// Results the caller does not want may be null. Without a reply the outputs are left untouched.
int DspUtRequestSScanDimension(WORD viewport, LONG* a, LONG* b, DWORD* c, DWORD* d) {
  Message request, reply;
  if (!request.BeginUt(dspcode::kRequestSScanDimension).Words({viewport}).Request(reply)) return 0;
  if (a) *a = static_cast<LONG>(reply.Get(8));
  if (b) *b = static_cast<LONG>(reply.Get(12));
  if (c) *c = reply.Get(16);
  if (d) *d = reply.Get(20);
  return 1;
}

// Makes one exchange per law, with lastLaw included, and stores from index 0: laws 10 to 12 fill
// entries 0 to 2, so the arrays need lastLaw - firstLaw + 1 elements. A missing reply returns 0
// and leaves the points read so far in place. A first law above the last returns 1 without asking.
int DspUtRequestSScanCursors(WORD viewport, WORD firstLaw, WORD lastLaw, POINT* first, POINT* second) {
  // The counter is wider than WORD because with lastLaw 65535 a 16-bit one would wrap to 0 and the
  // loop would not end.
  for (DWORD law = firstLaw, index = 0; law <= lastLaw; ++law, ++index) {
    Message request, reply;
    if (!request.BeginUt(dspcode::kRequestSScanCursors).Words({viewport, law}).Request(reply)) return 0;
    if (first) first[index] = POINT{static_cast<LONG>(reply.Get(8)), static_cast<LONG>(reply.Get(12))};
    if (second) second[index] = POINT{static_cast<LONG>(reply.Get(16)), static_cast<LONG>(reply.Get(20))};
  }
  return 1;
}

int DspRequestViewPortImage(WORD viewport, DWORD value) {
  Message request, reply;
  return request.BeginUt(dspcode::kRequestViewPortImage).Words({viewport, value}).Request(reply) && reply.Get(8) != 0 ? 1 : 0;
}

// The position arrives as a signed count of millionths, so 2500000 becomes 2.5. Since 0.0 is also
// returned without a reply, `answered` is what tells the two apart.
double DspUtRequestBScanPosition(WORD viewport, BOOL* answered) {
  Message request, reply;
  bool ok = request.BeginUt(dspcode::kRequestBScanPosition).Words({viewport}).Request(reply);
  if (answered) *answered = ok ? TRUE : FALSE;
  return ok ? static_cast<int32_t>(reply.Get(8)) * 0.000001 : 0.0;
}

// The reply goes straight into the caller's buffer, which must be a full TDspCommand. The outcome
// of the exchange is not returned.
void DspUtRequestAScanEnvelope(WORD viewport, WORD b, TDspCommand* reply) {
  if (!reply) return;
  Message request;
  request.BeginUt(dspcode::kRequestAScanEnvelope).Words({viewport, 0, b});
  DSPRequest(request.Command(), reply, sizeof(TDspCommand));
}

// Only a reply word of exactly 1 counts as running; no reply reads as not running.
int DspRequestAcqRunning() {
  Message request, reply;
  return request.BeginUt(dspcode::kRequestAcqRunning).Request(reply) && reply.Get(8) == 1 ? 1 : 0;
}

int DspUtRequestAcqCaps(DWORD* a, DWORD* b, DWORD* c) {
  Message request, reply;
  if (!request.BeginUt(dspcode::kRequestAcqCaps).Request(reply)) return 0;
  if (a) *a = reply.Get(8);
  if (b) *b = reply.Get(12);
  if (c) *c = reply.Get(16);
  return 1;
}

// Zero can mean either no viewports or no reply.
WORD DspUtRequestViewPortQuantity() {
  Message request, reply;
  return request.BeginUt(dspcode::kRequestViewPortQuantity).Request(reply) ? static_cast<WORD>(reply.Get(8)) : 0;
}

// Clears the definition first, so a failed request leaves zeros and not the caller's earlier
// contents.
int DspPXRequestAlarmDefine(WORD a, WORD b, TAlarmPxDefine* define) {
  if (define) std::memset(define, 0, sizeof *define);
  Message request, reply;
  if (!request.BeginUt(dspcode::kRequestPxAlarmDefine).Words({a, b}).Request(reply)) return 0;
  if (define) std::memcpy(define->words, reply.Bytes() + 8, sizeof define->words);
  return 1;
}

namespace {
// Answers with the constant 16 without asking the DSP or the board, so the number of outputs
// actually fitted may differ.
void SupportedQuantity(DWORD* quantity) {
  if (quantity) *quantity = kSupportedQuantity;
}
}  // namespace

void DspGetSupportedAlarmQty(DWORD* quantity) { SupportedQuantity(quantity); }
void DspGetSupportedAlarmOutputQty(DWORD* quantity) { SupportedQuantity(quantity); }
void DspGetSupportedAnalogOutputQty(DWORD* quantity) { SupportedQuantity(quantity); }
void DspGetSupportedLedQty(DWORD* quantity) { SupportedQuantity(quantity); }
void DspGetSupportedTTLQty(DWORD* quantity) { SupportedQuantity(quantity); }
