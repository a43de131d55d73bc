// CFile, the framework's file on the kernel's file calls (Files.h), and its status record.
// Failures raise CFileException with the cause that the Win32 error stands for
// (CFileException::OsErrorToException) and the error itself in m_lOsError; Open alone answers
// FALSE and fills the caller's exception record instead. The name is kept as the caller gave it
// (the board has no current folder to make it absolute against).
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/FilePath.h"
#include "Platform/Mfc/Exceptions.h"
#include "Platform/Mfc/Time.h"

struct CFileStatus {
  CTime m_ctime;  // creation
  CTime m_mtime;  // last write
  CTime m_atime;  // last access
  ULONGLONG m_size;
  BYTE m_attribute;  // the FILE_ATTRIBUTE_ flags of the low byte
  BYTE m_padding;
  TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,  // CStdioFile only
    typeBinary = 0x8000,
    osNoBuffer = 0x10000,
    osWriteThrough = 0x20000,
    osRandomAccess = 0x40000,
    osSequentialScan = 0x80000,
  };
  enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08, directory = 0x10, archive = 0x20 };
  enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

  static const HANDLE hFileNull;

  CFile();
  // Wraps a handle of the caller's, which the object does not close.
  explicit CFile(HANDLE file);
  // Opens or raises CFileException.
  CFile(LPCTSTR fileName, UINT openFlags);
  // Closes the file without raising.
  ~CFile() override;

  operator HANDLE() const { return m_hFile; }

  // FALSE on failure, with the cause, the Win32 error and the name in *error when given. A file
  // already open is closed first.
  virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
  virtual UINT Read(void* buffer, UINT count);
  // Raises CFileException (diskFull) when fewer bytes were written.
  virtual void Write(const void* buffer, UINT count);
  // Returns the new position. `from` is begin, current or end.
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  // Cuts or extends the file; the position moves to the new end.
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush();
  virtual void Close();
  // Closes without raising, whatever state the file is in.
  virtual void Abort();

  virtual CString GetFileName() const;   // the last component
  virtual CString GetFileTitle() const;  // the last component without its extension
  virtual CString GetFilePath() const;
  virtual void SetFilePath(LPCTSTR newName);
  // Times, size and attributes of the open file; FALSE when they cannot be read.
  virtual BOOL GetStatus(CFileStatus& status) const;

  static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
  static void Rename(LPCTSTR oldName, LPCTSTR newName);
  static void Remove(LPCTSTR fileName);

  HANDLE m_hFile;

 protected:
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};
