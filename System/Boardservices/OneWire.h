// The 1-Wire bus of the acquisition module's probe connector, driven through the bus-master
// register of the module's interface FPGA. These functions only move bytes: the probe memory's
// own commands and its record belong to the caller.
//
//   DWORD count = 0;
//   if (OneWire_InitBus(&count) && OneWire_SelectDevice(0)) {
//     OneWire_WriteByte(0xF0);  // read memory from address 0
//     OneWire_WriteByte(0x00);
//     OneWire_WriteByte(0x00);
//     OneWire_ReadByte(&byte);
//   }
//
// Every function returns 0 when it cannot do its work. A bus master that does not finish an
// operation within kOneWireTimeout milliseconds of the kernel clock fails that operation.
#pragma once

#include "Platform/Kernel/WinTypes.h"

constexpr DWORD kOneWireTimeout = 50;

extern "C" {
// 1 when a device answered the reset (its ROM id is then read); the count is 1 or 0. The count is
// not written when the bus master cannot be located or mapped.
DWORD OneWire_InitBus(DWORD* deviceCount);
void OneWire_DeInitBus();
DWORD OneWire_GetSerialNumber(DWORD device, BYTE* romId);
DWORD OneWire_SelectDevice(DWORD device);
DWORD OneWire_ReadByte(BYTE* value);
DWORD OneWire_WriteByte(BYTE value);
}
