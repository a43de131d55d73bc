#include "Platform/Devices/BoardControl.h"

#include <memory>
#include <mutex>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/DeviceHostClient.h"

namespace platform {

bool SetBoardControl(const std::string& name, const std::string& value, std::string* error) {
  if (IsUsingDeviceHost()) {
    // One control connection for the process, made again when the host went away.
    static std::mutex lock;
    static std::unique_ptr<sim::Control> control;
    std::lock_guard guard(lock);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!control || !control->Connected()) control = std::make_unique<sim::Control>();
      if (control->Set(name, value)) return true;
      // A refusal is the answer; a lost connection is tried once more on a new one.
      if (control->Connected() || attempt == 1) break;
    }
    if (error) *error = control->Error();
    return false;
  }
  auto board = CurrentBoard();
  if (!board) {
    if (error) *error = "no board";
    return false;
  }
  return board->SetControl(name, value, error);
}

}  // namespace platform
