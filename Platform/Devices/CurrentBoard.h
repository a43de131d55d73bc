// The board that the hardware calls of this process reach: set by start-up (or by a test) once
// the board exists. Setting a board makes the platform its listener: interrupts go to the
// bound events, power changes to the drivers' XXX_PowerUp and XXX_PowerDown.
#pragma once

#include <memory>

#include "Platform/Devices/Board.h"

namespace platform {

// Null to detach the current board.
void SetCurrentBoard(std::shared_ptr<sim::Board> board);
std::shared_ptr<sim::Board> CurrentBoard();

// What the platform listens to a board with. A host that listens to its board itself (to pass
// interrupts on to other programs) hands the board's events on to it.
sim::BoardListener& PlatformListener();

}  // namespace platform
