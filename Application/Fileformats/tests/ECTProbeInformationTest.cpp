// Eddy-current probe records and files: element words decoded and coded bit by bit against words
// worked by hand, the group tables at their offsets, the file's version word and tail left alone
// by a write, damaged slots skipped and contents the record cannot hold refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Application/Fileformats/CECTProbeInformation.h"
#include "Application/Fileformats/tests/RecordFileTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/Exceptions.h"

namespace {

using recordtest::GetLE;
using recordtest::PutLE;

// Three tables of 64 two-byte slots follow one another: 0x07A + 128 = 0x0FA, 0x0FA + 128 = 0x17A,
// and the last ends at 0x1FA. The same slot number in each belongs to one element.
constexpr size_t kWords = 0x07A;
constexpr size_t kScan = 0x0FA;
constexpr size_t kIndex = 0x17A;

// Copies at most 512 bytes; a shorter input leaves the rest of the record zero.
stECTProbeID Record(const std::vector<uint8_t>& bytes) {
  stECTProbeID record{};
  std::memcpy(record.bytes.data(), bytes.data(), bytes.size() < 512 ? bytes.size() : 512);
  return record;
}

std::vector<uint8_t> Bytes(const stECTProbeID& record) { return {record.bytes.begin(), record.bytes.end()}; }

// Despite its name, WriteInternalProbeID goes from the record into the object; ReadInternalProbeID
// in Packed goes from the object into the record.
CECTProbeInformation Unpacked(std::vector<uint8_t> bytes) {
  bytes.resize(512, 0);
  stECTProbeID record = Record(bytes);
  CECTProbeInformation probe;
  EXPECT_EQ(probe.WriteInternalProbeID(&record), 1);
  return probe;
}

// The record starts zeroed, so a byte that packing does not write shows up as 0 in the
// comparisons.
std::vector<uint8_t> Packed(CECTProbeInformation& probe) {
  stECTProbeID record{};
  EXPECT_EQ(probe.ReadInternalProbeID(&record), 1);
  return Bytes(record);
}

// The exception a file call raised, or none.
template <class Call>
bool RaisesFileException(Call call) {
  // MFC throws its exceptions as pointers, and the one who catches them must call Delete.
  // Exceptions of other types pass through and fail the test.
  try {
    call();
  } catch (CFileException* e) {
    e->Delete();
    return true;
  }
  return false;
}

TEST(ECTProbeInformationTest, AnEmptyRecordHasNoGroupAndNoElement) {
  CECTProbeInformation probe = Unpacked({});
  EXPECT_TRUE(probe.m_model.IsEmpty());
  EXPECT_TRUE(probe.m_serialNumber.IsEmpty());
  EXPECT_EQ(probe.m_groupCount, 0);
  // A zero word has group field 0, which names no group, so unused slots add no element.
  for (const CECTProbeGroup& group : probe.m_groups) EXPECT_EQ(group.m_elementCount, 0);
  // Constructed, a probe has one group of one element whose first flag is set.
  CECTProbeInformation fresh;
  EXPECT_EQ(fresh.m_groupCount, 1);
  EXPECT_EQ(fresh.m_groups[0].m_elementCount, 1);
  EXPECT_EQ(fresh.m_groups[0].m_elements[0].m_firstFlag, 1);
}

TEST(ECTProbeInformationTest, ElementWordsOfTheFirstLayoutDecode) {
  std::vector<uint8_t> bytes(512, 0);
  // The group field is bits 7 to 10, code A bits 1 to 3, the first flag bit 0 and the second flag
  // bit 14. So 0x0103 >> 7 = 2, (0x0103 >> 1) & 7 = 1, and bit 0 is set. In 0x4102 bit 0 is clear
  // and bit 14 is set.
  PutLE(bytes, kWords + 0, 0x0103, 2);  // group field 2, code A 1, first flag
  PutLE(bytes, kWords + 2, 0x4102, 2);  // group field 2, code A 1, second flag
  // Offset 2 is slot 1, so the scan offset belongs to the second element, while the index offset
  // below goes to slot 0.
  PutLE(bytes, kScan + 2, 125, 2);
  PutLE(bytes, kIndex + 0, 30, 2);
  // Each frequency table has four bytes for each of eight groups, the lower limits from 0x02E and
  // the higher ones from 0x04E.
  PutLE(bytes, 0x02E + 4, 5000, 4);  // group index 1: 50 kHz to 300 kHz
  PutLE(bytes, 0x04E + 4, 30000, 4);
  // One byte per group, so the eight bytes from 0x072 end where the element words begin.
  bytes[0x072 + 1] = 0xA5;
  // Four bits per group, lowest group first: group index g is at bit 4 * g, so index 1 reads (0x70
  // >> 4) & 15 = 7.
  PutLE(bytes, 0x06E, 0x70, 4);  // group 1's four-bit code 7
  CECTProbeInformation probe = Unpacked(bytes);
  // Both slots name the same group, so the count is 1. The group itself is found at its field
  // minus one, index 1, and index 0 stays empty.
  EXPECT_EQ(probe.m_groupCount, 1);
  EXPECT_EQ(probe.m_groups[0].m_elementCount, 0);
  const CECTProbeGroup& group = probe.m_groups[1];
  ASSERT_EQ(group.m_elementCount, 2);
  EXPECT_EQ(group.m_lowerFrequency, 5000.0);
  EXPECT_EQ(group.m_higherFrequency, 30000.0);
  EXPECT_EQ(group.m_byteCode, 0xA5);
  EXPECT_EQ(group.m_fourBitCode, 7);
  EXPECT_EQ(group.m_elements[0].m_firstFlag, 1);
  EXPECT_EQ(group.m_elements[0].m_codeA, 1);
  EXPECT_EQ(group.m_elements[0].m_secondFlag, 0u);
  EXPECT_EQ(group.m_elements[0].m_indexOffset, 30.0);
  EXPECT_EQ(group.m_elements[1].m_firstFlag, 0);
  EXPECT_EQ(group.m_elements[1].m_codeA, 1);
  EXPECT_EQ(group.m_elements[1].m_secondFlag, 1u);
  EXPECT_EQ(group.m_elements[1].m_scanOffset, 125.0);
}

TEST(ECTProbeInformationTest, ElementWordsCodeBackBitForBit) {
  // The layout word at 0x004 decides how the middle bits are read. In 0x00E1 bits 5 and 6 are code
  // C 3 under layout 1; under layout 0 bits 4 to 6 would give code B 6 instead.
  struct Case {
    uint16_t layout;
    uint16_t word;
    int codeA, codeB, codeC, codeD;
  };
  // 0x00E1: group field 1, code C 3 (bits 5-6), first flag. 0x38F1: field 1, code D 7, code B 7
  // (bit 4 to 6), code A 0, first flag. 0x40FE: field 1, second flag, code B 7, code A 7.
  const Case cases[] = {
      {1, 0x00E1, 0, 0, 3, 0},
      {0, 0x38F1, 0, 7, 0, 7},
      {0, 0x40FE, 7, 7, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(512, 0);
    PutLE(bytes, 0x004, c.layout, 2);
    PutLE(bytes, kWords, c.word, 2);
    CECTProbeInformation probe = Unpacked(bytes);
    ASSERT_EQ(probe.m_groupCount, 1) << c.word;
    const CECTProbeElement& element = probe.m_groups[0].m_elements[0];
    EXPECT_EQ(element.m_codeA, c.codeA) << c.word;
    EXPECT_EQ(element.m_codeB, c.codeB) << c.word;
    EXPECT_EQ(element.m_codeC, c.codeC) << c.word;
    EXPECT_EQ(element.m_codeD, c.codeD) << c.word;
    // Packing has to use the layout that was unpacked, or the codes would land in other bits and
    // the word would differ.
    EXPECT_EQ(GetLE(Packed(probe), kWords, 2), c.word) << c.word;
  }
}

TEST(ECTProbeInformationTest, PackingPlacesEveryGroupFieldAtItsOffset) {
  CECTProbeInformation probe;
  probe.m_model = u"EC-4X";
  probe.m_serialNumber = u"S-0042";
  probe.m_elementWordLayout = 0;
  probe.m_groupCount = 4;
  // A constructed probe already has an element in its first group; it is cleared so that slot 0 is
  // left for group index 3.
  for (int g = 0; g < 4; ++g) probe.m_groups[g].m_elementCount = 0;
  probe.m_groups[3].m_fourBitCode = 9;
  probe.m_groups[3].m_byteCode = 0x3C;
  probe.m_groups[3].m_lowerFrequency = 12345.9;  // truncated toward zero
  probe.m_groups[3].m_higherFrequency = 99999.0;
  probe.m_groups[3].m_elementCount = 1;
  probe.m_groups[3].m_elements[0].m_indexOffset = 250.7;
  probe.m_groups[3].m_elements[0].m_scanOffset = 40.0;
  const std::vector<uint8_t> bytes = Packed(probe);
  // Building a string from the pointer stops at the first zero byte, so this also checks that the
  // model is terminated in its field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0x006])), "EC-4X");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[0x01A])), "S-0042");
  EXPECT_EQ(GetLE(bytes, 0x06E, 4), 0x9000u);  // bits 12 to 15: 1001
  EXPECT_EQ(bytes[0x072 + 3], 0x3C);
  // Group index 3 is 3 * 4 = 12 bytes into each frequency table. The fraction of 12345.9 is
  // dropped, not rounded to 12346; 250.7 becomes 250 below in the same way.
  EXPECT_EQ(GetLE(bytes, 0x02E + 12, 4), 12345u);
  EXPECT_EQ(GetLE(bytes, 0x04E + 12, 4), 99999u);
  // The only element lands in slot 0: group field 4, first flag.
  EXPECT_EQ(GetLE(bytes, kWords, 2), 0x0201u);
  EXPECT_EQ(GetLE(bytes, kIndex, 2), 250u);
  EXPECT_EQ(GetLE(bytes, kScan, 2), 40u);
  // The slot after the last element has a zero word, which unpacking takes as empty.
  EXPECT_EQ(GetLE(bytes, kWords + 2, 2), 0u);
  EXPECT_EQ(GetLE(bytes, 0x000, 4), 0u);
  // The element tables end at 0x1FA, and the bytes from there to the end of the record stay zero.
  for (size_t i = 0x1FA; i < 512; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(ECTProbeInformationTest, InterleavedSlotsComeBackOrderedByGroup) {
  std::vector<uint8_t> bytes(512, 0);
  // With the first flag in bit 0, the words are (1 << 7) + 1 = 0x0081 and (2 << 7) + 1 = 0x0101.
  const uint16_t words[] = {0x0081, 0x0101, 0x0081};  // groups 1, 2, 1
  const uint16_t index[] = {10, 20, 30};
  for (size_t i = 0; i < 3; ++i) {
    PutLE(bytes, kWords + 2 * i, words[i], 2);
    PutLE(bytes, kIndex + 2 * i, index[i], 2);
  }
  CECTProbeInformation probe = Unpacked(bytes);
  EXPECT_EQ(probe.m_groupCount, 2);
  // Elements are stored by group in the object, so packing writes the index offsets 10, 20, 30
  // back as 10, 30, 20. Order within a group is kept, slot numbers are not; the offsets must move
  // together with their words.
  const std::vector<uint8_t> packed = Packed(probe);
  EXPECT_EQ(GetLE(packed, kWords + 0, 2), 0x0081u);
  EXPECT_EQ(GetLE(packed, kWords + 2, 2), 0x0081u);
  EXPECT_EQ(GetLE(packed, kWords + 4, 2), 0x0101u);
  EXPECT_EQ(GetLE(packed, kIndex + 0, 2), 10u);
  EXPECT_EQ(GetLE(packed, kIndex + 2, 2), 30u);
  EXPECT_EQ(GetLE(packed, kIndex + 4, 2), 20u);
}

TEST(ECTProbeInformationTest, WhatTheRecordCannotHoldStaysOutOfIt) {
  // A slot naming group 9 or more points past the record's eight group tables: it is skipped.
  std::vector<uint8_t> bytes(512, 0);
  PutLE(bytes, kWords, 0x0481, 2);      // group field 9
  PutLE(bytes, kWords + 2, 0x0781, 2);  // group field 15
  PutLE(bytes, kWords + 4, 0x0401, 2);  // group field 8, the last the record has
  // The top four bits belong to group index 7, the last one: 0xB0000000 >> 28 = 0x0B.
  PutLE(bytes, 0x06E, 0xB0000000u, 4);
  CECTProbeInformation damaged = Unpacked(bytes);
  EXPECT_EQ(damaged.m_groupCount, 1);
  EXPECT_EQ(damaged.m_groups[7].m_elementCount, 1);
  EXPECT_EQ(damaged.m_groups[7].m_fourBitCode, 0x0B);
  // Group field 9 would have landed at index 8, so this shows that the slot was dropped and not
  // stored past the eight groups.
  EXPECT_EQ(damaged.m_groups[8].m_elementCount, 0);

}

TEST(ECTProbeInformationTest, APackingTheRecordCannotHoldIsRefused) {
  // Each row changes one thing in a probe that fills the record exactly, 8 * 8 = 64 elements. Nine
  // in the last group make 7 * 8 + 9 = 65. Codes A, B and D have three bits and end at 7, code C
  // has two and ends at 3, the group code has four and ends at 15.
  struct Case {
    const char* name;
    std::function<void(CECTProbeInformation&)> change;
    bool packed;
  } cases[] = {
      {"eight groups of eight elements", [](CECTProbeInformation&) {}, true},
      {"a ninth group", [](CECTProbeInformation& p) { p.m_groupCount = 9; }, false},
      {"a 65th element", [](CECTProbeInformation& p) { p.m_groups[7].m_elementCount = 9; }, false},
      {"65 elements in one group", [](CECTProbeInformation& p) { p.m_groups[0].m_elementCount = 65; }, false},
      {"a group code of 16", [](CECTProbeInformation& p) { p.m_groups[2].m_fourBitCode = 16; }, false},
      {"code A of 8", [](CECTProbeInformation& p) { p.m_groups[1].m_elements[3].m_codeA = 8; }, false},
      {"code B of 8", [](CECTProbeInformation& p) { p.m_groups[1].m_elements[3].m_codeB = 8; }, false},
      {"code D of 8", [](CECTProbeInformation& p) { p.m_groups[1].m_elements[3].m_codeD = 8; }, false},
      {"code C of 4 in the other layout",
       [](CECTProbeInformation& p) {
         p.m_elementWordLayout = 1;
         p.m_groups[0].m_elements[0].m_codeC = 4;
       },
       false},
      // A code the layout does not store is not looked at.
      {"code A of 8 in the other layout",
       [](CECTProbeInformation& p) {
         // Layout 1 has no code A in its word, so a value too large for it cannot damage anything
         // and packing succeeds.
         p.m_elementWordLayout = 1;
         p.m_groups[0].m_elements[0].m_codeA = 8;
       },
       true},
      {"an element past the count", [](CECTProbeInformation& p) { p.m_groups[0].m_elements[9].m_codeA = 8; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CECTProbeInformation probe;
    probe.m_groupCount = 8;
    for (CECTProbeGroup& group : probe.m_groups) group.m_elementCount = 8;
    c.change(probe);
    stECTProbeID record{};
    // The fill makes a partial write visible: a refused packing must leave all 512 bytes as they
    // were, so the checks have to come before the caller's record is touched.
    record.bytes.fill(0xA5);
    EXPECT_EQ(probe.ReadInternalProbeID(&record), c.packed ? 1 : 0);
    if (c.packed) {
      // Slot 63 is the last one, and (8 << 7) + 1 = 0x0401 shows that the last group reaches it.
      EXPECT_EQ(GetLE(Bytes(record), kWords + 2 * 63, 2), 0x0401u);  // slot 63: group field 8
    } else {
      // Nothing of it reached the caller's record.
      for (size_t i = 0; i < 512; ++i) ASSERT_EQ(record.bytes[i], 0xA5) << i;
    }
  }
  // Nor the file.
  platform::TemporaryRoot root;
  // The file exists with its full length, so the refusal below comes from the ten groups and not
  // from the file.
  std::vector<uint8_t> file(2 + 512, 0x5A);
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\big.ecp", file));
  CECTProbeInformation big;
  big.m_groupCount = 10;
  EXPECT_EQ(big.WriteFile(u"\\Temp\\big.ecp"), 0);
  EXPECT_EQ(recordtest::ReadBytes(u"\\Temp\\big.ecp"), file);
}

TEST(ECTProbeInformationTest, NullRecordsAreRefused) {
  CECTProbeInformation probe;
  EXPECT_EQ(probe.ReadInternalProbeID(nullptr), 0);
  EXPECT_EQ(probe.WriteInternalProbeID(nullptr), 0);
}

TEST(ECTProbeInformationTest, FilesKeepTheirVersionWordAndTail) {
  platform::TemporaryRoot root;
  std::vector<uint8_t> file(2 + 512 + 3, 0);
  // A version other than 1 shows that writing leaves the word as found and does not put in a fixed
  // one.
  PutLE(file, 0, 2, 2);
  std::memcpy(&file[2 + 0x006], "PANCAKE", 7);
  PutLE(file, 2 + kWords, 0x0081, 2);
  PutLE(file, 2 + kScan, 77, 2);
  // The record ends at 2 + 512 = 514, so these three bytes lie behind it.
  file[514] = 'E';
  file[515] = 'N';
  file[516] = 'D';
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\probe.ecp", file));

  CECTProbeInformation probe;
  ASSERT_EQ(probe.ReadFile(u"\\Temp\\probe.ecp"), 1);
  EXPECT_EQ(probe.m_model, CString(u"PANCAKE"));
  EXPECT_EQ(probe.m_groups[0].m_elements[0].m_scanOffset, 77.0);
  // Only the object changes between reading and writing; the new serial number must reach the file
  // while the bytes around the record stay.
  probe.m_serialNumber = u"N-1";
  ASSERT_EQ(probe.WriteFile(u"\\Temp\\probe.ecp"), 1);
  const std::vector<uint8_t> written = recordtest::ReadBytes(u"\\Temp\\probe.ecp");
  ASSERT_EQ(written.size(), file.size());
  EXPECT_EQ(GetLE(written, 0, 2), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&written[2 + 0x01A])), "N-1");
  EXPECT_EQ(std::string(written.end() - 3, written.end()), "END");

  // A short file is refused and changes nothing.
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\short.ecp", {1, 0, 'A', 'B'}));
  CECTProbeInformation shortProbe;
  // Three is not the constructed value of 1, so a refused read that reset the object would be
  // noticed.
  shortProbe.m_groupCount = 3;
  EXPECT_EQ(shortProbe.ReadFile(u"\\Temp\\short.ecp"), 0);
  EXPECT_EQ(shortProbe.m_groupCount, 3);
  EXPECT_TRUE(shortProbe.m_model.IsEmpty());
}

TEST(ECTProbeInformationTest, MissingFilesRaiseAndNothingIsMade) {
  platform::TemporaryRoot root;
  CECTProbeInformation probe;
  // A missing file raises an exception, while a short one only answers 0, so callers have to
  // handle both ways of failing.
  EXPECT_TRUE(RaisesFileException([&] { probe.ReadFile(u"\\Temp\\absent.ecp"); }));
  EXPECT_TRUE(RaisesFileException([&] { probe.WriteFile(u"\\Temp\\absent.ecp"); }));
  // Writing needs a file that is already there: it raises for a missing one and does not create
  // it.
  EXPECT_EQ(GetFileAttributes(u"\\Temp\\absent.ecp"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
