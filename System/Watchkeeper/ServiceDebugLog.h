// The debug log of the diagnostic service: one file for the whole service, held open for the
// service's life and rolled over past 1,024 bytes. Each check that fails and each trace point
// of the heartbeat's thread is one time-stamped line.
#pragma once

#include "Application/Foundation/Basekit/CLog.h"
#include "Application/Foundation/ThreadStatus/DebugService.h"
#include "Platform/Kernel/Text.h"

class CServiceDebugLog : public CDebugService {
 public:
  CServiceDebugLog();
  ~CServiceDebugLog() override;
  CServiceDebugLog(const CServiceDebugLog&) = delete;
  CServiceDebugLog& operator=(const CServiceDebugLog&) = delete;

  void Assert(bool condition, LPCTSTR sourceFile, int line) override;
  void Trace(LPCTSTR text, LPCTSTR sourceFile, int line) override;

 private:
  CLog m_Log;
};

// Records a check that failed, with the place of the check, when `debug` is known.
#define DIAGNOSTIC_ASSERT(debug, condition)                                 \
  do {                                                                      \
    if ((debug) != nullptr) (debug)->Assert((condition), _T(__FILE__), __LINE__); \
  } while (0)
#define DIAGNOSTIC_TRACE(debug, text)                                  \
  do {                                                                 \
    if ((debug) != nullptr) (debug)->Trace((text), _T(__FILE__), __LINE__); \
  } while (0)
