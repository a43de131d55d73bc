#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

using mfctest::Catch;

namespace {

// Counts how often exceptions of this class are destroyed, so that a leak or a double delete
// shows as a wrong count.
class CCountedException : public CException {
 public:
  CCountedException() = default;
  ~CCountedException() override { ++destroyed; }
  static int destroyed;
};
int CCountedException::destroyed = 0;

std::u16string Message(const CException& e, UINT size = 256) {
  TCHAR buffer[256];
  UINT help = 99;
  if (!e.GetErrorMessage(buffer, size, &help)) return u"<none>";
  EXPECT_EQ(help, 0u);
  return buffer;
}

}  // namespace

TEST(ExceptionTest, ThrowFunctionsRaiseTheirClassWithItsText) {
  struct Case {
    std::function<void()> raise;
    CRuntimeClass* runtimeClass;
    const char16_t* text;
  } cases[] = {
      {AfxThrowNotSupportedException, RUNTIME_CLASS(CNotSupportedException), u"An unsupported operation was attempted."},
      {AfxThrowResourceException, RUNTIME_CLASS(CResourceException), u"A required resource was unavailable."},
      {AfxThrowInvalidArgException, RUNTIME_CLASS(CInvalidArgException), u"Encountered an improper argument."},
      {AfxThrowUserException, RUNTIME_CLASS(CUserException), u"<none>"},
      {AfxThrowMemoryException, RUNTIME_CLASS(CMemoryException), u"Out of memory."},
      {[] { AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, u"\\Temp\\a.dat"); },
       RUNTIME_CLASS(CFileException), u"Disk full while accessing \\Temp\\a.dat."},
      {[] { AfxThrowArchiveException(CArchiveException::badSchema, u"setup.utx"); }, RUNTIME_CLASS(CArchiveException),
       u"setup.utx contains an unsupported version of an object."},
  };
  for (const Case& c : cases) {
    auto e = Catch<CException>(c.raise);
    ASSERT_NE(e, nullptr) << c.runtimeClass->m_lpszClassName;
    EXPECT_EQ(e->GetRuntimeClass(), c.runtimeClass);
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_EQ(Message(*e), c.text) << c.runtimeClass->m_lpszClassName;
  }
}

TEST(ExceptionTest, OutOfMemoryIsOneObjectThatDeleteKeeps) {
  auto first = Catch<CMemoryException>(AfxThrowMemoryException);
  auto second = Catch<CMemoryException>(AfxThrowMemoryException);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_FALSE(first->m_bAutoDelete);
  first->Delete();
  EXPECT_EQ(Message(*second), u"Out of memory.");
}

