/*
 * Builds the boot stream of a simulated DSP program, recognises such a stream word by word, and
 * writes a word stream out as Intel hexadecimal or S-record text. Builder and recogniser share the
 * marks, the header length and the rule that the 16-bit sum ends at 0, so a change to one must be
 * made in the other. The recogniser stays in its final state until it is restarted, and it gives
 * out an identity only after a complete stream. Both text writers work on any words, cut them into
 * records the same way and differ in marks, address width and checksum.
 */
#include "Simulator/Dsp/DspProgramImage.h"

#include <algorithm>

namespace sim {
namespace {

constexpr uint16_t kMagic0 = 0xB007;
constexpr uint16_t kMagic1 = 0xD5A1;
// The two marks, the kind, the two version halves and the program word count.
constexpr size_t kHeaderWords = 6;

// Writes the highest digit first, padded with zeros to `digits`: 0x2F with 2 digits gives "2F".
void AppendHex(std::string& text, uint32_t value, unsigned digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (unsigned i = digits; i-- > 0;) text += kDigits[(value >> (4 * i)) & 0xF];
}

// One record's hexadecimal body: the given bytes, then the checksum of the record's kind.
void AppendRecord(std::string& text, const std::vector<uint8_t>& bytes, bool onesComplement) {
  // The sum covers only the bytes passed in, so the caller adds the ":" or "S2" mark to the text
  // itself.
  uint8_t sum = 0;
  for (uint8_t byte : bytes) {
    AppendHex(text, byte, 2);
    sum = static_cast<uint8_t>(sum + byte);
  }
  // Intel records end in the two's complement, so all their bytes sum to 0; S-records end in the
  // ones' complement, so theirs sum to 0xFF. The S0 record here sums to 0xED and therefore ends in
  // 12.
  AppendHex(text, onesComplement ? static_cast<uint8_t>(~sum) : static_cast<uint8_t>(-sum), 2);
  text += "\r\n";
}

// The caller keeps first + count within the words; there is no check here.
std::vector<uint8_t> Bytes(const std::vector<uint16_t>& words, size_t first, size_t count) {
  std::vector<uint8_t> bytes;
  for (size_t i = first; i < first + count; ++i) {
    bytes.push_back(static_cast<uint8_t>(words[i] >> 8));
    bytes.push_back(static_cast<uint8_t>(words[i]));
  }
  return bytes;
}

// The result lies between 1 and 20, so the record loops always advance; an odd size is rounded
// down, 33 bytes giving 16 words.
size_t WordsPerRecord(size_t bytesPerRecord) {
  return std::clamp<size_t>(bytesPerRecord, 2, 40) / 2;
}

}  // namespace

std::vector<uint16_t> BuildDspBootWords(const DspProgramIdentity& program, size_t programWords) {
  // The count must fit its single header word.
  programWords = std::min<size_t>(programWords, 0xFFFF);
  std::vector<uint16_t> words = {kMagic0, kMagic1, static_cast<uint16_t>(program.kind),
                                 static_cast<uint16_t>(program.version >> 16),
                                 static_cast<uint16_t>(program.version),
                                 static_cast<uint16_t>(programWords)};
  // Program words that look like code: no long runs of one value.
  uint32_t state = program.version ^ 0x2545F491u;
  // The sequence depends only on the version, so the same identity and size give the same stream
  // each time.
  for (size_t i = 0; i < programWords; ++i) {
    state = state * 1664525u + 1013904223u;
    words.push_back(static_cast<uint16_t>(state >> 16));
  }
  uint16_t sum = 0;
  for (uint16_t word : words) sum = static_cast<uint16_t>(sum + word);
  // Brings the sum of the whole stream to 0 modulo 0x10000: words summing to 0x1234 get the check
  // 0xEDCC.
  words.push_back(static_cast<uint16_t>(-sum));
  return words;
}

// Assigning a fresh object also clears the header, sum and counts, not just the state.
void DspBootStream::Restart() { *this = DspBootStream(); }

// Once the stream is complete or rejected, further words are ignored and the same state is
// returned.
DspBootStream::State DspBootStream::Add(uint16_t word) {
  if (m_state != State::Collecting) return m_state;
  m_sum = static_cast<uint16_t>(m_sum + word);
  ++m_received;
  if (m_header.size() < kHeaderWords) {
    m_header.push_back(word);
    if ((m_header.size() == 1 && word != kMagic0) || (m_header.size() == 2 && word != kMagic1)) {
      m_state = State::Rejected;
    } else if (m_header.size() == kHeaderWords) {
      // The extra 1 is the check word, so even a count of 0 needs a seventh word before the stream
      // can complete.
      m_expected = kHeaderWords + m_header[5] + 1;
    }
    return m_state;
  }
  if (m_received == m_expected) m_state = m_sum == 0 ? State::Complete : State::Rejected;
  return m_state;
}

std::optional<DspProgramIdentity> DspBootStream::Program() const {
  if (m_state != State::Complete) return std::nullopt;
  DspProgramIdentity program;
  program.kind = static_cast<DspProgramKind>(m_header[2]);
  program.version = (uint32_t{m_header[3]} << 16) | m_header[4];
  return program;
}

// An empty word list still yields the address record and the end record.
std::string FormatIntelHex(const std::vector<uint16_t>& words, size_t bytesPerRecord) {
  std::string text = ":";
  AppendRecord(text, {0x02, 0x00, 0x00, 0x04, 0x00, 0x00}, false);
  size_t perRecord = WordsPerRecord(bytesPerRecord);
  uint32_t address = 0;
  for (size_t first = 0; first < words.size(); first += perRecord) {
    size_t count = std::min(perRecord, words.size() - first);
    // The length byte counts data bytes only: 16 words give 0x20. Addresses count bytes, so they
    // advance by 32 for such a record.
    std::vector<uint8_t> record = {static_cast<uint8_t>(2 * count), static_cast<uint8_t>(address >> 8),
                                   static_cast<uint8_t>(address), 0x00};
    std::vector<uint8_t> data = Bytes(words, first, count);
    record.insert(record.end(), data.begin(), data.end());
    text += ":";
    AppendRecord(text, record, false);
    address += static_cast<uint32_t>(2 * count);
  }
  text += ":";
  AppendRecord(text, {0x00, 0x00, 0x00, 0x01}, false);
  return text;
}

std::string FormatSRecords(const std::vector<uint16_t>& words, size_t bytesPerRecord) {
  // The header carries three bytes of name, so that its record is six bytes long.
  std::string text = "S0";
  AppendRecord(text, {0x06, 0x00, 0x00, 'D', 'S', 'P'}, true);
  size_t perRecord = WordsPerRecord(bytesPerRecord);
  uint32_t address = 0;
  for (size_t first = 0; first < words.size(); first += perRecord) {
    size_t count = std::min(perRecord, words.size() - first);
    // The length byte counts the three address bytes and the checksum besides the data: 16 words
    // give 32 + 4 = 0x24.
    std::vector<uint8_t> record = {static_cast<uint8_t>(2 * count + 4), static_cast<uint8_t>(address >> 16),
                                   static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    std::vector<uint8_t> data = Bytes(words, first, count);
    record.insert(record.end(), data.begin(), data.end());
    text += "S2";
    AppendRecord(text, record, true);
    address += static_cast<uint32_t>(2 * count);
  }
  text += "S8";
  AppendRecord(text, {0x04, 0x00, 0x00, 0x00}, true);
  return text;
}

}  // namespace sim
