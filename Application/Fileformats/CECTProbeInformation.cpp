/*
 * Translates a probe between plain members and a packed 512-byte record, and carries that record
 * to and from a file or a caller's buffer. Incoming bytes land in m_record first, and
 * StructToMembers then rebuilds the members from them. Outgoing data takes the reverse path:
 * MembersToStruct checks the members and repacks m_record, which is then copied out. Edits to the
 * members therefore reach m_record when something is written or exported, not before.
 */
#include "Application/Fileformats/CECTProbeInformation.h"

#include <cstring>

#include "Platform/Mfc/File.h"

using fileformats::Get16;
using fileformats::Get32;
using fileformats::Get8;
using fileformats::Put16;
using fileformats::Put32;
using fileformats::Put8;

namespace {

constexpr uint16_t kFirstFlag = 0x0001;
constexpr uint16_t kSecondFlag = 0x4000;
// Bits 7 to 10 hold the group number counted from 1, so that 0 can mark an empty slot.
constexpr uint16_t kGroupField = 0x0780;
constexpr int kGroupShift = 7;

// Offsets and frequencies go into their integer fields truncated toward zero, the field keeping
// the low bits of what does not fit.
uint32_t Truncated(double value) { return static_cast<uint32_t>(fileformats::ScaleTruncated(value, 1.0)); }

}  // namespace

CECTProbeElement::CECTProbeElement() = default;

CECTProbeGroup::CECTProbeGroup() = default;

CECTProbeInformation::CECTProbeInformation() = default;

// StructToMembers appends to a group through its element count, so the counts must start at 0
// here, although a newly constructed group has 1.
void CECTProbeInformation::InitMembers() {
  m_model.Empty();
  m_serialNumber.Empty();
  m_thirdText.Empty();
  m_groupCount = 1;
  for (CECTProbeGroup& group : m_groups) {
    group.m_lowerFrequency = 0.0;
    group.m_higherFrequency = 0.0;
    group.m_elementCount = 0;
    group.m_byteCode = 0;
    group.m_fourBitCode = 0;
    for (CECTProbeElement& element : group.m_elements) element = CECTProbeElement();
  }
}

void CECTProbeInformation::StructToMembers() {
  const fileformats::Record& r = m_record.bytes;
  InitMembers();
  m_model = fileformats::GetText(r, kModel);
  m_serialNumber = fileformats::GetText(r, kSerialNumber);
  m_elementWordLayout = Get16(r, kLayout);
  bool used[kRecordGroups] = {};
  // Slots may name their groups in any order; a group's elements keep the order of their slots.
  // With layout 0, word 0x4935 gives group 2, first flag 1, second flag 1, code A 2, code B 3 and
  // code D 1.
  for (size_t slot = 0; slot < kRecordSlots; ++slot) {
    const uint16_t word = Get16(r, kElementWords + 2 * slot);
    const int field = (word & kGroupField) >> kGroupShift;
    // The record has tables for eight groups; a higher group number is a damaged slot.
    if (field == 0 || field > static_cast<int>(kRecordGroups)) continue;
    const size_t g = static_cast<size_t>(field - 1);
    CECTProbeGroup& group = m_groups[g];
    group.m_byteCode = Get8(r, kGroupByteCodes + g);
    // Eight 4-bit codes share one 32-bit word, the first group in the lowest bits: g = 2 reads
    // bits 8 to 11.
    group.m_fourBitCode = static_cast<uint8_t>((Get32(r, kGroupFourBitCodes) >> (4 * g)) & 0x0F);
    group.m_lowerFrequency = Get32(r, kLowerFrequencies + 4 * g);
    group.m_higherFrequency = Get32(r, kHigherFrequencies + 4 * g);
    // The index stays below 64, since each of the 64 slots adds at most one element.
    CECTProbeElement& element = group.m_elements[group.m_elementCount];
    element.m_firstFlag = word & kFirstFlag;
    element.m_secondFlag = (word & kSecondFlag) != 0 ? 1 : 0;
    element.m_scanOffset = Get16(r, kScanOffsets + 2 * slot);
    element.m_indexOffset = Get16(r, kIndexOffsets + 2 * slot);
    if (m_elementWordLayout == 0) {
      element.m_codeA = (word >> 1) & 0x07;
      element.m_codeB = (word >> 4) & 0x07;
      element.m_codeD = (word >> 11) & 0x07;
    } else {
      element.m_codeC = (word >> 5) & 0x03;
    }
    ++group.m_elementCount;
    used[g] = true;
  }
  m_groupCount = 0;
  for (bool u : used) m_groupCount += u ? 1 : 0;
}

