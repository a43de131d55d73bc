/*
 * Reads characters and numbers out of raw record bytes and formats the calibration date found in
 * them. A null record or an offset beyond the size gives an empty text or zero, so callers cannot
 * tell such a case from a record that really holds zeros.
 */
#include "Application/Report/ReportRecords.h"

namespace report {

namespace {
constexpr size_t kCalibrationDate = 244;
constexpr size_t kCalibrationDateLength = 8;
}  // namespace

CString RecordText(const uint8_t* record, size_t size, size_t offset, size_t count) {
  CString text;
  if (record == nullptr) return text;
  for (size_t i = 0; i < count && offset + i < size; ++i) {
    const uint8_t c = record[offset + i];
    if (c == 0) break;
    // Each byte becomes the character with the same code.
    const char16_t ch[2] = {static_cast<char16_t>(c), 0};
    text += ch;
  }
  return text;
}

uint16_t RecordWord(const uint8_t* record, size_t size, size_t offset) {
  if (record == nullptr || offset + 2 > size) return 0;
  // The low byte comes first: the bytes 0x34, 0x12 give 0x1234.
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

uint8_t RecordByte(const uint8_t* record, size_t size, size_t offset) {
  return record == nullptr || offset >= size ? 0 : record[offset];
}

CString CalibrationDueText(const uint8_t* moduleRecord, size_t size, const char16_t* separator) {
  const CString date = RecordText(moduleRecord, size, kCalibrationDate, kCalibrationDateLength);
  if (date.IsEmpty()) return date;
  // Short dates are padded so that each part has its place.
  char16_t digits[kCalibrationDateLength];
  // Always fills all eight places, which Format below relies on: "200912" is shown as "2009 / 12 /
  // XX".
  for (size_t i = 0; i < kCalibrationDateLength; ++i) {
    const char16_t c = i < static_cast<size_t>(date.GetLength()) ? date[static_cast<int>(i)] : u'X';
    digits[i] = c >= u'0' && c <= u'9' ? c : u'X';
  }
  CString text;
  text.Format(u"%c%c%c%c%s%c%c%s%c%c", digits[0], digits[1], digits[2], digits[3], separator, digits[4], digits[5],
              separator, digits[6], digits[7]);
  return text;
}

}  // namespace report
