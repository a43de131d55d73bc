// What the reports read of the identification records of the platform and of the module: the
// records' bytes, as their memories hold them, bounded by the record's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Kernel/CString.h"

namespace report {

// Characters of a record from `offset`, at most `count`, up to the first zero byte; nothing past
// `size`.
CString RecordText(const uint8_t* record, size_t size, size_t offset, size_t count);
uint16_t RecordWord(const uint8_t* record, size_t size, size_t offset);
uint8_t RecordByte(const uint8_t* record, size_t size, size_t offset);

// The module's calibration date as the identification memories keep it (year, month, day:
// "20091231"), shown
// year first with `separator` between the parts ("2009 / 12 / 31"); a character that is not a
// digit shows as "X". Empty when the record holds no date.
CString CalibrationDueText(const uint8_t* moduleRecord, size_t size, const char16_t* separator = u" / ");

}  // namespace report
