// Fields of a text file between separators, read and written on a C stream. The focal-law reader
// and writer are built on it.
#pragma once

#include <cstdint>
#include <cstdio>

class CFileParser {
 public:
  CFileParser();
  CFileParser(const CFileParser& other);
  CFileParser& operator=(const CFileParser& other);
  virtual ~CFileParser();

  // The parser does not own the stream; a null stream is refused.
  bool SetStreamFile(void* stream);
  bool DefineSeparators(const char* separators);
  bool DefineEndOfLine(const char* endOfLine);

  bool GetNextIntField(bool acceptEmpty, uint32_t& value);
  bool GetNextDoubleField(bool acceptEmpty, double& value);
  // The text stays valid until the next read.
  bool GetNextStringField(bool acceptEmpty, const char*& text);

  bool SetNextIntField(bool withSeparators, uint32_t value);
  bool SetNextDoubleField(bool withSeparators, double value, uint8_t decimals);
  bool SetNextStringField(bool withSeparators, const char* text);
  bool WriteEndOfLine();

  bool SkipToNextLine();
  bool IgnoreCharacters(uint32_t count);
  bool SavePosition();
  bool RestoreSavedPosition();

  static constexpr int kFieldSize = 256;  // 255 characters and the terminator
  static constexpr int kLineSize = 255;

 protected:
  bool GetNextFieldBeetweenSeparators(bool acceptEmpty, const char*& text);
  bool IgnoreSeparators();
  bool WriteSeparators();
  void ClearParsingBuffer();
  bool GetPosition(int32_t& position);
  bool GoToPosition(int32_t position);
  static bool GetBufferSize(const char* text, uint32_t& size);
  bool IsSeparator(int character) const;
  bool IsEndOfLine(int character) const;
  static bool IsEndOfFile(int character);

 private:
  bool Write(const char* text);

  FILE* m_stream = nullptr;
  char m_separators[16] = {};
  uint32_t m_separatorsSize = 0;
  char m_endOfLine[8] = {};
  uint32_t m_endOfLineSize = 0;
  char m_field[kFieldSize] = {};
  char m_line[kLineSize] = {};
  int32_t m_savedPosition = 0;
};
