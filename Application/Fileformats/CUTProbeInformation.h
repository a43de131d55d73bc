// The older 1584-byte probe record of probe files of versions 1 and 2, read for conversion only.
#pragma once

#include <cstddef>

#include "Application/Fileformats/RecordFields.h"

class CUTProbeInformation {
 public:
  static constexpr size_t kModel = 0x000;          // UTF-16 [256]
  static constexpr size_t kSerialNumber = 0x200;   // UTF-16 [256]
  static constexpr size_t kFrequency = 0x600;      // double, MHz
  static constexpr size_t kElementSize = 0x608;    // double, m
  static constexpr size_t kElementQuantity = 0x624;  // u8 in a 32-bit slot
  static constexpr size_t kElementPitch = 0x628;   // double, m

  CUTProbeInformation() { m_record.fill(0); }

  fileformats::OlderRecord& Bytes() { return m_record; }
  CString GetModel() const { return fileformats::GetOlderText(m_record, kModel); }
  CString GetSerialNumber() const { return fileformats::GetOlderText(m_record, kSerialNumber); }
  double GetFrequencyMHz() const { return fileformats::GetDouble(m_record, kFrequency); }
  double GetElementSize() const { return fileformats::GetDouble(m_record, kElementSize); }
  unsigned GetElementQuantity() const { return fileformats::Get8(m_record, kElementQuantity); }
  double GetElementPitch() const { return fileformats::GetDouble(m_record, kElementPitch); }

 private:
  fileformats::OlderRecord m_record;
};
