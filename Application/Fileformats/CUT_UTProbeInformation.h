// Conventional probe files (".tup"): a version word and a 512-byte record. Older files
// (versions 1 and 2) are converted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"

// Holds no separate members for the fields: the record is the only state, so a setter's effect is
// at once part of what Write stores. The offsets are the file layout, and changing one makes
// existing files read wrongly.
class CUT_UTProbeInformation {
 public:
  static constexpr uint16_t kFileVersion = 3;
  static constexpr uint16_t kRecordVersion = 3;
  static constexpr size_t kRecordVersionField = 0x000;
  static constexpr size_t kProbeType = 0x002;
  static constexpr size_t kModel = 0x004;
  static constexpr size_t kSerialNumber = 0x018;
  // Two bytes, so the highest frequency that fits is 65535 kHz, or 65.535 MHz.
  static constexpr size_t kFrequency = 0x02C;    // kHz
  static constexpr size_t kElementSize = 0x02E;  // µm
  static constexpr size_t kYear = 0x03B;
  static constexpr size_t kMonth = 0x03D;
  static constexpr size_t kDay = 0x03E;

  CUT_UTProbeInformation();

  int Write(const CString& path);
  int Read(const CString& path);
  // Expects the version word followed by the record; answers 1 when the record was replaced or
  // converted, and 0 with the record unchanged.
  int ReadBytes(const uint8_t* data, size_t size);

  void SetAll(int probeType, const CString& model, const CString& serialNumber, double frequency, double elementSize,
              EStructError* result);

  void SetProbeType(int code);
  int GetProbeType() const;
  void SetProbeModel(const CString& model, EStructError* result);
  CString GetProbeModel() const;
  void SetProbeSerialNumber(const CString& serialNumber, EStructError* result);
  CString GetProbeSerialNumber() const;
  void SetProbeFrequency(double hertz);
  double GetProbeFrequency() const;
  void SetElementSize(double metres);
  double GetElementSize() const;
  void SetYear(int year);
  int GetYear() const;
  void SetMonth(int month);
  int GetMonth() const;
  void SetDay(int day);
  int GetDay() const;

  // Lets CUltrasoundProbeInformation copy stored integers directly, without a trip through
  // floating-point units.
  const fileformats::Record& Bytes() const { return m_record; }

 private:
  void DefaultInitialize();
  fileformats::Record m_record;
};
