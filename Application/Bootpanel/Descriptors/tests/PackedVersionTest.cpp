/*
 * Checks the packed 32-bit version and the CRC-32 functions, mostly through tables of inputs and
 * known results. Versions go from text to number and back, through a lenient parser and a strict
 * one, and are then compared and tested against ranges. The CRC is taken in one piece, in blocks
 * and from files, and the results must agree up to the final inversion that separates the two
 * forms.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Bootpanel/Descriptors/Crc32.h"
#include "Application/Bootpanel/Descriptors/PackedVersion.h"
#include "Application/Bootpanel/Descriptors/tests/DescriptorsTestSupport.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/WinError.h"

namespace {

// One text and its number, used for parsing and for formatting. "2.0B3T7" is kind 2, test flag 1,
// major 2, which make the top byte 0xA2, then 0x00, 0x03 and 0x07.
struct ParseCase {
  const char16_t* text;
  TPackedVersion packed;
};

// Bits 31-30 kind, 29 test, 28-24 major, 23-16 minor, 15-8 build, 7-0 test number.
const ParseCase kParses[] = {
    {u"1.2R5", 0xC1020500},   {u"2.0B3T7", 0xA2000307}, {u"1.0R0", 0xC1000000}, {u"1.1R0", 0xC1010000},
    {u"1.2R0", 0xC1020000},   {u"1.2D5", 0x41020500},   {u"31.255B255", 0x9FFFFF00},
    {u"1.2x5", 0xC1020500},   // another letter counts as R
    {u"1.2d5", 0xC1020500},   // so does a lower-case one
    {u"1.2R5T0", 0xE1020500}, // the T form sets the flag even for test number 0
    {u"abc", 0},              {u"", 0}, {u"1.2R", 0}, {u"1.2R5T", 0}, {u"1T.2R5", 0}, {u"1.", 0},
    {u"12", 0},
};

TEST(PackedVersion, ParsesTheTwoTextForms) {
  for (const ParseCase& c : kParses) {
    EXPECT_EQ(ParsePackedVersion(c.text), c.packed) << std::u16string(c.text).size();
  }
  EXPECT_EQ(ParsePackedVersion(nullptr), 0u);
}

// Kind 0 has no letter and is written as '?', so the number 0 gives "0.0?0".
TEST(PackedVersion, FormatsEveryKindAndTheTestForm) {
  const ParseCase formats[] = {
      {u"1.2R5", 0xC1020500}, {u"2.0B3T7", 0xA2000307}, {u"1.0D0", 0x41000000},
      {u"1.2?5", 0x01020500}, {u"31.255R255", 0xDFFFFF00}, {u"0.0?0", 0},
  };
  for (const ParseCase& c : formats) EXPECT_EQ(FormatPackedVersion(c.packed), CString(c.text));
}

// The strict rule: major 1 to 31, minor and build 0 to 255, test number 1 to 255, letters in
// either case, leading zeros allowed, nothing before or after. "1.2R5T0" fails here although
// ParsePackedVersion takes it.
TEST(PackedVersion, ValidatesVersionTexts) {
  const char16_t* valid[] = {u"1.2R5", u"31.255b255", u"2.0B3T7", u"2.0b3t255", u"1.0R0", u"1.0d0", u"01.002R003"};
  const char16_t* invalid[] = {
      u"0.1R1",     u"32.0R0",  u"1.256R0",   u"1.2R256", u"1.2R5T0", u"1.2R5T256", u"1.2RB5",
      u"1.2R5TT1",  u"12R5",    u"1.2X5",     u"1.R5",    u"1.2R",    u"R1.2",      u"1.2.3R4",
      u"",          u"1.2R5T",  u"1.2T5R3",   u" 1.2R5",  u"1.2R5 ",  u"-1.2R5",    u"1.2R99999999",
  };
  for (const char16_t* text : valid) {
    EXPECT_TRUE(IsValidVersionText(text)) << std::u16string(text).size();
  }
  for (const char16_t* text : invalid) {
    EXPECT_FALSE(IsValidVersionText(text)) << std::u16string(text).size();
    // 0 can stand for a refused text because a valid one has a major of at least 1 and so never
    // packs to 0.
    EXPECT_EQ(ParseVersionText(text), 0u);
  }
  EXPECT_FALSE(IsValidVersionText(nullptr));
}

// Here the case of the letter does not matter: "1.2d5" gives kind 1, 0x41020500, where
// ParsePackedVersion falls back to R and gives 0xC1020500.
TEST(PackedVersion, ParsesValidTextsInEitherCase) {
  const ParseCase cases[] = {
      {u"2.0b3t7", 0xA2000307}, {u"1.2d5", 0x41020500}, {u"1.2r5", 0xC1020500}, {u"31.255B255T1", 0xBFFFFF01},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(ParseVersionText(c.text), c.packed);
}

// Kind, test flag and test number must not count: 0xE1020503 ("1.2R5T3") equals 0x41020500
// ("1.2D5"), though the plain numbers differ.
TEST(PackedVersion, ComparesMajorMinorAndBuildOnly) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int expected;
  };
  const Case cases[] = {
      {u"1.2R5", u"1.2B5", 0},     {u"1.2R5T3", u"1.2D5", 0}, {u"1.3R0", u"1.2R255", 1},
      {u"1.2R4", u"1.2R5", -1},    {u"2.0R0", u"1.255R255", 1}, {u"1.0R0", u"1.0R0", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComparePackedVersions(ParsePackedVersion(c.a), ParsePackedVersion(c.b)), c.expected);
    // Swapping the operands must turn the sign, and equal versions stay 0.
    EXPECT_EQ(ComparePackedVersions(ParsePackedVersion(c.b), ParsePackedVersion(c.a)), -c.expected);
  }
  struct Range {
    const char16_t* version;
    const char16_t* minimum;
    const char16_t* maximum;
    bool inside;
  };
  // Both bounds belong to the range, and the comparison ignores the kind here too: "1.2R5T3" lies
  // within 1.2D5 to 1.2D5.
  const Range ranges[] = {
      {u"1.2R5T3", u"1.2D5", u"1.2D5", true}, {u"1.2R6", u"1.2D5", u"1.2D5", false},
      {u"1.2R4", u"1.2D5", u"1.2D5", false},  {u"1.2R4", u"1.1R0", u"1.3R0", true},
      {u"1.4R0", u"1.1R0", u"1.3R0", false},
  };
  for (const Range& r : ranges) {
    EXPECT_EQ(IsVersionInRange(ParsePackedVersion(r.version), ParsePackedVersion(r.minimum),
                               ParsePackedVersion(r.maximum)),
              r.inside);
  }
}

// Known answers of CRC-32/ISO-HDLC and CRC-32/JAMCRC (the check value is that of "123456789").
TEST(Crc32, GivesTheKnownAnswersOfBothForms) {
  struct Case {
    std::string data;
    DWORD standard;
  };
  const Case cases[] = {
      {"", 0x00000000},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Crc32Standard(c.data.data(), c.data.size()), c.standard) << c.data;
    // The JAM form is the standard one with all bits inverted: 0xCBF43926 becomes 0x340BC6D9, and
    // empty data gives 0xFFFFFFFF instead of 0.
    EXPECT_EQ(Crc32Jam(c.data.data(), c.data.size()), ~c.standard) << c.data;
  }
  EXPECT_EQ(Crc32Jam("123456789", 9), 0x340BC6D9u);
}

TEST(Crc32, StreamsAcrossBlocksWithTheResultOfOnePiece) {
  std::string data;
  for (int i = 0; i < 10000; ++i) data.push_back(static_cast<char>(i * 31 + 7));
  DWORD reg = kCrc32Start;
  // 10000 bytes make 30 blocks of 333 and a last one of 10, which the minimum keeps within the
  // data.
  for (size_t at = 0; at < data.size(); at += 333) {
    reg = Crc32Update(reg, data.data() + at, std::min<size_t>(333, data.size() - at));
  }
  // The running register has had no final inversion, so it equals the JAM form as it stands.
  EXPECT_EQ(reg, Crc32Jam(data.data(), data.size()));

  platform::TemporaryRoot root;
  descriptors_test::PutFile(u"\\Temp\\check.txt", "123456789");
  descriptors_test::PutFile(u"\\Temp\\large.bin", data);
  DWORD crc = 1;
  EXPECT_EQ(ComputeFileCrc32(u"\\Temp\\check.txt", crc), 0u);
  EXPECT_EQ(crc, 0xCBF43926u);
  EXPECT_EQ(ComputeFileCrc32(u"\\Temp\\large.bin", crc), 0u);
  // The file function gives the standard form, hence the inversion of the register.
  EXPECT_EQ(crc, ~reg);
  EXPECT_EQ(ComputeFileCrc32(u"\\Temp\\missing.bin", crc), DWORD{ERROR_FILE_NOT_FOUND});
  // A failure clears the result left by the previous call. As empty data also has CRC 0, only the
  // returned code tells the two apart.
  EXPECT_EQ(crc, 0u);
}

}  // namespace
