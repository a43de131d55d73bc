/*
 * Builds configuration frames, feeds them to a receiver byte by byte and to an FPGA port word by
 * word, and checks the state each ends in. A frame has a 16-byte header with sync, device, payload
 * length and version, then the payload, then a CRC-32 over all bytes before it, with numbers
 * stored lowest byte first. Only a complete frame for the right device configures, and the port
 * takes data only while a load is enabled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Simulator/Bus/ConfigurationFrame.h"
#include "Simulator/Modules/AcquisitionFpgaPort.h"

namespace {

using sim::ConfigurationReceiver;
using State = ConfigurationReceiver::State;

// Returns the state after the whole stream, so an error raised at the first byte must survive all
// the later bytes to be seen here.
State Feed(const std::vector<uint8_t>& stream, uint16_t device = 0x0301) {
  ConfigurationReceiver receiver(device);
  for (uint8_t byte : stream) receiver.Feed(byte);
  return receiver.GetState();
}

TEST(ConfigurationFrame, LayoutOfAFrame) {
  std::vector<uint8_t> frame = sim::BuildConfigurationFrame(0x0301, 0xE1000106, 3, 1);
  ASSERT_EQ(frame.size(), 16u + 3 + 4);
  const std::vector<uint8_t> header = {0x0F, 0xE1, 0xC3, 0x5A, 0x01, 0x03, 0, 0, 3, 0, 0, 0, 0x06, 0x01, 0x00, 0xE1};
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 16), header);
  // The check covers the 16 header bytes and the 3 payload bytes and is stored in bytes 19 to 22.
  uint32_t crc = sim::Crc32(frame.data(), 19);
  // The top byte is widened to unsigned first, because a value of 0x80 or more shifted by 24 does
  // not fit an int.
  EXPECT_EQ(frame[19] | (frame[20] << 8) | (frame[21] << 16) | (uint32_t(frame[22]) << 24), crc);
  // The check word of the standard check string.
  const char* check = "123456789";
  EXPECT_EQ(sim::Crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
}

TEST(ConfigurationFrame, OnlyACompleteValidFrameForTheDeviceConfigures) {
  std::vector<uint8_t> good = sim::BuildConfigurationFrame(0x0301, 1, 100, 3);
  // With 100 payload bytes, the payload runs from byte 16 to 115, so changing byte 40 leaves the
  // header valid and only the check word can catch it. A stream that merely stops early is no
  // error: the receiver keeps waiting.
  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
    uint16_t device;
    State expected;
  } cases[] = {
      {"whole", good, 0x0301, State::Configured},
      {"with clocks after it", [&] { auto s = good; s.resize(s.size() + 16, 0); return s; }(), 0x0301, State::Configured},
      {"one byte short", {good.begin(), good.end() - 1}, 0x0301, State::Receiving},
      {"header only", {good.begin(), good.begin() + 16}, 0x0301, State::Receiving},
      {"another device's", good, 0x0300, State::Error},
      {"bad sync", [&] { auto s = good; s[0] ^= 1; return s; }(), 0x0301, State::Error},
      {"payload changed", [&] { auto s = good; s[40] ^= 0x80; return s; }(), 0x0301, State::Error},
      {"check word changed", [&] { auto s = good; s.back() ^= 1; return s; }(), 0x0301, State::Error},
      {"longer than any FPGA", [&] {
         auto s = good;
         // Byte 10 is the third byte of the length, so 100 becomes 0x410064. Without a limit the
         // receiver would wait for that much payload and stay in Receiving.
         s[10] = 0x41;  // payload length above 4 MB
         return s;
       }(), 0x0301, State::Error},
      {"nothing but zeros", std::vector<uint8_t>(64, 0), 0x0301, State::Error},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Feed(c.stream, c.device), c.expected) << c.what;
  }
}

TEST(AcquisitionFpgaPort, TakesDataOnlyWhileALoadRuns) {
  std::vector<uint8_t> frame = sim::BuildConfigurationFrame(1000, 0xC1020300, 60, 4);
  // The port is fed in 4-byte words, so the size is rounded up; 16 + 60 + 4 = 80 bytes already fit
  // and gain nothing.
  frame.resize((frame.size() + 3) / 4 * 4, 0);
  // Captures the frame by reference, so a byte changed later is part of the next send.
  auto send = [&](sim::AcquisitionFpgaPort& port) {
    for (size_t i = 0; i < frame.size(); i += 4) {
      port.WriteData(frame[i] | (frame[i + 1] << 8) | (frame[i + 2] << 16) | (uint32_t(frame[i + 3]) << 24), 4);
    }
  };
  sim::AcquisitionFpgaPort port(1000, false);
  EXPECT_EQ(port.Status(), 0u);
  send(port);  // not enabled: ignored
  EXPECT_FALSE(port.Configured());
  // Bit 0 starts a load and goes from 0 to 1 between these two writes. It drops again by itself
  // when the stream is complete, which is why Control reads 0x2 afterwards.
  port.WriteControl(0x2);
  port.WriteControl(0x3);
  EXPECT_EQ(port.Control(), 0x3u);
  send(port);
  EXPECT_EQ(port.Status(), sim::AcquisitionFpgaPort::kDone);
  EXPECT_EQ(port.Version(), 0xC1020300u);
  EXPECT_EQ(port.Control(), 0x2u);  // the load is over
  // A new load unconfigures it until its stream is in; a stream for another design is an error.
  port.WriteControl(0x3);
  EXPECT_EQ(port.Status(), 0u);
  // Design 1000 is 0x03E8, so byte 4 goes from 0xE8 to 0xE9 and the frame now names 1001.
  frame[4] = 0xE9;
  send(port);
  EXPECT_EQ(port.Status(), sim::AcquisitionFpgaPort::kError);
}

}  // namespace
