// Receiver gain, TCG curves, curve records, linear TCG and the link of two sub-units.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "System/Drivers/Moduledriver/RecordBytes.h"
#include "System/Drivers/Pulsecard/CUTBoard.h"

using acqdriver::AcqRequest;
using acqdriver::Get;
using acqdriver::Put;

namespace {

// Upper limit for references and point times. It also keeps sums such as previous.time + spacing
// far from wrapping.
constexpr DWORD kLargestTcgTime = 10000000;
// An entry is 13 bits wide. WriteCurve packs two of them into one register word.
constexpr WORD kEntryMask = 0x1FFF;

// Unsigned subtraction that stops at 0 instead of wrapping: Less(100, 270) is 0.
DWORD Less(DWORD value, DWORD amount) { return value > amount ? value - amount : 0; }

// The start of a curve: the reference `g` against the start constant `f` that the run shares.
DWORD TakeStart(DWORD g, DWORD& f) {
  if (g == 0) return 0;
  // Whichever value is smaller is used up. With f = 100, g = 500 returns 400 and leaves f = 0; g =
  // 60 returns 0 and leaves f = 40 for the point times and the contexts that follow.
  if (f < g) {
    g -= f;
    f = 0;
  } else {
    f -= g;
    g = 0;
  }
  return g;
}

}  // namespace

// The range check comes first, so an impossible context counts as unlinked. The bit is read from
// sub-unit 0 alone; LinkContexts keeps both sub-units equal.
bool CUTBoard::Linked(unsigned c) const { return c < kContexts && ContextBits(0, c, 14, 18, 1) != 0; }

// While a context is linked, sub-unit 1 has no gain of its own: it is sub-unit 0's gain less the
// offset, so 300 with an offset of 120 gives 180.
WORD CUTBoard::KeptGain(unsigned c, unsigned s) const {
  if (s == 1 && Linked(c)) return static_cast<WORD>(Less(m_gain[0][c], m_linkGainOffset[c]));
  return m_gain[s & 1][c];
}

// Limits the gain, writes stage and register, and returns the limited gain; the caller has to
// store it. With k = 30 and p = 50, a gain of 250 falls in stage 1 and gives 30 + 80 * 50 / 10 =
// 430.
DWORD CUTBoard::WriteReceiverGain(unsigned c, DWORD gain, unsigned s) {
  DWORD a = std::min<DWORD>(gain, Info16(2));
  bool linkedTable = m_subUnits == 2 && m_linkOption && Linked(c);
  DWORD k = GainConstant(c, s, linkedTable);
  DWORD p = Info16(4);
  DWORD stage = a >= 340 ? 2 : a >= 170 ? 1 : 0;
  DWORD reg = k + (a - 170 * stage) * p / 10;
  SetContextBits(s, c, 12, 0, 13, reg);
  SetContextBits(s, c, 12, 13, 2, stage);
  return a;
}

// Writes the kept gain again without changing it. Needed whenever the gain constant may have
// changed, as after linking, and when linear TCG starts, since mode 2 has a gain base of its own
// in word 15.
void CUTBoard::ApplyReceiverGain(unsigned c, unsigned s) {
  DWORD g = KeptGain(c, s);
  WriteReceiverGain(c, g, s);
  if (ContextBits(s, c, 12, 30, 2) == 2) {
    DWORD coarse = g >= 340 ? 340 : g >= 170 ? 170 : 0;
    DWORD base = (g - coarse + Info16(160)) * Info16(4) / 10;
    SetContextBits(s, c, 15, 16, 12, base & 0xFFF);
  }
}

