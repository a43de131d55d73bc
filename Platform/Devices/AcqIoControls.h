// The I/O-control codes of the acquisition-module drivers, named once for the drivers' dispatch
// tables and every caller. The list is AcqIoControls.def.
// They stand here, not beside the drivers in System/Drivers, because the board's own drivers in
// Simulator/ answer the same codes and Simulator/ may include nothing above Platform/: this is
// the lowest folder that the drivers, their callers and the simulator all reach.
#pragma once

#include <cstddef>
#include <iterator>

#include "Platform/Kernel/WinTypes.h"

#define ACQ_IO(name, code) constexpr DWORD kAcqIo##name = code;
#include "Platform/Devices/AcqIoControls.def"
#undef ACQ_IO

// The answer block every code of these drivers fills: the status word and what follows it.
inline constexpr DWORD kAcqIoAnswerSize = 2068;

struct AcqIoControl {
  DWORD code;
  const char* name;
};

// In code order, so that a trace or a fuzz harness can walk or name them.
inline constexpr AcqIoControl kAcqIoControls[] = {
#define ACQ_IO(name, code) {code, #name},
#include "Platform/Devices/AcqIoControls.def"
#undef ACQ_IO
};

// The name of a known code, or nullptr.
constexpr const char* AcqIoControlName(DWORD code) {
  for (const AcqIoControl& control : kAcqIoControls)
    if (control.code == code) return control.name;
  return nullptr;
}

static_assert([] {
  for (std::size_t i = 1; i < std::size(kAcqIoControls); ++i)
    if (kAcqIoControls[i - 1].code >= kAcqIoControls[i].code) return false;
  return true;
}(), "AcqIoControls.def lists each code once, in code order");
