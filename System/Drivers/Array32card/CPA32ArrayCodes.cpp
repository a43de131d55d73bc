// The phased-array I/O controls of the 32-channel module: elements, beams, sum gain, filters,
// pulse widths, pulser voltage, capabilities and the board-memory window.
#include <algorithm>
#include <bit>
#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Array32card/BeamFormat.h"
#include "System/Drivers/Array32card/CPA32DriverContext.h"

using acqdriver::AcqRequest;
using acqdriver::TakeContext;
using acqdriver::TakeEchoedRange;
using acqdriver::TakeRange;

namespace {

// Beam record of the senders.
constexpr DWORD kTxEntries = 4, kRxEntries = 772, kEntrySize = 12, kEntries = 64;
// Both lists hold 64 entries of 12 bytes: transmit from 4 to 771, receive from 772 to 1539. The
// pairing word follows at 1540 and four DWORDs at 1544, which ends the record at 1560 bytes.
constexpr DWORD kPairing = 1540, kBeamWords = 1544;

}  // namespace

using namespace beamformat;

using K = CAcqBoard::ReplyKind;
// The cast turns a member pointer of this class into the base's handler type, which is valid only
// while the table is used on a CPA32DriverContext object.
#define H(name) static_cast<CAcqBoard::Handler>(&CPA32DriverContext::name)

// clang-format off
const CAcqBoard::Code CPA32DriverContext::kPaCodes[] = {
    {kAcqIoSetElementTable, 128, 4, K::Status, H(OnWriteElementTable)},
    {kAcqIoGetElementTable, 0, 132, K::Status, H(OnReadElementTable)},
    // The PRF-changed word and the new PRF follow the element's answer: the reply reports them.
    {kAcqIoSetTransmitElement, 13, 26, K::Status, H(OnTransmitElement)},
    {kAcqIoGetTransmitElement, 4, 20, K::Status, H(OnReadTransmitElement)},
    {kAcqIoSetReceiveElement, 9, 16, K::Status, H(OnReceiveElement)},
    {kAcqIoGetReceiveElement, 4, 16, K::Status, H(OnReadReceiveElement)},
    {kAcqIoSetSummedGain, 8, 12, K::Status, H(OnSumGain)},
    {kAcqIoGetSummedGain, 2, 12, K::Status, H(OnReadSumGain)},
    {kAcqIoClearFocalLaw, 2, 4, K::Status, H(OnClearBeam)},
    {kAcqIoSetFocalLaw, 1560, 1576, K::Status, H(OnWholeBeam)},
    {kAcqIoGetFocalLaw, 2, 1564, K::Status, H(OnReadWholeBeam)},
    {kAcqIoSetPaFilter, 8, 12, K::Status, H(OnPaFilter)},
    // The PRF tail follows the widths and the index: the reply reports it.
    {kAcqIoSetPaPulseWidths, 130, 142, K::Status, H(OnPulseWidth)},
    {kAcqIoGetPaPulseWidths, 2, 134, K::Status, H(OnReadPulseWidth)},
    {kAcqIoGetPaFilter, 2, 12, K::Status, H(OnReadPaFilter)},
    {kAcqIoSetPaVoltage, 1, 14, K::Status, H(OnPaVoltage)},
    {kAcqIoGetPaVoltage, 0, 5, K::Status, H(OnReadPaVoltage)},
    {kAcqIoReserved08B1, 0, 4, K::Status, H(OnPaNothing)},
    {kAcqIoPaInformation, 0, 2096, K::Status, H(OnCapabilities)},
    {kAcqIoSelectMemoryWindow, 4, 4, K::Status, H(OnSelectWindow)},
};
// clang-format on
const size_t CPA32DriverContext::kPaCodeCount = sizeof kPaCodes / sizeof kPaCodes[0];

// The row is found by subtraction, not by search, so the table must stay in code order without
// gaps: the first code plus 3 has to be row 3. A row added or removed in the middle would send
// later codes to the wrong handlers. Codes outside the table go to the base class.
const CAcqBoard::Code* CPA32DriverContext::FindOwnCode(DWORD code) const {
  if (code >= kPaCodes[0].code && code <= kPaCodes[kPaCodeCount - 1].code) return &kPaCodes[code - kPaCodes[0].code];
  return CPA32BoardDevice::FindOwnCode(code);
}

