// The server's one window: the progress and error lines, the screen countdown, the automatic-start
// button and the temperature, drawn from the window core (ServerWindow.h), which its timers,
// buttons, keys and the forwarded remote commands drive.
#pragma once

#include <memory>

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Hostserver/CColorListCtrlEx.h"
#include "Application/Hostserver/ServerWindow.h"
#include "Platform/Mfc.h"

namespace hostserver {

enum : UINT {
  IDD_HOSTSERVER = 102,
  IDC_MESSAGES = 1000,
  IDC_PAUSE = 1004,
  IDC_AUTOSTART = 1005,
  IDC_COUNTDOWN = 1007,
  IDC_VERSION = 1009,
  IDC_TEMPERATURE = 1010,
  IDR_HOSTSERVER_KEYS = 130,
  ID_PAUSE_KEY = 40001,
  ID_AUTOSTART_KEY = 40002,
  ID_SCREEN_KEY = 40003,
};

class CHostserverDlg : public CDialog {
 public:
  // `keyboard` may be null; both outlive the window.
  CHostserverDlg(CServerApplication& server, CKeyboardController* keyboard, CServerFans& fans);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  CServerWindowCore* Core() { return m_core.get(); }
  CColorListCtrlEx& List() { return m_list; }
  CColorButton& PauseButton() { return m_pause; }
  CColorButton& AutoStartButton() { return m_autoStart; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void Refresh();

  CServerApplication& m_server;
  CKeyboardController* m_keyboard;
  CServerFans& m_fans;
  std::unique_ptr<CServerWindowCore> m_core;
  CColorListCtrlEx m_list;
  CColorButton m_pause;
  CColorButton m_autoStart;
  HACCEL m_accelerators = nullptr;
  size_t m_shownLines = 0;
  CString m_reply;
};

}  // namespace hostserver
