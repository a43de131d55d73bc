// Writes the firmware images of our own that the system image carries: slave-serial bit files
// for the platform FPGAs and each module's interface FPGA, the enciphered DMA images of each
// module's acquisition FPGA and the DSP programs (Intel HEX and S-records), in the output's
// "Hardware" folder, which the image lays into every hardware folder of the card.
//
//   make-firmware-images <provisioning file> <output folder>
//
// The deciphering settings come from the provisioning file; when it does not exist yet, fresh
// ones are drawn and written there (the build keeps it, outside the sources). The output's
// "Windows" folder gets a copy, where the loaders read it from. The key of the probe
// identification records is kept the same way, in "probe-provisioning.txt" beside the
// provisioning file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Simulator/Bus/ConfigurationFrame.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "Simulator/Modules/Array32Module.h"
#include "Simulator/Modules/ConventionalUtModule.h"
#include "Simulator/Modules/EddyCurrentBoard.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Boardservices/FirmwareImage.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHardware = "Hardware";

struct BitFile {
  const char* path;
  const char* design;
  const char* board;
  uint16_t deviceId;
  uint32_t version;
};

constexpr BitFile kBitFiles[] = {
    {"KBRW614/GFRN352b.bit", "GFRN352b", "KBRW614", 0x0301, 0xE1000106},
    {"KBRW614/GFRN352c.bit", "GFRN352c", "KBRW614", 0x0301, 0xE1000106},
    {"KBRL738/GFRL283.bit", "GFRL283", "KBRL738", 0x0303, 0xE1000106},
    {"KBRW464/GFRN419.bit", "GFRN419", "KBRW464", 0x0300, 0xE1010201},
    {"KBRW463/GFRN419.bit", "GFRN419", "KBRW463", 0x0300, 0xE1010201},
    {"KBRN826/GFRN419.bit", "GFRN419", "KBRN826", 0x0300, 0xE1010201},
    {"KBRW591/GFRW652.bit", "GFRW652", "KBRW591", sim::Array32Module::kInterfaceDevice, 0xE1010201},
};

struct DmaImage {
  const char* path;
  uint16_t design;
  uint32_t version;
};

constexpr DmaImage kDmaImages[] = {
    {"KBRW464/GFRW419.bit", sim::PhasedArrayModule::kAcquisitionDesign, sim::PhasedArrayModule::kModuleVersion},
    {"KBRW463/GFRW538.bit", sim::ConventionalUtModule::kAcquisitionDesign, sim::ConventionalUtModule::kSelfTestWord1},
    {"KBRN826/GFRN347.bit", sim::EddyCurrentBoard::kAcquisitionDesign, sim::EddyCurrentBoard::kFpgaVersion},
    {"KBRW591/GFRW651.bit", sim::Array32Module::kAcquisitionDesign, sim::Array32Module::kBankVersion},
};

// DSP programs, as the DSP step finds them by platform and module.
struct DspImage {
  const char* path;
  sim::DspProgramKind kind;
  uint32_t version;
  bool sRecords;  // else Intel HEX
};

constexpr DspImage kDspImages[] = {
    {"KBRW614/KBRW464/DSP_ZP_KBRW464.rec", sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion, true},
    {"KBRW614/KBRW463/DSP_ZP_KBRW463.rec", sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion, false},
    {"KBRW614/KBRW591/DSP_ZP_KBRW591.rec", sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion, true},
    {"KBRW614/KBRN826/ECTApp.rec", sim::DspProgramKind::EddyCurrent, sim::kEddyCurrentProgramVersion, false},
    {"KBRL738/KBRW463/DSP_WQ_KBRW463.rec", sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion, false},
};
constexpr size_t kDspProgramWords = 4096;

