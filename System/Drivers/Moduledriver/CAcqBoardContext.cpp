// Per-context settings: gates, A-scan window, compression, averaging, pulse widths, gains,
// filters, smoothing, data production and synchronisation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "System/Drivers/Moduledriver/CAcqBoard.h"
#include "System/Drivers/Moduledriver/UtLinkRecords.h"

using acqdriver::AcqRequest;
using acqdriver::EchoRange;
using acqdriver::TakeContext;
using acqdriver::TakeRange;

namespace {

constexpr DWORD kLargestTime = 9900800;  // ns
constexpr DWORD kSmallestTime = 320;     // ns
constexpr DWORD kLargestEnd = 990080;    // units of 10 ns
constexpr INT32 kEarliestStart = -20460; // ns

DWORD RoundTo10(DWORD ns) { return (ns + 5) / 10 * 10; }

DWORD LimitTime(DWORD ns) {
  if (ns > kLargestTime) return kLargestTime;
  if (ns < kSmallestTime) return kSmallestTime;
  return RoundTo10(ns);
}

// A setter's whole record, its range applied.
template <typename Record>
bool TakeRecord(const AcqRequest& r, unsigned& first, unsigned& last, Record& record) {
  if (!TakeRange(r, first, last)) return false;
  std::memcpy(&record, r.Input(), sizeof record);
  record.first = static_cast<WORD>(first);
  record.last = static_cast<WORD>(last);
  return true;
}

struct SmoothingRow {
  DWORD group, bit12, value;
};
const SmoothingRow kSmoothing[12] = {{0, 0, 0},  {0, 1, 31}, {1, 1, 31}, {1, 1, 31},
                                     {1, 1, 31}, {4, 1, 31}, {4, 1, 31}, {5, 1, 29},
                                     {3, 0, 24}, {3, 0, 21}, {4, 0, 19}, {5, 0, 18}};

struct FilterRow {
  DWORD filter, value, field, flag;
};
// Kind 1 by value 1..11, then kinds 0, 2 and 3.
const FilterRow kKindOne[12] = {{0, 0, 0, 0},  {0, 30, 1, 0}, {1, 28, 1, 0}, {1, 28, 1, 0},
                                {1, 28, 1, 0}, {2, 28, 2, 1}, {2, 28, 2, 1}, {3, 28, 3, 1},
                                {4, 26, 3, 1}, {6, 31, 0, 1}, {7, 33, 0, 1}, {7, 33, 0, 1}};
const FilterRow kKindZero = {15, 0, 0, 1};
const FilterRow kKindTwo = {6, 28, 0, 1};
const FilterRow kKindThree = {7, 33, 0, 1};

}  // namespace

// ---- shared computations

unsigned CAcqBoard::LevelScale(unsigned s, unsigned c) const {
  return ContextBits(s, c, 8, m_layout.sampleSizeBit, 1) ? 1 : 2;
}

DWORD CAcqBoard::GateEnd(unsigned s, unsigned c, unsigned g) const {
  DWORD endI = ContextBits(s, c, acqcontext::GateStart(0)) + ContextBits(s, c, acqcontext::GateWidth(0));
  if (g == 0) return endI;
  DWORD endA = ContextBits(s, c, acqcontext::GateStart(1)) + ContextBits(s, c, acqcontext::GateWidth(1)) +
               (ContextBits(s, c, 3, 21, 1) ? endI : 0);
  if (g == 1) return endA;
  DWORD own = ContextBits(s, c, acqcontext::GateStart(2)) + ContextBits(s, c, acqcontext::GateWidth(2));
  if (ContextBits(s, c, 5, 21, 1)) return own + endI;
  if (ContextBits(s, c, 5, 22, 1)) return own + endA;
  return own;
}

void CAcqBoard::LimitGateEnd(unsigned s, unsigned c, unsigned g, bool adjustStart) {
  DWORD end = GateEnd(s, c, g);
  if (end > kLargestEnd) {
    DWORD excess = end - kLargestEnd;
    AcqContextField field = adjustStart ? acqcontext::GateStart(g) : acqcontext::GateWidth(g);
    DWORD value = ContextBits(s, c, field);
    SetContextBits(s, c, field, value > excess ? value - excess : 0);
  }
  // A negative A-scan start reaches back no further than gate I's start.
  if (ContextBits(s, c, 6, m_layout.startSignBit, 1))
    SetContextBits(s, c, acqcontext::kAScanStart, std::min(ContextBits(s, c, acqcontext::kAScanStart), ContextBits(s, c, acqcontext::GateStart(0))));
}

void CAcqBoard::RecomputeListening(unsigned s, unsigned c) {
  DWORD listening = 0;
  for (unsigned g = 0; g < kGateCount; ++g)
    if (ContextBits(s, c, acqcontext::GateProduced(g))) listening = std::max(listening, GateEnd(s, c, g));
  if (ContextBits(s, c, 13, 30, 1)) listening = std::max(listening, GateEnd(s, c, 0));
  if (ContextBits(s, c, acqcontext::kAScanProduced)) {
    INT64 start = ContextBits(s, c, acqcontext::kAScanStart);
    if (ContextBits(s, c, 6, m_layout.startSignBit, 1)) start = -start;
    INT64 end = start + ContextBits(s, c, acqcontext::kRange);
    if (ContextBits(s, c, acqcontext::kStartOnGateI)) end += GateEnd(s, c, 0);
    if (end > 0) listening = std::max<DWORD>(listening, static_cast<DWORD>(std::min<INT64>(end, kLargestEnd)));
  }
  listening = std::clamp<DWORD>(listening, 32, kLargestEnd);
  listening = (listening + 3) / 4 * 4;
  SetContextBits(s, c, acqcontext::kListening, listening);
}

