// The parser of registry text files: a header line, then key lines ("[root\path]", "[-...]" to
// delete), value lines ("name"=data, @=data for the default value) and comments (;). What the
// lines ask for is left to a derived class: CRegistryTextMerger applies it to the registry.
//
// A file that starts with FF FE is UTF-16 (little-endian), any other UTF-8. Every line is
// handled on its own: a line that cannot be handled is skipped and the next one is read. Lines
// (with their continuations) longer than kMaxLineBytes are skipped whole.
#pragma once

#include <string>
#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Registry/Registry.h"

class CRegistryTextReader {
 public:
  static constexpr size_t kMaxLineBytes = 8 * 1024 * 1024;

  // Reads from the current position of an open file; the reader does not own it.
  explicit CRegistryTextReader(HANDLE file);
  virtual ~CRegistryTextReader();
  CRegistryTextReader(const CRegistryTextReader&) = delete;
  CRegistryTextReader& operator=(const CRegistryTextReader&) = delete;

  // Reads the header and every following line; false when the file cannot be read at all.
  bool ReadFile();

  const CString& GetHeader() const { return m_header; }
  bool IsUtf16() const { return m_utf16; }

  // Quoted texts: the characters between the opening quote at `text[start]` and the closing one,
  // with the escape sequences replaced (\n \t \v \b \r \f \a \\ \? \' \" and \0, which stands for
  // nothing). `end` receives the index just past the closing quote. False without a closing quote.
  static bool ParseQuoted(const CString& text, int start, CString& result, int& end);

  // Handles one line; true when it was understood and its action succeeded.
  bool HandleLine(CString line);

 protected:
  virtual void StoreHeader(const CString& header);
  virtual bool HandleKeyLine(const CString& line);
  // Every key line ends the current key first, so that values after a rejected key line go
  // nowhere.
  virtual void CloseKey() = 0;
  virtual bool OpenKey(HKEY root, const CString& path) = 0;
  virtual bool DeleteKey(HKEY root, const CString& path) = 0;
  virtual bool SetValue(const CString& name, const CString& data);
  virtual bool HandleValueLine(const CString& line);
  virtual bool ParseQuotedText(const CString& data, CString& text);
  virtual bool ParseNumber(const CString& payload, DWORD& value);
  virtual bool ParseByteList(const CString& payload, std::vector<BYTE>& bytes);
  virtual bool ParseMultiTextByteList(const CString& payload, std::vector<WCHAR>& units);
  virtual bool HandleDefaultValueLine(const CString& line);
  virtual bool DeleteValue(const CString& name) = 0;
  virtual bool WriteTextValue(const CString& name, const CString& text) = 0;
  virtual bool WriteMultiTextValue(const CString& name, const WCHAR* units, DWORD count) = 0;
  virtual bool WriteNumberValue(const CString& name, DWORD value) = 0;
  virtual bool WriteByteValue(const CString& name, const BYTE* bytes, DWORD size) = 0;

 private:
  enum class Line { Read, TooLong, End };
  bool Fill();
  void Decode(size_t from, size_t to, std::u16string& line) const;
  Line ReadPhysicalLine(std::u16string& line);
  Line ReadLogicalLine(CString& line);

  HANDLE m_file;
  bool m_utf16 = false;
  CString m_header;
  std::vector<BYTE> m_buffer;
  size_t m_position = 0;
  bool m_endOfFile = false;
  bool m_readError = false;
};
