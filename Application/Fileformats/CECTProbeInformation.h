// Eddy-current probes: model, serial number, up to eight coil groups with their frequency bands
// and up to 64 elements, held as plain members and packed into the 512-byte record that is both
// the probe file's content (after its version word) and the probe's own identification memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Application/Fileformats/RecordFields.h"
#include "Platform/Kernel/CString.h"

// The packed record, little-endian.
struct stECTProbeID {
  fileformats::Record bytes;
};
static_assert(sizeof(stECTProbeID) == 512);

class CECTProbeElement {
 public:
  CECTProbeElement();

  uint8_t m_unused = 0;
  uint8_t m_codeA = 0;  // 3 bits
  uint8_t m_codeB = 0;  // 3 bits
  uint8_t m_codeC = 0;  // 2 bits
  uint8_t m_firstFlag = 1;
  double m_indexOffset = 0.0;  // tenths, as the record holds them
  double m_scanOffset = 0.0;   // tenths
  uint8_t m_codeD = 0;         // 3 bits
  uint32_t m_secondFlag = 0;
};

class CECTProbeGroup {
 public:
  static constexpr size_t kMaxElements = 64;

  CECTProbeGroup();

  double m_lowerFrequency = 0.0;   // hundredths of a kilohertz
  double m_higherFrequency = 0.0;  // hundredths of a kilohertz
  uint8_t m_elementCount = 1;
  uint8_t m_byteCode = 0;
  uint8_t m_fourBitCode = 0;
  CECTProbeElement m_elements[kMaxElements];
};

class CECTProbeInformation {
 public:
  static constexpr size_t kMaxGroups = 16;
  // What the record holds: eight group tables and 64 element slots.
  static constexpr size_t kRecordGroups = 8;
  static constexpr size_t kRecordSlots = 64;

  static constexpr size_t kLayout = 0x004;
  static constexpr size_t kModel = 0x006;
  static constexpr size_t kSerialNumber = 0x01A;
  static constexpr size_t kLowerFrequencies = 0x02E;
  static constexpr size_t kHigherFrequencies = 0x04E;
  static constexpr size_t kGroupFourBitCodes = 0x06E;
  static constexpr size_t kGroupByteCodes = 0x072;
  static constexpr size_t kElementWords = 0x07A;
  static constexpr size_t kScanOffsets = 0x0FA;
  static constexpr size_t kIndexOffsets = 0x17A;
  // The version word that leads the file.
  static constexpr size_t kFileHeader = 2;

  CECTProbeInformation();

  // 1 once read. A file that cannot be opened raises CFileException*; bytes the file does not
  // hold read as zeros.
  int ReadFile(const CString& path);
  // Writes the record over bytes 2 to 513 of an existing file, leaving the version word and
  // anything after the record alone; a missing file raises CFileException* and is not made.
  int WriteFile(const CString& path);
  // 0 for a null record.
  int ReadInternalProbeID(stECTProbeID* record);
  int WriteInternalProbeID(stECTProbeID* record);

  CString m_model;
  CString m_serialNumber;
  CString m_thirdText;  // not stored in the record
  uint32_t m_elementWordLayout = 0;  // 0: codes A, B and D; any other value: code C
  uint8_t m_groupCount = 1;
  CECTProbeGroup m_groups[kMaxGroups];
  stECTProbeID m_record{};

 private:
  void StructToMembers();
  // False, the record unchanged, when the members do not fit it: more than 8 groups, more than
  // 64 elements in all, or a code wider than its bits.
  bool MembersToStruct();
  bool MembersFitTheRecord() const;
  void InitMembers();
};
