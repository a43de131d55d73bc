#include "System/Watchkeeper/WatchkeeperService.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Application/Foundation/ThreadStatus/DiagnosticRecords.h"
#include "Platform/Devices/Services.h"
#include "System/Boardio/Boardio.h"

namespace {

bool IsHeartbeatRequest(DWORD code) {
  switch (code) {
    case IOCTL_HEARTBEAT_IS_SUPPORTED:
    case IOCTL_HEARTBEAT_GET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_SET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_GET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_SET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_GET_THIRD_TEXT:
    case IOCTL_HEARTBEAT_SET_THIRD_TEXT:
    case IOCTL_HEARTBEAT_GET_CLIENT_ID:
    case IOCTL_HEARTBEAT_SET_CLIENT_ID:
    case IOCTL_HEARTBEAT_GET_DELAY:
    case IOCTL_HEARTBEAT_SET_DELAY:
    case IOCTL_HEARTBEAT_START:
    case IOCTL_HEARTBEAT_IS_STARTED:
    case IOCTL_HEARTBEAT_END:
    case IOCTL_HEARTBEAT_REGISTER_THREAD:
    case IOCTL_HEARTBEAT_UNREGISTER_THREAD:
    case IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY:
    case IOCTL_HEARTBEAT_FIND_STATUS_ID:
    case IOCTL_HEARTBEAT_SET_THREAD_STATUS:
    case IOCTL_HEARTBEAT_SET_THREAD_NOTE:
    case IOCTL_HEARTBEAT_SET_DEBUG_CODE:
      return true;
    default:
      return false;
  }
}

// The sizes of a request's buffers: 0 means the request needs none, kText any non-zero length.
constexpr DWORD kText = 0xFFFFFFFF;
struct SRequestSizes {
  DWORD in;
  DWORD out;
};

SRequestSizes SizesOf(DWORD code) {
  switch (code) {
    case IOCTL_HEARTBEAT_SET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_SET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_SET_THIRD_TEXT:
    case IOCTL_HEARTBEAT_SET_THREAD_NOTE:
      return {kText, 0};
    case IOCTL_HEARTBEAT_GET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_GET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_GET_THIRD_TEXT:
      return {0, kText};
    case IOCTL_HEARTBEAT_GET_CLIENT_ID: return {0, 1};
    case IOCTL_HEARTBEAT_SET_CLIENT_ID: return {1, 0};
    case IOCTL_HEARTBEAT_SET_DELAY:
    case IOCTL_HEARTBEAT_SET_DEBUG_CODE:
      return {4, 0};
    case IOCTL_HEARTBEAT_REGISTER_THREAD: return {sizeof(SThreadInformations), 4};
    case IOCTL_HEARTBEAT_UNREGISTER_THREAD: return {sizeof(SThreadInformations), 0};
    case IOCTL_HEARTBEAT_FIND_STATUS_ID: return {sizeof(SStatusSearch), 4};
    case IOCTL_HEARTBEAT_SET_THREAD_STATUS: return {sizeof(SThreadStatusReport), 0};
    case IOCTL_HEARTBEAT_START:
    case IOCTL_HEARTBEAT_END:
      return {0, 0};
    default:  // the queries of one DWORD
      return {0, 4};
  }
}

CString* TextOf(SHeartbeatSettings& settings, DWORD code) {
  switch (code) {
    case IOCTL_HEARTBEAT_GET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_SET_FIRST_TEXT:
      return &settings.LogFilePath;
    case IOCTL_HEARTBEAT_GET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_SET_SECOND_TEXT:
      return &settings.SystemRoot;
    default:
      return &settings.ApplicationFolder;
  }
}

}  // namespace

CWatchkeeperService::CWatchkeeperService() : m_bBoardIoReady(false) {
  m_Heartbeat.SetDebuggingPointer(m_pDebuggingPointer);
}

CWatchkeeperService::~CWatchkeeperService() {
  m_Heartbeat.Stop();
  // The library goes with the service: a later service of the process opens it anew, on the
  // board that is there then.
  if (m_bBoardIoReady) DrvGeneralIoDeInit();
}

