// Intel HEX text as the keyboard controller's images and EEPROM dumps use it.
//
// Records begin with ':' and hold a count, a 16-bit address, a type, the data and a checksum
// that brings the sum of the record's bytes to 0 (mod 256), in upper-case hexadecimal digits;
// line ends between records are skipped. The first record's address is the image's start; data
// of every record with a non-zero count follows in file order, whatever its address or type; the
// first record with a count of 0 ends the image. An odd length is padded with one 0xFF byte.
//
// Images are outside input: every character read is within the text given, and nothing is
// written past the capacity given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hexfile {

// The values are the keyboard programmer's result codes.
enum EResult : int {
  eOk = 0,
  eBadContent = 2,  // a bad character, a short record or a checksum mismatch
  eTooLarge = 3,    // more data than the capacity, or no record with a count of 0
};

constexpr uint32_t kMaxImage = 65536;  // offsets are 16-bit

// Parses `size` characters into `buffer` (at most `capacity` bytes, bounded by kMaxImage).
int ParseImage(const char* text, size_t size, uint8_t* buffer, uint32_t capacity, uint16_t* start,
               uint32_t* length);

// One record of type 0: ":" count, address, "00", the bytes, the checksum, then a line feed.
std::string FormatRecord(uint16_t address, const uint8_t* bytes, size_t count);

// Lays an image into `cellCount` memory cells: cell start + i holds byte i, every other cell
// 0xFF. False, with the cells untouched, when the image does not fit.
bool LayCells(uint16_t start, const uint8_t* data, uint32_t length, uint8_t* cells, uint32_t cellCount);

}  // namespace hexfile
