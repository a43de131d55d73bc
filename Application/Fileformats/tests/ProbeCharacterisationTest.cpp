// Probe characterisation files: the bytes written checked at their offsets, the 16-bit frequency
// and percentage fields, older record versions brought up to date and the older record converted.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Application/Fileformats/CUTProbeCharacterisation2.h"
#include "Application/Fileformats/tests/RecordFileTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using recordtest::GetLE;
using recordtest::PutDouble;
using recordtest::PutLE;
using recordtest::PutWide;

// The tests check the record from both sides: values set through the class are looked up as raw
// bytes, and byte arrays built by hand are read back through the getters. A current file is a
// 2-byte file version followed by a 512-byte record that begins with its own record version.
// Offsets into a file are therefore written as 2 + the record offset, while offsets into Bytes(),
// which holds the record alone, go without the 2. File version 1 marks the older record of 1584
// bytes, which is converted on reading.
std::vector<uint8_t> RecordBytes(const CUTProbeCharacterisation2& c) {
  return std::vector<uint8_t>(c.Bytes().begin(), c.Bytes().end());
}

// Most numbers are stored as scaled integers: the gain in tenths (42.36 becomes 424), frequencies
// in kHz (5125000 becomes 5125) and percentages in hundredths (46.83 becomes 4683). The amplitude
// alone is stored here as a double.
TEST(ProbeCharacterisationTest, WrittenFileHoldsTheFieldsAtTheirOffsets) {
  platform::TemporaryRoot root;
  CUTProbeCharacterisation2 c;
  c.SetBlockName(CString(u"IIW-V1"));
  c.SetProcedureName(CString(u"P-17 rev. B"));
  c.SetReferenceGain(42.36);
  c.SetMaxFrequency(5125000.0);
  c.SetMinus6dbLowerFrequency(3900000.0);
  c.SetMinus6dbHigherFrequency(6300000.0);
  c.SetMinus6dbBandwidthPercent(46.83);
  c.SetAmplitudePeakGateA(81.25);
  ASSERT_EQ(c.Write(CString(u"\\Temp\\p.crs")), 1);
  const std::vector<uint8_t> bytes = recordtest::ReadBytes(u"\\Temp\\p.crs");
  ASSERT_EQ(bytes.size(), 514u);
  // One little-endian read covers both versions: the low half is file version 2, the high half
  // record version 4.
  EXPECT_EQ(GetLE(bytes, 0, 4), 0x00040002u);  // 02 00 04 00
  // The names are single-byte text in fields of 40 bytes (0x002 to 0x029, 0x02A to 0x051).
  // Building the string from a pointer relies on a NUL, which a name shorter than 40 characters
  // leaves in its field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x002])), "IIW-V1");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x02A])), "P-17 rev. B");
  EXPECT_EQ(GetLE(bytes, 2 + 0x052, 4), 424u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x056, 4), 3900u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x05A, 4), 5125u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x05E, 4), 6300u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x062, 4), 4683u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x08C, 8), 0x4054500000000000u);  // 81.25

  CUTProbeCharacterisation2 back;
  ASSERT_EQ(back.Read(CString(u"\\Temp\\p.crs")), 1);
  EXPECT_EQ(back.GetProcedureName(), CString(u"P-17 rev. B"));
  EXPECT_DOUBLE_EQ(back.GetMaxFrequency(), 5125000.0);
  // The second decimal is lost in the file, so 42.36 comes back as 42.4.
  EXPECT_NEAR(back.GetReferenceGain(), 42.4, 1e-9);
  EXPECT_DOUBLE_EQ(back.GetAmplitudePeakGateA(), 81.25);
}

TEST(ProbeCharacterisationTest, PercentagesAndFrequenciesKeepSixteenBits) {
  CUTProbeCharacterisation2 c;
  c.SetMinus20dbBandwidthPercent(12.349);
  c.SetMinus6dbBandwidthPercent(12.349);
  EXPECT_EQ(GetLE(RecordBytes(c), 0x084, 4), 1234u);  // truncated
  EXPECT_EQ(GetLE(RecordBytes(c), 0x062, 4), 1235u);  // rounded
  c.SetMinus20dbCenterFrequency(70000000.0);
  EXPECT_EQ(GetLE(RecordBytes(c), 0x07C, 4), 4464u);
  EXPECT_DOUBLE_EQ(c.GetMinus20dbCenterFrequency(), 4464000.0);
}

// A name of 40 characters fills its field and leaves no NUL, so the getter has to stop at the
// field's width. The empty procedure name shows that nothing ran over into the next field.
TEST(ProbeCharacterisationTest, NamesAreCutAtFortyCharacters) {
  CUTProbeCharacterisation2 c;
  c.SetBlockName(CString(u"0123456789012345678901234567890123456789XYZ"));
  EXPECT_EQ(c.GetBlockName(), CString(u"0123456789012345678901234567890123456789"));
  EXPECT_EQ(c.GetProcedureName(), CString(u""));
}