// Serves both gain setters. With perContext the gain of context c stands at 4 + 2 * c and its
// answer at 8 + 2 * c, counted from context 0 and not from the start of the range.
DWORD CUTBoard::SetGains(AcqRequest& r, bool perContext) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  // The whole request is echoed first, so entries outside the range go back as they came; the
  // range and the applied gains are then written over it.
  if (perContext) r.OutBytes(4, r.Input(), 516);
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    DWORD requested = perContext ? r.In<WORD>(4 + 2 * c) : r.In<WORD>(4);
    DWORD applied;
    if (Linked(c)) {
      // The second sub-unit of a linked context follows the first; it is not set on its own.
      if (s == 1) return kLinkedGainRefused;
      applied = WriteReceiverGain(c, requested, 0);
      m_gain[0][c] = static_cast<WORD>(applied);
      // The offset may not exceed the gain. Lowering the gain to 100 under an offset of 120 cuts
      // the offset to 100 and sub-unit 1 to 0; a later higher gain does not bring the 120 back.
      m_linkGainOffset[c] = static_cast<WORD>(std::min<DWORD>(m_linkGainOffset[c], applied));
      WriteReceiverGain(c, applied - m_linkGainOffset[c], 1);
    } else {
      applied = WriteReceiverGain(c, requested, s);
      m_gain[s][c] = static_cast<WORD>(applied);
    }
    r.Out<WORD>(perContext ? 8 + 2 * c : 8, static_cast<WORD>(applied));
  }
  return kAcqOk;
}

DWORD CUTBoard::OnSetGain(AcqRequest& r) { return SetGains(r, false); }
DWORD CUTBoard::OnSetGains(AcqRequest& r) { return SetGains(r, true); }

DWORD CUTBoard::OnGetGain(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kContexts) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(c));
  r.Out<WORD>(6, static_cast<WORD>(c));
  r.Out<WORD>(8, KeptGain(c, SubUnitOf(r)));
  return kAcqOk;
}

DWORD CUTBoard::OnGetGains(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
  for (unsigned c = first; c <= last; ++c) r.Out<WORD>(8 + 2 * c, KeptGain(c, SubUnitOf(r)));
  return kAcqOk;
}

// ---- linked sub-units

WORD CUTBoard::LinkContexts(unsigned first, unsigned last, bool link, WORD requestedOffset) {
  // Sub-unit 1 must run at least as many contexts as sub-unit 0 before any of them is linked.
  if (link && m_contextQuantity[1] < m_contextQuantity[0]) SetContextQuantity(1, m_contextQuantity[0]);
  WORD answered = 0;
  for (unsigned c = first; c <= last; ++c) {
    // Read before the bits change: unlinking clears the production bits of sub-unit 1 only where a
    // link existed.
    bool was = Linked(c);
    SetContextBits(0, c, 14, 18, 1, link ? 1 : 0);
    SetContextBits(1, c, 14, 18, 1, link ? 1 : 0);
    if (link) {
      // Limited by the context's own gain too, so gain less offset cannot fall below 0. Contexts
      // of one range can therefore end with different offsets; the first one's is answered.
      m_linkGainOffset[c] = static_cast<WORD>(std::min<DWORD>({requestedOffset, Info16(2), m_gain[0][c]}));
      if (c == first) answered = m_linkGainOffset[c];
      // The second sub-unit only listens, on the receivers four channels up.
      SetContextBits(1, c, 11, 16, 8, 0);
      // Receiver mask 0x02 becomes 0x20. The mask with 0xFF drops what the shift pushes out of the
      // 8-bit field.
      SetContextBits(1, c, 11, 24, 8, (ContextBits(0, c, 11, 24, 8) << 4) & 0xFF);
      ApplyReceiverGain(c, 1);
    } else {
      m_linkGainOffset[c] = 0;
      if (was) SetContextBits(1, c, 8, 28, 4, 0);
    }
    // Sub-unit 0 needs its register written after linking and after unlinking, because the link
    // bit selects the table its gain constant comes from. The bits must be set by now.
    ApplyReceiverGain(c, 0);
  }
  return answered;
}

