#include "Application/Foundation/ThreadStatus/ThreadStatus.h"

#include <cstring>
#include <limits>

#include "Application/Foundation/ThreadStatus/DebugService.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Text.h"

namespace {

const LPCTSTR kIndent = _T("    ");

// The names that the supervision's log gives the statuses.
LPCTSTR StatusName(CStatus::eStatus status) {
  switch (status) {
    case CStatus::eWaiting: return _T("Watitng");
    case CStatus::eAlive: return _T("Alive");
    case CStatus::eBusy: return _T("Busy");
    case CStatus::eReady: return _T("Ready");
    case CStatus::eDead: return _T("Dead");
    default: return nullptr;
  }
}

// A record as the table keeps it: the name up to its terminator, zeros after it, so that
// records compare by what they name and never by what follows. False when there is no
// terminator inside the field.
bool Canonical(const SThreadInformations& from, SThreadInformations& to) {
  int length = ThreadTextLength(from.szThreadName);
  if (length < 0) return false;
  to.dwThreadID = from.dwThreadID;
  return SetThreadText(to.szThreadName, from.szThreadName, static_cast<size_t>(length));
}

}  // namespace

CStatus::CStatus() : m_dwAliveCount(0), m_dwBusyDepth(0), m_bDead(FALSE) { Apply(eAlive); }

bool CStatus::Apply(eStatus status) {
  if (status >= eNoStatus || m_bDead) return false;
  switch (status) {
    case eWaiting:
      m_dwAliveCount = 0;
      m_dwBusyDepth = 0;
      m_bDead = FALSE;
      break;
    case eAlive:
      if (m_dwBusyDepth == 0) ++m_dwAliveCount;
      break;
    case eBusy:
      m_dwAliveCount = 0;
      ++m_dwBusyDepth;
      break;
    case eReady:
      if (m_dwBusyDepth > 0) --m_dwBusyDepth;
      if (m_dwBusyDepth == 0) ++m_dwAliveCount;
      break;
    case eDead:
      m_dwAliveCount = 0;
      m_dwBusyDepth = 0;
      m_bDead = TRUE;
      break;
    default:
      return false;
  }
  return true;
}

CStatus::eStatus CStatus::Read(bool reset) {
  if (m_bDead) return eDead;
  if (m_dwBusyDepth > 0) return eBusy;
  if (m_dwAliveCount > 0) {
    if (reset) Apply(eWaiting);
    return eAlive;
  }
  return eWaiting;
}

// Holds the table's lock for one operation, and gives it back when the operation throws.
class CThreadStatus::CAccess {
 public:
  explicit CAccess(const CThreadStatus& table) : m_lock(table.m_Lock) { EnterCriticalSection(&m_lock); }
  ~CAccess() { LeaveCriticalSection(&m_lock); }
  CAccess(const CAccess&) = delete;
  CAccess& operator=(const CAccess&) = delete;

 private:
  CRITICAL_SECTION& m_lock;
};

CThreadStatus::CThreadStatus()
    : m_ulLastStatusID(0), m_ulMaximumWaitingStatusDelay(0), m_pDebuggingPointer(nullptr) {
  InitializeCriticalSection(&m_Lock);
}

CThreadStatus::~CThreadStatus() {
  {
    CAccess access(*this);
    m_Registrations.clear();
  }
  DeleteCriticalSection(&m_Lock);
}

void CThreadStatus::Refused(int line) const {
  if (m_pDebuggingPointer) m_pDebuggingPointer->Assert(false, _T(__FILE__), line);
}

