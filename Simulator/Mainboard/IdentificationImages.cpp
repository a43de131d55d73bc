/*
 * Turns profile settings into 8192-byte images of the platform memory and two module memories.
 * BuildIdentificationImages checks the settings first, gathers them in PlatformFields and
 * UtFields, then picks a builder for each memory by its content name. A record builder starts from
 * a 0xFF fill, zeroes the span its records use, writes little-endian fields at fixed offsets and
 * seals the span with a checksum in bytes 0 and 1. A change inside a sealed span therefore has to
 * be followed by another Seal. The first bad setting ends the build with a message and no images.
 */
#include "Simulator/Mainboard/IdentificationImages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Simulator/Bus/BoardProfile.h"

namespace sim {
namespace {

// The largest content, the 32-channel module, uses 336 + 4 * 280 = 1456 bytes of this.
constexpr size_t kMemorySize = 8192;

// Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12. The caller keeps at +
// 1 inside the vector, as for the other Put helpers.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Stores the bit pattern, not a converted number: 1.0f is 0x3F800000 and lands as 00 00 80 3F.
void PutFloat(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  Put32(b, at, v);
}
// Zero-pads short text and cuts long text at the width. Text that fills the field has no
// terminating zero, as with the eight characters of "20271231" in a width of 8.
void PutText(std::vector<uint8_t>& b, size_t at, size_t width, const std::string& text) {
  for (size_t i = 0; i < width; ++i) b[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}
// Covers bytes from `from` up to but not including `to`. `from` must be at least 2, or the
// checksum would cover its own field. With 4, the layout number in bytes 2 and 3 is left out as
// well.
void Seal(std::vector<uint8_t>& b, size_t from, size_t to) {
  Put16(b, 0, IdentificationChecksum(b.data() + from, to - from));
}

std::vector<uint8_t> Memory(uint8_t fill) { return std::vector<uint8_t>(kMemorySize, fill); }

// Returns false so that a bool function can report and leave in one statement; callers that return
// an optional ignore the result. A null `error` drops the message.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

// The calibration bytes of a 16/128 phased-array board: recognisable, position-dependent.
void FillBoardData(std::vector<uint8_t>& b, size_t at, size_t count, uint8_t seed) {
  // Wraps modulo 256: seed 0x11 gives 11, 18, 1F and so on. As 7 is odd, 256 bytes in a row hold
  // each value once.
  for (size_t i = 0; i < count; ++i) b[at + i] = static_cast<uint8_t>(seed + i * 7);
}

bool ParseMac(const std::string& text, uint8_t mac[6]) {
  unsigned v[6];
  char tail;
  // The extra %c catches trailing text: "0:1:2:3:4:5x" converts seven items, and a short address
  // fewer than six, so exactly 6 means a complete match.
  if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                  &tail) != 6)
    return false;
  for (int i = 0; i < 6; ++i) {
    // %x takes more than two digits, so the range needs its own check. Bytes before the bad one
    // are already stored by then; the caller gives up the whole build.
    if (v[i] > 0xFF) return false;
    mac[i] = static_cast<uint8_t>(v[i]);
  }
  return true;
}

// The initial values are what a profile without the matching settings gets.
struct PlatformFields {
  uint8_t revision = 1;
  uint8_t sdram = 'R';
  uint8_t type = 2;
  std::string serial = "TSVR-P0001";
  uint8_t mac[6] = {0x00, 0x0E, 0xA5, 0x10, 0x20, 0x30};
  char outputsDigit = '0';
};

// The record is 304 bytes long, a length it also carries in bytes 4 to 7; everything after it
// stays 0xFF.
std::vector<uint8_t> CurrentPlatform(const PlatformFields& f) {
  std::vector<uint8_t> b = Memory(0xFF);
  std::fill(b.begin(), b.begin() + 304, 0);
  Put16(b, 2, 8);
  Put32(b, 4, 304);
  b[16] = f.revision;
  // Drops the first four characters of a longer serial: "TSVR-P0001" becomes "B-P0001". A serial
  // of four characters or fewer is used whole.
  PutText(b, 17, 32, "B" + f.serial.substr(f.serial.size() > 4 ? 4 : 0));
  b[56] = f.sdram;
  b[57] = f.type;
  std::memcpy(&b[186], f.mac, 6);
  b[218] = 0x0A;
  // Fills the 25 configuration digits, bytes 219 to 243, so it must run before the first digit is
  // set on its own.
  std::memset(&b[219], '0', 25);
  b[219] = static_cast<uint8_t>(f.outputsDigit);
  PutText(b, 244, 32, f.serial);
  Put32(b, 276, 0x12);
  b[280] = 0x60;
  for (int i = 0; i < 5; ++i) PutFloat(b, 281 + 4 * i, 1.0f + static_cast<float>(i));
  Seal(b, 2, 304);
  return b;
}

// The older, 214-byte form has other offsets and no configuration digits, so the digital outputs
// setting leaves no trace in it. Its checksum starts at byte 4.
std::vector<uint8_t> LegacyPlatform(const PlatformFields& f) {
  std::vector<uint8_t> b = Memory(0xFF);
  std::fill(b.begin(), b.begin() + 214, 0);
  Put16(b, 2, 1);
  b[30] = f.revision;
  PutText(b, 31, 32, f.serial);
  Put16(b, 63, 0x12);
  b[70] = f.sdram;  // 65 + 5 lands on 56
  b[71] = f.type;   // 65 + 6 lands on 57
  std::memcpy(&b[200], f.mac, 6);
  Seal(b, 4, 214);
  return b;
}

// A 16/128 phased-array module: board 0 of type 1 with its 280-byte record.
std::vector<uint8_t> CurrentModule(unsigned layout, const std::string& serial) {
  std::vector<uint8_t> b = Memory(0xFF);
  std::fill(b.begin(), b.begin() + 336, 0);
  Put16(b, 2, static_cast<uint16_t>(layout));
  Put32(b, 4, 336);
  // The halves are 0x0010 = 16 and 0x0080 = 128, the same pair the board record holds at 264 and
  // 268.
  Put32(b, 8, 0x00100080);
  Put32(b, 12, 0);
  Put16(b, 16, 1);
  // Board descriptors start at byte 20 and are 56 bytes apart. Four of them end at 20 + 4 * 56 =
  // 244, where the date text begins.
  size_t d = 20;
  b[d] = 1;
  Put16(b, d + 2, 'B');
  PutText(b, d + 4, 32, serial + "-B0");
  Put16(b, d + 36, 0x0003);
  b[d + 38] = 1;
  // Offset 52 of a descriptor says where that board's record starts in the memory.
  Put16(b, d + 52, 336);
  PutText(b, 244, 8, "20271231");
  // Later layouts only add fields: layout 3 leaves bytes 252 to 335 zero, layout 4 fills the two
  // texts, and layout 8 also fills the four floats that end at 336.
  if (layout >= 4) {
    PutText(b, 252, 32, serial);
    PutText(b, 284, 32, "LOT-0001");
  }
  if (layout >= 8) {
    for (int i = 0; i < 4; ++i) PutFloat(b, 320 + 4 * i, 0.5f * static_cast<float>(i + 1));
  }
  // The board record lies outside this span and carries its own checksum, so either can be
  // rewritten without resealing the other.
  Seal(b, 2, 336);
  // The board record right after the module record.
  std::vector<uint8_t> record(280, 0);
  Put16(record, 2, 1);
  Put32(record, 4, 280);
  FillBoardData(record, 8, 256, 0x11);
  Put32(record, 264, 16);
  Put32(record, 268, 128);
  Put32(record, 272, 0x1000);
  Put32(record, 276, 0x2000);
  Put16(record, 0, IdentificationChecksum(record.data() + 2, 278));
  std::copy(record.begin(), record.end(), b.begin() + 336);
  return b;
}

// The conventional board a 16/128 module may carry beside its phased-array board (kind 2, the
// module's UT mode): its descriptor after the first, its short record after the first record.
void AddConventionalBoard(std::vector<uint8_t>& b, const std::string& serial) {
  // Expects an image from CurrentModule, whose first board record takes bytes 336 to 615; the
  // second then starts at 616.
  constexpr size_t kRecord = 280, kSecond = 336 + kRecord;
  Put16(b, 16, 2);
  const size_t d = 20 + 56;
  b[d] = 2;
  Put16(b, d + 2, 'A');
  PutText(b, d + 4, 32, serial + "-B1");
  Put16(b, d + 36, 0x0001);
  Put16(b, d + 52, static_cast<uint16_t>(kSecond));
  // The board count and the new descriptor lie in the sealed module record, so its checksum is
  // renewed here.
  Seal(b, 2, 336);
  std::vector<uint8_t> record(kRecord, 0);
  Put16(record, 2, 1);
  Put32(record, 4, kRecord);
  record[8] = 0x5A;
  record[9] = 0x01;
  Put16(record, 0, IdentificationChecksum(record.data() + 2, kRecord - 2));
  std::copy(record.begin(), record.end(), b.begin() + kSecond);
}

// The conventional UT module: one board of kind 4 whose record (version 2, with the linked
// table) is the 108-byte channel description: present flags of the eight channels (16-23), the
// two default words of the context registers (24, 26) and two tables of 2 x 8 gain constants
// (36, 76).
std::vector<uint8_t> UtModule(const std::string& serial, uint16_t revision, uint8_t channels, bool link) {
  // Reuses the 16/128 image for the common fields, then replaces the descriptor's differing bytes
  // and the whole board record.
  std::vector<uint8_t> b = CurrentModule(8, serial);
  std::fill(b.begin() + 336, b.begin() + 336 + 280, 0);
  b[20] = 4;
  Put16(b, 22, revision);
  // This is the high byte of the 16-bit field at 56, which CurrentModule set to 0x0003; it now
  // reads 0x0403.
  b[57] = 4;
  b[58] = link ? 0x04 : 0x00;
  Seal(b, 2, 336);
  std::vector<uint8_t> record(280, 0);
  Put16(record, 2, 2);
  Put32(record, 4, 280);
  const size_t d = 0;
  // One byte per channel from the bit mask: 0x0F sets bytes 16 to 19 to 1 and leaves 20 to 23 at
  // 0.
  for (int ch = 0; ch < 8; ++ch) record[d + 16 + ch] = (channels >> ch) & 1;
  Put16(record, d + 24, 0x12);
  Put16(record, d + 26, 0x34);
  for (unsigned row = 0; row < 2; ++row) {
    for (unsigned filter = 0; filter < 8; ++filter) {
      // Each row takes 16 bytes. Row 1, filter 3 goes to 36 + 16 + 6 = 58 with 30 + 20 + 6 = 56
      // here, and to 98 with 36 in the linked table.
      Put16(record, d + 36 + 16 * row + 2 * filter, UtGainConstant(row, filter, false));
      Put16(record, d + 76 + 16 * row + 2 * filter, UtGainConstant(row, filter, true));
    }
  }
  Put16(record, 0, IdentificationChecksum(record.data() + 2, 278));
  std::copy(record.begin(), record.end(), b.begin() + 336);
  return b;
}

// A 32-channel phased-array module: board 0 of type 10 and three of type 11, each with its
// 280-byte record after the module record. `variant` is byte 58 (variant bits 0-1, option bit 2).
std::vector<uint8_t> Array32ModuleImage(const std::string& serial, uint8_t variant) {
  std::vector<uint8_t> b = Memory(0xFF);
  constexpr size_t kBoards = 4, kRecord = 280, kFirst = 336;
  std::fill(b.begin(), b.begin() + kFirst + kBoards * kRecord, 0);
  Put16(b, 2, 8);
  Put32(b, 4, 336);
  Put32(b, 8, 0x00200020);
  Put16(b, 16, kBoards);
  for (size_t i = 0; i < kBoards; ++i) {
    size_t d = 20 + 56 * i;
    b[d] = i == 0 ? 10 : 11;
    Put16(b, d + 2, 'A');
    PutText(b, d + 4, 32, serial + "-B" + std::to_string(i));
    Put16(b, d + 36, 0x0001);
    if (i == 0) b[d + 38] = variant;
    // Gives 336, 616, 896 and 1176, which must match the places the second loop copies the records
    // to.
    Put16(b, d + 52, static_cast<uint16_t>(kFirst + kRecord * i));
  }
  PutText(b, 244, 8, "20271231");
  PutText(b, 252, 32, serial);
  PutText(b, 284, 32, "LOT-0032");
  for (int i = 0; i < 4; ++i) PutFloat(b, 320 + 4 * i, 1.0f);
  Seal(b, 2, 336);
  for (size_t i = 0; i < kBoards; ++i) {
    std::vector<uint8_t> record(kRecord, 0);
    Put16(record, 2, 1);
    Put32(record, 4, kRecord);
    // A different seed for each board (0x20, 0x30, 0x40, 0x50) keeps the four records
    // distinguishable.
    FillBoardData(record, 8, 256, static_cast<uint8_t>(0x20 + 0x10 * i));
    Put16(record, 0, IdentificationChecksum(record.data() + 2, kRecord - 2));
    std::copy(record.begin(), record.end(), b.begin() + kFirst + kRecord * i);
  }
  return b;
}

// The eddy-current module: a 16/128 module's record with board 0 of kind 8.
std::vector<uint8_t> EddyCurrentModuleImage(const std::string& serial) {
  std::vector<uint8_t> b = CurrentModule(8, serial);
  // The kind byte is under the module checksum, hence the new Seal; the board record stays as
  // CurrentModule made it.
  b[20] = 8;
  Seal(b, 2, 336);
  return b;
}

// These layouts keep the board data inside the module record instead of in a separate one, and
// their descriptor starts at 12, not 20. Layout 1 is sealed over bytes 2 to 311, layout 2 over 4
// to 479.
std::vector<uint8_t> LegacyModule(unsigned layout, const std::string& serial) {
  std::vector<uint8_t> b = Memory(0xFF);
  std::fill(b.begin(), b.begin() + 480, 0);
  Put16(b, 2, static_cast<uint16_t>(layout));
  Put16(b, 4, 1);
  b[12] = 1;
  Put16(b, 14, 'B');
  PutText(b, 16, 32, serial + "-B0");
  if (layout == 1) {
    Put32(b, 156, 0x00100080);
    Put32(b, 160, 0);
    FillBoardData(b, 164, 128, 0x11);
    Put32(b, 292, 16);
    Put32(b, 296, 128);
    Put32(b, 300, 0x1000);
    Put32(b, 304, 0x2000);
    Seal(b, 2, 312);
  } else {
    Put16(b, 12 + 36, 0x0003);
    b[12 + 38] = 1;
    Put32(b, 188, 0x00100080);
    Put32(b, 192, 0);
    PutText(b, 196, 8, "20271231");
    FillBoardData(b, 204, 256, 0x11);
    Put32(b, 460, 16);
    Put32(b, 464, 128);
    Put32(b, 468, 0x1000);
    Put32(b, 472, 0x2000);
    Seal(b, 4, 480);
  }
  return b;
}

// A default-constructed value, with `plugged` false, keeps ModuleImage from building the
// conventional UT image.
struct UtFields {
  bool plugged = false;
  uint16_t revision = 67;
  uint8_t channels = 0xFF;
  bool link = true;
};

// The order of the tests matters: the two special forms of "current" must come before the plain
// one. Other names ignore `ut` and the revision, so an explicit "eddy" wins even with a
// conventional module plugged. An unknown name leaves `out` untouched.
bool ModuleImage(const std::string& kind, const std::string& serial, const UtFields& ut, uint8_t variant,
                 uint16_t arrayRevision, std::optional<std::vector<uint8_t>>& out, std::string* error) {
  if (kind == "current" && ut.plugged) {
    out = UtModule(serial, ut.revision, ut.channels, ut.link);
  } else if (kind == "current" && arrayRevision != 'B') {
    // The revision letter of the phased-array board decides which pulser voltages it has.
    out = CurrentModule(8, serial);
    Put16(*out, 22, arrayRevision);
    Seal(*out, 2, 336);
  } else if (kind == "absent") {
    out.reset();
  } else if (kind == "erased") {
    out = Memory(0xFF);
  } else if (kind == "zeroed") {
    out = Memory(0x00);
  } else if (kind == "current") {
    out = CurrentModule(8, serial);
  } else if (kind == "eddy") {
    out = EddyCurrentModuleImage(serial);
  } else if (kind == "array32") {
    out = Array32ModuleImage(serial, variant);
  } else if (kind == "layout3") {
    out = CurrentModule(3, serial);
  } else if (kind == "layout1") {
    out = LegacyModule(1, serial);
  } else if (kind == "layout2") {
    out = LegacyModule(2, serial);
  } else {
    return Fail(error, "unknown module memory content '" + kind + "'");
  }
  return true;
}

}  // namespace

