// What the device host's tests share with their board model ("HostTestPlatform") and their
// probe program: where the model's registers are and what they do.
#pragma once

#include <cstdint>

namespace host_test {

constexpr uint32_t kRegisters = 0xE0000000;
constexpr uint32_t kScratch = 0x00;       // read and write
constexpr uint32_t kDigitalInputs = 0x04; // bit 0: the control "test.din0"
constexpr uint32_t kRaise = 0x08;         // write a line number: the model raises it
constexpr uint32_t kDmaAddress = 0x0C;    // physical address of a DMA buffer
constexpr uint32_t kDmaFill = 0x10;       // write a length: the model fills the buffer, raises kDmaLine
constexpr uint32_t kDmaFirstWord = 0x14;  // read: the first 32-bit word of the buffer, as the model sees it
constexpr uint32_t kPowerOffRead = 0x18;  // read: the model asks for power-off, answers kPowerOffAnswer a while later
constexpr uint32_t kPowerOffAnswer = 0x0FF0;
constexpr unsigned kDmaLine = 6;

// The exit code of the probe whose window was closed.
constexpr uint32_t kClosedPolitely = 0x600D;

// The byte the model writes at offset i of a buffer.
constexpr uint8_t FillByte(uint32_t i) { return static_cast<uint8_t>((i & 0xFF) ^ 0x5A); }

}  // namespace host_test
