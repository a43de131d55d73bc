// Phased-array wedge files (".tpw"): a version word and a 512-byte record. Files of version 1
// hold the older record, and records of versions 1 and 2 in files of version 2 are brought up to
// date on reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"
#include "Application/Fileformats/WedgeCommonFields.h"

enum E_WEDGE_ORIENTATION : int {
  eWedgeOrientationReverse = 0,
  eWedgeOrientationNormal = 1,
};

class CUT_PAWedgeInformation {
 public:
  static constexpr uint16_t kFileVersion = 3;
  static constexpr size_t kRecordVersionField = 0x000;
  static constexpr size_t kModel = fileformats::wedge::kModel;
  static constexpr size_t kSerialNumber = fileformats::wedge::kSerialNumber;
  static constexpr size_t kAngle = fileformats::wedge::kAngle;
  static constexpr size_t kOrientationVersion2 = 0x02E;  // u8: 0, 1 normal; 2, 3 reverse
  static constexpr size_t kPrimaryOffsetVersion2 = 0x02F;  // µm, opposite sign
  static constexpr size_t kHeight = 0x037;              // µm
  static constexpr size_t kVelocityVersion1 = 0x03B;    // µm/s, low 32 bits
  static constexpr size_t kYear = 0x03F;
  static constexpr size_t kMonth = 0x041;
  static constexpr size_t kDay = 0x042;
  static constexpr size_t kVelocity = 0x043;            // mm/s
  static constexpr size_t kOrientation = 0x047;
  static constexpr size_t kPrimaryOffset = 0x04B;       // µm, signed
  static constexpr size_t kSecondaryOffset = 0x04F;     // µm

  CUT_PAWedgeInformation();

  int Write(const CString& path);
  int Read(const CString& path);
  // The same steps on a file's bytes; false for a short record of the current version, which
  // Read reports to the user.
  int ReadBytes(const uint8_t* data, size_t size, bool* shortRecord = nullptr);

  void SetAll(const CString& model, const CString& serialNumber, double angle, E_WEDGE_ORIENTATION orientation,
              double primaryOffset, double secondaryOffset, double height, double velocity, EStructError* result);

  void SetModel(const CString& model, EStructError* result);
  CString GetModel() const;
  void SetSerialNumber(const CString& serialNumber, EStructError* result);
  CString GetSerialNumber() const;
  void SetAngle(double degrees);
  double GetAngle() const;
  void SetOrientation(E_WEDGE_ORIENTATION orientation);
  E_WEDGE_ORIENTATION GetOrientation() const;
  void SetVelocity(double metresPerSecond);
  double GetVelocity() const;
  void SetPrimaryOffset(double metres);
  double GetPrimaryOffset() const;
  void SetSecondaryOffset(double metres);
  double GetSecondaryOffset() const;
  void SetHeight(double metres);
  double GetHeight() const;

  const fileformats::Record& Bytes() const { return m_record; }

 private:
  void DefaultInitialize();
  fileformats::Record m_record;
};