constexpr uint32_t kBitPayload = 16 << 10;
constexpr uint32_t kDmaPayload = 40 << 10;

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool Settings(const fs::path& file, firmware::CipherSettings& settings) {
  std::ifstream in(file, std::ios::binary);
  if (in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return firmware::ParseCipherSettings(text.data(), text.size(), &settings);
  }
  std::random_device random;
  for (uint32_t& word : settings.key) word = random();
  settings.mask = random();
  // A full-period step: multiplier 1 modulo 4, odd addend.
  settings.multiplier = (random() & ~3u) | 1u;
  settings.addend = random() | 1u;
  std::string text = "# Deciphering settings of the acquisition FPGA images of this build.\n" +
                     firmware::FormatCipherSettings(settings);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// The key of the probes' identification records, drawn once per build tree beside the firmware's
// settings and staged as the views read it.
bool ProbeKeyText(const fs::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  unsigned key[4] = {};
  if (in) {
    std::string line;
    while (std::getline(in, line))
      if (std::sscanf(line.c_str(), "key = %x %x %x %x", &key[0], &key[1], &key[2], &key[3]) == 4) break;
    if (!in) return false;
  } else {
    std::random_device random;
    for (unsigned& word : key) word = random();
  }
  char line[64];
  std::snprintf(line, sizeof line, "key = %08X %08X %08X %08X\n", key[0], key[1], key[2], key[3]);
  text = std::string("# Key of the probe identification records of this build.\n") + line;
  if (in) return true;
  std::ofstream out(file, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

std::vector<uint8_t> MakeBitFile(const BitFile& b, uint32_t seed) {
  std::vector<uint8_t> body = sim::BuildConfigurationFrame(b.deviceId, b.version, kBitPayload, seed);
  TBitFileHeader header{};
  std::memcpy(header.magic, "TVBF", 4);
  header.headerSize = firmware::kBitHeaderSize;
  header.formatVersion = 1;
  // NUL padded: the header starts zeroed and the names are shorter than their fields.
  std::string_view(b.design).copy(header.design, sizeof header.design - 1);
  std::string_view(b.board).copy(header.board, sizeof header.board - 1);
  header.bodyLength = static_cast<uint32_t>(body.size());
  header.version = b.version;
  std::vector<uint8_t> file(sizeof header);
  std::memcpy(file.data(), &header, sizeof header);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> MakeDmaImage(const DmaImage& d, const firmware::CipherSettings& settings, uint32_t seed) {
  std::vector<uint8_t> image = sim::BuildConfigurationFrame(d.design, d.version, kDmaPayload, seed);
  image.resize((image.size() + firmware::kBlockSize - 1) / firmware::kBlockSize * firmware::kBlockSize, 0);
  firmware::ImageCipher cipher(settings);
  cipher.Encipher(image.data(), image.size() / firmware::kBlockSize);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-firmware-images <provisioning file> <output folder>\n");
    return 2;
  }
  fs::path provisioning = argv[1];
  fs::path output = argv[2];
  firmware::CipherSettings settings;
  if (!Settings(provisioning, settings)) {
    std::fprintf(stderr, "%s: not a provisioning file\n", argv[1]);
    return 1;
  }
  bool ok = true;
  uint32_t seed = 0x1234567;
  for (const BitFile& b : kBitFiles) ok = ok && Write(output / kHardware / b.path, MakeBitFile(b, seed++));
  for (const DmaImage& d : kDmaImages) {
    ok = ok && Write(output / kHardware / d.path, MakeDmaImage(d, settings, seed++));
  }
  for (const DspImage& d : kDspImages) {
    std::vector<uint16_t> words = sim::BuildDspBootWords({d.kind, d.version}, kDspProgramWords);
    std::string text = d.sRecords ? sim::FormatSRecords(words) : sim::FormatIntelHex(words);
    ok = ok && Write(output / kHardware / d.path, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::string text = firmware::FormatCipherSettings(settings);
  ok = ok && Write(output / "Windows" / "Firmware.prov", std::vector<uint8_t>(text.begin(), text.end()));
  std::string probeKey;
  ok = ok && ProbeKeyText(provisioning.parent_path() / "probe-provisioning.txt", probeKey) &&
       Write(output / "Windows" / "ProbeId.prov", std::vector<uint8_t>(probeKey.begin(), probeKey.end()));
  if (!ok) {
    std::fprintf(stderr, "cannot write the images into %s\n", argv[2]);
    return 1;
  }
  return 0;
}
