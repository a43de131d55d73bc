// Writes the contents of the board's identification memories, as the factory leaves them, from
// board profiles: one 8 KiB file per fitted memory ("eeprom-a0.bin" ...) into a folder that the
// image stages in the root's board folder. The first profile is the root's own: its memories go
// into the folder itself. Every further one gets the folder the board keeps for that profile's
// text, so that each module kind starts from memories of its own. Run at image build:
//
//   make-board-memories <output folder> <profile> [<further profile> ...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Simulator/Bus/BoardProfile.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Bus/PersistentFile.h"
#include "Simulator/Mainboard/IdentificationImages.h"

namespace {

bool WriteMemories(const char* profilePath, const std::filesystem::path& folder) {
  std::string error;
  std::optional<sim::BoardProfile> profile = sim::BoardProfile::Load(profilePath, &error);
  if (!profile) {
    std::fprintf(stderr, "%s: %s\n", profilePath, error.c_str());
    return false;
  }
  std::optional<sim::IdentificationImages> images = sim::BuildIdentificationImages(*profile, &error);
  if (!images) {
    std::fprintf(stderr, "%s: %s\n", profilePath, error.c_str());
    return false;
  }
  std::error_code ec;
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
      std::fprintf(stderr, "cannot write into %s\n", folder.string().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make-board-memories <output folder> <profile> [<further profile> ...]\n");
    return 2;
  }
  std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (!WriteMemories(argv[2], folder)) return 1;
  for (int i = 3; i < argc; ++i) {
    std::filesystem::path own = folder / sim::LocalBoard::ProfileStateFolder(sim::ReadWholeFile(argv[i]));
    if (!WriteMemories(argv[i], own)) return 1;
  }
  return 0;
}
