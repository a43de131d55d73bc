// Phased-array probe files (".tpp"): a version word and the 512-byte record that is also the
// layout of a probe's identification memory. Older files (versions 1 and 2) are converted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"

class CUT_PAProbeInformation {
 public:
  static constexpr uint16_t kFileVersion = 3;
  static constexpr uint16_t kRecordVersion = 3;
  // Record offsets.
  static constexpr size_t kRecordVersionField = 0x002;
  static constexpr size_t kProbeType = 0x004;
  static constexpr size_t kModel = 0x008;
  static constexpr size_t kSerialNumber = 0x01C;
  static constexpr size_t kElementQuantity = 0x030;
  static constexpr size_t kReserved31 = 0x031;
  static constexpr size_t kElementPitch = 0x032;  // µm
  static constexpr size_t kFrequency = 0x03C;     // kHz
  static constexpr size_t kYear = 0x16C;
  static constexpr size_t kMonth = 0x16E;
  static constexpr size_t kDay = 0x16F;
  static constexpr size_t kReferencePoint = 0x170;  // µm

  CUT_PAProbeInformation();

  int Write(const CString& path);
  int Read(const CString& path);
  // The same steps on a file's bytes (version word, then the record).
  int ReadBytes(const uint8_t* data, size_t size);

  void SetAll(int probeType, const CString& model, const CString& serialNumber, unsigned elementQuantity,
              double elementPitch, double frequency, double referencePoint, EStructError* result);

  void SetProbeType(int code);
  int GetProbeType() const;
  void SetProbeModel(const CString& model, EStructError* result);
  CString GetProbeModel() const;
  void SetProbeSerialNumber(const CString& serialNumber, EStructError* result);
  CString GetProbeSerialNumber() const;
  void SetProbeFrequency(double hertz);
  double GetProbeFrequency() const;
  void SetElementQty(unsigned quantity);
  unsigned GetElementQty() const;
  void SetElementPitch(double metres);
  double GetElementPitch() const;
  void SetReferencePoint(double metres);
  double GetReferencePoint() const;
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;

  const fileformats::Record& Bytes() const { return m_record; }

 private:
  void DefaultInitialize();
  fileformats::Record m_record;
};
