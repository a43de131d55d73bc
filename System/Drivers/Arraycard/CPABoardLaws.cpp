// The phased-array codes: element calibration tables, transmit and receive elements, whole focal
// laws, summed gain, receiver filters, pulse widths, pulser voltage and the module information.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Drivers/Arraycard/CPABoard.h"

using acqdriver::AcqRequest;
using acqdriver::TakeRange;

namespace {

// Must agree with the 0x200000 step that LoadBoardCalibration uses to reach the same boards.
constexpr DWORD kBoardStride = 0x200000;
// This is the most the fields can hold: 1023 coarse steps of 100 plus 3 fine steps of 25. The
// receive limit stops two coarse steps lower, at 1021 * 100 + 75.
constexpr DWORD kLargestTransmitDelay = 102375;
constexpr DWORD kLargestReceiveDelay = 102175;
constexpr unsigned kChannels = 16;
constexpr unsigned kElementWords = 4;  // words 1..4
constexpr BYTE kOn = 1, kOff = 2, kRefused = 0;

// Delay fields of a channel word: coarse steps of 100 units and fine steps of 25.
struct DelayField {
  unsigned coarseShift, fineShift;
  DWORD largest;
};
// One channel word carries three settings side by side: transmit delay in bits 0-9 and 16-17,
// pulse width in bits 10-15 and 18-19, receive delay in bits 20-29 and 30-31. Each encoder clears
// only its own bits, so the directions can be changed separately.
constexpr DelayField kTransmitDelay{0, 16, kLargestTransmitDelay};
constexpr DelayField kReceiveDelay{20, 30, kLargestReceiveDelay};

// Too long a delay is cut to the largest, and the rest is rounded down to 25. A delay of 1260
// becomes 12 coarse and 2 fine steps, which DecodeDelay reads back as 1250.
DWORD EncodeDelay(DWORD word, const DelayField& f, DWORD delay) {
  delay = std::min(delay, f.largest);
  word &= ~((0x3FFu << f.coarseShift) | (0x3u << f.fineShift));
  return word | ((delay / 100) << f.coarseShift) | (((delay % 100) / 25) << f.fineShift);
}

DWORD DecodeDelay(DWORD word, const DelayField& f) {
  return ((word >> f.coarseShift) & 0x3FF) * 100 + ((word >> f.fineShift) & 3) * 25;
}

// The code must be at least 100, or the subtraction wraps; PaPulseWidthCode keeps to that. Its
// largest code, 4775, gives a coarse part of 46, which fits the six bits.
DWORD EncodeWidth(DWORD word, DWORD code) {
  word &= ~((0x3Fu << 10) | (0x3u << 18));
  return word | (((code - 100) / 100) << 10) | (((code % 100) / 25) << 18);
}

// The element bits run backwards through the words: elements 0-31 are in word 4 and 96-127 in word
// 1. Element 40 is bit 8 of word 3.
unsigned ElementWord(unsigned element) { return kElementWords - element / 32; }
DWORD ElementBit(unsigned element) { return 1u << (element % 32); }

// The summed gain by number of receive channels on (1 to 16, repeating).
constexpr WORD kAutomaticSum[16] = {241, 220, 185, 160, 140, 125, 112, 100,
                                    90,  81,  73,  65,  58,  52,  46,  40};

// The hardware revision picks between oldValue and newValue, and flag takes effect only on boards
// that use newValue.
struct PaFilterRow {
  DWORD filter, oldValue, newValue, flag, field;
};
// Kind 1 by value 1..11 (index 0 unused), then kinds 0, 2 and 3. The field is the context
// field that the general filter-by-kind code writes.
const PaFilterRow kPaKindOne[12] = {
    {0, 0, 0, 0, 0},    {0, 30, 30, 0, 1},  {1, 28, 28, 0, 1}, {1, 28, 28, 0, 1},
    {1, 28, 28, 0, 1},  {2, 28, 29, 0, 2},  {2, 28, 45, 1, 2}, {3, 28, 40, 1, 3},
    {4, 26, 34, 1, 3},  {6, 31, 41, 1, 0},  {7, 33, 43, 1, 0}, {7, 33, 43, 1, 0}};
const PaFilterRow kPaKindZero = {15, 0, 0, 0, 0};
const PaFilterRow kPaKindTwo = {5, 31, 36, 1, 0};
const PaFilterRow kPaKindThree = {7, 33, 41, 1, 0};

using K = CAcqBoard::ReplyKind;
using H = CAcqBoard::Handler;

}  // namespace

