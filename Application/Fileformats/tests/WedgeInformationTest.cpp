// Wedge files of both kinds: the bytes written checked at the offsets of the file layout, older
// records and older record versions brought up to date, and a cut phased-array file reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Fileformats/CUT_PAWedgeInformation.h"
#include "Application/Fileformats/CUT_UTWedgeInformation.h"
#include "Application/Fileformats/tests/RecordFileTestSupport.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using recordtest::GetLE;
using recordtest::PutDouble;
using recordtest::PutLE;
using recordtest::PutWide;

// Builds wedge files in memory or through Write, passes them to the two wedge classes, and checks
// both the raw bytes and the values the getters return. A file is a two-byte version word followed
// by the record, so offsets are written as 2 plus the place in the record. Tests that use paths
// first create a TemporaryRoot, which must outlive the file calls; the others hand their bytes
// straight to ReadBytes. This helper supplies the oldest layout, with wide texts and doubles.
std::vector<uint8_t> OlderWedgeFile(double orientation) {
  // The last double starts at 0x628 and ends at 0x630, which is 1584, so the fields reach exactly
  // to the end of the record. The zero fill also terminates the texts, since PutWide adds no
  // terminator.
  std::vector<uint8_t> bytes(2 + 1584, 0);
  PutLE(bytes, 0, 1, 2);
  PutWide(bytes, 2 + 0x000, u"OLD-SERIAL");
  PutWide(bytes, 2 + 0x400, u"OLD-MODEL");
  PutDouble(bytes, 2 + 0x600, 0.012);   // primary offset, opposite sign
  PutDouble(bytes, 2 + 0x608, 0.003);
  PutDouble(bytes, 2 + 0x610, 0.008);
  PutDouble(bytes, 2 + 0x618, 2330.0);
  PutDouble(bytes, 2 + 0x620, 36.14);
  PutDouble(bytes, 2 + 0x628, orientation);
  return bytes;
}

// Collects message box texts in place of a user. Answer is static because it is passed as a plain
// function pointer; the log it fills arrives through context.
struct MessageLog {
  std::vector<std::u16string> texts;
  static int Answer(LPCWSTR text, LPCWSTR, UINT type, void* context) {
    static_cast<MessageLog*>(context)->texts.push_back(std::u16string(text) + u"|" + (type == MB_OK ? u"OK" : u"?"));
    return IDOK;
  }
};

TEST(WedgeInformationTest, PhasedArrayFileHoldsTheFieldsAtTheirOffsets) {
  platform::TemporaryRoot root;
  CUT_PAWedgeInformation wedge;
  // Starts as an error so that the check for eStructErrorNone proves SetAll wrote the result.
  EStructError error = eStructErrorTextCut;
  wedge.SetAll(CString(u"SA10-N55S"), CString(u"W-77"), 36.14, eWedgeOrientationReverse, -0.0155, 0.003,
               0.0080009, 5900.0, &error);
  EXPECT_EQ(error, eStructErrorNone);
  ASSERT_EQ(wedge.Write(CString(u"\\Temp\\w.tpw")), 1);
  const std::vector<uint8_t> bytes = recordtest::ReadBytes(u"\\Temp\\w.tpw");
  ASSERT_EQ(bytes.size(), 514u);
  // Two words in one check: the file version 3, then the record's own version 3.
  EXPECT_EQ(GetLE(bytes, 0, 4), 0x00030003u);  // 03 00 03 00
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x002])), "SA10-N55S");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x016])), "W-77");
  EXPECT_EQ(GetLE(bytes, 2 + 0x02A, 4), 361u);             // 36.14° in tenths, rounded
  // 0.0080009 m is 8000.9 µm, and the fraction is dropped, where rounding would give 8001.
  EXPECT_EQ(GetLE(bytes, 2 + 0x037, 4), 8000u);            // height truncated
  EXPECT_EQ(GetLE(bytes, 2 + 0x043, 4), 5900000u);         // mm/s
  // 5900 m/s is 5900000000 µm/s, more than 32 bits hold, so this field keeps only the low part,
  // 1605032704. The mm/s field holds the whole value, and the velocity read back below is still
  // 5900.
  EXPECT_EQ(GetLE(bytes, 2 + 0x03B, 4), 5900000000u & 0xFFFFFFFFu);
  EXPECT_EQ(GetLE(bytes, 2 + 0x047, 4), 0u);               // reverse
  // GetLE returns the bits unsigned, so the negative offset is compared as its 32-bit two's
  // complement pattern.
  EXPECT_EQ(GetLE(bytes, 2 + 0x04B, 4), static_cast<uint32_t>(-15500));
  EXPECT_EQ(GetLE(bytes, 2 + 0x04F, 4), 3000u);

  CUT_PAWedgeInformation back;
  ASSERT_EQ(back.Read(CString(u"\\Temp\\w.tpw")), 1);
  EXPECT_EQ(back.GetModel(), CString(u"SA10-N55S"));
  // The record holds tenths of a degree, so 36.14 comes back as 36.1.
  EXPECT_DOUBLE_EQ(back.GetAngle(), 36.1);
  EXPECT_DOUBLE_EQ(back.GetVelocity(), 5900.0);
  EXPECT_EQ(back.GetOrientation(), eWedgeOrientationReverse);
  EXPECT_DOUBLE_EQ(back.GetPrimaryOffset(), -0.0155);
  EXPECT_DOUBLE_EQ(back.GetHeight(), 0.008);
}

