#include "Platform/Mfc/Exceptions.h"

#include <atomic>
#include <cerrno>
#include <string>

#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/WinError.h"

namespace {

std::atomic<platform::ExceptionReporter> g_reporter{nullptr};

BOOL CopyMessage(std::u16string_view text, LPTSTR error, UINT maxError, PUINT helpContext) {
  if (helpContext) *helpContext = 0;
  if (!error || maxError == 0) return FALSE;
  size_t n = std::min<size_t>(text.size(), maxError - 1);
  text.copy(error, n);
  error[n] = 0;
  return TRUE;
}

// A message with the file's name in place of %1.
std::u16string WithFileName(const char16_t* pattern, const CString& fileName) {
  std::u16string text = pattern;
  size_t at = text.find(u"%1");
  if (at != std::u16string::npos) {
    text.replace(at, 2, fileName.IsEmpty() ? u"an unnamed file" : fileName.GetString());
  }
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

void platform::SetExceptionReporter(ExceptionReporter reporter) { g_reporter.store(reporter); }

CException::~CException() = default;

void CException::Delete() {
  if (m_heldByCatch || !m_bAutoDelete) return;
  delete this;
}

BOOL CException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  CopyMessage(u"", error, maxError, helpContext);
  return FALSE;
}

BOOL CException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) {
  return static_cast<const CException*>(this)->GetErrorMessage(error, maxError, helpContext);
}

int CException::ReportError(UINT type, UINT messageId) {
  TCHAR buffer[512];
  CString text;
  if (GetErrorMessage(buffer, 512)) {
    text = buffer;
  } else if (messageId == 0 || !text.LoadString(messageId)) {
    text = u"No error message is available.";
  }
  platform::ExceptionReporter reporter = g_reporter.load();
  if (reporter) return reporter(text, type);
  OutputDebugString((text + u"\n").GetString());
  return 0;
}

BOOL CSimpleException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  LPCTSTR text = Message();
  if (!text) return CException::GetErrorMessage(error, maxError, helpContext);
  return CopyMessage(text, error, maxError, helpContext);
}

LPCTSTR CSimpleException::Message() const { return nullptr; }
LPCTSTR CMemoryException::Message() const { return u"Out of memory."; }
LPCTSTR CNotSupportedException::Message() const { return u"An unsupported operation was attempted."; }
LPCTSTR CResourceException::Message() const { return u"A required resource was unavailable."; }
LPCTSTR CInvalidArgException::Message() const { return u"Encountered an improper argument."; }
LPCTSTR CUserException::Message() const { return nullptr; }

CFileException::CFileException(int cause, LONG osError, LPCTSTR fileName)
    : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case ERROR_SUCCESS:
      return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_HANDLE:
    case ERROR_NO_MORE_FILES:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_SAME_DEVICE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BUFFER_OVERFLOW:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_FILE_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_BUSY:
    case ERROR_ALREADY_EXISTS:
      return accessDenied;
    case ERROR_BAD_EXE_FORMAT:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_DIR_NOT_EMPTY:
      return removeCurrentDir;
    case ERROR_BAD_LENGTH:
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK:
      return badSeek;
    case ERROR_NOT_READY:
    case ERROR_BAD_COMMAND:
    case ERROR_CRC:
    case ERROR_OPERATION_ABORTED:
    case ERROR_IO_INCOMPLETE:
    case ERROR_IO_PENDING:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

int CFileException::ErrnoToException(int errnoValue) {
  switch (errnoValue) {
    case EPERM:
    case EACCES:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case EDEADLK:
      return sharingViolation;
    case EMFILE:
      return tooManyOpenFiles;
    case ENOENT:
    case ENFILE:
      return fileNotFound;
    case ENAMETOOLONG:
      return badPath;
    case ENOSPC:
      return diskFull;
    case EINVAL:
    case EIO:
      return hardIO;
    default:
      return genericException;
  }
}

void CFileException::ThrowOsError(LONG osError, LPCTSTR fileName) {
  if (osError != 0) AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int errnoValue, LPCTSTR fileName) {
  if (errnoValue != 0) AfxThrowFileException(ErrnoToException(errnoValue), errnoValue, fileName);
}

BOOL CFileException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  static const char16_t* const kMessages[] = {
      u"No error occurred.",
      u"An unexpected error occurred while accessing %1.",
      u"%1 was not found.",
      u"%1 contains an incorrect path.",
      u"%1 could not be opened because there are too many open files.",
      u"Access to %1 was denied.",
      u"An incorrect file handle was associated with %1.",
      u"%1 could not be removed because it is the current directory.",
      u"%1 could not be created because the directory is full.",
      u"Seek failed on %1.",
      u"A hardware I/O error was reported while accessing %1.",
      u"A sharing violation occurred while accessing %1.",
      u"A locking violation occurred while accessing %1.",
      u"Disk full while accessing %1.",
      u"An attempt was made to access %1 past its end.",
  };
  int cause = m_cause >= 0 && m_cause <= endOfFile ? m_cause : genericException;
  return CopyMessage(WithFileName(kMessages[cause], m_strFileName), error, maxError, helpContext);
}

CArchiveException::CArchiveException(int cause, LPCTSTR archiveName)
    : m_cause(cause), m_strFileName(archiveName) {}

BOOL CArchiveException::GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext) const {
  static const char16_t* const kMessages[] = {
      u"No error occurred.",
      u"An unexpected error occurred while accessing %1.",
      u"An attempt was made to write to %1 while it was opened for reading.",
      u"An attempt was made to access %1 past its end.",
      u"An attempt was made to read from %1 while it was opened for writing.",
      u"%1 has an invalid format.",
      u"%1 contained an unexpected object.",
      u"%1 contains an unsupported version of an object.",
      u"The buffer of %1 is full.",
  };
  int cause = m_cause >= 0 && m_cause <= bufferFull ? m_cause : genericException;
  return CopyMessage(WithFileName(kMessages[cause], m_strFileName), error, maxError, helpContext);
}

void AfxThrowMemoryException() {
  static CMemoryException outOfMemory(FALSE);
  throw &outOfMemory;
}

void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }

void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}

void AfxThrowArchiveException(int cause, LPCTSTR archiveName) {
  throw new CArchiveException(cause, archiveName);
}

namespace platform {

ExceptionLink::~ExceptionLink() {
  CException* exception = m_exception;
  Release();
  if (exception) exception->Delete();
}

// Exceptions that are never deleted (the shared out-of-memory one) are not marked: several
// threads may hold them at once.
void ExceptionLink::Hold(CException* exception) {
  m_exception = exception;
  if (exception && exception->m_bAutoDelete) exception->m_heldByCatch = true;
}

void ExceptionLink::Release() {
  if (m_exception && m_exception->m_bAutoDelete) m_exception->m_heldByCatch = false;
  m_exception = nullptr;
}

}  // namespace platform
