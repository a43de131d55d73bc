/*
 * Runs the identification readers and writers against a simulated board. Image lays out a memory
 * byte by byte and seals it with the checksum; a test puts it into the memory at 0xAE (platform)
 * or 0xA0 (module 0), or picks ready contents through the board's profile text, then calls the
 * reader and compares fields and return codes. Writes are checked on the raw bytes and by reading
 * them back. Sealing comes after the fields it covers: a later change inside the range gives a bad
 * checksum, which some tests do on purpose.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "System/Boardaccess/AccessBus.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::ClockPump;
using testing_board::PoweredBoard;

// A memory image built byte by byte.
struct Image {
  // The size of the whole memory, 8192 bytes, so that an image replaces everything the simulated
  // memory held.
  std::vector<uint8_t> bytes;
  // The first `used` bytes get the fill value and the rest stay 0xFF, like erased cells. With the
  // default fill, a field that a test does not set reads as zero.
  explicit Image(size_t used, uint8_t fill = 0) : bytes(8192, 0xFF) {
    std::fill(bytes.begin(), bytes.begin() + used, fill);
  }
  Image& U8(size_t at, uint8_t v) {
    bytes[at] = v;
    return *this;
  }
  // Low byte first: 0x0123 at 63 puts 0x23 at 63 and 0x01 at 64. Going byte by byte also allows
  // odd places such as 49.
  Image& U16(size_t at, uint16_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
  Image& U32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  // Copies the characters without a terminator. The zero fill behind them ends the text, unless
  // the text takes up its whole field.
  Image& Text(size_t at, const char* text) {
    std::memcpy(&bytes[at], text, std::strlen(text));
    return *this;
  }
  // The checksum of [from, to) into bytes 0 and 1 (at `at` for a board record).
  Image& Seal(size_t from, size_t to, size_t at = 0) {
    // `to` is exclusive. Sealing 2 to 304 runs the checksum over 302 bytes and leaves out the two
    // bytes that receive it.
    return U16(at, IdentificationChecksum(&bytes[from], static_cast<DWORD>(to - from)));
  }
};

// The empty input shows the start value, 0x0001. One zero byte already turns it into 0x0100, so
// zeros are not skipped.
TEST(IdentificationChecksum, MatchesHandComputedValues) {
  struct Case {
    std::vector<uint8_t> bytes;
    WORD expected;
  } cases[] = {
      {{}, 0x0001},
      {{0x00}, 0x0100},
      {{0x01}, 0x0180},
      {{0xFF, 0xFF}, 0xEF7C},  // the feedback term enters
      {{'T', 'S', 'V', 'R'}, 0x5491},
      {{0x80, 0x80, 0x80}, 0x8A31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdentificationChecksum(c.bytes.data(), static_cast<DWORD>(c.bytes.size())), c.expected);
  }
}

// --- the platform record ----------------------------------------------------------------------

Image CurrentPlatformVector(uint16_t version) {
  Image image(304);
  image.U16(2, version).U32(4, 304);
  // Eight single bytes at 8 to 15, one for each element of platformWords; the last, 0xA7, is read
  // back as element 7.
  for (int i = 0; i < 8; ++i) image.U8(8 + i, static_cast<uint8_t>(0xA0 + i));
  // The amp is stored twice with different values, 0x0077 here at 49 and 0xABCD at 276, so a test
  // can tell which place the reader took for a given layout.
  image.U8(16, 2).Text(17, "BATCH-7").U16(49, 0x0077).U8(56, 'S').U8(57, 3);
  // The first and last of the 128 data bytes: 58 + 127 = 185. Marking both ends catches a block
  // copied too short or from the wrong start.
  image.U8(58, 0x5A).U8(185, 0xA5);
  image.U8(186, 0x00).U8(187, 0x0E).U8(188, 0xA5).U8(189, 1).U8(190, 2).U8(191, 3);
  image.U32(192, 0x11111111).U32(196, 0x22222222).U32(200, 0x33333333);
  image.U8(218, 0x10).Text(219, "1234567890123456789012345").Text(244, "SERIAL-42");
  image.U32(276, 0xABCD).U8(280, 0x41);
  image.U32(281, 0x3F800000);  // 1.0f, unaligned
  // The last of five four-byte values that start at 281: 281 + 4 * 4 = 297.
  image.U32(297, 0x40A00000);  // 5.0f
  return image.Seal(2, 304);
}

TEST(PlatformRecord, CurrentLayoutIsReadFieldByField) {
  PoweredBoard board("");
  board.Model().Eeprom(0xAE)->SetContents(CurrentPlatformVector(8).bytes);
  tPlatformIdInformation2 info;
  ASSERT_EQ(ReadInfo(&info), ePlatformID_Success);
  EXPECT_EQ(info.layoutVersion, 8);
  EXPECT_EQ(info.length, 304u);
  EXPECT_EQ(info.platformWords[7], 0xA7);
  EXPECT_EQ(info.platformRevision, 2);
  EXPECT_STREQ(info.batchNumber, "BATCH-7");
  EXPECT_EQ(info.sdramSizeCode, 'S');
  EXPECT_EQ(info.platformType, 3);
  EXPECT_EQ(info.platformData[0], 0x5A);
  EXPECT_EQ(info.platformData[127], 0xA5);
  EXPECT_EQ(info.macAddress[2], 0xA5);
  EXPECT_EQ(info.moreWords[2], 0x33333333u);
  EXPECT_EQ(info.configurationFlags, 0x10);
  // The 25 digits run from 219 up to the serial number at 244 with no room for a terminator, so
  // the length has to be given.
  EXPECT_EQ(std::string(info.configurationDigits, 25), "1234567890123456789012345");
  EXPECT_STREQ(info.serialNumber, "SERIAL-42");
  EXPECT_EQ(info.platformAmp, 0xABCDu);
  EXPECT_EQ(info.configurationByte, 0x41);
  EXPECT_EQ(info.componentVersions[0], 1.0f);
  EXPECT_EQ(info.componentVersions[4], 5.0f);
}

// The image is the current one with its version set to 3, so the newer fields hold real values.
// Getting defaults for them shows that the reader goes by the version and not by what the bytes
// contain.
TEST(PlatformRecord, OlderLayoutsGetTheirDefaults) {
  PoweredBoard board("");
  board.Model().Eeprom(0xAE)->SetContents(CurrentPlatformVector(3).bytes);
  tPlatformIdInformation2 info;
  ASSERT_EQ(ReadInfo(&info), ePlatformID_Success);
  EXPECT_EQ(info.configurationFlags, 0x10);  // layout 3 keeps its flags
  EXPECT_EQ(std::string(info.configurationDigits, 25), std::string(25, '0'));
  // Six characters, so that the terminator is compared too. Without it the rest of SERIAL-42,
  // which the image holds, could still follow the default text.
  EXPECT_EQ(std::string(info.serialNumber, 6), std::string("TSVR-\0", 6));
  EXPECT_EQ(info.platformAmp, 0x77u);  // from the old place
  EXPECT_EQ(info.configurationByte, 0x60);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(info.componentVersions[i], -8.0f);
}

// The older 214-byte layout, with the same kinds of fields in other places. The data block, for
// example, runs from 72 to 72 + 127 = 199 and is followed by the six address bytes and the eight
// platform bytes.
Image LegacyPlatformVector() {
  Image image(214);
  image.U16(2, 1).U32(4, 0x01010101).U32(8, 0x02020202).U32(12, 0x03030303);
  image.U8(16, 0x16).U8(29, 0x29).U8(30, 4).Text(31, "OLD-BATCH").U16(63, 0x0123);
  image.U8(65, 0x65).U8(70, 'Q').U8(71, 3).U8(72, 0x72).U8(199, 0xC7);
  for (int i = 0; i < 6; ++i) image.U8(200 + i, static_cast<uint8_t>(0x10 + i));
  for (int i = 0; i < 8; ++i) image.U8(206 + i, static_cast<uint8_t>(0x20 + i));
  // The legacy checksum starts at byte 4 and so leaves out the version word at 2; the current one
  // starts at 2 and covers it.
  return image.Seal(4, 214);
}

TEST(PlatformRecord, LegacyImageIsMappedOntoTheCurrentRecord) {
  PoweredBoard board("");
  board.Model().Eeprom(0xAE)->SetContents(LegacyPlatformVector().bytes);
  tPlatformIdInformation2 info;
  ASSERT_EQ(ReadInfo(&info), ePlatformID_Success);
  EXPECT_EQ(info.layoutVersion, 1);
  EXPECT_EQ(info.moreWords[0], 0x01010101u);
  EXPECT_EQ(info.moreWords[2], 0x03030303u);
  EXPECT_EQ(info.moreData[0], 0x16);
  EXPECT_EQ(info.moreData[13], 0x29);
  EXPECT_EQ(info.platformRevision, 4);
  EXPECT_STREQ(info.batchNumber, "OLD-BATCH");
  EXPECT_EQ(info.platformAmp, 0x0123u);  // the legacy amp is kept
  EXPECT_EQ(info.reserved1[0], 0x65);
  EXPECT_EQ(info.sdramSizeCode, 'Q');
  EXPECT_EQ(info.platformType, 3);
  EXPECT_EQ(info.platformData[0], 0x72);
  EXPECT_EQ(info.platformData[127], 0xC7);
  EXPECT_EQ(info.macAddress[5], 0x15);
  EXPECT_EQ(info.platformWords[0], 0x20);
  EXPECT_EQ(info.platformWords[7], 0x27);
  // A default: the legacy image has no such field. Layout 3, in contrast, keeps the flags it was
  // stored with.
  EXPECT_EQ(info.configurationFlags, 0x0A);
  EXPECT_EQ(std::string(info.serialNumber, 5), "TSVR-");
  EXPECT_EQ(info.configurationByte, 0x60);
  EXPECT_EQ(info.componentVersions[2], -8.0f);
}

// Erased and zeroed memories answer on the bus but hold no usable length, so they give a different
// code from an absent memory, where the read itself fails.
TEST(PlatformRecord, UnusableMemoriesGiveTheirCodes) {
  struct Case {
    const char* profile;
    WORD expected;
  } cases[] = {
      {"eeprom.platform = erased", ePlatformID_BadLength},
      {"eeprom.platform = zeroed", ePlatformID_BadLength},
      {"eeprom.platform = absent", ePlatformID_ReadFailed},
      {"eeprom.platform = current", ePlatformID_Success},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    PoweredBoard board(c.profile);
    tPlatformIdInformation2 info;
    EXPECT_EQ(ReadInfo(&info), c.expected);
  }
}

TEST(PlatformRecord, BadChecksumIsReportedWithoutDefaults) {
  PoweredBoard board("");
  Image image = CurrentPlatformVector(3);
  // Byte 100 lies in the platform data and inside the sealed range. Flipping one bit after sealing
  // breaks the checksum but leaves version and length valid, so the reader gets as far as the
  // check.
  image.U8(100, image.bytes[100] ^ 1);
  board.Model().Eeprom(0xAE)->SetContents(image.bytes);
  tPlatformIdInformation2 info;
  EXPECT_EQ(ReadInfo(&info), ePlatformID_Checksum);
  // With a good checksum, layout 3 would give 0x60 here. The stored 0x41 shows that the reader
  // stops at the failed check, before it fills in defaults.
  EXPECT_EQ(info.configurationByte, 0x41);  // as read, no default
}

TEST(PlatformRecord, WritesTheCurrentAndTheLegacyLayout) {
  // Declared before the board and the pump, so it is destroyed after them.
  platform::ManualClock clock;
  PoweredBoard board("mainboard.board = 2001");
  ClockPump pump(clock);
  tPlatformIdInformation2 info;
  ASSERT_EQ(ReadInfo(&info), ePlatformID_Success);
  EXPECT_EQ(info.platformType, 3);
  std::strcpy(info.serialNumber, "NEW-SERIAL");
  // The writer does not store this number: the memory gets version 8 and length 304 whatever
  // current-style version the caller passes.
  info.layoutVersion = 5;
  ASSERT_EQ(WriteInfo(&info), ePlatformID_Success);
  // A reference to the memory's contents, not a copy: the legacy half of the test reads the result
  // of the second write through it.
  const auto& bytes = board.Model().Eeprom(0xAE)->Contents();
  EXPECT_EQ(bytes[2] | (bytes[3] << 8), 8);
  EXPECT_EQ(bytes[4] | (bytes[5] << 8), 304);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), IdentificationChecksum(&bytes[2], 302));
  tPlatformIdInformation2 again;
  ASSERT_EQ(ReadInfo(&again), ePlatformID_Success);
  EXPECT_STREQ(again.serialNumber, "NEW-SERIAL");

  // A legacy record goes back as the same 214 bytes.
  Image legacy = LegacyPlatformVector();
  board.Model().Eeprom(0xAE)->SetContents(legacy.bytes);
  ASSERT_EQ(ReadInfo(&info), ePlatformID_Success);
  // Clears the memory first; otherwise the comparison would pass on the old image even if nothing
  // had been written.
  board.Model().Eeprom(0xAE)->SetContents(std::vector<uint8_t>(8192, 0));
  // The read has set the layout version in `info` to 1, and with that the record goes out in the
  // legacy layout.
  ASSERT_EQ(WriteInfo(&info), ePlatformID_Success);
  std::vector<uint8_t> written(bytes.begin(), bytes.begin() + 214);
  EXPECT_EQ(written, std::vector<uint8_t>(legacy.bytes.begin(), legacy.bytes.begin() + 214));
}

// --- the module record ------------------------------------------------------------------------

Image CurrentModuleVector(uint16_t version, uint32_t length, uint8_t boardType) {
  // The length should stay at or below 400: the board record is laid at 400 after the module's
  // seal is set, and a longer module record would have it inside the sealed range.
  Image image(length);
  image.U16(2, version).U32(4, length).U32(8, 0xAAAA0001).U32(12, 0xBBBB0002).U16(16, 1);
  image.U8(20, boardType).U16(22, 'C').Text(24, "BOARD-0").U16(56, 0x12).U8(58, 1);
  // The place of board 0's own record. Type 6 has none, which is stored as 0.
  image.U16(72, boardType == 6 ? 0 : 400);
  image.Text(244, "20301231").Text(252, "MODULE-9").Text(284, "LOT-3").U8(316, 7).U8(317, 8);
  image.U32(320, 0x3F800000);
  image.Seal(2, length);
  // Board record of type 1 at 400: 280 bytes.
  Image& record = image;
  record.U16(402, 1).U32(404, 280);
  // Each of the 256 data bytes holds its own index, so a shift by even one byte shows: data byte
  // 255 ends up at 8 + 255 = 263 of the record.
  for (int i = 0; i < 256; ++i) record.U8(408 + i, static_cast<uint8_t>(i));
  record.U32(664, 0xCAFE0001);
  // The board record has a checksum of its own at 400, taken over 402 to 679 and independent of
  // the module's.
  return record.Seal(402, 680, 400);
}

TEST(ModuleRecord, CurrentLayoutWithALongerImage) {
  PoweredBoard board("eeprom.module0 = current");
  board.Model().Eeprom(0xA0)->SetContents(CurrentModuleVector(8, 400, 1).bytes);
  SModuleInformations info;
  ASSERT_EQ(moduleID_ReadModuleInfo(&info), eModuleID_Success);
  EXPECT_EQ(info.length, 400u);
  EXPECT_EQ(info.moduleWordA, 0xAAAA0001u);
  EXPECT_EQ(info.boardCount, 1);
  EXPECT_EQ(info.boards[0].boardType, 1);
  EXPECT_EQ(info.boards[0].boardRevision, 'C');
  EXPECT_STREQ(info.boards[0].boardSerialNumber, "BOARD-0");
  EXPECT_EQ(info.boards[0].boardAmp, 0x12);
  EXPECT_EQ(info.boards[0].boardOptions[0], 1);
  EXPECT_EQ(info.boards[0].boardInfoOffset, 400);
  EXPECT_EQ(std::string(info.nextCalibrationDate, 8), "20301231");
  EXPECT_STREQ(info.moduleSerialNumber, "MODULE-9");
  EXPECT_EQ(info.flagA, 7);
  EXPECT_EQ(info.moduleValues[0], 1.0f);

  BYTE record[280];
  ASSERT_EQ(moduleID_ReadBoardInfo(0, record), eModuleID_Success);
  EXPECT_EQ(record[2], 1);
  EXPECT_EQ(record[8], 0);
  EXPECT_EQ(record[263], 255);
  // The value stored at 664 is at 664 - 400 = 264 in the record, low byte first: 0x01 here and
  // 0xCA at 267.
  EXPECT_EQ(record[264], 0x01);
  EXPECT_EQ(record[267], 0xCA);
  // The module states one board, so index 1 is already out of range.
  EXPECT_EQ(moduleID_ReadBoardInfo(1, record), eModuleID_BadBoardIndex);
}

TEST(ModuleRecord, LayoutThreeGetsItsDefaults) {
  PoweredBoard board("eeprom.module0 = layout3");
  SModuleInformations info;
  ASSERT_EQ(moduleID_ReadModuleInfo(&info), eModuleID_Success);
  EXPECT_EQ(info.layoutVersion, 3);
  EXPECT_EQ(std::string(info.moduleSerialNumber, 5), "TSVR-");
  EXPECT_EQ(info.flagA, 0);
  EXPECT_EQ(info.flagB, 0);
  for (float v : info.moduleValues) EXPECT_EQ(v, -8.0f);
}

// Both old layouts come out in the current structure with length 336, but keep their own version
// number, so a caller can still tell where the record came from.
TEST(ModuleRecord, LegacyLayoutsAreConverted) {
  for (int layout : {1, 2}) {
    SCOPED_TRACE(layout);
    PoweredBoard board("eeprom.module0 = layout" + std::to_string(layout));
    SModuleInformations info;
    ASSERT_EQ(moduleID_ReadModuleInfo(&info), eModuleID_Success);
    EXPECT_EQ(info.layoutVersion, layout);
    EXPECT_EQ(info.length, 336u);
    EXPECT_EQ(info.moduleWordA, 0x00100080u);
    EXPECT_EQ(info.boardCount, 1);
    EXPECT_EQ(info.boards[0].boardType, 1);
    EXPECT_EQ(info.boards[0].boardRevision, 'B');
    EXPECT_EQ(info.boards[0].boardAmp, layout == 2 ? 3 : 0);
    // Layout 1 gives no calibration date, and the field is then eight zero bytes rather than a
    // made-up date.
    EXPECT_EQ(std::string(info.nextCalibrationDate, 8), layout == 2 ? "20271231" : std::string(8, '\0'));

    BYTE record[280];
    ASSERT_EQ(moduleID_ReadBoardInfo(0, record), eModuleID_Success);
    uint32_t length;
    std::memcpy(&length, record + 4, 4);
    EXPECT_EQ(length, layout == 1 ? 280u : 0u);
    // The checksum and version bytes of a converted board record are zero, so they cannot be used
    // to check it again.
    EXPECT_EQ(record[0] | record[1] | record[2] | record[3], 0);
    EXPECT_EQ(record[8], 0x11);
    // Byte 136 is data byte 128, counted from 0. Layout 1 gives 0xFF there, while layout 2
    // continues its pattern: 0x11 + 128 * 7 = 913, whose low byte is 0x91.
    EXPECT_EQ(record[136], layout == 1 ? 0xFF : static_cast<uint8_t>(0x11 + 128 * 7));
    uint32_t firstTrailing;
    std::memcpy(&firstTrailing, record + 264, 4);
    EXPECT_EQ(firstTrailing, 16u);
  }
}

TEST(ModuleRecord, UnusableMemoriesAndBadChecksums) {
  for (const char* content : {"erased", "zeroed"}) {
    PoweredBoard board(std::string("eeprom.module0 = ") + content);
    SModuleInformations info;
    EXPECT_EQ(moduleID_ReadModuleInfo(&info), eModuleID_BadLength) << content;
  }
  PoweredBoard board("eeprom.module0 = current");
  Image image = CurrentModuleVector(8, 336, 1);
  // Byte 30 is the last character of the serial number BOARD-0. It is changed after sealing, so
  // the checksum fails while the other fields stay readable.
  image.U8(30, image.bytes[30] ^ 0x40);
  board.Model().Eeprom(0xA0)->SetContents(image.bytes);
  SModuleInformations info;
  EXPECT_EQ(moduleID_ReadModuleInfo(&info), eModuleID_Checksum);
  EXPECT_EQ(info.boards[0].boardType, 1);  // delivered all the same
  // The helper is stricter than the reader: it gives 0 for a record with a bad checksum, although
  // the board type was delivered.
  EXPECT_EQ(CModuleIDHelper().GetMainBoardType(), 0);
}

TEST(ModuleRecord, BoardsWithoutRecordsAndBadRecordPlaces) {
  PoweredBoard board("eeprom.module0 = current");
  BYTE record[280];
  board.Model().Eeprom(0xA0)->SetContents(CurrentModuleVector(8, 336, 6).bytes);
  EXPECT_EQ(moduleID_ReadBoardInfo(0, record), eModuleID_NoBoardInfo);

  // A record at an odd address with an odd length is refused before the bus is used.
  Image odd = CurrentModuleVector(8, 336, 1);
  // The length field sits 4 bytes into the board record, 401 + 4 = 405. The place at 72 belongs to
  // the module record, which therefore needs a new seal; otherwise its checksum would be wrong as
  // well.
  odd.U16(72, 401).U32(405, 33).Seal(2, 336);
  board.Model().Eeprom(0xA0)->SetContents(odd.bytes);
  EXPECT_EQ(moduleID_ReadBoardInfo(0, record), eModuleID_BadLength);

  // A record that would pass the end of the memory.
  Image past = CurrentModuleVector(8, 336, 1);
  // 8000 + 280 = 8280, which is past the 8192 bytes of the memory.
  past.U16(72, 8000).Seal(2, 336);
  past.U32(8004, 280);
  board.Model().Eeprom(0xA0)->SetContents(past.bytes);
  EXPECT_EQ(moduleID_ReadBoardInfo(0, record), eModuleID_BadLength);

  // A length that passes the end only once the address is added: in 32 bits the sum wrapped below
  // the memory's size and the record was allocated at that length, nearly 4 GiB.
  Image wraps = CurrentModuleVector(8, 336, 1);
  // 400 + 0xFFFFFF00 cut to 32 bits is 0x90, or 144, which looks well inside the memory. The
  // length belongs to the board record, outside the module's seal, so no new seal is needed.
  wraps.U32(404, 0xFFFFFF00);
  board.Model().Eeprom(0xA0)->SetContents(wraps.bytes);
  EXPECT_EQ(moduleID_ReadBoardInfo(0, record), eModuleID_BadLength);
}

TEST(ModuleRecord, CountsTheAnsweringMemories) {
  // Counting goes by whether a memory answers, not by its contents, so an erased one counts. It
  // starts at position 0, and if that is absent the result is 0 even with a module at position 1.
  struct Case {
    const char* profile;
    int count;
    int code;
  } cases[] = {
      {"eeprom.module0 = current", 1, eModuleID_Success},
      {"eeprom.module0 = current\neeprom.module1 = erased", 2, eModuleID_Success},
      {"eeprom.module0 = absent\neeprom.module1 = current", 0, eModuleID_ReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    PoweredBoard board(c.profile);
    // Starts at a value no count can have, so the failing case shows that the count is set to 0 as
    // well.
    int count = -1;
    EXPECT_EQ(moduleID_GetModuleQuantity(&count), c.code);
    EXPECT_EQ(count, c.count);
  }
}

TEST(ModuleRecord, WriteLaysBoardRecordsAfterTheModuleRecord) {
  platform::ManualClock clock;
  PoweredBoard board("eeprom.module0 = zeroed");
  ClockPump pump(clock);
  SModuleInformations info{};
  info.layoutVersion = 3;
  info.boardCount = 2;
  info.boards[0].boardType = eAcqBoard_UTBesidePA;  // a 12-byte record
  info.boards[1].boardType = eAcqBoard_UTEC;        // no record
  // The length inside this record stays 0; the writer takes it from the board type and stores 12,
  // which leaves bytes 8 to 11 for data.
  BYTE record0[280] = {};
  record0[8] = 0x42;
  record0[9] = 0x43;
  BYTE record1[280] = {};
  ASSERT_EQ(moduleID_WriteInfo(&info, record0, record1, nullptr, nullptr), eModuleID_Success);
  // The write also updates the caller's structure: the version becomes 8 and the record places are
  // filled in, with 336 for the first record, directly after the module record, and 0 for a board
  // without one.
  EXPECT_EQ(info.layoutVersion, 8);
  EXPECT_EQ(info.boards[0].boardInfoOffset, 336);
  EXPECT_EQ(info.boards[1].boardInfoOffset, 0);
  const auto& bytes = board.Model().Eeprom(0xA0)->Contents();
  EXPECT_EQ(bytes[336 + 4], 12);  // length from the type table
  EXPECT_EQ(bytes[336 + 8], 0x42);

  SModuleInformations back;
  ASSERT_EQ(moduleID_ReadModuleInfo(&back), eModuleID_Success);
  BYTE read[280];
  ASSERT_EQ(moduleID_ReadBoardInfo(0, read), eModuleID_Success);
  EXPECT_EQ(read[9], 0x43);
  EXPECT_EQ(moduleID_ReadBoardInfo(1, read), eModuleID_NoBoardInfo);
  WORD version = 0, revision = 0, type2 = 0, option = 0;
  EXPECT_TRUE(CModuleIDHelper().GetInfoOnPA16_128(&version, &revision, &type2, &option));
  EXPECT_EQ(type2, 1);
  EXPECT_EQ(option, 0);
}

TEST(ModuleRecord, LegacyWriteNeedsAPhasedArrayFirstBoard) {
  PoweredBoard board("eeprom.module0 = layout1");
  SModuleInformations info;
  ASSERT_EQ(moduleID_ReadModuleInfo(&info), eModuleID_Success);
  // The version in `info` is still 1, so the write would use the legacy layout, which is refused
  // once the first board is not a phased-array one.
  info.boards[0].boardType = eAcqBoard_UT;
  EXPECT_EQ(moduleID_WriteInfo(&info, nullptr, nullptr, nullptr, nullptr), eModuleID_BadLength);
}

// --- the bus ------------------------------------------------------------------------------------

TEST(AccessBus, RecoveryGivesUpOnAStuckDataLine) {
  PoweredBoard board("");
  board.Model().HoldAccessBusSda(5);
  EXPECT_TRUE(InitAccessBus());
  // The largest count possible, far beyond what the recovery tries. It has to give up and return
  // false instead of looping; a count of 5 is still recovered from.
  board.Model().HoldAccessBusSda(~0u);
  EXPECT_FALSE(InitAccessBus());
  board.Model().HoldAccessBusSda(0);
  EXPECT_TRUE(InitAccessBus());
}

TEST(AccessBus, ReadsAndRefusesAbsentDevices) {
  PoweredBoard board("eeprom.module0 = current");
  ASSERT_TRUE(InitAccessBus());
  BYTE bytes[4] = {};
  // Starts at byte 2, so the four bytes are the version word followed by the low half of the
  // length.
  ASSERT_TRUE(ReadWordAddress(0xA0, 2, bytes, 4));
  EXPECT_EQ(bytes[0], 8);  // layout version 8, length 336
  EXPECT_EQ(bytes[2] | (bytes[3] << 8), 336);
  // Nothing answers at 0xA4. Both directions must report that and still leave the bus free for the
  // read that follows.
  EXPECT_FALSE(ReadWordAddress(0xA4, 0, bytes, 1));
  EXPECT_FALSE(WriteWordAddress(0xA4, 0, 1));
  // The bus is usable after the failures.
  ASSERT_TRUE(ReadWordAddress(0xA0, 2, bytes, 1));
  EXPECT_EQ(bytes[0], 8);
}

}  // namespace
