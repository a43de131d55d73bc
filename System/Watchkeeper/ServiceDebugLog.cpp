#include "System/Watchkeeper/ServiceDebugLog.h"

namespace {
const LPCTSTR kDebugLogFile = _T("\\System\\System\\Watchkeeper_DEBUG.txt");
constexpr long kLargestSize = 1024;
}

CServiceDebugLog::CServiceDebugLog() {
  // A log that cannot be opened loses its lines; the service works on without it.
  m_Log.SetLogFile(CString(kDebugLogFile), kLargestSize);
}

CServiceDebugLog::~CServiceDebugLog() { m_Log.CloseLogFile(); }

void CServiceDebugLog::Assert(bool condition, LPCTSTR sourceFile, int line) {
  if (condition) return;
  m_Log.Log(_T("ASSERT IN FILE: %s AT LINE: %d\r\n"), sourceFile, line);
}

void CServiceDebugLog::Trace(LPCTSTR text, LPCTSTR sourceFile, int line) {
  m_Log.Log(_T("TRACE: \"%s\" IN FILE: %s at LINE: %d\r\n"), text, sourceFile, line);
}
