// The HTML viewer control: a window holding the browser, that sits among the setting boxes of a
// keyboard-driven menu. Its parent receives the menu's navigation messages; Enter hands the
// keyboard to the browser and Escape takes it back.
#pragma once

#include <memory>

#include "Application/Control/Paramcontrol/ControlMessages.h"
#include "Application/Control/Paramcontrol/ParamcontrolTypes.h"
#include "Platform/Mfc.h"

class CPageBrowser;

class CPageviewerControl : public CWnd {
  DECLARE_DYNAMIC(CPageviewerControl)

 public:
  enum E_STATE : int { eSelected = 0, eBrowsing = 1, eNotFocused = 2 };

  // Messages to the parent.
  static constexpr UINT kHomeKey = WM_VQD_HOME;
  static constexpr UINT kMoveUp = WM_VQD_UP;
  static constexpr UINT kMoveDown = WM_VQD_DOWN;
  static constexpr UINT kFunctionKey = WM_VQD_FKEY;
  static constexpr UINT kBrowsingStarted = WM_USER + 222;
  static constexpr UINT kBrowsingEnded = WM_USER + 223;
  static constexpr UINT kNavigateComplete = WM_USER + 224;
  static constexpr UINT kBrowserId = 0xE900;
  // Key codes that make the browser go back and forward.
  static constexpr WPARAM kBackKey = 0x07;
  static constexpr WPARAM kForwardKey = 0x0B;

  CPageviewerControl(const CString& page, ePackageSchemeSet schemeSet, BYTE schemeIndex, int focusOption);
  ~CPageviewerControl() override;

  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context = nullptr) override;
  using CWnd::MoveWindow;
  virtual void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  void Navigate(const CString& address);
  CString GetLastNavigated() const { return m_lastNavigated; }
  E_STATE GetState() const { return m_state; }
  void SetState(E_STATE state);
  HWND GetIEHWND() const;
  void TranslateAcceleratorW(MSG* msg);
  void Print();
  BOOL PreTranslateMessage(MSG* msg) override;

  // The background colour for the state and focus, from the scheme.
  COLORREF BackgroundColor() const;

 protected:
  bool CreateBrowser();
  void DestroyBrowser();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnKeyDown(UINT key);
  void OnKeyUp(UINT key);
  void OnFocusGained();
  void OnFocusLost(HWND gaining);
  // True when the wheel message is used up here.
  bool OnWheel(short delta);
  void Repaint();
  void SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
  void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
  void BrowserTakesFocus();

  std::unique_ptr<CPageBrowser> m_browser;
  CWnd* m_parent = nullptr;
  CString m_lastNavigated;
  CString m_page;
  E_STATE m_state = eNotFocused;
  ePackageSchemeSet m_schemeSet;
  BYTE m_schemeIndex;
  UINT m_id = 0;
  int m_focusOption;
  bool m_takingBack = false;
};

// Shift held around each press, as the page scrolls for the wheel: `presses` of Shift+`key`.
void SynthesiseShiftedKeys(BYTE key, int presses);