// clang-format off
const CAcqBoard::Code CPABoard::kPaCodes[] = {
    {kAcqIoSetElementTable, 128, 4, K::Status, static_cast<H>(&CPABoard::OnSetCalibration)},
    {kAcqIoGetElementTable, 0, 132, K::Status, static_cast<H>(&CPABoard::OnGetCalibration)},
    // The transmit element, pulse widths and voltage end with the PRF-changed word and the new
    // PRF, which the reported size carries.
    {kAcqIoSetTransmitElement, 13, 26, K::Status, static_cast<H>(&CPABoard::OnTransmitElement)},
    {kAcqIoGetTransmitElement, 4, 20, K::Status, static_cast<H>(&CPABoard::OnGetTransmitElement)},
    {kAcqIoSetReceiveElement, 9, 16, K::Status, static_cast<H>(&CPABoard::OnReceiveElement)},
    {kAcqIoGetReceiveElement, 4, 16, K::Status, static_cast<H>(&CPABoard::OnGetReceiveElement)},
    {kAcqIoSetSummedGain, 8, 12, K::Status, static_cast<H>(&CPABoard::OnSetSummedGain)},
    {kAcqIoGetSummedGain, 2, 12, K::Status, static_cast<H>(&CPABoard::OnGetSummedGain)},
    {kAcqIoClearFocalLaw, 2, 4, K::Status, static_cast<H>(&CPABoard::OnClearLaw)},
    {kAcqIoSetFocalLaw, sizeof(TAcqFocalLaw), 4 + sizeof(TAcqFocalLawReply), K::Status, static_cast<H>(&CPABoard::OnSetFocalLaw)},
    {kAcqIoGetFocalLaw, 2, 4 + sizeof(TAcqFocalLaw), K::Status, static_cast<H>(&CPABoard::OnGetFocalLaw)},
    {kAcqIoSetPaFilter, 8, 12, K::Status, static_cast<H>(&CPABoard::OnSetPaFilterKind)},
    {kAcqIoSetPaPulseWidths, 130, 142, K::Status, static_cast<H>(&CPABoard::OnSetPulseWidths)},
    {kAcqIoGetPaPulseWidths, 2, 134, K::Status, static_cast<H>(&CPABoard::OnGetPulseWidths)},
    {kAcqIoGetPaFilter, 2, 12, K::Status, static_cast<H>(&CPABoard::OnGetPaFilterKind)},
    {kAcqIoSetPaVoltage, 1, 14, K::Status, static_cast<H>(&CPABoard::OnSetVoltage)},
    {kAcqIoGetPaVoltage, 0, 5, K::Status, static_cast<H>(&CPABoard::OnGetVoltage)},
    {kAcqIoReserved08B1, 0, 4, K::Status, static_cast<H>(&CPABoard::OnPaNothing)},
    {kAcqIoPaInformation, 0, 2096, K::Status, static_cast<H>(&CPABoard::OnPaInformation)},
    {kAcqIoSelectMemoryWindow, 0, 4, K::Status, static_cast<H>(&CPABoard::OnPaFamily)},
};
// clang-format on

const CAcqBoard::Code* CPABoard::FindOwnCode(DWORD code) const {
  // The code's distance from the first row is used as the index, so rows must follow the numeric
  // order of the codes without gaps or repeats. A row added or dropped in the middle would send
  // every later code to the wrong handler.
  if (code < kPaCodes[0].code || code > std::end(kPaCodes)[-1].code) return nullptr;
  return &kPaCodes[code - kPaCodes[0].code];
}

// ---- registers and shared steps

DWORD CPABoard::BoardWord(unsigned board, unsigned context, unsigned word) const {
  return RegisterWord(board * kBoardStride + kPaContextBlocks + kPaContextBlockSize * context + 4 * word);
}

void CPABoard::SetBoardWord(unsigned board, unsigned context, unsigned word, DWORD value) {
  SetRegisterWord(board * kBoardStride + kPaContextBlocks + kPaContextBlockSize * context + 4 * word, value);
}

// The count comes from the phased-array record, so FillPhasedArrayRecord has to run first; until
// then it is 0 and each element would be refused.
WORD CPABoard::ElementCount() const {
  WORD count;
  std::memcpy(&count, m_paRecord + 26, sizeof count);
  return count;
}

bool CPABoard::ElementSharing() const {
  WORD sharing;
  std::memcpy(&sharing, m_paRecord + 24, sizeof sharing);
  return sharing == 1;
}

// A context the board can never have and one merely beyond the current quantity get different
// statuses, so the order of the tests matters.
DWORD CPABoard::ContextCheck(unsigned context) const {
  if (context >= kMaxContexts) return kAcqBadContext;
  if (context >= ContextQuantity(0)) return kAcqOutOfRange;
  return kAcqOk;
}

