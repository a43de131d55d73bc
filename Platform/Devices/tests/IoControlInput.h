// One I/O control from fuzzer bytes, for the fuzz targets of stream drivers and devices. The first
// eight bytes choose the code (one of the device's own, or any 32-bit code), the output's length
// and which buffers are absent; the rest is the input. Buffers are exactly as long as stated, so
// that a read or write past them is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Kernel/WinTypes.h"

namespace fuzzing {

struct IoControlInput {
  DWORD code = 0;
  std::vector<BYTE> in;
  std::vector<BYTE> out;
  bool noIn = false;
  bool noOut = false;
  bool noReturned = false;

  PBYTE In() { return noIn || in.empty() ? nullptr : in.data(); }
  PBYTE Out() { return noOut || out.empty() ? nullptr : out.data(); }
  DWORD InSize() const { return static_cast<DWORD>(in.size()); }
  DWORD OutSize() const { return static_cast<DWORD>(out.size()); }
};

// False when there are too few bytes for a call. `codes` are the device's own codes.
template <size_t N>
bool TakeIoControl(const uint8_t* data, size_t size, const DWORD (&codes)[N], IoControlInput& call) {
  if (size < 8) return false;
  if (data[0] & 0x80) {
    std::memcpy(&call.code, data + 1, 4);
  } else {
    call.code = codes[data[0] % N];
  }
  call.out.assign((data[5] | data[6] << 8) % 4097, 0);
  call.noIn = data[7] & 1;
  call.noOut = data[7] & 2;
  call.noReturned = data[7] & 4;
  call.in.assign(data + 8, data + size);
  return true;
}

// Calls one after another, each two bytes of length and then its own bytes; `call` gets each
// that has enough bytes, and any call that succeeded must have answered within its output.
template <size_t N, class Call>
void ForEachIoControl(const uint8_t* data, size_t size, const DWORD (&codes)[N], Call call) {
  size_t at = 0;
  while (at + 2 <= size) {
    size_t length = data[at] | data[at + 1] << 8;
    at += 2;
    if (length > size - at) length = size - at;
    IoControlInput input;
    if (TakeIoControl(data + at, length, codes, input)) {
      DWORD returned = 0;
      BOOL done = call(input, input.noReturned ? nullptr : &returned);
      if (done && !input.noReturned && returned > input.OutSize()) __builtin_trap();
    }
    at += length;
  }
}

}  // namespace fuzzing
