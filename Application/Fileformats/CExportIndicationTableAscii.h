// The indication table as a text file a spreadsheet reads: fields each followed by a TAB, lines
// ending in CR LF, texts quoted, 8-bit characters of the system code page. Every field reaches
// the file before its call returns; one object may be used from several threads.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/CriticalSection.h"
#include "Platform/Kernel/WinTypes.h"

class CExportIndicationTableAscii {
 public:
  CExportIndicationTableAscii();
  virtual ~CExportIndicationTableAscii();
  CExportIndicationTableAscii(const CExportIndicationTableAscii&) = delete;
  CExportIndicationTableAscii& operator=(const CExportIndicationTableAscii&) = delete;

  // Closes the file held; an empty path gives 1 and no file. Otherwise the named file is
  // created, or emptied when it exists, for this object to write and others to read: nonzero
  // when it is open.
  int SetPathAndFilename(const CString& path);
  // A text between double quotes, its CR and LF left out and its quotes doubled.
  int AddField(const CString& text);
  int AddField(double number, long decimals);
  int AddField(long number);
  int AddEmptyField();
  int ChangeLine();

 protected:
  // 0 when no file is open or the bytes could not all be written.
  int Write(const CString& text);
  int WriteField(const CString& text);

 private:
  void Close();

  CRITICAL_SECTION m_lock;
  CString m_path;
  HANDLE m_file = nullptr;
};
