// The older 1584-byte phased-array wedge record of wedge files of version 1, read for conversion.
#pragma once

#include <cstddef>

#include "Application/Fileformats/RecordFields.h"

class CUTWedgeInformation {
 public:
  static constexpr size_t kSerialNumber = 0x000;   // UTF-16 [256]
  static constexpr size_t kModel = 0x400;          // UTF-16 [256]
  static constexpr size_t kPrimaryOffset = 0x600;  // double, m, opposite sign to the current field
  static constexpr size_t kSecondaryOffset = 0x608;
  static constexpr size_t kHeight = 0x610;
  static constexpr size_t kVelocity = 0x618;       // m/s
  static constexpr size_t kAngle = 0x620;          // degrees
  static constexpr size_t kOrientation = 0x628;    // degrees: 0, 90, 180 or 270

  CUTWedgeInformation() { m_record.fill(0); }

  fileformats::OlderRecord& Bytes() { return m_record; }
  CString GetModel() const { return fileformats::GetOlderText(m_record, kModel); }
  CString GetSerialNumber() const { return fileformats::GetOlderText(m_record, kSerialNumber); }
  double Get(size_t offset) const { return fileformats::GetDouble(m_record, offset); }

 private:
  fileformats::OlderRecord m_record;
};