// Brings sub-unit 1 into line with sub-unit 0 for the linked contexts. The words are copied whole
// first, then the fields in which the listening sub-unit must differ are corrected.
void CUTBoard::PrepareLinkedSubUnits() {
  if (m_subUnits == 2 && Linkable()) {
    unsigned n = std::min<unsigned>(m_contextQuantity[0], kContexts);
    bool any = false;
    for (unsigned c = 0; c < n; ++c) any = any || Linked(c);
    for (unsigned c = 0; c < n; ++c) {
      // One linked context is enough for all contexts to share these fields, the unlinked ones
      // included, as both sub-units then have to keep the same timing.
      if (any) {
        SetContextBits(1, c, acqcontext::kListening, ContextBits(0, c, acqcontext::kListening));
        SetContextBits(1, c, 9, 0, 20, ContextBits(0, c, 9, 0, 20));
      }
      if (Linked(c)) {
        for (unsigned w = 0; w < 32; ++w) SetContextWord(1, c, w, ContextWord(0, c, w));
        for (unsigned w = 0; w < 32; ++w)
          SetRegisterWord(kCurveMemory[1] + c * 8192 + 4 * w, RegisterWord(kCurveMemory[0] + c * 8192 + 4 * w));
        // The kept tables follow the registers, so a read or a later curve write on sub-unit 1
        // works from the same data.
        std::memcpy(m_tcg[1][c], m_tcg[0][c], kTcgTableSize);
        std::memcpy(m_curves[1][c], m_curves[0][c], kCurveRecordSize);
        m_linearReference[1][c] = m_linearReference[0][c];
        m_linearSlope[1][c] = m_linearSlope[0][c];
        // Gates synchronised on gate I follow it through gate A on the second sub-unit.
        for (unsigned w : {3u, 5u})
          if (ContextBits(1, c, w, 21, 1) && !ContextBits(1, c, w, 23, 1)) SetContextBits(1, c, w, 21, 2, 3);
        if (ContextBits(1, c, 13, 30, 1)) SetContextBits(1, c, 13, 30, 2, 2);
        if (ContextBits(1, c, acqcontext::kStartOnGateI)) SetContextBits(1, c, 6, 20, 2, 2);
        // Sub-unit 0's lower four receiver bits move to the upper four, 0x1 to 0x10. The lower
        // four and the transmitter bits are then cleared, undoing what the word copy brought.
        SetContextBits(1, c, 11, 28, 4, ContextBits(0, c, 11, 24, 4));
        SetContextBits(1, c, 11, 24, 4, 0);
        SetContextBits(1, c, 11, 16, 8, 0);
      }
      // The copy of word 12 left sub-unit 0's gain in sub-unit 1, so both gains are worked out
      // again.
      ApplyReceiverGain(c, 0);
      ApplyReceiverGain(c, 1);
    }
  }
  // Runs even where nothing can be linked.
  UpdateReceiverUnion();
}

// ---- TCG

void CUTBoard::UpdateTcgSynchronisation(unsigned c, unsigned s) {
  // With no table, no curve record and no linear TCG in force, the field keeps its value.
  if (!m_tcg[s][c][4] && !m_curves[s][c][4] && ContextBits(s, c, 12, 30, 2) != 2) return;
  // The start is synchronised when the A-scan is, or when gate 1 or 2 is both produced and
  // synchronised. A synchronised gate that is not produced does not count.
  bool synchronised = ContextBits(s, c, 6, 20, 2) != 0 ||
                      (ContextBits(s, c, acqcontext::GateProduced(1)) && ContextBits(s, c, 3, 21, 1)) ||
                      (ContextBits(s, c, acqcontext::GateProduced(2)) && ContextBits(s, c, 5, 21, 1));
  SetContextBits(s, c, 13, 30, 2, synchronised ? 1 : 0);
}

// Depends on the field that UpdateTcgSynchronisation writes, so a change of synchronisation shows
// here only after that call.
DWORD CUTBoard::TcgStartConstant(unsigned c, unsigned s) const {
  return ContextBits(s, c, 13, 30, 2) ? Info16(170) : Info16(168);
}

