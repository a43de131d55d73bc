// Contents of the board's identification memories as the factory writes them: the platform
// record and the acquisition module's record with its board records, in the current layout or in
// the older ones that boards in the field still carry, or memories that were erased or zeroed.
// The image build writes them from the board profile, and a powered board whose memories have
// no file yet starts with them.
//
// Profile settings (all optional):
//   eeprom.platform = current | legacy | erased | zeroed | absent     (default current)
//   eeprom.module0  = current | array32 | eddy | layout1 | layout2 | layout3 | erased | zeroed |
//                     absent (default when a module is plugged: array32 for PhasedArray32, eddy
//                     for EddyCurrent, else current; absent otherwise)
//   eeprom.module1  = the same choices (default absent)
//   platform.revision = 0..4, platform.sdram = Q|R|S|T, platform.serial = text,
//   platform.mac = six hexadecimal bytes separated by ':'
//   mainboard.board = 2000 | 2001 (2001 is the platform of type 3)
//   with "module = ConventionalUt": module.revision = 0..255 (default 67) and
//   module.channels = the present channels as a hexadecimal byte (default ff) and
//   module.link_option = 0 | 1 (default 1: two sub-units may be linked)
//   with "module = PhasedArray16x128": module.conventional_board = 0 | 1 (default 0; 1 adds the
//   conventional board beside the phased-array board, which gives the module its UT mode too)
//   and module.board_revision = A..Z (default B), the revision letter of the phased-array
//   board: from C on it pulses at 40 V as well as 80 V
//   platform.type = 0..255 (the platform type byte; default 2 on board 2000, 3 on 2001; the
//                   hardware initialisation takes 0 and 4 for a board 2000 platform, 4 being the
//                   sub-type the 32-channel module was made for)
//   module.variant = 0..7, byte 58 of a 32-channel module record: variant in bits 0-1, option
//                    bit 2 (default 6: variant 2 with the option)
//   platform.digital-outputs = 1..4, the general-purpose digital outputs the platform has
//                    fitted: the first configuration digit of the platform record ('0', the
//                    default, is the board's full set of 4)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class BoardProfile;

// The conventional module's receiver offsets, in gain register steps, by row (the receiver
// channels 0-3 or 4-7), filter and whether the context is linked across the two sub-units: what
// the factory's calibration wrote into the module's channel description, and what the simulated
// receiver itself does.
constexpr uint16_t UtGainConstant(unsigned row, unsigned filter, bool linked) {
  return static_cast<uint16_t>((linked ? 10 : 30) + 20 * (row & 1) + 2 * (filter & 7));
}


// The digital outputs the profile's platform has fitted (4 unless it says fewer); nothing, with
// the reason, for a value that is not 1 to 4.
std::optional<unsigned> FittedDigitalOutputs(const BoardProfile& profile, std::string* error = nullptr);

// The 16-bit cyclic checksum of the identification records.
uint16_t IdentificationChecksum(const uint8_t* bytes, size_t length);

struct IdentificationImages {
  // Eight KiB each, or nothing for a memory that is not fitted.
  std::optional<std::vector<uint8_t>> platform;
  std::optional<std::vector<uint8_t>> module0;
  std::optional<std::vector<uint8_t>> module1;
};

// Null with a message for a setting it does not know.
std::optional<IdentificationImages> BuildIdentificationImages(const BoardProfile& profile,
                                                              std::string* error = nullptr);

// The file name of a memory's image in the board folder ("eeprom-a0.bin").
std::string EepromFileName(uint8_t address);

}  // namespace sim
