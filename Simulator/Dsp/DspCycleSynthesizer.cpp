#include "Simulator/Dsp/DspCycleSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sim {
namespace {

// The receiver's listening never goes beyond 9900800 ns.
constexpr uint32_t kMaxRawSamples = 990080;

constexpr uint32_t kDataPresent = 1u << 24;
constexpr uint32_t kDetection = 1u << 30;
constexpr uint32_t kSaturation = 1u << 31;

// Alarm condition codes to the gate they watch (gate I, A, B = 0, 1, 2).
int GateOfCondition(uint32_t code) {
  switch (code) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 0;
    default: return -1;  // thickness conditions need a thickness definition
  }
}

// The detector's view of a sample: what the rectifier lets through.
float Rectify(float v, unsigned rectification) {
  switch (rectification) {
    case 3: return v > 0 ? v : 0;    // positive half-wave
    case 1: return v < 0 ? -v : 0;   // negative half-wave
    default: return std::fabs(v);    // full wave; a bipolar signal is detected on its magnitude
  }
}

void Quantise(float v, const DspContextSetup& setup, uint8_t* out) {
  if (setup.wide) {
    uint16_t code;
    if (setup.Rectified()) {
      code = static_cast<uint16_t>(std::clamp(v * 65535.0f, 0.0f, 65535.0f));
    } else {
      code = static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    }
    out[0] = static_cast<uint8_t>(code);
    out[1] = static_cast<uint8_t>(code >> 8);
    return;
  }
  if (setup.Rectified()) {
    *out = static_cast<uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f));
  } else if (v >= 0) {
    *out = static_cast<uint8_t>(std::min((v * 255.0f + 1.0f) * 0.5f, 127.0f));
  } else {
    *out = static_cast<uint8_t>(std::max(255.0f + v * 255.0f * 0.5f, 128.0f));
  }
}

}  // namespace

void DspCycleSynthesizer::SetSource(EchoSource& source) {
  m_source = &source;
  for (Context& context : m_cache) context.valid = false;
}

void DspCycleSynthesizer::SetContexts(std::vector<DspContextSetup> contexts) {
  m_contexts = std::move(contexts);
  m_cache.assign(m_contexts.size(), Context());
  m_edges.assign(m_contexts.size(), DspGateEdges());
  m_ascanBytes = 0;
  for (const DspContextSetup& setup : m_contexts) m_ascanBytes += setup.AScanBytes();
}

void DspCycleSynthesizer::SetAlarms(DspAlarmSetup alarms) {
  m_alarms = std::move(alarms);
  m_alarmsEmpty = m_alarms.Empty();
}

