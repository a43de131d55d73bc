/*
 * Reads and writes text fields on a C stream supplied by the caller, which the parser neither
 * opens nor closes. The stream, the separators and the line end have to be set before fields are
 * read or written. When reading, the two sets are taken character by character; when writing, they
 * are put out whole, in their given order. Field reads stop in front of a line end, so the caller
 * moves to the next line with SkipToNextLine. Text handed out lies in one internal buffer, which
 * the next field read overwrites.
 */
#include "Application/Lawfiles/CFileParser.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The board's long is 32 bits: a number beyond it reads as the nearest end, as its C library did.
uint32_t ParseLong(const char* text) {
  errno = 0;
  char* end = nullptr;
  // Reads the leading number only, so "12abc" gives 12. Beyond 64 bits strtoll returns its own
  // nearest end, which the limits below then bring into 32 bits.
  long long value = std::strtoll(text, &end, 10);
  // No digits at all, as in an empty field, reads as 0.
  if (end == text) return 0;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  // A negative number keeps its bit pattern: "-5" becomes 4294967291, which SetNextIntField turns
  // back into "-5".
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

// The size includes the closing null, so a set of two characters has size 3. A null or oversized
// source is refused before anything is written, which leaves the former set in force.
bool CopySet(char* destination, size_t capacity, uint32_t& size, const char* source) {
  if (source == nullptr) return false;
  const size_t length = std::strlen(source);
  if (length + 1 > capacity) return false;
  std::memcpy(destination, source, length + 1);
  size = static_cast<uint32_t>(length + 1);
  return true;
}

}  // namespace

CFileParser::CFileParser() = default;
CFileParser::CFileParser(const CFileParser& other) { *this = other; }
// The copy shares the stream, so reading through either object moves the position for both.
// Buffers are copied by value, and text pointers obtained from the other object still point into
// that object.
CFileParser& CFileParser::operator=(const CFileParser& other) {
  // memcpy must not be given overlapping memory, which assigning an object to itself would do.
  if (this == &other) return *this;
  m_stream = other.m_stream;
  std::memcpy(m_separators, other.m_separators, sizeof m_separators);
  m_separatorsSize = other.m_separatorsSize;
  std::memcpy(m_endOfLine, other.m_endOfLine, sizeof m_endOfLine);
  m_endOfLineSize = other.m_endOfLineSize;
  std::memcpy(m_field, other.m_field, sizeof m_field);
  std::memcpy(m_line, other.m_line, sizeof m_line);
  m_savedPosition = other.m_savedPosition;
  return *this;
}
CFileParser::~CFileParser() = default;

// The pointer must be a FILE*, as it is cast unchecked. A null is refused and the former stream
// stays in use.
bool CFileParser::SetStreamFile(void* stream) {
  if (stream == nullptr) return false;
  m_stream = static_cast<FILE*>(stream);
  return true;
}

bool CFileParser::DefineSeparators(const char* separators) {
  return CopySet(m_separators, sizeof m_separators, m_separatorsSize, separators);
}

bool CFileParser::DefineEndOfLine(const char* endOfLine) {
  return CopySet(m_endOfLine, sizeof m_endOfLine, m_endOfLineSize, endOfLine);
}

bool CFileParser::IsSeparator(int character) const {
  // memchr compares as unsigned char, so EOF would match a byte 0xFF in the set. It is ruled out
  // first.
  if (character == EOF || character == 0) return false;
  // The last byte of the set is its closing null and is left out. The test for 0 keeps the
  // unsigned size from wrapping round.
  return std::memchr(m_separators, character, m_separatorsSize > 0 ? m_separatorsSize - 1 : 0) !=
         nullptr;
}

// One character of the set is enough: with a set of carriage return and line feed, either of them
// ends a field.
bool CFileParser::IsEndOfLine(int character) const {
  if (character == EOF || character == 0) return false;
  return std::memchr(m_endOfLine, character, m_endOfLineSize > 0 ? m_endOfLineSize - 1 : 0) !=
         nullptr;
}

bool CFileParser::IsEndOfFile(int character) { return character == EOF; }

void CFileParser::ClearParsingBuffer() { std::memset(m_field, 0, sizeof m_field); }

// Skips a whole run, so with ";" as separator "a;;b" holds two fields and no empty one between
// them. The first other character is put back for the next read.
bool CFileParser::IgnoreSeparators() {
  if (m_stream == nullptr) return false;
  int character;
  do {
    character = std::fgetc(m_stream);
  } while (IsSeparator(character));
  if (!IsEndOfFile(character)) std::ungetc(character, m_stream);
  return true;
}