DWORD CAcqBoard::PointQuantity(unsigned s, unsigned c) const {
  if (!ContextBits(s, c, acqcontext::kAScanProduced)) return 0;
  DWORD range = ContextBits(s, c, acqcontext::kRange);
  DWORD compression = ContextBits(s, c, acqcontext::kCompression);
  DWORD n;
  if (compression <= 1)
    n = range;
  else if (ContextBits(s, c, acqcontext::kCompressionLimited) || ContextBits(s, c, acqcontext::kCompressionIsFactor) || ContextBits(s, c, acqcontext::kRectification))
    n = static_cast<DWORD>(static_cast<double>(range) / compression + 0.5);
  else
    n = static_cast<DWORD>(2.0 * range / compression + 0.5);
  return ContextBits(s, c, 8, m_layout.sampleSizeBit, 1) ? n & ~1u : n & ~3u;
}

DWORD CAcqBoard::DataAmount(unsigned s, unsigned c) const {
  DWORD n = PointQuantity(s, c);
  return ContextBits(s, c, 8, m_layout.sampleSizeBit, 1) ? n * 2 : n;
}

DWORD CAcqBoard::ApplyGain(unsigned s, unsigned c, DWORD gain) {
  gain = std::min<DWORD>(gain, 740);
  double corrected = gain;
  if (!ContextBits(s, c, acqcontext::kContextType) && gain >= 550) corrected = std::trunc((gain - 550) * 0.921 + 550);
  DWORD reg = static_cast<DWORD>(corrected) * m_capabilities.gainScale / 10 + 185;
  SetContextBits(s, c, acqcontext::kReceiverGain, reg);
  return gain;
}

DWORD CAcqBoard::ReadGain(unsigned s, unsigned c) const {
  DWORD scale = m_capabilities.gainScale ? m_capabilities.gainScale : 10;
  // The register's offset of 185 comes off before the high-gain correction is undone, so that a
  // gain reads back as it was written.
  double r = ContextBits(s, c, acqcontext::kReceiverGain) * 10.0 / scale - 185;
  if (r < 0) r = 0;
  if (!ContextBits(s, c, acqcontext::kContextType) && r >= 550) r = std::trunc((r - 550) * 1.0857763300760044 + 550);
  return static_cast<DWORD>(r);
}

void CAcqBoard::SetPulseWidthCode(unsigned s, unsigned c, DWORD w) {
  // A context whose width was never set keeps its register.
  if (w == 0) return;
  DWORD voltage = ModuleBits(0, 4, 0, 2);
  DWORD code;
  if (voltage == 1) {
    if (w == 250 || w == 275) code = 175;
    else if (w == 300) code = 200;
    else if (w == 325 || w == 350) code = 225;
    else if (w == 375) code = 250;
    else if (w == 400) code = 275;
    else code = w - 150;
  } else if (voltage == 3) {
    if (w == 250) code = 175;
    else if (w == 275) code = 200;
    else if (w == 300 || w == 325) code = 225;
    else if (w == 350) code = 250;
    else if (w == 375 || w == 400) code = 275;
    else code = w - 125;
  } else {
    if (w == 250 || w == 275 || w == 300 || w == 325) code = 175;
    else if (w == 350 || w == 375) code = 200;
    else if (w >= 400 && w <= 475 && w % 25 == 0) code = w - 175;
    else code = w - 200;
  }
  if (code < 100) code = 100;
  SetContextBits(s, c, acqcontext::kPulseCoarse, (code - 100) / 100);
  SetContextBits(s, c, acqcontext::kPulseFine, (code % 100) / 25);
}

// ---- gates

DWORD CAcqBoard::OnSetGate(AcqRequest& r) {
  unsigned first, last;
  TAcqGate gate;
  if (!TakeRecord(r, first, last, gate)) return kAcqBadContext;
  unsigned g = gate.gate < kGateCount ? gate.gate : kGateCount - 1;
  std::memset(gate.reserved23, 0, sizeof gate.reserved23);
  gate.subUnitLink = 0;
  gate.linkGainOffset = 0;
  std::memset(gate.reserved38, 0, sizeof gate.reserved38);
  gate.gate = static_cast<BYTE>(g);
  DWORD start = gate.setStart ? std::min<DWORD>(RoundTo10(gate.start), kLargestTime - kSmallestTime) : 0;
  DWORD width = gate.setWidth ? LimitTime(gate.width) : 0;
  DWORD level = std::min<DWORD>(gate.level, 100);
  DWORD flags = 0;
  if (gate.mode == 1) flags |= 1;
  BYTE synchro = 0;
  if (gate.synchro == 1 && g != 0) flags |= 2, synchro = 1;
  if (gate.synchro == 2 && g == 2) flags |= 4, synchro = 2;
  if (gate.flag == 1) flags |= 8;
  BYTE selection = 0;
  if (gate.selection == 1) flags |= 16, selection = 1;
  if (gate.selection == 2) flags |= 32, selection = 2;
  gate.synchro = synchro;
  gate.selection = selection;
  gate.level = static_cast<BYTE>(level);
  DWORD enable = gate.enable ? 1 : 0;
  unsigned s = SubUnitOf(r);
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    if (gate.setStart) SetContextBits(s, c, acqcontext::GateStart(g), start / 10);
    if (gate.setWidth) SetContextBits(s, c, acqcontext::GateWidth(g), width / 10);
    DWORD startNow = ContextBits(s, c, acqcontext::GateStart(g)) * 10;
    DWORD widthNow = ContextBits(s, c, acqcontext::GateWidth(g)) * 10;
    if (startNow + widthNow > kLargestTime)
      SetContextBits(s, c, acqcontext::GateWidth(g), (kLargestTime - std::min(startNow, kLargestTime)) / 10);
    unsigned k = LevelScale(s, c);
    SetContextBits(s, c, acqcontext::GateLevel(g), (level * 511 + k * 50) / (k * 100));
    SetContextBits(s, c, acqcontext::GateFlags(g), flags);
    SetContextBits(s, c, acqcontext::GateProduced(g), enable);
    RecomputeGateFollow(s, c);
    LimitGateEnd(s, c, g, false);
    RecomputeListening(s, c);
    gate.start = ContextBits(s, c, acqcontext::GateStart(g)) * 10;
    gate.width = ContextBits(s, c, acqcontext::GateWidth(g)) * 10;
  }
  ApplyFrequency(0.0, nullptr);
  r.OutBytes(4, &gate, sizeof gate);
  return kAcqOk;
}

