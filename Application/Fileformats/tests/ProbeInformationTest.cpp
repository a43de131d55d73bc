// Probe files of both kinds and the combined record: the bytes this code writes checked at the
// offsets of the file layout, older 1584-byte records converted, texts cut at their field, and the
// combined reader taking either kind by its extension.
#include <gtest/gtest.h>

#include <vector>

#include "Application/Fileformats/CUT_PAProbeInformation.h"
#include "Application/Fileformats/CUT_UTProbeInformation.h"
#include "Application/Fileformats/CUltrasoundProbeInformation.h"
#include "Application/Fileformats/tests/RecordFileTestSupport.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Text.h"

namespace {

using recordtest::GetLE;
using recordtest::PutDouble;
using recordtest::PutLE;
using recordtest::PutWide;

// An older probe record (file version 2) as the old software wrote it.
std::vector<uint8_t> OlderProbeFile(uint16_t version) {
  // The layout is a 2-byte file version and a record of 1584 bytes, with texts as 16-bit
  // characters in fields of 256. The zero fill ends each text with a NUL. The same bytes serve
  // both kinds of probe: the conventional test passes version 2, the phased-array test version 1.
  std::vector<uint8_t> bytes(2 + 1584, 0);
  PutLE(bytes, 0, version, 2);
  PutWide(bytes, 2 + 0x000, u"LEGACY-MODEL");
  PutWide(bytes, 2 + 0x200, u"SN-0042");
  PutDouble(bytes, 2 + 0x600, 2.25);     // MHz
  PutDouble(bytes, 2 + 0x608, 0.00635);  // m
  // The element count is a single byte. It and the pitch after it are checked only in the
  // phased-array test.
  bytes[2 + 0x624] = 64;
  PutDouble(bytes, 2 + 0x628, 0.0006);   // m
  return bytes;
}

// The comparison is with the local clock at the moment of the call, so call it straight after the
// record is made or converted.
void ExpectToday(int year, int month, int day) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(year, now.wYear);
  EXPECT_EQ(month, now.wMonth);
  EXPECT_EQ(day, now.wDay);
}

// The record stores whole numbers in small units: 0.0006 m becomes 600 µm, 5000000 Hz becomes 5000
// kHz and 0.0125 m becomes 12500 µm. In this record the version is at 0x002 and the type at 0x004,
// two bytes later than in the conventional record, so offsets cannot be carried from one to the
// other.
TEST(ProbeInformationTest, PhasedArrayFileHoldsTheFieldsAtTheirOffsets) {
  platform::TemporaryRoot root;
  CUT_PAProbeInformation probe;
  // Starts as an error, so that eStructErrorNone afterwards shows that SetAll wrote it.
  EStructError error = eStructErrorTextCut;
  probe.SetAll(3, CString(u"5L64-A2"), CString(u"Q1234"), 64, 0.0006, 5000000.0, 0.0125, &error);
  EXPECT_EQ(error, eStructErrorNone);
  ASSERT_EQ(probe.Write(CString(u"\\Temp\\probe.tpp")), 1);

  const std::vector<uint8_t> bytes = recordtest::ReadBytes(u"\\Temp\\probe.tpp");
  ASSERT_EQ(bytes.size(), 514u);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(bytes[1], 0x00);
  EXPECT_EQ(GetLE(bytes, 2 + 0x002, 2), 3u);   // record version
  EXPECT_EQ(GetLE(bytes, 2 + 0x004, 2), 3u);   // angle beam
  // The two texts have 20 bytes each, 0x008 to 0x01B and 0x01C to 0x02F. These are shorter, so a
  // NUL ends them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x008])), "5L64-A2");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x01C])), "Q1234");
  EXPECT_EQ(bytes[2 + 0x030], 64);
  EXPECT_EQ(bytes[2 + 0x031], 1);               // reserved, default 1
  EXPECT_EQ(GetLE(bytes, 2 + 0x032, 2), 600u);  // µm
  EXPECT_EQ(GetLE(bytes, 2 + 0x03C, 2), 5000u); // kHz
  EXPECT_EQ(GetLE(bytes, 2 + 0x170, 4), 12500u);

  // A new object, so the values can only come from the file. Apart from the frequency, which
  // equals the default of 5 MHz, the values checked here differ from the defaults.
  CUT_PAProbeInformation back;
  ASSERT_EQ(back.Read(CString(u"\\Temp\\probe.tpp")), 1);
  EXPECT_EQ(back.GetProbeType(), 3);
  EXPECT_EQ(back.GetProbeModel(), CString(u"5L64-A2"));
  EXPECT_EQ(back.GetProbeSerialNumber(), CString(u"Q1234"));
  EXPECT_EQ(back.GetElementQty(), 64u);
  EXPECT_DOUBLE_EQ(back.GetElementPitch(), 0.0006);
  EXPECT_DOUBLE_EQ(back.GetProbeFrequency(), 5000000.0);
  EXPECT_DOUBLE_EQ(back.GetReferencePoint(), 0.0125);
}

