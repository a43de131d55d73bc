// The storage card repair's panels: the repair with its four steps, and the help that explains how
// to repair the card on a PC where the platform cannot repair it itself.
#pragma once

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Platform/Mfc.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Boardservices/CFrontalKeyboard.h"
#include "System/Startup/Cardmender/CardmenderTexts.h"
#include "System/Startup/Cardmender/ICardStorage.h"

// The keyboard controller's driver, opened from the program's folder while a panel is up.
class CCardmenderKeyboard {
 public:
  bool Init(const CString& programFolder, HWND panel);
  void Release(HWND panel);

 private:
  CDriverInitialisation m_DriverInitialisation;
  CFrontalKeyboard m_Keyboard;
};

class CCardmenderDlg : public CDialog {
 public:
  enum { IDD = 102 };
  static constexpr UINT IDI_CARDMENDER = 125;
  static constexpr int IDC_WARNING = 1000;
  static constexpr int IDC_REPAIR = 1001;
  static constexpr int IDC_PROGRESS = 1002;
  static constexpr int IDC_FIRST_STEP = 1003;  // names and states in turn, to 1010
  static constexpr int IDC_STATUS = 1011;
  static constexpr int IDC_QUIT = 1012;

  // Repairs through `storage`, the platform's when null.
  explicit CCardmenderDlg(ICardStorage* storage = nullptr, CWnd* parent = nullptr);
  ~CCardmenderDlg() override;

  bool RestartMode() const { return m_RestartMode; }

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override { Repair(); }
  void OnCancel() override { Quit(); }

 private:
  void Repair();
  void Quit();
  void OnStep(int step);
  void OnProgress(DWORD percent);
  void ShowStates();
  void Repaint();

  CColorButton m_QuitButton;
  CColorButton m_RepairButton;
  CProgressCtrl m_Progress;
  CString m_StepStates[cardmender::kSteps];
  CString m_ProgramFolder;
  HICON m_Icon = nullptr;
  CCardmenderKeyboard m_Keyboard;
  ICardStorage* m_Storage;
  ICardStorage* m_OwnStorage = nullptr;
  int m_Step = 0;
  bool m_RestartMode = false;
};

class CCardmenderHelpDlg : public CDialog {
 public:
  enum { IDD = 131 };
  static constexpr int IDC_QUIT = 1012;
  static constexpr int IDC_TEXT = 1013;

  explicit CCardmenderHelpDlg(CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override { Quit(); }

 private:
  void Quit();

  CColorButton m_QuitButton;
  CString m_ProgramFolder;
  CCardmenderKeyboard m_Keyboard;
};

// The folder of the running program, with its final backslash.
CString CardmenderProgramFolder();
