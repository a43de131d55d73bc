// The table of the threads registered with the diagnostic service: who each thread is, the status
// id it was given, the counters its status reports move, the time and value of its last report
// and a note. The service's heartbeat derives from it; clients share its records and statuses.
#pragma once

#include <vector>

#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/CriticalSection.h"

class CDebugService;

// The status counters of one registration, and the rules by which status reports move them.
class CStatus {
 public:
  enum eStatus : DWORD {
    eWaiting = 0,
    eAlive = 1,
    eBusy = 2,
    eReady = 3,
    eDead = 4,
    eNoStatus = 5,  // what a read answers for a registration that does not exist
  };

  // Set to alive, as a thread is when it registers.
  CStatus();
  // False, and nothing changes, for a value of 5 or more and for everything once dead.
  bool Apply(eStatus status);
  // Dead, else busy while a busy report is unmatched, else alive, else waiting. With `reset`, an
  // alive state is read once: the counters start again from waiting.
  eStatus Read(bool reset);

 private:
  DWORD m_dwAliveCount;
  DWORD m_dwBusyDepth;
  BOOL m_bDead;
};

class CThreadStatus {
 public:
  typedef ::SThreadInformations SThreadInformations;

  // What the supervision reads of a registration.
  struct SDiagnostic {
    DWORD dwLastStatusTime;  // tick count of the last accepted report, 0 before the first
    CStatus::eStatus eLastStatus;
    WCHAR szNote[THREAD_TEXT_LENGTH];
    SThreadInformations ThreadInformations;
  };

  CThreadStatus(const CThreadStatus&) = delete;
  CThreadStatus& operator=(const CThreadStatus&) = delete;

  // The status id of the registration: a new one, or the one that the same thread id and name
  // already have. 0 when the name holds no terminator or the table cannot take it.
  unsigned long Register(const SThreadInformations& informations);
  bool Unregister(const SThreadInformations& informations);
  // True when the report is taken, and when it is ignored because the thread is dead.
  bool SetStatus(const unsigned long& statusId, const CStatus::eStatus& status);
  // The registrations of `threadId` after the one of `previousStatusId` (from the first when it
  // is 0 or unknown): their number, and in `nextStatusId` the id of the first of them or 0.
  unsigned long GetNextStatusID(const unsigned long& threadId, const unsigned long& previousStatusId,
                                unsigned long& nextStatusId);
  // Replaces the note; a null text empties it. A text of 260 characters or more empties it and
  // answers false.
  bool SetNote(const unsigned long& statusId, LPCWSTR note);
  unsigned long GetMaximumWaitingStatusDelay() const;

 protected:
  CThreadStatus();
  virtual ~CThreadStatus();

  void SetMaximumWaitingStatusDelay(const unsigned long& delay);
  void SetDebuggingPointer(CDebugService* debug);
  unsigned long GetRegisteredQuantity();
  bool GetThreadInformations(const unsigned long& index, SThreadInformations& informations);
  bool GetThreadDiagnostic(const unsigned long& index, SDiagnostic& diagnostic);
  CStatus::eStatus ReadStatus(const unsigned long& index, const bool& reset);
  CString FormatThreadInformations(const SThreadInformations& informations) const;
  CString FormatThreadDiagnostic(const SDiagnostic& diagnostic) const;
  // The supervision holds the table across a whole pass; the lock is re-entrant.
  void LockAccess();
  void UnlockAccess();

 private:
  struct SRegistration {
    DWORD dwLastStatusTime;
    CStatus::eStatus eLastStatus;
    WCHAR szNote[THREAD_TEXT_LENGTH];
    SThreadInformations ThreadInformations;
    unsigned long ulStatusID;
    CStatus Status;
  };
  class CAccess;

  unsigned long GenerateStatusID();
  long GetRegistrationIndex(const SThreadInformations& informations);
  long GetRegistrationIndex(const unsigned long& statusId);
  void Refused(int line) const;

  std::vector<SRegistration> m_Registrations;
  unsigned long m_ulLastStatusID;
  unsigned long m_ulMaximumWaitingStatusDelay;
  CDebugService* m_pDebuggingPointer;
  mutable CRITICAL_SECTION m_Lock;
};
