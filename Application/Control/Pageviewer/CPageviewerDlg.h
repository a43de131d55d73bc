// The modal page viewer: the viewer control over the screen and, when asked for, the Print,
// Save and Close and Close buttons on function keys F10 to F12.
#pragma once

#include <memory>

#include "Application/Control/Paramcontrol/ControlMessages.h"
#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Platform/Mfc.h"

enum E_CLOSE_CODE : int { eCloseF1 = 0, eCloseClosed = 1, eCloseSaved = 2 };

class CPageviewerDlg : public CDialog {
  DECLARE_DYNAMIC(CPageviewerDlg)

 public:
  static constexpr UINT kViewerId = 3;
  static constexpr UINT kPrintId = 30001;
  static constexpr UINT kSaveCloseId = 30002;
  static constexpr UINT kCloseId = 30003;
  static constexpr UINT kButtonClicked = WM_VQD_CLICK;
  static constexpr UINT kFocusRefused = WM_VQD_FOCUS_REFUSED;
  // How long Save and Close shows the wait box before the dialog ends.
  static constexpr UINT kSaveWait = 500;
  static constexpr UINT_PTR kSaveTimer = 1;

  CPageviewerDlg(CWnd* parent, const CString& page, ePackageSchemeSet schemeSet, BYTE schemeIndex,
                 CString* keyboardStrings, CString* toggleOff, CString* toggleOn, int* mouseMode, int f1Option,
                 int buttonOption, int saveOption);
  ~CPageviewerDlg() override;

  E_CLOSE_CODE GetCloseCode() const { return m_closeCode; }
  CPageviewerControl* GetViewer() const { return m_viewer.get(); }
  CButton* GetButton(UINT id) const;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void CreateButtons();
  void OnButton(UINT id);
  void Finish(E_CLOSE_CODE code);
  bool FromButton(LPARAM id) const { return m_buttonOption && id >= kPrintId && id <= kCloseId; }

  CString m_page;
  ePackageSchemeSet m_schemeSet;
  BYTE m_schemeIndex;
  // Handed on to the menu's own setting boxes; the platform's push buttons show plain captions.
  [[maybe_unused]] CString* m_keyboardStrings;
  [[maybe_unused]] CString* m_toggleOff;
  [[maybe_unused]] CString* m_toggleOn;
  [[maybe_unused]] int* m_mouseMode;
  int m_f1Option;
  int m_buttonOption;
  int m_saveOption;
  E_CLOSE_CODE m_closeCode = eCloseClosed;
  std::unique_ptr<CPageviewerControl> m_viewer;
  std::unique_ptr<CButton> m_buttons[3];
  CFont m_buttonFont;
};

// Shows the page in the modal viewer and tells how it was closed.
E_CLOSE_CODE pageviewer_DisplayDlg(CWnd* parent, const CString& page, ePackageSchemeSet schemeSet, BYTE schemeIndex,
                                   CString* keyboardStrings, CString* toggleOff, CString* toggleOn, int* mouseMode,
                                   int f1Option, int buttonOption, int saveOption);

// Loads the browser once at start-up, so that the first page shown later comes up at once.
class CLoadHTMLDlg : public CDialog {
  DECLARE_DYNAMIC(CLoadHTMLDlg)

 public:
  static constexpr UINT kViewerId = 30000;
  explicit CLoadHTMLDlg(CWnd* parent);
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
