// The shared engine work against a driver and a general-IO board of the test: which I/O controls
// go out with what, and what comes back into the records, from answers written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "Application/Hostserver/EngineOperations.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

using testing::Bytes;
using testing::FakeGeneralIo;
using testing::Le32;
using testing::PutLe32;
using testing::ScriptedDriver;

// The low bits of byte 1 are set and its high four kept: 0xF0 becomes 0xF7. The quadrature goes
// into both bytes 2 and 3, the resolution into both words 4 and 8. The axis entries are 16 bytes
// apart, from 24 and 40, with the mode code first and the signed number 8 bytes on, so -2 is
// 0xFFFFFFFE at 32 and 300 stands at 48.
TEST(EncoderBlock, RecordFieldsGoToTheirBytes) {
  EncoderConfigV1 record;
  record.source = 1;
  record.axes[0] = {true, -2, false, true, 2};
  record.axes[1] = {true, 300, false, false, 3};
  record.resolution = 0x1234;
  record.quadrature = 2;
  record.preset = true;
  record.pace = true;
  EncoderBlock block{};
  block[1] = 0xF0;  // bits the record does not own stay
  WriteEncoderBlock(record, block);
  Bytes expected(72, 0);
  expected[0] = 4;
  expected[1] = 0xF7;
  expected[2] = expected[3] = 2;
  PutLe32(&expected[4], 0x1234);
  PutLe32(&expected[8], 0x1234);
  PutLe32(&expected[12], 1);
  PutLe32(&expected[16], 1);
  expected[24] = 3;  // mode 2
  PutLe32(&expected[32], 0xFFFFFFFE);
  PutLe32(&expected[36], 1);
  expected[40] = 2;  // mode 3
  PutLe32(&expected[48], 300);
  EXPECT_EQ(Bytes(block.begin(), block.end()), expected);
}

TEST(EncoderBlock, CodeTables) {
  // Source: record value, block byte 0, and what a read of that byte gives back.
  struct Source {
    int32_t record;
    uint8_t code;
  } sources[] = {{1, 4}, {2, 1}, {3, 2}, {0, 0}, {7, 0}};
  // The pairs are the same in both directions: 1 and 4, 2 and 1, 3 and 2. A source outside the
  // table, such as 7, is written as 0, and a code outside it, such as 3, is read as 0.
  for (const Source& s : sources) {
    EncoderConfigV1 record;
    record.source = s.record;
    EncoderBlock block{};
    WriteEncoderBlock(record, block);
    EXPECT_EQ(block[0], s.code) << s.record;
  }
  struct Read {
    uint8_t code;
    int32_t source;
  } reads[] = {{4, 1}, {1, 2}, {2, 3}, {0, 0}, {3, 0}};
  for (const Read& r : reads) {
    EncoderBlock block{};
    block[0] = r.code;
    EncoderConfigV1 record;
    ReadEncoderBlock(block, record);
    EXPECT_EQ(record.source, r.source) << int(r.code);
  }
  // Axis modes 0-3 read as 0, 1, 3, 2; another code leaves the record's value.
  struct Mode {
    uint8_t code;
    uint16_t mode;
  } modes[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}, {9, 7}};
  for (const Mode& m : modes) {
    EncoderBlock block{};
    block[24] = m.code;
    EncoderConfigV1 record;
    // 7 is no valid mode, so finding it again after code 9 shows that the read left the field
    // alone.
    record.axes[0].mode = 7;
    ReadEncoderBlock(block, record);
    EXPECT_EQ(record.axes[0].mode, m.mode) << int(m.code);
  }
  // Quadrature: byte 2, then byte 3, each only when 0, 1 or 2.
  struct Quadrature {
    uint8_t byte2, byte3;
    uint16_t result;
  } quadratures[] = {{1, 2, 2}, {2, 9, 2}, {9, 1, 1}, {9, 9, 5}};
  for (const Quadrature& q : quadratures) {
    EncoderBlock block{};
    block[2] = q.byte2;
    block[3] = q.byte3;
    EncoderConfigV1 record;
    // 5 stands for "untouched". With 1 and 2 in the bytes the result is 2, because byte 3 is
    // applied last; with 9 in both, neither counts and the 5 remains.
    record.quadrature = 5;
    // Set to non-zero values beforehand, so that the zeros found afterwards must come from the
    // read.
    record.byteA = record.byteB = 1;
    record.shorts = {1, 2, 3, 4};
    record.axes[3].enabled = true;
    ReadEncoderBlock(block, record);
    EXPECT_EQ(record.quadrature, q.result);
    EXPECT_EQ(record.byteA, 0);
    EXPECT_EQ(record.shorts, (std::array<uint16_t, 4>{}));
    EXPECT_FALSE(record.axes[3].enabled);
  }
}

