// What the system code gets from the board's device manager, services host and HAL: stream
// drivers and services, physical windows and memory, port I/O, PCI configuration, interrupts and
// DMA buffers. A driver or a program that loads drivers includes this beside Platform/Win32.h.
#pragma once

#include "Platform/Devices/BusLock.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Devices/DmaBuffers.h"
#include "Platform/Devices/DriverContexts.h"
#include "Platform/Devices/Interrupts.h"
#include "Platform/Devices/PciConfig.h"
#include "Platform/Devices/PhysicalMemory.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Devices/PortIo.h"
#include "Platform/Devices/Services.h"
