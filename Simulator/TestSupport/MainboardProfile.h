// A board of the main board platform made from a profile written into a temporary root: the
// platform line, then `lines` as they are. Not powered on yet.
#pragma once

#include <fstream>
#include <memory>
#include <string>

#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"

namespace sim::testing {

inline std::unique_ptr<LocalBoard> MainboardFromProfile(const platform::TemporaryRoot& root,
                                                        const std::string& lines = "") {
  std::string path = root.path() + "/profile.txt";
  std::ofstream(path) << "platform = Mainboard\n" << lines;
  return std::make_unique<LocalBoard>(path);
}

}  // namespace sim::testing
