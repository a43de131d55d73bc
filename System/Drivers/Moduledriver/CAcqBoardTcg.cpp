// Time-corrected gain: curves and gain tables stored per context and streamed as 1024-entry
// tables through the gain port; the explicit acquisition-rate request.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/Devices/PhysicalWindow.h"
#include "System/Drivers/Moduledriver/CAcqBoard.h"

using acqdriver::AcqRequest;
using acqdriver::TakeRange;

namespace {

constexpr DWORD kLatestPoint = 10000000;  // ns
constexpr DWORD kLargestGainSlope = 20;   // tenths of a dB per 100 ns
constexpr DWORD kTableEntries = 1024;


// Writes table entries to the gain port in pairs, the earlier entry in the low half, and fills
// the table up to its 1024 entries with the last one.
class GainPortWriter {
 public:
  GainPortWriter(platform::PhysicalWindow* memory, DWORD port) : m_memory(memory), m_port(port) {}

  void Add(DWORD entry) {
    if (m_count >= kTableEntries) return;
    m_last = entry & 0xFFFF;
    if (m_count % 2 == 0) {
      m_held = m_last;
    } else if (m_memory) {
      m_memory->Write32(m_port, m_held | (m_last << 16));
    }
    ++m_count;
  }
  void Finish() {
    while (m_count < kTableEntries) Add(m_last);
  }

 private:
  platform::PhysicalWindow* m_memory;
  DWORD m_port;
  DWORD m_count = 0;
  DWORD m_held = 0;
  DWORD m_last = 0;
};

// Consumes the earliest table time against a context's offset: what is left of the offset, the
// earliest time carried to the following contexts.
DWORD TakeOffset(DWORD offset, DWORD& earliest) {
  if (offset == 0) return 0;
  if (offset > earliest) {
    offset -= earliest;
    earliest = 0;
    return offset;
  }
  earliest -= offset;
  return 0;
}

}  // namespace

DWORD CAcqBoard::EarliestTableTime(unsigned s, unsigned c) const {
  return ContextBits(s, c, 13, 30, 1) ? m_capabilities.tcgLimitForm1 : m_capabilities.tcgLimitForm0;
}

void CAcqBoard::RecomputeGateFollow(unsigned s, unsigned c) {
  if (c >= kMaxContexts) return;
  if (!m_curves[s * kMaxContexts + c].enable && !m_gainTables[s * kMaxContexts + c].enable) return;
  bool follow = (ContextBits(s, c, acqcontext::GateProduced(1)) && ContextBits(s, c, 3, 21, 1)) ||
                (ContextBits(s, c, acqcontext::GateProduced(2)) && ContextBits(s, c, 5, 21, 1)) ||
                ContextBits(s, c, acqcontext::kStartOnGateI);
  SetContextBits(s, c, 13, 30, 1, follow ? 1 : 0);
}

// ---- curves

DWORD CAcqBoard::OnStoreCurve(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  PaceHold hold(*this);
  TAcqTCG curve;
  std::memcpy(&curve, r.Input(), sizeof curve);
  curve.first = static_cast<WORD>(first);
  curve.last = static_cast<WORD>(last);
  if (curve.enable && curve.pointCount == 0) {
    r.OutBytes(4, &curve, sizeof curve);
    return kAcqInvalidField;
  }
  unsigned count = std::min<unsigned>(curve.pointCount, kAcqTcgPoints);
  curve.timeOffset = curve.timeOffset > kLatestPoint ? kLatestPoint : (curve.timeOffset + 5) / 10 * 10;
  DWORD earliest = EarliestTableTime(s, first);
  DWORD floor = earliest;
  if (curve.timeOffset) floor = curve.timeOffset > earliest ? 0 : earliest - curve.timeOffset;

  unsigned accepted = 0;
  if (count > 0) {
    // The records are packed: fields are copied out before they are compared.
    const WORD maxGain = m_capabilities.maxTcgGain;
    TAcqTCGPoint& p0 = curve.points[0];
    p0.time = std::max(DWORD{p0.time}, floor);
    p0.gain = std::min(WORD{p0.gain}, maxGain);
    accepted = 1;
    for (unsigned j = 1; j < count; ++j) {
      const TAcqTCGPoint previous = curve.points[accepted - 1];
      DWORD spacing = m_capabilities.minTcgSpacing;
      if (static_cast<uint64_t>(previous.time) + spacing >= kLatestPoint) break;
      TAcqTCGPoint point = curve.points[j];
      if (point.time < previous.time + spacing) continue;
      point.gain = std::min(WORD{point.gain}, maxGain);
      point.time = std::min(DWORD{point.time}, kLatestPoint);
      INT64 limit = static_cast<INT64>(point.time - previous.time) * kLargestGainSlope / 100;
      INT64 rise = static_cast<INT64>(point.gain) - previous.gain;
      if (rise > limit) point.gain = static_cast<WORD>(previous.gain + limit);
      if (rise < -limit) point.gain = static_cast<WORD>(previous.gain - limit);
      curve.points[accepted++] = point;
    }
  }
  for (unsigned j = accepted; j < kAcqTcgPoints; ++j) curve.points[j] = {};
  curve.pointCount = static_cast<WORD>(accepted);
  SetModuleBits(s, 11, 9, 1, 1);
  for (unsigned c = first; c <= last; ++c) m_curves[s * kMaxContexts + c] = curve;
  r.OutBytes(4, &curve, sizeof curve);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetCurve(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kMaxContexts) return kAcqBadContext;
  r.OutBytes(4, &m_curves[SubUnitOf(r) * kMaxContexts + c], sizeof(TAcqTCG));
  return kAcqOk;
}