BOOL CWatchkeeperService::Deinit(DWORD instanceContext) {
  try {
    CServiceLock lock(*this);
    BOOL done = CServiceBase::Deinit(instanceContext);
    if (done && InstanceCount() == 0) m_Heartbeat.Stop();
    return done;
  } catch (...) {
    SERVICE_REFUSE();
    return FALSE;
  }
}

BOOL CWatchkeeperService::IOControl(DWORD openContext, DWORD code, PBYTE in, DWORD inSize, PBYTE out,
                                    DWORD outSize, PDWORD returned) {
  try {
    CServiceLock lock(*this);
    if (code == IOCTL_SERVICE_START) {
      BOOL started = CServiceBase::IOControl(openContext, code, in, inSize, out, outSize, returned);
      if (started && StartCount() == 1 && !m_bBoardIoReady) m_bBoardIoReady = DrvGeneralIoInit(nullptr) == 1;
      return started;
    }
    if (!IsHeartbeatRequest(code)) return CServiceBase::IOControl(openContext, code, in, inSize, out, outSize, returned);
    if (openContext == 0 || State() != SERVICE_STATE_ON) {
      SERVICE_REFUSE();
      return FALSE;
    }
    SRequestSizes sizes = SizesOf(code);
    bool sized = true;
    if (sizes.in != 0 && (!in || inSize == 0 || (sizes.in != kText && inSize != sizes.in))) {
      SERVICE_REFUSE();
      sized = false;
    }
    if (sizes.out != 0 && !out) {
      SERVICE_REFUSE();
      sized = false;
    }
    if (sizes.out != 0 && (outSize == 0 || (sizes.out != kText && outSize != sizes.out))) {
      SERVICE_REFUSE();
      sized = false;
    }
    if (!sized) return FALSE;
    BOOL done = HeartbeatControl(code, in, inSize, out, outSize, returned);
    if (done && returned && sizes.out != 0 && sizes.out != kText) *returned = sizes.out;
    return done;
  } catch (...) {
    SERVICE_REFUSE();
    return FALSE;
  }
}