// Other tests lean on these defaults: 128 elements and 5 MHz show that SetAll stopped early, and
// the model "Custom" that a refused read changed nothing.
TEST(ProbeInformationTest, DefaultsAreThoseOfANewCustomProbe) {
  CUT_PAProbeInformation pa;
  EXPECT_EQ(pa.GetProbeType(), 1);
  EXPECT_EQ(pa.GetProbeModel(), CString(u"Custom"));
  EXPECT_EQ(pa.GetProbeSerialNumber(), CString(u""));
  EXPECT_EQ(pa.GetElementQty(), 128u);
  EXPECT_DOUBLE_EQ(pa.GetElementPitch(), 0.001);
  EXPECT_DOUBLE_EQ(pa.GetProbeFrequency(), 5000000.0);
  ExpectToday(pa.GetYear(), pa.GetMonth(), pa.GetDay());
  CUT_UTProbeInformation ut;
  EXPECT_EQ(ut.GetProbeType(), 0);
  EXPECT_DOUBLE_EQ(ut.GetElementSize(), 0.0127);
  ExpectToday(ut.GetYear(), ut.GetMonth(), ut.GetDay());
}

TEST(ProbeInformationTest, ConventionalFileOfVersionTwoIsConverted) {
  platform::TemporaryRoot root;
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\old.tup", OlderProbeFile(2)));
  CUT_UTProbeInformation probe;
  // Set to something other than 0 beforehand, so that the type 0 below shows that conversion
  // resets it.
  probe.SetProbeType(5);
  ASSERT_EQ(probe.Read(CString(u"\\Temp\\old.tup")), 1);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"LEGACY-MODEL"));
  EXPECT_EQ(probe.GetProbeSerialNumber(), CString(u"SN-0042"));
  // Bytes() holds the record without the file version, so the offsets have no 2 added. 2.25 MHz
  // becomes 2250 kHz and 0.00635 m becomes 6350 µm.
  EXPECT_EQ(GetLE(std::vector<uint8_t>(probe.Bytes().begin(), probe.Bytes().end()), 0x02C, 2), 2250u);
  EXPECT_EQ(GetLE(std::vector<uint8_t>(probe.Bytes().begin(), probe.Bytes().end()), 0x02E, 4), 6350u);
  EXPECT_EQ(probe.GetProbeType(), 0);
  // A converted record carries today's date; none is taken from the older file.
  ExpectToday(probe.GetYear(), probe.GetMonth(), probe.GetDay());
}

// The file version is counted separately for each kind: the older record is version 1 in a
// phased-array file and version 2 in a conventional one. The frequency is read as MHz and given
// back in Hz, 2.25 to 2250000.
TEST(ProbeInformationTest, PhasedArrayFileOfVersionOneIsConverted) {
  platform::TemporaryRoot root;
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\old.tpp", OlderProbeFile(1)));
  CUT_PAProbeInformation probe;
  ASSERT_EQ(probe.Read(CString(u"\\Temp\\old.tpp")), 1);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"LEGACY-MODEL"));
  EXPECT_EQ(probe.GetProbeType(), 1);
  EXPECT_EQ(probe.GetElementQty(), 64u);
  EXPECT_DOUBLE_EQ(probe.GetElementPitch(), 0.0006);
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 2250000.0);
}

TEST(ProbeInformationTest, OlderTextsStopAtTheirNulAndAtTwentyCharacters) {
  std::vector<uint8_t> bytes = OlderProbeFile(2);
  // A model of 256 characters without NUL: only the first 20 reach the new field.
  for (size_t i = 0; i < 256; ++i) PutLE(bytes, 2 + 2 * i, u'A' + (i % 26), 2);
  CUT_UTProbeInformation probe;
  ASSERT_EQ(probe.ReadBytes(bytes.data(), bytes.size()), 1);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"ABCDEFGHIJKLMNOPQRST"));
}

