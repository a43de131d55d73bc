/*
 * Holds one mapped window of physical memory in file-level state and serves all accesses by offset
 * from its start. Mapping sets the window and its size, each access first checks its range against
 * that size, and unmapping clears both. Accesses return 1 when done and 0 when refused, whereas
 * mapping and unmapping return 0 for success. Dumps go through the same range check and share one
 * text format for the debug output and for files.
 */
#include "System/Memport/Memport.h"

#include <cstdint>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

namespace {

// Null means nothing is mapped; the size is then 0 as well.
std::shared_ptr<platform::PhysicalWindow> g_window;
DWORD g_base = 0;
DWORD g_size = 0;
std::vector<BYTE> g_snapshot;  // what DumpMem hands out for registers

// The sum is formed in 64 bits, so a large offset cannot wrap round to a small one: 0xFFFFFFFF + 4
// gives 0x100000003 and is refused.
bool Fits(DWORD offset, uint64_t length) { return g_window && offset + length <= g_size; }

// 16 bytes a line, each as " XX".
std::string HexDump(const BYTE* data, DWORD length) {
  std::string text;
  char item[8];
  for (DWORD i = 0; i < length; ++i) {
    std::snprintf(item, sizeof item, " %02X", data[i]);
    text += item;
    // A line ends after its 16th byte or after the last byte, so 20 bytes give lines of 16 and 4,
    // and exactly 16 bytes give no empty second line.
    if (i % 16 == 15 || i + 1 == length) text += "\n";
  }
  return text;
}

bool WriteDumpFile(LPCWSTR path, const std::string& text) {
  // CREATE_ALWAYS replaces an earlier dump of the same name. A missing folder makes the open fail,
  // which the caller sees as false.
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  return true;
}

// The width of T selects a single access of that size, which matters for device registers: a
// 32-bit register is read once, not as four bytes.
template <typename T>
int Read(DWORD offset, T* value) {
  if (!value || !Fits(offset, sizeof(T))) return 0;
  if constexpr (sizeof(T) == 1) *value = g_window->Read8(offset);
  if constexpr (sizeof(T) == 2) *value = g_window->Read16(offset);
  if constexpr (sizeof(T) == 4) *value = g_window->Read32(offset);
  return 1;
}

template <typename T>
int Write(DWORD offset, T value) {
  if (!Fits(offset, sizeof(T))) return 0;
  if constexpr (sizeof(T) == 1) g_window->Write8(offset, value);
  if constexpr (sizeof(T) == 2) g_window->Write16(offset, value);
  if constexpr (sizeof(T) == 4) g_window->Write32(offset, value);
  return 1;
}

}  // namespace

DWORD MapRegisters(DWORD physicalAddress, DWORD size) {
  // The old window goes before the new address is checked, so a refused mapping leaves nothing
  // mapped rather than the previous window.
  if (g_window) UnmapRegisters();
  // The board maps physical memory in 256-byte units.
  if (physicalAddress % 256) return ERROR_INVALID_PARAMETER;
  auto window = platform::MapPhysicalWindow(physicalAddress, size);
  if (!window) return GetLastError();
  g_window = std::move(window);
  g_base = physicalAddress;
  g_size = size;
  return 0;
}

DWORD UnmapRegisters() {
  if (!g_window) return 0xFFFFFFFF;
  g_window.reset();
  g_base = g_size = 0;
  // A register dump's pointer refers to this buffer, so it must not be used after unmapping.
  g_snapshot.clear();
  return 0;
}

int ReadMem(DWORD offset, BYTE* value) { return Read(offset, value); }
int ReadMem(DWORD offset, WORD* value) { return Read(offset, value); }
int ReadMem(DWORD offset, DWORD* value) { return Read(offset, value); }
int WriteMem(DWORD offset, BYTE value) { return Write(offset, value); }
int WriteMem(DWORD offset, WORD value) { return Write(offset, value); }
int WriteMem(DWORD offset, DWORD value) { return Write(offset, value); }

int DumpMem(LPCWSTR path, int trace, DWORD offset, DWORD length, BYTE** out) {
  if (!Fits(offset, length)) return 0;
  const BYTE* data = nullptr;
  // Directly addressable memory is handed out in place and shows later changes. Otherwise the
  // range is read byte by byte into the snapshot, which the next such dump overwrites.
  if (g_window->Pointer()) {
    data = g_window->Pointer() + offset;
  } else {
    g_snapshot.resize(length);
    for (DWORD i = 0; i < length; ++i) g_snapshot[i] = g_window->Read8(offset + i);
    data = g_snapshot.data();
  }
  if (out) *out = const_cast<BYTE*>(data);
  if (!trace && !path) return 1;
  std::string text = HexDump(data, length);
  // The dump text is plain ASCII, so widening each char gives valid UTF-16.
  if (trace) OutputDebugString(std::u16string(text.begin(), text.end()).c_str());
  // A failed file makes the result 0, although *out is already set and the trace already written.
  if (path && !WriteDumpFile(path, text)) return 0;
  return 1;
}

int DumpFIFO(LPCWSTR path, int, DWORD offset, DWORD count, DWORD* destination) {
  // The port is one word wide: every reading takes the next word from it.
  if (!destination || !Fits(offset, 4) || !Fits(offset, count)) return 0;
  for (DWORD i = 0; i < count; ++i) destination[i] = g_window->Read32(offset);
  if (path && !WriteDumpFile(path, HexDump(reinterpret_cast<const BYTE*>(destination), count * 4))) return 0;
  return 1;
}
