// Writes the contents of the board's identification memories, as the factory leaves them, from a
// board profile: one 8 KiB file per fitted memory ("eeprom-a0.bin" ...) into a folder that the
// image stages beside the profile. Run at image build:
//
//   make-board-memories <profile> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Mainboard/IdentificationImages.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-board-memories <profile> <output folder>\n");
    return 2;
  }
  std::string error;
  std::optional<sim::BoardProfile> profile = sim::BoardProfile::Load(argv[1], &error);
  if (!profile) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::optional<sim::IdentificationImages> images = sim::BuildIdentificationImages(*profile, &error);
  if (!images) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::filesystem::path folder = argv[2];
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  struct Memory {
    uint8_t address;
    const std::optional<std::vector<uint8_t>>& image;
  };
  for (const Memory& memory : {Memory{0xA0, images->module0}, Memory{0xA4, images->module1},
                               Memory{0xAE, images->platform}}) {
    if (!memory.image) continue;
    std::ofstream out(folder / sim::EepromFileName(memory.address), std::ios::binary);
    out.write(reinterpret_cast<const char*>(memory.image->data()),
              static_cast<std::streamsize>(memory.image->size()));
    if (!out.flush()) {
      std::fprintf(stderr, "cannot write into %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