DWORD CAcqBoard::OnApplyCurves(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  PaceHold hold(*this);
  SetModuleBits(s, 11, 9, 1, 1);
  DWORD earliest = EarliestTableTime(s, 0);
  const DWORD scale = m_capabilities.gainScale;
  for (unsigned c = 0; c < ContextQuantity(s) && c < kMaxContexts; ++c) {
    const TAcqTCG& curve = m_curves[s * kMaxContexts + c];
    GainPortWriter port(m_memory.get(), m_layout.gainCurveArea);
    unsigned count = std::min<unsigned>(curve.pointCount, kAcqTcgPoints);
    if (!curve.enable || count == 0) {
      SetContextBits(s, c, acqcontext::kTcgOn, 0);
      port.Finish();
      continue;
    }
    const DWORD firstTime = curve.points[0].time, lastTime = curve.points[count - 1].time;
    DWORD span = lastTime > firstTime ? lastTime - firstTime : 0;
    DWORD step = std::clamp<DWORD>((((span >> 10) + 9) / 10) * 10, 80, 10230);
    SetContextBits(s, c, acqcontext::kTcgStep, step / 10);
    RecomputeGateFollow(s, c);
    DWORD offset = TakeOffset(curve.timeOffset, earliest);
    DWORD start = curve.points[0].time > earliest ? curve.points[0].time - earliest : 0;
    SetContextBits(s, c, acqcontext::kTcgStart, (start + offset) / 10);
    SetContextBits(s, c, acqcontext::kTcgOn, 1);

    bool corrected = ContextBits(s, c, acqcontext::kContextType) == 0;
    INT64 base = 0;
    for (unsigned m = 0; m + 1 < count; ++m) {
      const TAcqTCGPoint& a = curve.points[m];
      const TAcqTCGPoint& b = curve.points[m + 1];
      DWORD t0 = a.time > earliest ? a.time - earliest : 0;
      DWORD t1 = b.time > earliest ? b.time - earliest : 0;
      INT64 entries = (static_cast<INT64>(t1) - t0 + step / 2) / step;
      if (entries <= 0) continue;
      double slope = (static_cast<double>(b.gain) - a.gain) / static_cast<double>(entries);
      INT64 entry = base;
      for (INT64 k = 1; k <= entries; ++k) {
        double x = static_cast<double>(k) * slope;
        if (curve.form == 1) {
          entry = static_cast<INT64>(std::trunc(128.0 * std::pow(10.0, x / 200.0) + 0.5)) & 0xFFFF;
        } else {
          INT64 v = static_cast<INT64>(std::trunc(x));
          // The high-gain correction applies to rises only; a falling step goes down unchanged.
          if (corrected && v >= 550) v = static_cast<INT64>(std::trunc((v - 550) * 0.921 + 550));
          entry = ((base + v * static_cast<INT64>(scale) / 10) % 1024 + 1024) % 1024;
        }
        port.Add(static_cast<DWORD>(entry));
      }
      base = entry;
    }
    port.Finish();
  }
  return kAcqOk;
}

// ---- gain tables

DWORD CAcqBoard::OnStoreGainTable(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  PaceHold hold(*this);
  TAcqGainTable table;
  std::memcpy(&table, r.Input(), sizeof table);
  table.first = static_cast<WORD>(first);
  table.last = static_cast<WORD>(last);
  // The record holds 257 values: a larger count would reach past them.
  table.valueCount = std::clamp<WORD>(WORD{table.valueCount}, 2, kAcqGainTableValues);
  SetModuleBits(s, 11, 9, 1, 1);
  for (unsigned c = first; c <= last; ++c) {
    if (table.enable) {
      bool synchronised = ContextBits(s, c, acqcontext::kStartOnGateI) || ContextBits(s, c, 6, 21, 1);
      table.aScanStart = synchronised ? 0 : ContextBits(s, c, acqcontext::kAScanStart);
      RecomputeGateFollow(s, c);
      SetContextBits(s, c, 12, 30, 2, 3);
    } else {
      SetContextBits(s, c, 12, 30, 2, 2);
    }
    m_gainTables[s * kMaxContexts + c] = table;
  }
  r.OutBytes(4, &table, sizeof table);
  return kAcqOk;
}

DWORD CAcqBoard::OnGetGainTable(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kMaxContexts) return kAcqBadContext;
  r.OutBytes(4, &m_gainTables[SubUnitOf(r) * kMaxContexts + c], sizeof(TAcqGainTable));
  return kAcqOk;
}