// Corrects the table, stores the same copy in each context of the range and answers it, so the
// client sees what was kept. Curve memory stays as it is until WriteTcgCurves runs.
DWORD CUTBoard::OnSetTcg(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE table[kTcgTableSize];
  std::memcpy(table, r.Input(), kTcgTableSize);
  Put<WORD>(table, 0, static_cast<WORD>(first));
  Put<WORD>(table, 2, static_cast<WORD>(last));
  BYTE enable = table[4];
  unsigned count = Get<WORD>(table, 6);
  if (enable && count == 0) {
    r.OutBytes(4, table, kTcgTableSize);
    return kAcqInvalidField;
  }
  count = std::min<unsigned>(count, Info16(164));
  DWORD reference = std::min<DWORD>(Get<DWORD>(table, 12), kLargestTcgTime);
  // Rounds to the nearest 10: 504 becomes 500 and 505 becomes 510.
  reference = (reference + 5) / 10 * 10;
  Put<DWORD>(table, 12, reference);
  DWORD constant = TcgStartConstant(first, s);
  DWORD maxGain = Info16(160), spacing = Info16(178), slope = Info16(176);
  struct Point {
    DWORD time;
    DWORD gain;
  };
  std::vector<Point> kept;
  for (unsigned j = 0; j < count; ++j) {
    DWORD time = Get<DWORD>(table, 16 + 8 * j);
    DWORD gain = Get<WORD>(table, 20 + 8 * j);
    if (kept.empty()) {
      // The first point may not lie before the part of the start constant that the reference
      // leaves over: constant 100 and reference 0 move a point at 0 to 100.
      kept.push_back({std::max(std::min(time, kLargestTcgTime), Less(constant, reference)), std::min(gain, maxGain)});
      continue;
    }
    const Point& previous = kept.back();
    // The distance is measured from the last point kept, not the last one given. With a spacing of
    // 80 after a point at 100, one at 150 is dropped.
    if (time < previous.time + spacing || time >= 9999999) continue;
    time = std::min(time, kLargestTcgTime);
    gain = std::min(gain, maxGain);
    // The largest gain change for this distance: 1000 at slope 20 allows 200, so a fall from 400
    // to 0 stops at 200.
    DWORD limit = (time - previous.time) * slope / 100;
    if (gain > previous.gain + limit) gain = previous.gain + limit;
    // Compared as a sum, because previous.gain - limit could wrap below 0.
    if (gain + limit < previous.gain) gain = previous.gain - limit;
    kept.push_back({time, gain});
  }
  // Clears the old points, or dropped ones would remain behind the shorter list.
  std::memset(table + 16, 0, kTcgTableSize - 16);
  for (unsigned j = 0; j < kept.size(); ++j) {
    Put<DWORD>(table, 16 + 8 * j, kept[j].time);
    Put<WORD>(table, 20 + 8 * j, static_cast<WORD>(kept[j].gain));
  }
  Put<WORD>(table, 6, static_cast<WORD>(kept.size()));
  for (unsigned c = first; c <= last; ++c) {
    std::memcpy(m_tcg[s][c], table, kTcgTableSize);
    // A new table ends linear TCG; WriteTcgCurves would otherwise skip the context.
    if (ContextBits(s, c, 12, 30, 2) == 2) SetContextBits(s, c, 12, 30, 2, 0);
  }
  r.OutBytes(4, table, kTcgTableSize);
  return kAcqOk;
}

DWORD CUTBoard::OnGetTcg(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kContexts) return kAcqBadContext;
  r.OutBytes(4, m_tcg[SubUnitOf(r)][c], kTcgTableSize);
  return kAcqOk;
}

// `word` runs on from call to call, so the curves of successive contexts lie one behind the other.
// Entries go out in pairs, which needs an even kCurveEntries.
void CUTBoard::WriteCurve(unsigned s, DWORD& word, const WORD* entries) {
  for (unsigned i = 0; i < kCurveEntries; i += 2) {
    DWORD value = (entries[i] & kEntryMask) | static_cast<DWORD>(entries[i + 1] & kEntryMask) << 16;
    SetRegisterWord(kCurveMemory[s & 1] + 4 * word++, value);
  }
}