// A beam the board cannot have (256 or more) is a bad context; one beyond the quantity now set is
// out of range. A beam over both limits gets the first answer.
DWORD CPA32DriverContext::CheckBeam(WORD beam) const {
  if (beam >= m_layout.contextCount) return kAcqBadContext;
  if (beam >= Quantity()) return kAcqOutOfRange;
  return kAcqOk;
}

// ---- element tables

DWORD CPA32DriverContext::OnWriteElementTable(AcqRequest& r) {
  // Every bank takes its own 128 bytes; a short table writes nothing.
  if (r.InputSize() < 128 * m_banks) return kAcqOutOfRange;
  // Bank b takes 32 DWORDs from byte 128 * b, so two banks need 256 bytes although the code table
  // asks for just 128.
  for (unsigned b = 0; b < m_banks; ++b)
    for (unsigned i = 0; i < 128; i += 4) SetBank(b, 0x14 + i, r.In<DWORD>(128 * b + i));
  return kAcqOk;
}

DWORD CPA32DriverContext::OnReadElementTable(AcqRequest& r) {
  // The reply holds one table: bank 0's, which the others repeat.
  for (unsigned i = 0; i < 128; i += 4) r.Out<DWORD>(4 + i, Bank(0, 0x14 + i));
  return kAcqOk;
}

// ---- single elements

DWORD CPA32DriverContext::ElementChange(AcqRequest& r, bool transmit) {
  // Serves both sides, whose requests differ in offsets. Operation 1 switches the element on, 2
  // switches it off, and 0 answers state 0 without touching the board. On an element that is
  // already on, every value except 0 and 2 sets the delay anew.
  WORD beam = r.In<WORD>(0), element = r.In<WORD>(2);
  DWORD delay = transmit ? r.In<DWORD>(8) : r.In<DWORD>(4);
  BYTE operation = transmit ? r.In<BYTE>(12) : r.In<BYTE>(8);
  if (beam >= r.ContextLimit()) return kAcqBadContext;
  if (element >= ElementQuantity()) return kAcqBadElement;
  if (beam >= Quantity()) return kAcqOutOfRange;
  r.Out<WORD>(4, beam);
  r.Out<WORD>(6, element);
  DWORD stateAt = transmit ? 16 : 12;
  if (operation == 0) {
    r.Out<BYTE>(stateAt, 0);
    return kAcqOk;
  }
  // The hold lasts until the method returns, so it spans the register writes and the frequency
  // update below and ends on the refused paths too.
  PaceHold hold(*this);
  // With two banks, element 37 gives 37 / 16 = 2 and so bank 0, channel 5. Its mask bit is 5 for
  // receive or 21 for transmit, and its enable bit is 5 of the word that EnableOffset picks.
  unsigned bank = (element / 16) % m_banks, channel = element % 16;
  DWORD maskBit = 1u << (channel + (transmit ? 16 : 0));
  DWORD elementBit = 1u << (element % 32);
  DWORD masks = Beam(bank, beam, 0x00);
  DWORD enables = Beam(bank, beam, EnableOffset(element));
  // The mask bit tells that the channel is in use, the enable bit by which element. A set mask bit
  // with a clear enable bit means that another element holds the channel, and the request is
  // refused.
  if (masks & maskBit) {
    if (!(enables & elementBit)) return kAcqElementConflict;
    if (operation == 2) {
      // Enable words are changed alike in every bank, while the mask and the channel word belong
      // to the element's own bank.
      for (unsigned b = 0; b < m_banks; ++b)
        SetBeam(b, beam, EnableOffset(element), Beam(b, beam, EnableOffset(element)) & ~elementBit);
      SetBeam(bank, beam, 0x00, Beam(bank, beam, 0x00) & ~maskBit);
      r.Out<BYTE>(stateAt, 2);
      if (transmit) PrfTail(r, 20, 24);
      return kAcqOk;
    }
  } else {
    // A channel that is off can only be switched on; other operations on it are refused.
    if (operation != 1) return kAcqElementChannelOff;
    for (unsigned b = 0; b < m_banks; ++b)
      SetBeam(b, beam, EnableOffset(element), Beam(b, beam, EnableOffset(element)) | elementBit);
    SetBeam(bank, beam, 0x00, Beam(bank, beam, 0x00) | maskBit);
  }
  DWORD at = 0x14 + 4 * channel;
  // Transmit and receive share this word, so each side replaces its own fields and keeps the
  // other's. Delays are capped and then held in steps of 25: 1234 is stored as 12 and 1, and the
  // reply reports 1225.
  DWORD word = Beam(bank, beam, at);
  if (transmit) {
    word = (word & ~(kTxField | kWidthField)) | EncodeDelay(std::min(delay, kTransmitDelayLimit)) |
           CorrectedWidth(beam, m_pulseWidth[0][beam]);
    SetBeam(bank, beam, at, word);
    r.Out<WORD>(8, m_pulseWidth[0][beam]);
    r.Out<DWORD>(12, DecodeDelay(word));
    r.Out<BYTE>(16, 1);
    PrfTail(r, 20, 24);
  } else {
    word = (word & ~kRxField) | EncodeReceive(std::min(delay, kReceiveDelayLimit));
    SetBeam(bank, beam, at, word);
    r.Out<DWORD>(8, DecodeReceive(word));
    r.Out<BYTE>(12, 1);
    // The beam may have gained a receive element, so the gain law is run again for it.
    ApplySumGain(beam, beam, m_sumGainMode ? LawMode::ElementCount : LawMode::Given, m_lastSumGain);
  }
  return kAcqOk;
}

