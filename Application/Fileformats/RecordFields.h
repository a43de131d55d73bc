// Fixed-size little-endian records of the probe and wedge files: field access by offset, the
// 8-bit text fields, the integer coding of physical values and the whole-file read and write.
// Every access is checked against the record's size, so a field table mistake cannot run past it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Kernel/CString.h"

// Result of the text setters: whether the text fitted its field.
enum EStructError {
  eStructErrorNone = 0,     // the text fits its field
  eStructErrorTextCut = 1,  // the text was longer than the field and was cut
};

namespace fileformats {

constexpr size_t kRecordSize = 512;
constexpr size_t kOlderRecordSize = 1584;
constexpr size_t kTextFieldSize = 20;
// Older records hold UTF-16 texts of 256 characters.
constexpr size_t kOlderTextCharacters = 256;

using Record = std::array<uint8_t, kRecordSize>;
using OlderRecord = std::array<uint8_t, kOlderRecordSize>;

uint8_t Get8(const uint8_t* record, size_t size, size_t offset);
uint16_t Get16(const uint8_t* record, size_t size, size_t offset);
uint32_t Get32(const uint8_t* record, size_t size, size_t offset);
double GetDouble(const uint8_t* record, size_t size, size_t offset);
void Put8(uint8_t* record, size_t size, size_t offset, uint8_t value);
void Put16(uint8_t* record, size_t size, size_t offset, uint16_t value);
void Put32(uint8_t* record, size_t size, size_t offset, uint32_t value);
void PutDouble(uint8_t* record, size_t size, size_t offset, double value);

template <size_t N> uint8_t Get8(const std::array<uint8_t, N>& r, size_t at) { return Get8(r.data(), N, at); }
template <size_t N> uint16_t Get16(const std::array<uint8_t, N>& r, size_t at) { return Get16(r.data(), N, at); }
template <size_t N> uint32_t Get32(const std::array<uint8_t, N>& r, size_t at) { return Get32(r.data(), N, at); }
template <size_t N> double GetDouble(const std::array<uint8_t, N>& r, size_t at) { return GetDouble(r.data(), N, at); }
template <size_t N> void Put8(std::array<uint8_t, N>& r, size_t at, uint8_t v) { Put8(r.data(), N, at, v); }
template <size_t N> void Put16(std::array<uint8_t, N>& r, size_t at, uint16_t v) { Put16(r.data(), N, at, v); }
template <size_t N> void Put32(std::array<uint8_t, N>& r, size_t at, uint32_t v) { Put32(r.data(), N, at, v); }
template <size_t N> void PutDouble(std::array<uint8_t, N>& r, size_t at, double v) { PutDouble(r.data(), N, at, v); }

// A text field of kTextFieldSize 8-bit characters: up to its first NUL, never beyond the field.
CString GetText(const Record& record, size_t offset, size_t width = kTextFieldSize);
// Stores at most the field's width; a shorter text ends with a NUL and the rest of the field keeps
// its bytes. Answers eStructErrorTextCut when the text was longer than the field.
EStructError SetText(Record& record, size_t offset, const CString& text, size_t width = kTextFieldSize);
// The text setters of the records: the field's text, and whether it fitted through `result`
// (which may be null).
void SetTextField(Record& record, size_t offset, const CString& text, EStructError* result);
// Frequencies in kilohertz, rounded, in a 16-bit field.
void PutKilohertz(Record& record, size_t offset, double hertz);
double GetKilohertz(const Record& record, size_t offset);
// A UTF-16 text of an older record: up to its first NUL, never beyond 256 characters.
CString GetOlderText(const OlderRecord& record, size_t offset);

// value x scale, rounded (+0.5) or truncated toward zero, then kept to the field's low bits.
// Values beyond any field (and NaN) saturate before the cut, so nothing overflows.
int64_t ScaleRounded(double value, double scale);
int64_t ScaleTruncated(double value, double scale);

// Today's local date for the creation fields, and stored at the record's date offsets.
void Today(uint16_t& year, uint8_t& month, uint8_t& day);
void PutToday(Record& record, size_t yearAt, size_t monthAt, size_t dayAt);

// The bytes of a file: at most `limit` bytes; false when it cannot be opened or read.
bool ReadFileBytes(const CString& path, size_t limit, std::vector<uint8_t>& bytes);
// Writes the version word and the record into a new file beside `path`, then lets it take the
// place of the old one, so that a failed write leaves the previous file whole.
bool WriteRecordFile(const CString& path, uint16_t fileVersion, const Record& record);

}  // namespace fileformats
