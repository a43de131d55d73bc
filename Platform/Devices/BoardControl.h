// The simulator's controls of the board this process reaches (the board's BoardControls): those
// of the board in the process, or, through the device host, those of the host's board. For the
// parts of the platform that stand in for the world outside the board: the display window's keys
// are the front panel's.
#pragma once

#include <string>

namespace platform {

// False with a message when there is no board, no such control or the value is refused.
bool SetBoardControl(const std::string& name, const std::string& value, std::string* error = nullptr);

}  // namespace platform
