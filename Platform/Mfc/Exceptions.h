// The framework's exceptions. They are thrown as pointers to heap objects, as the framework threw
// them: a handler that catches `CException* e` itself calls e->Delete(); inside the TRY/CATCH
// macros the caught exception is deleted when the CATCH block ends, unless THROW_LAST passes it
// on (a Delete inside such a block, a common slip, is left to the block's end instead of freeing
// the exception twice). The out-of-memory exception is one static object that Delete leaves
// alone, so that it can be raised when nothing more can be allocated.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/Object.h"

namespace platform {
class ExceptionLink;
}

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  ~CException() override;

  // Deletes the object when it was made to be thrown (on the heap).
  void Delete();

  // Copies the text of the error (cut to `maxError` - 1 characters, always terminated); FALSE
  // and an empty text when the exception has none.
  virtual BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const;
  virtual BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr);
  // Shows the text (or string `messageId`) through the reporter (see SetExceptionReporter);
  // answers what the reporter answers, 0 without one. `type` takes the MB_ flags.
  virtual int ReportError(UINT type = 0, UINT messageId = 0);

  BOOL m_bAutoDelete;

 private:
  friend class platform::ExceptionLink;
  bool m_heldByCatch = false;
};

// The exceptions whose text is one fixed message of the framework.
class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
 public:
  explicit CSimpleException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
  using CException::GetErrorMessage;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;

 protected:
  virtual LPCTSTR Message() const;
};

#define PLATFORM_SIMPLE_EXCEPTION(name)                                         \
  class name : public CSimpleException {                                        \
    DECLARE_DYNAMIC(name)                                                       \
   public:                                                                      \
    explicit name(BOOL autoDelete = TRUE) : CSimpleException(autoDelete) {}     \
                                                                                \
   protected:                                                                   \
    LPCTSTR Message() const override;                                           \
  }
PLATFORM_SIMPLE_EXCEPTION(CMemoryException);
PLATFORM_SIMPLE_EXCEPTION(CNotSupportedException);
PLATFORM_SIMPLE_EXCEPTION(CResourceException);
PLATFORM_SIMPLE_EXCEPTION(CInvalidArgException);
// Raised after the user has been told; it carries no text of its own.
PLATFORM_SIMPLE_EXCEPTION(CUserException);
#undef PLATFORM_SIMPLE_EXCEPTION

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    genericException,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile,
    generic = genericException,  // the older spelling
  };

  explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr);

  // The cause that a Win32 error code (GetLastError) or a C library errno stands for.
  static int OsErrorToException(LONG osError);
  static int ErrnoToException(int errnoValue);
  // Raise the matching exception; an error of 0 raises nothing.
  static void ThrowOsError(LONG osError, LPCTSTR fileName = nullptr);
  static void ThrowErrno(int errnoValue, LPCTSTR fileName = nullptr);

  using CException::GetErrorMessage;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema, bufferFull };

  explicit CArchiveException(int cause = none, LPCTSTR archiveName = nullptr);

  using CException::GetErrorMessage;
  BOOL GetErrorMessage(LPTSTR error, UINT maxError, PUINT helpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR archiveName = nullptr);

namespace platform {

// Shows an exception's text for CException::ReportError (the message box, once there are
// windows); answers the button the user chose.
using ExceptionReporter = int (*)(LPCTSTR text, UINT type);
void SetExceptionReporter(ExceptionReporter reporter);

// The exception a CATCH block holds, deleted when the TRY statement ends.
class ExceptionLink {
 public:
  ExceptionLink() = default;
  ExceptionLink(const ExceptionLink&) = delete;
  ExceptionLink& operator=(const ExceptionLink&) = delete;
  ~ExceptionLink();
  void Hold(CException* exception);
  void Release();

 private:
  CException* m_exception = nullptr;
};

}  // namespace platform

#define TRY                                      \
  {                                              \
    ::platform::ExceptionLink _afxExceptionLink; \
    try {
#define CATCH(class_name, e)     \
  }                              \
  catch (class_name * e) {       \
    _afxExceptionLink.Hold(e);
#define AND_CATCH(class_name, e) CATCH(class_name, e)
#define END_CATCH \
  }               \
  }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) CATCH(CException, e)
#define END_CATCH_ALL END_CATCH
#define END_TRY END_CATCH

#define THROW(e) throw e
// Passes the caught exception on: the enclosing CATCH no longer deletes it.
#define THROW_LAST()               \
  do {                             \
    _afxExceptionLink.Release();   \
    throw;                         \
  } while (false)