void DspCycleSynthesizer::Measure(const DspContextSetup& setup, Context& out, DspGateEdges& detections,
                                  const int32_t encoders[2]) {
  // How far from the pulse the receiver listens: the gates' and the A-scan's worst-case ends.
  uint64_t ends[kGatesPerContext] = {};
  for (uint32_t g = 0; g < kGatesPerContext; ++g) {
    const DspGateSetup& gate = setup.gates[g];
    uint64_t origin = gate.reference == 1 ? ends[0] : gate.reference == 2 ? ends[1] : 0;
    ends[g] = origin + gate.start + gate.width;
  }
  // The A-scan may start before the pulse: the raw buffer then starts there too.
  int64_t ascanStart = setup.start + (setup.startOnGateI ? static_cast<int64_t>(ends[0]) : 0);
  int64_t origin = std::min<int64_t>(0, setup.start);
  uint64_t last = std::max<uint64_t>({setup.listening, ends[0], ends[1], ends[2],
                                      static_cast<uint64_t>(std::max<int64_t>(0, ascanStart + setup.range))});
  uint32_t samples = static_cast<uint32_t>(std::min<uint64_t>(last - origin, kMaxRawSamples));
  if (m_raw.size() < samples) m_raw.resize(samples);
  EchoRequest request;
  request.context = setup.context;
  request.startNs = static_cast<int32_t>(origin * 10);
  request.samples = samples;
  request.gainTenthsDb = setup.gainTenthsDb;
  request.summedGain = setup.summedGain;
  if (!setup.tcgTable.empty()) {
    // The table's gain at each raw sample; none before its start.
    m_tcg.resize(samples);
    for (uint32_t k = 0; k < samples; ++k) {
      int64_t i = origin + k;
      uint32_t entry = i < setup.tcgStart ? 0 : std::min<uint32_t>(static_cast<uint32_t>(i - setup.tcgStart) / setup.tcgStep, 1023);
      m_tcg[k] = i < setup.tcgStart ? 0 : static_cast<int16_t>(setup.tcgTable[std::min<size_t>(entry, setup.tcgTable.size() - 1)]);
    }
    request.tcgGain = std::span<const int16_t>(m_tcg.data(), samples);
  }
  request.transmit = setup.transmit;
  request.receive = setup.receive;
  request.pulseWidthNs = setup.pulseWidthNs;
  request.encoder[0] = encoders[0];
  request.encoder[1] = encoders[1];
  if (samples) m_source->Fill(request, std::span<float>(m_raw.data(), samples));
  // Raw sample at time i x 10 ns from the pulse.
  auto raw = [&](int64_t i) {
    int64_t k = i - origin;
    return k >= 0 && k < samples ? m_raw[static_cast<size_t>(k)] : 0.0f;
  };

  // Gates, in order, so that a gate that follows another's detection finds its edge.
  out.record = {};
  uint32_t edges[kGatesPerContext] = {};
  float threshold_scale = setup.wide ? 1.0f : 2.0f;
  for (uint32_t g = 0; g < kGatesPerContext; ++g) {
    const DspGateSetup& gate = setup.gates[g];
    detections.detected[g] = false;
    detections.edge[g] = 0;
    if (!gate.produced) continue;
    uint32_t origin = 0;
    if (gate.reference) {
      unsigned ref = gate.reference - 1;
      if (!detections.detected[ref]) continue;  // nothing to start from: no measurement
      origin = edges[ref];
    }
    uint32_t begin = origin + gate.start;
    uint32_t end = static_cast<uint32_t>(std::min<int64_t>(begin + gate.width, samples + origin));
    float threshold = gate.level * threshold_scale / 511.0f;
    float peak = 0, signedPeak = 0;
    uint32_t peakAt = begin, edgeAt = 0;
    bool crossed = false;
    for (uint32_t i = begin; i < end; ++i) {
      float v = raw(i);
      float r = Rectify(v, setup.rectification);
      if (!crossed && r >= threshold && threshold > 0) {
        crossed = true;
        edgeAt = i;
      }
      if (r > peak) {
        peak = r;
        signedPeak = setup.Rectified() ? r : v;
        peakAt = i;
      }
    }
    int32_t amplitude = std::clamp<int32_t>(static_cast<int32_t>(std::lround(signedPeak * 511.0f)), -512, 511);
    uint32_t* block = out.record.data() + 3 * g;
    block[0] = edgeAt & 0xFFFFF;
    block[1] = peakAt & 0xFFFFF;
    block[2] = (static_cast<uint32_t>(amplitude) & 0x3FF) | kDataPresent | (crossed ? kDetection : 0) |
               (peak >= 1.0f ? kSaturation : 0);
    detections.detected[g] = crossed;
    if (crossed) detections.edge[g] = edgeAt;
    edges[g] = edgeAt;
  }
  out.record[0] |= (setup.context & 0xFF) << 24;

  // The A-scan: each point the largest excursion of its share of the range.
  uint32_t points = setup.Points();
  uint32_t width = setup.wide ? 2 : 1;
  out.ascan.assign(static_cast<size_t>(points) * width, 0);
  if (points) {
    int64_t first = int64_t{setup.start} + (setup.startOnGateI && detections.detected[0] ? int64_t{edges[0]} : 0);
    double step = static_cast<double>(setup.range) / points;
    // One loop per detector, so that the per-sample work is a load and a compare; samples
    // outside the raw buffer are 0 and never beat one inside it. A whole number of samples per
    // point (the common case) needs no arithmetic on the point's bounds.
    const bool whole = setup.range % points == 0;
    const int64_t perPoint = whole ? setup.range / points : 0;
    auto scan = [&](auto detect, auto keepSign) {
      for (uint32_t p = 0; p < points; ++p) {
        int64_t from, to;
        if (whole) {
          from = first + p * perPoint;
          to = from + std::max<int64_t>(perPoint, 1);
        } else {
          from = first + static_cast<int64_t>(p * step);
          to = std::max(from + 1, first + static_cast<int64_t>((p + 1) * step));
        }
        int64_t low = std::max(from, origin) - origin, high = std::min<int64_t>(to - origin, samples);
        const float* v = m_raw.data();
        float best = 0, bestMagnitude = keepSign ? -1.0f : 0.0f;
        for (int64_t k = low; k < high; ++k) {
          float r = detect(v[k]);
          if (!keepSign) {
            bestMagnitude = std::max(bestMagnitude, r);
          } else if (r > bestMagnitude) {
            bestMagnitude = r;
            best = v[k];
          }
        }
        m_points[p] = keepSign ? best : bestMagnitude;
      }
    };
    if (m_points.size() < points) m_points.resize(points);
    switch (setup.rectification) {
      case 0: scan([](float v) { return std::fabs(v); }, std::true_type()); break;
      case 1: scan([](float v) { return std::max(-v, 0.0f); }, std::false_type()); break;
      case 3: scan([](float v) { return std::max(v, 0.0f); }, std::false_type()); break;
      default: scan([](float v) { return std::fabs(v); }, std::false_type()); break;
    }
    uint8_t* to = out.ascan.data();
    if (!setup.wide && setup.Rectified()) {
      for (uint32_t p = 0; p < points; ++p) to[p] = static_cast<uint8_t>(std::clamp(m_points[p] * 255.0f, 0.0f, 255.0f));
    } else {
      for (uint32_t p = 0; p < points; ++p) Quantise(m_points[p], setup, to + static_cast<size_t>(p) * width);
    }
  }
  out.encoders[0] = encoders[0];
  out.encoders[1] = encoders[1];
  out.valid = true;
}

