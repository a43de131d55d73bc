#include "Application/Foundation/Dialogkit/CHeartbeatInterface.h"

#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Kernel/WinError.h"

namespace {

// Ids and codes travel as 32 bits: a larger value would name another registration.
bool Fits(unsigned long value) { return value <= 0xFFFFFFFFul; }

static_assert(int(IThreadHeartbeat::eWaiting) == int(CStatus::eWaiting) &&
              int(IThreadHeartbeat::eAlive) == int(CStatus::eAlive) &&
              int(IThreadHeartbeat::eBusy) == int(CStatus::eBusy) &&
              int(IThreadHeartbeat::eReady) == int(CStatus::eReady) &&
              int(IThreadHeartbeat::eDead) == int(CStatus::eDead));

bool MakeRecord(DWORD threadId, const CString& name, SThreadInformations& record) {
  record.dwThreadID = threadId;
  return SetThreadText(record.szThreadName, name.GetString(), static_cast<size_t>(name.GetLength()));
}

}  // namespace

CHeartbeatInterface::CHeartbeatInterface() = default;

// The handle is not ours: ending the heartbeat here would end it for every client of the
// service. The owner ends it (CDiagnosticInterface::UninitializeHeartbeat).
CHeartbeatInterface::~CHeartbeatInterface() = default;

bool CHeartbeatInterface::IsInitialized() {
  if (!CSubServiceInterface::IsInitialized()) return false;
  DWORD started = 0;
  return CallService(IOCTL_HEARTBEAT_IS_STARTED, nullptr, 0, &started, sizeof started, nullptr) &&
         started != 0;
}

bool CHeartbeatInterface::IsSupported() {
  DWORD supported = 0;
  return CallService(IOCTL_HEARTBEAT_IS_SUPPORTED, nullptr, 0, &supported, sizeof supported, nullptr) &&
         supported != 0;
}

bool CHeartbeatInterface::SendText(DWORD code, const CString& text) {
  return CallService(code, const_cast<WCHAR*>(text.GetString()),
                     static_cast<DWORD>(text.GetLength()) * sizeof(WCHAR), nullptr, 0, nullptr);
}

long CHeartbeatInterface::Initialize(const CString& first, const CString& second, const CString& third,
                                     const unsigned char& id, const unsigned long& delay) {
  if (!CSubServiceInterface::IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  if (!IsSupported()) return S_OK;
  if (!SendText(IOCTL_HEARTBEAT_SET_FIRST_TEXT, first)) return HEARTBEAT_E_FIRST_TEXT;
  if (!SendText(IOCTL_HEARTBEAT_SET_SECOND_TEXT, second)) return HEARTBEAT_E_SECOND_TEXT;
  if (!SendText(IOCTL_HEARTBEAT_SET_THIRD_TEXT, third)) return HEARTBEAT_E_THIRD_TEXT;
  BYTE clientId = id;
  if (!CallService(IOCTL_HEARTBEAT_SET_CLIENT_ID, &clientId, sizeof clientId, nullptr, 0, nullptr)) {
    return HEARTBEAT_E_CLIENT_ID;
  }
  DWORD milliseconds = static_cast<DWORD>(delay);
  if (!Fits(delay) ||
      !CallService(IOCTL_HEARTBEAT_SET_DELAY, &milliseconds, sizeof milliseconds, nullptr, 0, nullptr)) {
    return HEARTBEAT_E_DELAY;
  }
  if (!CallService(IOCTL_HEARTBEAT_START, nullptr, 0, nullptr, 0, nullptr)) return HEARTBEAT_E_START;
  return S_OK;
}

long CHeartbeatInterface::Uninitialize() {
  if (!IsInitialized()) return S_OK;
  if (!CallService(IOCTL_HEARTBEAT_END, nullptr, 0, nullptr, 0, nullptr)) return HEARTBEAT_E_START;
  return S_OK;
}

long CHeartbeatInterface::RegisterThread(const CThreadStatus::SThreadInformations& informations,
                                         unsigned long& statusId) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  SThreadInformations record = informations;
  DWORD id = 0;
  if (!CallService(IOCTL_HEARTBEAT_REGISTER_THREAD, &record, sizeof record, &id, sizeof id, nullptr)) {
    return E_FAIL;
  }
  statusId = id;
  return S_OK;
}

