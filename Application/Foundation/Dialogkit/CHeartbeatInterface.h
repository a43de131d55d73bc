// The heartbeat of the diagnostic service as a client sees it: the set-up of the heartbeat, the
// registration of threads, their status reports, notes and debug codes. Every operation first
// checks that the heartbeat is reachable (device handle set, service running, heartbeat
// started) and answers HEARTBEAT_E_NOT_CONNECTED when it is not.
//
// Copies share the device handle; none of them owns it. Threads that report use the interface
// their owner hands them; the service serialises the requests. The generic services' workers
// reach it as their IThreadHeartbeat.
#pragma once

#include "Application/Foundation/Basekit/IThreadHeartbeat.h"
#include "Application/Foundation/Dialogkit/CSubServiceInterface.h"
#include "Application/Foundation/ThreadStatus/ThreadStatus.h"
#include "Platform/Kernel/CString.h"

// Results of the heartbeat operations besides S_OK, E_FAIL (a request the service refused) and
// E_INVALIDARG (a note of 260 characters or more).
constexpr HRESULT HEARTBEAT_E_NOT_CONNECTED = static_cast<HRESULT>(0x801803E9);
// The step of the heartbeat set-up that failed; the last one is also the end of the heartbeat.
constexpr HRESULT HEARTBEAT_E_FIRST_TEXT = static_cast<HRESULT>(0x8018044D);
constexpr HRESULT HEARTBEAT_E_SECOND_TEXT = static_cast<HRESULT>(0x8018044E);
constexpr HRESULT HEARTBEAT_E_THIRD_TEXT = static_cast<HRESULT>(0x8018044F);
constexpr HRESULT HEARTBEAT_E_CLIENT_ID = static_cast<HRESULT>(0x80180450);
constexpr HRESULT HEARTBEAT_E_DELAY = static_cast<HRESULT>(0x80180451);
constexpr HRESULT HEARTBEAT_E_START = static_cast<HRESULT>(0x80180452);

class CHeartbeatInterface : public CSubServiceInterface, public IThreadHeartbeat {
 public:
  CHeartbeatInterface();
  ~CHeartbeatInterface() override;
  CHeartbeatInterface(const CHeartbeatInterface&) = default;
  CHeartbeatInterface& operator=(const CHeartbeatInterface&) = default;

  // The status id that the service gives the registration (the same one again for a thread id
  // and name that are registered already).
  long RegisterThread(const CThreadStatus::SThreadInformations& informations, unsigned long& statusId);
  long UnregisterThread(const CThreadStatus::SThreadInformations& informations);
  // The longest time in ms that a thread may stay without reporting.
  long GetMaximumDelay(unsigned long& delay) override;
  // The status id of the first registration of `threadId` after the one of `previousStatusId`
  // (from the first when it is 0), or 0 when there is none.
  long FindStatusID(const unsigned long& threadId, const unsigned long& previousStatusId,
                    unsigned long& nextStatusId);
  long SetThreadStatus(const unsigned long& statusId, const CStatus::eStatus& status);
  // E_INVALIDARG, and nothing sent, for a note of 260 characters or more.
  long SetThreadNote(const unsigned long& statusId, const CString& note);
  // The code that a thread sets before and after a piece of work, so that a hang is placed.
  long SetThreadDEBUGCode(const unsigned long& code);

  // The same by thread id and name; E_INVALIDARG, and nothing sent, for a name of 260
  // characters or more.
  long RegisterThread(DWORD threadId, const CString& name, unsigned long& statusId) override;
  long UnregisterThread(DWORD threadId, const CString& name) override;
  long SetThreadStatus(const unsigned long& statusId, const eThreadStatus& status) override;

  // The handle is set, the service runs and its heartbeat is started.
  bool IsInitialized() override;

 protected:
  friend class CDiagnosticInterface;

  // Sends the three texts, the id and the delay, then starts the heartbeat; stops at the first
  // step that fails with its HEARTBEAT_E_* result. S_OK without sending anything when the
  // service has no heartbeat.
  long Initialize(const CString& first, const CString& second, const CString& third,
                  const unsigned char& id, const unsigned long& delay);
  // Ends the heartbeat when it is started: HEARTBEAT_E_START when the service refuses.
  long Uninitialize();
  bool IsSupported();

 private:
  bool SendText(DWORD code, const CString& text);
};
