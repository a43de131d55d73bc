#include "System/Watchkeeper/ServiceHeartbeat.h"

#include "System/Watchkeeper/ServiceDebugLog.h"

CServiceHeartbeat::CServiceHeartbeat() : m_pRegistry(nullptr), m_pDebuggingPointer(nullptr) {}

CServiceHeartbeat::~CServiceHeartbeat() { Stop(); }

void CServiceHeartbeat::SetDebuggingPointer(CDebugService* debug) {
  m_pDebuggingPointer = debug;
  m_HeartBeat.SetDebuggingPointer(debug);
}

bool CServiceHeartbeat::Start() {
  if (m_pRegistry) Stop();
  m_pRegistry = m_HeartBeat.Start(m_Settings);
  return m_pRegistry != nullptr;
}

void CServiceHeartbeat::Stop() {
  m_HeartBeat.Stop();
  m_pRegistry = nullptr;
}

CThreadStatus* CServiceHeartbeat::Registry(int line) {
  if (!m_pRegistry && m_pDebuggingPointer) m_pDebuggingPointer->Assert(false, _T(__FILE__), line);
  return m_pRegistry;
}