DWORD CPA32DriverContext::ElementRead(AcqRequest& r, bool transmit) {
  WORD beam = r.In<WORD>(0), element = r.In<WORD>(2);
  if (beam >= r.ContextLimit()) return kAcqBadContext;
  if (element >= ElementQuantity()) return kAcqBadElement;
  r.Out<WORD>(4, beam);
  r.Out<WORD>(6, element);
  unsigned bank = (element / 16) % m_banks, channel = element % 16;
  DWORD maskBit = 1u << (channel + (transmit ? 16 : 0));
  // Both bits are needed: with one bank, elements 5 and 21 share channel 5, and the mask alone
  // could not tell them apart. An element that is off reads with delay 0, but the width is still
  // reported because it belongs to the beam.
  bool on = (Beam(bank, beam, 0x00) & maskBit) && (Beam(bank, beam, EnableOffset(element)) >> (element % 32) & 1);
  DWORD word = Beam(bank, beam, 0x14 + 4 * channel);
  if (transmit) {
    r.Out<WORD>(8, m_pulseWidth[0][beam]);
    r.Out<DWORD>(12, on ? DecodeDelay(word) : 0);
    r.Out<BYTE>(16, on ? 1 : 0);
  } else {
    r.Out<DWORD>(8, on ? DecodeReceive(word) : 0);
    r.Out<BYTE>(12, on ? 1 : 0);
  }
  return kAcqOk;
}

DWORD CPA32DriverContext::OnTransmitElement(AcqRequest& r) { return ElementChange(r, true); }
DWORD CPA32DriverContext::OnReadTransmitElement(AcqRequest& r) { return ElementRead(r, true); }
DWORD CPA32DriverContext::OnReceiveElement(AcqRequest& r) { return ElementChange(r, false); }
DWORD CPA32DriverContext::OnReadReceiveElement(AcqRequest& r) { return ElementRead(r, false); }

// ---- sum gain

DWORD CPA32DriverContext::OnSumGain(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  BYTE mode = r.In<BYTE>(4);
  r.Out<WORD>(4, first);
  r.Out<WORD>(6, last);
  r.Out<BYTE>(8, mode);
  // A nonzero mode derives the gain from the element count, mode 0 uses the given one. The reply
  // carries what ApplySumGain returns, not the request.
  DWORD applied = ApplySumGain(first, last, mode ? LawMode::ElementCount : LawMode::Given, r.In<WORD>(6));
  r.Out<WORD>(10, static_cast<WORD>(applied));
  return kAcqOk;
}

DWORD CPA32DriverContext::OnReadSumGain(AcqRequest& r) {
  unsigned beam;
  if (!TakeContext(r, beam)) return kAcqBadContext;
  // The mode is kept once for the module, while the gain is converted back from the beam's own
  // register field.
  r.Out<BYTE>(8, m_sumGainMode);
  r.Out<WORD>(10, static_cast<WORD>(SumGainOf(Ctx(beam, 16, 0, 16))));
  return kAcqOk;
}

