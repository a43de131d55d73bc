// What the parts of Platform/Devices share among themselves. Not part of the interface.
#pragma once

namespace platform::devices {

// From the board's listener: a line was raised.
void DeliverInterrupt(unsigned line);
// From the board's listener: the stream drivers hear of power changes.
void PowerUpDrivers();
void PowerDownDrivers();
// The board `board` is replaced or detached: the drivers of this process activated while it was
// current are deactivated, the newest first.
void EndDriversOf(const void* board);

}  // namespace platform::devices
