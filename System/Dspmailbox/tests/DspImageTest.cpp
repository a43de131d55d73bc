/*
 * Runs ParseDspImage over literal image texts and over texts the simulator formats, and compares
 * the status, word batches and stop offset. Parse is the shared path: its callback files each
 * batch in a Parsed, so a test sees the result and the batches together. The accepted and refused
 * tables meet at the limits, such as 40 data bytes taken and 42 refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Simulator/Dsp/DspProgramImage.h"
#include "System/Dspmailbox/DspImage.h"

namespace {

struct Parsed {
  DspImageResult result;
  std::vector<std::vector<uint16_t>> records;
};

Parsed Parse(const std::string& text) {
  Parsed parsed;
  parsed.result = ParseDspImage(
      text.data(), text.size(),
      [](const uint16_t* words, size_t count, void* context) {
        // One inner vector per callback keeps the batch borders, so merged or split records fail
        // the comparison.
        static_cast<Parsed*>(context)->records.emplace_back(words, words + count);
      },
      &parsed);
  return parsed;
}

TEST(DspImage, RecordsBecomeWordBatchesHighByteFirst) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::vector<uint16_t>> records;
  };
  // In the forty-byte case, 0x28 = 40 bytes take 80 digits and give 20 words of 0xAAAA.
  const Case cases[] = {
      {"intel", ":020000040000FA\r\n:040000001234ABCD3E\r\n:02000000BEEF51\r\n:00000001FF\r\n",
       {{0x1234, 0xABCD}, {0xBEEF}}},
      {"s-records", "S006000044535012\r\nS2080000001234ABCD39\r\nS206000010BEEF00\r\nS804000000FB\r\n",
       {{0x1234, 0xABCD}, {0xBEEF}}},
      // The image ends at a record of a type that is not loaded, or at anything that is no record.
      {"s-record type 5 ends", "S006000044535012\r\nS5030001FB\r\nS206000010BEEF00\r\n", {}},
      {"trailing text ends", ":02000000BEEF51\r\n\r\n:02000000BEEF51\r\n", {{0xBEEF}}},
      {"last line without its end", ":02000000BEEF51", {{0xBEEF}}},
      {"forty bytes", ":28000000" + std::string(80, 'A') + "00\r\n", {std::vector<uint16_t>(20, 0xAAAA)}},
  };
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.result.status, kDspImageOk) << c.name;
    EXPECT_EQ(parsed.records, c.records) << c.name;
  }
}

TEST(DspImage, MalformedRecordsAreRefusedWithTheirOwnCode) {
  struct Case {
    const char* name;
    std::string text;
    DspImageStatus status;
    size_t offset;
  };
  // Offsets count characters from the start of the text. An Intel header takes 9, so a cut after
  // the word 1234 reports 9 + 4 = 13. The S0 line with its line end takes 18, so a bad S2 count is
  // reported at 18 + 4 = 22.
  const Case cases[] = {
      {"empty", "", kDspImageUnknownFormat, 0},
      {"neither form", "S1030000FC\r\n", kDspImageUnknownFormat, 0},
      {"cut in the data", ":040000001234AB", kDspImageTruncated, 13},
      {"cut before the checksum", ":02000000BEEF", kDspImageTruncated, 13},
      {"odd byte count", ":03000000BEEF0050\r\n", kDspImageOddByteCount, 9},
      {"over forty bytes", ":2A000000" + std::string(84, 'A') + "00\r\n", kDspImageRecordTooLong, 9},
      {"lower-case digit", ":02000000beef51\r\n", kDspImageBadDigit, 9},
      {"line feed alone", ":02000000BEEF51\n:00000001FF\r\n", kDspImageBadLineEnd, 15},
      {"short extended address", ":0100000400FB\r\n", kDspImageBadRecord, 9},
      {"s-record count below its address", "S006000044535012\r\nS203000000FC\r\n", kDspImageBadRecord, 22},
      {"s-record cut", "S006000044535012\r\nS2080000001234", kDspImageTruncated, 32},
      {"s-record odd data", "S006000044535012\r\nS2070000001234AB00\r\n", kDspImageOddByteCount, 28},
  };
  for (const Case& c : cases) {
    Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.result.status, c.status) << c.name;
    EXPECT_EQ(parsed.result.offset, c.offset) << c.name;
  }
}

// Whatever the simulated DSP recognises survives both text forms and every record length.
TEST(DspImage, TheSimulatorsTextFormsGiveBackTheirWords) {
  std::vector<uint16_t> words =
      sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 301);
  // At 16, 32 and 40 bytes the 301 words leave a short last record: 15 records of 20 words leave
  // one over.
  for (size_t bytes : {2u, 16u, 32u, 40u}) {
    for (const std::string& text : {sim::FormatIntelHex(words, bytes), sim::FormatSRecords(words, bytes)}) {
      Parsed parsed = Parse(text);
      ASSERT_EQ(parsed.result.status, kDspImageOk) << bytes;
      std::vector<uint16_t> all;
      for (const auto& record : parsed.records) all.insert(all.end(), record.begin(), record.end());
      EXPECT_EQ(all, words) << bytes;
      // A text that ends early can also give kDspImageOk, so the offset must show that all of it
      // was used.
      EXPECT_EQ(parsed.result.offset, text.size());
    }
  }
}

}  // namespace
