// The alternate start-up's panel: the explanation, the repair button, the search's status and
// progress; the search runs in its timer's ticks.
#pragma once

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Platform/Mfc.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Startup/Altboot/CAlternateBootSearch.h"

class CAltbootDlg : public CDialog, private IAltbootPanel {
 public:
  enum { IDD = 102 };
  static constexpr UINT IDI_ALTBOOT = 128;
  static constexpr int IDC_EXPLANATION = 1000;
  static constexpr int IDC_STATUS = 1001;
  static constexpr int IDC_PROGRESS = 1002;
  static constexpr int IDC_REPAIR = 1003;
  static constexpr UINT WM_SHUTDOWN_REQUEST = WM_USER + 235;  // 1259
  static constexpr UINT_PTR kSearchTimer = 1;

  explicit CAltbootDlg(CWnd* parent = nullptr);
  ~CAltbootDlg() override;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override { Repair(); }
  void OnCancel() override;
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  LRESULT OnShutdownRequest(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void ShowStatus(const CString& text) override;
  void ShowProgress(int position) override;
  void Repaint() override;

  bool InitKeyboardDriver();
  void ReleaseKeyboardDriver();
  void Repair();
  CString WindowClass() const;

  CColorButton m_RepairButton;
  CProgressCtrl m_Progress;
  CString m_ProgramFolder;
  HICON m_Icon = nullptr;
  CDriverInitialisation m_DriverInitialisation;
  CFrontalKeyboard m_Keyboard;
  CAlternateBootSearch* m_Search = nullptr;
  bool m_Searching = false;
};
