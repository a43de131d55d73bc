/*
 * Creates the player's named events, wait list and shared page on construction and frees them on
 * destruction; the other methods touch none of them and return at once.
 */
#include "System/Audio/CPlayerControl.h"

#include "Platform/Kernel/FileMapping.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Sync.h"

CPlayerControl* CPlayerControl::m_gpSingletonInstance = nullptr;
BYTE CPlayerControl::m_gbyRefCount = 0;

CPlayerControl::CPlayerControl() {
  m_initFinished = CreateEvent(nullptr, FALSE, FALSE, u"InitFinished");
  m_processFinished = CreateEvent(nullptr, FALSE, FALSE, u"ProcessFinished");
  m_dataCopied = CreateEvent(nullptr, FALSE, FALSE, u"Data Copied");
  // Copies the handle, so the event must be created first; the list owns only its array.
  m_waitList = new HANDLE[1]{m_processFinished};
  // INVALID_HANDLE_VALUE asks for memory that no file on disk backs, 512 bytes here.
  m_sharedMemory = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 512, u"MMPlayer Shared Mem");
}

CPlayerControl::~CPlayerControl() {
  // A failed creation leaves null, which is skipped.
  for (HANDLE event : {m_initFinished, m_processFinished, m_dataCopied}) {
    if (event) CloseHandle(event);
  }
  delete[] m_waitList;
  if (m_sharedMemory) CloseHandle(m_sharedMemory);
}

CPlayerControl* CPlayerControl::GetInstance() { return nullptr; }
void CPlayerControl::ReleaseInstance() {}
int CPlayerControl::IsPlayerExist() { return 0; }

DWORD CPlayerControl::StartPlayback(LPCWSTR, int) { return 1; }
DWORD CPlayerControl::StartPlayback(const CString&, int) { return 1; }
DWORD CPlayerControl::StopPlayback() { return 1; }
DWORD CPlayerControl::ClosePlayer() { return 1; }
DWORD CPlayerControl::PutPlayerForeground(int) { return 1; }
DWORD CPlayerControl::ReleaseProcess() { return 1; }
