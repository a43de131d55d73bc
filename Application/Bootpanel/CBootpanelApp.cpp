// The launcher program: it waits until the window manager and GDI are up, shows its panel and
// ends with it.
#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Platform/Mfc.h"

namespace {

class CBootpanelApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CBootpanelDlg panel;
    m_pMainWnd = &panel;
    panel.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

CBootpanelApp g_app;

}  // namespace