DWORD CPA32DriverContext::OnClearBeam(AcqRequest& r) {
  WORD beam = r.In<WORD>(0);
  if (beam >= r.ContextLimit()) return kAcqBadContext;
  // With masks and enable words at 0 in every bank, all elements of the beam read as off. The
  // width kept in m_pulseWidth stays.
  for (unsigned b = 0; b < m_banks; ++b)
    for (DWORD o = 0; o < kBeamRecordSize; o += 4) SetBeam(b, beam, o, 0);
  return kAcqOk;
}

// ---- whole beam

DWORD CPA32DriverContext::OnWholeBeam(AcqRequest& r) {
  // Works on a copy of the request: bad entries are switched off, values are rounded in place, the
  // registers are written from what remains, and the copy goes back as the reply. A rejected entry
  // does not stop the beam; the others are still written and the status reports it.
  WORD beam = r.In<WORD>(0);
  if (DWORD status = CheckBeam(beam)) return status;
  PaceHold hold(*this);
  BYTE record[1560];
  std::memcpy(record, r.Input(), sizeof record);
  // memcpy reads the fields whatever the alignment of the byte array. An entry holds the element
  // at 0, the delay at 4, the width or gain at 8 and the on flag at 10.
  auto entryWord = [&](DWORD base, unsigned i, DWORD offset) {
    WORD value;
    std::memcpy(&value, record + base + kEntrySize * i + offset, 2);
    return value;
  };
  auto entryDword = [&](DWORD base, unsigned i, DWORD offset) {
    DWORD value;
    std::memcpy(&value, record + base + kEntrySize * i + offset, 4);
    return value;
  };
  // Only the value 1 counts as on.
  auto enabled = [&](DWORD base, unsigned i) { return record[base + kEntrySize * i + 10] == 1; };
  auto disable = [&](DWORD base, unsigned i) { record[base + kEntrySize * i + 10] = 0; };
  auto setDword = [&](DWORD at, DWORD value) { std::memcpy(record + at, &value, 4); };
  auto setWord = [&](DWORD at, WORD value) { std::memcpy(record + at, &value, 2); };

  // Pairing: transmit and receive name the same elements entry by entry.
  bool pairing = entryWord(kTxEntries, 0, 0) == entryWord(kRxEntries, 0, 0);
  // An entry that is on for one side alone does not break the pairing. The two first entries are
  // compared whether they are on or not.
  for (unsigned i = 0; i < kEntries && pairing; ++i)
    if (enabled(kTxEntries, i) && enabled(kRxEntries, i) && entryWord(kTxEntries, i, 0) != entryWord(kRxEntries, i, 0))
      pairing = false;
  setWord(kPairing, pairing ? 1 : 0);
  // The distance wraps at 8 bits: transmit 0 with receive 16 gives 16, the reverse gives 240.
  DWORD offset = static_cast<BYTE>(entryWord(kRxEntries, 0, 0) - entryWord(kTxEntries, 0, 0));
  WORD follows;
  std::memcpy(&follows, m_statusBlock + 0x18, 2);
  bool offsetUsed = offset != 0 && follows == 0;

  DWORD status = kAcqOk;
  DWORD elements = ElementQuantity();
  // Elements beyond the module's quantity are dropped first, because later steps use e / 32 as an
  // index into four enable words.
  auto conflict = [&](DWORD base, unsigned i) {
    disable(base, i);
    status = kAcqBadElement;
  };
  for (DWORD base : {kTxEntries, kRxEntries})
    for (unsigned i = 0; i < kEntries; ++i)
      if (enabled(base, i) && entryWord(base, i, 0) >= elements) conflict(base, i);
  if (pairing) {
    for (unsigned i = 0; i < kEntries; ++i)
      if (enabled(kTxEntries, i) && enabled(kRxEntries, i) && entryWord(kTxEntries, i, 0) != entryWord(kRxEntries, i, 0))
        conflict(kRxEntries, i);
  }
  // Two entries of one side on the same channel of a bank.
  for (DWORD base : {kTxEntries, kRxEntries}) {
    // The first entry on a channel keeps it and a later one is switched off. With two banks,
    // elements 5 and 37 both land on bank 0, channel 5. The record starts afresh for each side, so
    // a transmit and a receive entry may share a channel here.
    DWORD used[4] = {};
    for (unsigned i = 0; i < kEntries; ++i) {
      if (!enabled(base, i)) continue;
      WORD e = entryWord(base, i, 0);
      unsigned bank = (e / 16) % m_banks, channel = e % 16;
      if (used[bank] >> channel & 1) conflict(base, i);
      else used[bank] |= 1u << channel;
    }
  }
  // With matching channels, an unpaired beam may not receive one element on a channel that
  // transmits another. The transmit entry wins: with one bank, transmit 5 and receive 21 share
  // channel 5, so receive 21 is switched off.
  if (m_matchingChannels && !pairing) {
    WORD txOf[4][16] = {};
    bool tx[4][16] = {};
    for (unsigned i = 0; i < kEntries; ++i) {
      if (enabled(kTxEntries, i)) {
        WORD e = entryWord(kTxEntries, i, 0);
        tx[(e / 16) % m_banks][e % 16] = true, txOf[(e / 16) % m_banks][e % 16] = e;
      }
    }
    for (unsigned i = 0; i < kEntries; ++i) {
      if (!enabled(kRxEntries, i)) continue;
      WORD e = entryWord(kRxEntries, i, 0);
      unsigned bank = (e / 16) % m_banks, channel = e % 16;
      if (tx[bank][channel] && txOf[bank][channel] != e) conflict(kRxEntries, i);
    }
  }

  // The first word is held to hundreds between 300 and 104857500. The upper end gives (104857500 -
  // 300) / 100 = 0xFFFFC, which fits the 20 bits it is stored in.
  DWORD word1 = entryDword(kBeamWords, 0, 0);
  if (word1 < 301) word1 = 300;
  word1 = std::min<DWORD>(word1, 104857500) / 100 * 100;
  DWORD word2 = std::min<DWORD>(entryDword(kBeamWords, 0, 4), 255);
  DWORD word3 = std::min<DWORD>(entryDword(kBeamWords, 0, 8), 65535);
  DWORD word4 = entryDword(kBeamWords, 0, 12);
  setDword(kBeamWords, word1);
  setDword(kBeamWords + 4, word2);
  setDword(kBeamWords + 8, word3);

  DWORD enableWords[4] = {};
  DWORD masks[4] = {};
  DWORD channelWords[4][16] = {};
  for (unsigned i = 0; i < kEntries; ++i) {
    if (!enabled(kTxEntries, i)) continue;
    WORD e = entryWord(kTxEntries, i, 0);
    unsigned bank = (e / 16) % m_banks, channel = e % 16;
    // The beam keeps one width, so the last transmit entry that is on decides it. The width bits
    // stay clear in channelWords until the correction below.
    WORD width = static_cast<WORD>(HeldWidth(entryWord(kTxEntries, i, 8)));
    m_pulseWidth[0][beam] = width;
    masks[bank] |= 1u << (16 + channel);
    enableWords[e / 32] |= 1u << (e % 32);
    DWORD delay = std::min(entryDword(kTxEntries, i, 4), kTransmitDelayLimit);
    channelWords[bank][channel] = (channelWords[bank][channel] & ~(kTxField | kWidthField)) | EncodeDelay(delay);
    setDword(kTxEntries + kEntrySize * i + 4, DecodeDelay(EncodeDelay(delay)));
    setWord(kTxEntries + kEntrySize * i + 8, width);
  }
  for (unsigned i = 0; i < kEntries; ++i) {
    if (!enabled(kRxEntries, i)) continue;
    WORD e = entryWord(kRxEntries, i, 0);
    unsigned bank = (e / 16) % m_banks, channel = e % 16;
    masks[bank] |= 1u << channel;
    // Without pairing and with the status word at 0, the enable words name the transmit elements
    // alone, and word 0x54 carries the offset if it is not 0.
    if (pairing || follows) enableWords[e / 32] |= 1u << (e % 32);
    DWORD delay = std::min(entryDword(kRxEntries, i, 4), kReceiveDelayLimit);
    channelWords[bank][channel] = (channelWords[bank][channel] & ~kRxField) | EncodeReceive(delay);
    setDword(kRxEntries + kEntrySize * i + 4, DecodeReceive(EncodeReceive(delay)));
    WORD gain = std::min<WORD>(entryWord(kRxEntries, i, 8), 740);
    // The gain is a single field of the beam, so the last receive entry that is on sets it. It is
    // stored doubled: 740 becomes 1480, within 12 bits.
    SetCtx(beam, 16, 16, 12, gain * 20u / 10);
    setWord(kRxEntries + kEntrySize * i + 8, gain);
  }
  for (unsigned b = 0; b < m_banks; ++b) {
    SetBeam(b, beam, 0x00, masks[b]);
    for (unsigned ch = 0; ch < 16; ++ch) SetBeam(b, beam, 0x14 + 4 * ch, channelWords[b][ch]);
    // Bits 12 to 29 are kept. The low byte takes the offset and bit 8 marks it as used;
    // OnReadWholeBeam derives the pairing word from that bit.
    DWORD w54 = Beam(b, beam, 0x54);
    w54 = (w54 & 0x3FFFF000u) | (offsetUsed ? offset | 1u << 8 : 0);
    SetBeam(b, beam, 0x54, w54);
    SetBeam(b, beam, 0x58, (Beam(b, beam, 0x58) & 0xFFFFu) | word3 << 16);
    // For words of 1200, 5 and 2 this holds 9 steps, 4 and 2, which is 0x20400009. A second word
    // of 0 is stored like 1, so the subtraction cannot wrap.
    SetBeam(b, beam, 0x5C, (word1 - 300) / 100 | (word2 ? word2 - 1 : 0) << 20 | (word4 & 0xF) << 28);
  }
  // The pulse widths depend on word 0x54, now written: encode them last.
  for (unsigned b = 0; b < m_banks; ++b)
    for (unsigned ch = 0; ch < 16; ++ch)
      if (masks[b] >> (16 + ch) & 1)
        SetBeam(b, beam, 0x14 + 4 * ch, Beam(b, beam, 0x14 + 4 * ch) | CorrectedWidth(beam, m_pulseWidth[0][beam]));
  // The enable words run downwards: elements 0-31 at 0x10, elements 96-127 at 0x04.
  for (unsigned g = 0; g < 4; ++g) SetBeam(0, beam, 0x10 - 4 * g, enableWords[g]);
  for (unsigned b = 1; b < m_banks; ++b)
    for (unsigned g = 0; g < 4; ++g) SetBeam(b, beam, 0x10 - 4 * g, enableWords[g]);
  r.OutBytes(4, record, sizeof record);
  // In the reply the record ends at 1564; the PRF words follow at 1564 and 1568 and the gain at
  // 1572.
  DWORD applied = ApplySumGain(beam, beam, m_sumGainMode ? LawMode::ElementCount : LawMode::Given, m_lastSumGain);
  r.Out<WORD>(4 + 1568, static_cast<WORD>(applied));
  PrfTail(r, 4 + 1560, 4 + 1564);
  return status;
}