class EngineOperationsTest : public ::testing::Test {
 protected:
  // The context count is needed by several operations, so its answer is set up for each test. The
  // handler reads `contexts` when it is called, and a test can make the control fail by erasing
  // the handler.
  void SetUp() override {
    driver.handlers[kAcqIoGetParsingQuantity] = [this](const Bytes&, uint8_t* a) {
      a[0] = static_cast<uint8_t>(contexts);
      return true;
    };
  }
  ScriptedDriver driver;
  FakeGeneralIo generalIo;
  uint16_t contexts = 3;
  // Declared after the driver and the board it is built on, since members are constructed in the
  // order of their declaration.
  CEngineOperations operations{driver, generalIo, 0};
};

TEST_F(EngineOperationsTest, StatusFillFromTheContextDescriptions) {
  // Context descriptions as the driver answers them (offsets with the status word): the state at
  // 16, the sample width at 17, the sample count at 8 and three flags at 28, 44 and 60.
  struct Description {
    uint8_t state, width;
    uint32_t samples;
    uint8_t f28, f44, f60;
  } descriptions[] = {{0, 8, 999, 1, 0, 0}, {1, 8, 1001, 0, 1, 0}, {2, 16, 1000, 1, 1, 1}};
  driver.handlers[kAcqIoContextDescription] = [&](const Bytes& in, uint8_t* a) {
    const Description& d = descriptions[in[0]];
    // A handler gets the answer area behind the status word. Going back 4 bytes lets the offsets
    // be written as they count with that word, so 16 here is a[12].
    uint8_t* withStatus = a - 4;
    withStatus[16] = d.state;
    withStatus[17] = d.width;
    PutLe32(withStatus + 8, d.samples);
    withStatus[28] = d.f28;
    withStatus[44] = d.f44;
    withStatus[60] = d.f60;
    return true;
  };
  generalIo.config[0] = 1;  // the limiter is in use
  generalIo.config[1] = 2;
  // Cutting 0.5 down to a whole number would give 0; the record has to show 1.
  generalIo.limiter = 0.5;
  Status status;
  ASSERT_EQ(operations.FillStatus(status), 0);
  EXPECT_EQ(status.rate, 1);  // below 1 Hz
  EXPECT_EQ(status.words[0], 0u);
  EXPECT_EQ(status.words[1], 1u);
  // The state goes into the top two bits and the three flags into bits 0 to 2. Context 1 has state
  // 1 and the second flag, 0x40 + 0x02 = 0x42; context 2 has state 2 and all three, 0x80 + 0x07 =
  // 0x87.
  EXPECT_EQ(status.contextFlags[0], 0x01);
  EXPECT_EQ(status.contextFlags[1], 0x42);
  EXPECT_EQ(status.contextFlags[2], 0x87);
  // For the context in state 0 the width and the word count stay 0, although the driver answered 8
  // and 999 for it.
  EXPECT_EQ(status.sampleWidths[0], 0);
  EXPECT_EQ(status.sampleWords[0], 0);
  EXPECT_EQ(status.sampleWidths[1], 1);
  EXPECT_EQ(status.sampleWords[1], 250);  // 1001 / 4
  EXPECT_EQ(status.sampleWidths[2], 10);
  EXPECT_EQ(status.sampleWords[2], 501);  // (1000 + 2) / 2
  EXPECT_EQ(status.contextFlags[3], 0);
  // Each context asked by its number.
  std::vector<Bytes> asked;
  for (const auto& call : driver.calls)
    if (call.first == kAcqIoContextDescription) asked.push_back(call.second);
  // The number goes out as two bytes, low byte first, and only for the three contexts that exist.
  EXPECT_EQ(asked, (std::vector<Bytes>{{0, 0}, {1, 0}, {2, 0}}));

  driver.handlers.erase(kAcqIoContextDescription);
  // Without a handler the control fails, and the fill passes that on as 1.
  EXPECT_EQ(operations.FillStatus(status), 1);
}