// The bytes at 0x170 are the same in both reads; only the record version changes. Version 1
// ignores them and gives 0, version 2 takes 777 µm = 0.000777 m.
TEST(ProbeInformationTest, RecordVersionBelowTwoHasNoReferencePoint) {
  std::vector<uint8_t> bytes(514, 0);
  PutLE(bytes, 0, 3, 2);
  PutLE(bytes, 2 + 0x002, 1, 2);
  PutLE(bytes, 2 + 0x170, 777, 4);
  CUT_PAProbeInformation probe;
  ASSERT_EQ(probe.ReadBytes(bytes.data(), bytes.size()), 1);
  EXPECT_DOUBLE_EQ(probe.GetReferencePoint(), 0.0);
  PutLE(bytes, 2 + 0x002, 2, 2);
  ASSERT_EQ(probe.ReadBytes(bytes.data(), bytes.size()), 1);
  EXPECT_DOUBLE_EQ(probe.GetReferencePoint(), 0.000777);
}

TEST(ProbeInformationTest, UnknownVersionsAndMissingFilesFailAndChangeNothing) {
  platform::TemporaryRoot root;
  CUT_PAProbeInformation probe;
  probe.SetProbeModel(CString(u"Kept"), nullptr);
  // For this class 4 is an unknown version, although the combined record is written with it. The
  // filler 0x5A is the letter Z and would replace the model "Kept" if a refused read copied
  // anything.
  for (uint16_t version : {0, 4, 0xFFFF}) {
    std::vector<uint8_t> bytes(514, 0x5A);
    PutLE(bytes, 0, version, 2);
    EXPECT_EQ(probe.ReadBytes(bytes.data(), bytes.size()), 0) << version;
  }
  // One byte is less than the 2-byte file version, so the read has to fail on the length before it
  // looks at the version.
  const uint8_t one = 3;
  EXPECT_EQ(probe.ReadBytes(&one, 1), 0);
  EXPECT_EQ(probe.Read(CString(u"\\Temp\\absent.tpp")), 0);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"Kept"));
  CUT_UTProbeInformation ut;
  // Write does not make the missing folder; it reports the failure with 0.
  EXPECT_EQ(ut.Write(CString(u"\\No Such Folder\\x.tup")), 0);
}

// Both versions are valid here and only the length is wrong: six bytes hold the file version and
// the first four bytes of the record. The count 16 differs from the default 128, so the last check
// would catch both a partial copy and a reset to defaults.
TEST(ProbeInformationTest, ShortFileIsRefusedAndChangesNothing) {
  CUT_PAProbeInformation probe;
  probe.SetElementQty(16);
  std::vector<uint8_t> bytes(2 + 4, 0);
  PutLE(bytes, 0, 3, 2);
  PutLE(bytes, 2 + 0x002, 3, 2);
  EXPECT_EQ(probe.ReadBytes(bytes.data(), bytes.size()), 0);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"Custom"));
  EXPECT_EQ(probe.GetElementQty(), 16u);
}

TEST(ProbeInformationTest, TextsAreCutAtTheirFieldAndSetAllStopsThere) {
  struct Case {
    const char16_t* text;
    EStructError error;
    const char16_t* stored;
  };
  // The limit is 20 characters: 20 fit without an error, while the 21st is dropped and reported.
  // The shortened text is stored all the same.
  const Case cases[] = {
      {u"ABCDEFGHIJKLMNOPQRST", eStructErrorNone, u"ABCDEFGHIJKLMNOPQRST"},
      {u"ABCDEFGHIJKLMNOPQRSTU", eStructErrorTextCut, u"ABCDEFGHIJKLMNOPQRST"},
      {u"", eStructErrorNone, u""},
  };
  for (const Case& c : cases) {
    CUT_UTProbeInformation probe;
    EStructError error = eStructErrorTextCut;
    probe.SetProbeSerialNumber(CString(c.text), &error);
    EXPECT_EQ(error, c.error) << platform::ToAnsi(c.text);
    EXPECT_EQ(probe.GetProbeSerialNumber(), CString(c.stored));
  }
  // Exactly 20 characters leave no NUL in the field.
  CUT_PAProbeInformation full;
  full.SetProbeModel(CString(u"ABCDEFGHIJKLMNOPQRST"), nullptr);
  // The 20th character is at 0x008 + 19 = 0x01B, the last byte of the model field. The serial
  // number begins right behind it at 0x01C, so an added NUL or a longer copy would land there. A
  // reader must stop after 20 bytes and not look for a NUL.
  EXPECT_EQ(full.Bytes()[0x008 + 19], 'T');
  EXPECT_EQ(full.Bytes()[0x01C], 0);

  CUT_PAProbeInformation probe;
  probe.SetProbeSerialNumber(CString(u"SERIAL"), nullptr);
  EStructError error = eStructErrorNone;
  // The model is too long, so SetAll reports the cut and returns before the fields that follow it.
  // The serial number set earlier stays, and the element count and frequency keep their defaults,
  // so after an error the record is only partly set.
  probe.SetAll(3, CString(u"A-model-of-25-characters!"), CString(u"NEW"), 16, 0.002, 1000000.0, 0.0, &error);
  EXPECT_EQ(error, eStructErrorTextCut);
  EXPECT_EQ(probe.GetProbeSerialNumber(), CString(u"SERIAL"));
  EXPECT_EQ(probe.GetElementQty(), 128u);
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 5000000.0);
}