void CUTBoard::WriteTcgCurves(unsigned s) {
  PaceHold hold(*this);
  // Taken once for the run: TakeStart uses it up context by context.
  DWORD f = TcgStartConstant(0, s);
  DWORD word = 0;
  DWORD p = Info16(4);
  for (unsigned c = 0; c < m_contextQuantity[s] && c < kContexts; ++c) {
    if (ContextBits(s, c, 12, 30, 2) == 2) continue;
    WORD entries[kCurveEntries] = {};
    const BYTE* table = m_tcg[s][c];
    unsigned count = std::min<unsigned>(Get<WORD>(table, 6), kTcgPoints);
    if (!table[4] || count == 0) {
      SetContextBits(s, c, 12, 30, 2, 0);
      // A disabled context still writes a curve of zeros, which keeps the later curves in their
      // places.
      WriteCurve(s, word, entries);
      continue;
    }
    auto time = [&](unsigned j) { return Get<DWORD>(table, 16 + 8 * j); };
    auto gain = [&](unsigned j) { return static_cast<INT32>(Get<WORD>(table, 20 + 8 * j)); };
    DWORD span = Less(time(count - 1), time(0));
    // Span / 1024 is rounded up to a multiple of 10: 205824 gives 201 and then 210. The top of
    // 10230 is 1023 tens, the most the 10-bit field holds.
    DWORD step = std::clamp<DWORD>((span / 1024 + 9) / 10 * 10, 80, 10230);
    SetContextBits(s, c, acqcontext::kTcgStep, step / 10);
    UpdateTcgSynchronisation(c, s);
    DWORD g = TakeStart(Get<DWORD>(table, 12), f);
    DWORD h = Less(time(0), f);
    SetContextBits(s, c, acqcontext::kTcgStart, (g + h) / 10);
    SetContextBits(s, c, 12, 30, 2, 1);
    unsigned filled = 0;
    WORD m = 0;
    for (unsigned j = 0; j + 1 < count && filled < kCurveEntries; ++j) {
      DWORD a = Less(time(j), f), b = Less(time(j + 1), f);
      // Entries for this segment, rounded to the nearest step: 1000 at step 80 gives (1000 + 40) /
      // 80 = 13. Two points closer than half a step give none, and the division by n is not
      // reached.
      DWORD n = (Less(b, a) + step / 2) / step;
      for (DWORD l = 1; l <= n && filled < kCurveEntries; ++l) {
        // Worked out from the segment's start for each entry, so rounding does not add up. With p
        // = 60 and a rise of 130 over 13 entries, entry l lies 60 * l above m. A falling gain
        // makes the rise negative.
        double rise = std::trunc(static_cast<double>(p) * l * (gain(j + 1) - gain(j)) / n / 10);
        entries[filled++] = static_cast<WORD>((m + static_cast<INT32>(rise)) & kEntryMask);
      }
      // The next segment continues from the last entry written.
      if (n && filled) m = entries[filled - 1];
    }
    while (filled < kCurveEntries) entries[filled++] = m;
    WriteCurve(s, word, entries);
  }
}

DWORD CUTBoard::OnWriteTcgCurves(AcqRequest& r) {
  WriteTcgCurves(SubUnitOf(r));
  return kAcqOk;
}

// ---- curve records: range 0, enable 4, request of the sampling base 5, sample count 6, entry
// step 8, up to 257 samples from 10, curve start 524.

