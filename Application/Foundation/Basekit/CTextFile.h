// Line-oriented single-byte text files: lines end with CR LF when written; reading accepts CR LF,
// LF or CR. A line longer than kMaxLineBytes comes back in pieces of that length, so nothing is
// lost and no buffer is ever overrun.
#pragma once

#include <vector>

#include "Platform/Kernel/CString.h"

class CTextFile {
 public:
  static constexpr size_t kMaxLineBytes = 64 * 1024;

  // A fixed type: a caller may pass any number, which Initialize refuses.
  enum eAccessMode : int { eWrite = 0, eRead = 1 };
  enum eErrorCodes { eDone = 0, eCannotCreate = 1, eCannotOpen = 2 };

  CTextFile();
  virtual ~CTextFile();
  CTextFile(const CTextFile&) = delete;
  CTextFile& operator=(const CTextFile&) = delete;

  // Write creates or empties the file (exclusive); read opens an existing one that others may
  // read. Any other mode opens nothing and gives eCannotOpen.
  eErrorCodes Initialize(CString& path, eAccessMode mode);
  eErrorCodes Uninitialize();
  BOOL IsInitialised();
  // The next line without its line end; FALSE at the end of the file (the line is left alone).
  BOOL ReadLine(CString& line);
  // Appends CR LF to `line` (the caller's string keeps them) and writes it through.
  BOOL WriteLine(CString& line);

 private:
  bool Fill();

  BOOL m_initialised;
  eAccessMode m_mode;
  HANDLE m_file;
  std::vector<char> m_buffer;
  size_t m_position;
};
