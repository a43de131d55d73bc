// The remote-control manager the server creates so that text commands reach its window too: its
// library registered from the program's folder, the manager made and started, and given the
// window. The server goes on without it when any of that fails.
#pragma once

#include "Application/Hostserver/CServerHardware.h"
#include "Platform/Kernel/CString.h"
#include "REMOTECONSOLELib.h"

class CWnd;

namespace hostserver {

inline constexpr char16_t kAppServerKey[] = u"SOFTWARE\\Halvex\\AppServer";

enum ERemoteManagerText : UINT {
  kTextManagerFailed = 2508,
};

class CRemoteManagerLink {
 public:
  CRemoteManagerLink() = default;
  ~CRemoteManagerLink();
  CRemoteManagerLink(const CRemoteManagerLink&) = delete;
  CRemoteManagerLink& operator=(const CRemoteManagerLink&) = delete;

  // Registers "Remoteconsole.dll" of `programFolder` (with or without its trailing separator),
  // creates the manager and starts it. A manager whose start (or later the window's hand-over)
  // fails is reported through `hardware`'s queue and let go. True when a manager exists afterwards.
  bool Create(const CString& programFolder, CServerHardware& hardware);
  // The window the manager forwards the commands it does not answer itself to.
  void SetWindow(CWnd* window);
  IRemoteconsoleSvr* Get() const { return m_manager; }

 private:
  void Release();
  bool Check(HRESULT hr);

  IRemoteconsoleSvr* m_manager = nullptr;
  CServerHardware* m_hardware = nullptr;
  bool m_comStarted = false;
};

}  // namespace hostserver