// 0x105 is 261; without its high byte it is 5. A code above 255 is not refused but becomes another
// type.
TEST(ProbeInformationTest, PhasedArrayTypeKeepsTheLowByteOfTheCode) {
  CUT_PAProbeInformation probe;
  probe.SetProbeType(0x105);
  EXPECT_EQ(probe.GetProbeType(), 5);
}

// The setters store whole kHz and µm, so a getter gives back the rounded value and not the one
// that was set.
TEST(ProbeInformationTest, PhysicalValuesAreRoundedToTheirUnit) {
  CUT_PAProbeInformation probe;
  probe.SetProbeFrequency(2249500.0);  // 2249.5 kHz rounds up
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 2250000.0);
  probe.SetElementPitch(0.00049949);   // 499.49 µm rounds down
  EXPECT_DOUBLE_EQ(probe.GetElementPitch(), 0.000499);
}

TEST(ProbeInformationTest, CombinedRecordReadsBothKindsByExtension) {
  platform::TemporaryRoot root;
  CUT_PAProbeInformation pa;
  // The phased-array code 4 comes back from the combined record as 5: the combined types are
  // numbered one higher, with a type for conventional probes among them.
  pa.SetAll(4, CString(u"PA-MODEL"), CString(u"PA-1"), 32, 0.0005, 7500000.0, 0.004, nullptr);
  ASSERT_EQ(pa.Write(CString(u"\\Temp\\a.tpp")), 1);
  CUT_UTProbeInformation ut;
  ut.SetAll(0, CString(u"UT-MODEL"), CString(u"UT-1"), 2250000.0, 0.00635, nullptr);
  // A fixed date in the past, so that the check below cannot be met by today's date, which a new
  // record starts with.
  ut.SetYear(2019);
  ut.SetMonth(7);
  ut.SetDay(14);
  ASSERT_EQ(ut.Write(CString(u"\\Temp\\b.tup")), 1);

  // The conventional extension comes first, the phased-array one second. The extension alone
  // decides which reader gets the file, and it is compared without case, as a.TPP shows.
  CUltrasoundProbeInformation probe(CString(u".tup"), CString(u".tpp"));
  ASSERT_TRUE(probe.Read(CString(u"\\Temp\\a.TPP")));
  EXPECT_EQ(probe.GetProbeType(), 5);
  EXPECT_EQ(probe.GetProbeModel(), CString(u"PA-MODEL"));
  EXPECT_EQ(probe.GetElementQuantity(), 32u);
  EXPECT_DOUBLE_EQ(probe.GetElementPitch(), 0.0005);
  EXPECT_DOUBLE_EQ(probe.GetProbeFrequency(), 7500000.0);
  EXPECT_DOUBLE_EQ(probe.GetReferencePoint(), 0.004);
  EXPECT_DOUBLE_EQ(probe.GetElementSize(), 0.0127);  // not carried by the phased-array record

  // The same object is read into again. A read replaces only the fields that its kind of file
  // carries, so a caller who reuses an object still sees the earlier element count.
  ASSERT_TRUE(probe.Read(CString(u"\\Temp\\b.tup")));
  EXPECT_EQ(probe.GetProbeType(), eProbeTypeConventional);
  EXPECT_EQ(probe.GetProbeSerialNumber(), CString(u"UT-1"));
  EXPECT_DOUBLE_EQ(probe.GetElementSize(), 0.00635);
  EXPECT_EQ(probe.GetElementQuantity(), 32u);  // kept from the previous read
  EXPECT_EQ(probe.GetYear(), 2019);
  EXPECT_EQ(probe.GetMonth(), 7);
  EXPECT_EQ(probe.GetDay(), 14);

  // An extension that is neither of the two given to the constructor makes the read fail.
  EXPECT_FALSE(probe.Read(CString(u"\\Temp\\b.bin")));
}

