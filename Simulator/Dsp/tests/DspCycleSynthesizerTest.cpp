#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"

namespace {

// Raw samples given by hand, at 10 ns from the pulse.
class TableSource final : public sim::EchoSource {
 public:
  explicit TableSource(std::vector<float> samples) : m_samples(std::move(samples)) {}
  void Fill(const sim::EchoRequest& request, std::span<float> out) override {
    ++calls;
    last = request;
    for (uint32_t i = 0; i < request.samples; ++i) out[i] = i < m_samples.size() ? m_samples[i] : 0.0f;
  }
  unsigned calls = 0;
  sim::EchoRequest last;

 private:
  std::vector<float> m_samples;
};

const std::vector<float> kSamples = {0, 0, 0.25f, 0.6f, 1.2f, -0.3f, 0, 0};

sim::DspContextSetup EightPoints(unsigned rectification, bool wide) {
  sim::DspContextSetup s;
  s.context = 5;
  s.ascan = true;
  s.wide = wide;
  s.rectification = rectification;
  s.compression = 1;
  s.range = 8;
  s.listening = 8;
  s.gates[1] = {true, 2, 4, wide ? 128u : 63u, 0};  // gate A over samples 2-5, just above and below 25 %
  s.gates[2] = {true, 5, 1, 0, 0};                  // gate B over the negative sample, no level
  return s;
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

TEST(DspCycleSynthesizer, AScanAndRecordBytesOfEachEncoding) {
  struct Case {
    const char* name;
    unsigned rectification;
    bool wide;
    std::vector<uint8_t> ascan;
    std::vector<uint8_t> record;
  } cases[] = {
      {"8-bit full wave", 2, false, {0, 0, 63, 153, 255, 76, 0, 0},
       Words({0x05000000, 0, 0, 2, 4, 0xC10001FF, 0, 5, 0x01000099})},
      {"8-bit positive half-wave", 3, false, {0, 0, 63, 153, 255, 0, 0, 0},
       Words({0x05000000, 0, 0, 2, 4, 0xC10001FF, 0, 5, 0x01000000})},
      {"8-bit bipolar", 0, false, {0, 0, 32, 77, 127, 216, 0, 0},
       Words({0x05000000, 0, 0, 2, 4, 0xC10001FF, 0, 5, 0x01000367})},
      {"16-bit full wave", 2, true,
       {0, 0, 0, 0, 0xFF, 0x3F, 0x99, 0x99, 0xFF, 0xFF, 0xCC, 0x4C, 0, 0, 0, 0},
       Words({0x05000000, 0, 0, 3, 4, 0xC10001FF, 0, 5, 0x01000099})},
      {"16-bit bipolar", 0, true,
       {0, 0, 0, 0, 0x00, 0x20, 0xCC, 0x4C, 0xFF, 0x7F, 0x9A, 0xD9, 0, 0, 0, 0},
       Words({0x05000000, 0, 0, 3, 4, 0xC10001FF, 0, 5, 0x01000367})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableSource source(kSamples);
    sim::DspCycleSynthesizer synth(source);
    synth.SetContexts({EightPoints(c.rectification, c.wide)});
    ASSERT_EQ(synth.AScanBytesPerCycle(), c.ascan.size());
    std::vector<uint8_t> ascan(c.ascan.size()), cscan(36);
    int32_t encoders[2] = {0, 0};
    synth.Synthesize(encoders, ascan.data(), cscan.data());
    EXPECT_EQ(ascan, c.ascan);
    EXPECT_EQ(cscan, c.record);
  }
}

TEST(DspCycleSynthesizer, ASteadySceneIsMeasuredOncePerProbePosition) {
  TableSource source(kSamples);
  sim::DspCycleSynthesizer synth(source);
  synth.SetContexts({EightPoints(2, false), EightPoints(2, false)});
  std::vector<uint8_t> ascan(16), cscan(72);
  int32_t here[2] = {10, 0}, there[2] = {11, 0};
  for (int i = 0; i < 5; ++i) synth.Synthesize(here, ascan.data(), cscan.data());
  EXPECT_EQ(source.calls, 2u);
  synth.Synthesize(there, ascan.data(), cscan.data());
  EXPECT_EQ(source.calls, 4u);
  EXPECT_EQ(source.last.encoder[0], 11);
  synth.Synthesize(there, nullptr, cscan.data());  // no A-scan region: records only
  EXPECT_EQ(source.calls, 4u);
}

TEST(DspCycleSynthesizer, TheTcgTableReachesTheSourceSampleBySample) {
  TableSource source(kSamples);
  sim::DspCycleSynthesizer synth(source);
  sim::DspContextSetup s = EightPoints(2, false);
  s.listening = 20;
  s.tcgTable = {5, 7, 9};
  s.tcgStart = 3;
  s.tcgStep = 4;
  synth.SetContexts({s});
  std::vector<uint8_t> ascan(8), cscan(36);
  int32_t encoders[2] = {};
  synth.Synthesize(encoders, ascan.data(), cscan.data());
  std::vector<int16_t> expected = {0, 0, 0, 5, 5, 5, 5, 7, 7, 7, 7, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(std::vector<int16_t>(source.last.tcgGain.begin(), source.last.tcgGain.end()), expected);
}

// A source whose signal is its own time (1 % of full scale per 100 ns, negative before the pulse).
class RampSource final : public sim::EchoSource {
 public:
  void Fill(const sim::EchoRequest& request, std::span<float> out) override {
    last = request;
    for (uint32_t k = 0; k < request.samples; ++k) out[k] = (request.startNs + 10.0f * k) / 10000.0f;
  }
  sim::EchoRequest last;
};

// An A-scan that starts before the pulse asks the source for those samples too, and shows them
// where they belong.
TEST(DspCycleSynthesizer, ANegativeStartReachesTheSourceAndTheAScan) {
  RampSource source;
  sim::DspCycleSynthesizer synth(source);
  sim::DspContextSetup s = EightPoints(0, true);
  s.start = -50;  // 500 ns before the pulse
  s.range = 100;
  s.listening = 50;
  synth.SetContexts({s});
  std::vector<uint8_t> ascan(synth.AScanBytesPerCycle()), cscan(sim::kCScanRecordBytes);
  int32_t encoders[2] = {};
  synth.Synthesize(encoders, ascan.data(), cscan.data());
  EXPECT_EQ(source.last.startNs, -500);
  EXPECT_GE(source.last.samples, 100u);
  auto point = [&](size_t p) { return static_cast<int16_t>(ascan[2 * p] | ascan[2 * p + 1] << 8); };
  ASSERT_EQ(ascan.size(), 200u);
  EXPECT_NEAR(point(0), -0.05 * 32767, 2) << "500 ns before the pulse";
  EXPECT_NEAR(point(50), 0, 2) << "the pulse";
  EXPECT_NEAR(point(99), 0.049 * 32767, 2);
}

TEST(DspCycleSynthesizer, AGateFollowingAnUndetectedGateMeasuresNothing) {
  TableSource source(kSamples);
  sim::DspCycleSynthesizer synth(source);
  sim::DspContextSetup s = EightPoints(2, false);
  s.gates[0] = {true, 0, 2, 200, 0};  // gate I sees nothing above 78 %
  s.gates[1].reference = 1;
  s.gates[2] = {true, 1, 2, 10, 0};   // gate B from the pulse crosses at sample 2
  synth.SetContexts({s});
  std::vector<uint8_t> ascan(8), cscan(36);
  int32_t encoders[2] = {};
  synth.Synthesize(encoders, ascan.data(), cscan.data());
  EXPECT_EQ(cscan, Words({0x05000000, 0, 0x01000000, 0, 0, 0, 2, 2, 0x41000080}));
}

TEST(DspCycleSetup, ContextsDecodeFromTheRegisterWindow) {
  std::map<uint32_t, uint32_t> registers;
  registers[0x2000 + 16] = 2u << 24;  // three contexts
  auto context = [&](uint32_t c, uint32_t word, uint32_t value) { registers[0x4000 + 64 * c + 4 * word] = value; };
  // 0: 10240 ns at factor 2, 8 bits, rectified: 512 points; gain 20 dB; averaging 4.
  context(0, 6, 3u << 28);
  context(0, 7, 1024);
  context(0, 8, 1u << 28 | 1u << 29 | 2048);
  context(0, 10, 2 | 1u << 12);
  context(0, 11, 2u << 14);
  context(0, 12, 385u << 16 | 1u << 30);  // TCG on, from 100 ns, 40 ns an entry
  context(0, 13, 10 | 4u << 20);
  // 1: bipolar, register twice the factor 4, 16 bits: 2 x 1000 / 8 = 250 points, even; start -50.
  context(1, 6, 5 | 1u << 21 | 1u << 20);
  context(1, 7, 1000);
  context(1, 8, 1u << 27 | 1u << 28);
  context(1, 10, 8);
  context(1, 12, (185 + 600) << 16);  // above the knee (context type 0)
  // 2: no A-scan; gate B after gate A's detection.
  context(2, 4, 40 | 300u << 20);
  context(2, 5, 20 | 1u << 22);
  context(2, 8, 1u << 31);
  // Focal law of context 0: elements 3 and 20 transmit and receive.
  registers[0x8000] = (1u << 3 | 1u << 4) | (1u << 3 | 1u << 4) << 16;
  registers[0x8000 + 16] = 1u << 3 | 1u << 20;
  registers[0x8000 + 4 * (5 + 3)] = 2 | 1u << 16 | 4u << 20 | 2u << 30;  // 225 / 450 units
  registers[0x8000 + 4 * (5 + 4)] = 10 | 10u << 20;                       // 1000 units
  // An older pass, then one table per context; context 0's rises by 1 dB an entry.
  std::vector<sim::GainTable> tables(4);
  for (uint16_t i = 0; i < 1024; ++i) tables[1][i] = static_cast<uint16_t>(10 * i);
  tables[0].fill(999);
  auto setups = sim::ReadContextSetups([&](uint32_t offset) { return registers[offset]; }, tables);
  ASSERT_EQ(setups.size(), 3u);
  EXPECT_EQ(setups[0].Points(), 512u);
  EXPECT_EQ(setups[0].AScanBytes(), 512u);
  EXPECT_EQ(setups[0].gainTenthsDb, 200);
  EXPECT_EQ(setups[0].repetitions, 4u);
  EXPECT_TRUE(setups[0].gates[0].produced);
  using E = sim::EchoElement;
  EXPECT_EQ(setups[0].transmit, (std::vector<E>{{3, 225}, {20, 1000}}));
  EXPECT_EQ(setups[0].receive, (std::vector<E>{{3, 450}, {20, 1000}}));
  ASSERT_EQ(setups[0].tcgTable.size(), 1024u);
  EXPECT_EQ(setups[0].tcgTable[3], 30u);
  EXPECT_EQ(setups[0].tcgStart, 10u);
  EXPECT_EQ(setups[0].tcgStep, 4u);
  EXPECT_TRUE(setups[1].tcgTable.empty()) << "TCG off";
  EXPECT_EQ(setups[1].Points(), 250u);
  EXPECT_EQ(setups[1].AScanBytes(), 500u);
  EXPECT_EQ(setups[1].start, -5);
  EXPECT_TRUE(setups[1].startOnGateI);
  EXPECT_EQ(setups[1].gainTenthsDb, static_cast<int32_t>((785 - 550) * 1.0857763300760044 + 550) - 185);
  EXPECT_EQ(setups[2].AScanBytes(), 0u);
  EXPECT_EQ(setups[2].gates[2].reference, 2u);
  EXPECT_EQ(setups[2].gates[2].start, 40u);
  EXPECT_EQ(setups[2].gates[2].level, 300u);
}

// Focal laws as the phased-array driver lays them out: transmit elements marked in words 1-4,
// receive elements marked only when the law shares them, else found from the receive element
// offset in word 21; delays in 0.1 ns; the summed gain in context word 12.
TEST(DspCycleSetup, FocalLawsCarryBothSidesAsTheRegistersSayThem) {
  using E = sim::EchoElement;
  struct Case {
    const char* what;
    uint32_t channels;           // word 0: receive bits 0-15, transmit bits 16-31
    std::vector<uint32_t> marks;  // elements marked
    int16_t offset;              // word 21
    uint32_t summed;             // context word 12 bits 0-15
    std::vector<E> transmit, receive;
    double summedGain;
  } cases[] = {
      {"shared elements", 0x00300030, {4, 5}, 0, 2029, {{4, 125}, {5, 250}}, {{4, 50}, {5, 75}}, 2029 / 128.0},
      {"receive shifted by two", 0x000F003C, {0, 1, 2, 3}, 2, 256,
       {{0, 100}, {1, 100}, {2, 125}, {3, 250}}, {{2, 50}, {3, 75}, {4, 50}, {5, 75}}, 2.0},
      {"receive shifted back over a channel wrap", 0x00040003, {18}, -2, 0, {{18, 125}}, {{16, 0}, {17, 0}}, 1.0},
      {"transmit only on a high element", 0x00020000, {113}, 0, 128, {{113, 100}}, {}, 1.0},
      {"receive only, elements marked", 0x00000600, {25, 42}, 0, 0, {}, {{25, 0}, {42, 0}}, 1.0},
      {"a context just reset: channel 0 both ways, nothing marked", 0x00010001, {}, 0, 0, {{0, 100}}, {{0, 0}}, 1.0},
  };
  for (const Case& c : cases) {
    std::map<uint32_t, uint32_t> registers;
    registers[0x8000] = c.channels;
    for (uint32_t e : c.marks) registers[0x8000 + 4 * (4 - e / 32)] |= 1u << (e % 32);
    registers[0x8000 + 4 * 21] = static_cast<uint16_t>(c.offset);
    registers[0x4000 + 4 * 12] = c.summed | 185u << 16;
    // Transmit delays on channels 0-5, receive delays on channels 2-5.
    const uint32_t tx[16] = {100, 100, 125, 250, 125, 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t rx[16] = {0, 0, 50, 75, 50, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t k = 0; k < 16; ++k) {
      uint32_t& word = registers[0x8000 + 4 * (5 + k)];
      word = tx[k] / 100 | (tx[k] % 100 / 25) << 16 | (rx[k] / 100) << 20 | (rx[k] % 100 / 25) << 30;
    }
    auto setups = sim::ReadContextSetups([&](uint32_t offset) { return registers[offset]; });
    ASSERT_EQ(setups.size(), 1u) << c.what;
    EXPECT_EQ(setups[0].transmit, c.transmit) << c.what;
    EXPECT_EQ(setups[0].receive, c.receive) << c.what;
    EXPECT_DOUBLE_EQ(setups[0].summedGain, c.summedGain) << c.what;
  }
}

// The 32-channel module's own records: gain twice in tenths, levels to 2047 in 16 bits, TCG
// entries twice in tenths, beams over two banks of 16 channels.
TEST(DspCycleSetup, Array32ContextsDecodeFromTheirRecords) {
  using E = sim::EchoElement;
  std::map<uint32_t, uint32_t> registers;
  registers[0x840008] = 1u << 12;  // two contexts
  registers[0x84001C] = 1u << 4;   // bank 1 present
  auto context = [&](uint32_t c, uint32_t word, uint32_t value) { registers[0x880000 + 128 * c + 4 * word] = value; };
  // 0: 16-bit, gate A at 50 % after gate I, A-scan from -100 ns, 20 dB, summed 6 dB, TCG on.
  context(0, 0, 10 | 1023u << 20);
  context(0, 2, 800 | 1023u << 20);
  context(0, 3, 100 | 1u << 21);
  context(0, 10, 10 | 1u << 21 | 3u << 28);
  context(0, 11, 1000);
  context(0, 12, 1100 | 1u << 22 | 1u << 26 | 3u << 27);
  context(0, 14, 4 | 1u << 12);
  context(0, 15, 2u << 14);
  context(0, 16, 128 | 400u << 16 | 1u << 30);
  context(0, 17, 15 | 8u << 20);
  registers[0x900000 + 4 * 1] = 20 | 40u << 16;  // entries 2 and 3: 1 and 2 dB
  // 1: 8-bit, no A-scan; gate A at 50 % of 511.
  context(1, 2, 100 | 255u << 20);
  context(1, 12, 1u << 28);
  // Beam 1: channel 3 of bank 0 (element 3) and channel 1 of bank 1 (element 17) both ways.
  auto beam = [&](unsigned bank, uint32_t word, uint32_t value) { registers[bank * 0x200000 + 0x40000 + 96 + 4 * word] = value; };
  beam(0, 0, 1u << 3 | 1u << 19);
  beam(0, 4, 1u << 3);
  beam(0, 5 + 3, 4 | 250u << 20);
  beam(1, 0, 1u << 1 | 1u << 17);
  beam(1, 4, 1u << 17);
  beam(1, 5 + 1, 1 | 1u << 16);

  auto setups = sim::ReadArray32ContextSetups([&](uint32_t offset) { return registers[offset]; });
  ASSERT_EQ(setups.size(), 2u);
  const sim::DspContextSetup& a = setups[0];
  EXPECT_TRUE(a.ascan && a.wide);
  EXPECT_EQ(a.start, -10);
  EXPECT_EQ(a.repetitions, 4u);
  EXPECT_EQ(a.Points(), 250u);
  EXPECT_EQ(a.gainTenthsDb, 200);
  EXPECT_DOUBLE_EQ(a.summedGain, 2.0);
  EXPECT_EQ(a.gates[1].level, 255u);
  EXPECT_EQ(a.gates[1].reference, 1u);
  EXPECT_TRUE(a.gates[0].produced && a.gates[1].produced && !a.gates[2].produced);
  ASSERT_EQ(a.tcgTable.size(), 1024u);
  EXPECT_EQ(a.tcgTable[2], 10u);
  EXPECT_EQ(a.tcgTable[3], 20u);
  EXPECT_EQ(a.tcgStart, 15u);
  EXPECT_EQ(a.tcgStep, 8u);
  const sim::DspContextSetup& b = setups[1];
  EXPECT_EQ(b.AScanBytes(), 0u);
  EXPECT_EQ(b.gates[1].level, 128u) << "half of 511, counted twice in 8 bits";
  EXPECT_TRUE(b.tcgTable.empty());
  EXPECT_EQ(b.transmit, (std::vector<E>{{3, 400}, {17, 125}}));
  EXPECT_EQ(b.receive, (std::vector<E>{{3, 25000}, {17, 0}}));
}

TEST(DspCycleSetup, StorageDeclarationReadsAsHalvesAAndB) {
  // Capacity 10; counts at 0x1000/0x1010, A-scan 100 bytes a cycle, C-scan 36, positions 8.
  std::vector<uint32_t> words = {1, 10, 50, 0x1000, 0x1010, 1, 0, 0, 0x2000, 0x23E8,
                                 3, 0, 0, 0x1020, 0x1188, 4, 0, 0, 0x3000, 0x3050};
  words.resize(60);
  std::string error;
  auto storage = sim::ParseDataStorage(words, &error);
  ASSERT_TRUE(storage) << error;
  EXPECT_EQ(storage->capacity, 10u);
  EXPECT_EQ(storage->PerCycle(storage->ascan), 100u);
  EXPECT_EQ(storage->PerCycle(storage->cscan), 36u);
  EXPECT_EQ(storage->PerCycle(storage->position), 8u);
  EXPECT_EQ(storage->counts.half[1], 0x1010u);
  for (size_t word : {8, 9, 18, 19}) words[word] = 0;  // no A-scans, no positions
  storage = sim::ParseDataStorage(words, &error);
  ASSERT_TRUE(storage) << error;
  EXPECT_EQ(storage->PerCycle(storage->ascan), 0u);
  EXPECT_EQ(storage->PerCycle(storage->position), 0u);
  EXPECT_FALSE(sim::ParseDataStorage({}, &error));
}

}  // namespace
