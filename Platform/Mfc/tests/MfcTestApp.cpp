// A program on the framework for the application tests: its global application object shows a
// main window, which closes itself once the loop runs; the program then ends with the exit code
// given on its command line (its main window having been created and closed, else 99).
#include "Platform/Mfc.h"

namespace {

class CTestAppWnd : public CWnd {
 protected:
  void PostNcDestroy() override { delete this; }
};

class CTestApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    auto* main = new CTestAppWnd;
    if (!main->CreateEx(0, nullptr, u"MfcTestApp", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr)) return FALSE;
    m_pMainWnd = main;
    main->PostMessage(WM_CLOSE);
    return TRUE;
  }
  int ExitInstance() override {
    if (CWinApp::ExitInstance() != 0 || m_pMainWnd) return 99;
    CString line(m_lpCmdLine);
    line.Trim();
    return Parse(line);
  }

 private:
  static int Parse(const CString& text) {
    int value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
    return value;
  }
};

CTestApp theApp;

}  // namespace