TEST(ProbeInformationTest, CombinedFileIsWrittenOnlyUnderTheExtensionOfItsType) {
  platform::TemporaryRoot root;
  CUltrasoundProbeInformation probe(CString(u".tup"), CString(u".tpp"));
  // Type 4 is a phased-array type, so only the second extension, in any case, is accepted for
  // writing; under .tup the write fails.
  probe.SetProbeType(static_cast<EProbeType>(4));
  probe.SetProbeModel(CString(u"MIX"), nullptr);
  probe.SetElementQuantity(16);
  EXPECT_FALSE(probe.Write(CString(u"\\Temp\\c.tup")));
  ASSERT_TRUE(probe.Write(CString(u"\\Temp\\c.Tpp")));
  const std::vector<uint8_t> bytes = recordtest::ReadBytes(u"\\Temp\\c.tpp");
  ASSERT_EQ(bytes.size(), 514u);
  // The combined record has file version 4 and its own record version 1, and its type stands at
  // 0x002. The element size was never set, so the default 0.0127 m is written as 12700 µm.
  EXPECT_EQ(GetLE(bytes, 0, 2), 4u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x000, 2), 1u);
  EXPECT_EQ(GetLE(bytes, 2 + 0x002, 2), 4u);
  EXPECT_EQ(bytes[2 + 0x02E], 16);
  EXPECT_EQ(GetLE(bytes, 2 + 0x02F, 4), 12700u);

  // Combined files share the .tpp extension with phased-array files of version 3, so within that
  // extension the reader has to go by the file version.
  CUltrasoundProbeInformation back(CString(u".tup"), CString(u".tpp"));
  ASSERT_TRUE(back.Read(CString(u"\\Temp\\c.tpp")));
  EXPECT_EQ(back.GetProbeModel(), CString(u"MIX"));

  // An unknown type has no extension, so there is no name under which it could be written.
  probe.SetProbeType(eProbeTypeUnknown);
  EXPECT_FALSE(probe.Write(CString(u"\\Temp\\d.tpp")));
  EXPECT_EQ(probe.GetFileExtensionAssociatedToProbeType(eProbeTypeUnknown), CString(u""));
  EXPECT_EQ(probe.GetFileExtensionAssociatedToProbeType(eProbeTypeLastPhasedArray), CString(u".tpp"));
}

TEST(ProbeInformationTest, CombinedReadOfPhasedArrayCodeElevenIsUnknown) {
  platform::TemporaryRoot root;
  std::vector<uint8_t> bytes(514, 0);
  PutLE(bytes, 0, 3, 2);
  PutLE(bytes, 2 + 0x002, 3, 2);
  // Code 11 lies beyond the phased-array types that the combined record knows. The read still
  // succeeds and gives the unknown type, so a caller has to check the type as well as the result.
  PutLE(bytes, 2 + 0x004, 11, 2);
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\e.tpp", bytes));
  CUltrasoundProbeInformation probe(CString(u".tup"), CString(u".tpp"));
  ASSERT_TRUE(probe.Read(CString(u"\\Temp\\e.tpp")));
  EXPECT_EQ(probe.GetProbeType(), eProbeTypeUnknown);
  // An unknown file version, by contrast, makes the whole read fail.
  PutLE(bytes, 0, 9, 2);
  ASSERT_TRUE(recordtest::WriteBytes(u"\\Temp\\f.tpp", bytes));
  EXPECT_FALSE(probe.Read(CString(u"\\Temp\\f.tpp")));
}

