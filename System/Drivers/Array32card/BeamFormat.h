// The channel word of a beam record: transmit delay in bits 0-9 (steps of 100) and 16-17 (steps
// of 25), pulse width in bits 10-15 and 18-19, receive delay in bits 20-29 and 30-31; values in
// 0.1 ns. The masks word holds the receive channels in bits 0-15, the transmit ones in 16-31.
#pragma once

#include "Platform/Kernel/WinTypes.h"

namespace beamformat {

constexpr DWORD kTxMask = 0xFFFF0000u;
constexpr DWORD kRxMask = 0x0000FFFFu;
constexpr DWORD kTxField = 0x000303FFu;
constexpr DWORD kWidthField = 0x000CFC00u;
constexpr DWORD kRxField = 0xFFF00000u;

constexpr DWORD EncodeDelay(DWORD v) { return (v / 100) | ((v % 100) / 25) << 16; }
constexpr DWORD DecodeDelay(DWORD word) { return (word & 0x3FF) * 100 + ((word >> 16) & 3) * 25; }
constexpr DWORD EncodeReceive(DWORD v) { return (v / 100) << 20 | ((v % 100) / 25) << 30; }
constexpr DWORD DecodeReceive(DWORD word) { return ((word >> 20) & 0x3FF) * 100 + ((word >> 30) & 3) * 25; }
// A width after the voltage correction (at least 100).
constexpr DWORD EncodeWidth(DWORD w) { return ((w - 100) / 100) << 10 | ((w % 100) / 25) << 18; }
// A requested width as the board takes it: down to a multiple of 25, between 300 and 5000.
constexpr DWORD HeldWidth(DWORD w) { return w / 25 * 25 < 300 ? 300 : w / 25 * 25 > 5000 ? 5000 : w / 25 * 25; }

}  // namespace beamformat