// Rebuilds the entries from the registers, since the request itself is not kept. For each channel
// it takes the lowest enabled element that maps to it and stops there, as a channel serves one
// element per beam.
DWORD CPA32DriverContext::OnReadWholeBeam(AcqRequest& r) {
  WORD beam = r.In<WORD>(0);
  if (DWORD status = CheckBeam(beam)) return status;
  struct Entry {
    WORD element;
    DWORD delay;
  };
  Entry tx[64], rx[64];
  unsigned nTx = 0, nRx = 0;
  for (unsigned b = 0; b < m_banks; ++b) {
    DWORD masks = Beam(b, beam, 0x00);
    for (unsigned ch = 0; ch < 16; ++ch) {
      DWORD word = Beam(b, beam, 0x14 + 4 * ch);
      for (unsigned e = 0; e < 128; ++e) {
        if ((e / 16) % m_banks != b || e % 16 != ch) continue;
        if (!(Beam(b, beam, EnableOffset(e)) >> (e % 32) & 1)) continue;
        if ((masks >> (16 + ch) & 1) && nTx < 64) tx[nTx++] = {static_cast<WORD>(e), DecodeDelay(word)};
        if ((masks >> ch & 1) && nRx < 64) rx[nRx++] = {static_cast<WORD>(e), DecodeReceive(word)};
        break;
      }
    }
  }
  // The scan goes bank by bank, so with two banks elements 32-47 come before 16-31 until they are
  // sorted. The order in which entries were sent is not restored.
  auto byElement = [](const Entry& a, const Entry& b) { return a.element < b.element; };
  std::sort(tx, tx + nTx, byElement);
  std::sort(rx, rx + nRx, byElement);
  // Places that are not filled below must read as off.
  r.ClearOut(4, 1560);
  r.Out<WORD>(4, beam);
  WORD gain = static_cast<WORD>(Ctx(beam, 16, 16, 12) * 10 / 20);
  for (unsigned i = 0; i < nTx; ++i) {
    DWORD at = 4 + kTxEntries + kEntrySize * i;
    r.Out<WORD>(at, tx[i].element);
    r.Out<DWORD>(at + 4, tx[i].delay);
    r.Out<WORD>(at + 8, m_pulseWidth[0][beam]);
    r.Out<BYTE>(at + 10, 1);
  }
  for (unsigned i = 0; i < nRx; ++i) {
    DWORD at = 4 + kRxEntries + kEntrySize * i;
    r.Out<WORD>(at, rx[i].element);
    r.Out<DWORD>(at + 4, rx[i].delay);
    r.Out<WORD>(at + 8, gain);
    r.Out<BYTE>(at + 10, 1);
  }
  r.Out<WORD>(4 + kPairing, (Beam(0, beam, 0x54) >> 8 & 1) ? 0 : 1);
  DWORD w5c = Beam(0, beam, 0x5C);
  DWORD steps = w5c & 0xFFFFF;
  // Steps from 0xFFFFD up are reported as the largest value that can be set, the same as 0xFFFFC
  // gives.
  r.Out<DWORD>(4 + kBeamWords, steps >= 0xFFFFD ? 104857500 : steps * 100 + 300);
  r.Out<DWORD>(4 + kBeamWords + 4, (w5c >> 20 & 0xFF) + 1);
  r.Out<DWORD>(4 + kBeamWords + 8, Beam(0, beam, 0x58) >> 16);
  r.Out<DWORD>(4 + kBeamWords + 12, w5c >> 28);
  return kAcqOk;
}

