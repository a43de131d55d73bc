// The remote-control protocol: each command line, from the TCP client or from a program of the
// instrument, is checked against the command table, carried out by the manager or forwarded to
// the view window, and answered with exactly one reply text.
#pragma once

#include <mutex>

#include "Application/Remoteconsole/CEddyCurrentBoard.h"
#include "Application/Remoteconsole/CRemoteCommandParser.h"
#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "Platform/Kernel/CString.h"

class CWnd;

namespace remoteconsole {

// The reply to EndListenThread; over TCP it also ends the listener.
inline constexpr char16_t kEndListenReply[] = u"-1, LISTEN_THREAD_MUST_BE_KILLED";
// The reply of a forwarded command while no window takes it.
inline constexpr char16_t kNotSupportedReply[] = u"Not supported";

class CRemoteCommandInterpreter {
 public:
  // fromAutomation: a program of the instrument; otherwise the TCP client, which is served only
  // in remote mode and reaches the hardware commands only in service mode.
  // deferRefresh: the caller passes the reply on first and then sends the view's refresh with
  // RefreshView, so that a client does not wait for the refresh of the view's controls.
  CString RunCommand(const CString& line, bool fromAutomation, bool deferRefresh = false);
  // The refresh a deferred command left for the view, if any, handed to the view's thread without
  // waiting for it; it runs there before any command forwarded after it.
  void RefreshView();

  // The window that receives forwarded commands (null: none); its handle is read at each send.
  void SetViewWindow(CWnd* window);
  bool IsRemote() const;
  // The eddy-current module's driver: its commands work from then on.
  void SetEddyCurrentDriver(HANDLE driver);

 private:
  // Both under the lock.
  CString RunManagerCommand(const SRemoteCommand& command);
  CString Status() const;

  mutable std::mutex m_lock;
  bool m_remote = false;
  ULONG m_lastStatus = kStatusSuccess;
  CRemoteCommandParser m_parser;
  CWnd* m_view = nullptr;
  HWND m_pendingRefresh = nullptr;
  CEddyCurrentBoard m_eddyCurrent;
};

}  // namespace remoteconsole
