// What the viewer hands the printer stack: the printer's registry keys, its DEVMODE record and
// the page margins, by the instrument's paper size setting.
#pragma once

#include <array>
#include <cstddef>

#include "Platform/Kernel/WinTypes.h"

namespace pageviewer {

constexpr size_t kDevModeSize = 192;
// Offsets of the fields the viewer sets in the platform's 192-byte DEVMODE.
constexpr size_t kDmDeviceName = 0;  // 32 UTF-16 characters
constexpr size_t kDmSpecVersion = 64;
constexpr size_t kDmDriverVersion = 66;
constexpr size_t kDmSize = 68;
constexpr size_t kDmDriverExtra = 70;
constexpr size_t kDmFields = 72;
constexpr size_t kDmOrientation = 76;
constexpr size_t kDmPaperSize = 78;
constexpr size_t kDmCopies = 86;
constexpr size_t kDmPrintQuality = 90;
constexpr size_t kDmColor = 92;

using DevMode = std::array<BYTE, kDevModeSize>;

// The record for the printer "PCL Inkjet": portrait, one copy, high quality, colour, and the
// paper of the setting (0 letter, 1 legal, 2 A4, 3 B4, anything else letter).
DevMode PrinterDevMode(DWORD paperSize);

struct PrintMargins {
  int leftRight;  // thousandths of an inch
  int topBottom;
};
PrintMargins MarginsFor(DWORD paperSize);

// Makes the registry name the printer and its port, writing only what differs, so that a print
// leaves the configuration alone when it is already right. False when a write failed.
bool EnsurePrinterConfiguration(const DevMode& devMode);

}  // namespace pageviewer