// Pulse width, transmit channels and voltage all enter PulserPowerLimit, so the handlers that
// change them end here, once the new values are in place. Without a change of frequency the two
// reply fields are not written.
void CPABoard::FrequencyTail(AcqRequest& r, DWORD changedAt, DWORD frequencyAt) {
  WORD frequency = 0;
  if (!ReapplyFrequency(&frequency)) return;
  r.Out<DWORD>(changedAt, 1);
  r.Out<WORD>(frequencyAt, frequency);
}

bool CPABoard::ReapplyFrequency(WORD* newFrequency) {
  double before = GetAppliedFrequency();
  double replied = 0;
  ApplyFrequency(0.0, &replied);
  double after = GetAppliedFrequency();
  // The output is written only on a change, so callers preset it. It is cut to a whole number but
  // never below 1: 99.9 is reported as 99 and 0.4 as 1.
  if (after == before) return false;
  *newFrequency = static_cast<WORD>(std::max(1.0, std::trunc(after)));
  return true;
}

// In automatic mode the gain argument is ignored and the gain follows the number of receive
// channels on, counted over the boards: 1 channel gives 241, 16 give 40, and none gives 0. Word 0
// must therefore be up to date before the call.
WORD CPABoard::ApplySummedGain(unsigned context, bool automatic, WORD gain) {
  m_sumAutomatic[context] = automatic ? 1 : 0;
  DWORD b = gain;
  if (automatic) {
    unsigned n = 0;
    for (unsigned board = 0; board < m_paBoardCount; ++board)
      n += std::popcount(BoardWord(board, context, 0) & 0xFFFF);
    b = n == 0 ? 0 : kAutomaticSum[(n - 1) % 16];
  }
  b = std::min<DWORD>(b, 400);
  // The gain in tenths of a dB becomes a factor where 128 means one: 40 gives 203, and the cap of
  // 400 gives 12800, within the 16 bits. The stored gain is computed back from the rounded
  // register, so it tells what was applied rather than what was asked.
  DWORD reg = static_cast<DWORD>(std::trunc(std::pow(10.0, b / 200.0) * 128 + 0.5));
  SetContextBits(0, context, 12, 0, 16, reg);
  m_sumGain[context] = static_cast<WORD>(std::trunc(200 * std::log10(reg / 128.0) + 0.5));
  return m_sumGain[context];
}

// The code may be overruled, so callers that report the voltage read bit 9 back. The rest of the
// register, with the context count in its low byte, is preserved.
void CPABoard::SetVoltageCode(DWORD code) {
  // A board with the high voltage only keeps it.
  if (m_hardwareRevision < kPaTwoVoltageRevision) code = 1;
  DWORD board = RegisterWord(kPaBoardRegisters);
  SetRegisterWord(kPaBoardRegisters, (board & ~(1u << 9)) | ((code ? 1u : 0u) << 9));
}

// ---- calibration tables

DWORD CPABoard::OnSetCalibration(AcqRequest& r) {
  // The pace is held so that no firing sees a half-written table. Only the table at 0x04 is
  // replaced; the one at 0x94 stays as loaded.
  PaceHold hold(*this);
  for (unsigned b = 0; b < m_paBoardCount; ++b) {
    for (unsigned i = 0; i < 128; i += 4)
      SetRegisterWord(b * kBoardStride + 0x04 + i, r.In<DWORD>(128 * b + i));
  }
  return kAcqOk;
}

DWORD CPABoard::OnGetCalibration(AcqRequest& r) {
  // The values come from the registers, not from a stored copy. Reply data starts at offset 4, as
  // in the other handlers here.
  for (unsigned b = 0; b < m_paBoardCount; ++b) {
    for (unsigned i = 0; i < 128; i += 4) r.Out<DWORD>(4 + 128 * b + i, RegisterWord(b * kBoardStride + 0x04 + i));
  }
  return kAcqOk;
}

// ---- single elements

