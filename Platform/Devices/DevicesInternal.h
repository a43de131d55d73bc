// What the parts of Platform/Devices share among themselves. Not part of the interface.
#pragma once

namespace platform::devices {

// From the board's listener: a line was raised.
void DeliverInterrupt(unsigned line);
// From the board's listener: the stream drivers hear of power changes.
void PowerUpDrivers();
void PowerDownDrivers();

}  // namespace platform::devices
