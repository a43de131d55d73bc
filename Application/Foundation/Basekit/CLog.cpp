#include "Application/Foundation/Basekit/CLog.h"

#include <cstdarg>
#include <string>

#include "Application/Foundation/Basekit/CFilenameUtil.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Text.h"

const CString LogSeparator(u'*', 81);

namespace {

// " old" before the extension of the file name (a '.' in a folder name does not count).
CString OldName(const CString& path) {
  int dot = path.ReverseFind(u'.');
  if (dot < 0 || dot < path.ReverseFind(u'\\')) return path + u" old";
  return path.Left(dot) + u" old" + path.Mid(dot);
}

HANDLE OpenForAppending(const CString& path) {
  return CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

ULONGLONG SizeOf(HANDLE file) {
  DWORD high = 0;
  DWORD low = GetFileSize(file, &high);
  return (static_cast<ULONGLONG>(high) << 32) | low;
}

}  // namespace

CLog::CLog() : m_file(INVALID_HANDLE_VALUE), m_largestSize(0) {}

CLog::~CLog() {
  CloseLogFile();
}

void CLog::CloseLocked() {
  if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
  m_file = INVALID_HANDLE_VALUE;
}

bool CLog::OpenLocked(const CString& path, long largestSize) {
  CFilenameUtil::CreateMissingFolders(path);
  CloseLocked();
  m_fileName = path;
  m_largestSize = largestSize;
  m_file = OpenForAppending(path);
  if (m_file == INVALID_HANDLE_VALUE) return false;
  if (SizeOf(m_file) > static_cast<ULONGLONG>(largestSize < 0 ? 0 : largestSize)) {
    CloseLocked();
    CString old = OldName(path);
    DeleteFile(old);
    MoveFile(path, old);
    m_file = OpenForAppending(path);
    if (m_file == INVALID_HANDLE_VALUE) return false;
  }
  SetFilePointer(m_file, 0, nullptr, FILE_END);
  return true;
}

bool CLog::SetLogFile(const CString& path, const long& largestSize) {
  CSingleLock lock(&m_lock, TRUE);
  return OpenLocked(path, largestSize);
}

bool CLog::WriteLocked(const CString& text) {
  std::string bytes = platform::ToAnsi(std::u16string_view(text.GetString(), static_cast<size_t>(text.GetLength())));
  DWORD written = 0;
  bool ok = WriteFile(m_file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  return FlushFileBuffers(m_file) && ok;
}

bool CLog::Log(LPCTSTR format, ...) {
  CString text;
  if (format) {
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
  }
  CSingleLock lock(&m_lock, TRUE);
  if (m_file == INVALID_HANDLE_VALUE) return false;
  if (SizeOf(m_file) > static_cast<ULONGLONG>(m_largestSize < 0 ? 0 : m_largestSize)) {
    CString path = m_fileName;
    if (!OpenLocked(path, m_largestSize)) return false;
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString line;
  line.Format(u"%d/%02d/%02d   %02dh%02d:%02d   %s\r\n", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
              now.wSecond, text.GetString());
  return WriteLocked(line);
}

bool CLog::InsertSeparator(const CString& text) {
  CSingleLock lock(&m_lock, TRUE);
  if (m_file == INVALID_HANDLE_VALUE) return false;
  return text.IsEmpty() || WriteLocked(text);
}

void CLog::CloseLogFile() {
  CSingleLock lock(&m_lock, TRUE);
  CloseLocked();
}
