// The DSP program image: the text that the DSP link streams into the DSP's boot port, as Intel
// hexadecimal records or Motorola S-records. The parsers walk the records and hand each data
// record's words (four digits a word, high byte first) to a callback, one batch per record.
//
// Intel: ":" count(2) address(4) type(2) data(2 x count) checksum(2) CR LF. Type 4 records
// (extended address, two bytes) are skipped; every other type sends its data.
// S-records: "S" type(1) count(2), then count bytes (address, data, checksum) and CR LF. Type 0
// (header) and 8 (end) are skipped, type 2 sends its data (count - 4 bytes after a three-byte
// address), any other type ends the image.
// A record carries an even number of data bytes, at most 40. Digits are 0-9 and A-F. Where a
// record is complete and the next one does not begin with the record mark, the image ends there.
// The parsers read nothing beyond `length`; checksums and addresses are not judged.
#pragma once

#include <cstddef>
#include <cstdint>

enum DspImageStatus : uint32_t {
  kDspImageOk = 0,
  kDspImageUnknownFormat = 1,  // neither ":" nor "S0" at the start
  kDspImageTruncated = 2,      // a record runs past the end of the image
  kDspImageBadDigit = 3,       // a character that is no hexadecimal digit where one belongs
  kDspImageOddByteCount = 4,   // a data record with an odd number of bytes
  kDspImageRecordTooLong = 5,  // a data record with more than 40 bytes
  kDspImageBadLineEnd = 6,     // a record not followed by CR LF
  kDspImageBadRecord = 7,      // a count that its record type cannot have
};

struct DspImageResult {
  DspImageStatus status = kDspImageOk;
  size_t offset = 0;  // where parsing stopped: the image's end, or the fault
  size_t words = 0;   // words handed over
};

// Receives one record's words; `context` is the parser's argument. May be null to validate.
using DspWordBatch = void (*)(const uint16_t* words, size_t count, void* context);

constexpr size_t kDspImageMaxRecordBytes = 40;

DspImageResult ParseIntelHex(const char* text, size_t length, DspWordBatch batch, void* context);
DspImageResult ParseSRecord(const char* text, size_t length, DspWordBatch batch, void* context);
// Either form, by the image's first characters; kDspImageUnknownFormat for anything else.
DspImageResult ParseDspImage(const char* text, size_t length, DspWordBatch batch, void* context);