DWORD CAcqBoard::OnApplyGainTables(AcqRequest& r) {
  unsigned s = SubUnitOf(r);
  PaceHold hold(*this);
  SetModuleBits(s, 11, 9, 1, 1);
  DWORD earliest = EarliestTableTime(s, 0);
  for (unsigned c = 0; c < ContextQuantity(s) && c < kMaxContexts; ++c) {
    const TAcqGainTable& table = m_gainTables[s * kMaxContexts + c];
    GainPortWriter port(m_memory.get(), m_layout.gainCurveArea);
    if (!table.enable) {
      SetContextBits(s, c, acqcontext::kTcgOn, 0);
      port.Finish();
      continue;
    }
    SetContextBits(s, c, acqcontext::kTcgOn, 1);
    DWORD samples = table.samplesPerEntry;
    if (ContextBits(s, c, acqcontext::kCompressionLimited)) samples *= ContextBits(s, c, acqcontext::kCompression);
    SetContextBits(s, c, acqcontext::kTcgStep, samples);
    RecomputeGateFollow(s, c);
    DWORD start = TakeOffset(table.aScanStart * 10, earliest);
    SetContextBits(s, c, acqcontext::kTcgStart, start / 10);
    unsigned count = std::min<unsigned>(table.valueCount, kAcqGainTableValues);
    for (unsigned j = 0; j < count; ++j)
      port.Add(static_cast<DWORD>(table.values[j]) * m_capabilities.gainScale / 10 % 1024);
    port.Finish();
  }
  return kAcqOk;
}

// ---- acquisition rate

DWORD CAcqBoard::ContextRate(unsigned s, unsigned c) const {
  DWORD dead = ModuleBits(s, 4, 6, 10);
  uint64_t repetitions = ContextBits(s, c, acqcontext::kRepetitions) + 1;
  uint64_t period = (static_cast<uint64_t>(ContextBits(s, c, 9, 0, 20)) + dead) * repetitions * 10;
  DWORD rate = period ? static_cast<DWORD>(1000000000ull / period) & 0xFFFF : 0;
  return rate ? rate : 1;
}

DWORD CAcqBoard::OnSetAcquisitionRate(AcqRequest& r) {
  unsigned first, last;
  if (!TakeRange(r, first, last)) return kAcqBadContext;
  unsigned s = SubUnitOf(r);
  PaceHold hold(*this);
  DWORD spread = r.In<DWORD>(4);
  DWORD rate = r.In<WORD>(8);
  m_spread = (spread || rate == 0) ? 1 : 0;
  r.Out<WORD>(4, static_cast<WORD>(first));
  r.Out<WORD>(6, static_cast<WORD>(last));
  r.Out<DWORD>(8, m_spread);
  if (!m_spread) {
    unsigned n = ModuleBits(s, 4, 24, 8) + 1;
    double bytes = 0;
    for (unsigned c = 0; c < n; ++c) bytes += DataAmount(s, c);
    double mean = bytes / n;
    double highest = mean > 0 ? 8192.0 / mean * 2000.0 : 32767.0;
    if (highest <= 1) highest = 1;
    if (highest >= 32767) highest = 32767;
    unsigned from = first, to = last;
    if (rate > highest) {
      rate = static_cast<DWORD>(std::trunc(highest));
      from = 0;
      to = n - 1;
    }
    const INT64 dead = ModuleBits(s, 4, 6, 10);
    INT64 period = 1000000000LL / rate;
    INT64 firstFirings = dead * 10 * (ContextBits(s, from, acqcontext::kRepetitions) + 1);
    period = period > firstFirings ? period - firstFirings : 0;
    for (unsigned c = from; c <= to && c < kMaxContexts; ++c) {
      const INT64 repetitions = ContextBits(s, c, acqcontext::kRepetitions) + 1;
      const INT64 listening = ContextBits(s, c, acqcontext::kListening);
      period = std::max(period, ((dead + listening) * 10 + 6000) * repetitions);
      period = std::max<INT64>(period, 40000 * repetitions);
      period = std::min(period, (0x9FFFF6 - dead * 10 - 6000) * repetitions);
      SetContextBits(s, c, 9, 0, 20, static_cast<DWORD>(((period + repetitions / 2) / repetitions + 5) / 10));
    }
  }
  ApplyFrequency(0.0, nullptr);
  r.Out<WORD>(12, static_cast<WORD>(ContextRate(s, first)));
  return kAcqOk;
}

DWORD CAcqBoard::OnGetAcquisitionRate(AcqRequest& r) {
  unsigned c = r.In<WORD>(0);
  if (c >= kMaxContexts) return kAcqBadContext;
  r.Out<WORD>(4, static_cast<WORD>(c));
  r.Out<WORD>(6, static_cast<WORD>(c));
  r.Out<DWORD>(8, m_spread);
  r.Out<WORD>(12, static_cast<WORD>(ContextRate(SubUnitOf(r), c)));
  return kAcqOk;
}
