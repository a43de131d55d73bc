// The image's firmware of the modules (16/128, conventional, 32-channel), laid under the names the
// server looks for.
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
  copy("KBRL738/GFRL283.bit", "FPGA/GFRL283.bit");  // the second main-board FPGA of platform types 2 and 3
  copy("KBRW464/GFRN419.bit", "FPGA/GFRN419.bit");
  copy("KBRW464/GFRW419.bit", "FPGA/GFRW419.bit");
  copy("KBRW614/KBRW464/DSP_ZP_KBRW464.rec", "DSP/PxApp464.rec");
  copy("KBRW463/GFRW538.bit", "FPGA/GFRW538.bit");
  copy("KBRW614/KBRW463/DSP_ZP_KBRW463.rec", "DSP/PxApp463.rec");
  copy("KBRW591/GFRW652.bit", "FPGA/GFRW652.bit");
  copy("KBRW591/GFRW651.bit", "FPGA/GFRW651.bit");
  copy("KBRW614/KBRW591/DSP_ZP_KBRW591.rec", "DSP/PxApp591.rec");
}

}  // namespace hostserver::testing
