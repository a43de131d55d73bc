// One acquisition cycle of the DSP program: for every context of the firing sequence its A-scan
// (the bytes the driver's point count gives) and its C-scan record of three 12-byte gate blocks:
//
//   word 0  bits 0-19 edge position (first threshold crossing, 10 ns from the pulse);
//           first block: bits 24-31 the hardware context index
//   word 1  bits 0-19 peak position; first block: bits 24-31 alarm outputs 8-15
//   word 2  bits 0-9 amplitude, 10-bit two's complement, 511 = full scale; bit 24 data present,
//           bit 30 detection, bit 31 saturation; first block: alarm outputs 0-2 at bits 26-28,
//           3-7 at bits 19-23
//
// Full scale of the raw samples is 100 % of screen height: 8-bit rectified samples reach 255,
// 8-bit bipolar ones 127 up and 128 down (255 is the smallest negative step), 16-bit samples
// 65535 rectified and +/-32767 bipolar. Echoes come from the echo source; what a context gives
// is kept until its setup or the probe position changes, so that a steady scene costs a copy.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Scene/EchoSource.h"

namespace sim {

class DspCycleSynthesizer {
 public:
  explicit DspCycleSynthesizer(EchoSource& source) : m_source(&source) {}

  void SetSource(EchoSource& source);
  void SetContexts(std::vector<DspContextSetup> contexts);
  void SetAlarms(DspAlarmSetup alarms);
  const std::vector<DspContextSetup>& Contexts() const { return m_contexts; }
  uint32_t AScanBytesPerCycle() const { return m_ascanBytes; }
  uint32_t CScanBytesPerCycle() const { return static_cast<uint32_t>(m_contexts.size()) * kCScanRecordBytes; }
  // The gates' detections of the last cycle synthesised, one entry per context.
  std::span<const DspGateEdges> Edges() const { return m_edges; }

  // Writes one cycle: the A-scans into `ascan` and the records into `cscan` (each skipped when
  // null). Answers the alarm outputs the cycle raised (bit n for output n).
  uint16_t Synthesize(const int32_t encoders[2], uint8_t* ascan, uint8_t* cscan);

 private:
  struct Context {
    bool valid = false;
    int32_t encoders[2] = {};
    std::vector<uint8_t> ascan;
    std::array<uint32_t, 9> record = {};
  };
  void Measure(const DspContextSetup& setup, Context& out, DspGateEdges& edges, const int32_t encoders[2]);
  uint16_t AlarmOutputs(const DspContextSetup& setup, const DspGateEdges& edges) const;

  EchoSource* m_source;
  std::vector<DspContextSetup> m_contexts;
  std::vector<Context> m_cache;
  std::vector<DspGateEdges> m_edges;  // of each context, beside its cache entry
  DspAlarmSetup m_alarms;
  bool m_alarmsEmpty = true;
  uint32_t m_ascanBytes = 0;
  std::vector<float> m_raw;
  std::vector<float> m_points;  // a context's A-scan before quantisation
  std::vector<int16_t> m_tcg;
};

}  // namespace sim