BOOL CWatchkeeperService::HeartbeatControl(DWORD code, PBYTE in, DWORD inSize, PBYTE out, DWORD outSize,
                                           PDWORD returned) {
  SHeartbeatSettings& settings = m_Heartbeat.Settings();
  auto answer = [out](DWORD value) {
    std::memcpy(out, &value, sizeof value);
    return TRUE;
  };
  switch (code) {
    case IOCTL_HEARTBEAT_IS_SUPPORTED:
      return answer(1);
    case IOCTL_HEARTBEAT_SET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_SET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_SET_THIRD_TEXT: {
      int length = static_cast<int>(inSize / sizeof(WCHAR));
      CString text;
      LPWSTR buffer = text.GetBufferSetLength(length);
      std::memcpy(buffer, in, static_cast<size_t>(length) * sizeof(WCHAR));
      text.ReleaseBufferSetLength(length);
      *TextOf(settings, code) = text;
      return TRUE;
    }
    case IOCTL_HEARTBEAT_GET_FIRST_TEXT:
    case IOCTL_HEARTBEAT_GET_SECOND_TEXT:
    case IOCTL_HEARTBEAT_GET_THIRD_TEXT: {
      const CString& text = *TextOf(settings, code);
      DWORD length = static_cast<DWORD>(text.GetLength());
      if (outSize < (length + 1) * sizeof(WCHAR)) {
        // Too small for the text and its terminator: nothing written, and still a success.
        SERVICE_REFUSE();
        if (returned) *returned = 0;
        return TRUE;
      }
      std::memcpy(out, text.GetString(), length * sizeof(WCHAR));
      std::memset(out + length * sizeof(WCHAR), 0, sizeof(WCHAR));
      if (returned) *returned = length;
      return TRUE;
    }
    case IOCTL_HEARTBEAT_GET_CLIENT_ID:
      out[0] = settings.ThreadPriority;
      return TRUE;
    case IOCTL_HEARTBEAT_SET_CLIENT_ID:
      settings.ThreadPriority = in[0];
      return TRUE;
    case IOCTL_HEARTBEAT_GET_DELAY:
      return answer(settings.InitialDelay);
    case IOCTL_HEARTBEAT_SET_DELAY:
      std::memcpy(&settings.InitialDelay, in, sizeof settings.InitialDelay);
      return TRUE;
    case IOCTL_HEARTBEAT_START:
      if (!m_Heartbeat.Start()) {
        SERVICE_REFUSE();
        return FALSE;
      }
      return TRUE;
    case IOCTL_HEARTBEAT_IS_STARTED:
      return answer(m_Heartbeat.IsStarted() ? 1 : 0);
    case IOCTL_HEARTBEAT_END:
      m_Heartbeat.Stop();
      return TRUE;
    case IOCTL_HEARTBEAT_REGISTER_THREAD: {
      CThreadStatus* registry = m_Heartbeat.Registry(__LINE__);
      if (!registry) return FALSE;
      SThreadInformations informations;
      std::memcpy(&informations, in, sizeof informations);
      // The registry answers 0 only for a record it refuses (a name without terminator).
      unsigned long id = registry->Register(informations);
      if (id == 0) {
        SERVICE_REFUSE();
        return FALSE;
      }
      return answer(static_cast<DWORD>(id));
    }
    case IOCTL_HEARTBEAT_UNREGISTER_THREAD: {
      CThreadStatus* registry = m_Heartbeat.Registry(__LINE__);
      if (!registry) return FALSE;
      SThreadInformations informations;
      std::memcpy(&informations, in, sizeof informations);
      registry->Unregister(informations);
      return TRUE;
    }
    case IOCTL_HEARTBEAT_GET_MAXIMUM_DELAY: {
      CThreadStatus* registry = m_Heartbeat.Registry(__LINE__);
      return answer(registry ? static_cast<DWORD>(registry->GetMaximumWaitingStatusDelay()) : 0);
    }
    case IOCTL_HEARTBEAT_FIND_STATUS_ID: {
      CThreadStatus* registry = m_Heartbeat.Registry(__LINE__);
      SStatusSearch search;
      std::memcpy(&search, in, sizeof search);
      unsigned long next = 0;
      if (registry) {
        unsigned long threadId = search.dwThreadID;
        unsigned long previous = search.dwPreviousStatusID;
        registry->GetNextStatusID(threadId, previous, next);
      }
      return answer(static_cast<DWORD>(next));
    }
    case IOCTL_HEARTBEAT_SET_THREAD_STATUS: {
      CThreadStatus* registry = m_Heartbeat.Registry(__LINE__);
      if (!registry) return FALSE;
      SThreadStatusReport report;
      std::memcpy(&report, in, sizeof report);
      unsigned long id = report.dwStatusID;
      if (!registry->SetStatus(id, static_cast<CStatus::eStatus>(report.dwStatus))) {
        SERVICE_REFUSE();
        return FALSE;
      }
      return TRUE;
    }
    case IOCTL_HEARTBEAT_SET_THREAD_NOTE: {
      CThreadStatus* registry = m_Heartbeat.Registry(__LINE__);
      if (!registry) return FALSE;
      // Only what lies inside the input is read: the id, then a text that must end in it.
      DWORD id = 0;
      if (inSize < sizeof id) {
        SERVICE_REFUSE();
        return FALSE;
      }
      std::memcpy(&id, in, sizeof id);
      size_t units = std::min<size_t>((inSize - sizeof id) / sizeof(WCHAR), THREAD_TEXT_LENGTH);
      std::u16string text(units, u'\0');
      std::memcpy(text.data(), in + sizeof id, units * sizeof(WCHAR));
      size_t end = text.find(u'\0');
      if (end == std::u16string::npos) {
        SERVICE_REFUSE();
        return FALSE;
      }
      text.resize(end);
      unsigned long statusId = id;
      if (!registry->SetNote(statusId, text.c_str())) {
        SERVICE_REFUSE();
        return FALSE;
      }
      return TRUE;
    }
    case IOCTL_HEARTBEAT_SET_DEBUG_CODE:
      return TRUE;
    default:
      return TRUE;
  }
}
