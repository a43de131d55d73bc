#include "Platform/Devices/PciConfig.h"

#include <cstring>

#include "Platform/Devices/CurrentBoard.h"

namespace {

constexpr ULONG kConfigSize = 256;

struct Target {
  std::shared_ptr<sim::Board> board;
  unsigned device = 0;
  unsigned function = 0;
};

// The board and the function the call addresses; no board for a call that reaches nothing.
Target Address(BUS_DATA_TYPE type, ULONG bus, ULONG slot, PVOID buffer, ULONG offset, ULONG length) {
  if (type != PCIConfiguration || bus != 0 || !buffer || length == 0 || offset >= kConfigSize) {
    return {};
  }
  PCI_SLOT_NUMBER number;
  number.u.AsULONG = slot;
  return Target{platform::CurrentBoard(), number.u.bits.DeviceNumber, number.u.bits.FunctionNumber};
}

// The widest natural access at `offset` for what is left: a register is never split.
unsigned Width(ULONG offset, ULONG left) {
  if (offset % 4 == 0 && left >= 4) return 4;
  if (offset % 2 == 0 && left >= 2) return 2;
  return 1;
}

}  // namespace

ULONG HalGetBusDataByOffset(BUS_DATA_TYPE busDataType, ULONG busNumber, ULONG slotNumber,
                            PVOID buffer, ULONG offset, ULONG length) {
  Target target = Address(busDataType, busNumber, slotNumber, buffer, offset, length);
  if (!target.board) return 0;
  sim::Board& board = *target.board;
  board.LockBus();
  ULONG done = 0;
  if (board.ReadConfig(0, target.device, target.function, 0, 2) == PCI_INVALID_VENDORID) {
    if (length >= 2) {
      const USHORT invalid = PCI_INVALID_VENDORID;
      std::memcpy(buffer, &invalid, 2);
      done = 2;
    }
  } else {
    ULONG count = length < kConfigSize - offset ? length : kConfigSize - offset;
    auto* out = static_cast<BYTE*>(buffer);
    while (done < count) {
      unsigned width = Width(offset + done, count - done);
      uint32_t value = board.ReadConfig(0, target.device, target.function, offset + done, width);
      std::memcpy(out + done, &value, width);
      done += width;
    }
  }
  board.UnlockBus();
  return done;
}

ULONG HalSetBusDataByOffset(BUS_DATA_TYPE busDataType, ULONG busNumber, ULONG slotNumber,
                            PVOID buffer, ULONG offset, ULONG length) {
  Target target = Address(busDataType, busNumber, slotNumber, buffer, offset, length);
  if (!target.board) return 0;
  sim::Board& board = *target.board;
  board.LockBus();
  ULONG done = 0;
  if (board.ReadConfig(0, target.device, target.function, 0, 2) != PCI_INVALID_VENDORID) {
    ULONG count = length < kConfigSize - offset ? length : kConfigSize - offset;
    const auto* in = static_cast<const BYTE*>(buffer);
    while (done < count) {
      unsigned width = Width(offset + done, count - done);
      uint32_t value = 0;
      std::memcpy(&value, in + done, width);
      board.WriteConfig(0, target.device, target.function, offset + done, width, value);
      done += width;
    }
  }
  board.UnlockBus();
  return done;
}