TEST(WedgeInformationTest, DefaultPhasedArrayWedge) {
  platform::TemporaryRoot root;
  CUT_PAWedgeInformation wedge;
  ASSERT_EQ(wedge.Write(CString(u"\\Temp\\d.tpw")), 1);
  CUT_PAWedgeInformation back;
  // Moves the velocity off its default, so that 2330 below can only have come from the file.
  back.SetVelocity(1.0);
  ASSERT_EQ(back.Read(CString(u"\\Temp\\d.tpw")), 1);
  EXPECT_EQ(back.GetModel(), CString(u"Custom"));
  EXPECT_DOUBLE_EQ(back.GetVelocity(), 2330.0);
  EXPECT_EQ(back.GetOrientation(), eWedgeOrientationNormal);
  EXPECT_DOUBLE_EQ(back.GetPrimaryOffset(), 0.0);
  EXPECT_DOUBLE_EQ(back.GetSecondaryOffset(), 0.0);
  EXPECT_DOUBLE_EQ(back.GetHeight(), 0.0);
}

TEST(WedgeInformationTest, OlderFileIsConverted) {
  struct Case {
    double orientation;
    E_WEDGE_ORIENTATION expected;
  };
  // 180 and 270 degrees mean reverse. An angle between the quarter turns, such as 45, falls back
  // to normal, yet 270.9 still counts as reverse.
  const Case cases[] = {{0.0, eWedgeOrientationNormal},    {90.0, eWedgeOrientationNormal},
                        {180.0, eWedgeOrientationReverse}, {270.0, eWedgeOrientationReverse},
                        {45.0, eWedgeOrientationNormal},   {270.9, eWedgeOrientationReverse}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = OlderWedgeFile(c.orientation);
    CUT_PAWedgeInformation wedge;
    ASSERT_EQ(wedge.ReadBytes(bytes.data(), bytes.size()), 1);
    EXPECT_EQ(wedge.GetOrientation(), c.expected) << c.orientation;
    EXPECT_EQ(wedge.GetModel(), CString(u"OLD-MODEL"));
    EXPECT_EQ(wedge.GetSerialNumber(), CString(u"OLD-SERIAL"));
    // The older layout stores this offset with the opposite sign, so 0.012 in the file becomes
    // -0.012; the secondary offset keeps its sign.
    EXPECT_DOUBLE_EQ(wedge.GetPrimaryOffset(), -0.012);
    EXPECT_DOUBLE_EQ(wedge.GetSecondaryOffset(), 0.003);
    EXPECT_DOUBLE_EQ(wedge.GetHeight(), 0.008);
    EXPECT_DOUBLE_EQ(wedge.GetVelocity(), 2330.0);
    EXPECT_DOUBLE_EQ(wedge.GetAngle(), 36.1);
  }
}

