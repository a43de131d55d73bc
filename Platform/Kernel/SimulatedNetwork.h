// The instrument's network as the root simulates it: the loopback network 127.0.0.0/8 of the host
// stands for the network of the instrument, so that what a program broadcasts or pings there
// never leaves the machine. Every port of the system is shifted by the root's port shift (0 unless
// set), so that the programs of parallel roots do not collide and, shifted above 1023, need no
// privilege; the shift is kept in the root's platform state, where every program of the root
// reads it.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <optional>

#include "Platform/Kernel/WinTypes.h"

namespace platform {

// The root's port shift; 0 without a root or a setting.
uint16_t PortShift();
// Sets the root's port shift; false without a root or when it cannot be stored.
bool SetPortShift(uint16_t shift);
// The port the system's port `port` is on in this root; nullopt when the shift takes it past
// 65535.
std::optional<uint16_t> ShiftedPort(uint16_t port);

// Where a broadcast of the simulated network goes (127.255.255.255).
in_addr SimulatedBroadcastAddress();
// True for the addresses of the simulated network (127.0.0.0/8).
bool IsOnSimulatedNetwork(in_addr address);

// One ICMP echo request without payload to `address`: true when a reply arrives within the
// time-out. Refused (false) for any address outside the simulated network.
bool EchoOnSimulatedNetwork(in_addr address, DWORD timeoutMilliseconds);

}  // namespace platform