TAcqGate CAcqBoard::GateRecord(unsigned s, unsigned c, unsigned g, BYTE level) const {
  TAcqGate gate{};
  gate.first = gate.last = static_cast<WORD>(c);
  gate.gate = static_cast<BYTE>(g);
  gate.enable = static_cast<BYTE>(ContextBits(s, c, acqcontext::GateProduced(g)));
  gate.start = ContextBits(s, c, acqcontext::GateStart(g)) * 10;
  gate.width = ContextBits(s, c, acqcontext::GateWidth(g)) * 10;
  gate.level = level;
  // Options: bit 0 mode, 1 and 2 synchronised on gate I or A, 3 peak, 4 and 5 the threshold type.
  DWORD flags = ContextBits(s, c, acqcontext::GateFlags(g));
  gate.mode = flags & 1;
  gate.synchro = (flags & acqcontext::kGateFollowsI) ? 1 : (flags & acqcontext::kGateFollowsA) ? 2 : 0;
  gate.flag = (flags >> 3) & 1;
  gate.selection = (flags & 16) ? 1 : (flags & 32) ? 2 : 0;
  return gate;
}

DWORD CAcqBoard::OnGetGate(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  unsigned g = std::min<unsigned>(r.In<BYTE>(4), kGateCount - 1);
  unsigned s = SubUnitOf(r);
  unsigned k = LevelScale(s, c);
  BYTE level = static_cast<BYTE>(std::min<DWORD>(100, (ContextBits(s, c, acqcontext::GateLevel(g)) * 100 * k + 255) / 511));
  TAcqGate gate = GateRecord(s, c, g, level);
  r.OutBytes(4, &gate, sizeof gate);
  return kAcqOk;
}

DWORD CAcqBoard::SetGateTimes(AcqRequest& r, bool starts) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned g = r.In<BYTE>(4);
  r.OutBytes(offsetof(TUtGateTimesAnswer, times), r.Input(), sizeof(TUtGateTimes));
  EchoRange(r, first, last);
  if (g >= kGateCount) return kAcqBadGate;
  unsigned s = SubUnitOf(r);
  AcqContextField field = starts ? acqcontext::GateStart(g) : acqcontext::GateWidth(g);
  DWORD status = kAcqOk;
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    if (!ContextBits(s, c, acqcontext::GateProduced(g))) {
      status = kAcqBadContext;
      continue;
    }
    DWORD value = r.In<DWORD>(8 + 4 * c);
    value = starts ? std::min<DWORD>(RoundTo10(value), kLargestTime) : LimitTime(value);
    SetContextBits(s, c, field, value / 10);
    LimitGateEnd(s, c, g, starts);
    RecomputeListening(s, c);
    r.Out<DWORD>(kUtGateTimesAnswerValues + 4 * c, ContextBits(s, c, field) * 10);
  }
  ApplyFrequency(0.0, nullptr);
  return status;
}

DWORD CAcqBoard::OnGateStarts(AcqRequest& r) { return SetGateTimes(r, true); }

DWORD CAcqBoard::OnGateWidths(AcqRequest& r) { return SetGateTimes(r, false); }

// ---- averaging and pulse width