TEST(ExceptionTest, FileExceptionsCarryCauseErrorAndName) {
  auto e = Catch<CFileException>([] { CFileException::ThrowOsError(ERROR_SHARING_VIOLATION, u"\\User\\log.txt"); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->m_cause, CFileException::sharingViolation);
  EXPECT_EQ(e->m_lOsError, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(e->m_strFileName, u"\\User\\log.txt");
  EXPECT_EQ(Message(*e), u"A sharing violation occurred while accessing \\User\\log.txt.");
  EXPECT_EQ(Message(*e, 10), u"A sharing") << "cut to the buffer, terminated";

  auto errnoRaised = Catch<CFileException>([] { CFileException::ThrowErrno(ENOSPC); });
  ASSERT_NE(errnoRaised, nullptr);
  EXPECT_EQ(errnoRaised->m_cause, CFileException::diskFull);
  EXPECT_EQ(Message(*errnoRaised), u"Disk full while accessing an unnamed file.");

  CFileException::ThrowOsError(0);  // no error, nothing raised
  CFileException::ThrowErrno(0);
  CFileException odd(42);
  EXPECT_EQ(Message(odd), u"An unexpected error occurred while accessing an unnamed file.");
  EXPECT_EQ(CFileException::generic, CFileException::genericException);
}

TEST(ExceptionTest, OsErrorsMapToCauses) {
  struct Case {
    LONG error;
    int cause;
  } cases[] = {
      {ERROR_SUCCESS, CFileException::none},
      {ERROR_FILE_NOT_FOUND, CFileException::fileNotFound},
      {ERROR_INVALID_HANDLE, CFileException::fileNotFound},
      {ERROR_PATH_NOT_FOUND, CFileException::badPath},
      {ERROR_INVALID_NAME, CFileException::badPath},
      {ERROR_FILENAME_EXCED_RANGE, CFileException::badPath},
      {ERROR_TOO_MANY_OPEN_FILES, CFileException::tooManyOpenFiles},
      {ERROR_ACCESS_DENIED, CFileException::accessDenied},
      {ERROR_WRITE_PROTECT, CFileException::accessDenied},
      {ERROR_ALREADY_EXISTS, CFileException::accessDenied},
      {ERROR_FILE_EXISTS, CFileException::accessDenied},
      {ERROR_BAD_EXE_FORMAT, CFileException::invalidFile},
      {ERROR_DIR_NOT_EMPTY, CFileException::removeCurrentDir},
      {ERROR_NEGATIVE_SEEK, CFileException::badSeek},
      {ERROR_NOT_READY, CFileException::hardIO},
      {ERROR_SHARING_VIOLATION, CFileException::sharingViolation},
      {ERROR_LOCK_VIOLATION, CFileException::lockViolation},
      {ERROR_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_DISK_FULL, CFileException::diskFull},
      {ERROR_HANDLE_EOF, CFileException::endOfFile},
      {ERROR_INVALID_PARAMETER, CFileException::genericException},
      {-1, CFileException::genericException},
  };
  for (const Case& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.error), c.cause) << c.error;

  struct ErrnoCase {
    int value;
    int cause;
  } errnos[] = {{ENOENT, CFileException::fileNotFound}, {EACCES, CFileException::accessDenied},
                {EMFILE, CFileException::tooManyOpenFiles}, {ENOSPC, CFileException::diskFull},
                {ENAMETOOLONG, CFileException::badPath}, {EIO, CFileException::hardIO},
                {EXDEV, CFileException::genericException}};
  for (const ErrnoCase& c : errnos) EXPECT_EQ(CFileException::ErrnoToException(c.value), c.cause) << c.value;
}

TEST(ExceptionTest, CatchMacrosDeleteWhatTheyCaught) {
  CCountedException::destroyed = 0;
  int handled = 0;
  TRY {
    THROW(new CCountedException);
  }
  CATCH(CFileException, e) {
    ADD_FAILURE() << "wrong handler for " << e->GetRuntimeClass()->m_lpszClassName;
  }
  AND_CATCH(CException, e) {
    ++handled;
    EXPECT_EQ(CCountedException::destroyed, 0) << "alive inside its handler";
  }
  END_CATCH
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(CCountedException::destroyed, 1) << "deleted when the handler ends";

  // A handler that deletes the exception itself frees it once, at the end of the statement.
  TRY {
    THROW(new CCountedException);
  }
  CATCH_ALL(e) {
    e->Delete();
    EXPECT_EQ(CCountedException::destroyed, 1);
  }
  END_CATCH_ALL
  EXPECT_EQ(CCountedException::destroyed, 2);

  // Nothing thrown, nothing deleted.
  TRY {
    ++handled;
  }
  CATCH_ALL(e) {
    ADD_FAILURE();
  }
  END_CATCH_ALL
  EXPECT_EQ(CCountedException::destroyed, 2);
}

TEST(ExceptionTest, ThrowLastPassesTheSameObjectOn) {
  CCountedException::destroyed = 0;
  CException* inner = nullptr;
  CException* outer = nullptr;
  try {
    TRY {
      THROW(new CCountedException);
    }
    CATCH(CException, e) {
      inner = e;
      THROW_LAST();
    }
    END_CATCH
  } catch (CException* e) {
    outer = e;
    EXPECT_EQ(CCountedException::destroyed, 0) << "the inner handler let it go";
    e->Delete();
  }
  EXPECT_EQ(inner, outer);
  EXPECT_EQ(CCountedException::destroyed, 1);
}

TEST(ExceptionTest, ExceptionsMadeWithoutAutoDeleteSurviveDelete) {
  CCountedException::destroyed = 0;
  {
    CCountedException onStack;
    onStack.m_bAutoDelete = FALSE;
    onStack.Delete();
    EXPECT_EQ(CCountedException::destroyed, 0);
  }
  EXPECT_EQ(CCountedException::destroyed, 1);
}

namespace {
std::u16string g_reported;
UINT g_reportedType = 0;
}  // namespace

TEST(ExceptionTest, ReportErrorHandsTheTextToTheReporter) {
  platform::SetExceptionReporter([](LPCTSTR text, UINT type) {
    g_reported = text;
    g_reportedType = type;
    return 7;
  });
  CFileException file(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, u"\\Temp\\probe.xml");
  EXPECT_EQ(file.ReportError(0x30), 7);
  EXPECT_EQ(g_reported, u"\\Temp\\probe.xml was not found.");
  EXPECT_EQ(g_reportedType, 0x30u);
  CUserException user;
  user.ReportError();
  EXPECT_EQ(g_reported, u"No error message is available.") << "no text and no string to load";
  platform::SetExceptionReporter(nullptr);

  mfctest::DebugCapture capture;
  EXPECT_EQ(file.ReportError(), 0) << "without a reporter the text goes to the debug output";
  EXPECT_EQ(capture.lines, std::vector<std::u16string>{u"\\Temp\\probe.xml was not found.\n"});
}