DWORD CPABoard::ElementChange(AcqRequest& r, bool transmit) {
  // A transmit request has a pulse width between element and delay, which moves its later fields:
  // delay at 8 and action at 12, against 4 and 8 for receive. The reply offsets shift in the same
  // way.
  const unsigned context = r.In<WORD>(0);
  const unsigned element = r.In<WORD>(2);
  const DWORD width = transmit ? r.In<WORD>(4) : 0;
  const DWORD delay = r.In<DWORD>(transmit ? 8 : 4);
  const BYTE action = r.In<BYTE>(transmit ? 12 : 8);
  const DWORD stateAt = transmit ? 16 : 12;
  const DWORD delayAt = transmit ? 12 : 8;
  if (context >= kMaxContexts) return kAcqBadContext;
  if (element >= ElementCount()) return kAcqBadElement;
  if (context >= ContextQuantity(0)) return kAcqOutOfRange;
  r.Out<WORD>(4, static_cast<WORD>(context));
  r.Out<WORD>(6, static_cast<WORD>(element));
  // Action 0 changes nothing and returns before the pace is held, so acquisition is not disturbed.
  if (action == 0) {
    r.Out<BYTE>(stateAt, 0);
    return kAcqOk;
  }
  PaceHold hold(*this);
  // Elements 16 apart share a channel. With one board, element 40 uses channel 8, which is bit 24
  // of word 0 for transmit and bit 8 for receive.
  const unsigned k = element % kChannels;
  const unsigned b = BoardOf(element);
  const DWORD channelBit = 1u << (k + (transmit ? 16 : 0));
  const DelayField& field = transmit ? kTransmitDelay : kReceiveDelay;
  const bool channelOn = BoardWord(b, context, 0) & channelBit;

  auto encode = [&] {
    DWORD word = EncodeDelay(BoardWord(b, context, 5 + k), field, delay);
    if (transmit) {
      // One width is kept per context although every channel word has its own field, so the last
      // width set is the one reported and used for the power limit.
      m_pulseWidth[0][context] = static_cast<WORD>(width);
      word = EncodeWidth(word, PaPulseWidthCode(width));
    }
    SetBoardWord(b, context, 5 + k, word);
    // The reply decodes the word just written, so the caller learns the rounded delay.
    r.Out<DWORD>(delayAt, DecodeDelay(word, field));
    if (transmit) r.Out<WORD>(8, m_pulseWidth[0][context]);
    r.Out<BYTE>(stateAt, kOn);
  };
  // The element bit is changed on all boards alike, while the channel bit and the delay go only to
  // the board that owns the element.
  auto setElementEverywhere = [&](bool on) {
    for (unsigned board = 0; board < m_paBoardCount; ++board) {
      DWORD word = BoardWord(board, context, ElementWord(element));
      SetBoardWord(board, context, ElementWord(element), on ? word | ElementBit(element) : word & ~ElementBit(element));
    }
  };

  if (channelOn) {
    // A channel that is on belongs to the element whose bit is set. With element 8 on channel 8, a
    // request for element 24 is a conflict until element 8 has been switched off.
    if (!(BoardWord(b, context, ElementWord(element)) & ElementBit(element))) return kAcqElementConflict;
    if (action == 1) {
      encode();
    } else {
      setElementEverywhere(false);
      SetBoardWord(b, context, 0, BoardWord(b, context, 0) & ~channelBit);
      r.Out<BYTE>(stateAt, kOff);
    }
  } else {
    // On a channel that is off, only switching on makes sense; any other action is refused before
    // a register is written.
    if (action != 1) return kAcqElementChannelOff;
    setElementEverywhere(true);
    SetBoardWord(b, context, 0, BoardWord(b, context, 0) | channelBit);
    encode();
  }
  // A receive change alters the number of channels summed, so the gain is worked out again. This
  // returns the context to automatic even if OnSetSummedGain had fixed its gain.
  if (!transmit) ApplySummedGain(context, true, 0);
  if (transmit) {
    FrequencyTail(r, 20, 24);
  } else {
    // The frequency is re-applied here too, but the 16-byte receive reply has no field for it, so
    // the result is dropped.
    WORD frequency = 0;
    ReapplyFrequency(&frequency);
  }
  return kAcqOk;
}

DWORD CPABoard::ElementState(AcqRequest& r, bool transmit) {
  const unsigned context = r.In<WORD>(0);
  const unsigned element = r.In<WORD>(2);
  if (context >= kMaxContexts) return kAcqBadContext;
  if (element >= ElementCount()) return kAcqBadElement;
  if (context >= ContextQuantity(0)) return kAcqOutOfRange;
  const unsigned k = element % kChannels;
  const unsigned b = BoardOf(element);
  const DWORD word = BoardWord(b, context, 5 + k);
  const bool channelOn = BoardWord(b, context, 0) & (1u << (k + (transmit ? 16 : 0)));
  // An element counts as on only if both its channel and its own bit are on. When element 8 holds
  // channel 8, element 24 reads as off, though the delay in its reply is the one of the shared
  // channel.
  const bool elementOn = BoardWord(b, context, ElementWord(element)) & ElementBit(element);
  r.Out<WORD>(4, static_cast<WORD>(context));
  r.Out<WORD>(6, static_cast<WORD>(element));
  if (transmit) {
    r.Out<WORD>(8, m_pulseWidth[0][context]);
    r.Out<DWORD>(12, DecodeDelay(word, kTransmitDelay));
    r.Out<BYTE>(16, channelOn && elementOn ? 1 : 0);
  } else {
    r.Out<DWORD>(8, DecodeDelay(word, kReceiveDelay));
    r.Out<BYTE>(12, channelOn && elementOn ? 1 : 0);
  }
  return kAcqOk;
}

