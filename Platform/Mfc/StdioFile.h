// CStdioFile: a CFile read and written line by line.
//
// On the board the program was a Unicode build and the C library kept no text mode, so the
// framework's text lines were the file's 16-bit units as they stand: UTF-16, little-endian,
// lines ending in LF, nothing translated on the way in or out. So it is here, in text and binary
// mode alike. Reading is a little kinder than the board was: a CR before the LF ends the line
// too (files written on a PC), and a byte-order mark at the start of the file is skipped.
// 8-bit (Latin-1) text files are read and written with CFile and the code's own conversions,
// as the system always did.
//
// ReadString(CString&) returns a line of at most kMaxLineLength characters; a longer one comes
// back in pieces of that length, so that no file can make a line without bound. Writing opened
// without modeCreate, or with modeNoTruncate, appends at the end, as the C library's "a" mode
// did.
#pragma once

#include <string>

#include "Platform/Mfc/File.h"

class CStdioFile : public CFile {
  DECLARE_DYNAMIC(CStdioFile)
 public:
  static constexpr int kMaxLineLength = 1 << 20;

  CStdioFile() = default;
  // Opens or raises CFileException.
  CStdioFile(LPCTSTR fileName, UINT openFlags);

  BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;

  // The next line without its end; FALSE at the end of the file (the string is then empty).
  virtual BOOL ReadString(CString& line);
  // At most maxCount - 1 characters, up to and with the LF; null at the end of the file.
  virtual LPTSTR ReadString(LPTSTR buffer, UINT maxCount);
  virtual void WriteString(LPCTSTR text);

  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) override;
  ULONGLONG GetPosition() const override;
  void SetLength(ULONGLONG newLength) override;
  void Close() override;
  void Abort() override;

 private:
  // The next unit of the file; false at its end.
  bool NextUnit(char16_t& unit);
  bool Fill();
  // Gives the bytes read ahead back to the file, so that the handle's position is the caller's.
  void Unread();
  void Reset();

  std::string m_readAhead;
  size_t m_readPosition = 0;
  ULONGLONG m_readAheadOffset = 0;  // the file position of m_readAhead[0]
  bool m_append = false;
};
