// A plain-text log: one time-stamped line per entry, kept below a size limit by renaming a full
// file to the same name with " old" before its extension and starting a new one. One lock covers
// the size test, the rollover and every write, so that entries of several threads never
// interleave and the file exceeds its limit by one entry at most.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/SyncObject.h"

// The standard separator that programs give to InsertSeparator: 81 asterisks.
extern const CString LogSeparator;

class CLog {
 public:
  CLog();
  virtual ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // Creates the missing folders, opens the file for appending and rolls it over when it is
  // longer than `largestSize` bytes.
  bool SetLogFile(const CString& path, const long& largestSize);
  // "yyyy/mm/dd   hhhmm:ss   text" with the local time; false while no file is open or when
  // the entry could not be written.
  bool Log(LPCTSTR format, ...);
  // Written as it is, without time stamp or line end.
  bool InsertSeparator(const CString& text);
  void CloseLogFile();

 private:
  bool OpenLocked(const CString& path, long largestSize);
  void CloseLocked();
  bool WriteLocked(const CString& text);

  CCriticalSection m_lock;
  CString m_fileName;
  HANDLE m_file;
  long m_largestSize;
};
