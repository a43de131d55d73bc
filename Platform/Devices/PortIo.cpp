#include "Platform/Devices/PortIo.h"

#include "Platform/Devices/CurrentBoard.h"

namespace {

// A pointer beyond the 64 K ports reaches nothing; it must not wrap onto a real port.
constexpr uintptr_t kPorts = 0x10000;
constexpr uint32_t kNoPort = 0xFFFFFFFF;

uint32_t PortOf(const void* port) {
  auto value = reinterpret_cast<uintptr_t>(port);
  return value < kPorts ? static_cast<uint32_t>(value) : kNoPort;
}

uint32_t ReadPort(const void* port, unsigned width) {
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  return board ? board->ReadPort(PortOf(port), width) : sim::AllOnes(width);
}

void WritePort(const void* port, unsigned width, uint32_t value) {
  if (std::shared_ptr<sim::Board> board = platform::CurrentBoard()) {
    board->WritePort(PortOf(port), width, value);
  }
}

template <typename T>
void ReadRun(const void* port, T* buffer, ULONG count) {
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  if (!buffer) return;
  if (!board) {
    for (ULONG i = 0; i < count; ++i) buffer[i] = static_cast<T>(sim::AllOnes(sizeof(T)));
    return;
  }
  board->LockBus();
  for (ULONG i = 0; i < count; ++i) buffer[i] = static_cast<T>(board->ReadPort(PortOf(port), sizeof(T)));
  board->UnlockBus();
}

template <typename T>
void WriteRun(const void* port, const T* buffer, ULONG count) {
  std::shared_ptr<sim::Board> board = platform::CurrentBoard();
  if (!board || !buffer) return;
  board->LockBus();
  for (ULONG i = 0; i < count; ++i) board->WritePort(PortOf(port), sizeof(T), buffer[i]);
  board->UnlockBus();
}

}  // namespace

UCHAR READ_PORT_UCHAR(PUCHAR port) { return static_cast<UCHAR>(ReadPort(port, 1)); }
USHORT READ_PORT_USHORT(PUSHORT port) { return static_cast<USHORT>(ReadPort(port, 2)); }
ULONG READ_PORT_ULONG(PULONG port) { return ReadPort(port, 4); }
VOID WRITE_PORT_UCHAR(PUCHAR port, UCHAR value) { WritePort(port, 1, value); }
VOID WRITE_PORT_USHORT(PUSHORT port, USHORT value) { WritePort(port, 2, value); }
VOID WRITE_PORT_ULONG(PULONG port, ULONG value) { WritePort(port, 4, value); }

VOID READ_PORT_BUFFER_UCHAR(PUCHAR port, PUCHAR buffer, ULONG count) { ReadRun(port, buffer, count); }
VOID READ_PORT_BUFFER_USHORT(PUSHORT port, PUSHORT buffer, ULONG count) { ReadRun(port, buffer, count); }
VOID READ_PORT_BUFFER_ULONG(PULONG port, PULONG buffer, ULONG count) { ReadRun(port, buffer, count); }
VOID WRITE_PORT_BUFFER_UCHAR(PUCHAR port, PUCHAR buffer, ULONG count) { WriteRun(port, buffer, count); }
VOID WRITE_PORT_BUFFER_USHORT(PUSHORT port, PUSHORT buffer, ULONG count) { WriteRun(port, buffer, count); }
VOID WRITE_PORT_BUFFER_ULONG(PULONG port, PULONG buffer, ULONG count) { WriteRun(port, buffer, count); }