DWORD CPABoard::OnTransmitElement(AcqRequest& r) { return ElementChange(r, true); }
DWORD CPABoard::OnReceiveElement(AcqRequest& r) { return ElementChange(r, false); }
DWORD CPABoard::OnGetTransmitElement(AcqRequest& r) { return ElementState(r, true); }
DWORD CPABoard::OnGetReceiveElement(AcqRequest& r) { return ElementState(r, false); }

// ---- summed gain

DWORD CPABoard::OnSetSummedGain(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  const bool automatic = r.In<BYTE>(4) != 0;
  WORD applied = 0;
  // Each context may end with a different automatic gain; the reply carries that of the last one.
  for (unsigned c = first; c <= last; ++c) applied = ApplySummedGain(c, automatic, r.In<WORD>(6));
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
  r.Out<BYTE>(8, automatic ? 1 : 0);
  r.Out<WORD>(10, applied);
  return kAcqOk;
}

DWORD CPABoard::OnGetSummedGain(AcqRequest& r) {
  const unsigned c = r.In<WORD>(0);
  if (c >= kMaxContexts) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(c));
  r.Out<WORD>(6, static_cast<WORD>(c));
  r.Out<BYTE>(8, m_sumAutomatic[c]);
  const DWORD reg = ContextBits(0, c, 12, 0, 16);
  // A register of 0 is answered as 0 because its logarithm is not finite. Values below 128 give a
  // negative gain, which goes through int since a negative double cannot be converted straight to
  // an unsigned type.
  const double gain = reg ? std::trunc(200 * std::log10(reg / 128.0) + 0.5) : 0;
  r.Out<WORD>(10, static_cast<WORD>(static_cast<int>(gain)));
  return kAcqOk;
}

// ---- whole focal laws

DWORD CPABoard::OnClearLaw(AcqRequest& r) {
  // Contexts beyond the current quantity are accepted too. The stored pulse width is left alone,
  // so a later focal law still uses it.
  const unsigned c = r.In<WORD>(0);
  if (c >= kMaxContexts) return kAcqBadContext;
  for (unsigned b = 0; b < m_paBoardCount; ++b)
    for (unsigned w = 0; w < kPaContextWords; ++w) SetBoardWord(b, c, w, 0);
  return kAcqOk;
}