long CHeartbeatInterface::UnregisterThread(const CThreadStatus::SThreadInformations& informations) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  SThreadInformations record = informations;
  if (!CallService(IOCTL_HEARTBEAT_UNREGISTER_THREAD, &record, sizeof record, nullptr, 0, nullptr)) {
    return E_FAIL;
  }
  return S_OK;
}

long CHeartbeatInterface::GetMaximumDelay(unsigned long& delay) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  DWORD milliseconds = 0;
  if (!CallService(IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY, nullptr, 0, &milliseconds, sizeof milliseconds,
                   nullptr)) {
    return E_FAIL;
  }
  delay = milliseconds;
  return S_OK;
}

long CHeartbeatInterface::FindStatusID(const unsigned long& threadId, const unsigned long& previousStatusId,
                                       unsigned long& nextStatusId) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  if (!Fits(threadId) || !Fits(previousStatusId)) return E_INVALIDARG;
  SStatusSearch search{static_cast<DWORD>(threadId), static_cast<DWORD>(previousStatusId)};
  DWORD next = 0;
  if (!CallService(IOCTL_HEARTBEAT_FIND_STATUS_ID, &search, sizeof search, &next, sizeof next, nullptr)) {
    return E_FAIL;
  }
  nextStatusId = next;
  return S_OK;
}

long CHeartbeatInterface::SetThreadStatus(const unsigned long& statusId, const CStatus::eStatus& status) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  if (!Fits(statusId)) return E_INVALIDARG;
  SThreadStatusReport report{static_cast<DWORD>(statusId), static_cast<DWORD>(status)};
  if (!CallService(IOCTL_HEARTBEAT_SET_THREAD_STATUS, &report, sizeof report, nullptr, 0, nullptr)) {
    return E_FAIL;
  }
  return S_OK;
}

long CHeartbeatInterface::SetThreadNote(const unsigned long& statusId, const CString& note) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  SThreadNote record;
  record.dwStatusID = static_cast<DWORD>(statusId);
  if (!Fits(statusId) ||
      !SetThreadText(record.szNote, note.GetString(), static_cast<size_t>(note.GetLength()))) {
    return E_INVALIDARG;
  }
  if (!CallService(IOCTL_HEARTBEAT_SET_THREAD_NOTE, &record, sizeof record, nullptr, 0, nullptr)) {
    return E_FAIL;
  }
  return S_OK;
}

long CHeartbeatInterface::SetThreadDEBUGCode(const unsigned long& code) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  if (!Fits(code)) return E_INVALIDARG;
  DWORD value = static_cast<DWORD>(code);
  if (!CallService(IOCTL_HEARTBEAT_SET_DEBUG_CODE, &value, sizeof value, nullptr, 0, nullptr)) {
    return E_FAIL;
  }
  return S_OK;
}

long CHeartbeatInterface::RegisterThread(DWORD threadId, const CString& name, unsigned long& statusId) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  SThreadInformations record;
  if (!MakeRecord(threadId, name, record)) return E_INVALIDARG;
  return RegisterThread(record, statusId);
}

long CHeartbeatInterface::UnregisterThread(DWORD threadId, const CString& name) {
  if (!IsInitialized()) return HEARTBEAT_E_NOT_CONNECTED;
  SThreadInformations record;
  if (!MakeRecord(threadId, name, record)) return E_INVALIDARG;
  return UnregisterThread(record);
}

long CHeartbeatInterface::SetThreadStatus(const unsigned long& statusId, const eThreadStatus& status) {
  return SetThreadStatus(statusId, static_cast<CStatus::eStatus>(status));
}