// A bitwise cyclic check that feeds each byte in lowest bit first and applies 0x1083 when a one
// leaves bit 15. Starting at 1 makes leading zeros count: one zero byte gives 0x0100, two give
// 0x1083. The single byte 0x01 gives 0x0180, and no bytes at all give 1.
uint16_t IdentificationChecksum(const uint8_t* bytes, size_t length) {
  uint32_t reg = 1;
  for (size_t i = 0; i < length; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      bool carry = (reg & 0x8000) != 0;
      reg = ((reg << 1) | ((bytes[i] >> bit) & 1)) & 0xFFFF;
      if (carry) reg ^= 0x1083;
    }
  }
  return static_cast<uint16_t>(reg);
}

// The address is always two lower-case hexadecimal digits, so 0x05 gives "eeprom-05.bin".
std::string EepromFileName(uint8_t address) {
  char name[32];
  std::snprintf(name, sizeof name, "eeprom-%02x.bin", address);
  return name;
}

std::optional<unsigned> FittedDigitalOutputs(const BoardProfile& profile, std::string* error) {
  const std::string* value = profile.Find("platform.digital-outputs");
  if (!value) return 4u;
  // Testing for a single character also turns away "04" and "10".
  if (value->size() != 1 || (*value)[0] < '1' || (*value)[0] > '4') {
    Fail(error, "platform.digital-outputs must be 1 to 4");
    return std::nullopt;
  }
  return static_cast<unsigned>((*value)[0] - '0');
}

