// The fields that both wedge records hold at the same offsets: model, serial number and angle.
#pragma once

#include <cstddef>

#include "Application/Fileformats/RecordFields.h"

namespace fileformats::wedge {

constexpr size_t kModel = 0x002;
constexpr size_t kSerialNumber = 0x016;
constexpr size_t kAngle = 0x02A;  // tenths of a degree, rounded

inline void SetModel(Record& record, const CString& model, EStructError* result) {
  SetTextField(record, kModel, model, result);
}
inline CString GetModel(const Record& record) { return GetText(record, kModel); }
inline void SetSerialNumber(Record& record, const CString& serialNumber, EStructError* result) {
  SetTextField(record, kSerialNumber, serialNumber, result);
}
inline CString GetSerialNumber(const Record& record) { return GetText(record, kSerialNumber); }
inline void SetAngle(Record& record, double degrees) {
  Put32(record, kAngle, static_cast<uint32_t>(ScaleRounded(degrees, 10.0)));
}
inline double GetAngle(const Record& record) { return Get32(record, kAngle) / 10.0; }
// The default record of both kinds: zeros, the record version, "Custom" and today's date.
inline void InitializeDefaults(Record& record, uint16_t recordVersion, size_t year, size_t month, size_t day) {
  record.fill(0);
  Put16(record, 0, recordVersion);
  SetText(record, kModel, CString(u"Custom"));
  PutToday(record, year, month, day);
}

}  // namespace fileformats::wedge
