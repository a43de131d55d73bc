// The launcher program: it waits until the window manager and GDI are up, shows its panel and
// ends with it.
#include "Application/Bootpanel/CBootpanelDlg.h"
#include "Platform/Display/Display.h"
#include "Platform/Mfc.h"
#include "Platform/Window/ApiSets.h"

namespace {

class CBootpanelApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    while (!IsAPIReady(SH_WMGR)) {
    }
    while (!IsAPIReady(SH_GDI)) {
    }
    // The panel is drawn into the board's graphics memory, which the device host shows; without
    // a screen it still does its work.
    std::unique_ptr<platform::Display> screen = platform::Display::Open(platform::DisplayMode::Headless);
    CBootpanelDlg panel;
    m_pMainWnd = &panel;
    panel.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

CBootpanelApp g_app;

}  // namespace
