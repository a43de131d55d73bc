// The image's firmware of the 16/128 module, laid under the names the server looks for.
#pragma once

#include <filesystem>
#include <string>

namespace hostserver::testing {

inline constexpr const char* kStagedHardware = "/Storage Card/App/UT/Hardware/";
inline constexpr const char* kOwnHardware = "/Storage Card/App/LMCTRL/Hardware/";
inline constexpr const char* kSystemHardware = "/System/Hardware/";

// Into `folder` (one of the above) of the staged system root `root`.
inline void LayServerFirmware(const std::string& root, const char* folder) {
  namespace fs = std::filesystem;
  auto copy = [&](const std::string& from, const std::string& to) {
    const fs::path target = root + folder + to;
    fs::create_directories(target.parent_path());
    fs::copy_file(root + kStagedHardware + from, target, fs::copy_options::overwrite_existing);
  };
  copy("KBRW614/GFRN352c.bit", "FPGA/GFRN352.bit");
  copy("KBRW464/GFRN419.bit", "FPGA/GFRN419.bit");
  copy("KBRW464/GFRW419.bit", "FPGA/GFRW419.bit");
  copy("KBRW614/KBRW464/DSP_ZP_KBRW464.rec", "DSP/PxApp464.rec");
}

}  // namespace hostserver::testing