unsigned long CThreadStatus::Register(const SThreadInformations& informations) {
  try {
    SThreadInformations record;
    if (!Canonical(informations, record)) {
      Refused(__LINE__);
      return 0;
    }
    CAccess access(*this);
    long index = GetRegistrationIndex(record);
    // A thread that registers again keeps its registration, so that its reports still count.
    if (index >= 0) return m_Registrations[index].ulStatusID;
    unsigned long id = GenerateStatusID();
    if (id == 0) {
      Refused(__LINE__);
      return 0;
    }
    SRegistration registration;
    registration.dwLastStatusTime = 0;
    registration.eLastStatus = CStatus::eAlive;
    SetThreadText(registration.szNote, nullptr);
    registration.ThreadInformations = record;
    registration.ulStatusID = id;
    m_Registrations.push_back(registration);
    return id;
  } catch (...) {
    Refused(__LINE__);
    return 0;
  }
}

bool CThreadStatus::Unregister(const SThreadInformations& informations) {
  try {
    SThreadInformations record;
    if (!Canonical(informations, record)) {
      Refused(__LINE__);
      return false;
    }
    CAccess access(*this);
    long index = GetRegistrationIndex(record);
    if (index < 0) {
      Refused(__LINE__);
      return false;
    }
    m_Registrations.erase(m_Registrations.begin() + index);
    return true;
  } catch (...) {
    Refused(__LINE__);
    return false;
  }
}

bool CThreadStatus::SetStatus(const unsigned long& statusId, const CStatus::eStatus& status) {
  try {
    CAccess access(*this);
    long index = GetRegistrationIndex(statusId);
    if (index < 0) {
      Refused(__LINE__);
      return false;
    }
    SRegistration& registration = m_Registrations[index];
    bool wasDead = registration.Status.Read(false) == CStatus::eDead;
    if (registration.Status.Apply(status)) {
      registration.eLastStatus = status;
      registration.dwLastStatusTime = GetTickCount();
      return true;
    }
    // A dead thread stays dead; whatever it still reports is ignored without complaint.
    if (wasDead) return true;
    Refused(__LINE__);
    return false;
  } catch (...) {
    Refused(__LINE__);
    return false;
  }
}

unsigned long CThreadStatus::GetNextStatusID(const unsigned long& threadId,
                                             const unsigned long& previousStatusId,
                                             unsigned long& nextStatusId) {
  nextStatusId = 0;
  try {
    CAccess access(*this);
    size_t start = 0;
    if (previousStatusId != 0) {
      long previous = GetRegistrationIndex(previousStatusId);
      if (previous >= 0) start = static_cast<size_t>(previous) + 1;
    }
    unsigned long count = 0;
    for (size_t i = start; i < m_Registrations.size(); ++i) {
      if (m_Registrations[i].ThreadInformations.dwThreadID != threadId) continue;
      if (count++ == 0) nextStatusId = m_Registrations[i].ulStatusID;
    }
    return count;
  } catch (...) {
    nextStatusId = 0;
    Refused(__LINE__);
    return 0;
  }
}

bool CThreadStatus::SetNote(const unsigned long& statusId, LPCWSTR note) {
  try {
    CAccess access(*this);
    long index = GetRegistrationIndex(statusId);
    if (index < 0) {
      Refused(__LINE__);
      return false;
    }
    if (!SetThreadText(m_Registrations[index].szNote, note)) {
      Refused(__LINE__);
      return false;
    }
    return true;
  } catch (...) {
    Refused(__LINE__);
    return false;
  }
}

unsigned long CThreadStatus::GetMaximumWaitingStatusDelay() const {
  CAccess access(*this);
  return m_ulMaximumWaitingStatusDelay;
}

void CThreadStatus::SetMaximumWaitingStatusDelay(const unsigned long& delay) {
  CAccess access(*this);
  m_ulMaximumWaitingStatusDelay = delay;
}

void CThreadStatus::SetDebuggingPointer(CDebugService* debug) {
  CAccess access(*this);
  m_pDebuggingPointer = debug;
}

unsigned long CThreadStatus::GetRegisteredQuantity() {
  CAccess access(*this);
  return static_cast<unsigned long>(m_Registrations.size());
}

bool CThreadStatus::GetThreadInformations(const unsigned long& index, SThreadInformations& informations) {
  try {
    CAccess access(*this);
    if (index >= m_Registrations.size()) {
      Refused(__LINE__);
      return false;
    }
    informations = m_Registrations[index].ThreadInformations;
    return true;
  } catch (...) {
    Refused(__LINE__);
    return false;
  }
}

