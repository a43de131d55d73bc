/*
 * Moves numbers and texts between fixed-size byte records and program values, and records between
 * memory and disk. Numbers are put together byte by byte, lowest first, so neither the byte order
 * nor the alignment of the machine matters. A field that does not lie wholly inside the record
 * reads as zero or empty and is not written. Physical values are scaled to integers first, and the
 * field then keeps only the low bits.
 */
#include "Application/Fileformats/RecordFields.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Text.h"

namespace fileformats {

namespace {

// The width is compared with what is left after the offset, because offset + width could wrap
// around. With 512 bytes, offset 508 and width 4 fit (4 <= 4), offset 510 does not (4 > 2).
bool Fits(size_t size, size_t offset, size_t width) { return offset <= size && width <= size - offset; }

// Past +-2^62 no field of these records means anything; the cut to the field keeps the low bits.
int64_t Saturate(double value) {
  // Casting a double outside the range of int64_t is undefined, so the limits are applied before
  // the cast. The low 32 bits of 2^62 are zero, so a saturated value is stored as 0 in a 16-bit or
  // 32-bit field.
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  if (std::isnan(value)) return 0;
  if (value >= kLimit) return int64_t{1} << 62;
  if (value <= -kLimit) return -(int64_t{1} << 62);
  return static_cast<int64_t>(value);
}

}  // namespace

uint8_t Get8(const uint8_t* record, size_t size, size_t offset) {
  return Fits(size, offset, 1) ? record[offset] : 0;
}
uint16_t Get16(const uint8_t* record, size_t size, size_t offset) {
  if (!Fits(size, offset, 2)) return 0;
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}
uint32_t Get32(const uint8_t* record, size_t size, size_t offset) {
  if (!Fits(size, offset, 4)) return 0;
  uint32_t value = 0;
  // Each byte is widened before the shift: as a plain int, a byte of 0x80 or more moved up by 24
  // would reach the sign bit.
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(record[offset + i]) << (8 * i);
  return value;
}
double GetDouble(const uint8_t* record, size_t size, size_t offset) {
  if (!Fits(size, offset, 8)) return 0.0;
  uint64_t bits = 0;
  for (size_t i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(record[offset + i]) << (8 * i);
  double value = 0.0;
  // Copying the bits keeps the exact pattern, NaN included, without reading the integer through a
  // pointer of another type.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void Put8(uint8_t* record, size_t size, size_t offset, uint8_t value) {
  if (Fits(size, offset, 1)) record[offset] = value;
}
void Put16(uint8_t* record, size_t size, size_t offset, uint16_t value) {
  if (!Fits(size, offset, 2)) return;
  record[offset] = static_cast<uint8_t>(value);
  record[offset + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(uint8_t* record, size_t size, size_t offset, uint32_t value) {
  if (!Fits(size, offset, 4)) return;
  for (size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutDouble(uint8_t* record, size_t size, size_t offset, double value) {
  if (!Fits(size, offset, 8)) return;
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (size_t i = 0; i < 8; ++i) record[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

CString GetText(const Record& record, size_t offset, size_t width) {
  if (!Fits(record.size(), offset, width)) return CString();
  const char* start = reinterpret_cast<const char*>(record.data() + offset);
  // A text that fills its field has no NUL, so the search stops at the width.
  const size_t length = strnlen(start, width);
  const std::u16string wide = platform::FromAnsi(std::string_view(start, length));
  return CString(wide.c_str());
}

EStructError SetText(Record& record, size_t offset, const CString& text, size_t width) {
  // The same code also answers a field that lies outside the record, where nothing is stored.
  if (!Fits(record.size(), offset, width)) return eStructErrorTextCut;
  const std::u16string_view wide(static_cast<LPCWSTR>(text), static_cast<size_t>(text.GetLength()));
  const std::string narrow = platform::ToAnsi(wide);
  const size_t stored = narrow.size() < width ? narrow.size() : width;
  std::memcpy(record.data() + offset, narrow.data(), stored);
  // A text of exactly 20 bytes in a field of 20 gets no NUL and still counts as fitting; one of 22
  // is cut to 20. The width is measured in converted bytes, not in UTF-16 characters.
  if (stored < width) record[offset + stored] = 0;
  return narrow.size() > width ? eStructErrorTextCut : eStructErrorNone;
}

void SetTextField(Record& record, size_t offset, const CString& text, EStructError* result) {
  const EStructError error = SetText(record, offset, text);
  if (result != nullptr) *result = error;
}

// 7500600 Hz becomes 7500.6, then 7501. Only 16 bits are kept, so 70000 kHz would be stored as
// 70000 - 65536 = 4464.
void PutKilohertz(Record& record, size_t offset, double hertz) {
  Put16(record, offset, static_cast<uint16_t>(ScaleRounded(hertz, 1.0 / 1000.0)));
}
// The answer is in hertz: a stored 7501 gives 7501000.
double GetKilohertz(const Record& record, size_t offset) { return Get16(record, offset) * 1000.0; }

CString GetOlderText(const OlderRecord& record, size_t offset) {
  if (!Fits(record.size(), offset, kOlderTextCharacters * 2)) return CString();
  std::u16string text;
  for (size_t i = 0; i < kOlderTextCharacters; ++i) {
    const char16_t c = static_cast<char16_t>(Get16(record, offset + 2 * i));
    if (c == 0) break;
    text.push_back(c);
  }
  return CString(text.c_str());
}

// An angle of 12.36 scaled by 10 is 123.6; adding the half gives 124.1, which is cut to 124.
int64_t ScaleRounded(double value, double scale) { return Saturate(value * scale + 0.5); }
int64_t ScaleTruncated(double value, double scale) { return Saturate(value * scale); }

void Today(uint16_t& year, uint8_t& month, uint8_t& day) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  year = now.wYear;
  month = static_cast<uint8_t>(now.wMonth);
  day = static_cast<uint8_t>(now.wDay);
}

void PutToday(Record& record, size_t yearAt, size_t monthAt, size_t dayAt) {
  uint16_t year = 0;
  uint8_t month = 0, day = 0;
  // One reading of the clock fills all three fields, so they cannot come from two different days.
  Today(year, month, day);
  Put16(record, yearAt, year);
  Put8(record, monthAt, month);
  Put8(record, dayAt, day);
}

bool ReadFileBytes(const CString& path, size_t limit, std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The buffer starts at the full limit and shrinks to the bytes read. A longer file is cut at the
  // limit without an error, and an empty one succeeds with no bytes.
  bytes.assign(limit, 0);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(limit), &read, nullptr);
  CloseHandle(file);
  if (!ok) return false;
  bytes.resize(read);
  return true;
}

bool WriteRecordFile(const CString& path, uint16_t fileVersion, const Record& record) {
  uint8_t bytes[2 + kRecordSize];
  bytes[0] = static_cast<uint8_t>(fileVersion);
  bytes[1] = static_cast<uint8_t>(fileVersion >> 8);
  std::memcpy(bytes + 2, record.data(), record.size());
  const CString partial = path + CString(u".partial");
  HANDLE file = CreateFileW(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes, sizeof bytes, &written, nullptr);
  // The handle was opened without sharing, so it is closed before the file is renamed.
  CloseHandle(file);
  // A short write counts as a failure even when the call itself succeeds.
  if (!ok || written != sizeof bytes || !MoveFileExW(partial, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileW(partial);
    return false;
  }
  return true;
}

}  // namespace fileformats