uint16_t DspCycleSynthesizer::AlarmOutputs(const DspContextSetup& setup, const DspGateEdges& edges) const {
  auto holds = [&](const DspAlarmCondition& condition) {
    int gate = GateOfCondition(condition.code);
    if (gate < 0 || setup.context < condition.firstContext || setup.context > condition.lastContext) return false;
    return edges.detected[gate] != condition.negated;
  };
  uint16_t outputs = 0;
  for (uint32_t output = 0; output < m_alarms.bindings.size(); ++output) {
    for (uint32_t number : m_alarms.bindings[output]) {
      const DspAlarm& alarm = m_alarms.alarms.at(number);
      if (!alarm.conditions[0].enabled) continue;
      bool on = holds(alarm.conditions[0]);
      if (alarm.conditions[1].enabled)
        on = alarm.conjunction ? on && holds(alarm.conditions[1]) : on || holds(alarm.conditions[1]);
      if (on) {
        outputs |= static_cast<uint16_t>(1u << output);
        break;
      }
    }
  }
  return outputs;
}

uint16_t DspCycleSynthesizer::Synthesize(const int32_t encoders[2], uint8_t* ascan, uint8_t* cscan) {
  uint16_t raised = 0;
  for (size_t i = 0; i < m_contexts.size(); ++i) {
    const DspContextSetup& setup = m_contexts[i];
    Context& context = m_cache[i];
    if (!context.valid || context.encoders[0] != encoders[0] || context.encoders[1] != encoders[1])
      Measure(setup, context, m_edges[i], encoders);
    if (ascan && !context.ascan.empty()) {
      std::memcpy(ascan, context.ascan.data(), context.ascan.size());
      ascan += context.ascan.size();
    }
    std::array<uint32_t, 9> record = context.record;
    if (!m_alarmsEmpty) {
      uint16_t outputs = AlarmOutputs(setup, m_edges[i]);
      raised |= outputs;
      for (uint32_t n = 0; n < 16; ++n) {
        if (!(outputs & (1u << n))) continue;
        if (n < 3) record[2] |= 1u << (26 + n);
        else if (n < 8) record[2] |= 1u << (16 + n);
        else record[1] |= 1u << (16 + n);
      }
    }
    if (!cscan) continue;  // a pipe that takes no C-scans
    // Little-endian words, as the bus carries them.
    for (uint32_t w = 0; w < record.size(); ++w) {
      uint32_t v = record[w];
      cscan[4 * w] = static_cast<uint8_t>(v);
      cscan[4 * w + 1] = static_cast<uint8_t>(v >> 8);
      cscan[4 * w + 2] = static_cast<uint8_t>(v >> 16);
      cscan[4 * w + 3] = static_cast<uint8_t>(v >> 24);
    }
    cscan += kCScanRecordBytes;
  }
  return raised;
}

}  // namespace sim