std::optional<IdentificationImages> BuildIdentificationImages(const BoardProfile& profile,
                                                              std::string* error) {
  PlatformFields fields;
  const std::optional<unsigned> outputs = FittedDigitalOutputs(profile, error);
  if (!outputs) return std::nullopt;
  // The digit stays '0' when the setting is absent; an explicit 4 is written as '4', though both
  // mean four outputs.
  if (profile.Find("platform.digital-outputs")) fields.outputsDigit = static_cast<char>('0' + *outputs);
  std::string board = profile.Get("mainboard.board", "2000");
  if (board == "2001") {
    fields.type = 3;
  } else if (board != "2000") {
    Fail(error, "unknown main board '" + board + "'");
    return std::nullopt;
  }
  std::string revision = profile.Get("platform.revision", "1");
  if (revision.size() != 1 || revision[0] < '0' || revision[0] > '4') {
    Fail(error, "platform.revision must be 0 to 4");
    return std::nullopt;
  }
  fields.revision = static_cast<uint8_t>(revision[0] - '0');
  std::string sdram = profile.Get("platform.sdram", "R");
  if (sdram.size() != 1 || sdram[0] < 'Q' || sdram[0] > 'T') {
    Fail(error, "platform.sdram must be Q, R, S or T");
    return std::nullopt;
  }
  fields.sdram = static_cast<uint8_t>(sdram[0]);
  // Comes after the board choice so that an explicit type overrides the 2 or 3 that follows from
  // the board.
  if (const std::string* type = profile.Find("platform.type")) {
    char* end = nullptr;
    unsigned long value = std::strtoul(type->c_str(), &end, 10);
    // strtoul stops at the first character it can't use, so "2x" leaves *end nonzero; empty text
    // would pass that test and is refused separately.
    if (type->empty() || *end != 0 || value > 255) {
      Fail(error, "platform.type must be 0 to 255");
      return std::nullopt;
    }
    fields.type = static_cast<uint8_t>(value);
  }
  std::string variantText = profile.Get("module.variant", "6");
  if (variantText.size() != 1 || variantText[0] < '0' || variantText[0] > '7') {
    Fail(error, "module.variant must be 0 to 7");
    return std::nullopt;
  }
  uint8_t variant = static_cast<uint8_t>(variantText[0] - '0');
  // 31 characters leave a terminating zero in the 32-byte field.
  fields.serial = profile.Get("platform.serial", fields.serial).substr(0, 31);
  if (const std::string* mac = profile.Find("platform.mac"); mac && !ParseMac(*mac, fields.mac)) {
    Fail(error, "platform.mac must be six hexadecimal bytes separated by ':'");
    return std::nullopt;
  }

  IdentificationImages images;
  std::string platform = profile.Get("eeprom.platform", "current");
  if (platform == "current") {
    images.platform = CurrentPlatform(fields);
  } else if (platform == "legacy") {
    images.platform = LegacyPlatform(fields);
  } else if (platform == "erased") {
    images.platform = Memory(0xFF);
  } else if (platform == "zeroed") {
    images.platform = Memory(0x00);
  } else if (platform != "absent") {
    Fail(error, "unknown platform memory content '" + platform + "'");
    return std::nullopt;
  }
  // 27 characters plus a board suffix such as "-B0" make 30, which still ends with a zero in a
  // 32-byte field.
  std::string serial = profile.Get("module.serial", "TSVR-M0001").substr(0, 27);
  UtFields ut;
  ut.plugged = profile.ModuleType() == "ConventionalUt";
  if (ut.plugged) {
    char* end = nullptr;
    std::string revision = profile.Get("module.revision", "67");
    unsigned long value = std::strtoul(revision.c_str(), &end, 10);
    std::string channels = profile.Get("module.channels", "ff");
    char* channelsEnd = nullptr;
    // Read as hexadecimal without needing a prefix: "0f" means channels 0 to 3.
    unsigned long mask = std::strtoul(channels.c_str(), &channelsEnd, 16);
    if (!end || *end || value > 255 || !channelsEnd || *channelsEnd || mask > 0xFF) {
      Fail(error, "module.revision must be 0 to 255 and module.channels a hexadecimal byte");
      return std::nullopt;
    }
    std::string link = profile.Get("module.link_option", "1");
    if (link != "0" && link != "1") {
      Fail(error, "module.link_option must be 0 or 1");
      return std::nullopt;
    }
    ut.link = link == "1";
    ut.revision = static_cast<uint16_t>(value);
    ut.channels = static_cast<uint8_t>(mask);
  }
  std::string plugged = profile.ModuleType().empty()              ? "absent"
                        : profile.ModuleType() == "PhasedArray32" ? "array32"
                        : profile.ModuleType() == "EddyCurrent"   ? "eddy"
                                                                  : "current";
  // 'B' is what CurrentModule writes, so other module types never take the revision branch of
  // ModuleImage.
  uint16_t arrayRevision = 'B';
  if (profile.ModuleType() == "PhasedArray16x128") {
    const std::string letter = profile.Get("module.board_revision", "B");
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') {
      Fail(error, "module.board_revision must be one letter A to Z");
      return std::nullopt;
    }
    arrayRevision = static_cast<uint16_t>(letter[0]);
  }
  // The second memory gets default UT fields and revision 'B', so "current" there is the plain
  // 16/128 image whatever module is plugged. It shares the serial and variant with the first.
  if (!ModuleImage(profile.Get("eeprom.module0", plugged), serial, ut, variant, arrayRevision, images.module0, error) ||
      !ModuleImage(profile.Get("eeprom.module1", "absent"), serial, UtFields{}, variant, 'B', images.module1, error)) {
    return std::nullopt;
  }
  const std::string conventional = profile.Get("module.conventional_board", "0");
  if (conventional != "0" && conventional != "1") {
    Fail(error, "module.conventional_board must be 0 or 1");
    return std::nullopt;
  }
  if (conventional == "1") {
    // This check also guarantees that module0 holds an image made by CurrentModule before it is
    // dereferenced below.
    if (profile.ModuleType() != "PhasedArray16x128" || profile.Get("eeprom.module0", plugged) != "current") {
      Fail(error, "module.conventional_board needs the 16/128 module's current memory");
      return std::nullopt;
    }
    AddConventionalBoard(*images.module0, serial);
  }
  return images;
}

}  // namespace sim