bool CThreadStatus::GetThreadDiagnostic(const unsigned long& index, SDiagnostic& diagnostic) {
  try {
    CAccess access(*this);
    if (index >= m_Registrations.size()) {
      Refused(__LINE__);
      return false;
    }
    const SRegistration& registration = m_Registrations[index];
    diagnostic.dwLastStatusTime = registration.dwLastStatusTime;
    diagnostic.eLastStatus = registration.eLastStatus;
    std::memcpy(diagnostic.szNote, registration.szNote, sizeof diagnostic.szNote);
    diagnostic.ThreadInformations = registration.ThreadInformations;
    return true;
  } catch (...) {
    Refused(__LINE__);
    return false;
  }
}

CStatus::eStatus CThreadStatus::ReadStatus(const unsigned long& index, const bool& reset) {
  try {
    CAccess access(*this);
    if (index >= m_Registrations.size()) {
      Refused(__LINE__);
      return CStatus::eNoStatus;
    }
    return m_Registrations[index].Status.Read(reset);
  } catch (...) {
    Refused(__LINE__);
    return CStatus::eNoStatus;
  }
}

CString CThreadStatus::FormatThreadInformations(const SThreadInformations& informations) const {
  try {
    int length = ThreadTextLength(informations.szThreadName);
    if (length < 0) {
      Refused(__LINE__);
      return CString();
    }
    CString name(informations.szThreadName, length);
    CString text;
    text.Format(_T("NAME = \" %s \" ; ID = 0X%X"), static_cast<LPCTSTR>(name),
                static_cast<unsigned>(informations.dwThreadID));
    return text;
  } catch (...) {
    Refused(__LINE__);
    return CString();
  }
}

CString CThreadStatus::FormatThreadDiagnostic(const SDiagnostic& diagnostic) const {
  try {
    LPCTSTR status = StatusName(diagnostic.eLastStatus);
    int noteLength = ThreadTextLength(diagnostic.szNote);
    CString informations = FormatThreadInformations(diagnostic.ThreadInformations);
    if (!status || noteLength < 0 || informations.IsEmpty()) {
      Refused(__LINE__);
      return CString();
    }
    CString text;
    text.Format(_T("%s%s - Last status = \" %s \" at %d ms"), kIndent,
                static_cast<LPCTSTR>(informations), status, static_cast<int>(diagnostic.dwLastStatusTime));
    if (noteLength > 0) {
      CString note(diagnostic.szNote, noteLength);
      text.AppendFormat(_T("\r\n%sNote: \" %s \""), kIndent, static_cast<LPCTSTR>(note));
    }
    return text;
  } catch (...) {
    Refused(__LINE__);
    return CString();
  }
}

void CThreadStatus::LockAccess() { EnterCriticalSection(&m_Lock); }

void CThreadStatus::UnlockAccess() { LeaveCriticalSection(&m_Lock); }

unsigned long CThreadStatus::GenerateStatusID() {
  // Ids travel as 32 bits and are never given twice: past the last one there are none.
  if (m_ulLastStatusID >= std::numeric_limits<DWORD>::max()) return 0;
  return ++m_ulLastStatusID;
}

long CThreadStatus::GetRegistrationIndex(const SThreadInformations& informations) {
  for (size_t i = 0; i < m_Registrations.size(); ++i) {
    const SThreadInformations& known = m_Registrations[i].ThreadInformations;
    if (known.dwThreadID == informations.dwThreadID &&
        wcscmp(known.szThreadName, informations.szThreadName) == 0) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

long CThreadStatus::GetRegistrationIndex(const unsigned long& statusId) {
  if (statusId == 0) return -1;
  for (size_t i = 0; i < m_Registrations.size(); ++i) {
    if (m_Registrations[i].ulStatusID == statusId) return static_cast<long>(i);
  }
  return -1;
}
