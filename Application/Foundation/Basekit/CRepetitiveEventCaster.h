// One worker thread that calls registered handlers again and again, each at its own period: a
// small timer service for code without a window. While it works the thread reports to the
// diagnostic service's heartbeat, so that a hung handler is noticed.
//
// The worker is stopped cooperatively. A caster that is destroyed while a handler runs waits for
// that handler to return before anything the worker uses goes away.
#pragma once

#include <cstdint>
#include <vector>

#include "Application/Foundation/Events/IEventHandler.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/SyncObject.h"

class CEventInformations;
class IThreadHeartbeat;

class CRepetitiveEventCaster {
 public:
  CRepetitiveEventCaster();
  virtual ~CRepetitiveEventCaster();
  CRepetitiveEventCaster(const CRepetitiveEventCaster&) = delete;
  CRepetitiveEventCaster& operator=(const CRepetitiveEventCaster&) = delete;

  // Priority and quantum: -1 keeps the default, 0..255 sets it. The heartbeat may be null.
  bool Initialize(const short& threadPriority, const short& threadQuantum, IThreadHeartbeat* heartbeat);
  // The handler becomes the caster's when the result is S_OK or E_INVALIDARG (a registration of
  // the same delay and priority exists; the handler is deleted then). E_HANDLE before Initialize
  // and E_FAIL (delay 0, null handler) leave it to the caller. The first call comes at once.
  long RegisterEvent(const DWORD& delay, const DWORD& priority, const bool& flagAsBusy,
                     IEventHandler<unsigned int, long>* handler, const unsigned int& first, const long& second);

 protected:
  bool InitializeEvents();
  bool InitializeThread(const short& threadPriority, const short& threadQuantum);
  // Asks the worker to end and waits up to 2 s; false when it has not ended by then.
  bool EndThread();
  bool AddEventToArray(CEventInformations* information);
  void SafeCloseHandle(HANDLE& handle);

 private:
  void UpdateLowestDelayRegistered();
  static DWORD EventCasterThread(LPVOID caster);
  void Run();

  HANDLE m_thread;
  CCriticalSection m_eventArrayLock;
  CCriticalSection m_otherMemberLock;
  HANDLE m_endRequest;
  HANDLE m_threadEnded;
  // Set by each registration so that the worker takes the new period at once.
  HANDLE m_registered;
  std::vector<CEventInformations*> m_events;
  IThreadHeartbeat* m_heartbeat;
  DWORD m_lowestDelay;
};
