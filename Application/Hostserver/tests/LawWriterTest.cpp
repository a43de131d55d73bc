// The law writer against a driver of the test: the law block written out by hand, what the
// record takes back, the text commands, and what is refused before anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Hostserver/CLawWriter.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Platform/Devices/AcqIoControls.h"

namespace hostserver {
namespace {

using testing::Bytes;
using testing::ScriptedDriver;

struct LawDriver : ScriptedDriver {
  uint16_t count = 2;
  Bytes law, filter = Bytes(8, 0);
  LawDriver() {
    handlers[kAcqIoGetParsingQuantity] = [this](const Bytes&, uint8_t* answer) {
      answer[0] = static_cast<uint8_t>(count);
      answer[1] = static_cast<uint8_t>(count >> 8);
      return true;
    };
    handlers[kAcqIoSetContextQuantity] = [this](const Bytes& in, uint8_t*) {
      count = static_cast<uint16_t>(in[0] | in[1] << 8);
      return true;
    };
    handlers[kAcqIoSetFocalLaw] = [this](const Bytes& in, uint8_t*) {
      law = in;
      return true;
    };
    // The module refuses the second transmit entry and rounds the first delay down to 2.5 ns steps.
    handlers[kAcqIoGetFocalLaw] = [this](const Bytes&, uint8_t* answer) {
      std::memcpy(answer, law.data(), law.size());
      answer[4 + 4] = 0xE8;  // 1000
      answer[4 + 5] = 0x03;
      answer[4 + 12 + 10] = 0;
      return true;
    };
    // The module keeps the filter and answers it to its read; the voltage read answers the high
    // voltage's bit.
    handlers[kAcqIoSetPaFilter] = [this](const Bytes& in, uint8_t* answer) {
      if (in.size() != 8 || in[4] > 3) return false;
      filter = in;
      std::memcpy(answer, in.data(), in.size());
      return true;
    };
    handlers[kAcqIoGetPaFilter] = [this](const Bytes&, uint8_t* answer) {
      std::memcpy(answer, filter.data(), filter.size());
      return true;
    };
    handlers[kAcqIoSetPaVoltage] = [](const Bytes& in, uint8_t*) { return in.size() == 1; };
    handlers[kAcqIoGetPaVoltage] = [](const Bytes&, uint8_t*) { return true; };
    handlers[kAcqIoGetGain] = [](const Bytes& in, uint8_t*) { return in.size() == 2; };
    handlers[kAcqIoGetSummedGain] = [](const Bytes& in, uint8_t*) { return in.size() == 2; };
    handlers[kAcqIoPaInformation] = [](const Bytes&, uint8_t* answer) {
      answer[562] = 64;  // offset 566 with the status word: the elements
      answer[564] = 32;  // 568: the pulser-receiver channels
      return true;
    };
  }
};

FocalLaw Law(int16_t number, size_t transmit, size_t receive) {
  FocalLaw law;
  law.number = number;
  for (size_t k = 0; k < transmit; ++k) law.transmission.items.push_back({static_cast<int32_t>(k + 1), true, 1001, 300});
  for (size_t k = 0; k < receive; ++k) law.reception.items.push_back({static_cast<int32_t>(k + 1), true, 0, 0});
  return law;
}

TEST(LawWriter, ALawIsWrittenWithItsElementsAndTakesBackWhatTheModuleKept) {
  LawDriver driver;
  CLawWriter writer(driver);
  FocalLaw law = Law(3, 2, 1);
  law.transmission.items[1] = {7, false, 2000, 0};
  law.shortA = 1;  // filter kind
  law.shortB = 6;  // filter value
  law.wordsB[0] = 1;  // pulser voltage code
  EXPECT_EQ(writer.WriteLaw(law, 0), 0);
  // The law's context did not exist: the count grows to take it. Without the engine's operations
  // the rate is not touched.
  const std::vector<DWORD> settings = {kAcqIoGetGain, kAcqIoSetPaFilter, kAcqIoSetPaVoltage, kAcqIoGetPaVoltage,
                                       kAcqIoSetFocalLaw};
  const std::vector<DWORD> reads = {kAcqIoGetFocalLaw, kAcqIoGetPaVoltage, kAcqIoGetFocalLaw, kAcqIoGetPaFilter,
                                    kAcqIoGetSummedGain};
  std::vector<DWORD> expected = {kAcqIoGetParsingQuantity, kAcqIoSetContextQuantity};
  expected.insert(expected.end(), settings.begin(), settings.end());
  expected.insert(expected.end(), reads.begin(), reads.end());
  EXPECT_EQ(driver.Codes(), expected);
  EXPECT_EQ(driver.filter, (Bytes{3, 0, 3, 0, 1, 0, 6, 0}));
  EXPECT_EQ(driver.calls[4].second, Bytes{1}) << "the voltage code";
  EXPECT_EQ(driver.calls.back().second, (Bytes{3, 0})) << "the module fires law 3";
  EXPECT_EQ(law.shortA, 1);
  EXPECT_EQ(law.shortB, 6);
  EXPECT_EQ(driver.count, 4);
  ASSERT_EQ(driver.law.size(), 1560u);
  const Bytes head(driver.law.begin(), driver.law.begin() + 4 + 2 * 12);
  EXPECT_EQ(head, (Bytes{3, 0, 0, 0,
                         1, 0, 0, 0, 0xE9, 0x03, 0, 0, 0x2C, 0x01, 1, 0,  // element 1, 1001, 300, on
                         7, 0, 0, 0, 0xD0, 0x07, 0, 0, 0, 0, 2, 0}));     // element 7, 2000, off
  EXPECT_EQ(driver.law[4 + 2 * 12 + 10], 2) << "an entry beyond the record's is off";
  EXPECT_EQ(driver.law[772 + 10], 1) << "the receive element";
  EXPECT_EQ(driver.law[772 + 12 + 10], 2);
  EXPECT_EQ(law.transmission.items[0].delay, 1000);
  EXPECT_TRUE(law.transmission.items[0].active);
  EXPECT_FALSE(law.transmission.items[1].active);
  EXPECT_TRUE(law.reception.items[0].active);

  // A context that exists is not grown again.
  driver.calls.clear();
  FocalLaw first = Law(0, 1, 1);
  EXPECT_EQ(writer.WriteLaw(first, 0), 0);
  expected = {kAcqIoGetParsingQuantity};
  expected.insert(expected.end(), settings.begin(), settings.end());
  expected.insert(expected.end(), reads.begin(), reads.end());
  EXPECT_EQ(driver.Codes(), expected);

  // A filter the module does not have: the law is still written, the filter in force comes back
  // and the write answers 1.
  FocalLaw odd = Law(0, 1, 1);
  odd.shortA = 9;
  EXPECT_EQ(writer.WriteLaw(odd, 0), 1);
  EXPECT_EQ(odd.shortA, 0) << "the filter the module kept";
  EXPECT_TRUE(odd.transmission.items[0].active);
}

// With the engine's operations the law's rate is set (in millihertz) and checked against what the
// acquired data allows; a law without a rate sets the pace in force again.
TEST(LawWriter, TheLawsRate) {
  struct Case {
    int32_t hertz;
    uint32_t milli;
  } cases[] = {{250, 250000}, {0, 1000000}};
  for (const Case& c : cases) {
    LawDriver driver;
    driver.handlers[kAcqIoSetFrequencyMilli] = [](const Bytes& in, uint8_t* answer) {
      std::memcpy(answer, in.data(), 4);
      return true;
    };
    testing::FakeGeneralIo io;  // pace 1000 Hz
    CEngineOperations operations(driver, io, 0);
    CLawWriter writer(driver, &operations);
    FocalLaw law = Law(0, 1, 1);
    law.wordsB[1] = c.hertz;
    writer.WriteLaw(law, 0);
    Bytes rate;
    for (const auto& [code, in] : driver.calls)
      if (code == kAcqIoSetFrequencyMilli && rate.empty()) rate = in;
    EXPECT_EQ(rate, (Bytes{static_cast<uint8_t>(c.milli), static_cast<uint8_t>(c.milli >> 8),
                           static_cast<uint8_t>(c.milli >> 16), static_cast<uint8_t>(c.milli >> 24)}))
        << c.hertz;
    const std::vector<DWORD> codes = driver.Codes();
    const auto set = std::find(codes.begin(), codes.end(), kAcqIoSetFrequencyMilli);
    ASSERT_NE(set, codes.end());
    EXPECT_EQ(*(set - 1), kAcqIoSetFocalLaw) << "the rate follows the law";
    EXPECT_NE(std::find(set, codes.end(), kAcqIoSequenceAmounts), codes.end()) << "then the rate check";
  }
}

TEST(LawWriter, WhatCannotBeALawOfTheModuleIsRefusedBeforeAnythingIsSent) {
  LawDriver driver;
  CLawWriter writer(driver);
  FocalLaw negative = Law(-1, 1, 1), wide = Law(0, 65, 1), deaf = Law(0, 1, 65), widest = Law(0, 64, 64);
  EXPECT_EQ(writer.WriteLaw(negative, 0), 1);
  EXPECT_EQ(writer.WriteLaw(wide, 0), 1);
  EXPECT_EQ(writer.WriteLaw(deaf, 0), 1);
  EXPECT_TRUE(driver.calls.empty());
  EXPECT_EQ(writer.WriteLaw(widest, 0), 0) << "64 a side is what the module takes";

  // No dynamic FIFO on this family: a table goes nowhere, however short.
  driver.calls.clear();
  for (uint16_t table : {0, 1, 3, 4, 0xFFFF}) {
    DynFifo fifo;
    fifo.table = table;
    fifo.tables.first.items = {1, 2, 3};
    EXPECT_EQ(writer.WriteDynFifo(fifo), 1) << table;
  }
  EXPECT_TRUE(driver.calls.empty());
}

TEST(LawWriter, TextCommandsAndTheLawCount) {
  LawDriver driver;
  CLawWriter writer(driver);
  EXPECT_EQ(writer.Initialize(), 0);
  struct Case {
    const char* command;
    const char* reply;
  } cases[] = {
      {"EQ", "OK,V 3.00,64,64,256,256,4,None,0.5M - 5M,2M - 10M,5M - 15M,25000,1,25000,1,2,32,B\r"},
      {"FR 1", "1"}, {"FR 0", "1"}, {"VS0,0,0", ""}, {"eq", ""}, {"EQ ", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    CommandReply reply;
    reply.text.fill('x');
    EXPECT_EQ(writer.SendCommand(c.command, reply), 0) << c.command;
    EXPECT_EQ(reply.status, 1) << c.command;
    EXPECT_EQ(std::string(reply.text.data()), c.reply) << c.command;
    EXPECT_EQ(reply.text.back(), '\0');
  }
  EXPECT_EQ(writer.GetLawCount(), 2);

  driver.handlers.erase(kAcqIoPaInformation);
  driver.handlers.erase(kAcqIoGetParsingQuantity);
  CommandReply reply;
  EXPECT_EQ(writer.SendCommand("EQ", reply), 1);
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.text[0], '\0');
  EXPECT_EQ(writer.GetLawCount(), 0);
}

}  // namespace
}  // namespace hostserver
