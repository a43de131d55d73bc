// The diagnostic service's debug log, as the objects that share the service's sources see it:
// every check that fails is written there as one line naming the source file and the line of
// the check. The service's own log implements it; the table that Dialogkit builds in never gets
// one, so it does not link the log.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CDebugService {
 public:
  virtual ~CDebugService() = default;
  // Writes "ASSERT IN FILE: %s AT LINE: %d\r\n" when `condition` is false.
  virtual void Assert(bool condition, LPCTSTR sourceFile, int line) = 0;
  // Writes "TRACE: "%s" IN FILE: %s at LINE: %d\r\n"; only the heartbeat's thread traces.
  virtual void Trace(LPCTSTR text, LPCTSTR sourceFile, int line) {
    (void)text;
    (void)sourceFile;
    (void)line;
  }
};
