// What the platform does at each simulated boot of the board.
#pragma once

namespace platform {

// Called by the platform initialisation at every boot, before any program of the system runs.
// Empties "\Temp" (RAM on the board), keeping or re-creating the folder itself.
void PlatformBoot();

}  // namespace platform
