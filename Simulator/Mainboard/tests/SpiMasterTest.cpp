/*
 * Tests the programming interface of the simulated AVR byte by byte, then the SPI master's
 * register words in front of such a chip. The first test calls Exchange directly and looks at
 * flash and EEPROM; the second sees the chip only through the master's single register and its
 * queues.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Simulator/Mainboard/AvrIsp.h"
#include "Simulator/Mainboard/SpiMaster.h"

namespace {

// Sending and receiving happen together, so there is one answer byte for each byte sent.
std::vector<uint8_t> Instruction(sim::AvrIsp& avr, std::vector<uint8_t> bytes) {
  std::vector<uint8_t> answer;
  for (uint8_t b : bytes) answer.push_back(avr.Exchange(b));
  return answer;
}

TEST(AvrIsp, ProgrammingInterface) {
  sim::AvrIsp avr;
  EXPECT_EQ(Instruction(avr, {0xAC, 0x53, 0, 0}), (std::vector<uint8_t>{0, 0, 0, 0}));  // running
  avr.SetHeldInReset(true);
  EXPECT_EQ(Instruction(avr, {0x20, 0, 0, 0}), (std::vector<uint8_t>{0, 0, 0, 0}));  // not yet enabled
  EXPECT_EQ(Instruction(avr, {0xAC, 0x53, 0, 0}), (std::vector<uint8_t>{0, 0xAC, 0x53, 0}));
  ASSERT_TRUE(avr.ProgrammingMode());
  // Page buffer, page write (flash only loses bits), read back.
  Instruction(avr, {0x40, 0, 5, 0x34});
  Instruction(avr, {0x48, 0, 5, 0x12});
  Instruction(avr, {0x4C, 0x01, 0x00, 0});  // word 0x100
  EXPECT_EQ(avr.FlashWord(0x105), 0x1234);
  Instruction(avr, {0x40, 0, 5, 0xFF});
  Instruction(avr, {0x48, 0, 5, 0xF0});
  Instruction(avr, {0x4C, 0x01, 0x00, 0});
  // Programming can only clear bits: 0x1234 & 0xF0FF = 0x1034.
  EXPECT_EQ(avr.FlashWord(0x105), 0x1034);
  EXPECT_EQ(Instruction(avr, {0x28, 0x01, 0x05, 0}), (std::vector<uint8_t>{0xFF, 0x28, 0x10, 0x05}));
  Instruction(avr, {0xC0, 0x0F, 0xFF, 0x5A});
  EXPECT_EQ(avr.Eeprom(0xFFF), 0x5A);
  // The chip erase sets flash and EEPROM back to all ones.
  Instruction(avr, {0xAC, 0x80, 0, 0});
  EXPECT_EQ(avr.FlashWord(0x105), 0xFFFF);
  EXPECT_EQ(avr.Eeprom(0xFFF), 0xFF);
  avr.SetHeldInReset(false);
  EXPECT_FALSE(avr.ProgrammingMode());
}

TEST(SpiMaster, RegisterWords) {
  sim::AvrIsp avr;
  sim::SpiMaster spi(avr);
  auto sub = [&spi](unsigned which) {
    // Keeps the two top bits as they are and puts the wanted sub-register's number at bit 14.
    spi.Write((spi.Read() & 0xC0000000) | which << 14 | 0x10001000);
    return spi.Read() & 0xFF;
  };
  spi.Write(0x105D3000);
  EXPECT_EQ(spi.Control(), 0x5D);
  // Bit 0 means nothing received, bit 2 nothing left to send.
  EXPECT_EQ(sub(1), 0x5u);  // both queues empty
  spi.Write(0xC0000000);
  EXPECT_EQ(spi.Read() & 0xE0000000u, 0xC0000000u);  // the lines read back
  spi.SetStalled(true);
  spi.Write(0xD000B000 | 0xAC << 16);
  EXPECT_EQ(sub(1), 0x1u);  // the byte waits to go
  spi.SetStalled(false);
  EXPECT_EQ(sub(1), 0x4u);  // sent, its answer waits
  // Reading takes the answer out of the queue.
  EXPECT_EQ(sub(2), 0x00u);
  EXPECT_EQ(sub(1), 0x5u);
  EXPECT_EQ(sub(2), 0xFFu);  // nothing left to read
}

}  // namespace
