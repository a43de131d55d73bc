#include "Platform/Mfc/File.h"

#include <algorithm>

#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

[[noreturn]] void RaiseLastError(const CString& fileName) {
  DWORD error = GetLastError();
  AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(error)), static_cast<LONG>(error),
                        fileName);
}

LPCTSTR LastComponent(const CString& path) {
  LPCTSTR text = path.GetString();
  for (LPCTSTR p = text; *p; ++p) {
    if (*p == u'\\' || *p == u'/') text = p + 1;
  }
  return text;
}

// Times of zero (a file system that keeps no creation or access time) take the write time.
void FillTimes(CFileStatus& status, const FILETIME& created, const FILETIME& accessed, const FILETIME& written) {
  auto time = [](const FILETIME& t) { return CTime::IsValidFILETIME(t) ? CTime(t) : CTime(); };
  status.m_mtime = time(written);
  status.m_ctime = time(created);
  status.m_atime = time(accessed);
  if (status.m_ctime.GetTime() == 0) status.m_ctime = status.m_mtime;
  if (status.m_atime.GetTime() == 0) status.m_atime = status.m_mtime;
}

void FillName(CFileStatus& status, const CString& name) {
  size_t n = std::min<size_t>(static_cast<size_t>(name.GetLength()), MAX_PATH - 1);
  std::copy_n(name.GetString(), n, status.m_szFullName);
  status.m_szFullName[n] = 0;
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR fileName, UINT openFlags) : CFile() {
  CFileException error;
  if (!Open(fileName, openFlags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = fileName;

  DWORD access = 0;
  switch (openFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    case modeReadWrite: access = GENERIC_READ | GENERIC_WRITE; break;
    default: access = 0; break;
  }
  DWORD share = 0;
  switch (openFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;  // compatibility mode and exclusive alike
  }
  DWORD creation = OPEN_EXISTING;
  if (openFlags & modeCreate) creation = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  if (openFlags & osNoBuffer) flags |= FILE_FLAG_NO_BUFFERING;
  if (openFlags & osWriteThrough) flags |= FILE_FLAG_WRITE_THROUGH;
  if (openFlags & osRandomAccess) flags |= FILE_FLAG_RANDOM_ACCESS;
  if (openFlags & osSequentialScan) flags |= FILE_FLAG_SEQUENTIAL_SCAN;

  DWORD failure = ERROR_SUCCESS;
  if (!fileName || !*fileName || access == 0) {
    failure = ERROR_INVALID_PARAMETER;
  } else {
    HANDLE file = CreateFile(fileName, access, share, nullptr, creation, flags, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      m_hFile = file;
      m_bCloseOnDelete = TRUE;
      return TRUE;
    }
    failure = GetLastError();
  }
  if (error) {
    error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(failure));
    error->m_lOsError = static_cast<LONG>(failure);
    error->m_strFileName = fileName;
  }
  m_strFileName.Empty();
  return FALSE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (count == 0) return 0;
  if (!buffer) AfxThrowInvalidArgException();
  DWORD read = 0;
  if (!ReadFile(m_hFile, buffer, count, &read, nullptr)) RaiseLastError(m_strFileName);
  return read;
}

void CFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  if (!buffer) AfxThrowInvalidArgException();
  DWORD written = 0;
  if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) RaiseLastError(m_strFileName);
  if (written != count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (from != begin && from != current && from != end) AfxThrowInvalidArgException();
  LONG high = static_cast<LONG>(offset >> 32);
  SetLastError(ERROR_SUCCESS);
  DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset & 0xFFFFFFFF), &high, from);
  if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS) RaiseLastError(m_strFileName);
  return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetPosition() const { return const_cast<CFile*>(this)->CFile::Seek(0, current); }

ULONGLONG CFile::GetLength() const {
  DWORD high = 0;
  SetLastError(ERROR_SUCCESS);
  DWORD low = GetFileSize(m_hFile, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) RaiseLastError(m_strFileName);
  return (static_cast<ULONGLONG>(high) << 32) | low;
}

void CFile::SetLength(ULONGLONG newLength) {
  Seek(static_cast<LONGLONG>(newLength), begin);
  if (!SetEndOfFile(m_hFile)) RaiseLastError(m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) RaiseLastError(m_strFileName);
}

void CFile::Close() {
  bool failed = false;
  DWORD error = ERROR_SUCCESS;
  if (m_hFile != hFileNull) {
    failed = !CloseHandle(m_hFile);
    if (failed) error = GetLastError();
  }
  CString name = m_strFileName;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (failed) CFileException::ThrowOsError(static_cast<LONG>(error), name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const { return CString(LastComponent(m_strFileName)); }

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind(u'.');
  return dot >= 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

void CFile::SetFilePath(LPCTSTR newName) { m_strFileName = newName; }

BOOL CFile::GetStatus(CFileStatus& status) const {
  status = CFileStatus{};
  FillName(status, m_strFileName);
  if (m_hFile == hFileNull) return TRUE;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(m_hFile, &info)) return FALSE;
  status.m_size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  status.m_attribute = static_cast<BYTE>(info.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
  FillTimes(status, info.ftCreationTime, info.ftLastAccessTime, info.ftLastWriteTime);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
  status = CFileStatus{};
  if (!fileName) return FALSE;
  FillName(status, fileName);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesEx(fileName, GetFileExInfoStandard, &data)) return FALSE;
  status.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  status.m_attribute = static_cast<BYTE>(data.dwFileAttributes & ~FILE_ATTRIBUTE_NORMAL);
  FillTimes(status, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime);
  return TRUE;
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
  if (!MoveFile(oldName, newName)) RaiseLastError(oldName);
}

void CFile::Remove(LPCTSTR fileName) {
  if (!DeleteFile(fileName)) RaiseLastError(fileName);
}
