/*
 * Checks how the diagnostic records lie in memory and how their text fields treat long, empty and
 * unterminated text. The layout tests compare the raw bytes of a record with an image assembled by
 * hand, so a changed field order, width or padding fails here. The text tests fill a field before
 * they use it, so that what a call leaves behind shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"

namespace {

using Bytes = std::vector<BYTE>;

template <typename Record>
Bytes BytesOf(const Record& record) {
  // Takes every byte of the object, so units left unset behind a terminator would also break a
  // comparison.
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  return Bytes(p, p + sizeof record);
}

// A 32-bit value, lowest byte first, then ASCII text as UTF-16 code units, zero-filled to `size`.
Bytes ByHand(DWORD value, const std::string& text, size_t size) {
  Bytes bytes = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
  for (char c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(0);
  }
  // A text record takes 524 bytes: 4 for the value and 2 for each of 260 characters.
  bytes.resize(size, 0);
  return bytes;
}

}  // namespace

TEST(DiagnosticRecordsTest, ThreadInformationsLieAsTheServiceReadsThem) {
  SThreadInformations record = MakeThreadInformations(0x12345678, u"AcqThread");
  Bytes expected = ByHand(0x12345678, "AcqThread", 524);
  EXPECT_EQ(BytesOf(record), expected);
  EXPECT_EQ(expected[4], 'A');
  EXPECT_EQ(expected[4 + 2 * 8], 'd');
  EXPECT_EQ(expected[4 + 2 * 9], 0) << "terminator";
}

TEST(DiagnosticRecordsTest, NotesStatusReportsAndSearchesLieAsTheServiceReadsThem) {
  SThreadNote note;
  note.dwStatusID = 0x0A0B0C0D;
  ASSERT_TRUE(SetThreadText(note.szNote, u"Fatal error"));
  EXPECT_EQ(BytesOf(note), ByHand(0x0A0B0C0D, "Fatal error", 524));

  SThreadStatusReport report{0x00000103, 2};
  EXPECT_EQ(BytesOf(report), (Bytes{0x03, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}));

  SStatusSearch search{0xCAFE0001, 0x00000007};
  EXPECT_EQ(BytesOf(search), (Bytes{0x01, 0x00, 0xFE, 0xCA, 0x07, 0x00, 0x00, 0x00}));
}

TEST(DiagnosticRecordsTest, TextFieldsHoldAtMost259CharactersAndZerosAfterThem) {
  const std::u16string longest(259, u'x'), tooLong(260, u'x');
  struct Case {
    const char* what;
    const char16_t* text;
    bool fits;
    int length;
  } cases[] = {
      {"null", nullptr, true, 0},
      {"empty", u"", true, 0},
      {"short", u"UTIRQReception", true, 14},
      {"259 characters", longest.c_str(), true, 259},
      {"260 characters", tooLong.c_str(), false, 0},
  };
  for (const auto& c : cases) {
    WCHAR field[THREAD_TEXT_LENGTH];
    // The fill is nonzero, so each zero found below was written by the call.
    std::memset(field, 0xEE, sizeof field);
    EXPECT_EQ(SetThreadText(field, c.text), c.fits) << c.what;
    EXPECT_EQ(ThreadTextLength(field), c.length) << c.what;
    // Starts at the terminator itself. For the refused text the length is 0, so the whole field
    // must have been cleared.
    for (DWORD i = static_cast<DWORD>(c.length); i < THREAD_TEXT_LENGTH; ++i) {
      ASSERT_EQ(field[i], 0) << c.what << " at " << i;
    }
  }
}

TEST(DiagnosticRecordsTest, AFieldWithoutTerminatorHasNoLength) {
  WCHAR field[THREAD_TEXT_LENGTH];
  for (WCHAR& c : field) c = u'n';
  EXPECT_EQ(ThreadTextLength(field), -1);
  field[THREAD_TEXT_LENGTH - 1] = 0;
  EXPECT_EQ(ThreadTextLength(field), 259);
}

TEST(DiagnosticRecordsTest, ARecordCutsANameThatDoesNotFit) {
  std::u16string name(300, u'q');
  // Here 300 characters are cut to 259, where SetThreadText refuses a text of 260 and empties the
  // field.
  SThreadInformations record = MakeThreadInformations(5, name.c_str());
  EXPECT_EQ(ThreadTextLength(record.szThreadName), 259);
  EXPECT_EQ(MakeThreadInformations(5, nullptr).szThreadName[0], 0);
}