TEST_F(EngineOperationsTest, ParametersGoToTheChannelsTheContextsHave) {
  // Three contexts. The driver answers the block it applied: each value plus one, or, when the
  // write is refused, the values it holds (100 + channel).
  struct Case {
    const char* name;
    uint16_t first;
    std::vector<uint16_t> values;
    bool writeRefused;
    std::vector<DWORD> codes;
    Bytes block;  // the input of the write (and of the read after a refusal)
    uint16_t firstAfter;
    std::vector<uint16_t> valuesAfter;
    int result;
  };
  // The block starts with the first and the last channel as 16-bit numbers, followed by one 16-bit
  // value for each channel. Three values from channel 1 reach only channels 1 and 2, so the block
  // begins 1, 2, 0x105, 6 and the 7 is dropped. The list comes back cut to the channels written,
  // holding the driver's values rather than those asked for.
  const Case cases[] = {
      {"more values than contexts", 0, {10, 20, 30, 40}, false, {kAcqIoGetParsingQuantity, kAcqIoSetGains},
       {0, 0, 2, 0, 10, 0, 20, 0, 30, 0}, 0, {11, 21, 31}, 0},
      {"from the second channel", 1, {0x105, 6, 7}, false, {kAcqIoGetParsingQuantity, kAcqIoSetGains},
       {1, 0, 2, 0, 5, 1, 6, 0}, 1, {0x106, 7}, 0},
      {"the write refused", 2, {9}, true, {kAcqIoGetParsingQuantity, kAcqIoSetGains, kAcqIoGetGains},
       {2, 0, 2, 0, 9, 0}, 2, {102}, 1},
      // Nothing is left to write from a channel at or past the context count.
      {"first channel at the count", 3, {1, 2}, false, {kAcqIoGetParsingQuantity}, {}, 3, {}, 0},
      {"first channel past the last one", 300, {1, 2}, false, {kAcqIoGetParsingQuantity}, {}, 255, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.calls.clear();
    driver.handlers[kAcqIoSetGains] = [&](const Bytes& in, uint8_t* a) {
      if (c.writeRefused) return false;
      std::memcpy(a, in.data(), in.size());
      // Starts at 4 to leave the two channel numbers alone. Adding one makes the driver's answer
      // differ from the request, so a list that was merely left unchanged would fail.
      for (size_t i = 4; i + 1 < in.size(); i += 2) ++a[i];
      return true;
    };
    driver.handlers[kAcqIoGetGains] = [](const Bytes& in, uint8_t* a) {
      std::memcpy(a, in.data(), in.size());
      // Channel 2 gives 100 + 2 = 102, the value expected after the refused write.
      for (size_t i = 4; i + 1 < in.size(); i += 2) a[i] = static_cast<uint8_t>(100 + in[0] + (i - 4) / 2);
      return true;
    };
    ParameterList list;
    list.first = c.first;
    list.values.items = c.values;
    EXPECT_EQ(operations.SetParameters(list), c.result);
    EXPECT_EQ(driver.Codes(), c.codes);
    for (const auto& call : driver.calls) {
      if (call.first != kAcqIoGetParsingQuantity) {
        // Room for 256 channels, 4 + 256 x 2 = 516 bytes, is sent however few values there are.
        // The read after a refusal must carry the same channel range as the write.
        ASSERT_EQ(call.second.size(), 516u);
        EXPECT_EQ(Bytes(call.second.begin(), call.second.begin() + static_cast<long>(c.block.size())), c.block);
      }
    }
    // A first channel of 300 comes back as 255, while 3, which is also past the last context, is
    // kept.
    EXPECT_EQ(list.first, c.firstAfter);
    EXPECT_EQ(list.values.items, c.valuesAfter);
  }

  driver.calls.clear();
  driver.handlers.erase(kAcqIoGetParsingQuantity);
  ParameterList list;
  list.values.items = {1};
  // If the context count cannot be read, nothing is written and the result is 1.
  EXPECT_EQ(operations.SetParameters(list), 1);
  EXPECT_EQ(driver.Codes(), (std::vector<DWORD>{kAcqIoGetParsingQuantity}));
}

TEST_F(EngineOperationsTest, RateCheckConventionalAgainstVideo) {
  // Data per pulse: word 8 + word 36 + 2 x word 28 + 4 x word 20 of the size answer.
  struct Case {
    // The limit in thousandths of a hertz is 3000000000 divided by the data per pulse. Here that
    // is 1000 + 100 + 2 x 50 + 4 x 25 = 1300, so about 2307.692 Hz: 5000 is lowered and 2000 is
    // left. Video mode leaves the rate alone while the limit is above 20 Hz; 200000 per pulse
    // gives 15 Hz, which is sent. With no data the divisor is 1, and 3000000000 fits only an
    // unsigned 32-bit number.
    const char* name;
    uint8_t video;
    uint32_t at8, at20, at28, at36;
    double current;
    std::optional<uint32_t> sentMilli;
  } cases[] = {
      {"conventional, too fast", 0, 1000, 25, 50, 100, 5000, 3000000000u / 1300},
      {"conventional, within", 0, 1000, 25, 50, 100, 2000, std::nullopt},
      {"video, fast but above 20", 1, 1000, 25, 50, 100, 5000, std::nullopt},
      {"video, below 20", 1, 200000, 0, 0, 0, 100, 15000},
      {"no data per pulse counts as one", 0, 0, 0, 0, 0, 4000000, 3000000000u},
  };
  for (const Case& c : cases) {
    driver.calls.clear();
    generalIo.pace = c.current;
    driver.handlers[kAcqIoGetSyncPeriod] = [&](const Bytes&, uint8_t* a) {
      a[0] = c.video;
      return true;
    };
    driver.handlers[kAcqIoSequenceAmounts] = [&](const Bytes& in, uint8_t* a) {
      EXPECT_EQ(in, (Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
      PutLe32(a - 4 + 8, c.at8);
      PutLe32(a - 4 + 20, c.at20);
      PutLe32(a - 4 + 28, c.at28);
      PutLe32(a - 4 + 36, c.at36);
      return true;
    };
    // Stays empty when no frequency is sent, which is what the cases with nullopt expect.
    std::optional<uint32_t> sent;
    driver.handlers[kAcqIoSetFrequencyMilli] = [&](const Bytes& in, uint8_t* a) {
      sent = Le32(in.data());
      PutLe32(a, *sent);
      return true;
    };
    const double rate = operations.CheckRate();
    EXPECT_EQ(sent, c.sentMilli) << c.name;
    // When a limit was sent, the result is the driver's answer turned back into hertz; otherwise
    // it is the current rate. The tolerance is just over one thousandth, the unit of the control.
    EXPECT_NEAR(rate, c.sentMilli ? *c.sentMilli * 0.001 : c.current, 0.0011) << c.name;
  }
}

TEST_F(EngineOperationsTest, EncoderSetUpWritesReadsBackAndResetsFlaggedEncoders) {
  EncoderBlock current{};
  current[0] = 1;  // encoder 2 as source
  driver.handlers[kAcqIoGetGeneralIoConfig] = [&](const Bytes&, uint8_t* a) {
    std::memcpy(a, current.data(), current.size());
    return true;
  };
  Bytes written;
  driver.handlers[kAcqIoSetGeneralIoConfig] = [&](const Bytes& in, uint8_t* a) {
    written = in;
    // Keeps the written block as the driver's state, so later reads, those of the refused write
    // below included, return it.
    std::memcpy(current.data(), in.data(), current.size());
    std::memcpy(a, in.data(), in.size());
    return true;
  };
  // ApplyEncoder also fills the status in the record, which asks for the context descriptions; an
  // answer of zeros is enough here.
  driver.handlers[kAcqIoContextDescription] = [](const Bytes&, uint8_t*) { return true; };
  EncoderConfigV1 record;
  record.source = 3;
  record.axes[1].reset = true;
  record.axes[1].enabled = true;
  record.quadrature = 1;
  ASSERT_EQ(operations.ApplyEncoder(record), 0);
  ASSERT_EQ(written.size(), 72u);
  // Source 3 is code 2, replacing the 1 the driver held. The 2 in byte 1 is the bit of axis 1, the
  // only one enabled.
  EXPECT_EQ(written[0], 2);
  EXPECT_EQ(written[1], 2);
  // Only the axis flagged for reset is reset, and that goes to the general-IO board, not through
  // the driver.
  EXPECT_EQ(generalIo.resets, (std::vector<std::pair<int, int>>{{1, 0}}));
  EXPECT_EQ(generalIo.slowPace, 0);
  EXPECT_EQ(record.source, 3);
  EXPECT_EQ(record.counter, 1u);
  EXPECT_EQ(record.status.configCounter, 1u);
  // The block is read before it is written, so that bits the record does not own can be carried
  // over.
  EXPECT_EQ(driver.Codes()[0], kAcqIoGetGeneralIoConfig);
  EXPECT_EQ(driver.Codes()[1], kAcqIoSetGeneralIoConfig);

  // A refused write reads the block again and answers the failure; nothing is reset.
  generalIo.resets.clear();
  driver.handlers[kAcqIoSetGeneralIoConfig] = [](const Bytes&, uint8_t*) { return false; };
  EncoderConfigV1 refused;
  refused.source = 1;
  refused.axes[0].reset = true;
  EXPECT_EQ(operations.ApplyEncoder(refused), 1);
  EXPECT_TRUE(generalIo.resets.empty());
  EXPECT_EQ(refused.source, 3);  // what the driver holds
  // The counter moves on for a refused write as well, from 1 to 2.
  EXPECT_EQ(refused.counter, 2u);
}

}  // namespace
}  // namespace hostserver