DWORD CPABoard::OnSetFocalLaw(AcqRequest& r) {
  TAcqFocalLawReply reply{};
  // The request is copied into the reply and edited there, so the caller gets its own law back
  // with delays, gains and states as applied.
  std::memcpy(&reply.law, r.Input(), sizeof reply.law);
  TAcqFocalLaw& law = reply.law;
  const unsigned context = law.context;
  if (DWORD status = ContextCheck(context)) return status;
  PaceHold hold(*this);
  std::memset(law.reserved, 0, sizeof law.reserved);
  const unsigned count = ElementCount();
  const bool sharing = ElementSharing();
  TAcqFocalLawEntry* tx = law.transmit;
  TAcqFocalLawEntry* rx = law.receive;
  auto on = [](const TAcqFocalLawEntry& e) { return e.state == kOn; };

  // The law counts as one set of elements when the first entries match and no entry that is on in
  // both directions names two elements.
  bool same = tx[0].element == rx[0].element;
  for (unsigned j = 0; j < kAcqFocalLawEntries && same; ++j)
    if (on(tx[j]) && on(rx[j]) && tx[j].element != rx[j].element) same = false;
  law.sameElements = same ? 1 : 0;

  // Checks: refused entries are marked in their own table, so that the states of the request
  // still say which entries were on.
  bool refusedTx[kAcqFocalLawEntries] = {}, refusedRx[kAcqFocalLawEntries] = {};
  for (unsigned b = 0; b < m_paBoardCount; ++b) {
    if (same) {
      // A channel can serve one element per law. Elements 3 and 19 both need channel 3, so the
      // later entry is refused, and in this mode it is refused for both directions.
      bool marked[kChannels] = {};
      for (unsigned j = 0; j < kAcqFocalLawEntries; ++j) {
        if (!on(tx[j]) && !on(rx[j])) continue;
        bool refuse = (on(tx[j]) && on(rx[j]) && tx[j].element != rx[j].element) || tx[j].element >= count ||
                      (on(rx[j]) && rx[j].element >= count);
        if (!refuse) {
          const unsigned element = on(tx[j]) ? tx[j].element : rx[j].element;
          if (BoardOf(element) == b) {
            if (marked[element % kChannels]) refuse = true;
            else marked[element % kChannels] = true;
          }
        }
        if (refuse) refusedTx[j] = refusedRx[j] = true;
      }
      continue;
    }
    // With separate elements each direction has its own marks, so transmit on 3 and receive on 19
    // may both use channel 3. The notes remember which element took the channel, with -1 for none.
    bool txMark[kChannels] = {}, rxMark[kChannels] = {};
    int txNote[kChannels], rxNote[kChannels];
    std::fill(std::begin(txNote), std::end(txNote), -1);
    std::fill(std::begin(rxNote), std::end(rxNote), -1);
    for (unsigned j = 0; j < kAcqFocalLawEntries; ++j) {
      if (on(tx[j])) {
        const unsigned e = tx[j].element;
        if (e >= count) {
          refusedTx[j] = true;
          continue;
        }
        if (BoardOf(e) == b) {
          txNote[e % kChannels] = static_cast<int>(e);
          if (txMark[e % kChannels]) {
            refusedTx[j] = true;
            continue;
          }
          txMark[e % kChannels] = true;
        }
      }
      if (on(rx[j])) {
        const unsigned e = rx[j].element;
        if (e >= count) {
          refusedRx[j] = true;
          continue;
        }
        if (BoardOf(e) != b) continue;
        rxNote[e % kChannels] = static_cast<int>(e);
        if (rxMark[e % kChannels]) {
          refusedRx[j] = true;
          continue;
        }
        rxMark[e % kChannels] = true;
        // A board with element sharing needs the same element for both directions of a channel, so
        // here transmit on 3 with receive on 19 is refused.
        if (sharing) {
          for (unsigned k = 0; k < kChannels; ++k)
            if (txMark[k] && rxMark[k] && txNote[k] != rxNote[k]) refusedRx[j] = true;
        }
      }
    }
  }
  bool anyRefused = false;
  for (unsigned j = 0; j < kAcqFocalLawEntries; ++j) {
    // The refused state also makes on() false, which keeps the entry out of the register images
    // below.
    if (refusedTx[j]) tx[j].state = kRefused;
    if (refusedRx[j]) rx[j].state = kRefused;
    anyRefused = anyRefused || refusedTx[j] || refusedRx[j];
  }

  // Without sharing, receive elements are not stored one by one but follow from the transmit
  // elements by a fixed distance. First elements 0 and 64 give an offset of 64.
  const int offset = sharing ? 0 : static_cast<int>(rx[0].element) - static_cast<int>(tx[0].element);
  SetContextBits(0, context, 14, 8, 1, !sharing && rx[0].element != tx[0].element ? 1 : 0);

  // Refused entries do not stop the law: the others are written and the full reply is filled,
  // along with the error status.
  DWORD status = anyRefused ? kAcqBadElement : kAcqOk;
  const WORD width = m_pulseWidth[0][context];
  const DWORD widthCode = PaPulseWidthCode(width);
  for (unsigned b = 0; b < m_paBoardCount; ++b) {
    // The block is built from zero and written whole, so nothing of the previous law survives in
    // this context.
    DWORD image[kPaContextWords] = {};
    for (unsigned j = 0; j < kAcqFocalLawEntries; ++j) {
      if (on(tx[j]) && BoardOf(tx[j].element) == b) {
        const unsigned e = tx[j].element, k = e % kChannels;
        image[ElementWord(e)] |= ElementBit(e);
        image[0] |= 1u << (16 + k);
        image[5 + k] = EncodeWidth(EncodeDelay(image[5 + k], kTransmitDelay, tx[j].delay), widthCode);
        tx[j].delay = DecodeDelay(image[5 + k], kTransmitDelay);
        tx[j].value = width;
      }
      if (on(rx[j]) && BoardOf(rx[j].element) == b) {
        const unsigned e = rx[j].element, k = e % kChannels;
        image[0] |= 1u << k;
        // In the offset case only the transmit bits are set; setting receive bits as well would
        // make them look like transmit elements when the law is read back.
        if (same || sharing) image[ElementWord(e)] |= ElementBit(e);
        // Starts from the word the transmit half may already have filled, so both delays end up in
        // it.
        image[5 + k] = EncodeDelay(image[5 + k], kReceiveDelay, rx[j].delay);
        rx[j].delay = DecodeDelay(image[5 + k], kReceiveDelay);
        rx[j].value = static_cast<WORD>(ApplyGain(0, context, rx[j].value));
      }
    }
    // A negative offset is stored in two's complement, -64 as 0xFFFFFFC0, and OnGetFocalLaw takes
    // the low 16 bits as a signed number. Only board 0 holds it.
    image[21] = b == 0 ? static_cast<DWORD>(offset) : 0;
    for (unsigned w = 0; w < kPaContextWords; ++w) SetBoardWord(b, context, w, image[w]);
  }

  // Has to follow the register writes, because the gain counts the receive channels now on.
  reply.summedGain = ApplySummedGain(context, true, 0);
  WORD frequency = 0;
  if (ReapplyFrequency(&frequency)) {
    reply.frequencyChanged = 1;
    reply.newFrequency = frequency;
  }
  r.OutBytes(4, &reply, sizeof reply);
  return status;
}