// ---- filters

DWORD CPA32DriverContext::ApplyPaFilter(unsigned beam, WORD type, WORD number) {
  struct Setting {
    DWORD code, parameter, flag;
  };
  static const Setting byNumber[12] = {{15, 0, 0}, {0, 30, 0}, {1, 28, 0}, {1, 28, 0}, {1, 28, 0}, {2, 29, 0},
                                       {2, 45, 1}, {3, 40, 1}, {4, 34, 1}, {6, 41, 1}, {7, 43, 1}, {7, 43, 1}};
  // Code 15 is what type 0 gets, and also an unknown type or number: the error is reported, but
  // the setting is still written, so the former filter does not stay. Type 1 with number 7 writes
  // code 3, parameter 40 and flag 1.
  Setting setting{15, 0, 0};
  DWORD status = kAcqOk;
  if (type == 1) {
    if (number >= 1 && number <= 11) {
      setting = byNumber[number];
    } else {
      number = 0;
      status = kAcqBadSmoothing;
    }
  } else if (type == 2) {
    setting = {5, 36, 1};
  } else if (type == 3) {
    setting = {7, 41, 1};
  } else if (type != 0) {
    status = kAcqBadRectification;
  }
  m_paFilterType[beam] = type;
  m_paFilterNumber[beam] = number;
  WriteFilter(beam, setting.code, setting.parameter);
  SetCtx(beam, 15, 31, 1, setting.flag);
  return status;
}