TEST(WedgeInformationTest, OlderRecordVersionsAreBroughtUpToDate) {
  std::vector<uint8_t> bytes(514, 0);
  PutLE(bytes, 0, 2, 2);
  // Record version 1: the velocity in µm/s is the one that counts.
  PutLE(bytes, 2 + 0x000, 1, 2);
  // 3240000000 µm/s is 3240 m/s. The number is above 2147483647, so it comes out right only when
  // read as unsigned.
  PutLE(bytes, 2 + 0x03B, 3240000000u, 4);
  // A decoy: taken as mm/s, it would give 0.001 m/s.
  PutLE(bytes, 2 + 0x043, 1, 4);
  CUT_PAWedgeInformation wedge;
  ASSERT_EQ(wedge.ReadBytes(bytes.data(), bytes.size()), 1);
  EXPECT_DOUBLE_EQ(wedge.GetVelocity(), 3240.0);

  // Record version 2: the orientation code and the primary offset of opposite sign.
  struct Case {
    uint8_t code;
    uint32_t expected;
  };
  // Codes 0 and 1 become 1 (normal), 2 and 3 become 0 (reverse). An unknown code such as 7 leaves
  // the orientation field as it was, here the 0x55 put there below.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 0}, {3, 0}, {7, 0x55}};
  for (const Case& c : cases) {
    PutLE(bytes, 2 + 0x000, 2, 2);
    bytes[2 + 0x02E] = c.code;
    PutLE(bytes, 2 + 0x02F, 12000, 4);
    PutLE(bytes, 2 + 0x047, 0x55, 4);
    ASSERT_EQ(wedge.ReadBytes(bytes.data(), bytes.size()), 1);
    // Bytes() starts at the record, without the version word, so the offset has no added 2.
    EXPECT_EQ(GetLE(std::vector<uint8_t>(wedge.Bytes().begin(), wedge.Bytes().end()), 0x047, 4), c.expected)
        << int{c.code};
    EXPECT_DOUBLE_EQ(wedge.GetPrimaryOffset(), -0.012);
  }
}

TEST(WedgeInformationTest, CutPhasedArrayFileIsReportedAndChangesNothing) {
  platform::TemporaryRoot root;
  // The version word is valid, so only the length is wrong: 298 record bytes where 512 are
  // expected. The nonzero fill would show in the model if part of the record were copied.
  std::vector<uint8_t> bytes(300, 0x11);
  PutLE(bytes, 0, 3, 2);
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\cut.tpw", bytes));
  MessageLog log;
  platform::SetMessageBoxAnswerer(&MessageLog::Answer, &log);
  CUT_PAWedgeInformation wedge;
  wedge.SetModel(CString(u"Kept"), nullptr);
  EXPECT_EQ(wedge.Read(CString(u"\\Temp\\cut.tpw")), 0);
  // The answerer holds a pointer to the local log, so it is removed before the log goes out of
  // scope.
  platform::SetMessageBoxAnswerer(nullptr, nullptr);
  ASSERT_EQ(log.texts.size(), 1u);
  EXPECT_EQ(log.texts[0], u"Wedge file is probably corrupted. Information size read is less then expected.|OK");
  EXPECT_EQ(wedge.GetModel(), CString(u"Kept"));
}