DWORD CPABoard::OnGetFocalLaw(AcqRequest& r) {
  const unsigned context = r.In<WORD>(0);
  if (DWORD status = ContextCheck(context)) return status;
  TAcqFocalLaw law{};
  law.context = static_cast<WORD>(context);
  const WORD gain = static_cast<WORD>(ReadGain(0, context));
  const WORD width = m_pulseWidth[0][context];
  const unsigned entries = kChannels * m_paBoardCount;
  const auto o = static_cast<INT16>(BoardWord(0, context, 21) & 0xFFFF);
  law.sameElements = o == 0 ? 1 : 0;
  // The distance between elements is reduced to a distance between channels: with one board an
  // offset of 20 shifts by 4, so transmit element 5 on channel 5 pairs with receive element 25 on
  // channel 9.
  const unsigned a = static_cast<unsigned>(std::abs(o)) % entries;
  TAcqFocalLawEntry* tx = law.transmit;
  TAcqFocalLawEntry* rx = law.receive;

  for (unsigned m = 0; m < m_paBoardCount; ++m) {
    const DWORD channels = BoardWord(m, context, 0);
    for (unsigned k = 0; k < kChannels; ++k) {
      const unsigned n = kChannels * m + k;
      const DWORD word = BoardWord(m, context, 5 + k);
      const bool txOn = channels & (1u << (16 + k));
      const bool rxOn = channels & (1u << k);
      tx[n].state = txOn ? kOn : kOff;
      if (txOn) {
        tx[n].value = width;
        tx[n].delay = DecodeDelay(word, kTransmitDelay);
      }
      rx[n].state = rxOn ? kOn : kOff;
      if (rxOn) {
        rx[n].value = gain;
        rx[n].delay = DecodeDelay(word, kReceiveDelay);
      }
    }
  }
  // Elements: the first element of the channel that is on, the other direction shifted by the
  // receive element offset.
  for (unsigned m = 0; m < m_paBoardCount; ++m) {
    const DWORD channels = BoardWord(m, context, 0);
    for (unsigned k = 0; k < kChannels; ++k) {
      const unsigned n = kChannels * m + k;
      const bool positive = o >= 0;
      if (positive ? !(channels & (1u << (16 + k))) : !(channels & (1u << k))) continue;
      // Tries the elements wired to the channel in steps of the channel count. A negative offset
      // walks the receive channels instead: with -20 and channel 5 it starts at 9, finds bit 25
      // set, and gives receive entry 5 element 5 and transmit entry 9 element 25.
      for (unsigned e = k + kChannels * m + (positive ? 0 : a); e < 128; e += entries) {
        if (!(BoardWord(m, context, ElementWord(e)) & ElementBit(e))) continue;
        if (positive) {
          tx[n].element = static_cast<WORD>(e);
          if (n + a < kAcqFocalLawEntries) rx[n + a].element = static_cast<WORD>(o + static_cast<int>(e));
        } else {
          rx[n].element = static_cast<WORD>(static_cast<int>(e) + o);
          if (n + a < kAcqFocalLawEntries) tx[n + a].element = static_cast<WORD>(e);
        }
        break;
      }
    }
  }
  // Entries that are on, packed in element order; of several on one element, the last.
  auto pack = [](TAcqFocalLawEntry* list) {
    std::vector<TAcqFocalLawEntry> kept;
    for (unsigned j = 0; j < kAcqFocalLawEntries; ++j)
      if (list[j].state == kOn) kept.push_back(list[j]);
    // The sort must be stable: equal elements then stay in table order, so replacing the kept
    // entry leaves the last one.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const TAcqFocalLawEntry& x, const TAcqFocalLawEntry& y) { return x.element < y.element; });
    std::vector<TAcqFocalLawEntry> unique;
    for (const TAcqFocalLawEntry& entry : kept) {
      if (!unique.empty() && unique.back().element == entry.element)
        unique.back() = entry;
      else
        unique.push_back(entry);
    }
    // Entries behind the packed ones become empty. Position no longer means channel after this, so
    // it runs only once the elements are filled in.
    std::fill(list, list + kAcqFocalLawEntries, TAcqFocalLawEntry{});
    std::copy(unique.begin(), unique.end(), list);
  };
  pack(tx);
  pack(rx);
  r.OutBytes(4, &law, sizeof law);
  return kAcqOk;
}

// ---- filters, pulse widths, voltage