DWORD CPA32DriverContext::OnPaFilter(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  WORD type = r.In<WORD>(4), number = r.In<WORD>(6);
  DWORD status = kAcqOk;
  // All beams get the same type and number, so the last status and the first beam's stored values
  // stand for the whole range.
  for (unsigned beam = first; beam <= last; ++beam) status = ApplyPaFilter(beam, type, number);
  r.Out<WORD>(4, first);
  r.Out<WORD>(6, last);
  r.Out<WORD>(8, m_paFilterType[first]);
  r.Out<WORD>(10, m_paFilterNumber[first]);
  return status;
}

DWORD CPA32DriverContext::OnReadPaFilter(AcqRequest& r) {
  unsigned beam;
  if (!TakeContext(r, beam)) return kAcqBadContext;
  r.Out<WORD>(8, m_paFilterType[beam]);
  r.Out<WORD>(10, m_paFilterNumber[beam]);
  return kAcqOk;
}

// ---- pulse widths

DWORD CPA32DriverContext::OnPulseWidth(AcqRequest& r) {
  WORD beam = r.In<WORD>(0);
  if (DWORD status = CheckBeam(beam)) return status;
  PaceHold hold(*this);
  for (DWORD i = 0; i < 130; ++i) r.Out<BYTE>(4 + i, r.In<BYTE>(i));
  bool any = false;
  WORD width = 0;
  for (unsigned b = 0; b < m_banks; ++b) {
    DWORD masks = Beam(b, beam, 0x00);
    for (unsigned ch = 0; ch < 16; ++ch) {
      // Only channels that transmit take a width, from the place 16 * b + ch in the list. A width
      // of 1234 is held as 1225 and one of 200 as 300.
      if (!(masks >> (16 + ch) & 1)) continue;
      width = static_cast<WORD>(HeldWidth(r.In<WORD>(2 + 2 * (16 * b + ch))));
      m_pulseWidth[0][beam] = width;
      DWORD at = 0x14 + 4 * ch;
      SetBeam(b, beam, at, (Beam(b, beam, at) & ~kWidthField) | CorrectedWidth(beam, width));
      r.Out<WORD>(4 + 2 + 2 * (16 * b + ch), width);
      any = true;
    }
  }
  // The beam keeps the last width taken, and the reply repeats it for the channels of all banks.
  // If no channel transmits, the reply stays a plain echo.
  if (any)
    for (unsigned i = 0; i < 16 * m_banks; ++i) r.Out<WORD>(4 + 2 + 2 * i, width);
  PrfTail(r, 4 + 132, 4 + 136);
  return kAcqOk;
}