DWORD CUTBoard::OnSetCurve(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE record[kCurveRecordSize];
  std::memcpy(record, r.Input(), kCurveRecordSize);
  Put<WORD>(record, 0, static_cast<WORD>(first));
  Put<WORD>(record, 2, static_cast<WORD>(last));
  // The record holds 257 samples, whatever count it claims.
  Put<WORD>(record, 6, std::clamp<WORD>(Get<WORD>(record, 6), 2, kCurveSamples));
  for (unsigned c = first; c <= last; ++c) {
    // The start is worked out for each context, and the one shared record answers with that of the
    // last.
    if (record[5]) {
      bool synchronised = ContextBits(0, c, 6, 20, 2) || ContextBits(s, c, 6, 22, 1);
      Put<DWORD>(record, 524, synchronised ? 0 : ContextBits(s, c, acqcontext::kAScanStart));
    }
    // Stored before the call below, which looks at the enable byte of the stored record.
    std::memcpy(m_curves[s][c], record, kCurveRecordSize);
    UpdateTcgSynchronisation(c, s);
  }
  r.OutBytes(4, record, kCurveRecordSize);
  return kAcqOk;
}

DWORD CUTBoard::OnGetCurve(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kContexts) return kAcqBadContext;
  r.OutBytes(4, m_curves[SubUnitOf(r)][c], kCurveRecordSize);
  return kAcqOk;
}

// Fills the same curve memory and mode field as WriteTcgCurves, so the later of the two calls
// stands.
void CUTBoard::WriteCurveRecords(unsigned s) {
  PaceHold hold(*this);
  DWORD f = TcgStartConstant(0, s);
  DWORD word = 0;
  for (unsigned c = 0; c < m_contextQuantity[s] && c < kContexts; ++c) {
    if (ContextBits(s, c, 12, 30, 2) == 2) continue;
    WORD entries[kCurveEntries] = {};
    const BYTE* record = m_curves[s][c];
    if (!record[4]) {
      SetContextBits(s, c, 12, 30, 2, 0);
      WriteCurve(s, word, entries);
      continue;
    }
    DWORD step = Get<WORD>(record, 8);
    if (ContextBits(s, c, acqcontext::kCompressionLimited)) step *= ContextBits(s, c, acqcontext::kCompression);
    SetContextBits(s, c, acqcontext::kTcgStep, step & 0x3FF);
    UpdateTcgSynchronisation(c, s);
    // The record's start counts tens: 500 stands for 5000, and less a constant of 100 the register
    // gets 490.
    DWORD g = TakeStart(Get<DWORD>(record, 524) * 10, f);
    SetContextBits(s, c, acqcontext::kTcgStart, g / 10);
    SetContextBits(s, c, 12, 30, 2, 1);
    // One entry per sample; the last sample holds to the end of the curve.
    unsigned count = std::clamp<unsigned>(Get<WORD>(record, 6), 2, kCurveSamples);
    for (unsigned i = 0; i < kCurveEntries; ++i) entries[i] = Get<WORD>(record, 10 + 2 * std::min(i, count - 1));
    WriteCurve(s, word, entries);
  }
}

DWORD CUTBoard::OnWriteCurves(AcqRequest& r) {
  WriteCurveRecords(SubUnitOf(r));
  return kAcqOk;
}

// ---- linear TCG: range 0, enable 4, point count 6, synchronisation flag 8, points of (time,
// slope) from 12; the first point's time is the reference.