DWORD CPABoard::OnSetPaFilterKind(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  const WORD kind = r.In<WORD>(4), value = r.In<WORD>(6);
  // The echo is written before the checks, so a refused request still gets its range and kind
  // back.
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
  r.Out<WORD>(8, kind);
  r.Out<WORD>(10, value);
  const PaFilterRow* row = nullptr;
  if (kind == 0) row = &kPaKindZero;
  else if (kind == 2) row = &kPaKindTwo;
  else if (kind == 3) row = &kPaKindThree;
  else if (kind == 1) {
    // The value selects a row only for kind 1; the other kinds have one fixed row and merely store
    // the value for reading back.
    if (value < 1 || value > 11) {
      r.Out<WORD>(10, 0);
      return kAcqBadSmoothing;
    }
    row = &kPaKindOne[value];
  } else {
    return kAcqBadRectification;
  }
  const bool recent = m_hardwareRevision >= 67;
  for (unsigned c = first; c <= last; ++c) {
    m_filterKind[0][c] = kind;
    m_filterValue[0][c] = value;
    // For kind 1 with value 6 a board from revision 67 on gets filter 2 with 45 and the flag set,
    // an older one filter 2 with 28 and the flag clear.
    WriteReceiverFilter(0, c, row->filter, recent ? row->newValue : row->oldValue);
    SetContextBits(0, c, 6, 25, 2, row->field);
    SetContextBits(0, c, 11, 31, 1, row->flag && recent ? 1 : 0);
  }
  return kAcqOk;
}

DWORD CPABoard::OnGetPaFilterKind(AcqRequest& r) {
  const unsigned c = r.In<WORD>(0);
  if (c >= kMaxContexts) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(c));
  r.Out<WORD>(6, static_cast<WORD>(c));
  r.Out<WORD>(8, m_filterKind[0][c]);
  r.Out<WORD>(10, m_filterValue[0][c]);
  return kAcqOk;
}

DWORD CPABoard::OnSetPulseWidths(AcqRequest& r) {
  const unsigned context = r.In<WORD>(0);
  if (DWORD status = ContextCheck(context)) return status;
  PaceHold hold(*this);
  for (unsigned m = 0; m < m_paBoardCount; ++m) {
    const DWORD channels = BoardWord(m, context, 0);
    for (unsigned k = 0; k < kChannels; ++k) {
      // Widths for channels that do not transmit are skipped. If none transmits, the stored width
      // stays and is what the reply repeats.
      if (!(channels & (1u << (16 + k)))) continue;
      // The widths follow the context word in channel order, so channel 3 of the first board is
      // read at offset 8.
      const WORD width = r.In<WORD>(2 + 2 * (kChannels * m + k));
      m_pulseWidth[0][context] = width;
      SetBoardWord(m, context, 5 + k, EncodeWidth(BoardWord(m, context, 5 + k), PaPulseWidthCode(width)));
    }
  }
  r.Out<WORD>(4, static_cast<WORD>(context));
  for (unsigned n = 0; n < kAcqFocalLawEntries; ++n) r.Out<WORD>(6 + 2 * n, m_pulseWidth[0][context]);
  FrequencyTail(r, 136, 140);
  return kAcqOk;
}

DWORD CPABoard::OnGetPulseWidths(AcqRequest& r) {
  const unsigned context = r.In<WORD>(0);
  if (context >= kMaxContexts) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(context));
  for (unsigned n = 0; n < kAcqFocalLawEntries; ++n) r.Out<WORD>(6 + 2 * n, m_pulseWidth[0][context]);
  return kAcqOk;
}

DWORD CPABoard::OnSetVoltage(AcqRequest& r) {
  SetVoltageCode(r.In<BYTE>(0));
  // Read back from the register because SetVoltageCode may have kept the high voltage against the
  // request.
  r.Out<BYTE>(4, static_cast<BYTE>((RegisterWord(kPaBoardRegisters) >> 9) & 1));
  FrequencyTail(r, 8, 12);
  return kAcqOk;
}

DWORD CPABoard::OnGetVoltage(AcqRequest& r) {
  r.Out<BYTE>(4, static_cast<BYTE>((RegisterWord(kPaBoardRegisters) >> 9) & 1));
  return kAcqOk;
}

DWORD CPABoard::OnPaNothing(AcqRequest&) { return kAcqOk; }

DWORD CPABoard::OnPaInformation(AcqRequest& r) {
  r.OutBytes(4, &m_capabilities, sizeof m_capabilities);
  // The offsets are fixed by the reply layout: the record's 100 bytes end at 640, exactly where
  // the module information starts, so a larger record would be overwritten by it.
  r.OutBytes(540, m_paRecord, sizeof m_paRecord);
  r.OutBytes(640, m_moduleInformation, sizeof m_moduleInformation);
  r.OutBytes(976, m_boardRecords, sizeof m_boardRecords);
  return kAcqOk;
}

// The 1 is the handler's result; no reply data is written.
DWORD CPABoard::OnPaFamily(AcqRequest&) { return 1; }