DWORD CPA32DriverContext::OnReadPulseWidth(AcqRequest& r) {
  WORD beam = r.In<WORD>(0);
  if (beam >= r.ContextLimit()) return kAcqBadContext;
  PaceHold hold(*this);
  r.Out<WORD>(4, beam);
  for (unsigned i = 0; i < 64; ++i) r.Out<WORD>(6 + 2 * i, m_pulseWidth[0][beam]);
  return kAcqOk;
}

// ---- pulser voltage, capabilities, window

DWORD CPA32DriverContext::OnPaVoltage(AcqRequest& r) {
  BYTE index = r.In<BYTE>(0);
  PaceHold hold(*this);
  DWORD status = ApplyPulserVoltage(index);
  // An index without a voltage ends here, with the reply and the frequency left alone.
  if (status != kAcqOk) return status;
  r.Out<BYTE>(4, index);
  PrfTail(r, 8, 12);
  return kAcqOk;
}

DWORD CPA32DriverContext::OnReadPaVoltage(AcqRequest& r) {
  // The field holds the index that ApplyPulserVoltage stored, not the volts.
  r.Out<BYTE>(4, static_cast<BYTE>(GeneralBits(0x10, 29, 2)));
  return kAcqOk;
}

// Keeps its code's row filled, so that the lookup by distance in FindOwnCode stays right for the
// rows after it.
DWORD CPA32DriverContext::OnPaNothing(AcqRequest&) { return kAcqOk; }

DWORD CPA32DriverContext::OnCapabilities(AcqRequest& r) {
  // The blocks sit at fixed offsets: if one outgrew its room, for example the 100 bytes from 0x21C
  // to 0x280, the next would overwrite its end.
  r.OutBytes(4, &m_capabilities, sizeof m_capabilities);
  r.OutBytes(0x21C, m_statusBlock, sizeof m_statusBlock);
  r.OutBytes(0x280, m_moduleInformation, sizeof m_moduleInformation);
  r.OutBytes(0x3D0, m_boardRecords, sizeof m_boardRecords);
  return kAcqOk;
}

DWORD CPA32DriverContext::OnSelectWindow(AcqRequest& r) {
  WORD operation = r.In<WORD>(0), window = r.In<WORD>(2);
  // The old window is dropped before the request is checked, so a refused request leaves none
  // selected.
  m_window = 0;
  m_windowStart = m_windowEnd = 0;
  if (operation == 1) return 1;
  if (operation != 0 || window > 4) return kAcqOutOfRange;
  if (window == 0) return kAcqOk;
  // Window 3 needs more than 32 channels, because each window stands for one bank of 16.
  if (ChannelQuantity() <= 16u * (window - 1)) return kAcqOutOfRange;
  m_window = window;
  m_windowStart = 0x100000 + (window - 1) * kBankStride;
  m_windowEnd = m_windowStart + 0x200000;
  return kAcqOk;
}