TEST(ProbeCharacterisationTest, OlderRecordVersionsAreBroughtUpToDate) {
  std::vector<uint8_t> bytes(514, 0);
  PutLE(bytes, 0, 2, 2);
  // Seven neighbouring fields get the same value, 0x1111 = 4369 kHz, so one expected number serves
  // the centre frequency and the bandwidth checked below.
  for (size_t at = 0x06C; at <= 0x084; at += 4) PutLE(bytes, 2 + at, 0x1111, 4);
  PutLE(bytes, 2 + 0x088, 7350, 4);
  PutDouble(bytes, 2 + 0x08C, 12.0);
  PutLE(bytes, 2 + 0x05A, 5000, 4);

  struct Case {
    uint16_t recordVersion;
    double centre;
    double amplitude;
  };
  // Record version 1 does not use the seven fields, so they read as 0. Versions 1 and 2 take the
  // amplitude from the integer at 0x088, 7350 hundredths = 73.5; version 3 already takes the
  // double at 0x08C.
  const Case cases[] = {{1, 0.0, 73.5}, {2, 0x1111 * 1000.0, 73.5}, {3, 0x1111 * 1000.0, 12.0}};
  for (const Case& c : cases) {
    PutLE(bytes, 2, c.recordVersion, 2);
    CUTProbeCharacterisation2 record;
    ASSERT_EQ(record.ReadBytes(bytes.data(), bytes.size()), 1);
    EXPECT_DOUBLE_EQ(record.GetMinus6dbCenterFrequency(), c.centre) << c.recordVersion;
    EXPECT_DOUBLE_EQ(record.GetMinus20dbBandwidthHz(), c.centre) << c.recordVersion;
    EXPECT_DOUBLE_EQ(record.GetAmplitudePeakGateA(), c.amplitude) << c.recordVersion;
    EXPECT_DOUBLE_EQ(record.GetMaxFrequency(), 5000000.0);
  }
}

// The older record holds wide texts and plain doubles with frequencies in Hz, and conversion
// rounds them to the current units: 38.25 becomes 38.3 and 40.005 becomes 40.01.
TEST(ProbeCharacterisationTest, OlderFileIsConverted) {
  std::vector<uint8_t> bytes(2 + 1584, 0);
  PutLE(bytes, 0, 1, 2);
  PutWide(bytes, 2 + 0x200, u"BLOCK-A");
  PutWide(bytes, 2 + 0x400, u"PROC-9");
  PutDouble(bytes, 2 + 0x600, 38.25);
  PutDouble(bytes, 2 + 0x608, 1800000.0);
  PutDouble(bytes, 2 + 0x610, 2250000.0);
  PutDouble(bytes, 2 + 0x618, 2700000.0);
  PutDouble(bytes, 2 + 0x620, 40.005);
  // The date is a count of days from 30 December 1899. Day 39000 is 10 October 2006, and the half
  // day is 12:00.
  PutDouble(bytes, 2 + 0x628, 39000.5);
  CUTProbeCharacterisation2 c;
  ASSERT_EQ(c.ReadBytes(bytes.data(), bytes.size()), 1);
  EXPECT_EQ(c.GetBlockName(), CString(u"BLOCK-A"));
  EXPECT_EQ(c.GetProcedureName(), CString(u"PROC-9"));
  EXPECT_NEAR(c.GetReferenceGain(), 38.3, 1e-9);
  EXPECT_DOUBLE_EQ(c.GetMinus6dbLowerFrequency(), 1800000.0);
  EXPECT_DOUBLE_EQ(c.GetMaxFrequency(), 2250000.0);
  EXPECT_DOUBLE_EQ(c.GetMinus6dbHigherFrequency(), 2700000.0);
  EXPECT_DOUBLE_EQ(c.GetMinus6dbBandwidthPercent(), 40.01);
  EXPECT_EQ(c.GetYear(), 2006);
  EXPECT_EQ(c.GetMonth(), 10);
  EXPECT_EQ(c.GetDay(), 10);
  EXPECT_EQ(c.GetHour(), 12);
  EXPECT_EQ(c.GetMinute(), 0);
}

TEST(ProbeCharacterisationTest, OtherVersionsAndMissingFilesFail) {
  platform::TemporaryRoot root;
  CUTProbeCharacterisation2 c;
  c.SetBlockName(CString(u"Kept"));
  for (uint16_t version : {0, 3, 0xFFFF}) {
    // The size is right, so only the version can cause the refusal. The filler 0x33 is the
    // character '3' and would show in the block name if any of it were copied.
    std::vector<uint8_t> bytes(514, 0x33);
    PutLE(bytes, 0, version, 2);
    EXPECT_EQ(c.ReadBytes(bytes.data(), bytes.size()), 0) << version;
  }
  EXPECT_EQ(c.Read(CString(u"\\Temp\\none.crs")), 0);
  EXPECT_EQ(c.GetBlockName(), CString(u"Kept"));
  // An older date that is no date keeps the record's own.
  std::vector<uint8_t> older(2 + 1584, 0);
  PutLE(older, 0, 1, 2);
  // A NaN cannot be turned into a date. The read still succeeds, and the year stays the one the
  // new record had before it.
  PutDouble(older, 2 + 0x628, std::numeric_limits<double>::quiet_NaN());
  CUTProbeCharacterisation2 fresh;
  const int year = fresh.GetYear();
  ASSERT_EQ(fresh.ReadBytes(older.data(), older.size()), 1);
  EXPECT_EQ(fresh.GetYear(), year);
}

}  // namespace