DWORD CAcqBoard::OnSetAveraging(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE value = r.In<BYTE>(4);
  bool accepted = (value == 0 || value == 1 || value == 3 || value == 7 || value == 15) &&
                  !ModuleBits(s, 5, 30, 1);
  if (!accepted) value = 0;
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) SetContextBits(s, c, acqcontext::kRepetitions, value);
  ApplyFrequency(0.0, nullptr);
  EchoRange(r, first, last);
  r.Out<BYTE>(8, value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetAveraging(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(SubUnitOf(r), c, acqcontext::kRepetitions)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetUtPulseWidth(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD lowest = m_capabilities.minUtPulseWidth, highest = m_capabilities.maxUtPulseWidth;
  DWORD width = std::clamp<DWORD>(r.In<WORD>(4), lowest, std::max(lowest, highest));
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    m_pulseWidth[s][c] = static_cast<WORD>(width);
    SetPulseWidthCode(s, c, width);
  }
  ApplyFrequency(0.0, nullptr);
  r.Out<WORD>(8, static_cast<WORD>(width));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetUtPulseWidth(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  r.Out<WORD>(8, m_pulseWidth[SubUnitOf(r)][c]);
  return kAcqOk;
}

// ---- rectification, context type and field

DWORD CAcqBoard::OnSetRectification(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE value = r.In<BYTE>(4);
  DWORD reg = value == 1 ? 2 : value == 2 ? 3 : value == 3 ? 1 : 0;
  for (unsigned c = first; c <= last; ++c) {
    SetContextBits(s, c, acqcontext::kRectification, reg);
    if (reg == 0) SetContextBits(s, c, 11, 13, 1, 0);
  }
  EchoRange(r, first, last);
  r.Out<BYTE>(8, value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetRectification(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  DWORD reg = ContextBits(SubUnitOf(r), c, acqcontext::kRectification);
  r.Out<BYTE>(8, static_cast<BYTE>(reg == 1 ? 3 : reg == 2 ? 1 : reg == 3 ? 2 : 0));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetContextType(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  BYTE type = r.In<BYTE>(2);
  r.Out<WORD>(4, static_cast<WORD>(c));
  r.Out<BYTE>(6, type);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  if (type > 1) return kAcqBadSelection;
  SetContextBits(SubUnitOf(r), c, acqcontext::kContextType, type);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetContextType(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(c));
  r.Out<BYTE>(6, static_cast<BYTE>(ContextBits(SubUnitOf(r), c, acqcontext::kContextType)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetContextField(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  BYTE value = r.In<BYTE>(4);
  EchoRange(r, first, last);
  r.Out<BYTE>(8, value);
  if (value >= 4) return kAcqInvalidField;
  for (unsigned c = first; c <= last; ++c) SetContextBits(SubUnitOf(r), c, 6, 25, 2, value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetContextField(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(SubUnitOf(r), c, 6, 25, 2)));
  return kAcqOk;
}

// ---- A-scan window and compression

DWORD CAcqBoard::OnSetAScan(AcqRequest& r) {
  unsigned first, last;
  TAcqAScan scan;
  if (!TakeRecord(r, first, last, scan)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD range = scan.range > kLargestTime ? kLargestTime
                : scan.range < kSmallestTime ? kSmallestTime
                                             : (scan.range + 20) / 40 * 40;
  INT64 start = scan.start;
  if (scan.enable && scan.startGiven) {
    if (start >= 0)
      start = std::min<INT64>(start, kLargestTime);
    else
      start = scan.synchronised ? std::max<INT64>(start, kEarliestStart) : 0;
  }
  BYTE width = scan.sampleWidth <= 2 ? scan.sampleWidth : 0;
  DWORD step = width == 0 ? 4 : 2;
  // A count whose rounding wraps past 32 bits would round to no points at all.
  if (scan.points > UINT32_MAX - step / 2) return kAcqOutOfRange;
  DWORD points = scan.points <= step ? step : (scan.points + step / 2) / step * step;
  points = std::min<DWORD>(points, 8192);
  PaceHold hold(*this);
  if (!scan.enable) {
    for (unsigned c = first; c <= last; ++c) {
      SetContextBits(s, c, acqcontext::kAScanProduced, 0);
      RecomputeListening(s, c);
    }
    scan.enable = 0;
  } else {
    for (unsigned c = first; c <= last; ++c) {
      DWORD largest = ContextBits(s, c, acqcontext::kCompressionLimited) ? 100 : 2000;
      if (largest == 2000 && ContextBits(s, c, acqcontext::kRectification) == 0) largest = 1000;
      DWORD r10 = std::min<DWORD>(range, points * largest * 10);
      DWORD factor = std::max<DWORD>(1, (points * 5 + r10) / (points * 10));
      DWORD applied = factor * points * 10;
      INT64 cStart = scan.startGiven ? start : 0;
      if (cStart + static_cast<INT64>(applied) > kLargestTime) {
        factor = std::max<DWORD>(1, factor - 1);
        applied = factor * points * 10;
        if (scan.startGiven) cStart = static_cast<INT64>(kLargestTime) - applied;
      }
      if (scan.synchronised) {
        INT64 gateEnd = GateEnd(s, c, 0) * 10;
        if (gateEnd + cStart + applied > kLargestTime)
          cStart = std::max<INT64>(static_cast<INT64>(kLargestTime) - gateEnd - applied, kEarliestStart);
      }
      bool direct = ContextBits(s, c, acqcontext::kCompressionLimited) || ContextBits(s, c, acqcontext::kRectification) || factor < 7;
      SetContextBits(s, c, acqcontext::kCompressionIsFactor, direct ? 1 : 0);
      SetContextBits(s, c, acqcontext::kCompression, direct ? factor : 2 * factor);
      SetContextBits(s, c, acqcontext::kRange, applied / 10);
      SetContextBits(s, c, acqcontext::kStartOnGateI, scan.synchronised ? 1 : 0);
      if (scan.startGiven) {
        if (cStart < 0) cStart = std::max<INT64>(cStart, -static_cast<INT64>(ContextBits(s, c, acqcontext::GateStart(0)) * 10));
        SetContextBits(s, c, acqcontext::kAScanStart, static_cast<DWORD>(std::llabs(cStart) / 10));
        SetContextBits(s, c, 6, m_layout.startSignBit, 1, cStart < 0 ? 1 : 0);
      }
      SetContextBits(s, c, 8, m_layout.sampleSizeBit, 1, width ? 1 : 0);
      SetContextBits(s, c, acqcontext::kAScanProduced, 1);
      RecomputeListening(s, c);
      scan.range = ContextBits(s, c, acqcontext::kRange) * 10;
      scan.start = static_cast<INT32>(cStart);
      scan.points = PointQuantity(s, c);
    }
    scan.enable = 1;
  }
  RecomputeDataSync(s);
  ApplyFrequency(0.0, nullptr);
  r.OutBytes(4, &scan, sizeof scan);
  return kAcqOk;
}

void CAcqBoard::FillAScanReply(unsigned s, unsigned c, AcqRequest& r) {
  TAcqAScan scan{};
  scan.first = scan.last = static_cast<WORD>(c);
  scan.enable = static_cast<BYTE>(ContextBits(s, c, acqcontext::kAScanProduced));
  INT32 start = static_cast<INT32>(ContextBits(s, c, acqcontext::kAScanStart) * 10);
  scan.start = ContextBits(s, c, 6, m_layout.startSignBit, 1) ? -start : start;
  scan.range = ContextBits(s, c, acqcontext::kRange) * 10;
  scan.sampleWidth = ContextBits(s, c, 8, m_layout.sampleSizeBit, 1) ? 2 : 0;
  scan.points = PointQuantity(s, c);
  scan.synchronised = static_cast<BYTE>(ContextBits(s, c, acqcontext::kStartOnGateI));
  r.OutBytes(4, &scan, sizeof scan);
}

DWORD CAcqBoard::OnGetAScan(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  FillAScanReply(SubUnitOf(r), c, r);
  return kAcqOk;
}

DWORD CAcqBoard::OnSetAScanCompression(AcqRequest& r) {
  unsigned first, last;
  TAcqAScanCompression scan;
  if (!TakeRecord(r, first, last, scan)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD range = std::clamp<DWORD>(scan.range, kSmallestTime, kLargestTime);
  INT64 start = scan.start;
  if (start >= 0)
    start = std::min<INT64>(start, kLargestTime);
  else
    start = scan.synchronised ? std::max<INT64>(start, kEarliestStart) : 0;
  if (std::llabs(start) + range > kLargestTime) start = static_cast<INT64>(kLargestTime) - range;
  if (scan.sampleWidth > 2) {
    r.OutBytes(4, &scan, sizeof scan);
    return kAcqInvalidField;
  }
  DWORD step = scan.sampleWidth == 0 ? 1 : 2;
  DWORD factor;
  DWORD decimation = 0;
  bool limited = scan.mode == 1;
  if (limited) {
    factor = std::clamp<DWORD>(scan.factor, 1, 100);
  } else {
    factor = std::clamp<DWORD>(scan.factor, 1, 2000);
    if (scan.mode != 0) factor = 1;
    decimation = scan.mode == 0 && scan.decimation <= 1 ? scan.decimation : 0;
  }
  DWORD effective = factor;
  if (scan.mode == 0 && ContextBits(0, first, acqcontext::kRectification) == 0 && factor >= 2) effective = factor / 2;
  if (range / (effective * 10) > 8192) range = effective * 81920;
  DWORD n = range / (factor * 10) * step;
  n = n < 8 ? 4 : n / 4 * 4;
  range = n / step * factor * 10;
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    if (limited) {
      SetContextBits(s, c, acqcontext::kCompressionIsFactor, 1);
      SetContextBits(s, c, acqcontext::kCompressionLimited, 1);
    } else {
      SetContextBits(s, c, acqcontext::kCompressionLimited, 0);
      SetContextBits(s, c, acqcontext::kCompressionIsFactor, decimation);
    }
    SetContextBits(s, c, acqcontext::kCompression, factor);
    if (scan.production == 0) SetContextBits(s, c, m_layout.channelMaskWord, m_layout.channelMaskShift, 8, 0);
    SetContextBits(s, c, acqcontext::kAScanProduced, scan.production & 1);
    SetContextBits(s, c, 8, m_layout.sampleSizeBit, 1, scan.sampleWidth & 1 ? 1 : scan.sampleWidth == 2 ? 1 : 0);
    SetContextBits(s, c, acqcontext::kRange, range / 10);
    SetContextBits(s, c, acqcontext::kStartOnGateI, scan.synchronised ? 1 : 0);
    INT64 cStart = start;
    if (cStart < 0) cStart = std::max<INT64>(cStart, -static_cast<INT64>(ContextBits(s, c, acqcontext::GateStart(0)) * 10));
    SetContextBits(s, c, acqcontext::kAScanStart, static_cast<DWORD>(std::llabs(cStart) / 10));
    SetContextBits(s, c, 6, m_layout.startSignBit, 1, cStart < 0 ? 1 : 0);
    RecomputeListening(s, c);
    scan.range = ContextBits(s, c, acqcontext::kRange) * 10;
    INT32 back = static_cast<INT32>(ContextBits(s, c, acqcontext::kAScanStart) * 10);
    scan.start = ContextBits(s, c, 6, m_layout.startSignBit, 1) ? -back : back;
  }
  scan.factor = factor;
  scan.decimation = static_cast<WORD>(decimation);
  RecomputeDataSync(s);
  ApplyFrequency(0.0, nullptr);
  r.OutBytes(4, &scan, sizeof scan);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetAScanCompression(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  TAcqAScanCompression scan{};
  scan.first = scan.last = static_cast<WORD>(c);
  INT32 start = static_cast<INT32>(ContextBits(s, c, acqcontext::kAScanStart) * 10);
  scan.start = ContextBits(s, c, 6, m_layout.startSignBit, 1) ? -start : start;
  scan.production = ContextBits(s, c, acqcontext::kAScanProduced);
  scan.range = ContextBits(s, c, acqcontext::kRange) * 10;
  scan.sampleWidth = ContextBits(s, c, 8, m_layout.sampleSizeBit, 1) ? 2 : 0;
  scan.synchronised = static_cast<BYTE>(ContextBits(s, c, acqcontext::kStartOnGateI));
  DWORD factor = std::max<DWORD>(1, ContextBits(s, c, acqcontext::kCompression));
  scan.mode = ContextBits(s, c, acqcontext::kCompressionLimited) ? 1 : factor == 1 ? 2 : 0;
  scan.factor = factor;
  r.OutBytes(4, &scan, sizeof scan);
  return kAcqOk;
}

DWORD CAcqBoard::OnSetCompression(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE limited = r.In<BYTE>(4) ? 1 : 0;
  DWORD factor = std::clamp<DWORD>(r.In<WORD>(6), 1, limited ? 100 : 2000);
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    if (limited || ContextBits(s, c, acqcontext::kRectification) || factor < 7) {
      SetContextBits(s, c, acqcontext::kCompressionIsFactor, 1);
      SetContextBits(s, c, acqcontext::kCompression, factor);
    } else {
      SetContextBits(s, c, acqcontext::kCompressionIsFactor, 0);
      SetContextBits(s, c, acqcontext::kCompression, factor >= 1000 ? 2000 : 2 * factor);
    }
    SetContextBits(s, c, acqcontext::kCompressionLimited, limited);
  }
  ApplyFrequency(0.0, nullptr);
  EchoRange(r, first, last);
  r.Out<BYTE>(8, limited);
  r.Out<WORD>(10, static_cast<WORD>(factor));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetCompression(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD reg = ContextBits(s, c, acqcontext::kCompression);
  bool direct = ContextBits(s, c, acqcontext::kCompressionLimited) || ContextBits(s, c, acqcontext::kRectification) || ContextBits(s, c, acqcontext::kCompressionIsFactor);
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(s, c, acqcontext::kCompressionLimited)));
  r.Out<WORD>(10, static_cast<WORD>(direct ? reg : (reg + 1) / 2));
  return kAcqOk;
}

DWORD CAcqBoard::OnAScanStarts(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.OutBytes(4, r.Input(), 1028);
  EchoRange(r, first, last);
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    INT64 start = r.In<INT32>(4 + 4 * c);
    INT64 range = ContextBits(s, c, acqcontext::kRange) * 10;
    start = std::min<INT64>(start, static_cast<INT64>(kLargestTime) - range);
    if (start < 0) {
      if (ContextBits(s, c, acqcontext::kStartOnGateI))
        start = std::max<INT64>(start, -static_cast<INT64>(ContextBits(s, c, acqcontext::GateStart(0)) * 10));
      else
        start = 0;
    }
    SetContextBits(s, c, acqcontext::kAScanStart, static_cast<DWORD>(std::llabs(start) / 10));
    SetContextBits(s, c, 6, m_layout.startSignBit, 1, start < 0 ? 1 : 0);
    RecomputeListening(s, c);
    r.Out<INT32>(8 + 4 * c, static_cast<INT32>(start));
  }
  ApplyFrequency(0.0, nullptr);
  return kAcqOk;
}

// ---- gains

DWORD CAcqBoard::OnSetGains(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.OutBytes(4, r.Input(), 516);
  EchoRange(r, first, last);
  for (unsigned c = first; c <= last; ++c)
    r.Out<WORD>(8 + 2 * c, static_cast<WORD>(ApplyGain(s, c, r.In<WORD>(4 + 2 * c))));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetGains(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  EchoRange(r, first, last);
  for (unsigned c = first; c <= last; ++c) r.Out<WORD>(8 + 2 * c, static_cast<WORD>(ReadGain(s, c)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetGain(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD applied = 0;
  for (unsigned c = first; c <= last; ++c) applied = ApplyGain(s, c, r.In<WORD>(4));
  EchoRange(r, first, last);
  r.Out<WORD>(8, static_cast<WORD>(applied));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetGain(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<WORD>(8, static_cast<WORD>(ReadGain(SubUnitOf(r), c)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetContextValue(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  WORD value = std::min<WORD>(r.In<WORD>(4), 2550);
  for (unsigned c = first; c <= last; ++c) SetContextBits(SubUnitOf(r), c, 14, 0, 8, value / 10);
  EchoRange(r, first, last);
  r.Out<WORD>(8, value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetContextValue(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  r.Out<WORD>(8, static_cast<WORD>(ContextBits(SubUnitOf(r), c, 14, 0, 8) * 10));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetPulserReceiver(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE pulser = r.In<BYTE>(4), receiver = r.In<BYTE>(5);
  EchoRange(r, first, last);
  if (pulser != 0) {
    r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(s, first, 7, 26, 3)));
    r.Out<BYTE>(9, static_cast<BYTE>(ContextBits(s, first, 7, 29, 2)));
    return kAcqInvalidField;
  }
  for (unsigned c = first; c <= last; ++c) {
    SetContextBits(s, c, 7, 26, 3, 0);
    SetContextBits(s, c, 7, 29, 2, receiver);
  }
  r.Out<BYTE>(8, 0);
  r.Out<BYTE>(9, static_cast<BYTE>(receiver & 3));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetPulserReceiver(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(s, c, 7, 26, 3)));
  r.Out<BYTE>(9, static_cast<BYTE>(ContextBits(s, c, 7, 29, 2)));
  return kAcqOk;
}

// ---- description for the DSP

DWORD CAcqBoard::OnContextDescription(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= r.ContextLimit()) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  auto put = [&](DWORD offset, const void* value, DWORD size) { r.OutBytes(4 + offset, value, size); };
  WORD context = static_cast<WORD>(c);
  put(0, &context, 2);
  DWORD points = PointQuantity(s, c);
  put(4, &points, 4);
  DWORD range = ContextBits(s, c, acqcontext::kRange) * 10;
  put(8, &range, 4);
  BYTE kind = ContextBits(s, c, acqcontext::kAScanProduced) ? (ModuleBits(s, 5, 30, 1) ? 2 : 1) : 0;
  put(12, &kind, 1);
  BYTE bits = ContextBits(s, c, 8, m_layout.sampleSizeBit, 1) ? 16 : 8;
  put(13, &bits, 1);
  BYTE rect = static_cast<BYTE>(ContextBits(s, c, acqcontext::kRectification));
  put(14, &rect, 1);
  BYTE rectified = rect ? 1 : 0;
  put(15, &rectified, 1);
  BYTE limited = static_cast<BYTE>(ContextBits(s, c, acqcontext::kCompressionLimited));
  put(16, &limited, 1);
  BYTE reps = static_cast<BYTE>(ContextBits(s, c, acqcontext::kRepetitions));
  put(17, &reps, 1);
  WORD compression = static_cast<WORD>(ContextBits(s, c, acqcontext::kCompression));
  put(18, &compression, 2);
  DWORD synchronised = ContextBits(s, c, acqcontext::kStartOnGateI);
  put(20, &synchronised, 4);
  for (unsigned g = 0; g < kGateCount + 5 && 24 + 16 * g + 16 <= 104; ++g) {
    BYTE entry[16] = {};
    if (g < kGateCount) {
      DWORD flags = ContextBits(s, c, acqcontext::GateFlags(g));
      entry[0] = static_cast<BYTE>(ContextBits(s, c, acqcontext::GateProduced(g)));
      entry[1] = static_cast<BYTE>((flags >> 1) & 3);
      entry[2] = static_cast<BYTE>(flags & 1);
      entry[3] = static_cast<BYTE>((flags >> 4) & 3);
      DWORD start = ContextBits(s, c, acqcontext::GateStart(g));
      DWORD end = start + ContextBits(s, c, acqcontext::GateWidth(g));
      std::memcpy(entry + 4, &start, 4);
      std::memcpy(entry + 8, &end, 4);
      unsigned k = LevelScale(s, c);
      WORD level = static_cast<WORD>(std::min<DWORD>(100, (ContextBits(s, c, acqcontext::GateLevel(g)) * 100 * k + 255) / 511));
      std::memcpy(entry + 12, &level, 2);
      entry[14] = static_cast<BYTE>((flags >> 3) & 1);
    }
    put(24 + 16 * g, entry, 16);
  }
  DWORD amount = DataAmount(s, c);
  put(104, &amount, 4);
  return kAcqOk;
}

// ---- smoothing and filters

DWORD CAcqBoard::OnSetSmoothing(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE enable = r.In<BYTE>(4), type = r.In<BYTE>(5);
  EchoRange(r, first, last);
  r.Out<BYTE>(8, enable);
  r.Out<BYTE>(9, type);
  for (unsigned c = first; c <= last; ++c) {
    if (!enable || ContextBits(s, c, acqcontext::kRectification) == 0) {
      SetContextBits(s, c, 11, 13, 1, 0);
      r.Out<BYTE>(8, 0);
      continue;
    }
    m_smoothingType[s][c] = type;
    if (type < 1 || type > 11) {
      r.Out<BYTE>(9, 0);
      return kAcqBadSmoothing;
    }
    const SmoothingRow& row = kSmoothing[type];
    SetContextBits(s, c, 11, 9, 3, row.group);
    SetContextBits(s, c, 11, 12, 1, row.bit12);
    SetContextBits(s, c, 11, 0, 9, row.value);
    SetContextBits(s, c, 11, 13, 1, 1);
  }
  return kAcqOk;
}

DWORD CAcqBoard::OnGetSmoothing(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(s, c, 11, 13, 1)));
  r.Out<BYTE>(9, m_smoothingType[s][c]);
  return kAcqOk;
}

void CAcqBoard::WriteReceiverFilter(unsigned s, unsigned c, DWORD filter, DWORD value) {
  if (filter == 15) {
    SetContextBits(s, c, 11, 16, 14, 0);
  } else {
    SetContextBits(s, c, 11, 16, 14, (filter << 9) | value | (filter < 3 ? 0x1000 : 0) | 0x2000);
  }
}

void CAcqBoard::WriteFilterExtension(unsigned s, unsigned c, DWORD filter) {
  bool extended = filter == 2 || filter == 3 || filter == 4 || filter == 6 || filter == 7;
  SetContextBits(s, c, 11, 31, 1, extended && m_hardwareRevision > 66 ? 1 : 0);
}

DWORD CAcqBoard::OnSetReceiverFilter(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE filter = r.In<BYTE>(4), value = r.In<BYTE>(5);
  EchoRange(r, first, last);
  r.Out<BYTE>(8, filter);
  r.Out<BYTE>(9, value);
  if (filter > 7 && filter != 15) return kAcqInvalidField;
  for (unsigned c = first; c <= last; ++c) {
    WriteReceiverFilter(s, c, filter, value & 0x1FF);
    WriteFilterExtension(s, c, filter);
  }
  return kAcqOk;
}

DWORD CAcqBoard::OnGetReceiverFilter(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(s, c, 11, 29, 1) ? ContextBits(s, c, 11, 25, 3) : 15));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetFilterKind(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  WORD kind = r.In<WORD>(4), value = r.In<WORD>(6);
  EchoRange(r, first, last);
  r.Out<WORD>(8, kind);
  r.Out<WORD>(10, value);
  const FilterRow* row = nullptr;
  if (kind == 0) row = &kKindZero;
  else if (kind == 2) row = &kKindTwo;
  else if (kind == 3) row = &kKindThree;
  else if (kind == 1) {
    if (value < 1 || value > 11) {
      r.Out<WORD>(10, 0);
      return kAcqBadSmoothing;
    }
    row = &kKindOne[value];
  } else {
    return kAcqBadRectification;
  }
  for (unsigned c = first; c <= last; ++c) {
    m_filterKind[s][c] = kind;
    m_filterValue[s][c] = value;
    WriteReceiverFilter(s, c, row->filter, row->value);
    SetContextBits(s, c, 6, 25, 2, row->field);
    SetContextBits(s, c, 11, 31, 1, row->flag && m_hardwareRevision > 66 ? 1 : 0);
  }
  return kAcqOk;
}

DWORD CAcqBoard::OnGetFilterKind(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  r.Out<WORD>(8, m_filterKind[s][c]);
  r.Out<WORD>(10, m_filterValue[s][c]);
  return kAcqOk;
}

DWORD CAcqBoard::EchoRangeRecord(AcqRequest& r, bool firstOnly) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  r.OutBytes(4, r.Input(), 10);
  EchoRange(r, first, firstOnly ? first : last);
  r.Out<WORD>(10, 0);
  return kAcqOk;
}

DWORD CAcqBoard::OnRangeEcho(AcqRequest& r) { return EchoRangeRecord(r, false); }

DWORD CAcqBoard::OnFirstContextEcho(AcqRequest& r) { return EchoRangeRecord(r, true); }

// ---- reject, production, synchronisation

DWORD CAcqBoard::OnSetReject(AcqRequest& r) {
  WORD value = std::min<WORD>(r.In<WORD>(0), 100);
  unsigned k = LevelScale(0, 0);
  SetModuleBits(SubUnitOf(r), 11, 16, 9, (value * 511 + k * 50) / (k * 100));
  r.Out<WORD>(4, value);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetReject(AcqRequest& r) {
  unsigned k = LevelScale(0, 0);
  DWORD reject = (ModuleBits(SubUnitOf(r), 11, 16, 9) * 100 * k + 255) / 511;
  r.Out<WORD>(4, static_cast<WORD>(std::min<DWORD>(reject, 100)));
  return kAcqOk;
}

DWORD CAcqBoard::OnDataProduction(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD bits = (r.In<DWORD>(4) ? 1 : 0) | (r.In<DWORD>(8) ? 2 : 0) | (r.In<DWORD>(12) ? 4 : 0) |
               (r.In<DWORD>(16) ? 8 : 0);
  PaceHold hold(*this);
  for (unsigned c = first; c <= last; ++c) {
    SetContextBits(s, c, 8, 28, 4, bits);
    if (!(bits & 1)) {
      SetContextBits(s, c, acqcontext::kAScanStart, 0);
      SetContextBits(s, c, acqcontext::kRange, 0);
    }
    RecomputeListening(s, c);
  }
  ApplyFrequency(0.0, nullptr);
  r.OutBytes(4, r.Input(), 28);
  EchoRange(r, first, last);
  return kAcqOk;
}

DWORD CAcqBoard::OnSetDataSync(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  BYTE width = r.In<BYTE>(6), enable = r.In<BYTE>(12), selector = r.In<BYTE>(13);
  DWORD frequency = r.In<DWORD>(8);
  r.OutBytes(4, r.Input(), 16);
  EchoRange(r, first, last);
  r.Out<WORD>(8, 0);
  DWORD status = kAcqOk;
  PaceHold hold(*this);
  if (enable) {
    if (selector > 1) return kAcqOutOfRange;
    // The period register must never hold 0, and a frequency of 0 has no period at all.
    if (frequency == 0 || frequency > 1000000) return kAcqOutOfRange;
    SetModuleBits(s, 5, 28, 2, selector);
    SetModuleBits(s, 7, 8, 24, 1000000 / frequency);
    r.Out<DWORD>(12, 1000000 / ModuleBits(s, 7, 8, 24));
    for (unsigned c = first; c <= last; ++c) {
      SetContextBits(s, c, m_layout.channelMaskWord, m_layout.channelMaskShift, 1, 1);
      SetContextBits(s, c, acqcontext::kAScanProduced, 1);
      if (width > 1) {
        status = kAcqOutOfRange;
        break;
      }
      SetContextBits(s, c, 8, m_layout.sampleSizeBit, 1, width);
      SetContextBits(s, c, acqcontext::kRepetitions, 0);
    }
  } else {
    for (unsigned c = first; c <= last; ++c) SetContextBits(s, c, m_layout.channelMaskWord, m_layout.channelMaskShift, 1, 0);
  }
  RecomputeDataSync(s);
  ApplyFrequency(0.0, nullptr);
  return status;
}

DWORD CAcqBoard::OnGetDataSync(AcqRequest& r) {
  unsigned c;
  if (!TakeContext(r, c)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  DWORD period = ModuleBits(s, 7, 8, 24);
  r.Out<BYTE>(10, static_cast<BYTE>(ContextBits(s, c, 8, m_layout.sampleSizeBit, 1)));
  r.Out<DWORD>(12, period ? 1000000 / period : 0);
  r.Out<BYTE>(16, static_cast<BYTE>(ModuleBits(s, 5, 30, 1) && ContextBits(s, c, m_layout.channelMaskWord, m_layout.channelMaskShift, 1)));
  r.Out<BYTE>(17, static_cast<BYTE>(ModuleBits(s, 5, 28, 2)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSetSyncOnGateI(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  WORD flag = r.In<WORD>(4);
  EchoRange(r, first, last);
  r.Out<WORD>(8, flag);
  if (flag > 1) return kAcqOutOfRange;
  for (unsigned c = first; c <= last; ++c) SetContextBits(SubUnitOf(r), c, acqcontext::kStartOnGateI, flag);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetSyncOnGateI(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  EchoRange(r, last, last);
  r.Out<BYTE>(8, static_cast<BYTE>(ContextBits(SubUnitOf(r), last, acqcontext::kStartOnGateI)));
  return kAcqOk;
}

DWORD CAcqBoard::OnSequenceAmounts(AcqRequest& r) {
  unsigned first = r.In<WORD>(0);
  if (first >= r.ContextLimit()) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  unsigned last = m_contextQuantity[s] - 1;
  DWORD points = 0, amounts = 0, gates = 0;
  for (unsigned c = first; c <= last && c < m_layout.contextCount; ++c) {
    points += PointQuantity(s, c);
    amounts += DataAmount(s, c);
    for (unsigned g = 0; g < kGateCount; ++g) gates += ContextBits(s, c, acqcontext::GateProduced(g));
  }
  BYTE producers = m_io->GetDataProducers();
  DWORD encoders = (producers & 1 ? 1 : 0) + (producers & 2 ? 1 : 0);
  DWORD third = producers & 4 ? 1 : 0;
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
  r.Out<DWORD>(8, points);
  r.Out<DWORD>(12, amounts);
  r.Out<DWORD>(16, 12 * gates);
  r.Out<DWORD>(20, gates);
  r.Out<DWORD>(24, encoders);
  r.Out<DWORD>(28, 4 * encoders);
  r.Out<DWORD>(32, third);
  r.Out<DWORD>(36, 4 * third);
  return kAcqOk;
}