bool CFileParser::GetNextFieldBeetweenSeparators(bool acceptEmpty, const char*& text) {
  text = m_field;
  ClearParsingBuffer();
  if (!IgnoreSeparators()) return false;
  int length = 0;
  // Leaves room for the closing null. The rest of a longer field stays in the stream and is
  // returned by the next read.
  while (length < kFieldSize - 1) {
    const int character = std::fgetc(m_stream);
    if (IsEndOfFile(character)) break;
    if (IsSeparator(character) || IsEndOfLine(character)) {
      // The line end stays in the stream: only SkipToNextLine consumes it.
      std::ungetc(character, m_stream);
      break;
    }
    m_field[length++] = static_cast<char>(character);
  }
  m_field[length] = '\0';
  // At a line end the field is empty, and as the line end is not consumed, further reads stay
  // empty until the line is skipped. acceptEmpty decides whether that counts as success.
  return length > 0 || acceptEmpty;
}

// Success does not prove that a number was there: text without digits gives 0 and true, as does an
// accepted empty field.
bool CFileParser::GetNextIntField(bool acceptEmpty, uint32_t& value) {
  value = 0;
  const char* text = nullptr;
  if (m_stream == nullptr || !GetNextFieldBeetweenSeparators(acceptEmpty, text)) return false;
  value = ParseLong(text);
  return true;
}

bool CFileParser::GetNextDoubleField(bool acceptEmpty, double& value) {
  value = 0.0;
  const char* text = nullptr;
  if (m_stream == nullptr || !GetNextFieldBeetweenSeparators(acceptEmpty, text)) return false;
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  // The value stays 0.0 when no number could be read, and the call still succeeds.
  if (end != text) value = parsed;
  return true;
}

// The text stays valid only until the next field read, so a caller who needs it longer must copy
// it.
bool CFileParser::GetNextStringField(bool acceptEmpty, const char*& text) {
  text = nullptr;
  if (m_stream == nullptr) return false;
  return GetNextFieldBeetweenSeparators(acceptEmpty, text);
}

bool CFileParser::Write(const char* text) {
  if (m_stream == nullptr) return false;
  const size_t length = std::strlen(text);
  return std::fwrite(text, 1, length, m_stream) == length;
}

// Writes the complete set: with ";," both characters follow each field, and reading skips them as
// one run.
bool CFileParser::WriteSeparators() { return Write(m_separators); }

bool CFileParser::SetNextIntField(bool withSeparators, uint32_t value) {
  char text[16];
  // Goes back through the signed type, so 4294967295 is written as "-1". The longest result,
  // "-2147483648", takes 12 of the 16 bytes.
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value)));
  return Write(text) && (!withSeparators || WriteSeparators());
}

bool CFileParser::SetNextDoubleField(bool withSeparators, double value, uint8_t decimals) {
  char text[64];
  // Fixed notation with rounding: 1.256 with 2 decimals gives "1.26".
  std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), value);
  return Write(text) && (!withSeparators || WriteSeparators());
}

bool CFileParser::SetNextStringField(bool withSeparators, const char* text) {
  if (text == nullptr) return false;
  return Write(text) && (!withSeparators || WriteSeparators());
}

bool CFileParser::WriteEndOfLine() { return Write(m_endOfLine); }

// The line feed alone ends the line here, whatever set DefineEndOfLine was given. The result is
// true at the end of the file too, so it cannot serve to end a reading loop.
bool CFileParser::SkipToNextLine() {
  if (m_stream == nullptr) return false;
  // The end of the file ends the last line as well as a line feed does.
  if (std::fgets(m_line, kLineSize, m_stream) == nullptr) m_line[0] = '\0';
  return true;
}

// Counts every character, separators and line ends included. When the file ends early the
// characters before the end are already consumed.
bool CFileParser::IgnoreCharacters(uint32_t count) {
  if (m_stream == nullptr) return false;
  for (uint32_t i = 0; i < count; ++i) {
    if (IsEndOfFile(std::fgetc(m_stream))) return false;
  }
  return true;
}

bool CFileParser::GetPosition(int32_t& position) {
  if (m_stream == nullptr) return false;
  const long at = std::ftell(m_stream);
  // Positions are kept in 32 bits, so one beyond INT32_MAX is refused, and the caller's variable
  // is left unchanged.
  if (at < 0 || at > INT32_MAX) return false;
  position = static_cast<int32_t>(at);
  return true;
}

bool CFileParser::GoToPosition(int32_t position) {
  if (m_stream == nullptr || position < 0) return false;
  // fseek also drops a character put back by ungetc and clears the end-of-file state, so reading
  // can resume after the end was met.
  return std::fseek(m_stream, position, SEEK_SET) == 0;
}

// There is room for one position: a second save replaces the first, and a failed one leaves it as
// it was.
bool CFileParser::SavePosition() { return GetPosition(m_savedPosition); }
bool CFileParser::RestoreSavedPosition() { return GoToPosition(m_savedPosition); }

// The size includes the closing null, so "abc" needs 4.
bool CFileParser::GetBufferSize(const char* text, uint32_t& size) {
  if (text == nullptr) return false;
  size = static_cast<uint32_t>(std::strlen(text) + 1);
  return true;
}
