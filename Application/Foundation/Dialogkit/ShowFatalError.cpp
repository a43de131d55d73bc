/*
 * Reports an unrecoverable error either to a replaceable sink or, without one, through a marker
 * file, the heartbeat service and a message box, in that order. The sink and its context are
 * shared by all threads under one lock.
 */
#include "Application/Foundation/Dialogkit/ShowFatalError.h"

#include <mutex>

#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/DialogkitResources.h"
#include "Platform/Mfc.h"

namespace {

constexpr UINT kExceptionTextSize = 512;

// Every status id the calling thread registered under gets the note and the dead status.
void MarkThreadDead(const CString& note) {
  // A connection of its own, so the report does not depend on a client that the failing program
  // holds; Uninitialize gives back only this one.
  CDiagnosticInterface client;
  if (!client.Initialize()) return;
  CHeartbeatInterface* heartbeat = client.IsHeartbeatInitialized() ? client.GetHeartbeatInterface() : nullptr;
  if (heartbeat) {
    const unsigned long threadId = GetCurrentThreadId();
    unsigned long previous = 0;
    // Each id found becomes the starting point of the next search, so the walk moves on through
    // the thread's registrations. It begins from 0, and an answer of 0 or a failure ends it.
    for (;;) {
      unsigned long next = 0;
      if (FAILED(heartbeat->FindStatusID(threadId, previous, next)) || next == 0) break;
      heartbeat->SetThreadNote(next, note);
      heartbeat->SetThreadStatus(next, CStatus::eDead);
      previous = next;
    }
  }
  client.Uninitialize();
}

struct Sink {
  FatalErrorSink sink = nullptr;
  void* context = nullptr;
};
// Guards function and context as a pair, so that no report can combine a new sink with an old
// context.
std::mutex g_sinkLock;
Sink g_sink;

}  // namespace

FatalErrorSink SetFatalErrorSink(FatalErrorSink sink, void* context) {
  std::lock_guard<std::mutex> hold(g_sinkLock);
  FatalErrorSink previous = g_sink.sink;
  g_sink = Sink{sink, context};
  return previous;
}

const WCHAR* FatalErrorSourceTag(const WCHAR* pSourcePath) {
  if (!pSourcePath) return u"";
  const WCHAR* tag = pSourcePath;
  for (const WCHAR* c = pSourcePath; *c; ++c) {
    if (*c == u'\\' || *c == u'/') tag = c + 1;
  }
  return tag;
}

void ShowFatalError(const WCHAR* pSourcePath, unsigned long ulLine, const CException* pException) {
  // Read before anything else, because the calls below may overwrite the thread's last error.
  const DWORD lastError = GetLastError();

  Sink sink;
  {
    // The sink is copied under the lock and called after its release; a sink that itself calls
    // SetFatalErrorSink would otherwise block on this non-recursive mutex.
    std::lock_guard<std::mutex> hold(g_sinkLock);
    sink = g_sink;
  }
  if (sink.sink) {
    sink.sink(sink.context, FatalErrorSourceTag(pSourcePath), ulLine, pException);
    return;
  }

  CString file(FatalErrorSourceTag(pSourcePath));

  // Zeroed, so the text is a valid empty string if the exception supplies none.
  WCHAR exceptionText[kExceptionTextSize] = {};
  if (pException) pException->GetErrorMessage(exceptionText, kExceptionTextSize);

  // The file stays empty: its presence is the message. Failing to create it does not hold up the
  // rest of the report.
  HANDLE marker = CreateFile(u"\\Temp\\FatalError.msg", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);

  CString note;
  note.Format(u"Fatal error in FILE: %s at LINE: %d with last error: %d\r\n", file.GetString(),
              static_cast<int>(ulLine), static_cast<int>(lastError));
  // Comes before the box, which holds this thread until the program ends it.
  MarkThreadDead(note);

  if (pException) {
    // The casts make the variadic arguments match the %d placeholders of the text.
    Wrapper()->MessageFormatDlg(nullptr, eMT_NONE, IDS_FATAL_ERROR_WITH_EXCEPTION, file.GetString(),
                                static_cast<int>(ulLine), static_cast<int>(lastError), exceptionText);
  } else {
    Wrapper()->MessageFormatDlg(nullptr, eMT_NONE, IDS_FATAL_ERROR, file.GetString(), static_cast<int>(ulLine),
                                static_cast<int>(lastError));
  }
}