DWORD CUTBoard::OnSetLinearTcg(AcqRequest& r) {
  BYTE record[kLinearTcgSize];
  std::memcpy(record, r.Input(), kLinearTcgSize);
  // Each way out answers the record as it stands then, refusals included.
  auto answer = [&](DWORD status) {
    r.OutBytes(4, record, kLinearTcgSize);
    return status;
  };
  if (Info32(180) == 0) {
    record[4] = 0;
    return answer(kAcqNotSupported);
  }
  unsigned first, last;
  if (!TakeRange(r, first, last)) return answer(kAcqBadContext);
  Put<WORD>(record, 0, static_cast<WORD>(first));
  Put<WORD>(record, 2, static_cast<WORD>(last));
  unsigned s = SubUnitOf(r);
  bool enable = record[4] != 0;
  unsigned count = Get<WORD>(record, 6);
  if (enable && count > Info16(184)) return answer(kAcqInvalidField);
  unsigned points = std::min<unsigned>(count, kLinearTcgPoints);
  // Times may repeat but not fall; 4 + 8 * j is the time of the point before.
  for (unsigned j = 1; j < points; ++j)
    if (Get<DWORD>(record, 12 + 8 * j) < Get<DWORD>(record, 4 + 8 * j)) return answer(kAcqInvalidField);
  if (s == 1)
    for (unsigned c = first; c <= last; ++c)
      if (Linked(c)) return answer(kAcqInvalidField);
  DWORD largestSlope = Info16(176) * 1000u;
  // The first slope is limited even with a count of 0, because it is the one used below.
  for (unsigned j = 0; j < std::max(points, 1u); ++j)
    Put<DWORD>(record, 16 + 8 * j, std::min(Get<DWORD>(record, 16 + 8 * j), largestSlope));
  DWORD reference = std::min<DWORD>(Get<DWORD>(record, 12), kLargestTcgTime);
  reference = (reference + 5) / 10 * 10;
  Put<DWORD>(record, 12, reference);
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) m_linearReference[s][c] = reference;
  DWORD start = std::max(reference, TcgStartConstant(first, s));
  if (enable) {
    double t = Info16(4) * 128.0;
    double slope = Get<DWORD>(record, 16) / 100000.0;
    // Picks the step count that keeps the 12-bit rise in range. With p = 60, t is 7680; slope 1000
    // gives 76.8 per step, 4096 / 154.1 and so 26 steps. The 0.5 keeps a slope of 0 from dividing
    // by 0.
    DWORD steps = static_cast<DWORD>(std::clamp(std::trunc(4096.0 / (2 * t * slope + 0.5)), 2.0, 1023.0));
    DWORD rise = static_cast<DWORD>(t * slope * steps + 0.5);
    // The slope that the rounded rise really gives: 1997 over 26 steps is 1000 again. This value
    // is kept and answered.
    DWORD applied = static_cast<DWORD>(rise / t / steps * 100000);
    for (unsigned c = first; c <= last; ++c) {
      // The context is in linear TCG before its synchronisation and gain base are worked out.
      SetContextBits(s, c, 12, 30, 2, 2);
      UpdateTcgSynchronisation(c, s);
      record[8] = ContextBits(s, c, 13, 30, 2) ? 1 : 0;
      SetContextBits(s, c, 16, 0, 20, start / 10);
      SetContextBits(s, c, acqcontext::kTcgStep, steps);
      SetContextBits(s, c, 16, 20, 12, rise & 0xFFF);
      m_linearSlope[s][c] = applied;
      // Must follow the switch to mode 2, as the gain base is written in that mode only.
      ApplyReceiverGain(c, s);
    }
    Put<DWORD>(record, 16, applied);
  } else {
    for (unsigned c = first; c <= last; ++c) {
      SetContextBits(s, c, 16, 0, 20, 0);
      // Switching linear TCG off leaves a point curve in mode 1 running.
      if (ContextBits(s, c, 12, 30, 2) == 2) SetContextBits(s, c, 12, 30, 2, 0);
    }
  }
  return answer(kAcqOk);
}

// Built from the registers and the kept reference and slope, not from a stored record. When linear
// TCG is off, all but the range stays 0.
DWORD CUTBoard::OnGetLinearTcg(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kContexts) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE record[kLinearTcgSize] = {};
  Put<WORD>(record, 0, static_cast<WORD>(c));
  Put<WORD>(record, 2, static_cast<WORD>(c));
  if (Info32(180) && ContextBits(s, c, 12, 30, 2) == 2) {
    record[4] = 1;
    Put<WORD>(record, 6, 1);
    record[8] = ContextBits(s, c, 13, 30, 2) ? 1 : 0;
    Put<DWORD>(record, 12, m_linearReference[s][c]);
    Put<DWORD>(record, 16, m_linearSlope[s][c]);
  }
  r.OutBytes(4, record, kLinearTcgSize);
  return kAcqOk;
}