TEST(WedgeInformationTest, UnknownVersionsFail) {
  CUT_PAWedgeInformation pa;
  CUT_UTWedgeInformation ut;
  // Tries the values just outside the known versions 1 to 3, and one with the top bit set, which
  // would be negative as a signed word.
  for (uint16_t version : {0, 4, 0x8000}) {
    std::vector<uint8_t> bytes(514, 0);
    PutLE(bytes, 0, version, 2);
    EXPECT_EQ(pa.ReadBytes(bytes.data(), bytes.size()), 0) << version;
    EXPECT_EQ(ut.ReadBytes(bytes.data(), bytes.size()), 0) << version;
  }
  // Version 2 is accepted for phased-array files but not for conventional ones.
  std::vector<uint8_t> two(514, 0);
  PutLE(two, 0, 2, 2);
  EXPECT_EQ(ut.ReadBytes(two.data(), two.size()), 0);
}

TEST(WedgeInformationTest, ConventionalFileHoldsTheFieldsAtTheirOffsets) {
  platform::TemporaryRoot root;
  CUT_UTWedgeInformation wedge;
  EStructError error = eStructErrorTextCut;
  wedge.SetAll(CString(u"ST1-45"), CString(u"U-9"), 45.0, 0.0000045, eUTWaveTypeShear, -0.0090009, &error);
  EXPECT_EQ(error, eStructErrorNone);
  ASSERT_EQ(wedge.Write(CString(u"\\Temp\\u.tuw")), 1);
  const std::vector<uint8_t> bytes = recordtest::ReadBytes(u"\\Temp\\u.tuw");
  ASSERT_EQ(bytes.size(), 514u);
  EXPECT_EQ(GetLE(bytes, 0, 4), 0x00010001u);  // 01 00 01 00
  EXPECT_EQ(GetLE(bytes, 2 + 0x02A, 4), 450u);
  // The delay is stored in nanoseconds: 0.0000045 s is 4500.
  EXPECT_EQ(GetLE(bytes, 2 + 0x02E, 4), 4500u);
  EXPECT_EQ(bytes[2 + 0x032], 1);
  // -9000.9 µm is cut toward zero to -9000; rounding down would give -9001.
  EXPECT_EQ(GetLE(bytes, 2 + 0x033, 4), static_cast<uint32_t>(-9000));

  CUT_UTWedgeInformation back;
  ASSERT_EQ(back.Read(CString(u"\\Temp\\u.tuw")), 1);
  EXPECT_EQ(back.GetModel(), CString(u"ST1-45"));
  EXPECT_EQ(back.GetSerialNumber(), CString(u"U-9"));
  EXPECT_DOUBLE_EQ(back.GetProbeDelay(), 0.0000045);
  EXPECT_EQ(back.GetWaveType(), eUTWaveTypeShear);
  EXPECT_DOUBLE_EQ(back.GetReferencePoint(), -0.009);
}

TEST(WedgeInformationTest, WaveTypeOutsideTheTwoKindsIsLongitudinal) {
  CUT_UTWedgeInformation wedge;
  // Set to shear first, so the test shows that 2 changes the type to longitudinal and is not
  // merely ignored.
  wedge.SetWaveType(eUTWaveTypeShear);
  wedge.SetWaveType(2);
  EXPECT_EQ(wedge.GetWaveType(), eUTWaveTypeLongitudinal);
}

TEST(WedgeInformationTest, SetAllStopsAtATextThatDoesNotFit) {
  CUT_UTWedgeInformation wedge;
  wedge.SetAngle(10.0);
  EStructError error = eStructErrorNone;
  wedge.SetAll(CString(u"M"), CString(u"A-serial-number-too-long"), 60.0, 0.0, eUTWaveTypeShear, 0.0, &error);
  EXPECT_EQ(error, eStructErrorTextCut);
  EXPECT_EQ(wedge.GetModel(), CString(u"M"));
  // The text is cut to the 20 characters the field holds and stays stored, although SetAll reports
  // the error.
  EXPECT_EQ(wedge.GetSerialNumber(), CString(u"A-serial-number-too-"));
  // The angle comes after the serial number in SetAll, so it keeps 10 and never becomes 60.
  EXPECT_DOUBLE_EQ(wedge.GetAngle(), 10.0);
}

}  // namespace
