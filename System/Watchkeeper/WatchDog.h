// The diagnostic service's hold on the board's hardware watchdog, through the board input/output
// library. It has no lock: the heartbeat uses it from one thread at a time.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CDebugService;

class CWatchDog {
 public:
  CWatchDog();
  virtual ~CWatchDog();
  CWatchDog(const CWatchDog&) = default;
  CWatchDog& operator=(const CWatchDog&) = default;

  void SetDebuggingPointer(CDebugService* debug);
  // Asks the board once whether it has a watchdog and keeps its value (5,000 or 0).
  bool Initialize();
  // Forgets the initialisation only; the hardware and the enabled flag stay as they are.
  bool Uninitialize();
  // The board's watchdog value while initialised, else 0.
  DWORD IsWatchDogSupported() const;
  // Whether this wrapper switched the hardware watchdog on (while initialised).
  bool IsWatchDogInitialized() const;
  bool InitializeWatchDog();
  void UninitializeWatchDog();
  // Feeds an enabled watchdog; false when not initialised, not enabled or the board refused.
  bool ResetWatchDog() const;

 private:
  bool m_bInitialized;
  bool m_bEnabled;
  CDebugService* m_pDebuggingPointer;
  DWORD m_dwWatchDogValue;
};
