/*
 * Exercises the law reader, the law writer and the field parser on real files and streams. Put and
 * Get move raw bytes, Read parses a string by way of a file, and Law builds a valid record that
 * the writer tests use or spoil. The cases check the bytes written, the status of a refusal, what
 * is left behind after a failure, and that a written file reads back. The last test drives
 * CFileParser alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "Application/Lawfiles/CLawFileReader.h"
#include "Application/Lawfiles/CLawFileWriter.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

using namespace lawfile;

// Google Test builds a new fixture object for each test, so m_root is constructed before the test
// body and destroyed after it.
class LawFileTest : public ::testing::Test {
 protected:
  // Returns void because the ASSERT macros need it; a failure here is recorded but does not by
  // itself stop the calling test.
  void Put(const char16_t* path, const std::string& bytes) {
    HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(h);
  }
  std::string Get(const char16_t* path) {
    HANDLE h = CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<absent>";
    // Holds at most 65536 bytes, read in one call, and is then cut to the count ReadFile reports.
    std::string bytes(65536, '\0');
    DWORD read = 0;
    ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(h);
    bytes.resize(read);
    return bytes;
  }
  uint32_t Read(const std::string& bytes, CLawArray& laws) {
    Put(u"\\Temp\\in.law", bytes);
    return CLawFileReader().GetAllLawInformation(u"\\Temp\\in.law", laws);
  }

  platform::TemporaryRoot m_root;
};

// Two laws: a three-element aperture starting on probe element 5 (1-based) with one element that
// does not transmit and one that does not receive, and a pitch-catch law receiving two elements
// further on.
const char kTwoLaws[] =
    "V5.0 \t2\n"
    "3 \t1000 \t1 \t12 \t1 \t0 \t-450 \t900 \t5 \t5 \t-1200 \t300 \t4100 \t25000 \t5920\n"
    "1 \t2 \t0 \t10 \t300 \t100\n"
    "2 \t3 \t65535 \t20 \t90 \t100\n"
    "3 \t4 \t30 \t65535 \t90 \t75\n"
    "1 \t77 \t4 \t-3 \t0 \t0 \t0 \t3599 \t1 \t3 \t0 \t0 \t0 \t0 \t3240\n"
    "1 \t0 \t0 \t0 \t50 \t50\n";

TEST_F(LawFileTest, ReadsEveryFieldOfEveryLawAndElement) {
  CLawArray laws;
  ASSERT_EQ(Read(kTwoLaws, laws), kOk);
  ASSERT_EQ(laws.GetSize(), 2);
  const SLawFileLawInformation& first = laws[0];
  EXPECT_EQ(first.lawParameter2, 1000);
  EXPECT_EQ(first.lawParameter3, 1);
  EXPECT_EQ(first.gain, 12);
  EXPECT_EQ(first.refractedAngle, 450u);  // the sign of the angle is dropped
  EXPECT_EQ(first.skewAngle, 900u);
  EXPECT_EQ(first.firstTransmitterElement, 5);
  EXPECT_EQ(first.firstReceiverElement, 5);
  // These five values all differ, so two swapped columns would fail the test; -1200 also covers a
  // negative number.
  EXPECT_EQ(first.primaryOffset, -1200);
  EXPECT_EQ(first.secondaryOffset, 300);
  EXPECT_EQ(first.wedgeDelay, 4100);
  EXPECT_EQ(first.focalDistance, 25000);
  EXPECT_EQ(first.velocity, 5920);
  ASSERT_EQ(first.elements.GetSize(), 3);
  struct Expected {
    uint16_t element;
    int32_t gain, transmit, receive;
    bool transmits, receives;
    uint8_t voltage;
    int32_t width;
  } expected[] = {{4, 2, 0, 10, true, true, 44, 100},  // 300 V keeps its low 8 bits
                  {5, 3, 65535, 20, false, true, 90, 100},
                  {6, 4, 30, 65535, true, false, 90, 75}};
  // With first element 5, numbers 1 to 3 land on probe elements 4 to 6: 5 + 1 - 2 = 4. The mode
  // stands once in the law line but is expected on each element.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const SLawFileElementInformation& e = first.elements[i];
    EXPECT_EQ(e.transmitterElement, expected[i].element);
    EXPECT_EQ(e.receiverElement, expected[i].element);
    EXPECT_EQ(e.receiverGain, expected[i].gain);
    EXPECT_EQ(e.transmitterDelay, expected[i].transmit);
    EXPECT_EQ(e.receiverDelay, expected[i].receive);
    EXPECT_EQ(e.transmitterUsed, expected[i].transmits);
    EXPECT_EQ(e.receiverUsed, expected[i].receives);
    EXPECT_EQ(e.voltage, expected[i].voltage);
    EXPECT_EQ(e.pulseWidth, expected[i].width);
    EXPECT_EQ(e.receiverMode, 1);
  }
  const SLawFileLawInformation& second = laws[1];
  EXPECT_EQ(second.gain, -3);
  EXPECT_EQ(second.skewAngle, 3599u);
  ASSERT_EQ(second.elements.GetSize(), 1);
  // Transmission starts at 1 and reception at 3, so element number 1 gives 1 + 1 - 2 = 0 and 3 + 1
  // - 2 = 2.
  EXPECT_EQ(second.elements[0].transmitterElement, 0);
  EXPECT_EQ(second.elements[0].receiverElement, 2);
  EXPECT_EQ(second.elements[0].receiverMode, 0);
}

// Each input holds one law with one element, so the same expectations fit all of them. The
// header's first character, the decimals of the version, the separators and text after the last
// expected field may vary.
TEST_F(LawFileTest, LenientFormsOfTheFileReadTheSame) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"version written 5", "V5 \t1\n1 \t1000 \t1 \t0 \t0 \t0 \t0 \t0 \t1 \t1 \t0 \t0 \t0 \t0 \t5920\n1 \t0 \t0 \t0 \t50 \t50\n"},
      {"version written 5.00 and a third field",
       "V5.00 1 junk\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n"},
      {"no V", "X5.0\t1\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n"},
      {"carriage returns", "V5.0 \t1\r\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\r\n1 0 0 0 50 50\r\n"},
      {"comment after the fields", "V5.0 1\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920 extra\n1 0 0 0 50 50 extra\n"},
      {"no final line end", "V5.0 1\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLawArray laws;
    ASSERT_EQ(Read(c.bytes, laws), kOk);
    ASSERT_EQ(laws.GetSize(), 1);
    // Velocity and pulse width are the last fields of their lines, the ones that a carriage
    // return, trailing text or a missing line end would disturb.
    EXPECT_EQ(laws[0].velocity, 5920);
    ASSERT_EQ(laws[0].elements.GetSize(), 1);
    EXPECT_EQ(laws[0].elements[0].voltage, 50);
    EXPECT_EQ(laws[0].elements[0].pulseWidth, 50);
  }
}

// The reader accepts a header without laws and a law without elements, whereas the writer's
// ValidateLaw refuses a law without elements.
TEST_F(LawFileTest, EmptyLawsAndFilesAreRead) {
  CLawArray laws;
  EXPECT_EQ(Read("V5.0 \t0\n", laws), kOk);
  EXPECT_EQ(laws.GetSize(), 0);
  ASSERT_EQ(Read("V5.0 1\n0 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n", laws), kOk);
  ASSERT_EQ(laws.GetSize(), 1);
  EXPECT_EQ(laws[0].elements.GetSize(), 0);
}

// Limits are probed one step outside: 901, 3600, 257 laws, 129 elements. In the receiver mode case
// the first law is valid and the second is not, which shows that laws already parsed are not
// handed out.
TEST_F(LawFileTest, ABadFileGivesItsStatusAndNoLaws) {
  const std::string good = "1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n";
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t status;
  } cases[] = {
      {"version 5.1", "V5.1 1\n" + good, kBadVersion},
      {"no version", "V", kBadField},
      {"receiver mode 2", "V5.0 2\n" + good + "1 1000 1 0 2 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadReceiverMode},
      {"refracted angle 901", "V5.0 1\n1 1000 1 0 0 0 901 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadRefractedAngle},
      {"refracted angle -901", "V5.0 1\n1 1000 1 0 0 0 -901 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadRefractedAngle},
      {"skew angle 3600", "V5.0 1\n1 1000 1 0 0 0 0 3600 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadSkewAngle},
      {"skew angle -1", "V5.0 1\n1 1000 1 0 0 0 0 -1 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n", kBadSkewAngle},
      {"first transmitter 0", "V5.0 1\n1 1000 1 0 0 0 0 0 0 1 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadFirstElement},
      {"first receiver 0", "V5.0 1\n1 1000 1 0 0 0 0 0 1 0 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadFirstElement},
      {"element number 0", "V5.0 1\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n0 0 0 0 50 50\n", kBadElement},
      {"receiver below transmitter", "V5.0 1\n1 1000 1 0 0 0 0 0 3 2 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kTransmitterAboveReceiver},
      {"law line of 14 fields", "V5.0 1\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0\n1 0 0 0 50 50\n", kBadField},
      {"element line of 5 fields", "V5.0 1\n1 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50\n", kBadField},
      {"fewer laws than counted", "V5.0 2\n" + good, kBadField},
      {"fewer elements than counted", "V5.0 1\n2 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadField},
      // More than any module holds: refused before anything is allocated.
      {"257 laws", "V5.0 257\n" + good, kException},
      {"law count -1", "V5.0 -1\n" + good, kException},
      {"129 elements", "V5.0 1\n129 1000 1 0 0 0 0 0 1 1 0 0 0 0 5920\n1 0 0 0 50 50\n", kException},
      // Element 128 of the probe does not exist, whatever 16 bits would make of it.
      {"element beyond the probe", "V5.0 1\n1 1000 1 0 0 0 0 0 128 128 0 0 0 0 5920\n2 0 0 0 50 50\n",
       kBadElement},
      {"first element beyond the probe", "V5.0 1\n1 1000 1 0 0 0 0 0 65537 65537 0 0 0 0 5920\n1 0 0 0 50 50\n",
       kBadFirstElement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLawArray laws;
    // Starts with three records, so the size of 0 below proves that the reader cleared the array
    // and did not just leave it alone.
    laws.SetSize(3);
    EXPECT_EQ(Read(c.bytes, laws), c.status);
    EXPECT_EQ(laws.GetSize(), 0);
  }
  CLawArray laws;
  EXPECT_EQ(CLawFileReader().GetAllLawInformation(u"\\Temp\\absent.law", laws), kCannotOpen);
}

// Builds a law that passes ValidateLaw if elements is at least 1. firstElement is 0-based and the
// aperture is a consecutive run: Law(8, 2) covers probe elements 8 and 9. Gain and delays grow
// with the index so that misplaced elements show.
SLawFileLawInformation Law(uint16_t firstElement, int elements) {
  SLawFileLawInformation law;
  law.gain = 6;
  law.refractedAngle = 600;
  law.skewAngle = 2700;
  law.primaryOffset = -25;
  law.secondaryOffset = 40;
  law.wedgeDelay = 8800;
  law.focalDistance = 30000;
  law.velocity = 3240;
  law.elements.SetSize(elements);
  for (int i = 0; i < elements; ++i) {
    SLawFileElementInformation& e = law.elements[i];
    e.transmitterElement = e.receiverElement = static_cast<uint16_t>(firstElement + i);
    e.receiverMode = 1;
    e.receiverGain = i;
    e.transmitterDelay = 10 * i;
    e.receiverDelay = 20 * i;
    e.transmitterUsed = e.receiverUsed = true;
  }
  return law;
}

TEST_F(LawFileTest, WritesTheLinesByteForByte) {
  CLawArray laws;
  laws.Add(Law(8, 2));
  // Only the delay reaches the file, as 65535 in the third column; the flag is set to agree with
  // it.
  laws[0].elements[1].transmitterDelay = kUnusedDelay;
  laws[0].elements[1].transmitterUsed = false;
  ASSERT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\out.law", laws), kOk);
  // The lowest element 8 is written as 9 in both first-element columns, while the element lines
  // count 1 and 2. Voltage and pulse width are the record defaults of 50.
  EXPECT_EQ(Get(u"\\Temp\\out.law"),
            "V5.0 \t1\n"
            "2 \t1000 \t1 \t6 \t1 \t0 \t600 \t2700 \t9 \t9 \t-25 \t40 \t8800 \t30000 \t3240\n"
            "1 \t0 \t0 \t0 \t50 \t50\n"
            "2 \t1 \t65535 \t20 \t50 \t50\n");
  EXPECT_EQ(Get(u"\\Temp\\out.law.tmp"), "<absent>");

  ASSERT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\none.law", CLawArray()), kOk);
  EXPECT_EQ(Get(u"\\Temp\\none.law"), "V5.0 \t0\n");
}

// One law starts at element 20 and the other at 0, so both a shifted aperture and the lowest
// possible one make the trip.
TEST_F(LawFileTest, WhatIsWrittenReadsBackWithItsAperture) {
  CLawArray written;
  written.Add(Law(20, 16));
  written.Add(Law(0, 1));
  ASSERT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\trip.law", written), kOk);
  CLawArray read;
  ASSERT_EQ(CLawFileReader().GetAllLawInformation(u"\\Temp\\trip.law", read), kOk);
  ASSERT_EQ(read.GetSize(), 2);
  // The written record held the default 1 here; 21 comes from its lowest element, 20 + 1.
  EXPECT_EQ(read[0].firstTransmitterElement, 21);
  ASSERT_EQ(read[0].elements.GetSize(), 16);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(read[0].elements[i].transmitterElement, 20 + i);
    EXPECT_EQ(read[0].elements[i].receiverElement, 20 + i);
    EXPECT_EQ(read[0].elements[i].transmitterDelay, 10 * i);
  }
  EXPECT_EQ(read[0].velocity, 3240);
  EXPECT_EQ(read[1].elements[0].transmitterElement, 0);

  // A law as the reader left it is written with the same numbers again.
  ASSERT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\again.law", read), kOk);
  // Comparing bytes also covers the columns not checked above.
  EXPECT_EQ(Get(u"\\Temp\\again.law"), Get(u"\\Temp\\trip.law"));
}

// Validation covers all laws before the temporary file is created, so a bad law may neither touch
// the target nor leave a .tmp file. The checks after the loop reach the later failures, in
// replacing and in opening.
TEST_F(LawFileTest, ARefusedWriteLeavesThePreviousFile) {
  Put(u"\\Temp\\keep.law", "previous");
  struct Case {
    const char* name;
    // Lambdas without captures convert to this pointer; each one breaks a single part of a valid
    // law.
    void (*spoil)(SLawFileLawInformation&);
    uint32_t status;
  } cases[] = {
      {"no element", [](SLawFileLawInformation& l) { l.elements.RemoveAll(); }, kBadElement},
      {"receiver mode 2", [](SLawFileLawInformation& l) { l.elements[0].receiverMode = 2; }, kBadReceiverMode},
      {"refracted angle 901", [](SLawFileLawInformation& l) { l.refractedAngle = 901; }, kBadRefractedAngle},
      {"skew angle 3600", [](SLawFileLawInformation& l) { l.skewAngle = 3600; }, kBadSkewAngle},
      {"first element 0", [](SLawFileLawInformation& l) { l.firstReceiverElement = 0; }, kBadFirstElement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CLawArray laws;
    laws.Add(Law(0, 2));
    laws.Add(Law(0, 2));
    c.spoil(laws[1]);  // the second law is bad: the first must not be written either
    EXPECT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\keep.law", laws), c.status);
    EXPECT_EQ(Get(u"\\Temp\\keep.law"), "previous");
    EXPECT_EQ(Get(u"\\Temp\\keep.law.tmp"), "<absent>");
  }

  CLawArray laws;
  laws.Add(Law(0, 2));
  // The temporary file can be written here; replacing the read-only target is what fails, and the
  // temporary file must then be gone.
  ASSERT_TRUE(SetFileAttributes(u"\\Temp\\keep.law", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\keep.law", laws), kCannotOpen);
  EXPECT_EQ(Get(u"\\Temp\\keep.law"), "previous");
  EXPECT_EQ(Get(u"\\Temp\\keep.law.tmp"), "<absent>");
  // Opening the temporary file already fails here, since it would lie in the same absent folder as
  // the target.
  EXPECT_EQ(CLawFileWriter().SetAllLawInformation(u"\\Temp\\no folder\\a.law", laws), kCannotOpen);
}

// One stream is consumed from start to end, so each expectation depends on the position the step
// before it left.
TEST(FileParserTest, FieldsSplitAtSeparatorsAndStopAtTheLineEnd) {
  platform::TemporaryRoot root;
  FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  // Longer than the 255 characters a field can hold, so it comes out as two fields, of 255 and 45
  // characters.
  std::string longField(300, 'x');
  std::fputs((" \t12 \t 3.5\t\n" + longField + "\nlast").c_str(), stream);
  // C requires a repositioning call between writing and reading the same stream, and the parser
  // has to begin at the first line.
  std::rewind(stream);
  CFileParser parser;
  uint32_t number = 99;
  EXPECT_FALSE(parser.GetNextIntField(false, number)) << "no stream set";
  EXPECT_FALSE(parser.SetStreamFile(nullptr));
  ASSERT_TRUE(parser.SetStreamFile(stream));
  parser.DefineSeparators(" \t");
  parser.DefineEndOfLine("\n");
  ASSERT_TRUE(parser.GetNextIntField(false, number));
  EXPECT_EQ(number, 12u);
  double value = 0;
  ASSERT_TRUE(parser.GetNextDoubleField(false, value));
  EXPECT_EQ(value, 3.5);
  // Only a separator remains before the line end, so a required field fails and sets the value to
  // 0; with acceptEmpty the same spot succeeds.
  EXPECT_FALSE(parser.GetNextIntField(false, number)) << "the line end is not crossed";
  EXPECT_EQ(number, 0u);
  EXPECT_TRUE(parser.GetNextIntField(true, number));
  ASSERT_TRUE(parser.SkipToNextLine());
  const char* text = nullptr;
  ASSERT_TRUE(parser.GetNextStringField(false, text));
  EXPECT_EQ(std::string(text), std::string(255, 'x'));
  ASSERT_TRUE(parser.GetNextStringField(false, text));
  EXPECT_EQ(std::string(text), std::string(45, 'x'));
  ASSERT_TRUE(parser.SkipToNextLine());
  // Saved at the start of the last line, so that it can be read again after the end of the file
  // was reached.
  ASSERT_TRUE(parser.SavePosition());
  ASSERT_TRUE(parser.GetNextStringField(false, text));
  EXPECT_EQ(std::string(text), "last");
  EXPECT_FALSE(parser.GetNextStringField(false, text)) << "end of the file";
  ASSERT_TRUE(parser.RestoreSavedPosition());
  ASSERT_TRUE(parser.GetNextStringField(false, text));
  EXPECT_EQ(std::string(text), "last");
  std::fclose(stream);
}

}  // namespace