// The fields of the conventional and the combined records, each at its offset and width as the
// file layout gives them, from files these classes wrote.
TEST(ProbeInformationTest, ConventionalAndCombinedFilesHoldTheFieldsAtTheirOffsets) {
  platform::TemporaryRoot root;
  // Offsets count from the start of the file, so those of record fields include the 2 bytes of the
  // file version. The name is printed when a check fails, since all the fields go through one
  // loop.
  struct Field {
    const char* name;
    size_t offset;
    size_t width;
    uint64_t value;
  };
  CUT_UTProbeInformation ut;
  EStructError error = eStructErrorTextCut;
  ut.SetAll(0, CString(u"C543"), CString(u"S-77"), 2250000.0, 0.00635, &error);
  ASSERT_EQ(error, eStructErrorNone);
  // The date is set by hand because a new record carries today's, and the expected bytes must not
  // change from day to day.
  ut.SetYear(2024);
  ut.SetMonth(7);
  ut.SetDay(31);
  ASSERT_EQ(ut.Write(CString(u"\\Temp\\probe.tup")), 1);
  std::vector<uint8_t> bytes = recordtest::ReadBytes(u"\\Temp\\probe.tup");
  ASSERT_EQ(bytes.size(), 514u);
  const Field conventional[] = {
      {"file version", 0, 2, 3},      {"record version", 2 + 0x000, 2, 3}, {"probe type", 2 + 0x002, 2, 0},
      {"frequency kHz", 2 + 0x02C, 2, 2250}, {"element size um", 2 + 0x02E, 4, 6350}, {"year", 2 + 0x03B, 2, 2024},
      {"month", 2 + 0x03D, 1, 7},     {"day", 2 + 0x03E, 1, 31},
  };
  for (const Field& f : conventional) EXPECT_EQ(GetLE(bytes, f.offset, f.width), f.value) << f.name;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x004])), "C543");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x018])), "S-77");
  // The day at 0x03E is the last field in use. The rest of the 512-byte record must be zero, so a
  // field added there, or leftover memory written to the file, fails here.
  for (size_t at = 2 + 0x03F; at < bytes.size(); ++at) ASSERT_EQ(bytes[at], 0) << at;

  // The combined record agrees with the conventional one up to the frequency at 0x02C. After that
  // come the element count and other offsets, with the year at 0x039 instead of 0x03B.
  CUltrasoundProbeInformation combined(CString(u".tup"), CString(u".tpp"));
  combined.SetProbeType(static_cast<EProbeType>(4));
  combined.SetProbeModel(CString(u"5L64"), nullptr);
  combined.SetProbeSerialNumber(CString(u"Q-1"), nullptr);
  combined.SetProbeFrequency(4999600.0);  // 4999.6 kHz rounds up
  combined.SetElementQuantity(64);
  combined.SetElementSize(0.0100004);    // 10000.4 um rounds down
  combined.SetElementPitch(0.0006);
  combined.SetReferencePoint(0.0125);
  combined.SetYear(2025);
  combined.SetMonth(12);
  combined.SetDay(1);
  ASSERT_TRUE(combined.Write(CString(u"\\Temp\\probe.tpp")));
  bytes = recordtest::ReadBytes(u"\\Temp\\probe.tpp");
  ASSERT_EQ(bytes.size(), 514u);
  // From the frequency on, each field begins where the one before it ends: 0x02C + 2 = 0x02E, + 1
  // = 0x02F, + 4 = 0x033, and so on to the day at 0x03C. The 4-byte element size therefore stands
  // at an odd offset, and alignment padding in the record would move everything behind it.
  const Field record[] = {
      {"file version", 0, 2, 4},           {"record version", 2 + 0x000, 2, 1},  {"probe type", 2 + 0x002, 2, 4},
      {"frequency kHz", 2 + 0x02C, 2, 5000}, {"element quantity", 2 + 0x02E, 1, 64},
      {"element size um", 2 + 0x02F, 4, 10000}, {"element pitch um", 2 + 0x033, 2, 600},
      {"reference point um", 2 + 0x035, 4, 12500}, {"year", 2 + 0x039, 2, 2025}, {"month", 2 + 0x03B, 1, 12},
      {"day", 2 + 0x03C, 1, 1},
  };
  for (const Field& f : record) EXPECT_EQ(GetLE(bytes, f.offset, f.width), f.value) << f.name;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x004])), "5L64");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[2 + 0x018])), "Q-1");
  // The fields end at 0x03C, so the zero tail begins two bytes earlier than in the conventional
  // record.
  for (size_t at = 2 + 0x03D; at < bytes.size(); ++at) ASSERT_EQ(bytes[at], 0) << at;
}

}  // namespace