// Codes are checked for the current layout alone, because the others are not written. Without
// these limits a wide code would spill into neighbouring bits of the element word, and a 65th
// element word would land in the scan offsets that follow the table.
bool CECTProbeInformation::MembersFitTheRecord() const {
  if (m_groupCount > kRecordGroups) return false;
  size_t elements = 0;
  for (size_t g = 0; g < m_groupCount; ++g) {
    const CECTProbeGroup& group = m_groups[g];
    if (group.m_fourBitCode > 0x0F || group.m_elementCount > CECTProbeGroup::kMaxElements) return false;
    elements += group.m_elementCount;
    for (size_t e = 0; e < group.m_elementCount; ++e) {
      const CECTProbeElement& element = group.m_elements[e];
      const bool fits = m_elementWordLayout == 0
                            ? element.m_codeA <= 0x07 && element.m_codeB <= 0x07 && element.m_codeD <= 0x07
                            : element.m_codeC <= 0x03;
      if (!fits) return false;
    }
  }
  return elements <= kRecordSlots;
}

bool CECTProbeInformation::MembersToStruct() {
  // A probe the record cannot hold whole is not written in part.
  if (!MembersFitTheRecord()) return false;
  fileformats::Record& r = m_record.bytes;
  // Unused slots stay zero, and the group number 0 this leaves in them is what makes
  // StructToMembers pass over them.
  r.fill(0);
  fileformats::SetText(r, kModel, m_model);
  fileformats::SetText(r, kSerialNumber, m_serialNumber);
  Put16(r, kLayout, static_cast<uint16_t>(m_elementWordLayout));
  size_t n = 0;
  uint32_t fourBitCodes = 0;
  for (size_t g = 0; g < m_groupCount; ++g) {
    const CECTProbeGroup& group = m_groups[g];
    Put8(r, kGroupByteCodes + g, group.m_byteCode);
    fourBitCodes |= static_cast<uint32_t>(group.m_fourBitCode) << (4 * g);
    Put32(r, kLowerFrequencies + 4 * g, Truncated(group.m_lowerFrequency));
    Put32(r, kHigherFrequencies + 4 * g, Truncated(group.m_higherFrequency));
    // n runs on across the groups, so slots fill without gaps: with groups of 3 and 2 elements,
    // the second group takes slots 3 and 4.
    for (size_t e = 0; e < group.m_elementCount; ++e, ++n) {
      const CECTProbeElement& element = group.m_elements[e];
      uint16_t word = static_cast<uint16_t>(((g + 1) << kGroupShift) & kGroupField);
      word |= element.m_firstFlag & kFirstFlag;
      word |= (element.m_secondFlag & 1) != 0 ? kSecondFlag : 0;
      if (m_elementWordLayout == 0) {
        word |= static_cast<uint16_t>(element.m_codeD << 11);
        word |= static_cast<uint16_t>(element.m_codeB << 4);
        word |= static_cast<uint16_t>(element.m_codeA << 1);
      } else {
        word |= static_cast<uint16_t>(element.m_codeC << 5);
      }
      Put16(r, kElementWords + 2 * n, word);
      Put16(r, kIndexOffsets + 2 * n, static_cast<uint16_t>(Truncated(element.m_indexOffset)));
      Put16(r, kScanOffsets + 2 * n, static_cast<uint16_t>(Truncated(element.m_scanOffset)));
    }
  }
  Put32(r, kGroupFourBitCodes, fourBitCodes);
  return true;
}

int CECTProbeInformation::ReadFile(const CString& path) {
  CFile file(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
  uint8_t version[kFileHeader];
  const UINT header = file.Read(version, sizeof version);
  decltype(m_record.bytes) bytes{};
  const UINT read = file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
  // A file shorter than its record is cut: it changes nothing.
  if (header != sizeof version || read != bytes.size()) return 0;
  m_record.bytes = bytes;
  StructToMembers();
  return 1;
}

int CECTProbeInformation::WriteFile(const CString& path) {
  CFile file(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::shareExclusive | CFile::typeBinary);
  if (!MembersToStruct()) return 0;
  file.Seek(static_cast<LONGLONG>(kFileHeader), CFile::begin);
  file.Write(m_record.bytes.data(), static_cast<UINT>(m_record.bytes.size()));
  file.Close();
  return 1;
}

// Hands out the record as rebuilt from the members; the caller's buffer stays untouched when they
// do not fit.
int CECTProbeInformation::ReadInternalProbeID(stECTProbeID* record) {
  if (record == nullptr || !MembersToStruct()) return 0;
  std::memcpy(record, &m_record, sizeof m_record);
  return 1;
}

// Takes the caller's 512 bytes as they come and replaces the members, m_thirdText included, which
// ends up empty because the record has no place for it.
int CECTProbeInformation::WriteInternalProbeID(stECTProbeID* record) {
  if (record == nullptr) return 0;
  std::memcpy(&m_record, record, sizeof m_record);
  StructToMembers();
  return 1;
}
